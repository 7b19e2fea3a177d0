// The advert bar's real browser in a real window on an X11 display (Xvfb in the suites), against
// the HTTP peer.
#include "engine/objects/QuarvelWnd.h"
#include "frame_ui/controls/FrameProperties.h"
#include "frame_ui/panel/AdvertBar.h"
#include "frame_ui/web/DeferredWebView.h"
#include "frame_ui/web/EmbeddedWebView.h"
#include "host/gtk/EmbeddedBrowser.h"
#include "host/media/HostWindow.h"
#include "tests/peers/TestHttpServer.h"
#include "tests/support/FakeBrowser.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/stage/StageFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace frame::test
{
namespace
{

constexpr i32 BAR_LEFT = 500;
constexpr i32 BAR_TOP = 100;
constexpr i32 BAR_WIDTH = 250;

// A u8 literal consists of char8_t, which std::string does not accept. Reading the same bytes
// through a char pointer is allowed and keeps them as UTF-8.
std::string Utf8(const char8_t* pText)
{
    return reinterpret_cast<const char*>(pText);
}

// Sets up one advert bar whose embedded browser already exists, so that a test can start with
// pages or placement. SetUp starts the HTTP peer, lists the allowed hosts, lays out the bar and
// asks for a first page, because the browser is not made before one is asked for. Tests are
// skipped without an X11 display.
class AdvertBrowserTest : public StageFixture
{
protected:
    void SetUp() override
    {
        const char* pDriver = std::getenv("SDL_VIDEODRIVER");
        // The skip comes before anything is built, so m_pBar is still null when TearDown runs,
        // which it does after a skipped set-up as well.
        if (std::getenv("DISPLAY") == nullptr || pDriver == nullptr || std::strcmp(pDriver, "x11") != 0)
            GTEST_SKIP() << "needs an X11 display and SDL_VIDEODRIVER=x11 (the suite's x11 test)";
        StageFixture::SetUp();
        StartScreen();
        engine::EngineObject& stage = GetStage();
        stage.SetIntProperty(PROP_LIST_HEADER_HEIGHT, 28);
        stage.SetIntProperty(PROP_LIST_FOOTER_HEIGHT, 22);
        stage.SetIntProperty(PROP_LIST_ROW_HEIGHT, 26);
        stage.SetIntProperty(PROP_HISTORY_SCROLL_STEP, 70);
        stage.SetIntProperty(PROP_HSCROLL_HEIGHT, 17);
        // The user id and sign end up in the addresses of the platform's links, as
        // "uid=501&sign=s5".
        app.GetCommandLineFields().nUserId = 501;
        app.SetStandAloneFlag(engine::Toggle::Off);
        app.webSign = "s5";

        ASSERT_TRUE(m_http.Start());
        const std::string site = m_http.GetHost();
        // A port that was just free and is closed again: a connection to it is refused at once.
        TestHttpServer closed;
        ASSERT_TRUE(closed.Start());
        m_closedHost = closed.GetHost();
        closed.Stop();
        // The closed host is listed too, so a page there fails at the connection and not at the
        // host filter.
        AllowHosts({site, m_closedHost});
        // Four links for the four ways a click can go: a plain page of the site, the old scheme,
        // the new scheme and a host that isn't listed. The last one names the same server as
        // localhost, so if it got through, the request would be counted.
        m_http.SetPage("/advert.htm", Utf8(u8"<html><body><a href=\"/second.htm\">刷新排名</a>"
                                           u8"<a href=\"kvyold://") +
                                          site + "/old.htm?x=1\">old</a><a href=\"kvynew://" + site +
                                          "/new.htm\">new</a><a href=\"http://localhost:" +
                                          std::to_string(m_http.GetPort()) +
                                          "/unlisted.htm\">away</a></body></html>");
        m_http.SetPage("/second.htm", "<html><body>second</body></html>");

        m_pBar = AddScreen(std::make_unique<CAdvertBar>());
        m_pBar->SetSize(BAR_WIDTH, 250);
        m_pBar->MoveTo(BAR_LEFT + BAR_WIDTH / 2.0, BAR_TOP + 125);
        m_pBar->Layout();
        // The browser comes once the window has shown a frame after the first page was asked.
        auto* pDeferred = dynamic_cast<CDeferredWebView*>(m_pBar->GetBrowser().GetView());
        ASSERT_NE(pDeferred, nullptr);
        // A few rounds of messages with no page asked for must not bring the browser.
        for (int i = 0; i < 3; ++i)
            (void)host::PumpMessages();
        ASSERT_TRUE(pDeferred->IsWaiting()) << "no page asked yet";
        m_pBar->Navigate(Url("/second.htm"));
        ASSERT_TRUE(PumpUntil([&] { return !pDeferred->IsWaiting(); }, CONDITION_WAIT_MS));
        // The deferred view now hands out the real one, and the tests reach the browser through
        // this pointer.
        m_pView = dynamic_cast<CEmbeddedWebView*>(pDeferred->GetCurrent());
        ASSERT_NE(m_pView, nullptr) << "no embedded browser on this display";
    }

    void TearDown() override
    {
        // The server is stopped in any case, but the base is torn down only when a bar was made.
        // After a skip the base was never set up.
        m_http.Stop();
        if (m_pBar != nullptr)
            StageFixture::TearDown();
    }

    // Usable only after a complete SetUp, as m_pView is null until the browser has come.
    [[nodiscard]] host::EmbeddedBrowser& Browser() const { return m_pView->GetBrowser(); }
    [[nodiscard]] CGameWebView& View() const { return m_pBar->GetBrowser(); }

    [[nodiscard]] std::size_t Requests(const std::string& path) const
    {
        const std::vector<std::string> paths = m_http.GetRequestedPaths();
        // Compares the whole requested path with its query, so "/old.htm?x=1" would not count as
        // the signed form of that link.
        return static_cast<std::size_t>(std::count(paths.begin(), paths.end(), path));
    }

    [[nodiscard]] std::string Url(const std::string& path) const
    {
        return "http://" + m_http.GetHost() + path;
    }

    // Lists the requests so far for failure messages, to show what the browser asked for instead.
    [[nodiscard]] std::string Paths() const
    {
        std::string text;
        for (const std::string& path : m_http.GetRequestedPaths())
            text += path + " ";
        return text;
    }

    // Loads the advert page and waits until it is there.
    void LoadAdvert()
    {
        const std::string url = "http://" + m_http.GetHost() + "/advert.htm";
        m_pBar->Navigate(url);
        // Both conditions are needed. The loaded flag doesn't say which page it belongs to, and
        // the browser's finished address doesn't show that the game's view has heard of it.
        ASSERT_TRUE(PumpUntil([&] { return Browser().GetFinishedUrl() == url && View().IsLoaded() == 1; },
                              CONDITION_WAIT_MS));
    }

    TestHttpServer m_http;
    std::string m_closedHost;
    // Null until SetUp has made the bar, which TearDown uses to tell whether there is a stage to
    // take down.
    CAdvertBar* m_pBar = nullptr;
    CEmbeddedWebView* m_pView = nullptr;
};

TEST_F(AdvertBrowserTest, TheBrowserStandsAtTheAdvertRectangleFollowsTheWindowAndHidesOnTheScoreTab)
{
    host::HostWindow& window = *GetWindow().GetWindow();
    // The browser has to be a child of the game's window, or it would not move along with it.
    EXPECT_EQ(Browser().GetParentWindowId(), window.GetX11WindowId());
    const host::HostRect placed = Browser().GetPlacedRect();
    // The sides are counted from the window's corner: the tabs take 28, then come four rows of 26,
    // a title of 22 and a scroll bar of 17, together 143.
    EXPECT_EQ((std::vector<i32>{placed.left, placed.top, placed.right, placed.bottom}),
              (std::vector<i32>{BAR_LEFT, BAR_TOP + 28, BAR_LEFT + BAR_WIDTH, BAR_TOP + 28 + 143}));

    EXPECT_FALSE(Browser().IsMapped()); // made in the score tab
    m_pBar->SelectAdvertTab();
    // Mapping and unmapping reach the X server with a delay, so messages are pumped until the
    // state has changed.
    EXPECT_TRUE(PumpUntil([&] { return Browser().IsMapped(); }));

    const host::HostRect before = Browser().GetScreenRect();
    const host::HostRect frame = window.GetWindowRect();
    // The two distances differ, so mixed-up axes would be noticed. The wait watches only the left
    // edge, and the top is checked once that has arrived.
    window.MoveTo(frame.left + 40, frame.top + 30);
    EXPECT_TRUE(PumpUntil([&] { return Browser().GetScreenRect().left == before.left + 40; }));
    EXPECT_EQ(Browser().GetScreenRect().top, before.top + 30);

    m_pBar->SelectScoreTab();
    EXPECT_TRUE(PumpUntil([&] { return !Browser().IsMapped(); }));
}

// A bar's page asked for before its browser came (the browser comes in the round after a frame)
// loads in the browser, at the bar's rectangle, once it is there.
TEST_F(AdvertBrowserTest, APageAskedForBeforeTheBrowserCameLoadsInIt)
{
    // A second bar on the same spot, since the one from SetUp already has its browser.
    auto* pBar = AddScreen(std::make_unique<CAdvertBar>());
    pBar->SetSize(BAR_WIDTH, 250);
    pBar->MoveTo(BAR_LEFT + BAR_WIDTH / 2.0, BAR_TOP + 125);
    pBar->Layout();
    auto* pDeferred = dynamic_cast<CDeferredWebView*>(pBar->GetBrowser().GetView());
    ASSERT_NE(pDeferred, nullptr);
    // No messages have been pumped since the bar was laid out, so its browser can't be there yet.
    ASSERT_TRUE(pDeferred->IsWaiting());
    pBar->Navigate(Url("/second.htm"));
    EXPECT_EQ(Requests("/second.htm"), 0u);

    ASSERT_TRUE(PumpUntil([&] { return !pDeferred->IsWaiting(); }, CONDITION_WAIT_MS));
    auto* pView = dynamic_cast<CEmbeddedWebView*>(pDeferred->GetCurrent());
    ASSERT_NE(pView, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return pView->GetBrowser().GetFinishedUrl() == Url("/second.htm"); },
                          CONDITION_WAIT_MS))
        << Paths();
    // The rectangle set while the browser was missing has to be passed on to it: 100 + 28 = 128.
    EXPECT_EQ(pView->GetRect().top, BAR_TOP + 28);
}

TEST_F(AdvertBrowserTest, PagesLoadLinksAreClickedByTextAndThePlatformsSchemesAreCaught)
{
    // Made before any link is clicked, so that it stands in for the desktop's opener when the new
    // scheme starts it.
    const FakeBrowser opener;
    m_pBar->SelectAdvertTab();
    LoadAdvert();
    EXPECT_EQ(Requests("/advert.htm"), 1u);

    // The game views ask for the ranking by the link's text.
    m_pBar->ClickPageLink("刷新排名");
    ASSERT_TRUE(
        PumpUntil([&] { return Browser().GetFinishedUrl() == Url("/second.htm"); }, CONDITION_WAIT_MS));
    EXPECT_EQ(Requests("/second.htm"), 1u);

    LoadAdvert();
    // An old-scheme link loads its http form in the view, with my user id and sign.
    m_pBar->ClickPageLink("old");
    // The link already has a query, so the user id follows with '&'. The new-scheme link below has
    // none, and there '?' starts it.
    const std::string signedOld = "/old.htm?x=1&uid=501&sign=s5";
    ASSERT_TRUE(PumpUntil([&] { return Browser().GetFinishedUrl() == Url(signedOld); }, CONDITION_WAIT_MS))
        << Paths();
    EXPECT_EQ(Requests(signedOld), 1u);

    LoadAdvert();
    // A new-scheme link starts the desktop's opener instead; an unlisted host is cancelled.
    m_pBar->ClickPageLink("new");
    m_pBar->ClickPageLink("away");
    // The first two clicks must leave the page where it is, or this text could not be found any
    // more. The plain link serves as a marker: once its page is requested for the second time in
    // this test, the absence of the other two requests means something.
    m_pBar->ClickPageLink("刷新排名");
    ASSERT_TRUE(PumpUntil([&] { return Requests("/second.htm") == 2; }, CONDITION_WAIT_MS)) << Paths();
    ASSERT_TRUE(opener.WaitForCalls(1));
    EXPECT_EQ(opener.GetArgumentLists(), (std::vector<std::vector<std::string>>{
                                             {"http://" + m_http.GetHost() + "/new.htm?uid=501&sign=s5"}}));
    EXPECT_EQ(Requests("/new.htm"), 0u);
    EXPECT_EQ(Requests("/unlisted.htm"), 0u);
}

TEST_F(AdvertBrowserTest, AClosedPortSetsFailedAndALaterPageLoaded)
{
    // Nothing listens on this port any more, so the connection is refused and the test needs no
    // timeout.
    const std::string closedUrl = "http://" + m_closedHost + "/";
    m_pBar->Navigate(closedUrl);
    // The browser's own error page for it has finished too.
    ASSERT_TRUE(PumpUntil([&] { return View().IsFailed() == 1 && Browser().GetFinishedUrl() == closedUrl; },
                          CONDITION_WAIT_MS));
    EXPECT_EQ(View().IsLoaded(), 0);
    // A page that loads afterwards must clear the failed flag, or the view would go on reporting
    // the old error.
    LoadAdvert();
    EXPECT_EQ(View().IsFailed(), 0);
}

} // namespace
} // namespace frame::test
