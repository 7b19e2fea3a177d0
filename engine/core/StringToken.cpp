/*
 * Splits comma-separated text into strings or tokens, reads whole numbers and strips quotes. Both
 * split functions go through SplitAtCommas, whose pieces are views into the caller's text and are
 * copied into the lists.
 */
#include "engine/core/StringToken.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace engine
{

namespace
{

std::vector<std::string_view> SplitAtCommas(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t nStart = 0;
    for (;;)
    {
        const std::size_t nComma = text.find(',', nStart);
        if (nComma == std::string_view::npos)
            break;
        pieces.push_back(text.substr(nStart, nComma - nStart));
        nStart = nComma + 1;
    }
    // After a final comma nStart equals the size and nothing is added: "a,,b," gives "a", an empty
    // piece and "b".
    if (nStart < text.size())
        pieces.push_back(text.substr(nStart));
    return pieces;
}

} // namespace

int StringToken::ToInt() const
{
    return TextToInt(m_text);
}

int StringToken::ToBool() const
{
    if (m_text == "TRUE")
        return 1;
    if (m_text == "FALSE")
        return 0;
    // Case matters above, so "true" ends here and gives 0.
    return ToInt();
}

int TextToInt(std::string_view text)
{
    // strtol needs a terminator, which a string_view does not promise.
    const std::string copy(text);
    errno = 0;
    const long nValue = std::strtol(copy.c_str(), nullptr, 10);
    // The two tests matter where long is wider than int; elsewhere strtol has already saturated.
    if (nValue > INT_MAX)
        return INT_MAX;
    if (nValue < INT_MIN)
        return INT_MIN;
    return static_cast<int>(nValue);
}

std::size_t SplitCommaList(std::string_view text, std::vector<std::string>& list)
{
    // Callers read 0 as "no pieces", whatever the list held before.
    if (text.empty())
        return 0;
    for (const std::string_view piece : SplitAtCommas(text))
        list.emplace_back(piece);
    // This is the whole list's length: 2 pieces added to a list of 3 return 5.
    return list.size();
}

std::size_t SplitTokens(std::string_view text, std::vector<StringToken>& tokens)
{
    if (text.empty())
        return 0;
    for (const std::string_view piece : SplitAtCommas(text))
        tokens.emplace_back(std::string(piece), StringToken::TOKEN_TYPE_TEXT, u8{0});
    return tokens.size();
}

std::string StripQuotes(std::string_view text)
{
    const std::size_t nFirst = text.find('"');
    const std::size_t nLast = text.rfind('"');
    // A single quote is found by both searches at the same place.
    if (nFirst == std::string_view::npos || nFirst == nLast)
        return std::string(text);
    return std::string(text.substr(nFirst + 1, nLast - nFirst - 1));
}

} // namespace engine
