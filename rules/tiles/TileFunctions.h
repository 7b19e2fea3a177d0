#pragma once

#include "rules/tiles/TileTypes.h"

#include <span>

// Tile encoding and the small functions on tiles, faces and counts. No function keeps
// state or reports an error: an id that is not a tile has shape -1, value 0, face -10.

[[nodiscard]] TileShape GetTileShape(TileId id, u32 ruleFlags);
[[nodiscard]] i32 GetTileValue(TileId id, u32 ruleFlags);
// Through the installed shape and value callbacks.
[[nodiscard]] TileFace GetTileFace(TileId id, u32 ruleFlags);
// shape * 10 + value; 0 when shape < 0 or value < 1.
[[nodiscard]] TileFace MakeFace(TileShape shape, i32 value);
// The lowest id whose face is face, -1 when none.
[[nodiscard]] TileId FindTileOfFace(TileFace face, u32 ruleFlags);
[[nodiscard]] i32 IsSameFace(TileId id1, TileId id2, u32 ruleFlags);

// Adds 1 to counts[face] for each tile (empty slots skipped, counts not cleared first);
// returns how many it added.
i32 CountFaces(std::span<const TileId> tiles, TileCounts& counts, u32 ruleFlags);
// Copies, in array order, the tiles of id's face (or of face) into out, at most out.size();
// returns the number copied.
i32 CollectSameFaceTiles(std::span<const TileId> tiles, TileId id, std::span<TileId> out, u32 ruleFlags);
i32 CollectTilesOfFace(std::span<const TileId> tiles, TileFace face, std::span<TileId> out, u32 ruleFlags);
void ClearMeldTiles(std::span<TileId, 4> slots);

[[nodiscard]] i32 IsFlowerTile(TileId id, TileId joker1, TileId joker2, u32 ruleFlags);
[[nodiscard]] i32 IsFlowerFace(TileFace face, TileId joker1, TileId joker2, u32 ruleFlags);
[[nodiscard]] i32 IsHonourFace(TileFace face, TileId joker1, TileId joker2, u32 ruleFlags);
// The face itself when it is a wind (or a dragon), else 0.
[[nodiscard]] TileFace IsWindFace(TileFace face, u32 ruleFlags);
[[nodiscard]] TileFace IsDragonFace(TileFace face, u32 ruleFlags);
[[nodiscard]] i32 Is258Face(TileFace face);
[[nodiscard]] i32 CountFlowersInCounts(const TileCounts& counts, TileId joker1, TileId joker2, u32 ruleFlags);
