/*
 * Clears the mahjong table between games, rebuilds it for a game already running and makes
 * automatic moves for the player. PrepareNextGame, AutoStartGame and ResetAfterGame each test the
 * state of the game before they run ClearTable, which returns the tiles to the pool, empties the
 * places and then resets the wall. RefreshTable works the other way and fills the table again,
 * from the wall to the hand. The auto play flag and the stage's display of it change together in
 * SetAutoPlayState, which the two auto play handlers call for the player's own chair only.
 */
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/EventSequencer.h"
#include "frame_ui/controls/FrameAccessors.h"
#include "frame_ui/stage/GameFrameView.h"
#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"

#include <algorithm>

namespace
{

// Tells the player that auto play has started and that a mouse click ends it.
constexpr const char* AUTO_PLAY_ON_NOTICE = " <m=kv系统通知> #r游戏托管已启动,单击鼠标解除!\r\n";
constexpr const char* AUTO_PLAY_OFF_NOTICE = " <z=kv系统通知> #b游戏托管已解除!\r\n";

// Null is accepted, so ClearTable can pass a part the view does not have.
void HideTablePart(engine::EngineNode* pNode)
{
    if (pNode == nullptr)
        return;
    pNode->Hide();
    pNode->Invalidate();
}

// Null when the current game view is no CGameFrameView, so callers test the result.
[[nodiscard]] CGameFrameView* GetResetStage()
{
    return dynamic_cast<CGameFrameView*>(GetGameView());
}

// A null app counts as not seated; callers use the app without another test once this is true.
[[nodiscard]] bool IsSeatedHere(const CGameFrameApp* pApp)
{
    return pApp != nullptr && !pApp->IsLookOn();
}

} // namespace

void CMahjongView::ClearTable()
{
    m_bAwaitingClaimResult = 0;
    // SortHand returns while this flag is set, so a sort cut short here must not leave it
    // standing.
    m_sortRunning = 0;
    RemoveSortSparkles();
    for (CMahjongTile* pTile : m_tilePool)
    {
        if (pTile == nullptr || pTile->m_nState == CMahjongTile::STATE_POOL)
            continue;
        pTile->Reset();
        pTile->UpdateLayout();
    }
    EmptyTablePlaces();
    ResetWall();
    // With two chairs only boards 0 and 1 are reset, and a count above SEAT_COUNT is cut to it.
    for (i32 nChair = 0; nChair < std::min(m_chairCount, SEAT_COUNT); ++nChair)
    {
        CMahjongPlayerBoard* pBoard = GetChairBoard(nChair);
        if (pBoard == nullptr)
            continue;
        pBoard->HideMark();
        pBoard->SetAutoPlay(0);
        pBoard->HideBankerDice();
        pBoard->ResetCounters();
    }
    HideTablePart(m_pHuPicture);
    HideTablePart(m_pInfoPanel);
    ShowClaimBar(0);
    if (CGameFrameView* pStage = GetResetStage())
        pStage->HideWaitAnimation();
}

void CMahjongView::EmptyTablePlaces()
{
    // The sprites went back to the pool, and the wall takes them from there: no row, thrown
    // place or discard row may still name one.
    for (auto& row : m_handRows)
        row.fill(nullptr);
    m_thrownTiles.fill(nullptr);
    for (auto& discards : m_discardTiles)
        discards.fill(nullptr);
}

void CMahjongView::RefreshTable()
{
    // Onlookers do not report a return, and the table is rebuilt whether or not the message was
    // sent.
    if (IsSeatedHere(GetFrameApp()))
        static_cast<void>(SendGameMessage(GAME_MESSAGE_RETURNED, {}, 0));
    RefreshWall();
    RestoreDiscards();
    RestoreLastDiscard();
    RestoreFlowers();
    BuildHandRows();
    RestoreHand();
    RestoreMelds();
    OnTurnChanged();
    ShowGameInfoPanel(1);
    ShowSkillPanel();
    ShowBankerDice();
    MarkGameRunning();
    StartClock();
    RestoreClock();
    // The sort needs the restored row. Without a drawn tile it starts at place 1 and leaves place
    // 0 alone, the same choice SortHand makes for its target.
    SortTileRange(m_handRows[OWN_SEAT], HasDrawnTile(OWN_SEAT) != 0 ? 0 : 1, GetLastRowIndex(OWN_SEAT));
    for (i32 nSeat = 0; nSeat < SEAT_COUNT; ++nSeat)
        RedrawSeatTiles(nSeat);
}

// SortHand asks the server to end auto play when it is on, so a reset during auto play can end it.
void CMahjongView::ResetControls()
{
    SortHand();
    OnTurnChanged();
    RestoreFlowers();
    StartClock();
    RestoreClock();
    ShowSkillPanel();
    ShowGameInfoPanel(1);
    ShowBankerDice();
}

// Counts the calls in which the player could act and moves once the count reaches m_autoPlayDelay:
// with a delay of 3, two calls return and the third acts.
void CMahjongView::AutoPlayStep()
{
    if (IsLookingOn())
        return;
    // Neither an own turn nor an offer: nothing to act on.
    const bool bOffer = IsClaimButtonEnabled(CLAIM_PASS) != 0;
    if (GetClockDirection() != OWN_DIRECTION && !bOffer)
        return;
    ++m_autoPlayTicks;
    // Compared as unsigned, a negative delay becomes a huge one and does not cause a move at once.
    if (static_cast<u32>(m_autoPlayTicks) < static_cast<u32>(m_autoPlayDelay))
        return;
    m_autoPlayTicks = 0;
    if (bOffer)
    {
        // An offer is always passed, never claimed.
        OnPassButton();
        return;
    }
    if (HasDrawnTile(OWN_SEAT) == 0)
        return;
    // A joker is kept: the first other tile of the row goes, or the last one when none is.
    const i32 nLast = GetLastRowIndex(OWN_SEAT);
    i32 nPlace = 0;
    // Stops short of nLast, so a search without a hit ends on the last place untested. With jokers
    // at 0 and 1 and a plain tile at 2, it stops at 2.
    for (; nPlace < nLast; ++nPlace)
    {
        const CMahjongTile* pTile = GetHandTile(OWN_SEAT, nPlace);
        if (IsStandingShown(pTile) && IsJokerTile(pTile->m_nTileId) == 0)
            break;
    }
    const CMahjongTile* pTile = GetHandTile(OWN_SEAT, nPlace);
    // The last place was not tested by the loop and may be empty.
    if (pTile == nullptr)
        return;
    if (IsFlowerTile(pTile->m_nTileId) != 0)
        static_cast<void>(DoFlowerReplace(nPlace));
    else
        static_cast<void>(DiscardTile(nPlace));
}

// An onlooker gets the cleared table too, but no start button.
void CMahjongView::PrepareNextGame()
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr || pApp->IsGamePlaying() || pApp->IsMatchMode())
        return;
    ClearTable();
    if (IsSeatedHere(pApp))
        ShowStartButton(engine::Toggle::On);
}

// Onlookers are left out entirely, and OnStartGame follows at once where PrepareNextGame would
// show the start button.
void CMahjongView::AutoStartGame()
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (!IsSeatedHere(pApp) || pApp->IsGamePlaying() || pApp->IsReplayMode())
        return;
    ClearTable();
    ShowReadyMarks();
    OnStartGame();
}

void CMahjongView::ResetAfterGame()
{
    CMahjongTableData* pData = GetTableData();
    // This test must come first, since the steps below wipe the state a running game needs.
    if (pData == nullptr || pData->IsGameRunning())
        return;
    if (engine::EventSequencer* pSequencer = GetGameViewSequencer())
        static_cast<void>(pSequencer->OnDone());
    pData->ClearGameState();
    ClearTable();
    const CGameFrameApp* pApp = GetFrameApp();
    // A running match keeps its players on the boards for the next round.
    if (pApp == nullptr || pApp->IsMatchStarted())
        return;
    const i32 nPlayers = static_cast<i32>(std::min<u32>(pApp->GetTablePlayerCount(), SEAT_COUNT));
    for (i32 nChair = 0; nChair < nPlayers; ++nChair)
    {
        // My own board keeps my name, whichever chair I sit in.
        if (ChairToSeat(nChair) == OWN_SEAT)
            continue;
        if (CMahjongPlayerBoard* pBoard = GetChairBoard(nChair))
            pBoard->Clear();
    }
}

void CMahjongView::SetAutoPlayState(i32 bOn)
{
    m_autoPlay = bOn;
    if (CGameFrameView* pStage = GetResetStage())
        pStage->ShowAutoPlaying(bOn != 0 ? engine::Toggle::On : engine::Toggle::Off);
}

// The board shows auto play for whichever chair it concerns, while the flag and the chat line
// belong to my own chair.
void CMahjongView::OnAutoPlayOn(i32 nChair)
{
    CGameFrameApp* pApp = GetFrameApp();
    if (IsSeatedHere(pApp) && nChair == pApp->GetMyChair())
    {
        SetAutoPlayState(1);
        static_cast<void>(pApp->AddChatMessage(AUTO_PLAY_ON_NOTICE));
    }
    if (CMahjongPlayerBoard* pBoard = GetChairBoard(nChair))
        pBoard->SetAutoPlay(1);
}

void CMahjongView::OnAutoPlayOff(i32 nChair)
{
    CGameFrameApp* pApp = GetFrameApp();
    if (IsSeatedHere(pApp) && nChair == pApp->GetMyChair())
    {
        // Starts the pause during which ToggleAutoPlay refuses to switch auto play on again.
        m_autoPlayReleasedAt = GetTime();
        SetAutoPlayState(0);
        static_cast<void>(pApp->AddChatMessage(AUTO_PLAY_OFF_NOTICE));
    }
    if (CMahjongPlayerBoard* pBoard = GetChairBoard(nChair))
        pBoard->SetAutoPlay(0);
}

void CMahjongView::MarkGameRunning()
{
    m_bGameRunning = 1;
}

void CMahjongView::MarkGameStopped()
{
    m_bGameRunning = 0;
}
