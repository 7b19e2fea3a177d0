/*
 * Runs CProxySocket and CWaitProxySocket against a scripted proxy on loopback and checks what is
 * sent, how failures end and whether real traffic passes afterwards. RecordingProxySocket turns
 * the callbacks of a handshake into counters and flags; a test typically starts its proxy, sets it
 * on the socket, creates the socket, connects and then pumps until those fields show an end. The
 * reply parsers are tested directly on short inputs. The end-to-end cases hand the finished
 * connection to CCommSocket and exchange a greeting and one request with a frame server.
 */
#include "platform/comm/ProxySocket.h"

#include "host/Clock.h"
#include "platform/comm/AesHelper.h"
#include "platform/comm/CommSocket.h"
#include "platform/comm/CryptKeys.h"
#include "platform/comm/WaitProxySocket.h"
#include "tests/peers/MessageQueueTarget.h"
#include "tests/peers/TestFrameServer.h"
#include "tests/peers/TestProxy.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using Behaviour = TestProxy::Behaviour;
using Kind = TestProxy::Kind;

// Records what the handshake raises.
class RecordingProxySocket final : public CProxySocket
{
public:
    // Pumps until the handshake ended either way (or the limit passed); true on success.
    bool PumpUntilDone()
    {
        // A single OnSend is not the end: success needs a second one, or an OnAccept for a bind.
        // When the time runs out the result is false with m_bFailed still false, which lets a test
        // tell a time-out from a failure. The unsigned tick difference stays right when the 32-bit
        // counter wraps.
        const u32 nStart = host::GetTickCount32();
        while (!m_bFailed && m_nSends < 2 && m_nAccepts == 0 &&
               host::GetTickCount32() - nStart < CONDITION_WAIT_MS)
            (void)PumpMessage(50);
        return !m_bFailed && (m_nSends >= 2 || m_nAccepts > 0);
    }

    bool m_bFailed = false;
    u32 m_nFailedOperation = 0;
    int m_nSends = 0;
    int m_nAccepts = 0;
    u32 m_nListenAddress = 0;
    // In network byte order, as the callback passes it; convert before comparing.
    u16 m_nListenPort = 0;
    int m_nListenCalls = 0;

protected:
    void OnSend(int) override { ++m_nSends; }
    void OnAccept(int) override { ++m_nAccepts; }
    void OnProxyFailed(u32 nOperation) override
    {
        m_bFailed = true;
        m_nFailedOperation = nOperation;
    }
    void OnProxyListenAddress(u32 nAddress, u16 nNetPort) override
    {
        m_nListenAddress = nAddress;
        m_nListenPort = nNetPort;
        ++m_nListenCalls;
    }
};

std::vector<u8> Bytes(std::initializer_list<int> values)
{
    // The values come in as int because the port halves are run-time values, which braces would
    // refuse to narrow to bytes; the cast keeps the low eight bits.
    std::vector<u8> bytes;
    for (const int v : values)
        bytes.push_back(static_cast<u8>(v));
    return bytes;
}

std::vector<u8> Text(std::string_view text)
{
    return {text.begin(), text.end()};
}

std::vector<u8> Concat(std::vector<u8> a, const std::vector<u8>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

u32 ProxyTypeOf(Kind kind, bool bNames)
{
    // bNames matters for SOCKS4 alone, where sending a name takes a type of its own; SOCKS5 uses
    // one type for names and addresses.
    if (kind == Kind::Socks4)
        return bNames ? PROXY_TYPE_SOCKS4A : PROXY_TYPE_SOCKS4;
    return kind == Kind::Socks5 ? PROXY_TYPE_SOCKS5 : PROXY_TYPE_HTTP;
}

class ProxySocketTest : public ::testing::Test
{
protected:
    // A port on loopback where a relay target listens (accepts, then idles).
    void SetUp() override
    {
        ASSERT_TRUE(m_target.Start());
        m_nTargetPort = m_target.GetPort();
        m_nHi = m_nTargetPort >> 8;
        m_nLo = m_nTargetPort & 0xFF;
    }

    bool Handshake(TestProxy& proxy, RecordingProxySocket& socket, u32 nType, std::string_view host,
                   std::string_view user = {}, std::string_view password = {})
    {
        if (user.empty())
            socket.SetProxy(nType, "127.0.0.1", proxy.GetPort());
        else
            socket.SetProxyAuth(nType, "127.0.0.1", proxy.GetPort(), user, password);
        if (!socket.Create())
            return false;
        (void)socket.ConnectHost(host, m_nTargetPort);
        // The result of ConnectHost is dropped, since the handshake finishes later, through the
        // callbacks that arrive during the pumping.
        return socket.PumpUntilDone();
    }

    TestFrameServer m_target;
    u16 m_nTargetPort = 0;
    int m_nHi = 0;
    int m_nLo = 0;
};

TEST_F(ProxySocketTest, RequestsGoOutByteForByte)
{
    struct Case
    {
        const char* pszName;
        Kind kind;
        u32 nType;
        const char* pszHost;
        const char* pszUser;
        const char* pszPassword;
        std::vector<u8> expected;
    };
    const std::string port = std::to_string(m_nTargetPort);
    const std::vector<Case> cases = {
        {"socks4", Kind::Socks4, PROXY_TYPE_SOCKS4, "127.0.0.1", "", "",
         Bytes({4, 1, m_nHi, m_nLo, 127, 0, 0, 1, 0})},
        {"socks4a-name", Kind::Socks4, PROXY_TYPE_SOCKS4A, "game.server.invalid", "", "",
         Concat(Bytes({4, 1, m_nHi, m_nLo, 0, 0, 0, 1, 0}), Concat(Text("game.server.invalid"), Bytes({0})))},
        {"socks5", Kind::Socks5, PROXY_TYPE_SOCKS5, "127.0.0.1", "", "",
         Bytes({5, 1, 0, 5, 1, 0, 1, 127, 0, 0, 1, m_nHi, m_nLo})},
        {"socks5-credentials", Kind::Socks5, PROXY_TYPE_SOCKS5, "127.0.0.1", "user", "pass",
         Concat(Concat(Bytes({5, 2, 2, 0, 1, 4}), Text("user")),
                Concat(Concat(Bytes({4}), Text("pass")), Bytes({5, 1, 0, 1, 127, 0, 0, 1, m_nHi, m_nLo})))},
        {"socks5-name", Kind::Socks5, PROXY_TYPE_SOCKS5, "game.server.invalid", "", "",
         Concat(Concat(Bytes({5, 1, 0, 5, 1, 0, 3, 19}), Text("game.server.invalid")),
                Bytes({m_nHi, m_nLo}))},
        {"http", Kind::Http, PROXY_TYPE_HTTP, "127.0.0.1", "", "",
         Text("CONNECT 127.0.0.1:" + port + " HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n")},
        // "user:pass" is nine bytes, a whole number of groups: the token ends in a '=' of its own.
        {"http-credentials", Kind::Http, PROXY_TYPE_HTTP, "127.0.0.1", "user", "pass",
         Text("CONNECT 127.0.0.1:" + port + " HTTP/1.1\r\nHost: 127.0.0.1:" + port +
              "\r\nAuthorization: Basic dXNlcjpwYXNz=\r\nProxy-Authorization: Basic dXNlcjpwYXNz=\r\n\r\n")},
    };
    for (const Case& c : cases)
    {
        TestProxy proxy(c.kind);
        if (*c.pszUser != 0)
        {
            proxy.RequireCredentials(c.pszUser, c.pszPassword);
            proxy.RequireBasicToken("dXNlcjpwYXNz=");
        }
        ASSERT_TRUE(proxy.Start());
        RecordingProxySocket socket;
        EXPECT_TRUE(Handshake(proxy, socket, c.nType, c.pszHost, c.pszUser, c.pszPassword)) << c.pszName;
        EXPECT_EQ(proxy.GetHandshakeBytes(), c.expected) << c.pszName;
        EXPECT_EQ(socket.GetOperation(), PROXY_OP_NONE) << c.pszName;
    }
}

TEST_F(ProxySocketTest, Socks4WithANameThatDoesNotResolveFailsAtOnce)
{
    RecordingProxySocket socket;
    // A SOCKS4 request has room for an address but not for a name, so the name must be resolved on
    // this side first. That fails inside ConnectHost, and no proxy needs to listen on port 1.
    socket.SetProxy(PROXY_TYPE_SOCKS4, "127.0.0.1", 1);
    ASSERT_TRUE(socket.Create());
    EXPECT_FALSE(socket.ConnectHost("game.server.invalid", 4000));
    EXPECT_EQ(socket.GetLastProxyError(), PROXY_ERROR_RESOLVE);
    EXPECT_EQ(host::GetLastSocketError(), host::SOCKET_ERROR_INVALID);
}

TEST_F(ProxySocketTest, HandshakeFailuresEndInTheirReason)
{
    struct Case
    {
        const char* pszName;
        Kind kind;
        Behaviour behaviour;
        const char* pszUser;
        u32 nError;
    };
    // A bad version ends in the same error as a refused method list. The forced password splits in
    // two: with no user the socket has nothing to offer, while "intruder" is sent and turned down.
    const Case cases[] = {
        {"socks4-refused", Kind::Socks4, Behaviour::Refuse, "", PROXY_ERROR_REQUEST},
        {"socks5-no-method", Kind::Socks5, Behaviour::RefuseMethods, "", PROXY_ERROR_NO_METHOD},
        {"socks5-bad-version", Kind::Socks5, Behaviour::BadVersion, "", PROXY_ERROR_NO_METHOD},
        {"socks5-unknown-method", Kind::Socks5, Behaviour::UnknownMethod, "", PROXY_ERROR_UNKNOWN_METHOD},
        {"socks5-needs-credentials", Kind::Socks5, Behaviour::ForcePassword, "", PROXY_ERROR_NO_CREDENTIALS},
        {"socks5-wrong-password", Kind::Socks5, Behaviour::ForcePassword, "intruder",
         PROXY_ERROR_AUTH_FAILED},
        {"socks5-refused", Kind::Socks5, Behaviour::Refuse, "", PROXY_ERROR_REQUEST},
        {"http-407", Kind::Http, Behaviour::Refuse, "", PROXY_ERROR_REQUEST},
        {"http-not-http", Kind::Http, Behaviour::NotHttp, "", PROXY_ERROR_REQUEST},
        {"http-endless-header", Kind::Http, Behaviour::EndlessHeader, "", PROXY_ERROR_REQUEST},
    };
    for (const Case& c : cases)
    {
        TestProxy proxy(c.kind, c.behaviour);
        if (*c.pszUser != 0)
            proxy.RequireCredentials("user", "pass");
        ASSERT_TRUE(proxy.Start());
        RecordingProxySocket socket;
        EXPECT_FALSE(Handshake(proxy, socket, ProxyTypeOf(c.kind, false), "127.0.0.1", c.pszUser, "wrong"))
            << c.pszName;
        // Rules out a mere time-out of the pump, which would return false too. The endless header
        // thus has to be given up by the socket itself.
        EXPECT_TRUE(socket.m_bFailed) << c.pszName;
        EXPECT_EQ(socket.m_nFailedOperation, PROXY_OP_CONNECT) << c.pszName;
        EXPECT_EQ(socket.GetLastProxyError(), c.nError) << c.pszName;
        EXPECT_EQ(socket.GetHandle(), host::INVALID_SOCKET_HANDLE) << c.pszName;
    }
}

TEST_F(ProxySocketTest, RepliesOfEveryLengthCompleteTheConnect)
{
    const std::pair<Kind, Behaviour> cases[] = {{Kind::Socks5, Behaviour::Ipv6Reply},
                                                {Kind::Socks5, Behaviour::NameReply},
                                                {Kind::Socks5, Behaviour::ByteByByte},
                                                {Kind::Socks4, Behaviour::ByteByByte},
                                                {Kind::Http, Behaviour::ByteByByte}};
    for (const auto& [kind, behaviour] : cases)
    {
        TestProxy proxy(kind, behaviour);
        ASSERT_TRUE(proxy.Start());
        RecordingProxySocket socket;
        EXPECT_TRUE(Handshake(proxy, socket, ProxyTypeOf(kind, false), "127.0.0.1"))
            << static_cast<int>(behaviour);
        // Nothing of the proxy's reply is left for the user of the socket.
        u8 nByte = 0;
        // -1 with would-block means an open connection with nothing waiting. A reply read too
        // short would leave bytes here to be taken for the peer's data, which is why its length
        // has to be worked out exactly.
        EXPECT_EQ(socket.Receive(&nByte, 1, 0), -1);
        EXPECT_EQ(host::GetLastSocketError(), host::SOCKET_ERROR_WOULD_BLOCK);
    }
}

TEST_F(ProxySocketTest, BusyWhileTheHandshakeRuns)
{
    TestProxy proxy(Kind::Socks5, Behaviour::NeverAnswer);
    ASSERT_TRUE(proxy.Start());
    RecordingProxySocket socket;
    socket.SetProxy(PROXY_TYPE_SOCKS5, "127.0.0.1", proxy.GetPort());
    ASSERT_TRUE(socket.Create());
    (void)socket.ConnectHost("127.0.0.1", m_nTargetPort);
    const u8 nByte = 1;
    // Nothing is pumped and the proxy stays silent, so the handshake is still open. Data sent now
    // would land in the middle of it, hence the refusal with would-block, which means try again
    // later.
    EXPECT_EQ(socket.Send(&nByte, 1, 0), -1);
    EXPECT_EQ(host::GetLastSocketError(), host::SOCKET_ERROR_WOULD_BLOCK);
}

TEST_F(ProxySocketTest, BindReportsTheListenAddressThenTheAcceptedPeer)
{
    for (const Kind kind : {Kind::Socks4, Kind::Socks5})
    {
        // BIND is answered twice: first with the address where the proxy listens, then when the
        // peer has connected. Only the first answer may raise OnProxyListenAddress; the second
        // leads to OnAccept.
        TestProxy proxy(kind, Behaviour::BindTwice);
        ASSERT_TRUE(proxy.Start());
        RecordingProxySocket socket;
        socket.SetProxy(ProxyTypeOf(kind, false), "127.0.0.1", proxy.GetPort());
        ASSERT_TRUE(socket.Create());
        ASSERT_TRUE(socket.ListenViaProxy(host::GetLoopbackAddress()));
        EXPECT_TRUE(socket.PumpUntilDone());
        EXPECT_EQ(socket.m_nAccepts, 1);
        EXPECT_EQ(socket.m_nListenCalls, 1);
        EXPECT_EQ(socket.m_nListenAddress, host::GetLoopbackAddress());
        EXPECT_EQ(host::NetworkToHost16(socket.m_nListenPort), 0x1234);
    }
}

TEST(ProxyReplyParserTest, Socks5ReplyLengthFollowsItsAddressType)
{
    const u8 ipv4[] = {5, 0, 0, 1, 0};
    const u8 name[] = {5, 0, 0, 3, 9};
    const u8 ipv6[] = {5, 0, 0, 4, 0};
    const u8 refused[] = {5, 1, 0, 1, 0};
    const u8 unknown[] = {5, 0, 0, 7, 0};
    // The parser needs five bytes, since the fifth is the length when the type is a name. IPv4
    // gives 4 + 4 + 2 = 10, the name 5 + 9 + 2 = 16 and IPv6 4 + 16 + 2 = 22. A result of 0 stands
    // for a refused or still too short reply.
    EXPECT_EQ(CProxySocket::GetSocks5ReplyLength(ipv4, 5), 10u);
    EXPECT_EQ(CProxySocket::GetSocks5ReplyLength(name, 5), 16u);
    EXPECT_EQ(CProxySocket::GetSocks5ReplyLength(ipv6, 5), 22u);
    EXPECT_EQ(CProxySocket::GetSocks5ReplyLength(refused, 5), 0u);
    // An address type we do not know is measured as a name is.
    EXPECT_EQ(CProxySocket::GetSocks5ReplyLength(unknown, 5), 7u);
    EXPECT_EQ(CProxySocket::GetSocks5ReplyLength(ipv4, 4), 0u);

    // The second reply of a BIND: only its status counts, and it is 10 bytes whatever it names.
    const u8 secondVersionless[] = {0, 0, 0, 1, 0};
    const u8 secondName[] = {5, 0, 0, 3, 9};
    EXPECT_EQ(CProxySocket::GetSocks5BindReplyLength(secondVersionless, 5), 10u);
    EXPECT_EQ(CProxySocket::GetSocks5BindReplyLength(secondName, 5), 10u);
    // Type 4 is the exception and keeps its 22 bytes; a name gives 10 here against 16 above.
    EXPECT_EQ(CProxySocket::GetSocks5BindReplyLength(ipv6, 5), 22u);
    EXPECT_EQ(CProxySocket::GetSocks5BindReplyLength(refused, 5), 0u);
    EXPECT_EQ(CProxySocket::GetSocks5BindReplyLength(ipv4, 4), 0u);
}

TEST(ProxyReplyParserTest, HttpReplyIsJudgedAsItArrives)
{
    // The text is checked while it is still growing: a prefix that may yet become a good reply
    // passes, and "HX" fails at the second byte.
    EXPECT_TRUE(CProxySocket::IsHttpReplyAcceptable("HT"));
    EXPECT_TRUE(CProxySocket::IsHttpReplyAcceptable("HTTP/1.1 200"));
    EXPECT_TRUE(CProxySocket::IsHttpReplyAcceptable("HTTP/1.1 200 OK\r\n"));
    EXPECT_FALSE(CProxySocket::IsHttpReplyAcceptable("HX"));
    EXPECT_FALSE(CProxySocket::IsHttpReplyAcceptable("HTTP/1.1 407 No\r\n"));
    EXPECT_FALSE(CProxySocket::IsHttpReplyAcceptable("HTTP/1.1\r\n"));
}

// kind chooses the proxy to start and nType what the client speaks; they are apart because SOCKS4
// and SOCKS4A share a kind and the direct case uses no proxy. An empty user means no credentials.
struct EndToEndCase
{
    const char* pszName;
    Kind kind;
    u32 nType;
    const char* pszUser;
};

class ProxyEndToEndTest : public ::testing::TestWithParam<EndToEndCase>
{
};

TEST_P(ProxyEndToEndTest, ClientSocketTalksToTheServerThroughTheProxy)
{
    const EndToEndCase& c = GetParam();
    const CryptKey key = GetDefaultCryptKey(CryptKeyKind::Server);
    TestFrameServer server(key);
    ASSERT_TRUE(server.Start());
    TestProxy proxy(c.kind);
    if (*c.pszUser != 0)
    {
        proxy.RequireCredentials(c.pszUser, "secret");
        proxy.RequireBasicToken("dXNlcjpzZWNyZXQ=");
    }
    ASSERT_TRUE(proxy.Start());

    CWaitProxySocket proxySocket;
    ASSERT_TRUE(proxySocket.ConnectAndWait("127.0.0.1", server.GetPort(), c.nType, "127.0.0.1",
                                           proxy.GetPort(), c.pszUser, "secret", 2));
    MessageQueueTarget owner;
    CCommSocket socket(key.data(), 128, FILTER_AES, 0, 1, 4000);
    static constexpr char GREETING[] = "Hello! Game Channel.";
    // The handshake is finished by ConnectAndWait; Detach then gives the bare connection up to
    // CCommSocket, which runs its own traffic over it.
    ASSERT_TRUE(socket.Attach(proxySocket.Detach(), nullptr, &owner, GreetingMode::ClientSends,
                              {reinterpret_cast<const u8*>(GREETING), sizeof(GREETING)}, 10000, "", 0, 5));
    std::vector<u8> greeting;
    ASSERT_TRUE(server.WaitGreeting(greeting, 2000));
    // The closing zero is part of the greeting: 20 characters make 21 bytes.
    EXPECT_EQ(greeting.size(), sizeof(GREETING));

    MessageContext context;
    context.nWantsReply = 1;
    RequestRecord request;
    request.head.nCode = 201001;
    RequestRecord reply;
    u32 nNoReply = 0;
    ASSERT_TRUE(socket.SendRequest(context, request, reply, nNoReply, 2000, 0, 0, 1));
    EXPECT_EQ(reply.head.nCode, 10u);
    socket.Close();
}

// The lambda names each case. GoogleTest allows letters, digits and underscores there and wants
// the names unique, hence no hyphens as in the tables above. Direct starts a proxy but does not
// use it, as a comparison without one.
INSTANTIATE_TEST_SUITE_P(
    Proxies, ProxyEndToEndTest,
    ::testing::Values(EndToEndCase{"Socks4", Kind::Socks4, PROXY_TYPE_SOCKS4, ""},
                      EndToEndCase{"Socks4A", Kind::Socks4, PROXY_TYPE_SOCKS4A, ""},
                      EndToEndCase{"Socks5", Kind::Socks5, PROXY_TYPE_SOCKS5, ""},
                      EndToEndCase{"Socks5Credentials", Kind::Socks5, PROXY_TYPE_SOCKS5, "user"},
                      EndToEndCase{"Http", Kind::Http, PROXY_TYPE_HTTP, ""},
                      EndToEndCase{"HttpCredentials", Kind::Http, PROXY_TYPE_HTTP, "user"},
                      EndToEndCase{"Direct", Kind::Http, PROXY_TYPE_NONE, ""}),
    [](const ::testing::TestParamInfo<EndToEndCase>& info) { return std::string(info.param.pszName); });

TEST(WaitProxySocketTest, ProxyThatNeverAnswersEndsByTheTimeOut)
{
    TestProxy proxy(Kind::Socks5, Behaviour::NeverAnswer);
    ASSERT_TRUE(proxy.Start());
    CWaitProxySocket socket;
    const u32 nStart = host::GetTickCount32();
    EXPECT_FALSE(
        socket.ConnectAndWait("127.0.0.1", 1, PROXY_TYPE_SOCKS5, "127.0.0.1", proxy.GetPort(), "", "", 1));
    // The limit of 1 is a second; asking for 900 ms leaves room for coarse ticks, and no upper
    // bound is checked.
    EXPECT_GE(host::GetTickCount32() - nStart, 900u);
    EXPECT_EQ(socket.GetHandle(), host::INVALID_SOCKET_HANDLE);
    EXPECT_FALSE(socket.ConnectAndWait("127.0.0.1", 1, 5, "127.0.0.1", proxy.GetPort(), "", "", 1));
}

} // namespace
