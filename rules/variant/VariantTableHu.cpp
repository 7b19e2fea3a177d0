// The variant's hu search: every split of a standard hand scored by the fan counting, the
// best kept; the hu tests and the full evaluation on top; the winning-tile search.

#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/ClaimTests.h"
#include "rules/tiles/HuCheck.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/HuResultHelpers.h"
#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/TileFunctions.h"
#include "rules/variant/VariantTable.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

constexpr i32 MAX_OPEN_FRAMES = 10000;

// One tile of every suit face, in face order.
constexpr std::array<TileId, CVariantTable::CANDIDATE_TILES> CANDIDATES = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 36, 37, 38, 39, 40, 41, 42, 43, 44, 72, 73, 74, 75, 76, 77, 78, 79, 80};

// The honour runs allowed under RULE_HONOUR_RUNS: three of the four winds, and the dragons.
constexpr std::array<std::array<TileFace, 3>, 5> HONOUR_RUNS = {
    {{31, 32, 33}, {31, 32, 34}, {32, 33, 34}, {31, 33, 34}, {35, 36, 37}}};

bool AllZero(const TileCounts& counts)
{
    return std::all_of(counts.begin(), counts.end(), [](i32 n) { return n == 0; });
}

// Without jokers a tile can only complete a hand through a tile of its own face or of a face
// at most two away: every other candidate is refused without a search.
bool CanTouchHand(const TileCounts& counts, TileFace face)
{
    for (TileFace near = face - 2; near <= face + 2; ++near)
    {
        if (FaceCount(counts, near) > 0)
            return true;
    }
    return false;
}

i32 WinValue(i32 nFans)
{
    return static_cast<i32>(std::pow(2.0, nFans - 1) + 0.1);
}

i32& Count(TileCounts& counts, TileFace face)
{
    return counts[static_cast<std::size_t>(face)];
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Hu tests and evaluation

i32 CVariantTable::CheckHuShapeForSeat(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext)
{
    return CheckHuForSeat(nSeat, tile, pResult, nContext);
}

i32 CVariantTable::CheckHuForSeat(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext)
{
    if (pResult == nullptr || !IsSeat(nSeat) || GetTileShape(tile) < 0)
        return 0;
    const TileCounts counts = CountsForHu(nSeat, tile, nContext);
    HuResult pairs;
    if (CheckHuSevenPairs(counts, tile, m_nJoker1, m_nJoker2, Options(), m_nPatternWord, pairs, nContext) !=
        0)
    {
        pairs.dwShape |= nContext & (HU_ON_DISCARD | HU_SELF_DRAWN | HU_ROB_KONG);
        if (CalcFan(nSeat, tile, &pairs, nContext) != 0)
        {
            *pResult = pairs;
            return MJ_HU;
        }
    }
    HuResult split;
    if (TestHuShape(counts, tile, m_nJoker1, m_nJoker2, Options(), m_nPatternWord, &split, nContext, nSeat) !=
        0)
    {
        *pResult = split;
        return MJ_HU;
    }
    return 0;
}

i32 CVariantTable::EvaluateHu(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext)
{
    if (pResult == nullptr || !IsSeat(nSeat) || GetTileShape(tile) < 0)
        return 0;
    const TileCounts counts = CountsForHu(nSeat, tile, nContext);
    pResult->dwShape = nContext & (HU_ON_DISCARD | HU_SELF_DRAWN | HU_ROB_KONG);

    i32 nBest = 0;
    HuResult best;
    HuResult pairs;
    if (CheckHuSevenPairs(counts, tile, m_nJoker1, m_nJoker2, Options(), m_nPatternWord, pairs, nContext) !=
        0)
    {
        MergeHuResult(pairs, *pResult);
        const i32 nFan = CalcFan(nSeat, tile, &pairs, nContext);
        if (nFan > 0)
        {
            nBest = nFan;
            best = pairs;
        }
    }
    HuResult split;
    if (TestHuShape(counts, tile, m_nJoker1, m_nJoker2, Options(), m_nPatternWord, &split, nContext, nSeat) !=
        0)
    {
        MergeHuResult(split, *pResult);
        const i32 nFan = CalcFan(nSeat, tile, &split, nContext);
        if (nFan > nBest)
        {
            nBest = nFan;
            best = split;
        }
    }
    if (nBest > 0)
        *pResult = best;
    return nBest;
}

i32 CVariantTable::TestHuShape(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                               u32 nRuleFlags, u32 nPatternFlags, HuResult* pResult, u32 nContext, i32 nSeat)
{
    if (pResult == nullptr)
        return 0;
    if (((nRuleFlags & RULE_SELF_DRAWN_ONLY) != 0 && (nContext & HU_ON_DISCARD) != 0) ||
        ((nRuleFlags & RULE_NO_ROB_KONG) != 0 && (nContext & HU_ROB_KONG) != 0))
        return 0;
    HuSearchState state;
    state.counts = counts;
    TileFace face = 0;
    state.nJokers1 = SplitJokersFromCounts(state.counts, tile, joker1, joker2, face, nRuleFlags,
                                           KeepNatural::No, state.nJokers2);
    (void)GetJokerFaces(joker1, joker2, nRuleFlags, state.jokerFace1, state.jokerFace2);
    if (CountFlowersInCounts(state.counts, joker1, joker2, nRuleFlags) != 0)
        return 0;
    HuResult work;
    i32 nBestFan = 0;
    i32 nFrames = 0;
    ClearHuResult(*pResult);
    state.nRuleFlags = nRuleFlags;
    state.nPatternFlags = nPatternFlags;
    state.pBest = pResult;
    state.pBestFan = &nBestFan;
    state.nPairTaken = 0;
    state.nSeat = nSeat;
    state.tile = tile;
    state.nContext = nContext;
    state.nStop = m_nFanCap;
    state.pFrames = &nFrames;
    return SearchHuDecomposition(state, work);
}

i32 CVariantTable::FinishSearchFrame(HuSearchState& state)
{
    if (*state.pFrames == 1)
    {
        std::fill(std::begin(state.pBest->nFan), std::end(state.pBest->nFan), 0);
        return *state.pBestFan;
    }
    --*state.pFrames;
    return 0;
}

i32 CVariantTable::TryMeld(HuSearchState& state, HuResult& work, u32 nKind, TileFace face,
                           std::span<const TileFace> natural, i32 nUsed1, i32 nUsed2, i32 nJokerPos,
                           i32 nPairTaken)
{
    // A face named more than once (a pung, a pair) needs that many tiles of it in the hand.
    for (TileFace f : natural)
    {
        if (!IsCountsFace(f) || Count(state.counts, f) < std::count(natural.begin(), natural.end(), f))
            return 0;
    }
    if (nUsed1 > state.nJokers1 || nUsed2 > state.nJokers2)
        return 0;
    for (TileFace f : natural)
        --Count(state.counts, f);
    state.nJokers1 -= nUsed1;
    state.nJokers2 -= nUsed2;
    const i32 nOldPair = state.nPairTaken;
    state.nPairTaken = nPairTaken;

    // The meld is appended to the branch's result and taken off again afterwards: the same
    // result a copy per branch would give, without copying the record for every meld tried.
    const i32 nOldCount = work.nMeldCount;
    if (nUsed1 + nUsed2 == 0)
    {
        TileFace faces[4] = {};
        std::copy(natural.begin(), natural.end(), faces);
        (void)AddMeldToHuResult(work, nKind, faces[0], faces[1], faces[2], faces[3]);
    }
    else
    {
        (void)AddMeldUsingJokers(work, nKind, face, nUsed1, nUsed2, state.jokerFace1, state.jokerFace2,
                                 nJokerPos, 0);
    }
    const i32 nResult = SearchHuDecomposition(state, work);
    if (work.nMeldCount > nOldCount && nOldCount >= 0 && nOldCount < HU_MAX_MELDS)
        work.melds[nOldCount] = HuMeld{};
    work.nMeldCount = nOldCount;

    state.nPairTaken = nOldPair;
    state.nJokers1 += nUsed1;
    state.nJokers2 += nUsed2;
    for (TileFace f : natural)
        ++Count(state.counts, f);
    return nResult == SEARCH_STOP ? SEARCH_STOP : 0;
}

i32 CVariantTable::SearchMeldsOfFace(HuSearchState& state, HuResult& work, TileFace f)
{
    // Jokers of the first kind are placed first, then the second kind's.
    const auto one = [&](i32 n, i32& u1, i32& u2)
    {
        u1 = std::min(n, state.nJokers1);
        u2 = n - u1;
    };
    i32 u1 = 0;
    i32 u2 = 0;
    const TileFace pung[] = {f, f, f};
    if (TryMeld(state, work, HU_MELD_PUNG, f, pung, 0, 0, 0, state.nPairTaken) == SEARCH_STOP)
        return SEARCH_STOP;
    one(1, u1, u2);
    if (TryMeld(state, work, HU_MELD_PUNG, f, std::span(pung, 2), u1, u2, 0, state.nPairTaken) == SEARCH_STOP)
        return SEARCH_STOP;
    one(2, u1, u2);
    if (TryMeld(state, work, HU_MELD_PUNG, f, std::span(pung, 1), u1, u2, 0, state.nPairTaken) == SEARCH_STOP)
        return SEARCH_STOP;
    if (state.nPairTaken == 0)
    {
        if (TryMeld(state, work, HU_MELD_PAIR, f, std::span(pung, 2), 0, 0, 0, 1) == SEARCH_STOP)
            return SEARCH_STOP;
        one(1, u1, u2);
        if (TryMeld(state, work, HU_MELD_PAIR, f, std::span(pung, 1), u1, u2, 0, 1) == SEARCH_STOP)
            return SEARCH_STOP;
    }
    const i32 nValue = f % 10;
    if (f < FACE_HONOUR_FIRST)
    {
        if (nValue <= 7)
        {
            const TileFace run[] = {f, f + 1, f + 2};
            if (TryMeld(state, work, HU_MELD_RUN, f, run, 0, 0, 0, state.nPairTaken) == SEARCH_STOP)
                return SEARCH_STOP;
        }
        one(1, u1, u2);
        if (nValue != 9)
        {
            const TileFace run[] = {f, f + 1};
            if (TryMeld(state, work, HU_MELD_RUN, f, run, u1, u2, 2, state.nPairTaken) == SEARCH_STOP)
                return SEARCH_STOP;
        }
        if (nValue <= 7)
        {
            const TileFace run[] = {f, f + 2};
            if (TryMeld(state, work, HU_MELD_RUN, f, run, u1, u2, 1, state.nPairTaken) == SEARCH_STOP)
                return SEARCH_STOP;
        }
    }
    else if ((state.nRuleFlags & RULE_HONOUR_RUNS) != 0)
    {
        for (const auto& honours : HONOUR_RUNS)
        {
            if (honours[0] != f)
                continue;
            if (TryMeld(state, work, HU_MELD_RUN, f, honours, 0, 0, 0, state.nPairTaken) == SEARCH_STOP)
                return SEARCH_STOP;
            one(1, u1, u2);
            for (int nMissing = 1; nMissing < 3; ++nMissing)
            {
                const TileFace other = honours[static_cast<std::size_t>(3 - nMissing)];
                const TileFace pairOf[] = {f, other};
                if (TryMeld(state, work, HU_MELD_RUN, f, pairOf, u1, u2, nMissing, state.nPairTaken) ==
                    SEARCH_STOP)
                    return SEARCH_STOP;
            }
        }
    }
    return 0;
}

i32 CVariantTable::SearchHuDecomposition(HuSearchState& state, HuResult& work)
{
    if (*state.pFrames > MAX_OPEN_FRAMES)
        return 0;
    ++*state.pFrames;

    if (AllZero(state.counts))
    {
        if (state.nJokers1 + state.nJokers2 == 0 && state.nPairTaken != 0)
        {
            // The fan tests mark the shape word; those marks belong to this split only.
            const u32 nShape = work.dwShape;
            const i32 nFan = CalcFan(state.nSeat, state.tile, &work, state.nContext);
            if (nFan > *state.pBestFan)
            {
                *state.pBestFan = nFan;
                *state.pBest = work;
            }
            work.dwShape = nShape;
            std::fill(std::begin(work.nFan), std::end(work.nFan), 0);
            if (nFan >= state.nStop)
                return SEARCH_STOP;
            --*state.pFrames;
            return 0;
        }
        i32 u1 = std::min(3, state.nJokers1);
        if (state.nJokers1 + state.nJokers2 >= 3 && TryMeld(state, work, HU_MELD_PUNG, state.jokerFace1, {},
                                                            u1, 3 - u1, 0, state.nPairTaken) == SEARCH_STOP)
            return SEARCH_STOP;
        u1 = std::min(2, state.nJokers1);
        if (state.nPairTaken == 0 && state.nJokers1 + state.nJokers2 >= 2 &&
            TryMeld(state, work, HU_MELD_PAIR, state.jokerFace1, {}, u1, 2 - u1, 0, 1) == SEARCH_STOP)
            return SEARCH_STOP;
        return FinishSearchFrame(state);
    }

    // A joker may stand for its own face.
    const std::pair<i32*, TileFace> kinds[] = {{&state.nJokers1, state.jokerFace1},
                                               {&state.nJokers2, state.jokerFace2}};
    for (const auto& [pJokers, face] : kinds)
    {
        if (*pJokers <= 0 || !IsCountsFace(face) || face <= 0)
            continue;
        --*pJokers;
        ++Count(state.counts, face);
        const i32 nResult = SearchHuDecomposition(state, work);
        --Count(state.counts, face);
        ++*pJokers;
        if (nResult == SEARCH_STOP)
            return SEARCH_STOP;
    }

    TileFace f = 1;
    while (f < TILE_FACE_SLOTS && Count(state.counts, f) == 0)
        ++f;
    if (f < TILE_FACE_SLOTS && SearchMeldsOfFace(state, work, f) == SEARCH_STOP)
        return SEARCH_STOP;
    return FinishSearchFrame(state);
}

i32 CVariantTable::SameMeld(const HuMeld& a, const HuMeld& b)
{
    if (a.dwKind != b.dwKind)
        return 0;
    switch (a.dwKind)
    {
    case HU_MELD_RUN:
    {
        i32 fa[3] = {a.nFace[0], a.nFace[1], a.nFace[2]};
        i32 fb[3] = {b.nFace[0], b.nFace[1], b.nFace[2]};
        SortInts(fa);
        SortInts(fb);
        return std::equal(std::begin(fa), std::end(fa), std::begin(fb)) ? 1 : 0;
    }
    case HU_MELD_PUNG:
    case HU_MELD_PAIR:
    case HU_MELD_KONG:
        return a.nFace[0] == b.nFace[0] ? 1 : 0;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Winning tiles

i32 CVariantTable::FindWinningTiles(i32 nSeat, HuResult* pBest, std::vector<TileId>* pTiles, u32 nContext)
{
    i32 nBest = 0;
    const bool bJokers = HasOption(RULE_JOKERS);
    for (TileId tile : CANDIDATES)
    {
        if (!bJokers && IsSeat(nSeat) && !CanTouchHand(m_aCounts[nSeat], GetFaceOfTile(tile)))
            continue;
        HuResult result;
        const i32 nFan = EvaluateHu(nSeat, tile, &result, nContext | HU_ON_DISCARD | HU_ACCEPT_ONE_FAN);
        if (nFan > nBest)
        {
            nBest = nFan;
            if (pBest != nullptr)
                *pBest = result;
        }
        if (nFan > 0 && pTiles != nullptr)
            pTiles->push_back(tile);
    }
    return WinValue(nBest);
}

i32 CVariantTable::CalcBestWinValue(i32 nSeat, HuResult* pBest)
{
    i32 nBest = 0;
    const bool bJokers = HasOption(RULE_JOKERS);
    for (TileId tile : CANDIDATES)
    {
        if (!bJokers && IsSeat(nSeat) && !CanTouchHand(m_aCounts[nSeat], GetFaceOfTile(tile)))
            continue;
        HuResult result;
        const i32 nFan = EvaluateHu(nSeat, tile, &result, HU_ON_DISCARD | HU_ACCEPT_ONE_FAN);
        if (nFan > nBest)
        {
            nBest = nFan;
            if (pBest != nullptr)
                *pBest = result;
        }
    }
    return WinValue(nBest);
}

i32 CVariantTable::IsReadyAfterDiscard(i32 nSeat, TileId tile)
{
    if (!IsSeat(nSeat))
        return 0;
    CVariantTable temporary;
    temporary.SetFanMinimum(0);
    temporary.SetFanCap(FAN_CAP_VIEWS);
    TileCounts counts = m_aCounts[nSeat];
    const TileFace face = GetFaceOfTile(tile);
    if (IsCountsFace(face) && counts[static_cast<std::size_t>(face)] > 0)
        --counts[static_cast<std::size_t>(face)];
    temporary.SetSeatCounts(nSeat, counts);
    HuResult result;
    return temporary.CalcBestWinValue(nSeat, &result) > 0 ? 1 : 0;
}
