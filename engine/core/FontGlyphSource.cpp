/*
 * Draws characters by copying kept coverage into the caller's pixels, asking a font face only for
 * those not kept yet. SelectFont finds or makes a face and sets the current face and its id;
 * DrawGlyph and FindKeptGlyph then look the character up under that id, so a font has to be
 * selected first. A miss goes through LoadGlyph, which draws into the shared scratch section, cuts
 * out the smallest box holding the drawing and leaves the scratch clear for the next one.
 */
#include "engine/core/FontGlyphSource.h"

#include <algorithm>

namespace engine
{

namespace
{

// What the face's own plotting does with a coverage over a pixel: the larger of the two, in
// all three channels.
void PlotCoverage(u32& pixel, u8 nCoverage)
{
    // Coverage 0x80 over 0x00404040 gives 0x00808080, while 0x20 leaves that pixel as it is. The
    // top byte ends up zero.
    const u32 nValue = std::max(pixel & 0xFF, u32{nCoverage});
    pixel = nValue | (nValue << 8) | (nValue << 16);
}

void DrawKept(const GlyphCache::Glyph& glyph, u32* pPixels, int nWidth)
{
    const u8* pCoverage = glyph.coverage.data();
    for (i32 nRow = 0; nRow < glyph.nHeight; ++nRow)
    {
        // No clipping is needed: the section's width and height are part of the key, so the kept
        // box was cut from a section of the same size.
        u32* pRow = pPixels + static_cast<std::size_t>(glyph.nTop + nRow) * static_cast<std::size_t>(nWidth) +
                    glyph.nLeft;
        for (i32 nColumn = 0; nColumn < glyph.nWidth; ++nColumn, ++pCoverage)
            if (*pCoverage != 0)
                PlotCoverage(pRow[nColumn], *pCoverage);
    }
}

} // namespace

bool FontGlyphSource::SelectFont(std::string_view faceName, int nSize, int nWeight, host::FontItalic italic,
                                 host::FontUnderline underline)
{
    FontKey key{std::string(faceName), nSize, nWeight, italic, underline};
    auto found = m_fonts.find(key);
    if (found == m_fonts.end())
    {
        // Dropping the faces leaves m_pCurrent dangling until it is set again below.
        if (m_fonts.size() >= MAX_KEPT_FONTS)
            m_fonts.clear();
        // A null face is kept as well, so a font that could not be made is not tried again on each
        // selection. Ids count up instead of being reused, so glyphs kept from a dropped face are
        // not taken for those of a new one.
        KeptFont font{host::FontFace::Create(faceName, nSize, nWeight, italic, underline), m_nNextId++};
        found = m_fonts.emplace(std::move(key), std::move(font)).first;
    }
    m_pCurrent = found->second.pFace.get();
    m_nCurrentId = found->second.nId;
    return m_pCurrent != nullptr;
}

void FontGlyphSource::DrawGlyph(u32 nCode, const GlyphSection& section)
{
    if (section.pPixels == nullptr)
        return;
    if (const GlyphCache::Glyph* pGlyph = FindOrLoad(nCode, section))
        DrawKept(*pGlyph, section.pPixels, section.nWidth);
}

const GlyphCache::Glyph* FontGlyphSource::FindKeptGlyph(u32 nCode, const GlyphSection& section)
{
    // With no room to keep glyphs every one is drawn from its face, as the renderer always could.
    return m_glyphs.GetCapacity() > 0 ? FindOrLoad(nCode, section) : nullptr;
}

const GlyphCache::Glyph* FontGlyphSource::FindOrLoad(u32 nCode, const GlyphSection& section)
{
    if (m_pCurrent == nullptr || section.nWidth <= 0 || section.nHeight <= 0)
        return nullptr;
    // The cell's place and the section's size are in the key because the face draws with them; the
    // pixel pointer is not, so one glyph serves any section of the same shape.
    const GlyphCache::Key key{m_nCurrentId,    nCode,          section.nCellWidth, section.nWidth,
                              section.nHeight, section.nCellX, section.nCellY};
    const GlyphCache::Glyph* pGlyph = m_glyphs.Find(key);
    return pGlyph != nullptr ? pGlyph : &m_glyphs.Add(key, LoadGlyph(nCode, section));
}

GlyphCache::Glyph FontGlyphSource::LoadGlyph(u32 nCode, const GlyphSection& section)
{
    ++m_nGlyphLoads;
    const int nWidth = section.nWidth;
    const int nHeight = section.nHeight;
    const std::size_t nPixels = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight);
    if (m_scratch.size() < nPixels)
        m_scratch.resize(nPixels, 0);
    (void)m_pCurrent->DrawGlyph(nCode, section.nCellWidth, m_scratch.data(), nWidth, nHeight, section.nCellX,
                                section.nCellY);
    // The box starts inside out, so a character without a lit pixel still has nLeft >= nRight
    // afterwards. Lit columns 3 to 7 give nLeft 3 and nRight 8, a width of 5.
    int nLeft = nWidth;
    int nTop = nHeight;
    int nRight = 0;
    int nBottom = 0;
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            if (m_scratch[static_cast<std::size_t>(y) * nWidth + x] != 0)
            {
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x + 1);
                nTop = std::min(nTop, y);
                nBottom = std::max(nBottom, y + 1);
            }
    GlyphCache::Glyph glyph;
    if (nLeft >= nRight)
        return glyph;
    glyph = {nLeft, nTop, nRight - nLeft, nBottom - nTop, {}};
    glyph.coverage.reserve(static_cast<std::size_t>(glyph.nWidth) * static_cast<std::size_t>(glyph.nHeight));
    for (int y = nTop; y < nBottom; ++y)
    {
        u32* pRow = m_scratch.data() + static_cast<std::size_t>(y) * nWidth;
        for (int x = nLeft; x < nRight; ++x)
            glyph.coverage.push_back(static_cast<u8>(pRow[x] & 0xFF));
        // Clearing the box is enough, since nothing outside it was lit.
        std::fill(pRow + nLeft, pRow + nRight, 0u);
    }
    return glyph;
}

} // namespace engine
