#pragma once

#include "host/Types.h"

#include <span>
#include <string_view>
#include <type_traits>

// The texts of one row of the result dialog, copied into a row as a whole: a player's line of
// the user list, and a fan's line of the fan list. Each text field holds a NUL-terminated GBK
// text.
struct ResultPlayerLine
{
    static constexpr std::size_t STATUS_BYTES = 64;
    static constexpr std::size_t NAME_BYTES = 32;

    i32 nTotal = 0; // the seat's silver change of the hand
    i32 nScore = 0; // the seat's score change, kept but not drawn
    char szStatus[STATUS_BYTES] = {};
    char szName[NAME_BYTES] = {};
    i32 nGang = 0; // silver won or paid through kongs
};
static_assert(sizeof(ResultPlayerLine) == 108 && std::is_trivially_copyable_v<ResultPlayerLine>);

struct ResultFanLine
{
    static constexpr std::size_t NAME_BYTES = 40;

    i32 nValue = 0;
    char szName[NAME_BYTES] = {};
};
static_assert(sizeof(ResultFanLine) == 44 && std::is_trivially_copyable_v<ResultFanLine>);

// The text into the field with its terminating NUL; a text too long for it is cut at a whole
// GBK character and marked as cut.
void CopyCellText(std::span<char> field, std::string_view text);
// The field's text up to its NUL, or the whole field when it holds none.
[[nodiscard]] std::string_view CellText(std::span<const char> field);
