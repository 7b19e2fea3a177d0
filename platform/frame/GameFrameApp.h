#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/NodeFlags.h"
#include "host/HallLink.h"
#include "host/Messages.h"
#include "host/Types.h"
#include "platform/comm/CryptKeys.h"
#include "platform/frame/EntryReplies.h"
#include "platform/frame/FailurePause.h"
#include "platform/frame/GameFrameData.h"
#include "platform/frame/HallSession.h"
#include "platform/frame/ProgramFiles.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class CGameCommThread;
class CGameConnection;
class CGameNotifyHandler;
class CGameTableData;
class CGameViewBase;
class IMessageTarget;

namespace host
{
class ByteReader;
}

namespace engine
{
class CQuarvelWnd;
class EngineObject;
} // namespace engine

// The pauses, in milliseconds, that keep a failure's text up before the client goes on.
struct FramePauses
{
    u32 nConnectFailureMs = 2000;
    u32 nVersionFailureMs = 3000;
    u32 nEnterFailureMs = 2000;
    u32 nEnterRefusalMs = 5000;
    // How long a web sign waits for the hall's answer.
    u32 nWebSignWaitMs = 6000;
};

// The application base of every game of the platform: the process-wide state of a game client,
// the frame data with its updates, and what the connection's replies and the notifications ask
// of the application. The game derives from it and supplies the connection, the notification
// handler, the table data and the root view. Other code reaches it through GetFrameApp.
//
// Its run: the program constructs it, calls InitInstance, runs the host message loop when that
// succeeded, calls ExitInstance and destroys it, which starts the program again when a relaunch
// was asked for.
//
// Update operations fed from the server take the record with its length; a record shorter
// than what it announces is refused, logged and changes nothing.
class CGameFrameApp : public CGameFrameData
{
public:
    static constexpr i32 SMALL_SCREEN_WIDTH = 800;
    // How long StopCommThread waits for the thread before it goes on waiting and says so.
    static constexpr u32 COMM_THREAD_QUIT_WAIT_MS = 1000;
    // The communication log's flag word: the engine's day file, lines ended with CR LF.
    static constexpr u32 FRAME_LOG_FLAGS = 0xA001D;

    // Becomes the current application until it is destroyed. Reads the match mode of the game
    // ini and the skin's colours.
    CGameFrameApp(std::string_view gameCode, i32 nDefaultPort, i32 nVersionMajor, i32 nVersionMinor);
    ~CGameFrameApp() override;

    // Start-up: the log, the hall's command line, the communication thread and the server
    // connection with its version check; false ends the program (the user has been told why).
    [[nodiscard]] virtual bool InitInstance();
    // Answers the program's exit code.
    virtual int ExitInstance();
    // argv[1] of the program: the hall's command line.
    void SetCommandLine(std::string_view line) { m_commandLine = std::string(line); }

    [[nodiscard]] virtual bool IsGamePlaying() const { return m_bGamePlaying; }
    [[nodiscard]] virtual bool IsMatchMode() const { return m_files.IsMatchMode(); }
    virtual void SetGamePlaying() { m_bGamePlaying = true; }
    virtual void ClearGamePlaying() { m_bGamePlaying = false; }
    // The match entry in match mode, else the table entry.
    [[nodiscard]] virtual bool EnterGame();
    // Both: nothing in stand-alone mode; a refusal's text stays up a while, then the main
    // window is asked to close.
    [[nodiscard]] virtual bool EnterMatchGame();
    [[nodiscard]] virtual bool EnterTableGame();
    // Creates, shows and announces the main window with the game's root view; false when the
    // window system gives no window.
    [[nodiscard]] virtual bool CreateMainWindow();
    // The root view; the games return their stage.
    [[nodiscard]] virtual std::unique_ptr<CGameViewBase> CreateGameView();
    // The number of chairs at a table.
    [[nodiscard]] virtual u32 GetSeatCount() const = 0;
    [[nodiscard]] virtual CGameNotifyHandler* GetNotifyHandler() { return nullptr; }
    [[nodiscard]] virtual CGameConnection* GetConnection() { return nullptr; }
    [[nodiscard]] virtual bool IsQuickCatch() const { return false; }
    // The game's buffers for table data from the server; empty in the base.
    [[nodiscard]] virtual std::span<u8> GetTableDataBufferA() { return {}; }
    [[nodiscard]] virtual std::span<u8> GetTableDataBufferB() { return {}; }
    [[nodiscard]] virtual CGameTableData* GetTableData() { return nullptr; }
    virtual void PlaySound(u32 /*nSoundId*/, u32 /*nFlags*/) {}
    [[nodiscard]] virtual bool IsKeepSilence() const { return false; }
    // The root object of the main window; null without one.
    [[nodiscard]] virtual CGameViewBase* GetGameView();
    [[nodiscard]] virtual engine::EngineObject* GetMainGame();
    [[nodiscard]] virtual engine::EngineObject* GetSidePanel();
    // True when the game took a typed chat line for itself, which then is not sent.
    [[nodiscard]] virtual bool FilterChatText(std::string_view /*text*/) { return false; }
    [[nodiscard]] virtual engine::EngineObject* GetPlayArea() { return nullptr; }
    // Sorts the match list (my entry first, then the promoted ones) and tells the screens.
    virtual void RefreshMatchRanking();

    // The three success replies of the table entry.
    virtual void OnLoginReply210200(std::span<const u8> data);
    virtual void OnLoginReply210210(std::span<const u8> data);
    virtual void OnLoginReply210220(std::span<const u8> data);
    // Reply 210500 of the match entry.
    [[nodiscard]] virtual bool OnEnterAccepted(std::span<const u8> data);
    // The other replies of the match entry, in this order.
    virtual void OnEnterReplyNotSignedUp(std::span<const u8> data);
    virtual void OnEnterReplyWashedOut(std::span<const u8> data);
    virtual void OnEnterReplyMatchEnded(std::span<const u8> data);
    virtual void OnEnterReplyLate(std::span<const u8> data);
    virtual void OnEnterReplyMatchStarted(std::span<const u8> data);
    virtual void OnEnterReplySystemCancel(std::span<const u8> data);
    virtual void OnEnterReplySelfCancel(std::span<const u8> data);
    virtual void OnEnterReplyWaitSignUpCheck(std::span<const u8> data);
    virtual void OnEnterReplySystemRejected(std::span<const u8> data);
    // The server refused the match entry with a text: it stays up a while, then the window closes.
    virtual void ShowEnterFailure(std::string_view text);
    // Replies 210541 and 210542: word 2 the silver I carry, word 3 the room's limit.
    virtual void PromptCarrySilverLow(std::span<const u8> data);
    virtual void PromptCarrySilverHigh(std::span<const u8> data);

    // Replay mode is stand-alone too.
    virtual void SetReplayMode(engine::Toggle replay);
    [[nodiscard]] virtual bool IsRoomManage20000() const
    {
        return (GetRoomManage() & ROOM_MANAGE_20000) != 0;
    }
    [[nodiscard]] virtual bool IsReplayUploadEnabled() const;
    [[nodiscard]] virtual bool IsReplayMode() const { return m_bReplayMode; }
    [[nodiscard]] virtual bool IsRoomManage40000() const
    {
        return (GetRoomManage() & ROOM_MANAGE_40000) != 0;
    }
    // Starts this program again, no onlooker any more and relaunched: with the rebuilt command
    // line, or (RelaunchWithArgs) with the caller's argument string. False when it did not start.
    virtual bool RelaunchWithCommandLine();
    // The hall program (qosb.ini's ExePath), without arguments.
    virtual void LaunchGameHall();
    // Tells the server that I leave, without waiting, and closes the connection.
    virtual void LeaveServer();
    virtual bool RelaunchWithArgs(std::string_view args);

    // Conversions between the player layouts; fields not named keep their value.
    virtual void ConvertPlayerRecordA(TablePlayerRecord& table, const PlayerRecord& player);
    virtual void ConvertPlayerRecordB(PlayerRecord& player, const TablePlayerRecord& table);
    // Notification 211028: word 1 table, word 2 count, the ids, from byte 64 the seat records.
    [[nodiscard]] virtual bool ApplySeatList(std::span<const u8> record);
    // The login reply's seats: word 2 count, from byte 60 the seat records; my own is skipped.
    [[nodiscard]] virtual bool ApplySeatEntries(std::span<const u8> record);
    // Notification 211700: word 2 table, word 3 my chair, word 4 count, from byte 68 the seats.
    [[nodiscard]] virtual bool ApplyTableUpdate(std::span<const u8> record);
    // The hall's picture folders.
    [[nodiscard]] virtual std::string GetPortraitFolder() const;
    [[nodiscard]] virtual std::string GetCharacterFolder(i32 nCharacterId) const;
    virtual void ResetRoundHistory();
    virtual void AddRoundScores(std::span<const i32, MAX_SEATS> scores);
    virtual void RefreshAdvertBar();
    virtual void RefreshUserList();
    virtual void ClearLookOnPermissions();
    // Not in rooms with configuration bit 0x2, and at most twice a game.
    [[nodiscard]] virtual bool CanRequestForcedExit();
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
    // The server's version when the version check found it newer than mine; 0 otherwise.
    [[nodiscard]] u32 GetNewerVersionMajor() const { return m_nNewerMajor; }
    [[nodiscard]] u32 GetNewerVersionMinor() const { return m_nNewerMinor; }
    [[nodiscard]] const std::string& GetGameCode() const { return m_files.GetGameCode(); }
    // The server port when the command line gives none.
    [[nodiscard]] i32 GetDefaultPort() const { return m_nDefaultPort; }
    [[nodiscard]] engine::CQuarvelWnd* GetMainWindow() const { return m_pMainWindow.get(); }
    [[nodiscard]] bool IsSmallScreen() const { return m_bSmallScreen; }
    // No hall and no game server: nothing is read from the command line or sent anywhere.
    [[nodiscard]] bool IsStandAlone() const { return m_bStandAlone; }
    void SetStandAloneFlag(engine::Toggle standAlone) { m_bStandAlone = standAlone == engine::Toggle::On; }
    // The destructor starts the program again; nothing more is reported to the hall.
    void SetRelaunchOnExit(engine::Toggle relaunch) { m_bRelaunchOnExit = relaunch == engine::Toggle::On; }
    [[nodiscard]] bool IsRelaunchOnExit() const { return m_bRelaunchOnExit; }
    // The connecting text stays up after a successful connect.
    void SetKeepConnectTip(engine::Toggle keep) { m_bKeepConnectTip = keep == engine::Toggle::On; }
    // Tests shorten the pauses.
    void SetPauses(const FramePauses& pauses) { m_pauses = pauses; }
    [[nodiscard]] const FramePauses& GetPauses() const { return m_pauses; }

    // Reads the hall's command line into the fields; without a usable one, offers to start the
    // hall and answers false. Stand-alone mode reads nothing.
    [[nodiscard]] bool ParseHallCommandLine();
    // Connects to the game server named on the command line and checks the version; on failure
    // the reason stays in the wait window for a while, the hall is told, and the answer is false.
    [[nodiscard]] bool ConnectGameServer();
    void CloseConnection();
    [[nodiscard]] bool StartCommThread();
    // Ends the communication thread; it has ended when this returns.
    void StopCommThread();
    // The player has left the table, the hall has been told: the window closes without asking.
    void MarkLeaving() { m_bLeaving = true; }
    [[nodiscard]] bool IsLeaving() const { return m_bLeaving; }
    [[nodiscard]] CGameCommThread* GetCommThread() const { return m_pCommThread.get(); }

    // The hall link. The hall is another program: its window is the command line's token, and
    // every message and record to it goes nowhere in stand-alone mode or when it is gone.
    // The hall learns of the main window, and the communication thread relays to it from now on.
    void NotifyHallWindow(host::MessageHandle hWindow);
    // Tells the hall that the client stops (kind 5 after a connection lost during a game, else
    // kind 2); 0 when start-up failed before the main window existed. Nothing goes while a
    // relaunch is pending.
    void ReportToHall(host::MessageHandle hWindow);
    // Asks the hall to do something for me (code 1: open the URL of the text); false when
    // there is no hall.
    bool SendHallRequest(std::string_view text, u32 nCode);
    // The hall's signature for my web links: waits up to 6 seconds; empty without an answer.
    [[nodiscard]] virtual std::string RequestWebSign();
    // The url, with my user id and the hall's signature attached when asked for and its host is
    // on the advert browser's allowed-host list: the sign goes to the platform's hosts only.
    [[nodiscard]] virtual std::string BuildWebUrl(std::string_view url, engine::Toggle withSign);
    // Opens the url (or its signed form) in the desktop's browser from a worker thread, with a
    // tip meanwhile; the main window is told when it is done. Only http and https open.
    void OpenUrl(std::string_view url, engine::Toggle withSign);
    void FreeSignList();
    // The hall link with its web signs, for those who answer the hall.
    [[nodiscard]] CHallSession& GetHallSession() { return m_hall; }
    // [ADVERT] WWW3 of the game ini, else the room's advert page; [ADVERT] Pay.
    [[nodiscard]] std::string GetAdvertUrl() const;
    [[nodiscard]] std::string GetPayUrl() const;
    // The hall's enter data, deciphered: false when it is shorter than it announces (nothing is
    // stored then) or does not hold my own record as I am.
    [[nodiscard]] bool StoreHallTableData(std::span<const u8> data);
    // False for data shorter than the match layout.
    [[nodiscard]] bool StoreHallMatchData(std::span<const u8> data);
    // The hall window is there (never in stand-alone mode).
    [[nodiscard]] bool HasHallWindow() const;
    // The token the hall knows the main window by; 0 without one.
    [[nodiscard]] host::RemoteToken GetMainWindowToken() const;
    [[nodiscard]] bool IsDisconnectedDuringGame() const { return m_bDisconnectedDuringGame; }
    void SetDisconnectedDuringGame(engine::Toggle lost)
    {
        m_bDisconnectedDuringGame = lost == engine::Toggle::On;
    }
    // The advert page the server last named (at most 255 bytes).
    [[nodiscard]] const std::string& GetAdvertUrlText() const { return m_advertUrl; }
    void SetAdvertUrlText(std::string_view url);

    // The program's folders and files, and what the frame read from them at construction.
    [[nodiscard]] const CProgramFiles& GetProgramFiles() const { return m_files; }
    [[nodiscard]] std::string GetModuleFolder() const { return m_files.GetModuleFolder(); }
    [[nodiscard]] std::string GetTempFolder() const { return m_files.GetTempFolder(); }
    [[nodiscard]] std::string GetGameIniPath() const { return m_files.GetGameIniPath(); }
    [[nodiscard]] std::string GetSkinIniPath() const { return m_files.GetSkinIniPath(); }
    [[nodiscard]] std::string GetGameHallIniPath() const { return m_files.GetGameHallIniPath(); }
    [[nodiscard]] std::string GetUserDataPath() const { return m_files.GetUserDataPath(GetMyUserId()); }
    // The skin's colours, 0x00BBGGRR.
    [[nodiscard]] u32 GetAdvHeaderColor() const { return SkinColor(CProgramFiles::SkinColor::AdvHeader); }
    [[nodiscard]] u32 GetAdvTextColor() const { return SkinColor(CProgramFiles::SkinColor::AdvText); }
    [[nodiscard]] u32 GetAdvBkColor() const { return SkinColor(CProgramFiles::SkinColor::AdvBk); }
    [[nodiscard]] u32 GetAdvGridColor() const { return SkinColor(CProgramFiles::SkinColor::AdvGrid); }
    [[nodiscard]] u32 GetPlayerViewHeaderColor() const
    {
        return SkinColor(CProgramFiles::SkinColor::PlayerViewHeader);
    }
    [[nodiscard]] u32 GetPlayerViewTextColor() const
    {
        return SkinColor(CProgramFiles::SkinColor::PlayerViewText);
    }
    [[nodiscard]] u32 GetTitleTextColor() const { return SkinColor(CProgramFiles::SkinColor::TitleText); }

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

    // The wait window's text on the communication thread, until hidden; nothing while there is
    // no thread.
    void ShowStatusTip(std::string_view text, engine::Toggle show);
    // A text that hides itself after the seconds.
    void ShowTip(std::string_view text, u32 nSeconds);
    // A failure that ends the client: its text stays up for the pause (hidden at its end when
    // asked), then the main window is asked to close. The UI thread goes on meanwhile; a failure
    // while a pause runs shows its text and leaves the pause's end as it was.
    void CloseAfterPause(std::string_view text, u32 nPauseMs, engine::Toggle hideTip = engine::Toggle::Off);
    [[nodiscard]] bool IsClosePauseRunning() const { return m_closePause.IsRunning(); }
    // The communication thread that shows the status tips; set while it runs.
    static void SetCommThread(IMessageTarget* pThread);

protected:
    // What a game's window class makes the main window of; a plain engine window here.
    [[nodiscard]] virtual std::unique_ptr<engine::CQuarvelWnd> NewMainWindow();

private:
    [[nodiscard]] u32 SkinColor(CProgramFiles::SkinColor color) const { return m_files.GetSkinColor(color); }
    // Start-up ends: the text stays up for the pause, and the hall is told.
    [[nodiscard]] bool StopStartUp(std::string_view text, u32 nPauseMs);
    [[nodiscard]] bool ConnectToServer(CGameConnection& connection, u32& nProxyFailed);
    // The entry by the connection's request; a refusal's text stays up for the pause, then the
    // main window is asked to close.
    [[nodiscard]] bool EnterThrough(bool (CGameConnection::*pEnter)(std::string&));
    void PostWaitText(std::string_view text, u32 nSeconds);
    [[nodiscard]] bool StartProgramAgain(const std::string& argument);
    void SendToSidePanelChild(std::string_view name, u32 nCode);

    CProgramFiles m_files;
    bool m_bReplayMode = false;
    bool m_bSmallScreen = false;
    bool m_bStandAlone = false;
    bool m_bKeepConnectTip = false;
    bool m_bLeaving = false;
    bool m_bRelaunchOnExit = false;
    u32 m_nNewerMajor = 0;
    u32 m_nNewerMinor = 0;
    i32 m_nVersionMajor = 0;
    i32 m_nVersionMinor = 0;
    i32 m_nDefaultPort = 0;
    std::unique_ptr<engine::CQuarvelWnd> m_pMainWindow;
    bool m_bJoinedRunningGame = false;
    bool m_bDisconnectedDuringGame = false;
    bool m_bGamePlaying = false;
    std::string m_commandLine;
    FramePauses m_pauses;
    CFailurePause m_closePause;
    std::string m_advertUrl;
    // Published while the main window lives; goes before it.
    std::unique_ptr<host::PublishedHandle> m_pMainWindowLink;
    // Stopped in the destructor; the object lives on to the end, since the connection may
    // still hold it as its receiver.
    std::unique_ptr<CGameCommThread> m_pCommThread;
    // Last: they act on the state above.
    CHallSession m_hall{*this};
    CEntryReplies m_entryReplies{*this};
};

// The current application: the one constructed last and not yet destroyed; null without one.
[[nodiscard]] CGameFrameApp* GetFrameApp();
