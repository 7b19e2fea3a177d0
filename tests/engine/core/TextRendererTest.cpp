/*
 * Runs TextRenderer over small pixel targets and compares the layout, colours, markup and box
 * fitting with exact numbers. Most tests share a fixture whose glyph source paints plain boxes and
 * logs what it is asked for, so a test sets a style, draws, and then reads spans of painted pixels
 * or the log. The style lives in the renderer and carries over from one draw to the next, and a
 * size or face set by a tag stays after the text ends. The last two tests use the renderer's own
 * glyph source, with real fonts, to check ink and the glyph cache.
 */
#include "engine/core/TextRenderer.h"

#include "engine/core/DefaultFont.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using engine::FontStyle;
using engine::TextOffset;
using engine::TextRenderer;

// One request to the glyph source; the defaulted comparison lets whole lists of requests be
// checked at once.
struct FontChoice
{
    std::string face;
    int nSize = 0;
    int nWeight = 0;
    bool bItalic = false;
    bool bUnderline = false;

    bool operator==(const FontChoice&) const = default;
};

// Draws every character as a solid box one pixel narrower than its cell, so that the layout
// shows in the target as exact rectangles; remembers the fonts and characters it was asked for.
class BoxGlyphs final : public engine::GlyphSource
{
public:
    // Lives outside the glyph source because the renderer takes ownership of that source, while
    // the tests still need to read the log.
    struct Log
    {
        std::vector<FontChoice> fonts;
        std::vector<u32> glyphs;
    };

    explicit BoxGlyphs(Log& log) : m_log(log) {}

    bool SelectFont(std::string_view faceName, int nSize, int nWeight, host::FontItalic italic,
                    host::FontUnderline underline) override
    {
        m_log.fonts.push_back({std::string(faceName), nSize, nWeight, italic == host::FontItalic::Yes,
                               underline == host::FontUnderline::Yes});
        // DrawGlyph is not told the size, so the box takes its height from the last font selected.
        m_nSize = nSize;
        return true;
    }

    void DrawGlyph(u32 nCode, const engine::GlyphSection& section) override
    {
        // Logged before any painting, so a character counts as drawn even when none of its pixels
        // reaches the target.
        m_log.glyphs.push_back(nCode);
        // Writes full coverage without a bounds check, so the section must hold the whole cell. At
        // size 12 a single-byte cell is 6 wide and gives a box of 5 columns and 12 rows.
        for (int nY = 0; nY < m_nSize; ++nY)
            for (int nX = 0; nX < section.nCellWidth - 1; ++nX)
                section.pPixels[(section.nCellY + nY) * section.nWidth + section.nCellX + nX] = 0xFFFFFF;
    }

private:
    Log& m_log;
    int m_nSize = 0;
};

// At size 12 a line holds 120 / 6 = 20 single-byte or 10 double-byte characters; several tests
// below count on this.
constexpr int WIDTH = 120;
constexpr int HEIGHT = 80;

// A half-open range: nTo is one past the last painted pixel, so {0, 5} covers 0 to 4.
struct Span
{
    int nFrom;
    int nTo;
    bool operator==(const Span&) const = default;
};

class TextRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_renderer.Create(), 0);
        // Setting the style already asks the source for a font, so the font log is not empty when
        // a test begins.
        Style(12);
    }

    // Sets a plain style of the given size: white, opaque, wrapping.
    void Style(int nSize, int nWrap = 1)
    {
        FontStyle style;
        std::snprintf(style.m_szFaceName, sizeof(style.m_szFaceName), "%s", engine::DEFAULT_FONT_FACE);
        style.m_nColour = 0xFFFFFF;
        style.m_nSize = nSize;
        style.m_nAdvance = nSize;
        style.m_nWeight = 400;
        style.m_nWrap = nWrap;
        style.m_nAlpha = 255;
        m_renderer.SetFontStyle(style);
    }

    // Clears the target and the glyph log but keeps the font log and the style, so tests that look
    // at fonts compare with an earlier count or read from the end.
    void Draw(std::string_view text, int nX = 0, int nY = 0, u32 nFlags = 0)
    {
        m_pixels.assign(WIDTH * HEIGHT, 0);
        m_log.glyphs.clear();
        m_renderer.DrawText(m_pixels.data(), WIDTH, HEIGHT, nX, nY, text, nFlags);
    }

    [[nodiscard]] u32 At(int nX, int nY) const { return m_pixels[nY * WIDTH + nX]; }

    // The painted column runs of one row.
    [[nodiscard]] std::vector<Span> RowSpans(int nY) const
    {
        std::vector<Span> spans;
        for (int nX = 0; nX < WIDTH; ++nX)
        {
            if (At(nX, nY) == 0)
                continue;
            // A run grows only while pixels touch. The empty last column of each cell therefore
            // splits neighbouring characters into separate spans.
            if (!spans.empty() && spans.back().nTo == nX)
                spans.back().nTo = nX + 1;
            else
                spans.push_back({nX, nX + 1});
        }
        return spans;
    }

    // First and last painted row of a column, or {-1, -1}.
    [[nodiscard]] Span ColumnRows(int nX) const
    {
        // Unpainted rows between the first and the last are not reported: two lines with a gap
        // between them still give one span.
        Span rows{-1, -1};
        for (int nY = 0; nY < HEIGHT; ++nY)
            if (At(nX, nY) != 0)
            {
                if (rows.nFrom < 0)
                    rows.nFrom = nY;
                rows.nTo = nY + 1;
            }
        return rows;
    }

    // Declared before the renderer, whose glyph source holds a reference to it: members are built
    // in this order and destroyed in reverse, so the log outlives the source.
    BoxGlyphs::Log m_log;
    TextRenderer m_renderer{std::make_unique<BoxGlyphs>(m_log)};
    std::vector<u32> m_pixels;
};

TEST_F(TextRendererTest, FontsAreCachedAndCappedAt300)
{
    // The fixture has already selected this face at 12 and 400, so asking again must answer 0 and
    // leave the source alone. The new size answers 1 and reaches the source as 300.
    const std::size_t nBefore = m_log.fonts.size();
    EXPECT_EQ(m_renderer.SelectFont(12, 400, "宋体", 0, 0), 0);
    EXPECT_EQ(m_log.fonts.size(), nBefore);
    EXPECT_EQ(m_renderer.SelectFont(400, 400, "宋体", 0, 0), 1);
    FontStyle style;
    m_renderer.GetFontStyle(style);
    EXPECT_EQ(style.m_nSize, 300);
    EXPECT_EQ(style.m_nAdvance, 300);
    EXPECT_EQ(m_log.fonts.back(), (FontChoice{"宋体", 300, 400, false, false}));
    // A size of 300 draws nothing.
    Draw("a");
    EXPECT_TRUE(m_log.glyphs.empty());
}

TEST_F(TextRendererTest, CharactersAdvanceByHalfOrWholeSizeWithPitch)
{
    Draw("ab宋a");
    // Cells are 6, 6, 12 and 6 wide, so they start at 0, 6, 12 and 24, and each box ends one pixel
    // before its cell does.
    EXPECT_EQ(RowSpans(5), (std::vector<Span>{{0, 5}, {6, 11}, {12, 23}, {24, 29}}));

    FontStyle style;
    m_renderer.GetFontStyle(style);
    style.m_nPitch = 3;
    m_renderer.SetFontStyle(style);
    Draw("ab宋a", 2);
    // One pitch before a single-byte character, two before a double-byte one, none at the
    // line's start.
    EXPECT_EQ(RowSpans(5), (std::vector<Span>{{2, 7}, {11, 16}, {23, 34}, {38, 43}}));
    // The widest x is the end of the last cell, not of its ink: the final character starts at 38
    // and is 6 wide, which makes 44 while its box ends at 43.
    EXPECT_EQ(m_renderer.GetWidestX(), 44);
}

TEST_F(TextRendererTest, AllGlyphsOfALineShareItsBottom)
{
    Draw("ab<size=20>cd", 0, 4);
    EXPECT_EQ(RowSpans(20), (std::vector<Span>{{0, 5}, {6, 11}, {12, 21}, {22, 31}}));
    EXPECT_EQ(ColumnRows(0), (Span{12, 24}));
    EXPECT_EQ(ColumnRows(12), (Span{4, 24}));
    EXPECT_EQ(m_renderer.GetTextBottom(), 24);
}

TEST_F(TextRendererTest, LinesBreakAtTheRightEdgeAndAtLineFeeds)
{
    FontStyle style;
    m_renderer.GetFontStyle(style);
    style.m_nRowSpace = 4;
    style.m_nLeftMargin = 3;
    style.m_nRightMargin = 57;
    m_renderer.SetFontStyle(style);
    // Lines end at 63: ten single-byte characters from the margin at 3 fit, the rest wraps.
    Draw(std::string(11, 'x') + "\n宋");
    EXPECT_EQ(RowSpans(0).size(), 10u);
    EXPECT_EQ(RowSpans(0).front(), (Span{3, 8}));
    // Each line starts 12 + 4 = 16 below the one before. The row space counts between lines only,
    // so the height is 32 + 12 = 44 and not 48.
    EXPECT_EQ(RowSpans(16), (std::vector<Span>{{3, 8}}));
    EXPECT_EQ(RowSpans(32), (std::vector<Span>{{3, 14}}));
    EXPECT_EQ(ColumnRows(3), (Span{0, 44}));
    EXPECT_EQ(m_renderer.MeasureTextHeight(WIDTH, std::string(11, 'x') + "\n宋"), 44);
    // An empty text measures 1, not 0.
    EXPECT_EQ(m_renderer.MeasureTextHeight(WIDTH, ""), 1);
}

TEST_F(TextRendererTest, WithoutWrapTheTextStopsAtTheEdge)
{
    Style(12, 0);
    Draw(std::string(30, 'x'));
    // Twenty characters fill the 120 columns; the other ten are dropped, not moved to a second
    // line.
    EXPECT_EQ(RowSpans(0).size(), 20u);
    EXPECT_EQ(ColumnRows(0), (Span{0, 12}));
}

TEST_F(TextRendererTest, ABreakTagWrapsOrEndsTheText)
{
    Draw("ab<break>cd");
    EXPECT_EQ(RowSpans(0), (std::vector<Span>{{0, 5}, {6, 11}}));
    EXPECT_EQ(RowSpans(12), (std::vector<Span>{{0, 5}, {6, 11}}));

    // Without wrapping there is no next line to go to, so the same tag ends the text and "cd" is
    // lost.
    Style(12, 0);
    Draw("ab<break>cd");
    EXPECT_EQ(RowSpans(0), (std::vector<Span>{{0, 5}, {6, 11}}));
    EXPECT_TRUE(RowSpans(12).empty());
}

TEST_F(TextRendererTest, TextsThatAreNoTagsAreDrawnAsCharacters)
{
    struct Case
    {
        std::string text;
        std::size_t nGlyphs;
    };
    // A bracket that is unknown, empty, unclosed, short of values or too long is drawn character
    // by character. One known item is enough to make a tag, so "size=14;foo=1" draws only the x,
    // and a comment tag draws nothing itself.
    const std::vector<Case> cases = {
        {"<foo>", 5},
        {"<>", 2},
        {"a<size=20", 9},
        {"<rgb=1,2>", 9},
        {"<" + std::string(300, 'q') + ">", 302},
        {"<size=14;foo=1>x", 1},
        {"<// a comment>x", 1},
    };
    for (const Case& item : cases)
    {
        // Size 4 leaves room for the longest case: 302 characters of 2 pixels, 60 to a line, take
        // 6 lines or 24 rows. It is set again for each case because a size tag stays in the
        // renderer.
        Style(4);
        Draw(item.text);
        EXPECT_EQ(m_log.glyphs.size(), item.nGlyphs) << item.text;
        if (item.text == "<foo>")
        {
            EXPECT_EQ(m_log.glyphs.front(), static_cast<u32>('<'));
        }
    }
}

TEST_F(TextRendererTest, ALongTextOfUnclosedTagsIsWalkedInLinearTime)
{
    // A hostile chat line: two million '<' and a '>' far behind all of them. Each '<' is a
    // character, and the walk must not search the whole rest of the text from each one (searched
    // so, this text held the walk for half a minute; the suite's time limit stops it).
    const std::string text = std::string(2'000'000, '<') + ">";
    // The closing "<>" is no tag either, so reading the text with markup must give the same height
    // as reading it without.
    EXPECT_EQ(m_renderer.MeasureTextHeight(WIDTH, text),
              m_renderer.MeasureTextHeight(WIDTH, text, TextRenderer::TEXT_NO_MARKUP));
}

TEST_F(TextRendererTest, ColourTagsPaintAndRestore)
{
    // Colour numbers hold red in the low byte, while a target pixel holds it above green and blue.
    // The short c tag is closed by the long closing tag.
    Draw("<c=255>a</color>b<rgb=1,2,3>c<color=65280>d");
    EXPECT_EQ(At(0, 5), 0xFFFF0000u);  // red: bytes blue 0, green 0, red 255, alpha 255
    EXPECT_EQ(At(6, 5), 0xFFFFFFFFu);  // back to the text's white
    EXPECT_EQ(At(12, 5), 0xFF010203u); // r 1, g 2, b 3
    EXPECT_EQ(At(18, 5), 0xFF00FF00u); // 0x00BBGGRR green
}

TEST_F(TextRendererTest, WithoutMarkupEveryTagIsCharactersInTheTextsOwnStyle)
{
    const std::string text = "<rgb=255,0,0><size=40><break>ab";
    Style(4);
    Draw(text, 0, 0, TextRenderer::TEXT_NO_MARKUP);
    EXPECT_EQ(m_log.glyphs.size(), text.size());
    EXPECT_EQ(m_log.glyphs.front(), static_cast<u32>('<'));
    // Checks the whole target, since a colour tag that took effect would leave other values than
    // clear and opaque white.
    for (u32 nPixel : m_pixels)
        EXPECT_TRUE(nPixel == 0 || nPixel == 0xFFFFFFFFu) << std::hex << nPixel;
    FontStyle after;
    m_renderer.GetFontStyle(after);
    EXPECT_EQ(after.m_nSize, 4);
    // 32 characters of 2 pixels in 120: one line of 4 pixels; with markup a 40-pixel line.
    EXPECT_EQ(m_renderer.MeasureTextHeight(WIDTH, text, TextRenderer::TEXT_NO_MARKUP), 4);
    EXPECT_EQ(m_renderer.MeasureTextHeight(WIDTH, "<size=40>ab"), 40);
}

TEST_F(TextRendererTest, StyleTagsChangeOnlyWhatTheyName)
{
    Draw("<bold>a<underline>b<italic>c</bold>d<fontname=\"黑体\">e<size=20>f</size>g");
    // Each entry is the request caused by one tag. Closing bold puts back the weight alone, with
    // italic and underline still on, and closing size returns to 12 but keeps the new face.
    const std::vector<FontChoice> expected = {
        {"宋体", 12, 700, false, false}, {"宋体", 12, 700, false, true}, {"宋体", 12, 700, true, true},
        {"宋体", 12, 400, true, true},   {"黑体", 12, 400, true, true},  {"黑体", 20, 400, true, true},
        {"黑体", 12, 400, true, true},
    };
    // The line is laid out and then drawn, so the tags are applied twice.
    ASSERT_GE(m_log.fonts.size(), expected.size() * 2);
    // The log also holds the fixture's own request and those of the layout pass, so only the
    // newest entries are compared. The size check above keeps this iterator from going before the
    // start.
    const std::vector<FontChoice> last(m_log.fonts.end() - static_cast<long>(expected.size()),
                                       m_log.fonts.end());
    EXPECT_EQ(last, expected);
}

TEST_F(TextRendererTest, LongFaceNamesAreCutAtACharacterBoundary)
{
    std::string face(30, 'f');
    face += "宋体";
    Draw("<fontname=" + face + ">a");
    FontStyle style;
    m_renderer.GetFontStyle(style);
    // The two Chinese characters do not fit whole behind thirty letters, and no half of one may
    // stay. The style and the glyph source must both see the same shortened name.
    EXPECT_EQ(std::string(style.m_szFaceName), std::string(30, 'f'));
    EXPECT_EQ(m_log.fonts.back().face, std::string(30, 'f'));
}

TEST_F(TextRendererTest, SpacesShowOnlyWhenUnderlined)
{
    Draw("a b");
    EXPECT_EQ(m_log.glyphs, (std::vector<u32>{'a', 'b'}));
    // The skipped space still takes its 6 columns, so b starts at 12.
    EXPECT_EQ(RowSpans(5), (std::vector<Span>{{0, 5}, {12, 17}}));
    Draw("<underline>a b");
    // An underlined space has to reach the source, because the line below it is part of what the
    // source draws.
    EXPECT_EQ(m_log.glyphs, (std::vector<u32>{'a', ' ', 'b'}));
}

TEST_F(TextRendererTest, ScriptTagsAreCollected)
{
    Draw("<Script:Run(1)>x");
    ASSERT_FALSE(m_renderer.GetScripts().empty());
    // The text is kept in lower case and without its brackets, and it takes no place in the drawn
    // line.
    EXPECT_EQ(m_renderer.GetScripts().front(), "script:run(1)");
    EXPECT_EQ(m_renderer.GetScriptIndex(), 0);
    EXPECT_EQ(m_log.glyphs, (std::vector<u32>{'x'}));
    m_renderer.ClearScripts();
    EXPECT_TRUE(m_renderer.GetScripts().empty());
    EXPECT_EQ(m_renderer.GetScriptIndex(), -1);

    // Drawn again and again, a text of script tags fills the list up to its bound only.
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "<script:" + std::to_string(i) + ">";
    for (int nRedraw = 0; nRedraw < 10; ++nRedraw)
        Draw(many);
    // Draws do not empty the list, so a thousand tags pass here. What comes after the bound is
    // dropped and the oldest entries stay, as the first one shows.
    EXPECT_EQ(m_renderer.GetScripts().size(), TextRenderer::MAX_SCRIPTS);
    EXPECT_EQ(m_renderer.GetScripts().front(), "script:0");
}

TEST_F(TextRendererTest, CoverageBlendsWithAlpha)
{
    FontStyle style;
    m_renderer.GetFontStyle(style);
    style.m_nAlpha = 128;
    style.m_nColour = 0x0000FF;
    m_renderer.SetFontStyle(style);
    // Fills the target by hand because Draw would clear the blue pixel that the blend needs.
    m_pixels.assign(WIDTH * HEIGHT, 0);
    m_pixels[0] = 0xFF0000FF; // opaque blue
    m_renderer.DrawText(m_pixels.data(), WIDTH, HEIGHT, 0, 0, "a", 0);
    // coverage 255 × 128 / 256 = 127 over blue: red (255×127)/256, blue (255×128)/256
    EXPECT_EQ(m_pixels[0], 0xFF7E007Fu);
    // Over an empty pixel the colour stays full red and the coverage of 127 goes into alpha, so
    // the clear target's black does not darken the text.
    EXPECT_EQ(m_pixels[1], 0x7FFF0000u);
}

TEST_F(TextRendererTest, ATextTooTallForTheTargetEndsAndRestoresItsStyle)
{
    FontStyle before;
    m_renderer.GetFontStyle(before);
    // The target is 20 rows high. The first line takes rows 0 to 11, and the second would need
    // rows 12 to 23, so it is left out entirely rather than cut.
    m_pixels.assign(WIDTH * 20, 0);
    m_renderer.DrawText(m_pixels.data(), WIDTH, 20, 0, 0, "<c=255>" + std::string(40, 'x'), 0);
    for (int nY = 12; nY < 20; ++nY)
        for (int nX = 0; nX < WIDTH; ++nX)
            EXPECT_EQ(m_pixels[nY * WIDTH + nX], 0u);
    EXPECT_EQ(m_pixels[0], 0xFFFF0000u);
    FontStyle after;
    m_renderer.GetFontStyle(after);
    // The colour tag is never closed and the text ends early, yet the colour from before the draw
    // must be back.
    EXPECT_EQ(after.m_nColour, before.m_nColour);
}

TEST_F(TextRendererTest, ACharacterWiderThanAnyLineEndsTheText)
{
    FontStyle style;
    m_renderer.GetFontStyle(style);
    style.m_nRightMargin = WIDTH - 4;
    m_renderer.SetFontStyle(style);
    EXPECT_LE(m_renderer.MeasureTextHeight(WIDTH, "abc"), 2);
}

// The margin and row space go into the style before the text is read, so they apply from its first
// character; glyphs lists what the source must be asked for, in order.
struct WalkCase
{
    std::string text;
    int nSize;
    int nLeftMargin;
    int nRowSpace;
    std::vector<u32> glyphs;
};

// Each of these once looped for ever or overflowed a sum of the layout.
TEST_F(TextRendererTest, ExtremeMarkupAndStylesEndTheWalk)
{
    constexpr int SIDE = 100;
    // In a target of 100 a right margin of 90 puts the edge at 10. A 6-pixel character after a
    // left margin of 5 ends at 11 and does not fit; after a margin of 2 it ends at 8 and does.
    const std::vector<WalkCase> cases = {
        // A character that fits no line, where a new line does not move down.
        {"<rowspace=-12><rightmargin=200>a", 12, 0, 0, {}},
        {"a", 0, 200, 0, {}},
        {"a", 12, 200, -12, {}},
        {"ab", 0, 200, -1, {}},
        // A left margin tag moves the line's drawing right of where its first character fits.
        {"<rightmargin=90>a<leftmargin=5>b", 12, 0, -12, {}},
        {"<rightmargin=90>a<leftmargin=5>b", 12, 0, 0, {}},
        {"<rightmargin=90>a<leftmargin=2>b", 12, 0, -12, {'a', 'b'}},
        // Values at the ends of the integers.
        {"<pitch=2147483647>ab", 12, 0, 0, {}},
        {"<pitch=-2147483648>abc", 12, 0, 0, {'a', 'b', 'c'}},
        {"<rightmargin=-2147483648>ab<break>c", 12, 0, 0, {'a', 'b', 'c'}},
        // Line feeds go on below the target; only a character that fits no more checks the height.
        {"a\n<rowspace=2147483647>b\nc\nd", 12, 0, 0, {'a', 'b', 'c', 'd'}},
        {"<rowspace=-2147483648>a\nb\nc", 12, 0, 0, {'a', 'b', 'c'}},
        {"<size=-2147483648>ab", 12, 0, 0, {'a', 'b'}},
        {"<leftmargin=2147483647>a\nb", 12, 0, 0, {}},
        {"<leftmargin=-2147483648>a\nb", 12, 0, 0, {'a', 'b'}},
    };
    for (const WalkCase& item : cases)
    {
        Style(item.nSize);
        FontStyle style;
        m_renderer.GetFontStyle(style);
        style.m_nLeftMargin = item.nLeftMargin;
        style.m_nRowSpace = item.nRowSpace;
        m_renderer.SetFontStyle(style);
        std::vector<u32> pixels(SIDE * SIDE, 0);
        m_log.glyphs.clear();
        m_renderer.DrawText(pixels.data(), SIDE, SIDE, 0, 0, item.text, 0);
        EXPECT_EQ(m_log.glyphs, item.glyphs) << item.text;
        // Tags in the drawn text may have changed the renderer's style, so measuring starts again
        // from the same one.
        m_renderer.SetFontStyle(style);
        EXPECT_GE(m_renderer.MeasureTextHeight(SIDE, item.text), 0) << item.text;
    }
}

TEST_F(TextRendererTest, TargetsAndPositionsAtTheEndsOfTheIntegers)
{
    constexpr int LOW = std::numeric_limits<int>::min();
    constexpr int HIGH = std::numeric_limits<int>::max();
    // The target is null for each of these sides, the largest included, so the draw must return
    // without writing a pixel.
    for (const int nSide : {LOW, -1, 0, HIGH})
    {
        m_renderer.DrawText(nullptr, nSide, nSide, 0, 0, "ab\n<break>c", 0);
        EXPECT_GE(m_renderer.MeasureTextHeight(nSide, "ab\nc"), 0);
    }
    std::vector<u32> pixels(WIDTH * HEIGHT, 0);
    for (const auto& [nX, nY] :
         std::vector<std::pair<int, int>>{{LOW, LOW}, {HIGH, HIGH}, {LOW, HIGH}, {0, LOW}})
        m_renderer.DrawText(pixels.data(), WIDTH, HEIGHT, nX, nY, "<pitch=-9>ab\n<break>cd", 0);
    // Every glyph lay outside the target, and none of its pixels was written.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0u), WIDTH * HEIGHT);
    // Shows that characters were really walked and drawn, so the untouched target is not just the
    // result of a text that ended at once.
    EXPECT_FALSE(m_log.glyphs.empty());
}

TEST_F(TextRendererTest, FontSizesBelowOneAreOne)
{
    // Looks at both ends of the limit: the style the renderer reports and the last request the
    // glyph source received.
    const auto expectSizeOne = [this](const char* pWhat)
    {
        FontStyle style;
        m_renderer.GetFontStyle(style);
        EXPECT_EQ(style.m_nSize, 1) << pWhat;
        EXPECT_EQ(style.m_nAdvance, 1) << pWhat;
        EXPECT_EQ(m_log.fonts.back().nSize, 1) << pWhat;
    };
    EXPECT_EQ(m_renderer.SelectFont(0, 400, "宋体", 0, 0), 1);
    expectSizeOne("SelectFont 0");
    // Going back to 12 puts another request in the log, so the size 1 found next cannot be left
    // over from the check before.
    Style(12);
    Style(-5);
    expectSizeOne("a style of size -5");
    Style(12);
    Draw("<size=-2147483648>a");
    expectSizeOne("a size tag");
    // The glyph source never sees a size below 1.
    for (const FontChoice& font : m_log.fonts)
        EXPECT_GE(font.nSize, 1);
}

TEST_F(TextRendererTest, AStyleAdvancesDoubleByteCharactersByItsSize)
{
    FontStyle style;
    m_renderer.GetFontStyle(style);
    style.m_nSize = 20;
    style.m_nAdvance = 12; // what a style keeps from an earlier size
    m_renderer.SetFontStyle(style);
    Draw("宋宋", 0, 0);
    // Two cells of 20 give starts at 0 and 20; the stale advance of 12 would have put the second
    // character at 12.
    EXPECT_EQ(RowSpans(10), (std::vector<Span>{{0, 19}, {20, 39}}));
}

TEST_F(TextRendererTest, MeasureTextHeightIsNeverNegative)
{
    // The second line starts at 12 - 5 = 7 and ends at 19. With -50 the third line starts at -76
    // and ends at -64, which is answered as 0.
    EXPECT_EQ(m_renderer.MeasureTextHeight(WIDTH, "<rowspace=-5>a\nb"), 19);
    EXPECT_EQ(m_renderer.MeasureTextHeight(WIDTH, "<rowspace=-50>a\nb\nc"), 0);
}

// The fields up to nSize are the input, where a size of 0 leaves the choice to the renderer; the
// rest is the expected outcome.
struct FitCase
{
    int nWidth;
    int nHeight;
    std::string text;
    int nLeft;
    int nTop;
    int nSize;
    TextOffset offset;
    std::string shortened;
    int nFitSize;
    int nPitch;
    int nRowSpace;
};

TEST_F(TextRendererTest, FitTextToBoxChoosesSizeSpacingAndShortens)
{
    // The offset centres the text. In the second case a line is 32 + 2 * 2 + 32 = 68 wide, so x is
    // (100 - 68) / 2 = 16; two lines with a space of 12 are 76 high, so y is 12. The thirty
    // letters are shortened at size 20 rather than shrunk further, and a box too narrow for one
    // character empties the text.
    const std::vector<FitCase> cases = {
        {100, 40, "ab", 0, 0, 0, {24, 7}, "ab", 26, 26, 0},
        {100, 100, "宋体宋体", 0, 0, 0, {16, 12}, "宋体宋体", 32, 2, 12},
        {60, 30, "abcdefghij", 0, 0, 12, {6, 9}, "abcdef..", 12, 0, 0},
        {50, 30, "ab宋体字", 0, 0, 12, {7, 9}, "ab宋..", 12, 0, 0},
        // 丂 has a trail byte below 128: the cut still falls between characters.
        {40, 30, "ab宋丂", 0, 0, 12, {5, 9}, "ab..", 12, 2, 0},
        {100, 100, std::string(30, 'a'), 0, 0, 0, {10, 40}, "aaaaaa..", 20, 0, 0},
        {10, 30, "宋", 0, 0, 12, {0, 0}, "", 0, 0, 0},
        {100, 40, "", 0, 0, 0, {0, 0}, "", 0, 0, 0},
    };
    for (const FitCase& item : cases)
    {
        // A copy, because fitting shortens the string in place.
        std::string text = item.text;
        FontStyle style;
        const TextOffset offset = m_renderer.FitTextToBox(item.nWidth, item.nHeight, text, style, item.nLeft,
                                                          item.nTop, item.nSize);
        EXPECT_EQ(offset, item.offset) << item.text << ": " << offset.nX << "," << offset.nY;
        EXPECT_EQ(text, item.shortened) << item.text;
        EXPECT_EQ(style.m_nSize, item.nFitSize) << item.text;
        EXPECT_EQ(style.m_nPitch, item.nPitch) << item.text;
        EXPECT_EQ(style.m_nRowSpace, item.nRowSpace) << item.text;
        if (!text.empty())
        {
            // Wrapped lines start at the left margin, so the margin has to carry the horizontal
            // offset too.
            EXPECT_EQ(style.m_nLeftMargin, offset.nX) << item.text;
        }
    }
}

TEST_F(TextRendererTest, AFixedSizeBelowTheMinimumIsAnsweredOnce)
{
    std::string text = "abcdefgh";
    FontStyle style;
    const TextOffset offset = m_renderer.FitTextToBox(200, 200, text, style, 0, 0, 10);
    EXPECT_EQ(style.m_nSize, 10);
    EXPECT_EQ(text, "abcdefgh");
    // One line of 10 centred in 200 rows starts at (200 - 10) / 2 = 95.
    EXPECT_EQ(offset.nY, 95);
}

TEST_F(TextRendererTest, FitTextToBoxTakesAnyBoxMarginAndSize)
{
    constexpr int LOW = std::numeric_limits<int>::min();
    constexpr int HIGH = std::numeric_limits<int>::max();
    struct Box
    {
        int nWidth, nHeight, nLeft, nTop, nSize;
    };
    const std::vector<Box> boxes = {
        {HIGH, HIGH, 0, 0, 0},    {HIGH, HIGH, LOW, LOW, 0}, {HIGH, 40, HIGH, HIGH, 0},
        {LOW, LOW, 0, 0, 0},      {100, 40, 0, 0, HIGH},     {100, 40, 0, 0, LOW},
        {HIGH, HIGH, 0, 0, HIGH}, {1, 4, 0, 0, 0},           {100, 40, LOW, HIGH, 12},
    };
    // No exact result is expected here. Each box has to be answered without growing the text, and
    // the style and offset that come back are then drawn, so the layout has to cope with them as
    // well.
    for (const Box& box : boxes)
        for (const char* pText : {"中文字符", "中文字符中文字符", "abcdefgh", "ab", "a"})
        {
            std::string text = pText;
            FontStyle style;
            m_renderer.GetFontStyle(style);
            const TextOffset offset =
                m_renderer.FitTextToBox(box.nWidth, box.nHeight, text, style, box.nLeft, box.nTop, box.nSize);
            // The two dots of a shortened text must replace characters, not add to them: "a"
            // cannot become "..".
            EXPECT_LE(text.size(), std::string_view(pText).size());
            m_renderer.SetFontStyle(style);
            Draw(text, offset.nX, offset.nY);
        }
}

TEST(TextRendererFontTest, ARenderedCharacterHasInkInsideItsCellAndWhatOverhangsItBeside)
{
    TextRenderer renderer;
    ASSERT_EQ(renderer.Create(), 0);
    FontStyle style;
    std::snprintf(style.m_szFaceName, sizeof(style.m_szFaceName), "%s", engine::DEFAULT_FONT_FACE);
    style.m_nColour = 0x0000FF;
    style.m_nSize = 24;
    style.m_nAdvance = 24;
    style.m_nWeight = 400;
    style.m_nAlpha = 255;
    style.m_nWrap = 1;
    renderer.SetFontStyle(style);
    std::vector<u32> pixels(100 * 100, 0);
    renderer.DrawText(pixels.data(), 100, 100, 10, 20, "宋", 0);
    int nInside = 0;
    int nBeside = 0;
    // Real fonts may reach a little past the cell, which covers columns 10 to 33 and rows 20 to
    // 43. The renderer's own allowance for this size bounds how far.
    const int nOverhang = TextRenderer::GlyphOverhang(24);
    for (int nY = 0; nY < 100; ++nY)
        for (int nX = 0; nX < 100; ++nX)
        {
            const u32 nPixel = pixels[nY * 100 + nX];
            if (nPixel == 0)
                continue;
            const bool bInCell = nX >= 10 && nX < 34 && nY >= 20 && nY < 44;
            EXPECT_TRUE(nX >= 10 - nOverhang && nX < 34 + nOverhang && nY >= 20 - nOverhang &&
                        nY < 44 + nOverhang)
                << nX << "," << nY;
            // Alpha is masked off because edge pixels are only partly covered; over a clear target
            // the colour itself stays full red.
            EXPECT_EQ(nPixel & 0xFFFFFF, 0xFF0000u) << "the text's red";
            (bInCell ? nInside : nBeside)++;
        }
    EXPECT_GT(nInside, 30);
    EXPECT_LT(nBeside, nInside / 10);
}

} // namespace

namespace
{

// The system's fonts drawn with and without kept glyphs: a text must come out the same either
// way, over a target that already holds pixels, in every style and where it is cut.
TEST(TextRendererGlyphCacheTest, KeptGlyphsDrawTextExactlyAsTheFacesDo)
{
    constexpr int TARGET_WIDTH = 160;
    constexpr int TARGET_HEIGHT = 90;
    // Besides places well inside, two positions cut the text at the left and top or at the right
    // and bottom, where a kept glyph has to be clipped just as a fresh one is.
    const std::vector<std::pair<int, int>> places = {{0, 0}, {3, 5}, {-4, -6}, {150, 80}, {40, 70}};
    struct Text
    {
        std::string text;
        int nAlpha;
        int nWrap;
    };
    const std::vector<Text> texts = {
        {"Ag 宋体啊 g g", 255, 0},
        {"<size=16><bold>粗体 Bold</bold> <underline>下划线 </underline><italic>斜体 italic", 255, 0},
        {"<size=9>小字 tiny <size=30>大 Big", 255, 0},
        {"半透明 half <color=255>红色", 120, 0},
        {"一行写不下的字要换行 wrap the line around its edge again", 255, 1},
        {"<fontname=黑体><size=24>黑体<fontname=幼圆><italic><underline>幼圆", 200, 1},
        {"<size=300>大", 255, 0},
    };
    // Index 0 holds the pass with a cache capacity of 0, index 1 the pass with the default
    // capacity.
    std::vector<std::vector<u32>> drawn[2];
    u64 nLoads[2] = {};
    for (const int nPass : {0, 1})
    {
        TextRenderer renderer;
        ASSERT_EQ(renderer.Create(), 0);
        if (nPass == 0)
            renderer.SetGlyphCacheCapacity(0);
        // The second round repeats texts the renderer has already drawn, so kept glyphs are used
        // again after other fonts and sizes came between.
        for (int nRound = 0; nRound < 2; ++nRound)
            for (const Text& text : texts)
                for (const auto& [nX, nY] : places)
                {
                    std::vector<u32> target(static_cast<std::size_t>(TARGET_WIDTH) * TARGET_HEIGHT);
                    // Mixes clear pixels with half-transparent ones of changing colour, so a
                    // difference in either kind of blending shows.
                    for (std::size_t i = 0; i < target.size(); ++i)
                        target[i] = i % 5 == 0 ? 0 : 0x80204060u + static_cast<u32>(i % 251);
                    // The style is state of the renderer, so the lock is held from reading it
                    // until the text that depends on it is drawn.
                    renderer.Lock();
                    FontStyle style;
                    renderer.GetFontStyle(style);
                    std::strncpy(style.m_szFaceName, engine::DEFAULT_FONT_FACE,
                                 FontStyle::FACE_NAME_SIZE - 1);
                    style.m_nSize = 12;
                    style.m_nAdvance = 12;
                    style.m_nWeight = 400;
                    style.m_nAlpha = text.nAlpha;
                    style.m_nWrap = text.nWrap;
                    renderer.SetFontStyle(style);
                    renderer.DrawText(target.data(), TARGET_WIDTH, TARGET_HEIGHT, nX, nY, text.text, 0);
                    renderer.Unlock();
                    drawn[nPass].push_back(std::move(target));
                }
        nLoads[nPass] = renderer.GetGlyphLoadCount();
    }
    ASSERT_EQ(drawn[0].size(), drawn[1].size());
    // Targets were stored by round, then text, then place, five places to a text. Index 37 is
    // therefore text 37 / 5 = 7, which wraps to the first of seven texts in round two, at place 2.
    for (std::size_t i = 0; i < drawn[0].size(); ++i)
        EXPECT_TRUE(drawn[0][i] == drawn[1][i])
            << texts[(i / places.size()) % texts.size()].text << " at " << places[i % places.size()].first
            << "," << places[i % places.size()].second;
    // Every glyph drawn again without a cache is loaded again; with one, once.
    EXPECT_GT(nLoads[1], 0u);
    // Each text is drawn ten times, in two rounds at five places, so a factor of four leaves ample
    // room.
    EXPECT_GT(nLoads[0], 4 * nLoads[1]);
}

} // namespace
