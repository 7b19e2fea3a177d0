/*
 * Merges posted messages and the events of one socket into a single queue that one thread empties.
 * The taking thread polls the socket and an eventfd together; other threads change state under the
 * lock and then write to the eventfd, so that the poll returns and is set up afresh. Socket events
 * become messages on the taking thread, inside its own wait. Flags for queued notices keep a read
 * or accept from being announced again before its message is taken.
 */
#include "host/SocketNotifier.h"

#include "host/BlockedWait.h"
#include "host/Clock.h"
#include "host/SyncEvent.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace host
{

// Non-blocking, so that DrainWake returns at once when there is nothing to read. If eventfd fails,
// the handle is negative and Post refuses.
SocketNotifier::SocketNotifier() : m_hWake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SocketNotifier::~SocketNotifier()
{
    if (m_hWake >= 0)
        close(m_hWake);
}

bool SocketNotifier::Select(SocketHandle hSocket, u32 nMessage, u32 nEvents, bool bConnecting)
{
    if (hSocket < 0 || !SetSocketBlocking(hSocket, false))
        return false;
    {
        const std::lock_guard lock(m_lock);
        m_hSocket = hSocket;
        m_nMessage = nMessage;
        m_nEvents = nEvents;
        // Asked once here, so a listening socket must be listening before it is selected.
        m_bListening = IsListeningSocket(hSocket);
        m_bConnecting = bConnecting;
        // A connected socket gets its first write notice as soon as it is writable; a connecting
        // one has to finish first.
        m_bWriteWanted = !bConnecting;
        m_bReadQueued = false;
        m_bAcceptQueued = false;
        m_bClosed = false;
    }
    // A poll already under way does not know the new socket until it is woken.
    Wake();
    return true;
}

// Messages of the socket that are already queued stay there and are still delivered.
void SocketNotifier::Unselect()
{
    {
        const std::lock_guard lock(m_lock);
        m_hSocket = INVALID_SOCKET_HANDLE;
        m_nEvents = 0;
    }
    Wake();
}

void SocketNotifier::RequestWrite()
{
    {
        const std::lock_guard lock(m_lock);
        m_bWriteWanted = true;
    }
    Wake();
}

bool SocketNotifier::Post(u32 nMessage, uintptr_t wParam, uintptr_t lParam)
{
    {
        const std::lock_guard lock(m_lock);
        if (m_bShut || m_hWake < 0)
            return false;
        m_queue.push_back({nMessage, wParam, lParam});
    }
    Wake();
    return true;
}

void SocketNotifier::PostQuit()
{
    (void)Post(MESSAGE_QUIT, 0, 0);
}

void SocketNotifier::Shut()
{
    const std::lock_guard lock(m_lock);
    m_bShut = true;
    m_queue.clear();
    m_hSocket = INVALID_SOCKET_HANDLE;
}

void SocketNotifier::Reopen()
{
    const std::lock_guard lock(m_lock);
    m_bShut = false;
    m_queue.clear();
    m_hSocket = INVALID_SOCKET_HANDLE;
    m_nEvents = 0;
}

void SocketNotifier::Wake()
{
    if (m_hWake < 0)
        return;
    // An eventfd adds up what is written, so several wakes before the next read merge into one,
    // and a single read clears them.
    const u64 nOne = 1;
    (void)!write(m_hWake, &nOne, sizeof(nOne));
}

void SocketNotifier::DrainWake()
{
    u64 nCount = 0;
    (void)!read(m_hWake, &nCount, sizeof(nCount));
}

// The caller holds m_lock. A refused connect, error 10061 (0x274D) with event 0x10, gives lParam
// 0x274D0010.
void SocketNotifier::PushLocked(u32 nEvent, int nError)
{
    const uintptr_t lParam = nEvent | (static_cast<uintptr_t>(nError & 0xFFFF) << 16);
    m_queue.push_back({m_nMessage, static_cast<uintptr_t>(m_hSocket), lParam});
}

void SocketNotifier::CollectSocketEvents(short nRevents)
{
    const std::lock_guard lock(m_lock);
    // The poll ran without the lock, so the socket may have been unselected meanwhile.
    if (m_hSocket < 0 || m_bClosed)
        return;
    if (m_bConnecting)
    {
        if ((nRevents & (POLLOUT | POLLERR | POLLHUP)) == 0)
            return;
        m_bConnecting = false;
        const int nError = TakeSocketError(m_hSocket);
        if (m_nEvents & SOCKET_EVENT_CONNECT)
            PushLocked(SOCKET_EVENT_CONNECT, nError);
        if (nError != SOCKET_ERROR_NONE)
        {
            // A failed connect is told by its connect message alone; no close message follows.
            m_bClosed = true;
            return;
        }
        m_bWriteWanted = true;
        return;
    }
    if ((nRevents & POLLOUT) && m_bWriteWanted)
    {
        // Writability is then no longer polled for. A socket with room would otherwise end every
        // poll at once.
        m_bWriteWanted = false;
        if (m_nEvents & SOCKET_EVENT_WRITE)
            PushLocked(SOCKET_EVENT_WRITE, 0);
    }
    if (m_bListening)
    {
        if ((nRevents & POLLIN) && (m_nEvents & SOCKET_EVENT_ACCEPT) && !m_bAcceptQueued)
        {
            m_bAcceptQueued = true;
            PushLocked(SOCKET_EVENT_ACCEPT, 0);
        }
        return;
    }
    if ((nRevents & (POLLIN | POLLERR | POLLHUP)) == 0 || m_bReadQueued)
        return;
    u8 nByte = 0;
    // Peeking tells waiting data from the peer's end and leaves the byte for the reader.
    const ssize_t nPeek = recv(m_hSocket, &nByte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (nPeek > 0)
    {
        if (m_nEvents & SOCKET_EVENT_READ)
        {
            m_bReadQueued = true;
            PushLocked(SOCKET_EVENT_READ, 0);
        }
        return;
    }
    if (nPeek < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // The peer's end: a clean one carries no error, a reset one the socket's error.
    int nError = nPeek == 0 ? SOCKET_ERROR_NONE : ToSocketErrorNumber(errno);
    if (nError == SOCKET_ERROR_NONE && nPeek < 0)
        nError = SOCKET_ERROR_CONNECTION_RESET;
    m_bClosed = true;
    if (m_nEvents & SOCKET_EVENT_CLOSE)
        PushLocked(SOCKET_EVENT_CLOSE, nError);
}

SocketNotifier::Take SocketNotifier::TakeMessage(QueuedMessage& out, u32 nTimeoutMs)
{
    out = {};
    const u32 nStart = GetSteadyTickCount32();
    for (;;)
    {
        pollfd entries[2] = {{m_hWake, POLLIN, 0}, {-1, 0, 0}};
        {
            const std::lock_guard lock(m_lock);
            // Queued messages come before the time check, so a timeout of 0 still takes one.
            if (!m_queue.empty())
            {
                out = m_queue.front();
                m_queue.pop_front();
                // A message left from an earlier socket must not clear the flags of the present
                // one.
                if (out.nMessage == m_nMessage && static_cast<SocketHandle>(out.wParam) == m_hSocket)
                {
                    if (GetSocketEvent(out.lParam) == SOCKET_EVENT_READ)
                        m_bReadQueued = false;
                    if (GetSocketEvent(out.lParam) == SOCKET_EVENT_ACCEPT)
                        m_bAcceptQueued = false;
                }
                return out.nMessage == MESSAGE_QUIT ? Take::Quit : Take::Message;
            }
            if (m_hSocket >= 0 && !m_bClosed)
            {
                short nEvents = 0;
                if (m_bConnecting || m_bWriteWanted)
                    nEvents |= POLLOUT;
                // While a notice is queued its data still waits, and polling for it would return
                // at once.
                if (!m_bConnecting && !m_bReadQueued && !m_bAcceptQueued)
                    nEvents |= POLLIN;
                entries[1] = {m_hSocket, nEvents, 0};
            }
        }
        int nWait = -1;
        if (nTimeoutMs != WAIT_FOREVER)
        {
            // The unsigned difference holds when the counter wraps: from 0xFFFFFFF0 to 0x10 is 32
            // ms.
            const u32 nElapsed = GetSteadyTickCount32() - nStart;
            if (nElapsed >= nTimeoutMs)
                return Take::TimedOut;
            nWait = static_cast<int>(nTimeoutMs - nElapsed);
        }
        const bool bWork = HasBlockedWaitWork();
        // With work to do, the poll is cut into slices so that the work gets its turn between
        // them.
        if (bWork && (nWait < 0 || nWait > static_cast<int>(BLOCKED_WAIT_SLICE_MS)))
            nWait = static_cast<int>(BLOCKED_WAIT_SLICE_MS);
        const int nReady = poll(entries, entries[1].fd >= 0 ? 2 : 1, nWait);
        if (nReady < 0 && errno != EINTR)
            return Take::TimedOut;
        if (nReady == 0 && bWork)
            RunBlockedWaitWork();
        // After a slice or a signal the loop starts again and works out the time left.
        if (nReady <= 0)
            continue;
        if (entries[0].revents & POLLIN)
            DrainWake();
        if (entries[1].fd >= 0 && entries[1].revents != 0)
            CollectSocketEvents(entries[1].revents);
    }
}

} // namespace host
