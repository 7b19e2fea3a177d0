#pragma once

#include "host/Types.h"

#include <array>

// The variant's fan rows: a value and a 16-byte GBK name per row, same index. The counters
// of a HuResult (words 4-35) follow this order, and the views show them by these names.
inline constexpr int FAN_ROWS = 32;
inline constexpr int FAN_NAME_BYTES = 16;

struct FanTable
{
    std::array<i32, FAN_ROWS> aValues;
    std::array<std::array<char, FAN_NAME_BYTES>, FAN_ROWS> aNames;
};

// Rows the fan counting writes.
enum FanRow : int
{
    FAN_ROW_PLAIN = 0,
    FAN_ROW_SEVEN_PAIRS = 1,
    FAN_ROW_DRAGON_SEVEN_PAIRS = 2,
    FAN_ROW_ALL_PUNGS = 3,
    FAN_ROW_ONE_SUIT = 4,
    FAN_ROW_TERMINALS = 5,
    FAN_ROW_TWO_FIVE_EIGHT = 6,
    FAN_ROW_ROOT = 7,
    FAN_ROW_WIN_AFTER_KONG = 8,
    FAN_ROW_DISCARD_AFTER_KONG = 9,
    FAN_ROW_ROB_KONG = 10,
    FAN_ROW_HEAVENLY = 11,
    FAN_ROW_EARTHLY = 12,
    FAN_ROW_KONG = 13,
    FAN_ROW_CLOSED_WAIT = 14,
    FAN_ROW_EDGE_WAIT = 15,
    FAN_ROW_PAIR_WAIT = 16,
    FAN_ROW_EXPOSED_RETURN = 17,
    FAN_ROW_CONCEALED_RETURN = 18,
    FAN_ROW_FOUR_MELDS_OUT = 19,
    FAN_ROW_TIAN_JIAO = 20,
    FAN_ROW_PHOENIX_SEVEN_PAIRS = 21,
    FAN_ROW_SING = 22,
    FAN_ROW_DANCE = 23,
    FAN_ROW_MISSING_SUIT = 25,
};

extern const FanTable FAN_TABLE;

// The value of a row, 0 outside the table.
[[nodiscard]] i32 FanValue(int nRow);
