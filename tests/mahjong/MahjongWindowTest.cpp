#include "engine/core/Picture.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/SystemInfoBox.h"
#include "host/Types.h"
#include "mahjong/MahjongRecords.h"
#include "platform/frame/GameResultRecords.h"
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/peers/mahjong/SentNotifications.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireWords.h"
#include "tests/support/mahjong/RecordingMahjongView.h"
#include "tests/support/mahjong/StandInMahjongApp.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/support/window/CanvasInk.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Config = TestMahjongTable::Config;
using Notice = TestMahjongTable::Notice;

constexpr int HAND_STEPS = 1000;
constexpr u32 SETTLE_MS = 2000;

std::string Word(const Notice& notice, std::size_t nWord)
{
    return std::to_string(static_cast<i32>(GetWordAt(notice.data, 4 * nWord)));
}

// The reactions a notice of the table should reach the play area as, read on the table's own
// offsets; none for the codes the mahjong layer leaves to the frame (the hu notice).
std::vector<std::string> ExpectedReactions(const Notice& notice)
{
    using namespace mahjong_wire;
    switch (notice.nCode)
    {
    case GAME_START:
        return {"start"};
    case GAME_END:
        return {"end " + std::to_string(notice.data.size())};
    case TABLE_SNAPSHOT:
        return {"reset seats", "restore seats"};
    case TILES_THROWN:
    {
        // The echo from the request's table number on: chair at word 1, count at 20, tiles at 21.
        const std::size_t nCount = GetWordAt(notice.data, 80);
        std::string line = "thrown " + Word(notice, 1) + " " + std::to_string(nCount);
        for (std::size_t i = 0; i < nCount; ++i)
            line += " " + Word(notice, 21 + i);
        return {line + " flags " + Word(notice, W_ECHO_CLAIM_FLAGS + 3)};
    }
    case TILE_DRAWN:
        return {"drawn " + Word(notice, 0) + " " + Word(notice, 1) + " " + Word(notice, 2)};
    case PASS_DONE:
        return {"pass " + std::to_string(notice.data.size())};
    case WIN_CHANCE:
        return {"chance " + Word(notice, 0) + " " + Word(notice, 2) + " " + Word(notice, 4 + 3)};
    case PENG_DONE:
        return {"peng " + Word(notice, W_CHAIR) + " " + Word(notice, W_SOURCE) + " " + Word(notice, W_TILE)};
    case MING_GANG_DONE:
    case AN_GANG_DONE:
    case BU_GANG_DONE:
        return {"gang " + std::to_string(notice.nCode) + " " + Word(notice, W_CHAIR) + " " +
                Word(notice, W_SOURCE) + " " + Word(notice, W_TILE) + " " + Word(notice, 10)};
    case GAME_MESSAGE:
        return {"message " + Word(notice, W_MESSAGE_ID) + " " + Word(notice, W_MESSAGE_LENGTH)};
    default:
        return {};
    }
}

// The client of the stand-in game in a real window, with the game's skins, at the test
// server's mahjong table over real sockets; the play area is a recording view. The client's
// own moves go through its mahjong connection as the view would send them; the computer seats
// move when the test steps them, and each step's notifications reach the handler chain before
// the next.
class MahjongWindowTest : public StageFixtureOf<StandInMahjongApp>
{
protected:
    void TearDown() override
    {
        // The network error's relaunch would start a program as the application goes.
        app.SetRelaunchOnExit(engine::Toggle::Off);
        if (m_pTable)
            m_pTable->Detach();
        StageFixtureOf::TearDown();
    }

    void StartScreenWithView()
    {
        StartScreen();
        m_pView = AddScreen(std::make_unique<RecordingMahjongView>());
        ASSERT_NE(m_pView, nullptr);
        // Made at an idle table, the view reset its seats; the tests watch what follows.
        m_pView->calls.clear();
        app.pMainGame = m_pView;
        ASSERT_TRUE(ConnectToServer());
    }

    // A table of the stand-in's room on the server, the client seated at or looking on at its chair.
    TestMahjongTable& OpenTable(i32 nClientChair, i32 nLookOnChair, u32 nSeed)
    {
        if (m_pTable)
            m_pTable->Detach();
        m_config = Config{};
        m_config.nRoomId = StandInMahjongApp::ROOM;
        m_config.nTableNumber = StandInMahjongApp::TABLE;
        m_config.nClientChair = nClientChair;
        m_config.nLookOnChair = nLookOnChair;
        m_config.nSeed = nSeed;
        const bool bLookOn = nClientChair < 0;
        app.SitAt(bLookOn ? m_config.nOnlookerUserId
                          : m_config.userIds[static_cast<std::size_t>(nClientChair)],
                  bLookOn ? nLookOnChair : nClientChair, bLookOn ? engine::Toggle::On : engine::Toggle::Off);
        m_pTable = std::make_unique<TestMahjongTable>(m_config);
        m_pTable->Attach(server);
        m_nDelivered = 0;
        return *m_pTable;
    }

    // Every notification the table has sent so far goes through the handler chain, as the
    // frame window hands them on.
    void DeliverSent()
    {
        ASSERT_TRUE(DeliverSentNotifications(*m_pTable, owner, *app.GetNotifyHandler(), m_nDelivered));
        Pass();
    }

    // The client's move, as the view sends it: a pass on a chance, a draw, else a throw.
    void ClientMove()
    {
        CMahjongConnection& connection = app.gameConnection;
        const i32 nChair = m_config.nClientChair;
        std::string text;
        if (m_pTable->IsClientToAnswer())
        {
            PassRecord pass;
            pass.head = connection.MakeTableHead();
            pass.nSourceChair = m_pTable->GetThrower();
            pass.nTile = m_pTable->GetLastThrown();
            ASSERT_TRUE(connection.SendPass(text, pass));
            ASSERT_TRUE(WaitUntil([&] { return !m_pTable->IsClientToAnswer(); }));
            return;
        }
        if (m_pTable->IsClientToDraw())
        {
            DrawRecord draw;
            draw.head = connection.MakeTableHead();
            draw.nTableNo = draw.head.nTableNo;
            draw.nChair = draw.head.nChair;
            draw.nUserId = draw.head.nUserId;
            DrawReply reply;
            // A draw the wall has no tile for ends the hand.
            if (!connection.SendDraw(text, draw, reply))
            {
                ASSERT_TRUE(m_pTable->IsHandOver()) << text;
            }
            return;
        }
        ThrowRecord thrown;
        thrown.head = connection.MakeTableHead();
        thrown.nTableNo = thrown.head.nTableNo;
        thrown.nChair = thrown.head.nChair;
        thrown.nUserId = thrown.head.nUserId;
        thrown.nTileCount = 1;
        std::fill(std::begin(thrown.aTiles), std::end(thrown.aTiles), -1);
        thrown.aTiles[0] = m_pTable->SuggestThrow(nChair);
        u32 nResult = 0;
        ASSERT_TRUE(connection.SendThrow(text, thrown, nResult)) << text;
        ASSERT_EQ(nResult, mahjong_wire::RESULT_OK);
    }

    // The hand from its deal to its end, one move at a time.
    void PlayHand()
    {
        ASSERT_TRUE(m_pTable->StartHand());
        DeliverSent();
        for (int i = 0; i < HAND_STEPS && !m_pTable->IsHandOver(); ++i)
        {
            if (m_pTable->IsClientToAct())
                ClientMove();
            else
                ASSERT_TRUE(m_pTable->Step());
            DeliverSent();
            if (HasFatalFailure())
                return;
        }
        ASSERT_TRUE(m_pTable->IsHandOver());
    }

    [[nodiscard]] std::vector<std::string> ExpectedCalls() const
    {
        std::vector<std::string> expected;
        for (const Notice& notice : m_pTable->GetSentNotices())
        {
            for (std::string& line : ExpectedReactions(notice))
                expected.push_back(std::move(line));
        }
        return expected;
    }

    [[nodiscard]] CSystemInfoBox* FindBox()
    {
        for (u32 nId = GetStage().GetId(); nId < GetStage().GetId() + 5000; ++nId)
        {
            if (auto* pBox = dynamic_cast<CSystemInfoBox*>(GetObjects().FindObjectById(nId)))
                return pBox;
        }
        return nullptr;
    }

    RecordingMahjongView* m_pView = nullptr; // owned by the object module
    Config m_config;
    std::unique_ptr<TestMahjongTable> m_pTable;
    std::size_t m_nDelivered = 0;
};

TEST_F(MahjongWindowTest, SeatedThenLookingOnThePlayAreaHearsEveryReactionOfAHandInOrder)
{
    StartScreenWithView();
    struct Case
    {
        i32 nClientChair;
        i32 nLookOnChair;
        u32 nSeed;
    };
    u32 nGames = 0;
    for (const Case& c : {Case{1, -1, 3}, Case{-1, 2, 5}})
    {
        SCOPED_TRACE(testing::Message()
                     << "client chair " << c.nClientChair << " looking on at " << c.nLookOnChair);
        TestMahjongTable& table = OpenTable(c.nClientChair, c.nLookOnChair, c.nSeed);
        m_pView->calls.clear();
        const std::size_t nEarlierRequests = server.GetRequests().size();
        PlayHand();
        if (HasFatalFailure())
            return;
        table.SendSnapshot();
        DeliverSent();
        EXPECT_EQ(m_pView->calls, ExpectedCalls());
        ASSERT_FALSE(m_pView->calls.empty());
        EXPECT_EQ(m_pView->calls.front(), "start");
        const auto thrown =
            std::count_if(m_pView->calls.begin(), m_pView->calls.end(),
                          [](const std::string& line) { return line.starts_with("thrown "); });
        EXPECT_GE(thrown, 4);
        // Seated, the client threw its own tiles through its connection.
        const std::vector<TestGameServer::Request> requests = server.GetRequests();
        const auto nOwnThrows =
            std::count_if(requests.begin() + static_cast<std::ptrdiff_t>(nEarlierRequests), requests.end(),
                          [](const TestGameServer::Request& r) { return r.nCode == REQ_THROW_TILES; });
        EXPECT_EQ(nOwnThrows > 0, c.nClientChair >= 0);
        EXPECT_EQ(table.GetMalformedCount(), 0u);
        EXPECT_EQ(table.GetRefusedCount(), 0u);

        // The table data kept the records; the frame took the results; no game is played.
        const std::vector<Notice> sent = table.GetSentNotices();
        EXPECT_EQ(app.gameData.GetStartRecord(), sent.front().data);
        EXPECT_EQ(app.gameData.GetEndRecord().size(), StandInTableData::END_BYTES);
        EXPECT_EQ(app.gameData.GetSnapshot(), sent.back().data);
        EXPECT_FALSE(app.IsGamePlaying());
        const RoundHistory& history = app.GetRoundHistoryRecord();
        EXPECT_EQ(history.nGameCount, ++nGames);
        i32 nTotal = 0;
        for (i32 nChair = 0; nChair < TestMahjongTable::CHAIRS; ++nChair)
            nTotal += history.nTotals[nChair];
        EXPECT_EQ(nTotal, 0) << "the hands' scores sum to zero";
    }
}

TEST_F(MahjongWindowTest, APostedGameMessageComesBackRelayed)
{
    StartScreenWithView();
    (void)OpenTable(0, -1, 1);
    const std::vector<u8> chair = LittleWords({0});
    EXPECT_EQ(app.gameConnection.PostGameMessage(GAME_MESSAGE_AUTO_PLAY_ON, chair, ReplyWait::No), 0u);
    ASSERT_TRUE(WaitUntil([&] { return m_pTable->GetSentCount() == 1; }));
    DeliverSent();
    EXPECT_EQ(m_pView->calls, (std::vector<std::string>{"message 19840329 4"}));
    EXPECT_EQ(app.gameHandler.GetLastWord(), GAME_MESSAGE_AUTO_PLAY_ON);
}

TEST_F(MahjongWindowTest, ANetworkErrorDrawsItsBoxAndAsksForARelaunch)
{
    StartScreenWithView();
    GetScreenStage().bShowBoxes = true;
    app.OnNetworkError();
    EXPECT_EQ(m_pView->calls, (std::vector<std::string>{"clear", "refresh"}));
    EXPECT_TRUE(app.IsRelaunchOnExit());
    ASSERT_EQ(GetScreenStage().boxes.size(), 1u);
    const ShownBox& shown = GetScreenStage().boxes.front();
    EXPECT_EQ(shown.kind, "gameover");
    EXPECT_EQ(shown.text, CMahjongApp::NETWORK_ERROR_TEXT);
    EXPECT_EQ(shown.nCountdown, CMahjongApp::NETWORK_ERROR_COUNTDOWN);

    RunUntil(Now() + SETTLE_MS);
    CSystemInfoBox* pBox = FindBox();
    ASSERT_NE(pBox, nullptr);
    const engine::Button* pOk = pBox->GetOkButton();
    ASSERT_NE(pOk, nullptr);
    const engine::ResourceRecord record = pBox->FindResource("系统信息框_确定", 0);
    engine::Picture face;
    face.SetRecord(record);
    EXPECT_TRUE(
        engine::test::IsNear(PresentedPixel(static_cast<i32>(pOk->GetX()), static_cast<i32>(pOk->GetY()) - 8),
                             CanvasColor(face.GetPixelColor(record.width / 2, record.height / 2 - 8))));
    // The box's text is written in dark ink.
    const engine::TextPrimitive* pText = pBox->GetTextBlock();
    ASSERT_NE(pText, nullptr);
    EXPECT_GT(engine::test::CountInk(*pText).nDark, 0);
}

} // namespace
