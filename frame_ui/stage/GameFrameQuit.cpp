#include "engine/objects/LinkFlags.h"
#include "engine/objects/NodeFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/FrameAccessors.h"
#include "frame_ui/controls/InputMessageBox.h"
#include "frame_ui/controls/StageCommands.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/Clock.h"
#include "host/MessageIds.h"
#include "host/Messages.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameTableData.h"
#include "platform/frame/QuitDecision.h"

#include <memory>
#include <tuple>

// Leaving the table: the quit decision, the leave itself, the forced-exit box and the match's
// quit board.

namespace
{

constexpr double FORCED_EXIT_Z = 90000.0;
constexpr i32 FORCED_EXIT_EDIT_LINES = 3;
// 30 double-byte characters.
constexpr i32 FORCED_EXIT_MAX_BYTES = 60;
constexpr const char* FORCED_EXIT_FORMAT =
    "游戏还没结束，强退操作将扣除大量%s。输入理由请求其他玩家同意。（最多30个汉字，最多请求2次）";
constexpr const char* FORCED_EXIT_TITLE = "请求强退";
constexpr u32 BOARD_BACK_COLOR = 0xFF00FF;
constexpr i32 SURE_QUIT_LEFT = 23;
constexpr i32 SURE_QUIT_TOP = 67;
constexpr double QUIT_OK_LEFT = 145.0;
constexpr double QUIT_CANCEL_LEFT = 200.0;
constexpr double QUIT_BUTTONS_TOP = 163.0;
constexpr double BUTTON_Z_OFFSET = 0.1;

} // namespace

void CGameFrameView::ConfirmQuit()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp != nullptr && DecideQuit(*pApp) == QuitOutcome::LeaveNow)
        QuitNow();
}

void CGameFrameView::QuitNow()
{
    CGameFrameApp* pApp = GetFrameApp();
    const host::HostWindow* pWindow = GetMainWindow();
    if (pApp == nullptr || pWindow == nullptr || !LeaveTableAndReport(*pApp, pWindow->GetHandle()))
        return;
    // The application is marked as leaving: the close handler closes without asking again.
    static_cast<void>(host::PostMessage(pWindow->GetHandle(), host::WM_CLOSE));
}

void CGameFrameView::ShowForcedExitBox()
{
    if (m_pForcedExitBox != nullptr && m_pForcedExitBox->IsShown())
        return;
    const engine::Rect r = GetPlayAreaRect();
    const CGameFrameApp* pApp = GetFrameApp();
    const char* pUnit = pApp != nullptr && pApp->IsSilverRoom() ? "银两" : "积分";
    auto* pBox = AddObject(std::make_unique<CInputMessageBox>());
    if (pBox == nullptr)
        return;
    const engine::EngineEvent send = engine::MakeEngineEvent(GetId(), CMD_VIEW_FORCED_EXIT_SEND);
    const engine::EngineEvent cancel = engine::MakeEngineEvent(GetId(), CMD_VIEW_FORCED_EXIT_CANCEL);
    pBox->Show(host::FormatText(FORCED_EXIT_FORMAT, pUnit), &send, &cancel, FORCED_EXIT_EDIT_LINES);
    pBox->SetDraggable(engine::Toggle::On);
    pBox->SetZ(FORCED_EXIT_Z);
    pBox->SetMaxLength(FORCED_EXIT_MAX_BYTES);
    pBox->SetText(FORCED_EXIT_TITLE);
    static_cast<void>(PlaySound("SndHi", 1, nullptr));
    pBox->Show();
    pBox->MoveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    pBox->Invalidate();
    m_pForcedExitBox = pBox;
}

void CGameFrameView::SendForcedExitRequest(const char* pReason)
{
    CGameConnection* pConnection = GetConnection();
    if (pConnection != nullptr)
        pConnection->AskLeave(pReason != nullptr ? pReason : "");
    if (CGameTableData* pTableData = GetTableData())
    {
        pTableData->SetForcedExitRequests(pTableData->GetForcedExitRequests() + 1);
        pTableData->SetLastLeaveTick(host::GetTickCount32());
    }
    m_pForcedExitBox = nullptr;
}

void CGameFrameView::ShowQuitConfirmBoard()
{
    if (m_pQuitBoard == nullptr)
    {
        const engine::ResourceRecord board = FindResource("bit_systemboard", 0);
        m_pQuitBoard = CreateText(board.width, board.height, BOARD_BACK_COLOR);
        if (m_pQuitBoard == nullptr)
            return;
        m_pQuitBoard->DrawPicture(board, 0, 0, 0, 0);
        m_pQuitBoard->DrawPicture(FindResource("bit_SureQuit", 0), SURE_QUIT_LEFT, SURE_QUIT_TOP, -1, -1);
        m_pQuitBoard->SetTopLayer();
        m_pQuitBoard->SetDraggable(engine::Toggle::On);
        for (auto [image, event, fLeft] :
             {std::tuple{"btn_gameset_ok", engine::MakeEngineEvent(GetId(), CMD_VIEW_EXIT_GAME),
                         QUIT_OK_LEFT},
              std::tuple{"btn_gameset_cancel",
                         engine::MakeEngineEvent(m_pQuitBoard->GetId(), engine::EV_HIDE), QUIT_CANCEL_LEFT}})
        {
            auto* pButton = AddObject(std::make_unique<engine::Button>());
            if (pButton == nullptr)
                continue;
            const engine::ResourceRecord record = FindResource(image, 0);
            pButton->Create(&record, &event, 0, engine::NODE_FLAG_PIXEL_HIT);
            pButton->MoveTo(m_pQuitBoard->GetLeft() + fLeft, m_pQuitBoard->GetTop() + QUIT_BUTTONS_TOP);
            pButton->SetZ(m_pQuitBoard->GetZ() + BUTTON_Z_OFFSET);
            pButton->Invalidate();
            static_cast<void>(m_pQuitBoard->AttachChild(pButton, engine::LINK_STANDARD));
        }
    }
    const engine::Rect r = GetPlayAreaRect();
    m_pQuitBoard->MoveTo((r.right - r.left) / 2 + r.left, (r.bottom - r.top) / 2 + r.top);
    m_pQuitBoard->Show();
    m_pQuitBoard->Invalidate();
}
