#pragma once

#include "host/Types.h"

#include <memory>
#include <string>
#include <string_view>

namespace host
{

enum class FontItalic
{
    No,
    Yes
};

enum class FontUnderline
{
    No,
    Yes
};

// One font as the game asks for it: a face name (GBK), a character height in pixels, a weight
// (700 bold), italic and underline. The face is found through the project's fontconfig file,
// which maps the game's Chinese face names onto the installed CJK fonts.
class FontFace
{
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Null when no font file can be found or opened.
    [[nodiscard]] static std::unique_ptr<FontFace> Create(std::string_view faceName, int nSize, int nWeight,
                                                          FontItalic italic, FontUnderline underline);

    // Draws one character, given as its GBK code (a byte below 0x80 or lead × 256 + trail), as
    // white coverage on black into a 32-bit pixel section of nWidth × nHeight pixels, top row
    // first, the character cell's top left corner at (nCellX, nCellY). The cell is the font size
    // high and nCellWidth wide; an underline spans the cell. A glyph keeps every row and column
    // it has, even where it overhangs its cell, as far as the section reaches. Answers whether
    // anything was drawn.
    bool DrawGlyph(u32 nCode, int nCellWidth, u32* pPixels, int nWidth, int nHeight, int nCellX = 0,
                   int nCellY = 0);

    // The family fontconfig chose (UTF-8).
    [[nodiscard]] const std::string& GetFamily() const;

private:
    struct State;
    explicit FontFace(std::unique_ptr<State> pState);

    std::unique_ptr<State> m_pState;
};

} // namespace host
