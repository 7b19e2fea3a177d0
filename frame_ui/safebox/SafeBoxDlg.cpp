/*
 * Shows the silver held in the safe box and leads to the two transfer dialogs. Show sets the
 * amount and size, then creates the canvas, the texts and the buttons in that order. OnEvent turns
 * button commands and advert clicks into actions; the transfer dialogs are created at their first
 * opening and reused later. After a transfer, a refresh command makes the dialog ask the server
 * for the balance and redraw if it differs. Children are tracked by id, with 0 meaning not created
 * yet.
 */
#include "frame_ui/safebox/SafeBoxDlg.h"

#include "engine/core/InputEvents.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/FrameAccessors.h"
#include "frame_ui/safebox/SafeBoxCommands.h"
#include "frame_ui/safebox/SaveDepositDlg.h"
#include "frame_ui/safebox/TakeDepositDlg.h"
#include "host/TextFormat.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/HallRecords.h"

#include <array>
#include <memory>
#include <string>

namespace
{

constexpr const char* TITLE = "保险箱";
constexpr const char* AMOUNT_LABEL = "您在保险箱存有现银：";
constexpr const char* NOTE_TEXT =
    "您可以在游戏开始之前取出银子划拨到某个游戏，或者从游戏中划出银子存入到保险箱中，确保安全。";
constexpr const char* OPEN_FAILED_TEXT = "保险箱打开失败。";
constexpr i32 AMOUNT_TOP_GAP = 15;
constexpr i32 NOTE_INSET = 40;
constexpr i32 NOTE_HEIGHT = 30;
constexpr i32 BUTTON_GAP = 24;

[[nodiscard]] i32 HeightOf(const engine::Rect& rect)
{
    return rect.bottom - rect.top;
}

[[nodiscard]] i32 WidthOf(const engine::Rect& rect)
{
    return rect.right - rect.left;
}

} // namespace

i32 SafeBoxAmountX(i32 nCanvasWidth, i32 nAmount)
{
    const std::string amount = host::FormatText("%d 两", nAmount);
    // Text of 8 bytes on a canvas 340 wide starts at (340 - 104) * 0.5 = 118. The cast to i64
    // keeps the subtraction signed: text wider than the canvas gives a negative x where unsigned
    // arithmetic would wrap to a huge one.
    return static_cast<i32>(
        (nCanvasWidth - CSafeBoxDlg::AMOUNT_CHAR_WIDTH * static_cast<i64>(amount.size())) * 0.5);
}

CSafeBoxDlg::~CSafeBoxDlg() = default;

void CSafeBoxDlg::Show(i32 nAmount)
{
    SetAmount(nAmount);
    // The stored width and height start at 0, so they have to be set before Build reads them.
    SetSize(WIDTH, HEIGHT);
    Build(SAFEBOX_DLG_NAME, TITLE, m_nWidth, m_nHeight);
    LayoutFrame();
    CreateText();
    CreateButtons();
}

void CSafeBoxDlg::SetAmount(i32 nAmount)
{
    if (nAmount >= 0)
        m_nAmount = nAmount;
}

void CSafeBoxDlg::SetSize(i32 nWidth, i32 nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
}

void CSafeBoxDlg::LayoutFrame()
{
    // The texts choose their own colours.
    CreateContentCanvas(1, 0, false);
}

void CSafeBoxDlg::CreateText()
{
    engine::TextPrimitive* pCanvas = GetCanvas();
    if (pCanvas == nullptr)
        return;
    const i32 W = pCanvas->GetCanvasWidth();
    const i32 H = pCanvas->GetCanvasHeight();
    // Clearing removes everything drawn on the canvas, so lines, frame, label and amount are drawn
    // anew on each call. The advert and the note are separate child objects, created once and
    // guarded by their ids.
    pCanvas->Clear();

    const engine::ResourceRecord advert = FindResource(ADVERT_PICTURE, 0);
    const i32 ah = advert.height;
    if (m_nAdvertId == 0)
    {
        // Both sides are held to at least 1 pixel, so a picture of size 0 never asks for an empty
        // object.
        if (engine::TextPrimitive* pAdvert =
                engine::EngineObject::CreateText(std::max(advert.width, 1), std::max(ah, 1), TEXT_KEY))
        {
            // The extra 1 leaves the top row to the border line. With an advert 60 high the centre
            // is at 31, the picture fills rows 1 to 60, and the lower line falls at 61, which is
            // ah + 1.
            pAdvert->MoveTo(pCanvas->GetX(), pCanvas->GetTop() + 1 + ah / 2.0);
            pAdvert->DrawPicture(advert, 0, 0, advert.width, ah);
            pAdvert->SetZ(GetZ() + PART_Z);
            // A click on the advert comes back to this dialog under the same code, and OnEvent
            // takes it as the request for the pay page.
            pAdvert->BindEvent(engine::EV_LBUTTON_CLICK, GetId(), engine::EV_LBUTTON_CLICK, 0, 0);
            pCanvas->AttachChild(pAdvert, engine::LINK_STANDARD_NO_SCALE);
            pAdvert->Show();
            m_nAdvertId = pAdvert->GetId();
        }
    }

    pCanvas->SetPenColor(LINE_COLOR, 1.0);
    pCanvas->DrawLine(0, 0, W, 0);
    pCanvas->DrawLine(0, ah + 1, W, ah + 1);
    pCanvas->DrawLine(0, 0, 0, H);
    // The last column of the canvas is W - 1; a line at W would fall outside it.
    pCanvas->DrawLine(W - 1, 0, W - 1, H);

    const i32 y0 = ah + AMOUNT_TOP_GAP;
    const engine::ResourceRecord frame = FindResource(FRAME_PICTURE, 0);
    pCanvas->DrawPicture(frame, 5, y0 + 5, -1, -1);

    SetSmallText(*pCanvas);
    pCanvas->DrawText(13, y0, AMOUNT_LABEL, engine::TextPrimitive::Markup::Plain);
    SetDialogFont(*pCanvas, AMOUNT_FONT_SIZE, AMOUNT_WEIGHT, 1);
    // SafeBoxAmountX formats the amount itself to measure it, so its format string and this one
    // must stay the same. Its 13 pixels per byte belong to the font set just above.
    pCanvas->DrawText(SafeBoxAmountX(W, m_nAmount), y0 + 18, host::FormatText("%d 两", m_nAmount),
                      engine::TextPrimitive::Markup::Plain);

    if (m_nNoteId == 0)
    {
        if (engine::TextPrimitive* pNote =
                engine::EngineObject::CreateText(std::max(W - NOTE_INSET, 1), NOTE_HEIGHT, TEXT_KEY))
        {
            pNote->MoveTo(pCanvas->GetX(), pCanvas->GetTop() + y0 + frame.height + 30);
            SetSmallText(*pNote);
            pNote->DrawText(0, 0, NOTE_TEXT, engine::TextPrimitive::Markup::Plain);
            pNote->SetZ(GetZ() + PART_Z);
            pCanvas->AttachChild(pNote, engine::LINK_STANDARD_NO_SCALE);
            pNote->Show();
            m_nNoteId = pNote->GetId();
        }
    }
    pCanvas->Invalidate();
}

void CSafeBoxDlg::CreateButtons()
{
    const engine::TextPrimitive* pPanel = GetPanel();
    if (pPanel == nullptr)
        return;
    const i32 bw = FindResource(TRANSFER_BUTTON_PICTURE, 0).width;
    const i32 cw2 = FindResource(BUTTON_PICTURE, 0).width;
    // Same y0 as in CreateText; both must change together or the buttons drift away from the
    // texts.
    const i32 y0 = FindResource(ADVERT_PICTURE, 0).height + AMOUNT_TOP_GAP;
    const i32 fh = FindResource(FRAME_PICTURE, 0).height;
    engine::Rect client;
    GetClientRect(client);
    const i32 ch = HeightOf(client);
    const i32 cw = WidthOf(client);

    const i32 total = cw2 + 2 * bw + 2 * BUTTON_GAP;
    // The note's centre lies 30 below the frame and it is 30 high, so 45 is its lower edge. The
    // buttons are then centred between that and the client bottom: with yA 150 and a client height
    // of 200 they sit at 175.
    const i32 yA = y0 + fh + 45;
    const i32 yB = yA + (ch - yA) / 2;
    const double y = static_cast<i32>(pPanel->GetTop()) + client.top + yB;
    // Centres the row of three as a whole. With transfer buttons 90 wide, a close button 60 wide
    // and a client 360 wide starting at 0, total is 288, the row runs from 36 to 324, and the
    // centres are 81, 195 and 294.
    const auto x1 =
        static_cast<i32>(static_cast<i32>(pPanel->GetLeft()) + client.left + cw / 2 - total / 2 + bw / 2);
    const i32 x2 = x1 + bw + BUTTON_GAP;
    const i32 x3 = x2 + bw / 2 + cw2 / 2 + BUTTON_GAP;
    engine::Button* pTake =
        CreateButton(TRANSFER_BUTTON_PICTURE, "划拨到游戏", CSafeBoxDlg::CMD_SAFEBOX_TAKE, x1, y);
    engine::Button* pSave =
        CreateButton(TRANSFER_BUTTON_PICTURE, "存入保险箱", CSafeBoxDlg::CMD_SAFEBOX_SAVE, x2, y);
    CreateButton(BUTTON_PICTURE, "关闭", CSafeBoxDlg::CMD_SAFEBOX_CLOSE, x3, y);
    CreateCloseSprite(CSafeBoxDlg::CMD_SAFEBOX_CLOSE);

    const CGameFrameApp* pApp = GetApp();
    // Without an app object the code falls through as well, so both transfer buttons are disabled
    // unless the app confirms the setting. The close button is not affected.
    if (pApp != nullptr && pApp->IsRoomConfig1000000())
        return;
    for (engine::Button* pButton : {pTake, pSave})
    {
        if (pButton != nullptr)
            pButton->Enable(engine::Toggle::Off);
    }
}

int CSafeBoxDlg::OnEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case CSafeBoxDlg::CMD_SAFEBOX_TAKE:
        OpenTakeDialog();
        break;
    case CSafeBoxDlg::CMD_SAFEBOX_SAVE:
        OpenSaveDialog();
        break;
    case engine::EV_LBUTTON_CLICK:
        OpenPayPage();
        break;
    case CSafeBoxDlg::CMD_SAFEBOX_CLOSE:
        Close();
        break;
    case CSafeBoxDlg::CMD_SAFEBOX_REFRESH:
        Refresh();
        break;
    default:
        break;
    }
    // Runs for every code, so the base class also sees the commands handled above.
    return CTemplateDialog::OnEvent(event);
}

void CSafeBoxDlg::OpenPayPage()
{
    CGameFrameApp* pApp = GetApp();
    if (pApp == nullptr)
        return;
    const std::string url = pApp->GetPayUrl();
    // An empty address sends nothing, and the result of the request is deliberately dropped.
    if (!url.empty())
        (void)pApp->SendHallRequest(url, HALL_REQUEST_OPEN_URL);
}

void CSafeBoxDlg::Refresh()
{
    CGameConnection* pConnection = GetConnection();
    std::string text;
    std::array<u32, 8> state{};
    // No connection and a failed call are treated alike: the fixed message appears and the amount
    // on display stays as it was.
    if (pConnection == nullptr || !pConnection->OpenSafeBox(text, state))
    {
        ShowMessage(OPEN_FAILED_TEXT);
        return;
    }
    // The balance is the second entry of the reply. It is unsigned there, so anything above
    // 2147483647 turns negative in the cast and is skipped by the check below.
    const auto nAmount = static_cast<i32>(state[1]);
    if (nAmount != m_nAmount && nAmount >= 0)
    {
        // CreateText draws m_nAmount, so the new value is stored first.
        SetAmount(nAmount);
        CreateText();
    }
}

void CSafeBoxDlg::CenterSubDialogs()
{
    for (const u32 nId : {m_nSaveDialogId, m_nTakeDialogId})
    {
        engine::EngineNode* pDialog = nId != 0 ? FindObjectById(nId) : nullptr;
        // Hidden dialogs can be skipped because OpenTransferDialog centres them again at the next
        // opening.
        if (pDialog == nullptr || !pDialog->IsShown())
            continue;
        pDialog->MoveTo(GetScreenWidth() / 2, GetScreenHeight() / 2);
        pDialog->Invalidate();
    }
}

// The id is passed by reference so that the dialog made here is found again at the next call. If
// adding it fails, the id stays unchanged and the next opening tries again.
template <class Dialog>
void CSafeBoxDlg::OpenTransferDialog(u32& nDialogId, double fDepth)
{
    auto* pDialog = FindChild<Dialog>(nDialogId);
    if (pDialog == nullptr)
    {
        pDialog = AddObject(std::make_unique<Dialog>());
        if (pDialog == nullptr)
            return;
        nDialogId = pDialog->GetId();
        const CGameFrameApp* pApp = GetApp();
        // This Show builds the dialog and so belongs to the creation branch alone; the game name
        // is passed at that point and not at later openings.
        pDialog->Show(pApp != nullptr ? pApp->GetGameName() : std::string());
        pDialog->SetZ(fDepth);
        pDialog->SetDraggable(engine::Toggle::On);
    }
    pDialog->MoveTo(GetScreenWidth() / 2, GetScreenHeight() / 2);
    // The qualified name calls the node's plain Show, which makes the existing dialog visible
    // without building it a second time.
    pDialog->engine::EngineNode::Show();
    pDialog->FocusAmount();
    pDialog->Invalidate();
}

void CSafeBoxDlg::OpenSaveDialog()
{
    OpenTransferDialog<CSaveDepositDlg>(m_nSaveDialogId, SAVE_DEPOSIT_DLG_Z);
}

void CSafeBoxDlg::OpenTakeDialog()
{
    OpenTransferDialog<CTakeDepositDlg>(m_nTakeDialogId, TAKE_DEPOSIT_DLG_Z);
}

CSaveDepositDlg* CSafeBoxDlg::GetSaveDialog() const
{
    // Null until the save dialog has been opened for the first time.
    return FindChild<CSaveDepositDlg>(m_nSaveDialogId);
}

CTakeDepositDlg* CSafeBoxDlg::GetTakeDialog() const
{
    return FindChild<CTakeDepositDlg>(m_nTakeDialogId);
}

engine::TextPrimitive* CSafeBoxDlg::GetAdvert() const
{
    return FindChild<engine::TextPrimitive>(m_nAdvertId);
}
