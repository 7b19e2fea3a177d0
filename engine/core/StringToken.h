#pragma once

#include "host/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// One argument of markup text with its type and flag bytes.
class StringToken
{
public:
    static constexpr u8 TOKEN_TYPE_TEXT = 5;

    StringToken() = default;
    explicit StringToken(std::string text, u8 nType = 0, u8 nFlag = 0)
        : m_text(std::move(text)), m_nType(nType), m_nFlag(nFlag)
    {
    }

    void SetType(u8 nType, u8 nFlag)
    {
        m_nType = nType;
        m_nFlag = nFlag;
    }
    [[nodiscard]] std::string GetText() const { return m_text; }
    [[nodiscard]] u8 GetType() const { return m_nType; }
    [[nodiscard]] u8 GetFlag() const { return m_nFlag; }
    [[nodiscard]] int ToInt() const;
    // 1 for exactly "TRUE", 0 for exactly "FALSE", otherwise the number.
    [[nodiscard]] int ToBool() const;

private:
    std::string m_text;
    u8 m_nType = 0;
    u8 m_nFlag = 0;
};

// The leading decimal number of the text, as atoi reads it; out-of-range values saturate.
[[nodiscard]] int TextToInt(std::string_view text);

// Appends the pieces between commas (empty ones too, but none after a final comma) and returns
// the list's new length; an empty text appends nothing and returns 0.
std::size_t SplitCommaList(std::string_view text, std::vector<std::string>& list);

// The same split, each piece a token of type 5, flag 0; 0 for an empty text.
std::size_t SplitTokens(std::string_view text, std::vector<StringToken>& tokens);

// The text strictly between its first and last double quote; unchanged with fewer than two.
[[nodiscard]] std::string StripQuotes(std::string_view text);

} // namespace engine
