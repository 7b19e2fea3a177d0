/*
 * Checks how the application turns the hall's bar-separated command line into fields, and how it
 * writes such a line again to relaunch. The case table runs through ParseHallCommandLine, and Read
 * gathers what the app then holds into one Expected, which ExpectFields compares member by member.
 * Other tests put a recorder in the place of a program and read back the arguments it was started
 * with, so the recorder's path has to be set before the app launches anything.
 */
#include "platform/frame/HallCommandLine.h"

#include "platform/frame/RecordFields.h"
#include "tests/platform/frame/StartupFixture.h"
#include "tests/support/ArgvRecorder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The port a parsed line ends up with when its port field is absent, 0 or not a number.
constexpr i32 DEFAULT_PORT = 21376;

// What a line is expected to leave in the fields: the ones that matter to the cases.
struct Expected
{
    // The member order matters: the cases and Read fill this struct by position, so a member added
    // or moved here has to be moved there as well.
    i32 nGameId = 0;
    std::string host;
    i32 nHallNumberA = 0;
    u32 nHallWindow = 0;
    i32 nHallNumberB = 0;
    i32 nUserId = 0;
    // A refused line must leave table and chair at -1, as refused cases are compared with an
    // Expected left at its defaults.
    i32 nTableNo = -1;
    i32 nChair = -1;
    i32 nLookOn = 0;
    i32 nRelaunched = 0;
    std::string gameName;
    i32 nPort = 0;
    u32 nOptions = 0;
    u32 nConfig = 0;
    u32 nManage = 0;
};

struct LineCase
{
    const char* pszName;
    std::string line;
    bool bAccepted;
    Expected expected;
};

const std::string HOST_40 = "abcdefghij.abcdefghij.abcdefghij.abcdefg";

const std::vector<LineCase>& LineCases()
{
    // Nine fields are the least that is accepted; what is missing after them reads as 0, an empty
    // name or the default port. In the atoi case " 12abc" gives 12 and "x" gives 0; " 0x50" stops
    // at the x and gives 0, so the port falls back to 21376; -1 becomes 0xFFFFFFFF and 99999999999
    // is held at 0x7FFFFFFF. The 40-character host loses its last nine. The last case has 34
    // fields, and those after the fifteenth change nothing.
    static const std::vector<LineCase> cases = {
        {"eight fields", "1|h|2|3|4|5|6|7", false, {}},
        {"empty", "", false, {}},
        {"a lone quote", "\"", false, {}},
        {"nine fields", "1|host|2|3|4|5|6|7|1", true, {1, "host", 2, 3, 4, 5, 6, 7, 1, 0, "", DEFAULT_PORT}},
        {"ten with a trailing bar",
         "1|host|2|3|4|5|6|7|0|1|",
         true,
         {1, "host", 2, 3, 4, 5, 6, 7, 0, 1, "", DEFAULT_PORT}},
        {"fifteen unquoted",
         "9|10.0.0.1|11|12|13|14|15|2|0|0|四川麻将|6000|4|65|131072",
         true,
         {9, "10.0.0.1", 11, 12, 13, 14, 15, 2, 0, 0, "四川麻将", 6000, 4, 65, 131072}},
        {"fifteen quoted",
         "\"9|10.0.0.1|11|12|13|14|15|2|0|0|四川麻将|6000|4|65|131072\"",
         true,
         {9, "10.0.0.1", 11, 12, 13, 14, 15, 2, 0, 0, "四川麻将", 6000, 4, 65, 131072}},
        {"numbers as atoi reads them",
         " 12abc|h|-3|x|+4|  7 |08|-1|1|2|n| 0x50|-1|99999999999|",
         true,
         {12, "h", -3, 0, 4, 7, 8, -1, 1, 2, "n", DEFAULT_PORT, 0xFFFFFFFF, 0x7FFFFFFF, 0}},
        {"a 40-character host",
         "1|" + HOST_40 + "|2|3|4|5|6|7|0",
         true,
         {1, HOST_40.substr(0, 31), 2, 3, 4, 5, 6, 7, 0, 0, "", DEFAULT_PORT}},
        {"port 0", "1|h|2|3|4|5|6|7|0|0|g|0", true, {1, "h", 2, 3, 4, 5, 6, 7, 0, 0, "g", DEFAULT_PORT}},
        {"beyond 30 fields",
         "1|h|2|3|4|5|6|7|0|0|g|80|1|2|3|a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p|q|r|s",
         true,
         {1, "h", 2, 3, 4, 5, 6, 7, 0, 0, "g", 80, 1, 2, 3}},
    };
    return cases;
}

class HallCommandLineTest : public StartupFixture
{
protected:
    static Expected Read(const CGameFrameApp& app)
    {
        const HallCommandLine& fields = app.GetCommandLineFields();
        return {fields.nGameId,
                std::string(GetTextField(fields.szServerHost)),
                fields.nHallNumberA,
                fields.nHallWindow,
                fields.nHallNumberB,
                fields.nUserId,
                fields.nTableNo,
                fields.nChair,
                fields.nLookOn,
                fields.nRelaunched,
                std::string(GetTextField(fields.szGameName)),
                fields.nServerPort,
                app.GetRoomOptions(),
                app.GetRoomConfig(),
                app.GetRoomManage()};
    }

    static void ExpectFields(const CGameFrameApp& app, const Expected& expected, const char* pszName)
    {
        const Expected read = Read(app);
        EXPECT_EQ(read.nGameId, expected.nGameId) << pszName;
        EXPECT_EQ(read.host, expected.host) << pszName;
        EXPECT_EQ(read.nHallNumberA, expected.nHallNumberA) << pszName;
        EXPECT_EQ(read.nHallWindow, expected.nHallWindow) << pszName;
        EXPECT_EQ(read.nHallNumberB, expected.nHallNumberB) << pszName;
        EXPECT_EQ(read.nUserId, expected.nUserId) << pszName;
        EXPECT_EQ(read.nTableNo, expected.nTableNo) << pszName;
        EXPECT_EQ(read.nChair, expected.nChair) << pszName;
        EXPECT_EQ(read.nLookOn, expected.nLookOn) << pszName;
        EXPECT_EQ(read.nRelaunched, expected.nRelaunched) << pszName;
        EXPECT_EQ(read.gameName, expected.gameName) << pszName;
        EXPECT_EQ(read.nPort, expected.nPort) << pszName;
        EXPECT_EQ(read.nOptions, expected.nOptions) << pszName;
        EXPECT_EQ(read.nConfig, expected.nConfig) << pszName;
        EXPECT_EQ(read.nManage, expected.nManage) << pszName;
    }
};

TEST_F(HallCommandLineTest, LinesAreReadFieldByFieldAndShortOnesRefused)
{
    for (const LineCase& test : LineCases())
    {
        // Each line gets a fresh app, or fields left by the case before could pass for parsed
        // ones.
        TestFrameApp& app = MakeApp();
        app.SetCommandLine(test.line);
        boxes.clear();
        EXPECT_EQ(app.ParseHallCommandLine(), test.bAccepted) << test.pszName;
        EXPECT_EQ(boxes.size(), test.bAccepted ? 0u : 1u) << test.pszName;
        ExpectFields(app, test.expected, test.pszName);
    }
}

// A hall that hands over a line with a blank in its game name as two arguments means one line,
// its quotes around the whole.
TEST_F(HallCommandLineTest, ALineHandedOverAsSeveralArgumentsIsReadWhole)
{
    // The quote opened in the first argument closes in the second, and the join puts one blank
    // between them, which becomes the blank in the name. argv only points into these two strings,
    // so they must stay alive and unchanged until the join.
    std::string first = "\"1|h|2|3|4|5|6|7|0|1|四川";
    std::string second = "麻将|6000\"";
    const std::vector<char*> argv = {first.data(), second.data()};
    TestFrameApp& app = MakeApp();
    app.SetCommandLine(JoinCommandLineArguments(argv));
    ASSERT_TRUE(app.ParseHallCommandLine());
    EXPECT_EQ(GetTextField(app.GetCommandLineFields().szGameName), "四川 麻将");
    EXPECT_EQ(app.GetServerPort(), 6000);
    EXPECT_EQ(app.GetCommandLineFields().nRelaunched, 1);
}

TEST_F(HallCommandLineTest, WithoutAHallLineTheUserIsAskedAndYesStartsTheHall)
{
    // Each answer has its own recorder, so a start can be traced to the answer that caused it.
    // Both outlive the loop because they are read after it.
    const ArgvRecorder hallAfterNo;
    const ArgvRecorder hallAfterYes;
    for (const host::MessageBoxAnswer given : {host::MessageBoxAnswer::No, host::MessageBoxAnswer::Yes})
    {
        const bool bYes = given == host::MessageBoxAnswer::Yes;
        SetHallProgram((bYes ? hallAfterYes : hallAfterNo).GetProgramPath());
        answer = given;
        boxes.clear();
        TestFrameApp& app = MakeApp();
        // Four fields are fewer than the nine needed, so InitInstance returns false whichever
        // answer is given, with no comm thread made.
        app.SetCommandLine("not|from|the|hall");
        EXPECT_FALSE(app.InitInstance());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "该程序必须从游戏大厅中启动,是否启动游戏大厅？\r\n\r\n(frame2.0)");
        EXPECT_EQ(boxes[0].buttons, host::MessageBoxButtons::YesNo);
        EXPECT_EQ(boxes[0].icon, host::MessageBoxIcon::Information);
        EXPECT_EQ(app.GetCommThread(), nullptr);
    }
    // Yes started the hall, with no argument; No, asked first, had started nothing by then.
    std::vector<std::string> argv;
    ASSERT_TRUE(hallAfterYes.WaitRecorded(argv));
    EXPECT_EQ(argv, std::vector<std::string>{hallAfterYes.GetProgramPath()});
    EXPECT_FALSE(hallAfterNo.WaitRecorded(argv, 0));
}

TEST_F(HallCommandLineTest, StandAloneModeReadsNoLineAndAsksNothing)
{
    TestFrameApp& app = MakeApp();
    app.SetStandAloneFlag(engine::Toggle::On);
    // Three fields would be refused in the normal mode; here the call succeeds and nothing of the
    // line reaches the fields.
    app.SetCommandLine("1|h|2");
    EXPECT_TRUE(app.ParseHallCommandLine());
    EXPECT_TRUE(boxes.empty());
    ExpectFields(app, {}, "stand-alone");
}

TEST_F(HallCommandLineTest, TheRelaunchLineReadsBackIntoTheSameFieldsAsNoOnlookerAndRelaunched)
{
    const ArgvRecorder program;
    host::SetOwnProgramPath(program.GetProgramPath());
    TestFrameApp& app = MakeApp();
    const std::string host31(31, 'h');
    const std::string name127 = std::string(125, 'n') + "麻";
    // The numbers sit at the limits of their types and the host and name at lengths that still
    // pass uncut, so a loss in writing or reading the line would show. Only host and name are
    // compared with the input; the numbers are compared between the two readings.
    app.SetCommandLine("-2147483648|" + host31 + "|2147483647|4294967295|-7|501|12|3|1|0|" + name127 +
                       "|65535|-1|2147483647|-2147483648");
    ASSERT_TRUE(app.ParseHallCommandLine());
    const Expected before = Read(app);
    ASSERT_EQ(before.host, host31);
    ASSERT_EQ(before.gameName, name127);

    EXPECT_TRUE(app.RelaunchWithCommandLine());
    std::vector<std::string> argv;
    ASSERT_TRUE(program.WaitRecorded(argv));
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_EQ(argv[0], program.GetProgramPath());
    EXPECT_EQ(app.GetCommandLineFields().nLookOn, 0);
    EXPECT_EQ(app.GetCommandLineFields().nRelaunched, 1);

    TestFrameApp relaunched;
    relaunched.SetCommandLine(argv[1]);
    ASSERT_TRUE(relaunched.ParseHallCommandLine());
    // Apart from these two marks the second reading has to equal the first: onlooking drops from 1
    // to 0 and relaunched rises from 0 to 1.
    Expected expected = before;
    expected.nLookOn = 0;
    expected.nRelaunched = 1;
    ExpectFields(relaunched, expected, "relaunched");
}

TEST_F(HallCommandLineTest, ArgumentsOfTheCallerGoWholeAndTheDestructorRelaunchesWhenAsked)
{
    {
        const ArgvRecorder program;
        host::SetOwnProgramPath(program.GetProgramPath());
        TestFrameApp& app = MakeApp();
        app.GetCommandLineFields().nLookOn = 1;
        const std::string args = "\"" + std::string(1500, 'a') + "|b c\"";
        EXPECT_TRUE(app.RelaunchWithArgs(args));
        std::vector<std::string> argv;
        ASSERT_TRUE(program.WaitRecorded(argv));
        EXPECT_EQ(argv, (std::vector<std::string>{program.GetProgramPath(), args}));
        EXPECT_EQ(app.GetCommandLineFields().nLookOn, 0);
        EXPECT_EQ(app.GetCommandLineFields().nRelaunched, 1);
    }
    const ArgvRecorder program;
    host::SetOwnProgramPath(program.GetProgramPath());
    TestFrameApp& app = MakeApp();
    app.SetCommandLine("5|h|0|0|0|501|2|1|0");
    ASSERT_TRUE(app.ParseHallCommandLine());
    app.SetRelaunchOnExit(engine::Toggle::On);
    // Destroying the app is what starts the program here, so app refers to nothing from this line
    // on.
    pApp.reset();
    std::vector<std::string> argv;
    ASSERT_TRUE(program.WaitRecorded(argv));
    ASSERT_EQ(argv.size(), 2u);
    // The nine fields given come back as fifteen: the relaunch mark is 1, the name is empty
    // between two bars, the port is the default and the last three are 0.
    EXPECT_EQ(argv[1], "\"5|h|0|0|0|501|2|1|0|1||21376|0|0|0\"");
}

} // namespace
