/*
 * Recognises five special hands from the face counts and the jokers set aside: seven pairs, all
 * separate, seven honours, all honours and all 258. Each check first tests its bit in
 * patternFlags, then the tiles, and touches result only once the shape holds, so checks can be
 * tried one after another on the same result. The pools come by value, which lets a check use up
 * jokers without the caller noticing. Seven pairs records an entry for each face held, the others
 * a single entry for the whole hand. The substitute forms run the same checks a second time on
 * changed counts.
 */
#include "rules/tiles/HandShapes.h"

#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/JokerPools.h"
#include "rules/tiles/RuleFlags.h"
#include "rules/tiles/TileCallbacks.h"
#include "rules/tiles/TileFunctions.h"

namespace
{

// Asked of seven pairs and all separate, jokers included; the other shapes set no such size.
constexpr i32 FULL_HAND = 14;
// A pair wait sets the pair aside and asks whether the rest is six pairs.
constexpr i32 HAND_LESS_PAIR = 12;
constexpr i32 MAX_COPIES = 4;

using ShapeCheck = i32 (*)(const TileCounts&, i32, i32, TileFace, TileFace, TileFace, u32, u32, HuResult&);

// Summed in 64 bits so that large counts cannot overflow.
i64 CountTiles(const TileCounts& counts)
{
    i64 nTiles = 0;
    for (TileFace f = 1; f < TILE_FACE_SLOTS; ++f)
    {
        nTiles += counts[static_cast<std::size_t>(f)];
    }
    return nTiles;
}

// Indexes without a range check, so face must be a slot of the table; the neighbours f + 1 and f +
// 2 are read through FaceCount instead.
i32 CountOf(const TileCounts& counts, TileFace face)
{
    return counts[static_cast<std::size_t>(face)];
}

// The honour test takes joker ids; the decomposition knows the jokers by face, so their ids
// are looked up once per shape.
class HonourTest
{
public:
    HonourTest(TileFace jokerFace1, TileFace jokerFace2, u32 ruleFlags)
        : m_joker1(FindTileOfFace(jokerFace1, ruleFlags)), m_joker2(FindTileOfFace(jokerFace2, ruleFlags)),
          m_dwRuleFlags(ruleFlags)
    {
    }

    bool IsHonour(TileFace face) const
    {
        return GetTileCallbacks().pfnIsHonourFace(face, m_joker1, m_joker2, m_dwRuleFlags) != 0;
    }

private:
    TileId m_joker1 = TILE_NONE;
    TileId m_joker2 = TILE_NONE;
    u32 m_dwRuleFlags = 0;
};

// These shapes do not consist of melds, so the entry carries only its kind and no faces.
i32 RecordWholeHand(HuResult& result, u32 kind)
{
    AddMeldToHuResult(result, kind, FACE_NONE, FACE_NONE, FACE_NONE, FACE_NONE);
    return MJ_HU;
}

// Tries the hand as it stands, then with the one tile on the joker's face moved to the
// substitute's own face, which reverses the move SplitJokersFromCounts makes. With joker face 5,
// substitute 37 and no jokers in the pools, a hand of 31 to 36 and one tile on 5 fails seven
// honours at 37; after the move it passes.
i32 RetryWithSubstitute(ShapeCheck check, const TileCounts& counts, i32 pool1, i32 pool2, TileFace jokerFace1,
                        TileFace jokerFace2, TileFace face, u32 ruleFlags, u32 patternFlags, HuResult& result)
{
    if (check(counts, pool1, pool2, jokerFace1, jokerFace2, face, ruleFlags, patternFlags, result) != 0)
    {
        return MJ_HU;
    }
    // Exactly one tile must stand on the joker's face; with none or several there is no second
    // try.
    if ((ruleFlags & RULE_JOKER_SUBSTITUTE) == 0 || !IsCountsFace(jokerFace1) ||
        FaceCount(counts, jokerFace1) != 1)
    {
        return 0;
    }
    const TileFace substitute =
        GetTileCallbacks().pfnGetJokerSubstituteFace(jokerFace1, jokerFace2, ruleFlags);
    if (!IsCountsFace(substitute))
    {
        return 0;
    }
    TileCounts moved = counts;
    --moved[static_cast<std::size_t>(jokerFace1)];
    ++moved[static_cast<std::size_t>(substitute)];
    return check(moved, pool1, pool2, jokerFace1, jokerFace2, face, ruleFlags, patternFlags, result);
}

} // namespace

bool IsSevenPairsCounts(const TileCounts& counts, i32 nJokers, u32 patternFlags)
{
    if ((patternFlags & HU_SEVEN_PAIRS) == 0)
    {
        return false;
    }
    // The size, the copies and the odd faces in one pass without branches, which runs on
    // vectors: every wait check asks this. More copies than a face has cannot be pairs (such
    // counts come from no real hand); a negative count compares as a large one. With every
    // count in 0..4 the unsigned sum is the size itself.
    u32 nSize = 0;
    u32 nOdd = 0;
    u32 nOutside = 0;
    for (std::size_t f = 1; f < counts.size(); ++f)
    {
        const u32 n = static_cast<u32>(counts[f]);
        nSize += n;
        nOdd += n & 1;
        nOutside += n > static_cast<u32>(MAX_COPIES) ? 1 : 0;
    }
    // Jokers count towards the size, so 11 tiles and 3 jokers make 14.
    const i64 nTotal = static_cast<i64>(nSize) + nJokers;
    // Each odd face needs one joker. As the total is even, the jokers left after that are even in
    // number and pair up among themselves: five pairs, a single tile and three jokers pass, with
    // one joker completing the single.
    return nOutside == 0 && (nTotal == FULL_HAND || nTotal == HAND_LESS_PAIR) &&
           static_cast<i64>(nOdd) <= nJokers;
}

i32 CheckSevenPairsShape(const TileCounts& counts, i32 pool1, i32 pool2, TileFace jokerFace1,
                         TileFace jokerFace2, [[maybe_unused]] TileFace face, [[maybe_unused]] u32 ruleFlags,
                         u32 patternFlags, HuResult& result)
{
    if (!IsSevenPairsCounts(counts, OffsetFace(pool1, pool2), patternFlags))
    {
        return 0;
    }
    for (TileFace f = 1; f < TILE_FACE_SLOTS; ++f)
    {
        const i32 n = CountOf(counts, f);
        if (n == 0)
        {
            continue;
        }
        // Three or four of a face are two pairs of it and are recorded as one kong entry; three
        // take a joker first.
        const u32 kind = n <= 2 ? HU_MELD_PAIR : HU_MELD_KONG;
        i32 nSaved1 = 0;
        i32 nSaved2 = 0;
        // IsSevenPairsCounts has made sure there is a joker for every odd face. An even face takes
        // none, and its used numbers are then set to 0.
        const i32 nTaken = n % 2 == 1 ? TakeJokers(nSaved1, nSaved2, pool1, pool2, 1) : 0;
        const i32 nUsed1 = nTaken > 0 ? nSaved1 - pool1 : 0;
        const i32 nUsed2 = nTaken > 0 ? nSaved2 - pool2 : 0;
        AddMeldUsingJokers(result, kind, f, nUsed1, nUsed2, jokerFace1, jokerFace2, 0, 0);
    }
    return MJ_HU;
}

// No face may occur twice, and two suit tiles must be at least three apart: 1, 4, 7 passes, while
// 1 and 3 fail because f + 2 is held. Jokers only add to the size; they need no free place.
i32 CheckAllSeparateShape(const TileCounts& counts, i32 pool1, i32 pool2, TileFace jokerFace1,
                          TileFace jokerFace2, [[maybe_unused]] TileFace face, u32 ruleFlags,
                          u32 patternFlags, HuResult& result)
{
    if ((patternFlags & HU_ALL_SEPARATE) == 0 || CountTiles(counts) + OffsetFace(pool1, pool2) != FULL_HAND)
    {
        return 0;
    }
    for (TileFace f = 1; f < TILE_FACE_SLOTS; ++f)
    {
        if (CountOf(counts, f) >= 2)
        {
            return 0;
        }
    }
    const HonourTest honours(jokerFace1, jokerFace2, ruleFlags);
    for (TileFace f = 1; f < TILE_FACE_SLOTS; ++f)
    {
        // A 9 has no higher neighbour in its suit, and f + 2 would reach the next suit's 1.
        // Honours have no neighbours at all, so 31 and 32 may stand together.
        if (CountOf(counts, f) <= 0 || f % 10 == 9 || honours.IsHonour(f))
        {
            continue;
        }
        if (FaceCount(counts, f + 1) > 0 || FaceCount(counts, f + 2) > 0)
        {
            return 0;
        }
    }
    return RecordWholeHand(result, HU_MELD_ALL_SEPARATE);
}

// Looks only at the seven honour faces; duplicates and suit tiles make no difference. Each missing
// face uses up one joker from the local pools: 31 to 36 with one joker passes, and with two faces
// missing it fails.
i32 CheckSevenHonoursShape(const TileCounts& counts, i32 pool1, i32 pool2,
                           [[maybe_unused]] TileFace jokerFace1, [[maybe_unused]] TileFace jokerFace2,
                           [[maybe_unused]] TileFace face, u32 ruleFlags, u32 patternFlags, HuResult& result)
{
    if ((patternFlags & HU_SEVEN_HONOURS) == 0)
    {
        return 0;
    }
    for (TileFace f = FACE_WIND_FIRST; f <= FACE_DRAGON_LAST; ++f)
    {
        if (CountOf(counts, f) > 0)
        {
            continue;
        }
        i32 nSaved1 = 0;
        i32 nSaved2 = 0;
        // Under this rule flag the first missing face ends the check, however many jokers there
        // are.
        if ((ruleFlags & RULE_SEVEN_HONOURS_NO_JOKER) != 0 ||
            TakeJokers(nSaved1, nSaved2, pool1, pool2, 1) == 0)
        {
            return 0;
        }
    }
    return RecordWholeHand(result, HU_MELD_SEVEN_HONOURS);
}

i32 CheckAllHonoursShape(const TileCounts& counts, i32 pool1, i32 pool2, TileFace jokerFace1,
                         TileFace jokerFace2, [[maybe_unused]] TileFace face, u32 ruleFlags, u32 patternFlags,
                         HuResult& result)
{
    // An empty hand must be refused here, since the loop below would find nothing wrong with it.
    // Jokers alone do pass.
    if ((patternFlags & HU_ALL_HONOURS) == 0 || CountTiles(counts) + OffsetFace(pool1, pool2) <= 0)
    {
        return 0;
    }
    const HonourTest honours(jokerFace1, jokerFace2, ruleFlags);
    for (TileFace f = 1; f < TILE_FACE_SLOTS; ++f)
    {
        if (CountOf(counts, f) > 0 && !honours.IsHonour(f))
        {
            return 0;
        }
    }
    return RecordWholeHand(result, HU_MELD_ALL_HONOURS);
}

i32 CheckAll258Shape(const TileCounts& counts, i32 pool1, i32 pool2, TileFace jokerFace1, TileFace jokerFace2,
                     [[maybe_unused]] TileFace face, u32 ruleFlags, u32 patternFlags, HuResult& result)
{
    if ((patternFlags & HU_ALL_258) == 0 || CountTiles(counts) + OffsetFace(pool1, pool2) <= 0)
    {
        return 0;
    }
    const HonourTest honours(jokerFace1, jokerFace2, ruleFlags);
    for (TileFace f = 1; f < TILE_FACE_SLOTS; ++f)
    {
        // The honour test is needed beside the face test because the honour numbers 32 and 35 also
        // end in 2 and 5.
        if (CountOf(counts, f) > 0 && (Is258Face(f) == 0 || honours.IsHonour(f)))
        {
            return 0;
        }
    }
    return RecordWholeHand(result, HU_MELD_ALL_258);
}

// Used when DecomposeHand is restricted to this shape. The substitute tile may break the gaps
// where it stands as the joker's face and fit on its own.
i32 CheckAllSeparateWithSubstitute(const TileCounts& counts, i32 pool1, i32 pool2, TileFace jokerFace1,
                                   TileFace jokerFace2, TileFace face, u32 ruleFlags, u32 patternFlags,
                                   HuResult& result)
{
    return RetryWithSubstitute(CheckAllSeparateShape, counts, pool1, pool2, jokerFace1, jokerFace2, face,
                               ruleFlags, patternFlags, result);
}

i32 CheckSevenHonoursWithSubstitute(const TileCounts& counts, i32 pool1, i32 pool2, TileFace jokerFace1,
                                    TileFace jokerFace2, TileFace face, u32 ruleFlags, u32 patternFlags,
                                    HuResult& result)
{
    return RetryWithSubstitute(CheckSevenHonoursShape, counts, pool1, pool2, jokerFace1, jokerFace2, face,
                               ruleFlags, patternFlags, result);
}

i32 CheckAllHonoursWithSubstitute(const TileCounts& counts, i32 pool1, i32 pool2, TileFace jokerFace1,
                                  TileFace jokerFace2, TileFace face, u32 ruleFlags, u32 patternFlags,
                                  HuResult& result)
{
    return RetryWithSubstitute(CheckAllHonoursShape, counts, pool1, pool2, jokerFace1, jokerFace2, face,
                               ruleFlags, patternFlags, result);
}
