#pragma once

#include "host/Socket.h"
#include "host/Types.h"

#include <atomic>
#include <string>
#include <thread>

// A test server on 127.0.0.1 (port chosen by the kernel) that takes one client at a time on its
// own thread and hands it to Serve. A derived server calls Stop in its destructor, so that the
// thread ends before the state Serve uses goes.
class LoopbackServer
{
public:
    LoopbackServer() = default;
    virtual ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    [[nodiscard]] bool Start();
    void Stop();
    [[nodiscard]] u16 GetPort() const { return m_nPort; }
    // "127.0.0.1:<port>", as a host part of an address.
    [[nodiscard]] std::string GetHost() const;

protected:
    // Serves one accepted client; the server closes it afterwards.
    virtual void Serve(host::SocketHandle hClient) = 0;
    [[nodiscard]] bool IsStopping() const { return m_bStop; }

private:
    void Run();

    host::SocketHandle m_hListen = host::INVALID_SOCKET_HANDLE;
    u16 m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};
