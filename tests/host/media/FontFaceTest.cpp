/*
 * Draws single characters with the host's fonts into plain pixel buffers and judges the result by
 * counting lit pixels or comparing whole buffers. This checks the mapping from face names to
 * installed families, the bounds of a glyph, and the effect of weight, slant and underline. The
 * last test shows that fonts sharing one face file do not disturb each other, even across threads.
 * The expected family names need the WenQuanYi fonts on the machine.
 */
#include "host/media/FontFace.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{

// Five times the largest size drawn here, 60, so ink that strays to the right of its cell or below
// it lands in the buffer and is counted.
constexpr int SECTION_SIZE = 300;
// A double-byte GBK code with the lead byte in the high half: 0xCB, then 0xCE.
constexpr u32 CODE_SONG = 0xCBCE; // 宋

// The counts tell where the ink lies. The sum of the coverage tells how heavy it is, which also
// grows when pixels get darker without getting more.
struct Ink
{
    int nInside = 0;
    int nOutside = 0;
    u32 nSum = 0;
};

// Draws one character into a fresh section and counts the lit pixels inside and outside the
// cell of nSize × nCellWidth.
Ink DrawAndCount(host::FontFace& font, u32 nCode, int nSize, int nCellWidth, int nRowFrom = 0)
{
    // The buffer starts at zero, so a pixel that is not zero afterwards was drawn by this call.
    std::vector<u32> pixels(SECTION_SIZE * SECTION_SIZE);
    font.DrawGlyph(nCode, nCellWidth, pixels.data(), SECTION_SIZE, SECTION_SIZE);
    Ink ink;
    // The cell is allowed a quarter of the size more on the right: at size 24 and width 24,
    // columns 0 to 29 count as inside. There is no such allowance below, where row 24 is already
    // outside.
    for (int nY = nRowFrom; nY < SECTION_SIZE; ++nY)
        for (int nX = 0; nX < SECTION_SIZE; ++nX)
        {
            const u32 nPixel = pixels[nY * SECTION_SIZE + nX];
            // The top byte is masked off, so a pixel with only that byte set counts as blank.
            if ((nPixel & 0xFFFFFF) == 0)
                continue;
            EXPECT_EQ(nPixel & 0xFF, (nPixel >> 16) & 0xFF) << "coverage is grey";
            (nX < nCellWidth + nSize / 4 && nY < nSize ? ink.nInside : ink.nOutside)++;
            ink.nSum += (nPixel >> 16) & 0xFF;
        }
    return ink;
}

} // namespace

TEST(FontFaceTest, GameFacesMapOntoTheInstalledFonts)
{
    struct Case
    {
        const char* pFace;
        const char* pFamily;
    };
    // Only the first face goes to the Sharp family. A Latin face such as Arial maps to the same
    // family as the other two Chinese ones.
    const Case cases[] = {
        {"宋体", "WenQuanYi Zen Hei Sharp"},
        {"黑体", "WenQuanYi Zen Hei"},
        {"幼圆", "WenQuanYi Zen Hei"},
        {"Arial", "WenQuanYi Zen Hei"},
    };
    // Twice round, at another size the second time: a face asked again maps as it did at first.
    for (const int nSize : {12, 15})
        for (const Case& item : cases)
        {
            const auto pFont =
                host::FontFace::Create(item.pFace, nSize, 400, host::FontItalic::No, host::FontUnderline::No);
            ASSERT_NE(pFont, nullptr) << item.pFamily;
            EXPECT_EQ(pFont->GetFamily(), item.pFamily);
        }
}

TEST(FontFaceTest, AGlyphHasInkInsideItsCell)
{
    for (const int nSize : {12, 24, 60})
    {
        const auto pFont =
            host::FontFace::Create("宋体", nSize, 400, host::FontItalic::No, host::FontUnderline::No);
        ASSERT_NE(pFont, nullptr);
        const Ink ink = DrawAndCount(*pFont, CODE_SONG, nSize, nSize);
        // More lit pixels than one full row of the cell: at size 12 at least 13, which a lone line
        // across the cell would not reach.
        EXPECT_GT(ink.nInside, nSize) << nSize;
        EXPECT_EQ(ink.nOutside, 0) << nSize;
    }
    const auto pFont = host::FontFace::Create("宋体", 24, 400, host::FontItalic::No, host::FontUnderline::No);
    EXPECT_GT(DrawAndCount(*pFont, 'A', 24, 12).nInside, 10);
    EXPECT_EQ(DrawAndCount(*pFont, ' ', 24, 12).nInside, 0);
    // 0xFFFF is no GBK character, since 0xFF cannot be a trail byte. It must draw nothing, not a
    // placeholder box.
    EXPECT_EQ(DrawAndCount(*pFont, 0xFFFF, 24, 24).nInside, 0);
}

TEST(FontFaceTest, WeightItalicAndUnderlineChangeTheGlyph)
{
    const int nSize = 32;
    auto make = [&](int nWeight, host::FontItalic italic, host::FontUnderline underline)
    { return host::FontFace::Create("黑体", nSize, nWeight, italic, underline); };
    const auto pRegular = make(400, host::FontItalic::No, host::FontUnderline::No);
    const auto pBold = make(700, host::FontItalic::No, host::FontUnderline::No);
    const auto pItalic = make(400, host::FontItalic::Yes, host::FontUnderline::No);
    const auto pUnderline = make(400, host::FontItalic::No, host::FontUnderline::Yes);
    const Ink regular = DrawAndCount(*pRegular, CODE_SONG, nSize, nSize);
    // Bold must carry over a tenth more coverage than regular: a sum of 1000 asks for more than
    // 1100. The largest possible sum, 90000 pixels of 255, times 11 still fits in 32 bits.
    EXPECT_GT(DrawAndCount(*pBold, CODE_SONG, nSize, nSize).nSum, regular.nSum * 11 / 10);
    EXPECT_GT(DrawAndCount(*pItalic, CODE_SONG, nSize, nSize).nInside, nSize);
    // A space shows nothing but its underline, which spans the cell's width.
    const Ink underline = DrawAndCount(*pUnderline, ' ', nSize, nSize / 2);
    EXPECT_GE(underline.nInside, nSize / 2);
    // The regular space is blank, so the ink counted above comes from the underline alone.
    EXPECT_EQ(DrawAndCount(*pRegular, ' ', nSize, nSize / 2).nInside, 0);
}

namespace
{

std::vector<u32> DrawnPixels(host::FontFace& font, u32 nCode, int nCellWidth)
{
    // The whole buffer is returned, so a comparison notices a shift by one pixel or a change in
    // coverage, not only a different count.
    std::vector<u32> pixels(SECTION_SIZE * SECTION_SIZE);
    font.DrawGlyph(nCode, nCellWidth, pixels.data(), SECTION_SIZE, SECTION_SIZE);
    return pixels;
}

} // namespace

// Fonts of one face file share its opened face, each at a size of its own: drawn in turn, from two
// threads at once, and with the other fonts gone, each draws what it drew with the face to itself.
TEST(FontFaceTest, FontsOfOneFaceKeepTheirOwnSizes)
{
    struct Font
    {
        int nSize;
        int nWeight;
        std::unique_ptr<host::FontFace> pFace;
        std::vector<u32> alone;
    };
    // Each reference picture is drawn by a font that is gone before the next one is created. Only
    // afterwards do all four live together. Two of them share size 12 and differ only in weight.
    std::vector<Font> fonts;
    for (const auto& [nSize, nWeight] : {std::pair{12, 400}, {16, 400}, {12, 700}, {24, 400}})
    {
        auto pAlone =
            host::FontFace::Create("宋体", nSize, nWeight, host::FontItalic::No, host::FontUnderline::No);
        ASSERT_NE(pAlone, nullptr);
        fonts.push_back({nSize, nWeight, nullptr, DrawnPixels(*pAlone, CODE_SONG, nSize)});
    }
    for (Font& font : fonts)
        font.pFace = host::FontFace::Create("宋体", font.nSize, font.nWeight, host::FontItalic::No,
                                            host::FontUnderline::No);
    // In the second round each font draws after the others have used their own sizes, so a size
    // left behind by another font would show.
    for (int nRound = 0; nRound < 2; ++nRound)
        for (Font& font : fonts)
            EXPECT_EQ(DrawnPixels(*font.pFace, CODE_SONG, font.nSize), font.alone) << font.nSize;
    std::vector<std::jthread> threads;
    // The threads only count mismatches, and the test thread judges the total once they have
    // ended.
    std::atomic<int> nDifferent{0};
    for (Font& font : fonts)
        threads.emplace_back(
            [&font, &nDifferent]
            {
                for (int i = 0; i < 50; ++i)
                    if (DrawnPixels(*font.pFace, CODE_SONG, font.nSize) != font.alone)
                        ++nDifferent;
            });
    // Destroying a jthread joins it. This must come before the count is read and before the erase
    // below, because the threads hold references to the elements of fonts.
    threads.clear();
    EXPECT_EQ(nDifferent.load(), 0);
    // Only the font of size 24 is left, so it must not depend on the fonts that were freed.
    fonts.erase(fonts.begin(), fonts.begin() + 3);
    EXPECT_EQ(DrawnPixels(*fonts.back().pFace, CODE_SONG, fonts.back().nSize), fonts.back().alone);
}
