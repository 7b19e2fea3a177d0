/*
 * Checks the readers that turn raw message bytes into match records. Each test fills a byte vector
 * with words at fixed offsets and with text, runs a reader over it and compares the fields that
 * come out. The cases turn on where a text ends, either at its NUL or at the limit of its field,
 * entry or record, and on input that is too short, for which the readers return false.
 */
#include "frame_ui/match/MatchScreenRecords.h"

#include "tests/support/WireWords.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Copies only the characters, so a caller that wants a terminator puts it in the text. The vector
// must already reach nOffset + text.size(), since nothing here grows it.
void PutText(std::vector<u8>& bytes, std::size_t nOffset, const std::string& text)
{
    std::memcpy(bytes.data() + nOffset, text.data(), text.size());
}

TEST(MatchScreenRecords, ResultFieldsAndAnAwardTextThatFillsItsField)
{
    std::vector<u8> bytes(MatchResultRecord::SIZE, 0);
    // Seven words from offset 12 on: the user id at 12, the rank state at 16 and so on to the
    // award id at 36.
    const u32 words[] = {77, static_cast<u32>(-2), 9, 20, 3, 500, 7};
    for (std::size_t i = 0; i < std::size(words); ++i)
        SetWordAt(bytes, 12 + 4 * i, words[i]);
    // No terminator up to the rank level: the text stops at its field's end.
    std::memset(bytes.data() + 44, 'A', 136);
    SetWordAt(bytes, 180, 4);
    SetWordAt(bytes, 184, 1200);
    SetWordAt(bytes, 188, 99);
    MatchResultRecord result;
    ASSERT_TRUE(ReadMatchResult(bytes, result));
    EXPECT_EQ(result.nUserId, 77u);
    EXPECT_EQ(result.nRankState, -2);
    EXPECT_EQ(result.nRank, 9);
    EXPECT_EQ(result.nRatingGained, 20);
    EXPECT_EQ(result.nTickets, 3);
    EXPECT_EQ(result.nSilver, 500);
    EXPECT_EQ(result.nAwardId, 7);
    EXPECT_EQ(result.awardText, std::string(136, 'A'));
    EXPECT_EQ(result.nRankLevel, 4u);
    EXPECT_EQ(result.nRatingPoints, 1200u);
    EXPECT_EQ(result.nShownAfterRating, 99u);

    // The explicit NUL is needed because the A's of the first reading still follow it in the
    // buffer and would otherwise be read as part of the text.
    PutText(bytes, 44, std::string("冠军") + '\0');
    ASSERT_TRUE(ReadMatchResult(bytes, result));
    EXPECT_EQ(result.awardText, "冠军");
    // One byte short is refused and clears what was read before.
    EXPECT_FALSE(ReadMatchResult(std::span<const u8>(bytes).first(MatchResultRecord::SIZE - 1), result));
    EXPECT_EQ(result.nUserId, 0u);
    EXPECT_TRUE(result.awardText.empty());
}

TEST(MatchScreenRecords, TablesTextRunsToItsNulOrTheRecordsEnd)
{
    struct Case
    {
        const char* label;
        std::size_t nSize;
        std::string text;
        bool bRead;
        std::string expected;
    };
    // The words at 16, 20 and 24 end at byte 28, the shortest record that is read. With 40 bytes
    // zeros follow the five letters, while 33 = 28 + 5 leaves no room for a NUL.
    const Case cases[] = {
        {"empty", 0, "", false, ""},
        {"one short of the text", 27, "", false, ""},
        {"no text", 28, "", true, ""},
        {"terminated", 40, "bit_x", true, "bit_x"},
        {"unterminated", 33, "hello", true, "hello"},
    };
    for (const Case& c : cases)
    {
        std::vector<u8> bytes(c.nSize, 0);
        // A shorter vector has no room for the word at 24, so the refused cases stay all zero.
        if (c.nSize >= 28)
        {
            SetWordAt(bytes, 16, 1);
            SetWordAt(bytes, 20, 3);
            SetWordAt(bytes, 24, 8);
            PutText(bytes, 28, c.text);
        }
        TablesLeftRecord record;
        EXPECT_EQ(ReadTablesLeft(bytes, record), c.bRead) << c.label;
        EXPECT_EQ(record.text, c.expected) << c.label;
        if (c.bRead)
        {
            EXPECT_EQ(record.nPictureFlag, 1u) << c.label;
            EXPECT_EQ(record.nTables, 3) << c.label;
            EXPECT_EQ(record.nPromoted, 8) << c.label;
        }
    }
}

TEST(MatchScreenRecords, RankEntryNicknameStaysInsideItsEntry)
{
    // Eight spare bytes of 'Z' follow the entry, so a nickname read too far would show them.
    std::vector<u8> bytes(MatchRankEntry::SIZE + 8, 'Z');
    SetWordAt(bytes, 0, 42);
    SetWordAt(bytes, 4, static_cast<u32>(-30));
    SetWordAt(bytes, 12, 5);
    SetWordAt(bytes, 16, static_cast<u32>(-4));
    SetWordAt(bytes, 20, 1);
    // The nickname fills bytes 32 to 63 without a NUL, so only the end of the entry can stop it.
    std::memset(bytes.data() + 32, 'n', 32);
    MatchRankEntry entry;
    ASSERT_TRUE(ReadMatchRankEntry(bytes, entry));
    EXPECT_EQ(entry.nUserId, 42u);
    EXPECT_EQ(entry.nScore, -30);
    EXPECT_EQ(entry.nRank, 5);
    EXPECT_EQ(entry.nStatus, -4);
    EXPECT_EQ(entry.nEliminated, 1);
    EXPECT_EQ(entry.nickname, std::string(32, 'n')) << "the bytes after the entry are not read";
    EXPECT_FALSE(ReadMatchRankEntry(std::span<const u8>(bytes).first(63), entry));
    EXPECT_TRUE(entry.nickname.empty());
}

} // namespace
