#pragma once

#include "host/Socket.h"
#include "host/SocketNotifier.h"
#include "host/Types.h"

#include <string_view>

// A non-blocking TCP socket whose notifications (read, write, connect, accept, close) run
// as virtual calls on the thread that pumps its messages.
class CAsyncTcpSocket
{
public:
    CAsyncTcpSocket() = default;
    virtual ~CAsyncTcpSocket();
    CAsyncTcpSocket(const CAsyncTcpSocket&) = delete;
    CAsyncTcpSocket& operator=(const CAsyncTcpSocket&) = delete;

    // A stream socket on any local port with the notifications asked for.
    [[nodiscard]] bool Create(u32 nEvents = host::SOCKET_EVENT_ALL);
    // Takes over a connected socket.
    [[nodiscard]] bool Attach(host::SocketHandle hSocket, u32 nEvents = host::SOCKET_EVENT_ALL);
    // Gives the handle away; this object no longer notifies or closes it.
    [[nodiscard]] host::SocketHandle Detach();
    [[nodiscard]] host::SocketHandle GetHandle() const { return m_hSocket; }

    // True when connected at once; false with SOCKET_ERROR_WOULD_BLOCK while it goes on.
    [[nodiscard]] bool ConnectTo(u32 nAddress, u16 nNetPort);
    [[nodiscard]] bool ConnectTo(std::string_view host, u32 nPort);

    [[nodiscard]] virtual long Send(const u8* pData, u32 nLength, int nFlags);
    [[nodiscard]] virtual long Receive(u8* pBuffer, u32 nLength, int nFlags);
    virtual void Close();

    [[nodiscard]] bool ListenOn(int nBacklog);
    // Accepts a waiting connection into target (which must be empty).
    [[nodiscard]] bool AcceptInto(CAsyncTcpSocket& target);
    [[nodiscard]] bool GetPeerName(u32& nAddress, u16& nNetPort) const;

    // Takes and runs the next message of this socket's queue, waiting at most nTimeoutMs.
    [[nodiscard]] host::SocketNotifier::Take PumpMessage(u32 nTimeoutMs);
    [[nodiscard]] host::SocketNotifier& GetNotifier() { return m_notifier; }

protected:
    virtual void OnReceive(int /*nError*/) {}
    virtual void OnSend(int /*nError*/) {}
    virtual void OnConnect(int /*nError*/) {}
    virtual void OnAccept(int /*nError*/) {}
    virtual void OnClose(int /*nError*/) {}
    void Dispatch(const host::QueuedMessage& message);

    // The plain socket calls, under any override.
    [[nodiscard]] long SendPlain(const u8* pData, u32 nLength);
    [[nodiscard]] long ReceivePlain(u8* pBuffer, u32 nLength);

private:
    host::SocketHandle m_hSocket = host::INVALID_SOCKET_HANDLE;
    u32 m_nEvents = 0;
    host::SocketNotifier m_notifier;
};
