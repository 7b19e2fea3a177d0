#pragma once

#include "host/Types.h"
#include "host/media/FontFace.h"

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
};

} // namespace engine
