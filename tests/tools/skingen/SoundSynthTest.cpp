#include "tools/skingen/SoundSynth.h"

#include "host/GbkText.h"
#include "host/media/AudioMixer.h"
#include "tests/tools/skingen/GeneratedSkins.h"
#include "tools/skingen/SkinTable.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{

using namespace skingen;

// Every sound of the table decodes on the audio driver (dummy in the tests), lasts as long as its
// row says, and sounds unlike every other: no two names share their samples.
TEST(SoundSynthTest, EverySoundDecodesAndIsDistinct)
{
    GeneratedSkins& skins = GeneratedSkins::Get();
    host::AudioMixer mixer;
    ASSERT_TRUE(mixer.Init(44100));
    std::map<std::vector<u8>, std::string> seen;
    int nSounds = 0;
    for (const SkinRow& row : GetSkinTable())
    {
        if (row.kind != SkinKind::Sound)
            continue;
        ++nSounds;
        const std::span<const u8> bytes = skins.GetBytes(row);
        const std::string name = host::GbkToUtf8(row.name);
        ASSERT_FALSE(bytes.empty()) << name;
        const u32 nStream = mixer.CreateStream(bytes);
        ASSERT_NE(nStream, 0u) << name;
        EXPECT_NEAR(mixer.GetLength(nStream), row.nDelayMs / 1000.0, 0.01) << name;
        EXPECT_TRUE(mixer.FreeStream(nStream));
        const std::vector<u8> samples(bytes.begin() + 44, bytes.end());
        const auto [it, bNew] = seen.emplace(samples, name);
        EXPECT_TRUE(bNew) << name << " sounds like " << it->second;
    }
    EXPECT_GT(nSounds, 200) << "the voices of both sexes and sets";
}

} // namespace
