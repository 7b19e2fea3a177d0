#pragma once

#include "engine/core/GlyphSource.h"

#include <compare>
#include <map>
#include <memory>
#include <string>

namespace engine
{

// Glyphs from the system's fonts (the host's FreeType faces). Finding and opening a face costs
// far more than a text's markup switching between a few sizes, so the faces made are kept.
class FontGlyphSource final : public GlyphSource
{
public:
    static constexpr std::size_t MAX_KEPT_FONTS = 32;

    bool SelectFont(std::string_view faceName, int nSize, int nWeight, host::FontItalic italic,
                    host::FontUnderline underline) override;
    void DrawGlyph(u32 nCode, int nCellWidth, u32* pPixels, int nWidth, int nHeight) override;

private:
    struct FontKey
    {
        std::string face;
        int nSize = 0;
        int nWeight = 0;
        host::FontItalic italic = host::FontItalic::No;
        host::FontUnderline underline = host::FontUnderline::No;

        auto operator<=>(const FontKey&) const = default;
    };

    std::map<FontKey, std::unique_ptr<host::FontFace>> m_fonts;
    host::FontFace* m_pCurrent = nullptr;
};

} // namespace engine
