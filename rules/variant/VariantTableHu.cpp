// The variant's hu search: every split of a standard hand scored by the fan counting, the
// best kept; the hu tests and the full evaluation on top; the winning-tile search.

#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/ClaimTests.h"
#include "rules/tiles/HandShapes.h"
#include "rules/tiles/HuCheck.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/HuResultHelpers.h"
#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/RuleFlags.h"
#include "rules/tiles/SuitPatterns.h"
#include "rules/tiles/SuitSplits.h"
#include "rules/tiles/TileCallbacks.h"
#include "rules/tiles/TileFunctions.h"
#include "rules/variant/PlainWinSearch.h"
#include "rules/variant/VariantTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <typeinfo>

namespace
{

constexpr i32 MAX_OPEN_FRAMES = 10000;

// One tile of every suit face, in face order.
constexpr std::array<TileId, CVariantTable::CANDIDATE_TILES> CANDIDATES = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 36, 37, 38, 39, 40, 41, 42, 43, 44, 72, 73, 74, 75, 76, 77, 78, 79, 80};
constexpr i32 FACE_SHAPE_MULTIPLIER = 10;

// The honour runs allowed under RULE_HONOUR_RUNS: three of the four winds, and the dragons.
constexpr std::array<std::array<TileFace, 3>, 5> HONOUR_RUNS = {
    {{31, 32, 33}, {31, 32, 34}, {32, 33, 34}, {31, 33, 34}, {35, 36, 37}}};

// The index of a suit face's candidate: SUIT_VALUES to a suit, in face order.
constexpr std::size_t CandidateIndex(TileFace face)
{
    return static_cast<std::size_t>(face / FACE_SHAPE_MULTIPLIER * SUIT_VALUES +
                                    face % FACE_SHAPE_MULTIPLIER - 1);
}

// Whether counts hold nothing, compared whole: counts that are most often empty, where a loop
// that stops at the first tile reads them one by one.
bool HoldsNone(const TileCounts& counts)
{
    static constexpr TileCounts NONE{};
    return counts == NONE;
}

bool AllZero(const TileCounts& counts)
{
    for (const i32 n : counts)
    {
        if (n != 0)
            return false;
    }
    return true;
}

// 2^(nFans - 1) + 0.1 truncated; the values below one truncate to 0 and the powers a 32-bit
// value holds are a shift, so that only larger totals are computed in floating point.
i32 WinValue(i32 nFans)
{
    constexpr i32 SHIFTED_FANS = 31;
    if (nFans <= 0)
        return 0;
    if (nFans <= SHIFTED_FANS)
        return static_cast<i32>(1u << (nFans - 1));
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
    std::optional<PlainHandSplits> splits;
    if (m_eHuSearchPath == HuSearchPath::Fast && state.nJokers1 == 0 && state.nJokers2 == 0 &&
        (nRuleFlags & RULE_HONOUR_RUNS) == 0)
        splits = PlainHandSplits::Of(state.counts, SplitMelds::WithoutKongs);
    if (!splits.has_value())
        return SearchHuDecomposition(state, work);
    // A hand that cannot split ends the search in its first frame with a best of 0.
    if (!splits->CanSplit(PairLeft(state.nPairTaken)))
        return 0;
    state.pSplits = &*splits;
    return SearchHuDecomposition(state, work);
}

SplitPair CVariantTable::PairLeft(i32 nPairTaken)
{
    return nPairTaken == 0 ? SplitPair::ExactlyOne : SplitPair::None;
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
    if (nUsed1 > state.nJokers1 || nUsed2 > state.nJokers2)
        return 0;
    // A face named more than once (a pung, a pair) needs that many tiles of it in the hand;
    // the faces of a meld are named in rising order.
    for (std::size_t i = 0; i < natural.size(); ++i)
    {
        const TileFace f = natural[i];
        std::size_t nNamed = 1;
        while (i + nNamed < natural.size() && natural[i + nNamed] == f)
            ++nNamed;
        if (!IsCountsFace(f) || static_cast<std::size_t>(std::max(Count(state.counts, f), 0)) < nNamed)
            return 0;
        i += nNamed - 1;
    }
    // On the fast path a meld whose rest cannot split is not tried: its frames would answer 0.
    std::optional<PlainHandSplits::PartState> kept;
    if (state.pSplits != nullptr)
    {
        kept = state.pSplits->Take(natural);
        if (!state.pSplits->CanSplit(PairLeft(nPairTaken)))
        {
            state.pSplits->Restore(*kept);
            return 0;
        }
    }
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
    if (kept.has_value())
        state.pSplits->Restore(*kept);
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
    return SearchWinningTiles(nSeat, pBest, pTiles, nContext | HU_ON_DISCARD | HU_ACCEPT_ONE_FAN);
}

i32 CVariantTable::CalcBestWinValue(i32 nSeat, HuResult* pBest)
{
    return SearchWinningTiles(nSeat, pBest, nullptr, HU_ON_DISCARD | HU_ACCEPT_ONE_FAN);
}

i32 CVariantTable::SearchWinningTiles(i32 nSeat, HuResult* pBest, std::vector<TileId>* pTiles, u32 nContext)
{
    if (IsPlainWinSearch(nSeat, nContext))
        return SearchPlainWinningTiles(nSeat, pBest, pTiles, nContext);
    const std::optional<CandidateBase> base = GetCandidateBase(nSeat, nContext);
    i32 nBest = 0;
    for (TileId tile : CANDIDATES)
    {
        // A candidate that leaves neither a split nor seven pairs would be evaluated to 0.
        if (!CanCandidateWin(nSeat, tile, nContext, base))
            continue;
        HuResult result;
        const i32 nFan = EvaluateHu(nSeat, tile, &result, nContext);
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

bool CVariantTable::IsPlainWinSearch(i32 nSeat, u32 nContext)
{
    // The hu tests read the candidates' faces and the flowers through the process-wide callbacks.
    const TileCallbacks& callbacks = GetTileCallbacks();
    if (m_eHuSearchPath != HuSearchPath::Fast || typeid(*this) != typeid(CVariantTable) || !IsSeat(nSeat) ||
        !IsListSeat(nSeat) || (nContext & HU_SELF_DRAWN) != 0 ||
        HasOption(RULE_JOKERS | RULE_HONOUR_RUNS | RULE_JOKER_SUBSTITUTE) ||
        m_nShapeMultiplier != FACE_SHAPE_MULTIPLIER || m_nFanCap <= 0 ||
        callbacks.pfnGetTileShape != VariantGetTileShape ||
        callbacks.pfnGetTileValue != VariantGetTileValue || callbacks.pfnIsFlowerFace != IsFlowerFace)
        return false;
    // No row that a laid-out meld, a flower, a declaration, a kong, a fixed ready hand or a game
    // in play earns.
    return !HasAnyMeld(nSeat) && m_aFlowers[nSeat].empty() && m_aTianJiao[nSeat] == 0 &&
           m_aSing[nSeat] == 0 && m_aDance[nSeat] == 0 && m_nAfterKong == 0 && !HasStatus(TS_PLAYING) &&
           HoldsNone(m_aReadyCounts[nSeat]) && PlainWinSearch::IsPlainHand(GetCounts(nSeat));
}

i32 CVariantTable::SearchPlainWinningTiles(i32 nSeat, HuResult* pBest, std::vector<TileId>* pTiles,
                                           u32 nContext)
{
    // Every candidate is refused before any search: the search's context holds HU_ON_DISCARD.
    if (HasOption(RULE_SELF_DRAWN_ONLY) || (HasOption(RULE_NO_ROB_KONG) && (nContext & HU_ROB_KONG) != 0))
        return WinValue(0);
    const PlainWinSearch search({GetCounts(nSeat), m_nPatternWord, m_nFanMinimum, m_nFanCap, nContext});
    // The best answer's result is written once, at the end, rather than at each better one.
    PlainWinSearch::Answer best;
    const u32 winning = search.WinningFaces(best);
    for (u32 faces = winning; faces != 0 && pTiles != nullptr; faces &= faces - 1)
        pTiles->push_back(CANDIDATES[CandidateIndex(static_cast<TileFace>(std::countr_zero(faces)))]);
    // A fifth tile's split is the evaluation's to find.
    if (best.nFan > 0 && pBest != nullptr && !search.WriteResult(best, *pBest))
    {
        HuResult result;
        (void)EvaluateHu(nSeat, CANDIDATES[CandidateIndex(best.face)], &result, nContext);
        *pBest = result;
    }
    return WinValue(best.nFan);
}

std::optional<CVariantTable::CandidateBase> CVariantTable::GetCandidateBase(i32 nSeat, u32 nContext) const
{
    // A self-drawn tile is taken out of the hand before it is added: each candidate sees other
    // counts. Jokers and honour runs are beyond the suit tables.
    if (m_eHuSearchPath == HuSearchPath::Reference || !IsSeat(nSeat) || (nContext & HU_SELF_DRAWN) != 0 ||
        HasOption(RULE_JOKERS | RULE_HONOUR_RUNS))
        return std::nullopt;
    const TileCounts& counts = GetCounts(nSeat);
    std::optional<PlainHandSplits> splits = PlainHandSplits::Of(counts, SplitMelds::WithoutKongs);
    if (!splits.has_value())
        return std::nullopt;
    CandidateBase base{counts, *splits};
    for (TileFace face = 0; face < TILE_FACE_SLOTS; ++face)
    {
        if (counts[static_cast<std::size_t>(face)] % 2 != 0)
        {
            ++base.nOddFaces;
            base.oddFace = face;
        }
    }
    return base;
}

bool CVariantTable::CanCandidateWin(i32 nSeat, TileId tile, u32 nContext,
                                    const std::optional<CandidateBase>& base)
{
    if (m_eHuSearchPath == HuSearchPath::Reference || !IsSeat(nSeat) ||
        HasOption(RULE_JOKERS | RULE_HONOUR_RUNS))
        return true;
    // The tile goes in as the evaluation adds it.
    const TileFace face = GetAddedTileFace(tile, Options()).value_or(FACE_NONE);
    if (base.has_value() && face > 0 && face < FACE_HONOUR_FIRST && face % 10 != 0 &&
        base->counts[static_cast<std::size_t>(face)] < 4)
    {
        if (base->splits.CanSplitWith(face, SplitPair::ExactlyOne))
            return true;
        // One more tile turns one face even: only a hand whose one odd face is this one.
        if (base->nOddFaces != 1 || base->oddFace != face)
            return false;
        TileCounts counts = base->counts;
        ++counts[static_cast<std::size_t>(face)];
        return IsSevenPairsShape(counts);
    }
    TileCounts counts = CountsForHu(nSeat, tile, nContext);
    TileFace added = 0;
    i32 nJokers2 = 0;
    (void)SplitJokersFromCounts(counts, tile, m_nJoker1, m_nJoker2, added, Options(), KeepNatural::No,
                                nJokers2);
    const std::optional<PlainHandSplits> splits = PlainHandSplits::Of(counts, SplitMelds::WithoutKongs);
    return !splits.has_value() || splits->CanSplit(SplitPair::ExactlyOne) || IsSevenPairsShape(counts);
}

bool CVariantTable::IsSevenPairsShape(const TileCounts& counts) const
{
    HuResult scratch;
    return CheckSevenPairsShape(counts, 0, 0, 0, 0, 0, Options(), m_nPatternWord, scratch) != 0;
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
