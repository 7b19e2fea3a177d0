#pragma once

#include "rules/tiles/TileTypes.h"

// A test on a face (flower, honour, joker): non-zero when it holds.
using PfnFaceTest = i32 (*)(TileFace face, TileId joker1, TileId joker2, u32 ruleFlags);
using PfnSubstituteFace = TileFace (*)(TileFace jokerFace1, TileFace jokerFace2, u32 ruleFlags);
using PfnTileShape = TileShape (*)(TileId id, u32 ruleFlags);
using PfnTileValue = i32 (*)(TileId id, u32 ruleFlags);

// The six judgements a game may replace. Every tile function reads them, so a game that
// installs its own shape or value function changes every face of the library at once.
struct TileCallbacks
{
    PfnFaceTest pfnIsFlowerFace = nullptr;
    PfnFaceTest pfnIsHonourFace = nullptr;
    PfnFaceTest pfnIsJokerFace = nullptr;
    PfnSubstituteFace pfnGetJokerSubstituteFace = nullptr;
    PfnTileShape pfnGetTileShape = nullptr;
    PfnTileValue pfnGetTileValue = nullptr;
};

// The library's own functions for all six.
[[nodiscard]] TileCallbacks DefaultTileCallbacks();

// The pointers in force for the whole process. They start with the defaults.
[[nodiscard]] const TileCallbacks& GetTileCallbacks();

// Every table construction overwrites all six, in its constructor's argument order; the
// last table built wins. A null pointer puts that slot's default in place, so that no
// judgement is ever left without a function.
void InstallTileCallbacks(PfnTileShape pfnShape, PfnTileValue pfnValue, PfnFaceTest pfnIsFlower,
                          PfnFaceTest pfnIsHonour, PfnFaceTest pfnIsJoker, PfnSubstituteFace pfnSubstitute);
