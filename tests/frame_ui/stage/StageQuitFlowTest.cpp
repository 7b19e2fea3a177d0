/*
 * Plays out the ways a player's wish to leave the table can end, with the client running against a
 * test server and a test hall. StartApp comes first in each test: it launches the client, waits
 * until both players are seated and discards the requests made so far. What ConfirmQuit then does
 * depends on the server's answer about a running game, the age of the last leave request and the
 * number of forced-exit requests, all of which the tests set. Results are checked through the
 * confirm boxes kept by QuitStage, the requests the server got, the reports the hall got and
 * whether the window is open. The last two tests cover another player's leave request and the
 * player details fetched from the hall.
 */
#include "engine/core/EngineEvent.h"
#include "engine/objects/Container.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/RichEdit.h"
#include "frame_ui/controls/ExitRequestBox.h"
#include "frame_ui/controls/InputMessageBox.h"
#include "frame_ui/controls/SystemInfoBox.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/stage/LeaveAskedRecord.h"
#include "host/Clock.h"
#include "host/Messages.h"
#include "platform/frame/FrameCommands.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/FrameRequestRecords.h"
#include "platform/frame/GameFrameWnd.h"
#include "platform/frame/GameNotifyHandler.h"
#include "platform/frame/GameTableData.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "platform/frame/RoomRecords.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/platform/frame/StartupFixture.h"
#include "tests/support/RuntimeFolderScope.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/stage/LeaveAnswer.h"
#include "tests/support/stage/TestStage.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr u32 OPPONENT = 600; // the sample table's other player

// The stage of the quit tests: it keeps the texts of the confirm boxes it opens.
class QuitStage : public TestStage
{
public:
    QuitStage() : TestStage({{}, true, true}) {}

    // Notes the text and style and then lets the base class open the box, so a test can check the
    // wording and also watch the box itself run out.
    int ShowConfirmBox(std::string_view text, const engine::EngineEvent* pOkEvent,
                       const engine::EngineEvent* pCancelEvent, int nCountdown, u32 nStyle,
                       std::string_view emote) override
    {
        confirmTexts.emplace_back(text);
        confirmStyles.push_back(nStyle);
        return TestStage::ShowConfirmBox(text, pOkEvent, pCancelEvent, nCountdown, nStyle, emote);
    }

    // This list and the one below each get one entry per ShowConfirmBox call, in the order of the
    // calls.
    std::vector<std::string> confirmTexts;
    std::vector<u32> confirmStyles;
};

// The frame's connection; the test may date my last leave request just after the server
// answered whether a game runs, so that the quit decision sees exactly that age.
class QuitConnection : public CGameConnection
{
public:
    QuitConnection() : CGameConnection(nullptr, 0, 0, 0) {}

    TableState AskTableState() override
    {
        ++nQuestions;
        const TableState state = CGameConnection::AskTableState();
        // The date is set after the answer has come, so the time spent waiting for it does not add
        // to the age. With no age given, the tick the test stored itself stays. The subtraction is
        // unsigned, so it comes out right even when the tick counter has wrapped.
        if (nLeaveAgoMs && pTableData != nullptr)
            pTableData->SetLastLeaveTick(host::GetTickCount32() - *nLeaveAgoMs);
        return state;
    }

    // Age in milliseconds to give the last leave request at each question; empty leaves the date
    // alone.
    std::optional<u32> nLeaveAgoMs;
    // Not owned: StartApp points it at the application's own table data.
    CGameTableData* pTableData = nullptr;
    int nQuestions = 0;
};

// The client at its table against the test game server, launched and answered by the test hall,
// with the game frame's own stage and the quit tests' connection.
class StageQuitFlowTest : public TableFixture
{
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        // The table lets me in (else the client closes after the refusal).
        server.SetAnswer(REQ_ENTER_TABLE_GAME, {ERR_ENTERED_IDLE_TABLE, {}, 0, false});
    }

    void TearDown() override
    {
        // The connection outlives the application: its socket stops before the thread it posts to.
        connection.Close();
        TableFixture::TearDown();
    }

    TestFrameApp& StartApp()
    {
        TestFrameApp& app = MakeTableApp();
        pStage = nullptr;
        // The connection and the view factory have to be in place before Launch, which brings the
        // client up with them. The factory notes the plain pointer before it gives the ownership
        // away.
        connection.pTableData = &app.tableData;
        app.pConnection = &connection;
        app.makeView = [this]
        {
            auto pMade = std::make_unique<QuitStage>();
            pStage = pMade.get();
            return pMade;
        };
        Launch(app);
        // The tests rely on the opponent being seated. The requests made on the way in are then
        // thrown away, so the next look at the server holds only what the test itself caused.
        WaitUntilSeatedBeside(app, OPPONENT);
        (void)TakeRequests();
        return app;
    }

    // The requests the server got since the last look.
    std::vector<TestGameServer::Request> TakeRequests()
    {
        // Collects until 200 ms go by without a new request. Each call therefore takes at least
        // that long, and an empty list means that the server heard nothing for that time.
        std::vector<TestGameServer::Request> requests;
        TestGameServer::Request request;
        while (server.WaitRequest(request, 200))
            requests.push_back(request);
        return requests;
    }
    std::vector<u32> TakeRequestCodes()
    {
        std::vector<u32> codes;
        for (const TestGameServer::Request& request : TakeRequests())
            codes.push_back(request.nCode);
        return codes;
    }

    [[nodiscard]] bool IsWindowOpen() const
    {
        return pApp->GetMainWindow() != nullptr && pApp->GetMainWindow()->GetWindow() != nullptr;
    }
    [[nodiscard]] std::size_t ExitReports() const
    {
        // Counts the ordinary report and the one for a lost connection together, so ExpectLeftOnce
        // serves both ways of leaving and would notice if both were sent.
        const std::vector<TestHall::Received> received = hall.GetReceived();
        return std::ranges::count_if(received,
                                     [](const TestHall::Received& r)
                                     {
                                         return r.nMessage == host::WM_COPYDATA &&
                                                (r.nKind == COPYDATA_EXIT_REPORT ||
                                                 r.nKind == COPYDATA_EXIT_REPORT_DISCONNECTED);
                                     });
    }
    // The decision left the player at his table and nothing asked the server to let him go.
    void ExpectStayed(const char* pWhy)
    {
        // Looks at the present moment and pumps nothing. Where a leave could still be waiting in
        // the queue, the caller pumps messages first, as the test of the server's refusal does.
        EXPECT_TRUE(IsWindowOpen()) << pWhy;
        EXPECT_EQ(ExitReports(), 0u) << pWhy;
    }
    // The leave took place: the hall heard once and the window closed once.
    void ExpectLeftOnce()
    {
        EXPECT_TRUE(PumpUntil([&] { return !IsWindowOpen(); }));
        // Whatever is still queued runs: no second question, no second report.
        for (int i = 0; i < 5; ++i)
            static_cast<void>(host::PumpMessages());
        // The window can be gone before the hall has taken in the report, so the first one is
        // waited for and only then is the count compared with one.
        EXPECT_TRUE(WaitUntil([&] { return ExitReports() != 0; }, CONDITION_WAIT_MS));
        EXPECT_EQ(ExitReports(), 1u);
        EXPECT_FALSE(host::PumpMessages());
        (void)host::RunMessageLoop(1);
    }
    [[nodiscard]] std::vector<engine::EngineNode*> ExitRequestBoxes() const
    {
        // Finds the boxes by trying the 5000 ids from the stage's own upward; the result is in
        // order of id, and the stage must still be alive.
        std::vector<engine::EngineNode*> found;
        const engine::ObjectModule* pObjects = pStage->GetObjectModule();
        for (u32 nId = pStage->GetId(); nId < pStage->GetId() + 5000; ++nId)
            if (CExitRequestBox* pBox = pObjects->FindChild<CExitRequestBox>(nId))
                found.push_back(pBox);
        return found;
    }

    QuitConnection connection;
    QuitStage* pStage = nullptr; // owned by the object module
};

TEST_F(StageQuitFlowTest, AnOnlookerLeavesWithoutAskingWhetherAGameRuns)
{
    TestFrameApp& app = StartApp();
    // Made an onlooker after being seated. ConfirmQuit then skips the question about a running
    // game, and the leave request is the one thing the server hears.
    app.GetCommandLineFields().nLookOn = 1;
    pStage->ConfirmQuit();
    EXPECT_EQ(connection.nQuestions, 0);
    ExpectLeftOnce();
    EXPECT_EQ(TakeRequestCodes(), std::vector<u32>{REQ_LEAVE_TABLE});
}

TEST_F(StageQuitFlowTest, NoGameRunningLeavesOnceAndTheCloseDoesNotAskAgain)
{
    TestFrameApp& app = StartApp();
    pStage->ConfirmQuit();
    ExpectLeftOnce();
    // The order matters: first the question, then the leave. If closing the window went through
    // the decision again, another question or a second leave would appear here.
    EXPECT_EQ(TakeRequestCodes(), (std::vector<u32>{REQ_QUERY_GAME_RUNNING, REQ_LEAVE_TABLE}));
    EXPECT_EQ(connection.nQuestions, 1);
    EXPECT_TRUE(app.IsLeaving());
}

TEST_F(StageQuitFlowTest, ARunningGameGivesTheNoticeTheForcedExitBoxTheRefusalOrTheWarning)
{
    TestFrameApp& app = StartApp();
    QuitStage& stage = *pStage;
    server.SetAnswer(REQ_QUERY_GAME_RUNNING, {ERR_GAME_RUNNING, {}, 0, false});
    app.SetGamePlaying();

    // After 30 seconds: the forced-exit box, once; its OK asks the others and counts.
    app.tableData.SetLastLeaveTick(host::GetTickCount32() - 30000);
    // One request so far still leads to the box. Its OK raises the count to two, and from then on
    // ConfirmQuit gives the refusal or the warning instead. The age of 30000 ms set above is the
    // first at which the earlier request is no longer waited for.
    app.tableData.SetForcedExitRequests(1);
    stage.ConfirmQuit();
    CInputMessageBox* pBox = stage.FindChildNamed<CInputMessageBox>(FRAME_NAME_FORCED_EXIT_BOX);
    ASSERT_NE(pBox, nullptr);
    // A second wish to leave while the box is open must find the same box and not put another over
    // it.
    stage.ConfirmQuit();
    EXPECT_EQ(stage.FindChildNamed<CInputMessageBox>(FRAME_NAME_FORCED_EXIT_BOX), pBox);
    (void)TakeRequests();
    pBox->GetEdit()->AddText("家里有事");
    // Sends the box the event for OK directly, in place of a click; the reason typed into its edit
    // field goes out with the request.
    pBox->OnEvent(engine::MakeEngineEvent(pBox->GetId(), CSystemInfoBox::CMD_INFOBOX_OK));
    TestGameServer::Request asked;
    ASSERT_TRUE(server.WaitRequest(asked, CONDITION_WAIT_MS));
    EXPECT_EQ(asked.nCode, REQ_ASK_LEAVE);
    // The size is asserted before the copy, so the copy cannot read past the end of a short
    // request.
    ASSERT_EQ(asked.data.size(), sizeof(AskLeaveRecord));
    AskLeaveRecord record;
    std::memcpy(&record, asked.data.data(), sizeof(record));
    EXPECT_STREQ(record.reason, "家里有事");
    EXPECT_EQ(app.tableData.GetForcedExitRequests(), 2u);

    // Two requests made: the refusal where the room forbids leaving, else the warning.
    app.tableData.SetLastLeaveTick(0);
    // The answer to the question brings the room's options word: leaving is forbidden.
    server.SetAnswer(REQ_QUERY_GAME_RUNNING, {ERR_GAME_RUNNING, {0, 0x40, 0, 0}, 0, false});
    // Emptied so that index 0 below is the box opened by the next call.
    stage.confirmTexts.clear();
    stage.ConfirmQuit();
    ASSERT_EQ(stage.confirmTexts.size(), 1u);
    // Compares the opening four characters, which take two bytes each in this text, hence the
    // length of 8.
    EXPECT_EQ(stage.confirmTexts[0].substr(0, 8), "生命不息");
    // The refusal has style 0x31 and the penalty warning 0x35, so the style alone tells which of
    // the two was opened.
    EXPECT_EQ(stage.confirmStyles[0], 0x31u);
    ExpectStayed("refused");
}

TEST_F(StageQuitFlowTest, ThePendingNoticeSaysTheSecondsLeft)
{
    TestFrameApp& app = StartApp();
    server.SetAnswer(REQ_QUERY_GAME_RUNNING, {ERR_GAME_RUNNING, {}, 0, false});
    app.SetGamePlaying();
    // The chat goes to the side panel; the test stage's plain one keeps nothing, so the
    // notice is watched at the application's side.
    struct Chat : public engine::Container
    {
        // The chat line comes as a pointer in p1. It is copied into a string, so the list keeps
        // its own text, and the event still goes on to the base class.
        int OnEvent(const engine::EngineEvent& event) override
        {
            if (event.nCode == CSidePanel::CMD_PANEL_ADD_CHAT)
                lines.emplace_back(reinterpret_cast<const char*>(event.p1));
            return Container::OnEvent(event);
        }
        std::vector<std::string> lines;
    };
    auto pChat = std::make_unique<Chat>();
    // Kept before the move, since SetSubSystem takes the container over and the test goes on
    // reading its lines.
    Chat* pLines = pChat.get();
    pStage->SetSubSystem(std::move(pChat));
    // The wait is 30 seconds and the rest is rounded up: after 29990 ms, 10 ms remain and show as
    // 1; after 12500 ms, 17500 remain and show as 18.
    for (const auto& [nAgoMs, nSeconds] : {std::pair{29990u, 1}, {12500u, 18}})
    {
        pLines->lines.clear();
        connection.nLeaveAgoMs = nAgoMs;
        pStage->ConfirmQuit();
        ASSERT_EQ(pLines->lines.size(), 1u) << nAgoMs;
        EXPECT_EQ(pLines->lines[0], " <c=2906200>已经请求退出，请耐心等候其他玩家回应(" +
                                        std::to_string(nSeconds) + "秒)。\r\n");
    }
    ExpectStayed("pending");
}

TEST_F(StageQuitFlowTest, TheWarningLeftAloneKeepsThePlayerAndItsOkLeaves)
{
    TestFrameApp& app = StartApp();
    QuitStage& stage = *pStage;
    server.SetAnswer(REQ_QUERY_GAME_RUNNING, {ERR_GAME_RUNNING, {}, 0, false});
    app.SetGamePlaying();
    // Two requests are already made and the room does not forbid leaving, so ConfirmQuit goes
    // straight to the warning.
    app.tableData.SetForcedExitRequests(2);
    stage.ConfirmQuit();
    ASSERT_EQ(stage.confirmTexts.size(), 1u);
    // The text says that the game is not over, that leaving now costs points and silver, and asks
    // whether to leave all the same.
    EXPECT_EQ(stage.confirmTexts[0], "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？");
    EXPECT_EQ(stage.confirmStyles[0], 0x35u);
    // Its countdown runs out as Cancel: the box goes, nothing is sent, the player stays.
    (void)TakeRequests();
    EXPECT_FALSE(stage.Received(CMD_VIEW_LEAVE_NOW));
    // Counts the open boxes by trying the ids from the stage's own upward, so the test can wait
    // for the number to fall to zero as the countdown ends.
    const auto boxes = [&]
    {
        std::size_t n = 0;
        for (u32 nId = stage.GetId(); nId < stage.GetId() + 5000; ++nId)
            n += stage.GetObjectModule()->FindChild<CSystemInfoBox>(nId) != nullptr ? 1 : 0;
        return n;
    };
    EXPECT_EQ(boxes(), 1u);
    EXPECT_TRUE(PumpUntil([&] { return boxes() == 0; }));
    EXPECT_FALSE(stage.Received(CMD_VIEW_LEAVE_NOW));
    const std::vector<u32> codes = TakeRequestCodes();
    // Other requests may have gone out in the meantime; what must be absent is the one that leaves
    // the table.
    EXPECT_EQ(std::ranges::count(codes, REQ_LEAVE_TABLE), 0);
    ExpectStayed("the warning ran out");

    // Its OK leaves.
    stage.ConfirmQuit();
    // The event that OK stands for is given to the stage by hand, so the leave does not depend on
    // finding and clicking the button.
    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CMD_VIEW_LEAVE_NOW));
    ExpectLeftOnce();
}

TEST_F(StageQuitFlowTest, TheServersRefusalToLetMeGoIsShownAndIStay)
{
    TestFrameApp& app = StartApp();
    QuitStage& stage = *pStage;
    // The four bytes are the number 12, lowest byte first, and come back as the 12 seconds in the
    // message.
    server.SetAnswer(REQ_LEAVE_TABLE, {ERR_LEAVE_WAIT_RANDOM_TABLE, {12, 0, 0, 0}, 0, false});
    // QuitNow is used in place of ConfirmQuit, so what is tested is the answer to the leave
    // request itself and not the decision before it.
    stage.QuitNow();
    ASSERT_EQ(stage.confirmTexts.size(), 1u);
    EXPECT_EQ(stage.confirmTexts[0], "系统已经为您分配了随机桌位，\r\n\r\n必须再等 12 秒钟才能离开。");
    EXPECT_EQ(stage.confirmStyles[0], 0u);
    // A refused leave must not mark the client as leaving, since it carries on at the table.
    EXPECT_FALSE(app.IsLeaving());
    for (int i = 0; i < 5; ++i)
        static_cast<void>(host::PumpMessages());
    ExpectStayed("the server keeps me");
}

TEST_F(StageQuitFlowTest, ALostAnswerWarnsWhileConnectedAndALostConnectionLeaves)
{
    TestFrameApp& app = StartApp();
    QuitStage& stage = *pStage;
    app.SetGamePlaying();
    app.tableData.SetForcedExitRequests(2);
    server.SetAnswer(REQ_QUERY_GAME_RUNNING, {10, {}, 0, true});
    // While the connection stands, a question without a proper answer is treated like a running
    // game. With two requests already made that means the warning.
    stage.ConfirmQuit();
    ASSERT_EQ(stage.confirmTexts.size(), 1u);
    EXPECT_EQ(stage.confirmStyles[0], 0x35u) << "the penalty warning, not a silent leave";
    ExpectStayed("no answer");

    server.DropClient();
    // The client learns of the drop a little later, so messages are pumped until it knows. Asked
    // too early, ConfirmQuit would still count on a connection and warn again.
    EXPECT_TRUE(PumpUntil([&] { return !connection.IsConnected(); }));
    // The game still counts as playing and two requests are still on record, yet without a
    // connection none of this holds the player back.
    stage.ConfirmQuit();
    ExpectLeftOnce();
}

TEST_F(StageQuitFlowTest, AnotherPlayersRequestSlidesInOncePerAskerAndItsAgreeAnswers)
{
    StartApp();
    // The record starts with the asker's id, and the reason follows at REASON_OFFSET. The 44 bytes
    // kept for it are longer than the text and start out zero, so the reason ends in a zero byte.
    std::vector<u8> asked(LeaveAskedRecord::REASON_OFFSET + 44, 0);
    const u32 nAsker = OPPONENT;
    std::memcpy(asked.data(), &nAsker, sizeof(nAsker));
    const std::string reason = "<c=255>急事";
    std::memcpy(asked.data() + LeaveAskedRecord::REASON_OFFSET, reason.data(), reason.size());
    server.SendNotification(NTF_LEAVE_ASKED, asked);
    ASSERT_TRUE(PumpUntil([&] { return ExitRequestBoxes().size() == 1; }));
    server.SendNotification(NTF_LEAVE_ASKED, asked);
    // The repeat comes after the first: once a later notice is through, the count holds.
    server.SendNotification(NTF_LEAVE_ASKED, std::vector<u8>{1, 2});
    // The last notice has two bytes, too few for an asker's id of four, so it adds no box of its
    // own. A repeat that opened a second box would show in the count after these passes.
    for (int i = 0; i < 20; ++i)
        static_cast<void>(host::PumpMessages());
    EXPECT_EQ(ExitRequestBoxes().size(), 1u);
    auto* pBox = static_cast<CExitRequestBox*>(ExitRequestBoxes()[0]);
    EXPECT_EQ(pBox->GetReason(), reason) << "shown as plain text by the box";
    EXPECT_GE(pBox->EngineNode::GetZ(), 90000.0);

    (void)TakeRequests();
    // Hands the stage the event that the box's OK carries. The requests were emptied just before,
    // so the agreement is looked for among new ones, and it must name the asker.
    pStage->OnEvent(pBox->GetOkEvent());
    ExpectLeaveAgreed(server, OPPONENT);
}

TEST_F(StageQuitFlowTest, TheHallAnswersAUserDetailRequestWithTheBoardAtTheCursor)
{
    TestFrameApp& app = StartApp();
    PlayerRecord details;
    details.nUserId = OPPONENT;
    SetTextField(details.szNickname, "对手");
    details.nWon = 3;
    details.nLost = 1;
    // Stored in the hall before the request goes out, so the details are there when it comes to
    // answer.
    hall.SetUserDetails(details);
    pStage->RequestUserInfo(static_cast<i32>(OPPONENT), engine::Toggle::On);
    TestHall::Received request;
    ASSERT_TRUE(hall.WaitFor(host::WM_HALL_SHOW_USER_INFO, 0, request, CONDITION_WAIT_MS));
    // The two parameters tell the hall which window to answer and whose details are wanted.
    EXPECT_EQ(request.wParam, app.GetMainWindowToken());
    EXPECT_EQ(request.lParam, OPPONENT);
    // The hall's answer reaches the client as a window message, so the board can only appear while
    // messages are being pumped.
    ASSERT_TRUE(PumpUntil([&] { return pStage->IsPlayerBoardShowing(OPPONENT); }));
    EXPECT_EQ(pStage->GetBoardUser(), static_cast<i32>(OPPONENT));
}

} // namespace
