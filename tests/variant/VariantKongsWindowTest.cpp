// The kongs paid at once in a real window with the generated skins, inside the mahjong stage,
// against the test server over real sockets, on walls dealt as the test says: a kong of mine and
// one of a computer seat show every chair's payment in its panel over its seat, the rain over the
// kong's seat, the lines in the chat that the server's payments make and the kong laid down.
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "host/TextFormat.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/mahjong/MahjongScreenFixture.h"
#include "tests/mahjong/OwnRowLook.h"
#include "tests/peers/mahjong/SentNotifications.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/mahjong/MahjongTestStage.h"
#include "tests/support/stage/ChatLineRecorder.h"
#include "tests/variant/VariantStageFixture.h"
#include "tests/variant/VariantWindowApp.h"
#include "variant/ResultDialog.h"
#include "variant/VariantGameData.h"
#include "variant/VariantMainView.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace variant_kongs_window
{
namespace
{

using Config = TestMahjongTable::Config;
constexpr u32 ROOM = 33;
constexpr u32 TABLE = 7;
constexpr i32 MY_CHAIR = 1;
constexpr u32 ACT_WAIT_MS = 12000;
constexpr i32 MELD_KONG = 2;

constexpr i32 T(i32 nFace, i32 nCopy = 0)
{
    return (nFace / 10) * 36 + nCopy * 9 + nFace % 10 - 1;
}

// Four 5s beside singles that make nothing.
const std::vector<i32> FOUR_FIVES = {T(5),  T(5, 1), T(5, 2), T(5, 3), T(1),  T(9),  T(11),
                                     T(13), T(17),   T(19),   T(21),   T(23), T(27), T(29)};

// The view with its result dialog opened to the test.
class KongsWindowView : public CVariantMainView
{
public:
    [[nodiscard]] CResultDialog* GetResultDialog() const { return m_pResultDialog; }
};

class VariantKongsWindowTest : public VariantStageFixture
{
protected:
    void TearDown() override
    {
        if (m_pTable)
            m_pTable->Detach();
        MahjongScreenFixtureOf::TearDown();
    }

    void Open()
    {
        app.SitAt(Config{}, MY_CHAIR, ROOM, TABLE);
        TestStageOptions options{.packages = {}, .bGameSkins = true};
        options.makeSidePanel = [this]
        {
            auto pChat = std::make_unique<ChatLineRecorder>();
            m_pChat = pChat.get();
            return pChat;
        };
        m_pView = OpenVariantStage<KongsWindowView>(1366, 768, options);
        ASSERT_NE(m_pView, nullptr);
        ASSERT_NE(m_pChat, nullptr);
        ASSERT_TRUE(ConnectToServer());
    }

    // A hand for silver whose banker passes the test holds the four 5s (or the hands given), the
    // others what the wall deals them; computer seats kong whenever they may.
    void StartHand(bool bMineIsBanker, std::array<std::vector<i32>, TestMahjongTable::CHAIRS> hands = {})
    {
        Config config;
        config.nRoomId = ROOM;
        config.nTableNumber = TABLE;
        config.nClientChair = MY_CHAIR;
        config.bSilver = true;
        config.bTianJiao = true;
        config.play = TestMahjongTable::ComputerPlay::Claiming;
        for (config.nSeed = 1; config.nSeed < 100; ++config.nSeed)
            if ((TestMahjongTable::DealtBanker(config) == MY_CHAIR) == bMineIsBanker)
                break;
        m_nBanker = TestMahjongTable::DealtBanker(config);
        ASSERT_EQ(m_nBanker == MY_CHAIR, bMineIsBanker);
        if (std::ranges::all_of(hands, [](const std::vector<i32>& hand) { return hand.empty(); }))
            hands[static_cast<std::size_t>(m_nBanker)] = FOUR_FIVES;
        config.wall = TestMahjongTable::DealingWall(config, hands, {});
        ASSERT_EQ(config.wall.size(), 108u);
        DealPassingTianJiao(config);
        m_pChat->lines.clear();
    }

    // The table of the config deals; a ready deal is offered tian jiao and the player lets it pass.
    void DealPassingTianJiao(const Config& config)
    {
        m_pTable = std::make_unique<TestMahjongTable>(config);
        m_pTable->Attach(server);
        m_nDelivered = 0;
        ASSERT_TRUE(m_pTable->StartHand());
        ASSERT_TRUE(PassUntil(
            [&]
            {
                if (const engine::Button* pPass =
                        m_pView->GetDeclareButton(CVariantMainView::DECLARE_TIAN_JIAO_PASS);
                    IsPressable(pPass))
                    ClickCentre(*pPass);
                return m_pView->IsTianJiaoDone() != 0;
            }))
            << "the deal did not end";
    }

    template <class Condition>
    bool PassUntil(Condition condition, u32 nWaitMs = ACT_WAIT_MS)
    {
        return PassDelivering(*m_pTable, m_nDelivered, condition, nWaitMs, PASS_MS);
    }

    [[nodiscard]] i32 CountKongTiles(i32 nSeat) const
    {
        i32 nTiles = 0;
        for (i32 i = 0; i < CMahjongView::ROW_PLACES; ++i)
            if (const CMahjongTile* pTile = m_pView->GetHandTile(nSeat, i);
                pTile != nullptr && pTile->m_nMeldKind == MELD_KONG)
                ++nTiles;
        return nTiles;
    }

    // The chat of a kong as the server's payments make it: the title with each gain, then every
    // loss, at the table's stake.
    [[nodiscard]] std::vector<std::string> ExpectedLines(const std::array<i32, 4>& payments,
                                                         const char* pszTitle = "下雨:\r\n")
    {
        const long long nStake = app.GetVariantData().GetBaseSilver();
        std::vector<std::string> lines;
        for (const i32 nPayment : payments)
        {
            if (nPayment <= 0)
                continue;
            lines.emplace_back(pszTitle);
            lines.push_back(
                host::FormatText("<c=16711680>%-16s<c=0> +%lld两\r\n", "player", nPayment * nStake));
        }
        for (const i32 nPayment : payments)
            if (nPayment < 0)
                lines.push_back(
                    host::FormatText("<c=16711680>%-16s<c=0> %lld两\r\n", "player", nPayment * nStake));
        lines.emplace_back("\r\n");
        return lines;
    }

    // A tile, the wind, the rain or a claim button lies over the point in front of the panel.
    [[nodiscard]] bool IsCovered(const engine::EngineNode& panel, i32 x, i32 y) const
    {
        if (!IsUncovered(*m_pView, panel, x, y))
            return true;
        const std::array<const engine::EngineNode*, 7> fronts = {m_pView->GetWindImage(),
                                                                 m_pView->GetRainImage(),
                                                                 m_pView->GetButton(CMahjongView::BTN_PASS),
                                                                 m_pView->GetButton(CMahjongView::BTN_HU),
                                                                 m_pView->GetButton(CMahjongView::BTN_GANG),
                                                                 m_pView->GetButton(CMahjongView::BTN_PENG),
                                                                 m_pView->GetButton(CMahjongView::BTN_CHI)};
        return std::ranges::any_of(fronts,
                                   [&](const engine::EngineNode* pFront)
                                   {
                                       // A picture centred on a half pixel reaches a pixel past its edges.
                                       return pFront != nullptr && pFront->IsShown() &&
                                              pFront->GetZ() >= panel.GetZ() && x >= pFront->GetLeft() - 1 &&
                                              x <= pFront->GetRight() && y >= pFront->GetTop() - 1 &&
                                              y <= pFront->GetBottom();
                                   });
    }

    // Each chair's payment shows in its panel over its seat, as the screen draws it: the sign's
    // most opaque point is on the screen where the panel holds it; the rain over the kong's seat.
    void ExpectPaymentsShown(const std::array<i32, 4>& payments, i32 nKongSeat, bool bRain = true)
    {
        for (i32 nSeat = 0; nSeat < CMahjongView::SEAT_COUNT; ++nSeat)
        {
            SCOPED_TRACE(testing::Message() << "seat " << nSeat);
            const i32 nPayment = payments[static_cast<std::size_t>(m_pView->SeatToChair(nSeat))];
            engine::TextPrimitive* pPanel = m_pView->GetDepositBacks()[static_cast<std::size_t>(nSeat)];
            ASSERT_NE(pPanel, nullptr);
            ASSERT_EQ(pPanel->IsShown(), nPayment != 0);
            // The wind's frames reach past its node over the panel of the seat it blows at.
            if (nPayment == 0 || (!bRain && nSeat == nKongSeat))
                continue;
            const engine::ResourceRecord sign = m_pView->FindResource(nPayment > 0 ? "正号" : "负号", 0);
            ASSERT_GT(sign.width, 0);
            bool bCompared = false;
            for (i32 y = 0; y < sign.height && !bCompared; ++y)
                for (i32 x = 0; x < sign.width && !bCompared; ++x)
                {
                    const i32 sx = static_cast<i32>(pPanel->GetLeft()) + 5 + x;
                    const i32 sy = static_cast<i32>(pPanel->GetTop()) + 28 + y;
                    if (pPanel->GetPixelAlpha(5 + x, 28 + y) < 250 || IsCovered(*pPanel, sx, sy))
                        continue;
                    const u32 nBgr = pPanel->GetPixelColor(5 + x, 28 + y);
                    const u32 nRgb = ((nBgr >> 16) & 0xFF) | (nBgr & 0xFF00) | ((nBgr & 0xFF) << 16);
                    EXPECT_TRUE(IsNearWithin(ScreenPixel(sx, sy), nRgb, 40))
                        << std::hex << ScreenPixel(sx, sy) << " for " << nRgb << " at " << std::dec << sx
                        << "," << sy;
                    bCompared = true;
                }
            EXPECT_TRUE(bCompared) << "the sign left no opaque point";
        }
        const engine::ImagePrimitive* pRain = bRain ? m_pView->GetRainImage() : m_pView->GetWindImage();
        ASSERT_NE(pRain, nullptr);
        EXPECT_TRUE(pRain->IsShown());
        engine::Point label;
        m_pView->GetLabelPoint(label, nKongSeat);
        if (nKongSeat == CMahjongView::OWN_SEAT)
            label.y -= 50;
        EXPECT_EQ(static_cast<i32>(pRain->GetX()), label.x);
        EXPECT_EQ(static_cast<i32>(pRain->GetY()), label.y);
    }

    KongsWindowView* m_pView = nullptr;  // owned by the object module
    ChatLineRecorder* m_pChat = nullptr; // owned by the stage
    std::unique_ptr<TestMahjongTable> m_pTable;
    std::size_t m_nDelivered = 0;
    i32 m_nBanker = -1;
};

// My concealed kong by a click on the gang button: the server's payments in every panel and the
// chat, the rain over my seat and my four 5s laid down.
TEST_F(VariantKongsWindowTest, MyConcealedKongIsPaidOnTheScreen)
{
    Open();
    StartHand(true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(PassUntil([&] { return IsButtonEnabled(*m_pView, CMahjongView::BTN_GANG); }))
        << "no kong offered";
    ClickCentre(*m_pView->GetButton(CMahjongView::BTN_GANG));
    ASSERT_TRUE(PassUntil([&] { return CountKongTiles(CMahjongView::OWN_SEAT) == 4; }))
        << "no kong laid down";
    Pass();
    const std::array<i32, 4> payments = m_pTable->GetLastKongPayments();
    EXPECT_GT(payments[MY_CHAIR], 0);
    EXPECT_EQ(m_pChat->lines, ExpectedLines(payments));
    ExpectPaymentsShown(payments, CMahjongView::OWN_SEAT);
    EXPECT_EQ(m_pTable->GetMalformedCount(), 0u);
}

// A computer seat's concealed kong told over the socket: the same panels, lines and rain over its
// seat, its kong laid down in its row.
TEST_F(VariantKongsWindowTest, AComputerSeatsConcealedKongIsPaidOnTheScreen)
{
    Open();
    StartHand(false);
    ASSERT_FALSE(HasFatalFailure());
    const i32 nSeat = m_pView->ChairToSeat(m_nBanker);
    ASSERT_TRUE(m_pTable->Step());
    ASSERT_TRUE(PassUntil([&] { return CountKongTiles(nSeat) == 4; })) << "no kong laid down";
    Pass();
    const std::array<i32, 4> payments = m_pTable->GetLastKongPayments();
    EXPECT_GT(payments[static_cast<std::size_t>(m_nBanker)], 0);
    EXPECT_EQ(m_pChat->lines, ExpectedLines(payments));
    ExpectPaymentsShown(payments, nSeat);
}

// My throw of the fourth 5 claimed by the computer seat that holds three: its exposed kong paid
// on the screen with the wind over its seat.
TEST_F(VariantKongsWindowTest, AComputerSeatsExposedKongOnMyThrowIsPaidOnTheScreen)
{
    Open();
    constexpr i32 KONGER = 3;
    std::array<std::vector<i32>, TestMahjongTable::CHAIRS> hands{};
    hands[MY_CHAIR] = {T(5, 3), T(1),  T(9),  T(11), T(13), T(17), T(19),
                       T(21),   T(23), T(27), T(29), T(3),  T(7),  T(15)};
    hands[KONGER] = {T(5), T(5, 1), T(5, 2)};
    StartHand(true, hands);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(
        PassUntil([&] { return CountOwnStanding(*m_pView) == m_pTable->GetHeldTiles(MY_CHAIR).size(); }));
    for (int i = 0; i < 10; ++i)
        Pass();
    CMahjongTile* pFive = FindOwnTile(*m_pView, T(5, 3));
    ASSERT_NE(pFive, nullptr);
    ClickCentre(*pFive);
    ASSERT_TRUE(PassUntil([&] { return m_pTable->GetLastThrown() == T(5, 3); })) << "not thrown";
    ASSERT_TRUE(m_pTable->Step());
    const i32 nSeat = m_pView->ChairToSeat(KONGER);
    ASSERT_TRUE(PassUntil([&] { return CountKongTiles(nSeat) == 4; })) << "no kong laid down";
    Pass();
    const std::array<i32, 4> payments = m_pTable->GetLastKongPayments();
    EXPECT_GT(payments[KONGER], 0);
    EXPECT_EQ(m_pChat->lines, ExpectedLines(payments, "刮风（明杠）:\r\n"));
    ExpectPaymentsShown(payments, nSeat, false);
}

// My exposed kong on the banker's throw: the tile a computer seat throws is the one the heuristic
// chooses, and I hold the other three of its face; the gang button makes the kong, paid on the
// screen with the wind over my seat.
TEST_F(VariantKongsWindowTest, MyExposedKongOnAComputerSeatsThrowIsPaidOnTheScreen)
{
    Open();
    const std::vector<i32> bankerHand = {T(1),  T(2),  T(3), T(11),   T(12), T(13),    T(21),
                                         T(22), T(23), T(7), T(7, 1), T(17), T(17, 1), T(29)};
    Config probe;
    probe.nRoomId = ROOM;
    probe.nTableNumber = TABLE;
    probe.nClientChair = MY_CHAIR;
    for (probe.nSeed = 1; probe.nSeed < 100 && TestMahjongTable::DealtBanker(probe) == MY_CHAIR;
         ++probe.nSeed)
    {
    }
    const i32 nBanker = TestMahjongTable::DealtBanker(probe);
    std::array<std::vector<i32>, TestMahjongTable::CHAIRS> hands{};
    hands[static_cast<std::size_t>(nBanker)] = bankerHand;
    probe.wall = TestMahjongTable::DealingWall(probe, hands, {});
    TestMahjongTable prober(probe);
    ASSERT_TRUE(prober.StartHand());
    const i32 thrown = prober.SuggestThrow(nBanker);
    std::vector<i32>& mine = hands[MY_CHAIR];
    for (i32 nCopy = 0; nCopy < 4; ++nCopy)
    {
        const i32 other = thrown / 36 * 36 + nCopy * 9 + thrown % 9;
        if (other != thrown && std::ranges::find(bankerHand, other) == bankerHand.end())
            mine.push_back(other);
    }
    ASSERT_EQ(mine.size(), 3u) << "the banker throws " << thrown;
    StartHand(false, hands);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(m_nBanker, nBanker);
    ASSERT_TRUE(m_pTable->Step());
    ASSERT_EQ(m_pTable->GetLastThrown(), thrown);
    ASSERT_TRUE(PassUntil([&] { return IsButtonEnabled(*m_pView, CMahjongView::BTN_GANG); }))
        << "no kong offered";
    ClickCentre(*m_pView->GetButton(CMahjongView::BTN_GANG));
    ASSERT_TRUE(PassUntil([&] { return CountKongTiles(CMahjongView::OWN_SEAT) == 4; }))
        << "no kong laid down";
    Pass();
    const std::array<i32, 4> payments = m_pTable->GetLastKongPayments();
    EXPECT_GT(payments[MY_CHAIR], 0);
    EXPECT_EQ(m_pChat->lines, ExpectedLines(payments, "刮风（明杠）:\r\n"));
    ExpectPaymentsShown(payments, CMahjongView::OWN_SEAT, false);
    EXPECT_EQ(m_pTable->GetMalformedCount(), 0u);
}

// The client on auto-play plays whole hands by itself against the three computer seats, which
// choose by the same scoring: every request it sends is whole and taken, and each hand's scores
// sum to zero.
TEST_F(VariantKongsWindowTest, OnAutoPlayTheClientPlaysWholeHands)
{
    Open();
    for (u32 nSeed = 1; nSeed <= 3; ++nSeed)
    {
        SCOPED_TRACE(testing::Message() << "seed " << nSeed);
        if (m_pTable)
            m_pTable->Detach();
        Config config;
        config.nRoomId = ROOM;
        config.nTableNumber = TABLE;
        config.nClientChair = MY_CHAIR;
        config.nSeed = nSeed;
        config.bTianJiao = true;
        DealPassingTianJiao(config);
        ASSERT_FALSE(HasFatalFailure());
        // Auto-play stays on from the hand before.
        if (m_pView->IsAutoPlay() == 0)
            m_pView->ToggleAutoPlay();
        ASSERT_TRUE(PassUntil([&] { return m_pView->IsAutoPlay() != 0; })) << "auto-play not on";
        for (int nMove = 0; nMove < 600 && !m_pTable->IsHandOver(); ++nMove)
        {
            if (!m_pTable->IsClientToAct())
            {
                ASSERT_TRUE(m_pTable->Step());
                Pass();
                continue;
            }
            const std::size_t nSent = m_pTable->GetSentCount();
            ASSERT_TRUE(PassUntil([&] { return m_pTable->IsHandOver() || m_pTable->GetSentCount() > nSent; },
                                  ACT_WAIT_MS * 3))
                << "the client did not play";
        }
        ASSERT_TRUE(m_pTable->IsHandOver());
        EXPECT_EQ(m_pTable->GetMalformedCount(), 0u);
        EXPECT_EQ(m_pTable->GetRefusedCount(), 0u);
        const std::array<i32, TestMahjongTable::CHAIRS> scores = m_pTable->GetScores();
        EXPECT_EQ(scores[0] + scores[1] + scores[2] + scores[3], 0);
        ASSERT_TRUE(PassUntil([&] { return m_nDelivered == m_pTable->GetSentCount(); }));
        // The result's OK prepares the next hand.
        const CResultDialog* pDialog = nullptr;
        ASSERT_TRUE(PassUntil(
            [&]
            {
                pDialog = m_pView->GetResultDialog();
                return pDialog != nullptr && pDialog->IsShown();
            }));
        ClickCentre(*pDialog->GetOkButton());
        ASSERT_TRUE(PassUntil([&] { return !pDialog->IsShown(); })) << "OK did not close";
    }
}

} // namespace
} // namespace variant_kongs_window
