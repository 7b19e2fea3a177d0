/*
 * Tests CGameConnection against a real test server on the loopback address, with a queue that
 * collects notifications. The usual path is InitCrypt, ConnectServer, the greeting, then requests
 * whose answers the test has set up on the server beforehand. The tests cover the key, the version
 * check, failures and their texts, reply statistics with their report, and connecting through a
 * proxy. Tests that need another version, key or statistics access build their own server or
 * connection beside the one of the fixture. The text and time-out tables are checked without any
 * connection at all.
 */
#include "platform/frame/GameConnection.h"

#include "host/Clock.h"
#include "host/Profile.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/CryptKeys.h"
#include "platform/comm/ProxySocket.h"
#include "platform/frame/FrameRequestRecords.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "tests/peers/TestProxy.h"
#include "tests/platform/frame/ConnectionFixture.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{

using Answer = TestGameServer::Answer;

// A connection whose statistics a test may set.
class StatsConnection : public CGameConnection
{
public:
    // Built without an application or version numbers; the using declaration below makes the
    // statistics setter callable from a test.
    StatsConnection() : CGameConnection(nullptr, 0, 0, 0) {}
    using CGameConnection::SetReplyTimeStats;
};

class GameConnectionTest : public ConnectionFixture
{
protected:
    // A waited request of a code without a record of its own.
    bool Request(u32 nCode, std::string& text, u32& nResult, std::vector<u8>& reply)
    {
        // Sends an empty body and waits for the reply, so it returns only with an answer or a
        // failure.
        return app.connection.SendRequest(text, nCode, {}, nResult, reply, ReplyWait::Yes);
    }
};

TEST_F(GameConnectionTest, DirectConnectGreetsBeforeAnyFrameAndKeepsTheServer)
{
    ASSERT_TRUE(Connect());
    // The text has 20 characters. A length of 21 takes in the literal's closing zero, which is
    // part of the greeting on the wire.
    const std::string expected("Hello! Game Channel.", 21);
    EXPECT_EQ(greeting, std::vector<u8>(expected.begin(), expected.end()));
    EXPECT_EQ(app.connection.GetServerPort(), server.GetPort());
    EXPECT_EQ(app.connection.GetServerHost(), "127.0.0.1");
    std::string text;
    u32 nNewMajor = 0;
    u32 nNewMinor = 0;
    // A complete request shows that framed traffic works once the greeting has gone out.
    EXPECT_TRUE(app.connection.CheckGameVersion(text, nNewMajor, nNewMinor));
}

TEST_F(GameConnectionTest, ServerKeyIsTheGameIniSetting)
{
    const std::string keyText = "00112233445566778899aabbccddeeff";
    // The setting is in the file before InitCrypt runs and before the connection is made.
    ASSERT_TRUE(host::WriteProfileString(CRYPT_SECTION, CRYPT_SERVER_KEY, keyText, app.GetGameIniPath()));
    CryptKey key{};
    ASSERT_TRUE(ParseCryptKey(keyText, key));
    // A second server with the same key; the one from the fixture is not used here.
    TestGameServer keyed(key);
    ASSERT_TRUE(keyed.Start());
    u32 nProxyFailed = 0;
    app.connection.InitCrypt();
    ASSERT_TRUE(app.connection.ConnectServer("", "127.0.0.1", keyed.GetPort(), nProxyFailed));
    std::string text;
    u32 nNewMajor = 0;
    u32 nNewMinor = 0;
    EXPECT_TRUE(app.connection.CheckGameVersion(text, nNewMajor, nNewMinor));
    // With differing keys the server could not make sense of the frames, so zero malformed ones
    // shows both sides agree.
    EXPECT_EQ(keyed.GetMalformedCount(), 0u);
}

TEST_F(GameConnectionTest, NotificationsReachTheNotifyThread)
{
    ASSERT_TRUE(Connect());
    const std::vector<u8> data = Words({5, 6, 7});
    server.SendNotification(211700, data);
    MessageQueueTarget::Delivery delivery;
    ASSERT_TRUE(owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
    EXPECT_EQ(delivery.pRecord->head.nCode, 211700u);
    ASSERT_EQ(delivery.pRecord->nLength, data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), delivery.pRecord->pData.get()));
    // The context names the connection the notification came in on by its serial.
    EXPECT_EQ(delivery.pContext->nSerial, app.connection.GetSerial());
}

// The version the server answers with, and what CheckGameVersion must then return, say and write
// to its two output numbers. For a passing case pszText is not used.
struct VersionCase
{
    u32 nMajor;
    u32 nMinor;
    bool bPasses;
    const char* pszText;
    u32 nNewMajor;
    u32 nNewMinor;
};

class VersionCheckTest : public ConnectionFixture, public ::testing::WithParamInterface<VersionCase>
{
};

TEST_P(VersionCheckTest, ServerPairAgainstTheProgramsTwoFive)
{
    const VersionCase& c = GetParam();
    // A program of version 2.5 with its own connection. SetUp prepared only the fixture's
    // application, so the notify thread is set again here.
    TestFrameApp versioned(2, 5);
    versioned.connection.SetNotifyThread(&owner);
    server.SetVersion(c.nMajor, c.nMinor);
    u32 nProxyFailed = 0;
    versioned.connection.InitCrypt();
    ASSERT_TRUE(versioned.connection.ConnectServer("", "127.0.0.1", server.GetPort(), nProxyFailed));
    std::string text = "before";
    u32 nNewMajor = 0;
    u32 nNewMinor = 0;
    EXPECT_EQ(versioned.connection.CheckGameVersion(text, nNewMajor, nNewMinor), c.bPasses);
    // A passing check must leave the caller's text alone, hence the "before".
    EXPECT_EQ(text, c.bPasses ? "before" : c.pszText);
    EXPECT_EQ(nNewMajor, c.nNewMajor);
    EXPECT_EQ(nNewMinor, c.nNewMinor);
}

// Against 2.5, a higher major number demands a new download and reports that major. 2.6 asks for
// an update and reports only the minor, 0 and 6. An older server gives the busy-updating text and
// no numbers. 1.9 shows that the major is compared first: its minor 9 is above 5 but does not
// count.
INSTANTIATE_TEST_SUITE_P(
    Pairs, VersionCheckTest,
    ::testing::Values(VersionCase{2, 5, true, "", 0, 0},
                      VersionCase{3, 0, false, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 3, 0},
                      VersionCase{2, 6, false, "您的游戏程序需要更新。", 0, 6},
                      VersionCase{2, 4, false, "服务正在更新中，请稍候再试。", 0, 0},
                      VersionCase{1, 9, false, "服务正在更新中，请稍候再试。", 0, 0}));

// A version reply needs two words. One word, an empty body and a server text all end in the same
// failure text, so the caller never sees a half-read version.
TEST_F(GameConnectionTest, VersionReplyWithoutTwoWordsIsTheBusyFailure)
{
    ASSERT_TRUE(Connect());
    for (const Answer& answer : {Answer{ERR_OK, Words({6}), 0, false}, Answer{ERR_OK, {}, 0, false},
                                 Answer{ERR_SERVER_TEXT, {'x'}, 0, false}})
    {
        // Queued answers are used up one per request, so each round meets its own answer.
        server.QueueAnswer(REQ_CHECK_VERSION, answer);
        std::string text;
        u32 nNewMajor = 0;
        u32 nNewMinor = 0;
        EXPECT_FALSE(app.connection.CheckGameVersion(text, nNewMajor, nNewMinor));
        EXPECT_EQ(text, "服务器繁忙，请稍候再试。");
    }
}

TEST_F(GameConnectionTest, RequestWhileDisconnectedFailsAtOnceWith1031)
{
    std::string text;
    u32 nResult = 0;
    // Filled beforehand to show that a failed request empties it.
    std::vector<u8> reply{1, 2};
    EXPECT_FALSE(Request(REQ_GET_TABLE_DATA, text, nResult, reply));
    EXPECT_EQ(nResult, ERR_NOT_CONNECTED);
    EXPECT_EQ(text, "与服务器连接断开。");
    EXPECT_TRUE(reply.empty());
    // Nothing may reach the server, even though it is running and listening.
    EXPECT_TRUE(server.GetRequests().empty());
}

TEST_F(GameConnectionTest, ReplyThatNeverComesIs1030AfterTheCodesTimeOut)
{
    ASSERT_TRUE(Connect());
    // The last field set to true makes the server stay silent for this code.
    server.SetAnswer(REQ_QUERY_GAME_RUNNING, Answer{ERR_OK, {}, 0, true});
    std::string text;
    u32 nResult = 0;
    std::vector<u8> reply;
    const u32 nStart = host::GetTickCount32();
    EXPECT_FALSE(Request(REQ_QUERY_GAME_RUNNING, text, nResult, reply));
    // The time-out of this code is 5 seconds, the shortest of those checked in this file. The
    // bound allows 100 ms for timer inaccuracy.
    EXPECT_GE(host::GetTickCount32() - nStart, 4900u);
    EXPECT_EQ(nResult, ERR_REQUEST_TIMEOUT);
    EXPECT_EQ(text, "请求处理超时。");

    // A request that does not wait never runs into a time-out.
    nResult = 77;
    // Success here means the request was sent. The 77 put in before has to be replaced by 0.
    EXPECT_TRUE(app.connection.SendRequest(text, REQ_READY, {}, nResult, reply, ReplyWait::No));
    EXPECT_EQ(nResult, 0u);
}

TEST_F(GameConnectionTest, ServerTextWithoutTerminatorEndsWithTheReply)
{
    ASSERT_TRUE(Connect());
    const std::string message = "服务器正在维护";
    // The body carries no closing zero, so the text has to be cut at the reply's length and not by
    // searching for a terminator.
    server.SetAnswer(REQ_GET_TABLE_DATA, Answer{ERR_SERVER_TEXT, {message.begin(), message.end()}, 0, false});
    std::string text;
    u32 nResult = 0;
    std::vector<u8> reply;
    EXPECT_FALSE(Request(REQ_GET_TABLE_DATA, text, nResult, reply));
    EXPECT_EQ(nResult, ERR_SERVER_TEXT);
    EXPECT_EQ(text, message);
    // The body was used up as the text, so the caller gets no reply data.
    EXPECT_TRUE(reply.empty());

    // With a terminator the text ends there.
    server.SetAnswer(REQ_GET_TABLE_DATA, Answer{ERR_SERVER_TEXT, {'a', 'b', 0, 'c'}, 0, false});
    EXPECT_FALSE(Request(REQ_GET_TABLE_DATA, text, nResult, reply));
    EXPECT_EQ(text, "ab");
}

// An ordinary error result still returns true: the exchange worked, and nResult holds what the
// server said. Only the text depends on the table. 4242 has no entry, so the text left by the
// first request stays.
TEST_F(GameConnectionTest, ResultTextsOfTheGeneralTableAndKeptTextOtherwise)
{
    ASSERT_TRUE(Connect());
    server.QueueAnswer(REQ_GET_TABLE_DATA, Answer{ERR_NO_ONLOOKER_SEAT, {}, 0, false});
    server.QueueAnswer(REQ_GET_TABLE_DATA, Answer{4242, Words({9}), 0, false});
    std::string text;
    u32 nResult = 0;
    std::vector<u8> reply;
    EXPECT_TRUE(Request(REQ_GET_TABLE_DATA, text, nResult, reply));
    EXPECT_EQ(text, "没有空余的旁观位置。");
    EXPECT_TRUE(Request(REQ_GET_TABLE_DATA, text, nResult, reply));
    EXPECT_EQ(nResult, 4242u);
    EXPECT_EQ(text, "没有空余的旁观位置。");
    // The body is handed over even with an unknown result code.
    EXPECT_EQ(reply, Words({9}));
}

TEST_F(GameConnectionTest, StatisticsCountWaitedRequestsAndTheReportClearsThem)
{
    ASSERT_TRUE(Connect());
    // The third field delays the answer, here by 100 and then 300 ms.
    server.QueueAnswer(REQ_GET_TABLE_DATA, Answer{ERR_OK, {}, 100, false});
    server.QueueAnswer(REQ_GET_TABLE_DATA, Answer{ERR_OK, {}, 300, false});
    std::string text;
    u32 nResult = 0;
    std::vector<u8> reply;
    ASSERT_TRUE(Request(REQ_GET_TABLE_DATA, text, nResult, reply));
    ASSERT_TRUE(Request(REQ_GET_TABLE_DATA, text, nResult, reply));
    // Does not wait, so it must not add to the count of 2.
    ASSERT_TRUE(app.connection.SendRequest(text, REQ_READY, {}, nResult, reply, ReplyWait::No));
    const ReplyTimeStats stats = app.connection.GetReplyTimeStats();
    EXPECT_EQ(stats.nCount, 2u);
    EXPECT_GE(stats.nTotalMs, 400u);
    EXPECT_GE(stats.nMaxMs, 300u);
    // The quicker request took at least 100 ms, so the longest is at least that much below the
    // total.
    EXPECT_LE(stats.nMaxMs, stats.nTotalMs - 100);

    // The user id becomes the first word of the report.
    app.GetCommandLineFields().nUserId = 501;
    ASSERT_TRUE(app.connection.ReportNetSpeed());
    EXPECT_EQ(app.connection.GetReplyTimeStats().nCount, 0u);
    EXPECT_EQ(app.connection.GetReplyTimeStats().nTotalMs, 0u);
    TestGameServer::Request seen;
    // The server also holds the earlier requests, which come out first and are skipped until the
    // report appears.
    do
        ASSERT_TRUE(server.WaitRequest(seen, CONDITION_WAIT_MS));
    while (seen.nCode != REQ_REPORT_NET_DELAY);
    // The words are the user id, the average, the longest time and 0. The copy in stats is needed
    // because the report has cleared the connection's own numbers; a total of 410 over 2 requests
    // would give 205.
    EXPECT_EQ(seen.data, Words({501, stats.nTotalMs / 2, stats.nMaxMs, 0}));
}

TEST_F(GameConnectionTest, NetSpeedReportCapsAtSixtySecondsAndSendsZerosWithoutRequests)
{
    StatsConnection connection;
    connection.SetNotifyThread(&owner);
    u32 nProxyFailed = 0;
    connection.InitCrypt();
    ASSERT_TRUE(connection.ConnectServer("", "127.0.0.1", server.GetPort(), nProxyFailed));
    // The separate connection reports the user id set on the fixture's application.
    app.GetCommandLineFields().nUserId = 9;

    // The fields are total, count and longest. The average is 200000 / 2 = 100000, so both it and
    // the longest time of 150000 are cut to 60000.
    connection.SetReplyTimeStats({200000, 2, 150000});
    ASSERT_TRUE(connection.ReportNetSpeed());
    // The first report cleared the count, so this one has to send zeros and must not divide by it.
    ASSERT_TRUE(connection.ReportNetSpeed());
    // A single request of 70000 ms shows the cap again after a cleared report.
    connection.SetReplyTimeStats({70000, 1, 70000});
    ASSERT_TRUE(connection.ReportNetSpeed());
    TestGameServer::Request seen;
    for (const std::vector<u8>& expected :
         {Words({9, 60000, 60000, 0}), Words({9, 0, 0, 0}), Words({9, 60000, 60000, 0})})
    {
        ASSERT_TRUE(server.WaitRequest(seen, CONDITION_WAIT_MS));
        EXPECT_EQ(seen.nCode, REQ_REPORT_NET_DELAY);
        // The report asks for no reply, so sending it adds no reply time of its own.
        EXPECT_FALSE(seen.bWantsReply);
        EXPECT_EQ(seen.data, expected);
    }
    // TearDown closes only the application's connection, so this one is closed here.
    connection.Close();
}

// The values are in seconds. A connection that was never opened can answer, since the time depends
// on the code alone.
TEST(GameConnectionTimeoutTest, EachCodeWaitsItsOwnTime)
{
    const CGameConnection connection(nullptr, 0, 0, 0);
    EXPECT_EQ(connection.GetRequestTimeout(REQ_QUERY_GAME_RUNNING), 5u);
    EXPECT_EQ(connection.GetRequestTimeout(REQ_CHECK_VERSION), 15u);
    EXPECT_EQ(connection.GetRequestTimeout(REQ_ENTER_TABLE_GAME), 30u);
    EXPECT_EQ(connection.GetRequestTimeout(REQ_ENTER_MATCH_GAME), 30u);
    EXPECT_EQ(connection.GetRequestTimeout(REQ_LEAVE_TABLE), 10u);
}

// The three lookups treat the same code differently. GetRequestResultText leaves the text as it
// was when it has no entry. GetServerErrorText gives the lost-connection text for the unknown
// 4242. GetServerErrorTextShort gives only a general failure for a wrong password, where the full
// table names the cause.
TEST(GameConnectionTextTest, TheThreeTablesAndTheirMisses)
{
    const CGameConnection connection(nullptr, 0, 0, 0);
    std::string text = "kept";
    connection.GetRequestResultText(text, ERR_MAINTENANCE);
    EXPECT_EQ(text, "kept");
    connection.GetRequestResultText(text, ERR_ENTER_FAILED_4);
    EXPECT_EQ(text, "进入游戏失败，请重新开始。");
    connection.GetServerErrorTextShort(text, ERR_WRONG_PASSWORD);
    EXPECT_EQ(text, "操作失败！");
    connection.GetServerErrorTextShort(text, ERR_SESSION_INVALID);
    EXPECT_EQ(text, "请求失败，请您重新登录大厅进行身份验证。");
    connection.GetServerErrorText(text, ERR_SESSION_INVALID);
    EXPECT_EQ(text, "与服务器连接已经断开。");
    connection.GetServerErrorText(text, 4242);
    EXPECT_EQ(text, "与服务器连接已经断开。");
    connection.GetServerErrorText(text, ERR_WRONG_PASSWORD);
    EXPECT_EQ(text, "密码错误。");
}

// A proxy protocol as the test proxy speaks it (kind) and as the settings file states it (nSock);
// the two have to match. An empty user means the proxy asks for no credentials.
struct ProxyCase
{
    const char* pszName;
    TestProxy::Kind kind;
    u32 nSock;
    const char* pszUser;
};

class ProxiedConnectTest : public ConnectionFixture, public ::testing::WithParamInterface<ProxyCase>
{
protected:
    // The hall's settings file with its proxy section.
    std::string WriteHallSettings(u32 nNeed, u32 nSock, u16 nPort, const char* pszUser)
    {
        // The file lies in the scratch program folder. The password is written even when the user
        // is empty. The checks are EXPECT because ASSERT cannot be used in a function that returns
        // a value.
        const std::string path = folder.GetPath() + "/GameHall.ini";
        EXPECT_TRUE(host::WriteProfileInt("PROXY", "Need", static_cast<int>(nNeed), path));
        EXPECT_TRUE(host::WriteProfileInt("PROXY", "Sock", static_cast<int>(nSock), path));
        EXPECT_TRUE(host::WriteProfileInt("PROXY", "Port", nPort, path));
        EXPECT_TRUE(host::WriteProfileString("PROXY", "Host", "127.0.0.1", path));
        EXPECT_TRUE(host::WriteProfileString("PROXY", "User", pszUser, path));
        EXPECT_TRUE(host::WriteProfileString("PROXY", "pwd", "secret", path));
        return path;
    }
};

TEST_P(ProxiedConnectTest, ConnectsThroughTheHallsProxy)
{
    const ProxyCase& c = GetParam();
    TestProxy proxy(c.kind);
    if (*c.pszUser != 0)
    {
        proxy.RequireCredentials(c.pszUser, "secret");
        // The token belongs to the user name and password of the cases, so it has to change
        // together with them.
        proxy.RequireBasicToken("dXNlcjpzZWNyZXQ=");
    }
    ASSERT_TRUE(proxy.Start());
    // The settings are loaded before ConnectServer, and the proxy is started first because its
    // port goes into the file.
    app.connection.LoadProxySettings(WriteHallSettings(1, c.nSock, proxy.GetPort(), c.pszUser));
    app.connection.InitCrypt();
    // A start value other than 0 shows that the call really writes the result.
    u32 nProxyFailed = 7;
    ASSERT_TRUE(app.connection.ConnectServer("", "127.0.0.1", server.GetPort(), nProxyFailed));
    EXPECT_EQ(nProxyFailed, 0u);
    // The proxy answers before it has reached the server; the greeting passing through shows the tunnel.
    std::vector<u8> greeting;
    ASSERT_TRUE(server.WaitGreeting(greeting, CONDITION_WAIT_MS));
    EXPECT_TRUE(proxy.IsRelaying());
    // The same 21 bytes as on a direct connection: the proxy's own handshake must not leak into
    // the stream.
    EXPECT_EQ(greeting.size(), 21u);
    std::string text;
    u32 nNewMajor = 0;
    u32 nNewMinor = 0;
    EXPECT_TRUE(app.connection.CheckGameVersion(text, nNewMajor, nNewMinor));
}

// The last argument names each case after pszName, so these names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Proxies, ProxiedConnectTest,
    ::testing::Values(ProxyCase{"Socks4", TestProxy::Kind::Socks4, PROXY_TYPE_SOCKS4, ""},
                      ProxyCase{"Socks5Credentials", TestProxy::Kind::Socks5, PROXY_TYPE_SOCKS5, "user"},
                      ProxyCase{"HttpCredentials", TestProxy::Kind::Http, PROXY_TYPE_HTTP, "user"}),
    [](const ::testing::TestParamInfo<ProxyCase>& info) { return std::string(info.param.pszName); });

// Uses the parameterized fixture through TEST_F for its settings helper, so GetParam must not be
// called here. nProxyFailed goes from 0 to 1, which tells a proxy failure from a game server that
// cannot be reached.
TEST_F(ProxiedConnectTest, ProxyThatRefusesSetsProxyFailedAndNamesItsHost)
{
    TestProxy proxy(TestProxy::Kind::Socks5, TestProxy::Behaviour::Refuse);
    ASSERT_TRUE(proxy.Start());
    app.connection.LoadProxySettings(WriteHallSettings(1, PROXY_TYPE_SOCKS5, proxy.GetPort(), ""));
    u32 nProxyFailed = 0;
    EXPECT_FALSE(app.connection.ConnectServer("", "127.0.0.1", server.GetPort(), nProxyFailed));
    EXPECT_EQ(nProxyFailed, 1u);
    std::string proxyHost;
    app.connection.GetProxyHost(proxyHost);
    EXPECT_EQ(proxyHost, "127.0.0.1");
    EXPECT_FALSE(app.connection.IsConnected());
}

// The proxy is running and its port in the file is right, so any attempt to use it would leave
// handshake bytes behind. With Need at 0 the connection has to go straight to the server.
TEST_F(ProxiedConnectTest, SettingsWithoutNeedAreReadButNotUsed)
{
    TestProxy proxy(TestProxy::Kind::Socks5);
    ASSERT_TRUE(proxy.Start());
    app.connection.LoadProxySettings(WriteHallSettings(0, PROXY_TYPE_SOCKS5, proxy.GetPort(), ""));
    ASSERT_TRUE(Connect());
    EXPECT_FALSE(proxy.IsRelaying());
    EXPECT_TRUE(proxy.GetHandshakeBytes().empty());
}

} // namespace
