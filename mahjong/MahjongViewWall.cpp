/*
 * Builds the wall and the hand rows from free tiles and brings them in line with the game state.
 * BuildWall splits the tile count into two-tile stacks by wall side, finds which wall side each
 * screen side faces and fills m_wall, where a stack's upper tile has an even index and the lower
 * tile the next one. RefreshWall later takes drawn tiles out by those same indices. In m_handRows,
 * place 0 is kept apart for the drawn tile. ArrangeDealtHands runs the deal in a fixed order,
 * ending with timed steps seat by seat.
 */
#include "engine/core/EngineEvent.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "rules/table/TableUtils.h"

#include <algorithm>

namespace
{

constexpr i32 WALL_SIDES = 4;
constexpr i32 NO_SIDE = -1;

// How the tiles left over after equal sides go round: the extra stack of each side, by the
// number of sides and the tiles left over; at three sides wall side 2 stays empty.
struct SplitRow
{
    i32 nSides = 0;
    i32 nRest = 0;
    std::array<i32, WALL_SIDES> extra{};
};
// An extra stack uses two tiles, so the extras of a row must add up to half its nRest, or the wall
// would gain or lose tiles. With 108 tiles on four sides each side gets 13 stacks and 4 tiles are
// left, so the row {4, 4} makes it 14, 13, 14, 13.
constexpr std::array<SplitRow, 7> SPLIT_ROWS = {{
    {4, 0, {0, 0, 0, 0}},
    {4, 2, {1, 0, 0, 0}},
    {4, 4, {1, 0, 1, 0}},
    {4, 6, {1, 1, 1, 0}},
    {3, 0, {0, 0, 0, 0}},
    {3, 2, {1, 0, 0, 0}},
    {3, 4, {1, 0, 0, 1}},
}};
constexpr i32 EMPTY_WALL_SIDE = 2;

// The wall side in front of each screen side at three chairs or sides, by my chair: the opposite
// screen side always faces the empty wall side.
constexpr std::array<std::array<i32, WALL_SIDES>, 3> THREE_SIDE_WALLS = {{
    {0, 2, 1, 3},
    {1, 2, 3, 0},
    {3, 2, 0, 1},
}};

// The depths of a stack's upper and lower tile by screen side (i the wall index): the left side
// goes back as it goes on, the right side forward, top and bottom keep theirs.
struct StackDepth
{
    i32 nUpper = 0;
    i32 nLower = 0;
    i32 nSign = 0;
};
// On side 0 the stack at wall index 10 gets depths 1390 and 1190, on side 2 it gets 1410 and 1210.
// The upper tile stays 200 above its lower one on each side.
constexpr std::array<StackDepth, WALL_SIDES> STACK_DEPTHS = {{
    {1400, 1200, -1},
    {1200, 1000, 0},
    {1400, 1200, 1},
    {1600, 1400, 0},
}};

[[nodiscard]] bool IsRowSeat(i32 nSeat)
{
    return nSeat >= 0 && nSeat < CMahjongView::SEAT_COUNT;
}

// The wall side a screen side faces by my chair alone (four sides), -1 when either is out of range.
[[nodiscard]] i32 FourSideWall(i32 nMine, i32 nSide)
{
    if (nMine < 0 || nMine >= WALL_SIDES || nSide < 0 || nSide >= WALL_SIDES)
        return NO_SIDE;
    return (nMine + nSide) % WALL_SIDES;
}

// The same from the three-side table, -1 when my chair or the side is out of range.
[[nodiscard]] i32 ThreeSideWall(i32 nMine, i32 nSide)
{
    if (nMine < 0 || nMine >= static_cast<i32>(THREE_SIDE_WALLS.size()) || nSide < 0 || nSide >= WALL_SIDES)
        return NO_SIDE;
    return THREE_SIDE_WALLS[static_cast<std::size_t>(nMine)][static_cast<std::size_t>(nSide)];
}

} // namespace

// The clamp bounds the loops and index checks on m_wall, whatever tile count the game reports.
i32 CMahjongView::GetUsedWallCount() const
{
    return std::clamp(GetWallTileCount(), 0, static_cast<i32>(POOL_SIZE));
}

// Leaves counts untouched when the tile count is negative, there are no sides, or no row fits, as
// with an odd remainder. Callers therefore pass an array of zeros, which then reads as a wall
// without stacks.
void CMahjongView::SplitWall(std::span<i32, 4> counts) const
{
    const i32 N = GetWallTileCount();
    const i32 s = m_wallSideCount;
    if (N < 0 || s <= 0)
        return;
    const i32 q = N / (2 * s);
    const i32 r = N % (2 * s);
    const auto* pRow = std::ranges::find_if(SPLIT_ROWS, [&](const SplitRow& row)
                                            { return row.nSides == s && row.nRest == r; });
    if (pRow == SPLIT_ROWS.end())
        return;
    // With 112 tiles on three sides q is 18 and r is 4, giving 19, 18, 0 and 19: 56 stacks, or 112
    // tiles.
    for (std::size_t w = 0; w < counts.size(); ++w)
        counts[w] = s == 3 && w == EMPTY_WALL_SIDE ? 0 : q + pRow->extra[w];
}

i32 CMahjongView::GetSideStackCount(i32 nSide) const
{
    std::array<i32, WALL_SIDES> counts{};
    SplitWall(counts);
    i32 nWall = NO_SIDE;
    if (m_chairCount == 4)
        nWall = FourSideWall(SeatToChair(OWN_SEAT), nSide);
    else if (nSide >= 0 && nSide < WALL_SIDES)
    {
        // A chair the three-side table does not know faces the empty side.
        nWall = ThreeSideWall(SeatToChair(OWN_SEAT), nSide);
        if (nWall == NO_SIDE)
            nWall = EMPTY_WALL_SIDE;
    }
    return nWall != NO_SIDE ? counts[static_cast<std::size_t>(nWall)] : 0;
}

// The index in m_wall of the side's first tile: two for each stack on the wall sides before the
// one it faces. With four sides of 14, 13, 14 and 13 stacks, wall side 2 starts at 2 * (14 + 13) =
// 54.
i32 CMahjongView::GetSideWallStart(i32 nSide) const
{
    const i32 nMine = SeatToChair(OWN_SEAT);
    const i32 nWall = m_wallSideCount == 4 ? FourSideWall(nMine, nSide) : ThreeSideWall(nMine, nSide);
    if (nWall == NO_SIDE || (m_wallSideCount != 4 && nWall == EMPTY_WALL_SIDE))
        return 0;
    std::array<i32, WALL_SIDES> counts{};
    SplitWall(counts);
    i32 nStacks = 0;
    for (i32 w = 0; w < nWall; ++w)
        nStacks += counts[static_cast<std::size_t>(w)];
    return 2 * nStacks;
}

// Goes by screen side, but stores by wall index, so m_wall keeps the wall's own order whichever
// chair is mine. When free tiles run out the build stops at once and later entries stay null,
// which is why the other wall methods test each entry.
void CMahjongView::BuildWall()
{
    m_wall.fill(nullptr);
    for (i32 s = 0; s < WALL_SIDES; ++s)
    {
        const i32 n = GetSideStackCount(s);
        const i32 k = GetSideWallStart(s);
        const StackDepth& depth = STACK_DEPTHS[static_cast<std::size_t>(s)];
        for (i32 j = 0; j < n; ++j)
        {
            const i32 i = k + 2 * j;
            // A side reaching past the wall's entries ends the wall as an empty pool does.
            if (i < 0 || i + 1 >= static_cast<i32>(m_wall.size()))
                return;
            CMahjongTile* pUpper = TakeWallTile(i);
            CMahjongTile* pLower = pUpper != nullptr ? TakeWallTile(i + 1) : nullptr;
            if (pLower == nullptr)
                return;
            pUpper->m_nZOrder = depth.nUpper + depth.nSign * i;
            pLower->m_nZOrder = depth.nLower + depth.nSign * i;
            for (CMahjongTile* pTile : {pUpper, pLower})
            {
                pTile->m_nSide = s;
                pTile->m_nRowCount = 2 * n;
            }
            // The place within the side, counted in tiles from 0, unlike i, which counts along the
            // whole wall.
            pUpper->m_nIndex = 2 * j;
            pLower->m_nIndex = 2 * j + 1;
            pUpper->UpdateLayout();
            pLower->UpdateLayout();
        }
    }
}

// The index is not checked here: the caller must keep it inside m_wall, as BuildWall does before
// each stack.
CMahjongTile* CMahjongView::TakeWallTile(i32 nIndex)
{
    CMahjongTile* pTile = GetFreeTile();
    if (pTile == nullptr)
        return nullptr;
    pTile->m_nState = CMahjongTile::STATE_WALL;
    m_wall[static_cast<std::size_t>(nIndex)] = pTile;
    return pTile;
}

void CMahjongView::ShowWall(i32 bShow)
{
    for (i32 i = 0; i < GetUsedWallCount(); ++i)
    {
        CMahjongTile* pTile = m_wall[static_cast<std::size_t>(i)];
        if (pTile == nullptr)
            continue;
        pTile->m_bShown = bShow;
        if (bShow != 0)
            pTile->Show();
        else
            pTile->Hide();
        pTile->Invalidate();
    }
}

// Clearing the entry makes a second call for the same index do nothing, so RefreshWall can run
// again over a wall already partly taken, and its tail and head passes may meet.
void CMahjongView::TakeOutOfWall(i32 nIndex)
{
    if (nIndex < 0 || nIndex >= GetUsedWallCount())
        return;
    CMahjongTile*& pEntry = m_wall[static_cast<std::size_t>(nIndex)];
    if (pEntry == nullptr)
        return;
    pEntry->Reset();
    pEntry->UpdateLayout();
    pEntry = nullptr;
}

void CMahjongView::RefreshWall()
{
    const CMahjongTableData* pData = GetTableData();
    if (pData == nullptr)
        return;
    const i32 N = GetUsedWallCount();
    // The indicator is turned up before the start is checked, so it shows even when the start lies
    // outside the wall and nothing is taken out.
    const i32 nIndicatorAt = pData->GetStateWord33();
    if (pData->HasJokerIndicator() && nIndicatorAt >= 0 && nIndicatorAt < N)
    {
        if (CMahjongTile* pIndicator = m_wall[static_cast<std::size_t>(nIndicatorAt)])
        {
            pIndicator->m_bFaceUp = 1;
            pIndicator->m_nTileId = pData->GetJokerIndicator();
            pIndicator->UpdateLayout();
        }
    }
    // The server's positions are trusted only inside the wall: a start outside it locates
    // nothing, and the tail count, however large, takes at most the whole wall.
    const i32 nStart = pData->GetStateWord32();
    if (nStart < 0 || nStart >= N)
        return;
    const i32 nTailDraws = pData->GetStateWord37();
    // Both counters are handed to GetTailWallPosition at each step and nothing else here changes
    // them; nStep ends the loop after N steps even if nDrawn never reaches the tail count.
    int nDrawn = 0;
    int nSkipped = 0;
    for (i32 nStep = 0; nDrawn < nTailDraws && nStep < N; ++nStep)
        TakeOutOfWall(GetTailWallPosition(nStart, nIndicatorAt, N, nDrawn, nSkipped));
    const i32 nHead = pData->GetStateWord38();
    for (i32 i = 0; i < N; ++i)
    {
        // Goes forward from the start and wraps at the end: with N 136, start 130 and head 10, it
        // takes 130 to 135 and then 0 to 9, 16 tiles. When the head equals the start, the break is
        // passed over and all N go.
        const i32 nIndex = (i + nStart) % N;
        if (nHead != nStart && nIndex == nHead)
            break;
        TakeOutOfWall(nIndex);
    }
}

void CMahjongView::BuildHandRows()
{
    for (auto& row : m_handRows)
        row.fill(nullptr);
    const i32 nLength = GetMaxHandTiles();
    const i32 nPlaces = std::min(nLength, static_cast<i32>(ROW_SIZE));
    for (i32 s = 0; s < SEAT_COUNT; ++s)
    {
        // Place 0 stays null here, as it belongs to the drawn tile. The tiles are occupied but not
        // marked as shown; ScheduleDealSteps does that.
        for (i32 j = 1; j < nPlaces; ++j)
        {
            CMahjongTile* pTile = GetFreeTile();
            if (pTile == nullptr)
                continue;
            pTile->m_nState = CMahjongTile::STATE_HAND;
            pTile->m_bOccupied = 1;
            pTile->m_nSide = s;
            pTile->m_nIndex = j;
            pTile->m_nRowCount = nLength;
            m_handRows[static_cast<std::size_t>(s)][static_cast<std::size_t>(j)] = pTile;
        }
    }
}

// The rows must be built before the deal steps are scheduled, since those mark only the tiles they
// find in m_handRows.
void CMahjongView::ArrangeDealtHands()
{
    RefreshWall();
    BuildHandRows();
    RestoreHand();
    ScheduleDealSteps(engine::Toggle::On);
}

// Marks the tiles as shown at once, but sends each seat's step later, from the banker on through
// GetPrevSeat. With four chairs the steps come after 0, 1, 2 and 3 times DEAL_STEP_MS and the
// closing event after 4, so it follows the last seat.
void CMahjongView::ScheduleDealSteps(engine::Toggle bankerDrawn)
{
    const CMahjongTableData* pData = GetTableData();
    if (pData == nullptr)
        return;
    const i32 nBanker = ChairToSeat(pData->GetBanker());
    const i32 nPlaces = std::min(GetMaxHandTiles(), static_cast<i32>(ROW_SIZE));
    i32 s = nBanker;
    for (i32 i = 0; i < m_chairCount; ++i)
    {
        if (IsRowSeat(s))
        {
            auto& row = m_handRows[static_cast<std::size_t>(s)];
            for (i32 j = 1; j < nPlaces; ++j)
                if (CMahjongTile* pTile = row[static_cast<std::size_t>(j)])
                    pTile->m_bShown = 1;
            // Only the banker may start with a drawn tile, and BuildHandRows gave place 0 no side,
            // so it is set here.
            if (bankerDrawn == engine::Toggle::On && s == nBanker && row[0] != nullptr)
            {
                row[0]->m_bShown = 1;
                row[0]->m_nSide = s;
            }
        }
        const engine::EngineEvent step =
            engine::MakeEngineEvent(GetId(), CMD_MJ_DEAL_SEAT, static_cast<std::uintptr_t>(s));
        StartDelay(static_cast<u32>(i) * DEAL_STEP_MS, &step);
        s = GetPrevSeat(s);
    }
    const engine::EngineEvent done = engine::MakeEngineEvent(GetId(), CMD_MJ_DEAL_DONE);
    StartDelay(static_cast<u32>(std::max(m_chairCount, 0)) * DEAL_STEP_MS, &done);
}

void CMahjongView::PlayThrowAndRedraw(i32 nSeat)
{
    PlaySound("SndThrow");
    RedrawSeatTiles(nSeat);
}

// Searches from the far end for a tile both occupied and shown. Place 0 counts too, so 0 can mean
// that only the drawn tile is there; -1 means none or a seat without a row.
i32 CMahjongView::GetLastRowIndex(i32 nSeat) const
{
    if (!IsRowSeat(nSeat))
        return -1;
    const auto& row = m_handRows[static_cast<std::size_t>(nSeat)];
    for (i32 i = std::min(GetHandSlotCount(), static_cast<i32>(ROW_SIZE)) - 1; i >= 0; --i)
    {
        const CMahjongTile* pTile = row[static_cast<std::size_t>(i)];
        if (pTile != nullptr && pTile->m_bOccupied != 0 && pTile->m_bShown != 0)
            return i;
    }
    return -1;
}

void CMahjongView::RedrawSeatTiles(i32 nSeat)
{
    if (!IsRowSeat(nSeat))
        return;
    const auto& row = m_handRows[static_cast<std::size_t>(nSeat)];
    const i32 nPlaces = std::min(GetHandSlotCount(), static_cast<i32>(ROW_SIZE));
    for (i32 i = 0; i < nPlaces; ++i)
        if (CMahjongTile* pTile = row[static_cast<std::size_t>(i)])
            pTile->UpdateLayout();
    if (nSeat == OWN_SEAT)
        RefreshHandTileActions();
}

// The shown flag of place 0 decides, so a tile waiting there unshown does not count as drawn.
i32 CMahjongView::HasDrawnTile(i32 nSeat) const
{
    const CMahjongTile* pTile = GetHandTile(nSeat, 0);
    return pTile != nullptr ? pTile->m_bShown : 0;
}

// ShowWall works on the entries of m_wall, so the build has to come first.
void CMahjongView::ResetWall()
{
    BuildWall();
    ShowWall(1);
    ClearTurnState();
}

void CMahjongView::ResetSeatTiles()
{
    for (i32 nChair = 0; nChair < m_chairCount; ++nChair)
        if (CMahjongPlayerBoard* pBoard = GetBoard(ChairToSeat(nChair)))
            pBoard->ResetCounters();
    // Key 0 stands for no running clock action. Clearing the key after the cancel keeps a later
    // reset from cancelling it twice.
    if (m_clockActionKey != 0)
        CancelAction(m_clockActionKey);
    m_clockActionKey = 0;
    // Only the pointers are dropped; the tiles themselves are not touched here, and m_wall is left
    // to BuildWall.
    for (auto& row : m_handRows)
        row.fill(nullptr);
    m_thrownTiles.fill(nullptr);
    for (auto& discards : m_discardTiles)
        discards.fill(nullptr);
}
