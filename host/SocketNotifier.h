#pragma once

#include "host/Socket.h"
#include "host/Types.h"

#include <cstdint>
#include <deque>
#include <mutex>

namespace host
{

// Socket notifications, numbered as the platform's asynchronous selection numbered them.
constexpr u32 SOCKET_EVENT_READ = 0x01;
constexpr u32 SOCKET_EVENT_WRITE = 0x02;
constexpr u32 SOCKET_EVENT_OOB = 0x04;
constexpr u32 SOCKET_EVENT_ACCEPT = 0x08;
constexpr u32 SOCKET_EVENT_CONNECT = 0x10;
constexpr u32 SOCKET_EVENT_CLOSE = 0x20;
constexpr u32 SOCKET_EVENT_ALL = 0x3F;

// The message that ends a message loop.
constexpr u32 MESSAGE_QUIT = 0x0012;

struct QueuedMessage
{
    u32 nMessage = 0;
    uintptr_t wParam = 0;
    uintptr_t lParam = 0;
};

// The low word of a socket notification's lParam is the event, the high word its error.
[[nodiscard]] constexpr u32 GetSocketEvent(uintptr_t lParam)
{
    return static_cast<u32>(lParam & 0xFFFF);
}
[[nodiscard]] constexpr u32 GetSocketEventError(uintptr_t lParam)
{
    return static_cast<u32>((lParam >> 16) & 0xFFFF);
}

// One thread's message queue together with the notifications of one socket, where a hidden
// window with asynchronous socket selection stood. Any thread may post; one thread takes the
// messages. A selected socket is made non-blocking and raises, as messages of the number
// given: connect (done or failed), read (while data waits and the last read notice has been
// taken), write (once writable after connect, and again when RequestWrite follows a send that
// would block), accept, and close (once, with the error of a reset connection).
class SocketNotifier
{
public:
    enum class Take
    {
        Message,
        TimedOut,
        Quit
    };

    SocketNotifier();
    ~SocketNotifier();
    SocketNotifier(const SocketNotifier&) = delete;
    SocketNotifier& operator=(const SocketNotifier&) = delete;

    [[nodiscard]] bool IsValid() const { return m_hWake >= 0; }

    // Starts notifications for hSocket (events: SOCKET_EVENT_* bits). bConnecting: a connect
    // was started and its outcome is to be reported.
    [[nodiscard]] bool Select(SocketHandle hSocket, u32 nMessage, u32 nEvents, bool bConnecting);
    // Stops notifications; the socket itself is left alone.
    void Unselect();
    void RequestWrite();

    // False once the queue was shut.
    [[nodiscard]] bool Post(u32 nMessage, uintptr_t wParam, uintptr_t lParam);
    void PostQuit();
    // Refuses further posts, drops what is queued and forgets the socket.
    void Shut();
    // Takes posts again, with an empty queue.
    void Reopen();

    // Waits at most nTimeoutMs (WAIT_FOREVER: no limit) for the next message, doing the thread's
    // blocked-wait work meanwhile.
    [[nodiscard]] Take TakeMessage(QueuedMessage& out, u32 nTimeoutMs);

private:
    void Wake();
    void DrainWake();
    void CollectSocketEvents(short nRevents);
    void PushLocked(u32 nEvent, int nError);

    std::mutex m_lock;
    std::deque<QueuedMessage> m_queue;
    int m_hWake = -1;
    bool m_bShut = false;
    SocketHandle m_hSocket = INVALID_SOCKET_HANDLE;
    u32 m_nMessage = 0;
    u32 m_nEvents = 0;
    bool m_bListening = false;
    bool m_bConnecting = false;
    bool m_bWriteWanted = false;
    bool m_bReadQueued = false;
    bool m_bAcceptQueued = false;
    bool m_bClosed = false;
};

} // namespace host
