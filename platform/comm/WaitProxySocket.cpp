/*
 * Turns the notification-driven proxy connect into a blocking call. ConnectAndWait picks the proxy
 * settings, creates the socket, starts the connect and pumps messages; OnSend, run from that
 * pumping, counts writable notices and sets the flag the loop tests after each message. Success
 * leaves the socket open, while a time-out or an ended pump closes it.
 */
#include "platform/comm/WaitProxySocket.h"

#include "host/Clock.h"

bool CWaitProxySocket::ConnectAndWait(std::string_view host, u32 nPort, u32 nProxyType,
                                      std::string_view proxyHost, u32 nProxyPort, std::string_view user,
                                      std::string_view password, u32 nTimeoutSeconds)
{
    switch (nProxyType)
    {
    case PROXY_TYPE_NONE:
        SetProxyType(PROXY_TYPE_NONE);
        break;
    case PROXY_TYPE_SOCKS4:
    case PROXY_TYPE_SOCKS4A:
        SetProxy(nProxyType, proxyHost, nProxyPort);
        break;
    case PROXY_TYPE_SOCKS5:
    case PROXY_TYPE_HTTP:
        // An empty user selects the form without credentials, and the password is then ignored.
        if (!user.empty())
            SetProxyAuth(nProxyType, proxyHost, nProxyPort, user, password);
        else
            SetProxy(nProxyType, proxyHost, nProxyPort);
        break;
    default:
        return false;
    }
    if (!Create(host::SOCKET_EVENT_ALL))
        return false;
    // Cleared before the connect starts, so notices of an earlier attempt cannot end this wait.
    m_bConnected = false;
    m_nWritableCount = 0;
    // A direct connection has no handshake: its first writable notice means it is up.
    m_bDirect = nProxyType == PROXY_TYPE_NONE;
    (void)ConnectHost(host, nPort);

    const u32 nTimeoutMs = nTimeoutSeconds * 1000;
    const u32 nStart = host::GetSteadyTickCount32();
    for (;;)
    {
        // The unsigned difference survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 it
        // gives 32 ms.
        const u32 nElapsed = host::GetSteadyTickCount32() - nStart;
        if (nElapsed >= nTimeoutMs)
            break;
        const auto take = PumpMessage(nTimeoutMs - nElapsed);
        if (take != host::SocketNotifier::Take::Message)
            break;
        if (m_bConnected)
            return true;
    }
    Close();
    return false;
}

void CWaitProxySocket::OnSend(int nError)
{
    CProxySocket::OnSend(nError);
    ++m_nWritableCount;
    // Through a proxy one writable notice is not enough; the second one marks the finished
    // handshake.
    if (m_nWritableCount == 2 || (m_bDirect && m_nWritableCount == 1))
        m_bConnected = true;
}
