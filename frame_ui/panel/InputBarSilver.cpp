/*
 * Brings the carried silver to a chosen amount by moving the difference to or from the safe box,
 * and builds the menu and dialogs for it. SetCarriedSilver compares the target with the seat's
 * silver, then saves the excess or asks for a key challenge. With a challenge the take waits: the
 * key dialog's answer comes back through OnEvent to TakeSilver, which picks up the stored pending
 * target. The menu and dialogs are made on first use and found again by id. The presets in
 * m_amounts supply the menu's captions, its clicks and the set-deposit dialog.
 */
#include "engine/core/InputEvents.h"
#include "engine/objects/Container.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/FrameAccessors.h"
#include "frame_ui/controls/PopupMenu.h"
#include "frame_ui/controls/PopupMenuItem.h"
#include "frame_ui/controls/TemplateDialog.h"
#include "frame_ui/panel/InputBar.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/safebox/KeyResultDlg.h"
#include "frame_ui/safebox/RecentAmounts.h"
#include "frame_ui/safebox/SafeBoxCommands.h"
#include "frame_ui/safebox/SafeBoxDlg.h"
#include "frame_ui/safebox/SetDepositDlg.h"
#include "host/Profile.h"
#include "host/TextFormat.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/PlayerRecords.h"

#include <memory>

// The quick-set silver menu above the input bar and the safe-box dialogs it opens. Every
// transfer is a synchronous request: the UI thread waits while the wait text shows.

namespace
{

constexpr i32 MENU_FONT_SIZE = 12;
constexpr DepositMenuColors MENU_COLORS = {.nBack = 0xBEDCD2,
                                           .nBorder = 0xA503C,
                                           .nHover = 0x55C8E1,
                                           .nPressed = 0x6000,
                                           .nSeparatorDark = 0xAFC8BE,
                                           .nSeparatorLight = 0xC8E6DC};
constexpr i32 MENU_SEPARATOR_INSET = 1;
// Item indices follow the order of the AddItem calls in MakeDepositMenu: the six amounts are 0 to
// 5, then come these two. They must change together with that order.
constexpr std::size_t SET_SILVER_ITEM = 6;
constexpr std::size_t SAFEBOX_ITEM = 7;
constexpr const char* OPEN_TIP = "正在打开保险箱，请稍等......";
constexpr const char* OPEN_FAILED_TEXT = "保险箱打开失败。";
constexpr const char* TAKE_TIP = "正在取银子，请您稍等......";
constexpr const char* SAVE_TIP = "正在存银子，请您稍候......";
constexpr const char* KEY_TIP = "正在查询保护密码，请稍等......";
constexpr const char* EQUAL_TEXT = "当前银子等于设定值。";

[[nodiscard]] std::string GetGameName()
{
    const CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr ? pApp->GetGameName() : std::string();
}

// Without an application object the answer is no, which switches the preset amounts off.
[[nodiscard]] bool QuickTransfersAllowed()
{
    const CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr && pApp->IsRoomConfig1000000();
}

void ShowAtCentre(engine::EngineObject& dialog)
{
    dialog.MoveTo(dialog.GetScreenWidth() / 2, dialog.GetScreenHeight() / 2);
    // The qualified name calls the node's plain Show and passes by the dialogs' own Show, which
    // the open methods call once, when they make a dialog.
    dialog.engine::EngineNode::Show();
    dialog.Invalidate();
}

} // namespace

std::array<i32, 6> ParseQuickAmounts(const std::array<std::string, 6>& texts)
{
    // The last text alone decides between the defaults and the file. An empty text among the first
    // five is read like the others as long as the last one is filled.
    if (texts[5].empty())
        return CInputBar::DEFAULT_AMOUNTS;
    std::array<i32, 6> amounts{};
    for (std::size_t i = 0; i < amounts.size(); ++i)
        amounts[i] = ReadAmountText(texts[i]);
    return amounts;
}

void CInputBar::LoadQuickDepositAmounts()
{
    const CGameFrameApp* pApp = GetFrameApp();
    const std::string file = pApp != nullptr ? pApp->GetUserDataPath() : std::string();
    std::array<std::string, AMOUNT_COUNT> texts;
    for (std::size_t i = 0; i < AMOUNT_COUNT; ++i)
    {
        // Keeps at most 31 characters, as a 32-character buffer with its terminator would. The
        // empty default lets ParseQuickAmounts notice a missing Fix5.
        texts[i] = host::GetProfileString(QUICK_AMOUNT_SECTION,
                                          host::FormatText("Fix%d", static_cast<int>(i)), "", file)
                       .substr(0, QUICK_TEXT_SIZE - 1);
    }
    m_amounts = ParseQuickAmounts(texts);
}

void CInputBar::CreateDepositMenu(i32 nWidth, i32 nHeight)
{
    MakeDepositMenu(nWidth, nHeight, MENU_COLORS);
}

// Builds the menu once; a later call returns at once, even with another size or other colours. The
// captions come from m_amounts, so the presets should be loaded before this, or FormatAmountLabels
// called after loading them.
void CInputBar::MakeDepositMenu(i32 nWidth, i32 nHeight, const DepositMenuColors& colors)
{
    if (m_nMenuId != 0)
        return;
    auto* pMenu = AddObject(std::make_unique<CPopupMenu>());
    if (pMenu == nullptr)
        return;
    m_nMenuId = pMenu->GetId();
    pMenu->Create(nWidth + 2, nHeight, MENU_FONT_SIZE, colors.nBack);
    pMenu->SetFocusable(engine::Toggle::On);
    pMenu->SetZ(GetZ() + MENU_Z_ABOVE);
    for (std::size_t i = 0; i < AMOUNT_COUNT; ++i)
    {
        // The event carries the index, not the amount. OnEvent reads m_amounts when the click
        // arrives, so reloaded presets apply without rebuilding the menu.
        const engine::EngineEvent click = engine::MakeEngineEvent(GetId(), CMD_INPUTBAR_AMOUNT, i);
        pMenu->AddItem(host::FormatText("%d 两", m_amounts[i]), &click, 0, 0, engine::Toggle::Off);
        (void)pMenu->MarkLastItem();
    }
    const engine::EngineEvent setSilver = engine::MakeEngineEvent(GetId(), CMD_INPUTBAR_SET_SILVER);
    pMenu->AddItem("快速设银", &setSilver, 0, 0, engine::Toggle::Off);
    (void)pMenu->MarkLastItem();
    // The last item is not followed by MarkLastItem, unlike the seven before it.
    const engine::EngineEvent safeBox = engine::MakeEngineEvent(GetId(), CMD_INPUTBAR_SAFEBOX);
    pMenu->AddItem("保 险 箱", &safeBox, 0, 0, engine::Toggle::Off);
    pMenu->SetBorderColor(colors.nBorder);
    pMenu->SetItemColors(colors.nBack, colors.nHover, colors.nPressed);
    pMenu->CenterItemTexts();
    pMenu->SetSeparatorColors(colors.nSeparatorDark, colors.nSeparatorLight);
    pMenu->SetItemInset(MENU_SEPARATOR_INSET);
    // Losing the focus is reported to the bar, whose handler brings the silver button's checked
    // state up to date.
    pMenu->BindEvent(engine::EV_FOCUS_LOST, GetId(), CMD_INPUTBAR_MENU_FOCUS_LOST, 0, 0);
    for (const auto& [nIndex, picture] :
         {std::pair{SET_SILVER_ITEM, "快速设银图标"}, std::pair{SAFEBOX_ITEM, "保险箱图标"}})
    {
        if (CPopupMenuItem* pItem = pMenu->GetItem(static_cast<int>(nIndex)))
        {
            pItem->SetIcon(FindResource(picture, 0));
            // The item is drawn again so that the icon just set appears on it.
            pItem->Draw(CPopupMenuItem::DRAW_NORMAL);
        }
    }
    pMenu->Hide();
    // Runs after the items exist, to apply the switched-off state where quick transfers are not
    // allowed.
    FormatAmountLabels();
}

// Rewrites the six captions from m_amounts, so it can be called again whenever the presets change;
// before the menu exists it does nothing.
void CInputBar::FormatAmountLabels()
{
    CPopupMenu* pMenu = GetDepositMenu();
    if (pMenu == nullptr)
        return;
    for (std::size_t i = 0; i < AMOUNT_COUNT; ++i)
    {
        if (CPopupMenuItem* pItem = pMenu->GetItem(static_cast<int>(i)))
            pItem->SetCaption(host::FormatText("%d 两", m_amounts[i]));
    }
    // New captions may differ in width, so the texts are centred again.
    pMenu->CenterItemTexts();
    // Where quick transfers are not allowed the amounts are switched off; a later room that
    // allows them does not switch them on again.
    if (QuickTransfersAllowed())
        return;
    // The loop ends at the sixth amount, so the set-silver and safe-box items stay enabled.
    for (std::size_t i = 0; i < AMOUNT_COUNT; ++i)
    {
        CPopupMenuItem* pItem = pMenu->GetItem(static_cast<int>(i));
        if (pItem == nullptr)
            continue;
        pItem->SetBold(engine::Toggle::On);
        pItem->Draw(CPopupMenuItem::DRAW_NORMAL);
        pItem->Enable(engine::Toggle::Off);
    }
}

void CInputBar::ToggleDepositMenu(i32 nOpen)
{
    CPopupMenu* pMenu = GetDepositMenu();
    if (pMenu == nullptr)
        return;
    // Closing this way leaves the silver button's checked state as it is.
    if (nOpen == 0)
    {
        pMenu->Hide();
        pMenu->Invalidate();
        return;
    }
    // The button is found by name among the objects, since the bar keeps no pointer to it. Its
    // checked state serves as the record of whether the menu is open.
    auto* pButton = FindChildNamed<engine::Button>(SILVER_BUTTON_NAME);
    if (pButton != nullptr && pButton->IsChecked())
    {
        pButton->SetChecked(engine::Toggle::Off);
        // Id 0 names no object, so the focus is taken from the menu before it is hidden.
        SetFocusObject(0);
        pMenu->Hide();
        pMenu->Invalidate();
        return;
    }
    if (pButton != nullptr)
        pButton->SetChecked(engine::Toggle::On);
    SetFocusObject(pMenu->GetId());
    if (auto* pPanel = FindChildNamed<CSidePanel>(FRAME_NAME_SIDE_PANEL))
    {
        engine::Rect rect;
        pPanel->GetRect(rect);
        const i32 h = pPanel->GetInputBarHeight();
        // MoveTo takes the centre. With the panel's right edge at 1000 and a menu 100 wide, x is
        // 1000 - 50 - 50 = 900, so the menu ends 50 pixels inside the panel. With the panel's
        // bottom at 700, an input bar 60 high and a menu 160 high, y is 560 and the menu's bottom
        // meets 640, the top of the bar's strip.
        pMenu->MoveTo(static_cast<i32>(rect.right - pMenu->GetWidth() * 0.5 - MENU_RIGHT_INSET),
                      static_cast<i32>(rect.bottom - h - pMenu->GetHeight() * 0.5));
    }
    pMenu->Show();
    pMenu->Invalidate();
}

void CInputBar::OpenSafeBox()
{
    CGameConnection* pConnection = GetConnection();
    std::string text;
    std::array<u32, 8> reply{};
    bool bOpened = false;
    {
        // The inner block ends the wait text's scope as soon as the request returns, before a
        // message or dialog is shown. The other requests here use the same pattern.
        const StatusTipScope tip(OPEN_TIP);
        bOpened = pConnection != nullptr && pConnection->OpenSafeBox(text, reply);
    }
    // A missing connection and a refused request end the same way, with the failure text and no
    // dialog.
    if (!bOpened)
    {
        ShowSafeBoxMessage(OPEN_FAILED_TEXT);
        return;
    }
    const auto nAmount = static_cast<i32>(reply[1]);
    // A null result means the dialog was not made yet or is gone; either way a new one is made and
    // its id replaces the old one.
    auto* pDialog = FindChild<CSafeBoxDlg>(m_nSafeBoxId);
    if (pDialog == nullptr)
    {
        pDialog = AddObject(std::make_unique<CSafeBoxDlg>());
        if (pDialog == nullptr)
            return;
        m_nSafeBoxId = pDialog->GetId();
        pDialog->Show(nAmount);
        pDialog->SetDraggable(engine::Toggle::On);
        pDialog->SetZ(SAFEBOX_DLG_Z);
    }
    // A dialog kept from an earlier opening may hold an old amount; its text is rebuilt when the
    // amount differs from the reply.
    if (pDialog->GetAmount() != nAmount)
    {
        pDialog->SetAmount(nAmount);
        pDialog->CreateText();
    }
    ShowAtCentre(*pDialog);
    (void)PlaySound("snd_msg", 1, nullptr);
}

void CInputBar::OpenSetDeposit()
{
    auto* pDialog = FindChild<CSetDepositDlg>(m_nSetDepositId);
    if (pDialog == nullptr)
    {
        pDialog = AddObject(std::make_unique<CSetDepositDlg>());
        if (pDialog == nullptr)
            return;
        m_nSetDepositId = pDialog->GetId();
        pDialog->Show();
        pDialog->SetZ(SET_DEPOSIT_DLG_Z);
        pDialog->SetDraggable(engine::Toggle::On);
    }
    // Handed over at every opening, so a dialog that already exists also shows the current
    // presets.
    pDialog->SetAmounts(m_amounts);
    ShowAtCentre(*pDialog);
}

// With nShow 0 it closes an existing dialog and makes none. Otherwise the dialog is made if needed
// and set up for the new challenge.
void CInputBar::OpenKeyResult(i32 nShow, i32 nChallenge, i32 nMode)
{
    auto* pDialog = FindChild<CKeyResultDlg>(m_nKeyResultId);
    if (nShow == 0)
    {
        if (pDialog != nullptr)
            pDialog->Close();
        return;
    }
    if (pDialog == nullptr)
    {
        pDialog = AddObject(std::make_unique<CKeyResultDlg>());
        if (pDialog == nullptr)
            return;
        m_nKeyResultId = pDialog->GetId();
        pDialog->Show(nChallenge);
        pDialog->SetDraggable(engine::Toggle::On);
        pDialog->SetZ(KEY_RESULT_DLG_Z);
    }
    pDialog->SetChallenge(nChallenge);
    pDialog->CreateText();
    // Drops the answer to an earlier challenge, so GetKeyResult cannot return it for this one.
    pDialog->ClearResult();
    pDialog->SetMode(nMode);
    ShowAtCentre(*pDialog);
}

i32 CInputBar::GetKeyResult()
{
    const auto* pDialog = FindChild<CKeyResultDlg>(m_nKeyResultId);
    return pDialog != nullptr ? pDialog->GetResult() : 0;
}

// Reads the seat's record at each call; without an application object or a seat record the silver
// counts as 0.
i32 CInputBar::GetCarriedSilver() const
{
    CGameFrameApp* pApp = GetFrameApp();
    const PlayerRecord* pSeat = pApp != nullptr ? pApp->GetSeatRecord(pApp->GetMyChair()) : nullptr;
    return pSeat != nullptr ? pSeat->nSilver : 0;
}

void CInputBar::TakeSilver(i32 nTarget, i32 nKeyResult)
{
    // Read afresh, because the silver may have changed between the key prompt and its answer.
    const i32 nCarried = GetCarriedSilver();
    if (nTarget == 0)
        nTarget = m_nPendingTarget;
    // Nothing to take when the carried silver already reaches the target. This also keeps the
    // amount below positive: carrying 300 with a target of 1000 takes 700.
    if (nTarget <= nCarried)
        return;
    CGameConnection* pConnection = GetConnection();
    if (pConnection == nullptr)
        return;
    const i32 nAmount = nTarget - nCarried;
    std::string text;
    bool bTaken = false;
    {
        const StatusTipScope tip(TAKE_TIP);
        bTaken = pConnection->SafeBoxTake(text, nAmount, static_cast<u32>(nKeyResult));
    }
    // On success the text is replaced by one naming the amount taken and the new total; otherwise
    // the message shows what the request left in it.
    if (bTaken)
        text = host::FormatText("设定成功。\r\n\r\n(已经从保险箱中取出 %d 两，%s当前有银子 %d 两)", nAmount,
                                GetGameName().c_str(), nTarget);
    ShowSafeBoxMessage(text);
}

void CInputBar::SetCarriedSilver(i32 nTarget)
{
    // Stored before any request, because the key dialog's answer arrives in a later event that
    // carries no target.
    m_nPendingTarget = nTarget;
    const i32 nCarried = GetCarriedSilver();
    if (nTarget == nCarried)
    {
        ShowSafeBoxMessage(EQUAL_TEXT);
        return;
    }
    CGameConnection* pConnection = GetConnection();
    if (pConnection == nullptr)
        return;
    std::string text;
    u32 nResult = 0;
    // Too much carried: the excess is saved. Carrying 1500 with a target of 1000 puts 500 into the
    // safe box, and a target of 0 puts everything there.
    if (nTarget < nCarried)
    {
        i32 nAmount = nCarried - nTarget;
        bool bSaved = false;
        {
            const StatusTipScope tip(SAVE_TIP);
            bSaved = pConnection->SafeBoxSave(text, nAmount, nResult);
        }
        if (bSaved)
            text = host::FormatText("设定成功。\r\n\r\n(已经存入保险箱 %d 两，%s当前有银子 %d 两)",
                                    nCarried - nTarget, GetGameName().c_str(), nTarget);
        ShowSafeBoxMessage(text);
    }
    else
    {
        // Too little carried: the server is asked for a key challenge first. When it gives one,
        // this method returns with the take still open, and the key dialog's answer completes it.
        std::array<u32, 6> reply{};
        bool bAsked = false;
        {
            const StatusTipScope tip(KEY_TIP);
            bAsked = pConnection->QuerySafeBoxKey(text, reply, nResult);
        }
        // Without a challenge the take goes without a key result, and the server decides.
        if (bAsked)
            OpenKeyResult(1, static_cast<i32>(reply[1]), MODE_OWNER);
        else
            TakeSilver(nTarget, 0);
    }
    // A hidden safe-box dialog is left alone, since OpenSafeBox asks for the amount anew before
    // showing it.
    if (auto* pSafeBox = FindChild<CSafeBoxDlg>(m_nSafeBoxId); pSafeBox != nullptr && pSafeBox->IsShown())
        pSafeBox->Refresh();
}

// Called at the end of a full layout. Dialogs that are hidden or were not made are skipped; the
// open methods centre them when they show them.
void CInputBar::CenterSilverDialogs()
{
    auto* pSafeBox = FindChild<CSafeBoxDlg>(m_nSafeBoxId);
    if (pSafeBox != nullptr)
        pSafeBox->CenterSubDialogs();
    for (const u32 nId : {m_nSafeBoxId, m_nSetDepositId, m_nKeyResultId})
    {
        engine::EngineNode* pDialog = nId != 0 ? FindObjectById(nId) : nullptr;
        if (pDialog != nullptr && pDialog->IsShown())
        {
            pDialog->MoveTo(GetScreenWidth() / 2, GetScreenHeight() / 2);
            pDialog->Invalidate();
        }
    }
}

// Like the three getters below, it looks the object up by id at each call instead of keeping a
// pointer, so an object removed from the tree leaves no dangling pointer in the bar. Callers must
// expect null before the first use.
CPopupMenu* CInputBar::GetDepositMenu() const
{
    return FindChild<CPopupMenu>(m_nMenuId);
}

CSafeBoxDlg* CInputBar::GetSafeBoxDialog() const
{
    return FindChild<CSafeBoxDlg>(m_nSafeBoxId);
}

CSetDepositDlg* CInputBar::GetSetDepositDialog() const
{
    return FindChild<CSetDepositDlg>(m_nSetDepositId);
}

CKeyResultDlg* CInputBar::GetKeyResultDialog() const
{
    return FindChild<CKeyResultDlg>(m_nKeyResultId);
}
