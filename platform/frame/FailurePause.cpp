/*
 * Delays one callback by a timer. The stored callback doubles as the running flag: Start stores it
 * only once the timer is set, and OnTimer empties it before calling it, so the callback itself can
 * call Start again.
 */
#include "platform/frame/FailurePause.h"

#include <utility>

CFailurePause::~CFailurePause()
{
    if (m_hTimer != 0)
        host::DestroyMessageHandle(m_hTimer);
}

bool CFailurePause::Start(u32 nPauseMs, std::function<void()> atEnd)
{
    if (IsRunning())
        return false;
    if (m_hTimer == 0)
    {
        m_hTimer = host::CreateMessageHandle(
            [this](u32 message, std::uintptr_t wParam, std::intptr_t)
            {
                if (message == host::WM_TIMER)
                    OnTimer(static_cast<u32>(wParam));
                return std::intptr_t{0};
            });
    }
    if (host::SetTimer(m_hTimer, TIMER_PAUSE, nPauseMs) == 0)
        return false;
    // An empty atEnd still returns true but leaves IsRunning false, so a later Start is accepted
    // during that time.
    m_atEnd = std::move(atEnd);
    return true;
}

void CFailurePause::OnTimer(u32 nId)
{
    if (nId != TIMER_PAUSE)
        return;
    (void)host::KillTimer(m_hTimer, TIMER_PAUSE);
    // Taken first: what it does may start the next pause.
    const std::function<void()> atEnd = std::exchange(m_atEnd, nullptr);
    if (atEnd)
        atEnd();
}
