#include "host/HallLink.h"

#include "host/BlockedWait.h"
#include "host/ByteWriter.h"
#include "host/Clock.h"
#include "host/HallLinkRecord.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <pwd.h>
#include <set>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace host
{

namespace
{

constexpr u32 MAX_TOKEN_NUMBER = 255;
constexpr i32 MAX_TOKEN_PROCESS = 0xFFFFFF;
constexpr int LISTEN_BACKLOG = 128;
// Connections read side by side: a sender that connects and says nothing holds one of them
// for its own deadline, and no other sender waits behind it.
constexpr std::size_t MAX_OPEN_CONNECTIONS = 64;
// So many of them one sending process may hold; its further connections are closed at once.
constexpr std::size_t MAX_OPEN_PER_SENDER = 8;
// How long a sender waits between tries when the receiver's backlog is full.
constexpr u32 BUSY_RETRY_MS = 5;
// How long the listener stops accepting when the process is out of descriptors, so that it
// does not spin on a backlog it cannot take in.
constexpr u32 ACCEPT_BACK_OFF_MS = 100;
// The receiver's answer to copy data: taken into its queue.
constexpr u8 HALL_LINK_TAKEN = 1;
constexpr mode_t PRIVATE_FOLDER_MODE = 0700;

// A descriptor closed with its owner.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_fd = other.Release();
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    [[nodiscard]] int Get() const { return m_fd; }
    [[nodiscard]] bool IsOpen() const { return m_fd >= 0; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void Reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// What is left of a time limit that started at nStart (WAIT_FOREVER: no limit).
u32 MillisecondsLeft(u32 nStart, u32 nLimitMs)
{
    if (nLimitMs == WAIT_FOREVER)
        return WAIT_FOREVER;
    const u32 nElapsed = GetSteadyTickCount32() - nStart;
    return nElapsed >= nLimitMs ? 0 : nLimitMs - nElapsed;
}

int PollTimeout(u32 nMs)
{
    return nMs > static_cast<u32>(INT32_MAX) ? -1 : static_cast<int>(nMs);
}

// Waits for the descriptor to become ready for the events within what is left of the limit.
bool PollFor(int fd, short nEvents, u32 nStart, u32 nLimitMs)
{
    for (;;)
    {
        pollfd entry{fd, nEvents, 0};
        const int nReady = ::poll(&entry, 1, PollTimeout(MillisecondsLeft(nStart, nLimitMs)));
        if (nReady > 0)
            return true;
        if (nReady == 0 || errno != EINTR)
            return false;
    }
}

// Fills out from a non-blocking socket within the limit; false on its end, an error or time-out.
bool ReadFull(int fd, std::span<u8> out, u32 nStart, u32 nLimitMs)
{
    std::size_t nDone = 0;
    while (nDone < out.size())
    {
        const ssize_t nRead = ::recv(fd, out.data() + nDone, out.size() - nDone, 0);
        if (nRead > 0)
        {
            nDone += static_cast<std::size_t>(nRead);
            continue;
        }
        if (nRead == 0 || (errno != EAGAIN && errno != EINTR) || !PollFor(fd, POLLIN, nStart, nLimitMs))
            return false;
    }
    return true;
}

bool WriteFull(int fd, std::span<const u8> bytes, u32 nStart, u32 nLimitMs)
{
    std::size_t nDone = 0;
    while (nDone < bytes.size())
    {
        const ssize_t nSent = ::send(fd, bytes.data() + nDone, bytes.size() - nDone, MSG_NOSIGNAL);
        if (nSent > 0)
        {
            nDone += static_cast<std::size_t>(nSent);
            continue;
        }
        if ((errno != EAGAIN && errno != EINTR) || !PollFor(fd, POLLOUT, nStart, nLimitMs))
            return false;
    }
    return true;
}

// The process at the other end of a connected socket; 0 when the kernel does not say.
i32 PeerProcess(int fd)
{
    ucred credentials{};
    socklen_t nSize = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &nSize) != 0)
        return 0;
    return static_cast<i32>(credentials.pid);
}

// A sender named in wParam must be the peer; 0 names nobody.
bool IsSenderOf(u32 wParam, i32 nPeer)
{
    return wParam == 0 || (nPeer != 0 && GetTokenProcess(wParam) == nPeer);
}

bool MakeSocketAddress(RemoteToken token, sockaddr_un& out)
{
    if (token == 0)
        return false;
    const std::string folder = GetHallLinkFolder();
    if (folder.empty())
        return false;
    const std::string path = folder + "/hwnd-" + std::to_string(token);
    out = {};
    out.sun_family = AF_UNIX;
    if (path.size() >= sizeof(out.sun_path))
        return false;
    std::memcpy(out.sun_path, path.c_str(), path.size() + 1);
    return true;
}

enum class Reach
{
    Connected,
    Busy, // the listener is there but its backlog is full: it is busy, not gone
    Gone
};

// One try at a connection to the token's socket whose listener is the process the token names.
Reach TryConnect(RemoteToken token, FileDescriptor& out)
{
    out.Reset();
    sockaddr_un address{};
    if (!MakeSocketAddress(token, address))
        return Reach::Gone;
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.IsOpen())
        return Reach::Gone;
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return errno == EAGAIN ? Reach::Busy : Reach::Gone;
    if (PeerProcess(socket.Get()) != GetTokenProcess(token))
        return Reach::Gone;
    out = std::move(socket);
    return Reach::Connected;
}

// A connection to the token, tried again while the receiver is busy, within the limit.
FileDescriptor ConnectToToken(RemoteToken token, u32 nStart, u32 nLimitMs)
{
    FileDescriptor socket;
    while (TryConnect(token, socket) == Reach::Busy && MillisecondsLeft(nStart, nLimitMs) > 0)
        Sleep(BUSY_RETRY_MS);
    return socket;
}

std::vector<u8> MakeRecord(u32 message, u32 wParam, u32 lParam, u32 kind, std::span<const u8> data)
{
    std::vector<u8> bytes;
    ByteWriter writer(bytes);
    writer.WriteU32(message);
    writer.WriteU32(wParam);
    writer.WriteU32(lParam);
    writer.WriteU32(kind);
    writer.WriteU32(static_cast<u32>(data.size()));
    writer.WriteBytes(data);
    return bytes;
}

// How many records of each sending process wait for the owner thread; shared by the link's
// thread, which counts them in, and the owner thread, which counts them out.
struct QueuedRecords
{
    std::mutex lock;
    std::map<i32, std::size_t> counts;

    [[nodiscard]] bool TryAdd(i32 nSender)
    {
        const std::lock_guard guard(lock);
        std::size_t& nCount = counts[nSender];
        if (nCount >= HALL_LINK_MAX_QUEUED_PER_SENDER)
            return false;
        ++nCount;
        return true;
    }

    void Remove(i32 nSender)
    {
        const std::lock_guard guard(lock);
        const auto it = counts.find(nSender);
        if (it != counts.end() && --it->second == 0)
            counts.erase(it);
    }
};

// A record read whole, on its way to the owner thread; it leaves its sender's queue when it goes.
struct RecordDelivery
{
    RecordDelivery(std::shared_ptr<QueuedRecords> pQueued, i32 nSender)
        : pQueued(std::move(pQueued)), nSender(nSender)
    {
    }
    ~RecordDelivery() { pQueued->Remove(nSender); }
    RecordDelivery(const RecordDelivery&) = delete;
    RecordDelivery& operator=(const RecordDelivery&) = delete;

    MessageHandle hTarget = 0;
    HallLinkRecordHead head;
    std::vector<u8> payload;
    std::shared_ptr<QueuedRecords> pQueued;
    i32 nSender = 0;
};

void ReleaseDelivery(const Message& message)
{
    delete reinterpret_cast<RecordDelivery*>(message.lParam);
}

// On the owner thread: the record reaches the handle.
std::intptr_t DeliverRecord(u32 message, std::intptr_t lParam)
{
    if (message != WM_HALL_LINK_RECORD)
        return 0;
    const std::unique_ptr<RecordDelivery> pDelivery(reinterpret_cast<RecordDelivery*>(lParam));
    const HallLinkRecordHead& head = pDelivery->head;
    if (head.message != WM_COPYDATA)
        return SendMessage(pDelivery->hTarget, head.message, head.wParam, head.lParam);
    const CopyDataRecord record{head.kind, static_cast<u32>(pDelivery->payload.size()),
                                pDelivery->payload.data()};
    return SendMessage(pDelivery->hTarget, WM_COPYDATA, head.wParam,
                       reinterpret_cast<std::intptr_t>(&record));
}

struct TokenRegistry
{
    std::mutex lock;
    std::map<MessageHandle, RemoteToken> tokens;
    u32 nNext = 1;
};

TokenRegistry& Tokens()
{
    static TokenRegistry registry;
    return registry;
}

// A token of this process not in use, taken for hLocal; 0 when all are used.
RemoteToken TakeToken(MessageHandle hLocal)
{
    const i32 nProcess = static_cast<i32>(::getpid());
    if (nProcess > MAX_TOKEN_PROCESS)
        return 0;
    TokenRegistry& registry = Tokens();
    const std::lock_guard guard(registry.lock);
    for (u32 nTried = 0; nTried < MAX_TOKEN_NUMBER; ++nTried)
    {
        const u32 n = registry.nNext;
        registry.nNext = n % MAX_TOKEN_NUMBER + 1;
        const RemoteToken token = static_cast<u32>(nProcess) << 8 | n;
        bool bUsed = false;
        for (const auto& [handle, used] : registry.tokens)
            bUsed = bUsed || used == token;
        if (!bUsed)
        {
            registry.tokens[hLocal] = token;
            return token;
        }
    }
    return 0;
}

void ReturnToken(MessageHandle hLocal)
{
    TokenRegistry& registry = Tokens();
    const std::lock_guard guard(registry.lock);
    registry.tokens.erase(hLocal);
}

} // namespace

namespace
{

std::string HallLinkFolderPath()
{
    const char* pRuntime = std::getenv("XDG_RUNTIME_DIR");
    return pRuntime != nullptr && pRuntime[0] == '/' ? std::string(pRuntime) + "/lanvoro"
                                                     : "/tmp/lanvoro-" + std::to_string(::geteuid());
}

std::string DescribeOwner(uid_t owner)
{
    std::array<char, 1024> buffer{};
    passwd entry{};
    passwd* pFound = nullptr;
    const std::string number = "uid " + std::to_string(owner);
    if (::getpwuid_r(owner, &entry, buffer.data(), buffer.size(), &pFound) != 0 || pFound == nullptr)
        return number;
    return std::string(pFound->pw_name) + " (" + number + ")";
}

// Makes the folder ready; what stands in the way, for the player to mend, or empty.
std::string PrepareHallLinkFolder(const std::string& folder)
{
    constexpr std::string_view REMEDY = "; remove it, or set XDG_RUNTIME_DIR to a private folder of your own";
    const std::string name = "the hall link's folder " + folder;
    if (::mkdir(folder.c_str(), PRIVATE_FOLDER_MODE) != 0 && errno != EEXIST)
    {
        const std::string error = std::strerror(errno);
        return name + " cannot be made (" + error + "); set XDG_RUNTIME_DIR to a private folder of your own";
    }
    struct stat info
    {
    };
    // Not followed: a link planted in a shared folder must not lead our sockets elsewhere.
    if (::lstat(folder.c_str(), &info) != 0)
    {
        const std::string error = std::strerror(errno);
        return name + " cannot be read (" + error + ")" + std::string(REMEDY);
    }
    if (!S_ISDIR(info.st_mode))
        return name + " is not a folder but a link or a file, owned by " + DescribeOwner(info.st_uid) +
               std::string(REMEDY);
    if (info.st_uid != ::geteuid())
        return name + " belongs to " + DescribeOwner(info.st_uid) + ", not to this program's user " +
               DescribeOwner(::geteuid()) + std::string(REMEDY);
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), PRIVATE_FOLDER_MODE) != 0)
    {
        const std::string error = std::strerror(errno);
        return name + " is open to others and cannot be made private (" + error + ")" + std::string(REMEDY);
    }
    return {};
}

} // namespace

std::string GetHallLinkFolder()
{
    std::string folder = HallLinkFolderPath();
    return PrepareHallLinkFolder(folder).empty() ? folder : std::string();
}

std::string ExplainHallLinkFolder()
{
    return PrepareHallLinkFolder(HallLinkFolderPath());
}

namespace
{

// A record on its way in over its own connection, with its own deadline.
struct IncomingRecord
{
    FileDescriptor connection;
    i32 nPeer = 0;
    u32 nStart = 0;
    std::array<u8, sizeof(HallLinkRecordHead)> headBytes{};
    std::size_t nHeadRead = 0;
    bool bHasHead = false;
    HallLinkRecordHead head;
    std::vector<u8> payload;
    std::size_t nPayloadRead = 0;
};

enum class ReadStep
{
    Done,  // the span is full
    Later, // nothing more to read now
    Ended  // the sender closed, or the connection broke
};

ReadStep ReadSome(int fd, std::span<u8> out, std::size_t& nDone)
{
    while (nDone < out.size())
    {
        const ssize_t nRead = ::recv(fd, out.data() + nDone, out.size() - nDone, 0);
        if (nRead > 0)
            nDone += static_cast<std::size_t>(nRead);
        else if (nRead < 0 && errno == EINTR)
            continue;
        else
            return nRead < 0 && errno == EAGAIN ? ReadStep::Later : ReadStep::Ended;
    }
    return ReadStep::Done;
}

} // namespace

struct PublishedHandle::State
{
    MessageHandle hLocal = 0;
    MessageHandle hDelivery = 0; // on the owner thread: hands the records to hLocal
    RemoteToken token = 0;
    std::string path;
    FileDescriptor listener;
    FileDescriptor wake; // written to end the thread
    RemoteIntake intake;
    std::shared_ptr<QueuedRecords> pQueued = std::make_shared<QueuedRecords>();
    u32 nBackOffStart = 0; // on the link's thread: when accepting stopped for want of descriptors
    bool bBackingOff = false;
    std::set<i32> refusedSenders; // on the link's thread: each is logged once
    std::thread thread;

    void Run();
    void Accept(std::vector<IncomingRecord>& incoming);
    [[nodiscard]] bool Advance(IncomingRecord& record);
    [[nodiscard]] bool TakeHead(IncomingRecord& record);
    void Deliver(IncomingRecord& record);
    [[nodiscard]] bool IsTaken(const HallLinkRecordHead& head) const;
    void Refuse(i32 nPeer, const HallLinkRecordHead& head);
    void Refuse(i32 nPeer, const std::string& what);
};

void PublishedHandle::State::Run()
{
    std::vector<IncomingRecord> incoming;
    for (;;)
    {
        std::vector<pollfd> entries{{wake.Get(), POLLIN, 0}};
        const u32 nBackOffLeft = bBackingOff ? MillisecondsLeft(nBackOffStart, ACCEPT_BACK_OFF_MS) : 0;
        bBackingOff = nBackOffLeft > 0;
        // A full house takes no more until one ends; those waiting stay in the backlog.
        const bool bAccepting = !bBackingOff && incoming.size() < MAX_OPEN_CONNECTIONS;
        entries.push_back({bAccepting ? listener.Get() : -1, POLLIN, 0});
        u32 nWaitMs = bBackingOff ? nBackOffLeft : WAIT_FOREVER;
        for (const IncomingRecord& record : incoming)
        {
            entries.push_back({record.connection.Get(), POLLIN, 0});
            nWaitMs = std::min(nWaitMs, MillisecondsLeft(record.nStart, HALL_LINK_RECORD_WAIT_MS));
        }
        if (::poll(entries.data(), entries.size(), PollTimeout(nWaitMs)) < 0 && errno != EINTR)
            return;
        if (entries[0].revents != 0)
            return;
        std::vector<IncomingRecord> going;
        for (std::size_t i = 0; i < incoming.size(); ++i)
        {
            IncomingRecord& record = incoming[i];
            const bool bReady = entries[i + 2].revents != 0;
            // A connection that ends before its head is a probe of the token.
            if ((bReady ? Advance(record) : true) &&
                MillisecondsLeft(record.nStart, HALL_LINK_RECORD_WAIT_MS) > 0)
                going.push_back(std::move(record));
        }
        incoming = std::move(going);
        if ((entries[1].revents & POLLIN) != 0)
            Accept(incoming);
    }
}

void PublishedHandle::State::Accept(std::vector<IncomingRecord>& incoming)
{
    while (incoming.size() < MAX_OPEN_CONNECTIONS)
    {
        FileDescriptor connection(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!connection.IsOpen())
        {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
            {
                bBackingOff = true;
                nBackOffStart = GetSteadyTickCount32();
            }
            return;
        }
        IncomingRecord record;
        record.nPeer = PeerProcess(connection.Get());
        const auto nHeld =
            std::count_if(incoming.begin(), incoming.end(),
                          [&record](const IncomingRecord& held) { return held.nPeer == record.nPeer; });
        if (static_cast<std::size_t>(nHeld) >= MAX_OPEN_PER_SENDER)
        {
            Refuse(record.nPeer, "more than " + std::to_string(MAX_OPEN_PER_SENDER) + " connections at once");
            continue;
        }
        record.connection = std::move(connection);
        record.nStart = GetSteadyTickCount32();
        incoming.push_back(std::move(record));
    }
}

// Reads what has come; false once the record is done with, taken or refused.
bool PublishedHandle::State::Advance(IncomingRecord& record)
{
    if (!record.bHasHead)
    {
        const ReadStep step = ReadSome(record.connection.Get(), record.headBytes, record.nHeadRead);
        if (step != ReadStep::Done)
            return step == ReadStep::Later;
        if (!TakeHead(record))
            return false;
    }
    const ReadStep step = ReadSome(record.connection.Get(), record.payload, record.nPayloadRead);
    if (step != ReadStep::Done)
        return step == ReadStep::Later;
    Deliver(record);
    return false;
}

// A head that is whole, names its sender truly and is of what the handle takes; its payload's
// room is then made.
bool PublishedHandle::State::TakeHead(IncomingRecord& record)
{
    HallLinkRecordHead& head = record.head;
    if (!ReadHallLinkRecordHead(record.headBytes, head) || !IsSenderOf(head.wParam, record.nPeer))
        return false;
    if (!IsTaken(head))
    {
        Refuse(record.nPeer, head);
        return false;
    }
    record.bHasHead = true;
    record.payload.resize(head.length);
    return true;
}

// Queues the record for the owner thread; a copy-data sender learns that it was taken, and the
// connection ends before the owner handles it.
void PublishedHandle::State::Deliver(IncomingRecord& record)
{
    if (!pQueued->TryAdd(record.nPeer))
    {
        Refuse(record.nPeer, "a record over the " + std::to_string(HALL_LINK_MAX_QUEUED_PER_SENDER) +
                                 " waiting for the receiver");
        return;
    }
    auto pDelivery = std::make_unique<RecordDelivery>(pQueued, record.nPeer);
    pDelivery->hTarget = hLocal;
    pDelivery->head = record.head;
    pDelivery->payload = std::move(record.payload);
    if (!PostMessage(hDelivery, WM_HALL_LINK_RECORD, 0, reinterpret_cast<std::intptr_t>(pDelivery.get()),
                     ReleaseDelivery))
        return;
    (void)pDelivery.release();
    if (record.head.message != WM_COPYDATA)
        return;
    const std::array<u8, 4> answer{HALL_LINK_TAKEN, 0, 0, 0};
    // A sender that stopped waiting has closed its end; the answer then goes nowhere.
    (void)::send(record.connection.Get(), answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// A post carries no bytes; copy data only of the kinds the handle takes.
bool PublishedHandle::State::IsTaken(const HallLinkRecordHead& head) const
{
    const auto names = [](const std::vector<u32>& list, u32 value)
    { return std::find(list.begin(), list.end(), value) != list.end(); };
    if (head.message == WM_COPYDATA)
        return names(intake.copyKinds, head.kind);
    return head.length == 0 && names(intake.posts, head.message);
}

void PublishedHandle::State::Refuse(i32 nPeer, const HallLinkRecordHead& head)
{
    Refuse(nPeer, "message " + std::to_string(head.message) + " of kind " + std::to_string(head.kind));
}

void PublishedHandle::State::Refuse(i32 nPeer, const std::string& what)
{
    if (!intake.log || !refusedSenders.insert(nPeer).second)
        return;
    intake.log("hall link: refused " + what + " from process " + std::to_string(nPeer) +
               "; its further refusals are not logged");
}

PublishedHandle::PublishedHandle(std::unique_ptr<State> pState) : m_pState(std::move(pState)) {}

std::unique_ptr<PublishedHandle> PublishedHandle::Publish(MessageHandle hLocal, RemoteIntake intake)
{
    if (!IsOwnHandle(hLocal) || FindPublishedToken(hLocal) != 0)
        return nullptr;
    auto pState = std::make_unique<State>();
    pState->hLocal = hLocal;
    pState->intake = std::move(intake);
    pState->token = TakeToken(hLocal);
    sockaddr_un address{};
    if (pState->token == 0)
        return nullptr;
    std::unique_ptr<PublishedHandle> pPublished(new PublishedHandle(std::move(pState)));
    State& state = *pPublished->m_pState;
    if (!MakeSocketAddress(state.token, address))
        return nullptr;
    state.path = address.sun_path;
    state.listener = FileDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    state.wake = FileDescriptor(::eventfd(0, EFD_CLOEXEC));
    // A socket an ended process of the same number left behind is ours to replace.
    (void)::unlink(state.path.c_str());
    if (!state.listener.IsOpen() || !state.wake.IsOpen() ||
        ::bind(state.listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::chmod(state.path.c_str(), 0600) != 0 || ::listen(state.listener.Get(), LISTEN_BACKLOG) != 0)
        return nullptr;
    state.hDelivery = CreateMessageHandle([](u32 message, std::uintptr_t, std::intptr_t lParam)
                                          { return DeliverRecord(message, lParam); });
    state.thread = std::thread([&state] { state.Run(); });
    return pPublished;
}

PublishedHandle::~PublishedHandle()
{
    State& state = *m_pState;
    if (state.thread.joinable())
    {
        const u64 nOne = 1;
        (void)!::write(state.wake.Get(), &nOne, sizeof(nOne));
        state.thread.join();
    }
    if (!state.path.empty() && state.listener.IsOpen())
        (void)::unlink(state.path.c_str());
    // Records still on their way to the owner are dropped; their senders see the connection end.
    if (state.hDelivery != 0)
        DestroyMessageHandle(state.hDelivery);
    ReturnToken(state.hLocal);
}

RemoteToken PublishedHandle::GetToken() const
{
    return m_pState->token;
}

MessageHandle PublishedHandle::GetHandle() const
{
    return m_pState->hLocal;
}

RemoteToken FindPublishedToken(MessageHandle hLocal)
{
    TokenRegistry& registry = Tokens();
    const std::lock_guard guard(registry.lock);
    const auto it = registry.tokens.find(hLocal);
    return it == registry.tokens.end() ? 0 : it->second;
}

bool IsRemoteWindow(RemoteToken token)
{
    FileDescriptor connection;
    return TryConnect(token, connection) != Reach::Gone;
}

bool PostRemoteMessage(RemoteToken token, u32 message, u32 wParam, u32 lParam)
{
    const u32 nStart = GetSteadyTickCount32();
    const FileDescriptor connection = ConnectToToken(token, nStart, HALL_LINK_RECORD_WAIT_MS);
    if (!connection.IsOpen())
        return false;
    const std::vector<u8> record = MakeRecord(message, wParam, lParam, 0, {});
    return WriteFull(connection.Get(), record, nStart, HALL_LINK_RECORD_WAIT_MS);
}

bool SendRemoteCopyData(RemoteToken token, u32 wParam, u32 kind, std::span<const u8> data, u32 nTimeoutMs)
{
    if (data.size() > HALL_LINK_MAX_PAYLOAD)
        return false;
    const u32 nStart = GetSteadyTickCount32();
    const FileDescriptor connection = ConnectToToken(token, nStart, nTimeoutMs);
    if (!connection.IsOpen())
        return false;
    const std::vector<u8> record = MakeRecord(WM_COPYDATA, wParam, 0, kind, data);
    if (!WriteFull(connection.Get(), record, nStart, nTimeoutMs))
        return false;
    const bool bAnswered = WaitDoingWork(MillisecondsLeft(nStart, nTimeoutMs),
                                         [&](u32 nSliceMs)
                                         {
                                             pollfd entry{connection.Get(), POLLIN, 0};
                                             return ::poll(&entry, 1, PollTimeout(nSliceMs)) > 0;
                                         });
    std::array<u8, 4> answer{};
    if (!bAnswered || !ReadFull(connection.Get(), answer, GetSteadyTickCount32(), HALL_LINK_RECORD_WAIT_MS))
        return false;
    return answer[0] == HALL_LINK_TAKEN;
}

} // namespace host
