/*
 * Runs uploads in worker threads against small FTP and HTTP servers inside the test and checks
 * what arrives, what is sent and who is told. A finished job travels as a message to a window of
 * the test's thread, so results come in only while that thread pumps messages. Uploads without a
 * usable window are followed through the count of running workers instead. The address building is
 * checked separately on a bare job, with no server.
 */
#include "frame_ui/replay/FtpUploadJob.h"

#include "host/Messages.h"
#include "host/Socket.h"
#include "tests/peers/TestFtpServer.h"
#include "tests/peers/TestHttpServer.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace
{

// Each upload is given this number to answer with, and the window's handler ignores other
// messages.
constexpr u32 WM_TEST_UPLOADED = 0x400 + 7001;

// A window of the test's thread that takes the finished jobs.
class UploadWindow
{
public:
    // The handler holds this object's address. The destructor removes the handle before the
    // members it writes to are gone.
    UploadWindow()
        : m_hWindow(host::CreateMessageHandle(
              [this](u32 nMessage, std::uintptr_t wParam, std::intptr_t lParam) -> std::intptr_t
              {
                  if (nMessage == WM_TEST_UPLOADED)
                  {
                      // The message passes the ownership of the job: wParam is its address, and it
                      // is freed here after the checked fields are copied. lParam is 1 for success
                      // and 0 for failure.
                      std::unique_ptr<FtpUploadJob> pJob(reinterpret_cast<FtpUploadJob*>(wParam));
                      m_bJobDone = pJob->bDone;
                      m_jobRemoteName = pJob->remoteName;
                      m_result = static_cast<int>(lParam);
                  }
                  return 0;
              }))
    {
    }
    ~UploadWindow() { host::DestroyMessageHandle(m_hWindow); }

    [[nodiscard]] host::MessageHandle GetHandle() const { return m_hWindow; }
    // Empty when no result came in the time given. A result stays once it is set, so the tests
    // take a new window for each upload.
    [[nodiscard]] std::optional<int> WaitResult(u32 nWaitMs = CONDITION_WAIT_MS)
    {
        (void)PumpUntil([this] { return m_result.has_value(); }, nWaitMs);
        return m_result;
    }
    [[nodiscard]] bool WasJobDone() const { return m_bJobDone; }
    [[nodiscard]] const std::string& GetJobRemoteName() const { return m_jobRemoteName; }

private:
    host::MessageHandle m_hWindow;
    std::optional<int> m_result;
    bool m_bJobDone = false;
    std::string m_jobRemoteName;
};

class FtpUploadJobTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start());
        m_localPath = m_folder.GetPath() + "/a.kvrep";
        // The temporary stream is closed at the end of the statement, so the whole content is on
        // disk before an upload reads it.
        std::ofstream(m_localPath, std::ios::binary) << m_content;
    }

    void TearDown() override
    {
        // Runs before the members are destroyed, so no worker is left reading from the folder or
        // talking to the server when they go.
        StopFtpUploads();
        EXPECT_EQ(GetRunningFtpUploadCount(), 0u);
    }

    [[nodiscard]] static bool WaitForWorkers()
    {
        return WaitUntil([] { return GetRunningFtpUploadCount() == 0; }, CONDITION_WAIT_MS);
    }

    ScratchFolder m_folder;
    TestFtpServer m_server;
    std::string m_localPath;
    // The explicit length of 10 keeps the part after the zero byte. With 70000 filler bytes and
    // the tail it makes 70013, so stopping at a zero or losing the end would show.
    const std::string m_content = std::string("KvRep\0vohq", 10) + std::string(70000, '\x5C') + "end";
};

TEST_F(FtpUploadJobTest, TheFileArrivesWholeUnderFolderAndNameAndTheWindowGetsTheJob)
{
    for (const host::FtpMode mode : {host::FtpMode::Passive, host::FtpMode::Active})
    {
        SCOPED_TRACE(mode == host::FtpMode::Active ? "active" : "passive");
        UploadWindow window;
        StartFtpUpload(m_localPath, m_server.GetHost(), "in", "a.kvrep", "", "", window.GetHandle(),
                       WM_TEST_UPLOADED, mode);
        EXPECT_EQ(window.WaitResult(), 1);
        EXPECT_TRUE(window.WasJobDone());
        EXPECT_EQ(window.GetJobRemoteName(), "a.kvrep");
        const auto files = m_server.GetFiles();
        // The folder is put before the name as it stands, with no slash added: "in" and "a.kvrep"
        // give "ina.kvrep".
        ASSERT_EQ(files.count("ina.kvrep"), 1u);
        EXPECT_TRUE(files.at("ina.kvrep") == m_content);
        const auto commands = m_server.GetCommands();
        // EPSV asks the server for a port to connect to, while EPRT names the client's port for
        // the server to connect back to. The modes thus leave different verbs in the command list.
        const char* pDataCommand = mode == host::FtpMode::Active ? "EPRT" : "EPSV";
        EXPECT_TRUE(std::any_of(commands.begin(), commands.end(),
                                [&](const std::string& line) { return line.starts_with(pDataCommand); }));
    }
}

TEST_F(FtpUploadJobTest, WithoutAModeTheServerConnectsBackForTheData)
{
    UploadWindow window;
    StartFtpUpload(m_localPath, m_server.GetHost(), "", "a.kvrep", "", "", window.GetHandle(),
                   WM_TEST_UPLOADED);
    EXPECT_EQ(window.WaitResult(), 1);
    const auto commands = m_server.GetCommands();
    const auto startsWith = [&](const char* pVerb)
    {
        return std::any_of(commands.begin(), commands.end(),
                           [&](const std::string& line) { return line.starts_with(pVerb); });
    };
    // Either the extended or the older command will do, as long as the data connection is opened
    // by the server.
    EXPECT_TRUE(startsWith("EPRT") || startsWith("PORT"));
    EXPECT_FALSE(startsWith("EPSV") || startsWith("PASV"));
}

TEST_F(FtpUploadJobTest, WithoutAWindowOrWithOneGoneTheWorkerFreesTheJob)
{
    StartFtpUpload(m_localPath, m_server.GetHost(), "", "b.kvrep", "", "", 0, WM_TEST_UPLOADED);
    // No window hears of the end, so the running count is what tells that the upload is over and
    // the server's files can be read.
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(m_server.GetFiles().count("b.kvrep"), 1u);

    const host::MessageHandle hGone =
        host::CreateMessageHandle([](u32, std::uintptr_t, std::intptr_t) { return 0; });
    // Destroyed before the upload starts, so the handle is not 0 but no longer leads to a window.
    host::DestroyMessageHandle(hGone);
    StartFtpUpload(m_localPath, m_server.GetHost(), "", "c.kvrep", "", "", hGone, WM_TEST_UPLOADED);
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(m_server.GetFiles().count("c.kvrep"), 1u);
}

TEST_F(FtpUploadJobTest, FailedUploadsAnswerZero)
{
    u16 nDeadPort = 0;
    const host::SocketHandle hDead = host::ListenOnLoopback(nDeadPort);
    // Listening and closing again yields a port number that nothing listens on, so the connection
    // is refused.
    host::CloseSocket(hDead);
    struct Case
    {
        const char* name;
        std::string host;
        std::string localPath;
        TestFtpServer::Behaviour behaviour;
    };
    const Case cases[] = {
        {"dead server", "127.0.0.1:" + std::to_string(nDeadPort), m_localPath,
         TestFtpServer::Behaviour::Store},
        {"store refused", m_server.GetHost(), m_localPath, TestFtpServer::Behaviour::RefuseStore},
        {"no local file", m_server.GetHost(), m_folder.GetPath() + "/none.kvrep",
         TestFtpServer::Behaviour::Store},
        {"other scheme", "file://" + m_folder.GetPath(), m_localPath, TestFtpServer::Behaviour::Store},
    };
    // The folder in the last case exists, so that upload has to fail because of its scheme and not
    // for want of a target.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The behaviour stays set on the server, so it is chosen anew before each upload.
        m_server.SetBehaviour(test.behaviour);
        UploadWindow window;
        StartFtpUpload(test.localPath, test.host, "", "x.kvrep", "", "", window.GetHandle(),
                       WM_TEST_UPLOADED);
        EXPECT_EQ(window.WaitResult(), 0);
    }
    EXPECT_TRUE(m_server.GetFiles().empty());
}

TEST_F(FtpUploadJobTest, NoLoginCrossesPlainFtp)
{
    // Credentials come once as arguments and once also inside the address. Both uploads must still
    // succeed, so the login is left out and the upload is not refused.
    for (const std::string& host : {m_server.GetHost(), "ftp://keeper:inurl@" + m_server.GetHost() + "/"})
    {
        UploadWindow window;
        StartFtpUpload(m_localPath, host, "", "d.kvrep", "keeper", "secret", window.GetHandle(),
                       WM_TEST_UPLOADED);
        EXPECT_EQ(window.WaitResult(), 1);
    }
    for (const std::string& line : m_server.GetCommands())
    {
        EXPECT_EQ(line.find("keeper"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("inurl"), std::string::npos) << line;
    }
}

TEST_F(FtpUploadJobTest, StoppingDuringAStalledTransferCancelsItAndTellsNobody)
{
    m_server.SetBehaviour(TestFtpServer::Behaviour::StallStore);
    UploadWindow window;
    StartFtpUpload(m_localPath, m_server.GetHost(), "", "e.kvrep", "", "", window.GetHandle(),
                   WM_TEST_UPLOADED);
    // Waiting for the stall makes sure that the stop hits a transfer under way and not one that
    // has yet to begin.
    ASSERT_TRUE(WaitUntil([this] { return m_server.IsStalled(); }, CONDITION_WAIT_MS));
    StopFtpUploads();
    EXPECT_EQ(GetRunningFtpUploadCount(), 0u);
    (void)host::PumpMessages();
    // The stop has already ended the workers and the queue has just been emptied, so a wait of 0
    // is enough to show that no message came.
    EXPECT_FALSE(window.WaitResult(0).has_value());
}

TEST_F(FtpUploadJobTest, AnHttpAddressStoresTheFileWithPut)
{
    TestHttpServer http;
    ASSERT_TRUE(http.Start());
    UploadWindow window;
    StartFtpUpload(m_localPath, "http://" + http.GetHost() + "/up", "", "f.kvrep", "", "", window.GetHandle(),
                   WM_TEST_UPLOADED);
    EXPECT_EQ(window.WaitResult(), 1);
    const auto uploads = http.GetUploads();
    // The address ends without a slash, so one is put between "/up" and the name.
    ASSERT_EQ(uploads.count("/up/f.kvrep"), 1u);
    EXPECT_TRUE(uploads.at("/up/f.kvrep") == m_content);
}

TEST(FtpUploadJobUrlTest, NamesArePutAfterTheFolderAndEncoded)
{
    struct Case
    {
        const char* host;
        const char* folder;
        const char* name;
        const char* url;
    };
    const Case cases[] = {
        {"10.0.0.5", "", "a.kvrep", "ftp://10.0.0.5/a.kvrep"},
        {"10.0.0.5", "in", "a.kvrep", "ftp://10.0.0.5/ina.kvrep"},
        {"ftps://store.example/replays/", "m/", "a b.kvrep", "ftps://store.example/replays/m/a%20b.kvrep"},
        {"https://store.example", "", "../x/y.kvrep", "https://store.example/..%2Fx%2Fy.kvrep"},
        {"10.0.0.5", "", "四川.kvrep", "ftp://10.0.0.5/%CB%C4%B4%A8.kvrep"},
    };
    for (const Case& test : cases)
    {
        FtpUploadJob job;
        job.host = test.host;
        job.remoteFolder = test.folder;
        job.remoteName = test.name;
        EXPECT_EQ(job.BuildUrl(), test.url) << test.name;
    }
}

} // namespace
