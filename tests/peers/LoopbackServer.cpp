/*
 * Runs an accept loop on its own thread and serves clients in turn. The loop wakes at each poll
 * timeout to look at the stop flag, which Stop sets before it joins the thread.
 */
#include "tests/peers/LoopbackServer.h"

namespace
{

constexpr u32 ACCEPT_POLL_MS = 50;

} // namespace

LoopbackServer::~LoopbackServer()
{
    Stop();
}

bool LoopbackServer::Start()
{
    m_hListen = host::ListenOnLoopback(m_nPort);
    if (m_hListen == host::INVALID_SOCKET_HANDLE)
        return false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void LoopbackServer::Stop()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    // Closed only after the join, since Run polls this handle until it ends.
    if (m_hListen != host::INVALID_SOCKET_HANDLE)
        host::CloseSocket(m_hListen);
    m_hListen = host::INVALID_SOCKET_HANDLE;
}

std::string LoopbackServer::GetHost() const
{
    return "127.0.0.1:" + std::to_string(m_nPort);
}

void LoopbackServer::Run()
{
    while (!m_bStop)
    {
        const host::SocketHandle hClient = host::AcceptSocket(m_hListen, ACCEPT_POLL_MS);
        if (hClient == host::INVALID_SOCKET_HANDLE)
            continue;
        Serve(hClient);
        host::CloseSocket(hClient);
    }
}
