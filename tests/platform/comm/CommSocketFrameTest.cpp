/*
 * Checks which frames the receive path accepts, refuses, skips or keeps waiting for. Feed appends
 * bytes to a connection record and processes them on the calling thread, so its result and the
 * receive buffer can be looked at right after it, without a server. Finished messages go to
 * m_owner, from which a test takes them with WaitDelivery. What a refused length leaves to be
 * skipped is remembered with the record, so later feeds continue from there. BuildDelivery, which
 * turns joined bytes into a context and a record, is also called directly.
 */
#include "host/ByteWriter.h"
#include "platform/comm/AesHelper.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/CommSocket.h"
#include "platform/comm/Crc32.h"
#include "platform/comm/CryptKeys.h"
#include "tests/peers/MessageQueueTarget.h"
#include "tests/peers/TestFrameServer.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireWords.h"

#include <gtest/gtest.h>

// The receive path without a connection: frames fed straight into a record.
namespace
{

class FrameReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_socket.SetOwner(nullptr, &m_owner);
        m_pRecord = m_socket.AddConnection("", 0);
    }

    // False means that a frame was refused; one that is merely unfinished gives true. An empty
    // vector processes what an earlier call left in the buffer.
    bool Feed(const std::vector<u8>& bytes)
    {
        m_pRecord->receiveBuffer.Append(bytes);
        return m_socket.ProcessReceiveBuffer(*m_pRecord);
    }

    // A message frame of length L with a valid one-fragment header and filler data.
    static std::vector<u8> FrameOfLength(u32 nLength, bool bWithCrc)
    {
        // The length word doesn't count itself: length 100 makes 104 bytes.
        std::vector<u8> frame(4 + nLength, 0);
        SetWordAt(frame, 0, nLength);
        // A shorter frame has no room for the header and the payload size, so it stays zero after
        // its length word.
        if (nLength >= FRAME_OVERHEAD)
        {
            SetWordAt(frame, 4, FRAME_KIND_MESSAGE);
            SetWordAt(frame, 4 + 24, 1);
            SetWordAt(frame, 4 + 28, 1);
            SetWordAt(frame, 4 + 32, 1);
            // The overhead is 56 bytes, so a frame of length 100 announces 44 bytes of payload.
            SetWordAt(frame, 4 + FRAME_HEADER_SIZE, nLength - FRAME_OVERHEAD);
        }
        if (bWithCrc)
        {
            // The sum covers the whole frame while both CRC words are still zero; setting the flag
            // first would change it. The length must leave room for these words, so the tests ask
            // for a CRC only from 57 up.
            SetWordAt(frame, FRAME_CRC_OFFSET, ComputeCrc32(frame.data(), frame.size()));
            SetWordAt(frame, FRAME_HAS_CRC_OFFSET, 1);
        }
        return frame;
    }

    CryptKey m_key = GetDefaultCryptKey(CryptKeyKind::Server);
    MessageQueueTarget m_owner;
    CCommSocket m_socket{m_key.data(), 128, FILTER_AES, 0, 1, 4000};
    std::shared_ptr<ConnectionRecord> m_pRecord;
};

TEST(FrameLengthRuleTest, AcceptsTwentyFourAndFiftySevenToTheFragmentLimit)
{
    // 24 is allowed on its own. The other range runs from 57, one payload byte on top of 56 bytes
    // of overhead, to 4000 + 56 = 4056.
    const std::pair<u32, bool> cases[] = {{0, false},   {23, false},   {24, true},
                                          {25, false},  {56, false},   {57, true},
                                          {4056, true}, {4057, false}, {100000, false}};
    for (const auto& [nLength, bAllowed] : cases)
        EXPECT_EQ(IsFrameLengthAllowed(nLength, 4000), bAllowed) << nLength;
}

TEST_F(FrameReaderTest, LengthRuleAndHeaderSizeDecideBeforeAnythingIsRead)
{
    // 57 passes and carries one byte that is no chunk list: dropped without an error.
    EXPECT_TRUE(Feed(FrameOfLength(57, true)));
    // 24 passes the rule, but is shorter than the header it would have to hold.
    EXPECT_FALSE(Feed(FrameOfLength(24, false)));
    EXPECT_FALSE(Feed(FrameOfLength(40, false)));
    // Both short frames had arrived whole and were taken out of the buffer when they were refused.
    EXPECT_TRUE(m_pRecord->receiveBuffer.IsEmpty());
    // A huge length is refused at once, not waited for.
    std::vector<u8> huge(8, 0);
    // Only 4 bytes follow the length word, so the refusal can rest on that word alone.
    SetWordAt(huge, 0, 0x7FFFFFF0);
    EXPECT_FALSE(Feed(huge));
    EXPECT_TRUE(m_pRecord->receiveBuffer.IsEmpty());
    EXPECT_EQ(m_owner.GetPendingCount(), 0u);
}

TEST_F(FrameReaderTest, FrameRefusedByTheLengthRuleIsRemovedAloneAndTheNextReadGoesOn)
{
    std::vector<u8> stream = FrameOfLength(40, false);
    const std::vector<u8> good =
        TestFrameServer::BuildFrames(m_key, FRAME_KIND_MESSAGE, 1, 78, std::vector<u8>(10, 2), {});
    stream.insert(stream.end(), good.begin(), good.end());
    EXPECT_FALSE(Feed(stream));
    // Processing stops at the refused frame: the 44 bytes of the bad one are gone, the good one
    // behind it is still unread.
    EXPECT_EQ(m_pRecord->receiveBuffer.GetSize(), good.size());
    EXPECT_EQ(m_owner.GetPendingCount(), 0u);
    // Brings no new bytes; the call reads the frame that was left in the buffer.
    EXPECT_TRUE(Feed({}));
    MessageQueueTarget::Delivery delivery;
    ASSERT_TRUE(m_owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
    EXPECT_EQ(delivery.pRecord->head.nCode, 78u);
}

TEST_F(FrameReaderTest, OverlongFrameIsSkippedWholeAsItArrives)
{
    std::vector<u8> stream(4 + 5000, 0);
    SetWordAt(stream, 0, 5000);
    // Its rest would read as a frame of its own.
    const std::vector<u8> inside = FrameOfLength(100, true);
    // The inner frame starts at offset 100, exactly where the second feed starts. If the skipping
    // were forgotten between feeds, it would be read as a frame with a valid CRC.
    std::copy(inside.begin(), inside.end(), stream.begin() + 100);
    const std::vector<u8> good =
        TestFrameServer::BuildFrames(m_key, FRAME_KIND_MESSAGE, 2, 78, std::vector<u8>(10, 2), {});
    stream.insert(stream.end(), good.begin(), good.end());

    // The first 100 bytes bring the refusal and leave 4904 to skip. The second feed uses up 2900
    // of them; the third starts with the last 2004 and goes on with the good frame.
    EXPECT_FALSE(Feed({stream.begin(), stream.begin() + 100}));
    EXPECT_TRUE(m_pRecord->receiveBuffer.IsEmpty());
    EXPECT_TRUE(Feed({stream.begin() + 100, stream.begin() + 3000}));
    EXPECT_TRUE(Feed({stream.begin() + 3000, stream.end()}));
    MessageQueueTarget::Delivery delivery;
    ASSERT_TRUE(m_owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
    EXPECT_EQ(delivery.pRecord->head.nCode, 78u);
    EXPECT_EQ(m_owner.GetPendingCount(), 0u);
}

TEST_F(FrameReaderTest, NothingIsReadPastALengthOfZeroOrBelow)
{
    // 0x80000000 is below zero when taken as a signed number.
    for (const u32 nLength : {0u, 0x80000000u})
    {
        std::vector<u8> stream(8, 0);
        SetWordAt(stream, 0, nLength);
        EXPECT_FALSE(Feed(stream)) << nLength;
        // Without a usable length the start of the next frame can't be known, so even a good frame
        // is swallowed, and without a second error.
        EXPECT_TRUE(Feed(TestFrameServer::BuildFrames(m_key, FRAME_KIND_MESSAGE, 1, 79, {}, {})));
        EXPECT_TRUE(m_pRecord->receiveBuffer.IsEmpty());
        EXPECT_EQ(m_owner.GetPendingCount(), 0u);
        // The record stays in that state, so the next length needs a fresh one.
        m_pRecord = m_socket.AddConnection("", 0);
    }
}

TEST_F(FrameReaderTest, CrcIsCheckedOnlyWhenAnnounced)
{
    std::vector<u8> frame = FrameOfLength(100, false);
    // The sum is wrong, but the word that announces a CRC is zero, so the frame passes.
    SetWordAt(frame, FRAME_CRC_OFFSET, 0x12345678);
    EXPECT_TRUE(Feed(frame));
    std::vector<u8> checked = FrameOfLength(100, true);
    // Flips one bit of the payload after the sum was taken.
    checked.back() ^= 0x40;
    EXPECT_FALSE(Feed(checked));
    // The same frame without the flipped bit passes, so it was the CRC that refused the one above.
    EXPECT_TRUE(Feed(FrameOfLength(100, true)));
}

TEST_F(FrameReaderTest, IncompleteFrameWaitsForTheRest)
{
    const std::vector<u8> stream =
        TestFrameServer::BuildFrames(m_key, FRAME_KIND_MESSAGE, 1, 77, std::vector<u8>(100, 1), {});
    // Fifty bytes end inside the frame, which is no error.
    EXPECT_TRUE(Feed({stream.begin(), stream.begin() + 50}));
    EXPECT_EQ(m_owner.GetPendingCount(), 0u);
    EXPECT_TRUE(Feed({stream.begin() + 50, stream.end()}));
    MessageQueueTarget::Delivery delivery;
    ASSERT_TRUE(m_owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
    EXPECT_EQ(delivery.pRecord->head.nCode, 77u);
    EXPECT_EQ(delivery.pRecord->nLength, 100u);
}

TEST_F(FrameReaderTest, MessagesOfChangingSizeAndCompressionAreDeliveredWhole)
{
    // The socket joins and decodes every message in the same buffers: nothing one leaves behind
    // may reach the next.
    const std::pair<std::size_t, u32> messages[] = {
        {65536, FILTER_ZLIB}, {10, 0}, {9000, 0}, {0, FILTER_ZLIB}, {30000, FILTER_ZLIB}, {1, 0}};
    u32 nMessageId = 0;
    for (const auto& [nBytes, nZipFlags] : messages)
    {
        std::vector<u8> data(nBytes);
        // Adding nBytes gives the messages different starts: the one of 10 bytes holds 10 to 19,
        // the one of 9000 begins with 40. Remains of another message would show.
        for (std::size_t i = 0; i < nBytes; ++i)
            data[i] = static_cast<u8>(i % 253 + nBytes);
        TestFrameServer::ReplyOptions options;
        options.nZipFlags = nZipFlags;
        const auto nCode = static_cast<u32>(100 + nBytes);
        EXPECT_TRUE(Feed(
            TestFrameServer::BuildFrames(m_key, FRAME_KIND_MESSAGE, ++nMessageId, nCode, data, options)));
        MessageQueueTarget::Delivery delivery;
        ASSERT_TRUE(m_owner.WaitDelivery(delivery, CONDITION_WAIT_MS)) << nBytes;
        EXPECT_EQ(delivery.pRecord->head.nCode, nCode);
        const u8* pData = delivery.pRecord->pData.get();
        EXPECT_EQ(std::vector<u8>(pData, pData + delivery.pRecord->nLength), data) << nBytes;
    }
}

TEST(BuildDeliveryTest, RefusesShortAndNegativeRecords)
{
    std::unique_ptr<MessageContext> pContext;
    std::unique_ptr<RequestRecord> pRecord;
    const std::vector<u8> tooShort(10, 0);
    // Ten bytes don't even hold the 24 of the context. Both pointers must stay empty after a
    // refusal.
    EXPECT_FALSE(BuildDelivery(tooShort, pContext, pRecord, nullptr, 128, 0, 0, 4000));
    EXPECT_FALSE(pContext);
    EXPECT_FALSE(pRecord);

    // Context, one chunk holding a plain filter header pair around a record of length -1.
    std::vector<u8> message(28, 0);
    SetWordAt(message, 24, 0xFFFFFFFF);
    std::vector<u8> filtered;
    // A pass puts five words, 20 bytes, in front of the message: 28 bytes become 48, then 68. The
    // sizes written are those of the wrapped bytes, so message is replaced only after the writing.
    for (int nStep = 0; nStep < 2; ++nStep)
    {
        filtered.clear();
        host::ByteWriter writer(filtered);
        for (const u32 nWord :
             {0u, static_cast<u32>(message.size()), 0u, 0u, static_cast<u32>(message.size())})
            writer.WriteU32(nWord);
        writer.WriteBytes(message);
        message = filtered;
    }
    // 24 bytes of context, a length word of 68 and the chunk itself make 96 bytes.
    std::vector<u8> buffer(24, 0);
    host::ByteWriter writer(buffer);
    writer.WriteU32(static_cast<u32>(filtered.size()));
    writer.WriteBytes(filtered);
    EXPECT_FALSE(BuildDelivery(buffer, pContext, pRecord, nullptr, 128, 0, 0, 4000));
    // 28 bytes of context and chunk length, 40 of filter headers and 24 into the record lead to
    // offset 92, the last word of the buffer.
    SetWordAt(buffer, 28 + 40 + 24, 5); // length 5 with no data: cut to what is there
    ASSERT_TRUE(BuildDelivery(buffer, pContext, pRecord, nullptr, 128, 0, 0, 4000));
    EXPECT_EQ(pRecord->nLength, 0u);
}

} // namespace
