#include "rules/tiles/HuCheck.h"

#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/ClaimTests.h"
#include "rules/tiles/HandDecomposition.h"
#include "rules/tiles/HandShapes.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/HuWaitChecks.h"
#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/PlainHuCheck.h"
#include "rules/tiles/RuleFlags.h"
#include "rules/tiles/SuitSplits.h"
#include "rules/tiles/TileCallbacks.h"
#include "rules/tiles/TileFunctions.h"

#include <optional>

namespace
{

struct ShapeInput
{
    const TileCounts& counts;
    TileId tile = TILE_NONE;
    TileId joker1 = TILE_NONE;
    TileId joker2 = TILE_NONE;
    u32 ruleFlags = 0;
    u32 patternFlags = 0;
    HuResult& result;
    u32 context = 0;
};

i32 DecomposeWithTile(const ShapeInput& in, KeepNatural keepNatural)
{
    TileCounts work = in.counts;
    TileFace face = FACE_NONE;
    i32 nPool2 = 0;
    const i32 nPool1 =
        SplitJokersFromCounts(work, in.tile, in.joker1, in.joker2, face, in.ruleFlags, keepNatural, nPool2);
    // Kept as the tiles they are (under RULE_JOKER_MELDS) the jokers leave both pools empty.
    return DecomposeHand(work, nPool1, nPool2, in.joker1, in.joker2, face, in.ruleFlags, in.patternFlags,
                         in.result, in.context);
}

i32 PlaceJokersAsWild(const ShapeInput& in)
{
    return DecomposeWithTile(in, KeepNatural::No);
}

i32 PlaceJokersAsNatural(const ShapeInput& in)
{
    return DecomposeWithTile(in, KeepNatural::Yes);
}

bool HoldsJokers(const ShapeInput& in)
{
    i32 nJokers2 = 0;
    const i32 nJokers1 = CountJokersInHand(in.counts, in.joker1, in.joker2, in.ruleFlags, nJokers2);
    return nJokers1 > 0 || nJokers2 > 0;
}

i32 CheckRestricted(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                    u32 patternFlags, HuResult& result, u32 context, u32 shape)
{
    if (CheckHuShape(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context | shape) == 0)
    {
        return 0;
    }
    result.dwShape |= shape;
    return MJ_HU;
}

bool IsShapeAllowed(u32 shapeAllow, u32 bit)
{
    return shapeAllow == 0 || (shapeAllow & bit) != 0;
}

using ShapeChecker = i32 (*)(const TileCounts&, TileId, TileId, TileId, u32, u32, HuResult&, u32, u32);

i32 CheckSevenPairsAllowing(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                            u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context,
                            u32 /*shapeAllow*/)
{
    return CheckHuSevenPairs(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context);
}

i32 CheckAllSeparateAllowing(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                             u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context,
                             u32 /*shapeAllow*/)
{
    return CheckHuAllSeparate(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context);
}

i32 CheckSevenHonoursAllowing(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                              u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context,
                              u32 /*shapeAllow*/)
{
    return CheckHuSevenHonours(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context);
}

// The shape checkers, the last five of CheckHu's order, each with the shape it tests and the
// shapeAllow bit that gates it (0 for none).
struct WholeHandChecker
{
    ShapeChecker check = nullptr;
    u32 shape = 0;
    u32 allowBit = 0;
};

constexpr WholeHandChecker WHOLE_HAND_CHECKERS[] = {
    {CheckSevenPairsAllowing, HU_SEVEN_PAIRS, 0},
    {CheckAllSeparateAllowing, HU_ALL_SEPARATE, 0},
    {CheckSevenHonoursAllowing, HU_SEVEN_HONOURS, 0},
    {CheckHuAllHonours, HU_ALL_HONOURS, HU_ALLOW_ALL_HONOURS},
    {CheckHuAll258, HU_ALL_258, HU_ALLOW_ALL_258},
};

constexpr u32 WHOLE_HAND_SHAPES =
    HU_SEVEN_PAIRS | HU_ALL_SEPARATE | HU_SEVEN_HONOURS | HU_ALL_HONOURS | HU_ALL_258;
// The shapes whose check retries with a substitute, which the unrestricted check does not.
constexpr u32 SUBSTITUTE_SHAPES = HU_ALL_SEPARATE | HU_SEVEN_HONOURS | HU_ALL_HONOURS;

// The shape checkers in turn; those whose shape is not among possibleShapes cannot hold and are
// left out. A failed check leaves the record as every failed check of the same hand does, so
// only the last check made decides what a failure leaves: that one is always made.
i32 CheckHuWholeHands(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                      u32 patternFlags, HuResult& result, u32 context, u32 shapeAllow, u32 possibleShapes)
{
    const WholeHandChecker* pLast = nullptr;
    for (const WholeHandChecker& checker : WHOLE_HAND_CHECKERS)
    {
        if (checker.allowBit == 0 || IsShapeAllowed(shapeAllow, checker.allowBit))
        {
            pLast = &checker;
        }
    }
    for (const WholeHandChecker& checker : WHOLE_HAND_CHECKERS)
    {
        if ((possibleShapes & checker.shape) == 0 && &checker != pLast)
        {
            continue;
        }
        if (checker.check(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context,
                          shapeAllow) != 0)
        {
            return MJ_HU;
        }
    }
    return 0;
}

// The shapes that can still hold: those the pattern word allows, and, when the unrestricted
// shape check failed (and the context restricts it to no shape), only those whose check has
// the substitute retry that the unrestricted one lacks.
u32 PossibleShapes(u32 ruleFlags, u32 patternFlags, u32 context, i32 nShapeCheck)
{
    u32 shapes = patternFlags & WHOLE_HAND_SHAPES;
    if (nShapeCheck == 0 && (context & WHOLE_HAND_SHAPES) == 0)
    {
        shapes &= (ruleFlags & RULE_JOKER_SUBSTITUTE) != 0 ? SUBSTITUTE_SHAPES : 0;
    }
    return shapes;
}

// The questions whose answers the suit tables give: no jokers, no honour runs, no whole-hand
// shape but seven pairs allowed, none asked for.
bool IsTableQuestion(u32 ruleFlags, u32 patternFlags, u32 context)
{
    return (ruleFlags & (RULE_JOKERS | RULE_HONOUR_RUNS)) == 0 &&
           (patternFlags & WHOLE_HAND_SHAPES & ~HU_SEVEN_PAIRS) == 0 && (context & WHOLE_HAND_SHAPES) == 0;
}

// The splits of the hand, without the tile, for such a question: the wait checks take their
// tiles out of them. None for a hand the tables do not judge.
std::optional<PlainHandSplits> TableHandOf(const TileCounts& counts, u32 ruleFlags, u32 patternFlags,
                                           u32 context)
{
    if (!IsTableQuestion(ruleFlags, patternFlags, context))
    {
        return std::nullopt;
    }
    std::optional<PlainHandSplits> splits = PlainHandSplits::Of(counts, SplitMelds::WithKongs);
    if (splits.has_value() && splits->Tiles() > PLAIN_SPLIT_TILES)
    {
        return std::nullopt;
    }
    return splits;
}

// CheckHuShape's answer where the suit tables give it, and whether its decomposition would have
// run at all (not refused, no flower), which clears the record before it looks at the hand.
struct TableShapeAnswer
{
    i32 nAnswer = 0;
    bool bDecomposes = false;
};

// The answer for a plain hand and a tile of a face it holds fewer than four of, from its splits
// alone: under the library's own flower test such a hand holds no flower, and one more tile
// makes seven pairs when the hand is two or one pair short and the tile evens its one odd face.
TableShapeAnswer TableShapeAnswerWith(const PlainHandSplits& hand, const TileCounts& counts, TileFace face,
                                      u32 patternFlags)
{
    constexpr i32 FULL_HAND = 14;
    constexpr i32 HAND_LESS_PAIR = 12;
    const i32 nTiles = hand.Tiles() + 1;
    const i32 nOdd = hand.OddFaces() + (counts[static_cast<std::size_t>(face)] % 2 != 0 ? -1 : 1);
    const bool bSevenPairs = (patternFlags & HU_SEVEN_PAIRS) != 0 &&
                             (nTiles == FULL_HAND || nTiles == HAND_LESS_PAIR) && nOdd == 0;
    const bool bWins = hand.CanSplitWith(face, SplitPair::AtMostOne) || bSevenPairs;
    return TableShapeAnswer{bWins ? MJ_HU : 0, true};
}

// CheckHuShape's answer where the suit tables give it. Its record is never what CheckHu leaves
// (a wait checker or a shape checker writes that), so only the answer is needed.
std::optional<TableShapeAnswer> ShapeAnswerByTables(const TileCounts& counts, TileId tile, TileId joker1,
                                                    TileId joker2, u32 ruleFlags, u32 patternFlags,
                                                    u32 context,
                                                    const std::optional<PlainHandSplits>& handSplits)
{
    if (!IsTableQuestion(ruleFlags, patternFlags, context))
    {
        return std::nullopt;
    }
    if (((ruleFlags & RULE_SELF_DRAWN_ONLY) != 0 && (context & HU_ON_DISCARD) != 0) ||
        ((ruleFlags & RULE_NO_ROB_KONG) != 0 && (context & HU_ROB_KONG) != 0))
    {
        return TableShapeAnswer{};
    }
    const std::optional<TileFace> face = GetAddedTileFace(tile, ruleFlags);
    if (handSplits.has_value() && face.has_value() && PlainHandSplits::IsTableFace(*face) &&
        counts[static_cast<std::size_t>(*face)] < 4 && GetTileCallbacks().pfnIsFlowerFace == IsFlowerFace)
    {
        return TableShapeAnswerWith(*handSplits, counts, *face, patternFlags);
    }
    TileCounts hand = counts;
    if (face.has_value())
    {
        ++hand[static_cast<std::size_t>(*face)];
    }
    if (CountFlowersInCounts(hand, joker1, joker2, ruleFlags) > 0)
    {
        return TableShapeAnswer{};
    }
    // The hand's own splits answer for it with one tile more, short of a fifth tile.
    bool bSplits = false;
    if (handSplits.has_value() && !face.has_value())
    {
        bSplits = handSplits->CanSplit(SplitPair::AtMostOne);
    }
    else if (handSplits.has_value() && PlainHandSplits::IsTableFace(*face) &&
             counts[static_cast<std::size_t>(*face)] < 4)
    {
        bSplits = handSplits->CanSplitWith(*face, SplitPair::AtMostOne);
    }
    else
    {
        const std::optional<PlainHandSplits> splits = PlainHandSplits::Of(hand, SplitMelds::WithKongs);
        if (!splits.has_value())
        {
            return std::nullopt;
        }
        bSplits = splits->CanSplit(SplitPair::AtMostOne);
    }
    const bool bWins = bSplits || IsSevenPairsCounts(hand, 0, patternFlags);
    return TableShapeAnswer{bWins ? MJ_HU : 0, true};
}

} // namespace

i32 CheckHuShape(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                 u32 patternFlags, HuResult& result, u32 context)
{
    if (((ruleFlags & RULE_SELF_DRAWN_ONLY) != 0 && (context & HU_ON_DISCARD) != 0) ||
        ((ruleFlags & RULE_NO_ROB_KONG) != 0 && (context & HU_ROB_KONG) != 0))
    {
        return 0;
    }
    const ShapeInput in{counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context};
    if ((ruleFlags & RULE_JOKERS) == 0)
    {
        return PlaceJokersAsWild(in);
    }
    const bool bJokerMelds = (ruleFlags & RULE_JOKER_MELDS) != 0;
    // A joker taken from another seat is never wild.
    const bool bFromOtherSeat = (context & (HU_ON_DISCARD | HU_ROB_KONG)) != 0;
    if (IsJokerTile(tile, joker1, joker2, ruleFlags) == 0)
    {
        if (bJokerMelds && HoldsJokers(in) && PlaceJokersAsNatural(in) != 0)
        {
            return MJ_HU;
        }
        return PlaceJokersAsWild(in);
    }
    if (bJokerMelds && PlaceJokersAsNatural(in) != 0)
    {
        return MJ_HU;
    }
    return bFromOtherSeat ? 0 : PlaceJokersAsWild(in);
}

i32 CheckHu(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
            u32 patternFlags, HuResult& result, u32 context, u32 shapeAllow)
{
    // The question asked most, without jokers, of a plain hand: from the suit tables alone.
    if (const i32 nPlain = CheckPlainHu(counts, tile, ruleFlags, patternFlags, result, context);
        nPlain != PLAIN_HU_UNJUDGED)
    {
        return nPlain;
    }
    // Every wait checker starts with the same shape check: made once, it answers for all six,
    // and from the suit tables where they can give its answer; they judge the waits' rests too.
    std::optional<PlainHandSplits> handSplits = TableHandOf(counts, ruleFlags, patternFlags, context);
    const std::optional<TableShapeAnswer> byTables =
        ShapeAnswerByTables(counts, tile, joker1, joker2, ruleFlags, patternFlags, context, handSplits);
    if (byTables.has_value() && byTables->nAnswer == 0)
    {
        // No shape holds: the pattern word allows none but seven pairs, which needs a hand that
        // decomposes, so of the shape checkers only the last is made; it decomposes (when
        // nothing refuses it first) into a shape the word does not allow, leaving the record
        // cleared.
        if (byTables->bDecomposes)
        {
            ClearHuResult(result);
        }
        return 0;
    }
    const i32 nShapeCheck = byTables.has_value() ? byTables->nAnswer
                                                 : CheckHuShape(counts, tile, joker1, joker2, ruleFlags,
                                                                patternFlags, result, context);
    if (nShapeCheck != 0 &&
        CheckHuWaitsOfShape(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context,
                            handSplits.has_value() ? &*handSplits : nullptr) != 0)
    {
        return MJ_HU;
    }
    return CheckHuWholeHands(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context,
                             shapeAllow, PossibleShapes(ruleFlags, patternFlags, context, nShapeCheck));
}

i32 CheckHuInTurn(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                  u32 patternFlags, HuResult& result, u32 context, u32 shapeAllow)
{
    using WaitChecker = i32 (*)(const TileCounts&, TileId, TileId, TileId, u32, u32, HuResult&, u32);
    constexpr WaitChecker CHECKERS[] = {
        CheckHuWithJokerPairWait, CheckHuWithPairWait, CheckHuWithPungWait,
        CheckHuWithClosedWait,    CheckHuWithEdgeWait, CheckHuWithTwoSidedWait,
    };
    for (const WaitChecker check : CHECKERS)
    {
        if (check(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context) != 0)
        {
            return MJ_HU;
        }
    }
    return CheckHuWholeHands(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context,
                             shapeAllow, WHOLE_HAND_SHAPES);
}

i32 CheckHuSevenPairs(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                      u32 patternFlags, HuResult& result, u32 context)
{
    return CheckRestricted(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context,
                           HU_SEVEN_PAIRS);
}

i32 CheckHuAllSeparate(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                       u32 patternFlags, HuResult& result, u32 context)
{
    return CheckRestricted(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context,
                           HU_ALL_SEPARATE);
}

i32 CheckHuSevenHonours(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                        u32 patternFlags, HuResult& result, u32 context)
{
    return CheckRestricted(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context,
                           HU_SEVEN_HONOURS);
}

i32 CheckHuAllHonours(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                      u32 patternFlags, HuResult& result, u32 context, u32 shapeAllow)
{
    if (!IsShapeAllowed(shapeAllow, HU_ALLOW_ALL_HONOURS))
    {
        return 0;
    }
    return CheckRestricted(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context,
                           HU_ALL_HONOURS);
}

i32 CheckHuAll258(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                  u32 patternFlags, HuResult& result, u32 context, u32 shapeAllow)
{
    if (!IsShapeAllowed(shapeAllow, HU_ALLOW_ALL_258))
    {
        return 0;
    }
    return CheckRestricted(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context,
                           HU_ALL_258);
}
