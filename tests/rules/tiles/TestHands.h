#pragma once

#include "rules/tiles/TileFunctions.h"

#include <initializer_list>

// Hands written as faces: 1-9, 11-19, 21-29 the suits, 31-37 the honours, 41-56 flowers.
inline TileCounts CountsOf(std::initializer_list<TileFace> faces)
{
    TileCounts counts{};
    for (const TileFace face : faces)
    {
        ++counts[static_cast<std::size_t>(face)];
    }
    return counts;
}

// The lowest id of a face.
inline TileId Tile(TileFace face)
{
    return FindTileOfFace(face, 0);
}

// A TileCounts between guard words, so that a test sees any write outside it and the
// sanitizers see any read of a face that is not a tile.
struct GuardedCounts
{
    static constexpr i32 GUARD = 0x5a5a5a5a;
    i32 nBefore[16] = {GUARD, GUARD, GUARD, GUARD, GUARD, GUARD, GUARD, GUARD,
                       GUARD, GUARD, GUARD, GUARD, GUARD, GUARD, GUARD, GUARD};
    TileCounts counts{};
    i32 nAfter[16] = {GUARD, GUARD, GUARD, GUARD, GUARD, GUARD, GUARD, GUARD,
                      GUARD, GUARD, GUARD, GUARD, GUARD, GUARD, GUARD, GUARD};

    bool AreGuardsIntact() const
    {
        for (i32 i = 0; i < 16; ++i)
        {
            if (nBefore[i] != GUARD || nAfter[i] != GUARD)
            {
                return false;
            }
        }
        return true;
    }
};
