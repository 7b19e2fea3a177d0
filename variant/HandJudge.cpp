/*
 * Answers questions about one hand by loading its face counts into a rule table and searching for
 * winning tiles. Each question sets both the hand and the shown counts of the chair first, so the
 * counts of an earlier question never linger. The choice of shown faces starts from one full
 * search, then tries removals and swaps on copies of the counts and keeps those whose new search
 * gives the same waits.
 */
#include "variant/HandJudge.h"

#include "rules/tiles/TileFunctions.h"

#include <algorithm>

namespace
{

// The first fan counters of seven pairs, dragon seven pairs and phoenix seven pairs.
constexpr int FAN_ROW_SEVEN_PAIRS = 1;
constexpr int FAN_ROW_DRAGON_SEVEN_PAIRS = 2;
constexpr int FAN_ROW_PHOENIX_SEVEN_PAIRS = 21;
// Pairs of these faces and below are of the suits.
constexpr TileFace LAST_SUIT_FACE = 30;
constexpr i32 SET_TILES = 3;
constexpr i32 PAIR_TILES = 2;
constexpr i32 FOUR_TILES = 4;

// CountOf indexes without a range test, so a face has to pass here first.
[[nodiscard]] bool IsCountedFace(TileFace face)
{
    return face > 0 && face < TILE_FACE_SLOTS;
}

[[nodiscard]] i32& CountOf(TileCounts& counts, TileFace face)
{
    return counts[static_cast<std::size_t>(face)];
}

// The three faces of a run or a pung, when the hand holds them all.
[[nodiscard]] bool TakeSet(TileCounts& hand, const HuMeld& meld)
{
    // Works on a copy, so a hand that holds only two of the three faces comes back untouched.
    TileCounts taken = hand;
    for (i32 k = 0; k < SET_TILES; ++k)
    {
        // A pung is read from its first face three times, a run from its three faces.
        const TileFace face = meld.dwKind == HU_MELD_PUNG ? meld.nFace[0] : meld.nFace[k];
        if (!IsCountedFace(face) || CountOf(taken, face) <= 0)
            return false;
        --CountOf(taken, face);
    }
    hand = taken;
    return true;
}

} // namespace

// A chair out of range is moved to the nearest seat, so the table is always asked about a seat it
// has.
CHandJudge::CHandJudge(i32 nChair) : m_nChair(std::clamp(nChair, 0, CVariantTable::SEATS - 1))
{
    m_table.SetFanMinimum(0);
    m_table.SetFanCap(CVariantTable::FAN_CAP_VIEWS);
}

TileFace CHandJudge::FaceOf(TileId tile)
{
    return GetTileFace(tile, 0);
}

TileCounts CHandJudge::CountsOf(std::span<const TileId> tiles)
{
    TileCounts counts{};
    for (const TileId tile : tiles)
    {
        // A negative id becomes face 0, which the next test drops.
        const TileFace face = tile >= 0 ? FaceOf(tile) : 0;
        if (IsCountedFace(face))
            ++CountOf(counts, face);
    }
    return counts;
}

bool CHandJudge::IsReady(const TileCounts& hand, const TileCounts& shown)
{
    m_table.SetSeatCounts(m_nChair, hand);
    m_table.SetSeatReadyCounts(m_nChair, shown);
    HuResult best;
    return m_table.CalcBestWinValue(m_nChair, &best) > 0;
}

i32 CHandJudge::FindWinningTiles(const TileCounts& hand, const TileCounts& shown, u32 nContext,
                                 std::vector<TileId>& tiles, HuResult& best)
{
    // Cleared first, so callers can pass the same list and result to several searches.
    tiles.clear();
    ClearHuResult(best);
    m_table.SetSeatCounts(m_nChair, hand);
    m_table.SetSeatReadyCounts(m_nChair, shown);
    return m_table.FindWinningTiles(m_nChair, &best, &tiles, nContext);
}

std::vector<TileId> CHandJudge::FindSingableTiles(std::span<const TileId> hand)
{
    std::vector<TileId> singable;
    const TileCounts counts = CountsOf(hand);
    for (const TileId tile : hand)
    {
        const TileFace face = FaceOf(tile);
        if (!IsCountedFace(face))
            continue;
        // Starts from the full counts for every tile, so each throw is judged alone; two tiles of
        // one face are both listed.
        TileCounts rest = counts;
        --CountOf(rest, face);
        if (IsReady(rest))
            singable.push_back(tile);
    }
    return singable;
}

TileCounts CHandJudge::ChooseShownFaces(const TileCounts& hand)
{
    TileCounts counts = hand;
    std::vector<TileId> waits;
    HuResult result;
    i32 nBest = FindWinningTiles(counts, {}, AUTO_SHOW_CONTEXT, waits, result);
    // Each pass that succeeds takes three tiles off and renews the result, so the next pass looks
    // at the melds of the smaller hand, for example 13 tiles, then 10, then 7.
    while (DropUnneededSet(counts, waits, result, nBest))
    {
    }
    TileId standIn = FIRST_STAND_IN;
    while (ReplaceUnneededPair(counts, waits, result, nBest, standIn))
    {
    }
    const bool bSevenPairs = result.nFan[FAN_ROW_SEVEN_PAIRS] > 0 ||
                             result.nFan[FAN_ROW_DRAGON_SEVEN_PAIRS] > 0 ||
                             result.nFan[FAN_ROW_PHOENIX_SEVEN_PAIRS] > 0;
    // With two or more waits, or a best result that is not seven pairs, the fours stay among the
    // shown faces.
    if (waits.size() != 1 || !bSevenPairs)
        return counts;
    // One wait on seven pairs: the fours are no part of it.
    for (i32 k = 0; k < std::min(result.nMeldCount, HU_MAX_MELDS); ++k)
    {
        const HuMeld& meld = result.melds[k];
        // Only a face with all four in the counts is taken off; a count of 3 stays 3 and does not
        // fall to -1.
        if (meld.dwKind == HU_MELD_KONG && IsCountedFace(meld.nFace[0]) &&
            CountOf(counts, meld.nFace[0]) >= FOUR_TILES)
            CountOf(counts, meld.nFace[0]) -= FOUR_TILES;
    }
    return counts;
}

bool CHandJudge::DropUnneededSet(TileCounts& hand, const std::vector<TileId>& waits, HuResult& result,
                                 i32& nBest)
{
    for (i32 k = 0; k < std::min(result.nMeldCount, HU_MAX_MELDS); ++k)
    {
        const HuMeld& meld = result.melds[k];
        TileCounts without = hand;
        // A set that needs the winning tile fails here: with 3 and 4 in hand and no 5, the run
        // 3-4-5 cannot be taken.
        if ((meld.dwKind != HU_MELD_RUN && meld.dwKind != HU_MELD_PUNG) || !TakeSet(without, meld))
            continue;
        std::vector<TileId> again;
        HuResult next;
        const i32 nValue = FindWinningTiles(without, {}, AUTO_SHOW_CONTEXT, again, next);
        // The value may fall as long as it stays above 0, but the waits must match in content and
        // order.
        if (nValue > 0 && again == waits)
        {
            hand = without;
            nBest = nValue;
            // meld refers into result, so the loop has to end once result is overwritten.
            result = next;
            return true;
        }
    }
    return false;
}

bool CHandJudge::ReplaceUnneededPair(TileCounts& hand, const std::vector<TileId>& waits, HuResult& result,
                                     i32 nBest, TileId& standIn)
{
    for (i32 k = 0; k < std::min(result.nMeldCount, HU_MAX_MELDS); ++k)
    {
        const HuMeld& meld = result.melds[k];
        const TileFace face = meld.nFace[0];
        const TileFace standInFace = FaceOf(standIn);
        if (meld.dwKind != HU_MELD_PAIR || !IsCountedFace(face) || face > LAST_SUIT_FACE ||
            CountOf(hand, face) < PAIR_TILES || !IsCountedFace(standInFace))
            continue;
        TileCounts replaced = hand;
        CountOf(replaced, face) -= PAIR_TILES;
        CountOf(replaced, standInFace) += PAIR_TILES;
        std::vector<TileId> again;
        HuResult next;
        const i32 nValue = FindWinningTiles(replaced, {}, AUTO_SHOW_CONTEXT, again, next);
        // Stricter than dropping a set: the value may not fall below nBest, which stays the same
        // through all swaps.
        if (nValue >= nBest && again == waits)
        {
            hand = replaced;
            result = next;
            ++standIn;
            return true;
        }
    }
    return false;
}

bool CHandJudge::KongKeepsWaits(TileCounts hand, const TileCounts& shown, TileFace face)
{
    if (!IsCountedFace(face) || CountOf(hand, face) < FOUR_TILES)
        return false;
    std::vector<TileId> before;
    std::vector<TileId> after;
    HuResult result;
    // One of the four comes off for the first search and the other three for the second, so the
    // count goes 4, 3, 0; a hand of 14 is searched as 13 tiles and then as 10.
    --CountOf(hand, face);
    static_cast<void>(FindWinningTiles(hand, shown, 0, before, result));
    CountOf(hand, face) -= SET_TILES;
    static_cast<void>(FindWinningTiles(hand, shown, 0, after, result));
    // Two empty lists also match, so a hand without waits gives true.
    return before == after;
}
