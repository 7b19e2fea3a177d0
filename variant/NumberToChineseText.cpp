/*
 * Builds the text from a digit table, with "N" outside 0 to 20.
 */
#include "variant/NumberToChineseText.h"

#include <array>
#include <cstddef>

namespace
{

constexpr std::array<const char*, 11> DIGITS = {"零", "一", "二", "三", "四", "五",
                                                "六", "七", "八", "九", "十"};
constexpr i32 TEN = 10;
constexpr i32 TWENTY = 20;

} // namespace

std::string NumberToChineseText(i32 nNumber)
{
    if (nNumber < 0 || nNumber > TWENTY)
        return "N";
    if (nNumber <= TEN)
        return DIGITS[static_cast<std::size_t>(nNumber)];
    // 20 is "二" and "十"; the rule below would index past the table.
    if (nNumber == TWENTY)
        return std::string(DIGITS[2]) + DIGITS[TEN];
    // 17 gives "十" followed by "七".
    return std::string(DIGITS[TEN]) + DIGITS[static_cast<std::size_t>(nNumber - TEN)];
}
