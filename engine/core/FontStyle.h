#pragma once

#include "host/Types.h"

#include <type_traits>

namespace engine
{

// The text style a text object keeps and copies in and out of the glyph renderer: twenty words.
struct FontStyle
{
    static constexpr int FACE_NAME_SIZE = 32;

    char m_szFaceName[FACE_NAME_SIZE] = {}; // GBK, NUL-terminated
    u32 m_nColour = 0;                      // 0x00BBGGRR; the top byte is carried along
    i32 m_nSize = 0;                        // character cell height in pixels, at most 300
    i32 m_nAdvance = 0;                     // advance of a double-byte character (= size)
    i32 m_nWeight = 0;                      // 700 bold
    i32 m_nPitch = 0;                       // extra pixels between two characters of a line
    i32 m_nRowSpace = 0;                    // extra pixels between two lines
    i32 m_nLeftMargin = 0;                  // first pixel column of every line
    i32 m_nRightMargin = 0;                 // pixels kept free at the right edge
    i32 m_nWrap = 0;                        // non-zero: continue on a new line at the right edge
    i32 m_nUnderline = 0;
    i32 m_nItalic = 0;
    i32 m_nAlpha = 0; // 0..255 opacity; 255 draws at full coverage
};
static_assert(sizeof(FontStyle) == 80);
static_assert(std::is_trivially_copyable_v<FontStyle>);

} // namespace engine
