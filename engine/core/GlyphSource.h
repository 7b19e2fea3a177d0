#pragma once

#include "host/Types.h"
#include "host/media/FontFace.h"

#include <cstddef>
#include <string_view>

namespace engine
{

// Where the glyph renderer gets its characters drawn: a font is made current, then one
// character at a time is drawn as white coverage on black into the renderer's glyph section.
class GlyphSource
{
public:
    virtual ~GlyphSource() = default;

    // Makes the font current; false when no such font can be made (characters then draw nothing).
    virtual bool SelectFont(std::string_view faceName, int nSize, int nWeight, host::FontItalic italic,
                            host::FontUnderline underline) = 0;
    // Draws one character (a byte below 0x80 or lead × 256 + trail) with its cell's top left
    // corner at (0, 0) of a section of nWidth × nHeight pixels.
    virtual void DrawGlyph(u32 nCode, int nCellWidth, u32* pPixels, int nWidth, int nHeight) = 0;

    // The characters loaded from the font files so far (a source that keeps glyphs drawn
    // before loads fewer than it draws).
    [[nodiscard]] virtual u64 GetGlyphLoadCount() const { return 0; }
    // The bytes of glyphs a source that keeps them may keep; 0 keeps none.
    virtual void SetGlyphCacheCapacity(std::size_t /*nBytes*/) {}
};

} // namespace engine
