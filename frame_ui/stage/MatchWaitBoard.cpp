/*
 * Runs the screen a player sees while waiting for a match: a looping picture whose image tells the
 * state, the countdown, the sign-up and give-up buttons, the fee and the short begin animation.
 * CreateParts comes first; later calls swap pictures and texts and show, hide or move the parts.
 * Clicks and timers do not call back into this class: they are events sent to the stage or to the
 * object concerned, and the stage has to lead them on. The countdown keeps no seconds of its own
 * but lowers the value in the application's match record.
 */
#include "frame_ui/stage/MatchWaitBoard.h"

#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/NodeFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/ImageFontText.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "frame_ui/controls/NodeVisibility.h"
#include "frame_ui/match/MatchScreenRecords.h"
#include "frame_ui/match/MatchTexts.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/StageButton.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"

#include <memory>

namespace
{

// The waiting screen's image-font texts: cells of 40 x 42, each glyph its own size, centred.
constexpr i32 MATCH_TEXT_CELL_WIDTH = 40;
constexpr i32 MATCH_TEXT_HEIGHT = 42;
constexpr u32 MATCH_TEXT_FLAGS = 18;
constexpr std::string_view MATCH_DIGITS = "0123456789";
constexpr std::string_view MATCH_DIGIT_PICTURE = "digit_waitmatchstart";
// Parts that ride on the sign-up button: owned, turned, invalidated, sized, raised and moved with it.
constexpr u32 BUTTON_PART_LINK = 0x180a3;
constexpr double TABLES_TEXT_GAP_CREATE = 10.0;
constexpr double TABLES_TEXT_GAP_LAYOUT = 5.0;

// One tick a second, because TickCountdown takes exactly one second off the record each time;
// another period would make the clock run fast or slow.
constexpr u32 COUNTDOWN_PERIOD_MS = 1000;
// Withdrawing is no longer offered in the last minute.
constexpr i32 GIVE_UP_LAST_SECONDS = 60;
// Shown by StartCountdown when no seconds are left. Its characters all have to be among the glyphs
// that CreateParts loads for the countdown text.
constexpr std::string_view COUNTDOWN_AT_ZERO = "比赛倒计时:0时0分0秒";
constexpr i32 SIGN_UP_FEE_GAP = 10;
constexpr i32 SELF_CANCELLED_FEE_GAP = 5;
constexpr u32 ROUND_TEXT_MS = 2000;
constexpr double BEGIN_FADE_STEP = -0.02;

[[nodiscard]] bool IsMatchStartedOrOver(const CGameFrameApp& app)
{
    return app.IsMatchStarted() || app.IsMatchOver();
}

} // namespace

// Loads two glyph sets into one text, the words and then the shared digits, so a string set later
// must keep to those characters. Returns null when the stage gives back no object, and that part
// is then left out.
engine::ImageFontText* CMatchWaitBoard::CreateMatchText(std::string_view characters,
                                                        std::string_view wordPicture, std::string_view name)
{
    auto* pText = m_stage.AddObject(std::make_unique<engine::ImageFontText>());
    if (pText == nullptr)
        return nullptr;
    pText->Create(MATCH_TEXT_CELL_WIDTH, MATCH_TEXT_HEIGHT, MATCH_TEXT_FLAGS);
    pText->LoadGlyphs(characters, wordPicture);
    pText->LoadGlyphs(MATCH_DIGITS, MATCH_DIGIT_PICTURE);
    pText->SetName(name);
    pText->Invalidate();
    return pText;
}

// Order matters: the fee text is attached to the sign-up button and the tables text is placed
// above the waiting picture, so those two come first. The countdown and fee texts are made only
// while the application reports a waiting match; otherwise they stay null and the methods that use
// them step aside.
void CMatchWaitBoard::CreateParts()
{
    const CGameFrameApp* pApp = GetFrameApp();
    const bool bWaiting = pApp != nullptr && pApp->IsMatchWaiting();
    m_pWaitingPicture = m_stage.CreateImage(m_stage.FindResource("animation_WaitArrangeTable", 0));
    if (m_pWaitingPicture != nullptr)
    {
        m_pWaitingPicture->SetTopLayer();
        m_pWaitingPicture->SetName(FRAME_NAME_WAITING_PICTURE);
    }
    if (m_pCountdownText == nullptr && bWaiting)
        m_pCountdownText =
            CreateMatchText("比赛倒计时:天时分秒小", "word_waitmatchstart", FRAME_NAME_COUNTDOWN_TEXT);

    m_pSignUpButton = AddStageButton(m_stage, "btn_signup", CGameFrameView::CMD_VIEW_SIGNUP,
                                     engine::NODE_FLAG_PIXEL_HIT, FRAME_NAME_SIGN_UP_BUTTON);
    m_pGiveUpButton = AddStageButton(m_stage, "btn_giveup", CGameFrameView::CMD_VIEW_GIVEUP,
                                     engine::NODE_FLAG_PIXEL_HIT, FRAME_NAME_GIVE_UP_BUTTON);

    if (m_pFeeText == nullptr && bWaiting)
    {
        m_pFeeText = CreateMatchText("比赛倒计时:天时分秒小报名费银两通宝", "word_waitmatchstart",
                                     FRAME_NAME_FEE_TEXT);
        if (m_pFeeText != nullptr && m_pSignUpButton != nullptr)
            static_cast<void>(m_pSignUpButton->AttachChild(m_pFeeText, BUTTON_PART_LINK));
    }
    if (m_pRoundText == nullptr)
        m_pRoundText = CreateMatchText("定局淘汰第轮", "word_washturn", FRAME_NAME_ROUND_TEXT);
    if (m_pTablesText == nullptr)
    {
        m_pTablesText = CreateMatchText("还有桌游戏中前名晋级，", "word_resttable", FRAME_NAME_TABLES_TEXT);
        if (m_pTablesText != nullptr && m_pWaitingPicture != nullptr)
            m_pTablesText->MoveTo(m_pWaitingPicture->GetX(), m_pWaitingPicture->GetTop() -
                                                                 m_pTablesText->GetHeight() / 2 -
                                                                 TABLES_TEXT_GAP_CREATE);
    }
}

// In an area 800 by 600 at the origin the centred animation goes to 400,200, the picture,
// countdown and round text to 400,300 and the sign-up button to 400,400. The fee text is not
// placed here, since its link moves it with the sign-up button.
void CMatchWaitBoard::Place(const engine::Rect& playArea)
{
    const i32 l = playArea.left;
    const i32 t = playArea.top;
    const i32 W = playArea.right - playArea.left;
    const i32 H = playArea.bottom - playArea.top;
    const auto place = [](engine::EngineNode* pNode, double x, double y)
    {
        if (pNode == nullptr)
            return;
        pNode->MoveTo(x, y);
        pNode->Invalidate();
    };
    place(m_pCentredAnimation, l + W / 2, t + H / 3);
    place(m_pWaitingPicture, l + W / 2, t + H / 2);
    // Has to follow the picture's own move, as it reads the picture's new top.
    if (m_pWaitingPicture != nullptr && m_pTablesText != nullptr)
        place(m_pTablesText, m_pWaitingPicture->GetX(),
              m_pWaitingPicture->GetTop() - m_pTablesText->GetHeight() / 2 - TABLES_TEXT_GAP_LAYOUT);
    place(m_pCountdownText, l + W / 2, t + H / 2);
    place(m_pRoundText, l + W / 2, t + H / 2);
    if (m_pGiveUpButton != nullptr)
        place(m_pGiveUpButton, l + static_cast<i32>(m_pGiveUpButton->GetWidth()) / 2,
              t + H - static_cast<i32>(m_pGiveUpButton->GetHeight()) / 2);
    place(m_pSignUpButton, l + W / 2, t + 2 * H / 3);
}

// Callers must have checked the waiting picture, as it is used here without a test. Actions still
// running on it are cancelled first, or the old animation would go on alongside the new one. The
// -1 keeps it looping, where PlayCenteredAnimation passes 1 for a single run.
void CMatchWaitBoard::LoopWaitingPicture(std::string_view pictureName)
{
    m_stage.CancelObjectActions(m_pWaitingPicture->GetId());
    m_pWaitingPicture->SetPicture(m_stage.FindResource(pictureName, 0),
                                  engine::ImagePrimitive::SizeMode::FromRecord);
    ShowAndInvalidate(m_pWaitingPicture);
    static_cast<void>(m_stage.StartFrameAnimation(m_pWaitingPicture, 0, -1, 0, 0, nullptr));
}

// A closing state: the picture is shown and, after the delay, the stage is sent the exit command.
// The delay member counts seconds, so 5 becomes 5000 ms.
void CMatchWaitBoard::ShowFinalState(std::string_view pictureName)
{
    if (m_pWaitingPicture == nullptr)
        return;
    LoopWaitingPicture(pictureName);
    const engine::EngineEvent exitGame =
        engine::MakeEngineEvent(m_stage.GetId(), CGameFrameView::CMD_VIEW_EXIT_GAME);
    static_cast<void>(m_stage.StartDelay(static_cast<u32>(m_nBoardCloseDelay) * 1000, &exitGame));
}

// Serves both states that offer signing up. The button is enabled again because PauseSignUpButton
// may have turned it off. A fee of 0 ends the method before the fee text is touched.
void CMatchWaitBoard::ShowSignUpBoard(std::string_view pictureName, i32 nFeeGap)
{
    LoopWaitingPicture(pictureName);
    if (m_pSignUpButton != nullptr)
    {
        m_pSignUpButton->Enable(engine::Toggle::On);
        m_pSignUpButton->Show();
        // Adding the full height to the picture's bottom leaves half a button of space: bottom 400
        // and height 40 give a centre at 440 and a top edge at 420.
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
    // Set before the move, because the text's width enters the position: a button edge at 460,
    // width 200 and gap 10 give a centre of 570, so the text begins at 470.
    m_pFeeText->SetText(FormatSignUpFee(extension.nFeeKind, static_cast<i32>(extension.nFeeAmount)));
    if (m_pSignUpButton != nullptr)
        m_pFeeText->MoveTo(m_pSignUpButton->GetRight() + m_pFeeText->GetWidth() / 2 + nFeeGap,
                           m_pSignUpButton->GetY());
    ShowAndInvalidate(m_pFeeText);
}

void CMatchWaitBoard::ShowSignUpFee()
{
    if (m_pWaitingPicture != nullptr)
        ShowSignUpBoard("animation_NoSignUp", SIGN_UP_FEE_GAP);
}

void CMatchWaitBoard::ShowSelfCancelled()
{
    if (m_pWaitingPicture == nullptr)
        return;
    StopCountdown();
    ShowSignUpBoard("bit_SelfCancel", SELF_CANCELLED_FEE_GAP);
}

void CMatchWaitBoard::ShowSystemCancelled()
{
    if (m_pWaitingPicture == nullptr)
        return;
    StopCountdown();
    ShowFinalState("bit_SystemCancel");
}

void CMatchWaitBoard::ShowGiveUpButton()
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (m_pGiveUpButton == nullptr || pApp == nullptr || pApp->IsMatchStarted())
        return;
    const engine::Rect r = m_stage.GetPlayAreaRect();
    m_pGiveUpButton->Enable(engine::Toggle::On);
    m_pGiveUpButton->Show();
    m_pGiveUpButton->MoveTo(r.left + m_pGiveUpButton->GetWidth() / 2,
                            r.bottom - m_pGiveUpButton->GetHeight() / 2);
    m_pGiveUpButton->Invalidate();
}

// The sign-up button stands for the whole set, and without it the method returns at once. The
// picture's actions are cancelled before it is hidden so that no animation keeps running on it.
void CMatchWaitBoard::HideParts()
{
    if (m_pSignUpButton == nullptr)
        return;
    HideAndInvalidate(m_pSignUpButton);
    HideAndInvalidate(m_pGiveUpButton);
    if (m_pWaitingPicture != nullptr)
    {
        m_stage.CancelObjectActions(m_pWaitingPicture->GetId());
        HideAndInvalidate(m_pWaitingPicture);
    }
    HideAndInvalidate(m_pFeeText);
    HideAndInvalidate(m_pTablesText);
    StopCountdown();
}

// Holds off quick second clicks: the button goes off now, and the delay sends EV_ENABLED to the
// button's own id, so it comes back with no call into this class.
void CMatchWaitBoard::PauseButton(engine::Button* pButton)
{
    if (pButton == nullptr)
        return;
    pButton->Enable(engine::Toggle::Off);
    const engine::EngineEvent enable = engine::MakeEngineEvent(pButton->GetId(), engine::EV_ENABLED);
    static_cast<void>(m_stage.StartDelay(CGameFrameView::BUTTON_PAUSE_MS, &enable));
}

void CMatchWaitBoard::PauseSignUpButton()
{
    PauseButton(m_pSignUpButton);
}

void CMatchWaitBoard::PauseGiveUpButton()
{
    PauseButton(m_pGiveUpButton);
}

// Takes the first second off at once and repeats for the rest: 90 seconds show 89 now and 89
// repeats bring them to 0, while 1 second shows 0 and starts no repeat. The unsigned value is read
// as i32, so one above 2147483647 counts as none left.
void CMatchWaitBoard::StartCountdown()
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
        TickCountdown();
        // The seconds left after that tick; with none left no repeat is needed.
        const i32 nLeft = static_cast<i32>(pApp->GetMatchRecord().nSecondsToStart);
        if (nLeft <= 0)
            return;
        // Goes to the stage; the clock moves on only if the stage answers each event with
        // TickCountdown, the one method here that lowers the seconds.
        const engine::EngineEvent tick =
            engine::MakeEngineEvent(m_stage.GetId(), CGameFrameView::CMD_VIEW_MATCH_COUNTDOWN);
        m_nCountdownKey = m_stage.StartEventRepeat(COUNTDOWN_PERIOD_MS, nLeft, &tick);
        return;
    }
    if (!pApp->IsMatchStarted())
    {
        m_pCountdownText->SetText(COUNTDOWN_AT_ZERO);
        ShowAndInvalidate(m_pCountdownText);
    }
}

// The new value is written back to the match record, so other readers of that record see the same
// clock. A tick that finds the match started or over, or no seconds left, stops the countdown and
// hides the text; the tick that reaches 0 still shows it.
void CMatchWaitBoard::TickCountdown()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (m_pCountdownText == nullptr || pApp == nullptr)
        return;
    MatchRecord& match = pApp->GetMatchRecord();
    if (IsMatchStartedOrOver(*pApp) || static_cast<i32>(match.nSecondsToStart) <= 0)
    {
        StopCountdown();
        return;
    }
    const i32 nSeconds = static_cast<i32>(match.nSecondsToStart) - 1;
    match.nSecondsToStart = static_cast<u32>(nSeconds);
    m_pCountdownText->SetText(FormatMatchCountdown(nSeconds));
    ShowAndInvalidate(m_pCountdownText);
    // True from the tick that goes from 61 to 60 and on every later one, so a button shown again
    // in between is hidden by the next tick.
    if (nSeconds <= GIVE_UP_LAST_SECONDS)
        HideAndInvalidate(m_pGiveUpButton);
}

void CMatchWaitBoard::StopCountdown()
{
    if (m_pCountdownText == nullptr)
        return;
    CancelCountdownAction();
    HideAndInvalidate(m_pCountdownText);
}

void CMatchWaitBoard::CancelCountdownAction()
{
    if (m_nCountdownKey == 0)
        return;
    m_stage.CancelAction(m_nCountdownKey);
    m_nCountdownKey = 0;
}

// Cancelling comes before the choice, so a kind other than 1, 3 or 4 stops the running animation
// but leaves the picture and its visibility alone.
void CMatchWaitBoard::ShowWaitAnimation(i32 nKind)
{
    if (m_pWaitingPicture == nullptr)
        return;
    m_stage.CancelObjectActions(m_pWaitingPicture->GetId());
    const char* pName = nullptr;
    switch (nKind)
    {
    case 1:
        pName = "animation_WaitArrangeTable";
        break;
    case 3:
        pName = "animation_WaitCaclRank";
        break;
    case 4:
        pName = "animation_WaitFinal";
        break;
    default:
        return;
    }
    m_pWaitingPicture->SetPicture(m_stage.FindResource(pName, 0),
                                  engine::ImagePrimitive::SizeMode::FromRecord);
    m_pWaitingPicture->Show();
    m_pWaitingPicture->Invalidate();
    static_cast<void>(m_stage.StartFrameAnimation(m_pWaitingPicture, 0, -1, 0, 0, nullptr));
}

void CMatchWaitBoard::HideWaitAnimation()
{
    if (m_pWaitingPicture == nullptr)
        return;
    m_stage.CancelObjectActions(m_pWaitingPicture->GetId());
    for (engine::EngineNode* pNode :
         {static_cast<engine::EngineNode*>(m_pWaitingPicture),
          static_cast<engine::EngineNode*>(m_pTablesText), static_cast<engine::EngineNode*>(m_pSignUpButton),
          static_cast<engine::EngineNode*>(m_pGiveUpButton)})
        HideAndInvalidate(pNode);
}

void CMatchWaitBoard::PlayCenteredAnimation(std::string_view imageName)
{
    if (m_pCentredAnimation == nullptr)
    {
        m_pCentredAnimation = m_stage.CreateImage(m_stage.FindResource(imageName, 0));
        if (m_pCentredAnimation == nullptr)
            return;
        m_pCentredAnimation->SetName(FRAME_NAME_CENTRED_ANIMATION);
        m_pCentredAnimation->SetTopLayer();
        m_pCentredAnimation->SetZ(CGameFrameView::CENTRED_ANIMATION_Z);
    }
    else
    {
        m_pCentredAnimation->SetPicture(m_stage.FindResource(imageName, 0),
                                        engine::ImagePrimitive::SizeMode::FromRecord);
        // PlayBegin fades this same image to 0, so a reused one must be made opaque again or it
        // would play unseen.
        m_pCentredAnimation->SetAlpha(1.0);
    }
    const engine::Rect r = m_stage.GetPlayAreaRect();
    m_pCentredAnimation->MoveTo(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 3);
    m_pCentredAnimation->Show();
    m_pCentredAnimation->Invalidate();
    static_cast<void>(m_stage.StartFrameAnimation(m_pCentredAnimation, 0, 1, 0, 0, nullptr));
}

void CMatchWaitBoard::StopCenteredAnimation()
{
    if (m_pCentredAnimation == nullptr)
        return;
    m_stage.CancelObjectActions(m_pCentredAnimation->GetId());
    m_pCentredAnimation->SetAlpha(1.0);
    m_pCentredAnimation->Hide();
    m_pCentredAnimation->Invalidate();
}

// Rounds below 1 are ignored. The text is hidden without another call here: EV_HIDE goes to its
// own id after 2000 ms.
void CMatchWaitBoard::ShowRound(i32 nRound)
{
    if (m_pRoundText == nullptr || nRound <= 0)
        return;
    m_pRoundText->SetText(host::FormatText("定局淘汰第%d轮", nRound));
    ShowAndInvalidate(m_pRoundText);
    const engine::EngineEvent hide = engine::MakeEngineEvent(m_pRoundText->GetId(), engine::EV_HIDE);
    static_cast<void>(m_stage.StartDelay(ROUND_TEXT_MS, &hide));
}

// Plays in three stages divided by NextGroup: the begin animation, its fade, then the waiting
// picture coming back. The group key is kept so that CancelBegin can drop the sequence in one
// call.
void CMatchWaitBoard::PlayBegin()
{
    if (m_pWaitingPicture == nullptr)
        return;
    if (host::HostWindow* pWindow = m_stage.GetMainWindow())
        pWindow->BringToFront();
    if (engine::EngineObject* pPanel = m_stage.GetSidePanel())
        static_cast<void>(pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_MATCH_BEGIN)));
    m_stage.HideMatchWaitParts();
    // Loads and starts the looping picture ahead of time, outside the group, and hides it at once,
    // so the last stage has only to show it.
    ShowWaitAnimation(1);
    HideAndInvalidate(m_pWaitingPicture);
    HideAndInvalidate(m_pTablesText);
    static_cast<void>(m_stage.PlaySound("Snd_GameStart", 1, nullptr));
    m_nBeginGroup = m_stage.BeginGroup();
    PlayCenteredAnimation("animation_MatchBegin");
    static_cast<void>(m_stage.NextGroup());
    const engine::EngineEvent done =
        engine::MakeEngineEvent(m_stage.GetId(), CGameFrameView::CMD_VIEW_MATCH_BEGIN_DONE);
    // From full alpha, steps of -0.02 reach 0 after 50 steps; the done event tells the stage that
    // the fade has ended.
    static_cast<void>(m_stage.StartFade(m_pCentredAnimation, BEGIN_FADE_STEP, 0.0, 0, &done));
    static_cast<void>(m_stage.NextGroup());
    static_cast<void>(m_stage.StartShowHide(m_pWaitingPicture, engine::Toggle::On, nullptr));
    m_stage.EndGroup();
}

void CMatchWaitBoard::CancelBegin()
{
    if (m_nBeginGroup != 0)
        m_stage.CancelGroup(m_nBeginGroup);
    m_nBeginGroup = 0;
}

// A record that cannot be read, or a match already over, changes nothing. The flag decides what
// the text is: when nonzero, the name of a picture to loop in the centre, otherwise a line for the
// chat, which is skipped when empty. The tables line is updated in both cases, but only for a
// count above 0.
void CMatchWaitBoard::ShowTablesPlaying(std::span<const u8> record)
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
        // A name the skins lack leaves the waiting picture empty, as a missing board picture does.
        LoopWaitingPicture(tables.text);
        m_pWaitingPicture->MoveTo(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2);
        m_pWaitingPicture->Invalidate();
    }
    else if (!tables.text.empty())
    {
        // The message is built with rich-text tags, so the received text passes through
        // SafeOutsideText before it joins them.
        static_cast<void>(pApp->AddChatMessage(
            host::FormatText(" <z=kv系统通知><c=255> %s",
                             engine::SafeOutsideText(tables.text, engine::TextPath::RichText).c_str())));
    }
    if (m_pTablesText != nullptr && tables.nTables > 0)
    {
        m_pTablesText->SetText(FormatTablesPlaying(tables.nTables, tables.nPromoted));
        ShowAndInvalidate(m_pTablesText);
    }
}
