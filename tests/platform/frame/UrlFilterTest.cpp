/*
 * Checks the filter that decides whether a web address may be opened, from the split into host,
 * port and scheme up to the decision against a list of hosts. The first test hands the hosts over
 * directly; the last goes through an enciphered list file whose key is named in an ini file. Many
 * addresses are built to look like a listed host while leading elsewhere.
 */
#include "platform/frame/UrlFilter.h"

#include "host/Paths.h"
#include "host/Profile.h"
#include "tests/peers/HostListFile.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

struct FilterCase
{
    const char* url;
    bool bAllowed;
};

TEST(UrlFilterTest, HostsUnderAListedHostPortsSchemesAndBypasses)
{
    // One entry of each kind: a bare host, a host with a port, and a name of a single label.
    const std::vector<std::string> hosts{"example.cn", "pay.test:8080", "solo"};
    // Hosts match by whole labels from the right, so "evilexample.cn" is refused although it ends
    // in the listed letters. Port 99999 exceeds the 16-bit range and "80a" is no number; both
    // addresses are refused.
    const FilterCase cases[] = {
        {"http://example.cn/", true},
        {"http://www.example.cn/a", true}, // without the first label
        {"http://a.b.example.cn/a", true}, // the last two labels
        {"http://a.b.c.example.cn/", true},
        {"http://example.cn.evil.test/", false}, // one label more after the listed host
        {"http://evilexample.cn/", false},
        {"HTTP://WWW.EXAMPLE.CN/Page", true}, // case of scheme and host
        {"https://www.example.cn/", true},
        {"ftp://www.example.cn/", false},
        {"http://example.cn:80/", true}, // a bare listed host: the default port
        {"https://example.cn:443/", true},
        {"http://example.cn:8080/", false},
        {"http://pay.test:8080/x", true}, // a listed port: only that port
        {"http://pay.test/x", false},
        {"http://pay.test:99999/x", false},
        {"http://pay.test:80a/x", false},
        {"http://solo/", true},
        {"http://x.solo/", true},
        {"http://evil.test?.example.cn/", false}, // the host ends at '?', '#' and '\\'
        {"http://evil.test#.example.cn/", false},
        {"http://evil.test\\.example.cn/", false},
        {"http://example.cn@evil.test/", false}, // user info is dropped
        {"http://user:pw@www.example.cn/", true},
        {"http://www.example.cn\\@evil.test/", true}, // '\\' ends the host before the '@'
        {"javascript:void(0)", false},
        {"JavaScript:alert(1)", false},
        {"about:blank", true},
        {"ABOUT:BLANK", true},
        {"http:///path", false},
        {"http://", false},
        {"www.example.cn", false},
        {"", false},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(IsUrlAllowedByHosts(c.url, hosts), c.bAllowed) << c.url;
    // Without hosts no web address passes, but the blank page does not depend on the list.
    EXPECT_FALSE(IsUrlAllowedByHosts("http://example.cn/", {}));
    EXPECT_TRUE(IsUrlAllowedByHosts("about:blank", {}));
}

TEST(UrlFilterTest, SplitGivesHostPortAndScheme)
{
    WebUrlParts parts;
    // The user info before '@' is dropped, the host is put in lower case, and the port ends at the
    // path.
    ASSERT_TRUE(SplitWebUrl("https://U@Pay.Test:8443/a?b#c", parts));
    EXPECT_EQ(parts.host, "pay.test");
    EXPECT_EQ(parts.nPort, 8443);
    EXPECT_TRUE(parts.bSecure);
    // The parts still hold "pay.test" from the call above; a failed split must clear the host so
    // that no old one is taken for the result.
    EXPECT_FALSE(SplitWebUrl("http://:80/", parts));
    EXPECT_TRUE(parts.host.empty());
}

TEST(UrlFilterTest, TheListIsReadFreshUnderTheKeyOfTheGameIni)
{
    ScratchFolder folder;
    host::SetProgramFolder(folder.GetPath());
    const std::string list = folder.GetPath() + "/Share/advert/domain.dat";
    const std::string ini = "vohq.ini";
    EXPECT_FALSE(IsUrlAllowedByList("http://example.cn/", list, ini)); // no list: refused

    const CryptKey own = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(WriteHostListFile(list, {"example.cn"}, own));
    // The ini file names no key yet, so the list written under the test's own key does not yield
    // its host.
    EXPECT_FALSE(IsUrlAllowedByList("http://example.cn/", list, ini));
    // The same sixteen bytes as the key above, written as two hexadecimal digits each: the last,
    // 16, is "10".
    ASSERT_TRUE(host::WriteProfileString("CRYPT", "HostListKey", "0102030405060708090a0b0c0d0e0f10", ini));
    EXPECT_TRUE(IsUrlAllowedByList("http://example.cn/", list, ini));

    // Only the file changes here, with the key left alone. The refusal that follows shows that the
    // earlier list was not kept in memory.
    ASSERT_TRUE(WriteHostListFile(list, {"other.cn"}, own));
    EXPECT_FALSE(IsUrlAllowedByList("http://example.cn/", list, ini));
}

} // namespace
