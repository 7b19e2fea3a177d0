#pragma once

#include "engine/core/GlyphSource.h"
#include "host/Types.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace engine::test
{

// Draws every character as a solid white cell of its advance, so that a size, colour, margin or
// break that took effect shows in the pixels, and remembers which characters were drawn.
class CellGlyphs : public GlyphSource
{
public:
    explicit CellGlyphs(std::vector<u32>& drawn) : m_drawn(drawn) {}
    bool SelectFont(std::string_view, int, int, host::FontItalic, host::FontUnderline) override
    {
        return true;
    }
    void DrawGlyph(u32 nCode, const GlyphSection& section) override
    {
        m_drawn.push_back(nCode);
        for (int y = section.nCellY; y < section.nCellY + section.nCellHeight; ++y)
            std::fill_n(section.pPixels + static_cast<std::size_t>(y) * section.nWidth + section.nCellX,
                        section.nCellWidth, 0xFFFFFFFFu);
    }

private:
    std::vector<u32>& m_drawn;
};

} // namespace engine::test
