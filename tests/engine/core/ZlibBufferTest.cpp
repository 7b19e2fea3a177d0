/*
 * Sends buffers through compression and back and checks both the bytes and the size that the
 * caller passes by reference. That size goes in as the wanted output length and comes back as the
 * number of bytes really unpacked, so it is set anew before each call.
 */
#include "engine/core/ZlibBuffer.h"

#include "host/Random.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

TEST(ZlibBufferTest, IncompressibleDataStillComesBackWhole)
{
    // Random bytes give deflate nothing to shorten, so the stream's own framing makes the result
    // longer than the input; an output buffer of the input's size would not do.
    std::vector<u8> data(1000);
    ASSERT_TRUE(host::FillRandomBytes(data));
    const std::vector<u8> packed = engine::CompressBuffer(data);
    EXPECT_GT(packed.size(), 1000u);
    u32 nSize = 1000;
    EXPECT_EQ(engine::UncompressBuffer(packed, nSize), data);
    EXPECT_EQ(nSize, 1000u);
}

TEST(ZlibBufferTest, EmptyAndRepetitiveInputs)
{
    const std::vector<u8> packedEmpty = engine::CompressBuffer({});
    EXPECT_FALSE(packedEmpty.empty());
    u32 nSize = 4;
    // The output keeps the requested 4 bytes, filled with zeros, while nSize tells that none of
    // them came from the stream.
    EXPECT_EQ(engine::UncompressBuffer(packedEmpty, nSize), std::vector<u8>(4, 0));
    EXPECT_EQ(nSize, 0u);

    const std::vector<u8> zeros(5000, 0);
    const std::vector<u8> packed = engine::CompressBuffer(zeros);
    EXPECT_LT(packed.size(), 100u);
    nSize = 5000;
    EXPECT_EQ(engine::UncompressBuffer(packed, nSize), zeros);
}

TEST(ZlibBufferTest, CorruptStreamLeavesTheRestZero)
{
    std::vector<u8> data(300, 'q');
    std::vector<u8> packed = engine::CompressBuffer(data);
    // Half the stream is missing, yet the output has its full 300 bytes. The source holds only
    // 'q', so a zero at the end cannot be unpacked data.
    packed.resize(packed.size() / 2);
    u32 nSize = 300;
    const std::vector<u8> out = engine::UncompressBuffer(packed, nSize);
    ASSERT_EQ(out.size(), 300u);
    EXPECT_EQ(out.back(), 0);
}

} // namespace
