/*
 * Moves the tile objects of a seat's row to match what happened to its hand. Place 0 is the drawn
 * place, the hand stands from place 1 up, and melds and kongs are laid from the high end down. For
 * a claim, a record is sent on by seat, the hand tiles leave the row, the claimed or fourth tile
 * is fetched, and only then is a group's space looked up and filled. The rest sorts a drawn tile
 * into the hand or, at the end of a game, writes ids into the row and lays it open.
 * RedrawSeatTiles is left to the callers.
 */
#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "mahjong/SeatSteps.h"

#include <algorithm>
#include <array>

namespace
{

// A group takes four places even when it holds three tiles, so DrawBuGang can add the fourth later
// without moving the groups beside it.
constexpr i32 GROUP_STEP = 4;
// Sorts above every face, so that the drawn tile's own place ends the scan.
constexpr i32 HIGHEST_TILE = 151;

// The direction a seat's own tiles are drawn for.
i32 OwnFacing(i32 nSeat)
{
    // Two steps round four seats give the seat opposite: seat 0 gets 2.
    return StepAround(nSeat, 2, 4);
}

// Where the source seat sits from the meld's seat: 1 before it, 2 opposite, 3 after it; 0 (its
// own seat) has no place in a group.
i32 RelationOf(i32 nSource, i32 nSeat)
{
    // A negative source is no seat and gives 0 as well, so callers refuse both cases with one
    // test. Otherwise it is source minus seat, wrapped round four: source 0 seen from seat 3 is
    // -3, which wraps to 1.
    return nSource < 0 ? 0 : StepAround(StepAround(nSource, -i64{nSeat}, 4), 4, 4);
}

// The two hand tiles and the claimed one in the group's order: the claimed tile first, in the
// middle or last.
std::array<CMahjongTile*, 3> GroupOrder(CMahjongTile* pA, CMahjongTile* pB, CMahjongTile* pClaimed,
                                        i32 nClaimedPos)
{
    // Callers pass the relation less one, so the values are 0 to 2 and the default stands for 2.
    // The two hand tiles keep their order in each case.
    switch (nClaimedPos)
    {
    case 0:
        return {pClaimed, pA, pB};
    case 1:
        return {pA, pClaimed, pB};
    default:
        return {pA, pB, pClaimed};
    }
}

} // namespace

// Returns the group's top place and the number of groups already laid above it, or nothing when
// the row is full. Only the top place is tested, which works because LayGroup puts its first tile
// there. With 17 places the tops are 16, 12, 8 and 4; the next would be 0, and 0 - 3 is not above
// 0.
std::optional<std::pair<i32, i32>> CMahjongView::FindFreeGroup(i32 nSeat)
{
    i32 k = std::min(GetHandSlotCount(), ROW_PLACES) - 1;
    i32 m = 0;
    // A group needs its four places above the drawn place: one starting lower would reach place 0
    // and before the row.
    while (k - 3 > 0 && RowPlace(nSeat, k) != nullptr)
    {
        k -= GROUP_STEP;
        ++m;
    }
    if (k - 3 <= 0)
        return std::nullopt;
    return std::pair{k, m};
}

// Takes one tile out of the row for each id. By id, TakeTileFromSeat finds the tile; otherwise the
// tiles come from the end of the row, whatever they are, and receive the record's ids unless
// bKeepIds is set. The result is false as soon as one tile is missing, and callers then lay
// nothing.
bool CMahjongView::TakeMeldTiles(i32 nSeat, std::span<const i32> ids, bool bById, bool bKeepIds,
                                 std::span<CMahjongTile*> tiles)
{
    // Read once, before places are emptied, so that the tiles come from n, n - 1 and n - 2 as the
    // row stood at the start.
    const i32 n = GetLastRowIndex(nSeat);
    for (std::size_t j = 0; j < ids.size() && j < tiles.size(); ++j)
    {
        if (bById)
            tiles[j] = TakeTileFromSeat(nSeat, ids[j]);
        else
        {
            const i32 nPlace = n - static_cast<i32>(j);
            tiles[j] = GetHandTile(nSeat, nPlace);
            if (tiles[j] != nullptr)
            {
                RowPlace(nSeat, nPlace) = nullptr;
                if (!bKeepIds)
                    tiles[j]->m_nTileId = ids[j];
            }
        }
        if (tiles[j] == nullptr)
            return false;
    }
    return true;
}

// Makes a tile of the seat from a free one, or returns null when none is left. It is not in the
// row yet: LayGroup or DrawBuGang gives it a place.
CMahjongTile* CMahjongView::TakePoolTile(i32 nSeat, i32 nTileId)
{
    CMahjongTile* pTile = GetFreeTile();
    if (pTile == nullptr)
        return nullptr;
    pTile->m_nSide = nSeat;
    pTile->m_nTileId = nTileId;
    pTile->m_nState = CMahjongTile::STATE_HAND;
    return pTile;
}

// Lays the tiles downwards from the group's top: for top 16, three tiles go to 16, 15 and 14, and
// a fourth to 13. It overwrites facing and face-up state for each tile, so callers must make their
// exceptions after this call.
void CMahjongView::LayGroup(i32 nSeat, std::pair<i32, i32> group, std::span<CMahjongTile* const> tiles,
                            i32 nKind, i32 nClaimedPos)
{
    const auto [k, m] = group;
    for (std::size_t j = 0; j < tiles.size(); ++j)
    {
        CMahjongTile* pTile = tiles[j];
        const i32 nPlace = k - static_cast<i32>(j);
        RowPlace(nSeat, nPlace) = pTile;
        pTile->m_bShown = 1;
        pTile->m_bFaceUp = 1;
        // ShiftHandIntoDrawnPlace stops at a tile with this flag at 0, which keeps laid groups
        // from being pulled into the hand.
        pTile->m_bOccupied = 0;
        pTile->m_bLaidDown = 1;
        pTile->m_nMeldSide = OwnFacing(nSeat);
        pTile->m_nMeldKind = nKind;
        // The number of groups laid before this one, as counted by FindFreeGroup.
        pTile->m_nRowCount = m;
        pTile->m_nIndex = static_cast<i32>(j);
        pTile->m_nMeldLayout = nClaimedPos;
        pTile->m_nSide = nSeat;
        pTile->m_nState = CMahjongTile::STATE_HAND;
    }
}

void CMahjongView::DrawMeld(i32 nSeat, i32 nKind, const ClaimRecord& record, i32 bFromHand)
{
    switch (nSeat)
    {
    case 0:
        DrawMeldSeat0(nKind, record, bFromHand);
        break;
    case 1:
        DrawMeldSeat1(nKind, record, bFromHand);
        break;
    case 2:
        DrawMeldSeat2(nKind, record, bFromHand);
        break;
    case OWN_SEAT:
        DrawMeldOwn(nKind, record, bFromHand);
        break;
    default:
        break;
    }
}

void CMahjongView::DrawMeldSeat0(i32 nKind, const ClaimRecord& record, i32 bFromHand)
{
    DrawMeldOf(0, nKind, record, bFromHand);
}

void CMahjongView::DrawMeldSeat1(i32 nKind, const ClaimRecord& record, i32 bFromHand)
{
    DrawMeldOf(1, nKind, record, bFromHand);
}

void CMahjongView::DrawMeldSeat2(i32 nKind, const ClaimRecord& record, i32 bFromHand)
{
    DrawMeldOf(2, nKind, record, bFromHand);
}

void CMahjongView::DrawMeldOwn(i32 nKind, const ClaimRecord& record, i32 bFromHand)
{
    DrawMeldOf(OWN_SEAT, nKind, record, bFromHand);
}

// Lays a group of two hand tiles and a claimed one. With bFromHand set, the third tile also comes
// out of the seat's row; otherwise it is the tile last thrown by the source chair, and the seat is
// left with a tile in the drawn place to throw next.
void CMahjongView::DrawMeldOf(i32 nSeat, i32 nKind, const ClaimRecord& record, i32 bFromHand)
{
    const i32 nSource = ChairToSeat(record.nSourceChair);
    const i32 r = RelationOf(nSource, nSeat);
    // A tile claimed from the seat itself has no place in a group: such a record is refused.
    if (r == 0)
        return;
    const i32 n = GetLastRowIndex(nSeat);
    // Only the own row can be searched by id, and only while HasTileInSeat reports tiles there. In
    // other rows the tiles at the end stand in for those the record names.
    const bool bById = nSeat == OWN_SEAT && bFromHand == 0 && HasTileInSeat(OWN_SEAT) != 0;
    std::array<CMahjongTile*, 2> hand{};
    const std::array ids{record.aHandTiles[0], record.aHandTiles[1]};
    if (!TakeMeldTiles(nSeat, ids, bById, false, hand))
        return;
    CMahjongTile* pClaimed = nullptr;
    if (bFromHand != 0)
    {
        // The two hand tiles came from n and n - 1, so the next one down is n - 2: for n = 13,
        // places 13 and 12 are empty and 11 is taken.
        pClaimed = GetHandTile(nSeat, n - 2);
        if (pClaimed != nullptr)
            RowPlace(nSeat, n - 2) = nullptr;
    }
    else
    {
        // A claim brings no drawn tile, so place 0 must be filled from the hand. The own row moves
        // down by one and keeps its order; in another row a single tile is moved over.
        if (nSeat == OWN_SEAT)
            ShiftHandIntoDrawnPlace(OWN_SEAT);
        else if (CMahjongTile* pSpare = GetHandTile(nSeat, n - 2))
        {
            // The seat now holds a spare tile to throw.
            RowPlace(nSeat, n - 2) = nullptr;
            RowPlace(nSeat, 0) = pSpare;
            pSpare->m_nIndex = 0;
        }
        pClaimed = ReleaseThrownTile(record.nSourceChair);
        if (pClaimed != nullptr)
            pClaimed->m_nSide = nSeat;
    }
    if (pClaimed == nullptr)
        return;
    pClaimed->m_nTileId = record.nTile;
    // Looked up after the hand tiles are out, since a hand tile still standing on a group's top
    // place would make that group look taken.
    const auto group = FindFreeGroup(nSeat);
    if (!group)
        return;
    // The claimed tile's place tells whom it came from: relation 1 puts it first, 2 in the middle
    // and 3 last.
    const i32 nClaimedPos = r - 1;
    const auto tiles = GroupOrder(hand[0], hand[1], pClaimed, nClaimedPos);
    LayGroup(nSeat, *group, tiles, nKind, nClaimedPos);
    // Must follow LayGroup, which gave each tile the seat's own facing. Relation 2 needs no
    // change, as the facing already equals the source: seat 0 faces 2, and its opposite seat is 2.
    if (r != 2)
        pClaimed->m_nMeldSide = nSource;
}

void CMahjongView::DrawMingGang(i32 nSeat, const ClaimRecord& record, i32 bFromPool)
{
    switch (nSeat)
    {
    case 0:
        DrawMingGangSeat0(record, bFromPool);
        break;
    case 1:
        DrawMingGangSeat1(record, bFromPool);
        break;
    case 2:
        DrawMingGangSeat2(record, bFromPool);
        break;
    case OWN_SEAT:
        DrawMingGangOwn(record, bFromPool);
        break;
    default:
        break;
    }
}

void CMahjongView::DrawMingGangSeat0(const ClaimRecord& record, i32 bFromPool)
{
    DrawMingGangOf(0, record, bFromPool);
}

void CMahjongView::DrawMingGangSeat1(const ClaimRecord& record, i32 bFromPool)
{
    DrawMingGangOf(1, record, bFromPool);
}

void CMahjongView::DrawMingGangSeat2(const ClaimRecord& record, i32 bFromPool)
{
    DrawMingGangOf(2, record, bFromPool);
}

void CMahjongView::DrawMingGangOwn(const ClaimRecord& record, i32 bFromPool)
{
    DrawMingGangOf(OWN_SEAT, record, bFromPool);
}

// Lays a kong of three hand tiles and a claimed one, which comes from the free tiles when
// bFromPool is set and from the source chair's throw otherwise. Unlike DrawMeldOf it does not
// refill place 0, because OnGangDone places a replacement tile afterwards.
void CMahjongView::DrawMingGangOf(i32 nSeat, const ClaimRecord& record, i32 bFromPool)
{
    const i32 nSource = ChairToSeat(record.nSourceChair);
    const i32 r = RelationOf(nSource, nSeat);
    if (r == 0)
        return;
    const bool bById = nSeat == OWN_SEAT && bFromPool == 0 && HasTileInSeat(OWN_SEAT) != 0;
    std::array<CMahjongTile*, 3> hand{};
    if (!TakeMeldTiles(nSeat, record.aHandTiles, bById, false, hand))
        return;
    CMahjongTile* pClaimed = nullptr;
    if (bFromPool != 0)
        pClaimed = TakePoolTile(nSeat, record.nTile);
    else if ((pClaimed = ReleaseThrownTile(record.nSourceChair)) != nullptr)
    {
        pClaimed->m_nSide = nSeat;
        pClaimed->m_nTileId = record.nTile;
    }
    if (pClaimed == nullptr)
        return;
    // As in DrawMeldOf, the space is looked up only once the hand tiles have left the row.
    const auto group = FindFreeGroup(nSeat);
    if (!group)
        return;
    const i32 nClaimedPos = r - 1;
    // The claimed tile goes first, second or third; the fourth place keeps the last hand tile.
    const auto three = GroupOrder(hand[0], hand[1], pClaimed, nClaimedPos);
    const std::array tiles{three[0], three[1], three[2], hand[2]};
    LayGroup(nSeat, *group, tiles, 2, nClaimedPos);
    if (r != 2)
        pClaimed->m_nMeldSide = nSource;
}

// Adds a fourth tile to a group that already lies in the row. Nothing is laid when no tile is
// found or no shown group's top tile has the same voice number.
void CMahjongView::DrawBuGang(i32 nSeat, const ClaimRecord& record, i32 bFromPool)
{
    if (!IsScreenSeat(nSeat))
        return;
    CMahjongTile* pFourth = nullptr;
    if (bFromPool != 0)
        pFourth = TakePoolTile(nSeat, record.nTile);
    else if (HasTileInSeat(nSeat) != 0)
    {
        // If the fourth tile came out of the hand, the drawn tile still stands in place 0 and is
        // sorted in now, which frees that place for the replacement. With place 0 empty,
        // InsertDrawnTile does nothing.
        pFourth = TakeTileFromSeat(nSeat, record.nTile);
        InsertDrawnTile(nSeat);
    }
    else
        // The replacement tile drawn after the kong takes the drawn place.
        pFourth = GetHandTile(nSeat, 0);
    if (pFourth == nullptr)
        return;
    // Tiles are compared by voice number and not by id, so two ids that share a number count as
    // the same tile.
    const i32 nKey = GetTileVoiceNumber(record.nTile);
    // A group's fourth place lies three below its top, and never on the drawn place.
    for (i32 k = std::min(GetHandSlotCount(), ROW_PLACES) - 1; k - 3 > 0; k -= GROUP_STEP)
    {
        CMahjongTile* pTop = GetHandTile(nSeat, k);
        if (pTop == nullptr || pTop->m_bShown == 0 || GetTileVoiceNumber(pTop->m_nTileId) != nKey)
            continue;
        // The three tiles already lying there become part of a kong too, so the whole group
        // carries kind 2.
        for (i32 j = 0; j < 3; ++j)
            if (CMahjongTile* pTile = GetHandTile(nSeat, k - j))
                pTile->m_nMeldKind = 2;
        // The fourth tile copies layout and group number from the top tile, since LayGroup is not
        // run again for this group.
        RowPlace(nSeat, k - 3) = pFourth;
        pFourth->m_bShown = 1;
        pFourth->m_bFaceUp = 1;
        pFourth->m_bOccupied = 0;
        pFourth->m_bLaidDown = 1;
        pFourth->m_nMeldSide = OwnFacing(nSeat);
        pFourth->m_nMeldKind = 2;
        pFourth->m_nIndex = 3;
        pFourth->m_nMeldLayout = pTop->m_nMeldLayout;
        pFourth->m_nRowCount = pTop->m_nRowCount;
        pFourth->m_nSide = nSeat;
        pFourth->m_nState = CMahjongTile::STATE_HAND;
        pFourth->m_nTileId = record.nTile;
        return;
    }
}

void CMahjongView::DrawAnGang(i32 nSeat, const ClaimRecord& record, i32 bFromPool)
{
    if (nSeat == OWN_SEAT)
        DrawAnGangOwn(record, bFromPool);
    else if (IsScreenSeat(nSeat))
        DrawAnGangOther(nSeat, record, bFromPool);
}

// Lays a concealed kong of another seat. The three tiles from the end of the row keep the ids they
// have, because they lie face down; only the fourth gets the record's tile.
void CMahjongView::DrawAnGangOther(i32 nSeat, const ClaimRecord& record, i32 bFromPool)
{
    if (!IsScreenSeat(nSeat))
        return;
    std::array<CMahjongTile*, 4> tiles{};
    if (!TakeMeldTiles(nSeat, record.aHandTiles, false, true, std::span(tiles).first(3)))
        return;
    tiles[3] = bFromPool != 0 ? TakePoolTile(nSeat, record.nTile) : GetHandTile(nSeat, 0);
    if (tiles[3] == nullptr)
        return;
    const auto group = FindFreeGroup(nSeat);
    if (!group)
        return;
    // LayGroup turns all four face up, so the first three are turned down again after it.
    LayGroup(nSeat, *group, tiles, 2, 1);
    for (std::size_t j = 0; j < 3; ++j)
        tiles[j]->m_bFaceUp = 0;
    const CMahjongTableData* pData = GetTableData();
    tiles[3]->m_nTileId = record.nTile;
    tiles[3]->m_bFaceUp = pData != nullptr && pData->GetStateWord29() != 0 ? 1 : 0;
}

// The own concealed kong has three sources: a free tile as the fourth, a search by id when the
// row's tiles are known, or the end of the row plus the drawn tile when they are not, in which
// case the three keep their ids.
void CMahjongView::DrawAnGangOwn(const ClaimRecord& record, i32 bFromPool)
{
    std::array<CMahjongTile*, 4> tiles{};
    // Asked before tiles are taken, so that the answer describes the row as it was.
    const bool bKnown = HasTileInSeat(OWN_SEAT) != 0;
    if (bFromPool != 0)
    {
        if (!TakeMeldTiles(OWN_SEAT, record.aHandTiles, false, false, std::span(tiles).first(3)))
            return;
        tiles[3] = TakePoolTile(OWN_SEAT, record.nTile);
    }
    else if (bKnown)
    {
        if (!TakeMeldTiles(OWN_SEAT, record.aHandTiles, true, false, std::span(tiles).first(3)))
            return;
        tiles[3] = TakeTileFromSeat(OWN_SEAT, record.nTile);
        InsertDrawnTile(OWN_SEAT);
    }
    else
    {
        if (!TakeMeldTiles(OWN_SEAT, record.aHandTiles, false, true, std::span(tiles).first(3)))
            return;
        tiles[3] = GetHandTile(OWN_SEAT, 0);
    }
    if (tiles[3] == nullptr)
        return;
    const auto group = FindFreeGroup(OWN_SEAT);
    if (!group)
        return;
    LayGroup(OWN_SEAT, *group, tiles, 2, 1);
    for (std::size_t j = 0; j < 3; ++j)
        tiles[j]->m_bFaceUp = 0;
    const CMahjongTableData* pData = GetTableData();
    tiles[3]->m_nTileId = record.nTile;
    // A seated player sees the fourth tile face up in any case; an onlooker sees it only when the
    // table's state word is not zero.
    tiles[3]->m_bFaceUp = (pData != nullptr && pData->GetStateWord29() != 0) || !IsLookingOn() ? 1 : 0;
}

// Sorts the tile in place 0 into the hand and empties that place. Voice numbers fall as places
// rise, and the new tile goes behind equal ones. With 9, 7, 4, 2 in places 1 to 4 and a drawn 5,
// the scan stops at the 7 in place 2, the 4 and 2 move up to 4 and 5, and the 5 lands in place 3.
void CMahjongView::InsertDrawnTile(i32 nSeat)
{
    CMahjongTile* pDrawn = GetHandTile(nSeat, 0);
    if (pDrawn == nullptr || pDrawn->m_bShown == 0)
        return;
    const i32 n = GetLastRowIndex(nSeat);
    // The row grows by one place, up to n + 1, which must still lie inside it.
    if (n < 0 || n + 1 >= ROW_PLACES)
        return;
    const CMahjongTableData* pData = GetTableData();
    const bool bJokersApart = pData == nullptr || pData->GetStateWord30() == 0;
    const i32 nId = pDrawn->m_nTileId;
    // When jokers are kept apart, a joker is not compared with anything and goes behind the last
    // tile.
    if (bJokersApart && IsJokerTile(nId) != 0)
    {
        RowPlace(nSeat, n + 1) = pDrawn;
        pDrawn->m_bAlpha07 = 1;
        pDrawn->m_nIndex = n + 1;
        RowPlace(nSeat, 0) = nullptr;
        return;
    }
    const i32 nKey = GetTileVoiceNumber(nId);
    pDrawn->m_nTileId = HIGHEST_TILE;
    i32 i = n;
    // Empty places and jokers are passed over, as they say nothing about the order. If no tile is
    // high enough, i ends at 0 and the drawn tile goes to place 1.
    for (; i > 0; --i)
    {
        const CMahjongTile* pTile = GetHandTile(nSeat, i);
        if (pTile == nullptr || IsJokerTile(pTile->m_nTileId) != 0)
            continue;
        if (GetTileVoiceNumber(pTile->m_nTileId) >= nKey)
            break;
    }
    // Runs from the top down so that no tile is overwritten before it has moved.
    for (i32 j = n; j > i; --j)
    {
        CMahjongTile* pTile = RowPlace(nSeat, j);
        RowPlace(nSeat, j + 1) = pTile;
        if (pTile != nullptr)
            pTile->m_nIndex = j + 1;
    }
    pDrawn->m_nTileId = nId;
    pDrawn->m_nIndex = i + 1;
    RowPlace(nSeat, i + 1) = pDrawn;
    RowPlace(nSeat, 0) = nullptr;
}

// Moves the hand down by one place so that its first tile becomes the drawn one. It does nothing
// when place 0 is already taken.
void CMahjongView::ShiftHandIntoDrawnPlace(i32 nSeat)
{
    if (!IsScreenSeat(nSeat) || GetHandTile(nSeat, 0) != nullptr)
        return;
    const i32 nPlaces = std::min(GetMaxHandTiles(), ROW_PLACES - 1);
    i32 i = 0;
    for (; i < nPlaces; ++i)
    {
        CMahjongTile* pNext = RowPlace(nSeat, i + 1);
        // The hand ends at an empty place or at the first tile of a laid group. With tiles in
        // places 1 to 4 they end up in 0 to 3, i is 4, and place 4 is cleared below.
        if (pNext == nullptr || pNext->m_bOccupied == 0)
            break;
        RowPlace(nSeat, i) = pNext;
        pNext->m_nIndex = i;
    }
    // The place the last tile came from is free now (none moved: place 0 stays empty).
    if (i > 0)
        RowPlace(nSeat, i) = nullptr;
    if (nSeat == OWN_SEAT)
        static_cast<void>(CheckHandFlowers());
}

// Writes ids onto the tiles already in the row and returns how many were written. Callers work out
// the places to sort and lay down from that count: 1 to c without the drawn place, 0 to c - 1 with
// it.
i32 CMahjongView::WriteSeatTileIds(i32 nSeat, i32 bFromDrawn, const TileList& ids)
{
    if (!IsScreenSeat(nSeat))
        return 0;
    i32 nPlace = bFromDrawn != 0 ? 0 : 1;
    i32 nWritten = 0;
    for (const i32 nId : ids)
    {
        // A -1 is a gap in the list and uses up no place in the row.
        if (nId == -1)
            continue;
        CMahjongTile* pTile = nPlace < ROW_PLACES ? RowPlace(nSeat, nPlace) : nullptr;
        // An empty place ends the hand: that id and every later one are dropped.
        if (pTile == nullptr)
            break;
        pTile->m_nTileId = nId;
        ++nPlace;
        ++nWritten;
    }
    return nWritten;
}

void CMahjongView::ShowFaces(i32 nSeat, i32 nFrom)
{
    for (i32 i = nFrom; i < std::min(GetMaxHandTiles(), ROW_PLACES); ++i)
        if (CMahjongTile* pTile = RowPlace(nSeat, i))
            pTile->m_bFaceUp = 1;
}

// The range runs from nFrom up to but not including nTo, and is cut to the row. Empty places are
// passed over.
void CMahjongView::LayDown(i32 nSeat, i32 nFrom, i32 nTo)
{
    for (i32 i = std::max(nFrom, 0); i < std::min(nTo, ROW_PLACES); ++i)
    {
        CMahjongTile* pTile = RowPlace(nSeat, i);
        if (pTile == nullptr)
            continue;
        pTile->m_bShown = 1;
        pTile->m_bOccupied = 0;
        pTile->m_nMeldSide = OwnFacing(nSeat);
        pTile->m_nState = CMahjongTile::STATE_SHOWN;
        pTile->m_nIndex = i;
        pTile->m_nRowCount = GetMaxHandTiles();
    }
}

// Lays the hand open and leaves the drawn place alone. A seat that is not on the screen gives a
// count of 0, so the row is not indexed with it.
void CMahjongView::ShowHandTiles(i32 nSeat, const TileList& ids)
{
    const i32 c = WriteSeatTileIds(nSeat, 0, ids);
    if (c == 0)
        return;
    // The sort takes its first and last place while LayDown takes an end past the last: 13 tiles
    // are sorted as 1 to 13 and laid with an end of 14.
    SortTileRange(m_handRows[static_cast<std::size_t>(nSeat)], 1, c);
    ShowFaces(nSeat, 1);
    LayDown(nSeat, 1, c + 1);
}

// Here the drawn tile is sorted in with the others: 14 ids fill places 0 to 13.
void CMahjongView::ShowHandTilesWithDrawn(i32 nSeat, const TileList& ids)
{
    const i32 c = WriteSeatTileIds(nSeat, 1, ids);
    if (c == 0)
        return;
    SortTileRange(m_handRows[static_cast<std::size_t>(nSeat)], 0, c - 1);
    ShowFaces(nSeat, 0);
    LayDown(nSeat, 0, c);
}

// Puts the winning tile in place 0, apart from the sorted hand. If no tile stands there, a free
// one is used, and with none left nothing is shown.
void CMahjongView::ShowWinningTile(i32 nSeat, i32 nTileId)
{
    if (!IsScreenSeat(nSeat))
        return;
    CMahjongTile* pTile = GetHandTile(nSeat, 0);
    if (pTile == nullptr)
    {
        pTile = GetFreeTile();
        if (pTile == nullptr)
            return;
        RowPlace(nSeat, 0) = pTile;
    }
    pTile->m_nTileId = nTileId;
    pTile->m_bFaceUp = 1;
    pTile->m_nSide = nSeat;
    LayDown(nSeat, 0, 1);
}

// Lays the hand open with the winning tile standing in the drawn place when the hand holds it;
// otherwise all tiles are sorted together.
void CMahjongView::ShowHandWithWinningTile(i32 nSeat, i32 nTileId, const TileList& ids)
{
    const i32 c = WriteSeatTileIds(nSeat, 1, ids);
    if (c == 0)
        return;
    auto& row = m_handRows[static_cast<std::size_t>(nSeat)];
    const i32 j = FindRowIndex(nSeat, nTileId);
    if (j >= 0 && row[0] != nullptr)
    {
        // Only the ids change places, so the tile objects and their indexes stay put. The sort
        // then starts at 1 to leave the winning tile where it is.
        std::swap(row[static_cast<std::size_t>(j)]->m_nTileId, row[0]->m_nTileId);
        SortTileRange(row, 1, c - 1);
    }
    else
        SortTileRange(row, 0, c - 1);
    ShowFaces(nSeat, 0);
    LayDown(nSeat, 0, c);
}
