// The declarations played by two clients at one table of the test server over real sockets, each
// in a real window on SDL's offscreen driver with the generated skins, on fixed walls: this
// process is the declaring player at chair 1, the other player at chair 3 is a process of its own
// (this program again, running the peer client below), and the computer seats fill chairs 0 and
// 2. The peer plays by itself and writes what its screen shows to a status file the test reads.
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "host/Files.h"
#include "host/Process.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/ResultCodes.h"
#include "tests/mahjong/MahjongScreenFixture.h"
#include "tests/mahjong/OwnRowLook.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/mahjong/MahjongTestStage.h"
#include "tests/variant/VariantStageFixture.h"
#include "tests/variant/VariantWindowApp.h"
#include "variant/HandJudge.h"
#include "variant/ResultDialog.h"
#include "variant/VariantGameData.h"
#include "variant/VariantMainView.h"
#include "variant/VariantPlayerBoard.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Named apart: the suite's unity batches share their anonymous namespace.
namespace declarations_window
{

constexpr u32 ROOM = 33;
constexpr u32 TABLE = 7;
constexpr i32 PLAYER = 1;
constexpr i32 PEER = 3;
constexpr i32 BANKER = 2;
constexpr i32 TIAN_JIAO_SECONDS = 10;
// The offer's late answer goes this long after the offer: t seconds and two.
constexpr u32 LATE_ANSWER_MS = (5 * TIAN_JIAO_SECONDS + 10) * 200;
constexpr u32 ACT_WAIT_MS = 15000;
constexpr u32 LONG_STEP_MS = 250;
constexpr u32 PEER_WAIT_MS = 120000;
constexpr int HAND_MOVES = 200;
// The label has popped up and faded out by then.
constexpr u32 LABEL_GONE_MS = 2500;
constexpr const char* PEER_PORT = "QV_PEER_PORT";
constexpr const char* PEER_STATUS = "QV_PEER_STATUS";
constexpr const char* PEER_STOP = "QV_PEER_STOP";
constexpr const char* PEER_TEST = "VariantPeerClient.DISABLED_PlaysAtTheTableUntilTold";

constexpr i32 T(i32 nFace, i32 nCopy = 0)
{
    return (nFace / 10) * 36 + nCopy * 9 + nFace % 10 - 1;
}

std::vector<i32> Copies(std::initializer_list<i32> faces, i32 nCopy)
{
    std::vector<i32> tiles;
    for (const i32 nFace : faces)
        tiles.push_back(T(nFace, nCopy));
    return tiles;
}

// The player's deal is ready on 15 and dances the 25 he draws; the peer's is not ready and holds
// a 15; the banker's throws first.
const std::vector<i32> PLAYER_HAND = Copies({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 15}, 0);
const std::vector<i32> PEER_HAND = Copies({1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 27}, 1);
const std::vector<i32> BANKER_HAND = Copies({2, 4, 6, 8, 12, 14, 16, 18, 22, 24, 26, 28, 29, 21}, 2);
constexpr i32 DANCE_TILE = T(25);
// The draws after the banker's throw: the player's, chair 0's, the peer's, the banker's, the
// player's again.
const std::vector<i32> DRAWS = {DANCE_TILE, T(26), T(29, 1), T(28, 1), T(19, 2)};
constexpr i32 SHOWN_FACE = 15;

// The view of either client, with the times and counts the tests read.
class PlayingView : public CVariantMainView
{
public:
    [[nodiscard]] CResultDialog* GetResultDialog() const { return m_pResultDialog; }
    int OnActionEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode == CMD_MJ_DELAYED_STEP)
            nOfferedAt = GetTime();
        return CVariantMainView::OnActionEvent(event);
    }
    int OnEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode == CMD_MJ_DRAWN_LANDED)
        {
            ++nDrawsLanded;
            nLandedAt = GetTime();
        }
        return CVariantMainView::OnEvent(event);
    }
    void OnGameStart() override
    {
        ++nGames;
        nOfferedAt = 0;
        CVariantMainView::OnGameStart();
    }
    [[nodiscard]] bool IsSorting() const { return m_sortRunning != 0; }

    u32 nOfferedAt = 0;
    u32 nLandedAt = 0;
    int nDrawsLanded = 0;
    int nGames = 0;
};

// The client window both processes open: the variant's view in the mahjong stage with the game's
// skins, its player seated at a chair of the test table's room.
class DeclarationsClientFixture : public VariantStageFixture
{
protected:
    void OpenAt(i32 nChair)
    {
        app.SitAt(TestMahjongTable::Config{}, nChair, ROOM, TABLE);
        m_pView = OpenVariantStage<PlayingView>(1366, 768);
        ASSERT_NE(m_pView, nullptr);
    }

    [[nodiscard]] PlayingView& View() { return *m_pView; }
    [[nodiscard]] CVariantGameData& Data() { return app.GetVariantData(); }
    [[nodiscard]] engine::Button* Declare(CVariantMainView::DeclareButton button)
    {
        return View().GetDeclareButton(button);
    }
    [[nodiscard]] CMahjongTile* OwnTile(i32 nTileId)
    {
        for (i32 i = 0; i < CMahjongView::ROW_PLACES; ++i)
            if (CMahjongTile* pTile = View().GetHandTile(CMahjongView::OWN_SEAT, i);
                pTile != nullptr && pTile->m_nTileId == nTileId && pTile->m_bOccupied != 0 &&
                pTile->IsShown())
                return pTile;
        return nullptr;
    }
    // The notifications that came, through the handler chain.
    void DeliverArrived()
    {
        MessageQueueTarget::Delivery delivery;
        while (owner.GetPendingCount() > 0 && owner.WaitDelivery(delivery, 0))
        {
            const std::span<const u8> data(delivery.pRecord->pData.get(), delivery.pRecord->nLength);
            (void)app.GetNotifyHandler()->OnNotify(delivery.pRecord->head.nCode, data);
            app.GetNotifyHandler()->AfterNotify(delivery.pRecord->head.nCode, data);
        }
    }

private:
    PlayingView* m_pView = nullptr; // owned by the object module
};

// ---------------------------------------------------------------------------------------------
// The peer client

// What the peer's screen shows, as lines of "name value".
struct PeerStatus
{
    std::map<std::string, i64> values;
    [[nodiscard]] i64 Get(const std::string& name) const
    {
        const auto it = values.find(name);
        return it != values.end() ? it->second : -1;
    }
};

class VariantPeerClient : public DeclarationsClientFixture
{
protected:
    void SetUp() override
    {
        DeclarationsClientFixture::SetUp();
        ASSERT_NE(std::getenv(PEER_PORT), nullptr);
        OpenAt(PEER);
        ASSERT_FALSE(HasFatalFailure());
        UseOwnConfigFolder();
        app.SetStandAloneFlag(engine::Toggle::Off);
        CGameConnection& connection = *app.GetConnection();
        connection.SetNotifyThread(&owner);
        connection.InitCrypt();
        u32 nProxyFailed = 0;
        ASSERT_TRUE(connection.ConnectServer(
            "", "127.0.0.1", static_cast<u16>(std::atoi(std::getenv(PEER_PORT))), nProxyFailed));
    }

    // The player's moves: every offer passed, the drawn tile thrown, the result closed.
    void Act()
    {
        for (const CMahjongView::ViewButton button : {CMahjongView::BTN_PASS})
            if (IsPressable(View().GetButton(button)))
                ClickCentre(*View().GetButton(button));
        const CMahjongTile* pDrawn = View().GetHandTile(CMahjongView::OWN_SEAT, 0);
        if (pDrawn != nullptr && View().HasDrawnTile(CMahjongView::OWN_SEAT) != 0 &&
            View().IsTianJiaoDone() != 0 && View().GetClockDirection() == CMahjongView::OWN_DIRECTION &&
            !View().IsSorting())
            ClickCentre(*pDrawn);
        if (const CResultDialog* pResult = View().GetResultDialog(); pResult != nullptr && pResult->IsShown())
            ClickCentre(*pResult->GetOkButton());
    }

    // The player's seat row as this screen shows it, and the forbidden faces in the own hand.
    void WriteStatus(const std::string& path)
    {
        const i32 nSeat = View().ChairToSeat(PLAYER);
        i64 nShown = 0;
        i64 nShownId = -1;
        for (i32 i = 0; i < CMahjongView::ROW_PLACES; ++i)
            if (const CMahjongTile* pTile = View().GetHandTile(nSeat, i);
                pTile != nullptr && pTile->m_nMeldKind == CVariantMainView::MELD_KIND_SHOWN &&
                pTile->m_bFaceUp != 0 && pTile->IsShown())
            {
                ++nShown;
                nShownId = pTile->m_nTileId;
            }
        i64 nForbiddenOwn = 0;
        i64 nForbiddenDimmed = 0;
        for (i32 i = 0; i < CMahjongView::ROW_PLACES; ++i)
        {
            const CMahjongTile* pTile = View().GetHandTile(CMahjongView::OWN_SEAT, i);
            if (pTile == nullptr || pTile->m_bOccupied == 0)
                continue;
            const bool bForbidden = std::ranges::any_of(
                Data().ForbiddenTiles(), [&](i32 nTile)
                { return nTile != -1 && CHandJudge::FaceOf(nTile) == CHandJudge::FaceOf(pTile->m_nTileId); });
            nForbiddenOwn += bForbidden ? 1 : 0;
            nForbiddenDimmed += bForbidden && pTile->m_bDimmed != 0 ? 1 : 0;
        }
        const u32 nOffered = View().nOfferedAt;
        if (IsPressable(Declare(CVariantMainView::DECLARE_TIAN_JIAO)))
            m_nTianJiaoSeenGame = View().nGames;
        std::ostringstream out;
        out << "games " << View().nGames << "\nshown " << nShown << "\nshown_id " << nShownId
            << "\nforbidden_own " << nForbiddenOwn << "\nforbidden_dimmed " << nForbiddenDimmed << "\ndraws "
            << View().nDrawsLanded << "\noffer_age "
            << (nOffered != 0 ? static_cast<i64>(Now() - nOffered) : -1) << "\ntian_jiao_seen_game "
            << m_nTianJiaoSeenGame << "\ndance_of_player " << Data().DanceFlags()[PLAYER] << "\nclock "
            << View().GetClockDirection() << "\ncountdown " << View().GetCountdown() << "\ndrawn "
            << View().HasDrawnTile(CMahjongView::OWN_SEAT) << "\npass_up "
            << (IsPressable(View().GetButton(CMahjongView::BTN_PASS)) ? 1 : 0) << "\npending "
            << View().GetPendingClaim() << "\ntian_jiao_done " << View().IsTianJiaoDone() << "\nsorting "
            << (View().IsSorting() ? 1 : 0) << "\nnow " << Now() << "\n";
        const std::string text = out.str();
        const std::string temporary = path + ".tmp";
        if (host::WriteWholeFile(temporary, std::span(reinterpret_cast<const u8*>(text.data()), text.size())))
            std::filesystem::rename(temporary, path);
    }

    int m_nTianJiaoSeenGame = 0;
};

TEST_F(VariantPeerClient, DISABLED_PlaysAtTheTableUntilTold)
{
    const std::string status = std::getenv(PEER_STATUS);
    const std::string stop = std::getenv(PEER_STOP);
    for (int i = 0; !std::filesystem::exists(stop); ++i)
    {
        DeliverArrived();
        // The peer's clock runs fast: its countdowns end soon however busy the machine is.
        Pass(LONG_STEP_MS);
        Act();
        WriteStatus(status);
        ASSERT_LT(i, 1000000) << "the test that started the peer never told it to stop";
    }
}

// ---------------------------------------------------------------------------------------------
// The player's side

class VariantDeclarationsWindowTest : public DeclarationsClientFixture
{
protected:
    void SetUp() override
    {
        DeclarationsClientFixture::SetUp();
        OpenAt(PLAYER);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(ConnectToServer());
        ASSERT_TRUE(m_peerServer.Start());
        StartPeer();
    }

    void TearDown() override
    {
        if (m_pTable)
            m_pTable->Detach();
        StopPeer();
        m_peerServer.Stop();
        DeclarationsClientFixture::TearDown();
    }

    // This program again, running the peer client at the second server.
    void StartPeer()
    {
        char szSelf[4096] = {};
        const ssize_t nLength = ::readlink("/proc/self/exe", szSelf, sizeof(szSelf) - 1);
        ASSERT_GT(nLength, 0);
        m_statusPath = m_folder.GetPath() + "/peer.status";
        m_stopPath = m_folder.GetPath() + "/peer.stop";
        setenv(PEER_PORT, std::to_string(m_peerServer.GetPort()).c_str(), 1);
        setenv(PEER_STATUS, m_statusPath.c_str(), 1);
        setenv(PEER_STOP, m_stopPath.c_str(), 1);
        const std::vector<std::string> arguments = {std::string("--gtest_filter=") + PEER_TEST,
                                                    "--gtest_also_run_disabled_tests", "--gtest_brief=1"};
        m_peer = host::StartProcess(std::string(szSelf, static_cast<std::size_t>(nLength)), arguments);
        unsetenv(PEER_PORT);
        ASSERT_NE(m_peer, 0);
        // The peer writes its status once it sits connected at the table.
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(m_statusPath); }, PEER_WAIT_MS))
            << "the peer client did not come";
    }

    void StopPeer()
    {
        if (m_peer == 0)
            return;
        std::ofstream(m_stopPath).put('\n');
        int nExitCode = -1;
        EXPECT_TRUE(host::WaitProcessExit(m_peer, CONDITION_WAIT_MS, nExitCode));
        EXPECT_EQ(nExitCode, 0) << "the peer client failed";
        m_peer = 0;
    }

    [[nodiscard]] std::string PeerStatusText() const
    {
        std::ifstream in(m_statusPath);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    [[nodiscard]] PeerStatus ReadPeer() const
    {
        PeerStatus status;
        std::ifstream in(m_statusPath);
        std::string name;
        i64 nValue = 0;
        while (in >> name >> nValue)
            status.values[name] = nValue;
        return status;
    }

    // The hand on the fixed wall, told to both clients.
    void StartHand()
    {
        if (m_pTable)
        {
            m_pTable->Detach();
            m_pTable.reset();
        }
        TestMahjongTable::Config config;
        config.nRoomId = ROOM;
        config.nTableNumber = TABLE;
        config.nClientChair = PLAYER;
        config.nSecondClientChair = PEER;
        config.bTianJiao = true;
        for (config.nSeed = 1; TestMahjongTable::DealtBanker(config) != BANKER; ++config.nSeed)
            ASSERT_LT(config.nSeed, 200u);
        std::array<std::vector<i32>, TestMahjongTable::CHAIRS> hands{};
        hands[PLAYER] = PLAYER_HAND;
        hands[PEER] = PEER_HAND;
        hands[BANKER] = BANKER_HAND;
        config.wall = TestMahjongTable::DealingWall(config, hands, DRAWS);
        ASSERT_EQ(config.wall.size(), 108u);
        m_pTable = std::make_unique<TestMahjongTable>(config);
        m_pTable->Attach(server);
        m_pTable->AttachSecond(m_peerServer);
        m_nDelivered = 0;
        m_nGame = View().nGames + 1;
        ASSERT_TRUE(m_pTable->StartHand());
        Deliver();
        ASSERT_TRUE(PassUntil([&] { return View().nOfferedAt != 0 && !View().IsSorting(); }))
            << "the deal did not settle";
    }

    void Deliver()
    {
        ASSERT_TRUE(DeliverSentNotifications(*m_pTable, owner, *app.GetNotifyHandler(), m_nDelivered));
    }
    template <class Condition>
    bool PassUntil(Condition condition, u32 nWaitMs = ACT_WAIT_MS, u32 nStepMs = PASS_MS)
    {
        return PassDelivering(*m_pTable, m_nDelivered, condition, nWaitMs, nStepMs);
    }
    // What the peer does comes in its own time: this screen only takes what it is told, its own
    // clock standing still.
    template <class Condition>
    bool WaitForPeer(Condition condition)
    {
        return PumpUntil(
            [&] {
                return DeliverSentNotifications(*m_pTable, owner, *app.GetNotifyHandler(), m_nDelivered) &&
                       condition();
            },
            PEER_WAIT_MS);
    }
    [[nodiscard]] std::vector<TestGameServer::Request> Requests(TestGameServer& from, u32 nCode)
    {
        std::vector<TestGameServer::Request> found;
        for (TestGameServer::Request& request : from.GetRequests())
            if (request.nCode == nCode)
                found.push_back(std::move(request));
        return found;
    }
    [[nodiscard]] static u32 WordOf(const std::vector<u8>& bytes, std::size_t nOffset)
    {
        u32 nWord = 0;
        if (nOffset + 4 <= bytes.size())
            std::memcpy(&nWord, bytes.data() + nOffset, 4);
        return nWord;
    }

    // The hand is played until my drawn tile is in place 0 on my turn: the computer seats step,
    // the peer plays by itself, I pass every offer and draw at the countdown's end.
    void PlayToMyTurn()
    {
        for (int i = 0; i < HAND_MOVES; ++i)
        {
            Deliver();
            ASSERT_FALSE(m_pTable->IsHandOver());
            if (m_pTable->IsChairToAct(PLAYER) && !m_pTable->IsClientToDraw() &&
                !m_pTable->IsClientToAnswer())
            {
                ASSERT_TRUE(PassUntil([&] { return View().HasDrawnTile(CMahjongView::OWN_SEAT) != 0; }));
                return;
            }
            if (m_pTable->IsClientToDraw())
                ASSERT_TRUE(
                    PassUntil([&] { return !m_pTable->IsClientToDraw(); }, ACT_WAIT_MS, LONG_STEP_MS));
            else if (m_pTable->IsClientToAnswer())
            {
                ASSERT_TRUE(PassUntil([&] { return IsPressable(View().GetButton(CMahjongView::BTN_PASS)); }));
                ClickCentre(*View().GetButton(CMahjongView::BTN_PASS));
                ASSERT_TRUE(PassUntil([&] { return !m_pTable->IsClientToAnswer(); }));
            }
            else if (m_pTable->IsChairToAct(PEER))
                ASSERT_TRUE(
                    WaitForPeer([&] { return !m_pTable->IsChairToAct(PEER) || m_pTable->IsHandOver(); }))
                    << "the peer did not act; its screen:\n"
                    << PeerStatusText();
            else
                ASSERT_TRUE(m_pTable->Step());
        }
        FAIL() << "my turn never came";
    }

    // The hand ends at once; each client closes its result, and the next hand may start.
    void EndHand()
    {
        m_pTable->EndHandNow();
        ASSERT_TRUE(PassUntil(
            [&]
            {
                const CResultDialog* pResult = View().GetResultDialog();
                return pResult != nullptr && pResult->IsShown();
            }));
        ClickCentre(*View().GetResultDialog()->GetOkButton());
        ASSERT_TRUE(PassUntil([&] { return !View().GetResultDialog()->IsShown(); }));
    }

    // The peer's deal answered no at once; its offer never showed.
    void ExpectThePeerAnsweredAtOnce()
    {
        ASSERT_TRUE(WaitForPeer([&] { return m_pTable->GetTianJiaoAnswers()[PEER] != -1; }));
        EXPECT_EQ(m_pTable->GetTianJiaoAnswers()[PEER], 0);
        EXPECT_NE(ReadPeer().Get("tian_jiao_seen_game"), static_cast<i64>(m_nGame));
    }

    // The choice of a ready discard: my click on the tile that leaves it, held as a dance.
    void DanceTheDrawnTile()
    {
        CMahjongTile* pTile = OwnTile(DANCE_TILE);
        ASSERT_NE(pTile, nullptr);
        const std::size_t nDances = Requests(server, REQ_TIAOWU).size();
        ClickCentre(*pTile);
        ASSERT_TRUE(PassUntil([&] { return Requests(server, REQ_TIAOWU).size() > nDances; }));
        ExpectTheChoice();
    }

    void ExpectTheChoice()
    {
        ASSERT_TRUE(PassUntil([&] { return IsPressable(Declare(CVariantMainView::DECLARE_SING)); }));
        EXPECT_TRUE(IsPressable(Declare(CVariantMainView::DECLARE_DANCE_AUTO)));
        EXPECT_TRUE(Declare(CVariantMainView::DECLARE_DANCE_HAND)->IsShown());
        EXPECT_FALSE(Declare(CVariantMainView::DECLARE_DANCE_HAND)->IsInteractive());
        EXPECT_TRUE(IsPressable(Declare(CVariantMainView::DECLARE_PASS)));
        EXPECT_EQ(m_pTable->GetPendingDance(PLAYER), DANCE_TILE);
        EXPECT_EQ(WordOf(Requests(server, REQ_TIAOWU).back().data, 104), static_cast<u32>(DANCE_TILE));
    }

    // The last throw the server took from me: its kind, length and shown faces.
    void ExpectTheThrow(u32 nKind, std::size_t nBytes, const std::map<i32, u32>& shown)
    {
        ASSERT_TRUE(PassUntil([&] { return m_pTable->GetPendingDance(PLAYER) == -1; }));
        const std::vector<TestGameServer::Request> throws = Requests(server, REQ_THROW_TILES);
        ASSERT_FALSE(throws.empty());
        const std::vector<u8>& data = throws.back().data;
        ASSERT_EQ(data.size(), nBytes);
        EXPECT_EQ(WordOf(data, 84), nKind);
        EXPECT_EQ(WordOf(data, 104), static_cast<u32>(DANCE_TILE));
        for (i32 nFace = 0; nFace < 64 && nBytes == DANCE_THROW_BYTES_SENT; ++nFace)
        {
            const auto it = shown.find(nFace);
            EXPECT_EQ(WordOf(data, 360 + 4 * static_cast<std::size_t>(nFace)),
                      it != shown.end() ? it->second : 0u)
                << "face " << nFace;
        }
        EXPECT_EQ(m_pTable->GetMalformedCount(), 0u);
        EXPECT_EQ(m_pTable->GetRefusedCount(), 0u);
    }

    // My next turn is played for me: the drawn tile goes two clock ticks after it came.
    void ExpectMyTurnPlayedForMe(u32 nCode)
    {
        PlayToMyTurn();
        ASSERT_FALSE(HasFatalFailure());
        const u32 nLanded = Now();
        const std::size_t nBefore = Requests(server, nCode).size();
        ASSERT_TRUE(PassUntil([&] { return Requests(server, nCode).size() > nBefore; }, 6000));
        // The declared chair acts on every second tick of the clock.
        EXPECT_LE(Now() - nLanded, 2300u);
    }

    static constexpr std::size_t DANCE_THROW_BYTES_SENT = 616;

    TestGameServer m_peerServer;
    std::unique_ptr<TestMahjongTable> m_pTable;
    std::size_t m_nDelivered = 0;
    int m_nGame = 0;
    ScratchFolder m_folder;
    std::string m_statusPath;
    std::string m_stopPath;
    host::ProcessId m_peer = 0;
};

// My ready deal shows the tian-jiao choice while the peer's unready one answers no at once; my
// hand stays still until the last answer; my offer left alone sends "too late" t + 2 seconds
// after it, the peer's answered one never. Then a ready discard opens the choice, my hand-picked
// dance reaches the server with its faces, and the dancer's shown tile lies face up in both
// windows, its face dimmed in the peer's hand, and is placed once across a refresh; the danced
// chair then plays by itself.
TEST_F(VariantDeclarationsWindowTest, TianJiaoLeftAloneThenAHandPickedDance)
{
    StartHand();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(PassUntil([&] { return IsPressable(Declare(CVariantMainView::DECLARE_TIAN_JIAO)); }));
    EXPECT_TRUE(IsPressable(Declare(CVariantMainView::DECLARE_TIAN_JIAO_PASS)));
    ExpectThePeerAnsweredAtOnce();
    // The server refuses the answer my countdown gives; the offer stays open.
    m_pTable->QueueScriptedAnswer(REQ_TIAN_JIAO, {229999, {}, 0, false});
    EXPECT_EQ(View().IsTianJiaoDone(), 0);
    const std::size_t nThrows = Requests(server, REQ_THROW_TILES).size();
    ClickCentre(*OwnTile(PLAYER_HAND[3]));
    ClickCentre(*OwnTile(PLAYER_HAND[3]));
    EXPECT_EQ(Requests(server, REQ_THROW_TILES).size(), nThrows) << "a tile went before every answer was in";
    u32 nLateAt = 0;
    ASSERT_TRUE(PassUntil(
        [&]
        {
            if (nLateAt == 0 && Requests(server, REQ_TIAN_JIAO).size() >= 2)
                nLateAt = Now();
            return m_pTable->GetTianJiaoAnswers()[PLAYER] != -1;
        },
        LATE_ANSWER_MS + 2000));
    const std::vector<TestGameServer::Request> mine = Requests(server, REQ_TIAN_JIAO);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(WordOf(mine[0].data, 36), 0u);
    EXPECT_EQ(WordOf(mine[1].data, 36), 2u);
    EXPECT_GE(nLateAt - View().nOfferedAt, LATE_ANSWER_MS);
    EXPECT_LE(nLateAt - View().nOfferedAt, LATE_ANSWER_MS + 200);
    EXPECT_EQ(m_pTable->GetTianJiaoAnswers()[PLAYER], 2);
    ASSERT_TRUE(PassUntil([&] { return View().IsTianJiaoDone() != 0; }));
    // The peer's late answer never went: its one request is its no.
    ASSERT_TRUE(
        WaitForPeer([&] { return ReadPeer().Get("offer_age") > static_cast<i64>(LATE_ANSWER_MS + 1000); }));
    const std::vector<TestGameServer::Request> peers = Requests(m_peerServer, REQ_TIAN_JIAO);
    ASSERT_EQ(peers.size(), 1u);
    EXPECT_EQ(WordOf(peers[0].data, 36), 0u);

    PlayToMyTurn();
    ASSERT_FALSE(HasFatalFailure());
    DanceTheDrawnTile();
    ASSERT_FALSE(HasFatalFailure());
    ClickCentre(*OwnTile(T(SHOWN_FACE)));
    ASSERT_TRUE(PassUntil([&] { return IsPressable(Declare(CVariantMainView::DECLARE_DANCE_HAND)); }));
    ClickCentre(*Declare(CVariantMainView::DECLARE_DANCE_HAND));
    ExpectTheThrow(6, DANCE_THROW_BYTES_SENT, {{SHOWN_FACE, 1}});
    ASSERT_FALSE(HasFatalFailure());
    // My shown tile stands first in my row, face up.
    const CMahjongTile* pShown = View().GetHandTile(CMahjongView::OWN_SEAT, 1);
    ASSERT_NE(pShown, nullptr);
    EXPECT_EQ(pShown->m_nTileId, T(SHOWN_FACE));
    EXPECT_EQ(pShown->m_nMeldKind, CVariantMainView::MELD_KIND_SHOWN);
    EXPECT_EQ(m_pTable->GetDeclared(PLAYER).nDance, 1);
    // The peer's screen: my shown tile face up in my row, its 15 dimmed.
    ASSERT_TRUE(WaitForPeer([&] { return ReadPeer().Get("dance_of_player") == 1; }));
    PeerStatus peer = ReadPeer();
    EXPECT_EQ(peer.Get("shown"), 1);
    EXPECT_EQ(CHandJudge::FaceOf(static_cast<i32>(peer.Get("shown_id"))), SHOWN_FACE);
    EXPECT_EQ(peer.Get("forbidden_own"), 1);
    EXPECT_EQ(peer.Get("forbidden_dimmed"), 1);

    // Both clients are given the table again; the peer places my shown tile once more, once.
    m_pTable->SendSnapshot();
    Deliver();
    const i64 nPeerDraws = peer.Get("draws");
    ExpectMyTurnPlayedForMe(REQ_THROW_TILES);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForPeer([&] { return ReadPeer().Get("draws") > nPeerDraws; }));
    peer = ReadPeer();
    EXPECT_EQ(peer.Get("shown"), 1);
    EXPECT_EQ(peer.Get("forbidden_dimmed"), peer.Get("forbidden_own"));
    EndHand();
}

// A declared tian jiao: its label pops over my seat and goes, the icon on my board stays; the
// declared chair plays by itself, its ready discard becomes the dance choice, and the sing reaches
// the server as a throw of kind 7.
TEST_F(VariantDeclarationsWindowTest, TianJiaoDeclaredThenASing)
{
    StartHand();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(PassUntil([&] { return IsPressable(Declare(CVariantMainView::DECLARE_TIAN_JIAO)); }));
    ExpectThePeerAnsweredAtOnce();
    engine::ImagePrimitive* pLabel = View().GetTianJiaoLabel(PLAYER);
    ASSERT_NE(pLabel, nullptr);
    engine::Point point;
    View().GetLabelPoint(point, CMahjongView::OWN_SEAT);
    ClickCentre(*Declare(CVariantMainView::DECLARE_TIAN_JIAO));
    // The label grows over my seat from its point to its picture's size...
    const engine::ResourceRecord picture = GetRoot().FindResource("天叫", 0);
    ASSERT_TRUE(PassUntil([&] { return pLabel->IsShown() && pLabel->GetWidth() >= picture.width; }));
    const auto [opaque, nOpaque] = MostOpaquePixel("天叫");
    const i32 dx = opaque.x - picture.width / 2;
    const i32 dy = opaque.y - picture.height / 2;
    u32 nAlpha = 0;
    const u32 nLabelColor = PictureAt(picture, dx, dy, nAlpha);
    EXPECT_EQ(pLabel->GetX(), point.x);
    EXPECT_EQ(pLabel->GetY(), point.y);
    EXPECT_TRUE(IsNearWithin(ScreenPixel(point.x + dx, point.y + dy), nLabelColor, 60))
        << std::hex << ScreenPixel(point.x + dx, point.y + dy) << " instead of " << nLabelColor;
    // ... and fades away.
    RunUntil(Now() + LABEL_GONE_MS);
    Deliver();
    EXPECT_LE(pLabel->GetAlpha(), 0.02);
    auto* pBoard = dynamic_cast<CVariantPlayerBoard*>(View().GetBoard(CMahjongView::OWN_SEAT));
    ASSERT_NE(pBoard, nullptr);
    ASSERT_NE(pBoard->GetTianJiaoIcon(), nullptr);
    ASSERT_TRUE(pBoard->GetTianJiaoIcon()->IsShown());
    EXPECT_TRUE(ExpectShows("tian jiao icon", View(), *pBoard->GetTianJiaoIcon(),
                            GetRoot().FindResource(CVariantPlayerBoard::TIAN_JIAO_ICON_PICTURE, 0)));
    EXPECT_EQ(m_pTable->GetDeclared(PLAYER).nTianJiao, 1);

    // Declared, my drawn tile goes by itself two ticks after it came, as the dance of a ready
    // discard; the choice is mine.
    ExpectMyTurnPlayedForMe(REQ_TIAOWU);
    ASSERT_FALSE(HasFatalFailure());
    ExpectTheChoice();
    ASSERT_FALSE(HasFatalFailure());
    ClickCentre(*Declare(CVariantMainView::DECLARE_SING));
    ExpectTheThrow(7, 108, {});
    EXPECT_EQ(m_pTable->GetDeclared(PLAYER).nSing, 1);
    EXPECT_EQ(Data().SangFlags()[PLAYER], 1);
    EndHand();
}

// The dance with the tiles chosen for me: only the tile that carries my wait is shown.
TEST_F(VariantDeclarationsWindowTest, AnAutomaticDanceShowsTheWait)
{
    StartHand();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(PassUntil([&] { return IsPressable(Declare(CVariantMainView::DECLARE_TIAN_JIAO_PASS)); }));
    ClickCentre(*Declare(CVariantMainView::DECLARE_TIAN_JIAO_PASS));
    ExpectThePeerAnsweredAtOnce();
    ASSERT_TRUE(PassUntil([&] { return View().IsTianJiaoDone() != 0; }));
    PlayToMyTurn();
    ASSERT_FALSE(HasFatalFailure());
    DanceTheDrawnTile();
    ASSERT_FALSE(HasFatalFailure());
    ClickCentre(*Declare(CVariantMainView::DECLARE_DANCE_AUTO));
    ExpectTheThrow(6, DANCE_THROW_BYTES_SENT, {{SHOWN_FACE, 1}});
    ASSERT_TRUE(WaitForPeer([&] { return ReadPeer().Get("shown") == 1; }));
    EndHand();
}

} // namespace declarations_window
