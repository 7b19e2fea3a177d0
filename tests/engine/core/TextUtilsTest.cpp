/*
 * Pins the text helpers of the engine: durations, shortened multibyte strings, file names, ASCII
 * lower-casing, quotes, comma lists and tokens. The duration and truncation tests walk tables of
 * input and expected output, while the others check literal calls one after another. Byte strings
 * are written as hex escapes where a two-byte character matters, since the helpers must step over
 * such a pair as one unit. The list and token checks depend on their order, because the same
 * vector is passed on from call to call.
 */
#include "engine/core/TextUtils.h"

#include "engine/core/FileNames.h"
#include "engine/core/StringToken.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

TEST(FormatDurationTest, SwitchesToHoursOnlyAfterOneHour)
{
    struct Case
    {
        u32 nMilliseconds;
        const char* pExpected;
    };
    // Whole seconds are cut, not rounded, so 59999 ms is 00:59. Exactly one hour still reads
    // 60:00; one millisecond more switches to hours. The largest u32 is 4294967 s, which is 1193 h
    // (4294800 s) plus 167 s, or 02:47.
    const Case cases[] = {
        {0, "00:00"},
        {59999, "00:59"},
        {61000, "01:01"},
        {3600000, "60:00"},
        {3600001, "01:00:00"},
        {3723000, "01:02:03"},
        {0xFFFFFFFFu, "1193:02:47"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::FormatDuration(c.nMilliseconds), c.pExpected) << c.nMilliseconds;
}

TEST(TruncateMbcsTest, KeepsWholeCharactersAndEndsWithDots)
{
    struct Case
    {
        std::string text;
        int nMax;
        std::string expected;
    };
    // A shortened text ends up at most nMax - 1 bytes long, dots included. With 8, the pair B0 A1
    // at bytes 4 and 5 would be split by a cut after 5 bytes, so it stays whole and only one dot
    // fits: 6 + 1 = 7. Literals are split after some escapes because a following letter such as f
    // or b would be read as another hex digit.
    const Case cases[] = {
        {"abcdefghijkl", 10, "abcdefg.."},
        {"abcdefghij", 10, "abcdefghij"},
        {"abcd\xB0\xA1ghijkl", 8, "abcd\xB0\xA1."},
        {"abc\xB0\xA1"
         "fghijkl",
         8, "abc\xB0\xA1.."},
        {"a\xB0\xA1"
         "defghijkl",
         6, "a\xB0\xA1.."},
        {"\x80"
         "bcdefgh",
         6,
         "\x80"
         "bc.."},
        {"abcd", 3, ""},
        {"abcdefgh", 2, ""},
    };
    for (const Case& c : cases)
    {
        const std::string result = engine::TruncateMbcs(c.text, c.nMax);
        EXPECT_EQ(result, c.expected) << c.text << " / " << c.nMax;
        if (c.text.size() > static_cast<std::size_t>(c.nMax))
        {
            EXPECT_LE(result.size(), static_cast<std::size_t>(std::max(c.nMax - 1, 0)));
        }
    }
}

TEST(FileNamesTest, ExtensionsAndBaseNames)
{
    EXPECT_EQ(engine::GetFileExtLower("skins\\Photo.JPG"), ".jpg");
    // The dot belongs to the folder, so the file has no extension.
    EXPECT_EQ(engine::GetFileExtLower("skins.d\\README"), "");
    EXPECT_EQ(engine::GetFileBaseName("C:\\game\\skins\\Button.png"), "Button");
    EXPECT_EQ(engine::GetFileBaseName("a/b/c.tar.GZ"), "c.tar");
    EXPECT_EQ(engine::GetFileNameLowerExt("x\\Table.QVR"), "Table.qvr");
    // The trail byte 0x5C of this GBK character is not a folder separator.
    EXPECT_EQ(engine::GetFileBaseName("skins\\\x95\\name.Png"), "\x95\\name");
}

TEST(FileNamesTest, LowerCaseAsciiLeavesGbkCharactersAlone)
{
    std::string text = "AB\xC4\xC1Z";
    engine::LowerCaseAscii(text);
    EXPECT_EQ(text, "ab\xC4\xC1z");
    std::string trailing = "A\xC4";
    engine::LowerCaseAscii(trailing);
    EXPECT_EQ(trailing, "a\xC4");
    // Q is 0x51, an upper-case letter by value, but here it is the second byte of a pair; changing
    // it would make another character.
    std::string upperTrail = "\x81Q";
    engine::LowerCaseAscii(upperTrail);
    EXPECT_EQ(upperTrail, "\x81Q");
    std::string afterHighBit = "\x80QR";
    engine::LowerCaseAscii(afterHighBit);
    EXPECT_EQ(afterHighBit, "\x80Qr") << "0x80 has its high bit set and takes the next byte along";
}

TEST(StringTokenTest, QuotesCommasAndValues)
{
    EXPECT_EQ(engine::StripQuotes("宋体"), "宋体");
    EXPECT_EQ(engine::StripQuotes("\"宋体\""), "宋体");
    EXPECT_EQ(engine::StripQuotes("a\"b"), "a\"b");
    // The text between the first and the last quote is kept, inner quotes included; a single
    // quote, as in the line above, strips nothing.
    EXPECT_EQ(engine::StripQuotes("x\"a\"b\"y"), "a\"b");

    std::vector<std::string> list;
    // An empty field between commas is an entry, but a trailing comma adds none.
    EXPECT_EQ(engine::SplitCommaList("a,,b,", list), 3u);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(engine::SplitCommaList("", list), 0u) << "an empty text answers 0 whatever the list holds";
    EXPECT_EQ(list.size(), 3u);
    // New entries are appended and the answer is the size of the whole list: 3 old ones plus ""
    // and "c" make 5.
    EXPECT_EQ(engine::SplitCommaList(",c", list), 5u);
    EXPECT_EQ(list[3], "");

    std::vector<engine::StringToken> tokens;
    EXPECT_EQ(engine::SplitTokens("TRUE,true,7,FALSE", tokens), 4u);
    EXPECT_EQ(tokens[0].GetType(), 5);
    EXPECT_EQ(tokens[0].GetFlag(), 0);
    // The word is matched in upper case only: "true" gives 0, while number text gives its own
    // value, 7.
    EXPECT_EQ(tokens[0].ToBool(), 1);
    EXPECT_EQ(tokens[1].ToBool(), 0);
    EXPECT_EQ(tokens[2].ToBool(), 7);
    EXPECT_EQ(tokens[3].ToBool(), 0);
    EXPECT_EQ(engine::SplitTokens("", tokens), 0u);
    EXPECT_EQ(tokens.size(), 4u);
    const engine::StringToken copy = tokens[2];
    EXPECT_EQ(copy.GetText(), "7");
    EXPECT_EQ(copy.GetType(), 5);
    EXPECT_EQ(engine::TextToInt("-12px"), -12);
    // A value too large for an int stops at the largest int instead of wrapping.
    EXPECT_EQ(engine::TextToInt("99999999999"), 2147483647);
}

} // namespace
