#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/NodeFlags.h"
#include "host/Types.h"
#include "platform/frame/GameFrameData.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

class CGameConnection;
class CGameNotifyHandler;
class CGameViewBase;
class IMessageTarget;

namespace engine
{
class CQuarvelWnd;
class EngineObject;
} // namespace engine

// The application base of every game of the platform: the process-wide state of a game client,
// the frame data with its updates, and what the connection's replies and the notifications ask
// of the application. The game derives from it and supplies the connection, the notification
// handler, the table data and the root view. Other code reaches it through GetFrameApp.
//
// Update operations fed from the server take the record with its length; a record shorter
// than what it announces is refused, logged and changes nothing.
class CGameFrameApp : public CGameFrameData
{
public:
    // Becomes the current application until it is destroyed.
    CGameFrameApp(std::string_view gameCode, i32 nDefaultPort, i32 nVersionMajor, i32 nVersionMinor);
    ~CGameFrameApp() override;

    [[nodiscard]] virtual bool IsGamePlaying() const { return m_bGamePlaying; }
    [[nodiscard]] virtual bool IsMatchMode() const { return m_bMatchMode; }
    virtual void SetGamePlaying() { m_bGamePlaying = true; }
    virtual void ClearGamePlaying() { m_bGamePlaying = false; }
    // The number of chairs at a table.
    [[nodiscard]] virtual u32 GetSeatCount() const = 0;
    [[nodiscard]] virtual CGameNotifyHandler* GetNotifyHandler() { return nullptr; }
    [[nodiscard]] virtual CGameConnection* GetConnection() { return nullptr; }
    [[nodiscard]] virtual bool IsQuickCatch() const { return false; }
    // The game's buffers for table data from the server; empty in the base.
    [[nodiscard]] virtual std::span<u8> GetTableDataBufferA() { return {}; }
    [[nodiscard]] virtual std::span<u8> GetTableDataBufferB() { return {}; }
    // The root object of the main window; null without one.
    [[nodiscard]] virtual CGameViewBase* GetGameView();
    [[nodiscard]] virtual engine::EngineObject* GetMainGame();
    [[nodiscard]] virtual engine::EngineObject* GetSidePanel();
    // Sorts the match list (my entry first, then the promoted ones) and tells the screens.
    virtual void RefreshMatchRanking();

    // The three success replies of the table entry.
    virtual void OnLoginReply210200(std::span<const u8> data);
    virtual void OnLoginReply210210(std::span<const u8> data);
    virtual void OnLoginReply210220(std::span<const u8> data);
    // Reply 210500 of the match entry.
    [[nodiscard]] virtual bool OnEnterAccepted(std::span<const u8> data);
    // The other replies of the match entry, in this order.
    virtual void OnEnterReply210521(std::span<const u8> data);
    virtual void OnEnterReply210531(std::span<const u8> data);
    virtual void OnEnterReply210534(std::span<const u8> data);
    virtual void OnEnterReply210540(std::span<const u8> data);
    virtual void OnEnterReply210533(std::span<const u8> data);
    virtual void OnEnterReply210536(std::span<const u8> data);
    virtual void OnEnterReply210537(std::span<const u8> data);
    virtual void OnEnterReply210538(std::span<const u8> data);
    virtual void OnEnterReply210539(std::span<const u8> data);
    // The server refused the match entry with a text: it stays up a while, then the window closes.
    virtual void ShowEnterFailure(std::string_view text);
    // Replies 210541 and 210542: word 2 the silver I carry, word 3 the room's limit.
    virtual void PromptCarrySilverLow(std::span<const u8> data);
    virtual void PromptCarrySilverHigh(std::span<const u8> data);

    [[nodiscard]] virtual bool IsRoomManage20000() const
    {
        return (GetRoomManage() & ROOM_MANAGE_20000) != 0;
    }
    [[nodiscard]] virtual bool IsRoomManage40000() const
    {
        return (GetRoomManage() & ROOM_MANAGE_40000) != 0;
    }

    // Conversions between the player layouts; fields not named keep their value.
    virtual void ConvertPlayerRecordA(TablePlayerRecord& table, const PlayerRecord& player);
    virtual void ConvertPlayerRecordB(PlayerRecord& player, const TablePlayerRecord& table);
    // Notification 211028: word 1 table, word 2 count, the ids, from byte 64 the seat records.
    [[nodiscard]] virtual bool ApplySeatList(std::span<const u8> record);
    // The login reply's seats: word 2 count, from byte 60 the seat records; my own is skipped.
    [[nodiscard]] virtual bool ApplySeatEntries(std::span<const u8> record);
    // Notification 211700: word 2 table, word 3 my chair, word 4 count, from byte 68 the seats.
    [[nodiscard]] virtual bool ApplyTableUpdate(std::span<const u8> record);
    virtual void ResetRoundHistory();
    virtual void AddRoundScores(std::span<const i32, MAX_SEATS> scores);
    virtual void RefreshAdvertBar();
    virtual void RefreshUserList();
    virtual void ClearLookOnPermissions();
    // Seated, in a silver room with configuration bit 0x1000000: the safe box may be used.
    [[nodiscard]] virtual bool IsRoomConfig1000000() const;
    // Notification 211150: the enter record of a match round and its server records.
    [[nodiscard]] virtual bool SetEnterRecord(std::span<const u8> record);
    // The 108-word result of a game.
    [[nodiscard]] virtual bool OnGameResult(std::span<const u8> record);
    [[nodiscard]] virtual bool ApplyRoomTableHead(std::span<const u8> record);
    virtual void ConvertPlayerRecordC(PlayerRecord& player, const CompactPlayerRecord& compact);
    // Notification 211510.
    [[nodiscard]] virtual bool ApplySeatResult(std::span<const u8> record);
    // Notification 211600.
    [[nodiscard]] virtual bool ApplySeatValue(std::span<const u8> record);
    // Notification 211910: 52-byte nickname entries by chair.
    virtual void ApplyAllSeats(std::span<const u8> names);
    // A match player's record into a seat; my own also moves my chair and table.
    virtual void FillPlayerFromServer(PlayerRecord& player, const ServerPlayerRecord& server, i32 nChair,
                                      i32 nTableNo);
    virtual void ApplyEnterRecordHead();

    [[nodiscard]] i32 GetVersionMajor() const { return m_nVersionMajor; }
    [[nodiscard]] i32 GetVersionMinor() const { return m_nVersionMinor; }
    [[nodiscard]] const std::string& GetGameCode() const { return m_gameCode; }
    // The server port when the command line gives none.
    [[nodiscard]] i32 GetDefaultPort() const { return m_nDefaultPort; }
    // The game's ini file beside the program, named after the game code.
    [[nodiscard]] std::string GetGameIniPath() const;
    [[nodiscard]] engine::CQuarvelWnd* GetMainWindow() const { return m_pMainWindow.get(); }

    // In match mode, the match seat value of a chair whose server record takes part; else -1.
    [[nodiscard]] i32 GetMatchSeatValue(i32 nChair);
    void SetJoinedRunningGame(engine::Toggle joined) { m_bJoinedRunningGame = joined == engine::Toggle::On; }
    [[nodiscard]] bool HasJoinedRunningGame() const { return m_bJoinedRunningGame; }

    // A line of chat markup for the side panel's chat; 0 without a side panel.
    int AddChatMessage(std::string_view text);
    // The stage's message boxes; 0 without a view.
    int ShowConfirmBox(std::string_view text, const engine::EngineEvent* pOkEvent,
                       const engine::EngineEvent* pCancelEvent, int nCountdown, u32 nStyle,
                       std::string_view emote);
    int ShowMessageBox(std::string_view text, int nCountdown, u32 nStyle, std::string_view emote);
    int ShowQuestionBox8(std::string_view text, std::string_view link, int nLinkArgument, int nCountdown,
                         u32 nStyle, std::string_view emote, std::string_view caption1,
                         std::string_view caption2);

    // The wait window's text on the communication thread; nothing while there is none.
    void ShowStatusTip(std::string_view text, engine::Toggle show);
    // The communication thread that shows the status tips; set while it runs.
    static void SetCommThread(IMessageTarget* pThread);

protected:
    // The pause that keeps a refusal's text up before the window closes.
    static constexpr u32 ENTER_FAILURE_PAUSE_MS = 5000;

private:
    enum class SilverPrompt
    {
        Low,
        High
    };

    void PromptCarrySilver(std::span<const u8> data, SilverPrompt prompt);
    void SendToSidePanelChild(std::string_view name, u32 nCode);
    // A chair of -1 (not known yet) becomes 0.
    void FixUnknownChair();

    std::string m_gameCode;
    i32 m_nDefaultPort = 0;
    i32 m_nVersionMajor = 0;
    i32 m_nVersionMinor = 0;
    bool m_bMatchMode = false;
    bool m_bJoinedRunningGame = false;
    bool m_bGamePlaying = false;
    std::unique_ptr<engine::CQuarvelWnd> m_pMainWindow;
};

// The current application: the one constructed last and not yet destroyed; null without one.
[[nodiscard]] CGameFrameApp* GetFrameApp();
