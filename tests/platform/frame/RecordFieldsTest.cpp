/*
 * Checks the helpers that move text and numbers in and out of fixed-size records: cutting GBK text
 * at a character boundary, filling and reading text fields, and reading words within the bytes
 * given. The cases sit at the edges, where a cut would halve a two-byte character or a read would
 * pass the end.
 */
#include "platform/frame/RecordFields.h"

#include "platform/frame/FrameText.h"

#include <gtest/gtest.h>

namespace
{

TEST(RecordFieldsTest, CutsNeverSplitACharacter)
{
    struct Case
    {
        std::string_view text;
        std::size_t nMax;
        std::string_view kept;
    };
    // The limit counts bytes, and each Chinese character takes two: a limit of 3 on two of them
    // would halve the second, so 2 bytes stay.
    const Case cases[] = {
        {"abc", 2, "ab"},
        {"a中", 2, "a"},
        {"中文", 3, "中"},
        {"中文", 4, "中文"},
        {"", 5, ""},
        {"abc", 0, ""},
        // A lead byte that ends the text stands alone.
        {"a\x81", 2, "a\x81"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutGbkText(c.text, c.nMax), c.kept) << c.text << " " << c.nMax;
}

TEST(RecordFieldsTest, WholeGbkTextDropsOnlyALastCharacterCutInHalf)
{
    // Pairs are counted from the start of the text: three bytes that begin with a full pair leave
    // one lone lead byte, which is dropped.
    const struct
    {
        std::string_view text;
        std::string_view kept;
    } cases[] = {
        {"", ""},
        {"ab", "ab"},
        {"\xBC\xB1", "\xBC\xB1"},
        {"\xBC\xB1\xCA", "\xBC\xB1"},
        {"a\x81", "a"},
        // A second byte below 0x81 still ends its pair.
        {"\x81\x40z", "\x81\x40z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WholeGbkText(c.text), c.kept) << c.text;
}

TEST(RecordFieldsTest, TextFieldsKeepTheirTerminatorAndZeroTheRest)
{
    char field[6];
    // Filling the field first proves that the zeros found later were written by the call.
    std::fill(std::begin(field), std::end(field), 'z');
    SetTextField(field, "abcdefgh");
    EXPECT_EQ(std::string_view(field, 6), std::string_view("abcde\0", 6));
    SetTextField(field, std::string_view("ab\0cd", 5));
    EXPECT_EQ(std::string_view(field, 6), std::string_view("ab\0\0\0\0", 6));
    // Six bytes of text meet five usable ones, so the last character goes as a whole and "abcd"
    // stays.
    SetTextField(field, "abcd中");
    EXPECT_EQ(GetTextField(field), "abcd");
}

TEST(RecordFieldsTest, OutsideTextsEndAtTheirTerminatorOrTheirBytes)
{
    const u8 unterminated[] = {'o', 'k'};
    const u8 terminated[] = {'o', 0, 'k'};
    EXPECT_EQ(ReadBoundedText(unterminated), "ok");
    EXPECT_EQ(ReadBoundedText(terminated), "o");
    EXPECT_EQ(ReadBoundedText({}), "");
}

TEST(RecordFieldsTest, WordsAreReadOnlyWhereTheRecordHoldsThem)
{
    const u8 record[] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0};
    u32 nWord = 99;
    EXPECT_TRUE(ReadWordAt(record, 1, nWord));
    EXPECT_EQ(nWord, 2u);
    // The index counts words of four bytes: word 2 would need bytes 8 to 11, but the record ends
    // after 10.
    EXPECT_FALSE(ReadWordAt(record, 2, nWord));
    // Times four, this index is 2 to the 32nd, which wraps to 0 in 32 bits and would pass a
    // careless range check.
    EXPECT_FALSE(ReadWordAt(record, 1u << 30, nWord));
    EXPECT_EQ(AddWrapping(0x7FFFFFFF, 1), static_cast<i32>(0x80000000u));
}

} // namespace
