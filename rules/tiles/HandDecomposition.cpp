/*
 * Splits a hand into melds by a depth-first search in which jokers fill gaps. DecomposeHand works
 * on a copy of the counts, tries the whole-hand shapes and then asks for a standard split, from
 * the suit tables or from Search. Search takes the lowest face held, TryMeldsOf offers its melds
 * in a fixed order, and TryMeld removes one, calls Search for the rest and puts the tiles and
 * jokers back. Counts, pools and result are shared by reference through StandardSearch, so each
 * removal needs its matching return. Melds are recorded on the way back up, the deepest first, and
 * RecordPlainSplit keeps that order.
 */
#include "rules/tiles/HandDecomposition.h"

#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/HandShapes.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/JokerPools.h"
#include "rules/tiles/RuleFlags.h"
#include "rules/tiles/SuitSplits.h"
#include "rules/tiles/TileFunctions.h"

namespace
{

constexpr i32 KONG_SIZE = 4;
constexpr i32 PUNG_SIZE = 3;
constexpr i32 PAIR_SIZE = 2;
// No meld, with or without jokers, holds more tiles than a kong.
constexpr i32 MAX_MELD_TILES = 4;

// What one search carries down its recursion.
struct StandardSearch
{
    // The counts and pools belong to the caller and are changed in place during the search.
    // TryMeld restores them after success as well as failure.
    TileCounts& counts;
    i32& pool1;
    i32& pool2;
    // The joker faces play no part in the search itself; they are only passed on when a meld is
    // recorded.
    TileFace jokerFace1 = FACE_NONE;
    TileFace jokerFace2 = FACE_NONE;
    u32 ruleFlags = 0;
    HuResult& result;
    i64 nTiles = 0; // natural tiles left in counts
    // No face below it holds a tile: melds only take tiles away.
    TileFace lowest = 1;
};

// Declared ahead because TryMeld and Search call each other.
i32 Search(StandardSearch& s, PairTaken pairTaken, i32 nDepth);

i32 CountOf(const StandardSearch& s, TileFace face)
{
    return FaceCount(s.counts, face);
}

// The search asks only how many jokers of both kinds are left; which kind a meld uses is settled
// by TakeJokers in TryMeld.
i32 JokersLeft(const StandardSearch& s)
{
    return OffsetFace(s.pool1, s.pool2);
}

// One meld tried in place: its natural faces and its jokers come out, the rest is
// searched, and everything is put back. On success the meld is recorded, after the melds
// the search below it recorded.
struct MeldTry
{
    u32 kind = HU_MELD_RUN;
    TileFace face = FACE_NONE; // the face the record starts from
    TileFace natural[3] = {};  // faces taken from the counts, one tile each (0 = none)
    // Above 0 this selects the set form, and natural is then ignored.
    i32 nSameFace = 0;         // or, for sets, this many tiles of face
    i32 nJokers = 0;
    // The place the joker fills in a run, from 0 for the front to 2 for the end: 35-36 with a
    // joker has 2, 35-37 has 1 and 36-37 has 0. Sets leave it at 0.
    i32 jokerPos = 0;
    // Tells where a wind run skips a face: 1 after its first tile (31, 33, 34), 2 after its second
    // (31, 32, 34), 0 when it skips none.
    i32 honourGap = 0;
};

// One tile per listed face is enough because the runs built here never list a face twice. A meld
// of jokers alone lists none and passes.
bool HasTiles(const StandardSearch& s, const MeldTry& meld)
{
    if (meld.nSameFace > 0)
    {
        return CountOf(s, meld.face) >= meld.nSameFace;
    }
    for (const TileFace f : meld.natural)
    {
        if (f != FACE_NONE && CountOf(s, f) <= 0)
        {
            return false;
        }
    }
    return true;
}

i32 TryMeld(StandardSearch& s, const MeldTry& meld, PairTaken pairTaken, i32 nDepth)
{
    // Both tests come before anything is changed, so a meld that does not fit needs no undoing.
    if (JokersLeft(s) < meld.nJokers || !HasTiles(s, meld))
    {
        return 0;
    }
    // Once a pair is taken, the steps below may not take another.
    const PairTaken below = meld.kind == HU_MELD_PAIR ? PairTaken::Yes : pairTaken;
    std::size_t taken[3] = {};
    i32 nTaken = 0;
    if (meld.nSameFace > 0)
    {
        s.counts[static_cast<std::size_t>(meld.face)] -= meld.nSameFace;
        nTaken = meld.nSameFace;
    }
    else
    {
        for (const TileFace f : meld.natural)
        {
            if (f != FACE_NONE)
            {
                taken[nTaken++] = static_cast<std::size_t>(f);
                --s.counts[static_cast<std::size_t>(f)];
            }
        }
    }
    // Kept in step with counts, since the size limit in Search relies on it.
    s.nTiles -= nTaken;
    // Without jokers in the meld these stay equal to the pools, and the jokers used below come out
    // as 0.
    i32 nSaved1 = s.pool1;
    i32 nSaved2 = s.pool2;
    if (meld.nJokers > 0)
    {
        TakeJokers(nSaved1, nSaved2, s.pool1, s.pool2, meld.nJokers);
    }
    const i32 nResult = Search(s, below, nDepth + 1);
    // Deeper melds have put their jokers back by now, so the difference is what this meld alone
    // took. It has to be read before the pools are restored.
    const i32 nUsed1 = nSaved1 - s.pool1;
    const i32 nUsed2 = nSaved2 - s.pool2;
    RestoreJokerPools(nSaved1, nSaved2, s.pool1, s.pool2);
    s.nTiles += nTaken;
    if (meld.nSameFace > 0)
    {
        s.counts[static_cast<std::size_t>(meld.face)] += meld.nSameFace;
    }
    else
    {
        for (i32 i = 0; i < nTaken; ++i)
        {
            ++s.counts[taken[i]];
        }
    }
    // Only a completed split reaches the recording below, so failed branches leave nothing in
    // result. For faces 1, 1, 1, 2, 3, 4 the pung is tried first and the run below it, but the run
    // is recorded first.
    if (nResult == 0)
    {
        return 0;
    }
    if (meld.nSameFace == 0 && meld.face == FACE_NONE)
    {
        AddJokerOnlyMeld(s.result, meld.kind, nUsed1, nUsed2, s.jokerFace1, s.jokerFace2);
    }
    else
    {
        AddMeldUsingJokers(s.result, meld.kind, meld.face, nUsed1, nUsed2, s.jokerFace1, s.jokerFace2,
                           meld.jokerPos, meld.honourGap);
    }
    return MJ_HU;
}

MeldTry SetOf(u32 kind, TileFace face, i32 nSameFace, i32 nJokers)
{
    MeldTry meld;
    meld.kind = kind;
    meld.face = face;
    meld.nSameFace = nSameFace;
    meld.nJokers = nJokers;
    return meld;
}

// Leaving face at FACE_NONE and nSameFace at 0 is how TryMeld recognises a meld without natural
// tiles.
MeldTry JokersOnly(u32 kind, i32 nJokers)
{
    MeldTry meld;
    meld.kind = kind;
    meld.nJokers = nJokers;
    return meld;
}

// A run recorded from face, its natural faces listed, with jokerPos and honourGap as the
// record wants them.
MeldTry RunOf(TileFace face, TileFace first, TileFace second, TileFace third, i32 nJokers, i32 jokerPos,
              i32 honourGap)
{
    MeldTry meld;
    meld.kind = HU_MELD_RUN;
    meld.face = face;
    meld.natural[0] = first;
    meld.natural[1] = second;
    meld.natural[2] = third;
    meld.nJokers = nJokers;
    meld.jokerPos = jokerPos;
    meld.honourGap = honourGap;
    return meld;
}

// Starts at s.lowest instead of 1 to save rescanning the empty slots. FACE_NONE means that only
// jokers, or nothing, remain.
TileFace LowestFace(const StandardSearch& s)
{
    for (TileFace f = s.lowest; f < TILE_FACE_SLOTS; ++f)
    {
        if (s.counts[static_cast<std::size_t>(f)] > 0)
        {
            return f;
        }
    }
    return FACE_NONE;
}

// The end of the search once no natural tile is left. No jokers means the split is complete;
// others must divide into threes and at most one pair. Five jokers give a pung and a pair, but
// four fail: a pung leaves one, and a pair leaves two with the pair already taken.
i32 TryJokersOnly(StandardSearch& s, PairTaken pairTaken, i32 nDepth)
{
    const i32 nJokers = JokersLeft(s);
    if (nJokers == 0)
    {
        return MJ_HU;
    }
    if (nJokers >= PUNG_SIZE && TryMeld(s, JokersOnly(HU_MELD_PUNG, PUNG_SIZE), pairTaken, nDepth) != 0)
    {
        return MJ_HU;
    }
    if (pairTaken == PairTaken::No && nJokers >= PAIR_SIZE &&
        TryMeld(s, JokersOnly(HU_MELD_PAIR, PAIR_SIZE), pairTaken, nDepth) != 0)
    {
        return MJ_HU;
    }
    return 0;
}

// The natural run goes first, then those with one joker. A single tile with two jokers is not
// tried as a run, because TryMeldsOf has already tried it as a pung that takes the same tiles. The
// limits keep f + 1 and f + 2 in the suit: an 8 can still join a 9, and a 9 starts nothing.
i32 TrySuitRuns(StandardSearch& s, TileFace f, PairTaken pairTaken, i32 nDepth)
{
    const i32 nValue = f % 10;
    if (nValue <= 7 && TryMeld(s, RunOf(f, f, f + 1, f + 2, 0, 0, 0), pairTaken, nDepth) != 0)
    {
        return MJ_HU;
    }
    if (nValue <= 8 && TryMeld(s, RunOf(f, f, f + 1, FACE_NONE, 1, 2, 0), pairTaken, nDepth) != 0)
    {
        return MJ_HU;
    }
    if (nValue <= 7 && TryMeld(s, RunOf(f, f, f + 2, FACE_NONE, 1, 1, 0), pairTaken, nDepth) != 0)
    {
        return MJ_HU;
    }
    return 0;
}

// The honour runs in their fixed order, natural ones first. Each names the face it is
// recorded from and the record's joker position and gap.
constexpr MeldTry HONOUR_RUNS[] = {
    {HU_MELD_RUN, 31, {31, 32, 33}, 0, 0, 0, 0}, {HU_MELD_RUN, 31, {31, 32, 34}, 0, 0, 0, 2},
    {HU_MELD_RUN, 32, {32, 33, 34}, 0, 0, 0, 0}, {HU_MELD_RUN, 31, {31, 33, 34}, 0, 0, 0, 1},
    {HU_MELD_RUN, 35, {35, 36, 37}, 0, 0, 0, 0}, {HU_MELD_RUN, 31, {31, 32, 0}, 0, 1, 2, 0},
    {HU_MELD_RUN, 31, {31, 33, 0}, 0, 1, 1, 0},  {HU_MELD_RUN, 31, {31, 34, 0}, 0, 1, 1, 2},
    {HU_MELD_RUN, 32, {32, 33, 0}, 0, 1, 2, 0},  {HU_MELD_RUN, 32, {32, 34, 0}, 0, 1, 1, 0},
    {HU_MELD_RUN, 33, {33, 34, 0}, 0, 1, 0, 0},  {HU_MELD_RUN, 35, {35, 36, 0}, 0, 1, 2, 0},
    {HU_MELD_RUN, 35, {35, 37, 0}, 0, 1, 1, 0},  {HU_MELD_RUN, 36, {36, 37, 0}, 0, 1, 0, 0},
};

// A run need not contain the lowest face. With 31 as the lowest, 35-36-37 may be taken first; 31
// is still held, so s.lowest remains valid for the step below.
i32 TryHonourRuns(StandardSearch& s, PairTaken pairTaken, i32 nDepth)
{
    for (const MeldTry& run : HONOUR_RUNS)
    {
        if (TryMeld(s, run, pairTaken, nDepth) != 0)
        {
            return MJ_HU;
        }
    }
    return 0;
}

// The melds of the lowest face f, in their order.
i32 TryMeldsOf(StandardSearch& s, TileFace f, PairTaken pairTaken, i32 nDepth)
{
    const i32 nHeld = CountOf(s, f);
    // A kong that leads nowhere is not the end. With 1, 1, 1, 1, 2, 3 it leaves 2 and 3 stranded,
    // so the pung is tried next and leaves the run 1-2-3.
    if (nHeld == KONG_SIZE && TryMeld(s, SetOf(HU_MELD_KONG, f, KONG_SIZE, 0), pairTaken, nDepth) != 0)
    {
        return MJ_HU;
    }
    // Ordered by jokers spent, none first, so that jokers stay free for later melds where the
    // tiles allow it.
    if (TryMeld(s, SetOf(HU_MELD_PUNG, f, 3, 0), pairTaken, nDepth) != 0 ||
        TryMeld(s, SetOf(HU_MELD_PUNG, f, 2, 1), pairTaken, nDepth) != 0 ||
        TryMeld(s, SetOf(HU_MELD_PUNG, f, 1, 2), pairTaken, nDepth) != 0)
    {
        return MJ_HU;
    }
    if (pairTaken == PairTaken::No && (TryMeld(s, SetOf(HU_MELD_PAIR, f, 2, 0), pairTaken, nDepth) != 0 ||
                                       TryMeld(s, SetOf(HU_MELD_PAIR, f, 1, 1), pairTaken, nDepth) != 0))
    {
        return MJ_HU;
    }
    if (f < FACE_HONOUR_FIRST)
    {
        return TrySuitRuns(s, f, pairTaken, nDepth);
    }
    // Without this rule honours form only the sets tried above.
    if ((s.ruleFlags & RULE_HONOUR_RUNS) != 0)
    {
        return TryHonourRuns(s, pairTaken, nDepth);
    }
    return 0;
}

i32 Search(StandardSearch& s, PairTaken pairTaken, i32 nDepth)
{
    // A split the record cannot hold is no split: every meld takes at most four tiles and
    // the record holds HU_MAX_MELDS entries.
    if (s.nTiles + JokersLeft(s) > static_cast<i64>(HU_MAX_MELDS - nDepth) * MAX_MELD_TILES)
    {
        return 0;
    }
    const TileFace f = LowestFace(s);
    if (f == FACE_NONE)
    {
        return TryJokersOnly(s, pairTaken, nDepth);
    }
    // Saved and put back because TryMeld then returns tiles to faces that may lie below f, and the
    // caller's next attempt must see them.
    const TileFace from = s.lowest;
    s.lowest = f;
    const i32 nResult = TryMeldsOf(s, f, pairTaken, nDepth);
    s.lowest = from;
    return nResult;
}

// Counts below zero are skipped, just as LowestFace skips them, so the total matches what the
// search can take.
i64 CountTiles(const TileCounts& counts)
{
    i64 nTiles = 0;
    for (TileFace f = 1; f < TILE_FACE_SLOTS; ++f)
    {
        nTiles += counts[static_cast<std::size_t>(f)] > 0 ? counts[static_cast<std::size_t>(f)] : 0;
    }
    return nTiles;
}

// The same split as DecomposeStandardHand finds: from the suit tables where they can judge the
// hand (no jokers, no honour runs, not too many tiles), else by the search.
i32 SearchStandardSplit(TileCounts& counts, i32& pool1, i32& pool2, TileFace jokerFace1, TileFace jokerFace2,
                        u32 ruleFlags, HuResult& result)
{
    StandardSearch search{counts,     pool1,     pool2,  jokerFace1,
                          jokerFace2, ruleFlags, result, CountTiles(counts)};
    if (pool1 == 0 && pool2 == 0 && (ruleFlags & RULE_HONOUR_RUNS) == 0 && search.nTiles <= PLAIN_SPLIT_TILES)
    {
        if (const std::optional<PlainHandSplits> splits = PlainHandSplits::Of(counts, SplitMelds::WithKongs))
        {
            // The tables' answer is final, including 0; the search runs only when no tables could
            // be built for the counts.
            return RecordPlainSplit(*splits, result);
        }
    }
    // The depth starts at the melds already recorded, so the limit in Search allows only for the
    // entries still free.
    return Search(search, PairTaken::No, result.nMeldCount < 0 ? 0 : result.nMeldCount);
}

} // namespace

i32 DecomposeStandardHand(TileCounts& counts, i32& pool1, i32& pool2, TileFace jokerFace1,
                          TileFace jokerFace2, [[maybe_unused]] TileFace face, u32 ruleFlags,
                          [[maybe_unused]] u32 patternFlags, HuResult& result, PairTaken pairTaken)
{
    StandardSearch search{counts,     pool1,     pool2,  jokerFace1,
                          jokerFace2, ruleFlags, result, CountTiles(counts)};
    return Search(search, pairTaken, result.nMeldCount < 0 ? 0 : result.nMeldCount);
}

i32 RecordPlainSplit(const PlainHandSplits& splits, HuResult& result)
{
    SplitMeld melds[HU_MAX_MELDS];
    const i32 nMelds = splits.FirstSplit(melds);
    // A negative number means no split and leaves result as it was. Zero melds is a valid split of
    // no tiles and answers MJ_HU.
    if (nMelds < 0)
    {
        return 0;
    }
    // Recorded as the search records them, the last meld found first.
    for (i32 i = nMelds - 1; i >= 0; --i)
    {
        AddNaturalMeld(result, melds[i].kind, melds[i].face);
    }
    return MJ_HU;
}

i32 DecomposeHand(const TileCounts& counts, i32 pool1, i32 pool2, TileId joker1, TileId joker2, TileFace face,
                  u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context)
{
    // The search changes counts in place, so it works on a copy.
    TileCounts work = counts;
    if (CountFlowersInCounts(work, joker1, joker2, ruleFlags) > 0)
    {
        return 0;
    }
    TileFace jokerFace1 = FACE_NONE;
    TileFace jokerFace2 = FACE_NONE;
    GetJokerFaces(joker1, joker2, ruleFlags, jokerFace1, jokerFace2);
    ClearHuResult(result);

    // A shape named in context is the only one tried: its check returns at once, with no fall back
    // to the standard split. If several bits are set, the first in this order decides.
    // patternFlags must allow the shape as well, since each check tests its own bit there.
    if ((context & HU_SEVEN_PAIRS) != 0)
    {
        return CheckSevenPairsShape(work, pool1, pool2, jokerFace1, jokerFace2, face, ruleFlags, patternFlags,
                                    result);
    }
    // This and the next two contexts use the substitute forms, which try a second time with the
    // joker's substitute; the unrestricted pass further down uses the plain forms.
    if ((context & HU_ALL_SEPARATE) != 0)
    {
        return CheckAllSeparateWithSubstitute(work, pool1, pool2, jokerFace1, jokerFace2, face, ruleFlags,
                                              patternFlags, result);
    }
    if ((context & HU_SEVEN_HONOURS) != 0)
    {
        return CheckSevenHonoursWithSubstitute(work, pool1, pool2, jokerFace1, jokerFace2, face, ruleFlags,
                                               patternFlags, result);
    }
    if ((context & HU_ALL_HONOURS) != 0)
    {
        return CheckAllHonoursWithSubstitute(work, pool1, pool2, jokerFace1, jokerFace2, face, ruleFlags,
                                             patternFlags, result);
    }
    if ((context & HU_ALL_258) != 0)
    {
        return CheckAll258Shape(work, pool1, pool2, jokerFace1, jokerFace2, face, ruleFlags, patternFlags,
                                result);
    }

    // The first shape that fits wins, so a hand that is both seven pairs and a set of runs is
    // recorded as pairs. The checks get the pools by value and write to result only on success, so
    // a failed one leaves the jokers and result intact for the next.
    if (CheckSevenPairsShape(work, pool1, pool2, jokerFace1, jokerFace2, face, ruleFlags, patternFlags,
                             result) != 0 ||
        CheckAllSeparateShape(work, pool1, pool2, jokerFace1, jokerFace2, face, ruleFlags, patternFlags,
                              result) != 0 ||
        CheckSevenHonoursShape(work, pool1, pool2, jokerFace1, jokerFace2, face, ruleFlags, patternFlags,
                               result) != 0 ||
        CheckAllHonoursShape(work, pool1, pool2, jokerFace1, jokerFace2, face, ruleFlags, patternFlags,
                             result) != 0 ||
        CheckAll258Shape(work, pool1, pool2, jokerFace1, jokerFace2, face, ruleFlags, patternFlags, result) !=
            0)
    {
        return MJ_HU;
    }
    return SearchStandardSplit(work, pool1, pool2, jokerFace1, jokerFace2, ruleFlags, result);
}
