#include "rules/tiles/TileCallbacks.h"

#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/TileFunctions.h"

namespace
{

constexpr TileCallbacks DEFAULT_TILE_CALLBACKS{
    IsFlowerFace, IsHonourFace, IsJokerFace, DefaultJokerSubstituteFace, GetTileShape, GetTileValue};

// Process-wide, written by every table construction and read without a lock: all table
// work runs on the UI thread. Constant-initialised, so that a table built by a static
// initialiser of another file installs its callbacks after the defaults, never before.
constinit TileCallbacks g_tileCallbacks = DEFAULT_TILE_CALLBACKS;

template <typename T>
T OrDefault(T pfn, T pfnDefault)
{
    return pfn != nullptr ? pfn : pfnDefault;
}

} // namespace

TileCallbacks DefaultTileCallbacks()
{
    return DEFAULT_TILE_CALLBACKS;
}

const TileCallbacks& GetTileCallbacks()
{
    return g_tileCallbacks;
}

void InstallTileCallbacks(PfnTileShape pfnShape, PfnTileValue pfnValue, PfnFaceTest pfnIsFlower,
                          PfnFaceTest pfnIsHonour, PfnFaceTest pfnIsJoker, PfnSubstituteFace pfnSubstitute)
{
    const TileCallbacks& defaults = DEFAULT_TILE_CALLBACKS;
    g_tileCallbacks.pfnGetTileShape = OrDefault(pfnShape, defaults.pfnGetTileShape);
    g_tileCallbacks.pfnGetTileValue = OrDefault(pfnValue, defaults.pfnGetTileValue);
    g_tileCallbacks.pfnIsFlowerFace = OrDefault(pfnIsFlower, defaults.pfnIsFlowerFace);
    g_tileCallbacks.pfnIsHonourFace = OrDefault(pfnIsHonour, defaults.pfnIsHonourFace);
    g_tileCallbacks.pfnIsJokerFace = OrDefault(pfnIsJoker, defaults.pfnIsJokerFace);
    g_tileCallbacks.pfnGetJokerSubstituteFace = OrDefault(pfnSubstitute, defaults.pfnGetJokerSubstituteFace);
}
