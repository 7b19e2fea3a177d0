// The main view rebuilt from a table snapshot, for a player who returns or enters a running game:
// the rows, melds and discards, the chairs that have won laid open with their winning tiles, the
// wall tile shown face up, the seats' states and declarations on their boards, the round history
// for the advert bar, and the own turn taken up where it was left.
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongTile.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameResultRecords.h"
#include "rules/variant/VariantRecords.h"
#include "variant/VariantApp.h"
#include "variant/VariantGameData.h"
#include "variant/VariantMainView.h"
#include "variant/VariantPlayerBoard.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{

constexpr std::size_t StateWordAt(std::size_t nByte)
{
    return nByte / 4;
}

constexpr std::size_t STATE_SEAT_FLAGS = StateWordAt(offsetof(VariantStateRecord, aSeatFlags));
constexpr std::size_t STATE_HU_STATES = StateWordAt(offsetof(VariantStateRecord, aWinState));
constexpr std::size_t STATE_HU_TILES = StateWordAt(offsetof(VariantStateRecord, aWinTile));
constexpr std::size_t STATE_SHOWN_WALL_INDEX = StateWordAt(offsetof(VariantStateRecord, nTailIndex));
constexpr std::size_t STATE_SHOWN_WALL_TILE = StateWordAt(offsetof(VariantStateRecord, nTailTile));
constexpr std::size_t STATE_TIAN_JIAO_ANSWERS = StateWordAt(offsetof(VariantStateRecord, aHuRestriction));
constexpr std::size_t STATE_HISTORY_BYTE = offsetof(VariantStateRecord, aHistory);
constexpr std::size_t STATE_HISTORY_TOTALS_BYTE = offsetof(VariantStateRecord, aHistoryTotals);
static_assert(sizeof(VariantStateRecord::aHistory) == sizeof(RoundHistory::nScores) &&
              sizeof(VariantStateRecord::aHistoryTotals) == sizeof(RoundHistory::nTotals));
// A chair's flag word: away from the table, or played by the server for it.
constexpr u32 SEAT_OFFLINE = 0x20 | 0x08;
constexpr u32 SEAT_AUTO_PLAY = 0x10;
// A tian-jiao answer not given yet.
constexpr i32 TIAN_JIAO_UNDECIDED = -1;

[[nodiscard]] bool IsRestoredWinKind(i32 nState)
{
    return nState == HuDoneRecord::HU_ON_DISCARD || nState == HuDoneRecord::HU_SELF_DRAWN ||
           nState == HuDoneRecord::HU_ROBBED_KONG;
}

} // namespace

void CVariantMainView::RefreshTable()
{
    CGameFrameApp* pApp = GetFrameApp();
    const bool bSeated = pApp != nullptr && !pApp->IsLookOn();
    if (bSeated)
        static_cast<void>(SendGameMessage(GAME_MESSAGE_RETURNED, {}, 0));
    const CVariantGameData* pData = GetVariantData();
    const std::span<const u32> state =
        pData != nullptr ? std::span<const u32>(pData->GetGameState()) : std::span<const u32>{};
    m_bTianJiaoDone = IsEveryTianJiaoAnswered(state) ? 1 : 0;
    RefreshWall();
    RestoreDiscards();
    BuildHandRows();
    ReadWinners(state);
    RestoreHand();
    RestoreMelds();
    RestoreLastDiscard();
    RestoreFlowers();
    ShowGameInfoPanel(1);
    ShowSkillPanel();
    ShowBankerDice();
    MarkGameRunning();
    CMahjongView::StartClock();
    RestoreClock();
    RestoreOwnHandOrder();
    for (i32 nSeat = 0; nSeat < SEAT_COUNT; ++nSeat)
        RedrawSeatTiles(nSeat);
    if (!state.empty())
        if (const auto nIndex = static_cast<i32>(state[STATE_SHOWN_WALL_INDEX]); nIndex >= 0)
            RestoreShownWallTile(nIndex, static_cast<i32>(state[STATE_SHOWN_WALL_TILE]));
    m_bShowSelected.fill(0);
    LayOpenWinners(bSeated);
    ShowSeatStates(state, bSeated);
    RestoreAdvertHistory(state);
    RevealShownTiles();
    if (bSeated && m_bTianJiaoDone != 0)
        TakeUpOwnTurn();
}

bool CVariantMainView::IsEveryTianJiaoAnswered(std::span<const u32> state) const
{
    if (state.empty())
        return false;
    for (i32 nChair = 0; nChair < PlayingChairCount(); ++nChair)
        if (static_cast<i32>(state[STATE_TIAN_JIAO_ANSWERS + static_cast<std::size_t>(nChair)]) ==
            TIAN_JIAO_UNDECIDED)
            return false;
    return true;
}

void CVariantMainView::ReadWinners(std::span<const u32> state)
{
    m_nChairHuState.fill(0);
    m_nChairHuTile.fill(-1);
    if (state.empty())
        return;
    for (std::size_t nChair = 0; nChair < m_nChairHuState.size(); ++nChair)
    {
        const auto nState = static_cast<i32>(state[STATE_HU_STATES + nChair]);
        const auto nTile = static_cast<i32>(state[STATE_HU_TILES + nChair]);
        if (nState == 0)
            continue;
        // A damaged entry would name a sprite outside the tiles: the chair plays on as one that
        // has not won.
        if (!IsRestoredWinKind(nState) || nTile < 0 || nTile >= TILE_IDS)
        {
            CommLog("snapshot: chair %zu won as %d with tile %d: skipped", nChair, nState, nTile);
            continue;
        }
        m_nChairHuState[nChair] = nState;
        m_nChairHuTile[nChair] = nTile;
    }
}

void CVariantMainView::RestoreShownWallTile(i32 nIndex, i32 nTileId)
{
    if (nTileId < 0 || nTileId >= TILE_IDS)
    {
        CommLog("snapshot: wall tile %d shown as tile %d: skipped", nIndex, nTileId);
        return;
    }
    TurnWallTileUp(nIndex, nTileId);
}

void CVariantMainView::LayOpenWinners(bool bSeated)
{
    const CVariantGameData* pData = GetVariantData();
    const i32 nMyChair = MyChair();
    for (i32 nChair = 0; nChair < PlayingChairCount(); ++nChair)
    {
        const i32 nSeat = ChairToSeat(nChair);
        if (GetChairHuState(nChair) != 0)
        {
            if (bSeated && nChair == nMyChair)
                HideClaimButtons(0);
            LayDownHand(nSeat);
            ShowWinEffect(nSeat);
        }
        else if (nChair == nMyChair && pData != nullptr &&
                 pData->DanceFlags()[static_cast<std::size_t>(nChair)] != 0 && HasTileInSeat(OWN_SEAT) != 0)
            PlaceShownTiles();
    }
}

void CVariantMainView::ShowSeatStates(std::span<const u32> state, bool bSeated)
{
    const CVariantGameData* pData = GetVariantData();
    if (pData == nullptr || state.empty())
        return;
    for (i32 nChair = 0; nChair < static_cast<i32>(MJ_CHAIRS); ++nChair)
    {
        auto* pBoard = dynamic_cast<CVariantPlayerBoard*>(GetBoard(ChairToSeat(nChair)));
        if (pBoard == nullptr)
            continue;
        const auto k = static_cast<std::size_t>(nChair);
        // My own board's marks are the client's own to set: the server's word for my seat is its
        // view of the connection I just made again.
        if (!bSeated || nChair != MyChair())
        {
            const u32 nFlags = state[STATE_SEAT_FLAGS + k];
            if ((nFlags & SEAT_OFFLINE) != 0)
                pBoard->SetOffline(1);
            else if ((nFlags & SEAT_AUTO_PLAY) != 0)
                pBoard->SetAutoPlay(1);
        }
        if (pData->SangFlags()[k] != 0)
            pBoard->ShowSingIcon();
        else if (pData->DanceFlags()[k] != 0)
            pBoard->ShowDanceIcon();
        if (pData->TianJiaoFlags()[k] != 0)
            pBoard->ShowTianJiaoIcon();
    }
}

void CVariantMainView::RestoreAdvertHistory(std::span<const u32> state)
{
    CVariantApp* pApp = GetVariantApp();
    const CMahjongTableData* pData = GetTableData();
    if (pApp == nullptr || pData == nullptr || state.empty())
        return;
    RoundHistory& history = pApp->GetRoundHistoryToRestore();
    const auto* pState = reinterpret_cast<const u8*>(state.data());
    std::memcpy(history.nScores, pState + STATE_HISTORY_BYTE, sizeof(history.nScores));
    std::memcpy(history.nTotals, pState + STATE_HISTORY_TOTALS_BYTE, sizeof(history.nTotals));
    // The round under way is not one of the history's games yet.
    history.nGameCount = static_cast<u32>(std::max(pData->GetRound() - 1, 0));
    pApp->RefreshAdvertBar();
}

void CVariantMainView::TakeUpOwnTurn()
{
    OnTurnChanged();
    if (GetClockDirection() == OWN_DIRECTION && HasDrawnTile(OWN_SEAT) != 0)
        static_cast<void>(SendThrowKind(FindFirstPlayablePlace()));
}
