/*
 * Checks the layout of daily and run log lines with a fixed time, then writes through the logging
 * calls and reads the files back. The real time of those lines is unknown, so the tests rely on
 * fixed lengths and offsets instead.
 */
#include "engine/core/EngineLog.h"

#include "host/Files.h"
#include "tests/support/ProgramFolderScope.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

class EngineLogTest : public ::testing::Test
{
protected:
    static std::string ReadText(const std::string& name)
    {
        std::vector<u8> bytes;
        static_cast<void>(host::ReadWholeFile(name, bytes));
        return std::string(bytes.begin(), bytes.end());
    }

    ProgramFolderScope m_folder;
};

TEST(EngineLogLineTest, DailyAndRunLinesHaveTheirFixedLayout)
{
    host::LocalTime time;
    time.nYear = 2014;
    time.nMonth = 3;
    time.nDay = 5;
    time.nHour = 9;
    time.nMinute = 7;
    time.nSecond = 3;
    EXPECT_EQ(engine::GetDailyLogName(time), "Game20140305.log");
    EXPECT_EQ(engine::FormatDailyLogLine(time, "x"), "2014/03/05     09:07:03      x\r\n");
    EXPECT_EQ(engine::FormatRunLogLine(time, "x"), "2014/03/05     09:07:03     x\r\n");
}

TEST_F(EngineLogTest, EngineLogAppendsToTodaysFile)
{
    engine::EngineLog("first %d", 1);
    engine::EngineLog("文件%s 打开失败!", "a.txt");
    const std::string text = ReadText(engine::GetDailyLogName(host::GetLocalTime()));
    // Each daily line adds 31 bytes to its text: 10 for the date, 5 spaces, 8 for the time, 6
    // spaces and 2 for the line end.
    ASSERT_EQ(text.size(),
              2 * 31 + std::string("first 1").size() + std::string("文件a.txt 打开失败!").size());
    EXPECT_EQ(text.substr(23, 8), "      fi");
    EXPECT_TRUE(text.ends_with("      文件a.txt 打开失败!\r\n"));
}

TEST_F(EngineLogTest, LongTextIsCutAt1023Bytes)
{
    const std::string longText(2000, 'z');
    engine::EngineLog("%s", longText.c_str());
    const std::string text = ReadText(engine::GetDailyLogName(host::GetLocalTime()));
    // The cut applies to the text alone; the 29 bytes before it and the line end are still written
    // whole.
    EXPECT_EQ(text.size(), 29 + 1023 + 2);
}

TEST_F(EngineLogTest, RunLogStartsAnewWithItsFirstLine)
{
    engine::WriteRunLog("stale");
    engine::StartRunLog();
    engine::WriteRunLog("QuarvelVesion:%f", 1.0);
    const std::string text = ReadText("GameRun.log");
    // Two prefixes of 28 bytes, texts of 14 and 22, and two line ends make 96, which leaves no
    // room for the stale line.
    ASSERT_EQ(text.size(), 2 * 28 + 14 + 22 + 4);
    EXPECT_EQ(text.substr(28, 16), "GameCore Start\r\n");
    EXPECT_EQ(text.substr(text.size() - 24), "QuarvelVesion:1.000000\r\n");
}

} // namespace
