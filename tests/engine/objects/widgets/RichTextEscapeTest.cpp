#include "engine/objects/widgets/RichTextEscape.h"

#include "engine/core/TextRenderer.h"
#include "engine/objects/TextPrimitive.h"
#include "tests/support/engine/CellGlyphs.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace engine::test
{
namespace
{

constexpr u32 ESCAPE_RED = 0x0000FF;
constexpr u32 ESCAPE_BLUE = 0xFF0000;
constexpr i32 ESCAPE_WIDTH = 400;
constexpr i32 ESCAPE_HEIGHT = 48;

struct CanvasDrawing
{
    std::vector<u32> pixels; // colour with the alpha in the top byte
    std::vector<u32> codes;
};

class RichTextEscapeTest : public ::testing::Test
{
protected:
    void SetUp() override { renderer.Create(); }
    void TearDown() override { renderer.Destroy(); }

    // A fresh 14-pixel canvas; the drawer draws into it.
    template <typename TDraw>
    CanvasDrawing Draw(TDraw draw)
    {
        drawn.clear();
        TextPrimitive canvas;
        canvas.Init(ESCAPE_WIDTH, ESCAPE_HEIGHT, TextPrimitive::TRANSPARENT_COLOR, &renderer);
        canvas.SetFont(14, 400, "");
        draw(canvas);
        CanvasDrawing drawing{{}, drawn};
        for (i32 y = 0; y < ESCAPE_HEIGHT; ++y)
            for (i32 x = 0; x < ESCAPE_WIDTH; ++x)
                drawing.pixels.push_back(canvas.GetPixelColor(x, y) | canvas.GetPixelAlpha(x, y) << 24);
        return drawing;
    }

    std::vector<u32> drawn;
    TextRenderer renderer{std::make_unique<CellGlyphs>(drawn)};
};

// Outside text as the screen must show it, and texts that would be tags, escapes or pictures on
// one path or another.
struct OutsideCase
{
    std::string text;
    std::string shown; // its whole characters: a lone lead byte and a NUL are not characters
};

const std::vector<OutsideCase> OUTSIDE_CASES = {
    {"#1200#<#>", "#1200#<#>"},
    {"<c=16711680>蓝", "<c=16711680>蓝"},
    {"<size=40>大<>", "<size=40>大<>"},
    {"a<break>b", "a<break>b"},
    {"<leftmargin=90>x", "<leftmargin=90>x"},
    {"<script>s", "<script>s"},
    {"<//>", "<//>"},
    {"<<bold>>", "<<bold>>"},
    {"<", "<"},
    {">", ">"},
    {"#", "#"},
    {"a<b", "a<b"},
    {"名\xC4", "名"},
    {"\xC4<c=255>", "<c=255>"},
    {std::string("a\0<c=1>", 7), "a<c=1>"},
    {"", ""},
};

TEST_F(RichTextEscapeTest, OnTheTextPrimitivesMarkupOutsideTextDrawsExactlyItsCharacters)
{
    for (const OutsideCase& c : OUTSIDE_CASES)
    {
        SCOPED_TRACE(c.text);
        const std::string safe = SafeOutsideText(c.text, TextPath::TextMarkup);
        // The producer's own tags around it still apply: the name red, what follows blue.
        const CanvasDrawing composed = Draw(
            [&](TextPrimitive& canvas)
            {
                canvas.SetPenColor(0, 1.0);
                canvas.DrawText(0, 4, "<c=255>" + safe + "<c=16711680>|");
            });
        const CanvasDrawing expected = Draw(
            [&](TextPrimitive& canvas)
            {
                canvas.SetPenColor(ESCAPE_RED, 1.0);
                canvas.DrawText(0, 4, c.shown, TextPrimitive::Markup::Plain);
                canvas.SetPenColor(ESCAPE_BLUE, 1.0);
                canvas.DrawText(canvas.MeasureCenteredWidth(c.shown), 4, "|", TextPrimitive::Markup::Plain);
            });
        EXPECT_EQ(composed.codes, expected.codes);
        EXPECT_TRUE(composed.pixels == expected.pixels);
        // Measured as it is drawn: one line of the font's height.
        TextPrimitive canvas;
        canvas.Init(ESCAPE_WIDTH, ESCAPE_HEIGHT, TextPrimitive::TRANSPARENT_COLOR, &renderer);
        canvas.SetFont(14, 400, "");
        EXPECT_EQ(canvas.MeasureTextHeight(safe + "x", ESCAPE_WIDTH),
                  canvas.MeasureTextHeight(c.shown + "x", ESCAPE_WIDTH, TextPrimitive::Markup::Plain));
    }
}

TEST_F(RichTextEscapeTest, EachPathGetsItsOwnFormOnce)
{
    for (const OutsideCase& c : OUTSIDE_CASES)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SafeOutsideText(c.text, TextPath::RichText), EscapeRichText(c.text));
        EXPECT_EQ(SafeOutsideText(c.text, TextPath::Plain), c.text) << "a plain drawing takes no markup";
    }
    // The rich text's escapes mean nothing to the text primitive: that form shows none of them.
    EXPECT_EQ(SafeOutsideText("#1200#<#>", TextPath::RichText), "##1200###<###>");
    EXPECT_EQ(SafeOutsideText("#1200#<#>", TextPath::TextMarkup), "#1200#<<//>#>");
}

} // namespace
} // namespace engine::test
