/*
 * Runs CCommSocket against a TestFrameServer over a loopback connection and checks both
 * directions, time-outs, closing and faulty input. A request goes out on the calling thread, while
 * the socket's worker reads frames, hands replies to the request that waits and posts everything
 * else to the owner. Tests install a server handler before connecting when the default echo won't
 * do, and ConnectClient has to succeed before the server sends anything. Owner records are taken
 * in order, so a last notification proves that nothing unexpected came before it. Several tests
 * depend on message ids that start at 1 on a new connection.
 */
#include "platform/comm/CommSocket.h"

#include "host/ByteWriter.h"
#include "platform/comm/AesHelper.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/CryptKeys.h"
#include "platform/comm/MessageHandleTarget.h"
#include "tests/peers/MessageQueueTarget.h"
#include "tests/peers/TestFrameServer.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireWords.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

constexpr char GREETING[] = "Hello! Game Channel.";

// sizeof counts the terminating zero, so the greeting is 20 characters and a zero, 21 bytes.
std::span<const u8> GreetingBytes()
{
    return {reinterpret_cast<const u8*>(GREETING), sizeof(GREETING)};
}

// Empty data leaves pData null instead of making a block of no bytes; RecordBytes turns such a
// record back into an empty vector.
RequestRecord MakeRequest(u32 nCode, std::span<const u8> data)
{
    RequestRecord record;
    record.head.nCode = nCode;
    if (!data.empty())
    {
        record.pData = std::make_unique<u8[]>(data.size());
        std::memcpy(record.pData.get(), data.data(), data.size());
        record.nLength = static_cast<u32>(data.size());
    }
    return record;
}

// Starts 3, 10, 17 and repeats every 256 bytes. Since 4000 is no multiple of 256, bytes that end
// up one fragment off don't match the pattern.
std::vector<u8> SocketPattern(std::size_t nBytes)
{
    std::vector<u8> bytes(nBytes);
    for (std::size_t i = 0; i < nBytes; ++i)
        bytes[i] = static_cast<u8>(i * 7 + 3);
    return bytes;
}

std::vector<u8> RecordBytes(const RequestRecord& record)
{
    if (!record.pData)
        return {};
    return {record.pData.get(), record.pData.get() + record.nLength};
}

// Splits a stream of frames into the frames themselves.
std::vector<std::vector<u8>> SplitFrames(const std::vector<u8>& stream)
{
    // The frames keep their length words, so they can be sent again as they are. The stream must
    // consist of whole frames, as BuildFrames makes them, because the length word alone decides
    // where a frame ends.
    std::vector<std::vector<u8>> frames;
    std::size_t nOffset = 0;
    while (stream.size() - nOffset >= 4)
    {
        const u32 nLength = GetWordAt(stream, nOffset);
        frames.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(nOffset),
                            stream.begin() + static_cast<std::ptrdiff_t>(nOffset + 4 + nLength));
        nOffset += 4 + nLength;
    }
    return frames;
}

class CommSocketTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_server.Start()); }

    // Connected once the server has taken the client and read its greeting: what the server
    // sends before it has the client goes nowhere.
    [[nodiscard]] bool ConnectClient()
    {
        // The greeting is waited for only if Connect succeeds. Zero flags and an empty owner
        // handle aside, this is the connection that the tests of this fixture share.
        return m_socket.Connect("127.0.0.1", m_server.GetPort(), 2, nullptr, &m_owner,
                                GreetingMode::ClientSends, GreetingBytes(), 1000) &&
               m_server.WaitGreeting(m_greeting, CONDITION_WAIT_MS);
    }

    // Waits for a reply unless nWantsReply is 0. nNoReply tells afterwards whether an awaited
    // reply failed to come: 0 or 1.
    [[nodiscard]] bool Request(u32 nCode, std::span<const u8> data, RequestRecord& reply, u32& nNoReply,
                               u32 nTimeoutMs = CONDITION_WAIT_MS, u32 nWantsReply = 1)
    {
        MessageContext context;
        context.nWantsReply = nWantsReply;
        return m_socket.SendRequest(context, MakeRequest(nCode, data), reply, nNoReply, nTimeoutMs, 0, 0, 1);
    }

    // The next delivery must be a local record with this code.
    void ExpectLocalRecord(u32 nCode)
    {
        // Local records are made by the socket itself, not sent by the peer, which shows in the
        // message id 0 and the missing data.
        MessageQueueTarget::Delivery delivery;
        ASSERT_TRUE(m_owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
        EXPECT_EQ(delivery.pRecord->head.nCode, nCode);
        EXPECT_EQ(delivery.pContext->nMessageId, 0u);
        EXPECT_EQ(delivery.pRecord->nLength, 0u);
    }

    // Everything the worker posted before a last notification of the server came first.
    void ExpectNothingElseDelivered()
    {
        // Frames are delivered in the order they were sent, so an earlier leftover would be taken
        // here in place of this code. The connection must still be up, or the notification goes
        // nowhere.
        constexpr u32 LAST_CODE = 0x7FFF0000;
        m_server.SendNotification(LAST_CODE, {}, {});
        MessageQueueTarget::Delivery delivery;
        ASSERT_TRUE(m_owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
        EXPECT_EQ(delivery.pRecord->head.nCode, LAST_CODE);
        EXPECT_EQ(m_owner.GetPendingCount(), 0u);
    }

    // The order of these members matters: the key is needed to build the server and the socket,
    // and the socket, declared after the owner and the server, is destroyed before them, so it
    // can't post to an owner that is gone.
    CryptKey m_key = GetDefaultCryptKey(CryptKeyKind::Server);
    TestFrameServer m_server{m_key};
    MessageQueueTarget m_owner;
    CCommSocket m_socket{m_key.data(), 128, FILTER_AES, 0, 1, 4000};
    // The greeting the server read at the last connection.
    std::vector<u8> m_greeting;
};

TEST_F(CommSocketTest, SendsTheGreetingAsOneRawFrameBeforeAnyMessage)
{
    ASSERT_TRUE(ConnectClient());
    // The serial is 0 only while there is no connection, as the tests of closing show.
    EXPECT_NE(m_socket.GetSerial(), 0u);
    EXPECT_TRUE(m_socket.IsConnected());
    EXPECT_EQ(m_greeting, std::vector<u8>(GreetingBytes().begin(), GreetingBytes().end()));
}

TEST_F(CommSocketTest, RequestGetsItsReplyOfOneAndOfSeveralFragments)
{
    ASSERT_TRUE(ConnectClient());
    // 0 and 100 bytes fit in one fragment of 4000; 9000 and 30000 have to be split and joined
    // again on both sides.
    for (const std::size_t nBytes : {std::size_t{0}, std::size_t{100}, std::size_t{9000}, std::size_t{30000}})
    {
        const std::vector<u8> data = SocketPattern(nBytes);
        RequestRecord reply;
        // Starts at a value that SendRequest has to overwrite, so a result that was left alone
        // doesn't pass for success.
        u32 nNoReply = 7;
        ASSERT_TRUE(Request(201001, data, reply, nNoReply)) << nBytes;
        EXPECT_EQ(nNoReply, 0u);
        // The server's default handler answers with code 10 and the data of the request.
        EXPECT_EQ(reply.head.nCode, 10u);
        EXPECT_EQ(RecordBytes(reply), data) << nBytes;
        TestFrameServer::Request seen;
        ASSERT_TRUE(m_server.WaitRequest(seen, CONDITION_WAIT_MS));
        EXPECT_EQ(seen.nCode, 201001u);
        EXPECT_EQ(seen.data, data);
    }
}

TEST_F(CommSocketTest, LargeMessageGoesOutAsNumberedFragmentsOfOneId)
{
    ASSERT_TRUE(ConnectClient());
    RequestRecord reply;
    u32 nNoReply = 0;
    ASSERT_TRUE(Request(5, SocketPattern(9000), reply, nNoReply, CONDITION_WAIT_MS, 0));
    ASSERT_TRUE(Request(6, SocketPattern(10), reply, nNoReply, CONDITION_WAIT_MS, 0));
    TestFrameServer::Request first;
    TestFrameServer::Request second;
    ASSERT_TRUE(m_server.WaitRequest(first, CONDITION_WAIT_MS));
    ASSERT_TRUE(m_server.WaitRequest(second, CONDITION_WAIT_MS));
    // 9000 bytes with their headers make two full fragments and a third, partly filled one.
    ASSERT_EQ(first.headers.size(), 3u);
    for (u32 i = 0; i < 3; ++i)
    {
        const FrameHeader& header = first.headers[i];
        EXPECT_EQ(header.nKind, FRAME_KIND_MESSAGE);
        EXPECT_EQ(header.nMessageId, 1u);
        // Fragment numbers start again at 1 for a message, while the sequence runs on through the
        // connection: 1, 2, 3 here and 4 for the next message.
        EXPECT_EQ(header.nFragment, i + 1);
        EXPECT_EQ(header.nSequence, i + 1);
        EXPECT_EQ(header.nLastFragment, i == 2 ? 1u : 0u);
        EXPECT_EQ(header.nHasCrc, 1u);
        EXPECT_EQ(header.nWantsReply, 0u);
    }
    ASSERT_EQ(second.headers.size(), 1u);
    EXPECT_EQ(second.headers[0].nMessageId, 2u);
    EXPECT_EQ(second.headers[0].nSequence, 4u);
    EXPECT_EQ(second.headers[0].nLastFragment, 1u);
}

TEST_F(CommSocketTest, RequestWithoutReplyReturnsAtOnceAndLeavesReplyAlone)
{
    ASSERT_TRUE(ConnectClient());
    RequestRecord reply;
    // A marker that must survive, since a request without reply has nothing to store.
    reply.head.nCode = 99;
    u32 nNoReply = 5;
    ASSERT_TRUE(Request(7, SocketPattern(4), reply, nNoReply, CONDITION_WAIT_MS, 0));
    EXPECT_EQ(nNoReply, 0u);
    EXPECT_EQ(reply.head.nCode, 99u);
}

TEST_F(CommSocketTest, AnOwnerThatFallsBehindStopsTheReadingAndLosesNothing)
{
    ASSERT_TRUE(ConnectClient());
    // Far more than the kernel's buffers on both ends hold.
    constexpr u32 COUNT = 6000;
    constexpr u32 FIRST_CODE = 1000;
    std::thread sender(
        [&]
        {
            for (u32 i = 0; i < COUNT; ++i)
                m_server.SendNotification(FIRST_CODE + i, SocketPattern(4096), {});
        });
    // A test that fails half-way closes the client, so that a server held back lets go.
    struct SenderEnd
    {
        std::thread& sender;
        CCommSocket& socket;
        ~SenderEnd()
        {
            if (!sender.joinable())
                return;
            socket.Close();
            sender.join();
        }
    } senderEnd{sender, m_socket};
    // The owner takes nothing until the worker has posted as many as it may.
    ASSERT_TRUE(WaitUntil([&] { return m_owner.GetPendingCount() >= CCommSocket::MAX_UNDELIVERED_RECORDS; }));
    // A request's reply comes behind what waits: the reading goes on while it is awaited.
    RequestRecord reply;
    u32 nNoReply = 0;
    // The reply lies behind notifications that are still unread. If the reading stayed stopped at
    // the limit, the request could only time out.
    ASSERT_TRUE(Request(201001, SocketPattern(8), reply, nNoReply));
    EXPECT_EQ(RecordBytes(reply), SocketPattern(8));
    // The wait for the reply may have pushed the count over the limit, so this number is the bound
    // to start from.
    std::size_t nOver = m_owner.GetPendingCount();
    for (u32 i = 0; i < COUNT; ++i)
    {
        // What was read for the reply is taken first; then the bound holds again.
        const std::size_t nPending = m_owner.GetPendingCount();
        // The bound only ever falls: while the backlog is above the limit it may shrink but not
        // grow, and once it is below, MAX_UNDELIVERED_RECORDS alone applies.
        nOver = std::min(nOver, nPending);
        ASSERT_LE(nPending, std::max<std::size_t>(nOver, CCommSocket::MAX_UNDELIVERED_RECORDS)) << i;
        MessageQueueTarget::Delivery delivery;
        ASSERT_TRUE(m_owner.WaitDelivery(delivery, CONDITION_WAIT_MS)) << i;
        // Codes have to come without a gap from 1000 to 6999: stopping the reading must neither
        // drop nor reorder anything.
        ASSERT_EQ(delivery.pRecord->head.nCode, FIRST_CODE + i);
        ASSERT_EQ(RecordBytes(*delivery.pRecord), SocketPattern(4096)) << i;
    }
    sender.join();
    ExpectNothingElseDelivered();
}

TEST_F(CommSocketTest, NotificationsInterleavedWithReplyFragmentsReachTheOwner)
{
    const std::vector<u8> notice = SocketPattern(7000);
    const std::vector<u8> answer = SocketPattern(6000);
    m_server.SetHandler(
        [&](TestFrameServer& server, const TestFrameServer::Request& request)
        {
            // 7000 and 6000 bytes make two frames each, sent in turn: notice 1, reply 1, notice 2,
            // reply 2. Joining both kinds in one place would mix them up.
            const auto noticeFrames =
                SplitFrames(TestFrameServer::BuildFrames(m_key, FRAME_KIND_MESSAGE, 40, 300100, notice, {}));
            const auto replyFrames = SplitFrames(
                TestFrameServer::BuildFrames(m_key, FRAME_KIND_REPLY, request.nMessageId, 10, answer, {}));
            for (std::size_t i = 0; i < std::max(noticeFrames.size(), replyFrames.size()); ++i)
            {
                if (i < noticeFrames.size())
                    server.SendRawBytes(noticeFrames[i]);
                if (i < replyFrames.size())
                    server.SendRawBytes(replyFrames[i]);
            }
        });
    ASSERT_TRUE(ConnectClient());
    RequestRecord reply;
    u32 nNoReply = 0;
    ASSERT_TRUE(Request(200110, {}, reply, nNoReply));
    EXPECT_EQ(RecordBytes(reply), answer);

    MessageQueueTarget::Delivery delivery;
    ASSERT_TRUE(m_owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
    EXPECT_EQ(delivery.pRecord->head.nCode, 300100u);
    EXPECT_EQ(RecordBytes(*delivery.pRecord), notice);
    // The context carries the id chosen by the sender, together with the serial and socket of the
    // connection it came in on.
    EXPECT_EQ(delivery.pContext->nMessageId, 40u);
    EXPECT_EQ(delivery.pContext->nSerial, m_socket.GetSerial());
    EXPECT_EQ(delivery.pContext->nSocket, static_cast<u32>(m_socket.GetSocket()));
}

TEST_F(CommSocketTest, NewMessageDisplacesAPartialOneAndIsDelivered)
{
    ASSERT_TRUE(ConnectClient());
    const auto partial =
        SplitFrames(TestFrameServer::BuildFrames(m_key, FRAME_KIND_MESSAGE, 8, 1, SocketPattern(6000), {}));
    // The test needs a message of exactly two frames, one to send before the displacing message
    // and one after it.
    ASSERT_EQ(partial.size(), 2u);
    m_server.SendRawBytes(partial[0]);
    m_server.SendRawBytes(
        TestFrameServer::BuildFrames(m_key, FRAME_KIND_MESSAGE, 9, 2, SocketPattern(10), {}));
    // Fragment 2 of the displaced message is stale now and ignored.
    m_server.SendRawBytes(partial[1]);
    // A fragment 2 with nothing under way stores nothing and raises nothing.
    m_server.SendRawBytes(
        TestFrameServer::BuildFrames(m_key, FRAME_KIND_MESSAGE, 11, 3, SocketPattern(10), {}));

    MessageQueueTarget::Delivery delivery;
    ASSERT_TRUE(m_owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
    // Code 1 never shows up: its first half was given up when message 9 began, and its second half
    // doesn't bring it back.
    EXPECT_EQ(delivery.pRecord->head.nCode, 2u);
    ASSERT_TRUE(m_owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
    EXPECT_EQ(delivery.pRecord->head.nCode, 3u);
    ExpectNothingElseDelivered();
}

TEST_F(CommSocketTest, FramesSplitAcrossReadsAndPackedInOneAreAllDelivered)
{
    ASSERT_TRUE(ConnectClient());
    // The first message takes two frames, the second one. Pieces of 1500 bytes cut through them,
    // and one piece holds the end of the first message together with the start of the second.
    std::vector<u8> stream =
        TestFrameServer::BuildFrames(m_key, FRAME_KIND_MESSAGE, 1, 21, SocketPattern(5000), {});
    const std::vector<u8> second =
        TestFrameServer::BuildFrames(m_key, FRAME_KIND_MESSAGE, 2, 22, SocketPattern(3), {});
    stream.insert(stream.end(), second.begin(), second.end());
    // Each piece is read before the next is sent, so frames really span reads.
    for (std::size_t nOffset = 0; nOffset < stream.size(); nOffset += 1500)
    {
        const std::size_t nPiece = std::min<std::size_t>(1500, stream.size() - nOffset);
        m_server.SendRawBytes(std::span<const u8>(stream).subspan(nOffset, nPiece));
        // Without this wait the system could join several pieces into one read, and the case under
        // test would not occur.
        ASSERT_TRUE(WaitUntil([&] { return m_socket.GetTotalReceived() >= nOffset + nPiece; }));
    }
    m_server.SendRawBytes(TestFrameServer::BuildFrames(m_key, FRAME_KIND_MESSAGE, 3, 23, {}, {}));
    for (const u32 nCode : {21u, 22u, 23u})
    {
        MessageQueueTarget::Delivery delivery;
        ASSERT_TRUE(m_owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
        EXPECT_EQ(delivery.pRecord->head.nCode, nCode);
    }
}

TEST_F(CommSocketTest, FilterSettingsChangeWhileTheWorkerDecodesAndKeepTheirOwnKey)
{
    ASSERT_TRUE(ConnectClient());
    // A jthread asks its function to stop and joins it when destroyed, so a failed ASSERT below
    // doesn't leave the setter running.
    std::jthread setter(
        [&](const std::stop_token& stop)
        {
            while (!stop.stop_requested())
            {
                // The caller's key bytes are gone as soon as the call returns.
                const std::vector<u8> key(m_key.begin(), m_key.end());
                (void)m_socket.SetCrypt(key.data(), 128, FILTER_AES, 0);
            }
        });
    constexpr u32 NOTIFICATIONS = 20;
    for (u32 nCode = 1; nCode <= NOTIFICATIONS; ++nCode)
        m_server.SendNotification(nCode, SocketPattern(100), {});
    // A notification decoded with half-changed settings, or with a key whose bytes are gone, would
    // be missing here.
    for (u32 nCode = 1; nCode <= NOTIFICATIONS; ++nCode)
    {
        MessageQueueTarget::Delivery delivery;
        ASSERT_TRUE(m_owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
        EXPECT_EQ(delivery.pRecord->head.nCode, nCode);
    }
    setter.request_stop();
    setter.join();
    RequestRecord reply;
    u32 nNoReply = 0;
    // Uses the last settings in both directions: the request is encoded with them and its reply
    // decoded.
    ASSERT_TRUE(Request(201001, SocketPattern(40), reply, nNoReply));
    EXPECT_EQ(RecordBytes(reply), SocketPattern(40));
}

TEST_F(CommSocketTest, RequestTimesOutWhenNoReplyComes)
{
    // An empty handler takes requests without answering them.
    m_server.SetHandler({});
    ASSERT_TRUE(ConnectClient());
    RequestRecord reply;
    u32 nNoReply = 0;
    EXPECT_FALSE(Request(201130, {}, reply, nNoReply, 150));
    EXPECT_EQ(nNoReply, 1u);
    // The time-out leaves the reply record empty.
    EXPECT_EQ(reply.nLength, 0u);
}

TEST_F(CommSocketTest, SlowReplyWithinTheTimeOutArrives)
{
    m_server.SetHandler(
        [](TestFrameServer& server, const TestFrameServer::Request& request)
        {
            TestFrameServer::ReplyOptions options;
            options.nDelayMs = 200;
            server.SendReply(request.nMessageId, 10, request.data, options);
        });
    ASSERT_TRUE(ConnectClient());
    RequestRecord reply;
    u32 nNoReply = 0;
    // The reply is held back for 200 ms, well inside the 1500 ms allowed.
    ASSERT_TRUE(Request(201220, SocketPattern(5), reply, nNoReply, 1500));
    EXPECT_EQ(RecordBytes(reply), SocketPattern(5));
}

TEST_F(CommSocketTest, ConnectionLostDuringARequestReachesTheOwner)
{
    m_server.SetHandler([](TestFrameServer& server, const TestFrameServer::Request&)
                        { server.DropClient(); });
    ASSERT_TRUE(ConnectClient());
    RequestRecord reply;
    u32 nNoReply = 0;
    // The request fails and the owner hears of the loss as well: the two reports don't replace
    // each other.
    EXPECT_FALSE(Request(1, {}, reply, nNoReply, 300));
    EXPECT_EQ(nNoReply, 1u);
    ExpectLocalRecord(COMM_CODE_CLOSED);
}

TEST_F(CommSocketTest, RequestsOnAConnectionThePeerHasClosedFail)
{
    ASSERT_TRUE(ConnectClient());
    // Stopping the server closes the connection; the closed record shows that the client has
    // noticed.
    m_server.Stop();
    ExpectLocalRecord(COMM_CODE_CLOSED);
    // The first bytes may still reach the peer's system, which answers them with a reset.
    RequestRecord reply;
    u32 nNoReply = 0;
    // Sends are repeated until one fails, since a send can still succeed right after the peer has
    // closed.
    EXPECT_TRUE(
        WaitUntil([&] { return !Request(8, SocketPattern(100), reply, nNoReply, CONDITION_WAIT_MS, 0); }));
    // Once a send has failed, a message of several fragments has to fail too.
    EXPECT_FALSE(Request(8, SocketPattern(9000), reply, nNoReply, CONDITION_WAIT_MS, 0));
}

TEST_F(CommSocketTest, LateReplyIsIgnoredOnceANewerRequestWaits)
{
    std::atomic<int> nSeen{0};
    m_server.SetHandler(
        [&](TestFrameServer& server, const TestFrameServer::Request& request)
        {
            // The first request gets no answer and times out, which leaves its id 1 as the stale
            // one.
            if (nSeen++ == 0)
                return;
            // First the stale answer to the timed-out request, then the real one.
            server.SendReply(request.nMessageId - 1, 11, {}, {});
            server.SendReply(request.nMessageId, 12, {}, {});
        });
    ASSERT_TRUE(ConnectClient());
    RequestRecord reply;
    u32 nNoReply = 0;
    EXPECT_FALSE(Request(1, {}, reply, nNoReply, 100));
    ASSERT_TRUE(Request(2, {}, reply, nNoReply));
    // Code 11 came first but carried id 1, while the request waited for id 2.
    EXPECT_EQ(reply.head.nCode, 12u);
    ExpectNothingElseDelivered();
}

// Holds the worker between finishing a reply and delivering it, as a loaded machine may.
class HeldDeliverySocket final : public CCommSocket
{
public:
    using CCommSocket::CCommSocket;

    // Must be called before the request whose reply is to be held; the hold lasts until
    // ReleaseDelivery.
    void HoldNextDelivery()
    {
        const std::lock_guard lock(m_lock);
        m_bHold = true;
    }
    // Returns false if no reply has reached DeliverReply in time. True means that the reply is
    // complete and the worker stands still with it.
    [[nodiscard]] bool WaitHeld(u32 nTimeoutMs)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [this] { return m_bHeld; });
    }
    void ReleaseDelivery()
    {
        {
            const std::lock_guard lock(m_lock);
            m_bHold = false;
        }
        // Wakes the worker in DeliverReply. WaitHeld waits on the same condition variable, so
        // notify_all is used rather than notify_one.
        m_changed.notify_all();
    }

protected:
    // Called when the fragments of a reply are complete. Without a hold the wait ends at once;
    // with one the worker stays here until the release.
    void DeliverReply(CFragmentDecoder& reply, ConnectionRecord& record) override
    {
        {
            std::unique_lock lock(m_lock);
            m_bHeld = m_bHold;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_bHold; });
        }
        // The lock is given up first, so the base class doesn't run while m_lock is held.
        CCommSocket::DeliverReply(reply, record);
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_bHold = false;
    bool m_bHeld = false;
};

TEST_F(CommSocketTest, ReplyCompletedAsItsRequestTimesOutNeverReachesTheNextRequest)
{
    HeldDeliverySocket socket(m_key.data(), 128, FILTER_AES, 0, 1, 4000);
    m_server.SetHandler(
        [&](TestFrameServer& server, const TestFrameServer::Request& request)
        {
            // The second request is on its way: the held reply of the first one goes on now.
            if (request.nCode == 2)
                socket.ReleaseDelivery();
            // The code tells the replies apart: 11 for the first request, 12 for the second.
            server.SendReply(request.nMessageId, 10 + request.nCode, {}, {});
        });
    ASSERT_TRUE(socket.Connect("127.0.0.1", m_server.GetPort(), 2, nullptr, &m_owner,
                               GreetingMode::ClientSends, GreetingBytes(), 1000));
    MessageContext context;
    context.nWantsReply = 1;
    RequestRecord reply;
    u32 nNoReply = 0;
    socket.HoldNextDelivery();
    // The reply is complete by then but held, so the request runs into its time-out of 100 ms.
    EXPECT_FALSE(socket.SendRequest(context, MakeRequest(1, {}), reply, nNoReply, 100, 0, 0, 1));
    EXPECT_EQ(nNoReply, 1u);
    // Makes sure that the first reply is really in the worker's hands before the second request
    // starts. Without this the test could pass without meeting the case.
    ASSERT_TRUE(socket.WaitHeld(CONDITION_WAIT_MS));
    ASSERT_TRUE(socket.SendRequest(context, MakeRequest(2, {}), reply, nNoReply, CONDITION_WAIT_MS, 0, 0, 1));
    // Code 11 here would mean that the released reply was given to whichever request happened to
    // wait.
    EXPECT_EQ(reply.head.nCode, 12u);
    ExpectNothingElseDelivered();
}

TEST_F(CommSocketTest, ServerClosingGivesExactlyOneClosedRecord)
{
    ASSERT_TRUE(ConnectClient());
    m_server.DropClient();
    ExpectLocalRecord(COMM_CODE_CLOSED);
    // Once the worker has ended it can post nothing more.
    m_socket.Close();
    EXPECT_EQ(m_owner.GetPendingCount(), 0u);
}

TEST_F(CommSocketTest, CloseWakesARequestThatWaits)
{
    m_server.SetHandler({});
    ASSERT_TRUE(ConnectClient());
    std::atomic<bool> bDone{false};
    u32 nNoReply = 0;
    bool bResult = true;
    std::thread waiter(
        [&]
        {
            RequestRecord reply;
            bResult = Request(3, {}, reply, nNoReply, 5000);
            bDone = true;
        });
    // Once the server has the request, the request waits for its reply (or is about to).
    TestFrameServer::Request seen;
    // Close must not come before the request is under way, or it would fail for lack of a
    // connection instead of being woken.
    ASSERT_TRUE(m_server.WaitRequest(seen, CONDITION_WAIT_MS));
    m_socket.Close();
    // bResult and nNoReply are plain variables written by the other thread; reading them is sound
    // only after the join.
    waiter.join();
    EXPECT_TRUE(bDone);
    EXPECT_FALSE(bResult);
    // Being woken by Close counts as no reply, the same as a time-out.
    EXPECT_EQ(nNoReply, 1u);
    EXPECT_EQ(m_socket.GetSerial(), 0u);
    RequestRecord reply;
    EXPECT_FALSE(Request(4, {}, reply, nNoReply));
}

// Senders look the connection up under the send lock, which Close takes before it frees the
// records: requests that race it either go out or fail, and none touches a freed record.
TEST_F(CommSocketTest, RequestsRacingCloseGoOutOrFailAndAllFailAfterIt)
{
    ASSERT_TRUE(ConnectClient());
    constexpr int SENDERS = 3;
    std::atomic<int> nSent{0};
    std::vector<std::thread> senders;
    for (int i = 0; i < SENDERS; ++i)
    {
        // One sender also waits for replies, so that Close meets a busy request too.
        const u32 nWantsReply = i == 0 ? 1 : 0;
        senders.emplace_back(
            [&, nWantsReply]
            {
                RequestRecord reply;
                u32 nNoReply = 0;
                // 4100 bytes need two fragments, so Close may arrive in the middle of a message.
                // The loop ends only when a request fails, so a sender that never noticed the
                // closing would hang the join.
                while (Request(5, SocketPattern(4100), reply, nNoReply, CONDITION_WAIT_MS, nWantsReply))
                    ++nSent;
            });
    }
    // At least 9 requests in all have gone out, so the closing meets senders at work.
    ASSERT_TRUE(WaitUntil([&] { return nSent.load() >= 3 * SENDERS; }));
    m_socket.Close();
    for (std::thread& sender : senders)
        sender.join();
    RequestRecord reply;
    u32 nNoReply = 0;
    EXPECT_FALSE(Request(6, {}, reply, nNoReply, CONDITION_WAIT_MS, 0));
}

TEST_F(CommSocketTest, ReconnectRestartsIdsAndGivesANewSerial)
{
    ASSERT_TRUE(ConnectClient());
    const u32 nFirstSerial = m_socket.GetSerial();
    RequestRecord reply;
    u32 nNoReply = 0;
    ASSERT_TRUE(Request(1, {}, reply, nNoReply));
    m_socket.Close();
    // The server has to let go of the first client before it can take the next, or the second
    // greeting wait would meet the old connection.
    ASSERT_TRUE(m_server.WaitClientGone(CONDITION_WAIT_MS));
    ASSERT_TRUE(ConnectClient());
    EXPECT_GT(m_socket.GetSerial(), nFirstSerial);
    ASSERT_TRUE(Request(1, {}, reply, nNoReply));
    TestFrameServer::Request seen;
    // The first call takes the request of the old connection out of the queue, the second the one
    // looked at below.
    ASSERT_TRUE(m_server.WaitRequest(seen, CONDITION_WAIT_MS));
    ASSERT_TRUE(m_server.WaitRequest(seen, CONDITION_WAIT_MS));
    // Id and sequence start again at 1, while the serial goes on rising, so the serial is what
    // tells the two connections apart.
    EXPECT_EQ(seen.nMessageId, 1u);
    EXPECT_EQ(seen.headers[0].nSequence, 1u);
}

TEST_F(CommSocketTest, RefusedPostsDropTheirRecords)
{
    ASSERT_TRUE(ConnectClient());
    // Has to come before the notification, so that both posts of the worker are turned down.
    m_owner.SetRefusing(true);
    m_server.SendNotification(5, SocketPattern(10), {});
    m_server.DropClient();
    // The notification and the closed record.
    ASSERT_TRUE(WaitUntil([&] { return m_owner.GetRefusedCount() == 2; }));
    EXPECT_EQ(m_owner.GetPendingCount(), 0u);
}

TEST_F(CommSocketTest, RecordsQueuedForAnOwnerThreadThatEndsAreFreedWithItsQueue)
{
    std::promise<host::MessageHandle> handle;
    // Keeps the owner thread alive, with its queue, until the socket has been closed.
    std::promise<void> done;
    std::thread ownerThread(
        [&]
        {
            handle.set_value(host::GetCurrentThreadHandle());
            done.get_future().wait();
        });
    // get waits until the thread has published its handle, so the target never starts with an
    // unset one.
    CMessageHandleTarget owner(handle.get_future().get());
    CCommSocket socket(m_key.data(), 128, FILTER_AES, 0, 1, 4000);
    ASSERT_TRUE(socket.Connect("127.0.0.1", m_server.GetPort(), 2, nullptr, &owner, GreetingMode::ClientSends,
                               GreetingBytes(), 1000));
    ASSERT_TRUE(m_server.WaitGreeting(m_greeting, CONDITION_WAIT_MS));
    std::vector<u8> frames;
    for (u32 nCode = 1; nCode <= 3; ++nCode)
    {
        // The number serves as message id and as code, so the three messages are distinct and in
        // rising order.
        const std::vector<u8> notice =
            TestFrameServer::BuildFrames(m_key, FRAME_KIND_MESSAGE, nCode, nCode, SocketPattern(9000), {});
        frames.insert(frames.end(), notice.begin(), notice.end());
    }
    m_server.SendRawBytes(frames);
    // Closing too early could cut off messages that were not read yet, and fewer than three
    // records would be queued.
    ASSERT_TRUE(WaitUntil([&] { return socket.GetTotalReceived() >= frames.size(); }));
    // The worker has posted all three when it ends; the thread then ends without taking them,
    // and its queue frees them (the leak check of the sanitizers says so).
    socket.Close();
    done.set_value();
    ownerThread.join();
    // Later posts are refused, so the socket frees their records itself.
    EXPECT_FALSE(host::IsMessageHandle(owner.GetHandle()));
    EXPECT_FALSE(owner.PostMessage(WM_COMM_DATA, 0, 0, ReleaseCommData));
}

// One way to spoil a reply, and the outcome expected from it.
struct FaultCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* pszName;
    TestFrameServer::Fault fault;
    // 4000 is the limit the client was set up with; a larger value makes the size itself the
    // fault.
    u32 nFragmentSize;
    bool bErrorRecord; // else the reply is ignored or dropped and the request times out
};

// Takes the server, owner and connection of CommSocketTest and adds a FaultCase to each run.
class CommSocketFaultTest : public CommSocketTest, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(CommSocketFaultTest, FaultyReplyEndsInItsRecordNeverAHang)
{
    const FaultCase& param = GetParam();
    m_server.SetHandler(
        [&](TestFrameServer& server, const TestFrameServer::Request& request)
        {
            // The first request asks for no reply and must stay unanswered: a reply would come as
            // one nobody awaits and raise an error record of its own.
            if (request.nWantsReply == 0)
                return;
            TestFrameServer::ReplyOptions options;
            options.fault = param.fault;
            options.nFragmentSize = param.nFragmentSize;
            // 9000 bytes give several fragments, which a fault such as a skipped one needs.
            server.SendReply(request.nMessageId, 10, SocketPattern(9000), options);
        });
    ASSERT_TRUE(ConnectClient());
    RequestRecord reply;
    u32 nNoReply = 0;
    // A message first, so that the awaited id is 2 and an older one is still a valid id.
    ASSERT_TRUE(Request(1, {}, reply, nNoReply, CONDITION_WAIT_MS, 0));
    // The request fails in both kinds of case; what differs is whether the owner is told.
    EXPECT_FALSE(Request(1, {}, reply, nNoReply, 300));
    EXPECT_EQ(nNoReply, 1u);
    if (param.bErrorRecord)
    {
        ExpectLocalRecord(COMM_CODE_ERROR);
    }
    else
    {
        // Also shows that an ignored reply leaves the connection in use, since one more
        // notification gets through.
        ExpectNothingElseDelivered();
    }
}

// OversizedFragment needs no fault from the server: fragments of 5000 are over the limit of 4000.
// The last two cases are the quiet ones, where the reply is dropped and only the time-out shows.
INSTANTIATE_TEST_SUITE_P(
    Faults, CommSocketFaultTest,
    ::testing::Values(FaultCase{"BadCrc", TestFrameServer::Fault::BadCrc, 4000, true},
                      FaultCase{"TruncatedFrame", TestFrameServer::Fault::TruncatedFrame, 4000, true},
                      FaultCase{"ShortFrame", TestFrameServer::Fault::ShortFrame, 4000, true},
                      FaultCase{"BadLength", TestFrameServer::Fault::BadLength, 4000, true},
                      FaultCase{"NegativeLength", TestFrameServer::Fault::NegativeLength, 4000, true},
                      FaultCase{"WrongKind", TestFrameServer::Fault::WrongKind, 4000, true},
                      FaultCase{"NewerReplyId", TestFrameServer::Fault::NewerReplyId, 4000, true},
                      FaultCase{"SkippedFragment", TestFrameServer::Fault::SkippedFragment, 4000, true},
                      FaultCase{"OversizedFragment", TestFrameServer::Fault::None, 5000, true},
                      FaultCase{"OlderReplyId", TestFrameServer::Fault::OlderReplyId, 4000, false},
                      FaultCase{"Undecodable", TestFrameServer::Fault::Undecodable, 4000, false}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.pszName); });

// A frame whose length is over the limit is refused at its length word; the rest of it, when
// it comes, is skipped as part of it, never read as frames of its own.
TEST_F(CommSocketTest, RestOfAnOverlongFrameIsSkippedNotReadAsFrames)
{
    ASSERT_TRUE(ConnectClient());
    constexpr u32 OVERLONG = 5000;
    std::vector<u8> refused;
    host::ByteWriter writer(refused);
    writer.WriteU32(OVERLONG);
    writer.WriteZeros(OVERLONG);
    // Inside it, past what the first send carries, lies what would read as a whole notification.
    const std::vector<u8> smuggled =
        TestFrameServer::BuildFrames(m_key, FRAME_KIND_MESSAGE, 1, 666, SocketPattern(10), {});
    constexpr std::size_t FIRST_SEND = 100;
    // The hidden notification begins at offset 100, so it is the very start of the second send,
    // where a reader that forgot the refused length would look for a new frame.
    std::copy(smuggled.begin(), smuggled.end(), refused.begin() + FIRST_SEND);

    m_server.SendRawBytes(std::span<const u8>(refused).first(FIRST_SEND));
    // Waiting for the error record makes sure that the first part was read and refused before the
    // rest arrives.
    ExpectLocalRecord(COMM_CODE_ERROR);
    m_server.SendRawBytes(std::span<const u8>(refused).subspan(FIRST_SEND));
    m_server.SendRawBytes(
        TestFrameServer::BuildFrames(m_key, FRAME_KIND_MESSAGE, 2, 77, SocketPattern(3), {}));

    MessageQueueTarget::Delivery delivery;
    ASSERT_TRUE(m_owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
    // Code 666 must not come first. 77 also shows that reading picks up again right behind the
    // 5004 bytes of the refused frame.
    EXPECT_EQ(delivery.pRecord->head.nCode, 77u);
    EXPECT_EQ(RecordBytes(*delivery.pRecord), SocketPattern(3));
}

TEST_F(CommSocketTest, ReplyNobodyAwaitsIsAProtocolError)
{
    ASSERT_TRUE(ConnectClient());
    // No request has gone out, so id 1 belongs to nothing the client waits for.
    m_server.SendReply(1, 10, {}, {});
    ExpectLocalRecord(COMM_CODE_ERROR);
}

TEST_F(CommSocketTest, SkippedFragmentOfANotificationIsIgnoredQuietly)
{
    ASSERT_TRUE(ConnectClient());
    TestFrameServer::ReplyOptions options;
    options.fault = TestFrameServer::Fault::SkippedFragment;
    // The same gap in an awaited reply gives an error record. Here the message is only given up,
    // and the next delivery is already the second notification.
    m_server.SendNotification(1, SocketPattern(9000), options);
    m_server.SendNotification(2, SocketPattern(10), {});
    MessageQueueTarget::Delivery delivery;
    ASSERT_TRUE(m_owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
    EXPECT_EQ(delivery.pRecord->head.nCode, 2u);
}

TEST(CommSocketConnectTest, NothingListeningFailsAndLeavesTheSocketClosed)
{
    u16 nPort = 0;
    // Lets the system choose a free port and closes it again, so the connection attempt meets a
    // port where nobody listens.
    const host::SocketHandle hListen = host::ListenOnLoopback(nPort);
    host::CloseSocket(hListen);
    MessageQueueTarget owner;
    CCommSocket socket(nullptr, 128, 0, 0, 1, 4000);
    EXPECT_FALSE(socket.Connect("127.0.0.1", nPort, 1, nullptr, &owner, GreetingMode::ClientSends, {}, 100));
    // A failed Connect has to leave the same state as no connection at all.
    EXPECT_EQ(socket.GetSerial(), 0u);
    EXPECT_EQ(socket.GetSocket(), host::INVALID_SOCKET_HANDLE);
    EXPECT_FALSE(
        socket.Connect("no-such-host.invalid", 1, 1, nullptr, &owner, GreetingMode::ClientSends, {}, 100));
}

TEST(CommSocketConnectTest, ServerGreetingModeWaitsForTheServersFirstBytes)
{
    const CryptKey key = GetDefaultCryptKey(CryptKeyKind::Server);
    TestFrameServer server(key);
    // Three bytes without a length word: they aren't a frame and must not stay in the stream as
    // the start of one.
    server.SetOpeningBytes({'h', 'i', 0});
    ASSERT_TRUE(server.Start());
    MessageQueueTarget owner;
    CCommSocket socket(key.data(), 128, FILTER_AES, 0, 1, 4000);
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.GetPort(), 2, nullptr, &owner, GreetingMode::ServerSends,
                               {}, CONDITION_WAIT_MS));
    MessageContext context;
    context.nWantsReply = 1;
    RequestRecord reply;
    u32 nNoReply = 0;
    // The round trip shows that the opening bytes were taken out completely, since any left over
    // would shift the frames that follow.
    ASSERT_TRUE(socket.SendRequest(context, MakeRequest(9, SocketPattern(3)), reply, nNoReply,
                                   CONDITION_WAIT_MS, 0, 0, 0));
    EXPECT_EQ(RecordBytes(reply), SocketPattern(3));

    // This server sends no opening bytes, so the connection is made but the wait of 100 ms runs
    // out and Connect fails.
    TestFrameServer silent(key);
    ASSERT_TRUE(silent.Start());
    CCommSocket waiting(key.data(), 128, FILTER_AES, 0, 1, 4000);
    EXPECT_FALSE(waiting.Connect("127.0.0.1", silent.GetPort(), 2, nullptr, &owner, GreetingMode::ServerSends,
                                 {}, 100));
    EXPECT_EQ(waiting.GetSerial(), 0u);
}

} // namespace
