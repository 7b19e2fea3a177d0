// The variant's view around the hands, in a real window with the generated skins against the test
// server over real sockets, engine time driven by the test: the change-table button and the table
// it moves the player to, the countdown that closes an idle seat with the hall told, and the
// game-info board with the revealed wall tile.
#include "engine/core/ResourceRecord.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "host/Messages.h"
#include "host/Types.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "platform/frame/SidePanelCommands.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/RuntimeFolderScope.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireWords.h"
#include "tests/support/mahjong/MahjongTestStage.h"
#include "tests/support/stage/ChatLineRecorder.h"
#include "tests/variant/VariantStageFixture.h"
#include "variant/VariantGameData.h"
#include "variant/VariantMainView.h"
#include "variant/VariantPlayerBoard.h"
#include "variant/VariantRecords.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace variant_table_change_window
{
namespace
{

constexpr u32 ROOM = 33;
constexpr u32 TABLE = 7;
constexpr i32 MY_CHAIR = 1;
constexpr u32 CONFIG_CHANGE_TABLE = 0x40;
constexpr u32 CONFIG_2 = 0x2;
constexpr const char* WARN_10S = "<c=255>如果您在 10 秒内未点击开始，游戏将自动关闭！\r\n";
constexpr const char* WARN_5S = "<c=255>如果您在 5 秒内未点击开始，游戏将自动关闭！\r\n";
// The countdown's steps are looked at this close before and after their time.
constexpr u32 STEP_MARGIN_MS = 100;
constexpr u32 LONG_PASS_MS = 250;
constexpr u32 FADE_WAIT_MS = 3000;

// The mahjong stage that keeps the confirmation boxes it shows.
class BoxStage : public MahjongTestStage
{
public:
    BoxStage() : MahjongTestStage(TestStageOptions{.packages = {}, .bGameSkins = true}) {}

    int ShowConfirmBox(std::string_view text, const engine::EngineEvent* pOkEvent,
                       const engine::EngineEvent* pCancelEvent, int nCountdown, u32 nStyle,
                       std::string_view emote) override
    {
        boxes.push_back({std::string(text), nStyle});
        return MahjongTestStage::ShowConfirmBox(text, pOkEvent, pCancelEvent, nCountdown, nStyle, emote);
    }

    struct Box
    {
        std::string text;
        u32 nStyle = 0;
    };
    std::vector<Box> boxes;
};

// The view with the board's parts at hand.
class BoardView : public CVariantMainView
{
public:
    [[nodiscard]] engine::TextPrimitive* GetJokerPicture() const { return m_pInfoJokerTile; }
};

class VariantTableChangeWindowTest : public VariantStageFixture
{
protected:
    void SetUp() override
    {
        VariantStageFixture::SetUp();
        ASSERT_TRUE(hall.Start());
    }

    void TearDown() override
    {
        VariantStageFixture::TearDown();
        hall.Stop();
    }

    // Me at my chair (or looking on at it) in a room of that configuration, the hall's window
    // known, the chat kept, connected to the server.
    void Open(u32 nConfig, bool bLookOn = false, i32 nHeight = 768)
    {
        TestMahjongTable::Config config;
        if (bLookOn)
            app.LookOnAt(config, MY_CHAIR, ROOM, TABLE);
        else
            app.SitAt(config, MY_CHAIR, ROOM, TABLE);
        app.SetRoomConfig(nConfig);
        app.GetCommandLineFields().nHallWindow = hall.GetToken();
        auto pStage = std::make_unique<BoxStage>();
        m_pStage = pStage.get();
        StartStageOf(1024, nHeight, std::move(pStage));
        if (engine::EngineNode* pOld = m_pStage->FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        m_pStage->SetMainGame(std::make_unique<BoardView>());
        m_pView = m_pStage->FindChildNamed<BoardView>(FRAME_NAME_MAIN_GAME);
        ASSERT_NE(m_pView, nullptr);
        app.pMainGame = m_pView;
        m_pChat = m_pStage->AddObject(std::make_unique<ChatLineRecorder>());
        app.pSidePanel = m_pChat;
        m_pStage->Layout();
        Pass();
        ASSERT_TRUE(ConnectToServer());
    }

    // The boards as the entry to an idle table leaves them: the countdown starts now.
    u32 EnterIdleTable()
    {
        m_pView->UpdatePlayerBoards();
        return Pass();
    }

    // Long passes until close to the time: a step of the countdown starts when the pass after
    // the last one runs, so only the short ones near the steps keep their times exact.
    void RunTo(u32 nTime)
    {
        while (Now() + LONG_PASS_MS < nTime)
            Pass(LONG_PASS_MS);
        while (Now() < nTime)
            Pass();
    }

    // The requests of a code the server has taken, once it has taken at least nAtLeast or the wait
    // has run out: what the client sends crosses a socket to the server's thread.
    [[nodiscard]] std::size_t CountRequests(u32 nCode, std::size_t nAtLeast = 0)
    {
        std::size_t nCount = 0;
        const auto count = [&]
        {
            const std::vector<TestGameServer::Request> requests = server.GetRequests();
            nCount = static_cast<std::size_t>(std::ranges::count_if(
                requests, [&](const TestGameServer::Request& r) { return r.nCode == nCode; }));
            return nCount >= nAtLeast;
        };
        static_cast<void>(WaitUntil(count));
        return nCount;
    }

    [[nodiscard]] std::size_t CountExitReports() const
    {
        const std::vector<TestHall::Received> received = hall.GetReceived();
        return static_cast<std::size_t>(std::ranges::count_if(
            received, [](const TestHall::Received& r)
            { return r.nMessage == host::WM_COPYDATA && r.nKind == COPYDATA_EXIT_REPORT; }));
    }

    // The next notification the server sent, through the client's handler chain.
    void DeliverNext(u32 nCode)
    {
        MessageQueueTarget::Delivery delivery;
        ASSERT_TRUE(owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
        ASSERT_EQ(delivery.pRecord->head.nCode, nCode);
        const std::span<const u8> data(delivery.pRecord->pData.get(), delivery.pRecord->nLength);
        (void)app.GetNotifyHandler()->OnNotify(nCode, data);
        Pass();
    }

    [[nodiscard]] bool IsEnabled(const engine::Button* pButton) const
    {
        return pButton != nullptr && pButton->IsShown() && pButton->IsInteractive();
    }

    // A player record of the table the server moves me to.
    [[nodiscard]] static TablePlayerRecord Player(u32 nUserId, u32 nChair)
    {
        TablePlayerRecord player;
        player.nUserId = nUserId;
        player.nChair = nChair;
        player.nTableNo = TABLE + 1;
        SetTextField(player.szNickname, "换桌");
        return player;
    }

    RuntimeFolderScope runtime;
    TestHall hall;
    BoxStage* m_pStage = nullptr;        // owned by the object module
    BoardView* m_pView = nullptr;        // owned by the object module
    ChatLineRecorder* m_pChat = nullptr; // owned by the object module
};

// Seated at an idle table of a room with bit 0x40 and not 0x2: the chat warns at 50 and 55 s,
// and at 60 s the client leaves the table: the hall gets its report and the window is asked to
// close, once.
TEST_F(VariantTableChangeWindowTest, AnIdleSeatIsWarnedTwiceThenLeavesAndTellsTheHall)
{
    Open(CONFIG_CHANGE_TABLE);
    const u32 nStart = EnterIdleTable();
    EXPECT_TRUE(m_pView->GetChangeTableButton()->IsShown());
    EXPECT_TRUE(m_pView->IsAutoCloseRunning());
    const struct
    {
        u32 nAt;
        std::vector<std::string> lines;
    } steps[] = {{50000, {WARN_10S}}, {55000, {WARN_10S, WARN_5S}}};
    for (const auto& step : steps)
    {
        RunTo(nStart + step.nAt - STEP_MARGIN_MS);
        EXPECT_EQ(m_pChat->lines.size(), step.lines.size() - 1) << step.nAt;
        RunTo(nStart + step.nAt + STEP_MARGIN_MS);
        EXPECT_EQ(m_pChat->lines, step.lines) << step.nAt;
    }
    RunTo(nStart + 60000 - STEP_MARGIN_MS);
    EXPECT_EQ(CountRequests(REQ_LEAVE_TABLE), 0u);
    RunTo(nStart + 60000 + STEP_MARGIN_MS);
    EXPECT_EQ(CountRequests(REQ_LEAVE_TABLE, 1), 1u);
    TestHall::Received report;
    ASSERT_TRUE(hall.WaitFor(host::WM_COPYDATA, COPYDATA_EXIT_REPORT, report, CONDITION_WAIT_MS));
    HallExitReport fields;
    ASSERT_EQ(report.bytes.size(), sizeof(fields));
    std::memcpy(&fields, report.bytes.data(), sizeof(fields));
    EXPECT_EQ(static_cast<i32>(fields.nUserId), app.GetMyUserId());
    EXPECT_EQ(fields.nChair, static_cast<u32>(MY_CHAIR));
    EXPECT_TRUE(app.IsLeaving());
    RunPosted();
    EXPECT_EQ(GetWindow().nCloseRequests, 1);
    EXPECT_FALSE(m_pView->IsAutoCloseRunning());
    RunTo(Now() + 10000);
    EXPECT_EQ(CountRequests(REQ_LEAVE_TABLE, 1), 1u);
    EXPECT_EQ(CountExitReports(), 1u);
}

// The server refuses the leave with its text: the text shows in the two-button box, the client
// stays, nothing is reported.
TEST_F(VariantTableChangeWindowTest, ARefusedLeaveShowsTheServersTextAndTheSeatStays)
{
    Open(CONFIG_CHANGE_TABLE);
    server.SetAnswer(REQ_LEAVE_TABLE, {ERR_LEAVE_WAIT_RANDOM_TABLE, LittleWords({12}), 0, false});
    const u32 nStart = EnterIdleTable();
    RunTo(nStart + 61000);
    EXPECT_EQ(CountRequests(REQ_LEAVE_TABLE, 1), 1u);
    ASSERT_EQ(m_pStage->boxes.size(), 1u);
    EXPECT_EQ(m_pStage->boxes[0].nStyle, 5u);
    EXPECT_EQ(m_pStage->boxes[0].text, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 12 秒钟才能离开。");
    RunPosted();
    EXPECT_EQ(GetWindow().nCloseRequests, 0);
    EXPECT_FALSE(app.IsLeaving());
    EXPECT_EQ(CountExitReports(), 0u);
}

// The start button pressed after the first warning ends the countdown: no second warning, no
// leave.
TEST_F(VariantTableChangeWindowTest, StartingAfterTheFirstWarningEndsTheCountdown)
{
    Open(CONFIG_CHANGE_TABLE);
    const u32 nStart = EnterIdleTable();
    RunTo(nStart + 52000);
    ASSERT_EQ(m_pChat->lines, std::vector<std::string>{WARN_10S});
    ClickCentre(*m_pView->GetButton(CMahjongView::BTN_START));
    EXPECT_EQ(CountRequests(REQ_READY, 1), 1u);
    EXPECT_FALSE(m_pView->IsAutoCloseRunning());
    RunTo(nStart + 70000);
    EXPECT_EQ(m_pChat->lines, std::vector<std::string>{WARN_10S});
    EXPECT_EQ(CountRequests(REQ_LEAVE_TABLE), 0u);
}

// No countdown for an onlooker, in a room without bit 0x40 or with bit 0x2, or while a game is
// played; a game that starts between the steps ends them too.
TEST_F(VariantTableChangeWindowTest, TheCountdownRunsOnlyForAnIdleSeatInTheRightRoom)
{
    Open(CONFIG_CHANGE_TABLE);
    struct Case
    {
        const char* pszName;
        u32 nConfig;
        u32 nLookOn;
        bool bPlaying;
    };
    const Case cases[] = {{"onlooker", CONFIG_CHANGE_TABLE, 1, false},
                          {"without 0x40", 0, 0, false},
                          {"with 0x2", CONFIG_CHANGE_TABLE | CONFIG_2, 0, false},
                          {"in a game", CONFIG_CHANGE_TABLE, 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        app.SetRoomConfig(c.nConfig);
        app.GetCommandLineFields().nLookOn = c.nLookOn;
        if (c.bPlaying)
            app.SetGamePlaying();
        else
            app.ClearGamePlaying();
        m_pView->StartAutoCloseCountdown();
        EXPECT_FALSE(m_pView->IsAutoCloseRunning());
        RunTo(Now() + 61000);
        EXPECT_TRUE(m_pChat->lines.empty());
    }
    app.SetRoomConfig(CONFIG_CHANGE_TABLE);
    app.GetCommandLineFields().nLookOn = 0;
    app.ClearGamePlaying();
    const u32 nStart = EnterIdleTable();
    RunTo(nStart + 52000);
    app.SetGamePlaying();
    RunTo(nStart + 70000);
    EXPECT_EQ(m_pChat->lines, std::vector<std::string>{WARN_10S});
    EXPECT_EQ(CountRequests(REQ_LEAVE_TABLE), 0u);
}

// Two presses of the change-table button within three seconds ask once; the button comes back
// after 3000 ms; in a game it asks nothing. The server's answer seats me at its other table:
// the other boards take its players, the ready chair is marked, the start button shows and the
// countdown runs again.
TEST_F(VariantTableChangeWindowTest, TheButtonAsksOnceInThreeSecondsAndTheNewTableFillsTheBoards)
{
    Open(CONFIG_CHANGE_TABLE);
    TestGameServer::OtherTable other;
    other.nTableNo = TABLE + 1;
    other.nMyChair = MY_CHAIR;
    other.players = {Player(7000, 0), Player(static_cast<u32>(app.GetMyUserId()), MY_CHAIR), Player(7002, 2)};
    other.chairFlags[2] = 0x2;
    server.SetOtherTable(other);
    static_cast<void>(EnterIdleTable());
    for (i32 nChair = 0; nChair < 4; ++nChair)
        m_pView->GetBoard(m_pView->ChairToSeat(nChair))->SetChair(nChair);
    engine::Button* pButton = m_pView->GetChangeTableButton();
    ASSERT_TRUE(IsEnabled(pButton));

    ClickCentre(*pButton);
    const u32 nPressed = Now();
    EXPECT_EQ(CountRequests(REQ_CHANGE_TABLE, 1), 1u);
    EXPECT_FALSE(pButton->IsInteractive());
    EXPECT_FALSE(m_pView->IsAutoCloseRunning());
    DeliverNext(NTF_TABLE_CHANGED);
    ClickCentre(*pButton);
    EXPECT_EQ(CountRequests(REQ_CHANGE_TABLE, 1), 1u);

    EXPECT_EQ(app.GetTableNo(), TABLE + 1);
    const CVariantGameData& data = app.GetVariantData();
    for (i32 nChair = 0; nChair < 4; ++nChair)
    {
        SCOPED_TRACE(nChair);
        const CMahjongPlayerBoard* pBoard = m_pView->GetBoard(m_pView->ChairToSeat(nChair));
        ASSERT_NE(pBoard, nullptr);
        EXPECT_EQ(pBoard->GetChair(), nChair == 3 ? -1 : nChair);
        EXPECT_EQ(data.IsChairReady(nChair), nChair == 2);
        EXPECT_EQ(pBoard->GetMark() != nullptr && pBoard->GetMark()->IsShown(), nChair == 2);
    }
    EXPECT_TRUE(m_pView->GetButton(CMahjongView::BTN_START)->IsShown());
    EXPECT_TRUE(m_pView->IsAutoCloseRunning());

    RunTo(nPressed + CVariantMainView::CHANGE_TABLE_PAUSE_MS - STEP_MARGIN_MS);
    EXPECT_FALSE(pButton->IsInteractive());
    RunTo(nPressed + CVariantMainView::CHANGE_TABLE_PAUSE_MS + STEP_MARGIN_MS);
    EXPECT_TRUE(IsEnabled(pButton));

    app.SetGamePlaying();
    ClickCentre(*pButton);
    EXPECT_EQ(CountRequests(REQ_CHANGE_TABLE, 1), 1u);
}

// A damaged table change: a count of 9 in a record that holds two entries, one of them naming
// chair 7: only chair 0's board is taken, nothing is read past the record.
TEST_F(VariantTableChangeWindowTest, ADamagedTableChangeTakesOnlyTheChairsItHolds)
{
    Open(CONFIG_CHANGE_TABLE);
    for (i32 nChair = 0; nChair < 4; ++nChair)
        m_pView->GetBoard(m_pView->ChairToSeat(nChair))->SetChair(nChair);
    TestGameServer::OtherTable other;
    other.nTableNo = TABLE + 1;
    other.nMyChair = MY_CHAIR;
    // Chair 7's flag word would be the first entry's user id, which has the ready bit.
    other.players = {Player(7002, 0), Player(7007, 7)};
    other.chairFlags = {0x2, 0, 0, 0x2, 0x2, 0x2, 0x2, 0x2, 0x2, 0x2, 0x2, 0x2};
    std::vector<u8> record =
        TestGameServer::MakeTableChangedRecord(static_cast<u32>(app.GetMyUserId()), ROOM, other);
    SetWordAt(record, 16, 9);
    static_cast<void>(app.GetNotifyHandler()->OnNotify(NTF_TABLE_CHANGED, record));
    const CVariantGameData& data = app.GetVariantData();
    for (i32 nChair = 0; nChair < 4; ++nChair)
    {
        SCOPED_TRACE(nChair);
        EXPECT_EQ(m_pView->GetBoard(m_pView->ChairToSeat(nChair))->GetChair(),
                  nChair == 0 || nChair == MY_CHAIR ? nChair : -1);
        EXPECT_EQ(data.IsChairReady(nChair), nChair == 0);
    }
    EXPECT_FALSE(data.IsChairReady(7));
    EXPECT_TRUE(m_pView->IsAutoCloseRunning());
}

// A changed player record takes the declaration icons off its chair's board; a record naming a
// chair outside the table changes no board.
TEST_F(VariantTableChangeWindowTest, AChangedPlayerRecordHidesItsBoardsDeclarationIcons)
{
    Open(CONFIG_CHANGE_TABLE);
    std::vector<CVariantPlayerBoard*> boards;
    for (i32 nChair = 0; nChair < 4; ++nChair)
    {
        auto* pBoard = dynamic_cast<CVariantPlayerBoard*>(m_pView->GetBoard(m_pView->ChairToSeat(nChair)));
        ASSERT_NE(pBoard, nullptr);
        pBoard->SetChair(nChair);
        pBoard->ShowTianJiaoIcon();
        pBoard->ShowSingIcon();
        pBoard->ShowDanceIcon();
        boards.push_back(pBoard);
    }
    PlayerRecord player;
    player.nUserId = 7002;
    player.nChair = 2;
    m_pView->OnPlayerEnter(&player);
    player.nChair = 7;
    m_pView->OnPlayerEnter(&player);
    for (i32 nChair = 0; nChair < 4; ++nChair)
    {
        SCOPED_TRACE(nChair);
        const CVariantPlayerBoard& board = *boards[static_cast<std::size_t>(nChair)];
        EXPECT_EQ(board.GetTianJiaoIcon()->IsShown(), nChair != 2);
        EXPECT_EQ(board.GetSingIcon()->IsShown(), nChair != 2);
        EXPECT_EQ(board.GetDanceIcon()->IsShown(), nChair != 2);
    }
}

// Up to a paint surface 600 pixels high the board is the small one, above it the big one, with
// the stake's and the joker's labels drawn where its form puts them; the tile shown on it is the
// face of "800_middle3" at the form's joker place. The screen is compared at even heights: the
// engine centres an odd-high surface half a pixel off, one pixel on the screen.
TEST_F(VariantTableChangeWindowTest, TheBoardIsSmallAt600PixelsHighAndBigAt601)
{
    Open(CONFIG_CHANGE_TABLE, false, 600);
    app.GetVariantData().GetGameState()[9] = 250;
    m_pView->ShowGameInfoPanel(1);
    struct Form
    {
        i32 nHeight;
        const char* pBackground;
        const char* pDepositLabel;
        engine::Point deposit;
        const char* pJokerLabel;
        engine::Point jokerLabel;
        engine::Point jokerTile;
        bool bOnScreen;
    };
    const Form forms[] = {
        {600,
         "gameinfo_bk_small",
         "info_deposite_small",
         {1, 3},
         "info_joker_small",
         {1, 25},
         {75, 10},
         true},
        {601, "gameinfo_bk_big", "info_deposite_big", {5, 5}, "info_joker_big", {5, 50}, {95, 20}, false},
        {768, "gameinfo_bk_big", "info_deposite_big", {5, 5}, "info_joker_big", {5, 50}, {95, 20}, true}};
    constexpr i32 JOKER_TILE = 22;
    CMahjongTile probe;
    const engine::ResourceRecord face =
        GetRoot().FindResource("800_middle3", probe.GetImageIndex(JOKER_TILE));
    for (const Form& form : forms)
    {
        SCOPED_TRACE(form.nHeight);
        ResizeTo(1024, form.nHeight);
        Pass();
        ASSERT_EQ(GetRoot().GetScreenHeight(), form.nHeight);
        engine::TextPrimitive* pBoard = m_pView->GetInfoPanel();
        ASSERT_NE(pBoard, nullptr);
        const u32 nStart = Now();
        while (pBoard->GetAlpha() < 1.0 && Now() - nStart < FADE_WAIT_MS)
            Pass();
        const engine::ResourceRecord background = GetRoot().FindResource(form.pBackground, 0);
        EXPECT_EQ(pBoard->GetCanvasWidth(), background.width);
        EXPECT_EQ(pBoard->GetCanvasHeight(), background.height);
        const engine::Rect area = GetMainGameRect();
        EXPECT_DOUBLE_EQ(pBoard->GetX(), area.left + (area.right - area.left) / 2 + background.width / 2);
        for (const auto& [pLabel, at] :
             {std::pair{form.pDepositLabel, form.deposit}, {form.pJokerLabel, form.jokerLabel}})
        {
            const auto [opaque, nAlpha] = MostOpaquePixel(pLabel);
            ASSERT_EQ(nAlpha, 255u) << pLabel;
            EXPECT_TRUE(IsNearWithin(CanvasColor(pBoard->GetPixelColor(at.x + opaque.x, at.y + opaque.y)),
                                     PicturePixel(pLabel, opaque.x, opaque.y) & 0xFFFFFF, 3))
                << pLabel;
            const engine::ResourceRecord label = GetRoot().FindResource(pLabel, 0);
            if (form.bOnScreen)
            {
                EXPECT_TRUE(ExpectShowsAt(pLabel, *m_pView, *pBoard,
                                          pBoard->GetLeft() + at.x + label.width / 2.0,
                                          pBoard->GetTop() + at.y + label.height / 2.0, label));
            }
        }
        m_pView->ShowJokerTile(JOKER_TILE);
        Pass();
        engine::TextPrimitive* pJoker = m_pView->GetJokerPicture();
        ASSERT_NE(pJoker, nullptr);
        EXPECT_TRUE(pJoker->IsShown());
        EXPECT_DOUBLE_EQ(pJoker->GetX(), pBoard->GetLeft() + form.jokerTile.x);
        EXPECT_DOUBLE_EQ(pJoker->GetY(), pBoard->GetY() + form.jokerTile.y);
        if (form.bOnScreen)
        {
            EXPECT_TRUE(ExpectShows("joker picture", *m_pView, *pJoker, face));
        }
    }
}

// An exposed kong whose notification names a wall tile (words 12 and 13) turns it face up and
// shows it on the board; a position of -1 turns nothing. Its payments show as it is drawn.
TEST_F(VariantTableChangeWindowTest, AKongThatRevealsAWallTileTurnsItUpOnTheBoard)
{
    Open(CONFIG_CHANGE_TABLE);
    m_pView->ShowGameInfoPanel(1);
    constexpr i32 POSITION = 20;
    constexpr i32 REVEALED = 40;
    CMahjongTile* pWallTile = m_pView->GetWallTile(POSITION);
    ASSERT_NE(pWallTile, nullptr);
    ASSERT_EQ(pWallTile->m_bFaceUp, 0);
    VariantGangRecord record;
    record.claim.head = {1002, ROOM, TABLE, 2};
    record.claim.nSourceChair = 3;
    record.claim.nTile = 5;
    record.claim.aHandTiles[0] = 6;
    record.claim.aHandTiles[1] = 7;
    record.claim.aHandTiles[2] = 8;
    record.aPayments[2] = 3;
    record.aPayments[3] = -3;
    std::vector<u8> bytes(RecordBytes(record).begin(), RecordBytes(record).end());
    SetWordAt(bytes, 48, static_cast<u32>(REVEALED));
    SetWordAt(bytes, 52, static_cast<u32>(-1));
    static_cast<void>(app.GetNotifyHandler()->OnNotify(NTF_MING_GANG_DONE, bytes));
    EXPECT_EQ(pWallTile->m_bFaceUp, 0);
    EXPECT_FALSE(m_pView->GetJokerPicture()->IsShown());
    EXPECT_FALSE(m_pChat->lines.empty()) << "the payments in the chat";
    SetWordAt(bytes, 52, static_cast<u32>(POSITION));
    static_cast<void>(app.GetNotifyHandler()->OnNotify(NTF_MING_GANG_DONE, bytes));
    Pass();
    EXPECT_EQ(pWallTile->m_nTileId, REVEALED);
    EXPECT_EQ(pWallTile->m_bFaceUp, 1);
    EXPECT_TRUE(m_pView->GetJokerPicture()->IsShown());
    CMahjongTile probe;
    const engine::ResourceRecord face = GetRoot().FindResource("800_middle3", probe.GetImageIndex(REVEALED));
    EXPECT_TRUE(ExpectShows("joker picture", *m_pView, *m_pView->GetJokerPicture(), face));
}

} // namespace
} // namespace variant_table_change_window
