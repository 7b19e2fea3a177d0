#include "rules/tiles/HuCheck.h"

#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/ClaimTests.h"
#include "rules/tiles/HandDecomposition.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/HuWaitChecks.h"
#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/RuleFlags.h"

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

// Whether the shapes the pattern word does not allow are left out, as far as they can be.
enum class SkipDisallowed
{
    No,
    Yes,
};

i32 CheckHuWholeHands(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                      u32 patternFlags, HuResult& result, u32 context, u32 shapeAllow, SkipDisallowed skip)
{
    // A shape the pattern word does not allow never holds, and its check leaves the record as
    // every such check does: only the last check made decides what a failure leaves, so of the
    // shapes not allowed only a last one is still checked.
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
        if (skip == SkipDisallowed::Yes && (patternFlags & checker.shape) == 0 && &checker != pLast)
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
    // Every wait checker starts with the same shape check: made once, it answers for all six.
    if (CheckHuShape(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context) != 0 &&
        CheckHuWaitsOfShape(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context) != 0)
    {
        return MJ_HU;
    }
    return CheckHuWholeHands(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context,
                             shapeAllow, SkipDisallowed::Yes);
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
                             shapeAllow, SkipDisallowed::No);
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
