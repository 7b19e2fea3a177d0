#pragma once

#include "host/Types.h"

#include <array>

// One physical tile; -1 marks an empty slot in every tile array.
using TileId = i32;
// 0, 1, 2 the suits, 3 honours, 4 flowers, -1 not a tile.
using TileShape = i32;
// shape * 10 + value: the kind of a tile whatever its copy.
using TileFace = i32;

inline constexpr i32 TILE_FACE_SLOTS = 64;

// How many tiles of each face a hand holds, indexed by face. Copied by value whenever a
// test has to change it.
using TileCounts = std::array<i32, TILE_FACE_SLOTS>;

inline constexpr TileId TILE_NONE = -1;

inline constexpr TileShape SHAPE_NONE = -1;
inline constexpr TileShape SHAPE_HONOUR = 3;
inline constexpr TileShape SHAPE_FLOWER = 4;

// Id ranges, each the end of its range (exclusive).
inline constexpr TileId TILE_ID_SUITS_END = 108;
inline constexpr TileId TILE_ID_HONOURS_END = 136;
inline constexpr TileId TILE_ID_FLOWERS_END = 152;
// FindTileOfFace looks beyond the real tiles, as a game with other shape functions may use them.
inline constexpr TileId TILE_ID_SCAN_END = 168;

inline constexpr TileFace FACE_NONE = 0;
inline constexpr TileFace FACE_WIND_FIRST = 31;
inline constexpr TileFace FACE_WIND_LAST = 34;
inline constexpr TileFace FACE_DRAGON_FIRST = 35;
inline constexpr TileFace FACE_DRAGON_LAST = 37;
// Faces below this are the three suits.
inline constexpr TileFace FACE_HONOUR_FIRST = 30;

// A face that can index a TileCounts. The face of an id that is not a tile (-10) cannot.
[[nodiscard]] constexpr bool IsCountsFace(TileFace face)
{
    return face >= 0 && face < TILE_FACE_SLOTS;
}

// The count of a face, 0 for a face outside the counts: neighbour lookups (f - 2 .. f + 3)
// never read past either end.
[[nodiscard]] constexpr i32 FaceCount(const TileCounts& counts, TileFace face)
{
    return IsCountsFace(face) ? counts[static_cast<std::size_t>(face)] : 0;
}
