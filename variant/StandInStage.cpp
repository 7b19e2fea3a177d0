/*
 * Takes the frame's calls for the table screen and writes a log line for each instead of showing
 * anything. Create builds the two children and registers them with the view base, and Start then
 * asks the application to enter the game. The remaining operations go through four small helpers,
 * chosen by what the call carries: nothing, a text, a raw record or a player. OnEvent handles the
 * leave command itself and hands other events to the view base.
 */
#include "variant/StandInStage.h"

#include "platform/comm/CommLog.h"
#include "platform/frame/FrameCommands.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"
#include "variant/StandInChild.h"

#include <memory>
#include <string>

namespace
{

void LogCall(const char* pszName)
{
    CommLog("stage: %s", pszName);
}

// A string_view need not end in NUL, which %s relies on, so the text is copied into a string
// first.
void LogText(const char* pszName, std::string_view text)
{
    const std::string line(text);
    CommLog("stage: %s %s", pszName, line.c_str());
}

// Only the size is written, so a record of any layout or length, even an empty one, can be passed.
void LogRecord(const char* pszName, std::span<const u8> record)
{
    CommLog("stage: %s record of %zu bytes", pszName, record.size());
}

// The nickname is a fixed-size field of the record; it is taken out as a text of its own before it
// is formatted with %s.
void LogPlayer(const char* pszName, const PlayerRecord& record)
{
    const std::string nickname(GetTextField(record.szNickname));
    CommLog("stage: %s %u %s chair %u", pszName, record.nUserId, nickname.c_str(), record.nChair);
}

} // namespace

// Each child is added to the stage first, and the object that AddObject returns is then registered
// in its role. The names given here are also those the children put in front of their log lines.
void CStandInStage::Create()
{
    SetMainGameObject(AddObject(std::make_unique<CStandInChild>("MainGame")));
    SetSidePanelObject(AddObject(std::make_unique<CStandInChild>("SubSystem")));
    LogCall("Create");
}

void CStandInStage::Start()
{
    // Logged before the attempt to enter, so the log shows that the screen was started even when
    // entering fails.
    LogCall("Start");
    // Without a frame application nothing is entered. The second line, "entered", appears only
    // when EnterGame reports success.
    if (CGameFrameApp* pApp = GetFrameApp(); pApp != nullptr && pApp->EnterGame())
        LogCall("entered");
}

// From here to OnWithdrawn the calls carry no data, so the method's name is the whole log line and
// the stage's state does not change.
void CStandInStage::OnLoginReply210200()
{
    LogCall("OnLoginReply210200");
}

void CStandInStage::OnLoginReply210210()
{
    LogCall("OnLoginReply210210");
}

void CStandInStage::OnLoginReply210220()
{
    LogCall("OnLoginReply210220");
}

void CStandInStage::OnEnterGame()
{
    LogCall("OnEnterGame");
}

void CStandInStage::ShowSignUpFee()
{
    LogCall("ShowSignUpFee");
}

void CStandInStage::ShowWashedOut()
{
    LogCall("ShowWashedOut");
}

void CStandInStage::ShowMatchEnded()
{
    LogCall("ShowMatchEnded");
}

void CStandInStage::ShowMatchLate()
{
    LogCall("ShowMatchLate");
}

void CStandInStage::ShowSystemCancelled()
{
    LogCall("ShowSystemCancelled");
}

void CStandInStage::ShowSelfCancelled()
{
    LogCall("ShowSelfCancelled");
}

void CStandInStage::ShowWaitSignUpCheck()
{
    LogCall("ShowWaitSignUpCheck");
}

void CStandInStage::ShowSystemRejected()
{
    LogCall("ShowSystemRejected");
}

void CStandInStage::ShowMatchStarted()
{
    LogCall("ShowMatchStarted");
}

void CStandInStage::OnSignUpOk()
{
    LogCall("OnSignUpOk");
}

void CStandInStage::OnWithdrawn()
{
    LogCall("OnWithdrawn");
}

// No box is opened, so neither the OK event nor the cancel event is sent from here and no
// countdown runs. The caller gets 0 at once.
int CStandInStage::ShowConfirmBox(std::string_view text, const engine::EngineEvent* /*pOkEvent*/,
                                  const engine::EngineEvent* /*pCancelEvent*/, int /*nCountdown*/,
                                  u32 /*nStyle*/, std::string_view /*emote*/)
{
    LogText("ShowConfirmBox", text);
    return 0;
}

int CStandInStage::ShowGameOverBox(std::string_view text, int /*nCountdown*/, u32 /*nStyle*/,
                                   std::string_view /*emote*/)
{
    LogText("ShowGameOverBox", text);
    return 0;
}

// Of all the arguments only the text reaches the log; the link is neither opened nor written.
int CStandInStage::ShowLinkBox(std::string_view text, std::string_view /*link*/, int /*nLinkArgument*/,
                               int /*nCountdown*/, u32 /*nStyle*/, std::string_view /*emote*/,
                               std::string_view /*caption1*/, std::string_view /*caption2*/)
{
    LogText("ShowLinkBox", text);
    return 0;
}

void CStandInStage::OpenBoardUser()
{
    LogCall("OpenBoardUser");
}

// Colour and size have no use in a log line, so only the text is kept.
void CStandInStage::ShowSystemBoard(std::string_view text, u32 /*nColor*/, int /*nSize*/)
{
    LogText("ShowSystemBoard", text);
}

void CStandInStage::ShowEliminationRound()
{
    LogCall("ShowEliminationRound");
}

// This and the other record calls leave the bytes undecoded. A record of 40 bytes gives "stage:
// PlayMatchBegin record of 40 bytes".
void CStandInStage::PlayMatchBegin(std::span<const u8> record)
{
    LogRecord("PlayMatchBegin", record);
}

void CStandInStage::ShowTablesPlaying(std::span<const u8> record)
{
    LogRecord("ShowTablesPlaying", record);
}

void CStandInStage::OnMatchPlayerInfo(std::span<const u8> record)
{
    LogRecord("OnMatchPlayerInfo", record);
}

// Nothing is queued in spite of the name: the record is logged at once and not kept, so the
// caller's buffer isn't needed after the return.
void CStandInStage::QueueMatchEnd(std::span<const u8> record)
{
    LogRecord("QueueMatchEnd", record);
}

void CStandInStage::QueueMatchResult(std::span<const u8> record)
{
    LogRecord("QueueMatchResult", record);
}

void CStandInStage::OnRandomTable()
{
    LogCall("OnRandomTable");
}

// The record comes as a changeable reference, but it is only read here, as in the three calls that
// follow.
void CStandInStage::OnPlayerEnter(PlayerRecord& record)
{
    LogPlayer("OnPlayerEnter", record);
}

void CStandInStage::OnPlayerLeave(PlayerRecord& record)
{
    LogPlayer("OnPlayerLeave", record);
}

void CStandInStage::OnLookerEnter(PlayerRecord& record)
{
    LogPlayer("OnLookerEnter", record);
}

void CStandInStage::OnLookerLeave(PlayerRecord& record)
{
    LogPlayer("OnLookerLeave", record);
}

void CStandInStage::ShowExitRequest(std::span<const u8> record)
{
    LogRecord("ShowExitRequest", record);
}

void CStandInStage::OnTableChanged()
{
    LogCall("OnTableChanged");
}

void CStandInStage::OnSafeBoxNotice(std::span<const u8> record)
{
    LogRecord("OnSafeBoxNotice", record);
}

// The names arrive as one block of bytes and are logged by total size, not one by one.
void CStandInStage::BroadcastSeatNicknames(std::span<const u8> names)
{
    LogRecord("BroadcastSeatNicknames", names);
}

void CStandInStage::StopIdleLeaveTimer()
{
    LogCall("StopIdleLeaveTimer");
}

void CStandInStage::NavigateAdvert()
{
    LogCall("NavigateAdvert");
}

void CStandInStage::ShowPlayerDetail(const PlayerRecord& record)
{
    LogPlayer("ShowPlayerDetail", record);
}

// The position is only written down; no board is moved.
void CStandInStage::PlacePlayerBoard(u32 nUserId, i32 x, i32 y)
{
    CommLog("stage: PlacePlayerBoard %u at %d,%d", nUserId, x, y);
}

void CStandInStage::ShowQuitConfirmBoard()
{
    LogCall("ShowQuitConfirmBoard");
}

void CStandInStage::ShowForcedExitBox()
{
    LogCall("ShowForcedExitBox");
}

// Returning 1 without calling the base keeps the leave command from reaching the view base's own
// handling. The line is logged as "QuitNow".
int CStandInStage::OnEvent(const engine::EngineEvent& event)
{
    if (event.nCode != CMD_VIEW_LEAVE_NOW)
        return CGameViewBase::OnEvent(event);
    LogCall("QuitNow");
    return 1;
}
