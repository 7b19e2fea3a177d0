/*
 * Keeps a mahjong table's tiles in two views that have to agree: the wall, with an owner and a
 * state for each tile, and per-seat counts by face. SetTileOwner and SetTileState change only the
 * wall slot, AddTileToHand and RemoveTileFromHand only the counts, so callers must pair them;
 * MoveHeldTile changes both. A face is shape times m_nShapeMultiplier plus value throughout. The
 * reset methods differ in how much they forget, and the last methods give out the base's words and
 * write them into the state record.
 */
#include "rules/mahjong/MahjongTable.h"

#include "host/Clock.h"
#include "rules/table/TableUtils.h"
#include "rules/tiles/ClaimTests.h"
#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/TileFunctions.h"

#include <algorithm>
#include <cstring>

CMahjongTable::CMahjongTable(i32 nTableNumber, i32 nTableWord2, i32 nLevelUnit, i32 nSeatCount, u32 nOptions,
                             i32 nFurther, i32 nLast, i32 nTileCount, i32 nCopiesPerFace, i32 nHandSlots,
                             i32 nSpare0, i32 nFaceCount, i32 nShapeMultiplier, i32 nFaceCount2,
                             i32 /*nIgnored*/, i32 nThrowWait, i32 nLimitA, i32 nLimitB, i32 nMinBid,
                             i32 nMaxBid, i32 nDefaultBid, i32 nClaimWait, i32 nLimitC, u32 nPatternWord,
                             u32 nPatternWord2, PfnTileShape pfnShape, PfnTileValue pfnValue,
                             PfnFaceTest pfnIsFlower, PfnFaceTest pfnIsHonour, PfnFaceTest pfnIsJoker,
                             PfnSubstituteFace pfnSubstitute)
    : CGameTableBase(nTableNumber, nTableWord2, nLevelUnit, nSeatCount, nOptions, nFurther, nLast),
      m_nTileCount(nTileCount), m_nCopiesPerFace(nCopiesPerFace), m_nHandSlots(nHandSlots),
      m_nSpare0(nSpare0), m_nFaceCount(nFaceCount), m_nShapeMultiplier(nShapeMultiplier),
      m_nFaceCount2(nFaceCount2), m_nThrowWait(nThrowWait), m_nLimitB(nLimitB), m_nLimitA(nLimitA),
      m_nMinBid(nMinBid), m_nMaxBid(nMaxBid), m_nDefaultBid(nDefaultBid), m_nClaimWait(nClaimWait),
      m_nLimitC(nLimitC), m_nPatternWord(nPatternWord), m_nPatternWord2(nPatternWord2)
{
    // The callbacks are process-wide: the last table built decides them for every table.
    InstallTileCallbacks(pfnShape, pfnValue, pfnIsFlower, pfnIsHonour, pfnIsJoker, pfnSubstitute);
    // A negative count would turn into a huge std::size_t, and reserve would throw.
    m_wall.reserve(static_cast<std::size_t>(std::max(nTileCount, 0)));
    // Runs after the member initialisers because it copies m_nDefaultBid into m_nCurrentBid.
    ClearTableData(true);
}

CMahjongTable::~CMahjongTable()
{
    ClearTableData(true);
}

// ---------------------------------------------------------------------------------------------
// Reset and game start

void CMahjongTable::ResetTable(int bFull)
{
    CGameTableBase::ResetTable(bFull);
    ClearTableData(bFull != 0);
}

// Clears what belongs to one hand. Only a full clear also forgets what carries over between hands:
// the banker's repeat count, the start seats, the any-seat flag and the score history.
void CMahjongTable::ClearTableData(bool bFull)
{
    if (bFull)
    {
        m_nBankerRepeat = 1;
        m_nAnySeatFlag = 0;
        m_nDealStartSeat = -1;
        m_nSecondStartSeat = -1;
        m_history.Clear();
    }
    std::fill(std::begin(m_aDice), std::end(m_aDice), 0);
    m_wall.clear();
    for (TileCounts& counts : m_aCounts)
        counts.fill(0);
    std::fill(std::begin(m_aBankerBlock), std::end(m_aBankerBlock), 0);
    m_nBidCount = 0;
    std::fill(std::begin(m_aBids), std::end(m_aBids), BidEntry{});
    // The bidding starts over from the default bid, not from 0.
    m_nCurrentBid = m_nDefaultBid;
    m_nWallStart = 0;
    // Tiles, positions and seats are cleared to -1, since 0 is a valid value for them; counters
    // and flags go to 0.
    m_nJokerIndicatorPos = -1;
    m_nJoker1 = -1;
    m_nJoker2 = -1;
    m_nDiscardTick = 0;
    m_nVariantWord = 0;
    m_nFrontDraws = 0;
    m_nTailDraws = 0;
    m_nFrontPos = 0;
    std::fill(std::begin(m_aClaimWord), std::end(m_aClaimWord), 0);
    std::fill(std::begin(m_aClaimFlag), std::end(m_aClaimFlag), 0);
    m_nPendingKongTile = -1;
    m_nPendingKongClaimer = -1;
    m_nPendingKongSource = -1;
    std::fill(std::begin(m_aJokersDiscarded), std::end(m_aJokersDiscarded), 0);
    m_nJokerStreakSeat = -1;
    m_nJokerStreakCount = 0;
    m_nReplacementChain = 0;
    m_nPendingKongTick = 0;
    // The loop includes index LIST_SEATS itself, so each of these arrays needs LIST_SEATS + 1
    // lists. IsListSeat accepts only the seats below it.
    for (int nSeat = 0; nSeat <= LIST_SEATS; ++nSeat)
    {
        m_aPungs[nSeat].clear();
        m_aRuns[nSeat].clear();
        m_aExposedKongs[nSeat].clear();
        m_aConcealedKongs[nSeat].clear();
        m_aAddedKongs[nSeat].clear();
        m_aDiscards[nSeat].clear();
        m_aFlowers[nSeat].clear();
    }
    std::fill(std::begin(m_aPungClaims), std::end(m_aPungClaims), 0);
    std::fill(std::begin(m_aRunClaims), std::end(m_aRunClaims), 0);
    std::fill(std::begin(m_aKongClaims), std::end(m_aKongClaims), 0);
    std::fill(std::begin(m_aDrawCount), std::end(m_aDrawCount), 0);
    std::fill(std::begin(m_aWinFan), std::end(m_aWinFan), 0);
    std::fill(std::begin(m_aWinResult), std::end(m_aWinResult), HuResult{});
    m_nLoserSeat = -1;
    m_nFirstWinner = -1;
    m_nWinningTile = -1;
    m_nWinnerCount = 0;
    m_nLastDiscard = -1;
    // Only these three status bits are dropped here; the others stay as the base left them.
    if (HasStatus(TS_AFTER_CHI | TS_AFTER_PUNG | TS_AFTER_KONG))
        ClearStatusBits(TS_AFTER_CHI | TS_AFTER_PUNG | TS_AFTER_KONG);
}

// Resets the same members as the full part of ClearTableData, but leaves the wall, the counts and
// the melds alone.
i32 CMahjongTable::ResetGame()
{
    CGameTableBase::ResetGame();
    m_nDealStartSeat = -1;
    m_nSecondStartSeat = -1;
    m_nAnySeatFlag = 0;
    m_nBankerRepeat = 1;
    m_history.Clear();
    return 0;
}

int CMahjongTable::StartGame(int& nFailedSeat, const StartGameParams& params)
{
    const int nResult = CGameTableBase::StartGame(nFailedSeat, params);
    // Worked out anew whatever the base answered, and set to 0 first because the loop can only
    // raise it. Seat words 2, 4, 1, 0 give 1, since the third has its lowest bit set.
    m_nAnySeatFlag = 0;
    for (int nSeat = 0; nSeat < std::min<i32>(SeatCount(), MAX_TABLE_SEATS); ++nSeat)
    {
        if ((SeatWordA(nSeat) & 1) != 0)
            m_nAnySeatFlag = 1;
    }
    return nResult;
}

void CMahjongTable::MarkPlaying()
{
    SetStatusBits(TS_PLAYING | TS_TO_ACT);
}

// ---------------------------------------------------------------------------------------------
// Small shared steps

const TileCounts& CMahjongTable::GetCounts(i32 nSeat) const
{
    // The result is a reference, so a bad seat needs an object that outlives the call: one shared
    // array of zeros.
    static const TileCounts EMPTY{};
    return nSeat >= 0 && nSeat < COUNT_SEATS ? m_aCounts[nSeat] : EMPTY;
}

bool CMahjongTable::IsListSeat(i32 nSeat) const
{
    // Stricter than IsCountSeat: the seat must have a list and also be in play at this table, so
    // seat 3 fails at a table of three.
    return nSeat >= 0 && nSeat < LIST_SEATS && nSeat < SeatCount();
}

bool CMahjongTable::IsCountSeat(i32 nSeat) const
{
    return nSeat >= 0 && nSeat < COUNT_SEATS;
}

i32 CMahjongTable::WallIndex(i32 nPos) const
{
    if (m_nTileCount <= 0)
        return -1;
    // The remainder of a negative number is negative in C++, so the tile count is added before the
    // second remainder. With 136 tiles, position -1 gives 135 and position 136 gives 0.
    const i32 nIndex = ((nPos % m_nTileCount) + m_nTileCount) % m_nTileCount;
    // The wall can hold fewer slots than the tile count, as it does right after a clear; such a
    // position gives -1.
    return nIndex < static_cast<i32>(m_wall.size()) ? nIndex : -1;
}

// A start at 0xFFFFFFF0 and a present count of 0x00000010 give 0x20, which is 32 ms.
u32 CMahjongTable::TicksSince(u32 nTick) const
{
    // The tick count wraps; the unsigned difference stays right across the wrap.
    return host::GetTickCount32() - nTick;
}

// ---------------------------------------------------------------------------------------------
// Tile bookkeeping

i32 CMahjongTable::FindWallIndexOfTile(TileId tile)
{
    // Slots may carry -1 for no tile, so a search for -1 could otherwise match one of them.
    if (tile < 0)
        return -1;
    for (std::size_t i = 0; i < m_wall.size(); ++i)
    {
        if (m_wall[i].nTile == tile)
            return static_cast<i32>(i);
    }
    return -1;
}

TileId CMahjongTable::GetWallTile(i32 nIndex)
{
    // Callers pass valid indices; a bad one still never reads outside the wall.
    if (nIndex < 0 || nIndex >= static_cast<i32>(m_wall.size()))
        return -1;
    return m_wall[static_cast<std::size_t>(nIndex)].nTile;
}

i32 CMahjongTable::CountHandTiles(i32 nSeat)
{
    if (!IsCountSeat(nSeat))
        return 0;
    // Summed from the counts and not from the wall, so a tile whose owner was changed without a
    // count update is not reflected here.
    i32 nSum = 0;
    for (i32 nCount : m_aCounts[nSeat])
        nSum += nCount;
    return nSum;
}

bool CMahjongTable::IsTileHeldBy(i32 nSeat, TileId tile)
{
    const i32 nIndex = FindWallIndexOfTile(tile);
    if (nIndex < 0)
        return false;
    const WallSlot& slot = m_wall[static_cast<std::size_t>(nIndex)];
    // Ownership alone is not enough: a slot keeps its owner word in other states, and only
    // TILE_HELD means that the tile is in the hand.
    return slot.nOwner == nSeat && slot.nState == TILE_HELD;
}

bool CMahjongTable::AreHandTilesHeldBy(i32 nSeat, std::span<const TileId, 64> tiles)
{
    return AreTilesHeldBy(nSeat, tiles);
}

bool CMahjongTable::AreTilesHeldBy(i32 nSeat, std::span<const TileId> tiles)
{
    const int nTiles = static_cast<int>(tiles.size());
    // A list without a tile fails, and so does one that repeats a tile; otherwise one held tile
    // could pass for two.
    if (CountValidTiles(tiles.data(), nTiles) < 1 || AreTilesDistinct(tiles.data(), nTiles) == 0)
        return false;
    for (TileId tile : tiles)
    {
        // An entry of -1 is a gap and is skipped; other negative ids fail, because no wall slot is
        // found for them.
        if (tile != -1 && !IsTileHeldBy(nSeat, tile))
            return false;
    }
    return true;
}

i32 CMahjongTable::GetHeldTiles(i32 nSeat, std::span<TileId> out)
{
    // Unused places stay -1, so the caller can read the list by the returned count or by the gaps.
    // The tiles come in wall order, not sorted by face, and a full list ends the search early.
    std::fill(out.begin(), out.end(), -1);
    std::size_t nFound = 0;
    for (const WallSlot& slot : m_wall)
    {
        if (nFound >= out.size())
            break;
        if (slot.nOwner == nSeat && slot.nState == TILE_HELD && slot.nTile >= 0)
            out[nFound++] = slot.nTile;
    }
    return static_cast<i32>(nFound);
}

TileId CMahjongTable::GetFirstTileHeldBy(i32 nSeat)
{
    for (const WallSlot& slot : m_wall)
    {
        if (slot.nOwner == nSeat && slot.nState == TILE_HELD && slot.nTile >= 0)
            return slot.nTile;
    }
    return -1;
}

i32 CMahjongTable::GetTileOwner(TileId tile)
{
    const i32 nIndex = FindWallIndexOfTile(tile);
    return nIndex < 0 ? -1 : m_wall[static_cast<std::size_t>(nIndex)].nOwner;
}

i32 CMahjongTable::GetTileState(TileId tile)
{
    const i32 nIndex = FindWallIndexOfTile(tile);
    // A tile that is not in the wall gets its own answer, so it can't be mistaken for a tile in
    // some state.
    return nIndex < 0 ? TILE_STATE_NOT_FOUND : m_wall[static_cast<std::size_t>(nIndex)].nState;
}

namespace
{

// Sets one word of the tile's wall slot and answers the word it held, 0 for a tile not in the wall.
i32 SetSlotWord(std::vector<WallSlot>& wall, TileId tile, i32 WallSlot::*pWord, i32 nValue)
{
    i32 nOld = 0;
    // Goes through the whole wall: each slot with this tile is written, and the last one's old
    // word is returned. A returned 0 may also be a real old value, such as owner seat 0.
    for (WallSlot& slot : wall)
    {
        if (tile >= 0 && slot.nTile == tile)
        {
            nOld = slot.*pWord;
            slot.*pWord = nValue;
        }
    }
    return nOld;
}

} // namespace

i32 CMahjongTable::SetTileState(TileId tile, i32 nState)
{
    return SetSlotWord(m_wall, tile, &WallSlot::nState, nState);
}

i32 CMahjongTable::SetTileOwner(TileId tile, i32 nSeat)
{
    return SetSlotWord(m_wall, tile, &WallSlot::nOwner, nSeat);
}

i32 CMahjongTable::MoveHeldTile(TileId tile, i32 nSeat)
{
    const i32 nIndex = FindWallIndexOfTile(tile);
    if (nIndex < 0 || !IsCountSeat(nSeat))
        return 0;
    WallSlot& slot = m_wall[static_cast<std::size_t>(nIndex)];
    const i32 nOld = slot.nOwner;
    // Refuses, with nothing changed, a tile that is not in a hand, one that this seat has already
    // and one whose owner has no counts.
    if (slot.nState != TILE_HELD || nOld == nSeat || !IsCountSeat(nOld))
        return 0;
    slot.nOwner = nSeat;
    // The counts take the face from the slot's shape and value, not from its owner, so it does no
    // harm that the owner has changed already.
    RemoveWallSlotFromCounts(nOld, nIndex);
    AddWallSlotToCounts(nSeat, nIndex);
    return 1;
}

i32 CMahjongTable::RemoveWallSlotFromCounts(i32 nSeat, i32 nIndex)
{
    if (!IsCountSeat(nSeat) || nIndex < 0 || nIndex >= static_cast<i32>(m_wall.size()))
        return 0;
    const WallSlot& slot = m_wall[static_cast<std::size_t>(nIndex)];
    // With a multiplier of 10, shape 2 and value 5 make face 25, the index into the seat's counts.
    const TileFace face = slot.nShape * m_nShapeMultiplier + slot.nValue;
    // A count never goes below zero here: removing a face the seat doesn't have answers 0 and
    // changes nothing.
    if (!IsCountsFace(face) || m_aCounts[nSeat][static_cast<std::size_t>(face)] <= 0)
        return 0;
    --m_aCounts[nSeat][static_cast<std::size_t>(face)];
    return 1;
}

i32 CMahjongTable::AddWallSlotToCounts(i32 nSeat, i32 nIndex)
{
    if (!IsCountSeat(nSeat) || nIndex < 0 || nIndex >= static_cast<i32>(m_wall.size()))
        return 0;
    const WallSlot& slot = m_wall[static_cast<std::size_t>(nIndex)];
    const TileFace face = slot.nShape * m_nShapeMultiplier + slot.nValue;
    // The same range test as for removal, so a face without a place in the counts is not counted
    // and answers 0.
    if (!IsCountsFace(face))
        return 0;
    ++m_aCounts[nSeat][static_cast<std::size_t>(face)];
    return 1;
}

i32 CMahjongTable::RemoveTileFromHand(i32 nSeat, TileId tile)
{
    const i32 nIndex = FindWallIndexOfTile(tile);
    return nIndex < 0 ? 0 : RemoveWallSlotFromCounts(nSeat, nIndex);
}

i32 CMahjongTable::AddTileToHand(i32 nSeat, TileId tile)
{
    const i32 nIndex = FindWallIndexOfTile(tile);
    return nIndex < 0 ? 0 : AddWallSlotToCounts(nSeat, nIndex);
}

// ---------------------------------------------------------------------------------------------
// Faces

i32 CMahjongTable::IsJokerTile(TileId tile)
{
    // The leading :: picks the free function; without it the name would find this member, which
    // takes one argument.
    return ::IsJokerTile(tile, m_nJoker1, m_nJoker2, Options());
}

i32 CMahjongTable::CountJokersInHand(i32 nSeat)
{
    i32 nSecond = 0;
    const i32 nFirst = ::CountJokersInHand(GetCounts(nSeat), m_nJoker1, m_nJoker2, Options(), nSecond);
    // The free function returns one count and gives the other through nSecond; the table wants
    // both together.
    return nFirst + nSecond;
}

i32 CMahjongTable::IsFlowerTile(TileId tile)
{
    return ::IsFlowerTile(tile, m_nJoker1, m_nJoker2, Options());
}

i32 CMahjongTable::IsSameFace(TileId a, TileId b)
{
    return ::IsSameFace(a, b, Options());
}

TileShape CMahjongTable::GetTileShape(TileId tile)
{
    return GetTileCallbacks().pfnGetTileShape(tile, Options());
}

i32 CMahjongTable::GetTileValue(TileId tile)
{
    return GetTileCallbacks().pfnGetTileValue(tile, Options());
}

TileFace CMahjongTable::GetFaceOfTile(TileId tile)
{
    // Asks the process-wide callbacks, while the methods that walk the wall use the shape and
    // value stored in the slot. Both must give the same face for a tile, or counts and wall drift
    // apart.
    return GetTileShape(tile) * m_nShapeMultiplier + GetTileValue(tile);
}

// Adds to what counts already holds, so a caller who wants only these tiles must clear it first.
// The result is the number of tiles counted, without gaps and faces out of range.
i32 CMahjongTable::TilesToCounts(std::span<const TileId> tiles, TileCounts& counts)
{
    i32 nAdded = 0;
    for (TileId tile : tiles)
    {
        if (tile < 0)
            continue;
        const TileFace face = GetFaceOfTile(tile);
        if (!IsCountsFace(face))
            continue;
        ++counts[static_cast<std::size_t>(face)];
        ++nAdded;
    }
    return nAdded;
}

i32 CMahjongTable::SortTilesByFace(const TileCounts& counts, std::span<const TileId> tiles,
                                   std::span<TileId> out)
{
    std::fill(out.begin(), out.end(), -1);
    std::size_t nOut = 0;
    // m_nFaceCount comes from the constructor's caller, so it is held to the size of the counts
    // array.
    const i32 nFaces = std::min<i32>(m_nFaceCount, TILE_FACE_SLOTS);
    for (i32 face = 0; face < nFaces; ++face)
    {
        // The counts serve only as a filter: a face with 0 is left out, while for another number
        // all its tiles in the list are written, not just that many.
        if (counts[static_cast<std::size_t>(face)] == 0)
            continue;
        // Tiles of one face keep their order from the input. Tiles with faces 12, 3, 12 come out
        // as 3, 12, 12, provided that both faces have a count.
        for (TileId tile : tiles)
        {
            if (nOut >= out.size())
                return static_cast<i32>(nOut);
            if (tile >= 0 && GetFaceOfTile(tile) == face)
                out[nOut++] = tile;
        }
    }
    return static_cast<i32>(nOut);
}

i32 CMahjongTable::PickHeldTilesForCounts(const TileCounts& counts, std::span<TileId, 64> out, i32 nSeat)
{
    std::fill(out.begin(), out.end(), -1);
    // Picked tiles are marked in this copy, so the real wall keeps its states and no tile is
    // picked twice.
    std::vector<WallSlot> wallCopy = m_wall;
    std::size_t nOut = 0;
    const i32 nFaces = std::min<i32>(m_nFaceCount, TILE_FACE_SLOTS);
    for (i32 face = 0; face < nFaces; ++face)
    {
        for (i32 k = 0; k < counts[static_cast<std::size_t>(face)] && nOut < out.size(); ++k)
        {
            const TileId tile = FindHeldTileOfFace(wallCopy, nSeat, face);
            // The seat has no more tiles of this face, so the next face is tried. A count of 3
            // with two tiles held gives two, and the result is then lower than the sum of the
            // counts.
            if (tile < 0)
                break;
            out[nOut++] = tile;
        }
    }
    return static_cast<i32>(nOut);
}

TileId CMahjongTable::FindHeldTileOfFace(std::span<WallSlot> wallCopy, i32 nSeat, TileFace face)
{
    for (WallSlot& slot : wallCopy)
    {
        if (slot.nTile != -1 && slot.nOwner == nSeat && slot.nState == TILE_HELD &&
            slot.nShape * m_nShapeMultiplier + slot.nValue == face)
        {
            // The mark hides the slot from the next search, which would otherwise return the same
            // tile again. It is written into the caller's span, which therefore has to be a copy
            // of the wall.
            slot.nState = TILE_PICKED;
            return slot.nTile;
        }
    }
    return -1;
}

TileId CMahjongTable::FindTileIdOfFace(TileFace face)
{
    // Owner and state don't matter here: the first tile of the face in wall order stands for the
    // face, even when it has been discarded.
    for (const WallSlot& slot : m_wall)
    {
        if (slot.nTile != -1 && slot.nShape * m_nShapeMultiplier + slot.nValue == face)
            return slot.nTile;
    }
    return -1;
}

namespace
{

std::span<const i32> FirstEntries(std::span<const i32> counts, i32 n)
{
    // Asking a span for more entries than it has is undefined, so n is held between 0 and the
    // size: 40 wanted from 34 gives 34, and -1 gives none.
    return counts.first(static_cast<std::size_t>(std::clamp<i32>(n, 0, static_cast<i32>(counts.size()))));
}

i32 CountNonZero(std::span<const i32> counts)
{
    return static_cast<i32>(std::count_if(counts.begin(), counts.end(), [](i32 n) { return n != 0; }));
}

i32 Sum(std::span<const i32> counts)
{
    i32 nSum = 0;
    for (i32 n : counts)
        nSum += n;
    return nSum;
}

i32 FirstNonZero(std::span<const i32> counts)
{
    for (std::size_t i = 0; i < counts.size(); ++i)
    {
        if (counts[i] != 0)
            return static_cast<i32>(i);
    }
    return -1;
}

} // namespace

i32 CMahjongTable::CountFacesPresent(std::span<const i32> counts)
{
    return CountNonZero(FirstEntries(counts, m_nFaceCount));
}

// The forms ending in 2 differ from their namesakes only in the limit, m_nFaceCount2 in place of
// m_nFaceCount.
i32 CMahjongTable::CountFacesPresent2(std::span<const i32> counts)
{
    return CountNonZero(FirstEntries(counts, m_nFaceCount2));
}

i32 CMahjongTable::SumFaceCounts(std::span<const i32> counts)
{
    return Sum(FirstEntries(counts, m_nFaceCount));
}

i32 CMahjongTable::SumFaceCounts2(std::span<const i32> counts)
{
    return Sum(FirstEntries(counts, m_nFaceCount2));
}

i32 CMahjongTable::FindFirstFacePresent(std::span<const i32> counts)
{
    // The index found is the face itself, since the shortened span still begins at face 0; -1
    // means that no face is present.
    return FirstNonZero(FirstEntries(counts, m_nFaceCount));
}

i32 CMahjongTable::FindFirstFacePresent2(std::span<const i32> counts)
{
    return FirstNonZero(FirstEntries(counts, m_nFaceCount2));
}

TileId CMahjongTable::GetNextTileId(TileId tile)
{
    // Ids 0 to 107 run in three rings of 36, so 35 leads to 0 and 71 to 36. From 108 on, runs of
    // four and three ids alternate. The end of a run of four leads to 108 and the end of a run of
    // three to 112: 117 goes to 118, 118 to 108, and 135 to 112.
    switch (tile)
    {
    case 35:
        return 0;
    case 71:
        return 36;
    case 107:
        return 72;
    case 111:
    case 118:
    case 125:
    case 132:
        return 108;
    case 114:
    case 121:
    case 128:
    case 135:
        return 112;
    default:
        return tile + 1;
    }
}

i32 CMahjongTable::FindInDWordArray(const std::vector<TileId>& array, TileId value)
{
    const auto it = std::find(array.begin(), array.end(), value);
    // Answers the position of the first match, so a caller who removes by it takes out one entry
    // even if the value stands there twice.
    return it == array.end() ? -1 : static_cast<i32>(it - array.begin());
}

TileId CMahjongTable::FindFlowerHeldBy(i32 nSeat)
{
    for (const WallSlot& slot : m_wall)
    {
        if (slot.nOwner == nSeat && slot.nState == TILE_HELD && slot.nTile >= 0 &&
            IsFlowerTile(slot.nTile) != 0)
            return slot.nTile;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// The base's words

i32 CMahjongTable::SeatCount() const
{
    return m_nSeatCount;
}

i32 CMahjongTable::Banker() const
{
    return m_nBanker;
}

void CMahjongTable::SetBankerSeat(i32 nSeat)
{
    m_nBanker = nSeat;
}

i32 CMahjongTable::Round() const
{
    return m_nRound;
}

i32 CMahjongTable::SeatWordA(i32 nSeat) const
{
    // A seat out of range reads as 0, the same as a seat whose word has no bits set.
    return nSeat >= 0 && nSeat < MAX_TABLE_SEATS ? m_nSeatWordsA[nSeat] : 0;
}

i32 CMahjongTable::PlayerSeedWord(i32 nSeat, int nWhich) const
{
    const CTablePlayer* pPlayer = nSeat >= 0 && nSeat < MAX_TABLE_SEATS ? m_pSeats[nSeat] : nullptr;
    if (pPlayer == nullptr)
        return 0;
    // Any nWhich other than 0 means the second seed. An empty seat has answered 0 above.
    return nWhich == 0 ? pPlayer->m_nSeed1 : pPlayer->m_nSeed2;
}

i32 CMahjongTable::PlayerIdentity(i32 nSeat) const
{
    // The identity word is the second word of the player's record, after its type word: the
    // user id, by which the platform knows who pays.
    const CTablePlayer* pPlayer = nSeat >= 0 && nSeat < MAX_TABLE_SEATS ? m_pSeats[nSeat] : nullptr;
    return pPlayer == nullptr ? 0 : pPlayer->m_nUserId;
}

u32 CMahjongTable::TurnStartTick() const
{
    return m_nTurnStartTick;
}

std::string_view CMahjongTable::GameId() const
{
    // The length is bounded by the array, so an id that fills it without a NUL is still read
    // correctly. The view points into the table and must not outlive it.
    return std::string_view(m_szGameId, strnlen(m_szGameId, sizeof m_szGameId));
}

i32 CMahjongTable::StakeBase() const
{
    return m_nResultWord1;
}

i32 CMahjongTable::Stake() const
{
    return m_nResultWord2;
}

i32 CMahjongTable::DerivedFlag(int nWhich) const
{
    // The numbers follow the order of aDerivedFlags in the state record; anything but 0 and 1
    // gives the third flag.
    switch (nWhich)
    {
    case 0:
        return m_nAllOption2;
    case 1:
        return m_nAllOption4;
    default:
        return m_nAllOption4000;
    }
}

void CMahjongTable::SetTeam(i32 nSeat, i32 nTeam)
{
    // A seat out of range is ignored without a word to the caller.
    if (nSeat >= 0 && nSeat < MAX_TABLE_SEATS)
        m_nTeams[nSeat] = nTeam;
}

i32 CMahjongTable::EndKind() const
{
    return m_nEndKind;
}

void CMahjongTable::SetEndKindWord(i32 nKind)
{
    m_nEndKind = nKind;
}

i32 CMahjongTable::GameSerial() const
{
    return m_nGameSerial;
}

void CMahjongTable::AddToGameSerial(i32 nStep)
{
    m_nGameSerial += nStep;
}

// Writes the base's words and the dice, and nothing else. The other fields, nZero112 among them,
// keep what the caller put there, so the record has to be prepared beforehand.
void CMahjongTable::FillStateBaseHead(MahjongStateRecord& state) const
{
    state.nTableWord2 = m_nTableWord2;
    state.nLevelUnit = m_nLevelUnit;
    state.nSeatCount = m_nSeatCount;
    state.nOptions = static_cast<i32>(m_nOptions);
    // std::copy goes by the length of the source, so the base's arrays must not be longer than the
    // record's eight entries.
    std::copy(std::begin(m_nSeatWordsA), std::end(m_nSeatWordsA), state.aSeatWordsA);
    std::copy(std::begin(m_nSeatOptions), std::end(m_nSeatOptions), state.aSeatOptions);
    state.aDerivedFlags[0] = m_nAllOption2;
    state.aDerivedFlags[1] = m_nAllOption4;
    state.aDerivedFlags[2] = m_nAllOption4000;
    // The receiver reads these by position, so their order is part of the record's format.
    state.aGameParams[0] = m_params.nStakeMultiplier;
    state.aGameParams[1] = m_params.nMinSilver;
    state.aGameParams[2] = m_params.nWinFeeRate;
    state.aGameParams[3] = m_params.nStakeCap;
    state.aGameParams[4] = m_params.nEscapePercent;
    state.nGameSerial = m_nGameSerial;
    state.nRound = m_nRound;
    state.nBanker = m_nBanker;
    std::copy(std::begin(m_nTeams), std::end(m_nTeams), state.aTeams);
    std::copy(std::begin(m_aDice), std::end(m_aDice), state.aDice);
    state.nStatus = static_cast<i32>(m_nStatus);
    state.nCurrentSeat = m_nCurrentSeat;
    // Copied one by one for the explicit cast to the record's signed words.
    for (int nSeat = 0; nSeat < MAX_TABLE_SEATS; ++nSeat)
        state.aTurnTimes[nSeat] = static_cast<i32>(m_nTurnTimes[nSeat]);
    std::copy(std::begin(m_nSeatCounters), std::end(m_nSeatCounters), state.aSeatCounters);
    std::copy(std::begin(m_nSeatSpare), std::end(m_nSeatSpare), state.aSeatWordsB);
    std::copy(std::begin(m_nSeatFlags), std::end(m_nSeatFlags), state.aSeatFlags);
    state.nStakeBase = m_nResultWord1;
    state.nStake = m_nResultWord2;
    state.nEndKind = m_nEndKind;
    // Sent as time passed, since a tick count means nothing on another machine. Without a current
    // seat or a start tick it is 0, where the subtraction would give the whole tick count.
    state.nTurnElapsed =
        m_nCurrentSeat >= 0 && m_nTurnStartTick != 0 ? static_cast<i32>(TicksSince(m_nTurnStartTick)) : 0;
    state.nGameWord = m_nGameWord;
    state.nAnySeatRule1 = HasSeatRule1();
}
