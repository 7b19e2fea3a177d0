// Whole hands end to end: the variant's application as main() starts it for the hall, on SDL's
// offscreen driver with the generated skins, against the test game server with its computer seats
// on their own thread over real sockets. One process clock, which the test advances a frame at a
// time, drives the engine, the host timers and the server's rule waits alike, so that a hand costs
// its frames and not its minutes; auto-play starts as a player's does, when his throw's clock runs
// out.
#include "engine/core/ModuleIds.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/ObjectModule.h"
#include "host/Clock.h"
#include "host/Paths.h"
#include "host/Profile.h"
#include "platform/comm/HallPaths.h"
#include "platform/comm/ProxySocket.h"
#include "tests/peers/TestProxy.h"
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/variant/ClockedRunFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <malloc.h>
#include <string>

namespace program_window_test
{

class VariantHandsRunTest : public ClockedRunFixture
{
protected:
    static constexpr u32 FIRST_SEED = 11;
    // The shuffled hands of the seeds from the first on.
    static constexpr std::size_t HANDS = 3;

    VariantHandsRunTest() : ClockedRunFixture(FIRST_SEED) {}
};

// Shuffled hands one after another on auto-play: each ends with the server's scores in its result,
// summing to zero, and the running totals the client keeps stay the server's.
TEST_F(VariantHandsRunTest, AutoPlayPlaysShuffledHandsToTheServersScores)
{
    StartAtTheTable();
    ASSERT_FALSE(HasFatalFailure());
    for (std::size_t nHand = 1; nHand <= HANDS && !HasFatalFailure(); ++nHand)
        PlayOneHand(nHand);
}

namespace
{

// How a player sets a proxy in the hall, and the handshake the proxy must see for it.
struct ProxyRunCase
{
    const char* pszName;
    TestProxy::Kind kind;
    u32 nSock;
    // The game server's host on the hall's command line: a name only the proxy can take.
    const char* pszServerHost;
    const char* pszUser;
    const char* pszPassword;
};

constexpr const char* UNRESOLVED_SERVER_HOST = "game.server.invalid";

std::string PortBytes(u16 nPort)
{
    return {static_cast<char>(nPort >> 8), static_cast<char>(nPort & 0xFF)};
}

// The handshake bytes a client sends for the case, to the game server's port.
std::string ExpectedHandshake(const ProxyRunCase& c, u16 nPort)
{
    using namespace std::string_literals;
    const std::string host = c.pszServerHost;
    const bool bName = host == UNRESOLVED_SERVER_HOST;
    const std::string user = c.pszUser;
    const std::string password = c.pszPassword;
    switch (c.kind)
    {
    case TestProxy::Kind::Socks4:
        return "\x04\x01"s + PortBytes(nPort) + (bName ? "\0\0\0\x01\0"s + host + '\0' : "\x7F\0\0\x01\0"s);
    case TestProxy::Kind::Socks5:
    {
        std::string bytes = user.empty() ? "\x05\x01\0"s
                                         : "\x05\x02\x02\0\x01"s + static_cast<char>(user.size()) + user +
                                               static_cast<char>(password.size()) + password;
        bytes +=
            bName ? "\x05\x01\0\x03"s + static_cast<char>(host.size()) + host : "\x05\x01\0\x01\x7F\0\0\x01"s;
        return bytes + PortBytes(nPort);
    }
    case TestProxy::Kind::Http:
    {
        const std::string target = host + ":" + std::to_string(nPort);
        std::string text = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
        if (!user.empty())
        {
            // "player:secret" in Base64, its last group padded.
            text += "Authorization: Basic cGxheWVyOnNlY3JldA==\r\n"
                    "Proxy-Authorization: Basic cGxheWVyOnNlY3JldA==\r\n";
        }
        return text + "\r\n";
    }
    }
    return {};
}

} // namespace

// The same run with the hall's proxy settings set: the client reaches its table through the proxy.
class VariantProxyRunTest : public VariantHandsRunTest, public ::testing::WithParamInterface<ProxyRunCase>
{
protected:
    // The hall's GameHall.ini beside the hall's program, as the hall's settings dialog writes it.
    void WriteHallProxySettings(u16 nProxyPort)
    {
        const ProxyRunCase& c = GetParam();
        const std::string hall = host::GetSystemFolder() + "/hall/";
        ASSERT_TRUE(host::MakeFolders(hall));
        ASSERT_TRUE(host::WriteProfileString(HALL_SETTINGS_SECTION, HALL_KEY_EXE_PATH, hall + "Hall.exe",
                                             GetHallSettingsPath()));
        const std::string ini = hall + "GameHall.ini";
        ASSERT_TRUE(host::WriteProfileInt("PROXY", "Need", 1, ini));
        ASSERT_TRUE(host::WriteProfileInt("PROXY", "Sock", static_cast<int>(c.nSock), ini));
        ASSERT_TRUE(host::WriteProfileInt("PROXY", "Port", nProxyPort, ini));
        ASSERT_TRUE(host::WriteProfileString("PROXY", "Host", "127.0.0.1", ini));
        ASSERT_TRUE(host::WriteProfileString("PROXY", "User", c.pszUser, ini));
        ASSERT_TRUE(host::WriteProfileString("PROXY", "pwd", c.pszPassword, ini));
    }

    [[nodiscard]] std::size_t CountThrows()
    {
        const std::vector<TestGameServer::Request> requests = server.GetRequests();
        return static_cast<std::size_t>(std::count_if(
            requests.begin(), requests.end(), [](const auto& r) { return r.nCode == mahjong_wire::THROW; }));
    }
};

// Through each kind of proxy the client sits, deals, passes the tian-jiao question and throws its
// first tile; the proxy saw the tunnel to the game server with the player's credentials.
TEST_P(VariantProxyRunTest, PlaysThroughTheHallsProxyToTheFirstThrow)
{
    const ProxyRunCase& c = GetParam();
    TestProxy proxy(c.kind);
    if (*c.pszUser != 0)
    {
        proxy.RequireCredentials(c.pszUser, c.pszPassword);
        proxy.RequireBasicToken("cGxheWVyOnNlY3JldA==");
    }
    ASSERT_TRUE(proxy.Start());
    WriteHallProxySettings(proxy.GetPort());
    ASSERT_FALSE(HasFatalFailure());
    serverHost = c.pszServerHost;
    StartAtTheTable();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(proxy.IsRelaying());
    const std::string handshake = ExpectedHandshake(c, server.GetPort());
    EXPECT_EQ(proxy.GetHandshakeBytes(), std::vector<u8>(handshake.begin(), handshake.end()));

    ClickCentre(*m_pView->GetButton(CMahjongView::BTN_START));
    ASSERT_TRUE(PlayUntil([&] { return CountThrows() > 0; }, HAND_CLOCK_MS)) << "no throw" << DescribeStop();
    EXPECT_EQ(seats.GetHandsDealt(), 1u);
    EXPECT_EQ(seats.GetMalformedCount(), 0u);
    EXPECT_EQ(seats.GetRefusedCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Proxies, VariantProxyRunTest,
    ::testing::Values(ProxyRunCase{"Socks4", TestProxy::Kind::Socks4, PROXY_TYPE_SOCKS4, "127.0.0.1", "", ""},
                      ProxyRunCase{"Socks4A", TestProxy::Kind::Socks4, PROXY_TYPE_SOCKS4A,
                                   UNRESOLVED_SERVER_HOST, "", ""},
                      ProxyRunCase{"Socks5", TestProxy::Kind::Socks5, PROXY_TYPE_SOCKS5, "127.0.0.1", "", ""},
                      ProxyRunCase{"Socks5Password", TestProxy::Kind::Socks5, PROXY_TYPE_SOCKS5,
                                   UNRESOLVED_SERVER_HOST, "player", "secret"},
                      ProxyRunCase{"Http", TestProxy::Kind::Http, PROXY_TYPE_HTTP, "127.0.0.1", "", ""},
                      ProxyRunCase{"HttpBasic", TestProxy::Kind::Http, PROXY_TYPE_HTTP,
                                   UNRESOLVED_SERVER_HOST, "player", "secret"}),
    [](const ::testing::TestParamInfo<ProxyRunCase>& info) { return std::string(info.param.pszName); });

namespace
{

// The resident size of this process in kB, from the kernel's status of it.
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

} // namespace

// The soak: QV_SOAK_HANDS hands one after another (scripts/soak.sh runs 200 in a Release build),
// printing the hands per minute of real time and what lives after hands 10, 100 and the last.
// Skipped without the variable, so that the suite stays short.
TEST_F(VariantHandsRunTest, SoakPlaysManyHandsWithFlatMemory)
{
    const char* pHands = std::getenv("QV_SOAK_HANDS");
    if (pHands == nullptr)
        GTEST_SKIP() << "QV_SOAK_HANDS not set";
    const std::size_t nHands = std::strtoul(pHands, nullptr, 10);
    m_bEndStalledHands = true;
    StartAtTheTable();
    ASSERT_FALSE(HasFatalFailure());
    const u32 nStart = host::GetSteadyTickCount32();
    for (std::size_t nHand = 1; nHand <= nHands && !HasFatalFailure(); ++nHand)
    {
        PlayOneHand(nHand);
        if (nHand != 10 && nHand != 100 && nHand != nHands)
            continue;
        const auto& objects =
            *static_cast<const engine::ObjectModule*>(Core().FindModule(engine::MODULE_ID_OBJECT));
        const auto& resources =
            *static_cast<const engine::ResourceModule*>(Core().FindModule(engine::MODULE_ID_RESOURCE));
        const double fMinutes = (host::GetSteadyTickCount32() - nStart) / 60000.0;
        std::printf(
            "soak: after hand %zu: %.1f hands a minute, %u engine objects, %u resources, %zu bytes of "
            "heap in use, %ld kB resident\n",
            nHand, static_cast<double>(nHand) / fMinutes, objects.GetObjectCount(),
            resources.GetResourceCount(), mallinfo2().uordblks, ResidentKilobytes());
        std::fflush(stdout);
    }
    std::printf("soak: %zu of %zu hands stopped and were ended by the server\n", m_stalled.size(), nHands);
    for (const std::string& stop : m_stalled)
        std::printf("soak: %s\n", stop.c_str());
}

} // namespace program_window_test
