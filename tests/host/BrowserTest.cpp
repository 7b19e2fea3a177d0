/*
 * Checks which addresses IsBrowsableUrl accepts, how OpenUrlInBrowser starts the opener and what
 * is left of an address in the log. A FakeBrowser stands in for the opener and records the
 * arguments of each call; it is set up before anything is opened. The opener runs as a process of
 * its own, so tests wait with WaitForCalls before they read what it recorded.
 */
#include "host/Browser.h"

#include "tests/support/FakeBrowser.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace host
{
namespace
{

TEST(BrowserTest, OnlyWebAddressesWithAHostInPlainPrintableAsciiAreOpened)
{
    const std::string longest = "http://a.cn/" + std::string(MAX_BROWSER_URL_LENGTH - 12, 'x');
    struct Case
    {
        std::string url;
        bool browsable;
    };
    // A host is required even where a user name, a port or brackets are present. The last case
    // passes its length, 12 + 2 = 14, because a plain literal would be cut at the zero byte and
    // look like a valid address.
    const Case cases[] = {
        {"http://www.lanvoro.cn/help.html", true},
        {"https://pay.lanvoro.cn/?user=7&sign=ab12", true},
        {"HTTPS://LANVORO.CN", true},
        {"http://user:pw@host:8080/x#top", true},
        {"http://[::1]:80/", true},
        {longest, true},
        {longest + "x", false},
        {"", false},
        {"www.lanvoro.cn", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://lanvoro.cn/", false},
        {"http://", false},
        {"http:///path", false},
        {"http://user@/path", false},
        {"http://:80/", false},
        {"http://[]/", false},
        {"http://a.cn/a b", false},
        {"http://a.cn/\"x", false},
        {"http://a.cn/'x", false},
        {"http://a.cn/`id`", false},
        {"http://a.cn/a\\b", false},
        {"http://a.cn/\tx", false},
        {"http://a.cn/\nx", false},
        {"http://a.cn/\x7f", false},
        {"http://a.cn/\xc4\xe3", false},
        {std::string("http://a.cn/\0x", 14), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsBrowsableUrl(c.url), c.browsable) << c.url;
    }
}

TEST(BrowserTest, TheOpenerGetsTheAddressAsItsOneArgumentAndIsReaped)
{
    const FakeBrowser browser;
    // Characters a shell would act on are nothing but part of the address here.
    const std::string url = "http://a.cn/x;id&y=$(id)|z*?q=1#f";
    ASSERT_TRUE(OpenUrlInBrowser(url));
    ASSERT_TRUE(browser.WaitForCalls(1));
    const std::vector<FakeBrowser::Call> calls = browser.GetCalls();
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].args, std::vector<std::string>{url});
    // Standard input, output and error are all detached, so the opener shares none of them with
    // the program.
    EXPECT_EQ(calls[0].streams, "/dev/null /dev/null /dev/null");
    // The child may end a little after its call was recorded, so this polls instead of looking
    // once.
    EXPECT_TRUE(WaitUntil([] { return !HasUnreapedChild(); }));
}

TEST(BrowserTest, ARefusedAddressStartsNothingAndIsLoggedWithoutItsQuery)
{
    const FakeBrowser browser;
    ::testing::internal::CaptureStderr();
    // The space in the path gets this one refused; the next fails on its scheme.
    EXPECT_FALSE(OpenUrlInBrowser("http://a.cn/pay page?sign=SECRET#frag"));
    EXPECT_FALSE(OpenUrlInBrowser("file:///home/user/.ssh/id_rsa"));
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The part before the question mark stays in the log, so a refusal can still be traced to its
    // page.
    EXPECT_NE(log.find("http://a.cn/pay page"), std::string::npos) << log;
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
    EXPECT_EQ(log.find("frag"), std::string::npos) << log;
    // An accepted address gives the test something to wait for. Since it is then the only call
    // recorded, the two refused ones started nothing.
    EXPECT_TRUE(OpenUrlInBrowser("http://a.cn/after"));
    ASSERT_TRUE(browser.WaitForCalls(1));
    EXPECT_EQ(browser.GetArgumentLists(), (std::vector<std::vector<std::string>>{{"http://a.cn/after"}}));
}

TEST(BrowserTest, AnOpenerThatCannotBeStartedAnswersFalse)
{
    const char* pPath = std::getenv("PATH");
    // Copied, because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = pPath != nullptr ? pPath : "";
    // With no usable folder in PATH the opener can't be found, though the address itself is
    // acceptable.
    setenv("PATH", "/nonexistent-folder", 1);
    ::testing::internal::CaptureStderr();
    const bool bOpened = OpenUrlInBrowser("http://a.cn/");
    static_cast<void>(::testing::internal::GetCapturedStderr());
    // PATH belongs to the whole process, so it is put back before the result is checked and later
    // tests find their programs again.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(bOpened);
}

TEST(BrowserTest, ALoggedAddressLosesItsQueryAndFragment)
{
    EXPECT_EQ(UrlWithoutQuery("http://a.cn/p?sign=1#x"), "http://a.cn/p");
    // The cut falls at whichever mark comes first; here the question mark is already part of the
    // fragment.
    EXPECT_EQ(UrlWithoutQuery("http://a.cn/p#x?y"), "http://a.cn/p");
    EXPECT_EQ(UrlWithoutQuery("http://a.cn/p"), "http://a.cn/p");
}

} // namespace
} // namespace host
