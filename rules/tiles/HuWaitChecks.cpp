/*
 * Finds out how a winning tile completes a hand: as a pair, a pung, or the middle, edge or open
 * end of a run. A check sets aside the held tiles that would join the winning tile, asks whether
 * the rest decomposes, and then appends the completed meld to the record that the decomposition
 * wrote. That order matters, because a decomposition clears the record, so the last meld and the
 * wait bit have to be written after it. The single-wait checkers first require the whole hand to
 * be a hu, while CheckHuWaitsOfShape does not test this itself. Without jokers it can answer from
 * the hand's ready-made splits, which are changed during a question and put back afterwards.
 */
#include "rules/tiles/HuWaitChecks.h"

#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/ClaimTests.h"
#include "rules/tiles/HandDecomposition.h"
#include "rules/tiles/HandShapes.h"
#include "rules/tiles/HuCheck.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/JokerPools.h"
#include "rules/tiles/RuleFlags.h"
#include "rules/tiles/SuitSplits.h"
#include "rules/tiles/TileCallbacks.h"
#include "rules/tiles/TileFunctions.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>

namespace
{

// A suit face is its base plus its value, so value 5 over base 10 is face 15.
constexpr TileFace SUIT_BASES[] = {0, 10, 20};

// What every wait check reads: the checker's arguments and the winning tile's face and value.
struct WaitInput
{
    // counts and result are references into the caller's data: the input must not outlive them,
    // and a const WaitInput still writes to the record.
    const TileCounts& counts;
    TileId tile = TILE_NONE;
    TileId joker1 = TILE_NONE;
    TileId joker2 = TILE_NONE;
    u32 ruleFlags = 0;
    u32 patternFlags = 0;
    HuResult& result;
    u32 context = 0;
    TileFace face = FACE_NONE;
    i32 value = 0;
    TileFace jokerFace1 = FACE_NONE;
    TileFace jokerFace2 = FACE_NONE;
    // Set by CheckHu, where the record a failed check leaves does not matter: a rest without
    // jokers that the suit tables cannot split is refused without decomposing it.
    bool bTablesJudgeRests = false;
    // Set by CheckHu for a question the suit tables answer (no jokers): the hand's splits, out
    // of which the tiles a wait sets aside are taken to split the rest; and the hand's size and
    // its faces held an odd number of times, for seven pairs.
    PlainHandSplits* pHand = nullptr;
    i64 nHandTiles = 0;
    i32 nOddFaces = 0;

    bool HasJokers() const { return (ruleFlags & RULE_JOKERS) != 0; }
    bool HasJokerMelds() const { return (ruleFlags & RULE_JOKER_MELDS) != 0; }
    bool IsSelfDrawn() const { return (context & HU_SELF_DRAWN) != 0; }
    bool IsFromOtherSeat() const { return (context & (HU_ON_DISCARD | HU_ROB_KONG)) != 0; }
    bool IsTileJoker() const { return IsJokerTile(tile, joker1, joker2, ruleFlags) != 0; }
    bool IsHonour() const { return GetTileCallbacks().pfnIsHonourFace(face, joker1, joker2, ruleFlags) != 0; }
    bool IsFlower() const { return GetTileCallbacks().pfnIsFlowerFace(face, joker1, joker2, ruleFlags) != 0; }
    // A rule bit that lets a joker fill this wait only on a self-drawn tile.
    bool IsRefusedUnlessSelfDrawn(u32 rule) const { return (ruleFlags & rule) != 0 && !IsSelfDrawn(); }
};

WaitInput MakeInput(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                    u32 patternFlags, HuResult& result, u32 context)
{
    // The list fills the fields in their declared order up to context, so a field inserted before
    // context would shift the arguments behind it.
    WaitInput w{counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context};
    w.face = GetTileFace(tile, ruleFlags);
    w.value = GetTileCallbacks().pfnGetTileValue(tile, ruleFlags);
    GetJokerFaces(joker1, joker2, ruleFlags, w.jokerFace1, w.jokerFace2);
    return w;
}

// Under RULE_JOKER_SUBSTITUTE a winning tile of the substitute face is read as joker 1's
// own face and value.
WaitInput ReadSubstitute(WaitInput w)
{
    if ((w.ruleFlags & RULE_JOKER_SUBSTITUTE) != 0 &&
        w.face == GetJokerSubstituteFace(w.joker1, w.joker2, w.ruleFlags))
    {
        w.face = w.jokerFace1;
        // Suit bases are multiples of ten, so joker face 25 gives value 5. The input is a copy,
        // and the caller's own keeps the tile's real face.
        w.value = w.jokerFace1 % 10;
    }
    return w;
}

struct Pools
{
    // The two pools stay apart so that a record can name the face of the joker that filled a slot.
    i32 n1 = 0;
    i32 n2 = 0;

    i32 Total() const { return OffsetFace(n1, n2); }
};

// One joker taken from the pools: what is left and which pool it came from.
struct TakenJoker
{
    Pools left;
    i32 used1 = 0;
    i32 used2 = 0;
    TileFace face = FACE_NONE;
};

bool Has(const TileCounts& counts, TileFace face, i32 n = 1)
{
    return FaceCount(counts, face) >= n;
}

TileCounts Without(const TileCounts& counts, std::initializer_list<TileFace> faces)
{
    // Works on a copy, so the caller can go on to its next candidate with the hand intact. A face
    // listed twice is taken twice, and nothing stops a count from falling below 0: callers test
    // that the tiles are held first.
    TileCounts rest = counts;
    for (const TileFace f : faces)
    {
        if (IsCountsFace(f))
        {
            --rest[static_cast<std::size_t>(f)];
        }
    }
    return rest;
}

// The hand's jokers out of c as two pools (no tile added).
Pools SplitPools(const WaitInput& w, TileCounts& c)
{
    Pools pools;
    TileFace face = FACE_NONE;
    // This takes the jokers out of c itself, so c must be read for natural tiles after the call,
    // not before.
    pools.n1 =
        SplitJokersFromCounts(c, TILE_NONE, w.joker1, w.joker2, face, w.ruleFlags, KeepNatural::No, pools.n2);
    return pools;
}

bool TakeFromPools(const WaitInput& w, const Pools& pools, i32 n, TakenJoker& taken)
{
    taken.left = pools;
    i32 nSaved1 = 0;
    i32 nSaved2 = 0;
    // TakeJokers lowers the pools in taken.left and hands back their former sizes. On failure
    // taken is partly written and must not be used.
    if (TakeJokers(nSaved1, nSaved2, taken.left.n1, taken.left.n2, n) < n)
    {
        return false;
    }
    // Former size less what is left: pools of 2 and 1 that end as 2 and 0 give used1 = 0 and used2
    // = 1.
    taken.used1 = nSaved1 - taken.left.n1;
    taken.used2 = nSaved2 - taken.left.n2;
    taken.face = taken.used1 > 0 ? w.jokerFace1 : w.jokerFace2;
    return true;
}

// Whether a rest without jokers may decompose at all: a whole-hand shape it might be (only
// seven pairs is judged here, by its even counts) or a split the suit tables find.
bool MayDecompose(const WaitInput& w, const TileCounts& rest)
{
    constexpr u32 OTHER_SHAPES = HU_ALL_SEPARATE | HU_SEVEN_HONOURS | HU_ALL_HONOURS | HU_ALL_258;
    // True means no more than "cannot be ruled out". Runs of honours and these whole-hand shapes
    // are not judged here, so they go on to the full decomposition.
    if ((w.ruleFlags & RULE_HONOUR_RUNS) != 0 || (w.patternFlags & OTHER_SHAPES) != 0 ||
        (w.context & (OTHER_SHAPES | HU_SEVEN_PAIRS)) != 0)
    {
        return true;
    }
    // Even counts alone are enough to let the rest through; its size is not looked at, since the
    // full decomposition still has the last word.
    if ((w.patternFlags & HU_SEVEN_PAIRS) != 0 &&
        std::all_of(rest.begin(), rest.end(), [](i32 n) { return n % 2 == 0; }))
    {
        return true;
    }
    const std::optional<PlainHandSplits> splits = PlainHandSplits::Of(rest, SplitMelds::WithKongs);
    // Counts for which no splits can be built are not refused either.
    return !splits.has_value() || splits->CanSplit(SplitPair::AtMostOne);
}

bool Decompose(const WaitInput& w, const TileCounts& rest, const Pools& pools)
{
    // A refusal here leaves the record of the previous attempt in place, and a single joker in
    // either pool rules the shortcut out.
    if (w.bTablesJudgeRests && pools.n1 == 0 && pools.n2 == 0 && !MayDecompose(w, rest))
    {
        return false;
    }
    return DecomposeHand(rest, pools.n1, pools.n2, w.joker1, w.joker2, w.face, w.ruleFlags, w.patternFlags,
                         w.result, w.context) != 0;
}

// Whether the rest of the hand less the tiles set aside makes seven pairs: its size, and no
// face held an odd number of times.
bool IsRestSevenPairs(const WaitInput& w, std::span<const TileFace> aside)
{
    constexpr i64 FULL_HAND = 14;
    constexpr i64 HAND_LESS_PAIR = 12;
    // A 13-tile hand less the one tile of a pair wait leaves 12, which fits; less the two tiles of
    // a pung wait it leaves 11, which does not.
    const i64 nRest = w.nHandTiles - static_cast<i64>(aside.size());
    if ((w.patternFlags & HU_SEVEN_PAIRS) == 0 || (nRest != FULL_HAND && nRest != HAND_LESS_PAIR))
    {
        return false;
    }
    i32 nOdd = w.nOddFaces;
    for (std::size_t i = 0; i < aside.size(); ++i)
    {
        // Copies of the same face earlier in the list count as gone already. With three held and
        // two set aside, the first step sees 3 and lowers nOdd by one, the second sees 2 and
        // raises it again: one tile is left, an odd count.
        const i32 nLeft = FaceCount(w.counts, aside[i]) -
                          static_cast<i32>(std::count(aside.begin(), aside.begin() + i, aside[i]));
        nOdd += nLeft % 2 != 0 ? -1 : 1;
    }
    return nOdd == 0;
}

// DecomposeHand's answer and record for the rest of a table question's hand, from the splits
// with the tiles set aside taken out: seven pairs first, as there.
bool DecomposeTableRest(const WaitInput& w, std::span<const TileFace> aside)
{
    PlainHandSplits& hand = *w.pHand;
    // The splits are shared by all waits of the question, so taking tiles out changes them for
    // everyone until Restore. No path may leave the function in between.
    const PlainHandSplits::PartState kept = hand.Take(aside);
    bool bDecomposes = false;
    if (IsRestSevenPairs(w, aside))
    {
        // As the seven-pairs shape records a hand without jokers: a pair per face held, a kong
        // for four, in face order.
        ClearHuResult(w.result);
        TileCounts rest = w.counts;
        for (const TileFace f : aside)
        {
            // No range test here, unlike Without: the faces set aside must be valid indexes and
            // held in the hand.
            --rest[static_cast<std::size_t>(f)];
        }
        for (TileFace f = 1; f < TILE_FACE_SLOTS; ++f)
        {
            const i32 n = rest[static_cast<std::size_t>(f)];
            if (n > 0)
            {
                // Seven pairs fill at most seven of the eight entries, so the winning tile's meld
                // still finds a free one.
                AddNaturalMeld(w.result, n <= 2 ? HU_MELD_PAIR : HU_MELD_KONG, f);
            }
        }
        bDecomposes = true;
    }
    else if (hand.CanSplit(SplitPair::AtMostOne))
    {
        // Cleared once a split is known to exist, so a rest that fails leaves the record
        // untouched.
        ClearHuResult(w.result);
        bDecomposes = RecordPlainSplit(hand, w.result) != 0;
    }
    // Runs after success and failure alike; otherwise the next wait would start from a hand that
    // lacks these tiles.
    hand.Restore(kept);
    return bDecomposes;
}

// The rest of c with the tiles of aside set aside decomposes; its record is left in the result.
// A table question holds no jokers: c is the hand, whose splits answer.
bool DecomposeWithout(const WaitInput& w, const TileCounts& c, std::initializer_list<TileFace> aside,
                      const Pools& pools)
{
    const std::span<const TileFace> faces(aside.begin(), aside.size());
    // The splits can give up tiles of one part at a time. A list that spans parts takes the way
    // through the counts below.
    if (w.pHand != nullptr && PlainHandSplits::AreOnePart(faces))
    {
        return DecomposeTableRest(w, faces);
    }
    return Decompose(w, Without(c, aside), pools);
}

// The rest, jokers still in it, with no winning tile.
bool CheckRest(const WaitInput& w, const TileCounts& rest)
{
    // The counts must still contain their jokers, as no pools are passed along. Counts already
    // emptied by SplitPools belong in Decompose instead.
    return CheckHuShape(rest, TILE_NONE, w.joker1, w.joker2, w.ruleFlags, w.patternFlags, w.result,
                        w.context) != 0;
}

i32 Record(const WaitInput& w, u32 kind, TileFace face, i32 used1 = 0, i32 used2 = 0, i32 jokerPos = 0,
           i32 honourGap = 0)
{
    // The answer does not depend on the append: a full record keeps its entries, and the hand
    // still wins.
    AddMeldUsingJokers(w.result, kind, face, used1, used2, w.jokerFace1, w.jokerFace2, jokerPos, honourGap);
    return MJ_HU;
}

i32 RecordWithJoker(const WaitInput& w, u32 kind, TileFace face, const TakenJoker& taken, i32 jokerPos = 0)
{
    // For a run, face is the lowest natural tile and jokerPos places the joker. From face 5,
    // position 0 gives joker-5-6, position 1 gives 5-joker-7 and position 2 gives 5-6-joker.
    return Record(w, kind, face, taken.used1, taken.used2, jokerPos, 0);
}

i32 SetWait(const WaitInput& w, i32 nResult, u32 wait)
{
    if (nResult != 0)
    {
        // The rule's result is an argument, so its decompositions have finished before this bit is
        // set and cannot clear it.
        w.result.dwWait |= wait;
    }
    return nResult;
}

// ---- pair --------------------------------------------------------------------------

i32 FindJokerWinPair(const WaitInput& w)
{
    TileCounts c = w.counts;
    const Pools pools = SplitPools(w, c);
    bool bHeldNatural = false;
    // The winning joker may stand for whatever natural tile is held, so the faces are tried
    // upwards from 1 and the first that works ends the search.
    for (TileFace f = 1; f < TILE_FACE_SLOTS; ++f)
    {
        if (!Has(c, f))
        {
            continue;
        }
        bHeldNatural = true;
        if (DecomposeWithout(w, c, {f}, pools))
        {
            // The winning joker is written as the face it stands for, not as a negative, so it
            // does not count as a joker-filled slot.
            return Record(w, HU_MELD_PAIR, f);
        }
    }
    // Natural tiles that were all tried without success end the search. What remains is a hand of
    // nothing but a single joker.
    if (bHeldNatural || pools.Total() != 1)
    {
        return 0;
    }
    // The winning joker pairs with the one joker held; the record holds that pair alone.
    ClearHuResult(w.result);
    const TileFace pooled = pools.n1 > 0 ? w.jokerFace1 : w.jokerFace2;
    AddMeldToHuResult(w.result, HU_MELD_PAIR, FACE_NONE, -pooled, FACE_NONE, FACE_NONE);
    return MJ_HU;
}

i32 PairWithJoker(const WaitInput& w)
{
    TileCounts c = w.counts;
    TakenJoker taken;
    // The order counts: SplitPools strips the jokers from c before Decompose reads it, and ||
    // keeps Decompose from running when no joker could be taken.
    if (!TakeFromPools(w, SplitPools(w, c), 1, taken) || !Decompose(w, c, taken.left))
    {
        return 0;
    }
    return RecordWithJoker(w, HU_MELD_PAIR, w.face, taken);
}

i32 PairWait(const WaitInput& w)
{
    const bool bHeld = Has(w.counts, w.face);
    if (!w.HasJokers())
    {
        // No jokers are in play, so the rest must decompose with empty pools.
        if (!bHeld || !DecomposeWithout(w, w.counts, {w.face}, Pools{}))
        {
            return 0;
        }
        return Record(w, HU_MELD_PAIR, w.face);
    }
    if (!w.IsTileJoker())
    {
        if (bHeld)
        {
            // A held twin settles the pair: if the rest fails, no joker is tried in the twin's
            // place.
            return CheckRest(w, Without(w.counts, {w.face})) ? Record(w, HU_MELD_PAIR, w.face) : 0;
        }
        if (w.IsRefusedUnlessSelfDrawn(RULE_JOKER_PAIR_SELF_DRAWN) ||
            ((w.ruleFlags & RULE_NO_JOKER_PAIR_ON_ROB_KONG) != 0 && (w.context & HU_ROB_KONG) != 0))
        {
            return 0;
        }
        return PairWithJoker(w);
    }
    // A joker is first read as an ordinary tile of its own face, if the rules allow such melds.
    // Only a self-drawn joker may then stand for another tile.
    if (w.HasJokerMelds() && bHeld && CheckRest(w, Without(w.counts, {w.face})))
    {
        return Record(w, HU_MELD_PAIR, w.face);
    }
    return w.IsSelfDrawn() ? FindJokerWinPair(w) : 0;
}

// ---- pung --------------------------------------------------------------------------

i32 FindJokerWinPung(const WaitInput& w)
{
    TileCounts c = w.counts;
    const Pools pools = SplitPools(w, c);
    // All natural pairs are tried before a joker is spent, so a lower face that needs a joker
    // loses to a higher face held twice.
    for (TileFace f = 1; f < TILE_FACE_SLOTS; ++f)
    {
        if (Has(c, f, 2) && DecomposeWithout(w, c, {f, f}, pools))
        {
            return Record(w, HU_MELD_PUNG, f);
        }
    }
    if (pools.Total() <= 0)
    {
        return 0;
    }
    for (TileFace f = 1; f < TILE_FACE_SLOTS; ++f)
    {
        // A fresh TakenJoker for each face: TakeFromPools starts from the full pools again, so a
        // failed face costs the next one nothing.
        TakenJoker taken;
        if (Has(c, f) && TakeFromPools(w, pools, 1, taken) && DecomposeWithout(w, c, {f}, taken.left))
        {
            return RecordWithJoker(w, HU_MELD_PUNG, f, taken);
        }
    }
    return 0;
}

i32 PungWithJokers(const WaitInput& w, i32 nHeld)
{
    // nHeld is 0 or 1 here. One held tile is set aside and one joker joins it; with none held, two
    // jokers are needed and c stays whole.
    TileCounts c = nHeld == 1 ? Without(w.counts, {w.face}) : w.counts;
    TakenJoker taken;
    if (!TakeFromPools(w, SplitPools(w, c), 2 - nHeld, taken) || !Decompose(w, c, taken.left))
    {
        return 0;
    }
    return RecordWithJoker(w, HU_MELD_PUNG, w.face, taken);
}

i32 PungWait(const WaitInput& w)
{
    const i32 nHeld = FaceCount(w.counts, w.face);
    if (!w.HasJokers())
    {
        if (nHeld < 2 || !DecomposeWithout(w, w.counts, {w.face, w.face}, Pools{}))
        {
            return 0;
        }
        return Record(w, HU_MELD_PUNG, w.face);
    }
    if (!w.IsTileJoker())
    {
        if (nHeld >= 2)
        {
            // With two natural copies in the hand the answer is final, as in the pair wait.
            return CheckRest(w, Without(w.counts, {w.face, w.face})) ? Record(w, HU_MELD_PUNG, w.face) : 0;
        }
        // The rule bit bears on a pung that needs two jokers. With one natural tile held, a
        // discard may still complete it.
        if (nHeld <= 0 && w.IsRefusedUnlessSelfDrawn(RULE_JOKER_PUNG_SELF_DRAWN))
        {
            return 0;
        }
        return PungWithJokers(w, nHeld < 0 ? 0 : nHeld);
    }
    if (w.HasJokerMelds() && nHeld >= 2 && CheckRest(w, Without(w.counts, {w.face, w.face})))
    {
        return Record(w, HU_MELD_PUNG, w.face);
    }
    return w.IsSelfDrawn() ? FindJokerWinPung(w) : 0;
}

// ---- closed ------------------------------------------------------------------------

bool IsClosedRefused(const WaitInput& w)
{
    // The middle tile of a run needs a neighbour on both sides, which leaves suit values 2 to 8.
    return w.value == 1 || w.value == 9 || w.IsHonour() || w.IsFlower();
}

i32 FindJokerWinClosed(const WaitInput& w)
{
    TileCounts c = w.counts;
    const Pools pools = SplitPools(w, c);
    for (const TileFace base : SUIT_BASES)
    {
        // low stops at 7 so that low + 2 stays in the suit: the last gap tried is 7 and 9.
        for (i32 v = 1; v <= 7; ++v)
        {
            const TileFace low = base + v;
            if (Has(c, low) && Has(c, low + 2) && DecomposeWithout(w, c, {low, low + 2}, pools))
            {
                return Record(w, HU_MELD_RUN, low);
            }
        }
    }
    return 0;
}

i32 ClosedWithJoker(const WaitInput& w)
{
    if (IsClosedRefused(w))
    {
        return 0;
    }
    const TileFace f = w.face;
    TileCounts c = w.counts;
    const Pools pools = SplitPools(w, c);
    const bool bBelow = Has(c, f - 1);
    const bool bAbove = Has(c, f + 1);
    if (bBelow && bAbove)
    {
        // Both neighbours are held, so the natural run decides alone, and no joker replaces a
        // neighbour if the rest fails.
        return DecomposeWithout(w, c, {f - 1, f + 1}, pools) ? Record(w, HU_MELD_RUN, f - 1) : 0;
    }
    TakenJoker taken;
    if (w.IsRefusedUnlessSelfDrawn(RULE_JOKER_CLOSED_SELF_DRAWN) || !TakeFromPools(w, pools, 1, taken))
    {
        return 0;
    }
    if (bAbove)
    {
        // The joker supplies the tile below. Winning 5 with 6 held is recorded from 5 at position
        // 0: joker-5-6.
        return DecomposeWithout(w, c, {f + 1}, taken.left) ? RecordWithJoker(w, HU_MELD_RUN, f, taken, 0) : 0;
    }
    if (bBelow)
    {
        // The joker supplies the tile above. Winning 5 with 4 held is recorded from 4 at position
        // 2: 4-5-joker.
        return DecomposeWithout(w, c, {f - 1}, taken.left) ? RecordWithJoker(w, HU_MELD_RUN, f - 1, taken, 2)
                                                           : 0;
    }
    // With neither neighbour held there is no closed wait, even if two jokers are in the pools.
    return 0;
}

i32 ClosedWait(const WaitInput& w)
{
    const TileFace f = w.face;
    if (!w.HasJokers())
    {
        if (IsClosedRefused(w) || !Has(w.counts, f - 1) || !Has(w.counts, f + 1) ||
            !DecomposeWithout(w, w.counts, {f - 1, f + 1}, Pools{}))
        {
            return 0;
        }
        return Record(w, HU_MELD_RUN, f - 1);
    }
    if (!w.IsTileJoker())
    {
        // The substitute is read before the checks on value and neighbours, so these look around
        // the joker's face rather than the tile's printed one.
        return ClosedWithJoker(ReadSubstitute(w));
    }
    if (w.HasJokerMelds() && !IsClosedRefused(w) && Has(w.counts, f - 1) && Has(w.counts, f + 1) &&
        CheckRest(w, Without(w.counts, {f - 1, f + 1})))
    {
        return Record(w, HU_MELD_RUN, f - 1);
    }
    return w.IsSelfDrawn() ? FindJokerWinClosed(w) : 0;
}

// ---- edge --------------------------------------------------------------------------

// A joker of the winning tile's suit that lies nOffset values away; only with jokers and
// without substitutes.
bool IsJokerAtOffset(const WaitInput& w, i32 nOffset)
{
    if (!w.HasJokers() || (w.ruleFlags & RULE_JOKER_SUBSTITUTE) != 0)
    {
        return false;
    }
    const TileCallbacks& callbacks = GetTileCallbacks();
    for (const TileId joker : {w.joker1, w.joker2})
    {
        // The id test skips a joker that is not set before the callbacks see it. Dividing the face
        // by ten gives the suit: face 16 lies in suit 1.
        if (joker >= 0 && callbacks.pfnGetTileShape(joker, w.ruleFlags) == w.face / 10 &&
            callbacks.pfnGetTileValue(joker, w.ruleFlags) == w.value + nOffset)
        {
            return true;
        }
    }
    return false;
}

bool IsJokerThreeBelow(const WaitInput& w)
{
    return IsJokerAtOffset(w, -3);
}

bool IsJokerThreeAbove(const WaitInput& w)
{
    return IsJokerAtOffset(w, 3);
}

i32 FindJokerWinEdge(const WaitInput& w)
{
    TileCounts c = w.counts;
    const Pools pools = SplitPools(w, c);
    for (const TileFace base : SUIT_BASES)
    {
        // The pairs 1-2 and 8-9 can be completed at one end only, by 3 and by 7. The latter run is
        // recorded from 7, the tile the winning joker stands for.
        if (Has(c, base + 1) && Has(c, base + 2) && DecomposeWithout(w, c, {base + 1, base + 2}, pools))
        {
            return Record(w, HU_MELD_RUN, base + 1);
        }
        if (Has(c, base + 8) && Has(c, base + 9) && DecomposeWithout(w, c, {base + 8, base + 9}, pools))
        {
            return Record(w, HU_MELD_RUN, base + 7);
        }
    }
    return 0;
}

i32 EdgeWithJoker(const WaitInput& w)
{
    if (w.IsHonour() || w.IsFlower())
    {
        return 0;
    }
    const TileFace f = w.face;
    TileCounts c = w.counts;
    const Pools pools = SplitPools(w, c);
    // A joker three values away closes the far end of the run, which turns an open wait into an
    // edge. Winning 6 with a joker of value 3 in the suit counts as low: 4-5 can no longer be
    // completed by a plain 3.
    const bool bLow = w.value == 3 || IsJokerThreeBelow(w);
    // The low end goes first, so a tile that qualifies at both ends is tried with the tiles below
    // it alone.
    const bool bHigh = !bLow && (w.value == 7 || IsJokerThreeAbove(w));
    if (!bLow && !bHigh)
    {
        return 0;
    }
    const TileFace first = bLow ? f - 2 : f + 1;
    const TileFace second = bLow ? f - 1 : f + 2;
    if (Has(c, first) && Has(c, second))
    {
        // As in the closed wait, two held tiles settle the matter without a joker.
        return DecomposeWithout(w, c, {first, second}, pools) ? Record(w, HU_MELD_RUN, bLow ? f - 2 : f) : 0;
    }
    TakenJoker taken;
    if (w.IsRefusedUnlessSelfDrawn(RULE_JOKER_EDGE_SELF_DRAWN) || !TakeFromPools(w, pools, 1, taken))
    {
        return 0;
    }
    // (held face, record face, joker position) of the one tile the hand holds.
    TileFace held = FACE_NONE;
    TileFace from = FACE_NONE;
    i32 jokerPos = 0;
    if (bLow)
    {
        // At most one of the two tiles is held by now. Winning 3 with 1 held gives 1-joker-3,
        // recorded from 1 at position 1; with 2 held it gives joker-2-3, recorded from 2 at
        // position 0.
        held = Has(c, f - 2) ? f - 2 : (Has(c, f - 1) ? f - 1 : FACE_NONE);
        from = held;
        jokerPos = held == f - 2 ? 1 : 0;
    }
    else
    {
        // The mirrored case starts at the winning tile: 7 with 9 held gives 7-joker-9 at position
        // 1, and 7 with 8 held gives 7-8-joker at position 2.
        held = !Has(c, f + 1) && Has(c, f + 2) ? f + 2 : (Has(c, f + 1) ? f + 1 : FACE_NONE);
        from = f;
        jokerPos = held == f + 2 ? 1 : 2;
    }
    // A joker stands in for one tile, not for both, so one natural tile of the run has to be in
    // the hand.
    if (held == FACE_NONE || !DecomposeWithout(w, c, {held}, taken.left))
    {
        return 0;
    }
    return RecordWithJoker(w, HU_MELD_RUN, from, taken, jokerPos);
}

i32 EdgeWait(const WaitInput& w)
{
    const TileFace f = w.face;
    if (!w.HasJokers())
    {
        if (w.IsHonour() || w.IsFlower())
        {
            return 0;
        }
        // Without jokers, value alone marks an edge: 3 needs 1-2 and 7 needs 8-9. Other values
        // with two tiles on one side belong to the two-sided wait.
        if (w.value == 3 && Has(w.counts, f - 2) && Has(w.counts, f - 1) &&
            DecomposeWithout(w, w.counts, {f - 2, f - 1}, Pools{}))
        {
            return Record(w, HU_MELD_RUN, f - 2);
        }
        if (w.value == 7 && Has(w.counts, f + 1) && Has(w.counts, f + 2) &&
            DecomposeWithout(w, w.counts, {f + 1, f + 2}, Pools{}))
        {
            return Record(w, HU_MELD_RUN, f);
        }
        return 0;
    }
    if (!w.IsTileJoker())
    {
        return EdgeWithJoker(ReadSubstitute(w));
    }
    if (w.HasJokerMelds() && !w.IsHonour() && !w.IsFlower())
    {
        if (w.value == 3 && Has(w.counts, f - 2) && Has(w.counts, f - 1) &&
            CheckRest(w, Without(w.counts, {f - 2, f - 1})))
        {
            return Record(w, HU_MELD_RUN, f - 2);
        }
        if (w.value == 7 && Has(w.counts, f + 1) && Has(w.counts, f + 2) &&
            CheckRest(w, Without(w.counts, {f + 1, f + 2})))
        {
            return Record(w, HU_MELD_RUN, f);
        }
    }
    return w.IsSelfDrawn() ? FindJokerWinEdge(w) : 0;
}

// ---- two-sided ---------------------------------------------------------------------

struct HonourGroup
{
    // Three slots are enough: four winds less the winning one leave three, the dragons leave two.
    TileFace faces[3] = {};
    i32 nCount = 0;
};

// The other faces of the winning honour's group (winds, else dragons) that c holds.
HonourGroup GatherHonourRunFaces(const TileCounts& c, TileFace face)
{
    const bool bWind = face >= FACE_WIND_FIRST && face <= FACE_WIND_LAST;
    const TileFace first = bWind ? FACE_WIND_FIRST : FACE_DRAGON_FIRST;
    const TileFace last = bWind ? FACE_WIND_LAST : FACE_DRAGON_LAST;
    HonourGroup group;
    for (TileFace f = first; f <= last; ++f)
    {
        if (f != face && Has(c, f))
        {
            group.faces[group.nCount++] = f;
        }
    }
    return group;
}

i32 TryHonourPairs(const WaitInput& w, const TileCounts& c, const HonourGroup& group, const Pools& pools)
{
    for (i32 i = 0; i < group.nCount; ++i)
    {
        // k starts behind i, so each pair is tried once: three held winds give three attempts, two
        // held faces give one.
        for (i32 k = i + 1; k < group.nCount; ++k)
        {
            const TileFace a = group.faces[i];
            const TileFace b = group.faces[k];
            if (DecomposeWithout(w, c, {a, b}, pools))
            {
                // The faces are written out because honour runs may skip a face. They stand in the
                // order held, held, winning tile, which need not be ascending.
                AddMeldToHuResult(w.result, HU_MELD_RUN, a, b, w.face, FACE_NONE);
                return MJ_HU;
            }
        }
    }
    return 0;
}

i32 HonourTwoSided(const WaitInput& w, const TileCounts& c, const Pools& pools)
{
    if ((w.ruleFlags & RULE_HONOUR_RUNS) == 0)
    {
        return 0;
    }
    const HonourGroup group = GatherHonourRunFaces(c, w.face);
    if (group.nCount >= 2)
    {
        // Two or more held faces are tried as natural pairs alone; a joker comes into play when
        // exactly one is held.
        return TryHonourPairs(w, c, group, pools);
    }
    if (group.nCount != 1 || !w.HasJokers() || pools.Total() <= 0)
    {
        return 0;
    }
    Pools left = pools;
    // Taken from a copy of the pools before the rest is decomposed, so the same joker cannot serve
    // both the run and the rest.
    const TileFace joker = TakeOneJoker(left.n1, left.n2, w.jokerFace1, w.jokerFace2);
    const TileFace held = group.faces[0];
    if (!DecomposeWithout(w, c, {held}, left))
    {
        return 0;
    }
    AddMeldToHuResult(w.result, HU_MELD_RUN, held, -joker, w.face, FACE_NONE);
    return MJ_HU;
}

i32 NaturalTwoSided(const WaitInput& w, const TileCounts& c, const Pools& pools)
{
    const TileFace f = w.face;
    // From 4 upwards a run below the tile has another open end: 2-3 waits for 1 and 4. Value 3
    // would need 1-2, which is an edge.
    if (w.value >= 4 && Has(c, f - 2) && Has(c, f - 1) && DecomposeWithout(w, c, {f - 2, f - 1}, pools))
    {
        return Record(w, HU_MELD_RUN, f - 2);
    }
    // The mirrored limit: 6 takes 7-8, which also waits for 9, while 7 would need 8-9.
    if (w.value <= 6 && Has(c, f + 1) && Has(c, f + 2) && DecomposeWithout(w, c, {f + 1, f + 2}, pools))
    {
        return Record(w, HU_MELD_RUN, f);
    }
    return 0;
}

// One end of the run held, a joker for the other tile.
i32 TryTwoSidedWithJoker(const WaitInput& w, const TileCounts& c, const Pools& pools, TileFace held,
                         TileFace from, i32 jokerPos)
{
    TakenJoker taken;
    // held leaves the rest, whereas from and jokerPos merely describe the record. They must name
    // the same run, or the record would not match the tiles removed.
    if (!TakeFromPools(w, pools, 1, taken) || !DecomposeWithout(w, c, {held}, taken.left))
    {
        return 0;
    }
    return RecordWithJoker(w, HU_MELD_RUN, from, taken, jokerPos);
}

i32 TwoSidedWithJoker(const WaitInput& w)
{
    if (w.IsFlower())
    {
        return 0;
    }
    const TileFace f = w.face;
    TileCounts c = w.counts;
    const Pools pools = SplitPools(w, c);
    if (w.IsHonour())
    {
        return HonourTwoSided(w, c, pools);
    }
    // Natural runs on both sides come before a joker is spent on either.
    if (NaturalTwoSided(w, c, pools) != 0)
    {
        return MJ_HU;
    }
    if (pools.Total() <= 0)
    {
        return 0;
    }
    if (w.value >= 4)
    {
        // Winning 5 with 4 but no 3 held becomes joker-4-5, recorded from 4 at position 0.
        if (!Has(c, f - 2) && Has(c, f - 1) && TryTwoSidedWithJoker(w, c, pools, f - 1, f - 1, 0) != 0)
        {
            return MJ_HU;
        }
        // Winning 5 with 3 held becomes 3-joker-5. This is tried even if 4 is held too, since the
        // natural run has failed and the 4 may be needed in the rest.
        if (Has(c, f - 2) && TryTwoSidedWithJoker(w, c, pools, f - 2, f - 2, 1) != 0)
        {
            return MJ_HU;
        }
    }
    if (w.value <= 6)
    {
        // Above the tile, winning 5 with 7 but no 6 held becomes 5-joker-7.
        if (!Has(c, f + 1) && Has(c, f + 2) && TryTwoSidedWithJoker(w, c, pools, f + 2, f, 1) != 0)
        {
            return MJ_HU;
        }
        // Winning 5 with 6 held becomes 5-6-joker, whether or not 7 is held as well.
        if (Has(c, f + 1) && TryTwoSidedWithJoker(w, c, pools, f + 1, f, 2) != 0)
        {
            return MJ_HU;
        }
    }
    return 0;
}

// All pairs within 31 to 34 and within 35 to 37. No pair mixes the two groups, as a run of honours
// stays within its own.
constexpr TileFace HONOUR_PAIRS[][2] = {{31, 32}, {31, 33}, {31, 34}, {32, 33}, {32, 34},
                                        {33, 34}, {35, 36}, {35, 37}, {36, 37}};

i32 FindJokerWinTwoSided(const WaitInput& w)
{
    TileCounts c = w.counts;
    const Pools pools = SplitPools(w, c);
    for (const TileFace base : SUIT_BASES)
    {
        // low runs from 2 to 7, so the pairs go from 2-3 to 7-8. The pairs 1-2 and 8-9 wait at one
        // end and are left to the edge search.
        for (i32 v = 2; v <= 7; ++v)
        {
            const TileFace low = base + v;
            if (Has(c, low) && Has(c, low + 1) && DecomposeWithout(w, c, {low, low + 1}, pools))
            {
                return Record(w, HU_MELD_RUN, low);
            }
        }
    }
    if ((w.ruleFlags & RULE_HONOUR_RUNS) == 0)
    {
        return 0;
    }
    for (const auto& pair : HONOUR_PAIRS)
    {
        if (Has(c, pair[0]) && Has(c, pair[1]) && DecomposeWithout(w, c, {pair[0], pair[1]}, pools))
        {
            // The third slot takes the winning tile's own face, since several honours could
            // complete the pair.
            AddMeldToHuResult(w.result, HU_MELD_RUN, pair[0], pair[1], w.face, FACE_NONE);
            return MJ_HU;
        }
    }
    return 0;
}

i32 TwoSidedWait(const WaitInput& w)
{
    if (!w.HasJokers())
    {
        if (w.IsFlower())
        {
            return 0;
        }
        return w.IsHonour() ? HonourTwoSided(w, w.counts, Pools{}) : NaturalTwoSided(w, w.counts, Pools{});
    }
    if (!w.IsTileJoker())
    {
        return TwoSidedWithJoker(ReadSubstitute(w));
    }
    return w.IsSelfDrawn() ? FindJokerWinTwoSided(w) : 0;
}

// A wait is the wait of a winning tile: without one (-1, or an id that is no tile) no
// checker records a meld of a face that does not exist.
bool HasWinningTile(const WaitInput& w)
{
    return w.face > 0 && IsCountsFace(w.face);
}

// A table question's winning tile as the library's own tile functions read it: a suit face of
// its own value, or an honour; no flower. Its waits set aside tiles of its own part alone.
bool IsPlainWinningTile(const WaitInput& w)
{
    if (w.IsFlower())
    {
        return false;
    }
    if (w.face < FACE_HONOUR_FIRST)
    {
        // If the callbacks read the tile differently from its face number, the general checkers,
        // which ask them, handle it instead.
        return w.face % 10 != 0 && w.value == w.face % 10 && !w.IsHonour();
    }
    return w.face >= FACE_WIND_FIRST && w.face <= FACE_DRAGON_LAST && w.IsHonour();
}

// The wait checkers of a table question in CheckHu's order, as they run without jokers, each
// rest judged from the hand's splits with the wait's tiles taken out: an honour waits only as a
// pair or a pung (no runs of honours without RULE_HONOUR_RUNS), a suit tile also in a run.
i32 PlainTableWaits(const WaitInput& w)
{
    const TileFace f = w.face;
    const i32 v = w.value;
    // One attempt: the rest is judged first, and the meld and wait bit are added only on success,
    // so a failed attempt records no wait.
    const auto wins = [&](std::initializer_list<TileFace> aside, u32 kind, TileFace from, u32 wait)
    {
        if (!DecomposeTableRest(w, std::span<const TileFace>(aside.begin(), aside.size())))
        {
            return false;
        }
        (void)Record(w, kind, from);
        w.result.dwWait |= wait;
        return true;
    };
    // The count tests stand before wins so that no tile is taken out of the splits that the hand
    // does not hold.
    if ((Has(w.counts, f) && wins({f}, HU_MELD_PAIR, f, WAIT_PAIR)) ||
        (Has(w.counts, f, 2) && wins({f, f}, HU_MELD_PUNG, f, WAIT_PUNG)))
    {
        return MJ_HU;
    }
    if (f > FACE_HONOUR_FIRST)
    {
        return 0;
    }
    const bool bBelow = Has(w.counts, f - 1);
    const bool bAbove = Has(w.counts, f + 1);
    // The limits on v keep the second tile in the suit: at 3 the lower one is 1, at 7 the upper
    // one is 9.
    const bool bTwoBelow = bBelow && v >= 3 && Has(w.counts, f - 2);
    const bool bTwoAbove = bAbove && v <= 7 && Has(w.counts, f + 2);
    // The first match names the wait, and the rest are not evaluated. With 3, 4 and 6 held, a
    // winning 5 is tried as closed in 4-5-6 before it is tried as two-sided in 3-4-5.
    const bool bWins =
        (v != 1 && v != 9 && bBelow && bAbove && wins({f - 1, f + 1}, HU_MELD_RUN, f - 1, WAIT_CLOSED)) ||
        (v == 3 && bTwoBelow && wins({f - 2, f - 1}, HU_MELD_RUN, f - 2, WAIT_EDGE)) ||
        (v == 7 && bTwoAbove && wins({f + 1, f + 2}, HU_MELD_RUN, f, WAIT_EDGE)) ||
        (v >= 4 && bTwoBelow && wins({f - 2, f - 1}, HU_MELD_RUN, f - 2, WAIT_TWO_SIDED)) ||
        (v <= 6 && bTwoAbove && wins({f + 1, f + 2}, HU_MELD_RUN, f, WAIT_TWO_SIDED));
    return bWins ? MJ_HU : 0;
}

using WaitRule = i32 (*)(const WaitInput&);

i32 RunWaitCheck(WaitRule rule, u32 wait, const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                 u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context)
{
    // The hand has to be a hu with the tile added before its wait matters. The rule's own
    // decompositions then replace the record written here.
    if (CheckHuShape(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context) == 0)
    {
        return 0;
    }
    const WaitInput w = MakeInput(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context);
    if (!HasWinningTile(w))
    {
        return 0;
    }
    return SetWait(w, rule(w), wait);
}

} // namespace

i32 CheckHuWithJokerPairWait(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                             u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context)
{
    // The joker pair is a stricter form of the pair wait, so that must hold first. The pair is
    // then built anew with a joker, and if this fails the pair wait's record is not brought back.
    if (CheckHuWithPairWait(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context) == 0)
    {
        return 0;
    }
    const WaitInput w = MakeInput(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context);
    if (!HasWinningTile(w) || !w.HasJokers() || w.IsFromOtherSeat())
    {
        return 0;
    }
    return SetWait(w, PairWithJoker(w), WAIT_JOKER_PAIR);
}

i32 CheckHuWithPairWait(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                        u32 patternFlags, HuResult& result, u32 context)
{
    return RunWaitCheck(PairWait, WAIT_PAIR, counts, tile, joker1, joker2, ruleFlags, patternFlags, result,
                        context);
}

i32 CheckHuWithPungWait(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                        u32 patternFlags, HuResult& result, u32 context)
{
    return RunWaitCheck(PungWait, WAIT_PUNG, counts, tile, joker1, joker2, ruleFlags, patternFlags, result,
                        context);
}

i32 CheckHuWithClosedWait(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                          u32 patternFlags, HuResult& result, u32 context)
{
    return RunWaitCheck(ClosedWait, WAIT_CLOSED, counts, tile, joker1, joker2, ruleFlags, patternFlags,
                        result, context);
}

i32 CheckHuWithEdgeWait(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                        u32 patternFlags, HuResult& result, u32 context)
{
    return RunWaitCheck(EdgeWait, WAIT_EDGE, counts, tile, joker1, joker2, ruleFlags, patternFlags, result,
                        context);
}

i32 CheckHuWithTwoSidedWait(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                            u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context)
{
    return RunWaitCheck(TwoSidedWait, WAIT_TWO_SIDED, counts, tile, joker1, joker2, ruleFlags, patternFlags,
                        result, context);
}

i32 CheckHuWaitsOfShape(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                        u32 patternFlags, HuResult& result, u32 context, PlainHandSplits* pHand)
{
    WaitInput w = MakeInput(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context);
    // The general checks below may now refuse a rest early, so after an answer of 0 the record
    // holds nothing to rely on.
    w.bTablesJudgeRests = true;
    // Splits passed along with a joker rule are ignored, because the tables answer for natural
    // tiles only.
    if (pHand != nullptr && !w.HasJokers())
    {
        w.pHand = pHand;
        // Size and odd faces are read here, before a wait takes tiles out, as IsRestSevenPairs
        // subtracts the tiles set aside itself.
        w.nHandTiles = pHand->Tiles();
        w.nOddFaces = pHand->OddFaces();
    }
    if (!HasWinningTile(w))
    {
        return 0;
    }
    if (w.pHand != nullptr && IsPlainWinningTile(w))
    {
        return PlainTableWaits(w);
    }
    // The joker pair stands on the pair wait; when it fails, the pair wait checker that comes
    // next would find the very record the pair wait left.
    if (SetWait(w, PairWait(w), WAIT_PAIR) != 0)
    {
        if (w.HasJokers() && !w.IsFromOtherSeat())
        {
            // The joker attempt writes over the same record, so the pair wait's melds and bit are
            // saved and, if it fails, restored below.
            const HuResult pairWait = result;
            if (SetWait(w, PairWithJoker(w), WAIT_JOKER_PAIR) != 0)
            {
                return MJ_HU;
            }
            result = pairWait;
        }
        return MJ_HU;
    }
    // The order decides which wait is reported when several fit: the loop stops at the first rule
    // that succeeds.
    constexpr std::pair<WaitRule, u32> RULES[] = {{PungWait, WAIT_PUNG},
                                                  {ClosedWait, WAIT_CLOSED},
                                                  {EdgeWait, WAIT_EDGE},
                                                  {TwoSidedWait, WAIT_TWO_SIDED}};
    for (const auto& [rule, wait] : RULES)
    {
        if (SetWait(w, rule(w), wait) != 0)
        {
            return MJ_HU;
        }
    }
    // A winning hand can end here too, when the tile fits none of these waits.
    return 0;
}
