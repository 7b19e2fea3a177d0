#pragma once

#include "rules/tiles/TileTypes.h"

// Jokers are recognised by face: every tile of a joker's face is a joker. joker1 and joker2
// name the round's (up to two) joker kinds, -1 each when there is none. This game never
// sets RULE_JOKERS; the table model still asks these.

[[nodiscard]] i32 IsJokerTile(TileId id, TileId joker1, TileId joker2, u32 ruleFlags);
// 1 for a face of joker1 or joker2 under RULE_JOKERS; joker2 alone never makes a joker.
[[nodiscard]] i32 IsJokerFace(TileFace face, TileId joker1, TileId joker2, u32 ruleFlags);
// The count of joker1's face; the count of joker2's face is added to count2.
[[nodiscard]] i32 CountJokersInHand(const TileCounts& counts, TileId joker1, TileId joker2, u32 ruleFlags,
                                    i32& count2);
// Writes the face of each joker that is >= 0; returns how many it wrote.
i32 GetJokerFaces(TileId joker1, TileId joker2, u32 ruleFlags, TileFace& face1, TileFace& face2);
// The face whose tiles stand in for joker1's own face under RULE_JOKER_SUBSTITUTE.
[[nodiscard]] TileFace GetJokerSubstituteFace(TileId joker1, TileId joker2, u32 ruleFlags);
[[nodiscard]] TileFace DefaultJokerSubstituteFace(TileFace jokerFace1, TileFace jokerFace2, u32 ruleFlags);
// The face when it is the substitute face, else 0.
[[nodiscard]] TileFace IsJokerSubstituteFace(TileFace face, TileId joker1, TileId joker2, u32 ruleFlags);
[[nodiscard]] TileFace IsJokerSubstituteTile(TileId id, TileId joker1, TileId joker2, u32 ruleFlags);
