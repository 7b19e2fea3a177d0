/*
 * Places the replay board in the play area and counts down to an idle-leave box.
 * LoadIdleLeaveSeconds takes the delay from the table data, StartIdleLeaveTimer sets it as a
 * delayed event to this same object, and OnEvent answers that event with the box. The seconds must
 * be loaded before the timer is started, and m_idleActionKey links a pending delay to the
 * StopIdleLeaveTimer that cancels it.
 */
#include "frame_ui/stage/MainGameView.h"

#include "frame_ui/replay/MatchReplayRecorder.h"
#include "frame_ui/replay/ReplayRecorder.h"
#include "host/ByteReader.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace
{

constexpr u32 MS_PER_SECOND = 1000;

} // namespace

CMainGameView::~CMainGameView() = default;

void CMainGameView::Layout()
{
    engine::Rect area;
    GetRect(area);
    if (m_pReplay != nullptr)
        m_pReplay->PlaceBoard(area);
}

void CMainGameView::CreateReplay()
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr || (!pApp->IsRoomManage20000() && !pApp->IsReplayMode()))
        return;
    m_pReplay = AddObject(NewReplayRecorder());
    if (m_pReplay == nullptr)
        return;
    m_pReplay->SetTopLayer();
    m_pReplay->SetZ(REPLAY_DEPTH);
    m_pReplay->SetStepTime(REPLAY_STEP_TIME);
    if (pApp->IsReplayMode())
        m_pReplay->Show();
    else
        m_pReplay->Hide();
    // Layout skips the board while m_pReplay is null, so an earlier layout left it out; it gets
    // its place here.
    Layout();
    m_pReplay->Invalidate();
}

std::unique_ptr<CReplayBase> CMainGameView::NewReplayRecorder()
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp != nullptr && pApp->IsMatchMode())
        return std::make_unique<CMatchReplayRecorder>();
    return std::make_unique<CReplayRecorder>();
}

int CMainGameView::OnEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case CMD_GAMEVIEW_TEXT:
    {
        const std::span<const u8> record = event.BorrowRecord();
        // The size is checked before the byte is read; a text that begins with NUL is empty and
        // ignored.
        if (record.size() > TEXT_RECORD_TEXT_OFFSET && record[TEXT_RECORD_TEXT_OFFSET] != 0)
            OnQrCodeText(record);
        break;
    }
    case CMainGameView::CMD_GAMEVIEW_IDLE_TIMEOUT:
        if (CGameFrameApp* pApp = GetFrameApp())
            (void)pApp->ShowMessageBox(IDLE_LEAVE_TEXT, IDLE_LEAVE_COUNTDOWN, IDLE_LEAVE_STYLE,
                                       IDLE_LEAVE_EMOTE);
        break;
    default:
        break;
    }
    return 1;
}

bool CMainGameView::IsIdleLeaveRoom()
{
    const CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr && pApp->IsRoomConfig64() && pApp->IsRoomConfig128();
}

void CMainGameView::LoadIdleLeaveSeconds()
{
    if (!IsIdleLeaveRoom())
        return;
    // IsIdleLeaveRoom has already established that the app exists. A buffer too short for the
    // field leaves m_idleSeconds as it was.
    host::ByteReader reader(GetFrameApp()->GetTableDataBufferA());
    i32 nSeconds = 0;
    if (reader.Skip(IDLE_SECONDS_OFFSET) && reader.ReadI32(nSeconds))
        m_idleSeconds = nSeconds;
}

void CMainGameView::StartIdleLeaveTimer()
{
    // Runs before the checks, so a restart leaves one delay pending at most, and an old one ends
    // even when no new one starts.
    StopIdleLeaveTimer();
    if (!IsIdleLeaveRoom() || m_idleSeconds <= 0)
        return;
    // The seconds come from the server: held so that the milliseconds cannot wrap.
    const u32 nSeconds =
        std::min(static_cast<u32>(m_idleSeconds), std::numeric_limits<u32>::max() / MS_PER_SECOND);
    const engine::EngineEvent timeout =
        engine::MakeEngineEvent(GetId(), CMainGameView::CMD_GAMEVIEW_IDLE_TIMEOUT);
    // At most 4294967 seconds arrive here, and 4294967000 milliseconds still fit a u32; a setting
    // of 5000000 is cut to that.
    m_idleActionKey = StartDelay(nSeconds * MS_PER_SECOND, &timeout);
}

void CMainGameView::StopIdleLeaveTimer()
{
    if (m_idleActionKey == 0)
        return;
    CancelAction(m_idleActionKey);
    m_idleActionKey = 0;
}

void CMainGameView::CheckSilverLimitRoom()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr || !pApp->IsRoomConfig2())
        return;
    if (CGameConnection* pConnection = pApp->GetConnection())
    {
        std::string text;
        (void)pConnection->CheckSilverLimitRoom(text);
    }
}
