/*
 * Runs the application against a test hall and checks what each side receives. MakeHallApp reads a
 * command line built by the hall, which tells the app where to send, so the hall is started first.
 * Announcements, exit reports and requests are read back with WaitFor or WaitReceived. Web signs
 * go the other way: the hall replies to the wait dialog of the comm thread while the caller
 * blocks, so those tests call StartCommThread before the first request.
 */
#include "host/MessageIds.h"
#include "host/Profile.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/RecordFields.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/platform/frame/StartupFixture.h"
#include "tests/support/DayLogLines.h"
#include "tests/support/RuntimeFolderScope.h"
#include "tests/support/WaitUntil.h"

#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <string>

namespace
{

constexpr i32 ME = 501;
constexpr i32 MY_TABLE = 3;
constexpr i32 MY_CHAIR = 1;

// The application of a game with the test hall as its hall; start-up goes as far as a test needs.
class HallLinkTest : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // The hall has to be up before a test asks it for a command line; a failed assertion here
        // makes the framework skip the test body.
        ASSERT_TRUE(hall.Start());
    }

    void TearDown() override
    {
        hall.Stop();
        StartupFixture::TearDown();
    }

    // The application with the hall's command line read.
    TestFrameApp& MakeHallApp()
    {
        TestFrameApp& app = MakeApp();
        HallCommandLine fields = TestHall::TableFields(ME, MY_TABLE, MY_CHAIR);
        // The number comes back in the hall request record, which shows that it travels from the
        // line to the request.
        fields.nHallNumberA = 41;
        app.SetCommandLine(hall.BuildCommandLine(fields));
        EXPECT_TRUE(app.ParseHallCommandLine());
        return app;
    }

    // A record of the wrong size fails the check but is still copied; taking the smaller of the
    // two sizes keeps the copy inside both buffers.
    [[nodiscard]] static HallExitReport ReadReport(const TestHall::Received& received)
    {
        HallExitReport report;
        EXPECT_EQ(received.bytes.size(), sizeof(report));
        std::memcpy(&report, received.bytes.data(), std::min(received.bytes.size(), sizeof(report)));
        return report;
    }

    RuntimeFolderScope runtime;
    TestHall hall;
};

TEST_F(HallLinkTest, TheMainWindowIsAnnouncedByItsTokenInTableAndInMatchMode)
{
    TestFrameApp& app = MakeHallApp();
    ASSERT_TRUE(app.CreateMainWindow());
    ASSERT_NE(app.GetMainWindowToken(), 0u);
    TestHall::Received received;
    ASSERT_TRUE(hall.WaitReceived(received, CONDITION_WAIT_MS));
    EXPECT_EQ(received.nMessage, WM_HALL_GAME_WINDOW);
    EXPECT_EQ(received.wParam, app.GetMainWindowToken());
    EXPECT_EQ(received.lParam, static_cast<u32>(MY_TABLE));
    EXPECT_TRUE(host::IsRemoteWindow(app.GetMainWindowToken()));

    // The match setting is written before the second app is made. Its announcement carries the
    // user id, 501, in lParam, where table mode sends the table number, 3.
    ASSERT_TRUE(host::WriteProfileInt("Test", "IsMatch", 1, GetProgramFolder() + "/vohq.ini"));
    TestFrameApp& match = MakeHallApp();
    ASSERT_TRUE(match.CreateMainWindow());
    ASSERT_TRUE(hall.WaitReceived(received, CONDITION_WAIT_MS));
    EXPECT_EQ(received.nMessage, WM_HALL_MATCH_GAME_WINDOW);
    EXPECT_EQ(received.wParam, match.GetMainWindowToken());
    EXPECT_EQ(received.lParam, static_cast<u32>(ME));
}

TEST_F(HallLinkTest, TheExitReportSaysWhetherTheConnectionWasLostDuringAGame)
{
    TestFrameApp& app = MakeHallApp();
    ASSERT_TRUE(app.CreateMainWindow());
    const host::MessageHandle hWindow = app.GetMainWindow()->GetWindow()->GetHandle();
    TestHall::Received received;
    ASSERT_TRUE(hall.WaitFor(WM_HALL_GAME_WINDOW, 0, received, CONDITION_WAIT_MS));

    app.ReportToHall(hWindow);
    ASSERT_TRUE(hall.WaitFor(host::WM_COPYDATA, COPYDATA_EXIT_REPORT, received, CONDITION_WAIT_MS));
    EXPECT_EQ(received.wParam, app.GetMainWindowToken());
    HallExitReport report = ReadReport(received);
    EXPECT_EQ(report.nMainWindow, app.GetMainWindowToken());
    EXPECT_EQ(report.nUserId, static_cast<u32>(ME));
    EXPECT_EQ(report.nTableNo, static_cast<u32>(MY_TABLE));
    EXPECT_EQ(report.nChair, static_cast<u32>(MY_CHAIR));
    EXPECT_EQ(report.nGameId, 7u);
    EXPECT_EQ(report.nDisconnectedDuringGame, 0u);

    app.SetDisconnectedDuringGame(engine::Toggle::On);
    // A window of 0 is accepted and reported as 0. The lost connection shows twice, in the kind of
    // the message and in the record's own field.
    app.ReportToHall(0);
    ASSERT_TRUE(
        hall.WaitFor(host::WM_COPYDATA, COPYDATA_EXIT_REPORT_DISCONNECTED, received, CONDITION_WAIT_MS));
    report = ReadReport(received);
    EXPECT_EQ(report.nMainWindow, 0u);
    EXPECT_EQ(report.nDisconnectedDuringGame, 1u);

    // A pending relaunch and stand-alone mode send nothing.
    app.SetRelaunchOnExit(engine::Toggle::On);
    app.ReportToHall(hWindow);
    // Switched off again so that only stand-alone mode can silence the next report.
    app.SetRelaunchOnExit(engine::Toggle::Off);
    app.SetStandAloneFlag(engine::Toggle::On);
    app.ReportToHall(hWindow);
    app.SetStandAloneFlag(engine::Toggle::Off);
    // The marker shows the silence without waiting out a timeout: had either report above been
    // sent, it would have arrived first and WaitReceived would return it instead.
    EXPECT_TRUE(app.SendHallRequest("marker", HALL_REQUEST_OPEN_URL));
    ASSERT_TRUE(hall.WaitReceived(received, CONDITION_WAIT_MS));
    EXPECT_EQ(received.nKind, COPYDATA_HALL_REQUEST);

    // Without a hall nothing goes and nothing waits.
    hall.Stop();
    EXPECT_FALSE(app.HasHallWindow());
    app.ReportToHall(hWindow);
    EXPECT_FALSE(app.SendHallRequest("x", HALL_REQUEST_OPEN_URL));
}

// Nothing the hall is sent is answered to a caller who would hear of its failure, so the session
// writes a failed send to the day log, once; a send that went writes nothing.
class HallSendLogTest : public HallLinkTest
{
protected:
    void SetUp() override
    {
        HallLinkTest::SetUp();
        InitCommLog(LOG_PREFIX, COMMLOG_FLAG_FILE | COMMLOG_FLAG_CRLF);
    }
    void TearDown() override
    {
        FreeCommLog();
        HallLinkTest::TearDown();
    }

    [[nodiscard]] std::vector<std::string> LogLines() const
    {
        return ReadDayLogLines(GetProgramFolder(), LOG_PREFIX);
    }

    static constexpr const char* LOG_PREFIX = "HallSends";
};

TEST_F(HallSendLogTest, AFailedSendIsLoggedOnceAndASentOneNot)
{
    TestFrameApp& app = MakeHallApp();
    CHallSession& session = app.GetHallSession();
    const std::vector<u8> record(8, 0x5A);
    // Counted after the app has been made, so lines logged on the way here do not disturb the
    // comparison.
    const std::size_t nBefore = LogLines().size();
    session.PostToHall(WM_HALL_FORWARD, 0, 77);
    EXPECT_TRUE(session.SendToHall(COPYDATA_EXIT_REPORT, 0, record));
    TestHall::Received received;
    ASSERT_TRUE(hall.WaitFor(WM_HALL_FORWARD, 0, received, CONDITION_WAIT_MS));
    EXPECT_EQ(received.lParam, 77u);
    ASSERT_TRUE(hall.WaitFor(host::WM_COPYDATA, COPYDATA_EXIT_REPORT, received, CONDITION_WAIT_MS));
    EXPECT_EQ(LogLines().size(), nBefore);

    // The hall is gone while its token is still the application's.
    hall.Stop();
    // PostToHall returns nothing, so the log is the only place where this test can see its
    // failure.
    session.PostToHall(WM_HALL_FORWARD, 0, 77);
    EXPECT_FALSE(session.SendToHall(COPYDATA_EXIT_REPORT, 0, record));
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), nBefore + 2);
    EXPECT_NE(lines[nBefore].find("hall message " + std::to_string(WM_HALL_FORWARD) + " was not sent"),
              std::string::npos)
        << lines[nBefore];
    // The message number above is built from its constant, but the 2 here is written out and
    // stands for COPYDATA_EXIT_REPORT, so changing that constant breaks this check.
    EXPECT_NE(lines[nBefore + 1].find("hall record of kind 2 was not sent"), std::string::npos)
        << lines[nBefore + 1];
}

TEST_F(HallLinkTest, AHallRequestTravelsEnciphered)
{
    TestFrameApp& app = MakeHallApp();
    ASSERT_TRUE(app.CreateMainWindow());
    // Twelve characters and 300 more make 312, of which the record's text field keeps the first
    // 255.
    const std::string text = "http://shop/" + std::string(300, 'p');
    ASSERT_TRUE(app.SendHallRequest(text, HALL_REQUEST_OPEN_URL));
    TestHall::Received received;
    ASSERT_TRUE(hall.WaitFor(host::WM_COPYDATA, COPYDATA_HALL_REQUEST, received, CONDITION_WAIT_MS));
    ASSERT_EQ(received.bytes.size(), sizeof(HallRequestRecord));
    HallRequestRecord request;
    std::memcpy(&request, received.bytes.data(), sizeof(request));
    EXPECT_EQ(request.nMainWindow, app.GetMainWindowToken());
    EXPECT_EQ(request.nUserId, static_cast<u32>(ME));
    EXPECT_EQ(request.nGameId, 7u);
    EXPECT_EQ(request.nHallNumberA, 41u);
    EXPECT_EQ(request.nRequestCode, HALL_REQUEST_OPEN_URL);
    EXPECT_EQ(GetTextField(request.szText), text.substr(0, 255));
}

TEST_F(HallLinkTest, WebSignsAnsweredInTimeLateOrWithAnotherId)
{
    TestFrameApp& app = MakeHallApp();
    FramePauses pauses = SHORT_PAUSES;
    // Long enough for a prompt answer, yet shorter than the 2000 given to the late one below,
    // which therefore misses its caller.
    pauses.nWebSignWaitMs = 1500;
    app.SetPauses(pauses);
    ASSERT_TRUE(app.StartCommThread());

    hall.SetWebSign(TestHall::SignMode::Answer, "a1b2");
    // Only the hosts on the hall's allowed-host list get the sign.
    EXPECT_EQ(app.BuildWebUrl("http://pay/x", engine::Toggle::On), "http://pay/x");
    AllowHosts({"pay"});
    EXPECT_EQ(app.BuildWebUrl("http://other.test/x", engine::Toggle::On), "http://other.test/x");
    EXPECT_EQ(app.BuildWebUrl("http://pay/x", engine::Toggle::On), "http://pay/x?uid=501&sign=a1b2");
    EXPECT_EQ(app.BuildWebUrl("http://pay/x?y=1", engine::Toggle::On), "http://pay/x?y=1&uid=501&sign=a1b2");
    EXPECT_EQ(app.BuildWebUrl("http://pay/x", engine::Toggle::Off), "http://pay/x");
    TestHall::Received received;
    ASSERT_TRUE(hall.WaitFor(WM_HALL_GET_WEB_SIGN, 0, received, CONDITION_WAIT_MS));
    EXPECT_EQ(received.wParam, app.GetCommThread()->GetWaitDialogToken());

    // Another id still ends the wait at once, with no sign.
    hall.SetWebSign(TestHall::SignMode::WrongId, "wrong");
    const u32 nStart = host::GetTickCount32();
    EXPECT_EQ(app.RequestWebSign(), "");
    // Unsigned subtraction gives the right span even if the tick counter wraps between the two
    // readings.
    EXPECT_LT(host::GetTickCount32() - nStart, pauses.nWebSignWaitMs);

    // A late answer finds its request still there and changes nothing for the caller.
    hall.SetWebSign(TestHall::SignMode::Late, "late", 2000);
    EXPECT_EQ(app.RequestWebSign(), "");
    const std::size_t nPending = app.GetHallSession().GetPendingSignCount();
    // Two signed addresses, the wrong id and the late answer make four. Calls for a host not on
    // the list, or with signing off, add no request, while answered requests stay counted until
    // FreeSignList.
    EXPECT_EQ(nPending, 4u);
    hall.SetWebSign(TestHall::SignMode::Answer, "next");
    // The late answer may still be on its way during this request, which must end with its own
    // text and not the older one.
    EXPECT_EQ(app.RequestWebSign(), "next");
    app.FreeSignList();
    EXPECT_EQ(app.GetHallSession().GetPendingSignCount(), 0u);
}

TEST_F(HallLinkTest, AWebSignFromAnotherWindowThanTheHallsIsRefused)
{
    TestFrameApp& app = MakeHallApp();
    FramePauses pauses = SHORT_PAUSES;
    pauses.nWebSignWaitMs = 3000;
    app.SetPauses(pauses);
    ASSERT_TRUE(app.StartCommThread());
    hall.SetWebSign(TestHall::SignMode::Silent, "");
    TestHall other;
    ASSERT_TRUE(other.Start());

    // RequestWebSign blocks until it is answered, so it runs on a thread of its own while this one
    // plays the hall. If an assertion returns early, the future's destructor waits for that
    // thread, and the fixture's app still exists then.
    std::future<std::string> sign = std::async(std::launch::async, [&app] { return app.RequestWebSign(); });
    TestHall::Received request;
    ASSERT_TRUE(hall.WaitFor(WM_HALL_GET_WEB_SIGN, 0, request, CONDITION_WAIT_MS));
    WebSignReply reply;
    // Both numbers are the right ones, the user id and the request number from lParam, so the
    // first reply can be refused only for its sender.
    reply.nRequestId = ME;
    reply.nRequest = request.lParam;
    SetTextField(reply.szText, "forged");
    // A true result means the reply was delivered, not that it was accepted; acceptance shows only
    // in the text the waiting call returns.
    ASSERT_TRUE(other.SendToClient(request.wParam, COPYDATA_WEB_SIGN, RecordBytes(reply)));
    // Short answers are refused too.
    ASSERT_TRUE(hall.SendToClient(request.wParam, COPYDATA_WEB_SIGN, RecordBytes(reply).first(256)));
    SetTextField(reply.szText, "real");
    ASSERT_TRUE(hall.SendToClient(request.wParam, COPYDATA_WEB_SIGN, RecordBytes(reply)));
    EXPECT_EQ(sign.get(), "real");
}

TEST_F(HallLinkTest, TheAdvertPagesComeFromTheGameIniOrTheRoomsHost)
{
    TestFrameApp& app = MakeHallApp();
    SetTextField(app.GetRoomRecord().szWebHost, "web.example");
    const std::string ini = GetProgramFolder() + "/vohq.ini";
    // Blanks alone count as no entry, so the address is built from the room's web host and the
    // game id, 7. The pay page has no such fallback and comes back empty.
    ASSERT_TRUE(host::WriteProfileString("ADVERT", "WWW3", "   ", ini));
    EXPECT_EQ(app.GetAdvertUrl(), "http://web.example/advert/window/7/qv.htm");
    EXPECT_EQ(app.GetPayUrl(), "");
    // The same app sees the new entries at its next call, with the blanks around them trimmed.
    ASSERT_TRUE(host::WriteProfileString("ADVERT", "WWW3", "  http://ads/x  ", ini));
    ASSERT_TRUE(host::WriteProfileString("ADVERT", "Pay", " http://pay/ ", ini));
    EXPECT_EQ(app.GetAdvertUrl(), "http://ads/x");
    EXPECT_EQ(app.GetPayUrl(), "http://pay/");
}

} // namespace
