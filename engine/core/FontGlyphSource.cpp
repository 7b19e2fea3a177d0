#include "engine/core/FontGlyphSource.h"

namespace engine
{

bool FontGlyphSource::SelectFont(std::string_view faceName, int nSize, int nWeight, host::FontItalic italic,
                                 host::FontUnderline underline)
{
    FontKey key{std::string(faceName), nSize, nWeight, italic, underline};
    auto found = m_fonts.find(key);
    if (found == m_fonts.end())
    {
        if (m_fonts.size() >= MAX_KEPT_FONTS)
            m_fonts.clear();
        auto pFont = host::FontFace::Create(faceName, nSize, nWeight, italic, underline);
        found = m_fonts.emplace(std::move(key), std::move(pFont)).first;
    }
    m_pCurrent = found->second.get();
    return m_pCurrent != nullptr;
}

void FontGlyphSource::DrawGlyph(u32 nCode, int nCellWidth, u32* pPixels, int nWidth, int nHeight)
{
    if (m_pCurrent != nullptr)
        m_pCurrent->DrawGlyph(nCode, nCellWidth, pPixels, nWidth, nHeight);
}

} // namespace engine
