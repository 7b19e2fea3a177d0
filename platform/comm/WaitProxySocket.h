#pragma once

#include "host/Types.h"
#include "platform/comm/ProxySocket.h"

#include <string_view>

// A proxy socket with a blocking connect: it pumps its own notifications until the proxy has
// confirmed the connection or the time is up. A failed handshake raises nothing the wait
// sees, so it ends by the time-out.
class CWaitProxySocket : public CProxySocket
{
public:
    // True when the connection through the proxy is ready; proxy types 0 to 4.
    [[nodiscard]] bool ConnectAndWait(std::string_view host, u32 nPort, u32 nProxyType,
                                      std::string_view proxyHost, u32 nProxyPort, std::string_view user,
                                      std::string_view password, u32 nTimeoutSeconds);

protected:
    void OnSend(int nError) override;
    void OnProxyFailed(u32) override {}
    void OnProxyListenAddress(u32, u16) override {}

private:
    bool m_bConnected = false;
    bool m_bDirect = false;
    u32 m_nWritableCount = 0;
};
