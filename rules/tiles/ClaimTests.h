#pragma once

#include "rules/tiles/TileTypes.h"

#include <optional>
#include <span>

// Whether a seat may pung, run, kong or lay out a flower with one tile, in two layers: a
// test on counts (the tile itself not in them) and a wrapper on a hand that also lists the
// hand tiles to use. Each answers its claim bit or 0. The wrappers first set hand.size()
// entries of out to -1 (as many as out holds), whatever the test answers.

// How SplitJokersFromCounts treats the jokers of a hand.
enum class KeepNatural
{
    No,  // the jokers always come out of the counts
    Yes, // under RULE_JOKER_MELDS they stay in as the ordinary tiles they are
};

[[nodiscard]] i32 TestPengOnCounts(const TileCounts& counts, TileId id, TileId joker1, TileId joker2,
                                   u32 ruleFlags);
[[nodiscard]] i32 TestMingGangOnCounts(const TileCounts& counts, TileId id, TileId joker1, TileId joker2,
                                       u32 ruleFlags);
[[nodiscard]] i32 TestChiOnCounts(const TileCounts& counts, TileId id, TileId joker1, TileId joker2,
                                  u32 ruleFlags);
// The lowest face held exactly four times; id is not read.
[[nodiscard]] i32 FindAnGangOnCounts(const TileCounts& counts, TileId id, TileId joker1, TileId joker2,
                                     u32 ruleFlags, TileFace& face);
[[nodiscard]] i32 TestFlowerOnCounts(const TileCounts& counts, TileId id, TileId joker1, TileId joker2,
                                     u32 ruleFlags);

// On success out holds the first two (three) hand tiles of id's face, in hand order.
[[nodiscard]] i32 CanPeng(std::span<const TileId> hand, TileId id, TileId joker1, TileId joker2,
                          u32 ruleFlags, std::span<TileId> out);
[[nodiscard]] i32 CanMingGang(std::span<const TileId> hand, TileId id, TileId joker1, TileId joker2,
                              u32 ruleFlags, std::span<TileId> out);
// out lists every pair of hand tiles that makes a run with id, until it holds hand.size()
// entries; the answer is the test on the whole hand.
[[nodiscard]] i32 CanChi(std::span<const TileId> hand, TileId id, TileId joker1, TileId joker2, u32 ruleFlags,
                         std::span<TileId> out);
[[nodiscard]] i32 FindAnGangTiles(std::span<const TileId> hand, TileId id, TileId joker1, TileId joker2,
                                  u32 ruleFlags, std::span<TileId> out);
[[nodiscard]] i32 CanAnGang(std::span<const TileId> hand, TileId joker1, TileId joker2, u32 ruleFlags,
                            std::span<TileId> out);

// The face SplitJokersFromCounts adds for id, none when id is no tile.
[[nodiscard]] std::optional<TileFace> GetAddedTileFace(TileId id, u32 ruleFlags);
// Adds the tile (when it is one) and takes the jokers out of counts; face receives the
// tile's face (0 for no tile), jokers2 the second kind's jokers. Returns the first kind's.
i32 SplitJokersFromCounts(TileCounts& counts, TileId id, TileId joker1, TileId joker2, TileFace& face,
                          u32 ruleFlags, KeepNatural keepNatural, i32& jokers2);
// 1 when counts hold a run through face.
[[nodiscard]] i32 TestRunOnCounts(const TileCounts& counts, TileFace face, TileId joker1, TileId joker2,
                                  u32 ruleFlags);
[[nodiscard]] i32 CanFormRun(const TileCounts& counts, TileFace face);
[[nodiscard]] i32 CanFormHonourRun(const TileCounts& counts, TileFace face, TileId joker1, TileId joker2,
                                   u32 ruleFlags);
