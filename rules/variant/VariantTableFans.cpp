// Fan counting of the variant: which rows a decomposed win earns, the wait rows and the small
// tests and counts the rows rest on.

#include "rules/tiles/HuFlags.h"
#include "rules/variant/FanTable.h"
#include "rules/variant/VariantTable.h"

#include <algorithm>
#include <numeric>

namespace
{

// Counts the fans of a win that is already split into melds. CalcFan drives the work: it clears
// the row counters in the passed result, runs the row tests in a fixed order and returns the
// capped total, or 0 for a win that does not count. A test's 8 only means yes; the fans themselves
// come from FanValue. The tests read two sources, the decomposed result and the seat's own counts
// and meld lists in the table, and JudgeWithLaidOutMelds joins the two where a row must see the
// whole hand. Row counters and total are kept apart, so they may differ on purpose.
constexpr int SHAPE_SLOTS = 5;

// Bounds the loops over melds: a negative count gives 0 and one beyond the array gives
// HU_MAX_MELDS. The stored nMeldCount is left as it is.
i32 EntryCount(const HuResult& result)
{
    return std::clamp<i32>(result.nMeldCount, 0, HU_MAX_MELDS);
}

bool IsSuitFace(TileFace face)
{
    return face > 0 && face <= FACE_HONOUR_FIRST;
}

// The last decimal digit is the tile's number within its suit, so 11 and 19 pass while 12 does
// not.
bool IsTerminalFace(TileFace face)
{
    return IsSuitFace(face) && (face % 10 == 1 || face % 10 == 9);
}

// A record in m_aPungs can hold tiles whose state is no longer a pung state, so counts and
// collections ask the tile and not just the list.
bool IsPungState(i32 nState)
{
    return nState == TILE_PUNG_HAND || nState == TILE_PUNG_CLAIMED;
}

// A style row judged on the result with the seat's laid-out melds collected (all kinds).
// Without laid-out melds the collection adds nothing; it would only put the faces of each run
// in order, which none of these rows reads, so the result is judged as it stands.
template <typename Judge>
i32 JudgeWithLaidOutMelds(CVariantTable& table, i32 nSeat, const HuResult& result, Judge judge)
{
    if (!table.HasAnyMeld(nSeat))
        return judge(result);
    // A copy, because CollectMelds appends entries and the caller's decomposition must stay as it
    // was for the rows judged later.
    HuResult all = result;
    // 7 is all three mask bits: 1 for pungs, 2 for kongs, 4 for runs.
    table.CollectMelds(nSeat, all, 7);
    return judge(all);
}

} // namespace

// Adds to the row's counter and, where the pointers are given, to the running total and the flag.
// A null pTotal records a row without raising the total; a null pApplied leaves the plain row in
// place.
void CVariantTable::AddFan(HuResult& result, int nRow, i32 nFans, i32* pTotal, bool* pApplied)
{
    result.nFan[nRow] += nFans;
    if (pTotal != nullptr)
        *pTotal += nFans;
    if (pApplied != nullptr)
        *pApplied = true;
}

// The result is both input and output: seven-pairs entries may be rewritten and the row counters
// are filled. A return of 0 can leave counters already filled, so callers must go by the return
// value before they read the rows.
i32 CVariantTable::CalcFan(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext)
{
    if (pResult == nullptr || !IsSeat(nSeat))
        return 0;
    HuResult& r = *pResult;
    // A plain count leaves out the quad grades of seven pairs, terminals, one suit, both returns
    // and the missing suit; the other rows are still tested.
    const bool bPlain = (nContext & HU_PLAIN_COUNT) != 0;
    // The table must have the pattern switched on and the result must have that shape; either bit
    // alone leaves the hand to the ordinary rows.
    const bool bSevenPairs = (m_nPatternWord & HU_SEVEN_PAIRS) != 0 && (r.dwShape & HU_SEVEN_PAIRS) != 0;

    // 1. Counters cleared; in seven pairs a four of a kind counts as two pairs.
    std::fill(std::begin(r.nFan), std::end(r.nFan), 0);
    if (bSevenPairs)
    {
        // Taken before the loop, so the pairs appended below are not visited again.
        const i32 nEntries = EntryCount(r);
        for (i32 i = 0; i < nEntries; ++i)
        {
            HuMeld& meld = r.melds[i];
            if (meld.dwKind != HU_MELD_KONG)
                continue;
            // Faces 0 and 1 stay here as the first pair and faces 2 and 3 go to a new entry. They
            // must be passed on before they are cleared. A four of face 6 becomes 6-6 and 6-6,
            // which CountSevenPairsQuads still sees as four tiles.
            meld.dwKind = HU_MELD_PAIR;
            (void)AddMeldToHuResult(r, HU_MELD_PAIR, meld.nFace[2], meld.nFace[3], 0, 0);
            meld.nFace[2] = 0;
            meld.nFace[3] = 0;
        }
    }

    // 2-3. The plain win and the wait rows.
    i32 nTotal = 0;
    AddFan(r, FAN_ROW_PLAIN, FanValue(FAN_ROW_PLAIN), &nTotal, nullptr);
    // A 0 here means the melds do not fit the declared hand and ends the count. A hand without a
    // wait row still returns 1.
    if (TestWaitFans(nSeat, tile, &r, nContext, &nTotal) == 0)
        return 0;
    // Only the rows from the declarations on take the plain row back; a wait row does not.
    bool bOther = false;

    // 4. Declarations: counters only, their payment comes with the payment itself.
    if (m_aTianJiao[nSeat] != 0)
        AddFan(r, FAN_ROW_TIAN_JIAO, FanValue(FAN_ROW_TIAN_JIAO), nullptr, &bOther);
    if (m_aSing[nSeat] != 0)
        AddFan(r, FAN_ROW_SING, FanValue(FAN_ROW_SING), nullptr, &bOther);
    if (m_aDance[nSeat] != 0)
        AddFan(r, FAN_ROW_DANCE, FanValue(FAN_ROW_DANCE), nullptr, &bOther);

    // 5. Heavenly hand.
    if (TestFanHeavenlyHand(nSeat, tile, &r, nContext) != 0)
        AddFan(r, FAN_ROW_HEAVENLY, FanValue(FAN_ROW_HEAVENLY), &nTotal, &bOther);

    // 6. Seven-pairs grades, or all pungs.
    if (bSevenPairs)
    {
        // One grade is booked, never the base row as well: no quad keeps the plain seven pairs,
        // one gives the dragon row, two or more the phoenix row.
        int nRow = FAN_ROW_SEVEN_PAIRS;
        if (!bPlain)
        {
            const i32 nQuads = CountSevenPairsQuads(r);
            if (nQuads >= 2)
                nRow = FAN_ROW_PHOENIX_SEVEN_PAIRS;
            else if (nQuads == 1)
                nRow = FAN_ROW_DRAGON_SEVEN_PAIRS;
        }
        AddFan(r, nRow, FanValue(nRow), &nTotal, &bOther);
    }
    else if (TestFanAllPungs(nSeat, tile, &r, nContext) != 0)
    {
        // The two-five-eight row takes the place of the all-pungs row; they are not added
        // together.
        const int nRow =
            TestFanTwoFiveEight(nSeat, tile, &r, nContext) != 0 ? FAN_ROW_TWO_FIVE_EIGHT : FAN_ROW_ALL_PUNGS;
        AddFan(r, nRow, FanValue(nRow), &nTotal, &bOther);
    }

    // 7. Terminals and one suit.
    if (!bPlain)
    {
        if (TestFanTerminals(nSeat, tile, &r, nContext) != 0)
            AddFan(r, FAN_ROW_TERMINALS, FanValue(FAN_ROW_TERMINALS), &nTotal, &bOther);
        if (TestFanOneSuit(nSeat, tile, &r, nContext) != 0)
            AddFan(r, FAN_ROW_ONE_SUIT, FanValue(FAN_ROW_ONE_SUIT), &nTotal, &bOther);
    }

    // 8. Kong replacements and robbing.
    if (TestFanWinAfterKong(nSeat, tile, &r, nContext) != 0)
        AddFan(r, FAN_ROW_WIN_AFTER_KONG, FanValue(FAN_ROW_WIN_AFTER_KONG), &nTotal, &bOther);
    if (IsDiscardAfterKong(nSeat, tile, &r, nContext) != 0)
        AddFan(r, FAN_ROW_DISCARD_AFTER_KONG, FanValue(FAN_ROW_DISCARD_AFTER_KONG), &nTotal, &bOther);
    if ((nContext & HU_ROB_KONG) != 0)
        AddFan(r, FAN_ROW_ROB_KONG, FanValue(FAN_ROW_ROB_KONG), &nTotal, &bOther);

    // 9. Returns, per face.
    if (!bPlain)
    {
        i32 nCount = 0;
        // nCount multiplies the row value, so two such faces pay twice. Seven pairs gets neither
        // return, as its fours of a kind are already graded in step 6.
        if (TestFanExposedReturn(nSeat, tile, &r, nContext, &nCount) != 0 && !bSevenPairs)
            AddFan(r, FAN_ROW_EXPOSED_RETURN, FanValue(FAN_ROW_EXPOSED_RETURN) * nCount, &nTotal, &bOther);
        nCount = 0;
        if (TestFanConcealedReturn(nSeat, tile, &r, nContext, &nCount) != 0 && !bSevenPairs)
            AddFan(r, FAN_ROW_CONCEALED_RETURN, FanValue(FAN_ROW_CONCEALED_RETURN) * nCount, &nTotal,
                   &bOther);
    }

    // 10. Four melds laid out.
    if (TestFourMeldsOut(nSeat) != 0)
        AddFan(r, FAN_ROW_FOUR_MELDS_OUT, FanValue(FAN_ROW_FOUR_MELDS_OUT), &nTotal, &bOther);

    // 11. A missing suit; the plain row gives way to any other row, the total keeps its 1.
    bool bTakeBack = bOther;
    if (!bPlain && TestFanMissingSuit(nSeat, tile, &r, nContext) != 0)
    {
        AddFan(r, FAN_ROW_MISSING_SUIT, FanValue(FAN_ROW_MISSING_SUIT), &nTotal, nullptr);
        bTakeBack = true;
    }
    // Only the row counter drops. nTotal is not touched, so the plain fan still counts towards the
    // minimum and the cap.
    if (bTakeBack)
        r.nFan[FAN_ROW_PLAIN] -= FanValue(FAN_ROW_PLAIN);

    // 12. The one-fan refusal.
    if ((nContext & HU_ACCEPT_ONE_FAN) == 0 && nTotal == 1 && HoldsAllThreeSuits(nSeat) != 0 &&
        m_aHuRestriction[nSeat] == 0 && m_aSing[nSeat] == 0 && m_aDance[nSeat] == 0)
        return 0;

    // 13. Minimum and cap.
    if (nTotal < m_nFanMinimum)
        return 0;
    // The cap limits the returned total only; the row counters keep their full values and may add
    // up to more.
    return std::min(nTotal, m_nFanCap);
}

u32 CVariantTable::TestFanHeavenlyHand(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext)
{
    // Only a game in play has a banker. A table built to judge a hand has none, and its
    // empty discards and reset banker would otherwise give seat 0 this row on every hint.
    if (!HasStatus(TS_PLAYING))
        return 0;
    return CMahjongTable::TestFanHeavenlyHand(nSeat, tile, pResult, nContext);
}

// ---------------------------------------------------------------------------------------------
// Wait rows

i32 CVariantTable::TestWaitFans(i32 nSeat, TileId tile, HuResult* pResult, u32 nContext, i32* pTotal)
{
    if (pResult == nullptr || !IsSeat(nSeat))
        return 0;
    HuResult& r = *pResult;
    // Books at most one wait row, in the order closed, edge, pair. A win on 5 with both 4-5-6 and
    // the pair 5-5 earns the closed wait alone. The shape judged may be a subset, but the fans
    // always go to r.
    const auto judge = [&](const HuResult& shape)
    {
        int nRow = -1;
        if (TestClosedWait(nSeat, tile, &shape, nContext) != 0)
            nRow = FAN_ROW_CLOSED_WAIT;
        else if (TestEdgeWait(nSeat, tile, &shape, nContext) != 0)
            nRow = FAN_ROW_EDGE_WAIT;
        else if (TestPairWait(nSeat, tile, &shape, nContext) != 0)
            nRow = FAN_ROW_PAIR_WAIT;
        if (nRow >= 0)
            AddFan(r, nRow, FanValue(nRow), pTotal, nullptr);
    };

    const TileCounts& fixed = m_aReadyCounts[nSeat];
    const i32 nReady = std::accumulate(fixed.begin(), fixed.end(), 0);
    // No fixed tiles means no declaration to honour, so the whole decomposition is judged and the
    // win stands.
    if (nReady == 0)
    {
        judge(r);
        return 1;
    }
    TileCounts ready = fixed;
    // The concealed hand was fixed by a declaration: the win must be made of exactly those
    // tiles and the winning one.
    if ((m_nPatternWord & HU_SEVEN_PAIRS) != 0 && (r.dwShape & HU_SEVEN_PAIRS) != 0 && nReady != 1 &&
        nReady != 13)
        return 0;
    const TileFace winFace = GetFaceOfTile(tile);
    if (IsCountsFace(winFace))
        ++ready[static_cast<std::size_t>(winFace)];
    const i32 nEntries = EntryCount(r);
    // Tries the subsets of melds, one bit per entry, from all of them down to none: 5 entries run
    // from mask 31 to 0. The mask is unsigned, so the loop leaves from inside at 0; a test for
    // nMask >= 0 would never end.
    for (u32 nMask = (1u << nEntries) - 1;; --nMask)
    {
        TileCounts faces{};
        for (i32 i = 0; i < nEntries; ++i)
        {
            if ((nMask & (1u << i)) == 0)
                continue;
            const HuMeld& meld = r.melds[i];
            for (i32 k = 0; k < MeldSize(meld.dwKind); ++k)
            {
                if (IsCountsFace(meld.nFace[k]))
                    ++faces[static_cast<std::size_t>(meld.nFace[k])];
            }
        }
        // Every face must agree in number, so a subset with a tile too many fails like one with a
        // tile too few. With 4 fixed tiles the match has 5, for example a run and a pair.
        if (faces == ready)
        {
            HuResult kept = r;
            kept.nMeldCount = 0;
            for (i32 i = 0; i < nEntries; ++i)
            {
                if ((nMask & (1u << i)) != 0)
                    kept.melds[kept.nMeldCount++] = r.melds[i];
            }
            // Only the matching melds are judged, so a meld outside the fixed hand cannot earn a
            // wait row. The first match decides; later subsets are not compared for a better row.
            judge(kept);
            return 1;
        }
        if (nMask == 0)
            break;
    }
    return 0;
}

// The winning tile must be the middle of a suit run: 5 in 4-5-6 counts, 4 in the same run does
// not.
i32 CVariantTable::TestClosedWait(i32 /*nSeat*/, TileId tile, const HuResult* pResult, u32 /*nContext*/)
{
    if (pResult == nullptr)
        return 0;
    const auto isClosed = [](const RunFaces& faces, TileFace face)
    { return faces[1] == face && face % 10 >= 2 && face % 10 <= 8; };
    return AnySuitRun(*pResult, GetFaceOfTile(tile), isClosed) ? 8 : 0;
}

bool CVariantTable::AnySuitRun(const HuResult& result, TileFace face, RunTest test)
{
    for (i32 i = 0; i < EntryCount(result); ++i)
    {
        const HuMeld& meld = result.melds[i];
        if (meld.dwKind != HU_MELD_RUN || meld.nFace[0] >= FACE_WIND_FIRST)
            continue;
        // Sorted in a local copy, so the tests can rely on lowest, middle and highest while the
        // result keeps its order.
        RunFaces faces = {meld.nFace[0], meld.nFace[1], meld.nFace[2]};
        SortInts(faces);
        if (test(faces, face))
            return true;
    }
    return false;
}

i32 CVariantTable::TestEdgeWait(i32 /*nSeat*/, TileId tile, const HuResult* pResult, u32 /*nContext*/)
{
    if (pResult == nullptr)
        return 0;
    // Two cases: 7 completing 7-8-9, and 3 completing 1-2-3. A 7 won as the top of 5-6-7 is no
    // edge wait, since it is not the lowest face.
    const auto isEdge = [](const RunFaces& faces, TileFace face)
    { return (faces[0] == face && face % 10 == 7) || (faces[2] == face && face % 10 == 3); };
    return AnySuitRun(*pResult, GetFaceOfTile(tile), isEdge) ? 8 : 0;
}

i32 CVariantTable::TestPairWait(i32 nSeat, TileId tile, const HuResult* pResult, u32 /*nContext*/)
{
    // With four melds out the pair wait is not given; CalcFan books the separate row for that hand
    // in step 10.
    if (pResult == nullptr || TestFourMeldsOut(nSeat) != 0)
        return 0;
    const TileFace face = GetFaceOfTile(tile);
    for (i32 i = 0; i < EntryCount(*pResult); ++i)
    {
        const HuMeld& meld = pResult->melds[i];
        if (meld.dwKind == HU_MELD_PAIR && meld.nFace[0] < FACE_WIND_FIRST && meld.nFace[0] == face)
            return 8;
    }
    return 0;
}

// Counts records in the pung, exposed-kong and concealed-kong lists, whatever the state of the
// pung tiles. Runs and added kongs are not part of this sum.
i32 CVariantTable::TestFourMeldsOut(i32 nSeat)
{
    if (!IsSeat(nSeat))
        return 0;
    const std::size_t nMelds =
        m_aPungs[nSeat].size() + m_aExposedKongs[nSeat].size() + m_aConcealedKongs[nSeat].size();
    return nMelds >= 4 ? 8 : 0;
}

// ---------------------------------------------------------------------------------------------
// Style rows

i32 CVariantTable::CountSevenPairsQuads(const HuResult& result)
{
    TileCounts counts{};
    for (i32 i = 0; i < EntryCount(result); ++i)
    {
        const HuMeld& meld = result.melds[i];
        for (i32 k = 0; k < MeldSize(meld.dwKind); ++k)
        {
            if (IsCountsFace(meld.nFace[k]))
                ++counts[static_cast<std::size_t>(meld.nFace[k])];
        }
    }
    return static_cast<i32>(std::count_if(counts.begin(), counts.end(), [](i32 n) { return n >= 4; }));
}

i32 CVariantTable::TestFanTwoFiveEight(i32 nSeat, TileId /*tile*/, const HuResult* pResult, u32 /*nContext*/)
{
    if (pResult == nullptr)
        return 0;
    return JudgeWithLaidOutMelds(*this, nSeat, *pResult,
                                 [](const HuResult& all)
                                 {
                                     for (i32 i = 0; i < EntryCount(all); ++i)
                                     {
                                         const HuMeld& meld = all.melds[i];
                                         const TileFace face = meld.nFace[0];
                                         const i32 nValue = face % 10;
                                         // One run, one honour or one other number ends the test.
                                         // Faces 12, 15 and 28 pass by their last digit; 13 fails.
                                         if (meld.dwKind == HU_MELD_RUN || !IsSuitFace(face) ||
                                             (nValue != 2 && nValue != 5 && nValue != 8))
                                             return 0;
                                     }
                                     return 8;
                                 });
}

i32 CVariantTable::TestFanTerminals(i32 nSeat, TileId /*tile*/, const HuResult* pResult, u32 /*nContext*/)
{
    if (pResult == nullptr)
        return 0;
    return JudgeWithLaidOutMelds(*this, nSeat, *pResult,
                                 [](const HuResult& all)
                                 {
                                     for (i32 i = 0; i < EntryCount(all); ++i)
                                     {
                                         const HuMeld& meld = all.melds[i];
                                         bool bQualifies = false;
                                         // A run needs just one end tile, so 1-2-3 and 7-8-9
                                         // qualify and 4-5-6 does not. For a pung or pair the
                                         // first face speaks for all. Laid-out kongs pass through
                                         // the pung branch, because CollectMelds enters them as
                                         // pungs.
                                         if (meld.dwKind == HU_MELD_RUN)
                                             bQualifies = IsTerminalFace(meld.nFace[0]) ||
                                                          IsTerminalFace(meld.nFace[1]) ||
                                                          IsTerminalFace(meld.nFace[2]);
                                         else if (meld.dwKind == HU_MELD_PUNG || meld.dwKind == HU_MELD_PAIR)
                                             bQualifies = IsTerminalFace(meld.nFace[0]);
                                         if (!bQualifies)
                                             return 0;
                                     }
                                     return 8;
                                 });
}

i32 CVariantTable::IsDiscardAfterKong(i32 /*nSeat*/, TileId /*tile*/, const HuResult* /*pResult*/,
                                      u32 nContext)
{
    // Needs both the table's after-kong state and a win on a discard; a self-drawn win after a
    // kong is left to TestFanWinAfterKong.
    return m_nAfterKong != 0 && (nContext & HU_ON_DISCARD) != 0 ? 8 : 0;
}

// Finds pungs whose fourth tile is in the hand, in a run or is the winning tile. A pung of 15 with
// one more 15 in the hand gives 4 and counts once.
i32 CVariantTable::TestFanExposedReturn(i32 nSeat, TileId tile, const HuResult* /*pResult*/, u32 nContext,
                                        i32* pCount)
{
    if (!IsSeat(nSeat))
        return 0;
    // The count is one per pung: without pungs it is 0 whatever the tiles.
    if (m_aPungs[nSeat].empty())
    {
        if (pCount != nullptr)
            *pCount = 0;
        return 0;
    }
    TileCounts counts{};
    // Mask 5 takes pungs and runs besides the hand. Kongs stay out, so their four tiles do not
    // count as a return.
    CountSeatTiles(nSeat, counts, 5);
    const TileFace winFace = GetFaceOfTile(tile);
    // A self-drawn tile is taken as already in the hand counts; adding it would count it twice and
    // turn three into four.
    if ((nContext & HU_SELF_DRAWN) == 0 && IsCountsFace(winFace))
        ++counts[static_cast<std::size_t>(winFace)];
    i32 nCount = 0;
    for (TileFace face = 0; face < PASSED_FACES; ++face)
    {
        if (counts[static_cast<std::size_t>(face)] < 4)
            continue;
        for (const MeldRecord& pung : m_aPungs[nSeat])
        {
            // The state check skips a record whose first tile is no longer in a pung state.
            if (IsPungState(GetTileState(pung.aTiles[0])) && GetFaceOfTile(pung.aTiles[0]) == face)
                ++nCount;
        }
    }
    if (pCount != nullptr)
        *pCount = nCount;
    return nCount >= 1 ? 8 : 0;
}

// The counterpart of TestFanExposedReturn: four of a face that the seat has no pung record for.
// One wants a pung record and the other its absence, so no face is counted in both.
i32 CVariantTable::TestFanConcealedReturn(i32 nSeat, TileId tile, const HuResult* /*pResult*/, u32 nContext,
                                          i32* pCount)
{
    if (!IsSeat(nSeat))
        return 0;
    const TileFace winFace = GetFaceOfTile(tile);
    const bool bAddWin = (nContext & HU_SELF_DRAWN) == 0 && IsCountsFace(winFace);
    i32 nCount = 0;
    // Without pungs and runs the seat's tiles are its hand, and no face of it is punged.
    if (m_aPungs[nSeat].empty() && m_aRuns[nSeat].empty())
    {
        const TileCounts& hand = m_aCounts[nSeat];
        for (TileFace face = 1; face < PASSED_FACES; ++face)
        {
            // Negative counts are read as 0. Three in the hand and a discard of the same face give
            // 3 + 1 = 4 and count.
            const i32 n =
                std::max(hand[static_cast<std::size_t>(face)], 0) + (bAddWin && face == winFace ? 1 : 0);
            nCount += n >= 4 ? 1 : 0;
        }
        if (pCount != nullptr)
            *pCount = nCount;
        return nCount >= 1 ? 8 : 0;
    }
    TileCounts counts{};
    CountSeatTiles(nSeat, counts, 5);
    if (bAddWin)
        ++counts[static_cast<std::size_t>(winFace)];
    for (TileFace face = 0; face < PASSED_FACES; ++face)
    {
        if (counts[static_cast<std::size_t>(face)] < 4)
            continue;
        const bool bPung =
            std::any_of(m_aPungs[nSeat].begin(), m_aPungs[nSeat].end(),
                        [&](const MeldRecord& pung) { return GetFaceOfTile(pung.aTiles[0]) == face; });
        if (!bPung)
            ++nCount;
    }
    if (pCount != nullptr)
        *pCount = nCount;
    return nCount >= 1 ? 8 : 0;
}

i32 CVariantTable::TestFanMissingSuit(i32 nSeat, TileId /*tile*/, const HuResult* pResult, u32 /*nContext*/)
{
    if (pResult == nullptr)
        return 0;
    return JudgeWithLaidOutMelds(*this, nSeat, *pResult,
                                 [&](const HuResult& all)
                                 {
                                     // One counter per shape returned by FaceToShape. The winning
                                     // tile is covered through the result's melds, not through the
                                     // tile argument.
                                     i32 anShapes[SHAPE_SLOTS] = {};
                                     for (i32 i = 0; i < EntryCount(all); ++i)
                                     {
                                         const HuMeld& meld = all.melds[i];
                                         for (i32 k = 0; k < MeldSize(meld.dwKind); ++k)
                                         {
                                             if (meld.nFace[k] > 0)
                                                 ++anShapes[FaceToShape(meld.nFace[k], 0)];
                                         }
                                     }
                                     CountMeldShapes(nSeat, 0, anShapes);
                                     // Two shapes or fewer earn the row; three or more do not.
                                     return CountShapesPresent(anShapes) < 3 ? 8 : 0;
                                 });
}

// ---------------------------------------------------------------------------------------------
// Counts of a seat's tiles and melds

void CVariantTable::CountSeatTiles(i32 nSeat, TileCounts& out, i32 nMask)
{
    out.fill(0);
    if (!IsSeat(nSeat))
        return;
    const auto add = [&](TileId tile)
    {
        const TileFace face = GetFaceOfTile(tile);
        if (face > 0 && IsCountsFace(face))
            ++out[static_cast<std::size_t>(face)];
    };
    // Assigns rather than adds, so it must run before the melds are counted. Slot 0 stays 0 and
    // negative hand counts are raised to 0.
    for (std::size_t face = 1; face < out.size(); ++face)
        out[face] = std::max(m_aCounts[nSeat][face], 0);
    if ((nMask & 1) != 0)
    {
        for (const MeldRecord& pung : m_aPungs[nSeat])
        {
            for (int k = 0; k < 3; ++k)
            {
                // Stops at the first tile that has left the pung state, so the rest of that record
                // is not counted either.
                if (!IsPungState(GetTileState(pung.aTiles[k])))
                    break;
                add(pung.aTiles[k]);
            }
        }
    }
    if ((nMask & 2) != 0)
    {
        for (const auto* pList : {&m_aExposedKongs[nSeat], &m_aConcealedKongs[nSeat], &m_aAddedKongs[nSeat]})
        {
            for (const MeldRecord& kong : *pList)
                std::for_each(std::begin(kong.aTiles), std::end(kong.aTiles), add);
        }
    }
    if ((nMask & 4) != 0)
    {
        for (const MeldRecord& run : m_aRuns[nSeat])
            std::for_each(run.aTiles, run.aTiles + 3, add);
    }
}

// Appends the seat's laid-out melds to the result, using the mask bits of CountSeatTiles. An
// invalid seat changes nothing and returns the present count.
i32 CVariantTable::CollectMelds(i32 nSeat, HuResult& result, i32 nMask)
{
    if (!IsSeat(nSeat))
        return result.nMeldCount;
    if ((nMask & 2) != 0)
    {
        for (const auto* pList : {&m_aExposedKongs[nSeat], &m_aConcealedKongs[nSeat], &m_aAddedKongs[nSeat]})
        {
            for (const MeldRecord& kong : *pList)
            {
                // Kongs are entered as pungs of three faces, so the judges need no case of their
                // own for them.
                const TileFace face = GetFaceOfTile(kong.aTiles[0]);
                (void)AddMeldToHuResult(result, HU_MELD_PUNG, face, face, face, 0);
            }
        }
    }
    if ((nMask & 1) != 0)
    {
        for (const MeldRecord& pung : m_aPungs[nSeat])
        {
            // A record whose tiles have left the pung state is passed over.
            if (!IsPungState(GetTileState(pung.aTiles[0])))
                continue;
            const TileFace face = GetFaceOfTile(pung.aTiles[0]);
            (void)AddMeldToHuResult(result, HU_MELD_PUNG, face, face, face, 0);
        }
    }
    if ((nMask & 4) != 0)
    {
        for (const MeldRecord& run : m_aRuns[nSeat])
        {
            i32 faces[3] = {GetFaceOfTile(run.aTiles[0]), GetFaceOfTile(run.aTiles[1]),
                            GetFaceOfTile(run.aTiles[2])};
            SortInts(faces);
            (void)AddMeldToHuResult(result, HU_MELD_RUN, faces[0], faces[1], faces[2], 0);
        }
        // Goes over the whole result, so runs that were there before the call are put in ascending
        // order too.
        for (i32 i = 0; i < EntryCount(result); ++i)
        {
            if (result.melds[i].dwKind == HU_MELD_RUN)
                SortInts(std::span<i32>(result.melds[i].nFace, 3));
        }
    }
    return result.nMeldCount;
}

// Looks at what the seat holds, concealed and laid out, and not at the decomposed win. No winning
// tile is passed in. CalcFan uses it to refuse a win of one fan.
i32 CVariantTable::HoldsAllThreeSuits(i32 nSeat)
{
    if (!IsSeat(nSeat))
        return 0;
    i32 anShapes[SHAPE_SLOTS] = {};
    for (TileFace face = 1; face < TILE_FACE_SLOTS; ++face)
    {
        if (m_aCounts[nSeat][static_cast<std::size_t>(face)] > 0)
            ++anShapes[FaceToShape(face, 0)];
    }
    CountMeldShapes(nSeat, 0, anShapes);
    return CountShapesPresent(anShapes) > 2 ? 1 : 0;
}

// Counts each face held four times once, whether punged or not, over hand, pungs and runs. Mask 5
// leaves the kongs out; CountKongs gives those.
i32 CVariantTable::CountRoots(i32 nSeat, TileId tile, const HuResult* /*pResult*/, u32 nContext)
{
    if (!IsSeat(nSeat))
        return 0;
    TileCounts counts{};
    CountSeatTiles(nSeat, counts, 5);
    const TileFace winFace = GetFaceOfTile(tile);
    if ((nContext & HU_SELF_DRAWN) == 0 && IsCountsFace(winFace))
        ++counts[static_cast<std::size_t>(winFace)];
    return static_cast<i32>(std::count_if(counts.begin(), counts.end(), [](i32 n) { return n >= 4; }));
}

i32 CVariantTable::CountKongs(i32 nSeat)
{
    if (!IsSeat(nSeat))
        return 0;
    return static_cast<i32>(m_aExposedKongs[nSeat].size() + m_aConcealedKongs[nSeat].size() +
                            m_aAddedKongs[nSeat].size());
}

// Order matters: a positive counter is added and a negative one multiplies the sum so far. 2, -3,
// 1 gives 2, 6, 7, while -3, 2, 1 gives 0, 2, 3, as a multiplier ahead of any points acts on 0.
// Zeros are skipped.
i32 CVariantTable::SumFanPoints(std::span<const i32> counters)
{
    i32 nSum = 0;
    for (i32 n : counters)
    {
        if (n > 0)
            nSum += n;
        else if (n < 0)
            nSum *= -n;
    }
    return nSum;
}

// Adds the sizes of the negative counters instead of multiplying them: 2, -3, -2 gives 5.
i32 CVariantTable::SumFanMultipliers(std::span<const i32> counters)
{
    i32 nSum = 0;
    for (i32 n : counters)
    {
        if (n < 0)
            nSum += -n;
    }
    return nSum;
}

// Sorts ascending in place by exchanges: 6-4-5 becomes 4-6-5, then 4-5-6. The work grows with the
// square of the length, which is fine for the three faces of a run.
void CVariantTable::SortInts(std::span<i32> values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        for (std::size_t j = i + 1; j < values.size(); ++j)
        {
            if (values[j] < values[i])
                std::swap(values[i], values[j]);
        }
    }
}
