/*
 * Checks how a clock turns a value into a strip of picture digits. Tests put clocks on the
 * fixture's screen, give them a digit picture through CreateDigits or LoadDigits, set a value and
 * judge the result by the canvas: its width in frames and, for one case, its pixels. The glyph map
 * is read directly where a new picture replaces an old one.
 */
#include "mahjong/MahjongClockText.h"

#include "engine/objects/TextPrimitive.h"
#include "tests/mahjong/MahjongTableFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

class MahjongClockTextTest : public MahjongTableFixture
{
protected:
    CMahjongClockText& MakeClock()
    {
        auto* pClock = AddScreen(std::make_unique<CMahjongClockText>());
        EXPECT_NE(pClock, nullptr);
        return *pClock;
    }

    // The canvas's width in digits of the picture's frames.
    [[nodiscard]] i32 DigitsShown(CMahjongClockText& clock, const char* pPicture)
    {
        // Integer division by the width of frame 0, so it counts whole characters and relies on
        // the frames being equally wide.
        return clock.GetCanvas()->GetCanvasWidth() / GetRoot().FindResource(pPicture, 0).width;
    }
};

TEST_F(MahjongClockTextTest, PadsValuesBelowTenUnlessTheSuffixShows)
{
    CMahjongClockText& clock = MakeClock();
    clock.CreateDigits("digit_Clock_big", 2);
    struct Case
    {
        i32 bPad;
        bool bSuffix;
        i32 nValue;
        i32 nDigits; // characters shown, the suffix's one included
    };
    // Without the suffix a 7 takes two characters when padded (07) and one when not. With the
    // suffix it takes two either way, the 7 and the s, so the zero is left out even while padding
    // is on.
    const Case cases[] = {{1, false, 0, 2},  {1, false, 7, 2}, {1, false, 10, 2}, {0, false, 7, 1},
                          {0, false, 10, 2}, {1, true, 7, 2},  {0, true, 7, 2}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(clock.SetZeroPad(c.bPad), c.bPad);
        if (c.bSuffix)
            clock.SetSuffix("s");
        else
            clock.ClearSuffix();
        clock.SetValue(c.nValue);
        EXPECT_EQ(DigitsShown(clock, "digit_Clock_big"), c.nDigits) << c.bPad << c.bSuffix << c.nValue;
    }
    // The padded 7 is the zero's frame and then the seven's.
    clock.ClearSuffix();
    clock.SetZeroPad(1);
    clock.SetValue(7);
    CMahjongClockText& zero = MakeClock();
    zero.CreateDigits("digit_Clock_big", 2);
    zero.SetValue(0);
    CMahjongClockText& seven = MakeClock();
    seven.CreateDigits("digit_Clock_big", 2);
    seven.SetValue(7);
    const i32 nFrame = GetRoot().FindResource("digit_Clock_big", 0).width;
    // Every third pixel is compared each way. The two reference clocks rely on a new clock not
    // padding: otherwise the first frame of the one showing 7 would be a zero.
    for (i32 y = 0; y < clock.GetCanvas()->GetCanvasHeight(); y += 3)
    {
        for (i32 x = 0; x < nFrame; x += 3)
        {
            ASSERT_EQ(clock.GetCanvas()->GetPixelColor(x, y), zero.GetCanvas()->GetPixelColor(x, y))
                << x << "," << y;
            ASSERT_EQ(clock.GetCanvas()->GetPixelColor(nFrame + x, y), seven.GetCanvas()->GetPixelColor(x, y))
                << x << "," << y;
        }
    }
}

TEST_F(MahjongClockTextTest, LoadDigitsReplacesTheWholeMapWithTheNewPicture)
{
    CMahjongClockText& clock = MakeClock();
    clock.CreateDigits("digit_basesdeposit_big", 16);
    const engine::ResourceRecord sign = GetRoot().FindResource("digit_basesdeposit_big", 3);
    // The key is not a digit, because the load would overwrite a digit's entry anyway and could
    // not show that the map was emptied.
    clock.AddGlyph("-", sign);
    ASSERT_NE(clock.FindGlyph('-'), nullptr);

    clock.SetZeroPad(1);
    clock.LoadDigits("digit_basesdeposit_small");
    EXPECT_EQ(clock.FindGlyph('-'), nullptr) << "the map was emptied first";
    const engine::ResourceRecord small = GetRoot().FindResource("digit_basesdeposit_small", 0);
    for (i32 d = 0; d < 10; ++d)
    {
        // Glyphs are keyed by character code, so d = 3 looks up '3' and expects frame 3.
        const engine::ResourceRecord* pGlyph = clock.FindGlyph(static_cast<u32>('0' + d));
        ASSERT_NE(pGlyph, nullptr) << d;
        EXPECT_EQ(pGlyph->frame, d);
        EXPECT_EQ(pGlyph->width, small.width);
    }
    // The refresh that ends the load shows the padded 0: two frames wide, one high.
    EXPECT_EQ(clock.GetCellWidth(), 2 * small.width);
    EXPECT_EQ(clock.GetCanvas()->GetCanvasWidth(), 2 * small.width);
    EXPECT_EQ(clock.GetCanvas()->GetCanvasHeight(), small.height);

    // A clock that had no digits before gets its canvas from the load.
    CMahjongClockText& fresh = MakeClock();
    fresh.LoadDigits("digit_Clock_big");
    fresh.SetValue(42);
    EXPECT_EQ(DigitsShown(fresh, "digit_Clock_big"), 2);
}

} // namespace
