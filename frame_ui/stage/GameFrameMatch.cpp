/*
 * Follows a match from the waiting phase into its rounds, with m_pWaitBoard doing most of the
 * showing. Sign-up and withdrawal end alike: the waiting parts go, a notice appears and the
 * application enters the match game. An elimination round starts a delay whose event returns
 * through OnEvent to OnRoundWaitTimer, which then reports readiness to the connection.
 */
#include "frame_ui/controls/ScreenCommands.h"
#include "frame_ui/controls/StageCommands.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/MatchWaitBoard.h"
#include "frame_ui/stage/StageBoards.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"

namespace
{

constexpr u32 NOTICE_COLOR = 0xFFFFFF;
constexpr int NOTICE_SIZE = 16;
// Time between showing the round and OnRoundWaitTimer: 15 seconds.
constexpr u32 ROUND_WAIT_MS = 15000;

} // namespace

void CGameFrameView::OnEnterGame()
{
    m_pWaitBoard->StartCountdown();
    CGameFrameApp* pApp = GetFrameApp();
    // Without an application the children are told of 0 entrants.
    const u32 nEntrants = pApp != nullptr ? pApp->GetMatchRecord().nEntrants : 0;
    for (engine::EngineObject* pChild : {GetMainGame(), GetSidePanel()})
    {
        if (pChild == nullptr)
            continue;
        // Each child hears that the match was entered before it gets the number of entrants, and
        // both events reach the play area before the side panel gets its first.
        static_cast<void>(pChild->OnEvent(engine::MakeEngineEvent(0, CMD_PANEL_MATCH_ENTERED)));
        static_cast<void>(pChild->OnEvent(engine::MakeEngineEvent(0, CMD_PANEL_MATCH_ENTRANTS, nEntrants)));
    }
    m_pWaitBoard->ShowGiveUpButton();
    // Only the side panel is told to clear the chat. This comes before ShowMatchWelcome, so that
    // anything the welcome puts there is not wiped.
    if (engine::EngineObject* pPanel = GetSidePanel())
        static_cast<void>(pPanel->OnEvent(engine::MakeEngineEvent(0, CMD_PANEL_CLEAR_CHAT)));
    ShowMatchWelcome();
}

void CGameFrameView::ShowSignUpFee()
{
    m_pWaitBoard->ShowSignUpFee();
}

void CGameFrameView::ShowSelfCancelled()
{
    m_pWaitBoard->ShowSelfCancelled();
}

// The final states share one path in the wait board and differ only in the name passed. The
// sign-up fee and the two cancellations have calls of their own.
void CGameFrameView::ShowWashedOut()
{
    m_pWaitBoard->ShowFinalState("bit_Washout");
}

void CGameFrameView::ShowMatchEnded()
{
    m_pWaitBoard->ShowFinalState("bit_MatchEnd");
}

void CGameFrameView::ShowMatchLate()
{
    m_pWaitBoard->ShowFinalState("bit_MatchLate");
}

void CGameFrameView::ShowSystemCancelled()
{
    m_pWaitBoard->ShowSystemCancelled();
}

void CGameFrameView::ShowWaitSignUpCheck()
{
    m_pWaitBoard->ShowFinalState("bit_WaitSignUpCheck");
}

void CGameFrameView::ShowSystemRejected()
{
    m_pWaitBoard->ShowFinalState("bit_SystemRejected");
}

void CGameFrameView::ShowMatchStarted()
{
    m_pWaitBoard->ShowFinalState("bit_MatchStarted");
}

void CGameFrameView::OnSignUpOk()
{
    // This must come before ShowSystemBoard, because it also hides the system board; in the other
    // order it could take the new notice away at once.
    HideMatchWaitParts();
    ShowSystemBoard("恭喜您，报名成功！", NOTICE_COLOR, NOTICE_SIZE);
    if (CGameFrameApp* pApp = GetFrameApp())
        static_cast<void>(pApp->EnterMatchGame());
}

void CGameFrameView::OnWithdrawn()
{
    HideMatchWaitParts();
    ShowSystemBoard("您已退赛！", NOTICE_COLOR, NOTICE_SIZE);
    if (CGameFrameApp* pApp = GetFrameApp())
        static_cast<void>(pApp->EnterMatchGame());
}

void CGameFrameView::HideMatchWaitParts()
{
    // With no waiting parts the system board is left alone too, so a second call does not remove a
    // notice shown since the first.
    if (!m_pWaitBoard->HasParts())
        return;
    m_pWaitBoard->HideParts();
    m_pBoards->HideSystemBoard();
}

void CGameFrameView::ShowEliminationRound()
{
    // The waiting and centred animations are ended before the round is shown, so they do not run
    // on beside it.
    m_pWaitBoard->HideWaitAnimation();
    m_pWaitBoard->StopCenteredAnimation();
    const CGameFrameApp* pApp = GetFrameApp();
    // The round number comes from the application's enter record; without an application 0 is
    // passed.
    m_pWaitBoard->ShowRound(pApp != nullptr ? static_cast<i32>(pApp->GetEnterRecord().nEliminationRound) : 0);
    if (engine::EngineObject* pPlayArea = GetMainGame())
        static_cast<void>(pPlayArea->OnEvent(engine::MakeEngineEvent(0, CMD_MATCH_ROUND_STARTED)));
    // The event carries the stage's own id, and the stage's OnEvent turns this code into
    // OnRoundWaitTimer.
    const engine::EngineEvent wait = engine::MakeEngineEvent(GetId(), CMD_VIEW_MATCH_ROUND_WAIT);
    static_cast<void>(StartDelay(ROUND_WAIT_MS, &wait));
}

void CGameFrameView::OnRoundWaitTimer()
{
    CGameFrameApp* pApp = GetFrameApp();
    // The game may have stopped during the delay, so the state is asked again here and readiness
    // is reported only while a game is still playing.
    if (pApp == nullptr || !pApp->IsGamePlaying())
        return;
    if (CGameConnection* pConnection = pApp->GetConnection())
    {
        std::string text;
        pConnection->MatchRoundReady(text);
    }
}

void CGameFrameView::PlayMatchBegin(std::span<const u8> /*record*/)
{
    m_pWaitBoard->PlayBegin();
}

void CGameFrameView::ShowTablesPlaying(std::span<const u8> record)
{
    m_pWaitBoard->ShowTablesPlaying(record);
}

void CGameFrameView::ShowWaitAnimation(i32 nKind, i32 /*nIgnored*/)
{
    m_pWaitBoard->ShowWaitAnimation(nKind);
}

void CGameFrameView::HideWaitAnimation()
{
    m_pWaitBoard->HideWaitAnimation();
}

void CGameFrameView::PlayCenteredAnimation(std::string_view imageName)
{
    m_pWaitBoard->PlayCenteredAnimation(imageName);
}

void CGameFrameView::StopCenteredAnimation()
{
    m_pWaitBoard->StopCenteredAnimation();
}

u64 CGameFrameView::GetCountdownKey() const
{
    return m_pWaitBoard->GetCountdownKey();
}
