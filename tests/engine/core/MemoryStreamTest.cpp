/*
 * Checks a growable byte buffer with a cursor: how it grows, where the cursor stops and what
 * clearing leaves behind. The capacity starts at 32 and doubles as needed, and the bytes between
 * length and capacity read as zero.
 */
#include "engine/core/MemoryStream.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace
{

TEST(MemoryStreamTest, GrowsByDoublingAndKeepsTheBytesBehindTheLengthZero)
{
    engine::MemoryStream stream;
    EXPECT_EQ(stream.GetCapacity(), 32u);
    std::vector<u8> bytes(40);
    std::iota(bytes.begin(), bytes.end(), u8{1});
    // Write returns the new total length, not the count just written: 31 here, then 40 after 9
    // more bytes.
    EXPECT_EQ(stream.Write(bytes.data(), 31), 31);
    EXPECT_EQ(stream.GetCapacity(), 32u);
    EXPECT_EQ(stream.Write(bytes.data() + 31, 9), 40);
    EXPECT_EQ(stream.GetCapacity(), 64u);
    EXPECT_EQ(std::vector<u8>(stream.GetBuffer(), stream.GetBuffer() + 40), bytes);
    for (u32 i = 40; i < stream.GetCapacity(); ++i)
        EXPECT_EQ(stream.GetBuffer()[i], 0) << i;
}

TEST(MemoryStreamTest, WriteThatExactlyFillsTheCapacityGrowsFirst)
{
    engine::MemoryStream stream;
    const std::vector<u8> bytes(32, 7);
    // 32 bytes would fit exactly but leave no zero byte behind them, so the capacity has to stay
    // above the length.
    stream.Write(bytes.data(), 32);
    EXPECT_EQ(stream.GetCapacity(), 64u);
    EXPECT_EQ(stream.GetLength(), 32);
}

TEST(MemoryStreamTest, SeekSkipAndGetAtStayWithinTheLength)
{
    engine::MemoryStream stream;
    const u8 bytes[] = {1, 2, 3, 4, 5};
    stream.Write(bytes, 5);
    stream.Seek(2);
    EXPECT_EQ(stream.GetCursor(), 2u);
    stream.Seek(100);
    EXPECT_EQ(stream.GetCursor(), 5u);
    stream.Seek(1);
    // Skip returns the requested 10 although the cursor moves by just 4, from 1 to the end at 5.
    EXPECT_EQ(stream.Skip(10), 10u);
    EXPECT_EQ(stream.GetCursor(), 5u);
    // The offset equal to the length still gives an address, one past the last written byte; the
    // next offset gives null.
    EXPECT_EQ(stream.GetAt(5), stream.GetBuffer() + 5);
    EXPECT_EQ(stream.GetAt(6), nullptr);
    ASSERT_NE(stream.GetAt(4), nullptr);
    EXPECT_EQ(*stream.GetAt(4), 5);
}

TEST(MemoryStreamTest, ClearZeroesTheWholeBuffer)
{
    engine::MemoryStream stream;
    const std::vector<u8> bytes(50, 9);
    stream.Write(bytes.data(), 50);
    stream.Clear();
    EXPECT_EQ(stream.GetLength(), 0);
    EXPECT_EQ(stream.GetCursor(), 0u);
    for (u32 i = 0; i < stream.GetCapacity(); ++i)
        EXPECT_EQ(stream.GetBuffer()[i], 0);
    const u8 one = 1;
    stream.Write(&one, 1);
    EXPECT_EQ(stream.GetBuffer()[0], 1);
}

} // namespace
