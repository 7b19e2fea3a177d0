/*
 * Drives MusicModule inside a real GameCore, with a resource module supplying the sounds and a
 * sink taking the events it posts. The fixture loads those two first and the tests then add the
 * music module, which refuses to load without the resource module. Playback is judged from
 * outside, by channel states, by the counts of samples and playing records, and by the messages a
 * song sends. Events for the end of a sound are queued, so they show up in m_received after
 * Deliver has ticked the sink. Waves are addressed by the channel PlaySound returns, songs by
 * CHANNEL_MIDI.
 */
#include "engine/core/MusicModule.h"

#include "engine/core/GameCore.h"
#include "engine/core/MidiStreamPlayer.h"
#include "engine/core/QuarvelReturn.h"
#include "engine/core/ResourceModule.h"
#include "host/Paths.h"
#include "host/media/AudioMixer.h"
#include "tests/support/MidiData.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WaveData.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace
{

using engine::EngineEvent;
using engine::GameCore;
using engine::ModuleGuard;
using engine::ModuleStart;
using engine::MusicModule;

// Stands in for the object module: takes the delivered events and frees their blocks.
class EventSink final : public engine::EngineModule
{
public:
    explicit EventSink(std::vector<std::pair<u32, EngineEvent>>& received) : m_received(received) {}
    // Reporting the object module's ID is what makes the core route the music module's events
    // here.
    [[nodiscard]] u32 GetModuleID() const override { return engine::MODULE_ID_OBJECT; }
    [[nodiscard]] const char* GetModuleName() const override { return "ObjectModule"; }
    // Queued events reach OnEvent from here, so nothing is recorded until the sink is ticked.
    int Tick(u32) override
    {
        DispatchEvents();
        return 1;
    }
    // p1 carries the address of a heap block that belongs to the receiver. The event is copied
    // into the list before the block is deleted, so the records stay valid for the rest of the
    // test.
    int OnEvent(u32 nCode, std::uintptr_t p1, std::uintptr_t) override
    {
        auto* pEvent = reinterpret_cast<EngineEvent*>(p1);
        m_received.emplace_back(nCode, *pEvent);
        delete pEvent;
        return engine::QUARVEL_RETURN_OK;
    }

private:
    // Refers to the fixture's list, which has to outlive the sink; the core owns the sink, not the
    // test.
    std::vector<std::pair<u32, EngineEvent>>& m_received;
};

class MusicModuleTest : public ::testing::Test
{
protected:
    // The program folder is switched before any module exists, and the resource module goes in
    // before a test can load the music module, which needs it. The same key is handed to each
    // AddResource call because the tests look the sounds up by name and never by key.
    void SetUp() override
    {
        m_saved = host::GetProgramFolder();
        host::SetProgramFolder(m_folder.GetPath());
        auto pResources = std::make_unique<engine::ResourceModule>();
        m_pResources = pResources.get();
        ASSERT_EQ(m_core.LoadModule(std::move(pResources), ModuleStart::Active, ModuleGuard::Unguarded),
                  engine::QUARVEL_RETURN_OK);
        auto pSink = std::make_unique<EventSink>(m_received);
        m_pSink = pSink.get();
        ASSERT_EQ(m_core.LoadModule(std::move(pSink), ModuleStart::Active, ModuleGuard::Unguarded),
                  engine::QUARVEL_RETURN_OK);
        engine::NameKey key;
        m_pResources->AddResource(key, "beep.wav", MakeWaveFile(40));
        m_pResources->AddResource(key, "long.wav", MakeWaveFile(3000, 8000));
        // Present as a resource but not wave data, so a failure to play it comes from decoding and
        // not from the lookup.
        m_pResources->AddResource(key, "junk.wav", {'n', 'o', 'i', 's', 'e'});
        m_pResources->AddResource(key, "song.mid", Song());
        m_pResources->AddResource(key, "other.mid", Song());
    }

    // Unloading comes first, so that the modules end while the scratch folder is still the program
    // folder and m_received, which the sink refers to, is still alive. The saved folder is
    // process-wide state and goes back for the tests that follow.
    void TearDown() override
    {
        m_core.UnloadAllModules();
        host::SetProgramFolder(m_saved);
    }

    // The reference is taken before the pointer is moved into the core, which owns the module from
    // then on; it stays usable until TearDown unloads the modules. The check of the tick interval
    // shows that loading has set it.
    MusicModule& LoadMusic()
    {
        auto pMusic = std::make_unique<MusicModule>();
        MusicModule& music = *pMusic;
        EXPECT_EQ(m_core.LoadModule(std::move(pMusic), ModuleStart::Active, ModuleGuard::Unguarded),
                  engine::QUARVEL_RETURN_OK);
        EXPECT_EQ(music.GetTickInterval(), MusicModule::TICK_INTERVAL);
        return music;
    }

    // Hands the posted events to the stand-in object module.
    void Deliver() { m_core.TickModule(*m_pSink, m_core.GetTime()); }

    // 20 ms of silence, two notes, the end at 80 ms.
    static std::vector<u8> Song()
    {
        // With 96 ticks to a quarter note of 40000 microseconds, 48 ticks last 20 ms. The four
        // events therefore fall at 20, 40, 60 and 80 ms: note 60 on and off, then note 62 on and
        // off.
        return MakeMidiFile(0, 96,
                            {MidiTrackBytes()
                                 .Tempo(0, 40000)
                                 .Event(48, {0x90, 60, 90})
                                 .Event(48, {0x80, 60, 0})
                                 .Event(48, {0x90, 62, 90})
                                 .Event(48, {0x80, 62, 0})
                                 .End()});
    }

    // Playback ends in its own time, so the state is polled rather than read once after a fixed
    // delay.
    static bool WaitForState(MusicModule& music, u32 nChannel, u32 nState)
    {
        return WaitUntil([&] { return music.GetChannelState(nChannel) == nState; });
    }

    ScratchFolder m_folder;
    // The program folder found by SetUp, put back by TearDown.
    std::string m_saved;
    GameCore m_core;
    // Borrowed pointers: the core owns both modules, and they dangle once TearDown has unloaded
    // them.
    engine::ResourceModule* m_pResources = nullptr;
    EventSink* m_pSink = nullptr;
    // Pairs of the message number given to OnEvent and a copy of the event that came with it.
    std::vector<std::pair<u32, EngineEvent>> m_received;
};

// Uses a bare core instead of the fixture, whose SetUp would already have loaded the resource
// module.
TEST(MusicModuleLoadTest, WithoutTheResourceModuleLoadFails)
{
    GameCore core;
    EXPECT_EQ(core.LoadModule(std::make_unique<MusicModule>(), ModuleStart::Active, ModuleGuard::Unguarded),
              engine::QUARVEL_RETURN_MODULE_INITIAL_FAILD);
}

// Follows one channel through its states: 1 while playing, 3 while paused, 0 once stopped. The
// folder in "sounds\\long.wav" and the missing extension in "long" make no difference to the
// lookup: both find the resource added as "long.wav", and the second play gets the same channel
// back.
TEST_F(MusicModuleTest, AWaveSamplePlaysPausesAndEnds)
{
    MusicModule& music = LoadMusic();
    ASSERT_TRUE(music.HasSound());
    const u32 nChannel = music.PlaySound("sounds\\long.wav", 1, nullptr);
    ASSERT_NE(nChannel, 0u);
    EXPECT_EQ(music.GetSampleCount(), 1u);
    EXPECT_EQ(music.GetChannelState(nChannel), 1u);
    // A paused channel is still active: Update leaves it and its record alone.
    music.PauseChannel(nChannel);
    EXPECT_EQ(music.GetChannelState(nChannel), 3u);
    music.Update();
    EXPECT_EQ(music.GetPlayingCount(), 1u);
    music.RestartChannel(nChannel, 0);
    EXPECT_EQ(music.GetChannelState(nChannel), 1u);
    EXPECT_EQ(MusicModule::SetChannelAttribute(&music, nChannel, host::CHANNEL_ATTRIBUTE_VOLUME, 0.5f), 1);
    // The call is static and takes the module as its first argument, so a null module has to be
    // answered, here with 0 where a successful call gives 1.
    EXPECT_EQ(MusicModule::SetChannelAttribute(nullptr, nChannel, host::CHANNEL_ATTRIBUTE_VOLUME, 0.5f), 0);

    // The four values are the target, the code and two parameters; target, code and the last
    // parameter are checked again on the delivered event.
    const EngineEvent done = engine::MakeEngineEvent(77, 80000001, 5, 6);
    music.StopChannel(nChannel, 0);
    EXPECT_EQ(music.GetChannelState(nChannel), 0u);
    EXPECT_EQ(music.GetPlayingCount(), 0u);
    // Played again from the sample map, with an event for its end.
    EXPECT_EQ(music.PlaySound("long", 1, &done), nChannel);
    music.StopChannel(nChannel, 0);
    Deliver();
    // One event for two stops: the first play was given no event, so stopping it posted nothing.
    ASSERT_EQ(m_received.size(), 1u);
    // The number of the message that carries the event, distinct from the event's own code
    // 80000001.
    EXPECT_EQ(m_received[0].first, 1019u);
    EXPECT_EQ(m_received[0].second.nTarget, 77u);
    EXPECT_EQ(m_received[0].second.nCode, 80000001u);
    EXPECT_EQ(m_received[0].second.p2, 6u);

    music.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(music.GetVolume(), 0.5f);
}

// Update does the counting: when it finds the channel stopped it either starts the next play or,
// with none left, drops the record and posts the event. With three plays the first two passes
// bring the state back to 1 with nothing delivered, and the third leaves it at 0 with one event.
TEST_F(MusicModuleTest, ASoundPlayedThreeTimesIsRestartedTwiceThenReportsOnce)
{
    MusicModule& music = LoadMusic();
    const EngineEvent done = engine::MakeEngineEvent(9, 80000002);
    const u32 nChannel = music.PlaySound("beep.wav", 3, &done);
    ASSERT_NE(nChannel, 0u);
    for (int nPlay = 0; nPlay < 3; ++nPlay)
    {
        // Update must not run before the channel has ended, or it would find it active and leave
        // it alone, and the count of passes would be off.
        ASSERT_TRUE(WaitForState(music, nChannel, 0)) << nPlay;
        music.Update();
        EXPECT_EQ(music.GetChannelState(nChannel), nPlay < 2 ? 1u : 0u) << nPlay;
        Deliver();
        EXPECT_EQ(m_received.size(), nPlay < 2 ? 0u : 1u) << nPlay;
    }
    EXPECT_EQ(music.GetPlayingCount(), 0u);
}

// Each refusal returns 0 and must leave nothing behind. While muted, PlaySound stops before a
// sample is made, which is why the sample count is still 0 for a sound that could be played.
TEST_F(MusicModuleTest, MutedOrUnknownOrUndecodableSoundsPlayNothing)
{
    MusicModule& music = LoadMusic();
    music.SetMuted(1);
    EXPECT_EQ(music.PlaySound("beep.wav", 1, nullptr), 0u);
    EXPECT_EQ(music.GetSampleCount(), 0u);
    music.SetMuted(0);
    EXPECT_EQ(music.PlaySound("missing.wav", 1, nullptr), 0u);
    EXPECT_EQ(music.PlaySound("junk.wav", 1, nullptr), 0u);
    // Data that is not a wave must not be taken for a song either.
    EXPECT_EQ(music.GetMidiPlayer(), nullptr);
    EXPECT_EQ(music.GetSampleCount(), 0u);
    EXPECT_EQ(music.GetPlayingCount(), 0u);
}

TEST_F(MusicModuleTest, APlayingSongIsNotRestartedAndReportsItsEndOnce)
{
    MusicModule& music = LoadMusic();
    const EngineEvent done = engine::MakeEngineEvent(3, 80000003);
    // 0 is the normal answer for a song, not a failure: it has no mixer channel, so its success
    // shows in GetMidiPlayer and in the state of CHANNEL_MIDI.
    EXPECT_EQ(music.PlaySound("music\\song.mid", 1, &done), 0u);
    engine::MidiStreamPlayer* pPlayer = music.GetMidiPlayer();
    ASSERT_NE(pPlayer, nullptr);
    // Guards the list of messages, which the monitor may fill from another thread than the one
    // running the test.
    std::mutex lock;
    std::vector<u32> sent;
    // The monitor is attached after the song has started; the 20 ms of silence at its beginning
    // leave time for this before the first note.
    pPlayer->SetMonitor(
        [&](u32 nMessage, u64)
        {
            const std::lock_guard guard(lock);
            sent.push_back(nMessage);
        });
    EXPECT_EQ(music.GetChannelState(MusicModule::CHANNEL_MIDI), 1u);
    // Ticks while the song plays leave it playing; the tick after its end reports it.
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            music.Update();
            return music.GetPlayingCount() == 0;
        }));
    Deliver();
    EXPECT_EQ(m_received.size(), 1u);
    const std::lock_guard guard(lock);
    // Messages are packed with the status in the low byte, then the note, then the velocity:
    // 0x5A3C90 is status 0x90, note 0x3C (60), velocity 0x5A (90). Comparing the whole list also
    // shows that no note was sent twice, as a restart would do.
    EXPECT_EQ(sent, (std::vector<u32>{0x5A3C90, 0x003C80, 0x5A3E90, 0x003E80}));
}

// There is one MIDI player at a time, so a second song has to end the first one's record before
// adding its own. The count stays at 1 across the change, and the single event delivered is the
// first song's, as the second was given none.
TEST_F(MusicModuleTest, ANewSongReplacesThePlayerAndItsRecord)
{
    MusicModule& music = LoadMusic();
    const EngineEvent first = engine::MakeEngineEvent(1, 80000004);
    EXPECT_EQ(music.PlaySound("song.mid", 0, &first), 0u);
    ASSERT_NE(music.GetMidiPlayer(), nullptr);
    EXPECT_EQ(music.GetPlayingCount(), 1u);
    EXPECT_EQ(music.PlaySound("other.mid", 0, nullptr), 0u);
    ASSERT_NE(music.GetMidiPlayer(), nullptr);
    EXPECT_TRUE(music.GetMidiPlayer()->IsPlaying());
    // The first song's record went with its player, reporting its end.
    EXPECT_EQ(music.GetPlayingCount(), 1u);
    Deliver();
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].second.nCode, 80000004u);

    // Stopping a sound that was never played deletes the current MIDI player.
    music.StopSound("never-played");
    EXPECT_EQ(music.GetMidiPlayer(), nullptr);
    EXPECT_EQ(music.GetPlayingCount(), 0u);
    // A tick after the player is gone must cope with its absence and not bring the song back.
    music.Update();
    EXPECT_EQ(music.GetChannelState(MusicModule::CHANNEL_MIDI), 0u);
}

// A song the player cannot read plays nothing, but its plays run out like any other's and the
// event for its end is delivered.
TEST_F(MusicModuleTest, ASongThatCannotBeReadStillReportsItsEnd)
{
    engine::NameKey key;
    std::vector<u8> broken = Song();
    // Byte 7 is the low byte of the header chunk's length, which is 6 in a standard MIDI file; the
    // altered length makes the song unreadable.
    broken[7] = 7;
    m_pResources->AddResource(key, "broken.mid", broken);
    MusicModule& music = LoadMusic();
    const EngineEvent done = engine::MakeEngineEvent(6, 80000006);
    // Two plays take two updates: the first uses up one play and delivers nothing, the second ends
    // the record and posts the event. The state of CHANNEL_MIDI is 0 throughout, while the record
    // still counts as playing.
    EXPECT_EQ(music.PlaySound("broken.mid", 2, &done), 0u);
    EXPECT_EQ(music.GetChannelState(MusicModule::CHANNEL_MIDI), 0u);
    EXPECT_EQ(music.GetPlayingCount(), 1u);
    music.Update();
    Deliver();
    EXPECT_TRUE(m_received.empty());
    music.Update();
    Deliver();
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].second.nCode, 80000006u);
    EXPECT_EQ(music.GetPlayingCount(), 0u);
}

// The songs' volume reaches the playing song's synthesizer and holds for the songs played after
// it; the mixer's volume is not it.
TEST_F(MusicModuleTest, TheMidiVolumeHoldsForThePlayingSongAndTheNextOnes)
{
    MusicModule& music = LoadMusic();
    EXPECT_EQ(music.PlaySound("song.mid", 0, nullptr), 0u);
    ASSERT_NE(music.GetMidiPlayer(), nullptr);
    EXPECT_NEAR(music.GetMidiPlayer()->GetVolume(), 1.0f, 1e-6);
    music.SetMidiVolume(0.25f);
    EXPECT_FLOAT_EQ(music.GetMidiVolume(), 0.25f);
    EXPECT_NEAR(music.GetMidiPlayer()->GetVolume(), 0.25f, 1e-6);
    EXPECT_TRUE(music.GetMidiPlayer()->IsPlaying());
    music.SetVolume(0.5f);
    EXPECT_NEAR(music.GetMidiPlayer()->GetVolume(), 0.25f, 1e-6);
    EXPECT_EQ(music.PlaySound("other.mid", 0, nullptr), 0u);
    ASSERT_NE(music.GetMidiPlayer(), nullptr);
    EXPECT_NEAR(music.GetMidiPlayer()->GetVolume(), 0.25f, 1e-6);
    // Values above 1 are limited to 1, in the module as well as in the player.
    music.SetMidiVolume(2.0f);
    EXPECT_FLOAT_EQ(music.GetMidiVolume(), 1.0f);
    EXPECT_NEAR(music.GetMidiPlayer()->GetVolume(), 1.0f, 1e-6);
}

// StopAll covers both kinds of record, the wave on its channel and the song in the player, and
// each posts its own event even though both were given the same one. StopSound goes further for a
// wave: besides ending the record it drops the sample, so the sample count falls to 0.
TEST_F(MusicModuleTest, StopAllEndsEveryRecordAndStopSoundFreesItsSample)
{
    MusicModule& music = LoadMusic();
    const EngineEvent done = engine::MakeEngineEvent(4, 80000005);
    const u32 nChannel = music.PlaySound("long.wav", 0, &done);
    music.PlaySound("song.mid", 0, &done);
    EXPECT_EQ(music.GetPlayingCount(), 2u);
    music.StopAll();
    EXPECT_EQ(music.GetPlayingCount(), 0u);
    EXPECT_EQ(music.GetChannelState(nChannel), 0u);
    EXPECT_EQ(music.GetChannelState(MusicModule::CHANNEL_MIDI), 0u);
    Deliver();
    EXPECT_EQ(m_received.size(), 2u);

    music.PlaySound("long.wav", 0, nullptr);
    music.StopSound("long.wav");
    EXPECT_EQ(music.GetSampleCount(), 0u);
    EXPECT_EQ(music.GetPlayingCount(), 0u);
    music.Update();
    EXPECT_EQ(music.GetPlayingCount(), 0u);
}

// The device opens when sound is first asked for, not when the module loads: one missing by then
// leaves the game silent.
TEST_F(MusicModuleTest, WithoutAnAudioDeviceTheGameGoesOnSilently)
{
    MusicModule& music = LoadMusic();
    // The value is copied into a string at once, because setenv may invalidate the pointer getenv
    // returned. HasSound is then the first request for sound and so the one that meets the
    // unusable driver. Its answer is kept and the variable restored before anything is checked, so
    // the tests that follow find their own driver again.
    const char* pDriver = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = pDriver != nullptr ? pDriver : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const bool bHasSound = music.HasSound();
    if (saved.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_FALSE(bHasSound);
    // The driver setting is back to normal here, so these zeros show that the module stays silent
    // after the failed opening instead of trying again.
    EXPECT_EQ(music.PlaySound("beep.wav", 1, nullptr), 0u);
    EXPECT_EQ(music.PlaySound("song.mid", 1, nullptr), 0u);
    EXPECT_EQ(music.GetMidiPlayer(), nullptr);
    music.Update();
    music.StopAll();
    EXPECT_EQ(music.GetChannelState(1), 0u);
}

} // namespace
