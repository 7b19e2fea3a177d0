/*
 * Checks a growing byte buffer through its sizes, return values and contents: how capacity grows,
 * how bytes are added at either end, and how they are taken from the front.
 */
#include "platform/comm/ByteBuffer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

std::string Contents(const CByteBuffer& buffer)
{
    // An unused buffer has a null data pointer, so no string is built from it.
    if (buffer.GetSize() == 0)
        return {};
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}

TEST(ByteBufferTest, CapacityGrowsInWholeStepsAndNeverShrinks)
{
    CByteBuffer buffer;
    EXPECT_EQ(buffer.GetCapacity(), 0u);
    EXPECT_EQ(buffer.GetData(), nullptr);
    // Reserve returns the new capacity when it grows and 0 when it need not. Steps are 1024 bytes,
    // so 1025 needs two.
    EXPECT_EQ(buffer.Reserve(1), 1024u);
    EXPECT_EQ(buffer.Reserve(1024), 0u) << "nothing changes when it already fits";
    EXPECT_EQ(buffer.Reserve(1025), 2048u);

    CByteBuffer message;
    const std::vector<u8> bytes(5000, 0x5A);
    EXPECT_EQ(message.Append(bytes.data(), 5000), 5000u);
    EXPECT_EQ(message.GetCapacity(), 5120u);
    message.Clear();
    EXPECT_EQ(message.GetSize(), 0u);
    EXPECT_EQ(message.GetCapacity(), 5120u);

    CByteBuffer fresh;
    // Clearing a buffer that was never used gives it its first step.
    fresh.Clear();
    EXPECT_EQ(fresh.GetCapacity(), 1024u);
}

TEST(ByteBufferTest, EnsureRoomGrowsOnlyPastTheUsedSize)
{
    CByteBuffer buffer;
    buffer.EnsureRoom(3000);
    EXPECT_EQ(buffer.GetCapacity(), 3072u);
    buffer.EnsureRoom(100);
    EXPECT_EQ(buffer.GetCapacity(), 3072u);
}

TEST(ByteBufferTest, AppendAndPrependKeepTheOrder)
{
    CByteBuffer buffer;
    EXPECT_EQ(buffer.Append("abc", 3), 3u);
    const u8 head[4] = {1, 2, 3, 4};
    EXPECT_EQ(buffer.Prepend(head, 4), 4u);
    // The literal is split because a, b and c are hex digits and would be read as part of \x04.
    EXPECT_EQ(Contents(buffer), std::string("\x01\x02\x03\x04"
                                            "abc",
                                            7));

    // Content survives a growth.
    const std::vector<u8> more(2000, 'z');
    // 7 + 2000 bytes no longer fit in the first 1024.
    EXPECT_EQ(buffer.Append(more.data(), 2000), 2000u);
    EXPECT_EQ(Contents(buffer).substr(0, 7), std::string("\x01\x02\x03\x04"
                                                         "abc",
                                                         7));
    EXPECT_EQ(buffer.GetSize(), 2007u);
}

TEST(ByteBufferTest, ReadTakesFromTheFrontUpToTheUsedSize)
{
    CByteBuffer buffer;
    (void)buffer.Append("abcd", 4);
    char out[16] = {};
    // Asking for more than is stored, but within the capacity, gives what there is.
    EXPECT_EQ(buffer.Read(out, 10), 4u);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_EQ(buffer.GetSize(), 0u);

    (void)buffer.Append("hello", 5);
    EXPECT_EQ(buffer.Read(out, 2), 2u);
    EXPECT_EQ(Contents(buffer), "llo");
    // Consume drops bytes from the front without copying them out.
    EXPECT_EQ(buffer.Consume(1), 1u);
    EXPECT_EQ(Contents(buffer), "lo");
}

TEST(ByteBufferTest, ReadBeyondTheCapacityCopiesNothing)
{
    CByteBuffer buffer;
    (void)buffer.Append("abcd", 4);
    std::vector<char> out(4096, '.');
    // The capacity is 1024 here, so 1025 is refused outright instead of being cut to the 4 stored
    // bytes. Consume follows the same rule.
    EXPECT_EQ(buffer.Read(out.data(), 1025), 0u);
    EXPECT_EQ(out[0], '.');
    EXPECT_EQ(Contents(buffer), "abcd");
    EXPECT_EQ(buffer.Consume(2000), 0u);
    EXPECT_EQ(buffer.GetSize(), 4u);
}

} // namespace
