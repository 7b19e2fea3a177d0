#pragma once

#include "engine/core/GlyphSource.h"

#include <memory>

namespace engine
{

// Glyphs from the system's fonts (the host's FreeType faces).
class FontGlyphSource final : public GlyphSource
{
public:
    bool SelectFont(std::string_view faceName, int nSize, int nWeight, host::FontItalic italic,
                    host::FontUnderline underline) override;
    void DrawGlyph(u32 nCode, int nCellWidth, u32* pPixels, int nWidth, int nHeight) override;

private:
    std::unique_ptr<host::FontFace> m_pFont;
};

} // namespace engine
