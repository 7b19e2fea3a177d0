/*
 * Keeps the tiles of the table's seats in their places and rebuilds them from the table data.
 * Tiles are pointers that move between the wall, the hand rows, the thrown slots and the discard
 * piles; a move has to update the slot, the tile's index and its state together. Place 0 of a hand
 * row is for the drawn tile and the standing hand starts at place 1. Chairs number the players in
 * the table data and seats number them on screen, so ChairToSeat comes before any row access. Tile
 * lists are fixed arrays in which -1 marks an empty entry.
 */
#include "engine/core/Rect.h"
#include "frame_ui/stage/GameFrameView.h"
#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongSnapshotReader.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "platform/comm/CommLog.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{

// Appends into the list's empty entries, in order; answers how many it wrote.
i32 AppendToList(CMahjongView::TileList& ids, const std::vector<i32>& added)
{
    i32 nWritten = 0;
    auto it = ids.begin();
    for (const i32 nId : added)
    {
        // The search resumes at the entry just written, which now holds an id, and moves on to the
        // next gap. Adding 7 and 8 to {5, -1, -1} gives {5, 7, 8} and answers 2. Once the list is
        // full the remaining ids are dropped.
        it = std::find(it, ids.end(), -1);
        if (it == ids.end())
            break;
        *it = nId;
        ++nWritten;
    }
    return nWritten;
}

} // namespace

// Returns the slot itself, not just the tile, so callers can assign to it. Nothing is
// range-checked here: seat and place must already be valid.
CMahjongTile*& CMahjongView::RowPlace(i32 nSeat, i32 nPlace)
{
    return m_handRows[static_cast<std::size_t>(nSeat)][static_cast<std::size_t>(nPlace)];
}

// Clears the list first, then packs the ids together, so empty or hidden places leave no gaps. The
// loop bound takes the smaller of the hand size and ROW_PLACES because the row array has a fixed
// length.
i32 CMahjongView::GetSeatTileIds(i32 nSeat, TileList& ids) const
{
    ClearTileList(ids);
    std::vector<i32> found;
    for (i32 i = 0; i < std::min(GetMaxHandTiles(), ROW_PLACES); ++i)
        if (const CMahjongTile* pTile = GetHandTile(nSeat, i); IsStandingShown(pTile))
            found.push_back(pTile->m_nTileId);
    return AppendToList(ids, found);
}

// Unlike GetSeatTileIds this does not clear the list. The ids go into its -1 entries, so the
// caller must clear it first to get the selection alone.
i32 CMahjongView::GetSelectedHandTileIds(TileList& ids) const
{
    std::vector<i32> found;
    for (i32 i = 0; i < std::min(GetMaxHandTiles(), ROW_PLACES); ++i)
        if (const CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
            IsStandingShown(pTile) && pTile->m_bRaisedB != 0)
            found.push_back(pTile->m_nTileId);
    return AppendToList(ids, found);
}

// Searches from the end of the row, so when several places hold the same id, as with a row of
// backs, the highest place wins. Answers -1 when no shown tile matches.
i32 CMahjongView::FindRowIndex(i32 nSeat, i32 nTileId) const
{
    for (i32 i = std::min(GetHandSlotCount(), ROW_PLACES) - 1; i >= 0; --i)
        if (const CMahjongTile* pTile = GetHandTile(nSeat, i);
            pTile != nullptr && pTile->m_bShown != 0 && pTile->m_nTileId == nTileId)
            return i;
    return -1;
}

// Turns a point, relative to the row, into a target place. The row runs from right to left: place
// 0 or 1 is at the right end and the last place at the left. The tile whose index is nSkip is
// ignored, so it cannot be its own target.
i32 CMahjongView::HitTestHandRow(i32 nSkip, i32 x, i32 y)
{
    const i32 nWidth = m_tileMetrics[0];
    const i32 nHeight = m_tileMetrics[1];
    for (i32 i = 0; i < std::min(GetHandSlotCount(), ROW_PLACES); ++i)
    {
        const CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
        if (!IsStandingShown(pTile) || pTile->m_nIndex == nSkip)
            continue;
        const i32 nLeft = Truncated(pTile->GetLeft());
        // The left edge is cut to a whole number: with a width of 40, a tile at 100.7 takes x from
        // 100 to 139. The extra 10 in height matches the row height in GetOwnRowRect.
        if (x >= nLeft && x < nLeft + nWidth && y >= 0 && y < nHeight + 10)
            return i;
    }
    // Left of the last tile means the end of the row, answered as -1, which MoveHandTile reads as
    // "after the last tile".
    if (const CMahjongTile* pLast = GetHandTile(OWN_SEAT, GetLastRowIndex(OWN_SEAT));
        pLast != nullptr && x < Truncated(pLast->GetLeft()))
        return -1;
    const i32 nFirst = HasDrawnTile(OWN_SEAT) != 0 ? 0 : 1;
    if (const CMahjongTile* pFirst = GetHandTile(OWN_SEAT, nFirst);
        pFirst != nullptr && x > Truncated(pFirst->GetLeft()) + nWidth)
        return nFirst;
    // The point is over the skipped tile, in a gap or above or below the row. Moving a tile to its
    // own place changes nothing, so nSkip serves as "stay".
    return nSkip;
}

// Fills rect for the own seat only; for another seat the caller's rect is left as it was.
void CMahjongView::GetOwnRowRect(i32 nSeat, engine::Rect& rect)
{
    if (nSeat != OWN_SEAT)
        return;
    const engine::Rect area = GetMainGameRect();
    const i32 nScreenHeight = GetScreenHeight();
    const i32 nMargin = nScreenHeight < 768 ? 5 : (nScreenHeight < 900 ? 7 : 9);
    // The row is centred in the game area. With an area of 1024 by 768 from the origin, a screen
    // height of 768 and 14 tiles of 40 by 60, the margin is 7 and the width 14 * 40 + 12 = 572.
    // That gives left 226, right 798, bottom 768 - 7 - 35 = 726 and top 656.
    const i32 nRowWidth = GetMaxHandTiles() * m_tileMetrics[0] + 12;
    rect.left = area.left + ((area.right - area.left) / 2 - nRowWidth / 2);
    rect.right = rect.left + nRowWidth;
    rect.bottom = area.bottom - nMargin - 35;
    rect.top = rect.bottom - (m_tileMetrics[1] + 10);
}

i32 CMahjongView::CountHandFlowers() const
{
    i32 nFlowers = 0;
    for (i32 i = 0; i < std::min(GetMaxHandTiles(), ROW_PLACES); ++i)
        if (const CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
            IsStandingShown(pTile) && IsFlowerTile(pTile->m_nTileId) != 0)
            ++nFlowers;
    return nFlowers;
}

// Answers 0 both for a flower in place 0 and for no flower at all, so the result means something
// only when CountHandFlowers is not 0.
i32 CMahjongView::FindFirstHandFlower() const
{
    for (i32 i = 0; i < std::min(GetMaxHandTiles(), ROW_PLACES); ++i)
        if (const CMahjongTile* pTile = GetHandTile(OWN_SEAT, i);
            IsStandingShown(pTile) && IsFlowerTile(pTile->m_nTileId) != 0)
            return i;
    return 0;
}

// Place 1 stands for the whole row: a real id there means the seat shows faces, NO_TILE means it
// shows backs. Place 0 would not do, as it is empty while no tile is drawn.
i32 CMahjongView::HasTileInSeat(i32 nSeat) const
{
    const CMahjongTile* pTile = GetHandTile(nSeat, 1);
    return pTile != nullptr && pTile->m_nTileId != CMahjongTile::NO_TILE ? 1 : 0;
}

// nTo is the place to insert before, counted while the tile is still in the row; -1 means after
// the last one. With A B C D in places 1 to 4, moving 1 to 4 gives B C A D, and moving 4 to 2
// gives A D B C.
void CMahjongView::MoveHandTile(i32 nFrom, i32 nTo)
{
    if (nTo == -1)
        nTo = GetLastRowIndex(OWN_SEAT) + 1;
    // nTo may equal ROW_PLACES, one past the end. Since nFrom is smaller, that case takes the
    // first branch, which reads and writes no further than nTo - 1.
    if (nFrom < 0 || nFrom >= ROW_PLACES || nTo < 0 || nTo > ROW_PLACES)
        return;
    CMahjongTile* pMoved = RowPlace(OWN_SEAT, nFrom);
    if (pMoved == nullptr)
        return;
    i32 nPlace = nTo;
    if (nTo > nFrom)
    {
        // Toward the row's end: the tiles after it close up, and it lands before the target.
        for (i32 i = nFrom; i <= nTo - 2; ++i)
        {
            CMahjongTile* pNext = RowPlace(OWN_SEAT, i + 1);
            if (!IsStandingShown(pNext))
                break;
            RowPlace(OWN_SEAT, i) = pNext;
            pNext->m_nIndex = i;
        }
        nPlace = nTo - 1;
    }
    else
    {
        for (i32 i = nFrom; i > nTo; --i)
        {
            CMahjongTile* pPrev = RowPlace(OWN_SEAT, i - 1);
            if (!IsStandingShown(pPrev))
                break;
            RowPlace(OWN_SEAT, i) = pPrev;
            pPrev->m_nIndex = i;
        }
    }
    RowPlace(OWN_SEAT, nPlace) = pMoved;
    pMoved->m_nIndex = nPlace;
    RedrawSeatTiles(OWN_SEAT);
}

// Once the ids are gone HasTileInSeat answers 0 for the seat, so PlaceDrawnTile also gives it a
// back for its next tile.
void CMahjongView::HideSeatFaces(i32 nSeat)
{
    for (i32 i = 0; i < std::min(GetMaxHandTiles(), ROW_PLACES); ++i)
        if (CMahjongTile* pTile = GetHandTile(nSeat, i); IsStandingShown(pTile))
            pTile->m_nTileId = CMahjongTile::NO_TILE;
}

void CMahjongView::SetSeatTileIds(i32 nSeat, const TileList& ids)
{
    if (!IsScreenSeat(nSeat))
        return;
    // Without a drawn tile, place 0 is left free and the ids start at place 1.
    i32 nPlace = HasDrawnTile(nSeat) != 0 ? 0 : 1;
    for (const i32 nId : ids)
    {
        if (nPlace >= ROW_PLACES)
            break;
        CMahjongTile* pTile = RowPlace(nSeat, nPlace);
        if (pTile == nullptr)
            continue;
        // The place does not advance on an empty entry, so gaps in the list leave none in the row.
        // From place 1, {5, -1, 7} puts 5 in place 1, hides place 2, then shows 7 there.
        if (nId == -1)
        {
            pTile->m_bShown = 0;
            pTile->m_bFaceUp = 0;
            continue;
        }
        pTile->m_nTileId = nId;
        pTile->m_bShown = 1;
        pTile->m_bFaceUp = 1;
        ++nPlace;
    }
}

// Unlinks the tile from the row and hands it to the caller, who must put it somewhere, as the row
// no longer points to it. Answers null when the seat is not on screen or does not hold the id.
CMahjongTile* CMahjongView::TakeTileFromSeat(i32 nSeat, i32 nTileId)
{
    if (!IsScreenSeat(nSeat) || FindRowIndex(nSeat, nTileId) < 0)
        return nullptr;
    for (i32 i = std::min(GetMaxHandTiles(), ROW_PLACES) - 1; i >= 0; --i)
    {
        CMahjongTile* pTile = RowPlace(nSeat, i);
        if (pTile == nullptr || pTile->m_bOccupied == 0 || pTile->m_nTileId != nTileId)
            continue;
        i32 nEmpty = i;
        // Taking the drawn tile from place 0 leaves the others where they are, because closing up
        // would push the tile of place 1 into the drawn place. Any other gap is closed: taking
        // place 2 of 1 to 4 moves 3 to 2 and 4 to 3, and place 4 becomes null.
        if (i > 0)
            for (; nEmpty + 1 < ROW_PLACES; ++nEmpty)
            {
                CMahjongTile* pNext = RowPlace(nSeat, nEmpty + 1);
                if (pNext == nullptr || pNext->m_bOccupied == 0)
                    break;
                RowPlace(nSeat, nEmpty) = pNext;
                pNext->m_nIndex = nEmpty;
            }
        RowPlace(nSeat, nEmpty) = nullptr;
        return pTile;
    }
    return nullptr;
}

// Answers null for a seat that is not on screen, so callers can pass a ChairToSeat result
// unchecked and test only the pointer.
CMahjongTile* CMahjongView::GetThrownTile(i32 nSeat) const
{
    return IsScreenSeat(nSeat) ? m_thrownTiles[static_cast<std::size_t>(nSeat)] : nullptr;
}

CMahjongTile* CMahjongView::GetDiscardTile(i32 nSeat, i32 nIndex) const
{
    if (!IsScreenSeat(nSeat) || nIndex < 0 || nIndex >= DISCARD_COUNT)
        return nullptr;
    return m_discardTiles[static_cast<std::size_t>(nSeat)][static_cast<std::size_t>(nIndex)];
}

i32 CMahjongView::HasThrownTile(i32 nSeat) const
{
    const CMahjongTile* pTile = GetThrownTile(nSeat);
    return pTile != nullptr ? pTile->m_bShown : 0;
}

// Lifts the previous player's last discard back into the thrown slot when the chair to move has no
// drawn tile yet; RestoreHand uses the same status flag to place that tile. It takes from the
// discard piles, so RestoreDiscards has to run first.
void CMahjongView::RestoreLastDiscard()
{
    const CMahjongTableData* pData = GetTableData();
    if (pData == nullptr || pData->HasStatusFlag100())
        return;
    const i32 nSeat = ChairToSeat(pData->GetCurrentChair());
    if (!IsScreenSeat(nSeat))
        return;
    // The seat that played before the one to move (this game plays toward the previous chair).
    const i32 nThrower = GetNextSeat(nSeat);
    CMahjongTile* pTile = TakeLastDiscard(nThrower);
    if (pTile == nullptr)
        return;
    m_thrownTiles[static_cast<std::size_t>(nThrower)] = pTile;
    pTile->m_bShown = 1;
    pTile->m_nState = CMahjongTile::STATE_FLIGHT;
    pTile->UpdateLayout();
}

void CMahjongView::MoveThrownToDiscards(i32 nSeat)
{
    CMahjongTile* pTile = GetThrownTile(nSeat);
    if (pTile == nullptr)
        return;
    pTile->m_bShown = 1;
    pTile->m_bFaceUp = 1;
    pTile->m_nSide = nSeat;
    pTile->m_nState = CMahjongTile::STATE_DISCARD;
    m_thrownTiles[static_cast<std::size_t>(nSeat)] = nullptr;
    auto& discards = m_discardTiles[static_cast<std::size_t>(nSeat)];
    // The first gap is used, so the place that TakeLastDiscard emptied at the end of a pile is the
    // next one filled. The index stored in the tile must equal its position in the array.
    const auto it = std::ranges::find(discards, nullptr);
    if (it == discards.end())
        return;
    *it = pTile;
    pTile->m_nIndex = static_cast<i32>(it - discards.begin());
    pTile->UpdateLayout();
}

// Writes each pile from index 0 over whatever is there, so it expects empty piles.
void CMahjongView::RestoreDiscards()
{
    const CMahjongTableData* pData = GetTableData();
    if (pData == nullptr)
        return;
    const CMahjongSnapshotReader reader(pData->GetMeldRecords(), GetTileIdCount());
    for (i32 nChair = 0; nChair < std::min(m_chairCount, SEAT_COUNT); ++nChair)
    {
        const i32 nSeat = ChairToSeat(nChair);
        if (!IsScreenSeat(nSeat))
            continue;
        const std::vector<i32> discards = reader.GetDiscards(nChair);
        for (std::size_t i = 0; i < discards.size(); ++i)
        {
            CMahjongTile* pTile = GetFreeTile();
            // Running out of free tiles ends the whole restore, not just this chair's pile.
            if (pTile == nullptr)
                return;
            pTile->m_bShown = 1;
            pTile->m_bFaceUp = 1;
            pTile->m_nTileId = discards[i];
            pTile->m_nSide = nSeat;
            pTile->m_nIndex = static_cast<i32>(i);
            pTile->m_nState = CMahjongTile::STATE_DISCARD;
            m_discardTiles[static_cast<std::size_t>(nSeat)][i] = pTile;
            pTile->UpdateLayout();
        }
    }
}

void CMahjongView::RedrawDiscards(i32 nSeat)
{
    if (!IsScreenSeat(nSeat))
        return;
    for (CMahjongTile* pTile : m_discardTiles[static_cast<std::size_t>(nSeat)])
        if (pTile != nullptr)
            pTile->UpdateLayout();
}

// Searches from the end, past empty and hidden entries. The slot is cleared before returning, so
// the tile belongs to the caller alone.
CMahjongTile* CMahjongView::TakeLastDiscard(i32 nSeat)
{
    if (!IsScreenSeat(nSeat))
        return nullptr;
    auto& discards = m_discardTiles[static_cast<std::size_t>(nSeat)];
    for (auto it = discards.rbegin(); it != discards.rend(); ++it)
        if (CMahjongTile* pTile = *it; pTile != nullptr && pTile->m_bShown != 0)
        {
            *it = nullptr;
            return pTile;
        }
    return nullptr;
}

// Only the number of flowers matters here: the boards get one AddFlower call per flower, without
// its id. They are not reset first, so the flowers are added to what the boards already show.
void CMahjongView::RestoreFlowers()
{
    const CMahjongTableData* pData = GetTableData();
    if (pData == nullptr)
        return;
    const CMahjongSnapshotReader reader(pData->GetMeldRecords(), GetTileIdCount());
    for (i32 nChair = 0; nChair < std::min(m_chairCount, SEAT_COUNT); ++nChair)
    {
        CMahjongPlayerBoard* pBoard = GetBoard(ChairToSeat(nChair));
        if (pBoard == nullptr)
            continue;
        const std::size_t nFlowers = reader.GetFlowers(nChair).size();
        for (std::size_t i = 0; i < nFlowers; ++i)
            pBoard->AddFlower();
    }
}

// The empty mark is -1 because 0 is a tile id. AppendToList and CountTileList both depend on it.
void CMahjongView::ClearTileList(TileList& ids) const
{
    ids.fill(-1);
}

// Groups 0 to 2 are suits of 36 ids, nine ranks with four copies each; group 3 is seven kinds with
// four copies; groups 4 and 5 have eight single tiles each. A negative id also answers 0 and can
// be told from a suit tile only by its rank, which is 0.
i32 CMahjongView::GetTileGroup(i32 nTileId) const
{
    if (nTileId < 36)
        return 0;
    if (nTileId < 72)
        return 1;
    if (nTileId < 108)
        return 2;
    if (nTileId < 136)
        return 3;
    if (nTileId < 144)
        return 4;
    if (nTileId < 152)
        return 5;
    return -1;
}

// Copies of a face are 9 ids apart in the suits and 7 apart in group 3. Id 40 has rank 40 % 9 + 1
// = 5, and id 110 has rank (110 - 108) % 7 + 1 = 3. The suits need no offset because 36 is a
// multiple of 9.
i32 CMahjongView::GetTileRank(i32 nTileId) const
{
    if (nTileId < 0)
        return 0;
    if (nTileId < 108)
        return nTileId % 9 + 1;
    if (nTileId < 136)
        return (nTileId - 108) % 7 + 1;
    if (nTileId < 144)
        return (nTileId - 136) % 8 + 1;
    if (nTileId < 152)
        return (nTileId - 144) % 8 + 1;
    return 0;
}

// Packs group and rank into one number: id 40 gives 15 and id 110 gives 33. Ranks stop at 9, so
// two faces cannot share a number. SortTileRange uses it as its sort key too.
i32 CMahjongView::GetTileVoiceNumber(i32 nTileId) const
{
    const CMahjongTableData* pData = GetTableData();
    // A substitute stands for the joker's face unless the table keeps its own.
    if (pData != nullptr && IsJokerSubstituteTile(nTileId) != 0 && pData->GetStateWord31() == 0)
        nTileId = pData->GetJokerTile1();
    return GetTileGroup(nTileId) * 10 + GetTileRank(nTileId);
}

i32 CMahjongView::CountTileList(const TileList& ids) const
{
    return static_cast<i32>(std::ranges::count_if(ids, [](i32 n) { return n != -1; }));
}

// Compares faces, not ids, in the own row only, and leaves out pTile itself by pointer. The
// matches go into the list's -1 entries, so the caller must clear the list first; a null tile
// leaves it untouched.
void CMahjongView::FindSameTiles(const CMahjongTile* pTile, TileList& ids) const
{
    if (pTile == nullptr)
        return;
    const i32 nGroup = GetTileGroup(pTile->m_nTileId);
    const i32 nRank = GetTileRank(pTile->m_nTileId);
    std::vector<i32> found;
    for (i32 i = 0; i < std::min(GetHandSlotCount(), ROW_PLACES); ++i)
    {
        const CMahjongTile* pOther = GetHandTile(OWN_SEAT, i);
        if (pOther == nullptr || pOther == pTile || pOther->m_bShown == 0)
            continue;
        if (GetTileGroup(pOther->m_nTileId) == nGroup && GetTileRank(pOther->m_nTileId) == nRank)
            found.push_back(pOther->m_nTileId);
    }
    static_cast<void>(AppendToList(ids, found));
}

// Sorts the ids, not the tiles: the pointers keep their places and only m_nTileId is rewritten.
// Both bounds are inclusive and are clamped to the row, and a range of fewer than two places is
// left alone.
void CMahjongView::SortTileRange(std::span<CMahjongTile*> row, i32 nFrom, i32 nTo)
{
    nFrom = std::max(nFrom, 0);
    nTo = std::min(nTo, static_cast<i32>(row.size()) - 1);
    if (nTo <= nFrom)
        return;
    const CMahjongTableData* pData = GetTableData();
    const bool bJokersApart = pData == nullptr || pData->GetStateWord30() == 0;
    // Every tile of the range keeps its key with its id, however many share a key.
    std::vector<std::pair<i32, i32>> keyed;
    i32 nJokerKey = -1;
    for (i32 i = nFrom; i <= nTo; ++i)
    {
        const CMahjongTile* pTile = row[static_cast<std::size_t>(i)];
        if (pTile == nullptr)
            continue;
        const i32 nId = pTile->m_nTileId;
        const bool bJoker = bJokersApart && IsJokerTile(nId) != 0;
        // Jokers get -1, -2 and so on, below the number of any real face, so the descending sort
        // puts them last and in the order they were met. For 40, joker, 0, 110 the keys are 15,
        // -1, 1 and 33, which gives 110, 40, 0, joker.
        keyed.emplace_back(bJoker ? nJokerKey-- : GetTileVoiceNumber(nId), nId);
    }
    // Stable, so copies of one face, such as ids 0 and 9 with key 1, keep their order in the row.
    std::ranges::stable_sort(keyed, std::ranges::greater{}, &std::pair<i32, i32>::first);
    auto next = keyed.begin();
    // Null places are skipped here just as they were when the keys were gathered, so every id
    // finds a tile again.
    for (i32 i = nFrom; i <= nTo && next != keyed.end(); ++i)
        if (CMahjongTile* pTile = row[static_cast<std::size_t>(i)])
            pTile->m_nTileId = (next++)->second;
}

// Turns every match into -1 without closing the gap; AppendToList can fill that entry later.
void CMahjongView::RemoveFromTileList(TileList& ids, i32 nTileId) const
{
    std::ranges::replace(ids, nTileId, -1);
}

// Takes a chair, unlike its neighbours, which take a seat. The tile leaves the thrown slot as a
// face-up hand tile but is in no row yet: placing it is up to the caller.
CMahjongTile* CMahjongView::ReleaseThrownTile(i32 nChair)
{
    const i32 nSeat = ChairToSeat(nChair);
    CMahjongTile* pTile = GetThrownTile(nSeat);
    if (pTile == nullptr)
        return nullptr;
    pTile->m_nState = CMahjongTile::STATE_HAND;
    pTile->m_bShown = 1;
    pTile->m_bFaceUp = 1;
    m_thrownTiles[static_cast<std::size_t>(nSeat)] = nullptr;
    return pTile;
}

// Moves a wall tile into place 0 of the seat's row. The wall slot is cleared only after both
// checks pass, so a failed call leaves the wall unchanged. Place 0 must be empty beforehand, as
// its pointer is overwritten.
CMahjongTile* CMahjongView::PlaceDrawnTile(i32 nSeat, i32 nWallPosition, i32 nTileId)
{
    CMahjongTile* pTile = GetWallTile(nWallPosition);
    if (!IsScreenSeat(nSeat) || pTile == nullptr)
        return nullptr;
    pTile->m_bShown = 1;
    pTile->m_bOccupied = 1;
    pTile->m_nSide = nSeat;
    pTile->m_nIndex = 0;
    pTile->m_nRowCount = GetMaxHandTiles();
    pTile->m_nState = CMahjongTile::STATE_HAND;
    // A row of backs gets a back, whatever the server named.
    const bool bFaces = HasTileInSeat(nSeat) != 0;
    pTile->m_nTileId = bFaces ? nTileId : CMahjongTile::NO_TILE;
    pTile->m_bFaceUp = bFaces ? 1 : 0;
    m_wall[static_cast<std::size_t>(nWallPosition)] = nullptr;
    RowPlace(nSeat, 0) = pTile;
    pTile->UpdateLayout();
    return pTile;
}

// Fills in the hands from the table data. Only the drawn tile in place 0 is created here; the
// tiles from place 1 on must already be in the own row, and the loop stops at the first missing
// one.
void CMahjongView::RestoreHand()
{
    const CMahjongTableData* pData = GetTableData();
    if (pData == nullptr)
        return;
    const i32 nMaxPlaces = std::min(GetMaxHandTiles(), ROW_PLACES);
    if (pData->HasStatusFlag100())
    {
        const i32 nSeat = ChairToSeat(pData->GetCurrentChair());
        CMahjongTile* pTile = IsScreenSeat(nSeat) ? GetFreeTile() : nullptr;
        if (pTile != nullptr)
        {
            pTile->m_bShown = 1;
            pTile->m_bOccupied = 1;
            pTile->m_nSide = nSeat;
            pTile->m_nIndex = 0;
            pTile->m_nState = CMahjongTile::STATE_HAND;
            pTile->m_nRowCount = GetMaxHandTiles();
            RowPlace(nSeat, 0) = pTile;
        }
    }
    const CMahjongTile* pDrawn = GetHandTile(OWN_SEAT, 0);
    // The table data lists the own tiles without a gap for the drawn one. With 14 places, a hand
    // of 14 that includes a drawn tile fills 0 to 13, and a hand of 13 without one fills 1 to 13.
    const i32 nFirst = pDrawn != nullptr && pDrawn->m_bShown != 0 ? 0 : 1;
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp != nullptr && pApp->IsReplayMode())
        return;
    const bool bLookOn = pApp != nullptr && pApp->IsLookOn();
    const i32 nMyChair = SeatToChair(OWN_SEAT);
    const i32 nCount = pData->GetSeatTileCount(nMyChair);
    if (nCount < 0 || nCount > ROW_PLACES)
        CommLog("snapshot: chair %d holds %d tiles: cut to the hand places", nMyChair, nCount);
    TileList own{};
    ClearTileList(own);
    // An onlooker's list stays at -1, and the loop below gives the row backs instead of ids.
    if (!bLookOn)
        static_cast<void>(pData->GetOwnTiles(own));
    // The count comes from the table data, so it is clamped before it bounds the loop; a negative
    // count writes nothing.
    const i32 nWritten = std::clamp(nCount, 0, ROW_PLACES);
    for (i32 k = 0; k < nWritten; ++k)
    {
        const i32 nPlace = nFirst + k;
        CMahjongTile* pTile = nPlace < nMaxPlaces ? RowPlace(OWN_SEAT, nPlace) : nullptr;
        if (pTile == nullptr)
            break;
        if (bLookOn)
        {
            pTile->m_bOccupied = 1;
            pTile->m_nTileId = CMahjongTile::NO_TILE;
            continue;
        }
        const i32 nId = own[static_cast<std::size_t>(k)];
        pTile->m_nTileId = nId;
        pTile->m_bShown = 1;
        pTile->m_bFaceUp = 1;
        pTile->m_bAlpha07 = IsJokerTile(nId) != 0 ? 1 : 0;
    }
}

// First shows every tile from place 1 on in all seats, even when there is no table data, then
// draws each chair's melds by kind. Place 0 is left out because it belongs to the drawn tile.
void CMahjongView::RestoreMelds()
{
    for (i32 nSeat = 0; nSeat < SEAT_COUNT; ++nSeat)
        for (i32 i = 1; i < std::min(GetMaxHandTiles(), ROW_PLACES); ++i)
            if (CMahjongTile* pTile = RowPlace(nSeat, i))
                pTile->m_bShown = 1;
    const CMahjongTableData* pData = GetTableData();
    if (pData == nullptr)
        return;
    using List = CMahjongSnapshotReader::MeldList;
    const CMahjongSnapshotReader reader(pData->GetMeldRecords(), GetTileIdCount());
    // A meld record as the meld notifications carry it: three tiles claim the third, a kong the
    // fourth.
    const auto claimOf = [](i32 nChair, const CMahjongSnapshotReader::Meld& meld, bool bKong)
    {
        // Local to this restore and not sent, so the record's own initialisers are enough and
        // ZeroedRequest is not needed.
        ClaimRecord record{};
        record.head.nChair = static_cast<u32>(nChair);
        record.nSourceChair = meld.nFrom;
        // A kong {0, 9, 18, 27} claims 27 with 0, 9 and 18 from the hand. A pung {0, 9, 18} claims
        // 18 with 0 and 9, and -1 ends its list as in PairClaimOn.
        record.nTile = meld.tiles[bKong ? 3 : 2];
        record.aHandTiles[0] = meld.tiles[0];
        record.aHandTiles[1] = meld.tiles[1];
        record.aHandTiles[2] = bKong ? meld.tiles[2] : -1;
        return record;
    };
    for (i32 nChair = 0; nChair < std::min(m_chairCount, SEAT_COUNT); ++nChair)
    {
        const i32 nSeat = ChairToSeat(nChair);
        if (!IsScreenSeat(nSeat))
        {
            CommLog("snapshot: chair %d has no seat: its melds are skipped", nChair);
            continue;
        }
        for (const auto& meld : reader.GetMelds(List::Pungs, nChair))
            DrawMeld(nSeat, 1, claimOf(nChair, meld, false), 1);
        for (const auto& meld : reader.GetMelds(List::Runs, nChair))
            DrawMeld(nSeat, 3, claimOf(nChair, meld, false), 1);
        for (const auto& meld : reader.GetMelds(List::ExposedKongs, nChair))
            DrawMingGang(nSeat, claimOf(nChair, meld, true), 1);
        for (const auto& meld : reader.GetMelds(List::AddedKongs, nChair))
            DrawBuGang(nSeat, claimOf(nChair, meld, true), 1);
        for (const auto& meld : reader.GetMelds(List::ConcealedKongs, nChair))
            DrawAnGang(nSeat, claimOf(nChair, meld, true), 1);
    }
}
