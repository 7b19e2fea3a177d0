#pragma once

#include "host/Types.h"
#include "platform/comm/CommSocket.h"
#include "platform/comm/CryptKeys.h"
#include "platform/comm/WaitProxySocket.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CGameFrameApp;
class IMessageTarget;
struct LoginHead;
struct PlayerExitRecord;
struct PlayerRecord;
struct MatchEnterRecord;
struct NotifyErrorReport;
struct TablePlayerRecord;
struct TableRequestHead;

// Whether a request waits for its reply.
enum class ReplyWait : u32
{
    No = 0,
    Yes = 1
};

// What the server said of the game at my table: Unknown when its answer did not come while the
// connection stands (a time-out, a failed send), Disconnected when the connection is gone.
enum class TableState : u32
{
    Idle,
    Running,
    Unknown,
    Disconnected
};

// How long waited requests took, between two reports.
struct ReplyTimeStats
{
    u32 nTotalMs = 0;
    u32 nCount = 0;
    u32 nMaxMs = 0;
};

// The frame's connection to its game server: a client socket keyed with the server key, a
// connect that goes direct or through the hall's proxy, the greeting, the synchronous request
// that every request of the frame and the games goes through, and the frame's requests with
// their records and result texts. The games derive their connections from it.
//
// Replies are outside bytes: a field is read only when the reply holds it (a missing one
// leaves its destination unchanged), and a text without a terminator ends at the reply's end.
class CGameConnection : public CCommSocket
{
public:
    static constexpr u32 MAX_FRAGMENT = 4000;
    static constexpr u32 CONNECT_TIMEOUT_SECONDS = 10;
    static constexpr u32 NET_DELAY_CAP_MS = 60000;
    static constexpr std::size_t PROXY_TEXT_MAX = 31;

    CGameConnection(const u8* pKey, u32 nKeyBits, u32 nCipherFlags, u32 nZipFlags);
    ~CGameConnection() override;

    // The packet filter keyed with [CRYPT] ServerKey of the game's ini file.
    virtual void InitCrypt();
    // Closes the proxy socket too.
    void Close() override;
    // nProxyFailed is 1 when the proxy part failed.
    [[nodiscard]] virtual bool ConnectServer(std::string_view name, std::string_view host, u32 nPort,
                                             u32& nProxyFailed);
    virtual void GetProxyHost(std::string& out) const;
    // The receiver of WM_COMM_DATA: the communication thread.
    virtual void SetNotifyThread(IMessageTarget* pThread);
    // Section "PROXY" of the hall's settings file.
    virtual void LoadProxySettings(std::string_view iniPath);
    using CCommSocket::SendRequest;
    // Sends a request and, with ReplyWait::Yes, waits for its reply within the code's time-out.
    // On success result and reply hold the answer (text from the result table); on failure
    // text says why and result is 1031 or 1030 for the local failures. A reply of 60031
    // brings its own text and counts as failure.
    [[nodiscard]] virtual bool SendRequest(std::string& text, u32 nCode, std::span<const u8> data,
                                           u32& nResult, std::vector<u8>& reply, ReplyWait wait);
    // Seconds to wait for the reply of that request.
    [[nodiscard]] virtual u32 GetRequestTimeout(u32 nCode) const;
    // The general result table; other codes leave the text.
    virtual void GetRequestResultText(std::string& text, u32 nCode) const;
    [[nodiscard]] virtual CGameFrameApp* GetApp() const;
    // True only while a game runs at the table (210030).
    [[nodiscard]] virtual bool QueryTableState();
    // The same question, telling a lost answer from the server's.
    [[nodiscard]] virtual TableState AskTableState();
    [[nodiscard]] virtual bool GetTableData();
    // True when the server's version pair equals the program's; else a text and the newer pair.
    [[nodiscard]] virtual bool CheckGameVersion(std::string& text, u32& nNewMajor, u32& nNewMinor);
    // The match entry.
    [[nodiscard]] virtual bool EnterGame(std::string& text);
    // The table entry.
    [[nodiscard]] virtual bool Login(std::string& text);
    // False when the carried silver is outside the room's limits (the prompt has been shown).
    [[nodiscard]] virtual bool CheckSilverLimit(std::string& text);
    virtual bool Ready(std::string& text);
    virtual bool MatchRoundReady(std::string& text);
    // Tells the server that a player leaves: myself, or another one the hall reports.
    virtual bool RequestAboutUser(i32 nUserId, i32 nChair);
    // True when the server refused the leave; text says why.
    [[nodiscard]] virtual bool LeaveTable(std::string& text, i32 nUserId, i32 nChair);
    virtual bool ChatMessage(std::string_view text);
    virtual bool SendChat(std::string_view text);
    virtual bool CallPlayer(i32 nUserId);
    virtual bool SendTableValue(u32 nValue);
    // Average and maximum reply time since the last report, each at most 60000; clears them.
    virtual bool ReportNetSpeed();
    virtual bool MatchBeginAck();
    // The notification's data is not sent, only its code and length.
    virtual bool ReportNotifyError(u32 nCode, std::span<const u8> data);
    virtual bool MatchListAction(u32 nArgument);
    virtual bool MatchSignUp();
    virtual bool MatchGiveUp();
    // The first 64 bytes of the reason go.
    virtual bool AskLeave(std::string_view reason);
    virtual bool AnswerLeaveRequest(u32 nFirst, u32 nSecond);
    virtual bool SetLookOnPermission(i32 nUserId, u32 nAllow);
    // True when my player record was found and the record filled.
    [[nodiscard]] virtual bool BuildUserRecord(TablePlayerRecord& record);
    [[nodiscard]] virtual bool BuildLoginRecord(LoginHead& record);
    [[nodiscard]] virtual bool BuildEnterRecord(MatchEnterRecord& record);
    // Copies stop at the size of the game's buffer.
    virtual void CopyToTableData(std::span<const u8> data);
    virtual void ApplyLoginSeats(std::span<const u8> data);
    virtual void CopyToTableDataB(std::span<const u8> data);
    [[nodiscard]] virtual bool ChangeTable(std::string& text);
    [[nodiscard]] virtual bool CheckSilverLimitRoom(std::string& text);
    // The first 8 words of the reply into state.
    [[nodiscard]] virtual bool OpenSafeBox(std::string& text, std::array<u32, 8>& state);
    // Silver from the game into the safe box; a 60092 answer lowers amount to what is allowed.
    [[nodiscard]] virtual bool SafeBoxSave(std::string& text, i32& nAmount, u32& nResult);
    // Silver from the safe box into the game.
    [[nodiscard]] virtual bool SafeBoxTake(std::string& text, i32 nAmount, u32 nKeyAnswer);
    // The first 6 words of the reply into challenge.
    [[nodiscard]] virtual bool QuerySafeBoxKey(std::string& text, std::array<u32, 6>& challenge,
                                               u32& nResult);
    // The safe-box table; other codes give "操作失败！".
    virtual void GetServerErrorTextShort(std::string& text, u32 nCode) const;
    // The games' table; other codes leave the text.
    virtual void GetServerErrorText(std::string& text, u32 nCode) const;

    [[nodiscard]] const ReplyTimeStats& GetReplyTimeStats() const { return m_stats; }
    [[nodiscard]] u32 GetServerPort() const { return m_nServerPort; }
    [[nodiscard]] const std::string& GetServerName() const { return m_serverName; }
    [[nodiscard]] const std::string& GetServerHost() const { return m_serverHost; }

protected:
    // Steps of SendRequest after the reply arrived: takes its code and data, and turns a 60031
    // text or the result table into text.
    [[nodiscard]] bool AcceptReply(std::string& text, RequestRecord& reply, u32& nResult,
                                   std::vector<u8>& replyData) const;
    void SetReplyTimeStats(const ReplyTimeStats& stats) { m_stats = stats; }
    // The report of a notification whose handling failed, with what the handler remembers of
    // the last one; false without an application.
    [[nodiscard]] bool FillNotifyErrorReport(NotifyErrorReport& record, u32 nCode,
                                             std::span<const u8> data) const;

private:
    // Every request that is sent without waiting for its reply goes through here, and a failure
    // is written to the day log here, once; text says why.
    [[nodiscard]] bool SendWithoutReply(std::string& text, u32 nCode, std::span<const u8> record);
    [[nodiscard]] bool SendWithoutReply(u32 nCode, std::span<const u8> record);
    [[nodiscard]] bool FillTableHead(TableRequestHead& head) const;
    [[nodiscard]] const PlayerRecord* FindMyRecord() const;
    [[nodiscard]] bool SendTableRequest(std::string& text, u32 nCode, u32& nResult, std::vector<u8>& reply,
                                        ReplyWait wait);
    [[nodiscard]] bool SendChatRecord(u32 nCode, std::string_view text);
    // Both silver checks: the prompts for a carry outside the limits, else the idle timer stops.
    [[nodiscard]] bool SendSilverCheck(std::string& text, u32 nCode);
    [[nodiscard]] bool FillPlayerExit(PlayerExitRecord& record, i32 nUserId, i32 nChair) const;
    [[nodiscard]] bool SendSignUp(u32 nCode);
    [[nodiscard]] bool SendTwoWords(u32 nCode, u32 nFirst, u32 nSecond);
    [[nodiscard]] bool SendSafeBoxQuery(std::string& text, u32 nCode, u32& nResult, std::vector<u8>& reply);
    [[nodiscard]] bool SendSafeBoxTransfer(std::string& text, u32 nCode, i32 nAmount, u32 nKeyAnswer,
                                           u32& nResult, std::vector<u8>& reply);
    void CountReplyTime(u32 nElapsedMs);

    u32 m_nServerPort = 0;
    std::string m_serverName;
    std::string m_serverHost;
    i32 m_nNeedProxy = 0;
    i32 m_nProxyPort = 0;
    i32 m_nProxyType = 0;
    std::string m_proxyHost;
    std::string m_proxyUser;
    std::string m_proxyPassword; // never logged
    IMessageTarget* m_pNotifyThread = nullptr;
    CWaitProxySocket m_proxySocket;
    ReplyTimeStats m_stats;
    CryptKey m_serverKey{};
};
