#pragma once

#include "host/Types.h"

#include <cstddef>
#include <type_traits>

// One tile of the wall, seven words as the table keeps them and as working copies carry them.
struct WallSlot
{
    i32 nTile = -1;  // never -1 in a built wall
    i32 nShape = -1; // shape of the tile, filled when the wall is built
    i32 nValue = 0;  // value of the tile, filled when the wall is built
    i32 nState = 0;  // one of the TILE_ states below
    i32 nOwner = -1; // seat that holds or held the tile
    i32 nReserved1 = -1;
    i32 nReserved2 = 0;
};
static_assert(sizeof(WallSlot) == 28);
static_assert(std::is_trivially_copyable_v<WallSlot>);
static_assert(offsetof(WallSlot, nState) == 12 && offsetof(WallSlot, nOwner) == 16);

// Where a wall tile is.
constexpr i32 TILE_IN_WALL = 0;
constexpr i32 TILE_HELD = 1;
constexpr i32 TILE_DISCARDED = -1; // also a tile burnt from the front of the wall
constexpr i32 TILE_PICKED = -2;    // only in a working copy of the wall
constexpr i32 TILE_PUNG_HAND = 10;
constexpr i32 TILE_PUNG_CLAIMED = 30;
constexpr i32 TILE_CHI_HAND = 14;
constexpr i32 TILE_CHI_CLAIMED = 34;
constexpr i32 TILE_KONG = 12;
constexpr i32 TILE_KONG_CLAIMED = 32;
constexpr i32 TILE_FLOWER = 16;

// What a state lookup answers for a tile that is not in the wall.
constexpr i32 TILE_STATE_NOT_FOUND = -999999;
