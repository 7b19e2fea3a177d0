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
    using WaitChecker = i32 (*)(const TileCounts&, TileId, TileId, TileId, u32, u32, HuResult&, u32);
    constexpr WaitChecker CHECKERS[] = {
        CheckHuWithJokerPairWait, CheckHuWithPairWait, CheckHuWithPungWait,
        CheckHuWithClosedWait,    CheckHuWithEdgeWait, CheckHuWithTwoSidedWait,
        CheckHuSevenPairs,        CheckHuAllSeparate,  CheckHuSevenHonours,
    };
    for (const WaitChecker check : CHECKERS)
    {
        if (check(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context) != 0)
        {
            return MJ_HU;
        }
    }
    if (CheckHuAllHonours(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context,
                          shapeAllow) != 0 ||
        CheckHuAll258(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context, shapeAllow) !=
            0)
    {
        return MJ_HU;
    }
    return 0;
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
