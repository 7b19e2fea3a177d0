/*
 * Plays numbered sounds out of a program package built for each test in a scratch folder, and
 * checks when the wave player is busy afterwards. The player is shared by the whole process, so a
 * new call affects whatever still plays, even when that call fails. The long sound is there to be
 * interrupted, the short one to be waited for.
 */
#include "platform/frame/SoundResource.h"

#include "engine/core/ProgramResources.h"
#include "host/Clock.h"
#include "host/Files.h"
#include "host/media/WavePlayer.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/WaveData.h"
#include "tools/PackageBuilder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// A number picks the package entry of that name: 7 is "sound7.wav". The last number has no entry,
// while the one before it has an entry whose bytes are no WAVE.
constexpr u32 LONG_SOUND = 7;
constexpr u32 SHORT_SOUND = 8;
constexpr u32 NO_WAVE = 9;
constexpr u32 MISSING = 99;

class SoundResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host::MakeFolders(m_folder.GetPath() + "/res"));
        const std::vector<u8> image = tools::BuildPackageImage({{"sound7.wav", MakeWaveFile(5000)},
                                                                {"sound8.wav", MakeWaveFile(40)},
                                                                {"sound9.wav", {'n', 'o', 'i', 's', 'e'}}});
        // The package must be in place before the first play call of a test, since the sounds are
        // found through it.
        ASSERT_TRUE(host::WriteWholeFile(m_folder.GetPath() + "/" + std::string(engine::PROGRAM_PACKAGE_PATH),
                                         image));
    }
    // The long sound would otherwise still be playing when the next test looks at the player.
    void TearDown() override { host::StopWave(); }

    ProgramFolderScope m_folder;
};

TEST_F(SoundResourceTest, OneSoundAtATimeAndAMissingOneStopsIt)
{
    ASSERT_EQ(PlaySoundResource(LONG_SOUND, SOUND_FLAG_ASYNC), 1);
    EXPECT_TRUE(host::IsWavePlaying()) << "an asynchronous sound plays on after the call";
    EXPECT_EQ(PlaySoundResource(MISSING, SOUND_FLAG_ASYNC), 0);
    EXPECT_FALSE(host::IsWavePlaying()) << "a missing sound stops the one that plays";

    // The failed call above stopped the sound, so it is started anew to give the second failure
    // something to stop.
    ASSERT_EQ(PlaySoundResource(LONG_SOUND, SOUND_FLAG_ASYNC), 1);
    EXPECT_EQ(PlaySoundResource(NO_WAVE, SOUND_FLAG_ASYNC), 0);
    EXPECT_FALSE(host::IsWavePlaying()) << "bytes that are no WAVE stop it too";
}

TEST_F(SoundResourceTest, WithoutTheAsynchronousFlagTheCallReturnsWhenTheSoundHasEnded)
{
    ASSERT_EQ(PlaySoundResource(LONG_SOUND, SOUND_FLAG_ASYNC), 1);
    // The time is taken after the long sound has begun, so it covers the second call alone. The
    // unsigned difference stays right even if the tick counter wraps.
    const u32 nStart = host::GetTickCount32();
    EXPECT_EQ(PlaySoundResource(SHORT_SOUND, 0), 1);
    EXPECT_GE(host::GetTickCount32() - nStart, 30u) << "the short sound was played out";
    EXPECT_FALSE(host::IsWavePlaying()) << "the long sound gave way to the short one";
}

TEST_F(SoundResourceTest, WithoutThePackageNothingPlays)
{
    // SetUp wrote the package for this test too, so it has to be removed first.
    ASSERT_TRUE(host::RemoveFile(m_folder.GetPath() + "/" + std::string(engine::PROGRAM_PACKAGE_PATH)));
    EXPECT_EQ(PlaySoundResource(LONG_SOUND, SOUND_FLAG_ASYNC), 0);
    EXPECT_FALSE(host::IsWavePlaying());
}

} // namespace
