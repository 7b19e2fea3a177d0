/*
 * Takes an amount from the safe box in two stages. OnOk reads the amount and asks the server for a
 * challenge; DoTake sends the request, either at once when no key is needed or later, when
 * CMD_TAKEDLG_KEY_RESULT arrives. The amount is kept between the stages, and the answer is fetched
 * from the input bar. After a successful take, the message's event comes back as CMD_DEPOSIT_DONE
 * and closes the safe box.
 */
#include "frame_ui/safebox/TakeDepositDlg.h"

#include "engine/objects/TextPrimitive.h"
#include "frame_ui/controls/FrameAccessors.h"
#include "frame_ui/safebox/DepositDialog.h"
#include "frame_ui/safebox/KeyResultOwner.h"
#include "frame_ui/safebox/SafeBoxCommands.h"
#include "frame_ui/safebox/SafeBoxDlg.h"
#include "host/TextFormat.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/ResultCodes.h"

#include <array>
#include <string>

CTakeDepositDlg::~CTakeDepositDlg() = default;

void CTakeDepositDlg::Show(std::string_view gameName)
{
    BuildDeposit(TAKE_DEPOSIT_DLG_NAME, "划拨到游戏", gameName);
}

void CTakeDepositDlg::CreateText()
{
    engine::TextPrimitive* pCanvas = GetCanvas();
    if (pCanvas == nullptr)
        return;
    const i32 W = pCanvas->GetCanvasWidth();
    const i32 H = pCanvas->GetCanvasHeight();
    pCanvas->Clear();
    // The double results are cut to whole pixels: with H = 150 this line is at 21, the small text
    // below at 65 and the larger game name at 59.
    DrawSmall(*pCanvas, 0, static_cast<i32>(H / 7.0), "从保险箱中取出");
    DrawSmall(*pCanvas, W - 26, static_cast<i32>(H / 7.0), "两");
    DrawSmall(*pCanvas, 0, static_cast<i32>(H * 0.4 + 5), "到");
    DrawLarge(*pCanvas, 30, static_cast<i32>(H * 0.4 - 1), GetGameName());
    DrawSeparator(*pCanvas);
}

void CTakeDepositDlg::CreateAmountField()
{
    const engine::TextPrimitive* pCanvas = GetCanvas();
    const i32 W = pCanvas != nullptr ? pCanvas->GetCanvasWidth() : 0;
    MakeAmountField(145, W / 7 - 5);
}

void CTakeDepositDlg::CreateButtons()
{
    CreateDepositButtons(CTakeDepositDlg::CMD_TAKEDLG_OK, CTakeDepositDlg::CMD_TAKEDLG_CANCEL);
}

int CTakeDepositDlg::OnEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    // Comes back from the success message that DoTake shows, so the safe box is told to close only
    // after that message.
    case CDepositDialog::CMD_DEPOSIT_DONE:
        SendToNamed(SAFEBOX_DLG_NAME, CSafeBoxDlg::CMD_SAFEBOX_CLOSE);
        break;
    case CTakeDepositDlg::CMD_TAKEDLG_OK:
        OnOk();
        break;
    case CTakeDepositDlg::CMD_TAKEDLG_CANCEL:
        Close();
        break;
    case CTakeDepositDlg::CMD_TAKEDLG_KEY_RESULT:
        DoTake();
        break;
    default:
        break;
    }
    return CDepositDialog::OnEvent(event);
}

void CTakeDepositDlg::OnOk()
{
    if (!ReadAmount())
        return;
    CGameConnection* pConnection = GetConnection();
    if (pConnection == nullptr)
        return;
    std::string text;
    std::array<u32, 6> reply{};
    u32 nResult = 0;
    bool bAsked = false;
    {
        // The inner block ends the tip's scope as soon as the query returns, before a key dialog
        // or message is opened.
        const StatusTipScope tip("正在查询保护密码，请稍等......");
        bAsked = pConnection->QuerySafeBoxKey(text, reply, nResult);
    }
    if (bAsked)
    {
        if (auto* pOwner = FindChildNamed<IKeyResultOwner>(FRAME_NAME_INPUT_BAR))
            pOwner->OpenKeyResult(1, static_cast<i32>(reply[1]), IKeyResultOwner::MODE_TAKE_DIALOG);
        // Closing must leave this object and its amount usable: DoTake runs later on the key
        // result and does not read the field again.
        Close();
        return;
    }
    // Here a failed query means that no challenge applies, so the take goes ahead. The dialog
    // closes whether or not DoTake succeeds; other failures show the server's text and leave it
    // open.
    if (nResult == ERR_SAFEBOX_KEY_NOT_NEEDED)
    {
        DoTake();
        Close();
        return;
    }
    ShowMessage(text);
}

void CTakeDepositDlg::DoTake()
{
    CGameConnection* pConnection = GetConnection();
    if (pConnection == nullptr)
        return;
    // The answer of the key dialog's last OK, also for a take the server asked no challenge for.
    auto* pOwner = FindChildNamed<IKeyResultOwner>(FRAME_NAME_INPUT_BAR);
    const i32 nKey = pOwner != nullptr ? pOwner->GetPendingAmount() : 0;
    std::string text;
    bool bTaken = false;
    {
        const StatusTipScope tip("正在取银子，请您稍等......");
        bTaken = pConnection->SafeBoxTake(text, GetAmount(), static_cast<u32>(nKey));
    }
    // A refused take changes neither the recent amounts nor the safe box's display.
    if (!bTaken)
    {
        ShowMessage(text);
        return;
    }
    AddRecentAmount(GetAmount());
    // The refresh goes out before the success message, so it does not wait for the player to
    // dismiss that message.
    SendToNamed(SAFEBOX_DLG_NAME, CSafeBoxDlg::CMD_SAFEBOX_REFRESH);
    const engine::EngineEvent done = EventToSelf(CDepositDialog::CMD_DEPOSIT_DONE);
    ShowMessage(host::FormatText("银子已经成功划入 %s", GetGameName().c_str()), &done);
}
