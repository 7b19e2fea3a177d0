/*
 * Feeds small byte arrays to the reader and writer and checks each value, the bytes left and the
 * state after a failure. Reader and writer each keep a position and a failure state, so the order
 * of calls in a test is part of what it checks. The last two tests turn to the writer, first over
 * a fixed buffer that is then read back, then over a growing vector.
 */
#include "host/ByteReader.h"

#include "host/ByteWriter.h"

#include <array>
#include <gtest/gtest.h>

namespace
{

struct PairRecord
{
    u32 nFirst;
    i16 nSecond;
    u16 nThird;
};
// The round trip counts on 8 bytes without padding: its 10-byte buffer then holds one record and
// one u16 exactly.
static_assert(sizeof(PairRecord) == 8);

} // namespace

TEST(ByteReaderTest, ReadsLittleEndianFieldsInOrder)
{
    // The five reads take 1 + 2 + 4 + 2 + 4 = 13 bytes, so 0xAA and 0xBB stay unread.
    const std::array<u8, 15> bytes{0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE,
                                   0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xAA, 0xBB};
    host::ByteReader reader(bytes);
    u8 nByte = 0;
    u16 nWord = 0;
    u32 nLong = 0;
    i16 nNegative = 0;
    i32 nMax = 0;
    ASSERT_TRUE(reader.ReadU8(nByte) && reader.ReadU16(nWord) && reader.ReadU32(nLong));
    ASSERT_TRUE(reader.ReadI16(nNegative) && reader.ReadI32(nMax));
    EXPECT_EQ(nByte, 0x01);
    EXPECT_EQ(nWord, 0x1234);
    EXPECT_EQ(nLong, 0x12345678u);
    EXPECT_EQ(nNegative, -2);
    EXPECT_EQ(nMax, 0x7FFFFFFF);
    EXPECT_EQ(reader.GetRemaining(), 2u);
    EXPECT_FALSE(reader.IsAtEnd());
}

TEST(ByteReaderTest, ReadsBigEndianWordsMostSignificantFirst)
{
    const std::array<u8, 7> bytes{0x12, 0x34, 0x00, 0x00, 0x00, 0x06, 0xFF};
    host::ByteReader reader(bytes);
    u16 nWord = 0;
    u32 nLong = 0;
    ASSERT_TRUE(reader.ReadU16BigEndian(nWord) && reader.ReadU32BigEndian(nLong));
    EXPECT_EQ(nWord, 0x1234);
    EXPECT_EQ(nLong, 6u);
    EXPECT_FALSE(reader.ReadU16BigEndian(nWord)) << "one byte left";
    EXPECT_EQ(nWord, 0u);
}

TEST(ByteReaderTest, FirstFailureSticksAndClearsOutputs)
{
    const std::array<u8, 6> bytes{1, 0, 0, 0, 2, 0};
    host::ByteReader reader(bytes);
    // Starts nonzero, as does nShort below, so that the zero after a failed read shows the output
    // was cleared.
    u32 nValue = 99;
    ASSERT_TRUE(reader.ReadU32(nValue));
    EXPECT_FALSE(reader.ReadU32(nValue)) << "two bytes left";
    EXPECT_EQ(nValue, 0u);
    u16 nShort = 7;
    EXPECT_FALSE(reader.ReadU16(nShort)) << "a read after a failure fails although the bytes are there";
    EXPECT_EQ(nShort, 0u);
    EXPECT_FALSE(reader.IsOk());
    EXPECT_EQ(reader.GetRemaining(), 0u);
    EXPECT_TRUE(reader.GetRest().empty());
}

TEST(ByteReaderTest, LengthsNearTheLimitsDoNotWrap)
{
    const std::array<u8, 4> bytes{};
    // Read from offset 2, SIZE_MAX would wrap an added end to 1, which looks inside the 4 bytes;
    // SIZE_MAX - 2 gives the largest end that does not wrap.
    for (const std::size_t nLength : {std::size_t{5}, SIZE_MAX, SIZE_MAX - 2})
    {
        host::ByteReader reader(bytes);
        ASSERT_TRUE(reader.Skip(2));
        std::span<const u8> view;
        EXPECT_FALSE(reader.ReadView(nLength, view)) << nLength;
        EXPECT_TRUE(view.empty());
    }
    host::ByteReader reader(bytes);
    // Offset 4, just behind the last byte, is a valid position; 5 is not.
    EXPECT_TRUE(reader.Skip(4));
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_FALSE(reader.Seek(5));
}

TEST(ByteReaderTest, FixedTextEndsAtNulOrAtTheField)
{
    // The first field ends its text at the NUL, yet all 4 bytes are consumed: 'x' is dropped and
    // the second field starts at 'c'.
    const std::array<u8, 8> bytes{'a', 'b', 0, 'x', 'c', 'd', 'e', 'f'};
    host::ByteReader reader(bytes);
    std::string first;
    std::string second;
    ASSERT_TRUE(reader.ReadFixedText(4, first));
    ASSERT_TRUE(reader.ReadFixedText(4, second));
    EXPECT_EQ(first, "ab");
    EXPECT_EQ(second, "cdef") << "an unterminated field is cut at its end";
    std::string third = "old";
    EXPECT_FALSE(reader.ReadFixedText(1, third));
    EXPECT_TRUE(third.empty());
}

TEST(ByteReaderTest, RecordsRoundTripThroughTheWriter)
{
    std::array<u8, 10> buffer{};
    host::ByteWriter writer(buffer);
    const PairRecord record{0xA1B2C3D4, -5, 0xBEEF};
    EXPECT_TRUE(writer.WriteRecord(record));
    EXPECT_TRUE(writer.WriteU16(0x0102));
    EXPECT_FALSE(writer.WriteU8(3)) << "the buffer is full";
    EXPECT_FALSE(writer.WriteU8(0)) << "the failure sticks";
    EXPECT_EQ(writer.GetOffset(), 10u);
    EXPECT_EQ(buffer[0], 0xD4);
    EXPECT_EQ(buffer[8], 0x02);

    host::ByteReader reader(buffer);
    PairRecord back{};
    ASSERT_TRUE(reader.ReadRecord(back));
    EXPECT_EQ(back.nFirst, record.nFirst);
    EXPECT_EQ(back.nSecond, record.nSecond);
    EXPECT_EQ(back.nThird, record.nThird);
    // Only 2 of the 8 bytes needed are left after the first record.
    PairRecord tooLong{1, 1, 1};
    EXPECT_FALSE(reader.ReadRecord(tooLong));
    EXPECT_EQ(tooLong.nFirst, 0u) << "a refused record is cleared";
}

TEST(ByteReaderTest, AppendingWriterGrowsAndPadsTexts)
{
    std::vector<u8> array;
    host::ByteWriter writer(array);
    writer.WriteI32(-1);
    // A width of 4 keeps three characters and a closing NUL, so "abcdef" becomes "abc" and 0.
    writer.WriteFixedText("abcdef", 4);
    writer.WriteZeros(2);
    EXPECT_TRUE(writer.IsOk());
    EXPECT_EQ(array, (std::vector<u8>{0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 0, 0, 0}));
}
