/*
 * Checks that a glyph source which keeps its glyphs draws the same pixels as a face made afresh
 * from the font file. The load counter tells whether a draw made a new glyph or reused a kept one,
 * and the cache's size and count show what a capacity leaves in it. Drawing needs a successful
 * SelectFont first; without one the section stays as it was.
 */
#include "engine/core/FontGlyphSource.h"

#include "engine/core/DefaultFont.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::test
{
namespace
{

// Pixels per row of the sections. It is as wide as the widest cell used, a full-width character at
// size 300.
constexpr int SECTION_WIDTH = 300;

struct FontCase
{
    const char* pFace;
    int nSize;
    int nWeight;
    host::FontItalic italic;
    host::FontUnderline underline;
};

const FontCase FONT_CASES[] = {
    {DEFAULT_FONT_FACE, 12, 400, host::FontItalic::No, host::FontUnderline::No}, // bitmap strikes
    {DEFAULT_FONT_FACE, 12, 700, host::FontItalic::No, host::FontUnderline::No},
    {"黑体", 16, 400, host::FontItalic::Yes, host::FontUnderline::No},
    {"黑体", 24, 700, host::FontItalic::Yes, host::FontUnderline::Yes},
    {"幼圆", 9, 400, host::FontItalic::No, host::FontUnderline::Yes},
    {"黑体", 300, 400, host::FontItalic::No, host::FontUnderline::No},
};

// Characters of both widths, one with no ink, one the font does not have, and one twice.
const u32 CODES[] = {'A', 'g', ' ', 0xCBCE /* 宋 */, 0xB0A1 /* 啊 */, 0xA1A1 /* ideographic space */,
                     'g', 0x7F};

// What a face draws, straight from the font file, over a section that may already hold ink.
std::vector<u32> DrawnByTheFace(const FontCase& font, u32 nCode, int nCellWidth, std::vector<u32> section,
                                int nHeight)
{
    const auto pFace =
        host::FontFace::Create(font.pFace, font.nSize, font.nWeight, font.italic, font.underline);
    // The null check follows because EXPECT does not stop the function. Without a face the section
    // comes back unchanged.
    EXPECT_NE(pFace, nullptr);
    if (pFace != nullptr)
        (void)pFace->DrawGlyph(nCode, nCellWidth, section.data(), SECTION_WIDTH, nHeight);
    return section;
}

// A section with a diagonal of grey ink and some high bytes set, which the glyph's own ink
// must take the larger of, as the face does.
std::vector<u32> InkedSection(int nHeight)
{
    std::vector<u32> section(static_cast<std::size_t>(SECTION_WIDTH) * nHeight, 0);
    // One inked pixel per row, at x equal to y, so a glyph meets existing ink in some places and
    // blank pixels in others.
    for (int y = 0; y < nHeight; ++y)
        section[static_cast<std::size_t>(y) * SECTION_WIDTH + y % SECTION_WIDTH] = 0xAA606060u;
    return section;
}

TEST(FontGlyphSourceTest, KeptGlyphsDrawExactlyWhatTheFaceDrawsAndLoadOnce)
{
    for (const FontCase& font : FONT_CASES)
    {
        // A new source for each font starts the load count at zero, so it can be compared with the
        // codes seen so far.
        FontGlyphSource source;
        ASSERT_TRUE(source.SelectFont(font.pFace, font.nSize, font.nWeight, font.italic, font.underline));
        const int nHeight = font.nSize;
        u64 nLoads = 0;
        std::vector<u32> seen;
        for (const u32 nCode : CODES)
        {
            // Codes from 0x100 up get a cell as wide as the font size, the others half of it
            // rounded up: size 9 gives 9 and 5, size 12 gives 12 and 6.
            const int nCellWidth = nCode >= 0x100 ? font.nSize : (font.nSize + 1) / 2;
            // The blank pass loads the glyph and the inked pass reuses it, so the kept copy is
            // compared with the face over existing ink as well.
            for (const bool bInked : {false, true})
            {
                const std::vector<u32> before =
                    bInked ? InkedSection(nHeight)
                           : std::vector<u32>(static_cast<std::size_t>(SECTION_WIDTH) * nHeight, 0);
                std::vector<u32> section = before;
                source.DrawGlyph(nCode, {section.data(), SECTION_WIDTH, nHeight, 0, 0, nCellWidth, nHeight});
                EXPECT_EQ(section, DrawnByTheFace(font, nCode, nCellWidth, before, nHeight))
                    << font.pFace << " " << font.nSize << " code " << nCode << (bInked ? " inked" : "");
            }
            // The second 'g' adds no load, so the eight codes end at seven loads. The blank
            // characters and the code the font lacks count as loads too.
            if (std::find(seen.begin(), seen.end(), nCode) == seen.end())
            {
                seen.push_back(nCode);
                ++nLoads;
            }
            EXPECT_EQ(source.GetGlyphLoadCount(), nLoads)
                << font.pFace << " " << font.nSize << " code " << nCode;
        }
    }
}

TEST(FontGlyphSourceTest, FontsCellsAndClipsAreGlyphsOfTheirOwnAndTheCapacityBoundsThem)
{
    FontGlyphSource source;
    std::vector<u32> section(static_cast<std::size_t>(SECTION_WIDTH) * 24, 0);
    // The height passed here is that of the section, while the cell stays 24 high, so a smaller
    // value clips the glyph. The section is cleared after each draw, as only the load count
    // matters here.
    const auto draw = [&](int nCellWidth, int nHeight)
    {
        source.DrawGlyph(0xCBCE, {section.data(), SECTION_WIDTH, nHeight, 0, 0, nCellWidth, 24});
        std::fill(section.begin(), section.end(), 0u);
    };
    ASSERT_TRUE(source.SelectFont("黑体", 24, 400, host::FontItalic::No, host::FontUnderline::Yes));
    draw(24, 24);
    draw(24, 24);
    EXPECT_EQ(source.GetGlyphLoadCount(), 1u);
    draw(30, 24); // the underline spans another cell
    draw(24, 10); // clipped to fewer rows
    EXPECT_EQ(source.GetGlyphLoadCount(), 3u);
    ASSERT_TRUE(source.SelectFont("黑体", 24, 700, host::FontItalic::No, host::FontUnderline::Yes));
    draw(24, 24);
    EXPECT_EQ(source.GetGlyphLoadCount(), 4u);
    // Back to the first font: its glyphs are still there.
    ASSERT_TRUE(source.SelectFont("黑体", 24, 400, host::FontItalic::No, host::FontUnderline::Yes));
    draw(24, 24);
    EXPECT_EQ(source.GetGlyphLoadCount(), 4u);
    EXPECT_LE(source.GetGlyphCache().GetUsedBytes(), source.GetGlyphCache().GetCapacity());
    // The four are the 24 wide cell, the 30 wide cell, the one clipped to 10 rows and the bold
    // one.
    EXPECT_EQ(source.GetGlyphCache().GetGlyphCount(), 4u);

    // A capacity for about one glyph keeps the latest only; none keeps nothing.
    source.SetGlyphCacheCapacity(source.GetGlyphCache().GetUsedBytes() / 2);
    EXPECT_LE(source.GetGlyphCache().GetUsedBytes(), source.GetGlyphCache().GetCapacity());
    EXPECT_LE(source.GetGlyphCache().GetGlyphCount(), 2u);
    source.SetGlyphCacheCapacity(0);
    EXPECT_EQ(source.GetGlyphCache().GetGlyphCount(), 0u);
    const u64 nBefore = source.GetGlyphLoadCount();
    draw(24, 24);
    draw(24, 24);
    // With nothing kept, both identical draws have to load the glyph again.
    EXPECT_EQ(source.GetGlyphLoadCount(), nBefore + 2);
    EXPECT_EQ(source.GetGlyphCache().GetUsedBytes(), 0u);
}

TEST(FontGlyphSourceTest, AFontThatCannotBeMadeDrawsAndLoadsNothing)
{
    FontGlyphSource source;
    // A size of 0 makes the selection fail, and the draw that follows must leave the source
    // without a usable font rather than fall back to one.
    EXPECT_FALSE(source.SelectFont(DEFAULT_FONT_FACE, 0, 400, host::FontItalic::No, host::FontUnderline::No));
    std::vector<u32> section(static_cast<std::size_t>(SECTION_WIDTH) * 12, 0);
    source.DrawGlyph('A', {section.data(), SECTION_WIDTH, 12, 0, 0, 6, 12});
    EXPECT_EQ(source.GetGlyphLoadCount(), 0u);
    EXPECT_EQ(std::count(section.begin(), section.end(), 0u), static_cast<long>(section.size()));
}

} // namespace
} // namespace engine::test
