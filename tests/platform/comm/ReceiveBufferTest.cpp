#include "platform/comm/ReceiveBuffer.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace
{

std::vector<u8> Counting(std::size_t nBytes, u8 nFirst)
{
    std::vector<u8> bytes(nBytes);
    std::iota(bytes.begin(), bytes.end(), nFirst);
    return bytes;
}

std::vector<u8> Held(CReceiveBuffer& buffer)
{
    const std::span<const u8> held = buffer.GetHeld();
    return {held.begin(), held.end()};
}

// Reads of every size taken in every size keep the bytes in the order they came, whether the
// front moves, is moved down past the threshold or is dropped once everything is taken.
TEST(ReceiveBufferTest, TakesFromTheFrontAndKeepsTheRestInOrder)
{
    const std::pair<std::size_t, std::size_t> cases[] = {
        {4096, 4060}, {4096, 4096}, {100, 7}, {CReceiveBuffer::COMPACT_AFTER + 13, 3000}};
    for (const auto& [nRead, nTake] : cases)
    {
        CReceiveBuffer buffer;
        std::vector<u8> expected;
        for (int i = 0; i < 40; ++i)
        {
            const std::vector<u8> piece = Counting(nRead, static_cast<u8>(i));
            const std::span<u8> room = buffer.Reserve(nRead + 50);
            std::copy(piece.begin(), piece.end(), room.begin());
            buffer.Commit(nRead);
            expected.insert(expected.end(), piece.begin(), piece.end());
            const std::size_t nTaken = std::min(nTake, expected.size());
            buffer.Consume(nTake);
            expected.erase(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(nTaken));
            ASSERT_EQ(Held(buffer), expected) << nRead << " " << nTake << " " << i;
        }
        buffer.Consume(buffer.GetSize());
        EXPECT_TRUE(buffer.IsEmpty());
    }
}

TEST(ReceiveBufferTest, RoomGivenUpLeavesTheHeldBytes)
{
    CReceiveBuffer buffer;
    buffer.Append(Counting(10, 1));
    (void)buffer.Reserve(4096);
    buffer.Commit(0);
    EXPECT_EQ(Held(buffer), Counting(10, 1));
    // More than was reserved keeps only the room.
    const std::span<u8> room = buffer.Reserve(3);
    std::fill(room.begin(), room.end(), u8{9});
    buffer.Commit(100);
    EXPECT_EQ(buffer.GetSize(), 13u);
    buffer.Consume(1000);
    EXPECT_TRUE(buffer.IsEmpty());
}

} // namespace
