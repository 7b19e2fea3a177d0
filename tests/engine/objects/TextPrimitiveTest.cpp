/*
 * Checks a text canvas, a node whose picture can be drawn on: pixels and shapes, tints, pictures
 * copied into it, text layout, resizing and font settings. The tests share one canvas, one
 * renderer and a list of drawn characters. Each test first sets up the canvas at the size it
 * needs, draws, and then compares rows of opaque and transparent pixels or the drawn character
 * codes. The glyphs are plain filled cells, so text positions can be worked out from the font size
 * alone: half of it for a single-byte character, all of it for a double-byte one.
 */
#include "engine/objects/TextPrimitive.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/ImageFrames.h"
#include "engine/core/TextRenderer.h"
#include "tests/engine/core/TestImages.h"
#include "tests/support/engine/CellGlyphs.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace engine::test
{
namespace
{

// Canvas colours are 0x00BBGGRR, so red is the low byte.
constexpr u32 RED = 0x0000FF;
constexpr u32 BLUE = 0xFF0000;

// The renderer is created before each test and destroyed after it. The canvas only borrows it and
// must not draw outside that span.
class TextPrimitiveTest : public ::testing::Test
{
protected:
    void SetUp() override { renderer.Create(); }
    void TearDown() override { renderer.Destroy(); }

    TextPrimitive& MakeCanvas(i32 w, i32 h, u32 nBack = TextPrimitive::TRANSPARENT_COLOR)
    {
        // Setting up again replaces size, pixels and font, so a test can call this several times.
        // The font size goes back to half the height, which is why some tests set the font again
        // afterwards.
        canvas.Init(w, h, nBack, &renderer);
        return canvas;
    }

    // The pixels of one canvas row: 'x' where opaque, '.' where transparent.
    std::string Row(i32 y) const
    {
        std::string row;
        for (i32 x = 0; x < canvas.GetCanvasWidth(); ++x)
        {
            row += canvas.GetPixelAlpha(x, y) != 0 ? 'x' : '.';
        }
        return row;
    }

    // The order of these members matters. The glyph source fills this list, so the list has to be
    // built before the renderer and go after it, and the canvas that points to the renderer goes
    // first of all.
    std::vector<u32> drawn;
    TextRenderer renderer{std::make_unique<CellGlyphs>(drawn)};
    TextPrimitive canvas;
};

TEST_F(TextPrimitiveTest, NewCanvasIsTransparentWithHalfHeightFont)
{
    MakeCanvas(100, 40);
    EXPECT_EQ(canvas.GetType(), NODE_TYPE_TEXT);
    // Half of the height of 40.
    EXPECT_EQ(canvas.GetFontBlock().m_nSize, 20);
    EXPECT_EQ(canvas.GetFontBlock().m_nWeight, 400);
    EXPECT_EQ(canvas.GetFontBlock().m_nAlpha, 255);
    EXPECT_EQ(canvas.GetWidth(), 100.0);
    EXPECT_EQ(canvas.GetCanvasHeight(), 40);
    for (i32 y = 0; y < 40; ++y)
    {
        ASSERT_EQ(Row(y), std::string(100, '.'));
    }
    const ResourceRecord& record = canvas.GetPictureRecord();
    EXPECT_EQ(record.kind, 1u);
    EXPECT_EQ(record.width, 100);
    EXPECT_EQ(record.colorKey, 0xFF00FFu);
    EXPECT_TRUE(canvas.GetPicture()->IsRecordValid());
}

TEST_F(TextPrimitiveTest, OpaqueBackColourClearsToThatColour)
{
    MakeCanvas(3, 2, RED);
    EXPECT_EQ(canvas.GetPixelColor(2, 1), RED);
    EXPECT_EQ(canvas.GetPixelAlpha(2, 1), 255u);
    // The bytes change places: canvas colour 0x112233 has blue 0x11 and red 0x33, while a pixel is
    // alpha, red, green, blue. The key colour keeps its colour bytes and gets alpha 0.
    EXPECT_EQ(TextPrimitive::ColorToPixel(0x112233, 0xFF00FF), 0xFF332211u);
    EXPECT_EQ(TextPrimitive::ColorToPixel(0xFF00FF, 0xFF00FF), 0x00FF00FFu);
    canvas.SetPixel(0, 0, 0xFF00FF); // the key colour writes a transparent pixel
    EXPECT_EQ(canvas.GetPixelAlpha(0, 0), 0u);
    canvas.SetPixel(5, 5, BLUE); // outside: ignored
}

TEST_F(TextPrimitiveTest, RectanglesAreOrderedClampedAndNeverDegenerate)
{
    struct RectCase
    {
        const char* pName;
        i32 x1, y1, x2, y2;
        TextPrimitive::Fill fill;
        std::vector<std::string> rows;
    };
    // Both corners belong to the rectangle: x from 1 to 3 fills three columns. Equal x values are
    // the exception and draw nothing, not one column. The last case is cut to columns 0 to 4 and
    // rows 1 to 3.
    const std::vector<RectCase> cases = {
        {"same x draws nothing",
         2,
         0,
         2,
         3,
         TextPrimitive::Fill::Solid,
         {".....", ".....", ".....", "....."}},
        {"outline", 1, 0, 3, 3, TextPrimitive::Fill::Outline, {".xxx.", ".x.x.", ".x.x.", ".xxx."}},
        {"reversed corners", 3, 3, 1, 0, TextPrimitive::Fill::Outline, {".xxx.", ".x.x.", ".x.x.", ".xxx."}},
        {"clamped to the canvas",
         -5,
         1,
         40,
         40,
         TextPrimitive::Fill::Solid,
         {".....", "xxxxx", "xxxxx", "xxxxx"}},
    };
    for (const RectCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        // A fresh canvas for each case, or the rows would add up.
        MakeCanvas(5, 4);
        canvas.SetPenColor(BLUE, 1.0);
        canvas.DrawRect(c.x1, c.y1, c.x2, c.y2, c.fill);
        for (i32 y = 0; y < 4; ++y)
        {
            EXPECT_EQ(Row(y), c.rows[static_cast<std::size_t>(y)]) << "row " << y;
        }
    }
    // Reads the canvas that the last case left, where row 1 is filled with the pen colour.
    EXPECT_EQ(canvas.GetPixelColor(0, 1), BLUE);
}

TEST_F(TextPrimitiveTest, DiagonalLineLeavesOutItsFarEnd)
{
    MakeCanvas(12, 7);
    canvas.DrawLine(10, 5, 0, 0);
    for (i32 i = 0; i < 10; ++i)
    {
        // The line falls one row for every two columns, so column i lies in row i / 2, rounded
        // down.
        EXPECT_NE(canvas.GetPixelAlpha(i, i / 2), 0u) << i;
    }
    // The end left out is (10, 5), the point passed first here. The horizontal line below draws
    // both of its ends.
    EXPECT_EQ(canvas.GetPixelAlpha(10, 5), 0u);
    canvas.DrawLine(0, 6, 11, 6);
    EXPECT_EQ(Row(6), std::string(12, 'x'));
}

TEST_F(TextPrimitiveTest, TintBlendsOnlyVisiblePixels)
{
    MakeCanvas(2, 1);
    canvas.SetPixel(0, 0, 0x808080);
    canvas.Tint(RED, 1.0);
    EXPECT_EQ(canvas.GetPixelColor(0, 0), 254u); // 255 * 255 >> 8 red, nothing else
    EXPECT_EQ(canvas.GetPixelAlpha(1, 0), 0u);
    EXPECT_EQ(canvas.GetPixelColor(1, 0), 0u);
    // This pixel was transparent during the first tint and kept colour 0. Now it is visible and
    // takes part.
    canvas.SetPixel(1, 0, 0x000064);
    canvas.Tint(BLUE, 0.5); // a = 127
    // The old colour is weighted with 255 - 127 = 128 and the new one with 127: red 100 * 128 >> 8
    // is 50, blue 255 * 127 >> 8 is 126.
    EXPECT_EQ(canvas.GetPixelColor(1, 0), ((100u * 128) >> 8) | (((255u * 127) >> 8) << 16));
}

TEST_F(TextPrimitiveTest, InvertSkipsTransparentPixelsAndHalvingKeepsAlpha)
{
    MakeCanvas(3, 1);
    canvas.SetPixel(0, 0, 0x102030);
    canvas.SetPixel(1, 0, 0xFFFFFF);
    // The corners are given in reverse and cover all three pixels. Each colour byte becomes 255
    // minus itself, so 0x10 turns into 0xEF, and the transparent pixel is passed over.
    canvas.InvertRect(2, 0, 0, 0);
    EXPECT_EQ(canvas.GetPixelColor(0, 0), 0xEFDFCFu);
    EXPECT_EQ(canvas.GetPixelColor(1, 0), 0u);
    EXPECT_EQ(canvas.GetPixelAlpha(1, 0), 255u);
    EXPECT_EQ(canvas.GetPixelColor(2, 0), 0u);
    EXPECT_EQ(canvas.GetPixelAlpha(2, 0), 0u);
    canvas.HalveBrightness();
    // Each byte is halved and rounded down: 0xEF becomes 0x77.
    EXPECT_EQ(canvas.GetPixelColor(0, 0), 0x776F67u);
}

TEST_F(TextPrimitiveTest, ColourKeyOfTheCanvasMakesMatchingPixelsTransparent)
{
    MakeCanvas(2, 1);
    canvas.SetPixel(0, 0, 0x00FF00);
    canvas.SetPixel(1, 0, RED);
    // Setting the key also changes the pixels already drawn: the green one turns transparent, the
    // red one stays.
    canvas.SetImageColorKey(0x00FF00);
    EXPECT_EQ(canvas.GetPixelAlpha(0, 0), 0u);
    EXPECT_EQ(canvas.GetPixelAlpha(1, 0), 255u);
    EXPECT_EQ(canvas.GetImageColorKey(), 0x00FF00u);
}

TEST_F(TextPrimitiveTest, DrawPictureStretchesTheCurrentFrame)
{
    auto pImage = MakeImage32(2, 2, 2);
    MakeCanvas(4, 4);
    // A target size of 0 x 0 stands for the whole canvas, so a 2 x 2 frame is doubled.
    canvas.DrawPicture(MakeRecord(*pImage, 1), 0, 0, 0, 0); // frame 1 over the whole canvas
    // Each source pixel covers 2 x 2 target pixels; green is the image row (2 or 3).
    EXPECT_EQ(canvas.GetPixelColor(0, 0), 7u | (2u << 8));
    // Target (3, 3) reads source pixel (1, 1) of frame 1. The frames lie one below the other, so
    // that is image row 2 + 1 = 3.
    EXPECT_EQ(canvas.GetPixelColor(3, 3), 7u | (3u << 8) | (1u << 16));
    MakeCanvas(4, 4);
    // A size of -1 keeps the size of the frame: 2 x 2 pixels from (1, 1).
    canvas.DrawPicture(MakeRecord(*pImage, 0), 1, 1, -1, -1); // at its own size
    EXPECT_EQ(Row(0), "....");
    EXPECT_EQ(Row(1), ".xx.");
    EXPECT_EQ(Row(3), "....");
}

TEST_F(TextPrimitiveTest, DrawPictureCutsGridFramesAndKeysTransparency)
{
    auto pImage = MakeImage32(1, 1, 3, 2);      // frames 0 and 1 side by side, frame 2 below
    u8* pFrame2 = pImage->pixels.get() + 2 * 4; // row 1, column 0
    pFrame2[0] = 0xFF;
    pFrame2[1] = 0x00;
    pFrame2[2] = 0xFF; // the colour key 0xFF00FF
    MakeCanvas(1, 1);
    canvas.DrawPicture(MakeRecord(*pImage, 1), 0, 0, 0, 0);
    // Frame 1 is at column 1, row 0 of the grid, so blue is 1 and green 0.
    EXPECT_EQ(canvas.GetPixelColor(0, 0), 7u | (1u << 16));
    canvas.DrawPicture(MakeRecord(*pImage, 2), 0, 0, 0, 0);
    // The canvas pixel was opaque from the frame before. A keyed source pixel overwrites it with a
    // transparent one and does not leave the old one standing.
    EXPECT_EQ(canvas.GetPixelAlpha(0, 0), 0u);
}

// A 1 x 4 picture whose rows are told apart by green (the row number).
std::vector<i32> SourceRowsOf(const TextPrimitive& canvas)
{
    std::vector<i32> rows;
    for (i32 y = 0; y < canvas.GetCanvasHeight(); ++y)
    {
        // A transparent row becomes -1, which no source row can be, so an undrawn row is not
        // mistaken for source row 0.
        rows.push_back(canvas.GetPixelAlpha(0, y) != 0
                           ? static_cast<i32>((canvas.GetPixelColor(0, y) >> 8) & 0xFF)
                           : -1);
    }
    return rows;
}

TEST_F(TextPrimitiveTest, ThreeSliceDrawingCopiesCapsAndStretchesTheMiddle)
{
    auto pImage = MakeImage32(1, 4, 1);
    // The hot spot is stored unsigned but read as signed, hence the cast of -1.
    pImage->hotY = static_cast<u16>(-1); // caps of (4 + 1) / 2 - 1 = 1 row
    MakeCanvas(1, 10);
    canvas.DrawStretchedVertical(MakeRecord(*pImage));
    // The first and last canvas rows are the caps, source rows 0 and 3. The 8 rows between them
    // are shared by the source rows 1 and 2, four each.
    EXPECT_EQ(SourceRowsOf(canvas), (std::vector<i32>{0, 1, 1, 1, 1, 2, 2, 2, 2, 3}));

    pImage->hotY = 0; // caps of 2: a 3-row canvas shows 2 top rows, then the last row one above the middle
    MakeCanvas(1, 3);
    canvas.DrawStretchedVertical(MakeRecord(*pImage));
    EXPECT_EQ(SourceRowsOf(canvas), (std::vector<i32>{0, 3, -1}));

    auto pWide = MakeImage32(4, 1, 1);
    pWide->hotX = static_cast<u16>(-1);
    MakeCanvas(6, 1);
    canvas.DrawStretchedHorizontal(MakeRecord(*pWide));
    std::vector<u32> columns;
    for (i32 x = 0; x < 6; ++x)
    {
        columns.push_back((canvas.GetPixelColor(x, 0) >> 16) & 0xFF);
    }
    // The same rule along x: one cap column on each side, and the 4 columns between them take
    // source columns 1 and 2 twice each.
    EXPECT_EQ(columns, (std::vector<u32>{0, 1, 1, 2, 2, 3}));
}

TEST_F(TextPrimitiveTest, LargeHotSpotKeepsThreeSliceReadsInsideThePicture)
{
    auto pImage = MakeImage32(1, 4, 1);
    // Far more than the picture has rows, so the caps worked out from it would reach outside the
    // image.
    pImage->hotY = 500;
    MakeCanvas(1, 12);
    canvas.DrawStretchedVertical(MakeRecord(*pImage));
    for (const i32 nRow : SourceRowsOf(canvas))
    {
        // Also rules out -1, so each of the 12 rows has to be drawn.
        EXPECT_GE(nRow, 0);
        EXPECT_LT(nRow, 4);
    }
    pImage->hotY = static_cast<u16>(-500);
    // With a large negative hot spot the call only has to end without reading outside the picture.
    // The pixels are not compared.
    canvas.DrawStretchedVertical(MakeRecord(*pImage));
}

TEST_F(TextPrimitiveTest, MaskAlphaReadsOnlyInsideTheMaskImage)
{
    auto pMask = MakeImage32(2, 2, 1);
    pMask->pixels[3] = 0; // (0, 0) transparent
    MakeCanvas(4, 3, RED);
    canvas.MaskAlpha(MakeRecord(*pMask));
    EXPECT_EQ(Row(0), ".x..");
    EXPECT_EQ(Row(1), "xx..");
    // The mask is 2 x 2 on a 4 x 3 canvas. What lies beyond it counts as masked out, so columns 2
    // and 3 and the last row turn transparent.
    EXPECT_EQ(Row(2), "....");
}

TEST_F(TextPrimitiveTest, CentredTextWidthCountsDoubleByteCharactersTwice)
{
    MakeCanvas(100, 20);
    canvas.SetFont(12, 400, DEFAULT_FONT_FACE);
    // At size 12 the two letters take 6 each and the double-byte character 12.
    EXPECT_EQ(canvas.MeasureCenteredWidth("ab\xb0\xa1"), 24);
    // The pitch is added per byte, so the double-byte character grows by 2. The -1 leaves the row
    // space as it is.
    canvas.SetSpacing(1, -1);
    EXPECT_EQ(canvas.MeasureCenteredWidth("ab\xb0\xa1"), 7 + 7 + 14);
    canvas.SetSpacing(0, -1);
    // A lone lead byte before the terminating NUL ends the walk there.
    EXPECT_EQ(canvas.MeasureCenteredWidth(std::string_view("a\x81\0bbbb", 7)), 6 + 12);
    // A lead byte at the very end, without a second byte, still counts as a whole double-byte
    // character.
    EXPECT_EQ(canvas.MeasureCenteredWidth("a\x81"), 6 + 12);
}

TEST_F(TextPrimitiveTest, CentredTextStartsHalfItsWidthLeftOfTheCentre)
{
    MakeCanvas(100, 20);
    canvas.SetFont(12, 400, DEFAULT_FONT_FACE);
    canvas.DrawTextCentered(50, 10, "ab\xb0\xa1");
    EXPECT_EQ(drawn, (std::vector<u32>{'a', 'b', 0xB0A1}));
    const std::string row = Row(10);
    // The text is 24 pixels wide, so it covers columns 38 to 61.
    EXPECT_EQ(row.find('x'), 50u - 12u);
    EXPECT_EQ(row.rfind('x'), 50u + 12u - 1u);
}

TEST_F(TextPrimitiveTest, CentredTextAndLinesTakeAnySpacingAndPosition)
{
    constexpr i32 LOW = std::numeric_limits<i32>::min();
    constexpr i32 HIGH = std::numeric_limits<i32>::max();
    MakeCanvas(40, 24);
    canvas.SetSpacing(HIGH, HIGH);
    // The sum is held at the renderer's limit, since the plain addition would overflow. Below, a
    // negative pitch meets the same limit with the other sign.
    EXPECT_EQ(canvas.MeasureCenteredWidth("ab\xb0\xa1"), TextRenderer::MAX_LAYOUT_VALUE);
    // These drawing calls compare nothing. They have to get through the extreme positions and
    // sizes without overflowing or running on.
    canvas.DrawTextCentered(HIGH, LOW, "ab\xb0\xa1");
    canvas.DrawTextLines("ab宋cdefgh", HIGH);
    canvas.SetMargins(LOW, LOW);
    canvas.SetFont(LOW, 400, DEFAULT_FONT_FACE);
    canvas.DrawTextLines("ab宋cdefgh", LOW);
    FontStyle font = canvas.GetFontBlock();
    font.m_nPitch = LOW;
    // The pitch is set through the font block because the spacing setter takes -1 as "leave as it
    // is".
    canvas.SetFontBlock(font);
    EXPECT_EQ(canvas.MeasureCenteredWidth(std::string(8, 'a')), -TextRenderer::MAX_LAYOUT_VALUE);
    canvas.DrawTextCentered(LOW, HIGH, std::string(8, 'a'));
    canvas.DrawTextLines(std::string(8, 'a'), 0);
}

TEST_F(TextPrimitiveTest, LinesThatDoNotFitEndInAnEllipsis)
{
    // Font size 12: lines of at most six single-byte characters in 40 pixels.
    MakeCanvas(40, 24); // two lines
    canvas.DrawTextLines("abcdefghijklmnop", 0);
    // Two lines of six make 12 characters, and the three dots take the last three places, so nine
    // letters are left.
    EXPECT_EQ(drawn, (std::vector<u32>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', '.', '.', '.'}));

    drawn.clear();
    MakeCanvas(40, 20); // one line
    // The new canvas has chosen size 10 for itself. Size 12 has to be set again so that just one
    // line fits into 20 rows.
    canvas.SetFont(12, 400, DEFAULT_FONT_FACE);
    canvas.DrawTextLines("abcdefghij", 0);
    EXPECT_EQ(drawn, (std::vector<u32>{'a', 'b', 'c', '.', '.', '.'}));

    drawn.clear();
    // The line ends in a double-byte character: the ellipsis may not cut one in half.
    canvas.DrawTextLines("ab\xb0\xa1\xb0\xa1xyz", 0);
    // Six bytes fit. Three dots would leave room for three and split the first double-byte
    // character, so four bytes stay and only two dots follow.
    EXPECT_EQ(drawn, (std::vector<u32>{'a', 'b', 0xB0A1, '.', '.'}));

    drawn.clear();
    MakeCanvas(40, 24);
    canvas.DrawTextLines("ab\xb0\xa1\xb0\xa1xyz", 0); // two lines hold it all
    EXPECT_EQ(drawn, (std::vector<u32>{'a', 'b', 0xB0A1, 0xB0A1, 'x', 'y', 'z'}));
}

TEST_F(TextPrimitiveTest, ShortTextIsOneCentredLine)
{
    MakeCanvas(60, 40);
    // At size 10 a letter is 5 wide. The canvas alone would have chosen 20.
    canvas.SetFont(10, 400, DEFAULT_FONT_FACE);
    canvas.DrawTextLines("abcd", 5); // 4 x 5 = 20 pixels wide, centred on 30
    const std::string row = Row(5);
    EXPECT_EQ(row.find('x'), 20u);
    EXPECT_EQ(row.rfind('x'), 39u);
    EXPECT_EQ(drawn.size(), 4u);
}

TEST_F(TextPrimitiveTest, FittedTextAdvancesByTheFittedSize)
{
    // The fit chooses two lines of size 32, pitch 2, from x 16 and y 12; the canvas's own
    // font is 50 pixels.
    MakeCanvas(100, 100);
    // Every character is double-byte, so the pitch of 2 counts twice and leaves the 4 clear pixels
    // seen between the cells.
    canvas.DrawFittedText("宋体宋体", 0, 0, 0);
    EXPECT_EQ(drawn.size(), 4u);
    const std::string line = std::string(16, '.') + std::string(32, 'x') + std::string(4, '.') +
                             std::string(32, 'x') + std::string(16, '.');
    // Two cells of 32 and a gap of 4 are 68 wide, which leaves 16 on each side of 100. Row 12 is
    // the top of the first line and row 56 that of the second, 44 further down.
    EXPECT_EQ(Row(12), line);
    EXPECT_EQ(Row(56), line);
}

TEST_F(TextPrimitiveTest, FittingIntoATinyCanvasEnds)
{
    // The box leaves a size of 0, which is drawn as 1: the shortened "中.." takes one
    // character a line from y 2, and the third line is below the canvas.
    MakeCanvas(1, 4);
    canvas.DrawFittedText("中文字符", 0, 0, 0);
    EXPECT_EQ(drawn, (std::vector<u32>{0xD6D0, '.'}));
    MakeCanvas(4, 1);
    // On a canvas one row high the search for a size must still come to an end, for double-byte
    // and single-byte text alike.
    canvas.DrawFittedText("中文字符", 0, 0, 0);
    canvas.DrawFittedText("abcdefgh", 0, 0, 0);
    // One double-byte character of size 1 on each line.
    EXPECT_EQ(canvas.MeasureTextHeight("中文字符", 1), 4);
}

TEST_F(TextPrimitiveTest, ResizeCanvasResamplesAndRefusesEmptySizes)
{
    MakeCanvas(2, 1);
    canvas.SetPixel(0, 0, RED);
    canvas.ResizeCanvas(4, 2);
    EXPECT_EQ(canvas.GetCanvasWidth(), 4);
    EXPECT_EQ(canvas.GetPictureRecord().height, 2);
    // The record keeps its own pointer to the image, and after a resize both have to name the same
    // one.
    EXPECT_EQ(canvas.GetPictureRecord().image, canvas.GetPicture()->GetImage());
    // Each old pixel becomes 2 x 2 new ones, so red covers columns 0 and 1 in both rows while
    // column 2 comes from the transparent pixel.
    EXPECT_EQ(canvas.GetPixelColor(1, 1), RED);
    EXPECT_EQ(canvas.GetPixelAlpha(2, 0), 0u);
    // A width of 0 is refused as a whole, so the height does not change to 5 either.
    canvas.ResizeCanvas(0, 5);
    EXPECT_EQ(canvas.GetCanvasHeight(), 2);
}

// A resized canvas is resampled only when its pixels are read, so a canvas cleared after its
// resize never is; two resizes before a read resample as two resizes one after the other do.
TEST_F(TextPrimitiveTest, AResizedCanvasIsResampledWhenReadAndNotWhenClearedFirst)
{
    MakeCanvas(2, 1);
    canvas.SetPixel(1, 0, RED);
    canvas.ResizeCanvas(4, 2);
    EXPECT_TRUE(canvas.GetPicture()->GetImage()->pixels.IsDeferred());
    canvas.ResizeCanvas(8, 3);
    // This read carries out both pending resizes. Red was the right half of the canvas and still
    // is: columns 4 to 7 of 8.
    EXPECT_EQ(canvas.GetPixelColor(7, 2), RED);
    EXPECT_EQ(canvas.GetPixelAlpha(3, 1), 0u);
    EXPECT_FALSE(canvas.GetPicture()->GetImage()->pixels.IsDeferred());

    canvas.SetPixel(0, 0, RED);
    canvas.ResizeCanvas(5, 5);
    // Clearing overwrites all pixels, so the pending resample has nothing left to give and is
    // dropped.
    canvas.Clear();
    EXPECT_FALSE(canvas.GetPicture()->GetImage()->pixels.IsDeferred());
    for (i32 y = 0; y < 5; ++y)
        for (i32 x = 0; x < 5; ++x)
            EXPECT_EQ(canvas.GetPixelAlpha(x, y), 0u) << x << "," << y;
}

TEST_F(TextPrimitiveTest, ResizedCanvasTakesTheTransparentKeyAgain)
{
    MakeCanvas(2, 1);
    canvas.SetImageColorKey(0x00FF00);
    canvas.ResizeCanvas(4, 2);
    // A key set earlier does not survive a resize and has to be set again by the caller.
    EXPECT_EQ(canvas.GetImageColorKey(), TextPrimitive::TRANSPARENT_COLOR);
    // The changed mark is left out of the comparison, as it is not one of the flags a canvas is
    // created with.
    EXPECT_EQ(canvas.GetPicture()->GetImage()->flags & ~IMG_CHANGED, TextPrimitive::CANVAS_IMAGE_FLAGS);
}

TEST_F(TextPrimitiveTest, FitToTextKeepsWidthAndTakesTheMeasuredHeight)
{
    MakeCanvas(30, 10);
    canvas.SetFont(10, 400, DEFAULT_FONT_FACE);
    const i32 nHeight = canvas.MeasureTextHeight("abcdefghijklmnopqrstuvwxyz", 30);
    // Makes sure that the canvas really has to grow, or the check of the fitted height would prove
    // little.
    ASSERT_GT(nHeight, 10);
    canvas.FitToText("abcdefghijklmnopqrstuvwxyz", 30);
    EXPECT_EQ(canvas.GetCanvasWidth(), 30);
    EXPECT_EQ(canvas.GetCanvasHeight(), nHeight);
    // The node's own height follows the canvas, not only the image behind it.
    EXPECT_EQ(canvas.GetHeight(), nHeight);
}

TEST_F(TextPrimitiveTest, BordersFrameTheCanvasEdges)
{
    MakeCanvas(5, 5);
    canvas.DrawBorder(RED, 2);
    EXPECT_EQ(Row(0), "xxxxx");
    // Two columns on each side leave just the middle one clear. Rows 0, 1, 3 and 4 are covered by
    // the top and bottom edges.
    EXPECT_EQ(Row(2), "xx.xx");
    MakeCanvas(5, 3);
    canvas.DrawDottedBorder(RED);
    // Every second pixel is set, starting with the corner, so the even columns carry the dots.
    EXPECT_EQ(Row(0), "x.x.x");
    EXPECT_EQ(Row(1), "....."); // odd rows of the side columns stay clear
    EXPECT_EQ(Row(2), "x.x.x");
}

TEST_F(TextPrimitiveTest, FontSettersKeepTheirLimits)
{
    MakeCanvas(5, 5);
    canvas.SetFont(14, 700, std::string(40, 'f'));
    // The face name is cut to 31 characters.
    EXPECT_EQ(std::string(canvas.GetFontBlock().m_szFaceName), std::string(31, 'f'));
    canvas.SetSpacing(3, 4);
    // -1 keeps a value, so both spacings stay as set above.
    canvas.SetSpacing(-1, -1);
    EXPECT_EQ(canvas.GetFontBlock().m_nPitch, 3);
    EXPECT_EQ(canvas.GetFontBlock().m_nRowSpace, 4);
    canvas.SetPenColor(RED, 0.5);
    EXPECT_EQ(canvas.GetPenColor(), RED);
    // 255 * 0.5 is 127.5 and the fraction is dropped.
    EXPECT_EQ(canvas.GetFontBlock().m_nAlpha, 127);
    // Drawing restores the renderer's own style.
    ASSERT_EQ(renderer.SelectFont(16, 400, "黑体", 0, 0), 1);
    FontStyle before;
    renderer.GetFontStyle(before);
    // The canvas draws with its own font on the shared renderer, so it has to put back the style
    // selected above. Other users of the renderer depend on that.
    canvas.DrawText(0, 0, "a");
    FontStyle after;
    renderer.GetFontStyle(after);
    EXPECT_EQ(after.m_nSize, before.m_nSize);
    EXPECT_STREQ(after.m_szFaceName, before.m_szFaceName);
}

} // namespace
} // namespace engine::test
