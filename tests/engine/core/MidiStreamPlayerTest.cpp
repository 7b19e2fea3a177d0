/*
 * Plays small generated songs through MidiStreamPlayer and checks which messages go out, in what
 * order and at what time. LoadFromMemory reads ahead into the first buffers, Play starts the
 * stream, and later buffers are filled while the song runs. A monitor callback collects messages
 * with their song time in microseconds, and RecordingOwner collects what the player posts to its
 * owner. Both are guarded by a mutex so that the player may report from another thread. Refusals
 * are checked through the text in the daily log.
 */
#include "engine/core/MidiStreamPlayer.h"

#include "engine/core/EngineLog.h"
#include "host/Files.h"
#include "tests/support/MidiData.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace
{

using engine::MidiStreamPlayer;

using Sent = std::vector<std::pair<u32, u64>>;

// Stands in for the window that receives the player's notices. It must outlive the player it is
// passed to, so tests declare it first.
class RecordingOwner final : public engine::MidiPlayerOwner
{
public:
    // The middle parameter is dropped because the tests compare just the message number and the
    // last value.
    bool PostToWindow(u32 nMessage, uintptr_t, uintptr_t nSecond) override
    {
        const std::lock_guard guard(m_lock);
        m_posted.emplace_back(nMessage, nSecond);
        return true;
    }
    // Returns a copy, so the caller can compare it after the lock is released.
    [[nodiscard]] std::vector<std::pair<u32, uintptr_t>> GetPosted()
    {
        const std::lock_guard guard(m_lock);
        return m_posted;
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<u32, uintptr_t>> m_posted;
};

class MidiStreamPlayerTest : public ::testing::Test
{
protected:
    // Call this before Play, or early messages are missed. The callback keeps a pointer to the
    // fixture, which outlives the player because the player is a local of the test body.
    void Watch(MidiStreamPlayer& player)
    {
        player.SetMonitor(
            [this](u32 nMessage, u64 nMicroseconds)
            {
                const std::lock_guard guard(m_lock);
                m_sent.emplace_back(nMessage, nMicroseconds);
            });
    }

    // Hands over the list and leaves an empty one, so a second run of the same player is compared
    // on its own.
    [[nodiscard]] Sent TakeSent()
    {
        const std::lock_guard guard(m_lock);
        return std::exchange(m_sent, {});
    }

    // Polls as the music module does until the song has ended (bounded).
    static bool WaitForEnd(MidiStreamPlayer& player)
    {
        return WaitUntil([&] { return player.PollActivity() == MidiStreamPlayer::ACTIVITY_STOPPED; });
    }

    // Leaves the list in place, which lets a wait condition poll it repeatedly without losing
    // messages.
    [[nodiscard]] std::size_t GetSentCount()
    {
        const std::lock_guard guard(m_lock);
        return m_sent.size();
    }

    [[nodiscard]] static std::string ReadLog()
    {
        std::vector<u8> bytes;
        static_cast<void>(host::ReadWholeFile(engine::GetDailyLogName(host::GetLocalTime()), bytes));
        return std::string(bytes.begin(), bytes.end());
    }

    ProgramFolderScope m_folder;
    std::mutex m_lock;
    Sent m_sent;
};

// Two tracks: the tempo map and the notes. 20 ms a quarter note, then 10 ms from tick 96; a
// text event at tick 120 is not sent, and its time is not lost.
std::vector<u8> TwoTrackSong()
{
    return MakeMidiFile(
        1, 96,
        {MidiTrackBytes().Tempo(0, 20000).Tempo(96, 10000).End(48), MidiTrackBytes()
                                                                        .Event(0, {0x90, 60, 100})
                                                                        .Event(96, {0x80, 60, 0})
                                                                        .Event(0, {0x90, 64, 100})
                                                                        .Event(24, {0xFF, 0x01, 0x01, 'x'})
                                                                        .Event(24, {0x80, 64, 0})
                                                                        .Event(0, {0xB3, 7, 127})
                                                                        .Event(0, {0xB5, 7, 64})
                                                                        .End()});
}

// A message packs the status in its low byte, then the two data bytes: 0x643C90 is status 0x90,
// key 0x3C = 60, velocity 0x64 = 100. Tick 96 falls at 20000 µs; the remaining 48 ticks run at
// 10000 µs per 96, so tick 144 falls at 20000 + 5000 = 25000 µs.
const Sent TWO_TRACK_EXPECTED = {
    {0x643C90, 0},     {0x003C80, 20000}, {0x644090, 20000},
    {0x004080, 25000}, {0x7F07B3, 25000}, {0x4007B5, 25000},
};

TEST_F(MidiStreamPlayerTest, AFormatOneSongPlaysAtItsTempoMapAndStartsOverAtTheTop)
{
    RecordingOwner owner;
    MidiStreamPlayer player;
    Watch(player);
    ASSERT_TRUE(player.LoadFromMemory(TwoTrackSong(), &owner));
    // A player that already holds a song refuses another one.
    EXPECT_FALSE(player.LoadFromMemory(TwoTrackSong(), &owner));
    // Channels start at 100 percent, before any controller event has been played.
    EXPECT_EQ(player.GetChannelVolume(3), 100);
    ASSERT_EQ(player.Play(0), 1);
    EXPECT_TRUE(player.IsPlaying());
    ASSERT_TRUE(WaitForEnd(player));
    EXPECT_EQ(TakeSent(), TWO_TRACK_EXPECTED);

    // Controller 7 reports the channel volume in percent to the owner.
    EXPECT_EQ(player.GetChannelVolume(3), 100);
    // Controller value 64 of 127 is 50.4 percent, cut to 50.
    EXPECT_EQ(player.GetChannelVolume(5), 50);
    // The posted value carries the percentage in the upper 16 bits and the channel in the lower
    // 16.
    const std::vector<std::pair<u32, uintptr_t>> posted = {{1047, 100 * 65536 + 3}, {1047, 50 * 65536 + 5}};
    EXPECT_EQ(owner.GetPosted(), posted);

    // The song's end stopped the stream and opened it again at the top.
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.IsOpen());
    EXPECT_EQ(player.GetState(), MidiStreamPlayer::STATE_PLAYING);
    ASSERT_EQ(player.Play(0), 1);
    ASSERT_TRUE(WaitForEnd(player));
    // The times start at 0 again, so the second run must match the first exactly.
    EXPECT_EQ(TakeSent(), TWO_TRACK_EXPECTED);
}

TEST_F(MidiStreamPlayerTest, AFormatZeroSongFillsManyBuffersInOrder)
{
    // 600 events, 10 ticks apart at 960 µs a quarter note (100 µs each): far more than two
    // buffers of 85 events.
    MidiTrackBytes track;
    track.Tempo(0, 960);
    Sent expected;
    for (u32 nIndex = 0; nIndex < 300; ++nIndex)
    {
        const u8 nKey = static_cast<u8>(40 + nIndex % 40);
        // The second event leaves out its status byte and relies on running status. A note on with
        // velocity 0 serves as the note off, which is why its expected message still has status
        // 0x91.
        track.Event(nIndex == 0 ? 0 : 10, {0x91, nKey, 80}).Event(10, {nKey, 0});
        expected.emplace_back(0x500091u | (nKey << 8), nIndex * 200);
        // One round of the loop covers 20 ticks of 10 µs, so round n starts at n * 200 µs and its
        // second message follows 100 µs later.
        expected.emplace_back(0x000091u | (nKey << 8), nIndex * 200 + 100);
    }
    MidiStreamPlayer player;
    Watch(player);
    ASSERT_TRUE(player.LoadFromMemory(MakeMidiFile(0, 96, {track.End()}), nullptr));
    ASSERT_EQ(player.Play(0), 1);
    ASSERT_TRUE(WaitForEnd(player));
    EXPECT_EQ(TakeSent(), expected);
}

TEST_F(MidiStreamPlayerTest, ASongOfOneEmptyTrackEndsAtOnce)
{
    // With no event to send, the end must still be noticed and the stream reopened, or the second
    // Play would fail.
    MidiStreamPlayer player;
    ASSERT_TRUE(player.LoadFromMemory(MakeMidiFile(0, 96, {MidiTrackBytes()}), nullptr));
    ASSERT_EQ(player.Play(0), 1);
    ASSERT_TRUE(WaitForEnd(player));
    EXPECT_TRUE(player.IsOpen());
    EXPECT_EQ(player.Play(0), 1);
    EXPECT_TRUE(WaitForEnd(player));
}

TEST_F(MidiStreamPlayerTest, PauseResumeAndStop)
{
    // A minute of silence, then a note.
    MidiStreamPlayer player;
    Watch(player);
    // Without a tempo event a quarter note lasts half a second, so 96 * 120 ticks make 120 quarter
    // notes or 60 seconds.
    ASSERT_TRUE(player.LoadFromMemory(
        MakeMidiFile(0, 96, {MidiTrackBytes().Event(96 * 120, {0x90, 60, 1}).Event(1, {0x80, 60, 0}).End()}),
        nullptr));
    // Resume returns 0 when nothing is paused, both before Play and while the song is running, and
    // leaves the activity unchanged.
    EXPECT_EQ(player.Resume(), 0);
    EXPECT_EQ(player.PollActivity(), MidiStreamPlayer::ACTIVITY_STOPPED);
    ASSERT_EQ(player.Play(0), 1);
    EXPECT_EQ(player.PollActivity(), MidiStreamPlayer::ACTIVITY_PLAYING);
    EXPECT_EQ(player.Resume(), 0);
    EXPECT_EQ(player.PollActivity(), MidiStreamPlayer::ACTIVITY_PLAYING);
    player.Pause();
    // The second call must not act as a toggle: the song stays paused.
    player.Pause();
    // A paused song still counts as active.
    EXPECT_EQ(player.PollActivity(), MidiStreamPlayer::ACTIVITY_PAUSED);
    // Play on a paused song continues it and reports success.
    EXPECT_EQ(player.Play(0), 1);
    EXPECT_EQ(player.PollActivity(), MidiStreamPlayer::ACTIVITY_PLAYING);

    // Stop(1) opens the stream again at the top after stopping, while Stop(0) further down leaves
    // it closed.
    EXPECT_EQ(player.Stop(1), 1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.IsOpen());
    EXPECT_EQ(player.GetState(), MidiStreamPlayer::STATE_PLAYING);
    // The first note is a minute away, so stopping must not have sent anything ahead of its time.
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(player.Stop(0), 1);
    EXPECT_FALSE(player.IsOpen());
}

TEST_F(MidiStreamPlayerTest, BrokenFilesAreRefusedWithTheirLogText)
{
    struct Case
    {
        const char* pName;
        std::vector<u8> bytes;
        const char* pLogText;
    };
    std::vector<u8> notMidi = TwoTrackSong();
    notMidi[0] = 'R';
    // The first case fails in the file parser. The two broken tracks pass that stage and fail
    // because loading already reads events for the first buffers. Division 0xE728 has its top bit
    // set, which in a MIDI header means time code instead of ticks per quarter note.
    const std::vector<Case> cases = {
        {"not a MIDI file", notMidi, "MIDI file refused: no MThd header"},
        {"no running status", MakeMidiFile(0, 96, {MidiTrackBytes().Event(0, {60, 100})}),
         "MIDI track 0: Reference to missing running status."},
        {"meta cut", MakeMidiFile(0, 96, {MidiTrackBytes().Event(0, {0xFF, 0x51, 0x03, 1})}),
         "MIDI track 0: Meta event truncated"},
        {"time code division", MakeMidiFile(0, 0xE728, {MidiTrackBytes().End()}), "MIDI stream error"},
    };
    for (const Case& item : cases)
    {
        MidiStreamPlayer player;
        EXPECT_FALSE(player.LoadFromMemory(item.bytes, nullptr)) << item.pName;
        EXPECT_FALSE(player.IsOpen()) << item.pName;
        // The four texts differ, so a match cannot stem from the line of an earlier case.
        EXPECT_NE(ReadLog().find(item.pLogText), std::string::npos) << item.pName;
        EXPECT_EQ(player.Play(0), 0) << item.pName;
    }
}

TEST_F(MidiStreamPlayerTest, ATempoOfZeroIsIgnored)
{
    MidiStreamPlayer player;
    Watch(player);
    ASSERT_TRUE(player.LoadFromMemory(
        MakeMidiFile(0, 96, {MidiTrackBytes().Tempo(0, 10000).Tempo(0, 0).Event(96, {0x90, 60, 1}).End()}),
        nullptr));
    ASSERT_EQ(player.Play(0), 1);
    ASSERT_TRUE(WaitForEnd(player));
    // 96 ticks take 10000 µs under the first tempo; had the zero been adopted, the note would not
    // be due at that time.
    EXPECT_EQ(TakeSent(), (Sent{{0x013C90, 10000}}));
}

TEST_F(MidiStreamPlayerTest, ABufferHoldsAboutSixtyMillisecondsOfMusic)
{
    struct Case
    {
        u32 nTempo; // 0: none in the file, the default half second a quarter note holds
        u32 nSpan;
    };
    // The span is in ticks and rounded down: 60000 µs * 480 / 500000 = 57.6 gives 57, and at
    // 250000 it is 115.2, giving 115.
    for (const Case& item : {Case{0, 57}, Case{500000, 57}, Case{250000, 115}})
    {
        MidiTrackBytes track;
        if (item.nTempo != 0)
            track.Tempo(0, item.nTempo);
        MidiStreamPlayer player;
        ASSERT_TRUE(
            player.LoadFromMemory(MakeMidiFile(0, 480, {track.Event(0, {0x90, 60, 1}).End()}), nullptr));
        EXPECT_EQ(player.GetBufferSpan(), item.nSpan) << item.nTempo;
    }
}

TEST_F(MidiStreamPlayerTest, ASongThatBreaksWhilePlayingDrainsAndStops)
{
    // Far more notes than the first two buffers hold, then an event that cannot be read.
    MidiTrackBytes track;
    track.Tempo(0, 960);
    for (int nIndex = 0; nIndex < 300; ++nIndex)
        track.Event(1, {0x90, 60, 1});
    // System common status 0xF2 is not accepted in a track. It sits beyond the part read by
    // LoadFromMemory, so loading succeeds and the fault appears during playback.
    track.Event(1, {0xF2, 0, 0});
    MidiStreamPlayer player;
    Watch(player);
    ASSERT_TRUE(player.LoadFromMemory(MakeMidiFile(0, 96, {track}), nullptr));
    ASSERT_EQ(player.Play(0), 1);
    ASSERT_TRUE(WaitForEnd(player));
    // The notes read before the fault are still played in full; the error ends the song without
    // cutting off what is queued.
    EXPECT_EQ(TakeSent().size(), 300u);
    EXPECT_NE(ReadLog().find("MIDI track 0: Unknown event status."), std::string::npos);
    EXPECT_TRUE(player.IsOpen());
}

TEST_F(MidiStreamPlayerTest, ALoopingSongGoesOnInTimeUntilStopped)
{
    MidiStreamPlayer player;
    Watch(player);
    ASSERT_TRUE(player.LoadFromMemory(
        MakeMidiFile(
            0, 96, {MidiTrackBytes().Tempo(0, 9600).Event(0, {0x90, 60, 1}).Event(96, {0x80, 60, 0}).End()}),
        nullptr));
    // The argument 1 makes the song loop.
    ASSERT_EQ(player.Play(1), 1);
    // Three rounds of a song that would have ended after one.
    ASSERT_TRUE(WaitUntil([&] { return GetSentCount() >= 6; }));
    EXPECT_EQ(player.PollActivity(), MidiStreamPlayer::ACTIVITY_PLAYING);
    EXPECT_EQ(player.Stop(0), 1);
    const Sent sent = TakeSent();
    ASSERT_GE(sent.size(), 6u);
    // Each round follows the last one in time: 9.6 ms from a note on to its note off.
    for (std::size_t nIndex = 1; nIndex < sent.size(); ++nIndex)
    {
        // Time runs on across rounds instead of returning to 0. Equal times are allowed because a
        // round ends at its note off, at the same moment the next note on is due.
        EXPECT_GE(sent[nIndex].second, sent[nIndex - 1].second) << nIndex;
        // Even positions hold the note on and odd ones the note off, so a message lost or doubled
        // where rounds meet would break the pattern.
        EXPECT_EQ(sent[nIndex].first, nIndex % 2 == 0 ? 0x013C90u : 0x003C80u) << nIndex;
    }
    EXPECT_EQ(sent[1].second, 9600u);
}

} // namespace
