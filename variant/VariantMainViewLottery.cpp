// The main view's lottery, which the server switches on and off: the button in the bottom-left
// corner that sparkles while a draw is possible, the board with the counts, the prize box, the
// silver and phone prizes and the phone-number entry; and the commands of the view's two panels.
#include "engine/core/DefaultFont.h"
#include "engine/core/InputEvents.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/TweenActions.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/NumberText.h"
#include "frame_ui/controls/NodeVisibility.h"
#include "host/Clock.h"
#include "platform/frame/GameFrameApp.h"
#include "variant/LotteryFigures.h"
#include "variant/PhoneEdit.h"
#include "variant/PhoneInputBox.h"
#include "variant/VariantMainView.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>

namespace
{

// Builds the lottery panel hidden, then drives it from server records and the view's own commands.
// OnLotteryState shows or removes the corner button; a press on it asks for the counts, and
// OnLotteryCounts fills in the numbers, readies the prize box and opens the board. Opening the box
// sends a request, which OnLotteryBox answers with a silver prize or a phone prize and its number
// entry, before a delayed event readies the box again. The box button's enabled state doubles as
// the record that a draw is possible. Most parts hang on the board by links, so that moving the
// board moves them too.
constexpr const char* LOTTERY_BUTTON_PICTURE = "choujiang";
constexpr const char* SPARKLE_PICTURE = "choujiangdonghua";
constexpr const char* CLOSE_PICTURE = "btn_活动关闭";
constexpr const char* POINTS_DIGITS = "digit_抽奖数字红";
constexpr const char* PRIZE_DIGITS = "digit_获奖数字";
constexpr const char* SLASH_PICTURE = "斜杠";
constexpr const char* BOARD_PICTURE = "bit_LotteryBack";
constexpr const char* PROMPT_PICTURE = "prompt";
constexpr const char* TITLE_PICTURE = "title01";
constexpr const char* BOX_PICTURE = "btn_GotolotteryBox";
constexpr const char* SILVER_TITLE_PICTURE = "bit_silverTitle";
constexpr const char* PHONE_PANEL_PICTURE = "bit_phoneTextBack";
constexpr const char* PHONE_BOX_PICTURE = "textbox";
constexpr const char* PHONE_OK_PICTURE = "bit_phoneOK";
constexpr const char* OPEN_BOX_PICTURE = "bit_开宝箱";
constexpr const char* WAIT_PICTURE = "title_blank";
constexpr const char* WAIT_TEXT = "抽奖中,请稍候.....";

constexpr double BOARD_DEPTH = 70001.0;
// A part that shows and hides with the board, and one the panel shows and hides itself.
constexpr u32 LINK_FOLLOWS = engine::LINK_STANDARD;
// Showing is left out of these links, so a part attached this way must be shown and hidden by
// name. ShowLotteryBoard and HideLotteryBoard list such parts for that reason.
constexpr u32 LINK_OWN_SHOWING = engine::LINK_ROTATE | engine::LINK_SIZE | engine::LINK_Z | engine::LINK_MOVE;
// The build stops if the combined bits of the four flags change, so a change to the engine's flags
// cannot silently alter what these parts inherit.
static_assert(LINK_OWN_SHOWING == 0x18082);
// The depths above the board, and above the part a text or button stands on.
constexpr double ON_BOARD = 1.0;
// The order above the board is silver title 10, wait text 11, phone panel 100: the wait text
// covers the title it shares a centre with, and the phone panel covers both.
constexpr double SILVER_TITLE_DEPTH = 10.0;
constexpr double WAIT_DEPTH = 11.0;
constexpr double PHONE_PANEL_DEPTH = 100.0;
constexpr double ON_PART = 1.0;
constexpr double PHONE_BOX_VIEW_DEPTH = 0.02;
constexpr double SPARKLE_DEPTH = 1.0;

// Centres: the sparkle from the button's, the board's parts from its edges (left L, top T,
// bottom B) and centre (X, Y), the prizes from their panels' top left.
constexpr i32 SPARKLE_DX = -1;
constexpr i32 SPARKLE_DY = 2;
constexpr i32 LOTTERY_CLOSE_DX = 167;
constexpr i32 LOTTERY_CLOSE_DY = -205;
constexpr i32 AVAILABLE_FROM_L = 260;
constexpr i32 SLASH_DX = 26;
constexpr i32 COST_FROM_L = 320;
constexpr i32 POINTS_FROM_B = 156;
constexpr i32 REMAINING_FROM_L = 254;
constexpr i32 REMAINING_FROM_B = 130;
constexpr i32 SILVER_PRIZE_FROM_LEFT = 292;
constexpr i32 PHONE_PRIZE_FROM_LEFT = 264;
constexpr i32 PRIZE_FROM_TOP = 43;
constexpr i32 PROMPT_FROM_B = 206;
constexpr i32 TITLE_FROM_B = 416;
constexpr i32 BOX_FROM_T = 20;
constexpr i32 SILVER_ABOVE_Y = 150;
constexpr i32 PHONE_OK_FROM_BOTTOM = 76;
constexpr i32 LOTTERY_CORNER_GAP = 20;
constexpr i32 BOARD_BELOW_CENTRE = 40;

constexpr u32 WAIT_KEY = 0xFF00FF;
constexpr i32 WAIT_FONT_SIZE = 15;
constexpr i32 WAIT_WEIGHT = 400;
constexpr u32 WAIT_COLOR = 0xFFFFFF;
constexpr i32 WAIT_TEXT_ABOVE = 10;

constexpr i32 PRIZE_SILVER = 1;
constexpr i32 ENDLESS = -1;
constexpr u32 OPEN_BOX_INTERVAL = 100;
constexpr u32 MS_PER_SECOND = 1000;
constexpr u32 LOTTERY_BUTTON_USER_VALUE = 1;
constexpr std::array<u32, 4> BOARD_MOUSE_EVENTS = {engine::EV_MOUSE_ENTER, engine::EV_MOUSE_LEAVE,
                                                   engine::EV_LBUTTON_DOWN, engine::EV_LBUTTON_CLICK};

// Moved to the point, at the depth, and attached to its owner.
void Place(engine::EngineNode* pNode, double x, double y, double fDepth, engine::EngineNode& owner, u32 nLink)
{
    // The point and depth are absolute, so callers add the owner's edges and depth themselves, and
    // both are set before the link is made. A part that could not be created is skipped.
    if (pNode == nullptr)
        return;
    pNode->MoveTo(x, y);
    pNode->SetZ(fDepth);
    static_cast<void>(owner.AttachChild(pNode, nLink));
}

[[nodiscard]] bool IsShownPart(const engine::EngineNode* pNode)
{
    return pNode != nullptr && pNode->IsShown();
}

// The redraw is asked for here, so that callers need not remember it when the enabled look
// changes.
void EnablePart(engine::Control* pControl, engine::Toggle on)
{
    if (pControl == nullptr)
        return;
    pControl->Enable(on);
    pControl->Invalidate();
}

[[nodiscard]] engine::Toggle ToggleOf(bool bOn)
{
    return bOn ? engine::Toggle::On : engine::Toggle::Off;
}

void SetNumber(engine::NumberText* pText, i32 nValue)
{
    if (pText != nullptr)
        pText->SetValue(nValue);
}

// A server's seconds as milliseconds that cannot wrap; none below 0.
[[nodiscard]] u32 DelayMs(i32 nSeconds)
{
    // 3 seconds give 3000 and -5 gives 0. The largest u32 divided by 1000 is 4294967, so 5000000
    // seconds are held to 4294967, which gives 4294967000.
    const u32 nHeld =
        std::min(static_cast<u32>(std::max(nSeconds, 0)), std::numeric_limits<u32>::max() / MS_PER_SECOND);
    return nHeld * MS_PER_SECOND;
}

} // namespace

void CVariantMainView::Create()
{
    // The base view is created first, as the panel's objects are added to it.
    CMahjongView::Create();
    BuildLotteryPanel();
}

// Pictures start hidden. One attached with LINK_FOLLOWS, such as the slash or the title, is not
// shown by name afterwards: it appears when its owner does.
engine::ImagePrimitive* CVariantMainView::MakeLotteryPicture(const char* pName)
{
    engine::ImagePrimitive* pPicture = CreateImage(FindResource(pName, 0));
    if (pPicture != nullptr)
        pPicture->Hide();
    return pPicture;
}

// Digits are not hidden here as pictures are. Each number text is attached with LINK_FOLLOWS to
// the board, the silver title or the phone panel, and those are hidden at the end of the build.
engine::NumberText* CVariantMainView::MakeLotteryDigits(const char* pDigits)
{
    auto* pText = AddObject(std::make_unique<engine::NumberText>());
    if (pText != nullptr)
        pText->CreateDigits(pDigits, 0);
    return pText;
}

// The press is addressed to this view's own id and comes back through OnPanelCommand as nCommand.
engine::Button* CVariantMainView::MakeLotteryButton(const char* pName, u32 nCommand)
{
    return CreateButton(pName, engine::MakeEngineEvent(GetId(), nCommand), nullptr, LOTTERY_BUTTON_USER_VALUE,
                        engine::BUTTON_ENTER_KEY, 0);
}

void CVariantMainView::BuildLotteryPanel()
{
    m_pLotteryButton = MakeLotteryButton(LOTTERY_BUTTON_PICTURE, CMD_VAR_LOTTERY);
    m_pLotterySparkle = MakeLotteryPicture(SPARKLE_PICTURE);
    // The sparkle takes its place from the button, so the button has to exist first; from then on
    // it moves with the button and needs no layout of its own.
    if (m_pLotteryButton != nullptr)
        Place(m_pLotterySparkle, m_pLotteryButton->GetX() + SPARKLE_DX, m_pLotteryButton->GetY() + SPARKLE_DY,
              m_pLotteryButton->GetZ() + SPARKLE_DEPTH, *m_pLotteryButton, LINK_FOLLOWS);
    m_pLotteryBoard = MakeLotteryPicture(BOARD_PICTURE);
    if (m_pLotteryBoard == nullptr)
        return;
    engine::ImagePrimitive& board = *m_pLotteryBoard;
    // The board takes the mouse, so that nothing under it is pressed through it.
    board.SetInteractive(engine::Toggle::On);
    for (const u32 nTrigger : BOARD_MOUSE_EVENTS)
        board.BindEvent(nTrigger, GetId(), 0, 0, 0);
    // The edges are read once, where the board stands at creation. Parts are placed around that
    // spot and the links carry them when LayoutLotteryPanel moves the board, so a new part needs
    // its offset from these values and not from the screen.
    const double L = board.GetLeft();
    const double T = board.GetTop();
    const double B = board.GetBottom();
    const double X = board.GetX();
    const double Y = board.GetY();
    const double z = board.GetZ();

    m_pLotterySilverTitle = MakeLotteryPicture(SILVER_TITLE_PICTURE);
    Place(m_pLotterySilverTitle, X, Y - SILVER_ABOVE_Y, z + SILVER_TITLE_DEPTH, board, LINK_OWN_SHOWING);
    m_pLotterySilverText = MakeLotteryDigits(PRIZE_DIGITS);
    // The digits are measured from the title's top left corner, so the title must already have
    // been placed.
    if (m_pLotterySilverTitle != nullptr)
        Place(m_pLotterySilverText, m_pLotterySilverTitle->GetLeft() + SILVER_PRIZE_FROM_LEFT,
              m_pLotterySilverTitle->GetTop() + PRIZE_FROM_TOP, m_pLotterySilverTitle->GetZ() + ON_PART,
              *m_pLotterySilverTitle, LINK_FOLLOWS);
    MakePhonePanel();
    m_pLotteryBoxButton = MakeLotteryButton(BOX_PICTURE, CMD_VAR_LOTTERY_BOX);
    Place(m_pLotteryBoxButton, X, T + BOX_FROM_T, z + ON_BOARD, board, LINK_OWN_SHOWING);
    // The opening picture stands exactly where the box button does. The two take turns:
    // OpenLotteryBox swaps the button for the picture, and OnLotteryBoxReady swaps them back.
    m_pLotteryOpenBox = MakeLotteryPicture(OPEN_BOX_PICTURE);
    Place(m_pLotteryOpenBox, X, T + BOX_FROM_T, z + ON_BOARD, board, LINK_OWN_SHOWING);
    m_pLotteryAvailText = MakeLotteryDigits(POINTS_DIGITS);
    Place(m_pLotteryAvailText, L + AVAILABLE_FROM_L, B - POINTS_FROM_B, z + ON_BOARD, board, LINK_FOLLOWS);
    m_pLotterySlash = MakeLotteryPicture(SLASH_PICTURE);
    // The slash is measured from the board's centre while the numbers on both sides of it are
    // measured from the left edge, so a board picture of another width would shift them apart.
    Place(m_pLotterySlash, X + SLASH_DX, B - POINTS_FROM_B, z + ON_BOARD, board, LINK_FOLLOWS);
    m_pLotteryCostText = MakeLotteryDigits(POINTS_DIGITS);
    Place(m_pLotteryCostText, L + COST_FROM_L, B - POINTS_FROM_B, z + ON_BOARD, board, LINK_FOLLOWS);
    m_pLotteryLeftText = MakeLotteryDigits(POINTS_DIGITS);
    Place(m_pLotteryLeftText, L + REMAINING_FROM_L, B - REMAINING_FROM_B, z + ON_BOARD, board, LINK_FOLLOWS);
    m_pLotteryPrompt = MakeLotteryPicture(PROMPT_PICTURE);
    Place(m_pLotteryPrompt, X, B - PROMPT_FROM_B, z + ON_BOARD, board, LINK_OWN_SHOWING);
    m_pLotteryTitle = MakeLotteryPicture(TITLE_PICTURE);
    Place(m_pLotteryTitle, X, B - TITLE_FROM_B, z + ON_BOARD, board, LINK_FOLLOWS);
    m_pLotteryClose = MakeLotteryButton(CLOSE_PICTURE, CMD_VAR_ACTIVITY_CLOSE);
    Place(m_pLotteryClose, X + LOTTERY_CLOSE_DX, Y + LOTTERY_CLOSE_DY, z + ON_BOARD, board, LINK_FOLLOWS);
    MakeLotteryWaitText();
    Place(m_pLotteryWait, X, Y - SILVER_ABOVE_Y, z + WAIT_DEPTH, board, LINK_OWN_SHOWING);

    // The board is raised after its parts are attached, so that the depth link carries them up
    // with it. Raised before, with the old depth still in z, the parts would be left far beneath
    // it.
    board.SetTopLayer();
    board.SetZ(BOARD_DEPTH);
    // The box is ready when the counts say so, the phone's OK when it holds a mobile number.
    EnablePart(m_pLotteryBoxButton, engine::Toggle::Off);
    EnablePart(m_pLotteryPhoneOk, engine::Toggle::Off);
    // Nothing of the panel shows until the server switches the lottery on.
    for (engine::EngineNode* pPart : std::initializer_list<engine::EngineNode*>{
             m_pLotteryPhoneBack, m_pLotteryBoard, m_pLotteryButton, m_pLotterySparkle, m_pLotteryPrompt,
             m_pLotteryBoxButton, m_pLotteryOpenBox, m_pLotterySilverTitle, m_pLotteryWait})
        HideAndInvalidate(pPart);
}

// Needs the board, from which the panel takes its centre and depth, and must run before the board
// is raised, so that the panel rises with it.
void CVariantMainView::MakePhonePanel()
{
    m_pLotteryPhoneBack = MakeLotteryPicture(PHONE_PANEL_PICTURE);
    if (m_pLotteryPhoneBack == nullptr || m_pLotteryBoard == nullptr)
        return;
    engine::ImagePrimitive& panel = *m_pLotteryPhoneBack;
    Place(&panel, m_pLotteryBoard->GetX(), m_pLotteryBoard->GetY(),
          m_pLotteryBoard->GetZ() + PHONE_PANEL_DEPTH, *m_pLotteryBoard, LINK_OWN_SHOWING);
    m_pLotteryPhoneBox = AddObject(std::make_unique<CPhoneInputBox>());
    if (m_pLotteryPhoneBox != nullptr)
    {
        m_pLotteryPhoneBox->SetZ(GetZ() + PHONE_BOX_VIEW_DEPTH);
        // The entry stops at the length IsMobileNumber asks for, so a complete number is also the
        // longest one that can be typed.
        m_pLotteryPhoneBox->SetMaxLength(static_cast<i32>(MOBILE_NUMBER_DIGITS));
        m_pLotteryPhoneBox->SetBackground(PHONE_BOX_PICTURE);
        // The callback is a plain function that receives just the text, which is why
        // OnPhoneTextChanged finds the view through the app.
        if (CPhoneEdit* pEdit = m_pLotteryPhoneBox->GetPhoneEdit())
            pEdit->SetChangeCallback(OnPhoneTextChanged);
        Place(m_pLotteryPhoneBox, panel.GetX(), panel.GetY(), panel.GetZ() + ON_PART, panel, LINK_FOLLOWS);
    }
    m_pLotteryPhonePrizeText = MakeLotteryDigits(PRIZE_DIGITS);
    Place(m_pLotteryPhonePrizeText, panel.GetLeft() + PHONE_PRIZE_FROM_LEFT, panel.GetTop() + PRIZE_FROM_TOP,
          panel.GetZ() + ON_PART, panel, LINK_FOLLOWS);
    m_pLotteryPhoneOk = MakeLotteryButton(PHONE_OK_PICTURE, CMD_VAR_LOTTERY_PHONE_OK);
    Place(m_pLotteryPhoneOk, panel.GetX(), panel.GetBottom() - PHONE_OK_FROM_BOTTOM, panel.GetZ() + ON_PART,
          panel, LINK_FOLLOWS);
}

void CVariantMainView::MakeLotteryWaitText()
{
    const engine::ResourceRecord picture = FindResource(WAIT_PICTURE, 0);
    // A picture without a size still gives a text surface of 1 by 1, not an empty one.
    m_pLotteryWait = CreateText(std::max(picture.width, 1), std::max(picture.height, 1), WAIT_KEY);
    if (m_pLotteryWait == nullptr)
        return;
    // The picture goes on first because the text is drawn over it on the same surface.
    m_pLotteryWait->DrawPicture(picture, 0, 0, picture.width, picture.height);
    m_pLotteryWait->SetFont(WAIT_FONT_SIZE, WAIT_WEIGHT, engine::DEFAULT_FONT_FACE);
    m_pLotteryWait->SetPenColor(WAIT_COLOR, 1.0);
    m_pLotteryWait->DrawTextCentered(picture.width / 2, picture.height / 2 - WAIT_TEXT_ABOVE, WAIT_TEXT,
                                     engine::TextPrimitive::Markup::Plain);
}

// Moves just the button and the board, as the links bring the other parts along. It is called
// again after the button is shown, so that the button stands in its corner for the current view
// size.
void CVariantMainView::LayoutLotteryPanel()
{
    engine::Rect area;
    GetRect(area);
    if (m_pLotteryButton != nullptr)
    {
        // Half the button plus the gap: at left edge 0 a button 120 wide gets x = 60 + 20 = 80,
        // which leaves 20 free beside it. The vertical place is counted up from the bottom edge in
        // the same way.
        m_pLotteryButton->MoveTo(
            area.left + static_cast<i32>(m_pLotteryButton->GetWidth()) / 2 + LOTTERY_CORNER_GAP,
            area.bottom - static_cast<i32>(m_pLotteryButton->GetHeight()) / 2 - LOTTERY_CORNER_GAP);
        m_pLotteryButton->Invalidate();
    }
    if (m_pLotteryBoard != nullptr)
    {
        // A view from 0 to 600 in height puts the board's centre at 300 + 40 = 340.
        m_pLotteryBoard->MoveTo(area.left + (area.right - area.left) / 2,
                                area.top + (area.bottom - area.top) / 2 + BOARD_BELOW_CENTRE);
        m_pLotteryBoard->Invalidate();
    }
}

// Brings the board to its counting state: the prompt and the box button come up, and a prize or an
// opened box left from an earlier draw is put away.
void CVariantMainView::ShowLotteryBoard()
{
    for (engine::EngineNode* pPart : {static_cast<engine::EngineNode*>(m_pLotteryBoard),
                                      static_cast<engine::EngineNode*>(m_pLotteryPrompt),
                                      static_cast<engine::EngineNode*>(m_pLotteryBoxButton)})
        ShowAndInvalidate(pPart);
    for (engine::EngineNode* pPart : {m_pLotteryPhoneBack, m_pLotterySilverTitle, m_pLotteryOpenBox})
        HideAndInvalidate(pPart);
}

// The parts with their own showing are listed one by one, because hiding the board does not hide
// them. The corner button is not among them, so the board can be opened again.
void CVariantMainView::HideLotteryBoard()
{
    for (engine::EngineNode* pPart : std::initializer_list<engine::EngineNode*>{
             m_pLotteryBoard, m_pLotteryPhoneBack, m_pLotterySilverTitle, m_pLotteryPrompt, m_pLotteryWait,
             m_pLotteryOpenBox, m_pLotteryBoxButton})
        HideAndInvalidate(pPart);
}

// Hiding alone would leave the endless animation running. Cancelling it by the object's id also
// means that ShowLotteryButton, which calls this first, does not start a second loop on top of the
// old one.
void CVariantMainView::StopLotterySparkle()
{
    if (m_pLotterySparkle == nullptr)
        return;
    HideAndInvalidate(m_pLotterySparkle);
    CancelObjectActions(m_pLotterySparkle->GetId());
}

void CVariantMainView::ShowLotteryButton(engine::Toggle sparkle)
{
    ShowAndInvalidate(m_pLotteryButton);
    // The sparkle shows with the button; it stays, looping, only while a draw is possible.
    StopLotterySparkle();
    if (sparkle == engine::Toggle::Off || m_pLotterySparkle == nullptr)
        return;
    ShowAndInvalidate(m_pLotterySparkle);
    static_cast<void>(StartFrameAnimation(m_pLotterySparkle, engine::FRAME_PLAY, ENDLESS, 0, 0, nullptr));
}

// No separate flag is kept for a possible draw: the box button's state is the answer. A missing
// button counts as no draw, and so does the time while the box waits for its delay.
bool CVariantMainView::IsLotteryBoxEnabled() const
{
    return m_pLotteryBoxButton != nullptr && m_pLotteryBoxButton->IsInteractive();
}

// The lottery is marked as on even during a game, but the corner button is then left as it is. The
// sparkle follows the number of draws: 0 shows the button plain, 1 or more adds the loop.
void CVariantMainView::UpdateLotteryButton(i32 nDraws)
{
    m_bLotteryEnabled = 1;
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp != nullptr && pApp->IsGamePlaying())
        return;
    ShowLotteryButton(ToggleOf(nDraws > 0));
    LayoutLotteryPanel();
}

// The sparkle is judged from the box button, as no count comes with this call. Whether the lottery
// is on at all is not tested here, so that decision is the caller's.
void CVariantMainView::SetLotteryButtonVisible(i32 bShow)
{
    if (bShow == 0)
    {
        HideAndInvalidate(m_pLotteryButton);
        StopLotterySparkle();
        return;
    }
    ShowLotteryButton(ToggleOf(IsLotteryBoxEnabled()));
    LayoutLotteryPanel();
}

void CVariantMainView::OnLotteryState(const LotteryStateRecord& record)
{
    // A negative state switches the lottery off at once, even in the middle of a game, and closes
    // an open board. 0 and above switch it on, but during a game that sets just the flag.
    if (record.nState < 0)
    {
        m_bLotteryEnabled = 0;
        HideLotteryBoard();
        HideAndInvalidate(m_pLotteryButton);
        StopLotterySparkle();
        LayoutLotteryPanel();
        return;
    }
    m_bLotteryEnabled = 1;
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp != nullptr && pApp->IsGamePlaying())
        return;
    ShowLotteryButton(ToggleOf(IsLotteryBoxEnabled()));
    LayoutLotteryPanel();
}

void CVariantMainView::ShowLotteryCounts(const LotteryCountsRecord& counts)
{
    const LotteryFigures figures = DeriveLotteryFigures(counts);
    SetNumber(m_pLotteryLeftText, figures.nRemaining);
    SetNumber(m_pLotteryAvailText, figures.nAvailable);
    SetNumber(m_pLotteryCostText, figures.nCost);
}

// Readiness is decided when the delay starts and travels in the event's p1. When the time is up
// OnLotteryBoxReady applies that answer and does not work it out again, so counts arriving
// meanwhile do not change the event already under way.
void CVariantMainView::StartBoxReadyDelay(i32 nSeconds, engine::Toggle ready)
{
    const engine::EngineEvent event =
        engine::MakeEngineEvent(GetId(), CMD_VAR_LOTTERY_BOX_READY, ready == engine::Toggle::On ? 1 : 0);
    static_cast<void>(StartDelay(DelayMs(nSeconds), &event));
}

void CVariantMainView::OnLotteryCounts(const LotteryCountsRecord& record)
{
    static constexpr int RECHECK = 0;
    static constexpr int WAIT = 1;
    const LotteryFigures figures = DeriveLotteryFigures(record);
    // Word 0 is kept for later: it is the pause OnLotteryBox sets after a prize. Word 1 is the
    // wait before the box can be opened now. With words 5 and 3 the box is readied after 3000 ms,
    // and after the next prize 5000 ms pass.
    m_nLotteryRecheckDelay = record.aWords[RECHECK];
    ShowLotteryCounts(record);
    const bool bBoardShown = IsShownPart(m_pLotteryBoard);
    if (record.aWords[WAIT] > 0)
    {
        // While the wait runs the button is visible but disabled, and the delayed event enables it
        // if the counts allowed a draw. Without a wait the same result is applied at once.
        EnablePart(m_pLotteryBoxButton, engine::Toggle::Off);
        if (bBoardShown)
            ShowAndInvalidate(m_pLotteryBoxButton);
        HideAndInvalidate(m_pLotteryOpenBox);
        StartBoxReadyDelay(record.aWords[WAIT], ToggleOf(figures.bReady));
    }
    else
        OnLotteryBoxReady(figures.bReady ? 1 : 0);
    UpdateLotteryButton(figures.nDrawsNow);
    // The board opens here, after the numbers are set, because this record is what the query from
    // OnLotteryButton waits for.
    ShowLotteryBoard();
}

void CVariantMainView::OnLotteryBox(const LotteryBoxRecord& record)
{
    const CGameFrameApp* pApp = GetFrameApp();
    // A prize record for another user is dropped before anything on the panel changes.
    if (pApp == nullptr || static_cast<i32>(record.nUserId) != pApp->GetMyUserId())
        return;
    HideAndInvalidate(m_pLotteryWait);
    const bool bBoardShown = IsShownPart(m_pLotteryBoard);
    // Kind 1 is silver; every other value takes the phone branch. The amount is written in both
    // cases, but the prize comes up just when the board is open, so a player who closed it
    // meanwhile is not interrupted.
    if (record.nPrizeKind == PRIZE_SILVER)
    {
        SetNumber(m_pLotterySilverText, record.nPrizeAmount);
        if (bBoardShown)
            ShowAndInvalidate(m_pLotterySilverTitle);
    }
    else
    {
        SetNumber(m_pLotteryPhonePrizeText, record.nPrizeAmount);
        if (bBoardShown)
        {
            ShowAndInvalidate(m_pLotteryPhoneBack);
            if (m_pLotteryPhoneBox != nullptr)
                m_pLotteryPhoneBox->Clear();
            // The entry has just been emptied, so OK is switched off until OnPhoneTextChanged sees
            // a complete number.
            EnablePart(m_pLotteryPhoneOk, engine::Toggle::Off);
        }
    }
    HideAndInvalidate(m_pLotteryPrompt);
    ShowLotteryCounts(record.counts);
    EnablePart(m_pLotteryBoxButton, engine::Toggle::Off);
    const LotteryFigures figures = DeriveLotteryFigures(record.counts);
    // The prize and the opened box stay in view during this pause, which was given by the last
    // counts record. The event then removes the opened box and puts the button back, enabled if
    // these new counts still allow a draw.
    StartBoxReadyDelay(m_nLotteryRecheckDelay, ToggleOf(figures.bReady));
    UpdateLotteryButton(figures.nDrawsNow);
}

u32 CVariantMainView::GetLotteryTick() const
{
    return host::GetTickCount32();
}

// The whole message body is the chair number, copied as raw bytes. The result of sending is
// dropped, so callers learn the outcome just from the server's reply record.
void CVariantMainView::SendLotteryChairMessage(u32 nMessageId)
{
    const i32 nChair = MyChair();
    std::array<u8, sizeof(nChair)> data{};
    std::memcpy(data.data(), &nChair, sizeof(nChair));
    static_cast<void>(SendGameMessage(nMessageId, data, 0));
}

void CVariantMainView::OnLotteryButton()
{
    if (IsShownPart(m_pLotteryBoard))
    {
        HideLotteryBoard();
        return;
    }
    const u32 nNow = GetLotteryTick();
    // A stored tick of 0 means that nothing was asked yet. The difference is unsigned, so it
    // survives the counter's wrap: from 0xFFFFFF00 to 0x00000100 it is 0x200, or 512 ms. Inside
    // the window the board opens with the figures it already has, and the server is not asked
    // again.
    if (m_dwLotteryQueryTick != 0 && nNow - m_dwLotteryQueryTick < LOTTERY_QUERY_WINDOW_MS)
    {
        ShowLotteryBoard();
        return;
    }
    // The board opens when the counts come.
    m_dwLotteryQueryTick = nNow;
    SendLotteryChairMessage(REQ_LOTTERY_QUERY);
}

// The opening animation and the wait text cover the time until OnLotteryBox arrives, which takes
// the text away. The animation has no end of its own and is hidden by OnLotteryBoxReady.
void CVariantMainView::OpenLotteryBox()
{
    if (m_pLotteryOpenBox != nullptr)
    {
        ShowAndInvalidate(m_pLotteryOpenBox);
        static_cast<void>(StartFrameAnimation(m_pLotteryOpenBox, engine::FRAME_PLAY_STAY, ENDLESS, 0,
                                              OPEN_BOX_INTERVAL, nullptr));
    }
    ShowAndInvalidate(m_pLotteryWait);
    // The button is off before the request goes out, so a second press cannot ask for another
    // draw. This also makes IsLotteryBoxEnabled false, so a button shown in the meantime has no
    // sparkle.
    EnablePart(m_pLotteryBoxButton, engine::Toggle::Off);
    HideAndInvalidate(m_pLotteryBoxButton);
    SendLotteryChairMessage(REQ_LOTTERY_OPEN_BOX);
}

// Enabling happens even with the board closed, because the corner button's sparkle reads that
// state. Just the showing of the box button and the prompt depends on an open board.
void CVariantMainView::OnLotteryBoxReady(i32 bReady)
{
    EnablePart(m_pLotteryBoxButton, ToggleOf(bReady != 0));
    // The prompt is taken away first and returns when the box is ready and the board open, so one
    // from an earlier draw does not stay beside a disabled box.
    HideAndInvalidate(m_pLotteryPrompt);
    if (IsShownPart(m_pLotteryBoard))
    {
        ShowAndInvalidate(m_pLotteryBoxButton);
        if (bReady != 0)
            ShowAndInvalidate(m_pLotteryPrompt);
    }
    HideAndInvalidate(m_pLotteryOpenBox);
}

// Tests the form alone: the exact length and the digits 0 to 9. A space, a plus sign or a dash
// makes it false, and so does an empty text.
bool CVariantMainView::IsMobileNumber(std::string_view text)
{
    return text.size() == MOBILE_NUMBER_DIGITS &&
           std::ranges::all_of(text, [](char ch) { return ch >= '0' && ch <= '9'; });
}

void CVariantMainView::SendLotteryPhone()
{
    if (m_pLotteryPhoneBox == nullptr)
        return;
    const std::string number = m_pLotteryPhoneBox->GetText();
    // An invalid number never goes, even when the command comes with the OK button disabled.
    if (!IsMobileNumber(number))
        return;
    // The closing zero byte is sent along, hence size() + 1. The bytes belong to the local string,
    // which outlives the call.
    const auto* pBytes = reinterpret_cast<const u8*>(number.c_str());
    static_cast<void>(SendGameMessage(REQ_LOTTERY_PHONE, {pBytes, number.size() + 1}, 0));
    // The board closes as soon as the number is sent, without waiting for an answer.
    HideLotteryBoard();
}

// Returns true for a command handled here and false for any other code, so the caller can tell
// which ones are still open.
bool CVariantMainView::OnPanelCommand(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case CMD_VAR_QRCODE:
        ToggleQrPanel();
        return true;
    case CMD_VAR_QRCODE_CLOSE:
        CloseQrPanel();
        return true;
    case CMD_VAR_QRCODE_SITE:
        OpenAppPage();
        return true;
    case CMD_VAR_CHANGE_TABLE:
        OnChangeTable();
        return true;
    case CMD_VAR_AUTOCLOSE_WARN_10S:
        OnAutoCloseWarn10();
        return true;
    case CMD_VAR_AUTOCLOSE_WARN_5S:
        OnAutoCloseWarn5();
        return true;
    case CMD_VAR_AUTOCLOSE:
        OnAutoClose();
        return true;
    case CMD_VAR_LOTTERY:
        OnLotteryButton();
        return true;
    case CMD_VAR_LOTTERY_PHONE_OK:
        SendLotteryPhone();
        return true;
    case CMD_VAR_LOTTERY_BOX:
        OpenLotteryBox();
        return true;
    case CMD_VAR_LOTTERY_BOX_READY:
        // p1 carries the readiness that StartBoxReadyDelay stored, brought back to 0 or 1.
        OnLotteryBoxReady(event.p1 != 0 ? 1 : 0);
        return true;
    case CMD_VAR_ACTIVITY_CLOSE:
        HideLotteryBoard();
        return true;
    default:
        return false;
    }
}

// Runs at a change of the phone entry's text and sets the OK button to match it. If the app is
// gone or its main game is not this view, the cast gives null and nothing happens.
void OnPhoneTextChanged(std::string_view text)
{
    CGameFrameApp* pApp = GetFrameApp();
    const auto* pView = pApp != nullptr ? dynamic_cast<CVariantMainView*>(pApp->GetMainGame()) : nullptr;
    if (pView != nullptr)
        EnablePart(pView->GetLotteryPhoneOk(), ToggleOf(CVariantMainView::IsMobileNumber(text)));
}
