/*
 * Checks the communication log by writing through it and reading the day file back as raw bytes,
 * line ends included. Apart from the test of the defaults, a test first sets a prefix and flag
 * bits with InitCommLog, then logs and compares the text. The log's settings belong to the
 * process, not to a test, so FreeCommLog has to run after a test for the next one to start from
 * the defaults.
 */
#include "platform/comm/CommLog.h"

#include "host/Clock.h"
#include "host/Files.h"
#include "tests/support/ProgramFolderScope.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

class CommLogTest : public ::testing::Test
{
protected:
    // Runs while m_folder still exists, since the members are destroyed only after TearDown.
    void TearDown() override { FreeCommLog(); }

    // Zero padding keeps the date at eight digits: month 3 and day 5 give 0305. The longest prefix
    // here, Threads, makes a name of 7 + 8 + 4 = 19 characters.
    static std::string DayFileName(const char* pszPrefix, const host::LocalTime& day)
    {
        char name[64];
        std::snprintf(name, sizeof name, "%s%04d%02d%02d.log", pszPrefix, day.nYear, day.nMonth, day.nDay);
        return name;
    }

    // A file that can't be read gives an empty string, which then fails the pattern or size check
    // of the test that asked for it.
    static std::string ReadText(const std::string& name)
    {
        std::vector<u8> bytes;
        if (!host::ReadWholeFile(name, bytes))
            return {};
        return std::string(bytes.begin(), bytes.end());
    }

    ProgramFolderScope m_folder;
};

TEST_F(CommLogTest, ApplicationSettingsWriteOneStampedLineWithCrLfToTheDayFile)
{
    InitCommLog("Game", 0xA001D);
    const host::LocalTime day = host::GetLocalTime();
    CommLog("packet length error! len = %ld", 5000L);

    const std::string text = ReadText(DayFileName("Game", day));
    // The pattern has to match the whole file, so a second line or a missing CR LF fails as well.
    const std::regex line(
        R"(^(\d{4})/(\d{2})/(\d{2})  \d{2}:\d{2}:\d{2}  packet length error! len = 5000\r\n$)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, line)) << text;
    EXPECT_EQ(std::stoi(match[1]), day.nYear);
    EXPECT_EQ(std::stoi(match[2]), day.nMonth);
    EXPECT_EQ(std::stoi(match[3]), day.nDay);
}

TEST_F(CommLogTest, DefaultsWriteToTheLibraryPrefixAndAppend)
{
    const host::LocalTime day = host::GetLocalTime();
    WriteCommLogLine("one");
    WriteCommLogLine("two");
    const std::string text = ReadText(DayFileName("YRNLog", day));
    const std::regex lines(R"(^\S+  \S+  one\r\n\S+  \S+  two\r\n$)");
    EXPECT_TRUE(std::regex_match(text, lines)) << text;
}

TEST_F(CommLogTest, WithoutTheFileBitNothingIsWritten)
{
    // 0x8 is also part of 0xA001D, with which lines do get written; only the higher bits are
    // absent here.
    InitCommLog("Quiet", 0x8);
    CommLog("not written %d", 1);
    // Looks at the folder rather than at one name, so a file under some other prefix would be
    // noticed too.
    EXPECT_TRUE(host::ListFolder(m_folder.GetPath()).empty());
}

TEST_F(CommLogTest, WithoutTheLineEndBitLinesRunTogether)
{
    InitCommLog("Plain", 0x80000);
    const host::LocalTime day = host::GetLocalTime();
    CommLog("a");
    CommLog("b");
    const std::string text = ReadText(DayFileName("Plain", day));
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // The stamp takes 22 characters: 10 for the date, 2 spaces, 8 for the time, 2 spaces. With one
    // letter per call that makes 2 * 23 = 46 bytes and nothing in between.
    EXPECT_EQ(text.size(), 2 * (22 + 1)) << text;
}

TEST_F(CommLogTest, LongTextIsCutToTheLineBufferWithItsEnd)
{
    InitCommLog("Long", 0xA001D);
    const host::LocalTime day = host::GetLocalTime();
    const std::string big(10000, 'x');
    CommLog("%s", big.c_str());
    const std::string text = ReadText(DayFileName("Long", day));
    // One place of the buffer goes to the terminating zero.
    EXPECT_EQ(text.size(), std::size_t{COMMLOG_LINE_BUFFER - 1});
    EXPECT_TRUE(text.ends_with("x\r\n"));
}

TEST_F(CommLogTest, LinesFromManyThreadsStayWhole)
{
    InitCommLog("Threads", 0xA001D);
    const host::LocalTime day = host::GetLocalTime();
    constexpr int THREADS = 8;
    constexpr int LINES = 150;
    std::vector<std::thread> workers;
    for (int t = 0; t < THREADS; ++t)
    {
        workers.emplace_back(
            [t]
            {
                for (int i = 0; i < LINES; ++i)
                    CommLog("worker %d line %d %s", t, i, "payload-payload-payload-payload-payload");
            });
    }
    for (std::thread& worker : workers)
        worker.join();

    const std::string text = ReadText(DayFileName("Threads", day));
    // A line torn by another thread breaks the stamp or the fixed tail of five payload words. One
    // digit is enough for workers 0 to 7.
    const std::regex line(
        R"(^\d{4}/\d{2}/\d{2}  \d{2}:\d{2}:\d{2}  worker (\d) line (\d+) payload(-payload){4}$)");
    std::set<std::pair<int, int>> seen;
    std::size_t nStart = 0;
    while (nStart < text.size())
    {
        const std::size_t nEnd = text.find("\r\n", nStart);
        ASSERT_NE(nEnd, std::string::npos);
        const std::string one = text.substr(nStart, nEnd - nStart);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(one, match, line)) << one;
        seen.emplace(std::stoi(match[1]), std::stoi(match[2]));
        nStart = nEnd + 2;
    }
    // 8 * 150 = 1200 different pairs: a lost line leaves the set smaller, and an empty file skips
    // the loop and fails here.
    EXPECT_EQ(seen.size(), std::size_t{THREADS * LINES});
}

} // namespace
