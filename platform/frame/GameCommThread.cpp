/*
 * Runs a thread whose message loop relays connection data and serves the wait window. Start and
 * Stop meet the thread through two events, and the window handle and token are atomics because
 * other threads read them. The relay target is touched only by the thread itself and changes by
 * message, so it needs no lock.
 */
#include "platform/frame/GameCommThread.h"

#include "platform/comm/CommLog.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/CommRecords.h"
#include "platform/frame/WaitDialog.h"

#include <cstring>
#include <system_error>
#include <utility>

CGameCommThread::CGameCommThread(std::string skinIniPath) : m_skinIniPath(std::move(skinIniPath)) {}

CGameCommThread::~CGameCommThread()
{
    (void)Stop(host::WAIT_FOREVER);
}

bool CGameCommThread::Start()
{
    if (IsRunning())
        return true;
    // m_ended is a manual event that stays set after a run. It must be cleared before the new
    // thread exists, or a later Stop would take the previous end for this one.
    m_ended.Reset();
    try
    {
        m_thread = std::thread([this] { Run(); });
    }
    catch (const std::system_error& error)
    {
        CommLog("communication thread not started: %s", error.what());
        return false;
    }
    (void)m_started.Wait(host::WAIT_FOREVER);
    return true;
}

bool CGameCommThread::Stop(u32 nWaitMs)
{
    if (!IsRunning())
        return true;
    // A refused post finds the thread ending already.
    (void)host::PostMessage(m_hWindow.load(), WM_COMMTHREAD_QUIT);
    // The timeout only decides the return value and the log line, since the join below waits
    // without limit. A thread cannot join itself, so Stop must be called from another one.
    const bool bInTime = m_ended.Wait(nWaitMs);
    if (!bInTime)
        CommLog("communication thread still runs after %u ms; waiting for it to end", nWaitMs);
    m_thread.join();
    return bInTime;
}

bool CGameCommThread::PostMessage(u32 nMessage, uintptr_t wParam, uintptr_t lParam,
                                  host::MessageRelease release)
{
    return host::PostMessage(m_hWindow.load(), nMessage, wParam, static_cast<std::intptr_t>(lParam), release);
}

void CGameCommThread::Run()
{
    const host::MessageHandle hWindow =
        host::CreateMessageHandle([this](u32 message, std::uintptr_t wParam, std::intptr_t lParam)
                                  { return WindowProc(message, wParam, lParam); });
    m_hRelayTarget = 0;
    m_pWaitDialog = std::make_unique<CWaitDialog>(m_skinIniPath);
    m_nWaitDialogToken = m_pWaitDialog->GetToken();
    // Published after the dialog and its token exist and before m_started is set, so once Start
    // returns, posts have a handle and the token can be read.
    m_hWindow = hWindow;
    m_started.Set();
    (void)host::RunMessageLoop(LOOP_WAIT_MS);
    // After WM_COMMTHREAD_QUIT these two are already done, and repeating them changes nothing. The
    // handle is zeroed before its window is destroyed, so later posts do not pick up the old one.
    m_nWaitDialogToken = 0;
    m_pWaitDialog.reset();
    m_hWindow = 0;
    host::DestroyMessageHandle(hWindow);
    m_ended.Set();
    // What is still queued for the thread is released when its queue ends with it.
}

std::intptr_t CGameCommThread::WindowProc(u32 message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message)
    {
    case WM_COMMTHREAD_SET_TARGET:
        m_hRelayTarget = static_cast<host::MessageHandle>(wParam);
        return 0;
    case WM_COMMTHREAD_QUIT:
        // The token goes to 0 before the dialog is destroyed, so it is not handed out for a dialog
        // that is gone.
        m_nWaitDialogToken = 0;
        m_pWaitDialog.reset();
        host::PostQuitMessage(0);
        return 0;
    case WM_COMM_DATA:
        RelayCommData(wParam, lParam);
        return 0;
    case WM_COMMTHREAD_WAIT_TEXT:
        ShowWaitText(wParam, lParam);
        return 0;
    default:
        return 0;
    }
}

void CGameCommThread::RelayCommData(std::uintptr_t wParam, std::intptr_t lParam) const
{
    // Posted on in arrival order; what no window takes (none announced yet, or gone) is freed here.
    if (m_hRelayTarget != 0 &&
        host::PostMessage(m_hRelayTarget, WM_COMM_DATA, wParam, lParam, ReleaseCommData))
        return;
    // Reached without a target or after a refused post; in both cases the block still belongs to
    // this thread.
    ReleaseCommData({0, WM_COMM_DATA, wParam, lParam});
}

void CGameCommThread::ShowWaitText(std::uintptr_t wParam, std::intptr_t lParam)
{
    // Takes ownership before any return, so the text is freed on every path, also when the dialog
    // is already gone. The sender must allocate it with new char[]; a null pointer means hide.
    const std::unique_ptr<char[]> pText(reinterpret_cast<char*>(wParam));
    if (m_pWaitDialog == nullptr)
        return;
    if (!pText)
    {
        m_pWaitDialog->HideWaitWindow();
        return;
    }
    m_pWaitDialog->ShowWaitWindow(pText.get(), static_cast<u32>(lParam));
}
