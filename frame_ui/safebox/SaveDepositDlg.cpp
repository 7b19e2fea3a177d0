/*
 * Moves silver from the current game into the safe box in steps linked by events. Confirm reads
 * the amount and asks the player; the confirmed event leads to DoSave, which calls the server. On
 * success the safe box is told to refresh, and the event attached to the success message later
 * tells it to close. The amount travels between the steps in the base class, not in the events.
 */
#include "frame_ui/safebox/SaveDepositDlg.h"

#include "engine/objects/TextPrimitive.h"
#include "frame_ui/controls/FrameAccessors.h"
#include "frame_ui/controls/HistoryInputBox.h"
#include "frame_ui/safebox/DepositDialog.h"
#include "frame_ui/safebox/SafeBoxCommands.h"
#include "frame_ui/safebox/SafeBoxDlg.h"
#include "host/TextFormat.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/ResultCodes.h"

#include <string>

CSaveDepositDlg::~CSaveDepositDlg() = default;

void CSaveDepositDlg::Show(std::string_view gameName)
{
    BuildDeposit(SAVE_DEPOSIT_DLG_NAME, "存入保险箱", gameName);
}

void CSaveDepositDlg::CreateText()
{
    engine::TextPrimitive* pCanvas = GetCanvas();
    if (pCanvas == nullptr)
        return;
    const i32 H = pCanvas->GetCanvasHeight();
    pCanvas->Clear();
    DrawSmall(*pCanvas, 0, static_cast<i32>(H / 7.0), "从");
    // The larger game name starts 6 pixels above its label. On a canvas 140 high the label is at
    // 20, the name at 14 and the second row at 61.
    DrawLarge(*pCanvas, 25, static_cast<i32>(H / 7.0 - 6), GetGameName());
    DrawSmall(*pCanvas, 0, static_cast<i32>(H * 0.4 + 5), "划出");
    DrawSmall(*pCanvas, 135, static_cast<i32>(H * 0.4 + 5), "两存入保险箱");
    DrawSeparator(*pCanvas);
}

void CSaveDepositDlg::CreateAmountField()
{
    const engine::TextPrimitive* pCanvas = GetCanvas();
    const i32 W = pCanvas != nullptr ? pCanvas->GetCanvasWidth() : 0;
    MakeAmountField(80, W / 3 - 3);
}

void CSaveDepositDlg::CreateButtons()
{
    CreateDepositButtons(CSaveDepositDlg::CMD_SAVEDLG_OK, CSaveDepositDlg::CMD_SAVEDLG_CANCEL);
}

int CSaveDepositDlg::OnEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    // Sent by the success message in DoSave, so the safe box is asked to close after that message
    // and not straight after the transfer.
    case CDepositDialog::CMD_DEPOSIT_DONE:
        SendToNamed(SAFEBOX_DLG_NAME, CSafeBoxDlg::CMD_SAFEBOX_CLOSE);
        break;
    case CSaveDepositDlg::CMD_SAVEDLG_OK:
        Confirm();
        break;
    case CSaveDepositDlg::CMD_SAVEDLG_CANCEL:
        Close();
        break;
    case CSaveDepositDlg::CMD_SAVEDLG_CONFIRMED:
        DoSave();
        break;
    default:
        break;
    }
    return CDepositDialog::OnEvent(event);
}

void CSaveDepositDlg::Confirm()
{
    if (!ReadAmount())
        return;
    // Nothing is transferred yet: the message gets this event to send back, and DoSave runs when
    // it arrives. An amount that can't be read ends above, with the dialog still open.
    const engine::EngineEvent confirmed = EventToSelf(CSaveDepositDlg::CMD_SAVEDLG_CONFIRMED);
    ShowMessage(
        host::FormatText("确定要从【%s】划出【%d两】银子到保险箱?", GetGameName().c_str(), GetAmount()),
        &confirmed, CONFIRM_STYLE);
    Close();
}

void CSaveDepositDlg::DoSave()
{
    CGameConnection* pConnection = GetConnection();
    if (pConnection == nullptr)
        return;
    std::string text;
    u32 nResult = 0;
    bool bSaved = false;
    {
        // The inner braces end the waiting tip before any result message is shown.
        const StatusTipScope tip("正在存银子，请您稍候......");
        // The stored amount itself is handed over, so the call can change it; the refill of the
        // field below depends on that.
        bSaved = pConnection->SafeBoxSave(text, AmountRef(), nResult);
    }
    if (bSaved)
    {
        SendToNamed(SAFEBOX_DLG_NAME, CSafeBoxDlg::CMD_SAFEBOX_REFRESH);
        AddRecentAmount(GetAmount());
        const engine::EngineEvent done = EventToSelf(CDepositDialog::CMD_DEPOSIT_DONE);
        ShowMessage("银子已经存入保险箱！", &done);
        return;
    }
    ShowMessage(text);
    // Other failures show just the returned text and leave the field as it is.
    if (nResult != ERR_GIFT_KEEP_SILVER)
        return;
    // The field offers what may be moved: it replaces, not follows, what was typed.
    if (CHistoryInputBox* pField = GetAmountField())
    {
        pField->Clear();
        pField->SetText(host::FormatText("%d", GetAmount()));
    }
}
