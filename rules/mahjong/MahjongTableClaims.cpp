// Turns, discards, claims and their waits, kongs and flowers, winners and the banker bidding.

#include "host/Clock.h"
#include "rules/mahjong/MahjongTable.h"
#include "rules/table/TableUtils.h"
#include "rules/tiles/ClaimTests.h"
#include "rules/tiles/HuFlags.h"

#include <algorithm>
#include <array>

namespace
{

// A request word, or -1 for a word the request does not have.
i32 Word(std::span<const i32> request, int nIndex)
{
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < request.size()
               ? request[static_cast<std::size_t>(nIndex)]
               : -1;
}

// n tiles of a request from word first, -1 where the request ends.
template <std::size_t N>
std::array<TileId, N> RequestTiles(std::span<const i32> request, int nFirst)
{
    std::array<TileId, N> tiles{};
    for (std::size_t i = 0; i < N; ++i)
        tiles[i] = Word(request, nFirst + static_cast<int>(i));
    return tiles;
}

// These bits say which claim gave the seat its turn. OpenClaimWindow and GiveTurnToCurrent both
// drop all three, so a mark from one turn does not leak into the next. ValidateSelfDrawnHu reads
// the chi and pung marks.
constexpr u32 AFTER_CLAIM_BITS = TS_AFTER_CHI | TS_AFTER_PUNG | TS_AFTER_KONG;

} // namespace

// ---------------------------------------------------------------------------------------------
// Discards and the claim window

i32 CMahjongTable::ThrowTiles(i32 nSeat, std::span<const TileId> tiles)
{
    // Only tiles the seat really holds are thrown; anything else would corrupt the counts.
    if (!IsListSeat(nSeat) || tiles.empty() || tiles[0] < 0 || !AreTilesHeldBy(nSeat, tiles))
        return 0;
    // A throw ends the run of kongs and flowers, so the replacement chain starts again from 0 and
    // the next kong or flower counts as 1.
    m_nReplacementChain = 0;
    ClearPendingClaims();
    TakeThrownTiles(nSeat, tiles);
    // The first tile is the one recorded as the discard and offered to the other seats. Further
    // tiles of the same throw change state and leave the counts, but are not offered.
    const TileId discard = tiles[0];
    RecordDiscard(nSeat, discard);

    const i32 nSeats = std::min<i32>(SeatCount(), LIST_SEATS);
    // Each seat's claims are worked out after the tiles have left the thrower's counts. Chi is
    // offered to the next seat in turn alone, while the other three claims are tested for each
    // seat.
    for (i32 nOther = 0; nOther < nSeats; ++nOther)
    {
        i32 nMask = MJ_PENG | MJ_GANG | MJ_HU;
        if (nOther == GetNextTurnSeat(nSeat))
            nMask |= MJ_CHI;
        HuResult result;
        m_aClaimWord[nOther] = GetClaimOptions(nOther, discard, &result, nMask);
    }
    // This needs a second pass: CanClaimProceed compares a seat with the claim words of the
    // others, so all the words must be filled in before the first flag is decided.
    for (i32 nOther = 0; nOther < nSeats; ++nOther)
    {
        if (CanClaimProceed(nOther, nSeat))
            m_aClaimFlag[nOther] |= CLAIM_FLAG_UNCONTESTED;
    }
    return 1;
}

// Marks the thrown tiles on the wall, takes them out of the seat's counts and starts the discard
// clock. The wall index is used without a check, so the caller must already know that the seat
// holds each tile, as ThrowTiles does through AreTilesHeldBy.
void CMahjongTable::TakeThrownTiles(i32 nSeat, std::span<const TileId> tiles)
{
    for (TileId tile : tiles)
    {
        // A tile list may be padded with -1, as FillDefaultThrow does, and the padding has no wall
        // slot to look up.
        if (tile == -1)
            continue;
        const i32 nIndex = FindWallIndexOfTile(tile);
        m_wall[static_cast<std::size_t>(nIndex)].nState = TILE_DISCARDED;
        RemoveWallSlotFromCounts(nSeat, nIndex);
    }
    // The claim waits run from this tick, in WithinClaimWait for claims on a discard and in
    // CanNextSeatDraw.
    m_nDiscardTick = host::GetTickCount32();
}

void CMahjongTable::RecordDiscard(i32 nSeat, TileId discard)
{
    m_aDiscards[nSeat].push_back(discard);
    // IsDiscardedBy accepts this one tile as claimable, so each new discard closes the claims on
    // the one before it.
    m_nLastDiscard = discard;
    if (IsJokerTile(discard) != 0)
        OnJokerDiscarded(nSeat, discard);
    else
        OnTileDiscarded(nSeat, discard);
}

u32 CMahjongTable::OpenClaimWindow()
{
    // The claim window and the right to act replace each other: this sets one and clears the
    // other, and GiveTurnToCurrent does the reverse. The validators rely on it, since claims on a
    // discard want TS_CLAIM_WINDOW and a seat's own kongs, flowers and self-drawn wins want
    // TS_TO_ACT.
    SetStatus((Status() & ~(AFTER_CLAIM_BITS | TS_TO_ACT)) | TS_CLAIM_WINDOW);
    return Status();
}

i32 CMahjongTable::AdvanceTurn()
{
    SetCurrentSeat(GetNextTurnSeat(GetCurrentSeat()));
    return GetCurrentSeat();
}

i32 CMahjongTable::BeforeActionHook(std::span<const i32> /*request*/)
{
    return 1;
}

i32 CMahjongTable::ReturnTrue()
{
    return 1;
}

u32 CMahjongTable::GiveTurnToCurrent()
{
    SetStatus((Status() & ~(AFTER_CLAIM_BITS | TS_CLAIM_WINDOW)) | TS_TO_ACT);
    return Status();
}

i32 CMahjongTable::RestartTurnTimer()
{
    // Setting the same seat again changes nothing in the base, so the timer restarts here.
    SetCurrentSeat(GetCurrentSeat());
    StampTime();
    return GetCurrentSeat();
}

i32 CMahjongTable::StartPlayFromBanker()
{
    // The turn is read from Banker(), so the banker must be settled before this runs, for instance
    // by PlaceBid.
    ClearStatusBits(TS_FLAG_10);
    SetCurrentSeat(Banker());
    FlagNonBankerSeats();
    return 1;
}

i32 CMahjongTable::AcceptHook(std::span<const i32> /*request*/)
{
    return 1;
}

i32 CMahjongTable::CopyCountsIfRunning(i32 /*nSeat*/, const TileCounts& source, i32 /*nA*/, i32 /*nB*/,
                                       TileCounts& target)
{
    // Once the game is over the target keeps whatever it held, and the 0 returned tells the caller
    // that nothing was copied.
    if (HasStatus(TS_GAME_OVER))
        return 0;
    target = source;
    return 1;
}

u32 CMahjongTable::SetTurnAfterPung(i32 /*nSeat*/)
{
    // The claimer may act at once without drawing. The pung mark stays until the next discard
    // window or handed-over turn, and keeps the seat from declaring a self-drawn win on a hand it
    // has not drawn to.
    SetStatus((Status() & ~TS_CLAIM_WINDOW) | TS_TO_ACT | TS_AFTER_PUNG);
    return Status();
}

i32 CMahjongTable::SetCurrentSeatAndGet(i32 nSeat)
{
    SetCurrentSeat(nSeat);
    return GetCurrentSeat();
}

u32 CMahjongTable::SetTurnAfterChi(i32 /*nSeat*/)
{
    SetStatus((Status() & ~TS_CLAIM_WINDOW) | TS_TO_ACT | TS_AFTER_CHI);
    return Status();
}

// Chooses the status after a kong or a flower. With the hook at 0 the same seat goes on acting and
// carries the kong mark. With any other value the claim window opens instead, and SetSeatAfterKong
// then moves the turn to the next seat.
u32 CMahjongTable::SetTurnAfterKong(i32 nSeat)
{
    const u32 nStatus = Status() & ~(TS_AFTER_CHI | TS_AFTER_PUNG);
    if (AfterKongHook(nSeat) != 0)
        SetStatus((nStatus & ~TS_TO_ACT) | TS_CLAIM_WINDOW);
    else
        SetStatus((nStatus & ~TS_CLAIM_WINDOW) | TS_TO_ACT | TS_AFTER_KONG);
    return Status();
}

i32 CMahjongTable::SetSeatAfterKong(i32 nSeat)
{
    // The hook is asked again here, after SetTurnAfterKong has asked it. An override must give the
    // same answer both times, or the status and the current seat would describe two different
    // outcomes.
    SetCurrentSeat(AfterKongHook(nSeat) != 0 ? GetNextTurnSeat(nSeat) : nSeat);
    return GetCurrentSeat();
}

i32 CMahjongTable::AfterKongHook(i32 /*nSeat*/)
{
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Waits

bool CMahjongTable::WithinClaimWait(u32 nFromTick) const
{
    // The limit is one second short of the claim wait: with a wait of 10 it is 9000, so 8999
    // elapsed ticks are still within it and 9000 are not. Signed 64-bit arithmetic lets a wait of
    // 0 give -1000, which no elapsed time is below, instead of wrapping to a huge limit.
    const i64 nLimit = static_cast<i64>(m_nClaimWait) * 1000 - 1000;
    return static_cast<i64>(TicksSince(nFromTick)) < nLimit;
}

// Expiry comes two seconds after the nominal wait and is measured from the start of the turn, not
// from the discard. With a wait of 10, the elapsed time must exceed 12000. The elapsed ticks are
// handed back whether or not the wait has expired.
bool CMahjongTable::IsClaimWaitExpired(i32 /*nSeat*/, u32& nElapsed)
{
    nElapsed = TicksSince(TurnStartTick());
    return static_cast<i64>(nElapsed) > (static_cast<i64>(m_nClaimWait) + 2) * 1000;
}

bool CMahjongTable::IsThrowWaitExpired(i32 /*nSeat*/)
{
    return static_cast<i64>(TicksSince(TurnStartTick())) > (static_cast<i64>(m_nThrowWait) + 2) * 1000;
}

// Tells whether the next seat may draw instead of waiting for claims. Once the wait is nearly over
// it may draw whatever the others could claim; before that, it may draw if no third seat has a
// claim open.
bool CMahjongTable::CanNextSeatDraw(i32 nSeat)
{
    if (HasStatus(TS_GAME_OVER))
        return false;
    // With a wait of 10 this limit is 9500, half a second after WithinClaimWait has stopped
    // holding back lower claims at 9000.
    if (static_cast<i64>(TicksSince(m_nDiscardTick)) >= static_cast<i64>(m_nClaimWait) * 1000 - 500)
        return true;
    const i32 nDiscarder = GetPrevTurnSeat(nSeat);
    for (i32 nOther = 0; nOther < std::min<i32>(SeatCount(), LIST_SEATS); ++nOther)
    {
        // The seat's own claims do not hold it back, since by drawing it gives them up. The
        // discarder, taken to be the previous seat in turn, is passed over as well.
        if (nOther != nSeat && nOther != nDiscarder && m_aClaimWord[nOther] != 0)
            return false;
    }
    return true;
}

// True when the seat is the one player besides the discarder with anything to claim, so nobody has
// to be waited for. ThrowTiles turns the answer into CLAIM_FLAG_UNCONTESTED.
bool CMahjongTable::CanClaimProceed(i32 nSeat, i32 nDiscarder)
{
    if (!IsListSeat(nSeat) || nSeat == nDiscarder || m_aClaimWord[nSeat] == 0)
        return false;
    for (i32 nOther = 0; nOther < std::min<i32>(SeatCount(), LIST_SEATS); ++nOther)
    {
        if (nOther != nSeat && nOther != nDiscarder && m_aClaimWord[nOther] != 0)
            return false;
    }
    // Chi belongs to the seat after the discarder. A claim word that contains it is refused for
    // any other seat, even if it also holds a pung or a kong.
    if ((m_aClaimWord[nSeat] & MJ_CHI) != 0)
        return nSeat == GetNextTurnSeat(nDiscarder);
    return true;
}

bool CMahjongTable::IsGameRunning(std::span<const i32> /*request*/)
{
    return !HasStatus(TS_GAME_OVER);
}

// Holds back a claim while another seat could still win on the discard. The hold ends when that
// seat's claim word is cleared or when the claim wait runs out, so a silent player cannot block
// the table for good.
bool CMahjongTable::MustWaitForHu(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    for (i32 nOther = 0; nOther < std::min<i32>(SeatCount(), LIST_SEATS); ++nOther)
    {
        if (nOther != nSeat && (m_aClaimWord[nOther] & MJ_HU) != 0 && WithinClaimWait(m_nDiscardTick))
            return true;
    }
    return false;
}

// The wider form of MustWaitForHu: another seat's pung or kong holds the request back too. A chi
// in another seat's word does not count, which makes this the test for a claim that ranks below
// all three.
bool CMahjongTable::MustWaitForHigherClaims(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    for (i32 nOther = 0; nOther < std::min<i32>(SeatCount(), LIST_SEATS); ++nOther)
    {
        if (nOther != nSeat && (m_aClaimWord[nOther] & (MJ_PENG | MJ_GANG | MJ_HU)) != 0 &&
            WithinClaimWait(m_nDiscardTick))
            return true;
    }
    return false;
}

bool CMahjongTable::MustWaitForRobOnClaim(std::span<const i32> request)
{
    // The clock is tested first, so the win check of the other seats is skipped once the wait is
    // over. Here it runs from the discard; MustWaitForRob runs it from the moment the kong was
    // recorded.
    return WithinClaimWait(m_nDiscardTick) && CanAnotherSeatRob(request);
}

bool CMahjongTable::MustWaitForRob(std::span<const i32> request)
{
    return WithinClaimWait(m_nPendingKongTick) && CanAnotherSeatRob(request);
}

// Tries the kong tile as a win for each seat except the one making the kong and the one the tile
// came from. The results are thrown away, as just the yes or no is needed here.
bool CMahjongTable::CanAnotherSeatRob(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nSource = Word(request, REQ_WORD_SOURCE);
    const TileId tile = Word(request, REQ_WORD_TILE);
    for (i32 nOther = 0; nOther < std::min<i32>(SeatCount(), LIST_SEATS); ++nOther)
    {
        HuResult result;
        if (nOther != nSeat && nOther != nSource &&
            (CheckHuForSeat(nOther, tile, &result, HU_ROB_KONG) & MJ_HU))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Claim offers

i32 CMahjongTable::GetClaimOptions(i32 nSeat, TileId tile, HuResult* pResult, i32 nMask)
{
    i32 nClaims = 0;
    if ((nMask & MJ_PENG) != 0)
        nClaims |= TestPeng(nSeat, tile);
    if ((nMask & MJ_GANG) != 0)
        nClaims |= TestGang(nSeat, tile, TEST_GANG_EXPOSED);
    if ((nMask & MJ_CHI) != 0 && !HasOption(RULE_NO_CHI))
        nClaims |= TestChi(nSeat, tile);
    if ((nMask & MJ_HU) != 0 && !HasOption(RULE_SELF_DRAWN_ONLY))
        nClaims |= CheckHuShapeForSeat(nSeat, tile, pResult, HU_ON_DISCARD);
    return nClaims;
}

i32 CMahjongTable::TestPeng(i32 nSeat, TileId tile)
{
    if (!IsCountSeat(nSeat) || GetTileShape(tile) < 0)
        return 0;
    return TestPengOnCounts(m_aCounts[nSeat], tile, m_nJoker1, m_nJoker2, Options());
}

// The three kinds look in different places: exposed and concealed kongs are judged from the hand's
// counts, an added kong from the pungs already on the table. An unknown kind gives 0.
i32 CMahjongTable::TestGang(i32 nSeat, TileId tile, i32 nKind)
{
    if (!IsCountSeat(nSeat))
        return 0;
    switch (nKind)
    {
    case TEST_GANG_EXPOSED:
        if (GetTileShape(tile) < 0)
            return 0;
        return TestMingGangOnCounts(m_aCounts[nSeat], tile, m_nJoker1, m_nJoker2, Options());
    case TEST_GANG_CONCEALED:
    {
        // The finder also reports a face, which is not needed here. ValidateAnGang checks the four
        // named tiles separately.
        TileFace face = 0;
        return FindAnGangOnCounts(m_aCounts[nSeat], tile, m_nJoker1, m_nJoker2, Options(), face);
    }
    case TEST_GANG_ADDED:
        return TestBuGang(nSeat, tile);
    default:
        return 0;
    }
}

// Compares the tile with the first tile of each pung the seat has laid down. Whether the seat
// holds the tile is not asked here, so ValidateBuGang tests that itself.
i32 CMahjongTable::TestBuGang(i32 nSeat, TileId tile)
{
    if (!IsListSeat(nSeat) || tile < 0)
        return 0;
    for (const MeldRecord& pung : m_aPungs[nSeat])
    {
        if (IsSameFace(pung.aTiles[0], tile) != 0)
            return MJ_GANG;
    }
    return 0;
}

i32 CMahjongTable::TestChi(i32 nSeat, TileId tile)
{
    if (!IsCountSeat(nSeat) || GetTileShape(tile) < 0)
        return 0;
    return TestChiOnCounts(m_aCounts[nSeat], tile, m_nJoker1, m_nJoker2, Options());
}

i32 CMahjongTable::TestFlower(i32 nSeat, TileId tile)
{
    if (!IsCountSeat(nSeat) || GetTileShape(tile) < 0)
        return 0;
    return TestFlowerOnCounts(m_aCounts[nSeat], tile, m_nJoker1, m_nJoker2, Options());
}

// ---------------------------------------------------------------------------------------------
// Validation

bool CMahjongTable::IsDiscardedBy(i32 nSource, TileId tile)
{
    // Only the discard on the table now may be claimed, never an older one.
    return tile >= 0 && tile == m_nLastDiscard && GetTileOwner(tile) == nSource &&
           GetTileState(tile) == TILE_DISCARDED;
}

bool CMahjongTable::IsHeldOwnTile(i32 nSeat, TileId tile)
{
    return tile >= 0 && GetTileOwner(tile) == nSeat && GetTileState(tile) == TILE_HELD;
}

bool CMahjongTable::IsDiscardLocked() const
{
    // The lock stands while a streak opened by OnJokerDiscarded is running. It refuses pung, chi
    // and exposed kong whichever seat asks, while the win checks do not consult it.
    return HasOption(RULE_JOKER_DISCARD_LOCK) && m_nJokerStreakSeat != -1 && m_nJokerStreakCount != 0;
}

// The order of the tests matters: the seats are checked before they are used to look anything up.
// TestPeng then asks whether the seat's counts allow a pung, and CanPeng whether the two tiles the
// request names really make it. The arranged tiles in the output are not used.
bool CMahjongTable::ValidatePeng(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nSource = Word(request, REQ_WORD_SOURCE);
    const TileId tile = Word(request, REQ_WORD_TILE);
    const auto hand = RequestTiles<2>(request, REQ_WORD_HAND);
    std::array<TileId, 2> out{};
    return !HasStatus(TS_GAME_OVER) && HasStatus(TS_CLAIM_WINDOW) && IsListSeat(nSeat) &&
           IsListSeat(nSource) && nSeat != nSource && AreTilesHeldBy(nSeat, hand) &&
           IsDiscardedBy(nSource, tile) && !IsDiscardLocked() && TestPeng(nSeat, tile) != 0 &&
           CanPeng(hand, tile, m_nJoker1, m_nJoker2, Options(), out) != 0;
}

// Chi is bound to the turn, unlike pung and kong: the claimer must be both the current seat and
// the one after the discarder. The turn therefore has to move on while the claim window is open,
// or no chi would pass.
bool CMahjongTable::ValidateChi(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nSource = Word(request, REQ_WORD_SOURCE);
    const TileId tile = Word(request, REQ_WORD_TILE);
    const auto hand = RequestTiles<2>(request, REQ_WORD_HAND);
    std::array<TileId, 2> out{};
    return !HasStatus(TS_GAME_OVER) && IsListSeat(nSeat) && IsListSeat(nSource) &&
           nSeat == GetCurrentSeat() && HasStatus(TS_CLAIM_WINDOW) && nSeat != nSource &&
           nSeat == GetNextTurnSeat(nSource) && AreTilesHeldBy(nSeat, hand) && IsDiscardedBy(nSource, tile) &&
           !IsDiscardLocked() && TestChi(nSeat, tile) != 0 &&
           CanChi(hand, tile, m_nJoker1, m_nJoker2, Options(), out) > 0;
}

bool CMahjongTable::ValidateMingGang(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nSource = Word(request, REQ_WORD_SOURCE);
    const TileId tile = Word(request, REQ_WORD_TILE);
    const auto hand = RequestTiles<3>(request, REQ_WORD_HAND);
    std::array<TileId, 3> out{};
    return !HasStatus(TS_GAME_OVER) && HasStatus(TS_CLAIM_WINDOW) && IsListSeat(nSeat) &&
           IsListSeat(nSource) && nSeat != nSource && AreTilesHeldBy(nSeat, hand) &&
           IsDiscardedBy(nSource, tile) && !IsDiscardLocked() &&
           TestGang(nSeat, tile, TEST_GANG_EXPOSED) != 0 &&
           CanMingGang(hand, tile, m_nJoker1, m_nJoker2, Options(), out) != 0;
}

// A concealed kong is made from the seat's own hand during its turn, so the source must name the
// seat itself and all four tiles must be held. The three hand words and the tile word are joined,
// because the kong test looks at the four together.
bool CMahjongTable::ValidateAnGang(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nSource = Word(request, REQ_WORD_SOURCE);
    const TileId tile = Word(request, REQ_WORD_TILE);
    const auto hand = RequestTiles<3>(request, REQ_WORD_HAND);
    const std::array<TileId, 4> four{hand[0], hand[1], hand[2], tile};
    std::array<TileId, 4> out{};
    // The declared tile may not be one of the other three: each of the four counts once.
    return !HasStatus(TS_GAME_OVER) && IsListSeat(nSeat) && nSeat == GetCurrentSeat() &&
           HasStatus(TS_TO_ACT) && nSeat == nSource && AreTilesHeldBy(nSeat, hand) &&
           AreTilesDistinct(four.data(), 4) != 0 && IsHeldOwnTile(nSeat, tile) &&
           TestGang(nSeat, tile, TEST_GANG_CONCEALED) != 0 &&
           FindAnGangTiles(four, tile, m_nJoker1, m_nJoker2, Options(), out) != 0;
}

// Finds the pung made of exactly the named tiles, in whatever order they come, or gives -1. The
// distinctness test keeps one tile named three times from passing as a set. The index is good
// until the seat's pung list changes.
i32 CMahjongTable::FindPengForBuGang(i32 nSeat, std::span<const TileId> tiles)
{
    const int nTiles = static_cast<int>(tiles.size());
    if (!IsListSeat(nSeat) || AreTilesDistinct(tiles.data(), nTiles) == 0)
        return -1;
    const std::vector<MeldRecord>& pungs = m_aPungs[nSeat];
    for (std::size_t i = 0; i < pungs.size(); ++i)
    {
        if (SameTileSet(pungs[i].aTiles, 3, tiles.data(), static_cast<int>(tiles.size())) != 0)
            return static_cast<i32>(i);
    }
    return -1;
}

// Here the three hand words name the tiles of a pung already laid down, not tiles in the hand.
// They are therefore looked up among the melds, and just the fourth tile has to be held.
bool CMahjongTable::ValidateBuGang(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nSource = Word(request, REQ_WORD_SOURCE);
    const TileId tile = Word(request, REQ_WORD_TILE);
    const auto hand = RequestTiles<3>(request, REQ_WORD_HAND);
    return !HasStatus(TS_GAME_OVER) && IsListSeat(nSeat) && nSeat == GetCurrentSeat() &&
           HasStatus(TS_TO_ACT) && nSeat == nSource && FindPengForBuGang(nSeat, hand) >= 0 &&
           IsHeldOwnTile(nSeat, tile) && TestGang(nSeat, tile, TEST_GANG_ADDED) > 0;
}

// A flower request carries its tile in the source word, the same layout that ApplyFlower reads and
// ReplaceFlower builds.
bool CMahjongTable::ValidateFlower(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const TileId flower = Word(request, REQ_WORD_SOURCE);
    return !HasStatus(TS_GAME_OVER) && IsListSeat(nSeat) && nSeat == GetCurrentSeat() &&
           HasStatus(TS_TO_ACT) && IsHeldOwnTile(nSeat, flower) && TestFlower(nSeat, flower) > 0;
}

bool CMahjongTable::ValidateKongRequest(std::span<const i32> request)
{
    if (HasStatus(TS_GAME_OVER))
        return false;
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nSource = Word(request, REQ_WORD_SOURCE);
    const TileId tile = Word(request, REQ_WORD_TILE);
    const auto hand = RequestTiles<3>(request, REQ_WORD_HAND);
    // The kind must equal one of the two values here. A concealed kong, a missing word or both
    // bits together end in the default and are refused.
    switch (Word(request, REQ_WORD_KONG_KIND))
    {
    case KONG_KIND_EXPOSED:
        return HasStatus(TS_CLAIM_WINDOW) && IsListSeat(nSeat) && AreTilesHeldBy(nSeat, hand) &&
               IsDiscardedBy(nSource, tile);
    case KONG_KIND_ADDED:
        return HasStatus(TS_TO_ACT) && FindPengForBuGang(nSeat, hand) >= 0 && IsHeldOwnTile(nSource, tile);
    default:
        return false;
    }
}

bool CMahjongTable::ValidateHu(std::span<const i32> request)
{
    if (HasStatus(TS_GAME_OVER))
        return false;
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nSource = Word(request, REQ_WORD_SOURCE);
    const TileId tile = Word(request, REQ_WORD_TILE);
    const i32 nKind = Word(request, REQ_WORD_HU_KIND);
    // A word missing from the request reads as -1, which has every bit set and would match the
    // first kind tested below. Negative kinds are refused before any bit is looked at.
    if (!IsListSeat(nSeat) || nKind < 0)
        return false;
    // Robbing a kong takes precedence over the other kinds, then comes a win on a discard, then a
    // self-drawn one. A request with several bits set is judged by the first of these alone.
    if ((nKind & HU_KIND_ROB_KONG) == 0)
    {
        if ((nKind & HU_KIND_ON_DISCARD) != 0)
            return ValidateHuOnDiscard(nSeat, nSource, tile);
        if ((nKind & HU_KIND_SELF_DRAWN) != 0)
            return ValidateSelfDrawnHu(nSeat, nSource, tile);
        return false;
    }
    const i32 nRobKind = Word(request, REQ_WORD_ROB_KIND);
    if ((nRobKind & KONG_KIND_EXPOSED) != 0)
        return ValidateRobExposedKong(nSeat, nSource, tile);
    if ((nRobKind & KONG_KIND_ADDED) != 0)
        return ValidateRobAddedKong(nSeat, nSource, tile);
    return false;
}

bool CMahjongTable::ValidateHuOnDiscard(i32 nSeat, i32 nSource, TileId tile)
{
    HuResult result;
    return !HasStatus(TS_GAME_OVER) && IsListSeat(nSeat) && HasStatus(TS_CLAIM_WINDOW) &&
           IsDiscardedBy(nSource, tile) && nSource != nSeat &&
           CheckHuShapeForSeat(nSeat, tile, &result, HU_ON_DISCARD) > 0;
}

// The winning tile must still be in the seat's own hand during its turn. Right after a chi or a
// pung the seat acts without having drawn, so those states are refused; the kong mark is allowed,
// because a replacement tile may complete the hand.
bool CMahjongTable::ValidateSelfDrawnHu(i32 nSeat, i32 nSource, TileId tile)
{
    HuResult result;
    return !HasStatus(TS_GAME_OVER) && IsListSeat(nSeat) && nSeat == GetCurrentSeat() &&
           HasStatus(TS_TO_ACT) && !HasStatus(TS_AFTER_CHI | TS_AFTER_PUNG) && IsHeldOwnTile(nSource, tile) &&
           nSource == nSeat && CheckHuShapeForSeat(nSeat, tile, &result, HU_SELF_DRAWN) > 0;
}

// The kong must still be pending. The tile lies on the table as the last discard, and tile, source
// and claimer must match what RecordPendingKong stored. Once ApplyMingGang has run, the tile is
// part of a meld and the pending data is gone, so the kong can no longer be robbed.
bool CMahjongTable::ValidateRobExposedKong(i32 nSeat, i32 nSource, TileId tile)
{
    HuResult result;
    return !HasStatus(TS_GAME_OVER) && IsListSeat(nSeat) && HasOption(RULE_ROB_EXPOSED_KONG) &&
           HasStatus(TS_CLAIM_WINDOW) && IsDiscardedBy(nSource, tile) && HasStatus(TS_ROB_EXPOSED_KONG) &&
           m_nPendingKongTile == tile && m_nPendingKongSource == nSource && m_nPendingKongClaimer != nSeat &&
           CheckHuShapeForSeat(nSeat, tile, &result, HU_ROB_KONG) > 0;
}

// The tile of an added kong comes from the konger's own hand, so this wants a held tile and a seat
// still to act where the exposed case wants a discard and a claim window. It must run before
// ApplyBuGang changes the tile's state.
bool CMahjongTable::ValidateRobAddedKong(i32 nSeat, i32 nSource, TileId tile)
{
    HuResult result;
    return !HasStatus(TS_GAME_OVER) && IsListSeat(nSeat) && HasOption(RULE_ROB_ADDED_KONG) &&
           HasStatus(TS_TO_ACT) && IsHeldOwnTile(nSource, tile) && HasStatus(TS_ROB_ADDED_KONG) &&
           m_nPendingKongTile == tile && m_nPendingKongSource == nSource && m_nPendingKongClaimer != nSeat &&
           CheckHuShapeForSeat(nSeat, tile, &result, HU_ROB_KONG) > 0;
}

i32 CMahjongTable::PassClaim(i32 /*nSeat*/, i32 /*nWord*/)
{
    return 0;
}

i32 CMahjongTable::OnClaimHook(std::span<const i32> /*request*/)
{
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Pending kong

i32 CMahjongTable::RecordPendingKong(std::span<const i32> request)
{
    const i32 nKind = Word(request, REQ_WORD_KONG_KIND);
    if ((nKind & KONG_KIND_EXPOSED) != 0)
    {
        SetStatusBits(TS_ROB_EXPOSED_KONG);
        m_nPendingKongTile = Word(request, REQ_WORD_TILE);
        m_nPendingKongSource = Word(request, REQ_WORD_SOURCE);
        m_nPendingKongClaimer = Word(request, REQ_WORD_SEAT);
        m_nPendingKongTick = host::GetTickCount32();
    }
    else if ((nKind & KONG_KIND_ADDED) != 0)
    {
        SetStatusBits(TS_ROB_ADDED_KONG);
        m_nPendingKongTile = Word(request, REQ_WORD_TILE);
        // Source and claimer are the same seat here, because the fourth tile is the konger's own.
        // For an exposed kong the source is the discarder.
        m_nPendingKongSource = Word(request, REQ_WORD_SEAT);
        m_nPendingKongClaimer = Word(request, REQ_WORD_SEAT);
        m_nPendingKongTick = host::GetTickCount32();
    }
    return 0;
}

// Fills the output with the seat, source, tile and kind of the request, followed by one word for
// each seat. Seat 2's win bits, for example, go to entry 6. Entries of seats that cannot win are
// left as they were, so the caller should clear the span beforehand. A span that is too short
// loses entries, but the count returned still includes those winners.
i32 CMahjongTable::ListRobKongWinners(std::span<const i32> request, std::span<i32> out)
{
    const int anWords[] = {REQ_WORD_SEAT, REQ_WORD_SOURCE, REQ_WORD_TILE, REQ_WORD_KONG_KIND};
    for (std::size_t i = 0; i < 4 && i < out.size(); ++i)
        out[i] = Word(request, anWords[i]);
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nSource = Word(request, REQ_WORD_SOURCE);
    const TileId tile = Word(request, REQ_WORD_TILE);
    i32 nWinners = 0;
    for (i32 nOther = 0; nOther < std::min<i32>(SeatCount(), LIST_SEATS); ++nOther)
    {
        if (nOther == nSeat || nOther == nSource)
            continue;
        HuResult result;
        const i32 nHu = CheckHuForSeat(nOther, tile, &result, HU_ROB_KONG);
        if ((nHu & MJ_HU) == 0)
            continue;
        if (4 + static_cast<std::size_t>(nOther) < out.size())
            out[4 + static_cast<std::size_t>(nOther)] = nHu;
        ++nWinners;
    }
    return nWinners;
}

// Drops the pending kong and its rob marks. The seats' claim words are a separate matter, cleared
// by ClearClaimIntents. The -1 values match no real tile or seat, so a late rob request finds
// nothing to agree with.
i32 CMahjongTable::ClearPendingClaims()
{
    constexpr u32 ROB_BITS = TS_ROB_EXPOSED_KONG | TS_ROB_ADDED_KONG | TS_ROB_PENDING_OTHER;
    if (HasStatus(ROB_BITS))
        ClearStatusBits(ROB_BITS);
    m_nPendingKongTick = 0;
    m_nPendingKongTile = -1;
    m_nPendingKongClaimer = -1;
    m_nPendingKongSource = -1;
    return 1;
}

i32 CMahjongTable::ClearClaimIntents()
{
    std::fill(std::begin(m_aClaimWord), std::end(m_aClaimWord), 0);
    std::fill(std::begin(m_aClaimFlag), std::end(m_aClaimFlag), 0);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Applying claims, kongs and flowers

void CMahjongTable::SetSlotsState(std::span<const TileId> tiles, i32 nState)
{
    for (TileId tile : tiles)
    {
        // Tile lists read from a request hold -1 where the request was too short, and such an
        // entry has no slot to change.
        if (tile >= 0)
            SetTileState(tile, nState);
    }
}

void CMahjongTable::RemoveCountsOf(i32 nSeat, std::span<const TileId> tiles)
{
    for (TileId tile : tiles)
    {
        if (tile >= 0)
            RemoveTileFromHand(nSeat, tile);
    }
}

void CMahjongTable::RemoveFromDiscards(i32 nSource, TileId tile)
{
    if (!IsListSeat(nSource))
        return;
    std::vector<TileId>& discards = m_aDiscards[nSource];
    const i32 nIndex = FindInDWordArray(discards, tile);
    if (nIndex >= 0)
        discards.erase(discards.begin() + nIndex);
    // Without this the taken tile would still count as the discard on the table. Setting it to -1
    // makes IsDiscardedBy refuse a second claim on it.
    if (tile == m_nLastDiscard)
        m_nLastDiscard = -1;
}

// Counts how often nSeat has taken a discard of nSource, with a row for each source and a column
// for each claimer. Concealed and added kongs do not come through here, as they take nothing from
// another seat.
void CMahjongTable::AddClaim(i32* pMatrix, i32 nSource, i32 nSeat)
{
    if (IsListSeat(nSource) && IsListSeat(nSeat))
        ++pMatrix[nSource * LIST_SEATS + nSeat];
}

// The steps every meld made of a discard shares, in the order derived tables see them: what was
// pending is dropped, the hand's tiles and the taken one change state, the meld is recorded with
// the taken tile after the hand's, and the tile leaves the discards as the hand's tiles leave the
// counts.
void CMahjongTable::MeldDiscard(i32 nSeat, i32 nSource, TileId tile, std::span<const TileId> hand,
                                MeldStates states, std::vector<MeldRecord>& melds)
{
    ClearPendingClaims();
    ClearClaimIntents();
    SetSlotsState(hand, states.nHand);
    SetTileState(tile, states.nTaken);
    MeldRecord meld;
    std::copy(hand.begin(), hand.end(), meld.aTiles);
    // The taken tile goes right after the hand's tiles: entry 2 for a pung or chi, entry 3 for a
    // kong. ApplyBuGang relies on this when it copies a pung's tiles in their stored order.
    meld.aTiles[hand.size()] = tile;
    meld.nFrom = nSource;
    melds.push_back(meld);
    RemoveFromDiscards(nSource, tile);
    RemoveCountsOf(nSeat, hand);
}

// What claiming a discard does beyond the steps every such meld shares, one row per kind.
struct CMahjongTable::DiscardClaimStep
{
    std::size_t nHandTiles = 0; // the claimer's own tiles in the meld
    MeldStates states;
    bool bReplacement = false; // a kong draws a replacement: the chain goes on, else it restarts
    // Pointers to members let one constant table serve every table object; the seat picks the
    // entry of the array when the step runs.
    std::vector<MeldRecord> (CMahjongTable::*pMelds)[LIST_SEATS + 1] = nullptr;
    i32 (CMahjongTable::*pClaims)[16] = nullptr;
    u32 (CMahjongTable::*pfnSetTurn)(i32) = nullptr;
    i32 (CMahjongTable::*pfnSetSeat)(i32) = nullptr;
    i32 (CMahjongTable::*pfnApplied)(std::span<const i32>) = nullptr;
};

// Carries out a pung, a chi or an exposed kong from the row of steps for its kind. Besides the two
// seats nothing is checked, so the matching validator must have passed first. The result is 0 on
// success and on refusal alike and does not tell them apart.
i32 CMahjongTable::ApplyDiscardClaim(DiscardClaim kind, std::span<const i32> request)
{
    // The row is picked by the numeric value of DiscardClaim, so the rows must stay in the order
    // of its enumerators: pung, run, exposed kong.
    static constexpr DiscardClaimStep STEPS[] = {
        {2,
         {TILE_PUNG_HAND, TILE_PUNG_CLAIMED},
         false,
         &CMahjongTable::m_aPungs,
         &CMahjongTable::m_aPungClaims,
         &CMahjongTable::SetTurnAfterPung,
         &CMahjongTable::SetCurrentSeatAndGet,
         &CMahjongTable::OnPengApplied},
        {2,
         {TILE_CHI_HAND, TILE_CHI_CLAIMED},
         false,
         &CMahjongTable::m_aRuns,
         &CMahjongTable::m_aRunClaims,
         &CMahjongTable::SetTurnAfterChi,
         &CMahjongTable::SetCurrentSeatAndGet,
         &CMahjongTable::OnChiApplied},
        {3,
         {TILE_KONG, TILE_KONG_CLAIMED},
         true,
         &CMahjongTable::m_aExposedKongs,
         &CMahjongTable::m_aKongClaims,
         &CMahjongTable::SetTurnAfterKong,
         &CMahjongTable::SetSeatAfterKong,
         &CMahjongTable::OnMingGangApplied},
    };
    const DiscardClaimStep& step = STEPS[static_cast<std::size_t>(kind)];
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nSource = Word(request, REQ_WORD_SOURCE);
    const TileId tile = Word(request, REQ_WORD_TILE);
    const auto hand = RequestTiles<3>(request, REQ_WORD_HAND);
    if (!IsListSeat(nSeat) || !IsListSeat(nSource))
        return 0;
    // A kong lengthens the chain and a pung or chi ends it. A flower followed by an exposed kong
    // gives 2, and a pung after that gives 0.
    m_nReplacementChain = step.bReplacement ? m_nReplacementChain + 1 : 0;
    MeldDiscard(nSeat, nSource, tile, std::span<const TileId>(hand).first(step.nHandTiles), step.states,
                (this->*step.pMelds)[nSeat]);
    (this->*step.pfnSetTurn)(nSeat);
    (this->*step.pfnSetSeat)(nSeat);
    // The hook below runs last, so a derived table finds the meld, the turn and the claim count
    // already updated.
    AddClaim(this->*step.pClaims, nSource, nSeat);
    (this->*step.pfnApplied)(request);
    return 0;
}

i32 CMahjongTable::ApplyPeng(std::span<const i32> request)
{
    return ApplyDiscardClaim(DiscardClaim::Pung, request);
}

i32 CMahjongTable::ApplyChi(std::span<const i32> request)
{
    return ApplyDiscardClaim(DiscardClaim::Run, request);
}

i32 CMahjongTable::ApplyMingGang(std::span<const i32> request)
{
    return ApplyDiscardClaim(DiscardClaim::ExposedKong, request);
}

// All four tiles leave the hand and take the same state, since none of them was claimed. The meld
// names the seat itself as its source, and no claim is counted.
i32 CMahjongTable::ApplyAnGang(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const TileId tile = Word(request, REQ_WORD_TILE);
    const auto hand = RequestTiles<3>(request, REQ_WORD_HAND);
    if (!IsListSeat(nSeat))
        return 0;
    const std::array<TileId, 4> four{hand[0], hand[1], hand[2], tile};
    // The chain grows after the seat check, so a refused request does not count as a replacement.
    ++m_nReplacementChain;
    ClearPendingClaims();
    SetSlotsState(four, TILE_KONG);
    m_aConcealedKongs[nSeat].push_back(MeldRecord{{hand[0], hand[1], hand[2], tile}, nSeat, {0, 0}});
    RemoveCountsOf(nSeat, four);
    SetTurnAfterKong(nSeat);
    SetSeatAfterKong(nSeat);
    OnAnGangApplied(request);
    return 0;
}

i32 CMahjongTable::ApplyBuGang(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const TileId tile = Word(request, REQ_WORD_TILE);
    auto hand = RequestTiles<3>(request, REQ_WORD_HAND);
    if (!IsListSeat(nSeat))
        return 0;
    // The kong keeps the pung's own order (its claimed tile third), whatever order the
    // request named the same three tiles in.
    const i32 nPung = FindPengForBuGang(nSeat, hand);
    if (nPung >= 0)
        std::copy_n(m_aPungs[nSeat][static_cast<std::size_t>(nPung)].aTiles, 3, hand.begin());
    ++m_nReplacementChain;
    ClearPendingClaims();
    // The pung's tiles keep the difference between the two from the hand and the one that was
    // claimed, now under the kong states. A tile in any other state is left as it is.
    for (TileId pungTile : hand)
    {
        if (pungTile < 0)
            continue;
        const i32 nState = GetTileState(pungTile);
        if (nState == TILE_PUNG_HAND)
            SetTileState(pungTile, TILE_KONG);
        else if (nState == TILE_PUNG_CLAIMED)
            SetTileState(pungTile, TILE_KONG_CLAIMED);
    }
    SetTileState(tile, TILE_KONG);
    m_aAddedKongs[nSeat].push_back(MeldRecord{{hand[0], hand[1], hand[2], tile}, nSeat, {0, 0}});
    // Just the fourth tile leaves the counts. The other three left them when the pung was made,
    // and taking them out again would make the counts too low.
    RemoveTileFromHand(nSeat, tile);
    SetTurnAfterKong(nSeat);
    SetSeatAfterKong(nSeat);
    OnBuGangApplied(request);
    return 0;
}

i32 CMahjongTable::ApplyFlower(std::span<const i32> request)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const TileId flower = Word(request, REQ_WORD_SOURCE);
    if (!IsListSeat(nSeat) || flower < 0)
        return 0;
    // The chain is counted here and not in PutFlowerAside, so a caller that goes straight to that
    // method leaves the chain as it is.
    ++m_nReplacementChain;
    return PutFlowerAside(nSeat, flower, request);
}

i32 CMahjongTable::PutFlowerAside(i32 nSeat, TileId flower, std::span<const i32> request)
{
    ClearPendingClaims();
    SetTileState(flower, TILE_FLOWER);
    m_aFlowers[nSeat].push_back(flower);
    RemoveTileFromHand(nSeat, flower);
    // A flower is treated like a kong from here on: with the hook at 0 the same seat stays to act
    // and carries the kong mark.
    SetTurnAfterKong(nSeat);
    SetSeatAfterKong(nSeat);
    OnFlowerApplied(request);
    return 0;
}

// Draws from the tail first and puts the flower aside afterwards, so the chain still has its old
// value during the draw. What the draw gives is returned unchanged, and the caller has to handle a
// draw that brings no tile.
TileId CMahjongTable::ReplaceFlower(i32 nSeat, TileId flower)
{
    const TileId replacement = DrawTileFromTail(nSeat);
    std::array<i32, REQ_CLAIM_WORDS> request{};
    // Words that are not filled in are set to -1, the value Word gives for a missing one, so the
    // hook called by ApplyFlower does not take a 0 for a real tile or seat.
    request.fill(-1);
    request[REQ_WORD_SEAT] = nSeat;
    request[REQ_WORD_SOURCE] = flower;
    ApplyFlower(request);
    return replacement;
}

i32 CMahjongTable::OnPengApplied(std::span<const i32> /*request*/)
{
    return 0;
}

i32 CMahjongTable::OnChiApplied(std::span<const i32> /*request*/)
{
    return 0;
}

i32 CMahjongTable::OnMingGangApplied(std::span<const i32> /*request*/)
{
    return 0;
}

i32 CMahjongTable::OnAnGangApplied(std::span<const i32> /*request*/)
{
    return 0;
}

i32 CMahjongTable::OnBuGangApplied(std::span<const i32> /*request*/)
{
    return 0;
}

i32 CMahjongTable::OnFlowerApplied(std::span<const i32> /*request*/)
{
    return 0;
}

// Removes the first pung made of the given tiles, in any order, and returns 1, or 0 if there is
// none. ApplyBuGang leaves the pung in its list, so taking it out is a step of its own.
i32 CMahjongTable::RemovePungMeld(i32 nSeat, std::span<const TileId> tiles)
{
    if (!IsListSeat(nSeat))
        return 0;
    std::vector<MeldRecord>& pungs = m_aPungs[nSeat];
    for (std::size_t i = 0; i < pungs.size(); ++i)
    {
        if (SameTileSet(pungs[i].aTiles, 3, tiles.data(), static_cast<int>(tiles.size())) != 0)
        {
            pungs.erase(pungs.begin() + static_cast<std::ptrdiff_t>(i));
            return 1;
        }
    }
    return 0;
}

i32 CMahjongTable::HasAddedKongWith(i32 nSeat, std::span<const TileId> tiles)
{
    if (!IsListSeat(nSeat))
        return 0;
    for (const MeldRecord& kong : m_aAddedKongs[nSeat])
    {
        if (ContainsAllTiles(kong.aTiles, 4, tiles.data(), static_cast<int>(tiles.size())) != 0)
            return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The joker discard streak

i32 CMahjongTable::OnJokerDiscarded(i32 nSeat, TileId /*tile*/)
{
    if (!IsListSeat(nSeat))
        return 0;
    ++m_aJokersDiscarded[nSeat];
    if (HasOption(RULE_JOKER_DISCARD_LOCK))
    {
        if (m_nJokerStreakSeat == -1)
        {
            m_nJokerStreakSeat = nSeat;
            m_nJokerStreakCount = 1;
        }
        else if (m_nJokerStreakSeat == nSeat)
        {
            ++m_nJokerStreakCount;
        }
    }
    return 0;
}

// The streak ends when the seat that owns it throws an ordinary tile. Ordinary discards of the
// other seats leave the lock in place.
i32 CMahjongTable::OnTileDiscarded(i32 nSeat, TileId /*tile*/)
{
    if (HasOption(RULE_JOKER_DISCARD_LOCK) && m_nJokerStreakSeat == nSeat)
    {
        m_nJokerStreakSeat = -1;
        m_nJokerStreakCount = 0;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Winners

i32 CMahjongTable::ResolveHu(std::span<const i32> request)
{
    std::fill(std::begin(m_aWinFan), std::end(m_aWinFan), 0);
    HuResult saved[LIST_SEATS];
    std::copy(std::begin(m_aWinResult), std::end(m_aWinResult), std::begin(saved));

    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nSource = Word(request, REQ_WORD_SOURCE);
    const TileId tile = Word(request, REQ_WORD_TILE);
    const i32 nKind = Word(request, REQ_WORD_HU_KIND);
    i32 nResult = 0;
    // Requiring a positive kind keeps a missing word, read as -1 with every bit set, from being
    // taken for a robbed kong.
    if (nKind > 0 && (nKind & HU_KIND_ROB_KONG) != 0)
    {
        if ((Word(request, REQ_WORD_ROB_KIND) & (KONG_KIND_EXPOSED | KONG_KIND_ADDED)) != 0)
            nResult = ResolveRobKongHu(nSeat, nSource, tile);
    }
    else if (nKind > 0 && (nKind & HU_KIND_ON_DISCARD) != 0)
    {
        nResult = ResolveHuOnDiscard(nSeat, nSource, tile);
    }
    else if (nKind > 0 && (nKind & HU_KIND_SELF_DRAWN) != 0)
    {
        nResult = ResolveSelfDrawnHu(nSeat, nSource, tile);
    }

    if (nResult > 0)
    {
        // The pending kong is cleared only now, because ResolveRobKongHu still needs its claimer
        // while the winners are worked out.
        ClearPendingClaims();
        ClearClaimIntents();
        return nResult;
    }
    std::copy(std::begin(saved), std::end(saved), std::begin(m_aWinResult));
    return nResult;
}

// Evaluates each seat but the source and the excluded one, then narrows several winners down to
// one unless the rules allow more. A seat has won if its m_aWinFan is above 0; the result of a
// seat that lost out to an earlier one stays filled in, so it must not be read as a win.
i32 CMahjongTable::ResolveWinners(i32 nSource, i32 nExcluded, TileId tile, u32 nContext, i32 nLoser)
{
    const i32 nSeats = std::min<i32>(SeatCount(), LIST_SEATS);
    i32 nWinners = 0;
    for (i32 nSeat = 0; nSeat < nSeats; ++nSeat)
    {
        if (nSeat == nSource || nSeat == nExcluded)
            continue;
        m_aWinFan[nSeat] = EvaluateHuForward(nSeat, tile, &m_aWinResult[nSeat], nContext);
        if (m_aWinFan[nSeat] > 0)
            ++nWinners;
    }
    if (nWinners > 1 && !HasOption(RULE_MULTIPLE_WINNERS))
    {
        // Only the first in turn order after the source wins.
        i32 nFirst = -1;
        // The walk starts with the seat after the source. If the source is seat 1, turns run 1, 2,
        // 3, 0 and both 0 and 3 could win, seat 3 is reached first and seat 0 has its fan set to
        // 0. The step limit ends the walk after one round.
        i32 nSeat = IsListSeat(nSource) ? GetNextTurnSeat(nSource) : 0;
        for (i32 nSteps = 0; nSteps < nSeats && nFirst < 0; ++nSteps)
        {
            if (IsListSeat(nSeat) && m_aWinFan[nSeat] > 0)
                nFirst = nSeat;
            else
                nSeat = GetNextTurnSeat(nSeat);
        }
        for (i32 nOther = 0; nOther < nSeats; ++nOther)
        {
            if (nOther != nFirst)
                m_aWinFan[nOther] = 0;
        }
        nWinners = 1;
    }
    if (nWinners > 0)
    {
        m_nWinningTile = tile;
        m_nLoserSeat = nLoser;
        m_nWinnerCount = nWinners;
        // With several winners this records the lowest seat number, not the first in turn order.
        // If seats 0 and 3 both win, it is 0.
        for (i32 nSeat = 0; nSeat < nSeats; ++nSeat)
        {
            if (m_aWinFan[nSeat] > 0)
            {
                m_nFirstWinner = nSeat;
                break;
            }
        }
    }
    return nWinners;
}

// The seat that declared the kong is the loser, even when the tile was another seat's discard.
// Neither that seat nor the source can win here.
i32 CMahjongTable::ResolveRobKongHu(i32 /*nSeat*/, i32 nSource, TileId tile)
{
    return ResolveWinners(nSource, m_nPendingKongClaimer, tile, HU_ROB_KONG, m_nPendingKongClaimer);
}

// The requesting seat is ignored: one request settles the discard for all the other seats, so
// several can win at once where the rules allow it.
i32 CMahjongTable::ResolveHuOnDiscard(i32 /*nSeat*/, i32 nSource, TileId tile)
{
    return ResolveWinners(nSource, nSource, tile, HU_ON_DISCARD, nSource);
}

i32 CMahjongTable::ResolveSelfDrawnHu(i32 nSeat, i32 /*nSource*/, TileId tile)
{
    if (!IsListSeat(nSeat))
        return 0;
    m_aWinFan[nSeat] = EvaluateHuForward(nSeat, tile, &m_aWinResult[nSeat], HU_SELF_DRAWN);
    if (m_aWinFan[nSeat] <= 0)
        return 0;
    m_nFirstWinner = nSeat;
    m_nWinnerCount = 1;
    m_nWinningTile = tile;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Banker bidding

i32 CMahjongTable::PlaceBid(std::span<const i32> request, i32& nDone)
{
    const i32 nSeat = Word(request, REQ_WORD_SEAT);
    const i32 nPassed = Word(request, REQ_WORD_SOURCE);
    const i32 nValue = Word(request, REQ_WORD_TILE);
    // The bid list has room for 32 entries; later bids are judged but not kept.
    if (m_nBidCount < MJ_BID_SLOTS)
    {
        ++m_nBidCount;
        m_aBids[m_nBidCount - 1] = BidEntry{nSeat, nPassed, nValue, {0, 0, 0, 0}};
    }
    const bool bLow = HasOption(RULE_LOW_BID_WINS);
    // The limit depends on the direction of the bidding: with low bids winning, a bid at or under
    // m_nMaxBid ends it, otherwise one at or over m_nMinBid does. With a minimum of 3, a bid of 3
    // settles it and a 2 waits for the end of the round.
    const bool bCounts = nPassed == 0 && (bLow ? nValue <= m_nMaxBid : nValue >= m_nMinBid);
    if (bCounts && IsListSeat(nSeat))
    {
        m_nCurrentBid = nValue;
        SetBankerSeat(nSeat);
        nDone = 1;
    }
    else if (HasOption(RULE_BID_ROUND_COMPLETE) && m_nBidCount >= SeatCount())
    {
        nDone = 1;
        bool bAnyBid = false;
        const i32 nEntries = std::min<i32>(SeatCount(), m_nBidCount);
        for (i32 i = 0; i < nEntries; ++i)
        {
            const BidEntry& bid = m_aBids[i];
            if (bid.nPassed != 0)
                continue;
            bAnyBid = true;
            // The current bid serves as the running best, and equal bids replace it, so the later
            // bidder wins a tie. Starting from 0 with bids 1, 2, 2 from seats 0, 1, 2 and high
            // bids winning, seat 2 becomes banker. A bid short of the starting value is passed
            // over.
            if ((bLow ? bid.nValue <= m_nCurrentBid : bid.nValue >= m_nCurrentBid) && IsListSeat(bid.nSeat))
            {
                m_nCurrentBid = bid.nValue;
                SetBankerSeat(bid.nSeat);
            }
        }
        // When everybody has passed, the default bid applies and the banker stays as it was.
        if (!bAnyBid)
            m_nCurrentBid = m_nDefaultBid;
    }
    // The turn moves on just while the bidding is still open. Once it is done the current seat is
    // left alone, and StartPlayFromBanker can give the turn to the banker.
    if (nDone == 0)
        AdvanceTurn();
    return 1;
}

// Builds a throw of a single tile for a seat that has not chosen one. The caller must have filled
// in the seat word already, since the tile is looked up from it. A request that is too short is
// left untouched and gives 0.
i32 CMahjongTable::FillDefaultThrow(std::span<i32> request)
{
    if (request.size() < static_cast<std::size_t>(REQ_THROW_WORDS))
        return 0;
    // The tile words are set to -1 before the first one is filled, so no tile of an earlier
    // request is thrown along with it. TakeThrownTiles skips these entries.
    std::fill(request.begin() + REQ_WORD_THROW_TILES, request.begin() + REQ_THROW_WORDS, -1);
    request[REQ_WORD_THROW_COUNT] = 1;
    request[REQ_WORD_THROW_FLAG] = 1;
    request[REQ_WORD_THROW_TILES] = GetFirstTileHeldBy(request[REQ_WORD_SEAT]);
    return 1;
}
