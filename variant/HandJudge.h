#pragma once

#include "host/Types.h"
#include "rules/tiles/HuResult.h"
#include "rules/tiles/TileTypes.h"
#include "rules/variant/VariantTable.h"

#include <span>
#include <vector>

// One judgement of my hand as the views make it: a rule table of the game's standard values with
// fan minimum 0 and cap 20, given my chair's hand counts and the faces a dancer shows before each
// question. It lives as long as the judgement that built it.
class CHandJudge
{
public:
    // The hu search's context of the dancer's automatic choice, and the first id of the pairs it
    // puts in for the hand's own to see whether the wait needs them.
    static constexpr u32 AUTO_SHOW_CONTEXT = 0x40000000;
    static constexpr TileId FIRST_STAND_IN = 108;

    explicit CHandJudge(i32 nChair);

    [[nodiscard]] static TileFace FaceOf(TileId tile);
    // The faces of the tiles; entries outside the tiles are left out.
    [[nodiscard]] static TileCounts CountsOf(std::span<const TileId> tiles);

    // The hand wins on some tile, made of the shown faces and that tile where any are shown.
    [[nodiscard]] bool IsReady(const TileCounts& hand, const TileCounts& shown = {});
    // Every winning tile in candidate order, the best result; the best value, 0 for none.
    i32 FindWinningTiles(const TileCounts& hand, const TileCounts& shown, u32 nContext,
                         std::vector<TileId>& tiles, HuResult& best);
    // The tiles whose throw leaves the rest of them ready, in their order.
    [[nodiscard]] std::vector<TileId> FindSingableTiles(std::span<const TileId> hand);
    // The faces a dancer shows of the hand: it without the sets, the pairs and (for one wait on
    // seven pairs) the fours that its winning tiles do not need.
    [[nodiscard]] TileCounts ChooseShownFaces(const TileCounts& hand);
    // A kong of the face, all four of them in the hand, leaves its winning tiles as they were.
    [[nodiscard]] bool KongKeepsWaits(TileCounts hand, const TileCounts& shown, TileFace face);

private:
    // The first set of the result that the hand can do without, taken off; false when none.
    bool DropUnneededSet(TileCounts& hand, const std::vector<TileId>& waits, HuResult& result, i32& nBest);
    // The same for a suited pair, which a pair of stand-ins replaces.
    bool ReplaceUnneededPair(TileCounts& hand, const std::vector<TileId>& waits, HuResult& result, i32 nBest,
                             TileId& standIn);

    CVariantTable m_table;
    i32 m_nChair = 0;
};
