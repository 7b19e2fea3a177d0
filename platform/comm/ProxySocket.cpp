/*
 * Reaches a target through a SOCKS4, SOCKS4A, SOCKS5 or HTTP proxy by running the proxy's
 * handshake on the same stream the caller will use afterwards. The connect and listen calls
 * connect to the proxy and record the target and the operation. OnConnect then sends the first
 * request, and each OnReceive carries the handshake on according to m_nStep. Success clears the
 * operation and raises OnSend or OnAccept; a failed handshake closes the socket and calls
 * OnProxyFailed. While an operation is pending, Send and Receive answer would-block.
 */
#include "platform/comm/ProxySocket.h"

#include "host/ByteReader.h"
#include "host/ByteWriter.h"
#include "platform/comm/Base64Coder.h"

#include <array>
#include <cstring>

namespace
{

constexpr u8 SOCKS4_VERSION = 4;
constexpr u8 SOCKS4_GRANTED = 90;
constexpr u8 SOCKS5_VERSION = 5;
constexpr u8 SOCKS5_METHOD_NONE = 0;
constexpr u8 SOCKS5_METHOD_PASSWORD = 2;
constexpr u8 SOCKS5_METHOD_REFUSED = 0xFF;
constexpr u8 SOCKS5_ADDRESS_IPV4 = 1;
constexpr u8 SOCKS5_ADDRESS_NAME = 3;
constexpr u8 SOCKS5_ADDRESS_IPV6 = 4;
// Version, status, reserved byte, address type and the first address byte: the least that tells
// how long the whole reply is.
constexpr u32 SOCKS5_REPLY_HEAD = 5;
constexpr u32 SOCKS4_REPLY_LENGTH = 8;
constexpr u32 SOCKS5_METHOD_REPLY_LENGTH = 2;

// The first bytes of a reply: version (or method reply version) and status.
using ReplyHead = std::array<u8, 2>;

// Its callers come here after GatherReply has filled the reply, which is then at least 2 bytes
// long.
[[nodiscard]] ReplyHead ReadReplyHead(std::span<const u8> reply)
{
    ReplyHead head{};
    (void)host::ByteReader(reply).ReadBytes(head);
    return head;
}

void AppendNetworkBytes(std::vector<u8>& out, const void* pValue, std::size_t nBytes)
{
    const u8* pBytes = static_cast<const u8*>(pValue);
    out.insert(out.end(), pBytes, pBytes + nBytes);
}

std::string DottedAddress(u32 nAddress)
{
    u8 bytes[4];
    std::memcpy(bytes, &nAddress, 4);
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]);
}

} // namespace

CProxySocket::~CProxySocket()
{
    CProxySocket::Close();
}

void CProxySocket::SetProxyType(u32 nType)
{
    m_nProxyType = nType;
}

void CProxySocket::SetProxy(u32 nType, std::string_view host, u32 nPort)
{
    m_nProxyType = nType;
    m_proxyHost = host;
    m_nProxyPort = nPort;
    // A user and password from an earlier SetProxyAuth stay stored, but this flag keeps them out
    // of the requests.
    m_bUseCredentials = false;
}

void CProxySocket::SetProxyAuth(u32 nType, std::string_view host, u32 nPort, std::string_view user,
                                std::string_view password)
{
    m_nProxyType = nType;
    m_proxyHost = host;
    m_nProxyPort = nPort;
    m_proxyUser = user;
    m_proxyPassword = password;
    m_bUseCredentials = true;
}

bool CProxySocket::StartProxyConnect()
{
    // Would-block means the connect is under way; its outcome arrives in OnConnect.
    if (ConnectTo(m_proxyHost, m_nProxyPort) || host::GetLastSocketError() == host::SOCKET_ERROR_WOULD_BLOCK)
        return true;
    m_nLastError = PROXY_ERROR_CONNECT;
    return false;
}

bool CProxySocket::ConnectHost(std::string_view host, u32 nPort)
{
    m_nLastError = PROXY_ERROR_NONE;
    if (m_nProxyType == PROXY_TYPE_NONE)
        return ConnectTo(host, nPort);
    const u16 nNetPort = host::HostToNetwork16(static_cast<u16>(nPort));
    u32 nAddress = 0;
    if (!host::ResolveIpv4Address(host, nAddress))
    {
        // A plain SOCKS4 request can carry only an IPv4 address, so an unresolved name ends here.
        // The other types can send the name.
        if (m_nProxyType == PROXY_TYPE_SOCKS4)
        {
            m_nLastError = PROXY_ERROR_RESOLVE;
            host::SetLastSocketError(host::SOCKET_ERROR_INVALID);
            return false;
        }
        // The proxy resolves the name itself.
        if (!StartProxyConnect())
            return false;
        m_nTargetPort = nNetPort;
        // Address 0 together with a name is the mark by which the SOCKS requests send the name
        // instead of an address.
        m_nTargetAddress = 0;
        m_targetName = host;
        m_nOperation = PROXY_OP_CONNECT;
        return true;
    }
    const bool bResult = ConnectAddr(nAddress, nNetPort);
    // Set after ConnectAddr, which clears the name. An HTTP request then names the host, while the
    // SOCKS requests still use the resolved address because it is not 0.
    if (bResult || host::GetLastSocketError() == host::SOCKET_ERROR_WOULD_BLOCK)
        m_targetName = host;
    return bResult;
}

bool CProxySocket::ConnectAddr(u32 nAddress, u16 nNetPort)
{
    m_nLastError = PROXY_ERROR_NONE;
    if (m_nProxyType == PROXY_TYPE_NONE)
        return ConnectTo(nAddress, nNetPort);
    const bool bResult = ConnectTo(m_proxyHost, m_nProxyPort);
    if (!bResult && host::GetLastSocketError() != host::SOCKET_ERROR_WOULD_BLOCK)
    {
        m_nLastError = PROXY_ERROR_CONNECT;
        return false;
    }
    // The target is recorded although the proxy connect may still be pending, since
    // SendFirstRequest needs it once OnConnect comes.
    m_nTargetAddress = nAddress;
    m_nTargetPort = nNetPort;
    m_targetName.clear();
    m_nOperation = PROXY_OP_CONNECT;
    // False with would-block as the last error still means a connect in progress with its
    // operation set, so a caller has to look at the error too.
    return bResult;
}

bool CProxySocket::ListenViaProxy(u32 nAddress)
{
    m_nLastError = PROXY_ERROR_NONE;
    if (!StartProxyConnect())
        return false;
    m_nTargetPort = 0;
    m_nTargetAddress = nAddress;
    m_nOperation = PROXY_OP_BIND;
    return true;
}

bool CProxySocket::Listen()
{
    return ListenOn(5);
}

bool CProxySocket::Accept(CAsyncTcpSocket& socket)
{
    if (m_nProxyType == PROXY_TYPE_NONE)
        return AcceptInto(socket);
    // Through a proxy the accepted connection is this very socket.
    return socket.Attach(Detach(), host::SOCKET_EVENT_ALL);
}

long CProxySocket::Send(const u8* pData, u32 nLength, int nFlags)
{
    // The handshake itself goes through SendPlain and ReceivePlain, so this gate holds back only
    // the caller's data, which would otherwise land in the middle of the proxy dialogue.
    if (m_nOperation != PROXY_OP_NONE)
    {
        host::SetLastSocketError(host::SOCKET_ERROR_WOULD_BLOCK);
        return -1;
    }
    m_nLastError = PROXY_ERROR_NONE;
    return CAsyncTcpSocket::Send(pData, nLength, nFlags);
}

long CProxySocket::Receive(u8* pBuffer, u32 nLength, int nFlags)
{
    // Without this the caller could take bytes of the proxy's reply for data from the target.
    if (m_nOperation != PROXY_OP_NONE)
    {
        host::SetLastSocketError(host::SOCKET_ERROR_WOULD_BLOCK);
        return -1;
    }
    m_nLastError = PROXY_ERROR_NONE;
    return CAsyncTcpSocket::Receive(pBuffer, nLength, nFlags);
}

void CProxySocket::Close()
{
    DropReply();
    EndOperation();
    CAsyncTcpSocket::Close();
}

void CProxySocket::EndOperation()
{
    m_nStep = 0;
    m_nOperation = PROXY_OP_NONE;
}

void CProxySocket::DropReply()
{
    m_reply.clear();
    m_nExpected = 0;
    m_nReceived = 0;
    m_httpReply.clear();
}

// The proxy has passed the connection through: from here on the stream is the target's, and the
// caller hears so as it would from a plain socket.
void CProxySocket::FinishConnect()
{
    // The operation ends before OnSend is raised, so a Send made inside that callback is no longer
    // turned away.
    EndOperation();
    DropReply();
    OnSend(0);
}

// The second reply of a BIND: the peer has come in through the proxy.
void CProxySocket::FinishBind()
{
    // As with a connect, the handshake state is gone before the callback can use the socket.
    EndOperation();
    DropReply();
    OnAccept(0);
}

void CProxySocket::ExpectReply(u32 nLength)
{
    m_reply.resize(nLength);
    m_nExpected = nLength;
    // Bytes already gathered are kept when a reply grows: 5 bytes of a head stay in place when the
    // length becomes 10. A new reply therefore needs m_nReceived set to 0 before this call.
    m_nReceived = std::min(m_nReceived, nLength);
}

void CProxySocket::Fail(u32 nError)
{
    // Read before Close, which resets the operation that OnProxyFailed is to report.
    const u32 nOperation = m_nOperation;
    m_nLastError = nError;
    Close();
    OnProxyFailed(nOperation);
}

// True once m_nExpected bytes are in. False with bFailed unset means wait for the next OnReceive:
// if 3 of 8 bytes came, the next call goes on at offset 3. An error, or a read of 0 because the
// proxy closed the connection, sets bFailed.
bool CProxySocket::GatherReply(bool& bFailed)
{
    bFailed = false;
    while (m_nReceived < m_nExpected)
    {
        const long nRead = ReceivePlain(m_reply.data() + m_nReceived, m_nExpected - m_nReceived);
        if (nRead < 0 && host::GetLastSocketError() == host::SOCKET_ERROR_WOULD_BLOCK)
            return false;
        if (nRead <= 0)
        {
            bFailed = true;
            return false;
        }
        m_nReceived += static_cast<u32>(nRead);
    }
    return true;
}

// A short send counts as a failure, since nothing keeps the unsent rest for later.
bool CProxySocket::SendWhole(const std::vector<u8>& request)
{
    return SendPlain(request.data(), static_cast<u32>(request.size())) == static_cast<long>(request.size());
}

void CProxySocket::OnConnect(int nError)
{
    CAsyncTcpSocket::OnConnect(nError);
    m_nLastError = PROXY_ERROR_NONE;
    if (nError != 0)
    {
        // The handshake never began, so the operation is just dropped, without Close or
        // OnProxyFailed.
        EndOperation();
        return;
    }
    // Step 0 means no request has gone out yet, so a further connect event cannot send the first
    // one twice.
    if (m_nOperation != PROXY_OP_NONE && m_nStep == 0)
    {
        DropReply();
        SendFirstRequest();
    }
}

void CProxySocket::SendFirstRequest()
{
    std::vector<u8> request;
    if (m_nProxyType == PROXY_TYPE_SOCKS4 || m_nProxyType == PROXY_TYPE_SOCKS4A)
    {
        request.push_back(SOCKS4_VERSION);
        // The SOCKS command codes: 1 connects, 2 binds.
        request.push_back(m_nOperation == PROXY_OP_CONNECT ? 1 : 2);
        AppendNetworkBytes(request, &m_nTargetPort, 2);
        const bool bByName = m_nTargetAddress == 0 && !m_targetName.empty();
        if (bByName)
            request.insert(request.end(), {0, 0, 0, 1});
        else
            AppendNetworkBytes(request, &m_nTargetAddress, 4);
        // Ends the user id, which is left empty.
        request.push_back(0);
        if (bByName)
        {
            request.insert(request.end(), m_targetName.begin(), m_targetName.end());
            request.push_back(0);
        }
        ExpectReply(SOCKS4_REPLY_LENGTH);
    }
    else if (m_nProxyType == PROXY_TYPE_SOCKS5)
    {
        // The second byte counts the methods offered. With credentials both are offered and the
        // proxy picks one; HandleSocks5Reply acts on its choice.
        if (m_bUseCredentials)
            request = {SOCKS5_VERSION, 2, SOCKS5_METHOD_PASSWORD, SOCKS5_METHOD_NONE};
        else
            request = {SOCKS5_VERSION, 1, SOCKS5_METHOD_NONE};
        ExpectReply(SOCKS5_METHOD_REPLY_LENGTH);
    }
    else if (m_nProxyType == PROXY_TYPE_HTTP)
    {
        const std::string target = m_targetName.empty() ? DottedAddress(m_nTargetAddress) : m_targetName;
        // The port is kept in network order and has to be turned back before it is printed as a
        // decimal number.
        const std::string hostPort = target + ":" + std::to_string(host::NetworkToHost16(m_nTargetPort));
        std::string text = "CONNECT " + hostPort + " HTTP/1.1\r\nHost: " + hostPort + "\r\n";
        if (m_bUseCredentials)
        {
            // One unbroken token: a line break inside a header value would end the header.
            const std::string credentials = m_proxyUser + ":" + m_proxyPassword;
            const std::string token = CBase64Coder::Encode(
                std::span<const u8>(reinterpret_cast<const u8*>(credentials.data()), credentials.size()));
            text += "Authorization: Basic " + token + "\r\n";
            text += "Proxy-Authorization: Basic " + token + "\r\n";
        }
        text += "\r\n";
        // No ExpectReply for HTTP: its reply has no length known beforehand, and HandleHttpReply
        // collects it in m_httpReply.
        request.assign(text.begin(), text.end());
    }
    else
    {
        Fail(PROXY_ERROR_REQUEST);
        return;
    }
    if (!SendWhole(request))
    {
        Fail(PROXY_ERROR_REQUEST);
        return;
    }
    // Moves on only once the request is out whole; OnReceive treats data arriving at step 0 as a
    // failure.
    m_nStep = 1;
}

void CProxySocket::OnReceive(int nError)
{
    CAsyncTcpSocket::OnReceive(nError);
    if (m_nOperation == PROXY_OP_NONE)
        return;
    if (m_nStep == 0)
    {
        Fail(PROXY_ERROR_REQUEST);
        return;
    }
    if (m_nProxyType == PROXY_TYPE_SOCKS4 || m_nProxyType == PROXY_TYPE_SOCKS4A)
        HandleSocks4Reply();
    else if (m_nProxyType == PROXY_TYPE_SOCKS5)
        HandleSocks5Reply();
    else if (m_nProxyType == PROXY_TYPE_HTTP)
        HandleHttpReply();
}

void CProxySocket::HandleSocks4Reply()
{
    bool bFailed = false;
    if (!GatherReply(bFailed))
    {
        if (bFailed)
            Fail(PROXY_ERROR_REQUEST);
        return;
    }
    const ReplyHead head = ReadReplyHead(GetReply());
    // A SOCKS4 reply starts with 0, not with the protocol version, and 90 is its only code for
    // success.
    if (head[0] != 0 || head[1] != SOCKS4_GRANTED)
    {
        Fail(PROXY_ERROR_REQUEST);
        return;
    }
    if (m_nOperation == PROXY_OP_CONNECT)
    {
        FinishConnect();
        return;
    }
    // A BIND gets two replies: the first tells where the proxy listens, the second that the peer
    // has connected.
    if (m_nStep == 1)
    {
        // Port and address stay in network order, as they lie.
        host::ByteReader reader(GetReply());
        u32 nAddress = 0;
        u16 nNetPort = 0;
        u16 nProxyPort = 0;
        // Address 0 stands for the proxy's own address, which is taken from the connection's peer.
        if (!reader.Skip(sizeof(ReplyHead)) || !reader.ReadRecord(nNetPort) || !reader.ReadRecord(nAddress) ||
            (nAddress == 0 && !GetPeerName(nAddress, nProxyPort)))
        {
            Fail(PROXY_ERROR_REQUEST);
            return;
        }
        // The wait for the second reply is set up before the callback runs.
        m_nStep = 2;
        m_nReceived = 0;
        ExpectReply(SOCKS4_REPLY_LENGTH);
        OnProxyListenAddress(nAddress, nNetPort);
        return;
    }
    FinishBind();
}

// The whole length of a reply, worked out from its first 5 bytes, or 0 when they are missing, of
// another version or report a failure. Four leading bytes, the address and a 2-byte port make 4 +
// 4 + 2 = 10 for IPv4 and 4 + 16 + 2 = 22 for IPv6. A name adds its length byte, so one of 11
// characters gives 18.
u32 CProxySocket::GetSocks5ReplyLength(const u8* pReply, u32 nReceived)
{
    std::array<u8, SOCKS5_REPLY_HEAD> head{};
    if (pReply == nullptr || !host::ByteReader({pReply, nReceived}).ReadBytes(head) ||
        head[0] != SOCKS5_VERSION || head[1] != 0)
        return 0;
    switch (head[3])
    {
    case SOCKS5_ADDRESS_IPV4:
        return 10;
    case SOCKS5_ADDRESS_IPV6:
        return 22;
    default:
        // A name, and any type we do not know, counts its length in byte 4.
        return 7 + static_cast<u32>(head[4]);
    }
}

u32 CProxySocket::GetSocks5BindReplyLength(const u8* pReply, u32 nReceived)
{
    std::array<u8, SOCKS5_REPLY_HEAD> head{};
    if (pReply == nullptr || !host::ByteReader({pReply, nReceived}).ReadBytes(head) || head[1] != 0)
        return 0;
    return head[3] == SOCKS5_ADDRESS_IPV6 ? 22 : 10;
}

void CProxySocket::SendSocks5Connect()
{
    const bool bByName = m_nTargetAddress == 0 && !m_targetName.empty();
    // The length goes out in a single byte, where 256 would become 0.
    if (bByName && m_targetName.size() > 255)
    {
        Fail(PROXY_ERROR_REQUEST);
        return;
    }
    // version, operation, reserved, address type, address (name with its length), port; the
    // address and port go in network order, as they are kept
    std::vector<u8> request;
    host::ByteWriter writer(request);
    writer.WriteU8(SOCKS5_VERSION);
    writer.WriteU8(static_cast<u8>(m_nOperation == PROXY_OP_CONNECT ? 1 : 2));
    writer.WriteU8(0);
    writer.WriteU8(bByName ? SOCKS5_ADDRESS_NAME : SOCKS5_ADDRESS_IPV4);
    if (bByName)
    {
        writer.WriteU8(static_cast<u8>(m_targetName.size()));
        writer.WriteBytes({reinterpret_cast<const u8*>(m_targetName.data()), m_targetName.size()});
    }
    else
    {
        writer.WriteRecord(m_nTargetAddress);
    }
    writer.WriteRecord(m_nTargetPort);
    if (!SendWhole(request))
    {
        Fail(PROXY_ERROR_REQUEST);
        return;
    }
    // Only the head is awaited at first, as the address type in it decides how much follows.
    m_nStep = 3;
    m_nReceived = 0;
    ExpectReply(SOCKS5_REPLY_HEAD);
}

// Step 1 awaits the choice of method, 2 the verdict on the password, 3 the reply to the request
// and 4 the second reply of a BIND. Each step that sends something sets the next step and the
// length of its reply.
void CProxySocket::HandleSocks5Reply()
{
    bool bFailed = false;
    const bool bComplete = GatherReply(bFailed);
    // Handled before the general failure below, so that a proxy which hangs up on a bad password
    // is reported as PROXY_ERROR_AUTH_FAILED.
    if (m_nStep == 2)
    {
        if (bFailed || (bComplete && ReadReplyHead(GetReply())[1] != 0))
            Fail(PROXY_ERROR_AUTH_FAILED);
        else if (bComplete)
            SendSocks5Connect();
        return;
    }
    if (bFailed)
    {
        Fail(PROXY_ERROR_REQUEST);
        return;
    }
    if (!bComplete)
        return;
    if (m_nStep == 1)
    {
        const ReplyHead head = ReadReplyHead(GetReply());
        if (head[0] != SOCKS5_VERSION || head[1] == SOCKS5_METHOD_REFUSED)
            Fail(PROXY_ERROR_NO_METHOD);
        else if (head[1] == SOCKS5_METHOD_NONE)
            SendSocks5Connect();
        else if (head[1] != SOCKS5_METHOD_PASSWORD)
            Fail(PROXY_ERROR_UNKNOWN_METHOD);
        else if (!m_bUseCredentials)
            Fail(PROXY_ERROR_NO_CREDENTIALS);
        else if (m_proxyUser.size() > 255 || m_proxyPassword.size() > 255)
            Fail(PROXY_ERROR_REQUEST);
        else
        {
            // The leading 1 is the version of the password exchange, not of SOCKS. User "ab" with
            // password "xyz" goes out as 1, 2, a, b, 3, x, y, z, each length in one byte, hence
            // the limit of 255 above.
            std::vector<u8> request = {1, static_cast<u8>(m_proxyUser.size())};
            request.insert(request.end(), m_proxyUser.begin(), m_proxyUser.end());
            request.push_back(static_cast<u8>(m_proxyPassword.size()));
            request.insert(request.end(), m_proxyPassword.begin(), m_proxyPassword.end());
            if (!SendWhole(request))
            {
                Fail(PROXY_ERROR_REQUEST);
                return;
            }
            m_nStep = 2;
            m_nReceived = 0;
            ExpectReply(SOCKS5_METHOD_REPLY_LENGTH);
        }
        return;
    }
    // Steps 3 and 4: the head tells the whole length, whose rest may already be waiting. The
    // second reply of a BIND is judged by its status alone.
    const u32 nLength = m_nStep == 4 ? GetSocks5BindReplyLength(m_reply.data(), m_nReceived)
                                     : GetSocks5ReplyLength(m_reply.data(), m_nReceived);
    if (nLength == 0)
    {
        Fail(PROXY_ERROR_REQUEST);
        return;
    }
    // With 5 bytes in and a length of 10, the buffer grows and the call below gathers the other 5.
    // It goes one level deep, since the reply is then complete; if the rest has not arrived, the
    // next OnReceive resumes with 10 expected.
    if (m_nReceived < nLength)
    {
        ExpectReply(nLength);
        HandleSocks5Reply();
        return;
    }
    if (m_nOperation == PROXY_OP_CONNECT)
    {
        FinishConnect();
        return;
    }
    if (m_nStep == 3)
    {
        // version, status, reserved, address type, then an IPv4 address and port in network order
        host::ByteReader reader(GetReply());
        u8 nType = 0;
        u32 nAddress = 0;
        u16 nNetPort = 0;
        // An address of another type does not fail the BIND; it is reported as address 0 and port
        // 0.
        if (!reader.Skip(3) || !reader.ReadU8(nType) || nType != SOCKS5_ADDRESS_IPV4 ||
            !reader.ReadRecord(nAddress) || !reader.ReadRecord(nNetPort))
        {
            nAddress = 0;
            nNetPort = 0;
        }
        m_nStep = 4;
        m_nReceived = 0;
        ExpectReply(SOCKS5_REPLY_HEAD);
        OnProxyListenAddress(nAddress, nNetPort);
        return;
    }
    FinishBind();
}

// Judges the text received so far, so that a wrong reply is refused early: "HT" passes as a
// possible start, "HX" fails at its second byte. Once the first line is complete, its status must
// begin with 2, as in "HTTP/1.1 200 OK".
bool CProxySocket::IsHttpReplyAcceptable(std::string_view text)
{
    constexpr std::string_view PREFIX = "HTTP/";
    const std::size_t nPrefix = std::min(text.size(), PREFIX.size());
    if (text.substr(0, nPrefix) != PREFIX.substr(0, nPrefix))
        return false;
    const std::size_t nLineEnd = text.find("\r\n");
    if (nLineEnd == std::string_view::npos)
        return true;
    const std::size_t nSpace = text.find(' ');
    // The space has to lie before the line end, which also rules out a missing one and keeps
    // nSpace + 1 inside the text.
    return nSpace < nLineEnd && text[nSpace + 1] == '2';
}

void CProxySocket::HandleHttpReply()
{
    // Reads one byte at a time so as to stop exactly behind the blank line; what follows belongs
    // to the target and must stay in the socket for the caller.
    for (;;)
    {
        u8 nByte = 0;
        const long nRead = ReceivePlain(&nByte, 1);
        // The part read so far stays in m_httpReply, and the next OnReceive continues it.
        if (nRead < 0 && host::GetLastSocketError() == host::SOCKET_ERROR_WOULD_BLOCK)
            return;
        // The size limit ends a reply whose blank line never comes.
        if (nRead <= 0 || m_httpReply.size() >= PROXY_HTTP_REPLY_LIMIT)
        {
            Fail(PROXY_ERROR_REQUEST);
            return;
        }
        m_httpReply += static_cast<char>(nByte);
        if (!IsHttpReplyAcceptable(m_httpReply))
        {
            Fail(PROXY_ERROR_REQUEST);
            return;
        }
        if (m_httpReply.ends_with("\r\n\r\n"))
        {
            FinishConnect();
            return;
        }
    }
}
