#include "host/HallLink.h"

#include "host/ByteWriter.h"
#include "host/Clock.h"
#include "host/HallLinkRecord.h"
#include "tests/support/RuntimeFolderScope.h"
#include "tests/support/WaitUntil.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace host
{
namespace
{

constexpr u32 KIND = 7;
constexpr u32 TAKEN_POSTS[] = {0x9105, 0x9107, WM_USER};

struct Arrival
{
    u32 message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    u32 kind = 0;
    std::vector<u8> bytes;
};

// A published receiver on the test's thread that takes the posts of TAKEN_POSTS and copy data
// of KIND, keeps what arrives and answers copy data with the payload's size plus 1000.
class HallLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hWindow = CreateMessageHandle(
            [this](u32 message, std::uintptr_t wParam, std::intptr_t lParam) -> std::intptr_t
            {
                Arrival arrival{message, wParam, lParam, 0, {}};
                if (message == WM_COPYDATA)
                {
                    const auto& record = *reinterpret_cast<const CopyDataRecord*>(lParam);
                    arrival.kind = record.kind;
                    arrival.bytes.assign(record.data, record.data + record.size);
                    arrival.lParam = 0;
                }
                arrivals.push_back(arrival);
                return message == WM_COPYDATA ? 1000 + static_cast<std::intptr_t>(arrival.bytes.size()) : 0;
            });
        RemoteIntake intake{{std::begin(TAKEN_POSTS), std::end(TAKEN_POSTS)},
                            {KIND},
                            [this](const std::string& line)
                            {
                                const std::lock_guard guard(m_logLock);
                                m_log.push_back(line);
                            }};
        pPublished = PublishedHandle::Publish(m_hWindow, std::move(intake));
        ASSERT_NE(pPublished, nullptr);
    }

    [[nodiscard]] std::vector<std::string> Log()
    {
        const std::lock_guard guard(m_logLock);
        return m_log;
    }

    void TearDown() override
    {
        pPublished.reset();
        DestroyMessageHandle(m_hWindow);
    }

    [[nodiscard]] RemoteToken Token() const { return pPublished->GetToken(); }

    // Sends from another thread while this one pumps, as the hall and the client do; a record
    // that was taken is in this thread's queue before the sender hears so, and is handled by the
    // round after.
    bool SendFromThread(u32 wParam, std::span<const u8> data, u32 nTimeoutMs = 3000)
    {
        std::atomic<int> state{0};
        std::thread sender([&]
                           { state = SendRemoteCopyData(Token(), wParam, KIND, data, nTimeoutMs) ? 1 : 2; });
        const bool bDone = PumpUntil([&] { return state != 0; });
        sender.join();
        (void)PumpMessages();
        return bDone && state == 1;
    }

    [[nodiscard]] std::string SocketPath() const
    {
        return GetHallLinkFolder() + "/hwnd-" + std::to_string(Token());
    }

    // A record written by hand onto the token's socket.
    void WriteRaw(std::span<const u8> bytes) const
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = SocketPath();
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        ::shutdown(fd, SHUT_WR);
        u8 answer[4];
        // The receiver closes a refused record's connection without an answer.
        EXPECT_LE(::recv(fd, answer, sizeof(answer), 0), 0);
        ::close(fd);
    }

    RuntimeFolderScope runtime;
    std::unique_ptr<PublishedHandle> pPublished;
    std::vector<Arrival> arrivals;

private:
    MessageHandle m_hWindow = 0;
    std::mutex m_logLock;
    std::vector<std::string> m_log;
};

// Another process of the same user that opens connections to a socket and holds them, saying
// nothing, until it is ended; or that writes a record on each. Made by fork, it calls only what
// is safe after a fork in a threaded process.
class Neighbour
{
public:
    Neighbour(const std::string& path, int nConnections, std::vector<u8> record = {}, int nReadyAfter = -1)
    {
        if (nReadyAfter < 0)
            nReadyAfter = nConnections;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        int ready[2] = {-1, -1};
        EXPECT_EQ(::pipe(ready), 0);
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::close(ready[0]);
            const char ready1 = 1;
            for (int i = 0; i < nConnections; ++i)
            {
                if (i == nReadyAfter)
                    (void)!::write(ready[1], &ready1, 1);
                // Without waiting: a full backlog is the receiver's to answer, not ours to wait on.
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
                if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
                {
                    ::close(fd);
                    continue;
                }
                if (record.empty())
                    continue;
                (void)!::write(fd, record.data(), record.size());
                // One after the other: the receiver answers, or closes on a refused record.
                pollfd entry{fd, POLLIN, 0};
                (void)::poll(&entry, 1, 2000);
                ::close(fd);
            }
            if (nConnections == nReadyAfter)
                (void)!::write(ready[1], &ready1, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char done = 0;
        // The condition: the neighbour says it has made so many.
        EXPECT_EQ(::read(ready[0], &done, 1), 1);
        ::close(ready[0]);
    }
    ~Neighbour()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int nStatus = 0;
        (void)::waitpid(m_pid, &nStatus, 0);
    }
    Neighbour(const Neighbour&) = delete;
    Neighbour& operator=(const Neighbour&) = delete;

private:
    pid_t m_pid = -1;
};

std::vector<u8> RawRecord(u32 message, u32 wParam, u32 kind, u32 nLength, std::size_t nBytes)
{
    std::vector<u8> bytes;
    ByteWriter writer(bytes);
    writer.WriteU32(message);
    writer.WriteU32(wParam);
    writer.WriteU32(0);
    writer.WriteU32(kind);
    writer.WriteU32(nLength);
    writer.WriteZeros(nBytes);
    return bytes;
}

TEST_F(HallLinkTest, ATokenNamesThisProcessAndLivesInAPrivateFolder)
{
    EXPECT_EQ(GetTokenProcess(Token()), static_cast<i32>(::getpid()));
    EXPECT_EQ(FindPublishedToken(pPublished->GetHandle()), Token());
    EXPECT_TRUE(IsRemoteWindow(Token()));
    const std::string folder = GetHallLinkFolder();
    EXPECT_EQ(folder, runtime.GetPath() + "/lanvoro");
    struct stat info
    {
    };
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(folder + "/hwnd-" + std::to_string(Token())));

    // A second handle gets a token of its own; one handle is published once.
    const MessageHandle hOther = CreateMessageHandle([](u32, std::uintptr_t, std::intptr_t) { return 0; });
    auto pOther = PublishedHandle::Publish(hOther, {});
    ASSERT_NE(pOther, nullptr);
    EXPECT_NE(pOther->GetToken(), Token());
    EXPECT_EQ(PublishedHandle::Publish(hOther, {}), nullptr);
    const RemoteToken otherToken = pOther->GetToken();
    pOther.reset();
    DestroyMessageHandle(hOther);
    EXPECT_FALSE(IsRemoteWindow(otherToken));
    EXPECT_EQ(FindPublishedToken(hOther), 0u);
    EXPECT_FALSE(PostRemoteMessage(otherToken, WM_USER, 0, 0));
    // A token of a process that is not there, and no token at all.
    EXPECT_FALSE(IsRemoteWindow((static_cast<u32>(::getpid()) + 1) << 8 | 1));
    EXPECT_FALSE(IsRemoteWindow(0));
}

TEST_F(HallLinkTest, AHandleOfAnotherThreadIsNotPublished)
{
    std::unique_ptr<PublishedHandle> pFromOther;
    std::thread other([&] { pFromOther = PublishedHandle::Publish(pPublished->GetHandle(), {}); });
    other.join();
    EXPECT_EQ(pFromOther, nullptr);
}

TEST_F(HallLinkTest, PostsArriveOnTheOwnersQueueInOrder)
{
    ASSERT_TRUE(PostRemoteMessage(Token(), 0x9105, Token(), 3));
    ASSERT_TRUE(PostRemoteMessage(Token(), 0x9107, 0, 0xFFFFFFFF));
    EXPECT_TRUE(arrivals.empty());
    ASSERT_TRUE(PumpUntil([&] { return arrivals.size() == 2; }));
    EXPECT_EQ(arrivals[0].message, 0x9105u);
    EXPECT_EQ(arrivals[0].wParam, Token());
    EXPECT_EQ(arrivals[0].lParam, 3);
    EXPECT_EQ(arrivals[1].message, 0x9107u);
    EXPECT_EQ(static_cast<u32>(arrivals[1].lParam), 0xFFFFFFFFu);
}

TEST_F(HallLinkTest, CopyDataArrivesWholeWithItsSender)
{
    for (const u32 nSize : {0u, 16u, 320u, HALL_LINK_MAX_PAYLOAD})
    {
        std::vector<u8> data(nSize);
        for (std::size_t i = 0; i < nSize; ++i)
            data[i] = static_cast<u8>(i * 7);
        arrivals.clear();
        ASSERT_TRUE(SendFromThread(Token(), data)) << nSize;
        ASSERT_EQ(arrivals.size(), 1u);
        EXPECT_EQ(arrivals[0].message, WM_COPYDATA);
        EXPECT_EQ(arrivals[0].wParam, Token());
        EXPECT_EQ(arrivals[0].kind, KIND);
        EXPECT_EQ(arrivals[0].bytes, data);
    }
    // Without a named sender the record is taken too.
    EXPECT_TRUE(SendFromThread(0, std::vector<u8>(3)));
    EXPECT_EQ(arrivals.back().wParam, 0u);
    // A payload above the cap is not sent at all.
    EXPECT_FALSE(SendRemoteCopyData(Token(), 0, KIND, std::vector<u8>(HALL_LINK_MAX_PAYLOAD + 1), 100));
}

TEST_F(HallLinkTest, ARecordThatClaimsAnotherProcessesTokenIsRefused)
{
    // The parent process's token: this process is at the other end of the socket.
    const u32 otherToken = static_cast<u32>(::getppid()) << 8 | 1;
    EXPECT_FALSE(SendFromThread(otherToken, std::vector<u8>(16), 1000));
    // A post gets no answer: the sender cannot tell, but nothing arrives.
    (void)PostRemoteMessage(Token(), 0x9105, otherToken, 1);
    // Whatever the socket got has been read by now: a record that gets through arrives behind it.
    ASSERT_TRUE(PostRemoteMessage(Token(), WM_USER, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return !arrivals.empty(); }));
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].message, WM_USER);
}

TEST_F(HallLinkTest, OnlyThePostsAndKindsTheHandleTakesArriveAndEachSenderIsLoggedOnce)
{
    // Messages whose words a receiver reads as addresses or that end a window.
    for (const u32 message : {WM_COMM_DATA, WM_URL_OPENED, WM_ADD_CHAT_TEXT, WM_CLOSE, WM_DESTROY, WM_SIZE,
                              WM_COPYDATA, WM_HALL_LINK_RECORD})
        ASSERT_TRUE(PostRemoteMessage(Token(), message, 0, 0x41414140)) << message;
    // Copy data of a kind the handle does not take gets no answer; one it takes gets through.
    EXPECT_FALSE(SendRemoteCopyData(Token(), Token(), KIND + 1, std::vector<u8>(8), 1000));
    ASSERT_TRUE(SendFromThread(Token(), std::vector<u8>(16)));
    ASSERT_TRUE(PostRemoteMessage(Token(), 0x9107, 0, 5));
    ASSERT_TRUE(PumpUntil([&] { return arrivals.size() == 2; }));
    EXPECT_EQ(arrivals[0].message, WM_COPYDATA);
    EXPECT_EQ(arrivals[1].message, 0x9107u);
    const std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("process " + std::to_string(::getpid())), std::string::npos) << log[0];
}

TEST_F(HallLinkTest, ANeighboursIdleConnectionsStarveNoOtherSender)
{
    // More than the backlog and the connections read side by side together.
    const Neighbour neighbour(SocketPath(), 300);
    const u32 nStart = GetTickCount32();
    EXPECT_TRUE(IsRemoteWindow(Token()));
    ASSERT_TRUE(SendFromThread(Token(), std::vector<u8>(16), 1000));
    EXPECT_LT(GetTickCount32() - nStart, 1000u);
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].bytes.size(), 16u);
}

TEST_F(HallLinkTest, AListenerWithAFullBacklogIsBusyNotGone)
{
    // A token of this process whose listener takes nobody in.
    const RemoteToken busy = static_cast<u32>(::getpid()) << 8 | 250;
    const std::string path = GetHallLinkFolder() + "/hwnd-" + std::to_string(busy);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    std::vector<int> held;
    for (;;)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        held.push_back(fd);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        {
            ASSERT_EQ(errno, EAGAIN);
            break;
        }
        ASSERT_LT(held.size(), 64u);
    }
    EXPECT_TRUE(IsRemoteWindow(busy));
    ::close(listener);
    EXPECT_FALSE(IsRemoteWindow(busy));
    for (const int fd : held)
        ::close(fd);
    ::unlink(path.c_str());
}

// The descriptors this process has open.
std::size_t CountOpenDescriptors()
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                  std::filesystem::directory_iterator()));
}

TEST_F(HallLinkTest, AFloodOfRecordsIsBoundedPerSenderAndStarvesNoOtherSender)
{
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // Copy data that nobody handles: the owner thread does not pump while the flood runs.
    const Neighbour neighbour(SocketPath(), 1000000, RawRecord(WM_COPYDATA, 0, KIND, 16, 16), 200);
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            const std::vector<std::string> log = Log();
            return !log.empty() && log[0].find("waiting for the receiver") != std::string::npos;
        },
        CONDITION_WAIT_MS));
    // While it goes on: a probe and another sender's record are answered within a second, and
    // no more descriptors are held than the few read side by side.
    const u32 nStart = GetTickCount32();
    EXPECT_TRUE(IsRemoteWindow(Token()));
    EXPECT_TRUE(SendRemoteCopyData(Token(), Token(), KIND, std::vector<u8>(8, 1), 1000));
    EXPECT_LT(GetTickCount32() - nStart, 1000u);
    EXPECT_LT(CountOpenDescriptors(), limit.rlim_cur / 2);
    // The neighbour's queue was full: its records stand first, then ours.
    (void)PumpMessages();
    ASSERT_EQ(arrivals.size(), HALL_LINK_MAX_QUEUED_PER_SENDER + 1);
    EXPECT_EQ(arrivals.back().bytes, std::vector<u8>(8, 1));
    EXPECT_EQ(Log().size(), 1u);
}

TEST_F(HallLinkTest, ShortAndOversizedRecordsAreRefusedBeforeTheyAreRead)
{
    // Lengths that would wrap a sum or a signed count are refused as over the cap.
    for (const u32 nLength : {HALL_LINK_MAX_PAYLOAD + 1, 0x80000000U, 0xFFFFFFFFU})
        WriteRaw(RawRecord(WM_COPYDATA, 0, KIND, nLength, 64));
    WriteRaw(RawRecord(WM_COPYDATA, 0, KIND, 32, 31));
    WriteRaw(std::vector<u8>(19));
    // A post does not carry bytes.
    WriteRaw(RawRecord(WM_USER + 5, 0, 0, 4, 4));
    ASSERT_TRUE(PostRemoteMessage(Token(), WM_USER, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return !arrivals.empty(); }));
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].message, WM_USER);

    HallLinkRecordHead head;
    for (const u32 nLength : {HALL_LINK_MAX_PAYLOAD + 1, 0x80000000U, 0xFFFFFFFFU})
    {
        EXPECT_FALSE(ReadHallLinkRecordHead(RawRecord(WM_COPYDATA, 9, 1, nLength, 0), head)) << nLength;
        EXPECT_EQ(head.wParam, 0u);
    }
    ASSERT_TRUE(ReadHallLinkRecordHead(RawRecord(WM_COPYDATA, 9, 1, 0, 0), head));
    EXPECT_EQ(head.length, 0u);
    EXPECT_FALSE(ReadHallLinkRecordHead(std::vector<u8>(19), head));
    ASSERT_TRUE(ReadHallLinkRecordHead(RawRecord(WM_COPYDATA, 9, 1, HALL_LINK_MAX_PAYLOAD, 0), head));
    EXPECT_EQ(head.length, HALL_LINK_MAX_PAYLOAD);
    EXPECT_EQ(head.kind, 1u);
}

TEST_F(HallLinkTest, ARecordIsTakenWhileItsOwnerIsBusy)
{
    const std::vector<u8> data(16, 9);
    // Nobody pumps while the sender waits: the record waits in the queue, its sender does not.
    EXPECT_TRUE(SendRemoteCopyData(Token(), Token(), KIND, data, 1000));
    EXPECT_TRUE(arrivals.empty());
    ASSERT_TRUE(PumpUntil([&] { return !arrivals.empty(); }));
    EXPECT_EQ(arrivals[0].bytes, data);
}

TEST(HallLinkFolderTest, TheFolderIsMadePrivateAndALinkInItsPlaceIsRefused)
{
    const RuntimeFolderScope runtime;
    const std::string folder = runtime.GetPath() + "/lanvoro";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    EXPECT_EQ(GetHallLinkFolder(), folder);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    ASSERT_EQ(::mkdir((runtime.GetPath() + "/elsewhere").c_str(), 0700), 0);
    ASSERT_EQ(::symlink((runtime.GetPath() + "/elsewhere").c_str(), folder.c_str()), 0);
    EXPECT_EQ(GetHallLinkFolder(), "");
    const MessageHandle hWindow = CreateMessageHandle([](u32, std::uintptr_t, std::intptr_t) { return 0; });
    EXPECT_EQ(PublishedHandle::Publish(hWindow, {}), nullptr);
    DestroyMessageHandle(hWindow);
}

TEST(HallLinkFolderTest, AFolderThatCannotServeIsExplainedWithItsOwnerAndWhatToDo)
{
    const RuntimeFolderScope runtime;
    const std::string folder = runtime.GetPath() + "/lanvoro";
    EXPECT_EQ(ExplainHallLinkFolder(), "");
    ASSERT_EQ(::rmdir(folder.c_str()), 0);

    ASSERT_EQ(::symlink("/tmp", folder.c_str()), 0);
    std::string text = ExplainHallLinkFolder();
    EXPECT_NE(text.find(folder + " is not a folder"), std::string::npos) << text;
    EXPECT_NE(text.find("remove it, or set XDG_RUNTIME_DIR"), std::string::npos) << text;
    ASSERT_EQ(::unlink(folder.c_str()), 0);

    // Another user made it first (as with /tmp/lanvoro-<uid> without a runtime folder).
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    constexpr uid_t OTHER_USER = 65534;
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chown(folder.c_str(), OTHER_USER, OTHER_USER), 0);
    EXPECT_EQ(GetHallLinkFolder(), "");
    text = ExplainHallLinkFolder();
    EXPECT_NE(text.find(folder + " belongs to "), std::string::npos) << text;
    EXPECT_NE(text.find("(uid 65534)"), std::string::npos) << text;
    EXPECT_NE(text.find("not to this program's user"), std::string::npos) << text;
    EXPECT_NE(text.find("XDG_RUNTIME_DIR"), std::string::npos) << text;
}

} // namespace
} // namespace host
