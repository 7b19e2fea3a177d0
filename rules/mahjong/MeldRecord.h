#pragma once

#include "host/Types.h"

#include <cstddef>
#include <type_traits>

// One meld of a seat. A claimed pung or run holds the two hand tiles, the claimed tile and -1;
// an exposed kong the three hand tiles then the claimed tile; a concealed kong its four tiles;
// an added kong the three tiles of the pung it grew from, then the added tile.
struct MeldRecord
{
    i32 aTiles[4] = {-1, -1, -1, -1};
    i32 nFrom = -1; // seat the claimed tile came from; the seat itself for a concealed or added kong
    i32 aReserved[2] = {0, 0};
};
static_assert(sizeof(MeldRecord) == 28);
static_assert(std::is_trivially_copyable_v<MeldRecord>);
static_assert(offsetof(MeldRecord, nFrom) == 16);
