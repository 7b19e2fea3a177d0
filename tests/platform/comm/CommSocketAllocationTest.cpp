/*
 * Measures how many heap blocks it takes to send, build and receive messages once the buffers
 * involved have grown. A sanitizer's malloc hook adds to a thread-local counter while
 * CountAllocations has it switched on, so only the thread that runs the step is measured. Sending
 * uses a real loopback connection with a peer that drains it, building uses CMessageBuilder alone,
 * and receiving processes frames put straight into a connection record. Warm-up steps have to come
 * before the counted ones, and a test skips itself when the hooks can't be installed.
 */
#include "host/Socket.h"
#include "platform/comm/AesHelper.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/CommSocket.h"
#include "platform/comm/CryptKeys.h"
#include "platform/comm/MessageBuilder.h"
#include "platform/comm/MessageTarget.h"
#include "tests/peers/TestFrameServer.h"
#include "tests/support/WaitUntil.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

// Every allocation of the process passes the sanitizers' hooks, zlib's and the cipher library's
// included; the suites always run under a sanitizer, and a build without one has no hooks.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*pMalloc)(const volatile void*, std::size_t),
                                                         void (*pFree)(const volatile void*))
    __attribute__((weak));

// Once warm, a stream of equal messages makes no block on its way except the ones a delivery
// hands to the owner.
namespace
{

constexpr int MESSAGES = 8;
// Replies are reassembled and delivered in two buffers that trade places: both warm after two.
constexpr int WARM_UP_MESSAGES = 2;

// Both are per thread, so blocks made by the draining peer or another thread don't reach the
// count. Their constant initial values let the hook read them on a new thread without any set-up.
thread_local bool t_bCounting = false;
thread_local u64 t_nAllocations = 0;

// Runs for allocations on every thread of the process. It must not allocate, or it would call
// itself again.
void OnMalloc(const volatile void*, std::size_t)
{
    if (t_bCounting)
        ++t_nAllocations;
}

// The installer takes the hooks as a pair; frees play no part in the count.
void OnFree(const volatile void*) {}

// The weak symbol is null when no sanitizer is linked in, so its address is tested before the
// call. The static lets the three tests share one installation: a second one would count a block
// twice.
[[nodiscard]] bool InstallAllocationHooks()
{
    static const bool s_bInstalled = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                     __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return s_bInstalled;
}

// Blocks allocated on this thread while step runs.
template <typename Step>
u64 CountAllocations(Step step)
{
    t_nAllocations = 0;
    t_bCounting = true;
    step();
    t_bCounting = false;
    return t_nAllocations;
}

// Blocks allocated by MESSAGES steps once WARM_UP_MESSAGES steps have run.
template <typename Step>
u64 CountWarmAllocations(Step step)
{
    for (int i = 0; i < WARM_UP_MESSAGES; ++i)
        step();
    // The whole loop is one counted step, so the result is the total of 8 messages and a single
    // block in one of them shows.
    return CountAllocations(
        [&]
        {
            for (int i = 0; i < MESSAGES; ++i)
                step();
        });
}

// The i / 251 part keeps the pattern from repeating every 256 bytes: byte 0 is 0, while byte 256
// is 7 * 256 + 1, which is 1 after the cut to eight bits.
std::vector<u8> AllocationPattern(std::size_t nBytes)
{
    std::vector<u8> bytes(nBytes);
    for (std::size_t i = 0; i < nBytes; ++i)
        bytes[i] = static_cast<u8>(i * 7 + i / 251);
    return bytes;
}

// The record gets its own copy of the data, so a temporary vector may be passed in, as both
// callers do.
RequestRecord MakeRequest(std::span<const u8> data)
{
    RequestRecord record;
    record.head.nCode = 300100;
    record.pData = std::make_unique<u8[]>(data.size());
    std::memcpy(record.pData.get(), data.data(), data.size());
    record.nLength = static_cast<u32>(data.size());
    return record;
}

// Takes every delivery at once and frees it, allocating nothing itself; counts those that
// carry the expected data.
class CheckingTarget final : public IMessageTarget
{
public:
    // Keeps only a view: the expected bytes must outlive the target. The receiving test declares
    // its data before the owner for this reason.
    explicit CheckingTarget(std::span<const u8> expected) : m_expected(expected) {}

    // Takes the record within the post itself, so no queue adds blocks of its own to the count.
    bool PostMessage(u32 nMessage, uintptr_t wParam, uintptr_t lParam, host::MessageRelease) override
    {
        if (nMessage != WM_COMM_DATA)
            return true;
        const auto delivery = TakeCommData(wParam, lParam);
        const RequestRecord& record = *delivery.second;
        // The length is compared first because std::equal reads as many bytes from the record as
        // are expected.
        if (record.nLength == m_expected.size() &&
            std::equal(m_expected.begin(), m_expected.end(), record.pData.get()))
            ++m_nGood;
        return true;
    }

    [[nodiscard]] int GetGoodCount() const { return m_nGood; }

private:
    std::span<const u8> m_expected;
    int m_nGood = 0;
};

// Makes SetPendingReply callable from a test, so that a reply can be awaited without sending a
// request.
class ReplySocket final : public CCommSocket
{
public:
    using CCommSocket::CCommSocket;
    using CCommSocket::SetPendingReply;
};

// With a fragment limit of 4000, 65536 uncompressed bytes need at least 17 fragments, while 100
// bytes fit in one. The first two tests run all rows on one socket or builder, so a small message
// after a large one is covered too.
const std::pair<std::size_t, u32> SIZES_AND_COMPRESSION[] = {
    {100, 0}, {4000, 0}, {65536, 0}, {100, FILTER_ZLIB}, {4000, FILTER_ZLIB}, {65536, FILTER_ZLIB}};

TEST(CommSocketAllocationTest, SendingEqualMessagesAllocatesNothingOnceWarm)
{
    if (!InstallAllocationHooks())
        GTEST_SKIP() << "allocations are counted through a sanitizer's hooks";
    u16 nPort = 0;
    const host::SocketHandle hListen = host::ListenOnLoopback(nPort);
    ASSERT_NE(hListen, host::INVALID_SOCKET_HANDLE);
    const CryptKey key = GetDefaultCryptKey(CryptKeyKind::Server);
    CheckingTarget owner({});
    CCommSocket socket(key.data(), 128, FILTER_AES, 0, 1, 4000);
    ASSERT_TRUE(socket.Connect("127.0.0.1", nPort, 2, nullptr, &owner, GreetingMode::ClientSends, {}, 0));
    const host::SocketHandle hPeer = host::AcceptSocket(hListen, CONDITION_WAIT_MS);
    ASSERT_NE(hPeer, host::INVALID_SOCKET_HANDLE);
    // The peer reads and forgets everything until the connection ends.
    std::thread peer(
        [hPeer]
        {
            std::vector<u8> piece(65536);
            while (host::ReceiveBytes(hPeer, piece) > 0)
            {
            }
        });

    for (const auto& [nBytes, nZipFlags] : SIZES_AND_COMPRESSION)
    {
        const RequestRecord request = MakeRequest(AllocationPattern(nBytes));
        const MessageContext context;
        bool bSent = true;
        auto send = [&]
        {
            RequestRecord reply;
            u32 nNoReply = 0;
            // SendRequest stands in front of bSent, so the && can't skip it: a step sends even
            // after an earlier one failed.
            bSent = socket.SendRequest(context, request, reply, nNoReply, 0, 0, nZipFlags, 0) && bSent;
        };
        const u64 nAllocations = CountWarmAllocations(send);
        EXPECT_TRUE(bSent) << nBytes << " " << nZipFlags;
        EXPECT_EQ(nAllocations, 0u) << nBytes << " " << nZipFlags;
    }

    // Closing the socket ends the peer's read loop, which lets join return. hPeer is closed only
    // after that, when no thread reads from it any more.
    socket.Close();
    peer.join();
    host::CloseSocket(hPeer);
    host::CloseSocket(hListen);
}

TEST(CommSocketAllocationTest, BuildingEqualMessagesAsAPeerAllocatesNothingOnceWarm)
{
    if (!InstallAllocationHooks())
        GTEST_SKIP() << "allocations are counted through a sanitizer's hooks";
    const CryptKey key = GetDefaultCryptKey(CryptKeyKind::Server);
    CMessageBuilder builder;
    for (const auto& [nBytes, nZipFlags] : SIZES_AND_COMPRESSION)
    {
        const RequestRecord request = MakeRequest(AllocationPattern(nBytes));
        bool bBuilt = true;
        auto build = [&]
        {
            // As with sending, the call comes before bBuilt, so a step does its full work whatever
            // happened before. An empty result of Chunk counts as a failure.
            bBuilt = builder.Encode(request, key.data(), 128, FILTER_AES, nZipFlags) && bBuilt;
            bBuilt = !builder.Chunk(4000).empty() && bBuilt;
        };
        const u64 nAllocations = CountWarmAllocations(build);
        EXPECT_TRUE(bBuilt) << nBytes << " " << nZipFlags;
        EXPECT_EQ(nAllocations, 0u) << nBytes << " " << nZipFlags;
    }
}

TEST(CommSocketAllocationTest, ReceivingEqualMessagesAllocatesOnlyWhatADeliveryHandsOver)
{
    if (!InstallAllocationHooks())
        GTEST_SKIP() << "allocations are counted through a sanitizer's hooks";
    // Context, record and its data block: the blocks the owner (or the waiting request) gets.
    constexpr u64 DELIVERED_BLOCKS = 3;
    const CryptKey key = GetDefaultCryptKey(CryptKeyKind::Server);
    for (const u32 nKind : {FRAME_KIND_MESSAGE, FRAME_KIND_REPLY})
    {
        for (const auto& [nBytes, nZipFlags] : SIZES_AND_COMPRESSION)
        {
            const std::vector<u8> data = AllocationPattern(nBytes);
            TestFrameServer::ReplyOptions options;
            options.nZipFlags = nZipFlags;
            const std::vector<u8> frames = TestFrameServer::BuildFrames(key, nKind, 1, 77, data, options);
            CheckingTarget owner(data);
            ReplySocket socket(key.data(), 128, FILTER_AES, 0, 1, 4000);
            socket.SetOwner(nullptr, &owner);
            const auto pRecord = socket.AddConnection("", 0);
            bool bRead = true;
            int nReplies = 0;
            // The caller decides how the processing runs: plainly while warming up, inside
            // CountAllocations afterwards. Everything happens on this thread, which the counter
            // needs.
            auto receive = [&](auto counted)
            {
                // A reply that nobody awaits is a protocol error, so id 1, the one in the frames,
                // is announced again before each feed.
                if (nKind == FRAME_KIND_REPLY)
                    socket.SetPendingReply(1, *pRecord);
                // Appending stands outside the counted call: growth of the receive buffer isn't
                // measured.
                pRecord->receiveBuffer.Append(frames);
                counted([&] { bRead = socket.ProcessReceiveBuffer(*pRecord) && bRead; });
                const RequestRecord& stored = pRecord->storedReply;
                if (pRecord->bHasStoredReply && stored.nLength == data.size() &&
                    std::equal(data.begin(), data.end(), stored.pData.get()))
                    ++nReplies;
            };
            for (int i = 0; i < WARM_UP_MESSAGES; ++i)
                receive([](auto step) { step(); });
            u64 nAllocations = 0;
            for (int i = 0; i < MESSAGES; ++i)
                receive([&](auto step) { nAllocations += CountAllocations(step); });

            // A reply is stored in the record for the request that waits, a message is posted to
            // the owner, so the two kinds are counted in different places. Either way 2 + 8 = 10
            // must arrive intact.
            const int nReceived = nKind == FRAME_KIND_REPLY ? nReplies : owner.GetGoodCount();
            EXPECT_TRUE(bRead) << nKind << " " << nBytes << " " << nZipFlags;
            EXPECT_EQ(nReceived, WARM_UP_MESSAGES + MESSAGES) << nKind << " " << nBytes << " " << nZipFlags;
            // An exact figure, 3 * 8 = 24: a block more or less per message fails.
            EXPECT_EQ(nAllocations, DELIVERED_BLOCKS * MESSAGES)
                << nKind << " " << nBytes << " " << nZipFlags;
        }
    }
}

} // namespace
