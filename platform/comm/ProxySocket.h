#pragma once

#include "host/Types.h"
#include "platform/comm/AsyncTcpSocket.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr u32 PROXY_TYPE_NONE = 0;
constexpr u32 PROXY_TYPE_SOCKS4 = 1;
constexpr u32 PROXY_TYPE_SOCKS4A = 2;
constexpr u32 PROXY_TYPE_SOCKS5 = 3;
constexpr u32 PROXY_TYPE_HTTP = 4;

constexpr u32 PROXY_OP_NONE = 0;
constexpr u32 PROXY_OP_CONNECT = 1;
constexpr u32 PROXY_OP_BIND = 2;

constexpr u32 PROXY_ERROR_NONE = 0;
constexpr u32 PROXY_ERROR_CONNECT = 1;
constexpr u32 PROXY_ERROR_REQUEST = 2;
constexpr u32 PROXY_ERROR_NO_METHOD = 3;
constexpr u32 PROXY_ERROR_UNKNOWN_METHOD = 4;
constexpr u32 PROXY_ERROR_AUTH_FAILED = 5;
constexpr u32 PROXY_ERROR_NO_CREDENTIALS = 6;
constexpr u32 PROXY_ERROR_RESOLVE = 7;

// The longest HTTP proxy reply head we read before giving up on the proxy.
constexpr u32 PROXY_HTTP_REPLY_LIMIT = 8192;

// An asynchronous socket that reaches its peer through a SOCKS4, SOCKS4A, SOCKS5 or HTTP
// CONNECT proxy. The handshake runs inside the socket's own notifications and stays hidden:
// while it runs Send and Receive report would-block; a finished CONNECT shows as OnSend(0), a
// finished BIND as OnAccept(0), and any failure closes the socket and calls OnProxyFailed.
class CProxySocket : public CAsyncTcpSocket
{
public:
    CProxySocket() = default;
    ~CProxySocket() override;

    void SetProxyType(u32 nType);
    void SetProxy(u32 nType, std::string_view host, u32 nPort);
    // The password is kept for the handshake only and never logged.
    void SetProxyAuth(u32 nType, std::string_view host, u32 nPort, std::string_view user,
                      std::string_view password);

    [[nodiscard]] virtual bool ConnectHost(std::string_view host, u32 nPort);
    // nAddress and nNetPort in network order.
    [[nodiscard]] virtual bool ConnectAddr(u32 nAddress, u16 nNetPort);
    [[nodiscard]] virtual bool Accept(CAsyncTcpSocket& socket);
    // The IPv4 address (network order) of the host expected to connect.
    [[nodiscard]] virtual bool ListenViaProxy(u32 nAddress);
    [[nodiscard]] virtual bool Listen();

    [[nodiscard]] long Send(const u8* pData, u32 nLength, int nFlags) override;
    [[nodiscard]] long Receive(u8* pBuffer, u32 nLength, int nFlags) override;
    void Close() override;

    [[nodiscard]] u32 GetLastProxyError() const { return m_nLastError; }
    [[nodiscard]] u32 GetOperation() const { return m_nOperation; }
    [[nodiscard]] u32 GetStep() const { return m_nStep; }

    // The handshake's reply parsers, apart from the socket. Each takes what the proxy sent so
    // far and says how many bytes the reply needs in all (0 when the reply is refused).
    [[nodiscard]] static u32 GetSocks5ReplyLength(const u8* pReply, u32 nReceived);
    // The second reply of a BIND: 10 bytes (22 with an IPv6 address) with status 0.
    [[nodiscard]] static u32 GetSocks5BindReplyLength(const u8* pReply, u32 nReceived);
    // Checks the HTTP reply head read so far: false as soon as it cannot be a 2xx status.
    [[nodiscard]] static bool IsHttpReplyAcceptable(std::string_view text);

protected:
    void OnConnect(int nError) override;
    void OnReceive(int nError) override;
    virtual void OnProxyFailed(u32 nOperation) = 0;
    virtual void OnProxyListenAddress(u32 nAddress, u16 nNetPort) = 0;

private:
    [[nodiscard]] bool StartProxyConnect();
    void Fail(u32 nError);
    void EndOperation();
    void ExpectReply(u32 nLength);
    void DropReply();
    void FinishConnect();
    void FinishBind();
    // Reads toward the expected reply length; true once it is complete. On a read error other
    // than would-block, sets bFailed.
    [[nodiscard]] bool GatherReply(bool& bFailed);
    // The bytes of the reply received so far.
    [[nodiscard]] std::span<const u8> GetReply() const { return {m_reply.data(), m_nReceived}; }
    [[nodiscard]] bool SendWhole(const std::vector<u8>& request);
    void SendFirstRequest();
    void SendSocks5Connect();
    void HandleSocks4Reply();
    void HandleSocks5Reply();
    void HandleHttpReply();

    std::string m_targetName;
    std::vector<u8> m_reply;
    u32 m_nExpected = 0;
    u32 m_nReceived = 0;
    std::string m_httpReply;
    u32 m_nStep = 0;
    u32 m_nOperation = PROXY_OP_NONE;
    u16 m_nTargetPort = 0;    // network order
    u32 m_nTargetAddress = 0; // network order; 0: the name is sent
    u32 m_nLastError = PROXY_ERROR_NONE;
    u32 m_nProxyType = PROXY_TYPE_NONE;
    std::string m_proxyHost;
    u32 m_nProxyPort = 0;
    std::string m_proxyUser;
    std::string m_proxyPassword;
    bool m_bUseCredentials = false;
};
