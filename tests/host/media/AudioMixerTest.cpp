/*
 * Exercises the mixer from opening the device to freeing a stream: playback states, attributes,
 * volume, and the refusal of data that is no sound. CreateStream turns a wave file in memory into
 * a nonzero id, or 0 on failure, and the other calls take that id. Playback advances in real time
 * on its own, so tests wait with a time limit for a stream to end.
 */
#include "host/media/AudioMixer.h"

#include "tests/support/WaitUntil.h"
#include "tests/support/WaveData.h"
#include "tests/support/WireWords.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace
{

using host::ChannelActivity;

// Waits (bounded) for a stream to finish playing.
bool WaitUntilStopped(const host::AudioMixer& mixer, u32 nStream)
{
    return WaitUntil([&] { return mixer.GetActivity(nStream) == ChannelActivity::Stopped; });
}

} // namespace

TEST(AudioMixerTest, StreamsFromMemoryPlayPauseAndEnd)
{
    host::AudioMixer mixer;
    ASSERT_TRUE(mixer.Init(44100));
    const std::vector<u8> wave = MakeWaveFile(120);
    // Long enough to be still playing when the 120 ms sound has ended, which shows that streams
    // run independently; its rate also differs from the mixer's 44100.
    const std::vector<u8> longWave = MakeWaveFile(3000, 11025);
    const u32 nShort = mixer.CreateStream(wave);
    const u32 nLong = mixer.CreateStream(longWave);
    ASSERT_NE(nShort, 0u);
    ASSERT_NE(nLong, 0u);
    EXPECT_NE(nShort, nLong);
    EXPECT_NEAR(mixer.GetLength(nShort), 0.12, 0.01);

    // Creating a stream does not start it.
    EXPECT_EQ(mixer.GetActivity(nShort), ChannelActivity::Stopped);
    ASSERT_TRUE(mixer.Play(nShort, false));
    ASSERT_TRUE(mixer.Play(nLong, false));
    EXPECT_EQ(mixer.GetActivity(nLong), ChannelActivity::Playing);

    // A paused channel still counts as active, and a play without restart resumes it.
    ASSERT_TRUE(mixer.Pause(nLong));
    EXPECT_EQ(mixer.GetActivity(nLong), ChannelActivity::Paused);
    ASSERT_TRUE(mixer.Play(nLong, false));
    EXPECT_EQ(mixer.GetActivity(nLong), ChannelActivity::Playing);

    EXPECT_TRUE(WaitUntilStopped(mixer, nShort));
    // The position stays near the end of the 0.12 s sound after it stops and does not go back to
    // 0.
    EXPECT_GT(mixer.GetPosition(nShort), 0.1);
    EXPECT_EQ(mixer.GetActivity(nLong), ChannelActivity::Playing);

    // With restart set, the ended sound begins again, so its position falls back below 0.1.
    ASSERT_TRUE(mixer.Play(nShort, true));
    EXPECT_LT(mixer.GetPosition(nShort), 0.1);
    EXPECT_TRUE(mixer.StopChannel(nLong));
    EXPECT_EQ(mixer.GetActivity(nLong), ChannelActivity::Stopped);

    EXPECT_TRUE(mixer.SetAttribute(nShort, host::CHANNEL_ATTRIBUTE_VOLUME, 0.5f));
    EXPECT_FALSE(mixer.SetAttribute(nShort, 99, 0.5f));
    float fVolume = -1.0f;
    EXPECT_TRUE(mixer.GetAttribute(nShort, host::CHANNEL_ATTRIBUTE_VOLUME, fVolume));
    EXPECT_FLOAT_EQ(fVolume, 0.5f);
    // Reset to a value no call here would store, so the later check shows that neither refused
    // call touched the output.
    fVolume = -1.0f;
    EXPECT_FALSE(mixer.GetAttribute(nShort, 99, fVolume));
    EXPECT_FALSE(mixer.GetAttribute(nShort + 100, host::CHANNEL_ATTRIBUTE_VOLUME, fVolume));
    EXPECT_FLOAT_EQ(fVolume, -1.0f);
    EXPECT_TRUE(mixer.SetVolume(0.25f));
    EXPECT_FLOAT_EQ(mixer.GetVolume(), 0.25f);
    // Too large a volume is refused, not clamped.
    EXPECT_FALSE(mixer.SetVolume(2.0f));

    EXPECT_TRUE(mixer.FreeStream(nShort));
    EXPECT_FALSE(mixer.Play(nShort, false));
    // A freed id reads as Stopped, the same as a stream that has ended, so the activity alone does
    // not tell whether a stream exists.
    EXPECT_EQ(mixer.GetActivity(nShort), ChannelActivity::Stopped);
}

TEST(AudioMixerTest, DataThatIsNoSoundMakesNoStream)
{
    host::AudioMixer mixer;
    ASSERT_TRUE(mixer.Init(44100));
    // Opens with the RIFF tag but ends after seven bytes, so the tag alone is not enough.
    const std::vector<u8> junk = {'R', 'I', 'F', 'F', 1, 2, 3};
    const std::vector<u8> noise = {'n', 'o', 'i', 's', 'e'};
    EXPECT_EQ(mixer.CreateStream(noise), 0u);
    EXPECT_EQ(mixer.CreateStream(junk), 0u);
    // Bytes of no kind the game plays are not guessed at: the library would take these for a
    // tracker module and render it without end.
    std::vector<u8> unknown(1856, 0);
    unknown[0] = 'R';
    EXPECT_EQ(mixer.CreateStream(unknown), 0u);
    EXPECT_EQ(mixer.CreateStream({}), 0u);
    std::vector<u8> cut = MakeWaveFile(50);
    // The data length sits at offset 40, so 30 bytes end inside the header, before any sample.
    cut.resize(30);
    EXPECT_EQ(mixer.CreateStream(cut), 0u);
}

// A damaged length may announce gigabytes the file does not hold; the sound is what is there.
TEST(AudioMixerTest, WaveWhoseChunksRunPastItsEndPlaysWhatIsThere)
{
    host::AudioMixer mixer;
    ASSERT_TRUE(mixer.Init(44100));
    std::vector<u8> wave = MakeWaveFile(100);
    constexpr std::size_t RIFF_LENGTH_AT = 4;
    constexpr std::size_t DATA_LENGTH_AT = 40;
    // Both lengths now claim almost 4 GiB, yet the stream must still measure the 0.1 s that the
    // file holds.
    SetWordAt(wave, RIFF_LENGTH_AT, 0xFFFFFFF0u);
    SetWordAt(wave, DATA_LENGTH_AT, 0xFFFF0100u);
    const u32 nStream = mixer.CreateStream(wave);
    ASSERT_NE(nStream, 0u);
    EXPECT_NEAR(mixer.GetLength(nStream), 0.1, 0.01);
}

TEST(AudioMixerTest, WithoutADeviceNothingOpens)
{
    // Copied into a string, since the setenv below may invalidate the pointer that getenv
    // returned.
    const std::string saved = std::getenv("SDL_AUDIODRIVER") != nullptr ? std::getenv("SDL_AUDIODRIVER") : "";
    // SDL picks its audio driver by this variable, so an unknown name makes opening fail even on a
    // machine with sound.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    host::AudioMixer mixer;
    EXPECT_FALSE(mixer.Init(44100));
    EXPECT_FALSE(mixer.IsOpen());
    EXPECT_EQ(mixer.CreateStream(MakeWaveFile(50)), 0u);
    EXPECT_FALSE(mixer.Play(1, false));
    // The environment belongs to the whole process, so later tests would also find no device if
    // this were left set.
    if (saved.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}
