#include "variant/VariantGameSettings.h"

#include "host/Files.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

struct SettingsCase
{
    const char* pszName;
    // The file as it stands; null for no file.
    const char* pszFile;
    std::array<i32, 8> expected; // QuickCatch, BKMusic, SoundEffect, BKVolume, SoundVolume,
                                 // KeepSilence, RejectKanPaiAsk, Voice
    // The file has no such section: the keys stand in the order they were written.
    bool bNewSection = false;
};

std::array<i32, 8> ValuesOf(const VariantGameSettings& s)
{
    return {s.nQuickCatch,  s.nBKMusic,     s.nSoundEffect,     s.nBKVolume,
            s.nSoundVolume, s.nKeepSilence, s.nRejectKanPaiAsk, s.nVoice};
}

std::string ReadText(const std::string& path)
{
    std::vector<u8> bytes;
    EXPECT_TRUE(host::ReadWholeFile(path, bytes));
    return {bytes.begin(), bytes.end()};
}

class VariantGameSettingsTest : public ::testing::TestWithParam<SettingsCase>
{
protected:
    [[nodiscard]] std::string IniPath() const { return m_folder.GetPath() + "/vohq.ini"; }

private:
    ScratchFolder m_folder;
};

TEST_P(VariantGameSettingsTest, ReadsEveryValueAsItStandsAndWritesTheEightKeysInOrder)
{
    const SettingsCase& c = GetParam();
    if (c.pszFile != nullptr)
    {
        const std::string text = c.pszFile;
        ASSERT_TRUE(host::WriteWholeFile(IniPath(), {reinterpret_cast<const u8*>(text.data()), text.size()}));
    }
    VariantGameSettings settings;
    settings.Load(IniPath());
    EXPECT_EQ(ValuesOf(settings), c.expected);

    settings.Save(IniPath());
    VariantGameSettings again;
    again.Load(IniPath());
    EXPECT_EQ(ValuesOf(again), c.expected);
    if (!c.bNewSection)
        return;
    // Section and key names compare without case.
    std::string saved = ReadText(IniPath());
    std::transform(saved.begin(), saved.end(), saved.begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t nAt = saved.find("[gameset]");
    ASSERT_NE(nAt, std::string::npos) << saved;
    for (const char* pszKey : {"quickcatch=", "soundeffect=", "bkmusic=", "soundvolume=", "bkvolume=",
                               "keepsilence=", "rejectkanpaiask=", "voice="})
    {
        const std::size_t nKey = saved.find(pszKey, nAt);
        ASSERT_NE(nKey, std::string::npos) << pszKey << " in\n" << saved;
        nAt = nKey;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, VariantGameSettingsTest,
    ::testing::Values(
        SettingsCase{"NoFile", nullptr, {0, 0, 0, 0, 0, 0, 0, 0}, true},
        SettingsCase{"NoSection", "[AI]\r\nweight_use=3\r\n", {0, 0, 0, 0, 0, 0, 0, 0}, true},
        SettingsCase{"KeysMissing", "[GAMESET]\r\nBKMusic=1\r\nVoice=1\r\n", {0, 1, 0, 0, 0, 0, 0, 1}},
        SettingsCase{
            "Every",
            "[GAMESET]\r\nQuickCatch=1\r\nSoundEffect=1\r\nBKMusic=1\r\nSoundVolume=40\r\nBKVolume=60\r\n"
            "KeepSilence=1\r\nRejectKanPaiAsk=1\r\nVoice=2\r\n",
            {1, 1, 1, 60, 40, 1, 1, 2}},
        SettingsCase{"VoiceFive", "[GAMESET]\r\nVoice=5\r\n", {0, 0, 0, 0, 0, 0, 0, 5}},
        SettingsCase{"VoiceNegative", "[GAMESET]\r\nVoice=-3\r\n", {0, 0, 0, 0, 0, 0, 0, -3}},
        SettingsCase{"VolumesOutside",
                     "[GAMESET]\r\nBKVolume=150\r\nSoundVolume=-20\r\n",
                     {0, 0, 0, 150, -20, 0, 0, 0}},
        SettingsCase{"LeadingDigits", "[gameset]\r\nbkvolume=7x\r\n", {0, 0, 0, 7, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.pszName; });

TEST(VariantGameSettingsFileTest, SavingKeepsEveryOtherLineByteForByte)
{
    ScratchFolder folder;
    const std::string path = folder.GetPath() + "/vohq.ini";
    const std::string before = "[CRYPT]\r\nServerKey=00112233445566778899aabbccddeeff\r\n"
                               "[GAMESET]\r\nAdvertACSencond=30\r\nVoice=1\r\nAdvertACMaxCount=4\r\n"
                               "[AI]\r\nweight_shape=12\r\n";
    ASSERT_TRUE(host::WriteWholeFile(path, {reinterpret_cast<const u8*>(before.data()), before.size()}));
    VariantGameSettings settings;
    settings.Load(path);
    settings.nBKVolume = 150;
    settings.Save(path);
    const std::string after = ReadText(path);
    for (const char* pszLine :
         {"[CRYPT]\r\nServerKey=00112233445566778899aabbccddeeff\r\n", "AdvertACSencond=30\r\n",
          "AdvertACMaxCount=4\r\n", "[AI]\r\nweight_shape=12\r\n", "BKVolume=150\r\n", "Voice=1\r\n"})
        EXPECT_NE(after.find(pszLine), std::string::npos) << pszLine << " in\n" << after;
}

TEST(VariantGameSettingsFileTest, VolumesBecomeChannelVolumesWithinZeroAndOne)
{
    struct Row
    {
        i32 nVolume;
        float fExpected;
    };
    for (const Row row : {Row{-20, 0.0F}, Row{0, 0.0F}, Row{40, 0.4F}, Row{100, 1.0F}, Row{150, 1.0F}})
        EXPECT_FLOAT_EQ(VolumeFraction(row.nVolume), row.fExpected) << row.nVolume;
}

} // namespace
