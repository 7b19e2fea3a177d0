/*
 * Checks the packaged background song in two ways: read event by event as a MIDI file, and played
 * by the stream player while a monitor listens to the outgoing messages. Both tests take the bytes
 * through PackagedSong, and both count a note by a 0x9n status with a non-zero velocity.
 */
#include "tools/skingen/MidiSong.h"

#include "engine/core/MidiFile.h"
#include "engine/core/MidiStreamPlayer.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/tools/skingen/GeneratedSkins.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace skingen;

std::vector<u8> PackagedSong()
{
    const SkinRow* pRow = GeneratedSkins::FindRow("SndBKMusic");
    // EXPECT, as ASSERT cannot be used in a function that returns a value; a missing row records a
    // failure and gives an empty vector.
    EXPECT_NE(pRow, nullptr);
    if (pRow == nullptr)
        return {};
    const std::span<const u8> bytes = GeneratedSkins::Get().GetBytes(*pRow);
    return {bytes.begin(), bytes.end()};
}

TEST(MidiSongTest, SongReadsAsFormatOneWithThreeInstruments)
{
    engine::MidiFile file;
    std::string error;
    ASSERT_TRUE(file.Load(PackagedSong(), error)) << error;
    EXPECT_EQ(file.GetFormat(), 1);
    EXPECT_EQ(file.GetTrackCount(), 4);
    EXPECT_EQ(file.GetDivision(), MidiSong::DIVISION);
    std::set<int> channels;
    int nNotes = 0;
    u32 nLastTick = 0;
    for (std::size_t t = 0; t < file.GetTracks().size(); ++t)
    {
        engine::MidiTrackEvent event;
        const char* pError = nullptr;
        while ((file.GetTracks()[t].m_nFlags & engine::MidiTrack::FLAG_ENDED) == 0)
        {
            ASSERT_TRUE(file.ReadTrackEvent(t, event, pError)) << pError;
            nLastTick = std::max(nLastTick, event.m_nTick);
            // In MIDI a note-on with velocity 0 ends a note, so it is not counted. The low nibble
            // is the channel: 0x92 is a note-on for channel 2.
            if ((event.m_nStatus & 0xF0) == 0x90 && event.m_nData2 > 0)
            {
                ++nNotes;
                channels.insert(event.m_nStatus & 0x0F);
            }
        }
    }
    EXPECT_EQ(channels, (std::set<int>{0, 1, 2}));
    EXPECT_GT(nNotes, 200);
    // Four beats a bar and DIVISION ticks a beat: the latest event of all tracks must fall exactly
    // on the end of the last bar.
    EXPECT_EQ(nLastTick, static_cast<u32>(MidiSong::BARS) * 4 * MidiSong::DIVISION);
}

// The song plays through the engine's player onto the synthesizer, which renders into nothing
// without an audio device: notes of all three instruments go out.
TEST(MidiSongTest, SongPlaysThroughTheStreamPlayer)
{
    ProgramFolderScope folder;
    std::mutex lock;
    std::condition_variable heard;
    std::set<u32> channels;
    int nNotes = 0;
    // Declared after the lock, the condition and the counters, so it is destroyed before what its
    // monitor holds by reference.
    engine::MidiStreamPlayer player;
    player.SetMonitor(
        [&](u32 nMessage, u64)
        {
            // The status is the low byte and the velocity is bits 16 to 23: 0x643C91 is note 0x3C
            // at velocity 0x64 on channel 1.
            if ((nMessage & 0xF0) != 0x90 || ((nMessage >> 16) & 0xFF) == 0)
                return;
            const std::lock_guard guard(lock);
            ++nNotes;
            channels.insert(nMessage & 0x0F);
            heard.notify_all();
        });
    ASSERT_TRUE(player.LoadFromMemory(PackagedSong(), nullptr));
    ASSERT_EQ(player.Play(1), 1);
    {
        // The block releases the lock before Stop, so a monitor call still waiting for it can
        // finish.
        std::unique_lock held(lock);
        EXPECT_TRUE(heard.wait_for(held, std::chrono::seconds(20),
                                   [&] { return nNotes >= 8 && channels.size() == 3; }));
    }
    EXPECT_EQ(player.Stop(0), 1);
}

} // namespace
