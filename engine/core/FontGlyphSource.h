#pragma once

#include "engine/core/GlyphCache.h"
#include "engine/core/GlyphSource.h"

#include <compare>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

// Glyphs from the system's fonts (the host's FreeType faces). Finding and opening a face costs
// far more than a text's markup switching between a few sizes, so the faces made are kept; and
// loading and rendering a character costs far more than copying its coverage, so the glyphs
// drawn are kept too, and drawn again exactly as the face drew them.
class FontGlyphSource final : public GlyphSource
{
public:
    static constexpr std::size_t MAX_KEPT_FONTS = 32;

    bool SelectFont(std::string_view faceName, int nSize, int nWeight, host::FontItalic italic,
                    host::FontUnderline underline) override;
    void DrawGlyph(u32 nCode, const GlyphSection& section) override;
    [[nodiscard]] const GlyphCache::Glyph* FindKeptGlyph(u32 nCode, const GlyphSection& section) override;
    [[nodiscard]] u64 GetGlyphLoadCount() const override { return m_nGlyphLoads; }
    void SetGlyphCacheCapacity(std::size_t nBytes) override { m_glyphs.SetCapacity(nBytes); }
    [[nodiscard]] std::size_t GetGlyphCacheCapacity() const override { return m_glyphs.GetCapacity(); }

    [[nodiscard]] const GlyphCache& GetGlyphCache() const { return m_glyphs; }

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
    struct KeptFont
    {
        std::unique_ptr<host::FontFace> pFace;
        u32 nId = 0;
    };

    // The kept glyph, loaded and kept first when it is not; null without a font or a size.
    [[nodiscard]] const GlyphCache::Glyph* FindOrLoad(u32 nCode, const GlyphSection& section);
    // The face's drawing of the character, taken from a clear section of the same shape.
    [[nodiscard]] GlyphCache::Glyph LoadGlyph(u32 nCode, const GlyphSection& section);

    std::map<FontKey, KeptFont> m_fonts;
    host::FontFace* m_pCurrent = nullptr;
    u32 m_nCurrentId = 0;
    u32 m_nNextId = 1;
    GlyphCache m_glyphs;
    std::vector<u32> m_scratch; // clear between glyphs
    u64 m_nGlyphLoads = 0;
};

} // namespace engine
