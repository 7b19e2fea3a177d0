/*
 * Builds a dialog with six numbered amount fields and moves their values between memory and the
 * user's profile file. Show makes the frame, the canvas, the fields and the buttons, and has to
 * run before SetAmounts, which puts text only into fields that exist. OK leads through OnEvent to
 * SaveAmounts, which reads the fields back into m_amounts and writes them as keys. The fields are
 * remembered by object id in m_fieldIds, and GetField turns an index into the live control.
 */
#include "frame_ui/safebox/SetDepositDlg.h"

#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "frame_ui/controls/InputBox.h"
#include "frame_ui/safebox/RecentAmounts.h"
#include "frame_ui/safebox/SafeBoxCommands.h"
#include "host/Profile.h"
#include "host/TextFormat.h"
#include "platform/frame/GameFrameApp.h"

#include <memory>
#include <string>

namespace
{

constexpr const char* TITLE = "快速设银";
constexpr const char* EXPLANATION = "你可以直接把游戏当前银子设置为下面六个设定值中的一个。";
constexpr i32 FIRST_ROW_Y = 40;
constexpr i32 ROW_STEP = 25;

} // namespace

CSetDepositDlg::~CSetDepositDlg() = default;

// The order matters: LayoutFrame makes the canvas that the later steps draw on, and CreateText
// clears that canvas, so it must come before CreateAmountFields adds the row labels.
void CSetDepositDlg::Show()
{
    Build(SET_DEPOSIT_DLG_NAME, TITLE, WIDTH, HEIGHT);
    LayoutFrame();
    CreateText();
    CreateAmountFields();
    CreateButtons();
}

void CSetDepositDlg::LayoutFrame()
{
    CreateContentCanvas(-2 * CONTENT_INSET, -2 * CONTENT_INSET, true);
}

void CSetDepositDlg::CreateText()
{
    engine::TextPrimitive* pCanvas = GetCanvas();
    if (pCanvas == nullptr)
        return;
    const i32 W = pCanvas->GetCanvasWidth();
    const i32 H = pCanvas->GetCanvasHeight();
    pCanvas->Clear();
    SetSmallText(*pCanvas);
    pCanvas->DrawText(0, 0, EXPLANATION, engine::TextPrimitive::Markup::Plain);
    // Integer arithmetic: on a canvas 240 high the rule lies at 205, below the last row at 165.
    const i32 y = H * 5 / 6 + 5;
    DrawRule(*pCanvas, 0, y, W, y, RULE_COLOR);
    pCanvas->Invalidate();
}

void CSetDepositDlg::CreateAmountFields()
{
    engine::TextPrimitive* pCanvas = GetCanvas();
    if (pCanvas == nullptr)
        return;
    SetSmallText(*pCanvas);
    for (std::size_t i = 0; i < AMOUNT_COUNT; ++i)
    {
        // Rows start at 40, 65, 90, 115, 140 and 165.
        const i32 y = FIRST_ROW_Y + ROW_STEP * static_cast<i32>(i);
        // The player sees 1 to 6, while the profile keys count from 0: row 1 is Fix0.
        pCanvas->DrawText(40, y, host::FormatText("%d.", static_cast<int>(i + 1)),
                          engine::TextPrimitive::Markup::Plain);
        pCanvas->DrawText(165, y, "两", engine::TextPrimitive::Markup::Plain);
        auto* pField = AddObject(std::make_unique<CInputBox>());
        if (pField == nullptr)
            continue;
        m_fieldIds[i] = pField->GetId();
        pField->SetZ(GetZ() + PART_Z);
        pField->Create();
        pField->SetMaxLength(FIELD_MAX_LENGTH);
        pField->SetWidth(FIELD_WIDTH);
        // The label positions are relative to the canvas, but the field is placed by the canvas's
        // own position plus an offset, so the first field goes to top + 47.
        pField->MoveTo(static_cast<i32>(pCanvas->GetLeft()) + 110,
                       static_cast<i32>(pCanvas->GetTop()) + y + 7);
        pField->Layout();
        pCanvas->AttachChild(pField, engine::LINK_STANDARD_NO_SCALE);
        pField->Show();
        pField->Invalidate();
    }
    pCanvas->Invalidate();
}

void CSetDepositDlg::CreateButtons()
{
    CreateOkCancelRow(CSetDepositDlg::CMD_SETDLG_OK, CSetDepositDlg::CMD_SETDLG_CANCEL,
                      ClientLineY(9, 10, 2));
    CreateCloseSprite(CSetDepositDlg::CMD_SETDLG_CANCEL);
}

int CSetDepositDlg::OnEvent(const engine::EngineEvent& event)
{
    if (event.nCode == CSetDepositDlg::CMD_SETDLG_OK)
        SaveAmounts();
    else if (event.nCode == CSetDepositDlg::CMD_SETDLG_CANCEL)
        Close();
    return CTemplateDialog::OnEvent(event);
}

// Replaces the stored amounts even where a field is missing; an existing field is cleared before
// it gets its new text.
void CSetDepositDlg::SetAmounts(const Amounts& amounts)
{
    m_amounts = amounts;
    for (std::size_t i = 0; i < AMOUNT_COUNT; ++i)
    {
        if (CInputBox* pField = GetField(i))
        {
            pField->Clear();
            pField->SetText(host::FormatText("%d", m_amounts[i]));
        }
    }
}

void CSetDepositDlg::SaveAmounts()
{
    const CGameFrameApp* pApp = GetApp();
    const std::string file = pApp != nullptr ? pApp->GetUserDataPath() : std::string();
    // Without an app or a path this starts false: no key is written, yet the fields are still read
    // into m_amounts and the failure message appears.
    bool bWritten = !file.empty();
    for (std::size_t i = 0; i < AMOUNT_COUNT; ++i)
    {
        const CInputBox* pField = GetField(i);
        if (pField == nullptr)
            continue;
        m_amounts[i] = ReadAmountText(pField->GetText());
        // The first failed write stops the later ones. If Fix2 fails, Fix0 and Fix1 are already in
        // the file and Fix3 to Fix5 are not attempted, though m_amounts takes their new values.
        if (bWritten)
            bWritten = host::WriteProfileInt(SECTION, host::FormatText("Fix%d", static_cast<int>(i)),
                                             m_amounts[i], file);
    }
    // The player learns that the menu will not offer these amounts, and may try again.
    if (!bWritten)
    {
        ShowMessage(WRITE_FAILED_TEXT);
        // The dialog stays open with the typed amounts, so OK can be pressed again.
        return;
    }
    Close();
}

CInputBox* CSetDepositDlg::GetField(std::size_t nIndex) const
{
    // An index of 6 or more looks up id 0, the same value a slot has before its field is created.
    const u32 nId = nIndex < AMOUNT_COUNT ? m_fieldIds[nIndex] : 0;
    return FindChild<CInputBox>(nId);
}
