/*
 * Offers two ways out. A normal quit goes from the decision to the leave report and then closes
 * the frame window by message; a forced exit only sends a request with the typed reason and leaves
 * the window open. The boxes and boards belonging to both are kept by m_pBoards.
 */
#include "frame_ui/controls/FrameAccessors.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/StageBoards.h"
#include "host/Clock.h"
#include "host/MessageIds.h"
#include "host/Messages.h"
#include "host/media/HostWindow.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameTableData.h"
#include "platform/frame/QuitDecision.h"

// Leaving the table: the quit decision, the leave itself, the forced-exit box and the match's
// quit board.

void CGameFrameView::ConfirmQuit()
{
    CGameFrameApp* pApp = GetFrameApp();
    // With any other outcome nothing more happens here and the stage stays open.
    if (pApp != nullptr && DecideQuit(*pApp) == QuitOutcome::LeaveNow)
        QuitNow();
}

void CGameFrameView::QuitNow()
{
    CGameFrameApp* pApp = GetFrameApp();
    const host::HostWindow* pWindow = GetMainWindow();
    // The tests run left to right: the leave is reported only when there is a window to take the
    // handle from, and a failed report keeps the window open.
    if (pApp == nullptr || pWindow == nullptr || !LeaveTableAndReport(*pApp, pWindow->GetHandle()))
        return;
    // The application is marked as leaving: the close handler closes without asking again.
    static_cast<void>(host::PostMessage(pWindow->GetHandle(), host::WM_CLOSE));
}

void CGameFrameView::ShowForcedExitBox()
{
    m_pBoards->ShowForcedExitBox();
}

void CGameFrameView::SendForcedExitRequest(const char* pReason)
{
    CGameConnection* pConnection = GetConnection();
    if (pConnection != nullptr)
        pConnection->AskLeave(pReason != nullptr ? pReason : "");
    // The count and the time of the last request are kept in the table data, apart from the
    // connection.
    if (CGameTableData* pTableData = GetTableData())
    {
        pTableData->SetForcedExitRequests(pTableData->GetForcedExitRequests() + 1);
        pTableData->SetLastLeaveTick(host::GetTickCount32());
    }
    // The box is done once its reason has been used; cancelling it in OnEvent ends with the same
    // call.
    m_pBoards->ForgetForcedExitBox();
}

void CGameFrameView::ShowQuitConfirmBoard()
{
    m_pBoards->ShowQuitConfirmBoard();
}

void CGameFrameView::SetForcedExitBox(CInputMessageBox* pBox)
{
    m_pBoards->SetForcedExitBox(pBox);
}
