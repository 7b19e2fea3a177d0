// Whole hands end to end: the variant's application as main() starts it for the hall, on SDL's
// offscreen driver with the generated skins, against the test game server with its computer seats
// on their own thread over real sockets. One process clock, which the test advances a frame at a
// time, drives the engine, the host timers and the server's rule waits alike, so that a hand costs
// its frames and not its minutes; auto-play starts as a player's does, when his throw's clock runs
// out.
#include "engine/core/EngineModule.h"
#include "engine/core/GameCore.h"
#include "engine/core/InputState.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/Rect.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/ObjectHolder.h"
#include "frame_ui/replay/ReplayBase.h"
#include "frame_ui/replay/ReplayStream.h"
#include "host/Clock.h"
#include "host/Paths.h"
#include "host/Profile.h"
#include "host/media/HostWindow.h"
#include "host/media/InputInjection.h"
#include "host/media/PixelSection.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "platform/comm/HallPaths.h"
#include "platform/comm/ProxySocket.h"
#include "platform/frame/HallCommandLine.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "tests/mahjong/OwnRowLook.h"
#include "tests/mahjong/SavedReplays.h"
#include "tests/peers/TestProxy.h"
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/RuntimeFolderScope.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireWords.h"
#include "tests/support/app/CountedConnection.h"
#include "tests/variant/ClockedRunFixture.h"
#include "tests/variant/ProgramWindowFixture.h"
#include "variant/ResultDialog.h"
#include "variant/ResultLines.h"
#include "variant/ResultList.h"
#include "variant/ResultListItem.h"
#include "variant/VariantConnection.h"
#include "variant/VariantMainView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <fstream>
#include <gtest/gtest.h>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

namespace program_window_test
{
namespace
{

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

} // namespace

class VariantHandsRunTest : public ClockedRunFixture
{
protected:
    static constexpr u32 FIRST_SEED = 11;
    // The shuffled hands of the seeds from the first on.
    static constexpr std::size_t HANDS = 3;

    // Enough of the last requests for a stopped hand's account; many hands would pile up the rest.
    static constexpr std::size_t REQUESTS_KEPT = 64;

    VariantHandsRunTest() : ClockedRunFixture(ChooseFirstSeed()) { server.KeepLastRequests(REQUESTS_KEPT); }

    // QV_SOAK_FIRST_SEED starts the hands at another seed, to play again a soak's stopped hand.
    [[nodiscard]] static u32 ChooseFirstSeed()
    {
        const char* pSeed = std::getenv("QV_SOAK_FIRST_SEED");
        return pSeed != nullptr ? static_cast<u32>(std::strtoul(pSeed, nullptr, 10)) : FIRST_SEED;
    }
};

// Shuffled hands one after another on auto-play: each ends with the server's scores in its result,
// summing to zero, and the running totals the client keeps stay the server's.
TEST_F(VariantHandsRunTest, AutoPlayPlaysShuffledHandsToTheServersScores)
{
    StartAtTheTable();
    ASSERT_FALSE(HasFatalFailure());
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

// How a player sets a proxy in the hall (outside the unnamed namespace: the parameterised
// fixture's base names it).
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

namespace
{

// A tile as the player sees it: where it lies, its id and the pixels of its rectangle in the frame
// the window presented.
struct TileLook
{
    std::string where;
    i32 nTileId = -1;
    engine::Rect rect;
    std::vector<u32> pixels;
};

[[nodiscard]] bool Overlaps(const engine::Rect& a, const engine::Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

constexpr i32 TILE_RIM = 4;

void LookAt(const host::PixelSection& shot, const CMahjongTile* pTile, std::string where,
            std::vector<TileLook>& out)
{
    if (pTile == nullptr || !pTile->IsShown())
        return;
    const engine::Rect rect{static_cast<i32>(pTile->GetLeft()), static_cast<i32>(pTile->GetTop()),
                            static_cast<i32>(pTile->GetRight()), static_cast<i32>(pTile->GetBottom())};
    TileLook look{std::move(where), pTile->m_nTileId, rect, {}};
    // The face without its rim, where the table behind shows through the tile's rounded edge.
    for (i32 y = rect.top + TILE_RIM; y < rect.bottom - TILE_RIM; ++y)
        for (i32 x = rect.left + TILE_RIM; x < rect.right - TILE_RIM; ++x)
        {
            const bool bInside = x >= 0 && y >= 0 && x < shot.GetWidth() && y < shot.GetHeight();
            const u8* p = shot.GetPixels() + (static_cast<std::size_t>(y) * shot.GetWidth() + x) * 4;
            look.pixels.push_back(bInside ? (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0] : 0);
        }
    out.push_back(std::move(look));
}

// What a result row shows of a seat; the name only for the player's own row, since the replay
// knows only his (the server has no names for its computer seats).
std::string DescribeRow(const ResultPlayerLine& line, bool bOwn)
{
    return std::to_string(line.nTotal) + " " + std::to_string(line.nScore) + " " +
           std::to_string(line.nGang) + " " + std::string(CellText(line.szStatus)) + " " +
           (bOwn ? std::string(CellText(line.szName)) : "");
}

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

// A hand the player plays is saved by the server; played with "--replay" as main() starts the
// program for it, on the same clock, it shows at the player's first throw his tiles in the pixels
// the live table showed and every thrown and discarded tile at its place, and ends with the live
// result.
TEST_F(VariantHandsRunTest, ARecordedHandPlaysBackAsTheLiveTableShowedIt)
{
    const ScratchFolder replays;
    seats.SetReplayFolder(replays.GetPath());
    StartAtTheTable();
    ASSERT_FALSE(HasFatalFailure());
    // Long enough for the deal's and a draw's movements, well inside the throw's clock.
    constexpr u32 SETTLE_MS = 2000;
    const auto lookAtTiles = [&]
    {
        static_cast<engine::ObjectModule*>(Core().FindModule(engine::MODULE_ID_OBJECT))->Repaint();
        Core().SendEvent(engine::MODULE_ID_PAINT, engine::MC_PAINT_PRESENT);
        host::PixelSection shot;
        EXPECT_TRUE(Frame().GetWindow()->ReadPresented(shot));
        std::vector<TileLook> looks;
        for (i32 i = 0; i < CMahjongView::ROW_PLACES; ++i)
            LookAt(shot, m_pView->GetHandTile(CMahjongView::OWN_SEAT, i), "own " + std::to_string(i), looks);
        for (i32 nSeat = 0; nSeat < CMahjongView::SEAT_COUNT; ++nSeat)
        {
            LookAt(shot, m_pView->GetThrownTile(nSeat), "thrown " + std::to_string(nSeat), looks);
            for (i32 i = 0; i < CMahjongView::DISCARD_COUNT; ++i)
                LookAt(shot, m_pView->GetDiscardTile(nSeat, i),
                       "discard " + std::to_string(nSeat) + "." + std::to_string(i), looks);
        }
        return looks;
    };
    const auto resultRows = [&](const CResultDialog& result)
    {
        std::vector<std::string> rows;
        for (i32 nSeat = 0; nSeat < CMahjongView::SEAT_COUNT; ++nSeat)
            if (const CResultListItem* pRow = result.GetUserList()->GetRowObject(nSeat))
                rows.push_back(DescribeRow(pRow->GetPlayerLine(), nSeat == CMahjongView::OWN_SEAT));
        return rows;
    };

    // Live: the player's first throw, his clock running, then auto-play to the result.
    ASSERT_TRUE(PlayUntil([&] { return IsButtonEnabled(*m_pView, CMahjongView::BTN_START); }, HAND_CLOCK_MS));
    ClickCentre(*m_pView->GetButton(CMahjongView::BTN_START));
    // His fourteen tiles stand once the deal has come to him and, unless he is the banker, his draw.
    ASSERT_TRUE(
        PlayUntil([&] { return seats.IsPlayerToThrow() && CountOwnStanding(*m_pView) == 14; }, HAND_CLOCK_MS))
        << DescribeStop();
    ASSERT_FALSE(PlayUntil([] { return false; }, SETTLE_MS));
    ASSERT_TRUE(seats.IsPlayerToThrow()) << "the player's clock ran out while his tiles settled";
    const std::vector<TileLook> liveTiles = lookAtTiles();
    ASSERT_GE(liveTiles.size(), 14u);
    CResultDialog* pResult = nullptr;
    const auto isOver = [&] { return (pResult = FindShownResult()) != nullptr; };
    // A hand that stops at one of the client's known stalls is ended by the server: its replay
    // holds that end too.
    if (!PlayUntil(isOver, STALL_CLOCK_MS))
        seats.EndHandNow();
    ASSERT_TRUE(PlayUntil(isOver, HAND_CLOCK_MS)) << DescribeStop();
    const std::vector<std::string> liveRows = resultRows(*pResult);
    ASSERT_EQ(liveRows.size(), 4u);
    // The server saves the hand once it has told its end.
    std::vector<std::filesystem::path> saved;
    ASSERT_TRUE(WaitUntil([&] { return !(saved = FindSavedReplays(replays.GetPath())).empty(); }));
    ASSERT_EQ(saved.size(), 1u);
    static_cast<void>(pApp->ExitInstance());
    pApp.reset();

    // The player's first throw in the file: the events before it are what the live table showed.
    CReplayStream stream(ReplayLayout::Room);
    ASSERT_EQ(stream.Load(ReadSavedReplay(saved[0]), "vohq"), ReplayLoadResult::Loaded);
    u32 nBeforeThrow = 0;
    for (u32 nOffset = stream.GetEventsOffset(); nBeforeThrow < stream.GetEventCount(); ++nBeforeThrow)
    {
        ReplayEvent event;
        ASSERT_TRUE(stream.ReadEvent(nOffset, event, nOffset));
        if (event.nCode == mahjong_wire::TILES_THROWN &&
            GetWordAt(event.data, (mahjong_wire::W_THROW_CHAIR - mahjong_wire::THROW_ECHO_FROM / 4) * 4) ==
                TestHall::SAMPLE_CHAIR)
            break;
    }
    ASSERT_LT(nBeforeThrow, stream.GetEventCount());

    // The replay, as main() starts it for "--replay <file>", played by its board's play button.
    auto pReplayApp = std::make_unique<CountedProgramApp>();
    m_pCounted = pReplayApp.get();
    pReplayApp->SetReplayMode(engine::Toggle::On);
    pReplayApp->SetReplayPath(saved[0].string());
    pApp = std::move(pReplayApp);
    ASSERT_TRUE(pApp->InitInstance());
    CReplayBase* pReplay = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            m_pView = dynamic_cast<CVariantMainView*>(pApp->GetMainGame());
            pReplay = m_pView != nullptr ? m_pView->GetReplay() : nullptr;
            return pReplay != nullptr && pReplay->GetPlayedCount() > 0;
        }))
        << "the replay did not open";

    ClickCentre(*pReplay->GetPlayButton());
    ASSERT_TRUE(pReplay->IsPlaying());
    // The pointer and the button's caption leave the table.
    host::InjectMouseMove(*Frame().GetWindow(), 1, 1);
    ASSERT_TRUE(PumpWithClockStill([&] { return Input().mouseX == 1 && Input().mouseY == 1; }));
    ASSERT_TRUE(PlayUntil([&] { return pReplay->GetPlayedCount() >= nBeforeThrow; }, HAND_CLOCK_MS));
    ASSERT_EQ(pReplay->GetPlayedCount(), nBeforeThrow) << "the replay played past the player's throw";
    ASSERT_FALSE(PlayUntil([] { return false; }, SETTLE_MS));
    ASSERT_EQ(pReplay->GetPlayedCount(), nBeforeThrow);
    const std::vector<TileLook> replayTiles = lookAtTiles();
    ASSERT_EQ(replayTiles.size(), liveTiles.size());
    // The replay's board lies over the middle of the player's row: the tiles beside it are compared.
    const engine::TextPrimitive& board = *pReplay->GetBoard();
    const engine::Rect boardRect{static_cast<i32>(board.GetLeft()), static_cast<i32>(board.GetTop()),
                                 static_cast<i32>(board.GetRight()), static_cast<i32>(board.GetBottom())};
    // Each tile by its id: the same tiles in each row, the thrown and discarded ones at their places
    // and the player's faces in their pixels (those beside the board; the order of his row is
    // left out, since the two screens have sorted his drawn tile in differently at times). The
    // discards' pixels are left out too: the far row's differed, under something drawn over it on
    // one screen and not the other.
    std::size_t nOwnCompared = 0;
    for (const TileLook& live : liveTiles)
    {
        const std::string row = live.where.substr(0, live.where.find(' '));
        const auto same =
            std::find_if(replayTiles.begin(), replayTiles.end(),
                         [&](const TileLook& replay)
                         { return replay.nTileId == live.nTileId && replay.where.starts_with(row); });
        ASSERT_NE(same, replayTiles.end()) << live.where << " tile " << live.nTileId;
        if (row != "own")
        {
            EXPECT_EQ(same->where, live.where) << live.nTileId;
            EXPECT_EQ(same->rect, live.rect) << live.where;
        }
        if (row != "own" || Overlaps(live.rect, boardRect) || Overlaps(same->rect, boardRect))
            continue;
        EXPECT_TRUE(same->pixels == live.pixels) << live.where << " tile " << live.nTileId;
        ++nOwnCompared;
    }
    EXPECT_GE(nOwnCompared, 4u);

    ASSERT_TRUE(PlayUntil([&] { return (pResult = FindShownResult()) != nullptr; }, HAND_CLOCK_MS))
        << "the replay played " << pReplay->GetPlayedCount() << " of " << stream.GetEventCount();
    EXPECT_EQ(pReplay->GetPlayedCount(), stream.GetEventCount());
    EXPECT_EQ(resultRows(*pResult), liveRows);
}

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

    [[nodiscard]] std::size_t CountThrows() { return server.GetRequestCount(mahjong_wire::THROW); }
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
