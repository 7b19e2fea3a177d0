#pragma once

#include "host/Messages.h"
#include "host/SyncEvent.h"
#include "host/Types.h"
#include "platform/comm/MessageTarget.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class CWaitDialog;

// The communication thread: the receiver the game connection posts its messages to, which
// relays them in arrival order to the main window once that window is announced and frees
// those that come before or after; and the owner of the wait window, which stays painted while
// the UI thread is blocked. It is driven by posted messages only: WM_COMMTHREAD_SET_TARGET,
// WM_COMMTHREAD_QUIT, WM_COMM_DATA and WM_COMMTHREAD_WAIT_TEXT. A post that arrives when the
// thread does not run is refused, and its blocks stay the sender's.
class CGameCommThread final : public IMessageTarget
{
public:
    // The thread's waits are bounded by this, so that a quit is taken within it.
    static constexpr u32 LOOP_WAIT_MS = 100;

    explicit CGameCommThread(std::string skinIniPath);
    // Ends the thread first when it still runs.
    ~CGameCommThread() override;
    CGameCommThread(const CGameCommThread&) = delete;
    CGameCommThread& operator=(const CGameCommThread&) = delete;

    // Starts the thread and waits until its windows exist; false when no thread could be made.
    [[nodiscard]] bool Start();
    // Asks the thread to end, waits up to nWaitMs for it and then joins it: nothing it uses goes
    // before it has ended. True when it ended within the wait.
    bool Stop(u32 nWaitMs);
    [[nodiscard]] bool IsRunning() const { return m_thread.joinable(); }

    [[nodiscard]] bool PostMessage(u32 nMessage, uintptr_t wParam, uintptr_t lParam,
                                   host::MessageRelease release) override;

    // The wait window, while the thread runs; it belongs to the thread.
    [[nodiscard]] const CWaitDialog* GetWaitDialog() const { return m_pWaitDialog.get(); }
    // The token under which the hall reaches the wait window; 0 while the thread does not run.
    [[nodiscard]] u32 GetWaitDialogToken() const { return m_nWaitDialogToken.load(); }

private:
    void Run();
    std::intptr_t WindowProc(u32 message, std::uintptr_t wParam, std::intptr_t lParam);
    void RelayCommData(std::uintptr_t wParam, std::intptr_t lParam) const;
    void ShowWaitText(std::uintptr_t wParam, std::intptr_t lParam);

    std::string m_skinIniPath;
    std::atomic<host::MessageHandle> m_hWindow{0}; // the hidden window that takes the messages
    std::atomic<u32> m_nWaitDialogToken{0};
    host::MessageHandle m_hRelayTarget = 0;     // the thread's own
    std::unique_ptr<CWaitDialog> m_pWaitDialog; // made and destroyed by the thread
    host::SyncEvent m_started{host::EventReset::Automatic};
    host::SyncEvent m_ended{host::EventReset::Manual};
    std::thread m_thread; // last: it ends before what it uses
};
