/*
 * Wraps the system's IPv4 TCP calls and turns their errno values into one set of last-error
 * numbers, kept per thread. Failing calls mostly store that number and return false, -1 or the
 * invalid handle, and the caller then asks for it. Timed waits go through one poll helper, which
 * lets the thread do other work while it is blocked. A timed connect joins these parts: it goes
 * non-blocking, starts, waits for writability, reads the socket's pending error and restores the
 * mode.
 */
#include "host/Socket.h"

#include "host/BlockedWait.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace host
{

namespace
{

// Sends and receives that succeed leave this as it was, so it tells something only right after a
// failure.
thread_local int t_nLastSocketError = SOCKET_ERROR_NONE;

int ToSocketError(int nErrno)
{
    switch (nErrno)
    {
    case 0:
        return SOCKET_ERROR_NONE;
    case EAGAIN:
        return SOCKET_ERROR_WOULD_BLOCK;
    // A non-blocking connect that has just begun reports EINPROGRESS; ConnectSocket looks for
    // WOULD_BLOCK to know that it should wait.
    case EINPROGRESS:
        return SOCKET_ERROR_WOULD_BLOCK;
    case EALREADY:
        return SOCKET_ERROR_IN_PROGRESS;
    case EBADF:
    case ENOTSOCK:
        return SOCKET_ERROR_NOT_SOCKET;
    case EINVAL:
        return SOCKET_ERROR_INVALID;
    case EADDRINUSE:
        return SOCKET_ERROR_ADDRESS_IN_USE;
    case ENETUNREACH:
        return SOCKET_ERROR_NETWORK_UNREACHABLE;
    case ECONNABORTED:
        return SOCKET_ERROR_CONNECTION_ABORTED;
    case ECONNRESET:
    case EPIPE:
        return SOCKET_ERROR_CONNECTION_RESET;
    case ENOTCONN:
        return SOCKET_ERROR_NOT_CONNECTED;
    case ETIMEDOUT:
        return SOCKET_ERROR_TIMED_OUT;
    case ECONNREFUSED:
        return SOCKET_ERROR_CONNECTION_REFUSED;
    case EHOSTUNREACH:
        return SOCKET_ERROR_HOST_UNREACHABLE;
    default:
        return SOCKET_ERROR_OTHER;
    }
}

// Must run before another system call can overwrite errno.
void SetFromErrno()
{
    t_nLastSocketError = ToSocketError(errno);
}

// Both values are stored unconverted, so they must already be in network order.
sockaddr_in MakeAddress(u32 nAddress, u16 nPort)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = nAddress;
    address.sin_port = nPort;
    return address;
}

// Tells three outcomes apart: a poll error (its errno is stored), time run out (TIMED_OUT is
// stored) and an event. The event may also be an error or hang-up, which poll reports unasked.
bool WaitFor(SocketHandle hSocket, short nEvents, u32 nTimeoutMs)
{
    pollfd entry{hSocket, nEvents, 0};
    int nResult = 0;
    const bool bReady = WaitDoingWork(nTimeoutMs,
                                      [&](u32 nSliceMs)
                                      {
                                          // poll takes a negative time as no limit.
                                          const int nWaitMs =
                                              nSliceMs == WAIT_FOREVER ? -1 : static_cast<int>(nSliceMs);
                                          do
                                              nResult = poll(&entry, 1, nWaitMs);
                                          while (nResult < 0 && errno == EINTR);
                                          // A poll error also counts as done here, so that the
                                          // wait ends; nResult below zero marks it afterwards.
                                          return nResult != 0;
                                      });
    if (nResult < 0)
    {
        SetFromErrno();
        return false;
    }
    if (!bReady)
    {
        t_nLastSocketError = SOCKET_ERROR_TIMED_OUT;
        return false;
    }
    return true;
}

} // namespace

int ToSocketErrorNumber(int nErrno)
{
    return ToSocketError(nErrno);
}

int GetLastSocketError()
{
    return t_nLastSocketError;
}

void SetLastSocketError(int nError)
{
    t_nLastSocketError = nError;
}

u32 GetLoopbackAddress()
{
    // The constant is 0x7F000001 in host order, so it needs the swap.
    return htonl(INADDR_LOOPBACK);
}

SocketHandle CreateTcpSocket()
{
    // Close-on-exec keeps the socket from passing to programs this process starts.
    const int hSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (hSocket < 0)
    {
        SetFromErrno();
        return INVALID_SOCKET_HANDLE;
    }
    const int nOn = 1;
    // Sends small writes at once instead of gathering them. The result is ignored, as the socket
    // works without it.
    setsockopt(hSocket, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof(nOn));
    return hSocket;
}

void CloseSocket(SocketHandle hSocket)
{
    // Lets callers pass INVALID_SOCKET_HANDLE without harm.
    if (hSocket >= 0)
        close(hSocket);
}

bool SetSocketBlocking(SocketHandle hSocket, bool bBlocking)
{
    const int nFlags = fcntl(hSocket, F_GETFL, 0);
    if (nFlags < 0)
    {
        SetFromErrno();
        return false;
    }
    // Changes the one bit and keeps the other status flags as they were read.
    const int nNew = bBlocking ? (nFlags & ~O_NONBLOCK) : (nFlags | O_NONBLOCK);
    if (fcntl(hSocket, F_SETFL, nNew) < 0)
    {
        SetFromErrno();
        return false;
    }
    return true;
}

bool ParseIpv4Address(std::string_view host, u32& nAddress)
{
    nAddress = 0;
    // inet_pton needs a terminating zero, which a string_view does not promise.
    const std::string text(host);
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    nAddress = parsed.s_addr;
    return true;
}

bool ResolveIpv4Address(std::string_view host, u32& nAddress)
{
    if (ParseIpv4Address(host, nAddress))
        return true;
    const std::string text(host);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* pList = nullptr;
    // Every failed lookup gets the same number, since getaddrinfo has error codes of its own and
    // not errno values.
    if (text.empty() || getaddrinfo(text.c_str(), nullptr, &hints, &pList) != 0 || pList == nullptr)
    {
        t_nLastSocketError = SOCKET_ERROR_INVALID;
        return false;
    }
    // The hints ask for AF_INET only, which makes this cast valid. The address is copied out
    // before the list is freed.
    nAddress = reinterpret_cast<const sockaddr_in*>(pList->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(pList);
    return true;
}

bool StartConnect(SocketHandle hSocket, u32 nAddress, u16 nPort)
{
    const sockaddr_in address = MakeAddress(nAddress, nPort);
    for (;;)
    {
        if (connect(hSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        {
            t_nLastSocketError = SOCKET_ERROR_NONE;
            return true;
        }
        if (errno == EINTR)
            continue;
        SetFromErrno();
        return false;
    }
}

// The flags are read first so that they can be put back at the end, whether the connect succeeded,
// failed or timed out.
bool ConnectSocket(SocketHandle hSocket, u32 nAddress, u16 nPort, u32 nTimeoutMs)
{
    const int nFlags = fcntl(hSocket, F_GETFL, 0);
    if (nFlags < 0 || !SetSocketBlocking(hSocket, false))
    {
        SetFromErrno();
        return false;
    }
    bool bConnected = StartConnect(hSocket, nAddress, nPort);
    // If the wait fails, WaitFor has already stored the reason, such as TIMED_OUT, and bConnected
    // stays false.
    if (!bConnected && GetLastSocketError() == SOCKET_ERROR_WOULD_BLOCK && WaitWritable(hSocket, nTimeoutMs))
    {
        // Writable only means that the attempt is over. A refused connect also ends the wait, and
        // shows here as ECONNREFUSED, thus 10061.
        const int nError = TakeSocketError(hSocket);
        t_nLastSocketError = nError;
        bConnected = nError == SOCKET_ERROR_NONE;
    }
    const int nKeep = t_nLastSocketError;
    fcntl(hSocket, F_SETFL, nFlags);
    t_nLastSocketError = nKeep;
    return bConnected;
}

long SendBytes(SocketHandle hSocket, std::span<const u8> data)
{
    for (;;)
    {
        // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE, which ends the
        // process by default; now it gives EPIPE, stored as CONNECTION_RESET. Fewer bytes than
        // asked may be sent, so callers must go on from the returned count.
        const ssize_t nSent = send(hSocket, data.data(), data.size(), MSG_NOSIGNAL);
        if (nSent < 0 && errno == EINTR)
            continue;
        if (nSent < 0)
        {
            SetFromErrno();
            return -1;
        }
        return static_cast<long>(nSent);
    }
}

long ReceiveBytes(SocketHandle hSocket, std::span<u8> buffer)
{
    for (;;)
    {
        // On a blocking socket this waits for data, and may return less than the buffer holds.
        const ssize_t nRead = recv(hSocket, buffer.data(), buffer.size(), 0);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead < 0)
        {
            SetFromErrno();
            return -1;
        }
        return static_cast<long>(nRead);
    }
}

bool WaitWritable(SocketHandle hSocket, u32 nTimeoutMs)
{
    return WaitFor(hSocket, POLLOUT, nTimeoutMs);
}

bool WaitReadable(SocketHandle hSocket, u32 nTimeoutMs)
{
    return WaitFor(hSocket, POLLIN, nTimeoutMs);
}

// Reading SO_ERROR also clears it, so a second call gives 0 unless a new error came. The number is
// returned only; the thread's last error stays as it was.
int TakeSocketError(SocketHandle hSocket)
{
    int nError = 0;
    socklen_t nLength = sizeof(nError);
    if (getsockopt(hSocket, SOL_SOCKET, SO_ERROR, &nError, &nLength) != 0)
        return ToSocketError(errno);
    return ToSocketError(nError);
}

bool IsSocketConnected(SocketHandle hSocket)
{
    u32 nAddress = 0;
    u16 nPort = 0;
    // A socket without a peer fails in GetPeerAddress and so sets the last error; a negative
    // handle leaves it alone.
    return hSocket >= 0 && GetPeerAddress(hSocket, nAddress, nPort);
}

bool GetPeerAddress(SocketHandle hSocket, u32& nAddress, u16& nPort)
{
    nAddress = 0;
    nPort = 0;
    sockaddr_in address{};
    socklen_t nLength = sizeof(address);
    if (getpeername(hSocket, reinterpret_cast<sockaddr*>(&address), &nLength) != 0)
    {
        SetFromErrno();
        return false;
    }
    // Address and port stay in network order; on failure both are 0.
    nAddress = address.sin_addr.s_addr;
    nPort = address.sin_port;
    return true;
}

bool GetLocalAddress(SocketHandle hSocket, u32& nAddress, u16& nPort)
{
    nAddress = 0;
    nPort = 0;
    sockaddr_in address{};
    socklen_t nLength = sizeof(address);
    if (getsockname(hSocket, reinterpret_cast<sockaddr*>(&address), &nLength) != 0)
    {
        SetFromErrno();
        return false;
    }
    nAddress = address.sin_addr.s_addr;
    nPort = address.sin_port;
    return true;
}

bool BindSocket(SocketHandle hSocket, u32 nAddress, u16 nPort)
{
    const sockaddr_in address = MakeAddress(nAddress, nPort);
    if (bind(hSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    {
        SetFromErrno();
        return false;
    }
    return true;
}

bool ListenSocket(SocketHandle hSocket, int nBacklog)
{
    if (listen(hSocket, nBacklog) != 0)
    {
        SetFromErrno();
        return false;
    }
    return true;
}

// A failed query counts as not listening and does not touch the last error.
bool IsListeningSocket(SocketHandle hSocket)
{
    int nListening = 0;
    socklen_t nLength = sizeof(nListening);
    return getsockopt(hSocket, SOL_SOCKET, SO_ACCEPTCONN, &nListening, &nLength) == 0 && nListening != 0;
}

SocketHandle AcceptSocket(SocketHandle hSocket, u32 nTimeoutMs)
{
    // WaitFor has stored the reason by now, TIMED_OUT if no connection came.
    if (!WaitReadable(hSocket, nTimeoutMs))
        return INVALID_SOCKET_HANDLE;
    const int hAccepted = accept4(hSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (hAccepted < 0)
    {
        SetFromErrno();
        return INVALID_SOCKET_HANDLE;
    }
    const int nOn = 1;
    setsockopt(hAccepted, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof(nOn));
    return hAccepted;
}

SocketHandle ListenOnLoopback(u16& nPort)
{
    nPort = 0;
    const SocketHandle hSocket = CreateTcpSocket();
    if (hSocket == INVALID_SOCKET_HANDLE)
        return INVALID_SOCKET_HANDLE;
    u32 nAddress = 0;
    u16 nNetPort = 0;
    // Port 0 lets the kernel choose a free port at the bind, so the number can be asked for only
    // after that.
    if (!BindSocket(hSocket, GetLoopbackAddress(), 0) || !ListenSocket(hSocket, 16) ||
        !GetLocalAddress(hSocket, nAddress, nNetPort))
    {
        // The failed step has already stored its error, and closing does not change it.
        CloseSocket(hSocket);
        return INVALID_SOCKET_HANDLE;
    }
    nPort = ntohs(nNetPort);
    return hSocket;
}

void ShutdownSending(SocketHandle hSocket)
{
    shutdown(hSocket, SHUT_WR);
}

// On a little-endian machine port 80 (0x0050) becomes 0x5000; on a big-endian one it stays the
// same.
u16 HostToNetwork16(u16 nValue)
{
    return htons(nValue);
}

u16 NetworkToHost16(u16 nValue)
{
    return ntohs(nValue);
}

} // namespace host
