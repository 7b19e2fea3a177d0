/*
 * Ties a socket handle to a notifier that queues its events. Create or Attach supplies the handle
 * and the event mask; Attach selects the events at once, while a created socket waits for
 * ConnectTo or ListenOn. PumpMessage then takes one queued message and Dispatch runs the matching
 * virtual handler on the pumping thread.
 */
#include "platform/comm/AsyncTcpSocket.h"

#include "host/MessageIds.h"
#include "platform/comm/CommSocket.h"

CAsyncTcpSocket::~CAsyncTcpSocket()
{
    // Inside a destructor the derived part is already gone, so this class's own Close is the one
    // that can run.
    CAsyncTcpSocket::Close();
}

bool CAsyncTcpSocket::Create(u32 nEvents)
{
    Close();
    const host::SocketHandle hSocket = host::CreateTcpSocket();
    if (hSocket == host::INVALID_SOCKET_HANDLE)
        return false;
    if (!host::BindSocket(hSocket, 0, 0))
    {
        host::CloseSocket(hSocket);
        return false;
    }
    // Notifications start with the connect or the listen: an idle socket has nothing to say.
    if (!host::SetSocketBlocking(hSocket, false))
    {
        host::CloseSocket(hSocket);
        return false;
    }
    // The members are set only after every step has worked, so a failed Create leaves the object
    // closed. The mask is just remembered here for the later Select.
    m_notifier.Reopen();
    m_hSocket = hSocket;
    m_nEvents = nEvents;
    return true;
}

bool CAsyncTcpSocket::Attach(host::SocketHandle hSocket, u32 nEvents)
{
    Close();
    m_notifier.Reopen();
    // On failure the handle has not been stored, so the caller still owns it.
    if (!m_notifier.Select(hSocket, host::WM_ASYNC_SOCKET_NOTIFY, nEvents, false))
        return false;
    m_hSocket = hSocket;
    m_nEvents = nEvents;
    return true;
}

host::SocketHandle CAsyncTcpSocket::Detach()
{
    const host::SocketHandle hSocket = m_hSocket;
    // Only the watching ends here. Close is not used because it would close the handle that is
    // being given away.
    m_notifier.Shut();
    m_hSocket = host::INVALID_SOCKET_HANDLE;
    return hSocket;
}

bool CAsyncTcpSocket::ConnectTo(u32 nAddress, u16 nNetPort)
{
    if (m_hSocket == host::INVALID_SOCKET_HANDLE)
    {
        host::SetLastSocketError(host::SOCKET_ERROR_NOT_SOCKET);
        return false;
    }
    const bool bConnected = host::StartConnect(m_hSocket, nAddress, nNetPort);
    // Saved because Select may make socket calls of its own that overwrite the last error. The
    // caller needs the would-block code to tell a pending connect from a failed one.
    const int nError = host::GetLastSocketError();
    if (bConnected || nError == host::SOCKET_ERROR_WOULD_BLOCK)
        (void)m_notifier.Select(m_hSocket, host::WM_ASYNC_SOCKET_NOTIFY, m_nEvents, true);
    host::SetLastSocketError(nError);
    return bConnected;
}

bool CAsyncTcpSocket::ConnectTo(std::string_view host, u32 nPort)
{
    u32 nAddress = 0;
    u16 nNetPort = 0;
    if (!ResolveAddress(host, nPort, nAddress, nNetPort))
        return false;
    return ConnectTo(nAddress, nNetPort);
}

long CAsyncTcpSocket::Send(const u8* pData, u32 nLength, int)
{
    return SendPlain(pData, nLength);
}

long CAsyncTcpSocket::Receive(u8* pBuffer, u32 nLength, int)
{
    return ReceivePlain(pBuffer, nLength);
}

long CAsyncTcpSocket::SendPlain(const u8* pData, u32 nLength)
{
    const long nSent = host::SendBytes(m_hSocket, std::span<const u8>(pData, nLength));
    // Asks for a write notification, so OnSend tells when to try again. A short count asks for
    // nothing: if 300 of 500 bytes went, the caller must send the other 200 itself.
    if (nSent < 0 && host::GetLastSocketError() == host::SOCKET_ERROR_WOULD_BLOCK)
        m_notifier.RequestWrite();
    return nSent;
}

long CAsyncTcpSocket::ReceivePlain(u8* pBuffer, u32 nLength)
{
    return host::ReceiveBytes(m_hSocket, std::span<u8>(pBuffer, nLength));
}

void CAsyncTcpSocket::Close()
{
    // Watching stops before the handle is closed, since the system may give the same number to a
    // new socket.
    m_notifier.Shut();
    host::CloseSocket(m_hSocket);
    m_hSocket = host::INVALID_SOCKET_HANDLE;
}

bool CAsyncTcpSocket::ListenOn(int nBacklog)
{
    if (m_hSocket == host::INVALID_SOCKET_HANDLE || !host::ListenSocket(m_hSocket, nBacklog))
        return false;
    m_notifier.Reopen();
    // The accept bit is added for this call only, so a listener hears of connections even when
    // Create's mask left it out.
    return m_notifier.Select(m_hSocket, host::WM_ASYNC_SOCKET_NOTIFY, m_nEvents | host::SOCKET_EVENT_ACCEPT,
                             false);
}

bool CAsyncTcpSocket::AcceptInto(CAsyncTcpSocket& target)
{
    const host::SocketHandle hAccepted = host::AcceptSocket(m_hSocket, 0);
    // The target gets Attach's default mask, not the listener's.
    return hAccepted != host::INVALID_SOCKET_HANDLE && target.Attach(hAccepted);
}

bool CAsyncTcpSocket::GetPeerName(u32& nAddress, u16& nNetPort) const
{
    return host::GetPeerAddress(m_hSocket, nAddress, nNetPort);
}

host::SocketNotifier::Take CAsyncTcpSocket::PumpMessage(u32 nTimeoutMs)
{
    host::QueuedMessage message;
    const auto take = m_notifier.TakeMessage(message, nTimeoutMs);
    if (take == host::SocketNotifier::Take::Message)
        Dispatch(message);
    return take;
}

void CAsyncTcpSocket::Dispatch(const host::QueuedMessage& message)
{
    // A message still queued for an earlier handle is dropped here, so it cannot reach the
    // handlers of the present socket.
    if (message.nMessage != host::WM_ASYNC_SOCKET_NOTIFY ||
        static_cast<host::SocketHandle>(message.wParam) != m_hSocket)
        return;
    const int nError = static_cast<int>(host::GetSocketEventError(message.lParam));
    switch (host::GetSocketEvent(message.lParam))
    {
    case host::SOCKET_EVENT_READ:
        OnReceive(nError);
        break;
    case host::SOCKET_EVENT_WRITE:
        OnSend(nError);
        break;
    case host::SOCKET_EVENT_CONNECT:
        OnConnect(nError);
        break;
    case host::SOCKET_EVENT_ACCEPT:
        OnAccept(nError);
        break;
    case host::SOCKET_EVENT_CLOSE:
        OnClose(nError);
        break;
    default:
        break;
    }
}
