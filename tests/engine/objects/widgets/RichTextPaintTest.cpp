/*
 * Checks what rich text boxes really draw, reading pixels from the presented window or from a
 * box's own canvas. The usual order is to change the box, call Settle so that a delayed repaint is
 * carried out, take a shot with TakeShot, and then read it through Shot, CountPixels or Block. A
 * shot is not refreshed by itself, so each change needs a new one. The last two tests look at the
 * repainting itself: how many repaints several additions cause, and whether reused pixels equal
 * freshly drawn ones.
 */
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/RichText.h"
#include "tests/engine/objects/widgets/RichTextFixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::test
{
namespace
{

constexpr u32 WHITE = 0xFFFFFF;
// Width and height of a double-byte character at the default font size; a single-byte character
// takes half the width, 7.
constexpr i32 CELL = 14;

// Counts its repaints.
class CountingBox : public RichText
{
public:
    // Counts and then calls the base, so the box still draws as usual.
    void Repaint(PixelReuse reuse) override
    {
        ++repaints;
        RichText::Repaint(reuse);
    }

    int repaints = 0;
};

// Takes 0xRRGGBB as Shot returns it, with red in the high byte, unlike the colours given to the
// box. Pixels at a glyph's edge that are mixed with the white background do not count: half red on
// white is about 0xFF8080, whose green of 0x80 is not below 0x60.
bool IsReddish(u32 nRgb)
{
    return ((nRgb >> 16) & 0xFF) > 0xA0 && ((nRgb >> 8) & 0xFF) < 0x60 && (nRgb & 0xFF) < 0x60;
}

bool IsBluish(u32 nRgb)
{
    return (nRgb & 0xFF) > 0xA0 && ((nRgb >> 8) & 0xFF) < 0x60 && ((nRgb >> 16) & 0xFF) < 0x60;
}

class RichTextPaintTest : public RichTextFixture
{
protected:
    // The frame the window shows now; Shot reads its pixels.
    void TakeShot() { m_pShot = &Present(); }
    [[nodiscard]] u32 Shot(i32 x, i32 y) const
    {
        // A missing shot or a point outside it fails the test and returns black, so that no memory
        // outside the picture is read. Callers still get a value and carry on.
        if (m_pShot == nullptr || x < 0 || y < 0 || x >= m_pShot->GetWidth() || y >= m_pShot->GetHeight())
        {
            ADD_FAILURE() << "no presented pixel at " << x << ", " << y;
            return 0;
        }
        // Four bytes per pixel, rows without padding, blue first. The fourth byte is left out of
        // the result.
        const u8* p = m_pShot->GetPixels() + (static_cast<std::size_t>(y) * m_pShot->GetWidth() + x) * 4;
        return (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0];
    }

    // How many pixels of the rectangle (window coordinates) the predicate holds for.
    template <class Predicate>
    int CountPixels(i32 x0, i32 y0, i32 x1, i32 y1, Predicate predicate) const
    {
        // The right and bottom edges are exclusive, so neighbouring rectangles share no pixel and
        // y + 1 as the bottom means a single row.
        int n = 0;
        for (i32 y = y0; y < y1; ++y)
        {
            for (i32 x = x0; x < x1; ++x)
            {
                n += predicate(Shot(x, y)) ? 1 : 0;
            }
        }
        return n;
    }

    // Copies row by row without keeping the position, so two blocks of equal size from different
    // places can be compared directly.
    std::vector<u32> Block(i32 x0, i32 y0, i32 w, i32 h) const
    {
        std::vector<u32> pixels;
        for (i32 y = y0; y < y0 + h; ++y)
        {
            for (i32 x = x0; x < x0 + w; ++x)
            {
                pixels.push_back(Shot(x, y));
            }
        }
        return pixels;
    }

    // Reads the box's canvas and not the window, which makes it usable for a box that was never
    // shown.
    static std::vector<u8> CanvasPixels(const RichText& box)
    {
        const TextPrimitive& canvas = *box.GetTextCanvas();
        const std::size_t nBytes =
            static_cast<std::size_t>(canvas.GetCanvasWidth()) * canvas.GetCanvasHeight() * 4;
        return {canvas.GetPixels(), canvas.GetPixels() + nBytes};
    }

private:
    // Null until the first TakeShot; the pixels belong to the object that Present returned.
    const host::PixelSection* m_pShot = nullptr;
};

TEST_F(RichTextPaintTest, TextIsDrawnInItsColourInsideItsCellOnTheWhiteBackground)
{
    RichText* pBox = MakeBox(200, 60, 0);
    pBox->AddText("<c=255>字");
    Settle();
    TakeShot();
    EXPECT_GT(CountPixels(BOX_LEFT, BOX_TOP, BOX_LEFT + CELL, BOX_TOP + CELL, IsReddish), 10);
    // This strip right of the cell and the one below it cover the whole box except the first cell,
    // so any stray pixel in the box is found.
    EXPECT_EQ(
        CountPixels(BOX_LEFT + CELL, BOX_TOP, BOX_LEFT + 200, BOX_TOP + 60, [](u32 p) { return p != WHITE; }),
        0);
    EXPECT_EQ(CountPixels(BOX_LEFT, BOX_TOP + CELL, BOX_LEFT + CELL, BOX_TOP + 60,
                          [](u32 p) { return p != WHITE; }),
              0);
}

TEST_F(RichTextPaintTest, ALinkIsBlueWithALineUnderItsText)
{
    RichText* pBox = MakeBox(200, 60, RTO_LINKS);
    pBox->AddText("<url_text=http://a.cn,链接>");
    Settle();
    TakeShot();
    EXPECT_GT(CountPixels(BOX_LEFT, BOX_TOP, BOX_LEFT + 2 * CELL, BOX_TOP + CELL, IsBluish), 20);
    // Somewhere in the cells a row is blue from one end of the link to the other.
    int nBestRow = 0;
    for (i32 y = BOX_TOP; y < BOX_TOP + CELL; ++y)
    {
        nBestRow = std::max(nBestRow, CountPixels(BOX_LEFT, y, BOX_LEFT + 2 * CELL, y + 1, IsBluish));
    }
    // The line should span both cells, 28 pixels; 24 are asked for, which leaves a little room at
    // its ends.
    EXPECT_GE(nBestRow, 2 * CELL - 4);
}

TEST_F(RichTextPaintTest, APasswordShowsOneStarPerByte)
{
    // The text is one double-byte and one single-byte character, three bytes, so it must look like
    // the three stars of the second box. These are 21 pixels wide and fit the compared block of
    // 28.
    RichText* pSecret = MakeBox(200, 20, RTO_PASSWORD);
    pSecret->AddText("你a");
    auto* pStars = Add(std::make_unique<RichText>());
    pStars->Create(200, 20, 0, 0);
    // MoveTo sets the centre: half of 200 x 20 is added, which puts the left edge at BOX_LEFT and
    // the top at BOX_TOP + 40.
    pStars->MoveTo(BOX_LEFT + 100, BOX_TOP + 40 + 10);
    pStars->Show();
    pStars->AddText("***");
    Settle();
    TakeShot();
    const std::vector<u32> secret = Block(BOX_LEFT, BOX_TOP, 2 * CELL, CELL);
    EXPECT_EQ(secret, Block(BOX_LEFT, BOX_TOP + 40, 2 * CELL, CELL));
    // Without this, two boxes that drew nothing would also compare as equal.
    EXPECT_NE(secret, std::vector<u32>(secret.size(), WHITE));
}

TEST_F(RichTextPaintTest, TheBackgroundIsAColourOrAPicture)
{
    RichText* pBox = MakeBox(60, 40, 0);
    pBox->SetBackgroundColor(0x0080FF);
    Settle();
    TakeShot();
    // The colour was given with red in the low byte, so 0x0080FF reads back as 0xFF8000. The point
    // lies outside the 30 x 30 picture set next, so the same place then shows what is around it.
    EXPECT_EQ(Shot(BOX_LEFT + 40, BOX_TOP + 35), 0xFF8000U);
    pBox->SetBackgroundImage("Pic30");
    Settle();
    TakeShot();
    EXPECT_TRUE(IsNear(Shot(BOX_LEFT + 5, BOX_TOP + 5), 0x00C000));
    EXPECT_EQ(Shot(BOX_LEFT + 40, BOX_TOP + 35), 0x000000U) << "transparent where the picture is not";
    EXPECT_EQ(pBox->GetOptions() & (RTO_BACK_IMAGE | RTO_BACK_COLOR), RTO_BACK_IMAGE);
}

TEST_F(RichTextPaintTest, AnEmbeddedPictureIsShownAtItsElement)
{
    RichText* pBox = MakeBox(200, 60, 0);
    pBox->AddText("字<z=Pic30>");
    Settle();
    TakeShot();
    // The picture starts behind the character, at x offset 14, and is 30 wide: offsets 15 and 29
    // from the box lie inside it, 14 + 31 = 45 lies beyond its right edge.
    EXPECT_TRUE(IsNear(Shot(BOX_LEFT + CELL + 15, BOX_TOP + 15), 0x00C000));
    EXPECT_TRUE(IsNear(Shot(BOX_LEFT + CELL + 1, BOX_TOP + 1), 0x00C000));
    EXPECT_EQ(Shot(BOX_LEFT + CELL + 31, BOX_TOP + 15), WHITE);
}

TEST_F(RichTextPaintTest, TheSelectionShowsInverted)
{
    RichText* pBox = MakeBox(200, 60, RTO_SELECTABLE);
    pBox->AddText("<c=255>字字字");
    Settle();
    TakeShot();
    // A pixel fully in the text colour.
    i32 nTextX = -1;
    i32 nTextY = -1;
    for (i32 y = BOX_TOP; y < BOX_TOP + CELL && nTextX < 0; ++y)
    {
        for (i32 x = BOX_LEFT; x < BOX_LEFT + CELL && nTextX < 0; ++x)
        {
            if (IsNear(Shot(x, y), 0xFF0000))
            {
                nTextX = x;
                nTextY = y;
            }
        }
    }
    ASSERT_GE(nTextX, 0);
    // The end of the range is exclusive: with three characters the first two are selected and the
    // last stays as it was, which the check of the third cell confirms.
    pBox->SelectRange(pBox->GetFirstElement(), pBox->GetLastElement());
    Settle();
    TakeShot();
    EXPECT_TRUE(IsNear(Shot(nTextX, nTextY), 0x00FFFF));
    // The background of the two selected cells, their line gap too, and not the third.
    EXPECT_TRUE(IsNear(Shot(BOX_LEFT + 1, BOX_TOP + CELL + 1), 0x000000));
    // This point may lie on a stroke or on the background, so either inverted colour is accepted:
    // cyan for red text, black for white.
    EXPECT_TRUE(IsNear(Shot(BOX_LEFT + CELL + 1, BOX_TOP + 1), 0x000000) ||
                IsNear(Shot(BOX_LEFT + CELL + 1, BOX_TOP + 1), 0x00FFFF));
    EXPECT_EQ(Shot(BOX_LEFT + 2 * CELL + 1, BOX_TOP + CELL + 1), WHITE);
    pBox->ClearSelection();
    Settle();
    TakeShot();
    EXPECT_TRUE(IsNear(Shot(nTextX, nTextY), 0xFF0000));
}

TEST_F(RichTextPaintTest, AddsWithinTheRepaintDelayMakeOneRepaint)
{
    struct Case
    {
        u32 options;
        int repaintsAtOnce;
        int repaintsAfterwards;
    };
    // By default the two additions cause no repaint at once and a single one after Settle. With
    // RTO_IMMEDIATE each addition repaints by itself and Settle adds nothing.
    const Case cases[] = {{0, 0, 1}, {RTO_IMMEDIATE, 2, 2}};
    for (const Case& c : cases)
    {
        auto* pBox = MakeBox<CountingBox>(200, 60, c.options);
        // Creating and showing the box may repaint it too; counting starts after that.
        pBox->repaints = 0;
        pBox->AddText("a");
        pBox->AddText("b");
        EXPECT_EQ(pBox->repaints, c.repaintsAtOnce) << c.options;
        Settle();
        EXPECT_EQ(pBox->repaints, c.repaintsAfterwards) << c.options;
        pBox->Hide();
    }
}

TEST_F(RichTextPaintTest, PixelsReusedAfterAScrollAreThePixelsAFreshRepaintDraws)
{
    struct Case
    {
        const char* what;
        u32 options;
        i32 width;
        i32 height;
        std::vector<i32> positions; // scrolled to in turn, each repainted with reuse
    };
    // The steps differ in how much can be kept. From 0 to 42 in a height of 60 leaves 18 rows,
    // from 42 back to 16 leaves 34. Sideways, 35 of 60 leaves 25 columns, the repeated 35 is no
    // movement, and from 70 to 0 the distance exceeds the width, so nothing overlaps.
    const Case cases[] = {
        {"a line down and back", 0, 120, 60, {0, 42, 16, 0}},
        {"sideways in a single-line box", RTO_SINGLE_LINE, 60, 20, {0, 35, 35, 70, 0}},
    };
    std::string text;
    for (int i = 0; i < 12; ++i)
    {
        // Each line has its own number and shade, so rows kept at the wrong height would show as a
        // difference.
        text += "<c=" + std::to_string(i * 20) + ">行" + std::to_string(i) + "abc字\r\n";
    }
    for (const Case& c : cases)
    {
        RichText* pReused = MakeBox(c.width, c.height, c.options);
        pReused->AddText(text);
        auto* pFresh = Add(std::make_unique<RichText>());
        pFresh->Create(c.width, c.height, c.options, 0);
        pFresh->AddText(text);
        for (const i32 nPosition : c.positions)
        {
            pReused->ScrollTo(nPosition);
            Settle();
            pFresh->ScrollTo(nPosition);
            // The second box is never shown and is repainted by hand with reuse off, so its canvas
            // is drawn completely anew for each position.
            pFresh->Repaint(RichText::PixelReuse::Off);
            EXPECT_EQ(CanvasPixels(*pReused), CanvasPixels(*pFresh)) << c.what << " at " << nPosition;
        }
        pReused->Hide();
    }
}

} // namespace
} // namespace engine::test
