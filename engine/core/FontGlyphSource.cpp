#include "engine/core/FontGlyphSource.h"

namespace engine
{

bool FontGlyphSource::SelectFont(std::string_view faceName, int nSize, int nWeight, host::FontItalic italic,
                                 host::FontUnderline underline)
{
    m_pFont = host::FontFace::Create(faceName, nSize, nWeight, italic, underline);
    return m_pFont != nullptr;
}

void FontGlyphSource::DrawGlyph(u32 nCode, int nCellWidth, u32* pPixels, int nWidth, int nHeight)
{
    if (m_pFont != nullptr)
        m_pFont->DrawGlyph(nCode, nCellWidth, pPixels, nWidth, nHeight);
}

} // namespace engine
