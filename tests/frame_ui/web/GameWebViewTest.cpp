/*
 * Drives a CGameWebView through a fake browser view and checks which addresses it lets pass, loads
 * in another form, refuses or hands to the desktop's browser. The fixture keeps a raw pointer to
 * the fake, so a test raises browser events with Meet, Start, Complete and Fail and then reads the
 * navigations, headers and clicked texts the fake recorded. A link the view takes over is refused
 * at once and carried out later, so those tests call Meet, then RunPosted, and only then look at
 * the result. What gets signed depends on the app object that the fixture and the tests fill.
 */
#include "frame_ui/web/GameWebView.h"

#include "frame_ui/web/LinkCommand.h"
#include "host/Messages.h"
#include "platform/comm/HallPaths.h"
#include "tests/support/FakeBrowser.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/stage/StageFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace frame::test
{
namespace
{

// A view that keeps what it is told and lets the test play the browser's part.
class FakeWebView : public IWebView
{
public:
    explicit FakeWebView(WebViewEvents events) : m_events(std::move(events)) {}

    void Move(const host::HostRect& rect) override { m_rect = rect; }
    [[nodiscard]] host::HostRect GetRect() const override { return m_rect; }
    void Show() override { m_bShown = true; }
    void Hide() override { m_bShown = false; }
    [[nodiscard]] bool IsShown() const override { return m_bShown; }
    void Navigate(std::string_view url, std::string_view headers) override
    {
        // Both lists grow in the same call, so equal indexes describe the same navigation. The
        // parameter hides the member of the same name, hence this-> below.
        navigations.emplace_back(url);
        this->headers.emplace_back(headers);
    }
    void Reload() override {}
    void ClickLinkByText(std::string_view text) override { clicked.emplace_back(text); }

    // The browser meets the address: true when it goes on.
    bool Meet(const std::string& url, host::NavigationCause cause = host::NavigationCause::PlayerClick)
    {
        // The answer is the view's own, passed back unchanged. The cause defaults to a player's
        // click, so tests about pages or the program must name theirs.
        return m_events.beforeNavigate(url, cause);
    }
    void Start(const std::string& url) { m_events.navigationStarted(url); }
    void Complete(const std::string& url) { m_events.documentComplete(url); }
    void Fail(const std::string& url) { m_events.navigationError(url, 7); }

    std::vector<std::string> navigations;
    std::vector<std::string> headers;
    std::vector<std::string> clicked;

private:
    WebViewEvents m_events;
    host::HostRect m_rect;
    bool m_bShown = false;
};

class GameWebViewTest : public StageFixture
{
protected:
    // The screen and the user id are in place before the view is created. A failed assertion here
    // keeps the test body from running, so bodies may use m_pFake without checking it.
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
        app.GetCommandLineFields().nUserId = 501;
        ASSERT_TRUE(m_view.CreateWith(
            [this](WebViewEvents events)
            {
                auto pFake = std::make_unique<FakeWebView>(std::move(events));
                // Taken before the return gives ownership away; afterwards this is the fixture's
                // only way to reach the fake.
                m_pFake = pFake.get();
                return pFake;
            }));
    }

    CGameWebView m_view;
    // Not owned: it points at the view handed over in SetUp.
    FakeWebView* m_pFake = nullptr;
};

TEST_F(GameWebViewTest, SchemeTestsAndTheHttpForm)
{
    struct Case
    {
        const char* url;
        i32 nOld, nNew, nBlank, nHttp, nApp;
        const char* http;
    };
    // Schemes match in any letter case, but about:blank must be the whole address, so
    // "About:Blank#x" sets no flag. The http form replaces what stands before the first colon:
    // "kvyapp:start" gives "http:start", and "kvyol", without a colon, gives just "http".
    const Case cases[] = {
        {"kvyold://a.example.cn/p?x=1", 1, 0, 0, 0, 0, "http://a.example.cn/p?x=1"},
        {"KVYNEW://a.example.cn/", 0, 1, 0, 0, 0, "http://a.example.cn/"},
        {"about:blank", 0, 0, 1, 0, 0, "http:blank"},
        {"About:Blank#x", 0, 0, 0, 0, 0, "http:Blank#x"},
        {"http://a.cn/", 0, 0, 0, 1, 0, "http://a.cn/"},
        {"kvyapp:start", 0, 0, 0, 0, 1, "http:start"},
        {"kvyol", 0, 0, 0, 0, 0, "http"},
    };
    for (const Case& c : cases)
    {
        const CLinkCommand command(&m_view, c.url);
        EXPECT_EQ(command.IsOldScheme(), c.nOld) << c.url;
        EXPECT_EQ(command.IsNewScheme(), c.nNew) << c.url;
        EXPECT_EQ(command.IsAboutBlank(), c.nBlank) << c.url;
        EXPECT_EQ(command.IsHttp(), c.nHttp) << c.url;
        EXPECT_EQ(command.IsAppScheme(), c.nApp) << c.url;
        EXPECT_EQ(command.GetHttpUrl(), c.http) << c.url;
    }
}

TEST_F(GameWebViewTest, TheFilterCancelsUnlistedHostsOnlyWhenSwitchedOn)
{
    AllowHosts({"example.cn"});
    std::string listPath;
    GetAdvertDomainPath(listPath);
    m_view.SetHostListFile(listPath);
    // With the filter still off an unlisted host passes, although the list is already set.
    EXPECT_TRUE(m_pFake->Meet("http://evil.test/"));
    m_view.EnableUrlFilter(1);
    EXPECT_FALSE(m_pFake->Meet("http://evil.test/"));
    // The host ends at the question mark, so this is evil.test even though the text goes on with a
    // listed name. The script address below has no host to look up and is refused too.
    EXPECT_FALSE(m_pFake->Meet("http://evil.test?.example.cn/"));
    EXPECT_FALSE(m_pFake->Meet("javascript:void(0)"));
    EXPECT_TRUE(m_pFake->Meet("http://www.example.cn/"));
    EXPECT_TRUE(m_pFake->Meet("about:blank"));
    // A list that isn't there refuses even the host that passed a moment ago: without a list
    // nothing counts as listed.
    m_view.SetHostListFile(listPath + ".missing");
    EXPECT_FALSE(m_pFake->Meet("http://www.example.cn/"));
}

TEST_F(GameWebViewTest, OldSchemeLoadsSignedInTheViewNewSchemeOpensOutside)
{
    AllowHosts({"example.cn"});
    const FakeBrowser browser;
    app.webSign = "s9";
    for (const bool bStandAlone : {false, true})
    {
        app.SetStandAloneFlag(bStandAlone ? engine::Toggle::On : engine::Toggle::Off);
        // The fake keeps what the previous round recorded, so each round starts from an empty
        // list.
        m_pFake->navigations.clear();
        EXPECT_FALSE(m_pFake->Meet("kvyold://www.example.cn/rank?g=7"));
        EXPECT_TRUE(m_pFake->navigations.empty()); // not inside the browser's callback
        RunPosted();
        // The address already has a query, so the signature is joined with "&": "?g=7" becomes
        // "?g=7&uid=501&sign=s9". In stand-alone mode the address only changes its scheme.
        const std::string expected =
            bStandAlone ? "http://www.example.cn/rank?g=7" : "http://www.example.cn/rank?g=7&uid=501&sign=s9";
        EXPECT_EQ(m_pFake->navigations, std::vector<std::string>{expected});
    }

    // A new-scheme link goes to the desktop's browser, signed only for a listed host.
    app.SetStandAloneFlag(engine::Toggle::Off);
    m_pFake->navigations.clear();
    EXPECT_FALSE(m_pFake->Meet("kvynew://www.example.cn/shop"));
    EXPECT_FALSE(m_pFake->Meet("kvynew://evil.test/x"));
    RunPosted();
    ASSERT_TRUE(browser.WaitForCalls(2));
    auto calls = browser.GetArgumentLists();
    // The two openers may record their calls in either order, so the lists are sorted before they
    // are compared.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"http://evil.test/x"},
                                                            {"http://www.example.cn/shop?uid=501&sign=s9"}}));
    EXPECT_TRUE(m_pFake->navigations.empty());
}

TEST_F(GameWebViewTest, TheDesktopBrowserOpensForAClickOrTheProgramNeverForThePage)
{
    AllowHosts({"example.cn"});
    const FakeBrowser browser;
    // In stand-alone mode the expected addresses below carry no uid or sign, which leaves the
    // cause as the one thing under test.
    app.SetStandAloneFlag(engine::Toggle::On);
    // A redirect or a script of an allowed page: refused, and nothing is queued.
    EXPECT_FALSE(m_pFake->Meet("kvynew://evil.test/by-redirect", host::NavigationCause::Page));
    RunPosted();
    // The old scheme loads in the view whoever started it.
    EXPECT_FALSE(m_pFake->Meet("kvyold://www.example.cn/in-view", host::NavigationCause::Page));
    EXPECT_FALSE(m_pFake->Meet("kvynew://www.example.cn/clicked"));
    EXPECT_FALSE(m_pFake->Meet("kvynew://www.example.cn/own", host::NavigationCause::Program));
    RunPosted();
    ASSERT_TRUE(browser.WaitForCalls(2));
    auto calls = browser.GetArgumentLists();
    std::sort(calls.begin(), calls.end());
    // Exactly these two: the page's own kvynew link would show up here as a third call if it had
    // been queued.
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"http://www.example.cn/clicked"},
                                                            {"http://www.example.cn/own"}}));
    EXPECT_EQ(m_pFake->navigations, std::vector<std::string>{"http://www.example.cn/in-view"});
}

TEST_F(GameWebViewTest, CommandsStillQueuedGoWithTheView)
{
    // A view of its own, because the test has to destroy it while a command is waiting; m_view
    // belongs to the fixture and lives on.
    auto pView = std::make_unique<CGameWebView>();
    ASSERT_TRUE(pView->CreateWith([](WebViewEvents events)
                                  { return std::make_unique<FakeWebView>(std::move(events)); }));
    // The cast holds because the factory above makes nothing but a FakeWebView. The pointer is
    // dead after the reset below.
    auto* pFake = static_cast<FakeWebView*>(pView->GetView());
    EXPECT_FALSE(pFake->Meet("kvyold://a.cn/"));
    pView.reset(); // LeakSanitizer sees the queued command freed
    RunPosted();
}

TEST_F(GameWebViewTest, FlagsFollowEachTopLevelNavigation)
{
    EXPECT_EQ(m_view.IsLoaded(), 0);
    m_pFake->Start("about:blank");
    m_pFake->Complete("about:blank");
    // The blank page runs through start and complete like any other but does not count as loaded.
    EXPECT_EQ(m_view.IsLoaded(), 0);

    m_pFake->Start("http://127.0.0.1:1/");
    m_pFake->Fail("http://127.0.0.1:1/");
    // Completion is reported even for a failed address, and the failure must win: failed stays 1
    // and loaded stays 0.
    m_pFake->Complete("http://127.0.0.1:1/");
    EXPECT_EQ(m_view.IsFailed(), 1);
    EXPECT_EQ(m_view.IsLoaded(), 0);

    // A later page clears the failure and counts as loaded.
    m_pFake->Start("http://a.cn/");
    // Checked before Complete, which shows that the start of the navigation clears the failure,
    // not its end.
    EXPECT_EQ(m_view.IsFailed(), 0);
    m_pFake->Complete("http://a.cn/");
    EXPECT_EQ(m_view.IsLoaded(), 1);

    // The browser's own cancellation page marks the navigation failed.
    EXPECT_TRUE(m_pFake->Meet("res://ieframe.dll/NAVCANCL.htm"));
    EXPECT_EQ(m_view.IsFailed(), 1);
    m_pFake->Complete("http://b.cn/");
    EXPECT_EQ(m_view.IsLoaded(), 1);

    // Starts at 1 so that a 0 afterwards can only have been written by the handler.
    i32 nCancel = 1;
    m_view.OnNavigateError("http://c.cn/", "", 404, nCancel);
    EXPECT_EQ(nCancel, 0);
}

TEST_F(GameWebViewTest, NavigateExPassesHeadersAndRefusesPostData)
{
    // A null pointer with size 0 means no post data, so this call goes through with its header
    // line untouched.
    m_view.NavigateEx("http://a.cn/", 0, "", "X-One: 1\r\n", nullptr, 0);
    const u8 post[] = {'a', '=', '1'};
    m_view.NavigateEx("http://a.cn/post", 0, "", "", post, sizeof(post));
    // One entry after two calls: the one with three bytes of post data never reached the view, and
    // the headers list agrees.
    EXPECT_EQ(m_pFake->navigations, std::vector<std::string>{"http://a.cn/"});
    EXPECT_EQ(m_pFake->headers, std::vector<std::string>{"X-One: 1\r\n"});
    m_view.ClickLinkByText("刷新排名");
    EXPECT_EQ(m_pFake->clicked, std::vector<std::string>{"刷新排名"});
}

} // namespace
} // namespace frame::test
