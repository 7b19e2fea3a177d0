/*
 * Checks small text helpers against tables of inputs and expected results: rank titles for amounts
 * of silver, colours parsed from text, trimming of spaces and printing of integers.
 */
#include "platform/comm/FrameUtilities.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

TEST(FrameUtilitiesTest, SilverTitlesFollowTheBounds)
{
    // The amounts sit on both sides of a bound where it matters: 99 and 100, 26214399 and
    // 26214400.
    const std::pair<i64, const char*> cases[] = {{-1, "负债"},           {0, "待业"},
                                                 {99, "待业"},           {100, "临时工"},
                                                 {399, "合同工"},        {26214399, "超级大富豪"},
                                                 {26214400, "世界首富"}, {2000000000, "世界首富"}};
    for (const auto& [nSilver, pszTitle] : cases)
    {
        std::string title;
        EXPECT_EQ(GetSilverRankTitle(nSilver, title), pszTitle) << nSilver;
    }
}

TEST(FrameUtilitiesTest, ColorTextIsThreeSpaceSeparatedNumbers)
{
    // The first number is the low byte, so 16 32 64 gives 0x402010. Numbers keep their low eight
    // bits (300 becomes 0x2C), missing ones repeat the last, and empty text gives the default.
    const std::pair<const char*, u32> cases[] = {
        {"", 0x1A462E},          {"16 32 64", 0x402010}, {"300 0 0", 0x00002C},  {"7", 0x070707},
        {"255,128,0", 0xFFFFFF}, {"1 2", 0x020201},      {" 1  2 3 ", 0x020101}, {"x y z", 0}};
    for (const auto& [pszText, nColor] : cases)
        EXPECT_EQ(ParseColorText(pszText, 0x1A462E), nColor) << pszText;
}

TEST(FrameUtilitiesTest, TrimSpacesCutsOnlySpaces)
{
    const std::pair<const char*, const char*> cases[] = {
        {"  ab c  ", "ab c"}, {"", ""}, {"    ", ""}, {"\tx ", "\tx"}, {"abc", "abc"}};
    for (const auto& [pszIn, pszOut] : cases)
    {
        std::string text = pszIn;
        EXPECT_STREQ(TrimSpaces(text.data()), pszOut) << pszIn;
    }
    EXPECT_EQ(TrimSpaces(nullptr), nullptr);
}

TEST(FrameUtilitiesTest, FormatInt)
{
    std::string text;
    FormatInt(text, -42);
    EXPECT_EQ(text, "-42");
}

} // namespace
