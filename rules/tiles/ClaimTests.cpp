/*
 * Answers which claims (pung, kong, run, flower) a hand allows for a tile, first on face counts
 * and then on the hand's own tiles. The hand wrappers blank out, turn the hand into counts, ask
 * the matching counts test and then pick the tiles to lay down. The run test is the involved one:
 * on a copy of the counts, SplitJokersFromCounts adds the tile and moves jokers and substitutes,
 * and only after that can TestRunOnCounts look for a run through the tile's face. Nothing is kept
 * between calls; the rules arrive through ruleFlags and the tile callbacks.
 */
#include "rules/tiles/ClaimTests.h"

#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/RuleFlags.h"
#include "rules/tiles/TileCallbacks.h"
#include "rules/tiles/TileFunctions.h"

#include <algorithm>

namespace
{

constexpr i32 KONG_SIZE = 4;

// A joker may be claimed, punged or konged only when jokers also count as what they are.
bool IsBlockedJoker(TileId id, TileId joker1, TileId joker2, u32 ruleFlags)
{
    return (ruleFlags & RULE_JOKERS) != 0 && (ruleFlags & RULE_JOKER_MELDS) == 0 &&
           IsJokerTile(id, joker1, joker2, ruleFlags) != 0;
}

// The count of the tile's face; 0 for an id that is not a tile, which has no entry.
i32 CountOfTile(const TileCounts& counts, TileId id, u32 ruleFlags)
{
    return id < 0 ? 0 : FaceCount(counts, GetTileFace(id, ruleFlags));
}

// The joker bits that leave no sound run: substitutes beside honour runs, or substitutes
// and joker melds while jokers are off.
bool IsChiRefusedByJokerRules(u32 ruleFlags)
{
    const bool bJokers = (ruleFlags & RULE_JOKERS) != 0;
    const bool bSubstitute = (ruleFlags & RULE_JOKER_SUBSTITUTE) != 0;
    const bool bMelds = (ruleFlags & RULE_JOKER_MELDS) != 0;
    const bool bHonourRuns = (ruleFlags & RULE_HONOUR_RUNS) != 0;
    // Tested without bJokers, so these two bits together refuse runs whether jokers are on or off.
    if (bHonourRuns && bSubstitute)
    {
        return true;
    }
    return (bSubstitute || bMelds) && !bJokers;
}

TileCounts CountHand(std::span<const TileId> hand, u32 ruleFlags)
{
    TileCounts counts{};
    CountFaces(hand, counts, ruleFlags);
    return counts;
}

// Entries of out beyond nHand keep what they held, and the min keeps the fill inside an out
// shorter than the hand.
void ClearOutput(std::span<TileId> out, std::size_t nHand)
{
    std::fill_n(out.begin(), std::min(nHand, out.size()), TILE_NONE);
}

// span::first is undefined for more entries than the span has, hence the min. A one-entry out
// asked for two slots gets one tile, while the claim's answer stays the same.
std::span<TileId> FirstSlots(std::span<TileId> out, std::size_t nSlots)
{
    return out.first(std::min(nSlots, out.size()));
}

bool AllHeld(const TileCounts& counts, TileFace first, TileFace second, TileFace third)
{
    return FaceCount(counts, first) > 0 && FaceCount(counts, second) > 0 && FaceCount(counts, third) > 0;
}

} // namespace

// The claimed tile is not in counts, so two held tiles are enough for the three of a pung. A hand
// holding three of the face answers MJ_PENG here as well as MJ_GANG in TestMingGangOnCounts.
i32 TestPengOnCounts(const TileCounts& counts, TileId id, TileId joker1, TileId joker2, u32 ruleFlags)
{
    if (IsBlockedJoker(id, joker1, joker2, ruleFlags))
    {
        return 0;
    }
    return CountOfTile(counts, id, ruleFlags) >= 2 ? MJ_PENG : 0;
}

i32 TestMingGangOnCounts(const TileCounts& counts, TileId id, TileId joker1, TileId joker2, u32 ruleFlags)
{
    if (IsBlockedJoker(id, joker1, joker2, ruleFlags))
    {
        return 0;
    }
    return CountOfTile(counts, id, ruleFlags) >= 3 ? MJ_GANG : 0;
}

i32 TestChiOnCounts(const TileCounts& counts, TileId id, TileId joker1, TileId joker2, u32 ruleFlags)
{
    if ((ruleFlags & RULE_NO_CHI) != 0 || IsBlockedJoker(id, joker1, joker2, ruleFlags) ||
        IsChiRefusedByJokerRules(ruleFlags))
    {
        return 0;
    }
    // The split rewrites its counts, so it gets a copy and the caller's stay as they are.
    TileCounts work = counts;
    TileFace face = FACE_NONE;
    i32 nJokers2 = 0;
    // Both joker numbers are dropped: a claimed run is built from what remains in the counts, and
    // no joker fills a gap in it.
    SplitJokersFromCounts(work, id, joker1, joker2, face, ruleFlags, KeepNatural::Yes, nJokers2);
    return TestRunOnCounts(work, face, joker1, joker2, ruleFlags) != 0 ? MJ_CHI : 0;
}

i32 FindAnGangOnCounts(const TileCounts& counts, [[maybe_unused]] TileId id, TileId joker1, TileId joker2,
                       u32 ruleFlags, TileFace& face)
{
    face = FACE_NONE;
    const bool bSkipJokers = (ruleFlags & RULE_JOKERS) != 0 && (ruleFlags & RULE_JOKER_MELDS) == 0;
    const PfnFaceTest pfnIsJoker = GetTileCallbacks().pfnIsJokerFace;
    for (TileFace f = 1; f < TILE_FACE_SLOTS; ++f)
    {
        if (counts[static_cast<std::size_t>(f)] != KONG_SIZE)
        {
            continue;
        }
        // A joker face is passed over without ending the scan. With four jokers on face 5 and four
        // tiles on face 12, the answer is MJ_GANG with face 12.
        if (bSkipJokers && pfnIsJoker(f, joker1, joker2, ruleFlags) != 0)
        {
            continue;
        }
        face = f;
        return MJ_GANG;
    }
    return 0;
}

// Needs at least one tile of the flower's face in counts, where the pung and kong tests count the
// partners of a tile from outside. A negative id answers 0 before its face is looked up.
i32 TestFlowerOnCounts(const TileCounts& counts, TileId id, TileId joker1, TileId joker2, u32 ruleFlags)
{
    if (id < 0)
    {
        return 0;
    }
    const TileFace face = GetTileFace(id, ruleFlags);
    if (GetTileCallbacks().pfnIsFlowerFace(face, joker1, joker2, ruleFlags) == 0)
    {
        return 0;
    }
    return FaceCount(counts, face) >= 1 ? MJ_HUA : 0;
}

i32 CanPeng(std::span<const TileId> hand, TileId id, TileId joker1, TileId joker2, u32 ruleFlags,
            std::span<TileId> out)
{
    ClearOutput(out, hand.size());
    const i32 nResult = TestPengOnCounts(CountHand(hand, ruleFlags), id, joker1, joker2, ruleFlags);
    if (nResult != 0)
    {
        CollectSameFaceTiles(hand, id, FirstSlots(out, 2), ruleFlags);
    }
    return nResult;
}

i32 CanMingGang(std::span<const TileId> hand, TileId id, TileId joker1, TileId joker2, u32 ruleFlags,
                std::span<TileId> out)
{
    ClearOutput(out, hand.size());
    const i32 nResult = TestMingGangOnCounts(CountHand(hand, ruleFlags), id, joker1, joker2, ruleFlags);
    if (nResult != 0)
    {
        CollectSameFaceTiles(hand, id, FirstSlots(out, 3), ruleFlags);
    }
    return nResult;
}

i32 CanChi(std::span<const TileId> hand, TileId id, TileId joker1, TileId joker2, u32 ruleFlags,
           std::span<TileId> out)
{
    ClearOutput(out, hand.size());
    const i32 nResult = TestChiOnCounts(CountHand(hand, ruleFlags), id, joker1, joker2, ruleFlags);
    const std::size_t nLimit = std::min(hand.size(), out.size());
    std::size_t nOut = 0;
    for (std::size_t i = 0; i < hand.size(); ++i)
    {
        for (std::size_t k = i + 1; k < hand.size(); ++k)
        {
            // A pair is written whole or not at all. With a limit of 13 entries six pairs fit, and
            // the thirteenth entry stays TILE_NONE.
            if (hand[i] < 0 || hand[k] < 0 || nOut + 2 > nLimit)
            {
                continue;
            }
            const TileId pair[] = {hand[i], hand[k]};
            // The two tiles are tested as if they were the entire hand, so a run must use both of
            // them with id. For faces 3, 4 and 6 and a claimed 5, the pairs 3-4 and 4-6 pass and
            // 3-6 fails. Pairs go by position, so a second tile of face 4 lists its pairs again.
            if (TestChiOnCounts(CountHand(pair, ruleFlags), id, joker1, joker2, ruleFlags) != 0)
            {
                out[nOut++] = hand[i];
                out[nOut++] = hand[k];
            }
        }
    }
    return nResult;
}

i32 FindAnGangTiles(std::span<const TileId> hand, TileId id, TileId joker1, TileId joker2, u32 ruleFlags,
                    std::span<TileId> out)
{
    ClearOutput(out, hand.size());
    TileFace face = FACE_NONE;
    const i32 nResult = FindAnGangOnCounts(CountHand(hand, ruleFlags), id, joker1, joker2, ruleFlags, face);
    if (nResult != 0)
    {
        // Collected by the face the search found; the id passed in has no part in a concealed
        // kong.
        CollectTilesOfFace(hand, face, FirstSlots(out, KONG_SIZE), ruleFlags);
    }
    return nResult;
}

i32 CanAnGang(std::span<const TileId> hand, TileId joker1, TileId joker2, u32 ruleFlags,
              std::span<TileId> out)
{
    return FindAnGangTiles(hand, TILE_NONE, joker1, joker2, ruleFlags, out);
}

// The IsCountsFace test is what lets callers use the face as an index into the counts without
// checking it again.
std::optional<TileFace> GetAddedTileFace(TileId id, u32 ruleFlags)
{
    const TileCallbacks& callbacks = GetTileCallbacks();
    const TileFace face = GetTileFace(id, ruleFlags);
    if (callbacks.pfnGetTileShape(id, ruleFlags) != SHAPE_NONE &&
        callbacks.pfnGetTileValue(id, ruleFlags) != 0 && IsCountsFace(face))
    {
        return face;
    }
    return std::nullopt;
}

i32 SplitJokersFromCounts(TileCounts& counts, TileId id, TileId joker1, TileId joker2, TileFace& face,
                          u32 ruleFlags, KeepNatural keepNatural, i32& jokers2)
{
    const std::optional<TileFace> added = GetAddedTileFace(id, ruleFlags);
    face = added.value_or(FACE_NONE);
    if (added.has_value())
    {
        // Added before the jokers come out, so a claimed joker leaves with the held ones: two held
        // on face1 and one added give nJokers1 = 3. It is added even when RULE_JOKERS is off.
        ++counts[static_cast<std::size_t>(face)];
    }
    jokers2 = 0;
    i32 nJokers1 = 0;
    if ((ruleFlags & RULE_JOKERS) == 0)
    {
        return 0;
    }
    const auto jokerFace = [&](TileId joker)
    {
        const TileFace f = joker >= 0 ? GetTileFace(joker, ruleFlags) : FACE_NONE;
        return IsCountsFace(f) ? f : FACE_NONE;
    };
    const TileFace face1 = jokerFace(joker1);
    const TileFace face2 = jokerFace(joker2);
    // Clearing a slot once it is read also covers two jokers of the same face: the second read
    // finds 0, and no tile is counted twice.
    if (keepNatural != KeepNatural::Yes || (ruleFlags & RULE_JOKER_MELDS) == 0)
    {
        if (face1 != FACE_NONE)
        {
            nJokers1 = counts[static_cast<std::size_t>(face1)];
            counts[static_cast<std::size_t>(face1)] = 0;
        }
        if (face2 != FACE_NONE)
        {
            jokers2 += counts[static_cast<std::size_t>(face2)];
            counts[static_cast<std::size_t>(face2)] = 0;
        }
    }
    if ((ruleFlags & RULE_JOKER_SUBSTITUTE) != 0 && face1 != FACE_NONE)
    {
        // The substitute tiles now count as the joker's own face.
        const TileFace substitute = GetJokerSubstituteFace(joker1, joker2, ruleFlags);
        if (IsCountsFace(substitute))
        {
            // This must follow the removal above, or the moved tiles would be taken out as jokers.
            // With joker face 5 and substitute face 37, two tiles on 37 become two on 5, and slot
            // 37 is emptied.
            counts[static_cast<std::size_t>(face1)] = counts[static_cast<std::size_t>(substitute)];
            counts[static_cast<std::size_t>(substitute)] = 0;
        }
    }
    return nJokers1;
}

i32 TestRunOnCounts(const TileCounts& counts, TileFace face, TileId joker1, TileId joker2, u32 ruleFlags)
{
    // The split has moved the substitute's tiles to the joker's face, so a claimed substitute has
    // to be looked for there; its own slot is empty by now.
    if ((ruleFlags & RULE_JOKER_SUBSTITUTE) != 0 && joker1 >= 0 &&
        face == GetJokerSubstituteFace(joker1, joker2, ruleFlags))
    {
        face = GetTileFace(joker1, ruleFlags);
    }
    // Honours must branch off before CanFormRun, whose arithmetic on the last digit would accept
    // 31, 32, 33 as a suit run even without RULE_HONOUR_RUNS.
    if (GetTileCallbacks().pfnIsHonourFace(face, joker1, joker2, ruleFlags) != 0)
    {
        if ((ruleFlags & RULE_HONOUR_RUNS) == 0)
        {
            return 0;
        }
        return CanFormHonourRun(counts, face, joker1, joker2, ruleFlags);
    }
    return CanFormRun(counts, face);
}

// Tries face as the last, middle and first tile of the run; face must already be in counts. The
// limits on the last digit keep a run inside one suit: face 17 may try 15-16-17, 16-17-18 and
// 17-18-19, but face 9 only 7-8-9, never 9-10-11.
i32 CanFormRun(const TileCounts& counts, TileFace face)
{
    const i32 nValue = face % 10;
    if (nValue >= 3 && AllHeld(counts, face - 2, face - 1, face))
    {
        return 1;
    }
    if (nValue >= 2 && nValue <= 8 && AllHeld(counts, face - 1, face, face + 1))
    {
        return 1;
    }
    if (nValue <= 7 && AllHeld(counts, face, face + 1, face + 2))
    {
        return 1;
    }
    return 0;
}

// Any three different winds make a run, and so do the three dragons. Only the other faces of the
// group are counted, so face itself is taken as present: wind 31 passes with 33 and 34 held, while
// a dragon needs both others. A face that is not a wind is judged as a dragon.
i32 CanFormHonourRun(const TileCounts& counts, TileFace face, [[maybe_unused]] TileId joker1,
                     [[maybe_unused]] TileId joker2, u32 ruleFlags)
{
    if ((ruleFlags & RULE_HONOUR_RUNS) == 0)
    {
        return 0;
    }
    const bool bWind = face >= FACE_WIND_FIRST && face <= FACE_WIND_LAST;
    const TileFace first = bWind ? FACE_WIND_FIRST : FACE_DRAGON_FIRST;
    const TileFace last = bWind ? FACE_WIND_LAST : FACE_DRAGON_LAST;
    i32 nOthers = 0;
    for (TileFace f = first; f <= last; ++f)
    {
        if (f != face && counts[static_cast<std::size_t>(f)] > 0)
        {
            ++nOthers;
        }
    }
    return nOthers >= 2 ? 1 : 0;
}
