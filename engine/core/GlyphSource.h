#pragma once

#include "engine/core/GlyphCache.h"
#include "host/Types.h"
#include "host/media/FontFace.h"

#include <cstddef>
#include <string_view>

namespace engine
{

// The section a character is drawn into: nWidth × nHeight pixels, top row first, with the
// character's cell (its advance wide, the font size high) at (nCellX, nCellY). A face's glyphs
// overhang their cells by a row or a column or two, so the section leaves room around the cell.
struct GlyphSection
{
    u32* pPixels = nullptr;
    int nWidth = 0;
    int nHeight = 0;
    int nCellX = 0;
    int nCellY = 0;
    int nCellWidth = 0;
    int nCellHeight = 0;
};

// Where the glyph renderer gets its characters drawn: a font is made current, then one
// character at a time is drawn as white coverage on black into the renderer's glyph section.
class GlyphSource
{
public:
    virtual ~GlyphSource() = default;

    // Makes the font current; false when no such font can be made (characters then draw nothing).
    virtual bool SelectFont(std::string_view faceName, int nSize, int nWeight, host::FontItalic italic,
                            host::FontUnderline underline) = 0;
    // Draws one character (a byte below 0x80 or lead × 256 + trail) into the section.
    virtual void DrawGlyph(u32 nCode, const GlyphSection& section) = 0;

    // The coverage DrawGlyph would draw into such a section with the current font (its pixels
    // are not touched), when the source keeps it (loaded now if it has to be); null when it
    // keeps none, and the renderer draws through DrawGlyph.
    [[nodiscard]] virtual const GlyphCache::Glyph* FindKeptGlyph(u32 /*nCode*/,
                                                                 const GlyphSection& /*section*/)
    {
        return nullptr;
    }

    // The characters loaded from the font files so far (a source that keeps glyphs drawn
    // before loads fewer than it draws).
    [[nodiscard]] virtual u64 GetGlyphLoadCount() const { return 0; }
    // The bytes of glyphs a source that keeps them may keep; 0 keeps none.
    virtual void SetGlyphCacheCapacity(std::size_t /*nBytes*/) {}
    [[nodiscard]] virtual std::size_t GetGlyphCacheCapacity() const { return 0; }
};

} // namespace engine
