// Every character of the common GB2312 level keeps all its rows and columns when the text
// renderer draws it, at the sizes the screens use, in the game's default face and in the
// outline face; and the ideographs stand inside their cells.
#include "engine/core/DefaultFont.h"
#include "engine/core/TextRenderer.h"
#include "host/media/FontFace.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::test
{
namespace
{

constexpr int SECTION = 80;
constexpr int CELL_AT = 30;
constexpr const char* OUTLINE_FACE = "黑体";

struct Ink
{
    u64 nSum = 0;
    int nTop = SECTION;
    int nBottom = -1;

    void Add(int nRow, u32 nCoverage)
    {
        if (nCoverage == 0)
            return;
        nSum += nCoverage;
        nTop = std::min(nTop, nRow);
        nBottom = std::max(nBottom, nRow);
    }
};

// The face's own drawing, its cell far from every edge of a large section.
Ink InkOfTheFace(host::FontFace& face, u32 nCode, int nSize)
{
    std::vector<u32> pixels(static_cast<std::size_t>(SECTION) * SECTION, 0);
    (void)face.DrawGlyph(nCode, nSize, pixels.data(), SECTION, SECTION, CELL_AT, CELL_AT);
    Ink ink;
    for (int y = 0; y < SECTION; ++y)
        for (int x = 0; x < SECTION; ++x)
            ink.Add(y - CELL_AT, pixels[static_cast<std::size_t>(y) * SECTION + x] & 0xFF);
    return ink;
}

// What the renderer leaves in a clear target, the character's cell at the same place.
Ink InkOfTheRenderer(TextRenderer& renderer, u32 nCode)
{
    std::vector<u32> target(static_cast<std::size_t>(SECTION) * SECTION, 0);
    const std::string text{static_cast<char>(nCode >> 8), static_cast<char>(nCode & 0xFF)};
    renderer.DrawText(target.data(), SECTION, SECTION, CELL_AT, CELL_AT, text, TextRenderer::TEXT_NO_MARKUP);
    Ink ink;
    for (int y = 0; y < SECTION; ++y)
        for (int x = 0; x < SECTION; ++x)
            ink.Add(y - CELL_AT, target[static_cast<std::size_t>(y) * SECTION + x] >> 24);
    return ink;
}

TEST(WholeGlyphTest, EveryCommonCharacterKeepsEveryRowAndColumnAtTwelveFourteenAndSixteen)
{
    for (const char* pFace : {DEFAULT_FONT_FACE, OUTLINE_FACE})
        for (const int nSize : {12, 14, 16})
        {
            const auto pFace1 =
                host::FontFace::Create(pFace, nSize, 400, host::FontItalic::No, host::FontUnderline::No);
            ASSERT_NE(pFace1, nullptr) << pFace;
            TextRenderer renderer;
            ASSERT_EQ(renderer.Create(), 0);
            FontStyle style;
            std::snprintf(style.m_szFaceName, sizeof(style.m_szFaceName), "%s", pFace);
            style.m_nColour = 0xFFFFFF;
            style.m_nSize = nSize;
            style.m_nAdvance = nSize;
            style.m_nWeight = 400;
            style.m_nAlpha = 255;
            renderer.SetFontStyle(style);
            int nLost = 0;
            for (u32 nLead = 0xB0; nLead <= 0xD7; ++nLead)
                for (u32 nTrail = 0xA1; nTrail <= 0xFE && !(nLead == 0xD7 && nTrail > 0xF9); ++nTrail)
                {
                    const u32 nCode = nLead << 8 | nTrail;
                    const Ink face = InkOfTheFace(*pFace1, nCode, nSize);
                    const Ink drawn = InkOfTheRenderer(renderer, nCode);
                    if (face.nSum != drawn.nSum && nLost++ < 5)
                        ADD_FAILURE() << pFace << " " << nSize << " px: character " << std::hex << nCode
                                      << " lost coverage " << std::dec << face.nSum << " -> " << drawn.nSum;
                }
            EXPECT_EQ(nLost, 0) << pFace << " " << nSize << " px";
        }
}

TEST(WholeGlyphTest, TheIdeographsTopStrokesLieInTheirCells)
{
    // 不 read 个, 天 read 大 and 两 read 内 while the characters stood a row above their cells.
    const u32 codes[] = {0xB2BB /* 不 */, 0xCCEC /* 天 */, 0xC1BD /* 两 */, 0xB9FA /* 国 */};
    for (const char* pFace : {DEFAULT_FONT_FACE, OUTLINE_FACE})
        for (int nSize = 11; nSize <= 16; ++nSize)
        {
            const auto pFont =
                host::FontFace::Create(pFace, nSize, 400, host::FontItalic::No, host::FontUnderline::No);
            ASSERT_NE(pFont, nullptr);
            for (const u32 nCode : codes)
            {
                const Ink ink = InkOfTheFace(*pFont, nCode, nSize);
                EXPECT_GE(ink.nTop, 0) << pFace << " " << nSize << " px, character " << std::hex << nCode;
                EXPECT_LT(ink.nBottom, nSize)
                    << pFace << " " << nSize << " px, character " << std::hex << nCode;
            }
        }
}

TEST(WholeGlyphTest, TheDefaultFacesLettersFitTheHalfAdvance)
{
    // Single-byte characters advance (size + 1) / 2: the default face's letters are that wide.
    for (int nSize = 11; nSize <= 16; ++nSize)
    {
        const auto pFont = host::FontFace::Create(DEFAULT_FONT_FACE, nSize, 400, host::FontItalic::No,
                                                  host::FontUnderline::No);
        ASSERT_NE(pFont, nullptr);
        const int nAdvance = (nSize + 1) / 2;
        for (const char c : std::string("AWMmgil10"))
        {
            std::vector<u32> pixels(static_cast<std::size_t>(SECTION) * SECTION, 0);
            (void)pFont->DrawGlyph(static_cast<u8>(c), nAdvance, pixels.data(), SECTION, SECTION, CELL_AT,
                                   CELL_AT);
            for (int y = 0; y < SECTION; ++y)
                for (int x = 0; x < SECTION; ++x)
                    if ((pixels[static_cast<std::size_t>(y) * SECTION + x] & 0xFF) != 0)
                    {
                        EXPECT_TRUE(x >= CELL_AT && x < CELL_AT + nAdvance)
                            << "'" << c << "' at " << nSize << " px reaches column " << x - CELL_AT;
                    }
        }
    }
}

} // namespace
} // namespace engine::test
