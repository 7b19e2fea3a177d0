/*
 * Pins down the coder's own form of Base64 with fixed pairs of text and bytes. Encoding is checked
 * for its closing '=' and its single line break, decoding for both the result and the bytes it
 * leaves behind.
 */
#include "platform/comm/Base64Coder.h"

#include <gtest/gtest.h>

namespace
{

// Only a view, so the text must outlive its use.
std::span<const u8> AsBytes(std::string_view text)
{
    return {reinterpret_cast<const u8*>(text.data()), text.size()};
}

// Every text ends with '=', one of its own after a complete last group or no input at all.
TEST(Base64CoderTest, EncodedTextsAlwaysEndWithEquals)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "="},        {"a", "YQ=="},        {"ab", "YWI="},
        {"abc", "YWJj="}, {"abcd", "YWJjZA=="}, {"user:pass", "dXNlcjpwYXNz="}};
    const CBase64Coder coder;
    for (const auto& [pszIn, pszOut] : cases)
    {
        std::string text;
        EXPECT_TRUE(coder.EncodeText(AsBytes(pszIn), text));
        EXPECT_EQ(text, pszOut) << pszIn;
        std::vector<u8> bytes;
        EXPECT_TRUE(coder.EncodeBytes(AsBytes(pszIn), bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), pszOut);
    }
}

TEST(Base64CoderTest, EncodeTextBreaksOnceAfterSeventyTwoCharacters)
{
    const std::string input(120, 'x');
    const CBase64Coder coder;
    std::string text;
    ASSERT_TRUE(coder.EncodeText(AsBytes(input), text));
    // 120 bytes make 40 groups, or 160 characters, plus the closing '=' and two for the line
    // break. A second line of 72 would end at 146, within the text, yet no break may follow the
    // first.
    EXPECT_EQ(text.size(), 160u + 1 + 2);
    EXPECT_EQ(text.substr(72, 2), "\r\n");
    EXPECT_EQ(text.find("\r\n", 74), std::string::npos);
}

// Only a '=' ends a text well; an input that stops at a group's end keeps its bytes but fails.
TEST(Base64CoderTest, DecodesTextsEndedByEqualsOnly)
{
    struct Case
    {
        const char* pszText;
        bool bResult;
        const char* pszBytes;
    };
    // Spaces and line breaks are skipped. A stray character or an incomplete group fails, and
    // "YWJjZ" loses even its complete first group.
    const Case cases[] = {
        {"YWJj", false, "abc"},
        {"YWJj=", true, "abc"},
        {"YWI=", true, "ab"},
        {"YQ==", true, "a"},
        {"YW\r\nJj=", true, "abc"},
        {" Y Q = =", true, "a"},
        {"", false, ""},
        {"=", true, ""},
        {"YWJjZ", false, ""},
        {"YW!j", false, ""},
        {"Y=", false, ""},
        {"YWJjYWJj", false, "abcabc"},
    };
    CBase64Coder coder;
    for (const Case& c : cases)
    {
        // Starts filled, so a decode that leaves old content in place is caught.
        std::vector<u8> bytes = {9};
        EXPECT_EQ(coder.DecodeText(c.pszText, bytes), c.bResult) << c.pszText;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.pszBytes) << c.pszText;
    }
}

} // namespace
