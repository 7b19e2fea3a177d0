#pragma once

#include "engine/objects/QuarvelWnd.h"
#include "host/Messages.h"
#include "host/Types.h"
#include "platform/frame/HallRecords.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class CGameFrameApp;
class CNoticeDownload;

namespace engine
{
class EngineObject;
}

// The main window of a game client: the engine window over the whole work area, with what the
// platform adds to it. It takes the hall's copy-data records (only from the hall), opens the
// table screen, hands the server's notifications to the game's handler under the engine's
// frame lock, reacts to a lost connection, runs the quit flow on WM_CLOSE, and keeps four
// timers: the watchdog that ends the client when the hall is gone, the notice download, the
// close after a player left and the network-delay report.
class CGameFrameWnd : public engine::CQuarvelWnd
{
public:
    static constexpr u32 TIMER_WATCHDOG = 1;
    static constexpr u32 TIMER_NOTICE_DOWNLOAD = 2;
    static constexpr u32 TIMER_DELAYED_CLOSE = 3;
    static constexpr u32 TIMER_NET_DELAY_REPORT = 5;
    static constexpr u32 WATCHDOG_PERIOD_MS = 1000;
    static constexpr u32 DELAYED_CLOSE_MS = 3000;
    static constexpr u32 PLAYER_LEFT_TIP_SECONDS = 3;

    CGameFrameWnd();
    // Stops the downloads that still run.
    ~CGameFrameWnd() override;

    // A popup over the work area, whatever rectangle is asked for; the watchdog starts.
    [[nodiscard]] bool Create(std::string_view name, u32 nClassStyle, const host::HostRect& rect,
                              bool bShown) override;
    // The game's dialog bar; none here.
    [[nodiscard]] virtual engine::EngineObject* GetDialogBar() { return nullptr; }
    // Restarts the network-delay report with that period.
    virtual void StartReportTimer(u32 nSeconds);
    virtual void StartReportTimer60();
    virtual void OnConnectionLost();
    // A player of my table left (the hall's record): a tip, and the window closes soon.
    virtual void OnPlayerLeft(const HallPlayerLeft& record);

    // Starts one download of the notice text.
    void StartNotifyDownload();
    // What the window takes when maximised: the stage's normal frame while it is not fitted,
    // else the work area. The window system has no such query, so the window sizes itself.
    void ApplyMaximisedSize();

    // While set, the close after a player left runs and the hall's player-left records count.
    [[nodiscard]] bool IsAutoClose() const { return m_bAutoClose; }
    void ClearAutoClose() { m_bAutoClose = false; }
    // The tick of the last message from the communication library.
    [[nodiscard]] u32 GetLastCommTick() const { return m_nLastCommTick; }
    [[nodiscard]] bool IsTimerRunning(u32 nId) const;
    [[nodiscard]] std::size_t GetDownloadCount() const { return m_downloads.size(); }

    std::intptr_t WindowProc(u32 message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    bool OnCopyData(host::MessageHandle hSender, const host::CopyDataRecord* pRecord) override;
    // The hall's records, deciphered and of their size.
    virtual void OnHallTableData(std::span<const u8> data);
    virtual void OnHallMatchData(std::span<const u8> data);
    virtual void OnHallPlayerLeft(const HallPlayerLeft& record);
    virtual void OnHallLookerEntered(const PlayerRecord& record);
    virtual void OnHallUserDetails(const PlayerRecord& record);

private:
    // The hall's enter data stored by the operation; on failure the text stays up a while and
    // the window closes.
    void OnEnterData(std::span<const u8> data, bool (CGameFrameApp::*pStore)(std::span<const u8>),
                     std::string_view failure);
    void OnHallRecord(u32 nKind, std::span<const u8> payload);
    void OnTimer(u32 nId);
    void OnClose();
    // The quit decision's end: the server lets me go, the hall is told and the window goes.
    void Leave();
    void OnCommData(std::uintptr_t wParam, std::intptr_t lParam);
    void OnStartOk();
    void OnNoticeDownloaded(std::intptr_t lParam);
    void OnUrlOpened(std::intptr_t lParam);
    void OnAddChatText(std::uintptr_t wParam);
    void OnDestroyWindow();
    void StartTimer(u32 nId, u32 nPeriodMs);
    void StopTimer(u32 nId);
    [[nodiscard]] u32* FindTimer(u32 nId);
    [[nodiscard]] host::MessageHandle GetHandle() const;

    // Each 0 while its timer does not run.
    u32 m_nWatchdogTimer = 0;
    u32 m_nNoticeTimer = 0;
    u32 m_nCloseTimer = 0;
    u32 m_nReportTimer = 0;
    std::vector<std::unique_ptr<CNoticeDownload>> m_downloads;
    u32 m_nLastCommTick = 0;
    bool m_bAutoClose = true;
};
