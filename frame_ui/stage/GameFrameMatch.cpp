#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/ImageFontText.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "frame_ui/controls/NodeVisibility.h"
#include "frame_ui/controls/StageCommands.h"
#include "frame_ui/match/MatchScreenRecords.h"
#include "frame_ui/match/MatchTexts.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/MainGameView.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"

#include <initializer_list>

namespace
{

constexpr u32 COUNTDOWN_PERIOD_MS = 1000;
// Withdrawing is no longer offered in the last minute.
constexpr i32 GIVE_UP_LAST_SECONDS = 60;
constexpr std::string_view COUNTDOWN_AT_ZERO = "比赛倒计时:0时0分0秒";
constexpr i32 SIGN_UP_FEE_GAP = 10;
constexpr i32 SELF_CANCELLED_FEE_GAP = 5;
constexpr u32 NOTICE_COLOR = 0xFFFFFF;
constexpr int NOTICE_SIZE = 16;
constexpr u32 ROUND_TEXT_MS = 2000;
constexpr u32 ROUND_WAIT_MS = 15000;
constexpr double BEGIN_FADE_STEP = -0.02;

[[nodiscard]] bool IsMatchStartedOrOver(const CGameFrameApp& app)
{
    return app.IsMatchStarted() || app.IsMatchOver();
}

} // namespace

void CGameFrameView::LoopWaitingPicture(std::string_view pictureName)
{
    CancelObjectActions(m_pWaitingPicture->GetId());
    m_pWaitingPicture->SetPicture(FindResource(pictureName, 0), engine::ImagePrimitive::SizeMode::FromRecord);
    ShowAndInvalidate(m_pWaitingPicture);
    static_cast<void>(StartFrameAnimation(m_pWaitingPicture, 0, -1, 0, 0, nullptr));
}

void CGameFrameView::ShowFinalStateBoard(std::string_view pictureName)
{
    if (m_pWaitingPicture == nullptr)
        return;
    LoopWaitingPicture(pictureName);
    const engine::EngineEvent exitGame = engine::MakeEngineEvent(GetId(), CMD_VIEW_EXIT_GAME);
    static_cast<void>(StartDelay(static_cast<u32>(m_nBoardCloseDelay) * 1000, &exitGame));
}

void CGameFrameView::ShowSignUpBoard(std::string_view pictureName, i32 nFeeGap)
{
    LoopWaitingPicture(pictureName);
    if (m_pSignUpButton != nullptr)
    {
        m_pSignUpButton->Enable(engine::Toggle::On);
        m_pSignUpButton->Show();
        m_pSignUpButton->MoveTo(m_pWaitingPicture->GetX(),
                                m_pWaitingPicture->GetBottom() + m_pSignUpButton->GetHeight());
        m_pSignUpButton->Invalidate();
    }
    CGameFrameApp* pApp = GetFrameApp();
    if (m_pFeeText == nullptr || pApp == nullptr)
        return;
    const MatchExtensionRecord& extension = pApp->GetMatchExtension();
    if (extension.nFeeAmount == 0)
        return;
    m_pFeeText->SetText(FormatSignUpFee(extension.nFeeKind, static_cast<i32>(extension.nFeeAmount)));
    if (m_pSignUpButton != nullptr)
        m_pFeeText->MoveTo(m_pSignUpButton->GetRight() + m_pFeeText->GetWidth() / 2 + nFeeGap,
                           m_pSignUpButton->GetY());
    ShowAndInvalidate(m_pFeeText);
}

void CGameFrameView::OnEnterGame()
{
    StartMatchCountdown();
    CGameFrameApp* pApp = GetFrameApp();
    const u32 nEntrants = pApp != nullptr ? pApp->GetMatchRecord().nEntrants : 0;
    for (engine::EngineObject* pChild : {GetMainGame(), GetSidePanel()})
    {
        if (pChild == nullptr)
            continue;
        static_cast<void>(pChild->OnEvent(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_MATCH_ENTERED)));
        static_cast<void>(
            pChild->OnEvent(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_MATCH_ENTRANTS, nEntrants)));
    }
    if (m_pGiveUpButton != nullptr && pApp != nullptr && !pApp->IsMatchStarted())
    {
        const engine::Rect r = GetPlayAreaRect();
        m_pGiveUpButton->Enable(engine::Toggle::On);
        m_pGiveUpButton->Show();
        m_pGiveUpButton->MoveTo(r.left + m_pGiveUpButton->GetWidth() / 2,
                                r.bottom - m_pGiveUpButton->GetHeight() / 2);
        m_pGiveUpButton->Invalidate();
    }
    if (engine::EngineObject* pPanel = GetSidePanel())
        static_cast<void>(pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_CLEAR_CHAT)));
    ShowMatchWelcome();
}

void CGameFrameView::ShowSignUpFee()
{
    if (m_pWaitingPicture != nullptr)
        ShowSignUpBoard("animation_NoSignUp", SIGN_UP_FEE_GAP);
}

void CGameFrameView::ShowSelfCancelled()
{
    if (m_pWaitingPicture == nullptr)
        return;
    StopMatchCountdown();
    ShowSignUpBoard("bit_SelfCancel", SELF_CANCELLED_FEE_GAP);
}

void CGameFrameView::ShowWashedOut()
{
    ShowFinalStateBoard("bit_Washout");
}

void CGameFrameView::ShowMatchEnded()
{
    ShowFinalStateBoard("bit_MatchEnd");
}

void CGameFrameView::ShowMatchLate()
{
    ShowFinalStateBoard("bit_MatchLate");
}

void CGameFrameView::ShowSystemCancelled()
{
    if (m_pWaitingPicture == nullptr)
        return;
    StopMatchCountdown();
    ShowFinalStateBoard("bit_SystemCancel");
}

void CGameFrameView::ShowWaitSignUpCheck()
{
    ShowFinalStateBoard("bit_WaitSignUpCheck");
}

void CGameFrameView::ShowSystemRejected()
{
    ShowFinalStateBoard("bit_SystemRejected");
}

void CGameFrameView::ShowMatchStarted()
{
    ShowFinalStateBoard("bit_MatchStarted");
}

void CGameFrameView::OnSignUpOk()
{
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
    if (m_pSignUpButton == nullptr)
        return;
    HideAndInvalidate(m_pSignUpButton);
    HideAndInvalidate(m_pGiveUpButton);
    if (m_pWaitingPicture != nullptr)
    {
        CancelObjectActions(m_pWaitingPicture->GetId());
        HideAndInvalidate(m_pWaitingPicture);
    }
    HideAndInvalidate(m_pSystemBoard);
    HideAndInvalidate(m_pFeeText);
    HideAndInvalidate(m_pTablesText);
    StopMatchCountdown();
}

void CGameFrameView::StartMatchCountdown()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (m_pCountdownText == nullptr || pApp == nullptr)
        return;
    // A repeated entry result would otherwise run a second countdown on the same seconds.
    CancelCountdownAction();
    const i32 nSeconds = static_cast<i32>(pApp->GetMatchRecord().nSecondsToStart);
    if (nSeconds > 0)
    {
        if (IsMatchStartedOrOver(*pApp))
            return;
        TickMatchCountdown();
        // The seconds left after that tick; with none left no repeat is needed.
        const i32 nLeft = static_cast<i32>(pApp->GetMatchRecord().nSecondsToStart);
        if (nLeft <= 0)
            return;
        const engine::EngineEvent tick = engine::MakeEngineEvent(GetId(), CMD_VIEW_MATCH_COUNTDOWN);
        m_nCountdownKey = StartEventRepeat(COUNTDOWN_PERIOD_MS, nLeft, &tick);
        return;
    }
    if (!pApp->IsMatchStarted())
    {
        m_pCountdownText->SetText(COUNTDOWN_AT_ZERO);
        ShowAndInvalidate(m_pCountdownText);
    }
}

void CGameFrameView::TickMatchCountdown()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (m_pCountdownText == nullptr || pApp == nullptr)
        return;
    MatchRecord& match = pApp->GetMatchRecord();
    if (IsMatchStartedOrOver(*pApp) || static_cast<i32>(match.nSecondsToStart) <= 0)
    {
        StopMatchCountdown();
        return;
    }
    const i32 nSeconds = static_cast<i32>(match.nSecondsToStart) - 1;
    match.nSecondsToStart = static_cast<u32>(nSeconds);
    m_pCountdownText->SetText(FormatMatchCountdown(nSeconds));
    ShowAndInvalidate(m_pCountdownText);
    if (nSeconds <= GIVE_UP_LAST_SECONDS)
        HideAndInvalidate(m_pGiveUpButton);
}

void CGameFrameView::StopMatchCountdown()
{
    if (m_pCountdownText == nullptr)
        return;
    CancelCountdownAction();
    HideAndInvalidate(m_pCountdownText);
}

void CGameFrameView::CancelCountdownAction()
{
    if (m_nCountdownKey == 0)
        return;
    CancelAction(m_nCountdownKey);
    m_nCountdownKey = 0;
}

void CGameFrameView::ShowEliminationRound()
{
    HideWaitAnimation();
    StopCenteredAnimation();
    const CGameFrameApp* pApp = GetFrameApp();
    const i32 nRound = pApp != nullptr ? static_cast<i32>(pApp->GetEnterRecord().nEliminationRound) : 0;
    if (m_pRoundText != nullptr && nRound > 0)
    {
        m_pRoundText->SetText(host::FormatText("定局淘汰第%d轮", nRound));
        ShowAndInvalidate(m_pRoundText);
        const engine::EngineEvent hide = engine::MakeEngineEvent(m_pRoundText->GetId(), engine::EV_HIDE);
        static_cast<void>(StartDelay(ROUND_TEXT_MS, &hide));
    }
    if (engine::EngineObject* pPlayArea = GetMainGame())
        static_cast<void>(
            pPlayArea->OnEvent(engine::MakeEngineEvent(0, CMainGameView::CMD_MATCH_ROUND_STARTED)));
    const engine::EngineEvent wait = engine::MakeEngineEvent(GetId(), CMD_VIEW_MATCH_ROUND_WAIT);
    static_cast<void>(StartDelay(ROUND_WAIT_MS, &wait));
}

void CGameFrameView::OnRoundWaitTimer()
{
    CGameFrameApp* pApp = GetFrameApp();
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
    if (m_pWaitingPicture == nullptr)
        return;
    if (host::HostWindow* pWindow = GetMainWindow())
        pWindow->BringToFront();
    if (engine::EngineObject* pPanel = GetSidePanel())
        static_cast<void>(pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_MATCH_BEGIN)));
    HideMatchWaitParts();
    ShowWaitAnimation(1, 0);
    HideAndInvalidate(m_pWaitingPicture);
    HideAndInvalidate(m_pTablesText);
    static_cast<void>(PlaySound("Snd_GameStart", 1, nullptr));
    m_nBeginGroup = BeginGroup();
    PlayCenteredAnimation("animation_MatchBegin");
    static_cast<void>(NextGroup());
    const engine::EngineEvent done = engine::MakeEngineEvent(GetId(), CMD_VIEW_MATCH_BEGIN_DONE);
    static_cast<void>(StartFade(m_pCentredAnimation, BEGIN_FADE_STEP, 0.0, 0, &done));
    static_cast<void>(NextGroup());
    static_cast<void>(StartShowHide(m_pWaitingPicture, engine::Toggle::On, nullptr));
    EndGroup();
}

void CGameFrameView::ShowTablesPlaying(std::span<const u8> record)
{
    CGameFrameApp* pApp = GetFrameApp();
    if (m_pWaitingPicture == nullptr || pApp == nullptr || pApp->IsMatchOver())
        return;
    TablesLeftRecord tables;
    if (!ReadTablesLeft(record, tables))
        return;
    const engine::Rect r = GetMainGameRect();
    if (tables.nPictureFlag != 0)
    {
        // Only a picture the skins hold replaces the waiting picture.
        if (FindResource(tables.text, 0).image != nullptr)
        {
            LoopWaitingPicture(tables.text);
            m_pWaitingPicture->MoveTo(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2);
            m_pWaitingPicture->Invalidate();
        }
    }
    else if (!tables.text.empty())
    {
        static_cast<void>(pApp->AddChatMessage(
            host::FormatText(" <z=kv系统通知><c=255> %s", engine::EscapeRichText(tables.text).c_str())));
    }
    if (m_pTablesText != nullptr && tables.nTables > 0)
    {
        m_pTablesText->SetText(FormatTablesPlaying(tables.nTables, tables.nPromoted));
        ShowAndInvalidate(m_pTablesText);
    }
}
