/*
 * Checks how text is laid out and drawn from picture glyphs. The fixture loads pictures of flat
 * colour, the tests map characters to their frames and set a text, and then read the canvas back
 * pixel by pixel. Since every frame has its own colour, a single pixel shows which glyph was drawn
 * there, and a transparent one shows spacing or a missing glyph. Widths follow either from a fixed
 * cell or, with IMAGEFONT_GLYPH_SIZE, from the pictures themselves.
 */
#include "engine/objects/widgets/ImageFontText.h"

#include "engine/objects/TextPrimitive.h"
#include "tests/engine/objects/widgets/WidgetFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace engine::test
{
namespace
{

// "digits": ten frames of 20 x 16, frame n of colour 0x000010 * (n + 1); "words": two frames of
// 20 x 16; "wide" 30 x 20 and "narrow" 18 x 20, one frame each.
u32 DigitRgb(u32 nFrame)
{
    // Adding 1 keeps frame 0 from being black: digit 0 gives 0x000010, digit 1 gives 0x000020 and
    // digit 9 gives 0x0000A0.
    return 0x000010 * (nFrame + 1);
}

// Builds on WidgetFixture with the glyph pictures, a maker for text objects and a scan for the
// drawn extent of a canvas row.
class ImageFontTextTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        std::vector<u32> digits;
        for (u32 i = 0; i < 10; ++i)
            digits.push_back(DigitRgb(i));
        LoadPictures({{"digits", 20, 16, digits},
                      {"words", 20, 16, {0x800000, 0x008000}},
                      {"wide", 30, 20, {0x0000C0}},
                      {"narrow", 18, 20, {0xC00000}}});
    }

    ImageFontText* MakeText(i32 nCell, i32 nHeight, u32 nFlags)
    {
        ImageFontText* pText = Add(std::make_unique<ImageFontText>());
        pText->Create(nCell, nHeight, nFlags);
        return pText;
    }

    // The first and last columns of row y that are opaque; -1, -1 when none is.
    static std::pair<i32, i32> OpaqueSpan(const TextPrimitive& canvas, i32 y)
    {
        // -1 marks that no opaque column has been met. The first hit sets nFirst once, while nLast
        // moves on with each further hit, so gaps inside the span are not reported.
        i32 nFirst = -1;
        i32 nLast = -1;
        for (i32 x = 0; x < canvas.GetCanvasWidth(); ++x)
        {
            if (canvas.GetPixelAlpha(x, y) != 0)
            {
                nFirst = nFirst < 0 ? x : nFirst;
                nLast = x;
            }
        }
        return {nFirst, nLast};
    }
};

TEST_F(ImageFontTextTest, CellModeMeasuresAndDrawsEachCharacterInItsCell)
{
    ImageFontText* pText = MakeText(20, 16, 0);
    pText->SetSpacing(4);
    pText->LoadGlyphs("0123456789", "digits");
    pText->LoadGlyphs("比赛", "words");
    // Two half cells with half the spacing between them: 10 + 2 + 10 = 22. Nothing is added after
    // the last character.
    EXPECT_EQ(pText->MeasureText("12"), 22);
    // Full cells with the full spacing between them: 20 + 4 + 20 = 44.
    EXPECT_EQ(pText->MeasureText("比赛"), 44);
    EXPECT_EQ(pText->MeasureText(""), 0);

    pText->SetText("12");
    const TextPrimitive& canvas = *pText->GetCanvas();
    ASSERT_EQ(canvas.GetCanvasWidth(), 22);
    // One-byte glyphs take half a cell, then half the spacing.
    EXPECT_EQ(canvas.GetPixelColor(0, 0), CanvasColor(DigitRgb(1)));
    EXPECT_EQ(canvas.GetPixelColor(9, 15), CanvasColor(DigitRgb(1)));
    EXPECT_EQ(canvas.GetPixelAlpha(10, 5), 0u);
    EXPECT_EQ(canvas.GetPixelAlpha(11, 5), 0u);
    EXPECT_EQ(canvas.GetPixelColor(12, 5), CanvasColor(DigitRgb(2)));
    EXPECT_EQ(canvas.GetPixelColor(21, 5), CanvasColor(DigitRgb(2)));

    // The order is reversed against the loading order, so the second frame's colour must come
    // first. It covers columns 0 to 19, the spacing 20 to 23, and the other glyph starts at 24.
    pText->SetText("赛比");
    ASSERT_EQ(pText->GetCanvas()->GetCanvasWidth(), 44);
    EXPECT_EQ(pText->GetCanvas()->GetPixelColor(0, 0), CanvasColor(0x008000));
    EXPECT_EQ(pText->GetCanvas()->GetPixelAlpha(21, 0), 0u);
    EXPECT_EQ(pText->GetCanvas()->GetPixelColor(24, 0), CanvasColor(0x800000));

    pText->SetText("");
    EXPECT_DOUBLE_EQ(pText->GetCanvas()->GetWidth(), 0.0);
}

TEST_F(ImageFontTextTest, GlyphSizeModeCentresEachGlyphInTheHeight)
{
    // The cell width of 20 has no effect in this mode; only the height of 42 does.
    ImageFontText* pText = MakeText(20, 42, IMAGEFONT_GLYPH_SIZE);
    pText->SetSpacing(2);
    pText->AddGlyph("a", Record("wide"));
    pText->AddGlyph("b", Record("narrow"));
    pText->SetText("ab");
    const TextPrimitive& canvas = *pText->GetCanvas();
    // The pictures' own widths plus the whole spacing: 30 + 2 + 18 = 50.
    ASSERT_EQ(canvas.GetCanvasWidth(), 50);
    EXPECT_EQ(canvas.GetPixelAlpha(0, 10), 0u);
    // A glyph 20 high in a height of 42 leaves (42 - 20) / 2 = 11 rows above it, so it fills rows
    // 11 to 30, and rows 10 and 31 are transparent.
    EXPECT_EQ(canvas.GetPixelColor(0, 11), CanvasColor(0x0000C0));
    EXPECT_EQ(canvas.GetPixelColor(29, 30), CanvasColor(0x0000C0));
    EXPECT_EQ(canvas.GetPixelAlpha(0, 31), 0u);
    EXPECT_EQ(canvas.GetPixelAlpha(30, 20), 0u) << "the spacing";
    EXPECT_EQ(canvas.GetPixelColor(32, 20), CanvasColor(0xC00000));
    EXPECT_EQ(canvas.GetPixelColor(49, 20), CanvasColor(0xC00000));
}

TEST_F(ImageFontTextTest, CharactersPastThePictureFramesOnlyTakeTheirRoom)
{
    ImageFontText* pText = MakeText(20, 16, 0);
    // Twelve characters are named but the picture has ten frames, so 'A' and 'B' get no glyph.
    pText->LoadGlyphs("0123456789AB", "digits");
    EXPECT_NE(pText->FindGlyph('9'), nullptr);
    EXPECT_EQ(pText->FindGlyph('A'), nullptr);
    pText->SetText("1A1");
    const TextPrimitive& canvas = *pText->GetCanvas();
    // The missing 'A' still takes its half cell: three times 10 makes 30, with columns 10 to 19
    // left transparent.
    ASSERT_EQ(canvas.GetCanvasWidth(), 30);
    EXPECT_EQ(canvas.GetPixelAlpha(15, 8), 0u);
    EXPECT_EQ(canvas.GetPixelColor(20, 8), CanvasColor(DigitRgb(1)));
    // A character named twice keeps its later frame; a lead byte at the end stands alone.
    pText->LoadGlyphs("11", "digits");
    // The first '1' is paired with frame 0 and the second with frame 1, and the second pairing
    // replaces the first.
    EXPECT_EQ(pText->FindGlyph('1')->frame, 1);
    EXPECT_EQ(pText->MeasureText("1\xB1"), 20);
}

TEST_F(ImageFontTextTest, AlignmentFollowsTheObjectAndSurvivesMoves)
{
    struct Case
    {
        u32 nFlags;
        double fLeft;
    };
    // With the object at x = 100 and a text 60 wide, right alignment gives 100 - 60 = 40, left
    // gives 100, and no flag centres it at 100 - 30 = 70. When both flags are set, left wins.
    const Case cases[] = {{IMAGEFONT_RIGHT, 40.0},
                          {IMAGEFONT_LEFT, 100.0},
                          {IMAGEFONT_LEFT | IMAGEFONT_RIGHT, 100.0},
                          {0, 70.0}};
    for (const Case& c : cases)
    {
        ImageFontText* pText = MakeText(20, 16, c.nFlags);
        pText->LoadGlyphs("0123456789", "digits");
        pText->MoveTo(100, 50);
        pText->SetText("123456"); // 60 pixels
        EXPECT_DOUBLE_EQ(pText->GetCanvas()->GetLeft(), c.fLeft) << c.nFlags;
        // The text is not set again, so the canvas itself has to follow the move.
        pText->MoveBy(10, 5);
        EXPECT_DOUBLE_EQ(pText->GetCanvas()->GetLeft(), c.fLeft + 10) << c.nFlags;
        EXPECT_DOUBLE_EQ(pText->GetCanvas()->GetY(), 55.0) << c.nFlags;
    }
}

TEST_F(ImageFontTextTest, DrawStringStartsAtXOrLeftOfItByAnEstimate)
{
    ImageFontText* pText = MakeText(20, 16, 0);
    pText->SetSpacing(4);
    pText->LoadGlyphs("0123456789", "digits");
    TextPrimitive* pTarget = GetRoot().CreateText(200, 16, TextPrimitive::TRANSPARENT_COLOR);
    struct Case
    {
        u32 nMode;
        i32 nFirst; // (20 + 4) x 2 bytes = 48: half 24, a quarter 12
    };
    // The estimate of 48 exceeds the 22 pixels really drawn. Centring by the real width would
    // start at 89, whereas half the estimate starts at 76.
    const Case cases[] = {{IMAGEFONT_DRAW_FROM_X, 100}, {0, 76}, {IMAGEFONT_DRAW_QUARTER, 88}};
    for (const Case& c : cases)
    {
        // Without clearing, the third case would still find the second one's pixels at column 76
        // and not its own at 88.
        pTarget->Clear();
        pText->DrawString(*pTarget, 100.0, 0.0, "12", c.nMode);
        EXPECT_EQ(OpaqueSpan(*pTarget, 4).first, c.nFirst) << c.nMode;
    }
}

} // namespace
} // namespace engine::test
