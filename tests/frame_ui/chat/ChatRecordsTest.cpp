/*
 * Checks the readers that turn raw little-endian chat records into structs. Each test builds bytes
 * by hand, reads them, and then cuts the bytes below the needed length to see the read refused. A
 * refused read must also clear the output, so the structs are reused or filled with old values
 * beforehand.
 */
#include "frame_ui/chat/ChatRecords.h"

#include "tests/support/WireWords.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Pads the head with 0xAA up to the offset and appends the text without a NUL. The filler is not
// zero, so a read from too early an offset would not pass as an empty text. A head longer than the
// offset would be cut.
std::vector<u8> WithText(std::vector<u8> head, std::size_t nOffset, std::string_view text)
{
    head.resize(nOffset, 0xAA);
    head.insert(head.end(), text.begin(), text.end());
    return head;
}

TEST(ChatRecordsTest, ChatTextsStartAtTheirOffsetAndEndAtTheirNulOrTheRecord)
{
    struct Case
    {
        std::vector<u8> bytes;
        bool bRead;
        std::string text;
    };
    const std::vector<Case> cases = {
        {WithText(LittleWords({77}), 48, std::string("hi\0tail", 7)), true, "hi"},
        {WithText(LittleWords({77}), 48, "no end"), true, "no end"},
        {WithText(LittleWords({77}), 48, ""), true, ""},
        {std::vector<u8>(47, 0), false, ""},
        {{}, false, ""},
    };
    for (const Case& c : cases)
    {
        // Starts with stale values so that a refused read which left them in place would show.
        ChatMessageRecord record{5, "old"};
        EXPECT_EQ(ReadChatMessageRecord(c.bytes, record), c.bRead) << c.bytes.size();
        EXPECT_EQ(record.text, c.text);
        EXPECT_EQ(record.nUserId, c.bRead ? 77u : 0u);
    }
    ChatLineRecord line;
    ASSERT_TRUE(ReadChatLineRecord(WithText(LittleWords({9, 0, 8}), 36, "<c=1>x"), line));
    EXPECT_EQ(line.nUserId, 9u);
    EXPECT_EQ(line.nKind, ChatLineRecord::KIND_USER);
    EXPECT_EQ(line.text, "<c=1>x");
    // The text starts at byte 36, so 35 bytes are too few, while exactly 36 make a valid record
    // with an empty text.
    EXPECT_FALSE(ReadChatLineRecord(std::vector<u8>(35, 0), line));
    EXPECT_EQ(line.nKind, 0u);
    EXPECT_TRUE(ReadChatLineRecord(std::vector<u8>(36, 0), line));
}

TEST(ChatRecordsTest, AmuletAndSafeBoxRecordsNeedEveryWordTheyCarry)
{
    // Flags, eight user ids, then the points of the seated chairs.
    const std::vector<u8> record =
        LittleWords({1, 11, 12, 13, 14, 0, 0, 0, 0, 100, 0, static_cast<u32>(-5), 7});
    AmuletRecord amulet;
    ASSERT_TRUE(ReadAmuletRecord(record, 4, amulet));
    EXPECT_EQ(amulet.nFlags, 1u);
    EXPECT_EQ(amulet.userIds[3], 14u);
    EXPECT_EQ(amulet.points[0], 100);
    EXPECT_EQ(amulet.points[2], -5);
    EXPECT_EQ(amulet.points[3], 7);
    std::vector<u8> bytes = record;
    // Four chairs need 1 + 8 + 4 = 13 words, or 52 bytes. With 51 the read for four fails, but
    // three chairs need only 48 and still fit.
    bytes.pop_back();
    EXPECT_FALSE(ReadAmuletRecord(bytes, 4, amulet));
    EXPECT_EQ(amulet.nFlags, 0u);
    EXPECT_TRUE(ReadAmuletRecord(bytes, 3, amulet));
    // A seat count above eight reads eight chairs.
    std::vector<u8> eight = record;
    // Eight chairs need 1 + 8 + 8 = 17 words, which is all that a seat count of 40 may ask for.
    eight.resize(17 * 4, 0);
    EXPECT_TRUE(ReadAmuletRecord(eight, 40, amulet));

    SafeBoxChangeRecord change;
    ASSERT_TRUE(ReadSafeBoxChangeRecord(LittleWords({5, 2, 2, 300, 1200, 0}), change));
    EXPECT_EQ(change.nKind, SafeBoxChangeRecord::KIND_SAVED);
    EXPECT_EQ(change.nAmount, 300);
    EXPECT_EQ(change.nSilver, 1200);
    // One byte short of the six words of the record.
    EXPECT_FALSE(ReadSafeBoxChangeRecord(std::vector<u8>(23, 0), change));
    EXPECT_EQ(change.nUserId, 0u);
}

} // namespace
