#include "platform/frame/GameFrameWnd.h"

#include "host/Clock.h"
#include "host/Files.h"
#include "host/Profile.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/CommRecords.h"
#include "platform/frame/FrameCommands.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameNotifyHandler.h"
#include "platform/frame/GameTableData.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/NoticeDownload.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "platform/frame/SidePanelCommands.h"
#include "platform/frame/WaitDialog.h"
#include "tests/peers/TestHttpServer.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/platform/frame/FrameTestSupport.h"
#include "tests/platform/frame/StartupFixture.h"
#include "tests/support/FakeBrowser.h"
#include "tests/support/RuntimeFolderScope.h"
#include "tests/support/WaitUntil.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

constexpr u32 THROWING_CODE = 211999;

// The frame's handler, but one code makes it throw.
class ThrowingHandler : public CGameNotifyHandler
{
public:
    bool OnNotify(u32 nCode, std::span<const u8> data) override
    {
        if (nCode == THROWING_CODE)
            throw std::runtime_error("a handler's fault");
        handled.push_back(nCode);
        return CGameNotifyHandler::OnNotify(nCode, data);
    }

    void AfterNotify(u32 nCode, std::span<const u8> data) override
    {
        after.push_back(nCode);
        CGameNotifyHandler::AfterNotify(nCode, data);
    }

    std::vector<u32> handled;
    std::vector<u32> after;
};

// The application at its table with a recording view, whose children are recording objects,
// and a handler that throws on one code.
class GameFrameWndTest : public TableFixture
{
protected:
    TestFrameApp& StartApp(bool bStartTable = true)
    {
        TestFrameApp& app = MakeTableApp();
        pView = nullptr;
        app.pNotifyHandler = &handler;
        app.makeView = [this]
        {
            auto pMade = std::make_unique<RecordingView>();
            pMade->SetChildren(&playArea, &panel);
            pView = pMade.get();
            return pMade;
        };
        Launch(app);
        if (bStartTable)
        {
            EXPECT_TRUE(PumpUntil([&] { return pView->CountCalls("NavigateAdvert") == 1; }));
        }
        return app;
    }

    // The codes of the requests the server got since the last look.
    std::vector<u32> TakeRequestCodes()
    {
        std::vector<u32> codes;
        TestGameServer::Request request;
        while (server.WaitRequest(request, 200))
            codes.push_back(request.nCode);
        return codes;
    }

    bool SendKind(u32 nKind, std::span<const u8> plain)
    {
        return hall.SendToClient(pApp->GetMainWindowToken(), nKind, plain);
    }

    // Sends from a helper thread while this one, the window's, pumps; a record that was taken
    // is in this thread's queue before the sender hears so, and is handled by the round after.
    bool SendKindPumping(TestHall& from, u32 nKind, std::span<const u8> plain)
    {
        std::atomic<int> state{0};
        std::thread sender([&]
                           { state = from.SendToClient(pApp->GetMainWindowToken(), nKind, plain) ? 1 : 2; });
        const bool bDone = PumpUntil([&] { return state != 0; });
        sender.join();
        (void)host::PumpMessages();
        return bDone && state == 1;
    }

    ThrowingHandler handler;
    RecordingView* pView = nullptr; // owned by the object module
    RecordingObject panel;
    RecordingObject playArea;
};

TEST_F(GameFrameWndTest, TheHallsEnterDataOpensTheTableScreen)
{
    TestFrameApp& app = StartApp();
    EXPECT_EQ(pView->CountCalls("Start"), 1);
    EXPECT_EQ(app.GetTableNo(), TABLE);
    EXPECT_EQ(app.GetSeatRecord(MY_CHAIR)->nUserId, static_cast<u32>(ME));
    EXPECT_TRUE(Window().IsTimerRunning(CGameFrameWnd::TIMER_WATCHDOG));
    // The window covers the work area; not fitted, it takes the stage's normal size.
    const host::HostRect area = host::GetWorkArea();
    EXPECT_EQ(Window().GetWindow()->GetClientRect().right, area.right - area.left);
    pView->bFitted = false;
    Window().ApplyMaximisedSize();
    EXPECT_EQ(Window().GetWindow()->GetClientRect().right, 800);
    EXPECT_EQ(Window().GetWindow()->GetClientRect().bottom, 600);
}

TEST_F(GameFrameWndTest, EnterDataThatDoesNotHoldMeClosesTheWindow)
{
    hall.SetEnterData(TestHall::BuildSampleEnterData(ME + 1, MY_CHAIR, TABLE));
    TestFrameApp& app = StartApp(false);
    ASSERT_TRUE(PumpUntil([&] { return Window().GetWindow() == nullptr; }));
    EXPECT_EQ(app.GetCommThread()->GetWaitDialog(), nullptr);
    TestHall::Received report;
    EXPECT_TRUE(hall.WaitFor(host::WM_COPYDATA, COPYDATA_EXIT_REPORT, report, CONDITION_WAIT_MS));
}

// The pause before such a close is a timer: the window goes on taking the hall's records while
// the failure's text stays up.
TEST_F(GameFrameWndTest, EnterDataThatDoesNotHoldMeLeavesTheWindowAnsweringThroughThePause)
{
    hall.SetEnterData(TestHall::BuildSampleEnterData(ME + 1, MY_CHAIR, TABLE));
    TestFrameApp& app = StartApp(false);
    FramePauses pauses = SHORT_PAUSES;
    pauses.nEnterFailureMs = 600000;
    app.SetPauses(pauses);
    ASSERT_TRUE(PumpUntil([&] { return app.IsClosePauseRunning(); }));
    EXPECT_TRUE(WaitUntil([&] { return app.GetWaitDialog().GetText() == "游戏程序初始化失败!"; }));
    const PlayerRecord looker = MakePlayer(800, "看客", "", 5);
    ASSERT_TRUE(SendKindPumping(hall, COPYDATA_ONLOOKER_ENTERED, RecordBytes(looker)));
    EXPECT_EQ(app.GetOnlookerRecord(0)->nUserId, 800u);
    EXPECT_NE(Window().GetWindow(), nullptr);
}

TEST_F(GameFrameWndTest, OnlookersAndUserDetailsComeOnlyFromTheHall)
{
    TestFrameApp& app = StartApp();
    const PlayerRecord looker = MakePlayer(800, "看客", "", 5);
    ASSERT_TRUE(SendKindPumping(hall, COPYDATA_ONLOOKER_ENTERED, RecordBytes(looker)));
    EXPECT_EQ(app.GetOnlookerRecord(0)->nUserId, 800u);
    EXPECT_EQ(app.GetTableRecord().nOnlookerCount, 1u);
    EXPECT_EQ(pView->CallsNamed("OnLookerEnter"), std::vector<std::string>{"OnLookerEnter 800"});

    // Another window of the same user, or a record too short for its kind, changes nothing.
    TestHall other;
    ASSERT_TRUE(other.Start());
    const PlayerRecord intruder = MakePlayer(801, "假的", "", 5);
    ASSERT_TRUE(SendKindPumping(other, COPYDATA_ONLOOKER_ENTERED, RecordBytes(intruder)));
    ASSERT_TRUE(SendKindPumping(hall, COPYDATA_ONLOOKER_ENTERED, RecordBytes(intruder).first(300)));
    ASSERT_TRUE(SendKindPumping(other, COPYDATA_USER_DETAILS, RecordBytes(intruder)));
    EXPECT_EQ(app.GetOnlookerRecord(1)->nUserId, 0u);
    EXPECT_EQ(app.GetTableRecord().nOnlookerCount, 1u);

    // With every onlooker record used the newcomer is dropped.
    for (i32 i = 1; i < 64; ++i)
        app.GetOnlookerRecord(i)->nUserId = 900 + static_cast<u32>(i);
    ASSERT_TRUE(SendKindPumping(hall, COPYDATA_ONLOOKER_ENTERED, RecordBytes(intruder)));
    EXPECT_EQ(app.GetTableRecord().nOnlookerCount, 1u);
    EXPECT_EQ(pView->CallsNamed("OnLookerEnter").size(), 1u);

    // User details: the board goes to the cursor unless it shows that user already.
    ASSERT_TRUE(SendKindPumping(hall, COPYDATA_USER_DETAILS, RecordBytes(looker)));
    pView->nBoardUser = 800;
    ASSERT_TRUE(SendKindPumping(hall, COPYDATA_USER_DETAILS, RecordBytes(looker)));
    EXPECT_EQ(pView->CallsNamed("ShowPlayerDetail").size(), 2u);
    EXPECT_EQ(pView->CallsNamed("PlacePlayerBoard"), std::vector<std::string>{"PlacePlayerBoard 800"});
}

TEST_F(GameFrameWndTest, MessagesPostedFromAnotherProcessNeverReachTheWindow)
{
    StartApp();
    // Words that the window's own handlers would read as addresses, and the ends of a window.
    for (const u32 message : {host::WM_COMM_DATA, host::WM_URL_OPENED, host::WM_ADD_CHAT_TEXT,
                              host::WM_NOTICE_DOWNLOADED, host::WM_CLOSE, host::WM_DESTROY, host::WM_SIZE})
        ASSERT_TRUE(host::PostRemoteMessage(pApp->GetMainWindowToken(), message, 0, 0x41414140)) << message;
    const PlayerRecord looker = MakePlayer(800, "看客", "", 5);
    ASSERT_TRUE(SendKindPumping(hall, COPYDATA_USER_DETAILS, RecordBytes(looker)));
    EXPECT_EQ(pView->CallsNamed("ShowPlayerDetail").size(), 1u);
    ASSERT_NE(Window().GetWindow(), nullptr);
}

TEST_F(GameFrameWndTest, APlayerWhoLeftMyTableCountsOnlyWhileAutoCloseIsSet)
{
    TestFrameApp& app = StartApp();
    (void)TakeRequestCodes();
    const HallPlayerLeft otherTable{hall.GetToken(), 600, TABLE + 1, 0};
    const HallPlayerLeft otherWindow{hall.GetToken() + 1, 600, TABLE, 0};
    ASSERT_TRUE(SendKindPumping(hall, COPYDATA_PLAYER_LEFT, RecordBytes(otherTable)));
    ASSERT_TRUE(SendKindPumping(hall, COPYDATA_PLAYER_LEFT, RecordBytes(otherWindow)));
    ASSERT_TRUE(SendKindPumping(hall, COPYDATA_PLAYER_LEFT, RecordBytes(otherTable).first(12)));
    EXPECT_FALSE(Window().IsTimerRunning(CGameFrameWnd::TIMER_DELAYED_CLOSE));

    const HallPlayerLeft left{hall.GetToken(), 600, TABLE, 0};
    ASSERT_TRUE(SendKindPumping(hall, COPYDATA_PLAYER_LEFT, RecordBytes(left)));
    EXPECT_TRUE(Window().IsTimerRunning(CGameFrameWnd::TIMER_DELAYED_CLOSE));
    EXPECT_EQ(TakeRequestCodes(), std::vector<u32>{REQ_REPORT_PLAYER_EXIT});
    EXPECT_TRUE(PumpUntil(
        [&] { return app.GetCommThread()->GetWaitDialog()->GetText() == "对手已经退出,游戏结束。"; }));

    // After the server's game-over notice the hall's records are not acted on.
    ASSERT_TRUE(handler.OnNotify(NTF_GAME_OVER_PLAYER_LEFT, {}));
    EXPECT_FALSE(Window().IsAutoClose());
    ASSERT_TRUE(SendKindPumping(hall, COPYDATA_PLAYER_LEFT, RecordBytes(left)));
    EXPECT_TRUE(TakeRequestCodes().empty());
}

TEST_F(GameFrameWndTest, TheReportTimerTellsTheNetDelayAndTheCloseTimerLeavesAfterAPlayerLeft)
{
    TestFrameApp& app = StartApp();
    // The report timer runs from a successful table entry on (the recording view enters nothing).
    EXPECT_FALSE(Window().IsTimerRunning(CGameFrameWnd::TIMER_NET_DELAY_REPORT));
    server.SetAnswer(REQ_ENTER_TABLE_GAME, {ERR_ENTERED_IDLE_TABLE, {}, 0, false});
    ASSERT_TRUE(app.EnterGame());
    EXPECT_TRUE(Window().IsTimerRunning(CGameFrameWnd::TIMER_NET_DELAY_REPORT));
    const auto reports = [&]
    {
        const std::vector<TestGameServer::Request> requests = server.GetRequests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const TestGameServer::Request& r)
                             { return r.nCode == REQ_REPORT_NET_DELAY; });
    };
    Window().StartReportTimer(1);
    EXPECT_TRUE(PumpUntil([&] { return reports() >= 2; }));

    pApp.reset();

    // The delayed close stops either way; it closes the window through the quit flow only while
    // auto-close is set.
    for (const bool bAutoClose : {false, true})
    {
        StartApp();
        const host::MessageHandle hWindow = Window().GetWindow()->GetHandle();
        if (!bAutoClose)
            Window().ClearAutoClose();
        Window().OnPlayerLeft({hall.GetToken(), 600, TABLE, 0});
        ASSERT_TRUE(Window().IsTimerRunning(CGameFrameWnd::TIMER_DELAYED_CLOSE));
        // The period's end, without waiting for it.
        (void)host::SendMessage(hWindow, host::WM_TIMER, CGameFrameWnd::TIMER_DELAYED_CLOSE);
        if (bAutoClose)
        {
            EXPECT_TRUE(PumpUntil([&] { return Window().GetWindow() == nullptr; }));
            TestHall::Received report;
            EXPECT_TRUE(hall.WaitFor(host::WM_COPYDATA, COPYDATA_EXIT_REPORT, report, CONDITION_WAIT_MS));
        }
        else
        {
            EXPECT_FALSE(Window().IsTimerRunning(CGameFrameWnd::TIMER_DELAYED_CLOSE));
            EXPECT_TRUE(host::PumpMessages());
            EXPECT_NE(Window().GetWindow(), nullptr);
        }
        pApp.reset();
    }
}

TEST_F(GameFrameWndTest, AThrowingHandlerIsReportedAndTheNextNotificationIsHandled)
{
    TestFrameApp& app = StartApp();
    (void)TakeRequestCodes();
    server.SendNotification(THROWING_CODE, Words({1, 2, 3}));
    server.SendNotification(NTF_CHAT_LINE, Words({4}));
    ASSERT_TRUE(PumpUntil([&] { return handler.after.size() == 2; }));
    EXPECT_EQ(handler.after, (std::vector<u32>{THROWING_CODE, NTF_CHAT_LINE}));
    EXPECT_EQ(handler.handled, std::vector<u32>{NTF_CHAT_LINE});
    EXPECT_EQ(panel.Codes(), std::vector<u32>{CSidePanelCommands::CMD_PANEL_SHOW_CHAT_LINE});
    TestGameServer::Request request;
    ASSERT_TRUE(server.WaitRequest(request, CONDITION_WAIT_MS));
    EXPECT_EQ(request.nCode, REQ_REPORT_NOTIFY_ERROR);
    EXPECT_NE(Window().GetLastCommTick(), 0u);

    // A message of an earlier connection is freed without anything happening.
    auto pContext = std::make_unique<MessageContext>();
    pContext->nSerial = app.connection.GetSerial() - 1;
    auto pRecord = std::make_unique<RequestRecord>();
    pRecord->head.nCode = NTF_CHAT_LINE;
    pRecord->nLength = 4;
    pRecord->pData = std::make_unique<u8[]>(4);
    const host::MessageHandle hWindow = Window().GetWindow()->GetHandle();
    ASSERT_TRUE(host::PostMessage(hWindow, WM_COMM_DATA, reinterpret_cast<uintptr_t>(pContext.release()),
                                  reinterpret_cast<intptr_t>(pRecord.release()), ReleaseCommData));
    (void)host::PostMessage(hWindow, host::WM_ADD_CHAT_TEXT, reinterpret_cast<uintptr_t>("marker"));
    ASSERT_TRUE(PumpUntil([&] { return panel.events.size() == 2; }));
    EXPECT_EQ(panel.Codes(), (std::vector<u32>{CSidePanelCommands::CMD_PANEL_SHOW_CHAT_LINE,
                                               CSidePanelCommands::CMD_PANEL_ADD_CHAT}));
    EXPECT_EQ(panel.texts[1], "marker");
    EXPECT_EQ(handler.after.size(), 2u);
}

TEST_F(GameFrameWndTest, ALostConnectionTellsWhereIWasPlaying)
{
    TestFrameApp& app = StartApp();
    server.DropClient();
    ASSERT_TRUE(PumpUntil([&] { return !pView->boxes.empty(); }));
    EXPECT_EQ(pView->boxes[0].text, "与服务器连接断开。");
    EXPECT_EQ(pView->boxes[0].nCountdown, 30);
    EXPECT_EQ(pView->boxes[0].emote, "qvf大哭");
    EXPECT_FALSE(app.IsDisconnectedDuringGame());

    // During a game the box names the area and the place, and the report will say so.
    app.SetGamePlaying();
    Window().OnConnectionLost();
    EXPECT_EQ(pView->boxes.back().text, "断线了！请尽快重入房间续玩。\r\n\r\n您的位置【测试区_一号房】。");
    EXPECT_TRUE(app.IsDisconnectedDuringGame());
}

TEST_F(GameFrameWndTest, QuitFlowKeepsTheWindowWhileAGameRuns)
{
    TestFrameApp& app = StartApp();
    server.SetAnswer(REQ_QUERY_GAME_RUNNING, {ERR_GAME_RUNNING, {}, 0, false});
    const host::MessageHandle hWindow = Window().GetWindow()->GetHandle();
    // The last leave request that many milliseconds before the close (none when larger).
    const auto close = [&](u32 nLeaveAgoMs = 0xFFFFFFFF)
    {
        (void)TakeRequestCodes();
        panel.events.clear();
        panel.texts.clear();
        pView->boxes.clear();
        pView->calls.clear();
        app.tableData.SetLastLeaveTick(nLeaveAgoMs == 0xFFFFFFFF ? 0 : host::GetTickCount32() - nLeaveAgoMs);
        // Sent, so that the flow has run when this returns.
        (void)host::SendMessage(hWindow, host::WM_CLOSE);
    };

    // A leave request waits for the others: the remaining seconds count down.
    app.SetGamePlaying();
    // (The server's answer to the question takes a few of the milliseconds.)
    for (const auto& [nAgoMs, nSeconds] : {std::pair{1u, 30}, {29500u, 1}})
    {
        close(nAgoMs);
        ASSERT_EQ(panel.texts.size(), 1u);
        EXPECT_EQ(panel.texts[0], " <c=2906200>已经请求退出，请耐心等候其他玩家回应(" +
                                      std::to_string(nSeconds) + "秒)。\r\n");
    }
    // Without a recent request: the forced-exit box while one may be asked for.
    close(30000);
    EXPECT_EQ(pView->calls, std::vector<std::string>{"ShowForcedExitBox"});
    app.tableData.SetForcedExitRequests(2);
    app.GetRoomRecord().nOptions |= ROOM_OPTION_EARLY_QUIT_FORBIDDEN;
    close();
    ASSERT_EQ(pView->boxes.size(), 1u);
    EXPECT_EQ(pView->boxes[0].emote, "qvf打牌");
    EXPECT_EQ(pView->boxes[0].nStyle, 0x31u);
    EXPECT_FALSE(pView->boxes[0].okEvent.has_value());
    app.GetRoomRecord().nOptions &= ~ROOM_OPTION_EARLY_QUIT_FORBIDDEN;
    close();
    ASSERT_EQ(pView->boxes.size(), 1u);
    EXPECT_EQ(pView->boxes[0].text, "游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？");
    ASSERT_TRUE(pView->boxes[0].okEvent.has_value());
    EXPECT_EQ(pView->boxes[0].okEvent->nCode, CMD_VIEW_LEAVE_NOW);
    EXPECT_EQ(pView->boxes[0].okEvent->nTarget, pView->GetId());
    EXPECT_EQ(pView->boxes[0].nStyle, 0x35u);
    EXPECT_EQ(TakeRequestCodes(), std::vector<u32>{REQ_QUERY_GAME_RUNNING});

    // No game runs, but the server will not let me go: its text, and the window stays.
    server.SetAnswer(REQ_QUERY_GAME_RUNNING, {10, {}, 0, false});
    server.SetAnswer(REQ_LEAVE_TABLE, {ERR_LEAVE_REFUSED_PLAYING, {}, 0, false});
    close();
    ASSERT_EQ(pView->boxes.size(), 1u);
    EXPECT_EQ(pView->boxes[0].text.substr(0, 8), "生命不息");
    EXPECT_NE(Window().GetWindow(), nullptr);
}

TEST_F(GameFrameWndTest, QuitFlowLeavesAtOnceWhenNoGameRunsOrAsOnlooker)
{
    for (const bool bLookOn : {false, true})
    {
        TestFrameApp& app = StartApp();
        (void)TakeRequestCodes();
        app.GetCommandLineFields().nLookOn = bLookOn ? 1 : 0;
        (void)host::SendMessage(Window().GetWindow()->GetHandle(), host::WM_CLOSE);
        EXPECT_EQ(Window().GetWindow(), nullptr);
        const std::vector<u32> expected = bLookOn ? std::vector<u32>{REQ_LEAVE_TABLE}
                                                  : std::vector<u32>{REQ_QUERY_GAME_RUNNING, REQ_LEAVE_TABLE};
        EXPECT_EQ(TakeRequestCodes(), expected);
        TestHall::Received report;
        ASSERT_TRUE(hall.WaitFor(host::WM_COPYDATA, COPYDATA_EXIT_REPORT, report, CONDITION_WAIT_MS));
        EXPECT_EQ(report.bytes.size(), sizeof(HallExitReport));
        EXPECT_FALSE(host::PumpMessages());
        (void)host::RunMessageLoop(1);
    }
}

TEST_F(GameFrameWndTest, AnAddressOpensSignedInTheBrowserWithATipUntilItIsDone)
{
    TestFrameApp& app = StartApp();
    const FakeBrowser browser;
    hall.SetWebSign(TestHall::SignMode::Answer, "s1");
    AllowHosts({"pay.example"});
    const CWaitDialog& tip = *app.GetCommThread()->GetWaitDialog();
    const std::string longUrl = "http://pay.example/a/very/long/path/page.htm";

    app.OpenUrl(longUrl, engine::Toggle::On);
    // The tip names the first 32 characters and stays until the window hears the opener is done.
    EXPECT_TRUE(WaitUntil(
        [&] { return tip.IsShown() && tip.GetText() == "正在打开" + longUrl.substr(0, 32) + "..."; }));
    ASSERT_TRUE(browser.WaitForCalls(1));
    EXPECT_EQ(browser.GetArgumentLists(),
              std::vector<std::vector<std::string>>{{longUrl + "?uid=501&sign=s1"}});
    EXPECT_TRUE(PumpUntil([&] { return !tip.IsShown(); }));

    // An address that is not a web page is not opened, and the tip still goes.
    app.OpenUrl("file:///etc/passwd", engine::Toggle::Off);
    EXPECT_TRUE(WaitUntil([&] { return tip.IsShown(); }));
    EXPECT_TRUE(PumpUntil([&] { return !tip.IsShown(); }));
    EXPECT_EQ(browser.GetArgumentLists().size(), 1u);

    // A game that builds its addresses itself has its own address opened.
    app.buildWebUrl = [](std::string_view url, engine::Toggle withSign)
    { return std::string(url) + (withSign == engine::Toggle::On ? "?game=signed" : "?game=plain"); };
    app.OpenUrl("http://pay.example/shop.htm", engine::Toggle::On);
    ASSERT_TRUE(browser.WaitForCalls(2));
    const std::vector<std::vector<std::string>> lists = browser.GetArgumentLists();
    EXPECT_EQ(std::count(lists.begin(), lists.end(),
                         std::vector<std::string>{"http://pay.example/shop.htm?game=signed"}),
              1);
    EXPECT_TRUE(PumpUntil([&] { return !tip.IsShown(); }));
}

// The test's HTTP server holds the notice of game 7.
class GameFrameWndNoticeTest : public GameFrameWndTest
{
protected:
    static constexpr const char* NOTICE_PATH = "//notify/game/7.txt";

    void SetUp() override
    {
        GameFrameWndTest::SetUp();
        ASSERT_TRUE(web.Start());
    }

    void TearDown() override
    {
        GameFrameWndTest::TearDown();
        web.Stop();
    }

    TestFrameApp& StartWithNotices()
    {
        TestFrameApp& app = StartApp();
        SetTextField(app.GetRoomRecord().szNoticeHost, web.GetHost());
        app.GetRoomRecord().nNoticeRoomNumber = 9;
        return app;
    }

    // One download; the notice text the side panel got, or "" when none came.
    std::string Download(TestFrameApp& app)
    {
        panel.events.clear();
        panel.texts.clear();
        const std::size_t nAsked = web.GetRequestedPaths().size();
        Window().StartNotifyDownload();
        EXPECT_TRUE(PumpUntil([&] { return Window().GetDownloadCount() == 0; }));
        EXPECT_EQ(web.GetRequestedPaths().size(), nAsked + 1);
        EXPECT_FALSE(host::FileExists(app.GetTempFolder() + "9_" + std::to_string(app.GetGameId()) + ".txt"));
        return panel.texts.empty() ? std::string() : panel.texts[0];
    }

    TestHttpServer web;
};

TEST_F(GameFrameWndNoticeTest, ANoticeIsTakenOnlyWhenItStartsWithTheNoticeMark)
{
    TestFrameApp& app = StartWithNotices();
    const std::string notice = "<NOTIFY><c=255>维护通知\r\n";
    web.SetBody(NOTICE_PATH, notice, 3, 5);
    EXPECT_EQ(Download(app), notice);
    EXPECT_EQ(panel.Codes(), std::vector<u32>{CSidePanelCommands::CMD_PANEL_NOTICE_TEXT});
    for (const std::string& refused :
         {std::string("<notif"), std::string("hello, no notice"), std::string("<notify"), std::string("")})
    {
        web.SetBody(NOTICE_PATH, refused, 2, 1);
        EXPECT_EQ(Download(app), "") << refused;
    }
    // A notice the server does not have, and a host that does not answer.
    app.GetCommandLineFields().nGameId = 8;
    EXPECT_EQ(Download(app), "");
    EXPECT_EQ(web.GetRequestedPaths().back(), "//notify/game/8.txt");
    SetTextField(app.GetRoomRecord().szNoticeHost, "127.0.0.1:1");
    panel.texts.clear();
    Window().StartNotifyDownload();
    EXPECT_TRUE(PumpUntil([&] { return Window().GetDownloadCount() == 0; }));
    EXPECT_TRUE(panel.texts.empty());
}

TEST_F(GameFrameWndNoticeTest, ANoticeLongerThanItsCapIsRefusedAndLeavesNoFile)
{
    TestFrameApp& app = StartWithNotices();
    const std::string mark = "<notify>";
    const std::string longest = mark + std::string(CNoticeDownload::MAX_BYTES - mark.size(), 'a');
    web.SetBody(NOTICE_PATH, longest, 4096, 0);
    EXPECT_EQ(Download(app), longest);
    // Served whole, in pieces, it is not kept past the cap.
    web.SetBody(NOTICE_PATH, longest + "b", 4096, 0);
    EXPECT_EQ(Download(app), "");
    web.SetBody(NOTICE_PATH, mark + std::string(8 * 1024 * 1024, 'a'), 64 * 1024, 0);
    EXPECT_EQ(Download(app), "");
}

TEST_F(GameFrameWndNoticeTest, TheMatchRoomsNoticePeriodStartsTheTimerUnlessItIsZero)
{
    ASSERT_TRUE(host::WriteProfileInt("Test", "IsMatch", 1, GetProgramFolder() + "/vohq.ini"));
    for (const u32 nSeconds : {0u, 1u})
    {
        HallMatchData match;
        match.room.nNoticeSeconds = nSeconds;
        match.room.nNoticeRoomNumber = 9;
        SetTextField(match.room.szNoticeHost, web.GetHost());
        match.me = MakePlayer(ME, "我", "", 0);
        hall.SetEnterData(std::vector<u8>(RecordBytes(match).begin(), RecordBytes(match).end()));
        web.SetBody(NOTICE_PATH, "<notify>赛事公告");
        StartApp();
        EXPECT_EQ(Window().IsTimerRunning(CGameFrameWnd::TIMER_NOTICE_DOWNLOAD), nSeconds != 0);
        if (nSeconds != 0)
        {
            EXPECT_TRUE(PumpUntil([&] { return !panel.texts.empty(); }));
        }
        pApp.reset();
    }
}

} // namespace
