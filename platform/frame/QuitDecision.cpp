/*
 * Decides what a wish to quit comes to and carries out the leaving. DecideQuit runs its tests in a
 * fixed order and the first that applies gives the answer, so the penalty warning is reached only
 * when nothing before it did. LeaveTableAndReport asks the server first and goes on to
 * ReportLeaving only when no refusal came back, because that step stops the communication thread.
 */
#include "platform/frame/QuitDecision.h"

#include "host/Clock.h"
#include "host/TextFormat.h"
#include "platform/frame/FrameCommands.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameTableData.h"
#include "platform/frame/GameViewBase.h"

#include <string>

namespace
{

constexpr int QUIT_BOX_COUNTDOWN = 5;
constexpr u32 KEEP_PLAYING_STYLE = 0x31;
constexpr u32 PENALTY_STYLE = 0x35;
constexpr int LEAVE_WAIT_COLOR = 2906200;
// A leave request waits this long for the other players' answers.
constexpr u32 LEAVE_REQUEST_PATIENCE_MS = 30000;

constexpr const char* LEAVE_WAIT_FORMAT = " <c=%d>已经请求退出，请耐心等候其他玩家回应(%d秒)。\r\n";
constexpr const char* KEEP_PLAYING_TEXT =
    "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)";
constexpr const char* PENALTY_TEXT = "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？";

} // namespace

QuitOutcome DecideQuit(CGameFrameApp& app)
{
    CGameConnection* pConnection = app.GetConnection();
    if (app.IsLookOn() || pConnection == nullptr)
        return QuitOutcome::LeaveNow;
    const TableState state = pConnection->AskTableState();
    if (state == TableState::Idle || state == TableState::Disconnected)
        return QuitOutcome::LeaveNow;
    const CGameTableData* pTableData = app.GetTableData();
    const u32 nLastLeave = pTableData != nullptr ? pTableData->GetLastLeaveTick() : 0;
    // Zero stands for no leave request. The unsigned difference holds across a wrap of the tick
    // counter: a request at 0xFFFFFF00 seen at 0x100 is 512 ms old.
    if (app.IsGamePlaying() && nLastLeave != 0 &&
        host::GetTickCount32() - nLastLeave < LEAVE_REQUEST_PATIENCE_MS)
    {
        const u32 nSinceLeave = host::GetTickCount32() - nLastLeave;
        // Whole elapsed seconds are taken off, so the notice counts from 30 down: 12400 ms after
        // the request it shows 30 - 12 = 18.
        const int nSecondsLeft = static_cast<int>(LEAVE_REQUEST_PATIENCE_MS / 1000 - nSinceLeave / 1000);
        (void)app.AddChatMessage(host::FormatText(LEAVE_WAIT_FORMAT, LEAVE_WAIT_COLOR, nSecondsLeft));
        return QuitOutcome::Stay;
    }
    CGameViewBase* pView = app.GetGameView();
    if (app.CanRequestForcedExit())
    {
        if (pView != nullptr)
            pView->ShowForcedExitBox();
        return QuitOutcome::Stay;
    }
    if (app.IsEarlyQuitForbidden())
    {
        (void)app.ShowConfirmBox(KEEP_PLAYING_TEXT, nullptr, nullptr, QUIT_BOX_COUNTDOWN, KEEP_PLAYING_STYLE,
                                 "qvf打牌");
        return QuitOutcome::Stay;
    }
    // The box carries the leave command as an event for the game view, or for id 0 without a view.
    // Stay is returned at once, so this call itself never leaves the table.
    const engine::EngineEvent leaveNow =
        engine::MakeEngineEvent(pView != nullptr ? pView->GetId() : 0, CMD_VIEW_LEAVE_NOW);
    (void)app.ShowConfirmBox(PENALTY_TEXT, &leaveNow, nullptr, QUIT_BOX_COUNTDOWN, PENALTY_STYLE, "qvf疑问");
    return QuitOutcome::Stay;
}

bool AskToLeaveTable(CGameFrameApp& app, std::string& refusal)
{
    refusal.clear();
    CGameConnection* pConnection = app.GetConnection();
    // The null test comes first: without a connection nothing is asked and the cleared refusal
    // stays empty.
    return pConnection == nullptr || !pConnection->LeaveTable(refusal, app.GetMyUserId(), app.GetMyChair());
}

void ReportLeaving(CGameFrameApp& app, host::MessageHandle hWindow)
{
    app.ReportToHall(hWindow);
    app.StopCommThread();
    app.MarkLeaving();
}

bool LeaveTableAndReport(CGameFrameApp& app, host::MessageHandle hWindow)
{
    std::string text;
    if (!AskToLeaveTable(app, text))
    {
        (void)app.ShowConfirmBox(text, nullptr, nullptr, QUIT_BOX_COUNTDOWN, 0, "");
        return false;
    }
    ReportLeaving(app, hWindow);
    return true;
}
