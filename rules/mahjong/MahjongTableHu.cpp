// Hu judgement of a seat, the win evaluation over every wait and shape, and the fan tests
// that mark a winning hand's features (the variant counts them into fans).

#include "rules/mahjong/MahjongTable.h"
#include "rules/tiles/ClaimTests.h"
#include "rules/tiles/HandDecomposition.h"
#include "rules/tiles/HuCheck.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/HuResultHelpers.h"
#include "rules/tiles/HuWaitChecks.h"
#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/TileFunctions.h"

#include <algorithm>

namespace
{

// Counters are indexed by the result of FaceToShape, which clamps to 0..4, and the std::span
// parameters below have the fixed extent 5, so this value and those signatures have to change
// together.
constexpr int SHAPE_COUNTERS = 5;
// With ten faces to a shape, faces 30 to 39 land on this index. Indexes 0 to 2 are the suits, as
// HasSuitShape assumes.
constexpr int SHAPE_HONOURS = 3;
// The face numbering of the tile library: shape * 10 + value.
constexpr i32 FACE_SHAPE_MULTIPLIER = 10;

// The whole-hand kinds, whose meld entries name no faces.
bool IsWholeHandKind(u32 nKind)
{
    return nKind == HU_MELD_ALL_SEPARATE || nKind == HU_MELD_SEVEN_HONOURS || nKind == HU_MELD_ALL_HONOURS ||
           nKind == HU_MELD_ALL_258;
}

// An empty record yields 0, so melds[0] is not read as if it were a real entry.
u32 FirstMeldKind(const HuResult& result)
{
    return result.nMeldCount > 0 ? result.melds[0].dwKind : 0;
}

// Clamping the stored count keeps the loops over melds between 0 and HU_MAX_MELDS even when the
// count is negative or too large.
i32 MeldEntries(const HuResult& result)
{
    return std::clamp<i32>(result.nMeldCount, 0, HU_MAX_MELDS);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Hu judgement

TileCounts CMahjongTable::CountsForHu(i32 nSeat, TileId tile, u32 nContext)
{
    // The seat is not checked here, so callers test it with IsCountSeat first. The counts are a
    // local copy, and the decrement below leaves the hand itself unchanged.
    TileCounts counts = GetCounts(nSeat);
    // A self-drawn tile is already in the hand; the hu check wants the hand without it.
    if ((nContext & HU_SELF_DRAWN) != 0 && tile >= 0)
    {
        // Only one copy goes out: a hand with three of the face is checked with two plus the
        // separate winning tile. If the hand holds none of that face, the count stays at 0 and
        // does not turn negative.
        const TileFace face = GetFaceOfTile(tile);
        if (IsCountsFace(face) && counts[static_cast<std::size_t>(face)] > 0)
            --counts[static_cast<std::size_t>(face)];
    }
    return counts;
}

// Asks whether the seat already has a winning shape with this tile in its hand. HU_SELF_DRAWN
// makes CountsForHu take the tile out again, so it is not counted twice, and the filled record is
// dropped because only the answer matters.
i32 CMahjongTable::TestHu(i32 nSeat, TileId tile)
{
    if (tile == -1)
        return 0;
    HuResult result;
    return CheckHuShapeForSeat(nSeat, tile, &result, HU_SELF_DRAWN);
}

// Returns 0 without touching the record when the pointer is null, the seat is out of range or the
// tile has no shape. Unlike CheckHuForSeat, it does not pass the limits set by the seat's declared
// melds.
i32 CMahjongTable::CheckHuShapeForSeat(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext)
{
    if (pResult == nullptr || !IsCountSeat(nSeat) || GetTileShape(tile) < 0)
        return 0;
    return CheckHuShape(CountsForHu(nSeat, tile, nContext), tile, m_nJoker1, m_nJoker2, Options(),
                        m_nPatternWord, *pResult, nContext);
}

// Adds GetMeldShapeFlags to the check, so the all-honours and all-258 shapes can be judged
// together with the melds already on the table and not from the hand tiles alone.
i32 CMahjongTable::CheckHuForSeat(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext)
{
    if (pResult == nullptr || !IsCountSeat(nSeat) || GetTileShape(tile) < 0)
        return 0;
    return CheckHu(CountsForHu(nSeat, tile, nContext), tile, m_nJoker1, m_nJoker2, Options(), m_nPatternWord,
                   *pResult, nContext, GetMeldShapeFlags(nSeat));
}

// Tries the waits and shapes one by one, because the same tiles may win in several ways with
// different fans. Each checker that succeeds yields a candidate, CalcFan values it, and the best
// one replaces the caller's record. The return value is that best fan, or 0 if no candidate scored
// above 0.
i32 CMahjongTable::EvaluateHu(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext)
{
    if (pResult == nullptr || !IsCountSeat(nSeat) || GetTileShape(tile) < 0)
        return 0;
    const u32 nAllow = GetMeldShapeFlags(nSeat);
    const TileCounts counts = CountsForHu(nSeat, tile, nContext);
    // The kind of win has to be in the caller's record before the candidates are merged with it,
    // since fan tests such as TestFanEarthlyHand and TestFanAllClaimed read it from dwShape and
    // not from nContext. These bits stay set even when the method returns 0.
    pResult->dwShape |= nContext & (HU_ON_DISCARD | HU_SELF_DRAWN | HU_ROB_KONG);

    using Checker = i32 (*)(const TileCounts&, TileId, TileId, TileId, u32, u32, HuResult&, u32);
    // Table order settles ties: a later shape must score strictly more to win. With fans 3, 5 and
    // 5 the second candidate is kept.
    static constexpr Checker CHECKERS[] = {
        CheckHuWithJokerPairWait, CheckHuWithPairWait, CheckHuWithPungWait,
        CheckHuWithClosedWait,    CheckHuWithEdgeWait, CheckHuWithTwoSidedWait,
        CheckHuSevenPairs,        CheckHuAllSeparate,  CheckHuSevenHonours};
    using AllowChecker = i32 (*)(const TileCounts&, TileId, TileId, TileId, u32, u32, HuResult&, u32, u32);
    // These two shapes also depend on declared melds and take nAllow as an extra argument, which
    // gives them a different function type and a loop of their own, run after the first.
    static constexpr AllowChecker ALLOW_CHECKERS[] = {CheckHuAllHonours, CheckHuAll258};

    i32 nBest = 0;
    HuResult best;
    const auto consider = [&](HuResult& record)
    {
        // Merging comes before CalcFan so that the tests see what the caller had already recorded
        // as well as what this checker found.
        MergeHuResult(record, *pResult);
        const i32 nFan = CalcFan(nSeat, tile, &record, nContext);
        if (nFan > nBest)
        {
            nBest = nFan;
            best = record;
        }
    };
    for (Checker checker : CHECKERS)
    {
        // A fresh record for each checker keeps the melds and marks of one split from leaking into
        // the next.
        HuResult record;
        if (checker(counts, tile, m_nJoker1, m_nJoker2, Options(), m_nPatternWord, record, nContext) != 0)
            consider(record);
    }
    for (AllowChecker checker : ALLOW_CHECKERS)
    {
        HuResult record;
        if (checker(counts, tile, m_nJoker1, m_nJoker2, Options(), m_nPatternWord, record, nContext,
                    nAllow) != 0)
            consider(record);
    }
    // Without a positive fan, the caller's record does not receive any candidate's melds or marks.
    if (nBest > 0)
        *pResult = best;
    return nBest;
}

i32 CMahjongTable::EvaluateHuForward(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext)
{
    return EvaluateHu(nSeat, tile, pResult, nContext);
}

// Runs the fan tests that the pattern words enable and leaves their marks in the record. The value
// returned here is 0, which EvaluateHu does not accept as a winning score; turning marks into fans
// is the variant's part.
i32 CMahjongTable::CalcFan(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext)
{
    if (pResult == nullptr)
        return 0;
    if ((m_nPatternWord & HU_SEVEN_PAIRS) != 0 && (pResult->dwShape & HU_SEVEN_PAIRS) != 0)
        (void)CountKongMelds(*pResult);

    using FanTest = u32 (CMahjongTable::*)(i32, TileId, HuResult*, u32);
    // Each row ties a pattern bit to its test. The same bit enables the test here and is set in
    // dwShape by it, so a new row needs a bit that is free in both words.
    static constexpr struct
    {
        u32 nBit;
        FanTest test;
    } FAN_TESTS[] = {
        {FAN_HEAVENLY_HAND, &CMahjongTable::TestFanHeavenlyHand},
        {FAN_EARTHLY_HAND, &CMahjongTable::TestFanEarthlyHand},
        {FAN_BANKER, &CMahjongTable::TestFanBanker},
        {FAN_ALL_PUNGS, &CMahjongTable::TestFanAllPungs},
        {FAN_ONE_SUIT, &CMahjongTable::TestFanOneSuit},
        {FAN_MIXED_ONE_SUIT, &CMahjongTable::TestFanMixedOneSuit},
        {FAN_ALL_HONOURS, &CMahjongTable::TestFanAllHonours},
        {FAN_NO_JOKERS, &CMahjongTable::TestFanNoJokers},
        {FAN_JOKERS_NATURAL, &CMahjongTable::TestFanJokersNatural},
        {FAN_THREE_JOKERS, &CMahjongTable::TestFanThreeJokers},
        {FAN_FOUR_JOKERS, &CMahjongTable::TestFanFourJokers},
        {FAN_WIN_AFTER_KONG, &CMahjongTable::TestFanWinAfterKong},
        {FAN_SINGLE_TILE_LEFT, &CMahjongTable::TestFanSingleTileLeft},
        {FAN_LAST_TILE, &CMahjongTable::TestFanLastTile},
        {FAN_CONCEALED, &CMahjongTable::TestFanConcealed},
        {FAN_ALL_CLAIMED, &CMahjongTable::TestFanAllClaimed},
    };
    for (const auto& row : FAN_TESTS)
    {
        // The tests' return values are ignored because each one writes its mark into the record
        // itself.
        if ((m_nPatternWord & row.nBit) != 0)
            (this->*row.test)(nSeat, tile, pResult, nContext);
    }
    // Both low bits of m_nPatternWord2 are required, along with a joker pair wait: a word of 1 or
    // 2 skips the test, 3 allows it.
    if ((m_nPatternWord2 & 1) != 0 && (pResult->dwWait & WAIT_JOKER_PAIR) != 0 && (m_nPatternWord2 & 2) != 0)
        TestFanJokerStreak(nSeat, tile, pResult, nContext);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Shapes of melds

i32 CMahjongTable::FaceToShape(TileFace face, i32 nUseJoker)
{
    // With nUseJoker set, the substitute face is counted under the shape of the first joker face.
    // If the substitute were 35 and the joker face 15, face 35 would give shape 1 and not 3.
    if (nUseJoker != 0 && HasOption(RULE_JOKER_SUBSTITUTE) &&
        face == GetJokerSubstituteFace(m_nJoker1, m_nJoker2, Options()))
    {
        TileFace jokerFace1 = 0;
        TileFace jokerFace2 = 0;
        if (GetJokerFaces(m_nJoker1, m_nJoker2, Options(), jokerFace1, jokerFace2) > 0 && jokerFace1 > 0)
            face = jokerFace1;
    }
    // A negative face falls to shape 0, which is also a suit, so the counting loops filter on face
    // > 0 before they call this.
    if (m_nShapeMultiplier <= 0 || face < 0)
        return 0;
    // Faces are shape * 10 + value in every table of this game; the fan tests ask this for
    // every face of every split, and a division by the constant is a multiplication.
    const i32 nShape = m_nShapeMultiplier == FACE_SHAPE_MULTIPLIER ? face / FACE_SHAPE_MULTIPLIER
                                                                   : face / m_nShapeMultiplier;
    // Callers index their counters with this value unchecked. Face 25 gives 2 and face 31 gives 3,
    // while a face of 50 or more is held at 4.
    return std::clamp<i32>(nShape, 0, SHAPE_COUNTERS - 1);
}

// Counts distinct shapes and not tiles: counters of {0, 4, 0, 2, 0} give 2.
i32 CMahjongTable::CountShapesPresent(std::span<const i32, 5> counters)
{
    return static_cast<i32>(std::count_if(counters.begin(), counters.end(), [](i32 n) { return n != 0; }));
}

i32 CMahjongTable::CountHuMeldShapes(i32 /*nSeat*/, TileId /*tile*/, const HuResult* pResult,
                                     u32 /*nContext*/, i32 nUseJoker, std::span<i32, 5> counters)
{
    // The counters are cleared here but not in CountMeldShapes, so this method has to run first
    // when both fill the same array.
    std::fill(counters.begin(), counters.end(), 0);
    if (pResult == nullptr)
        return 1;
    for (i32 i = 0; i < MeldEntries(*pResult); ++i)
    {
        for (TileFace face : pResult->melds[i].nFace)
        {
            // A face of 0 or below is an unused slot; counting it would add a false entry for
            // shape 0.
            if (face > 0)
                ++counters[static_cast<std::size_t>(FaceToShape(face, nUseJoker))];
        }
    }
    return 1;
}

// Adds the seat's declared melds to whatever the counters already hold, so the caller must supply
// them zeroed or filled by CountHuMeldShapes.
i32 CMahjongTable::CountMeldShapes(i32 nSeat, i32 nUseJoker, std::span<i32, 5> counters)
{
    if (!IsListSeat(nSeat))
        return 1;
    for (const std::vector<MeldRecord>* pList : {&m_aPungs[nSeat], &m_aRuns[nSeat], &m_aExposedKongs[nSeat],
                                                 &m_aConcealedKongs[nSeat], &m_aAddedKongs[nSeat]})
    {
        for (const MeldRecord& meld : *pList)
        {
            if (meld.aTiles[0] < 0)
                continue;
            // One tile per meld is enough because the tiles of a pung, run or kong share a shape.
            // These counters therefore mix melds with single faces, and callers should only test
            // them for zero.
            const TileFace face = GetFaceOfTile(meld.aTiles[0]);
            if (face > 0)
                ++counters[static_cast<std::size_t>(FaceToShape(face, nUseJoker))];
        }
    }
    return 1;
}

bool CMahjongTable::HasAnyMeld(i32 nSeat)
{
    return IsListSeat(nSeat) &&
           (!m_aPungs[nSeat].empty() || !m_aRuns[nSeat].empty() || !m_aExposedKongs[nSeat].empty() ||
            !m_aConcealedKongs[nSeat].empty() || !m_aAddedKongs[nSeat].empty());
}

bool CMahjongTable::AreAllMeldTiles258(i32 nSeat)
{
    // Without this check a seat with no melds would pass both loops and be reported as all 258.
    if (!HasAnyMeld(nSeat))
        return false;
    for (const std::vector<MeldRecord>* pList : {&m_aPungs[nSeat], &m_aRuns[nSeat], &m_aExposedKongs[nSeat],
                                                 &m_aConcealedKongs[nSeat], &m_aAddedKongs[nSeat]})
    {
        for (const MeldRecord& meld : *pList)
        {
            for (TileId tile : meld.aTiles)
            {
                // An entry of -1 is an empty slot, such as the fourth place of a three-tile meld,
                // and must not fail the test.
                if (tile != -1 && Is258Face(GetFaceOfTile(tile)) == 0)
                    return false;
            }
        }
    }
    return true;
}

// Tells the shape checks what the declared melds still permit. A seat without melds gets 0, while
// melds that fit neither shape give HU_ALLOW_NEITHER, so the two cases stay distinct.
u32 CMahjongTable::GetMeldShapeFlags(i32 nSeat)
{
    if (!HasAnyMeld(nSeat))
        return 0;
    u32 nFlags = 0;
    i32 anCounters[SHAPE_COUNTERS] = {};
    CountMeldShapes(nSeat, 0, anCounters);
    // Two honour pungs give counters of {0, 0, 0, 2, 0}, one shape at the honours index, and set
    // the flag. One suit meld beside them makes two shapes present and the flag stays off.
    if (CountShapesPresent(anCounters) == 1 && anCounters[SHAPE_HONOURS] != 0)
        nFlags |= HU_ALLOW_ALL_HONOURS;
    if (AreAllMeldTiles258(nSeat))
        nFlags |= HU_ALLOW_ALL_258;
    return nFlags != 0 ? nFlags : HU_ALLOW_NEITHER;
}

// ---------------------------------------------------------------------------------------------
// Fan tests

namespace
{

// Bits are only added, so marks from earlier tests survive. Returning the bit lets a test report
// success and record it in one expression.
u32 Mark(HuResult* pResult, u32 nBit)
{
    pResult->dwShape |= nBit;
    return nBit;
}

// Some counted tile is a suit tile: shapes 0 to 2 are the three suits.
bool HasSuitShape(std::span<const i32, SHAPE_COUNTERS> counters)
{
    return counters[0] != 0 || counters[1] != 0 || counters[2] != 0;
}

} // namespace

// Requires that no seat has yet melded or discarded and that the winner is the banker. Flowers
// count against the winner only; those of other seats do not matter.
u32 CMahjongTable::TestFanHeavenlyHand(i32 nSeat, TileId /*tile*/, HuResult* pResult, u32 /*nContext*/)
{
    if (pResult == nullptr || !IsListSeat(nSeat))
        return 0;
    for (i32 nOther = 0; nOther < LIST_SEATS; ++nOther)
    {
        if (!m_aPungs[nOther].empty() || !m_aRuns[nOther].empty() || !m_aExposedKongs[nOther].empty() ||
            !m_aConcealedKongs[nOther].empty() || !m_aAddedKongs[nOther].empty() ||
            !m_aDiscards[nOther].empty())
            return 0;
    }
    if (nSeat != Banker() || !m_aFlowers[nSeat].empty())
        return 0;
    return Mark(pResult, FAN_HEAVENLY_HAND);
}

// The counterpart for a seat other than the banker, which must have no flowers, discards or melds
// of the kinds listed.
u32 CMahjongTable::TestFanEarthlyHand(i32 nSeat, TileId /*tile*/, HuResult* pResult, u32 /*nContext*/)
{
    if (pResult == nullptr || !IsListSeat(nSeat) || nSeat == Banker())
        return 0;
    if (!m_aFlowers[nSeat].empty() || !m_aDiscards[nSeat].empty() || !m_aConcealedKongs[nSeat].empty() ||
        !m_aExposedKongs[nSeat].empty() || !m_aRuns[nSeat].empty() || !m_aPungs[nSeat].empty())
        return 0;
    // The draw count must fit the kind of win: none before winning on a discard, exactly one when
    // self-drawn. A discard win after one draw fails both conditions.
    const bool bOnDiscard = m_aDrawCount[nSeat] == 0 && (pResult->dwShape & HU_ON_DISCARD) != 0;
    const bool bSelfDrawn = m_aDrawCount[nSeat] == 1 && (pResult->dwShape & HU_SELF_DRAWN) != 0;
    return bOnDiscard || bSelfDrawn ? Mark(pResult, FAN_EARTHLY_HAND) : 0;
}

u32 CMahjongTable::TestFanBanker(i32 nSeat, TileId /*tile*/, HuResult* pResult, u32 /*nContext*/)
{
    return pResult != nullptr && nSeat == Banker() ? Mark(pResult, FAN_BANKER) : 0;
}

// Declared melds are covered by the empty run list, since the other lists hold only pungs and
// kongs. The winning split is checked entry by entry and may contain one pair, so a split made of
// several pairs fails.
u32 CMahjongTable::TestFanAllPungs(i32 nSeat, TileId /*tile*/, HuResult* pResult, u32 /*nContext*/)
{
    if (pResult == nullptr || !IsListSeat(nSeat) || !m_aRuns[nSeat].empty())
        return 0;
    i32 nPairs = 0;
    for (i32 i = 0; i < MeldEntries(*pResult); ++i)
    {
        const u32 nKind = pResult->melds[i].dwKind;
        if (nKind == HU_MELD_PAIR)
            ++nPairs;
        else if (nKind != HU_MELD_PUNG && nKind != HU_MELD_KONG)
            return 0;
    }
    return nPairs <= 1 ? Mark(pResult, FAN_ALL_PUNGS) : 0;
}

std::optional<CMahjongTable::ShapeCounters> CMahjongTable::CountWinningShapes(i32 nSeat, TileId tile,
                                                                              const HuResult* pResult,
                                                                              u32 nContext, i32 nUseJoker)
{
    // Whole-hand records name no faces, so their counters would reflect the declared melds alone.
    // An empty optional lets the suit and honour tests refuse such a hand.
    if (pResult == nullptr || IsWholeHandKind(FirstMeldKind(*pResult)))
        return std::nullopt;
    ShapeCounters counters = {};
    // This order is required: the first call clears the counters and the second adds to them.
    // Swapped, the declared melds would be lost.
    CountHuMeldShapes(nSeat, tile, pResult, nContext, nUseJoker, counters);
    CountMeldShapes(nSeat, nUseJoker, counters);
    return counters;
}

u32 CMahjongTable::TestFanOneSuit(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext)
{
    // Passing 1 counts the joker's substitute tile in the joker's own suit, so it does not break a
    // one-suit hand. The mixed and all-honours tests pass 0 and take that tile at its face.
    const std::optional<ShapeCounters> shapes = CountWinningShapes(nSeat, tile, pResult, nContext, 1);
    return shapes && CountShapesPresent(*shapes) == 1 && HasSuitShape(*shapes) ? Mark(pResult, FAN_ONE_SUIT)
                                                                               : 0;
}

u32 CMahjongTable::TestFanMixedOneSuit(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext)
{
    const std::optional<ShapeCounters> shapes = CountWinningShapes(nSeat, tile, pResult, nContext, 0);
    if (!shapes || CountShapesPresent(*shapes) != 2 || (*shapes)[SHAPE_HONOURS] == 0)
        return 0;
    // Two shapes including honours could also be honours with shape 4, as in {0, 0, 0, 3, 1}; this
    // check rejects that case.
    return HasSuitShape(*shapes) ? Mark(pResult, FAN_MIXED_ONE_SUIT) : 0;
}

u32 CMahjongTable::TestFanAllHonours(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext)
{
    const std::optional<ShapeCounters> shapes = CountWinningShapes(nSeat, tile, pResult, nContext, 0);
    return shapes && CountShapesPresent(*shapes) == 1 && (*shapes)[SHAPE_HONOURS] != 0
               ? Mark(pResult, FAN_ALL_HONOURS)
               : 0;
}

u32 CMahjongTable::TestFanNoJokers(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext)
{
    if (pResult == nullptr || !HasOption(RULE_JOKERS) || !IsCountSeat(nSeat))
        return 0;
    const TileCounts counts = CountsForHu(nSeat, tile, nContext);
    i32 nSecond = 0;
    // The leading :: selects the free function, which the member of the same name would otherwise
    // hide. The winning tile is tested separately because the counts do not include it, whether it
    // was drawn or claimed.
    const i32 nFirst = ::CountJokersInHand(counts, m_nJoker1, m_nJoker2, Options(), nSecond);
    if (nFirst != 0 || nSecond != 0 || IsJokerTile(tile) != 0)
        return 0;
    return Mark(pResult, FAN_NO_JOKERS);
}

// Marks a hand that holds jokers but uses them as the tiles they are. Ordinary splits are judged
// from their melds, while whole-hand shapes have no faces to inspect and are decomposed again.
u32 CMahjongTable::TestFanJokersNatural(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext)
{
    if (pResult == nullptr || !HasOption(RULE_JOKERS))
        return 0;
    // A hand with no jokers at all belongs to the other fan, so this test does not mark it.
    if (TestFanNoJokers(nSeat, tile, pResult, nContext) != 0)
        return 0;
    const u32 nKind = FirstMeldKind(*pResult);
    if (!IsWholeHandKind(nKind))
    {
        // Either no slot is filled by a joker, or ValidateJokerMelds accepts the melds as they
        // stand.
        const bool bNatural = CountJokerFilledSlots(*pResult, m_nJoker1, m_nJoker2, Options()) == 0 ||
                              ValidateJokerMelds(*pResult, m_nJoker1, m_nJoker2, Options()) != 0;
        return bNatural ? Mark(pResult, FAN_JOKERS_NATURAL) : 0;
    }
    // A whole-hand shape: the hand must make the same shape with its jokers as plain tiles.
    u32 nShape = HU_ALL_SEPARATE;
    // IsWholeHandKind admits four kinds; the three tested here leave HU_MELD_ALL_SEPARATE for the
    // initial value. A kind added there needs a branch here too.
    if (nKind == HU_MELD_SEVEN_HONOURS)
        nShape = HU_SEVEN_HONOURS;
    else if (nKind == HU_MELD_ALL_HONOURS)
        nShape = HU_ALL_HONOURS;
    else if (nKind == HU_MELD_ALL_258)
        nShape = HU_ALL_258;
    // No joker may stand in for a missing tile here: without RULE_JOKER_MELDS the split takes
    // the jokers out, and the hand must make the shape without them.
    TileCounts counts = CountsForHu(nSeat, tile, nContext);
    // The split supplies this face and DecomposeHand needs it, so the split has to come first.
    TileFace face = 0;
    i32 nPool2 = 0;
    (void)SplitJokersFromCounts(counts, tile, m_nJoker1, m_nJoker2, face, Options(), KeepNatural::Yes,
                                nPool2);
    HuResult natural;
    // Adding nShape to the context asks for the shape already recorded. The new split goes into a
    // scratch record, and only success or failure reaches pResult.
    const i32 nHu = DecomposeHand(counts, 0, 0, m_nJoker1, m_nJoker2, face, Options(), m_nPatternWord,
                                  natural, nContext | nShape);
    return nHu != 0 ? Mark(pResult, FAN_JOKERS_NATURAL) : 0;
}

u32 CMahjongTable::TestFanThreeJokers(i32 nSeat, TileId /*tile*/, HuResult* pResult, u32 /*nContext*/)
{
    if (pResult == nullptr || !HasOption(RULE_JOKERS))
        return 0;
    // The match is exact, so a hand with four jokers does not earn this fan as well.
    return CountJokersInHand(nSeat) == 3 ? Mark(pResult, FAN_THREE_JOKERS) : 0;
}

u32 CMahjongTable::TestFanFourJokers(i32 nSeat, TileId /*tile*/, HuResult* pResult, u32 /*nContext*/)
{
    if (pResult == nullptr || !HasOption(RULE_JOKERS))
        return 0;
    return CountJokersInHand(nSeat) == 4 ? Mark(pResult, FAN_FOUR_JOKERS) : 0;
}

u32 CMahjongTable::TestFanWinAfterKong(i32 nSeat, TileId /*tile*/, HuResult* pResult, u32 /*nContext*/)
{
    if (pResult == nullptr || !IsListSeat(nSeat) || m_nReplacementChain == 0)
        return 0;
    // Flowers count like kongs here, as the seat needs either one of them or a kong. The non-zero
    // replacement chain is required in addition, so an old kong alone is not enough.
    const bool bReplaced = !m_aFlowers[nSeat].empty() || !m_aAddedKongs[nSeat].empty() ||
                           !m_aConcealedKongs[nSeat].empty() || !m_aExposedKongs[nSeat].empty();
    return bReplaced ? Mark(pResult, FAN_WIN_AFTER_KONG) : 0;
}

u32 CMahjongTable::TestFanSingleTileLeft(i32 nSeat, TileId /*tile*/, HuResult* pResult, u32 nContext)
{
    if (pResult == nullptr)
        return 0;
    // The hand count includes a self-drawn winning tile, so it comes off first: two tiles after
    // the draw mean one was waiting. For a win on a discard, the count is used as it is.
    i32 nTiles = CountHandTiles(nSeat);
    if ((nContext & HU_SELF_DRAWN) != 0)
        --nTiles;
    return nTiles == 1 ? Mark(pResult, FAN_SINGLE_TILE_LEFT) : 0;
}

u32 CMahjongTable::TestFanLastTile(i32 nSeat, TileId /*tile*/, HuResult* pResult, u32 nContext)
{
    if (pResult == nullptr || (nContext & HU_SELF_DRAWN) == 0 || !IsWallExhausted(nSeat))
        return 0;
    return Mark(pResult, FAN_LAST_TILE);
}

u32 CMahjongTable::TestFanJokerStreak(i32 nSeat, TileId /*tile*/, HuResult* pResult, u32 /*nContext*/)
{
    if (pResult == nullptr || !HasOption(RULE_JOKER_DISCARD_LOCK) || m_nJokerStreakSeat != nSeat ||
        m_nJokerStreakCount == 0)
        return 0;
    // This mark goes into dwWait and not dwShape, which is why Mark is not used.
    pResult->dwWait |= WAIT_JOKER_STREAK;
    return WAIT_JOKER_STREAK;
}

u32 CMahjongTable::TestFanConcealed(i32 nSeat, TileId /*tile*/, HuResult* pResult, u32 /*nContext*/)
{
    if (pResult == nullptr || !IsListSeat(nSeat))
        return 0;
    // Concealed kongs are left out on purpose of the condition: they do not open the hand.
    const bool bConcealed =
        m_aPungs[nSeat].empty() && m_aRuns[nSeat].empty() && m_aExposedKongs[nSeat].empty();
    return bConcealed ? Mark(pResult, FAN_CONCEALED) : 0;
}

u32 CMahjongTable::TestFanAllClaimed(i32 nSeat, TileId /*tile*/, HuResult* pResult, u32 /*nContext*/)
{
    if (pResult == nullptr || !IsListSeat(nSeat) || (pResult->dwShape & HU_ON_DISCARD) == 0)
        return 0;
    // Narrower than TestFanSingleTileLeft: the win must be on a discard, and a concealed kong
    // rules it out because its tiles were not claimed from others.
    return CountHandTiles(nSeat) == 1 && m_aConcealedKongs[nSeat].empty() ? Mark(pResult, FAN_ALL_CLAIMED)
                                                                          : 0;
}
