// The variant's main view inside the mahjong stage, in a real window with the generated skins,
// looking on at a chair of the test server's table over real sockets while the server's computer
// seats play a hand out: the boards, the laid-down hands in the game's own pictures and a ready
// mark as the screen shows them.
#include "engine/core/ResourceRecord.h"
#include "engine/objects/Control.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "host/Types.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/HallCommandLine.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"
#include "tests/mahjong/MahjongScreenFixture.h"
#include "tests/peers/mahjong/SentNotifications.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/mahjong/MahjongTestStage.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/variant/VariantStageFixture.h"
#include "tests/variant/VariantWindowApp.h"
#include "variant/ResultDialog.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace variant_view_window
{
namespace
{

constexpr u32 ROOM = 33;
constexpr u32 TABLE = 7;
constexpr i32 LOOKED_ON_CHAIR = 1;
constexpr int HAND_STEPS = 1000;
constexpr u32 DEAL_WAIT_MS = 10000;
constexpr u32 OPAQUE = 255;
// The board picture's frames (normal, hover, highlight), the grid its points are compared on, at
// least how many, and the tolerance of a turned picture's resampling.
constexpr i32 BOARD_FRAMES = 3;
constexpr i32 BOARD_GRID = 7;
constexpr i32 BOARD_INSET = 3;
constexpr int MIN_BOARD_POINTS = 20;
constexpr int BOARD_TOLERANCE = 12;
constexpr u32 WIN_SPARKLES_MS = 3000;

// The variant's view with the deal its play flow is to fill: at the start the dice roll and the
// rows are dealt after them, as the mahjong view deals; and the time the deal ended, when the
// dealt hands have settled and tian jiao is offered.
class DealingView : public CVariantMainView
{
public:
    [[nodiscard]] engine::Control* GetResultDialog() const { return m_pResultDialog; }
    [[nodiscard]] engine::ImagePrimitive* GetWinMark() const { return m_pHuPicture; }
    int OnActionEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode == CMD_MJ_DELAYED_STEP)
            nDealDoneAt = GetTime();
        return CVariantMainView::OnActionEvent(event);
    }

    u32 nDealDoneAt = 0;
};

// A screen's width and the laid-down pictures of its class: faces and backs.
struct Screen
{
    i32 nWidth;
    const char* pFaces;
    const char* pBacks;
};

class VariantViewWindowTest : public VariantStageFixture, public testing::WithParamInterface<Screen>
{
protected:
    void TearDown() override
    {
        if (m_pTable)
            m_pTable->Detach();
        MahjongScreenFixtureOf::TearDown();
    }

    // The mahjong stage of that size with the game's skins and the variant's view as its play
    // area; the client, looking on at a chair, connected to a table of the server.
    void StartTable(i32 nWidth, i32 nHeight)
    {
        TestMahjongTable::Config config;
        config.nRoomId = ROOM;
        config.nTableNumber = TABLE;
        config.nLookOnChair = LOOKED_ON_CHAIR;
        config.bTianJiao = true;
        app.LookOnAt(config, LOOKED_ON_CHAIR, ROOM, TABLE);
        m_pView = OpenVariantStage<DealingView>(nWidth, nHeight);
        ASSERT_NE(m_pView, nullptr);
        ASSERT_TRUE(ConnectToServer());
        m_pTable = std::make_unique<TestMahjongTable>(config);
        m_pTable->Attach(server);
    }

    void DeliverSent()
    {
        ASSERT_TRUE(DeliverSentNotifications(*m_pTable, owner, *app.GetNotifyHandler(), m_nDelivered));
        Pass();
    }

    // The server deals and its computer seats play every move until the hand is over, each
    // notification through the handler chain as the frame window hands it on.
    void PlayHandOut()
    {
        ASSERT_TRUE(m_pTable->StartHand());
        DeliverSent();
        const u32 nThrown = Now();
        while (m_pView->nDealDoneAt == 0 && Now() - nThrown < DEAL_WAIT_MS)
            Pass();
        ASSERT_NE(m_pView->nDealDoneAt, 0u) << "the deal did not end";
        for (int i = 0; i < HAND_STEPS && !m_pTable->IsHandOver(); ++i)
        {
            ASSERT_TRUE(m_pTable->Step()) << "no computer move due at step " << i;
            DeliverSent();
        }
        ASSERT_TRUE(m_pTable->IsHandOver());
        Pass();
    }

    // The point lies under one of the board's shown pictures, its dice, badge or mark, however
    // the board is turned.
    [[nodiscard]] static bool IsUnderBoardPart(const CMahjongPlayerBoard& board, double x, double y)
    {
        const std::array<const engine::EngineNode*, 3> parts{board.GetDiceCanvas(), board.GetBadge(),
                                                             board.GetMark()};
        return std::ranges::any_of(
            parts,
            [&](const engine::EngineNode* pPart)
            {
                if (pPart == nullptr || !pPart->IsShown())
                    return false;
                const double fReach =
                    std::max(pPart->GetRight() - pPart->GetLeft(), pPart->GetBottom() - pPart->GetTop()) / 2;
                return std::abs(x - pPart->GetX()) <= fReach && std::abs(y - pPart->GetY()) <= fReach;
            });
    }

    // The frame of the board picture the board drew: the one most of whose opaque points its
    // canvas kept (its texts cover the rest).
    [[nodiscard]] i32 DrawnBoardFrame(engine::TextPrimitive& body)
    {
        i32 nBest = 0;
        std::size_t nBestKept = 0;
        for (i32 nFrame = 0; nFrame < BOARD_FRAMES; ++nFrame)
        {
            const std::size_t nKept = KeptBoardPoints(body, nFrame).size();
            if (nKept > nBestKept)
            {
                nBest = nFrame;
                nBestKept = nKept;
            }
        }
        return nBest;
    }

    // The opaque points of the board picture's frame, as offsets from its centre, that the
    // board's canvas shows as they stand, on a grid.
    [[nodiscard]] std::vector<std::pair<i32, i32>> KeptBoardPoints(engine::TextPrimitive& body, i32 nFrame)
    {
        const engine::ResourceRecord picture =
            GetRoot().FindResource(CMahjongPlayerBoard::BOARD_PICTURE, nFrame);
        std::vector<std::pair<i32, i32>> points;
        for (i32 dy = -picture.height / 2 + BOARD_INSET; dy < picture.height / 2 - BOARD_INSET;
             dy += BOARD_GRID)
            for (i32 dx = -picture.width / 2 + BOARD_INSET; dx < picture.width / 2 - BOARD_INSET;
                 dx += BOARD_GRID)
            {
                u32 nAlpha = 0;
                const u32 nColor = PictureAt(picture, dx, dy, nAlpha);
                const i32 x = body.GetCanvasWidth() / 2 + dx;
                const i32 y = body.GetCanvasHeight() / 2 + dy;
                if (nAlpha == OPAQUE && body.GetPixelAlpha(x, y) == OPAQUE &&
                    CanvasColor(body.GetPixelColor(x, y)) == nColor)
                    points.emplace_back(dx, dy);
            }
        return points;
    }

    // Each seat's board shows the board picture, turned as the board is, at its points no tile
    // lies over.
    void ExpectTheBoards()
    {
        for (i32 nSeat = 0; nSeat < CMahjongView::SEAT_COUNT; ++nSeat)
        {
            SCOPED_TRACE(testing::Message() << "board of seat " << nSeat);
            CMahjongPlayerBoard* pBoard = m_pView->GetBoard(nSeat);
            ASSERT_NE(pBoard, nullptr);
            engine::TextPrimitive* pBody = pBoard->GetCanvas();
            ASSERT_NE(pBody, nullptr);
            ASSERT_TRUE(pBody->IsShown());
            const i32 nFrame = DrawnBoardFrame(*pBody);
            const engine::ResourceRecord picture =
                GetRoot().FindResource(CMahjongPlayerBoard::BOARD_PICTURE, nFrame);
            const double fTurn = pBody->GetAngle() * std::numbers::pi / 180.0;
            int nSeen = 0;
            for (const auto& [dx, dy] : KeptBoardPoints(*pBody, nFrame))
            {
                const double x = pBody->GetX() + dx * std::cos(fTurn) + dy * std::sin(fTurn);
                const double y = pBody->GetY() - dx * std::sin(fTurn) + dy * std::cos(fTurn);
                if (x < 0 || y < 0 || x >= GetRoot().GetScreenWidth() || y >= GetRoot().GetScreenHeight() ||
                    !IsUncovered(*m_pView, *pBody, x, y) || IsUnderBoardPart(*pBoard, x, y))
                    continue;
                u32 nAlpha = 0;
                const u32 nColor = PictureAt(picture, dx, dy, nAlpha);
                const u32 nShown =
                    ScreenPixel(static_cast<i32>(std::lround(x)), static_cast<i32>(std::lround(y)));
                EXPECT_TRUE(IsNearWithin(nShown, nColor, BOARD_TOLERANCE))
                    << dx << "," << dy << " at " << x << "," << y << ": " << std::hex << nShown
                    << " instead of " << nColor;
                ++nSeen;
            }
            EXPECT_GE(nSeen, MIN_BOARD_POINTS);
        }
    }

    // Every seat's hand lies down in the game's laid-down pictures of the screen's class, faces
    // or backs, and the screen shows them.
    void ExpectTheLaidDownHands(const std::string& faces, const std::string& backs)
    {
        std::array<int, CMahjongView::SEAT_COUNT> laid{};
        std::array<int, CMahjongView::SEAT_COUNT> seen{};
        for (const CMahjongTile* pTile : m_pView->GetTilePool())
        {
            if (pTile == nullptr || !pTile->IsShown() || pTile->m_nState != CMahjongTile::STATE_SHOWN ||
                pTile->GetBodyImage() == nullptr)
                continue;
            const std::string& name = pTile->GetPictureName();
            EXPECT_TRUE(name.starts_with(faces) || name.starts_with(backs)) << name;
            ASSERT_TRUE(pTile->m_nSide >= 0 && pTile->m_nSide < CMahjongView::SEAT_COUNT) << pTile->m_nSide;
            const auto nSide = static_cast<std::size_t>(pTile->m_nSide);
            ++laid[nSide];
            if (ExpectShows(name, *m_pView, *pTile, TilePicture(*pTile)))
                ++seen[nSide];
        }
        for (std::size_t nSide = 0; nSide < laid.size(); ++nSide)
        {
            EXPECT_GE(laid[nSide], 1) << "side " << nSide;
            EXPECT_GE(2 * seen[nSide], laid[nSide]) << "side " << nSide;
        }
    }

    // A player ready for the next hand, as the server tells it, through the handler chain: its
    // board's ready mark shows on the screen.
    void ExpectTheReadyMark(i32 nChair)
    {
        SCOPED_TRACE(testing::Message() << "ready mark of chair " << nChair);
        PlayerReadyNotice ready;
        ready.head.nChair = static_cast<u32>(nChair);
        const auto* pBytes = reinterpret_cast<const u8*>(&ready);
        const std::vector<u8> record(pBytes, pBytes + sizeof(ready));
        CGameNotifyHandler& handler = *app.GetNotifyHandler();
        ASSERT_TRUE(handler.OnNotify(NTF_PLAYER_READY, record));
        handler.AfterNotify(NTF_PLAYER_READY, record);
        Pass();
        const CMahjongPlayerBoard* pBoard = m_pView->GetBoard(m_pView->ChairToSeat(nChair));
        ASSERT_NE(pBoard, nullptr);
        const engine::ImagePrimitive* pMark = pBoard->GetMark();
        ASSERT_NE(pMark, nullptr);
        ASSERT_TRUE(pMark->IsShown());
        EXPECT_TRUE(
            ExpectShows("ready mark", *m_pView, *pMark,
                        GetRoot().FindResource(CMahjongPlayerBoard::READY_PICTURE, pMark->GetFrame())));
    }

    std::unique_ptr<TestMahjongTable> m_pTable;
    DealingView* m_pView = nullptr; // owned by the object module
    std::size_t m_nDelivered = 0;
};

// At 1024 pixels the play area beside the side panel is of the small class; at 1366 the hands
// lie down in the 1366 sets.
TEST_P(VariantViewWindowTest, TheServerPlaysAHandOutAndTheHandsLieDownInTheGamesPictures)
{
    const Screen& screen = GetParam();
    StartTable(screen.nWidth, 768);
    ASSERT_FALSE(HasFatalFailure());
    m_pView->UpdatePlayerBoards();
    Pass();
    PlayHandOut();
    ASSERT_FALSE(HasFatalFailure());
    // The hand's result shows over the table, and the last win's mark at its seat's anchor;
    // what lies under them is what this test reads.
    engine::Control* pResult = m_pView->GetResultDialog();
    ASSERT_NE(pResult, nullptr);
    EXPECT_TRUE(pResult->IsShown());
    pResult->Hide();
    pResult->Invalidate();
    if (engine::ImagePrimitive* pMark = m_pView->GetWinMark())
    {
        pMark->Hide();
        pMark->Invalidate();
    }
    // The win's sparkles rise and go.
    RunUntil(Now() + WIN_SPARKLES_MS);
    Pass();
    ExpectTheBoards();
    ExpectTheLaidDownHands(screen.pFaces, screen.pBacks);
    ExpectTheReadyMark(LOOKED_ON_CHAIR + 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, VariantViewWindowTest,
                         testing::Values(Screen{1024, "800_middle", "1366_deal"},
                                         Screen{1366, "1366_middle", "1366_back"}),
                         [](const testing::TestParamInfo<Screen>& info)
                         { return std::to_string(info.param.nWidth); });

} // namespace
} // namespace variant_view_window
