#include "engine/core/TextContrast.h"

#include <gtest/gtest.h>
#include <optional>

namespace engine
{
namespace
{

constexpr u32 PALE_ROW = 0xF2F6F0;

TEST(TextContrastTest, TheRatioFollowsTheRelativeLuminanceOfBothColours)
{
    struct Case
    {
        u32 a;
        u32 b;
        double fRatio;
    };
    for (const Case& c :
         {Case{0x000000, 0xFFFFFF, 21.0}, Case{0xFFFFFF, 0x000000, 21.0}, Case{0x777777, 0x777777, 1.0},
          Case{0x767676, 0xFFFFFF, 4.54}, Case{0xFF0000, 0xFFFFFF, 4.0}, Case{0xFEFEFE, 0xCCD2C9, 1.52}})
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.fRatio, 0.01) << std::hex << c.a << " on " << c.b;
}

TEST(TextContrastTest, AColourThatDoesNotReadGetsAGroundOfItsOwnHueThatCarriesIt)
{
    struct Case
    {
        u32 nText;
        u32 nGround;
        // Which channels the carrying ground may hold: those of the text's hue.
        u32 nHueMask;
        bool bDarker;
    };
    // Red and a pale blue cannot reach the ratio on any pale row, white not on a mid grey: a
    // dark ground of their own hue; a dark grey on black: a light one.
    for (const Case& c :
         {Case{0xFF0000, PALE_ROW, 0xFF0000, true}, Case{0x3071F6, PALE_ROW, 0xFFFFFF, true},
          Case{0xFFFFFF, 0x808080, 0xFFFFFF, true}, Case{0x404040, 0x000000, 0xFFFFFF, false}})
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.nText << " on " << c.nGround);
        const std::optional<u32> ground = FindCarryingGround(c.nText, c.nGround);
        ASSERT_TRUE(ground.has_value());
        EXPECT_GE(ContrastRatio(c.nText, *ground), LEAST_TEXT_CONTRAST);
        EXPECT_EQ(*ground & ~c.nHueMask, 0u);
        EXPECT_EQ(RelativeLuminance(*ground) < RelativeLuminance(c.nText), c.bDarker);
    }
    // No further than it must: the ground of red is not black.
    EXPECT_NE(FindCarryingGround(0xFF0000, PALE_ROW), 0x000000u);
}

TEST(TextContrastTest, AColourThatReadsKeepsItsGround)
{
    for (const u32 nText : {0x000000u, 0x404040u, 0x0000FFu, 0x008040u})
        EXPECT_FALSE(FindCarryingGround(nText, PALE_ROW).has_value()) << std::hex << nText;
    EXPECT_FALSE(FindCarryingGround(0xFFFF00, 0x000000).has_value());
}

TEST(TextContrastTest, ColourNumbersTurnIntoRgbAndBack)
{
    EXPECT_EQ(SwapRedAndBlue(0x0000FF), 0xFF0000u);
    EXPECT_EQ(SwapRedAndBlue(0x123456), 0x563412u);
    EXPECT_EQ(SwapRedAndBlue(SwapRedAndBlue(0xABCDEF)), 0xABCDEFu);
}

} // namespace
} // namespace engine
