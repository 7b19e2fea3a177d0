/*
 * Holds CMessageBuilder, which keeps its buffers from one message to the next, to results made
 * from scratch with CPacketFilter and ComposePacket. Encode filters a request into the builder's
 * message, GetMessage gives a writable view of it, and Chunk then cuts that message into
 * length-prefixed pieces, so the calls are made in this order.
 */
#include "platform/comm/MessageBuilder.h"

#include "host/ByteWriter.h"
#include "platform/comm/AesHelper.h"
#include "platform/comm/CryptKeys.h"
#include "platform/comm/PacketChunks.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{

// With nBytes 0 the record keeps a null pData. The code also shifts the data, so successive
// requests differ in content.
RequestRecord MakeRequest(u32 nCode, std::size_t nBytes)
{
    RequestRecord record;
    record.head.nCode = nCode;
    if (nBytes > 0)
    {
        record.pData = std::make_unique<u8[]>(nBytes);
        for (std::size_t i = 0; i < nBytes; ++i)
            record.pData[i] = static_cast<u8>(i * 5 + nCode);
        record.nLength = static_cast<u32>(nBytes);
    }
    return record;
}

// The message whole (head, u32 length, data) through a fresh filter.
std::vector<u8> ReferenceMessage(const CryptKey& key, const RequestRecord& request, u32 nZipFlags)
{
    std::vector<u8> message;
    host::ByteWriter writer(message);
    writer.WriteRecord(request.head);
    writer.WriteU32(request.nLength);
    writer.WriteBytes({request.pData.get(), request.nLength});
    CPacketFilter filter(key.data(), 128, FILTER_AES, nZipFlags);
    EXPECT_TRUE(filter.Process(message, FILTER_MODE_ENCODE));
    return message;
}

// One builder for a stream of messages of changing size and compression gives for each what a
// fresh filter and chunker give.
TEST(MessageBuilderTest, KeptBuffersGiveWhatFreshOnesGive)
{
    const CryptKey key = GetDefaultCryptKey(CryptKeyKind::Server);
    // Short messages follow long ones, so bytes left in a kept buffer from the 65536-byte message
    // would show in the 10-byte one.
    const std::tuple<std::size_t, u32, u32> messages[] = {
        {65536, 0, 4000}, {10, 0, 4000},    {9000, FILTER_ZLIB, 4000}, {0, 0, 4000},
        {4000, 0, 100},   {30000, 0, 4000}, {1, FILTER_ZLIB, 7}};
    CMessageBuilder builder;
    u32 nCode = 0;
    for (const auto& [nBytes, nZipFlags, nChunkSize] : messages)
    {
        const RequestRecord request = MakeRequest(++nCode, nBytes);
        ASSERT_TRUE(builder.Encode(request, key.data(), 128, FILTER_AES, nZipFlags)) << nBytes;
        std::vector<u8> expected = ReferenceMessage(key, request, nZipFlags);
        const std::span<u8> message = builder.GetMessage();
        EXPECT_EQ(std::vector<u8>(message.begin(), message.end()), expected) << nBytes;
        std::vector<u8> chunks;
        (void)ComposePacket(expected, chunks, nChunkSize);
        const std::span<const u8> built = builder.Chunk(nChunkSize);
        EXPECT_EQ(std::vector<u8>(built.begin(), built.end()), chunks) << nBytes;
    }
}

TEST(MessageBuilderTest, ChunksCarryWhatTheCallerChanged)
{
    const CryptKey key = GetDefaultCryptKey(CryptKeyKind::Server);
    CMessageBuilder builder;
    ASSERT_TRUE(builder.Encode(MakeRequest(1, 50), key.data(), 128, FILTER_AES, 0));
    const std::span<u8> message = builder.GetMessage();
    // The change is made between Encode and Chunk, and must reach the pieces.
    message[0] ^= 0xFF;
    const std::span<const u8> chunks = builder.Chunk(4000);
    // The message is shorter than 4000 bytes, so it makes one chunk: a 4-byte length, then the
    // message, whose first byte lands at index 4.
    ASSERT_EQ(chunks.size(), 4 + message.size());
    EXPECT_EQ(chunks[4], message[0]);

    EXPECT_FALSE(builder.Encode(MakeRequest(1, 50), nullptr, 128, FILTER_AES, 0));
    // A failed Encode, here AES without a key, must not leave the previous message to be sent
    // again.
    EXPECT_TRUE(builder.GetMessage().empty());
}

} // namespace
