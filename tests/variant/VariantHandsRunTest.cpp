// Whole hands end to end: the variant's application as main() starts it for the hall, on SDL's
// offscreen driver with the generated skins, against the test game server with its computer seats
// on their own thread over real sockets. One process clock, which the test advances a frame at a
// time, drives the engine, the host timers and the server's rule waits alike, so that a hand costs
// its frames and not its minutes; auto-play starts as a player's does, when his throw's clock runs
// out.
#include "engine/core/EngineModule.h"
#include "engine/core/GameCore.h"
#include "engine/core/InputState.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/widgets/ObjectHolder.h"
#include "host/Clock.h"
#include "host/Messages.h"
#include "host/Paths.h"
#include "host/Profile.h"
#include "host/media/HostWindow.h"
#include "host/media/InputInjection.h"
#include "mahjong/MahjongView.h"
#include "platform/comm/HallPaths.h"
#include "platform/comm/ProxySocket.h"
#include "platform/frame/HallCommandLine.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "tests/mahjong/OwnRowLook.h"
#include "tests/peers/TestProxy.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/peers/mahjong/ComputerSeats.h"
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/RuntimeFolderScope.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/app/CountedConnection.h"
#include "tests/variant/ProgramWindowFixture.h"
#include "variant/ResultDialog.h"
#include "variant/ResultList.h"
#include "variant/ResultListItem.h"
#include "variant/VariantConnection.h"
#include "variant/VariantMainView.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <fstream>
#include <gtest/gtest.h>
#include <malloc.h>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <typeinfo>
#include <vector>

namespace program_window_test
{
namespace
{

// The program's application with its requests counted, so that the test knows when the server has
// taken everything the client sent.
class CountedProgramApp : public ProgramApp
{
public:
    [[nodiscard]] CGameConnection* GetConnection() override { return &connection; }

    CountedConnection<CVariantConnection> connection;
};

// The words of the end record the hand's checks read: each seat's settlement as the rules worked
// it out, its score change, and its silver change before and after the fee.
constexpr std::size_t END_SETTLEMENT_WORD = 14;
constexpr std::size_t END_SCORE_WORD = 40;
constexpr std::size_t END_SILVER_WORD = 48;
constexpr std::size_t END_FEE_SILVER_WORD = 56;

std::array<i32, TestMahjongTable::CHAIRS> EndWords(const std::vector<u8>& record, std::size_t nFirst)
{
    std::array<i32, TestMahjongTable::CHAIRS> words{};
    if (record.size() >= (nFirst + words.size()) * 4)
        std::memcpy(words.data(), record.data() + nFirst * 4, sizeof(words));
    return words;
}

i32 Sum(const std::array<i32, TestMahjongTable::CHAIRS>& values)
{
    return std::accumulate(values.begin(), values.end(), 0);
}

// The class of an engine object as the compiler names it.
std::string ClassOf(const engine::EngineNode& node)
{
    int nStatus = 0;
    const std::unique_ptr<char, decltype(&std::free)> pName(
        abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &nStatus), &std::free);
    return nStatus == 0 && pName ? pName.get() : typeid(node).name();
}

// The live engine objects by their class, name, size and the class of their owner, for telling
// what a soak's hands leave behind. Ids only grow, so the walk from the first stops once it has
// met every registered object.
std::map<std::string, int> CountObjectsByClass(const engine::ObjectModule& objects)
{
    constexpr u32 ID_WALK_LIMIT = 100'000'000;
    std::map<std::string, int> counts;
    u32 nFound = 0;
    for (u32 nId = 1; nFound < objects.GetObjectCount() && nId < ID_WALK_LIMIT; ++nId)
    {
        const engine::EngineNode* pNode = objects.FindObjectById(nId);
        if (pNode == nullptr)
            continue;
        ++nFound;
        std::string key = ClassOf(*pNode);
        if (const char* pName = pNode->GetName(); pName != nullptr && *pName != '\0')
            key += std::string(" \"") + pName + "\"";
        key += " " + std::to_string(static_cast<int>(pNode->GetWidth())) + "x" +
               std::to_string(static_cast<int>(pNode->GetHeight()));
        if (const engine::EngineNode* pOwner = pNode->GetOwner())
            key += " of " + ClassOf(*pOwner);
        ++counts[key];
    }
    return counts;
}

// The live engine objects but the pictures the chat's lines hold (a holder and its body each),
// which stay as long as their line does.
u32 CountObjectsBesideChatPictures(const engine::ObjectModule& objects)
{
    u32 nPictures = 0;
    u32 nFound = 0;
    for (u32 nId = 1; nFound < objects.GetObjectCount(); ++nId)
    {
        const engine::EngineNode* pNode = objects.FindObjectById(nId);
        if (pNode == nullptr)
            continue;
        ++nFound;
        const engine::EngineNode* pOwner = pNode->GetOwner();
        if (typeid(*pNode) == typeid(engine::ObjectHolder) ||
            (pOwner != nullptr && typeid(*pOwner) == typeid(engine::ObjectHolder)))
            ++nPictures;
    }
    return objects.GetObjectCount() - nPictures;
}

} // namespace

class VariantHandsRunTest : public ProgramRunFixture
{
protected:
    // No pace for people: the seats act as soon as their thread comes round.
    static constexpr u32 COMPUTER_PACE_MS = 1;
    static constexpr u32 FIRST_SEED = 11;
    // The clock's step per round of the test, the engine's frame.
    static constexpr u32 FRAME_MS = 20;
    // Far past a hand's length on the clock (every throw waited out), spent only when one stops.
    static constexpr u32 HAND_CLOCK_MS = 10 * 60 * 1000;
    // The shuffled hands of the seeds from the first on.
    static constexpr std::size_t HANDS = 3;
    // Long enough on the clock for every effect of a hand's end to have run out.
    static constexpr u32 SETTLE_CLOCK_MS = 5000;
    // How long the soak lets a hand stand before the server ends it.
    static constexpr u32 STALL_CLOCK_MS = 3 * 60 * 1000;

    [[nodiscard]] bool LeavesOutAPackage() const override { return false; }

    VariantHandsRunTest() : ProgramRunFixture(COMPUTER_PACE_MS, ChooseFirstSeed()) {}

    // QV_SOAK_FIRST_SEED starts the hands at another seed, to play again a soak's stopped hand.
    [[nodiscard]] static u32 ChooseFirstSeed()
    {
        const char* pSeed = std::getenv("QV_SOAK_FIRST_SEED");
        return pSeed != nullptr ? static_cast<u32>(std::strtoul(pSeed, nullptr, 10)) : FIRST_SEED;
    }

    void SetUp() override
    {
        m_pClock = std::make_unique<host::TestClock>();
        ProgramRunFixture::SetUp();
    }

    void TearDown() override
    {
        ProgramRunFixture::TearDown();
        m_pClock.reset();
    }

    // One round: once the server has taken all the client sent, the clock moves a frame and the
    // window's messages run (the frame timer among them).
    [[nodiscard]] bool Tick()
    {
        if (!WaitUntil([&] { return server.GetRequestCount() >= m_pCounted->connection.GetSentCount(); }))
            return false;
        m_pClock->Advance(FRAME_MS);
        static_cast<void>(host::PumpMessages());
        return true;
    }

    // Rounds until the condition holds, for at most that much of the clock.
    template <class Condition>
    [[nodiscard]] bool PlayUntil(Condition condition, u32 nClockMs)
    {
        for (u32 nSpent = 0; nSpent < nClockMs; nSpent += FRAME_MS)
        {
            if (condition())
                return true;
            if (!Tick())
                return false;
        }
        return condition();
    }

    // Real time for what the window system and the sockets bring, the clock standing.
    template <class Condition>
    [[nodiscard]] bool PumpWithClockStill(Condition condition)
    {
        return PumpUntil(condition);
    }

    void StartAtTheTable()
    {
        auto pCounted = std::make_unique<CountedProgramApp>();
        m_pCounted = pCounted.get();
        ASSERT_TRUE(StartProgram(std::move(pCounted)));
        ASSERT_TRUE(PlayUntil(
            [&]
            {
                m_pView = dynamic_cast<CVariantMainView*>(pApp->GetMainGame());
                return m_pView != nullptr && IsButtonEnabled(*m_pView, CMahjongView::BTN_START);
            },
            HAND_CLOCK_MS))
            << "the table screen never showed the start button";
    }

    // One engine frame more than now.
    void NextFrame()
    {
        const auto* pObjects =
            static_cast<const engine::EngineModule*>(Core().FindModule(engine::MODULE_ID_OBJECT));
        const u32 nLast = pObjects->GetLastTickTime();
        ASSERT_TRUE(PlayUntil([&] { return pObjects->GetLastTickTime() != nLast; }, 1000));
    }

    // The mouse to the node's centre, pressed and released there, each step taken by a frame.
    void ClickCentre(const engine::EngineNode& node)
    {
        const i32 x = static_cast<i32>(node.GetX());
        const i32 y = static_cast<i32>(node.GetY());
        const host::HostWindow& window = *Frame().GetWindow();
        host::InjectMouseMove(window, x, y);
        ASSERT_TRUE(PumpWithClockStill([&] { return Input().mouseX == x && Input().mouseY == y; }));
        NextFrame();
        host::InjectMouseButton(window, host::MouseButton::Left, true, x, y);
        ASSERT_TRUE(PumpWithClockStill([&] { return (Input().flags & engine::INPUT_LBUTTON) != 0; }));
        NextFrame();
        host::InjectMouseButton(window, host::MouseButton::Left, false, x, y);
        ASSERT_TRUE(PumpWithClockStill([&] { return (Input().flags & engine::INPUT_LBUTTON) == 0; }));
        NextFrame();
    }

    [[nodiscard]] CResultDialog* FindShownResult() const
    {
        const u32 nStage = pApp->pOpened->GetId();
        for (u32 nId = nStage; nId < nStage + 5000; ++nId)
            if (auto* pDialog = pApp->pOpened->FindChild<CResultDialog>(nId);
                pDialog != nullptr && pDialog->IsShown())
                return pDialog;
        return nullptr;
    }

    // Where a stopped hand stands: the server's view of the player and his last requests.
    [[nodiscard]] std::string DescribeStop()
    {
        std::string text =
            ": " + seats.DescribeHand() + ", holding " + std::to_string(seats.GetPlayerTileCount()) +
            ", auto-play " + std::to_string(m_pView->IsAutoPlay()) + ", own row " +
            std::to_string(CountOwnStanding(*m_pView)) + ", drawn place " +
            std::to_string(m_pView->HasDrawnTile(CMahjongView::OWN_SEAT)) + ", clock " +
            std::to_string(m_pView->GetClockDirection()) + " at " + std::to_string(m_pView->GetCountdown()) +
            ", pending " + std::to_string(m_pView->GetPendingClaim()) + ", last requests";
        const std::vector<TestGameServer::Request> requests = server.GetRequests();
        for (std::size_t i = requests.size() > 12 ? requests.size() - 12 : 0; i < requests.size(); ++i)
            text += " " + std::to_string(requests[i].nCode);
        return text;
    }

    // A hand from the start button to its result, played by auto-play once the first throw's
    // clock has run out; the result's rows are the server's, and its end record sums to zero.
    void PlayOneHand(std::size_t nHand)
    {
        ASSERT_TRUE(
            PlayUntil([&] { return IsButtonEnabled(*m_pView, CMahjongView::BTN_START); }, HAND_CLOCK_MS))
            << "hand " << nHand << ": no start button";
        ClickCentre(*m_pView->GetButton(CMahjongView::BTN_START));
        ASSERT_TRUE(PlayUntil([&] { return seats.GetHandsDealt() == nHand; }, HAND_CLOCK_MS))
            << "hand " << nHand << " not dealt";
        CResultDialog* pResult = nullptr;
        bool bAutoPlay = false;
        const auto isOver = [&]
        {
            bAutoPlay = bAutoPlay || m_pView->IsAutoPlay() != 0;
            return (pResult = FindShownResult()) != nullptr;
        };
        if (m_bEndStalledHands && !PlayUntil(isOver, STALL_CLOCK_MS))
        {
            m_stalled.push_back("hand " + std::to_string(nHand) + DescribeStop());
            seats.EndHandNow();
        }
        ASSERT_TRUE(PlayUntil(isOver, HAND_CLOCK_MS)) << "hand " << nHand << " did not end" << DescribeStop();
        ASSERT_TRUE(seats.IsHandOver());
        EXPECT_TRUE(bAutoPlay) << "hand " << nHand << ": auto-play never came on";

        const std::vector<u8> record = seats.GetEndRecord();
        const std::array<i32, TestMahjongTable::CHAIRS> scores = EndWords(record, END_SCORE_WORD);
        EXPECT_EQ(Sum(scores), 0) << "hand " << nHand;
        EXPECT_EQ(EndWords(record, END_SETTLEMENT_WORD), seats.GetScores()) << "hand " << nHand;
        EXPECT_EQ(Sum(EndWords(record, END_SILVER_WORD)) + Sum(EndWords(record, END_FEE_SILVER_WORD)), 0)
            << "hand " << nHand;
        const std::array<i32, TestMahjongTable::CHAIRS> totals = seats.GetEndTotals();
        ASSERT_NE(pResult->GetUserList(), nullptr);
        for (i32 nSeat = 0; nSeat < TestMahjongTable::CHAIRS; ++nSeat)
        {
            const CResultListItem* pRow = pResult->GetUserList()->GetRowObject(nSeat);
            ASSERT_NE(pRow, nullptr) << nSeat;
            EXPECT_EQ(pRow->GetPlayerLine().nTotal, totals[static_cast<std::size_t>(nSeat)])
                << "hand " << nHand << " seat " << nSeat;
        }
        for (std::size_t nChair = 0; nChair < scores.size(); ++nChair)
            m_runningScores[nChair] += scores[nChair];
        const RoundHistory& history = pApp->GetRoundHistory();
        for (std::size_t nChair = 0; nChair < scores.size(); ++nChair)
            EXPECT_EQ(history.nTotals[nChair] - m_firstTotals[nChair], m_runningScores[nChair])
                << "hand " << nHand << " chair " << nChair;
        EXPECT_EQ(seats.GetMalformedCount(), 0u) << "hand " << nHand;
        EXPECT_EQ(seats.GetRefusedCount(), 0u) << "hand " << nHand;

        ClickCentre(*pResult->GetOkButton());
        ASSERT_TRUE(PlayUntil([&] { return !pResult->IsShown(); }, 10'000)) << "the result stayed";
    }

    // The clock runs on until the effects still running at a hand's end (sparkles, particles)
    // are over.
    void SettleEffects()
    {
        ASSERT_FALSE(PlayUntil([] { return false; }, SETTLE_CLOCK_MS));
    }

    // The bytes of the requests the test server keeps, which the process's heap holds beside
    // the client's.
    [[nodiscard]] std::size_t CountKeptRequestBytes()
    {
        std::size_t nBytes = 0;
        for (const TestGameServer::Request& request : server.GetRequests())
            nBytes += sizeof(request) + request.data.capacity();
        return nBytes;
    }

    CVariantMainView* m_pView = nullptr;     // owned by the object module
    CountedProgramApp* m_pCounted = nullptr; // pApp
    std::array<i32, TestMahjongTable::CHAIRS> m_firstTotals{};
    // The soak ends a hand that stops at the server and goes on, keeping where each stopped.
    bool m_bEndStalledHands = false;
    std::vector<std::string> m_stalled;
    std::array<i32, TestMahjongTable::CHAIRS> m_runningScores{};

private:
    std::unique_ptr<host::TestClock> m_pClock;
};

// Shuffled hands one after another on auto-play: each ends with the server's scores in its result,
// summing to zero, and the running totals the client keeps stay the server's.
TEST_F(VariantHandsRunTest, AutoPlayPlaysShuffledHandsToTheServersScores)
{
    StartAtTheTable();
    ASSERT_FALSE(HasFatalFailure());
    const RoundHistory& history = pApp->GetRoundHistory();
    std::copy(std::begin(history.nTotals), std::begin(history.nTotals) + TestMahjongTable::CHAIRS,
              m_firstTotals.begin());
    // What a hand leaves behind stays no longer than the hand: each ends with the objects of the
    // first's end, but for the pictures of the chat's newer lines.
    const auto& objects =
        *static_cast<const engine::ObjectModule*>(Core().FindModule(engine::MODULE_ID_OBJECT));
    u32 nFirstEnd = 0;
    for (std::size_t nHand = 1; nHand <= HANDS && !HasFatalFailure(); ++nHand)
    {
        PlayOneHand(nHand);
        SettleEffects();
        const u32 nLive = CountObjectsBesideChatPictures(objects);
        if (nHand == 1)
            nFirstEnd = nLive;
        EXPECT_EQ(nLive, nFirstEnd) << "hand " << nHand;
    }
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

// The classes whose count moved between the two censuses, with the change.
std::string DescribeGrowth(const std::map<std::string, int>& before, const std::map<std::string, int>& after)
{
    std::map<std::string, int> change;
    for (const auto& [name, nCount] : after)
        change[name] += nCount;
    for (const auto& [name, nCount] : before)
        change[name] -= nCount;
    std::string text;
    for (const auto& [name, nChange] : change)
        if (nChange != 0)
            text += " " + name + " " + (nChange > 0 ? "+" : "") + std::to_string(nChange);
    return text.empty() ? " none" : text;
}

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
    const RoundHistory& history = pApp->GetRoundHistory();
    std::copy(std::begin(history.nTotals), std::begin(history.nTotals) + TestMahjongTable::CHAIRS,
              m_firstTotals.begin());
    const u32 nStart = host::GetSteadyTickCount32();
    const auto& objects =
        *static_cast<const engine::ObjectModule*>(Core().FindModule(engine::MODULE_ID_OBJECT));
    std::map<std::string, int> census10;
    std::map<std::string, int> census100;
    for (std::size_t nHand = 1; nHand <= nHands && !HasFatalFailure(); ++nHand)
    {
        PlayOneHand(nHand);
        if (nHand != 10 && nHand != 100 && nHand != nHands)
            continue;
        SettleEffects();
        const std::map<std::string, int> census = CountObjectsByClass(objects);
        if (nHand > 10)
            std::printf("soak: objects by class since hand 10:%s\n",
                        DescribeGrowth(census10, census).c_str());
        if (nHand > 100)
            std::printf("soak: objects by class since hand 100:%s\n",
                        DescribeGrowth(census100, census).c_str());
        (nHand == 10 ? census10 : census100) = census;
        const auto& resources =
            *static_cast<const engine::ResourceModule*>(Core().FindModule(engine::MODULE_ID_RESOURCE));
        const double fMinutes = (host::GetSteadyTickCount32() - nStart) / 60000.0;
        std::printf(
            "soak: after hand %zu: %.1f hands a minute, %u engine objects (%u but the chat's pictures), "
            "%u resources, %zu bytes of heap in use (%zu of them the test server's kept requests), %ld kB "
            "resident\n",
            nHand, static_cast<double>(nHand) / fMinutes, objects.GetObjectCount(),
            CountObjectsBesideChatPictures(objects), resources.GetResourceCount(), mallinfo2().uordblks,
            CountKeptRequestBytes(), ResidentKilobytes());
        std::fflush(stdout);
    }
    std::printf("soak: %zu of %zu hands stopped and were ended by the server\n", m_stalled.size(), nHands);
    for (const std::string& stop : m_stalled)
        std::printf("soak: %s\n", stop.c_str());
}

} // namespace program_window_test
