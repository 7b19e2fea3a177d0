/*
 * Runs the real client program as a child process against a test game server and a test hall, and
 * judges it by the requests it sends, the messages it posts to the hall, the lines it adds to its
 * day log and its exit code. Each test first brings the client to its table through LaunchAndSit,
 * then sends it notifications, plays a hand or takes the hall away. Each ends by waiting for the
 * process and clearing m_pid, which tells TearDown that nothing is left to kill.
 */
#include "host/ByteWriter.h"
#include "host/Clock.h"
#include "host/Files.h"
#include "host/Process.h"
#include "host/TextFormat.h"
#include "platform/frame/FrameText.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/RuntimeFolderScope.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr u32 ME = 501;
constexpr u32 MY_CHAIR = 1;
constexpr u32 TABLE = 3;

// Builds a notification's body from 32-bit words, four bytes each, for records that a test gives
// as plain numbers.
std::vector<u8> Words(std::initializer_list<u32> words)
{
    std::vector<u8> bytes;
    host::ByteWriter writer(bytes);
    for (const u32 nWord : words)
        writer.WriteU32(nWord);
    return bytes;
}

// The client program's day log beside it: what it wrote since the test began.
class ClientDayLog
{
public:
    // Has to run before the client starts, since the file's size at this moment marks where the
    // new text begins. A missing file leaves the mark at 0, so all of it will count as new.
    ClientDayLog()
    {
        const std::string program = QV_CLIENT_PROGRAM;
        const host::LocalTime now = host::GetLocalTime();
        // Keeps the folder with its slash. Without a slash rfind gives npos, npos + 1 wraps to 0,
        // and the path is the bare file name.
        m_path = program.substr(0, program.rfind('/') + 1) +
                 host::FormatText("Game%04d%02d%02d.log", now.nYear, now.nMonth, now.nDay);
        std::vector<u8> bytes;
        if (host::ReadWholeFile(m_path, bytes))
            m_nStart = bytes.size();
    }

    // Reads the whole file again and cuts off the old part: with a mark of 1000 and 1200 bytes
    // now, the last 200 come back. A file that can't be read, or is shorter than the mark, gives
    // an empty text.
    [[nodiscard]] std::string ReadNew() const
    {
        std::vector<u8> bytes;
        if (!host::ReadWholeFile(m_path, bytes) || bytes.size() < m_nStart)
            return {};
        return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(m_nStart), bytes.end());
    }

    // Searches everything since the mark on every try and uses nothing up, so lines may be awaited
    // in another order than they were written, and a line already there is found at once.
    [[nodiscard]] bool WaitFor(std::string_view text, u32 nTimeoutMs = CONDITION_WAIT_MS) const
    {
        return WaitUntil([&] { return ReadNew().find(text) != std::string::npos; }, nTimeoutMs);
    }

private:
    std::string m_path;
    std::size_t m_nStart = 0;
};

// The client program as the hall starts it, with the test game server and the test hall on this
// machine; the client's user settings and hall link live in scratch folders.
class ClientProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old value is saved before it is replaced; the optional keeps an unset variable apart
        // from an empty one, so that TearDown can restore either.
        if (const char* pOld = std::getenv("XDG_CONFIG_HOME"))
            m_savedConfig = pOld;
        setenv("XDG_CONFIG_HOME", m_config.GetPath().c_str(), 1);
        // The answer is set before the server starts, so it is in place whenever the client asks
        // to enter.
        server.SetAnswer(REQ_ENTER_TABLE_GAME, {ERR_ENTERED_IDLE_TABLE, {}, 0, false});
        ASSERT_TRUE(server.Start());
        ASSERT_TRUE(hall.Start());
        hall.SetEnterData(TestHall::BuildSampleEnterData(ME, MY_CHAIR, TABLE));
    }

    // Runs after a failed assertion too, so a client that a test gave up on doesn't outlive it.
    // The wait of 0 only asks whether the process has already ended; if not, it is killed.
    void TearDown() override
    {
        if (m_pid != 0)
        {
            int nCode = 0;
            if (!host::WaitProcessExit(m_pid, 0, nCode))
                ::kill(m_pid, SIGKILL);
        }
        hall.Stop();
        server.Stop();
        if (m_savedConfig)
            setenv("XDG_CONFIG_HOME", m_savedConfig->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // Starts the client and waits until it sits at the table.
    void LaunchAndSit()
    {
        // Needs the server started, because the command line carries its port.
        HallCommandLine fields = TestHall::TableFields(static_cast<i32>(ME), static_cast<i32>(TABLE),
                                                       static_cast<i32>(MY_CHAIR), server.GetPort());
        SetTextField(fields.szGameName, "四川麻将");
        m_pid = hall.Launch(QV_CLIENT_PROGRAM, hall.BuildCommandLine(fields));
        ASSERT_NE(m_pid, 0);
        TestGameServer::Request request;
        // Requests are taken in the order they came, so these steps also fix the client's opening
        // sequence: the version check first, then entering the table, with its window announced to
        // the hall before the test goes on.
        ASSERT_TRUE(server.WaitRequest(request, CONDITION_WAIT_MS));
        EXPECT_EQ(request.nCode, REQ_CHECK_VERSION);
        TestHall::Received announced;
        ASSERT_TRUE(hall.WaitFor(WM_HALL_GAME_WINDOW, 0, announced, CONDITION_WAIT_MS));
        EXPECT_EQ(announced.lParam, TABLE);
        ASSERT_TRUE(server.WaitRequest(request, CONDITION_WAIT_MS));
        EXPECT_EQ(request.nCode, REQ_ENTER_TABLE_GAME);
        // The stage entered the table: the idle-table reply reached both its children.
        ASSERT_TRUE(log.WaitFor("stage: entered an idle table"));
    }

    // Constructed with the fixture, and so before any client is launched, which its mark depends
    // on.
    ClientDayLog log;
    TestGameServer server;
    // Declared before the hall, so it is set up first and is still there when the hall is
    // destroyed.
    RuntimeFolderScope runtime;
    TestHall hall;
    host::ProcessId m_pid = 0;

private:
    ScratchFolder m_config;
    std::optional<std::string> m_savedConfig;
};

TEST_F(ClientProgramTest, TheClientSitsTakesNotificationsAndLeavesOnSigterm)
{
    LaunchAndSit();
    server.SendNotification(NTF_CHAT_LINE, Words({ME, 5, 6}));
    server.SendNotification(NTF_PLAYER_CALLED, Words({600, 0, 0, 0, ME}));
    TablePlayerRecord seated;
    seated.nUserId = 700;
    seated.nChair = 2;
    seated.nTableNo = TABLE;
    SetTextField(seated.szNickname, "新人");
    server.SendNotification(NTF_PLAYER_SEATED, RecordBytes(seated));
    // Names the same user, chair and table as the record above: 700 and 2 are the first two words,
    // the table is the eighth of nine.
    server.SendNotification(NTF_PLAYER_LEFT, Words({700, 2, 0, 0, 0, 0, 0, TABLE, 0}));
    PlayerRecord looker;
    looker.nUserId = 800;
    looker.nChair = 2;
    looker.nLookOn = 1;
    // This record travels through the hall and not the game server, so its log line may fall
    // anywhere among the others; the loop below doesn't depend on their order.
    ASSERT_TRUE(hall.SendToClient(hall.GetClientWindow(), COPYDATA_ONLOOKER_ENTERED, RecordBytes(looker)));

    for (const char* pszLine :
         {"stage: OnPlayerEnter 700", "stage: OnPlayerLeave 700", "stage: OnLookerEnter 800"})
        EXPECT_TRUE(log.WaitFor(pszLine)) << pszLine;

    ASSERT_EQ(::kill(m_pid, SIGTERM), 0);
    std::vector<u32> codes;
    TestGameServer::Request request;
    // Delay reports may come in between at any time and are passed over. A wait that runs out ends
    // the loop with fewer than two codes, and the comparison below then fails; it checks their
    // order as well.
    while (codes.size() < 2 && server.WaitRequest(request, CONDITION_WAIT_MS))
    {
        if (request.nCode != REQ_REPORT_NET_DELAY)
            codes.push_back(request.nCode);
    }
    EXPECT_EQ(codes, (std::vector<u32>{REQ_QUERY_GAME_RUNNING, REQ_LEAVE_TABLE}));
    TestHall::Received report;
    ASSERT_TRUE(hall.WaitFor(host::WM_COPYDATA, COPYDATA_EXIT_REPORT, report, CONDITION_WAIT_MS));
    HallExitReport fields;
    // The size has to match before the bytes are copied into the struct.
    ASSERT_EQ(report.bytes.size(), sizeof(fields));
    std::memcpy(&fields, report.bytes.data(), sizeof(fields));
    EXPECT_EQ(fields.nMainWindow, hall.GetClientWindow());
    EXPECT_EQ(fields.nUserId, ME);
    EXPECT_EQ(fields.nTableNo, TABLE);
    int nExitCode = -1;
    ASSERT_TRUE(host::WaitProcessExit(m_pid, CONDITION_WAIT_MS, nExitCode));
    // The process has been waited for and its number may be given to another one, so TearDown must
    // not signal it.
    m_pid = 0;
    EXPECT_EQ(nExitCode, 0);
}

TEST_F(ClientProgramTest, TheClientFollowsAHandTheServerPlays)
{
    LaunchAndSit();
    // The hall's room; four computer seats play, the client's chair among them, so that the
    // client only follows.
    TestMahjongTable::Config config;
    config.nRoomId = TestHall::SAMPLE_ROOM;
    config.nTableNumber = TABLE;
    // The client's own user goes into its chair, so that the hand's table agrees with the one it
    // entered.
    config.userIds[MY_CHAIR] = ME;
    config.nLookOnChair = static_cast<i32>(MY_CHAIR);
    config.play = TestMahjongTable::ComputerPlay::Claiming;
    config.nSeed = 4;
    TestMahjongTable table(config);
    table.Attach(server);
    ASSERT_TRUE(table.StartHand());
    table.StepUntilIdle(4000);
    // The stepping above is bounded, so it is this check that shows the hand was played to its
    // end.
    ASSERT_TRUE(table.IsHandOver());
    // Notifications are handled in order: a player seated after the game's end is the last.
    TablePlayerRecord seated;
    seated.nUserId = 700;
    seated.nChair = 2;
    seated.nTableNo = TABLE;
    SetTextField(seated.szNickname, "新人");
    server.SendNotification(NTF_PLAYER_SEATED, RecordBytes(seated));
    ASSERT_TRUE(log.WaitFor("stage: OnPlayerEnter 700"));
    table.Detach();
    // Every record of the hand was whole and read as it came.
    const std::string lines = log.ReadNew();
    EXPECT_EQ(lines.find("dropped"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("refused"), std::string::npos) << lines;
    ASSERT_EQ(::kill(m_pid, SIGTERM), 0);
    int nExitCode = -1;
    ASSERT_TRUE(host::WaitProcessExit(m_pid, CONDITION_WAIT_MS, nExitCode));
    m_pid = 0;
    EXPECT_EQ(nExitCode, 0);
}

TEST_F(ClientProgramTest, WithTheHallGoneTheClientEnds)
{
    LaunchAndSit();
    // No signal is sent here: losing the hall alone must end the client. TearDown stops the hall
    // once more, so Stop has to bear a second call.
    hall.Stop();
    int nExitCode = -1;
    ASSERT_TRUE(host::WaitProcessExit(m_pid, CONDITION_WAIT_MS, nExitCode));
    m_pid = 0;
    EXPECT_EQ(nExitCode, 0);
    // The log is a file, so it can still be read after the process has ended.
    EXPECT_TRUE(log.WaitFor("the hall is gone"));
}

} // namespace
