/*
 * Turns each server notification, given as a code and its bytes, into changes of the frame's data,
 * calls on the root view, chat lines, message boxes or engine events. OnNotify looks the code up
 * in one table and runs the matching operation, which checks the length it needs before it reads.
 * The application object holds the shared state (seats, players, match, connection), and the
 * operations fetch it anew through GetApp and GetView. Where an operation both stores data and
 * informs the view, the order matters, because the view is handed the records themselves. The
 * handler keeps just a summary of the last notification and the id of one open box.
 */
#include "platform/frame/GameNotifyHandler.h"

#include "engine/core/EngineEvent.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/widgets/EngineMessageBox.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "engine/objects/widgets/SystemBoxes.h"
#include "host/ByteReader.h"
#include "host/Clock.h"
#include "host/MessageBox.h"
#include "host/TextFormat.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/FrameText.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameFrameWnd.h"
#include "platform/frame/GameTableData.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/HallSession.h"
#include "platform/frame/MainGameViewCommands.h"
#include "platform/frame/MatchRecords.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/SidePanelCommands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace
{

using Operation = void (CGameNotifyHandler::*)(std::span<const u8>);

// Pairs a code with the member that handles it. The members are virtual, so a call through the
// pointer reaches a derived handler's override without a change to the table.
struct NotifyRow
{
    u32 nCode;
    Operation operation;
};

// The codes in slot order.
constexpr NotifyRow NOTIFY_ROWS[] = {
    {NTF_PLAYER_CALLED, &CGameNotifyHandler::OnCall},
    {NTF_ADVERT_URL, &CGameNotifyHandler::OnAdvertUrl},
    {NTF_CHAT_MESSAGE, &CGameNotifyHandler::OnChatMessage},
    {NTF_PLAYER_INFO, &CGameNotifyHandler::OnPlayerInfo},
    {NTF_GAME_OVER_PLAYER_LEFT, &CGameNotifyHandler::OnDropConnection},
    {NTF_LEAVE_ASKED, &CGameNotifyHandler::OnLeaveAsked},
    {NTF_LEAVE_ANSWERED, &CGameNotifyHandler::OnLeaveRequestAnswer},
    {NTF_HALL_FORWARD, &CGameNotifyHandler::OnHallForward},
    {NTF_ONLOOKER_LEFT, &CGameNotifyHandler::OnOnlookerLeft},
    {NTF_GAME_OVER_SEAT_EMPTY, &CGameNotifyHandler::OnGameOverSeatEmpty},
    {NTF_GAME_OVER_SILVER_SHORT, &CGameNotifyHandler::OnGameOverSilverShort},
    {NTF_GAME_OVER_SCORE_SHORT, &CGameNotifyHandler::OnGameOverScoreShort},
    {NTF_GAME_OVER_SCORE_LIMIT, &CGameNotifyHandler::OnGameOverScoreLimit},
    {NTF_GAME_OVER_PLAYER_BOUTS, &CGameNotifyHandler::OnGameOverPlayerBouts},
    {NTF_GAME_OVER_TABLE_BOUTS, &CGameNotifyHandler::OnGameOverTableBouts},
    {NTF_GAME_OVER_CLOSING_TIME, &CGameNotifyHandler::OnGameOverClosingTime},
    {NTF_GAME_OVER_TEXT, &CGameNotifyHandler::OnGameOverText},
    {NTF_CHAT_LINE, &CGameNotifyHandler::OnChatLine},
    {NTF_CLOSE_WITH_NOTICE, &CGameNotifyHandler::OnShowResultButtons},
    {NTF_IDLE_BOUTS_KICK, &CGameNotifyHandler::OnIdleKick},
    {NTF_AMULET_USED, &CGameNotifyHandler::OnAmuletUsed},
    {NTF_SEAT_NICKNAMES, &CGameNotifyHandler::OnSeatNicknames},
    {NTF_QR_CODE_TEXT, &CGameNotifyHandler::OnQrCodeText},
    {NTF_PLAYER_SEATED, &CGameNotifyHandler::OnPlayerSeated},
    {NTF_PLAYER_LEFT, &CGameNotifyHandler::OnLeaveAgreed},
    {NTF_RANDOM_TABLE_ASSIGNED, &CGameNotifyHandler::OnRandomTableAssigned},
    {NTF_MATCH_ROUND, &CGameNotifyHandler::OnMatchRound},
    {NTF_MATCH_LIST, &CGameNotifyHandler::OnMatchList},
    {NTF_SYSTEM_MESSAGE_BOX, &CGameNotifyHandler::OnEnterRefused},
    {NTF_MATCH_BEGIN, &CGameNotifyHandler::OnMatchBegin},
    {NTF_MATCH_TABLES_LEFT, &CGameNotifyHandler::OnMatchTablesLeft},
    {NTF_PLAYER_DETAIL, &CGameNotifyHandler::OnPlayerDetail},
    {NTF_MATCH_FINISHED, &CGameNotifyHandler::OnMatchFinished},
    {NTF_MATCH_RESULT, &CGameNotifyHandler::OnMatchResult},
    {NTF_MATCH_OUT_FULL, &CGameNotifyHandler::OnMatchPromotionWait},
    {NTF_MATCH_GAME_TIMEOUT, &CGameNotifyHandler::OnMatchTimeout},
    {NTF_MATCH_CANCELLED_BY_SYSTEM, &CGameNotifyHandler::OnMatchCancelledBySystem},
    {NTF_MATCH_GAME_NOTICE, &CGameNotifyHandler::OnMatchGameNotice},
    {NTF_MATCH_SIGNED_UP, &CGameNotifyHandler::OnSignUpOk},
    {NTF_MATCH_WITHDRAWN, &CGameNotifyHandler::OnWithdrawn},
    {NTF_MATCH_SIGN_UP_FAILED, &CGameNotifyHandler::OnSignUpFailed},
    {NTF_MATCH_WITHDRAW_FAILED, &CGameNotifyHandler::OnWithdrawFailed},
    {NTF_MATCH_ENTRANT_COUNT, &CGameNotifyHandler::OnMatchEntrantCount},
    {NTF_SYSTEM_BOARD, &CGameNotifyHandler::OnSystemBoard},
    {NTF_PLAYER_RESULT, &CGameNotifyHandler::OnPlayerResult},
    {NTF_SAFEBOX_CHANGED, &CGameNotifyHandler::OnSafeBoxChanged},
    {NTF_TABLE_CHANGED, &CGameNotifyHandler::OnTableUpdate},
};

// Printed with %d into the chat markup's c= tag, so the value appears there in decimal.
constexpr u32 CALLED_COLOR = 32768;
constexpr u32 LEAVE_ANSWER_COLOR = 2906200;
constexpr u32 SYSTEM_BOARD_COLOR = 0xFFFFFF;
constexpr int SYSTEM_BOARD_SIZE = 0x10;
// Bit of the room configuration tested by OnPlayerSeated and OnLeaveAgreed. While it is clear,
// both ignore seat changes during a running game.
constexpr u32 ROOM_CONFIG_SEATS_DURING_GAME = 0x1000;
// Caps the periods read from a closing-time notice and sizes its word buffer: 15 + 8 = 23 words.
// The starts fill words 7 to 14, so a larger cap would make them run into the ends at word 15.
constexpr u32 MAX_CLOSING_PERIODS = 8;
// The offsets from here on are in bytes from the start of the notification, not in words.
constexpr std::size_t PLAYER_INFO_ENTRIES_OFFSET = 20;
// Used to find the bytes behind the seat records of a random-table assignment.
constexpr std::size_t SEAT_RECORDS_OFFSET = 64;
constexpr std::size_t ADVERT_URL_OFFSET = 32;
constexpr std::size_t NOTICE_TEXT_OFFSET = 32;
constexpr std::size_t GAME_OVER_TEXT_OFFSET = 8;
// Shared by the failed sign-up and the failed withdrawal, which carry their text at the same
// place.
constexpr std::size_t SIGN_UP_TEXT_OFFSET = 16;
constexpr std::size_t SYSTEM_BOARD_TEXT_OFFSET = 24;

// 52 bytes of notification 211030.
struct PlayerInfoEntry
{
    u32 nUserId = 0;
    // Not read by the code, but it holds the place of four bytes so that nScore stays at byte 8.
    u32 nUnused4 = 0;
    i32 nScore = 0;
    i32 nSilver = 0;
    u32 nLevelIndex = 0;
    char szLevelName[32] = {};
};
// Entries are filled straight from the notification's bytes, so the layout must have no padding:
// five words of 4 bytes and 32 bytes of name make 52. A new or resized field would shift every
// entry after the first.
static_assert(sizeof(PlayerInfoEntry) == 52 && std::is_trivially_copyable_v<PlayerInfoEntry>);

// Only writes the log line. It returns void so that an operation can log and leave in one
// statement, return Refuse(...), before it has changed anything.
void Refuse(u32 nCode, std::size_t nBytes)
{
    CommLog("notification %u of %zu bytes refused: shorter than it announces", nCode, nBytes);
}

// The first nWords words, all of them or none.
template <std::size_t N>
[[nodiscard]] bool ReadWords(std::span<const u8> data, std::array<u32, N>& words)
{
    host::ByteReader reader(data);
    for (u32& nWord : words)
    {
        if (!reader.ReadU32(nWord))
            return false;
    }
    return true;
}

// The text at the offset, up to its NUL or the notification's end; false when the
// notification ends before the offset.
[[nodiscard]] bool ReadText(std::span<const u8> data, std::size_t nOffset, std::string& out)
{
    // Cleared first, so a failed read leaves an empty string and not the caller's old text.
    out.clear();
    // A notification that ends exactly at the offset is accepted and gives an empty text. With
    // offset 16, 15 bytes fail and 16 bytes give "".
    if (data.size() < nOffset)
        return false;
    out = ReadBoundedText(data.subspan(nOffset));
    return true;
}

// Outside text (a name, the server's text) in a chat line.
std::string InChat(const std::string& text)
{
    // Chat lines and boxes are drawn by different text paths with their own markup, so the
    // escaping must match the destination. Use this one for AddChatMessage and OnBoard for boxes
    // and boards.
    return engine::SafeOutsideText(text, engine::TextPath::RichText);
}

// Outside text in a box or on a board, which the text primitive draws with its markup.
std::string OnBoard(const std::string& text)
{
    return engine::SafeOutsideText(text, engine::TextPath::TextMarkup);
}

// The notification's record to an object as p1 = its data and p2 = its length.
void SendRecord(engine::EngineObject* pTarget, u32 nCode, std::span<const u8> data)
{
    // The event carries a pointer to the notification's own bytes and no copy is made here, so a
    // receiver that wants to keep them has to copy them. A null target is allowed and does
    // nothing.
    if (pTarget != nullptr)
        (void)pTarget->OnEvent(engine::MakeEngineEvent(0, nCode, reinterpret_cast<uintptr_t>(data.data()),
                                                       static_cast<uintptr_t>(data.size())));
}

} // namespace

// Dereferences the frame application without a test, so it must exist before a notification is
// handled.
CGameFrameApp& CGameNotifyHandler::GetApp()
{
    return *GetFrameApp();
}

// May be null, for instance to callers that run without a root view; test the result before using
// it.
CGameViewBase* CGameNotifyHandler::GetView()
{
    return GetFrameApp()->GetGameView();
}

// Searches the rows from the top, so the first row would win if a code were listed twice. True
// means that an operation was called, not that it accepted the data: a refused notification also
// returns true.
bool CGameNotifyHandler::OnNotify(u32 nCode, std::span<const u8> data)
{
    const auto it = std::find_if(std::begin(NOTIFY_ROWS), std::end(NOTIFY_ROWS),
                                 [nCode](const NotifyRow& row) { return row.nCode == nCode; });
    if (it == std::end(NOTIFY_ROWS))
        return false;
    (this->*(it->operation))(data);
    return true;
}

// OnNotify does not call this; whoever delivers the notification has to, after the handling.
// GetMessageWord is virtual, so a game can choose which word is remembered, and the data must
// still be valid at this point.
void CGameNotifyHandler::AfterNotify(u32 nCode, std::span<const u8> data)
{
    m_nLastCode = nCode;
    m_nLastWord = GetMessageWord(nCode, data);
    m_nLastLength = static_cast<u32>(data.size());
    m_nLastTick = host::GetTickCount32();
}

// Word 0 is the caller's user id and word 4 the called player's. Everyone gets the chat line,
// while the sound plays just for the called player and needs a view.
void CGameNotifyHandler::OnCall(std::span<const u8> data)
{
    std::array<u32, 5> words{};
    if (!ReadWords(data, words))
        return Refuse(NTF_PLAYER_CALLED, data.size());
    CGameFrameApp& app = GetApp();
    const std::string caller = InChat(app.GetUserDisplayName(static_cast<i32>(words[0])));
    const std::string called = InChat(app.GetUserDisplayName(static_cast<i32>(words[4])));
    (void)app.AddChatMessage(
        host::FormatText(" %s呼叫 <c=%d>%s\n", caller.c_str(), CALLED_COLOR, called.c_str()));
    CGameViewBase* pView = GetView();
    if (pView != nullptr && static_cast<i32>(words[4]) == app.GetMyUserId())
        (void)pView->PlaySound("SndAhoo", 1, nullptr);
}

// Stores the address in the application first and then gives the panel a copy of the stored text.
// Without a panel the address is still kept.
void CGameNotifyHandler::OnAdvertUrl(std::span<const u8> data)
{
    std::string url;
    if (!ReadText(data, ADVERT_URL_OFFSET, url))
        return Refuse(NTF_ADVERT_URL, data.size());
    CGameFrameApp& app = GetApp();
    app.SetAdvertUrlText(url);
    engine::EngineObject* pPanel = app.GetSidePanel();
    if (pPanel == nullptr)
        return;
    const std::string& stored = app.GetAdvertUrlText();
    // The panel frees the copy.
    auto pCopy = std::make_unique<char[]>(stored.size() + 1);
    // The extra byte takes the terminating NUL. The smart pointer owns the buffer until release()
    // hands it over in the event, so after that call it must not be freed here.
    std::memcpy(pCopy.get(), stored.c_str(), stored.size() + 1);
    (void)pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanelCommands::CMD_PANEL_ADVERT_URL,
                                                  reinterpret_cast<uintptr_t>(pCopy.release())));
}

void CGameNotifyHandler::OnChatMessage(std::span<const u8> data)
{
    SendRecord(GetApp().GetSidePanel(), CSidePanelCommands::CMD_PANEL_SHOW_CHAT, data);
}

void CGameNotifyHandler::OnPlayerInfo(std::span<const u8> data)
{
    host::ByteReader reader(data);
    u32 nCount = 0;
    // The first word is the count and the entries start at byte 20. Dividing the remaining bytes
    // by the entry size avoids a product that a huge count could overflow: two entries need 20 + 2
    // * 52 = 124 bytes. The whole list is checked before the first player is changed.
    if (!reader.ReadU32(nCount) || !reader.Seek(PLAYER_INFO_ENTRIES_OFFSET) ||
        reader.GetRemaining() / sizeof(PlayerInfoEntry) < nCount)
        return Refuse(NTF_PLAYER_INFO, data.size());
    CGameFrameApp& app = GetApp();
    for (u32 i = 0; i < nCount; ++i)
    {
        // Read before the player is looked up, so that skipping an unknown user still moves the
        // reader on to the next entry.
        PlayerInfoEntry entry;
        (void)reader.ReadRecord(entry);
        PlayerRecord* pPlayer = app.FindPlayer(static_cast<i32>(entry.nUserId));
        if (pPlayer == nullptr)
            continue;
        pPlayer->nSilver = entry.nSilver;
        pPlayer->nScore = entry.nScore;
        pPlayer->nLevelIndex = entry.nLevelIndex;
        SetTextField(pPlayer->szLevelName, GetTextField(entry.szLevelName));
    }
}

// Clears the window's auto-close and switches the status tip off before the connection is closed.
// The cast allows for a main window that is missing or of another type, in which case the other
// two steps still run.
void CGameNotifyHandler::OnDropConnection(std::span<const u8> /*data*/)
{
    CGameFrameApp& app = GetApp();
    if (auto* pWindow = dynamic_cast<CGameFrameWnd*>(app.GetMainWindow()))
        pWindow->ClearAutoClose();
    app.ShowStatusTip({}, engine::Toggle::Off);
    app.CloseConnection();
}

// Passes the bytes on unread and without a length check, so the view has to check them itself.
void CGameNotifyHandler::OnLeaveAsked(std::span<const u8> data)
{
    if (CGameViewBase* pView = GetView())
        pView->ShowExitRequest(data);
}

// Word 0 is the user who answered, word 4 the one who asked to leave, and a nonzero word 5 means
// consent.
void CGameNotifyHandler::OnLeaveRequestAnswer(std::span<const u8> data)
{
    std::array<u32, 6> words{};
    if (!ReadWords(data, words))
        return Refuse(NTF_LEAVE_ANSWERED, data.size());
    CGameFrameApp& app = GetApp();
    const bool bAgreed = words[5] != 0;
    const std::string answerer = InChat(app.GetUserName(static_cast<i32>(words[0])));
    const std::string asker = InChat(app.GetUserName(static_cast<i32>(words[4])));
    (void)app.AddChatMessage(host::FormatText(" <c=%d>%s%s%s的退出请求 \r\n", LEAVE_ANSWER_COLOR,
                                              answerer.c_str(), bAgreed ? "答应" : "拒绝", asker.c_str()));
    // Only a refusal resets the tick of the last leave request; after consent it keeps its value.
    if (CGameTableData* pTableData = app.GetTableData(); pTableData != nullptr && !bAgreed)
        pTableData->SetLastLeaveTick(0);
}

// Posts the first word to the hall together with the main window's token, and does nothing when
// there is no hall window.
void CGameNotifyHandler::OnHallForward(std::span<const u8> data)
{
    std::array<u32, 1> words{};
    if (!ReadWords(data, words))
        return Refuse(NTF_HALL_FORWARD, data.size());
    CGameFrameApp& app = GetApp();
    if (app.HasHallWindow())
        app.GetHallSession().PostToHall(WM_HALL_FORWARD, app.GetMainWindowToken(), words[0]);
}

// The view gets the onlooker's record as it stands. Nothing is cleared here, unlike in
// OnLeaveAgreed, which handles seated players.
void CGameNotifyHandler::OnOnlookerLeft(std::span<const u8> data)
{
    std::array<u32, 1> words{};
    if (!ReadWords(data, words))
        return Refuse(NTF_ONLOOKER_LEFT, data.size());
    PlayerRecord* pRecord = GetApp().FindPlayer(static_cast<i32>(words[0]));
    CGameViewBase* pView = GetView();
    if (pRecord != nullptr && pView != nullptr)
        pView->OnLookerLeave(*pRecord);
}

void CGameNotifyHandler::OnGameOverSeatEmpty(std::span<const u8> /*data*/)
{
    (void)GetApp().ShowMessageBox("有玩家未入座，游戏结束。", 5, 1, "");
}

// Shared by the notices that name one player, whose user id is word 0. pszFormat must hold exactly
// one %s and no other conversion, since the name is the only argument. The code is not passed in,
// so the log line gives just the length.
void CGameNotifyHandler::ShowGameOverBox(std::span<const u8> data, const char* pszFormat, int nCountdown)
{
    std::array<u32, 1> words{};
    if (!ReadWords(data, words))
        return CommLog("game-over notice of %zu bytes refused", data.size());
    CGameFrameApp& app = GetApp();
    const std::string name = OnBoard(app.GetUserName(static_cast<i32>(words[0])));
    (void)app.ShowMessageBox(host::FormatText(pszFormat, name.c_str()), nCountdown, 1, "");
}

void CGameNotifyHandler::OnGameOverSilverShort(std::span<const u8> data)
{
    ShowGameOverBox(data, "%s的银子不够了，这一桌游戏结束。", 5);
}

void CGameNotifyHandler::OnGameOverScoreShort(std::span<const u8> data)
{
    ShowGameOverBox(data, "%s的积分不够了，这一桌游戏结束。", 5);
}

void CGameNotifyHandler::OnGameOverScoreLimit(std::span<const u8> data)
{
    ShowGameOverBox(data, "%s的积分超出限制，这一桌游戏结束。", 5);
}

// Needs four words, because the limit shown is word 3; ShowGameOverBox reads only the name and
// cannot serve here.
void CGameNotifyHandler::OnGameOverPlayerBouts(std::span<const u8> data)
{
    std::array<u32, 4> words{};
    if (!ReadWords(data, words))
        return Refuse(NTF_GAME_OVER_PLAYER_BOUTS, data.size());
    CGameFrameApp& app = GetApp();
    const std::string name = OnBoard(app.GetUserName(static_cast<i32>(words[0])));
    (void)app.ShowMessageBox(host::FormatText("%s的总局数超出限制(%d局)，这一桌游戏结束。", name.c_str(),
                                              static_cast<i32>(words[3])),
                             30, 1, "");
}

// Names no player: the limit is word 2.
void CGameNotifyHandler::OnGameOverTableBouts(std::span<const u8> data)
{
    std::array<u32, 3> words{};
    if (!ReadWords(data, words))
        return Refuse(NTF_GAME_OVER_TABLE_BOUTS, data.size());
    (void)GetApp().ShowMessageBox(
        host::FormatText("这一桌的局数超出限制(%d局)，游戏结束。", static_cast<i32>(words[2])), 30, 1, "");
}

// Shows the opening periods as a list in one box. Each time is a number hhmm, split by 100: 830
// becomes 8 and 30, and 1205 becomes 12 and 05.
void CGameNotifyHandler::OnGameOverClosingTime(std::span<const u8> data)
{
    std::array<u32, 3> head{};
    if (!ReadWords(data, head))
        return Refuse(NTF_GAME_OVER_CLOSING_TIME, data.size());
    // Taken as signed, so a negative count gives no periods rather than a huge number. A count of
    // 12 is cut to 8.
    const i32 nListed = static_cast<i32>(head[2]);
    const u32 nPeriods = nListed > 0 ? std::min<u32>(static_cast<u32>(nListed), MAX_CLOSING_PERIODS) : 0;
    // Starts as zeros, so words that a short notice without periods leaves out are defined.
    std::array<u32, 15 + MAX_CLOSING_PERIODS> words{};
    // The starts are words 7 to 14, the ends words 15 to 22: as many as the periods need.
    if (nPeriods > 0 && data.size() / 4 < 15 + nPeriods)
        return Refuse(NTF_GAME_OVER_CLOSING_TIME, data.size());
    // Copies whole words only and at most the 23 that fit. A notice of 70 bytes with two periods
    // passes the check above (17 words needed, 17 present) and copies 68 bytes.
    std::memcpy(words.data(), data.data(), std::min(data.size() / 4, words.size()) * 4);
    std::string text = "已超出限定时间，不能继续游戏。";
    if (nPeriods > 0)
        text += "下列时间段开放：\r\n\r\n";
    for (u32 i = 0; i < nPeriods; ++i)
    {
        // The start and end of a period lie eight words apart: period 0 uses words 7 and 15,
        // period 1 words 8 and 16.
        const u32 nStart = words[7 + i];
        const u32 nEnd = words[15 + i];
        text += host::FormatText("%d点%02d分 ~ %d点%02d分\r\n", static_cast<int>(nStart / 100),
                                 static_cast<int>(nStart % 100), static_cast<int>(nEnd / 100),
                                 static_cast<int>(nEnd % 100));
    }
    (void)GetApp().ShowMessageBox(text, 60, 1, "");
}

void CGameNotifyHandler::OnGameOverText(std::span<const u8> data)
{
    std::string text;
    if (!ReadText(data, GAME_OVER_TEXT_OFFSET, text))
        return Refuse(NTF_GAME_OVER_TEXT, data.size());
    (void)GetApp().ShowMessageBox(OnBoard(text), 60, 1, "");
}

void CGameNotifyHandler::OnChatLine(std::span<const u8> data)
{
    SendRecord(GetApp().GetSidePanel(), CSidePanelCommands::CMD_PANEL_SHOW_CHAT_LINE, data);
}

void CGameNotifyHandler::OnShowResultButtons(std::span<const u8> data)
{
    std::string text;
    // Checked before the connection is touched, so a refused notice leaves it open.
    if (!ReadText(data, NOTICE_TEXT_OFFSET, text))
        return Refuse(NTF_CLOSE_WITH_NOTICE, data.size());
    CGameFrameApp& app = GetApp();
    if (CGameConnection* pConnection = app.GetConnection())
        pConnection->Close();
    // Splits at the first bar only: "A|B|C" gives "A" and "B|C". Without a bar the first part is
    // empty and the whole text becomes the second.
    const std::size_t nBar = text.find('|');
    const std::string first = nBar == std::string::npos ? std::string() : text.substr(0, nBar);
    const std::string second = nBar == std::string::npos ? text : text.substr(nBar + 1);
    (void)app.ShowQuestionBox8(OnBoard(first), second, 1, 60, 1, "", "查看成绩", "退出");
}

void CGameNotifyHandler::OnIdleKick(std::span<const u8> data)
{
    std::array<u32, 3> words{};
    if (!ReadWords(data, words))
        return Refuse(NTF_IDLE_BOUTS_KICK, data.size());
    CGameFrameApp& app = GetApp();
    // Word 0 is the user and word 1 the chair. Both must be the local player's own, and an
    // onlooker at that chair is not told.
    if (app.IsLookOn() || static_cast<i32>(words[0]) != app.GetMyUserId() ||
        static_cast<i32>(words[1]) != app.GetMyChair())
        return;
    (void)app.ShowMessageBox(
        host::FormatText("您已经连续%d局未参与本桌游戏了，请您换张桌子！", static_cast<i32>(words[2])), 5, 1,
        "");
}

// Both receivers get the same event code, the side panel first and then the play area.
void CGameNotifyHandler::OnAmuletUsed(std::span<const u8> data)
{
    CGameFrameApp& app = GetApp();
    SendRecord(app.GetSidePanel(), CSidePanelCommands::CMD_PANEL_AMULET_NOTICE, data);
    SendRecord(app.GetMainGame(), CSidePanelCommands::CMD_PANEL_AMULET_NOTICE, data);
}

void CGameNotifyHandler::OnSeatNicknames(std::span<const u8> data)
{
    GetApp().ApplyAllSeats(data);
}

void CGameNotifyHandler::OnQrCodeText(std::span<const u8> data)
{
    SendRecord(GetApp().GetMainGame(), CMainGameViewCommands::CMD_GAMEVIEW_TEXT, data);
}

// Puts a player into a seat and then tells the view. The test for a running game comes before the
// length check, so a notification ignored for that reason is not logged.
void CGameNotifyHandler::OnPlayerSeated(std::span<const u8> data)
{
    CGameFrameApp& app = GetApp();
    if (app.IsGamePlaying() && (app.GetRoomConfig() & ROOM_CONFIG_SEATS_DURING_GAME) == 0)
        return;
    TablePlayerRecord record;
    if (!host::ByteReader(data).ReadRecord(record))
        return Refuse(NTF_PLAYER_SEATED, data.size());
    PlayerRecord* pSeat = app.GetSeatRecord(static_cast<i32>(record.nChair));
    // An id of zero or below, read as signed, or a chair without a seat record is dropped without
    // a log line.
    if (static_cast<i32>(record.nUserId) <= 0 || pSeat == nullptr)
        return;
    // Must run before the seat is overwritten, since a user id of 0 marks it as empty. A second
    // notification for an occupied seat therefore replaces the player without counting twice, and
    // the count stops at the number of seats.
    if (pSeat->nUserId == 0 && app.GetTableRecord().nPlayerCount < app.GetSeatCount())
        ++app.GetTableRecord().nPlayerCount;
    *pSeat = PlayerRecord();
    app.ConvertPlayerRecordB(*pSeat, record);
    if (CGameViewBase* pView = GetView())
        pView->OnPlayerEnter(*pSeat);
}

// Removes a seated player. Word 0 is the user, word 1 the chair, word 7 the table, and word 8
// decides whether the local player is told of the others' consent.
void CGameNotifyHandler::OnLeaveAgreed(std::span<const u8> data)
{
    CGameFrameApp& app = GetApp();
    if (app.IsGamePlaying() && (app.GetRoomConfig() & ROOM_CONFIG_SEATS_DURING_GAME) == 0)
        return;
    std::array<u32, 9> words{};
    if (!ReadWords(data, words))
        return Refuse(NTF_PLAYER_LEFT, data.size());
    const i32 nUserId = static_cast<i32>(words[0]);
    const i32 nChair = static_cast<i32>(words[1]);
    PlayerRecord* pRecord = app.FindPlayer(nUserId);
    // The record must agree with the notification on table and chair and must not be an
    // onlooker's; otherwise a notice that no longer fits the player's place would empty the wrong
    // seat.
    if (pRecord == nullptr || pRecord->nTableNo != words[7] || static_cast<i32>(pRecord->nChair) != nChair ||
        pRecord->nLookOn != 0)
        return;
    // Two cases concern the local chair: the player's own leaving, announced only when word 8 is
    // nonzero, and the leaving of the player being watched. The name for the second is taken here,
    // while the seat is still filled.
    if (nChair == app.GetMyChair())
    {
        if (!app.IsLookOn() && words[8] != 0)
            (void)app.ShowMessageBox("其他玩家同意您退出游戏！", 10, 0x30, "qvf胜利");
        else if (app.IsLookOn())
            (void)app.ShowMessageBox(
                host::FormatText("%s 已经离开，旁观结束。", OnBoard(app.GetSeatDisplayName(nChair)).c_str()),
                10, 0x30, "qvf抱歉");
    }
    CGameViewBase* pView = GetView();
    PlayerRecord* pSeat = app.GetSeatRecord(nChair);
    // The view is called before the records are reset, so it still sees who left. An empty seat is
    // not reported.
    if (pSeat != nullptr && pSeat->nUserId != 0 && pView != nullptr)
        pView->OnPlayerLeave(*pSeat);
    if (pSeat != nullptr)
        *pSeat = PlayerRecord();
    *pRecord = PlayerRecord();
    // The count is unsigned, so it is held at 0 instead of wrapping round to the largest value.
    u32& nCount = app.GetTableRecord().nPlayerCount;
    nCount = nCount > 0 ? nCount - 1 : 0;
}

void CGameNotifyHandler::OnRandomTableAssigned(std::span<const u8> data)
{
    CGameFrameApp& app = GetApp();
    u32 nListed = 0;
    // ApplySeatList stores the seats; if it fails, neither the view nor the start-data hook is
    // called.
    if (!ReadWordAt(data, 2, nListed) || !app.ApplySeatList(data))
        return Refuse(NTF_RANDOM_TABLE_ASSIGNED, data.size());
    if (CGameViewBase* pView = GetView())
        pView->OnRandomTable();
    // The start data follows the listed seat records. The sum is made in 64 bits so that a large
    // count cannot wrap to a small offset; an offset past the end gives the hook an empty span,
    // and it is called all the same.
    const u64 nStart = SEAT_RECORDS_OFFSET + u64{sizeof(TablePlayerRecord)} * nListed;
    OnRandomTableStartData(nStart <= data.size() ? data.subspan(static_cast<std::size_t>(nStart))
                                                 : std::span<const u8>());
}

void CGameNotifyHandler::OnMatchRound(std::span<const u8> data)
{
    CGameFrameApp& app = GetApp();
    // A record that is not accepted stops here: no round is shown and the game is not marked as
    // playing.
    if (!app.SetEnterRecord(data))
        return;
    if (CGameViewBase* pView = GetView())
        pView->ShowEliminationRound();
    app.SetGamePlaying();
}

void CGameNotifyHandler::OnMatchList(std::span<const u8> data)
{
    host::ByteReader reader(data);
    MatchRankingHead head;
    if (!reader.ReadRecord(head))
        return Refuse(NTF_MATCH_LIST, data.size());
    // The count is capped before the length check, so a longer list is cut to the table's capacity
    // instead of refused, and only the entries kept have to be present.
    const u32 nCount = std::min(head.nCount, MATCH_RANKING_CAPACITY);
    if (reader.GetRemaining() / sizeof(MatchRankingEntry) < nCount)
        return Refuse(NTF_MATCH_LIST, data.size());
    CGameFrameApp& app = GetApp();
    MatchRanking& ranking = app.GetMatchRanking();
    ranking.head = head;
    // The stored head gets the capped count, so that code looping by it stays inside the entries
    // array. Entries beyond it keep their earlier contents.
    ranking.head.nCount = nCount;
    for (u32 i = 0; i < nCount; ++i)
    {
        MatchRankingEntry& entry = ranking.entries[i];
        (void)reader.ReadRecord(entry);
        // A listed user without a match player record still appears in the ranking; only the copy
        // into the player record is skipped.
        if (ServerPlayerRecord* pServer = app.FindMatchPlayer(static_cast<i32>(entry.nUserId)))
        {
            pServer->nListValue1 = entry.nValue1;
            pServer->nSilver = static_cast<i32>(entry.nValue2);
            pServer->nListValue3 = entry.nRank;
        }
    }
    app.RefreshMatchRanking();
}

// The text starts at byte 0, so no length is refused and empty data gives an empty message.
void CGameNotifyHandler::OnEnterRefused(std::span<const u8> data)
{
    const std::string text = ReadBoundedText(data);
    // The window system's box would hold the UI thread until it is answered, and a server that
    // sends many would stack them: one engine box of the main window shows the latest text. Only
    // without an engine to draw it does the window system's box stand in.
    if (CGameViewBase* pView = GetView())
    {
        // The box is found again by its id, not by a kept pointer, because it may have been closed
        // and destroyed since. One that is already closing is left to finish.
        auto* pOpen = pView->FindChild<engine::EngineMessageBox>(m_nRefusalBoxId);
        if (pOpen != nullptr && !pOpen->IsClosing())
            pView->RemoveObject(pOpen, engine::EngineObject::Removal::Deferred);
        const engine::EngineEvent nothing{};
        const engine::EngineMessageBox* pBox = engine::ShowSystemMessage(*pView, text, &nothing, nullptr, 0);
        // Set to 0 when no box could be made, so the next message does not look for the old one.
        // Control then falls through to the window system's box.
        m_nRefusalBoxId = pBox != nullptr ? pBox->GetId() : 0;
        if (pBox != nullptr)
            return;
    }
    host::ShowMessageBox(text, "", host::MessageBoxIcon::None);
}

void CGameNotifyHandler::OnMatchBegin(std::span<const u8> data)
{
    // Set before the view is asked for, so the match state changes even when there is nothing to
    // draw on.
    GetApp().GetMatchRecord().nState = MATCH_STATE_STARTED;
    if (CGameViewBase* pView = GetView())
        pView->PlayMatchBegin(data);
}

// Like the other operations that hand the view raw bytes, this one checks no length; the view may
// receive an empty span.
void CGameNotifyHandler::OnMatchTablesLeft(std::span<const u8> data)
{
    if (CGameViewBase* pView = GetView())
        pView->ShowTablesPlaying(data);
}

void CGameNotifyHandler::OnPlayerDetail(std::span<const u8> data)
{
    if (CGameViewBase* pView = GetView())
        pView->OnMatchPlayerInfo(data);
}

// Records the end of the match, stops the side panel's clock and only then queues the closing
// display. The first two steps do not depend on a view.
void CGameNotifyHandler::OnMatchFinished(std::span<const u8> data)
{
    CGameFrameApp& app = GetApp();
    app.GetMatchRecord().nState = MATCH_STATE_OVER;
    if (engine::EngineObject* pPanel = app.GetSidePanel())
        (void)pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanelCommands::CMD_PANEL_MATCH_CLOCK_STOP));
    if (CGameViewBase* pView = GetView())
        pView->QueueMatchEnd(data);
}

void CGameNotifyHandler::OnMatchResult(std::span<const u8> data)
{
    if (CGameViewBase* pView = GetView())
        pView->QueueMatchResult(data);
}

// Word 2 is the number of players who advance, shown in the chat line.
void CGameNotifyHandler::OnMatchPromotionWait(std::span<const u8> data)
{
    std::array<u32, 3> words{};
    if (!ReadWords(data, words))
        return Refuse(NTF_MATCH_OUT_FULL, data.size());
    (void)GetApp().AddChatMessage(host::FormatText(
        " <z=kv系统通知><c=255,s=240> 出局人数已满，本局结束后将等待其他桌结束确定前%d名晋级者。\r\n",
        static_cast<i32>(words[2])));
}

void CGameNotifyHandler::OnMatchTimeout(std::span<const u8> /*data*/)
{
    (void)GetApp().AddChatMessage(" <z=kv系统通知>#r 游戏超时，本局结束!\r\n");
}

void CGameNotifyHandler::OnMatchCancelledBySystem(std::span<const u8> /*data*/)
{
    if (CGameViewBase* pView = GetView())
        pView->ShowSystemCancelled();
}

void CGameNotifyHandler::OnSignUpOk(std::span<const u8> /*data*/)
{
    if (CGameViewBase* pView = GetView())
        pView->OnSignUpOk();
}

void CGameNotifyHandler::OnWithdrawn(std::span<const u8> /*data*/)
{
    if (CGameViewBase* pView = GetView())
        pView->OnWithdrawn();
}

// An empty text is replaced by pszDefault, and a null default leaves the board text empty. The
// default is shown without escaping, so it has to be the program's own text.
void CGameNotifyHandler::ShowSystemBoardText(std::span<const u8> data, std::size_t nTextOffset,
                                             const char* pszDefault)
{
    std::string text;
    if (!ReadText(data, nTextOffset, text))
        return CommLog("system board notice of %zu bytes refused", data.size());
    CGameViewBase* pView = GetView();
    if (pView != nullptr)
        pView->ShowSystemBoard(text.empty() && pszDefault != nullptr ? pszDefault : OnBoard(text),
                               SYSTEM_BOARD_COLOR, SYSTEM_BOARD_SIZE);
}

void CGameNotifyHandler::OnSignUpFailed(std::span<const u8> data)
{
    ShowSystemBoardText(data, SIGN_UP_TEXT_OFFSET, "报名失败,请重试!");
}

void CGameNotifyHandler::OnWithdrawFailed(std::span<const u8> data)
{
    ShowSystemBoardText(data, SIGN_UP_TEXT_OFFSET, "退赛失败,请重试!");
}

// One event with word 2 as its value goes to the play area and then to the side panel; either may
// be missing without affecting the other.
void CGameNotifyHandler::OnMatchEntrantCount(std::span<const u8> data)
{
    std::array<u32, 3> words{};
    if (!ReadWords(data, words))
        return Refuse(NTF_MATCH_ENTRANT_COUNT, data.size());
    CGameFrameApp& app = GetApp();
    const engine::EngineEvent event =
        engine::MakeEngineEvent(0, CSidePanelCommands::CMD_PANEL_MATCH_ENTRANTS, words[2]);
    if (engine::EngineObject* pPlayArea = app.GetMainGame())
        (void)pPlayArea->OnEvent(event);
    if (engine::EngineObject* pPanel = app.GetSidePanel())
        (void)pPanel->OnEvent(event);
}

// Has no default text, unlike the sign-up and withdrawal failures, so an empty notice is shown as
// an empty board text.
void CGameNotifyHandler::OnSystemBoard(std::span<const u8> data)
{
    ShowSystemBoardText(data, SYSTEM_BOARD_TEXT_OFFSET, nullptr);
}

void CGameNotifyHandler::OnPlayerResult(std::span<const u8> data)
{
    (void)GetApp().ApplySeatResult(data);
}

void CGameNotifyHandler::OnSafeBoxChanged(std::span<const u8> data)
{
    (void)GetApp().ApplySeatValue(data);
}

void CGameNotifyHandler::OnTableUpdate(std::span<const u8> data)
{
    // The view is told only after the application has accepted the update, so it redraws from the
    // new table data and not after a rejected one.
    if (!GetApp().ApplyTableUpdate(data))
        return;
    if (CGameViewBase* pView = GetView())
        pView->OnTableChanged();
}
