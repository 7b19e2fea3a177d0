/*
 * Turns the number into text and supplies the digit pictures that show it. The suffix form takes
 * precedence over zero padding.
 */
#include "mahjong/MahjongClockText.h"

#include "engine/core/ResourceRecord.h"

#include <string>

namespace
{

constexpr i32 DIGIT_COUNT = 10;
constexpr i32 PADDED_BELOW = 10;

} // namespace

void CMahjongClockText::Refresh()
{
    if ((GetLayoutFlags() & engine::IMAGEFONT_SUFFIX) != 0)
    {
        SetText(std::to_string(GetValue()) + GetSuffix());
        return;
    }
    const std::string digits = std::to_string(GetValue());
    // With the pad set, 7 becomes "07" and 10 stays "10".
    SetText(m_bZeroPad != 0 && GetValue() < PADDED_BELOW ? "0" + digits : digits);
}

void CMahjongClockText::LoadDigits(std::string_view pictureName)
{
    // Frame 0 sets the cell size for all ten digits.
    const engine::ResourceRecord first = FindResource(pictureName, 0);
    // A one-byte character takes half a cell: the cell of two frames holds a digit per frame.
    SetCellSize(2 * first.width, first.height);
    ClearGlyphs();
    for (i32 d = 0; d < DIGIT_COUNT; ++d)
        AddGlyph(std::to_string(d), FindResource(pictureName, d));
    Refresh();
}

// Only stores the flag; the text changes at the next Refresh.
i32 CMahjongClockText::SetZeroPad(i32 bZeroPad)
{
    m_bZeroPad = bZeroPad;
    return m_bZeroPad;
}
