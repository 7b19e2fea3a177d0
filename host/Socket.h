#pragma once

#include "host/Types.h"

#include <span>
#include <string_view>

// TCP sockets over IPv4. Addresses and ports travel in network byte order, as the system's
// socket records hold them. Failures leave the thread's last socket error set, numbered as
// the platform's socket library numbers them, so callers test the same codes it names.
namespace host
{

using SocketHandle = int;
constexpr SocketHandle INVALID_SOCKET_HANDLE = -1;

// The last-error numbers callers look at.
constexpr int SOCKET_ERROR_NONE = 0;
constexpr int SOCKET_ERROR_INVALID = 10022;
constexpr int SOCKET_ERROR_WOULD_BLOCK = 10035;
constexpr int SOCKET_ERROR_IN_PROGRESS = 10036;
constexpr int SOCKET_ERROR_NOT_SOCKET = 10038;
constexpr int SOCKET_ERROR_ADDRESS_IN_USE = 10048;
constexpr int SOCKET_ERROR_NETWORK_UNREACHABLE = 10051;
constexpr int SOCKET_ERROR_CONNECTION_ABORTED = 10053;
constexpr int SOCKET_ERROR_CONNECTION_RESET = 10054;
constexpr int SOCKET_ERROR_NOT_CONNECTED = 10057;
constexpr int SOCKET_ERROR_TIMED_OUT = 10060;
constexpr int SOCKET_ERROR_CONNECTION_REFUSED = 10061;
constexpr int SOCKET_ERROR_HOST_UNREACHABLE = 10065;
constexpr int SOCKET_ERROR_OTHER = 10004;

[[nodiscard]] int GetLastSocketError();
// The last-error number of a system error number.
[[nodiscard]] int ToSocketErrorNumber(int nErrno);
void SetLastSocketError(int nError);

// The loopback address 127.0.0.1 in network order.
[[nodiscard]] u32 GetLoopbackAddress();

// A blocking TCP stream socket, or INVALID_SOCKET_HANDLE.
[[nodiscard]] SocketHandle CreateTcpSocket();
void CloseSocket(SocketHandle hSocket);

[[nodiscard]] bool SetSocketBlocking(SocketHandle hSocket, bool bBlocking);

// A dotted IPv4 text ("10.0.0.1") only; names are not looked up.
[[nodiscard]] bool ParseIpv4Address(std::string_view host, u32& nAddress);

// The dotted form, else the first IPv4 address of the name. A failed lookup sets
// SOCKET_ERROR_INVALID.
[[nodiscard]] bool ResolveIpv4Address(std::string_view host, u32& nAddress);

// Connects and waits at most nTimeoutMs for the connection; the socket's blocking mode is
// kept. SOCKET_ERROR_TIMED_OUT when the time ran out.
[[nodiscard]] bool ConnectSocket(SocketHandle hSocket, u32 nAddress, u16 nPort, u32 nTimeoutMs);

// Starts a connect on a non-blocking socket: true when it completed at once, false with
// SOCKET_ERROR_WOULD_BLOCK while it goes on, false with another error when it failed.
[[nodiscard]] bool StartConnect(SocketHandle hSocket, u32 nAddress, u16 nPort);

// Bytes sent or received, or -1 with the last socket error set (SOCKET_ERROR_WOULD_BLOCK
// on a non-blocking socket that has no room or no data). Receive returns 0 at the peer's end.
[[nodiscard]] long SendBytes(SocketHandle hSocket, std::span<const u8> data);
[[nodiscard]] long ReceiveBytes(SocketHandle hSocket, std::span<u8> buffer);

// Waits until the socket is writable (or failed) at most nTimeoutMs; true when writable.
[[nodiscard]] bool WaitWritable(SocketHandle hSocket, u32 nTimeoutMs);
// Waits until the socket has data or its end at most nTimeoutMs; true when readable.
[[nodiscard]] bool WaitReadable(SocketHandle hSocket, u32 nTimeoutMs);

// The pending error of the socket (as a last-error number), 0 when none.
[[nodiscard]] int TakeSocketError(SocketHandle hSocket);

// True while the socket has a connected peer.
[[nodiscard]] bool IsSocketConnected(SocketHandle hSocket);
[[nodiscard]] bool GetPeerAddress(SocketHandle hSocket, u32& nAddress, u16& nPort);
[[nodiscard]] bool GetLocalAddress(SocketHandle hSocket, u32& nAddress, u16& nPort);

[[nodiscard]] bool BindSocket(SocketHandle hSocket, u32 nAddress, u16 nPort);
[[nodiscard]] bool ListenSocket(SocketHandle hSocket, int nBacklog);
[[nodiscard]] bool IsListeningSocket(SocketHandle hSocket);
// Waits at most nTimeoutMs for a connection; INVALID_SOCKET_HANDLE when none came.
[[nodiscard]] SocketHandle AcceptSocket(SocketHandle hSocket, u32 nTimeoutMs);

// A listening socket on 127.0.0.1 with a port the kernel chose (returned in host order).
[[nodiscard]] SocketHandle ListenOnLoopback(u16& nPort);

// Closes the sending side only.
void ShutdownSending(SocketHandle hSocket);

[[nodiscard]] u16 HostToNetwork16(u16 nValue);
[[nodiscard]] u16 NetworkToHost16(u16 nValue);

} // namespace host
