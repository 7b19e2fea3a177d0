/*
 * Runs the application's start-up and table entry against a test server on the loopback address,
 * and checks what the player would see when each step succeeds or fails. A test builds the
 * application with the server's port in its command line, then calls InitInstance,
 * CreateMainWindow and an entry call, in that order. Results come back by two routes: tip texts
 * are set by the communication thread, so the tests poll the wait dialog for them, while closes
 * and relayed messages reach the main window through the message loop, so those tests pump until
 * they arrive. SHORT_PAUSES keeps the failure pauses brief, and the tests that need a pause still
 * running replace one with ten minutes.
 */
#include "engine/core/GlyphCache.h"
#include "engine/core/TextRenderer.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/QuarvelWnd.h"
#include "host/BlockedWait.h"
#include "host/Clock.h"
#include "host/Files.h"
#include "host/Profile.h"
#include "host/Socket.h"
#include "host/TextFormat.h"
#include "platform/frame/FrameText.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/platform/frame/FrameTestSupport.h"
#include "tests/platform/frame/StartupFixture.h"
#include "tests/support/SleepWatch.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

constexpr i32 MY_USER_ID = 501;
constexpr i32 MY_CHAIR = 1;
constexpr const char* CONNECTING = "正在连接游戏服务器......";

// A port on which nothing listens.
u16 ClosedPort()
{
    // The listen call writes the port it got into nPort. Closing the listener at once leaves a
    // number that was free a moment ago, so a connection to it is refused.
    u16 nPort = 0;
    const host::SocketHandle hListener = host::ListenOnLoopback(nPort);
    host::CloseSocket(hListener);
    return nPort;
}

std::string HallLine(u16 nPort)
{
    return host::FormatText("7|127.0.0.1|1|0|2|%d|3|%d|0|0|测试|%u", MY_USER_ID, MY_CHAIR,
                            static_cast<u32>(nPort));
}

class GameFrameAppStartTest : public StartupFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first. A server that fails to start is a fatal failure here,
        // and GoogleTest then skips the test body.
        StartupFixture::SetUp();
        ASSERT_TRUE(server.Start());
    }

    TestFrameApp& MakeAppFor(u16 nPort)
    {
        TestFrameApp& app = MakeApp();
        // The line has to be in place before InitInstance, which connects to the port it names.
        app.SetCommandLine(HallLine(nPort));
        return app;
    }

    // InitInstance, and how long it took.
    static bool TimedInit(TestFrameApp& app, u32& nElapsedMs)
    {
        const u32 nStart = host::GetTickCount32();
        const bool bOk = app.InitInstance();
        // Unsigned subtraction gives the right span even if the tick counter wraps between the two
        // readings: from 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms.
        nElapsedMs = host::GetTickCount32() - nStart;
        return bOk;
    }

    // GoogleTest builds a new fixture object for each test, so requests, queued answers and the
    // version set on this server do not carry over to the next one.
    TestGameServer server;
};

// Builds the application three times, because each stage changes the ini files and then looks at a
// newly made one: first with no settings, then with skins/skin.ini, then with the skin that the
// game ini names.
TEST_F(GameFrameAppStartTest, TheGameIniGivesMatchModeAndTheSkinIniItsColours)
{
    const std::string gameIni = GetProgramFolder() + "/vohq.ini";
    const std::string skinIni = GetProgramFolder() + "/skins/skin.ini";
    const std::string otherSkin = GetProgramFolder() + "/other.ini";
    {
        const TestFrameApp& app = MakeApp();
        // Without any ini file the built-in colours apply and the skin path stays empty.
        EXPECT_FALSE(app.IsMatchMode());
        EXPECT_TRUE(app.GetSkinIniPath().empty());
        EXPECT_EQ(app.GetAdvHeaderColor(), 0x355808u);
        EXPECT_EQ(app.GetAdvBkColor(), 0xE5F1E1u);
        EXPECT_EQ(app.GetAdvGridColor(), 0xD9E6D8u);
        EXPECT_EQ(app.GetTitleTextColor(), 0u);
    }
    // A named skin that is not there falls back to the one in skins/.
    ASSERT_TRUE(host::WriteProfileInt("Test", "IsMatch", 1, gameIni));
    ASSERT_TRUE(host::WriteProfileString("SKIN", "Path", otherSkin, gameIni));
    ASSERT_TRUE(host::MakeFolders(GetProgramFolder() + "/skins"));
    ASSERT_TRUE(host::WriteProfileString("CommColors", "AdvHeader", "1 2 3", skinIni));
    ASSERT_TRUE(host::WriteProfileString("CommColors", "TitleText", "255", skinIni));
    {
        const TestFrameApp& app = MakeApp();
        EXPECT_TRUE(app.IsMatchMode());
        EXPECT_EQ(app.GetSkinIniPath(), skinIni);
        // The first number of the triple lands in the low byte: "1 2 3" becomes 0x030201.
        EXPECT_EQ(app.GetAdvHeaderColor(), 0x030201u);
        // A lone 255 gives white, 0xFFFFFF, and not the 0x0000FF that a red part by itself would
        // make.
        EXPECT_EQ(app.GetTitleTextColor(), 0xFFFFFFu);
        EXPECT_EQ(app.GetAdvTextColor(), 0u);
    }
    // This write creates the file that SKIN/Path has named since the second stage, so the next
    // application finds it and no longer falls back.
    ASSERT_TRUE(host::WriteProfileString("CommColors", "PlayerViewText", "9 9 9", otherSkin));
    const TestFrameApp& app = MakeApp();
    EXPECT_EQ(app.GetSkinIniPath(), otherSkin);
    EXPECT_EQ(app.GetPlayerViewTextColor(), 0x090909u);
    // The two skins are not merged: other.ini has no AdvHeader, so the built-in colour returns
    // instead of the 0x030201 still standing in skin.ini.
    EXPECT_EQ(app.GetAdvHeaderColor(), 0x355808u);
}

TEST_F(GameFrameAppStartTest, StartUpConnectsChecksTheVersionAndHidesTheTip)
{
    TestFrameApp& app = MakeAppFor(server.GetPort());
    ASSERT_TRUE(app.InitInstance());
    TestGameServer::Request request;
    ASSERT_TRUE(server.WaitRequest(request, CONDITION_WAIT_MS));
    EXPECT_EQ(request.nCode, REQ_CHECK_VERSION);
    // The tip is shown and hidden by the communication thread, in the order they were asked.
    EXPECT_TRUE(WaitUntil(
        [&] { return app.GetWaitDialog().GetText() == CONNECTING && !app.GetWaitDialog().IsShown(); }));
    // Zero means that no newer version was reported.
    EXPECT_EQ(app.GetNewerVersionMajor(), 0u);
    EXPECT_TRUE(boxes.empty());

    // The main window: shown, the root view in it, and the server's messages relayed to it from
    // now on (one sent before it was announced was freed by the communication thread).
    server.SendNotification(211001, Words({1}));
    ASSERT_TRUE(app.CreateMainWindow());
    ASSERT_NE(pWindow, nullptr);
    EXPECT_NE(app.GetGameView(), nullptr);
    server.SendNotification(211002, Words({2}));
    EXPECT_TRUE(PumpUntil([&] { return !pWindow->commCodes.empty(); }));
    // The whole list is compared, not just its last entry, so a relayed 211001 would fail the
    // test.
    EXPECT_EQ(pWindow->commCodes, std::vector<u32>{211002});

    EXPECT_EQ(app.ExitInstance(), 0);
    // ExitInstance has ended the thread by the time it returns, so this is checked without
    // waiting.
    EXPECT_FALSE(app.GetCommThread()->IsRunning());
}

// With nobody listening, InitInstance itself lasts at least the connection pause and then returns
// false, which gives the player time to read the reason.
TEST_F(GameFrameAppStartTest, WithoutAServerTheReasonStaysUpForThePauseAndStartUpEnds)
{
    TestFrameApp& app = MakeAppFor(ClosedPort());
    u32 nElapsedMs = 0;
    EXPECT_FALSE(TimedInit(app, nElapsedMs));
    EXPECT_GE(nElapsedMs, SHORT_PAUSES.nConnectFailureMs);
    // The text is set on the communication thread, so it may appear a little after InitInstance
    // has returned.
    EXPECT_TRUE(
        WaitUntil([&] { return app.GetWaitDialog().GetText() == "无法连接游戏服务器，请稍后再试。"; }));
    EXPECT_TRUE(app.GetWaitDialog().IsShown());
}

TEST_F(GameFrameAppStartTest, AnUnreachableProxyIsNamedByItsHost)
{
    // No slash is added here, while the paths built on GetProgramFolder() add one.
    const std::string hallIni = GetHallFolder() + "GameHall.ini";
    ASSERT_TRUE(host::WriteProfileInt("PROXY", "Need", 1, hallIni));
    ASSERT_TRUE(host::WriteProfileInt("PROXY", "Sock", 3, hallIni));
    ASSERT_TRUE(host::WriteProfileInt("PROXY", "Port", ClosedPort(), hallIni));
    ASSERT_TRUE(host::WriteProfileString("PROXY", "Host", "127.0.0.1", hallIni));
    // The game server is up and its port is the right one, so the failure can only come from the
    // proxy, whose port is closed.
    TestFrameApp& app = MakeAppFor(server.GetPort());
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(WaitUntil(
        [&] {
            return app.GetWaitDialog().GetText() == "无法连接代理服务器【127.0.0.1】，请检查设置是否正确。";
        }));
    std::vector<u8> greeting;
    // A wait of 0 only looks at what has already come: the application did not try the server
    // directly once the proxy had failed.
    EXPECT_FALSE(server.WaitGreeting(greeting, 0));
}

TEST_F(GameFrameAppStartTest, ANewerServerStopsStartUpWithTheVersionText)
{
    server.SetVersion(7, 3);
    TestFrameApp& app = MakeAppFor(server.GetPort());
    u32 nElapsedMs = 0;
    EXPECT_FALSE(TimedInit(app, nElapsedMs));
    // This failure has a pause of its own, apart from the one for a failed connection.
    EXPECT_GE(nElapsedMs, SHORT_PAUSES.nVersionFailureMs);
    EXPECT_TRUE(WaitUntil(
        [&] { return app.GetWaitDialog().GetText() == "您的游戏程序太旧了,必须下载新的程序才能玩游戏。"; }));
    EXPECT_EQ(app.GetNewerVersionMajor(), 7u);
    // After SetVersion(7, 3) the application holds 7 as the major number and 0, not 3, as the
    // minor.
    EXPECT_EQ(app.GetNewerVersionMinor(), 0u);
}

// Both entry calls succeed with no command line set and no server asked. The server is running all
// the same, so its empty greeting and request lists show that nothing was sent.
TEST_F(GameFrameAppStartTest, StandAloneModeTouchesNoServerAndEntersAtOnce)
{
    TestFrameApp& app = MakeApp();
    // The flag must be set before InitInstance, which would otherwise go on to connect.
    app.SetStandAloneFlag(engine::Toggle::On);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(app.EnterGame());
    EXPECT_TRUE(app.EnterMatchGame());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(app.GetWaitDialog().GetText().empty());
    EXPECT_FALSE(app.GetWaitDialog().IsShown());
    std::vector<u8> greeting;
    EXPECT_FALSE(server.WaitGreeting(greeting, 0));
    EXPECT_TRUE(server.GetRequests().empty());
}

TEST_F(GameFrameAppStartTest, TheGameIniSizesTheCharactersKeptForDrawingAgain)
{
    const std::string gameIni = GetProgramFolder() + "/vohq.ini";
    struct Case
    {
        const char* pValue; // null: no such key
        std::size_t nBytes;
    };
    // The case without a key has to come first: the ini file keeps what a case writes, so the key
    // could not be missing later. The value counts kilobytes, so "64" gives 65536 bytes. "0" is
    // taken as it stands, while a negative number falls back to the default.
    const Case cases[] = {{nullptr, engine::GlyphCache::DEFAULT_CAPACITY_BYTES},
                          {"64", 64 * 1024},
                          {"0", 0},
                          {"-5", engine::GlyphCache::DEFAULT_CAPACITY_BYTES}};
    for (const Case& c : cases)
    {
        if (c.pValue != nullptr)
        {
            ASSERT_TRUE(host::WriteProfileString("GAMESET", "GlyphCacheKB", c.pValue, gameIni));
        }
        // A new application and main window are made for each value, and the capacity is read from
        // the text renderer behind that window's root object.
        TestFrameApp& app = MakeApp();
        ASSERT_TRUE(app.CreateMainWindow());
        const auto* pRoot = dynamic_cast<const engine::EngineObject*>(app.GetMainWindow()->GetRootObject());
        ASSERT_NE(pRoot, nullptr);
        EXPECT_EQ(pRoot->GetObjectModule()->GetTextRenderer().GetGlyphCacheCapacity(), c.nBytes)
            << (c.pValue != nullptr ? c.pValue : "none");
    }
}

TEST_F(GameFrameAppStartTest, ARefusedTableEntryShowsWhyAndClosesTheMainWindow)
{
    TestFrameApp& app = MakeAppFor(server.GetPort());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(app.CreateMainWindow());
    *app.GetSeatRecord(MY_CHAIR) = MakePlayer(MY_USER_ID, "me", {}, MY_CHAIR);

    // The answer is queued before the entry call because that call returns only once it knows the
    // result.
    server.QueueAnswer(REQ_ENTER_TABLE_GAME, {ERR_ENTER_FAILED, {}, 0, false});
    EXPECT_FALSE(app.EnterGame());
    EXPECT_TRUE(WaitUntil([&] { return app.GetWaitDialog().GetText() == "进入游戏失败，请重新开始。"; }));
    EXPECT_TRUE(PumpUntil([&] { return pWindow->nCloses == 1; }));

    // A table entry that succeeds hides the tip.
    server.QueueAnswer(REQ_ENTER_TABLE_GAME, {ERR_ENTERED_IDLE_TABLE, {}, 0, false});
    // ERR_ENTERED_IDLE_TABLE counts as success in spite of its prefix: the call returns true, the
    // tip goes and no further close is asked for.
    EXPECT_TRUE(app.EnterTableGame());
    EXPECT_TRUE(WaitUntil([&] { return !app.GetWaitDialog().IsShown(); }));
    EXPECT_EQ(pWindow->nCloses, 1);
}

// The pause after a refused entry is a timer: the UI thread answers while the text stays up, and
// refusals that come while it runs close the window once, at its end.
TEST_F(GameFrameAppStartTest, RefusedEntriesPauseWithoutHoldingTheUiThreadAndCloseOnce)
{
    TestFrameApp& app = MakeAppFor(server.GetPort());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(app.CreateMainWindow());
    *app.GetSeatRecord(MY_CHAIR) = MakePlayer(MY_USER_ID, "me", {}, MY_CHAIR);

    // All ten refusals must fall within one pause, so the calls follow each other without pumping
    // in between.
    for (int i = 0; i < 10; ++i)
    {
        server.QueueAnswer(REQ_ENTER_TABLE_GAME, {ERR_ENTER_FAILED, {}, 0, false});
        EXPECT_FALSE(app.EnterTableGame());
    }
    EXPECT_TRUE(app.IsClosePauseRunning());
    EXPECT_TRUE(PumpUntil([&] { return pWindow->nCloses == 1; }));
    EXPECT_FALSE(app.IsClosePauseRunning());
    (void)host::PumpMessages();
    // The extra round of messages would have delivered a second close if the other refusals had
    // left one behind.
    EXPECT_EQ(pWindow->nCloses, 1);

    // A pause far longer than the test: the server's messages still reach the window meanwhile.
    FramePauses pauses = SHORT_PAUSES;
    // Ten minutes: if a refused entry waited out its pause inside the call, the elapsed time
    // checked below would reach this figure.
    pauses.nEnterFailureMs = 600000;
    app.SetPauses(pauses);
    const u32 nStart = host::GetTickCount32();
    for (int i = 0; i < 10; ++i)
    {
        server.QueueAnswer(REQ_ENTER_TABLE_GAME, {ERR_ENTER_FAILED, {}, 0, false});
        EXPECT_FALSE(app.EnterTableGame());
    }
    EXPECT_LT(host::GetTickCount32() - nStart, pauses.nEnterFailureMs);
    server.SendNotification(211002, Words({2}));
    EXPECT_TRUE(PumpUntil([&] { return !pWindow->commCodes.empty(); }));
    EXPECT_TRUE(app.IsClosePauseRunning());
    // The single close is the one from the first half. The new pause is still running and has
    // added none.
    EXPECT_EQ(pWindow->nCloses, 1);
    EXPECT_TRUE(WaitUntil([&] { return app.GetWaitDialog().IsShown(); }));
}

// A match entry refused with a text keeps the text up for its own pause, then hides it and
// closes the window.
TEST_F(GameFrameAppStartTest, AMatchRefusalWithATextStaysUpForItsPauseThenTheWindowCloses)
{
    TestFrameApp& app = MakeAppFor(server.GetPort());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(app.CreateMainWindow());
    *app.GetSeatRecord(MY_CHAIR) = MakePlayer(MY_USER_ID, "me", {}, MY_CHAIR);
    const std::string refusal = "比赛已满";
    // The refusal text travels as bare bytes with no terminator, so its length comes from the size
    // of the answer.
    const TestGameServer::Answer answer{ERR_ENTER_REFUSED_TEXT, {refusal.begin(), refusal.end()}, 0, false};
    server.QueueAnswer(REQ_ENTER_MATCH_GAME, answer);
    // Unlike a refused table entry, a match entry refused with a text returns true. The refusal
    // shows only in the tip and in the later close.
    EXPECT_TRUE(app.EnterMatchGame());
    EXPECT_TRUE(PumpUntil([&] { return pWindow->nCloses == 1; }));
    // Hiding the tip leaves its text in the dialog, so both conditions can hold together.
    EXPECT_TRUE(WaitUntil(
        [&] { return app.GetWaitDialog().GetText() == refusal && !app.GetWaitDialog().IsShown(); }));

    FramePauses pauses = SHORT_PAUSES;
    // A match refusal runs on nEnterRefusalMs, not on the nEnterFailureMs used for table entries,
    // so this is the pause to lengthen.
    pauses.nEnterRefusalMs = 600000;
    app.SetPauses(pauses);
    server.QueueAnswer(REQ_ENTER_MATCH_GAME, answer);
    EXPECT_TRUE(app.EnterMatchGame());
    EXPECT_TRUE(app.IsClosePauseRunning());
    server.SendNotification(211002, Words({2}));
    EXPECT_TRUE(PumpUntil([&] { return !pWindow->commCodes.empty(); }));
    EXPECT_TRUE(WaitUntil([&] { return app.GetWaitDialog().IsShown(); }));
    EXPECT_EQ(pWindow->nCloses, 1);
}

TEST_F(GameFrameAppStartTest, ATextPostedWhileTheUiThreadSleepsIsOnTheScreenBeforeTheSleepEnds)
{
    TestFrameApp& app = MakeApp();
    // Only the thread is started. The tip needs no connection and no main window.
    ASSERT_TRUE(app.StartCommThread());
    host::PixelSection presented;
    // The check must come true while the calling thread is still asleep. The pixel proves that the
    // dialog was really drawn, as its text alone could be stored without being painted.
    // ReadPresented comes first in the condition because it fills the section that SectionColor
    // then reads.
    EXPECT_TRUE(SeenDuringSleep(
        2000, [&] { app.ShowStatusTip("服务器正在处理", engine::Toggle::On); },
        [&]
        {
            return app.GetWaitDialog().GetOverlay().ReadPresented(presented) &&
                   SectionColor(presented, 0, 0) == CWaitDialog::BUTTON_FACE_COLOR &&
                   app.GetWaitDialog().GetText() == "服务器正在处理";
        }));
}

} // namespace
