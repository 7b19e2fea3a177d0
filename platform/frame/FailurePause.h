#pragma once

#include "host/Messages.h"
#include "host/Types.h"

#include <functional>

// The pause that keeps a failure's text up before the client goes on, run by a timer of the
// thread that starts it, so that the thread goes on answering its windows, the hall and the
// server meanwhile. One pause runs at a time: a failure while one runs leaves its end as it
// was, so that many failures close the window once, at the first one's time.
class CFailurePause
{
public:
    static constexpr u32 TIMER_PAUSE = 1;

    CFailurePause() = default;
    ~CFailurePause();
    CFailurePause(const CFailurePause&) = delete;
    CFailurePause& operator=(const CFailurePause&) = delete;

    // Starts the pause on the calling thread's loop; atEnd runs there once the time is over.
    // False, and atEnd dropped, while a pause runs already or when no timer could be started.
    bool Start(u32 nPauseMs, std::function<void()> atEnd);
    [[nodiscard]] bool IsRunning() const { return static_cast<bool>(m_atEnd); }

private:
    void OnTimer(u32 nId);

    // Made by the first pause, on the thread that runs them.
    host::MessageHandle m_hTimer = 0;
    std::function<void()> m_atEnd;
};
