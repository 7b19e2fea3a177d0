/*
 * Turns tile ids into shapes, values and faces, and does the counting, collecting and testing of
 * hands on those faces. GetTileFace is the hinge: it asks the installed callbacks, so the
 * functions here that start from an id follow a game's replacements, while GetTileShape,
 * GetTileValue, IsFlowerFace and IsHonourFace are the defaults behind them. The state read is the
 * process-wide callback table, so the same id can give another face once other callbacks are
 * installed.
 */
#include "rules/tiles/TileFunctions.h"

#include "rules/tiles/TileCallbacks.h"

namespace
{

constexpr i32 SUIT_VALUES = 9;
constexpr i32 HONOUR_VALUES = 7;
// One below the first flower id, so that flower values start at 1: id 136 gives 1 and id 151 gives
// 16.
constexpr TileId FLOWER_VALUE_BASE = TILE_ID_HONOURS_END - 1;

} // namespace

TileShape GetTileShape(TileId id, [[maybe_unused]] u32 ruleFlags)
{
    // From the lowest range up, so that a negative id is never a tile.
    if (id < 0)
    {
        return SHAPE_NONE;
    }
    if (id < TILE_ID_SUITS_END)
    {
        // Four copies of nine values make 36 ids a suit: id 40 is shape 1.
        return id / (4 * SUIT_VALUES);
    }
    if (id < TILE_ID_HONOURS_END)
    {
        return SHAPE_HONOUR;
    }
    if (id < TILE_ID_FLOWERS_END)
    {
        return SHAPE_FLOWER;
    }
    return SHAPE_NONE;
}

i32 GetTileValue(TileId id, [[maybe_unused]] u32 ruleFlags)
{
    if (id < 0)
    {
        return 0;
    }
    if (id < TILE_ID_SUITS_END)
    {
        // Ids run through the nine values before the next copy begins, so copies lie 9 apart: id
        // 40 gives 40 % 9 + 1 = 5, face 15 with its shape.
        return id % SUIT_VALUES + 1;
    }
    if (id < TILE_ID_HONOURS_END)
    {
        return (id - TILE_ID_SUITS_END) % HONOUR_VALUES + 1;
    }
    if (id < TILE_ID_FLOWERS_END)
    {
        return id - FLOWER_VALUE_BASE;
    }
    return 0;
}

TileFace GetTileFace(TileId id, u32 ruleFlags)
{
    const TileCallbacks& callbacks = GetTileCallbacks();
    return callbacks.pfnGetTileShape(id, ruleFlags) * 10 + callbacks.pfnGetTileValue(id, ruleFlags);
}

TileFace MakeFace(TileShape shape, i32 value)
{
    // The value has no upper limit, as flower values pass 9: shape 4 with value 16 makes face 56.
    if (shape < 0 || value < 1)
    {
        return FACE_NONE;
    }
    return shape * 10 + value;
}

TileId FindTileOfFace(TileFace face, u32 ruleFlags)
{
    // Scanning upwards makes the lowest copy win: with the default callbacks face 15 is found at
    // id 40, not at 49.
    for (TileId id = 0; id < TILE_ID_SCAN_END; ++id)
    {
        if (GetTileFace(id, ruleFlags) == face)
        {
            return id;
        }
    }
    return TILE_NONE;
}

i32 IsSameFace(TileId id1, TileId id2, u32 ruleFlags)
{
    // Two ids that are not tiles share face -10 under the default callbacks, so two empty slots
    // compare as the same.
    return GetTileFace(id1, ruleFlags) == GetTileFace(id2, ruleFlags) ? 1 : 0;
}

i32 CountFaces(std::span<const TileId> tiles, TileCounts& counts, u32 ruleFlags)
{
    i32 nAdded = 0;
    for (const TileId id : tiles)
    {
        if (id < 0)
        {
            continue;
        }
        // An id past the real tiles has no face that indexes the counts: it is skipped
        // like an empty slot rather than written below the array.
        const TileFace face = GetTileFace(id, ruleFlags);
        if (!IsCountsFace(face))
        {
            continue;
        }
        ++counts[static_cast<std::size_t>(face)];
        ++nAdded;
    }
    return nAdded;
}

i32 CollectSameFaceTiles(std::span<const TileId> tiles, TileId id, std::span<TileId> out, u32 ruleFlags)
{
    return CollectTilesOfFace(tiles, GetTileFace(id, ruleFlags), out, ruleFlags);
}

i32 CollectTilesOfFace(std::span<const TileId> tiles, TileFace face, std::span<TileId> out, u32 ruleFlags)
{
    std::size_t nCopied = 0;
    for (const TileId id : tiles)
    {
        // Tested before each write, so a full out ends the copying; slots beyond the returned
        // number keep their old contents.
        if (nCopied >= out.size())
        {
            break;
        }
        if (id >= 0 && GetTileFace(id, ruleFlags) == face)
        {
            out[nCopied++] = id;
        }
    }
    return static_cast<i32>(nCopied);
}

void ClearMeldTiles(std::span<TileId, 4> slots)
{
    for (TileId& slot : slots)
    {
        slot = TILE_NONE;
    }
}

i32 IsFlowerTile(TileId id, TileId joker1, TileId joker2, u32 ruleFlags)
{
    return GetTileCallbacks().pfnIsFlowerFace(GetTileFace(id, ruleFlags), joker1, joker2, ruleFlags);
}

i32 IsFlowerFace(TileFace face, [[maybe_unused]] TileId joker1, [[maybe_unused]] TileId joker2,
                 [[maybe_unused]] u32 ruleFlags)
{
    // At or above, not equal: flower values over 9 carry into the tens, so faces 50 to 56 divide
    // to 5.
    return face / 10 >= SHAPE_FLOWER ? 1 : 0;
}

i32 IsHonourFace(TileFace face, [[maybe_unused]] TileId joker1, [[maybe_unused]] TileId joker2, u32 ruleFlags)
{
    return IsWindFace(face, ruleFlags) != 0 || IsDragonFace(face, ruleFlags) != 0 ? 1 : 0;
}

TileFace IsWindFace(TileFace face, [[maybe_unused]] u32 ruleFlags)
{
    return face >= FACE_WIND_FIRST && face <= FACE_WIND_LAST ? face : FACE_NONE;
}

TileFace IsDragonFace(TileFace face, [[maybe_unused]] u32 ruleFlags)
{
    return face >= FACE_DRAGON_FIRST && face <= FACE_DRAGON_LAST ? face : FACE_NONE;
}

i32 Is258Face(TileFace face)
{
    // Honours must be ruled out first, since a face such as 32 also ends in 2.
    if (face <= 0 || face >= FACE_HONOUR_FIRST)
    {
        return 0;
    }
    const i32 nValue = face % 10;
    return nValue == 2 || nValue == 5 || nValue == 8 ? 1 : 0;
}

i32 CountFlowersInCounts(const TileCounts& counts, TileId joker1, TileId joker2, u32 ruleFlags)
{
    const PfnFaceTest pfnIsFlower = GetTileCallbacks().pfnIsFlowerFace;
    i32 nFlowers = 0;
    if (pfnIsFlower == IsFlowerFace)
    {
        // The library's own test: the faces of the flower shape and above, summed without a call.
        for (TileFace face = SHAPE_FLOWER * 10; face < TILE_FACE_SLOTS; ++face)
        {
            nFlowers += counts[static_cast<std::size_t>(face)];
        }
        return nFlowers;
    }
    // A replaced test may accept any face, so the scan covers every slot, not just those from 40
    // up.
    for (TileFace face = 0; face < TILE_FACE_SLOTS; ++face)
    {
        // An empty face adds nothing whatever the test says; most of a hand's faces are empty.
        const i32 n = counts[static_cast<std::size_t>(face)];
        if (n != 0 && pfnIsFlower(face, joker1, joker2, ruleFlags) != 0)
        {
            nFlowers += n;
        }
    }
    return nFlowers;
}
