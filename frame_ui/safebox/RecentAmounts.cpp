/*
 * Keeps a short list of amounts in one ini value such as "50|200|". Load replaces the list in
 * memory with the parsed value and remembers the file and key; Add changes the list and writes all
 * of it back there, so Load has to come first. ReadAmountText does the number parsing for each
 * stored field.
 */
#include "frame_ui/safebox/RecentAmounts.h"

#include "host/Profile.h"
#include "host/TextFormat.h"
#include "platform/comm/CommUtils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

i32 ReadAmountText(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool bNegative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        bNegative = text[i++] == '-';
    i64 nValue = 0;
    // One above the i32 maximum, so that -2147483648 can still be reached. Capping at every digit
    // keeps the i64 from overflowing: "99999999999" stops at 2147483648 and is clamped to
    // 2147483647 at the end.
    constexpr i64 LIMIT = static_cast<i64>(std::numeric_limits<i32>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        nValue = std::min(nValue * 10 + (text[i] - '0'), LIMIT);
    if (bNegative)
        nValue = -nValue;
    return static_cast<i32>(
        std::clamp<i64>(nValue, std::numeric_limits<i32>::min(), std::numeric_limits<i32>::max()));
}

std::vector<i32> ParseRecentAmounts(std::string_view text)
{
    std::vector<i32> amounts;
    std::array<char, CRecentAmounts::BUFFER_SIZE> buffer{};
    // One byte is held back so the zero-filled buffer always ends in a terminator, which the view
    // itself need not have.
    const std::size_t nLength = std::min(text.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), text.data(), nLength);
    if (buffer[0] == '\0')
        return amounts;
    std::array<char*, CRecentAmounts::MAX_FIELDS> fields{};
    const int nCount = SplitPipeFields(buffer.data(), fields.data(), CRecentAmounts::MAX_FIELDS, nullptr);
    for (int i = 0; i < nCount && i < CRecentAmounts::MAX_FIELDS; ++i)
    {
        if (fields[static_cast<std::size_t>(i)] == nullptr)
            continue;
        if (const i32 nAmount = ReadAmountText(fields[static_cast<std::size_t>(i)]); nAmount != 0)
            amounts.push_back(nAmount);
    }
    return amounts;
}

std::string FormatRecentAmounts(const std::vector<i32>& amounts)
{
    std::string text;
    for (const i32 nAmount : amounts)
        text += host::FormatText("%d|", nAmount);
    return text;
}

void CRecentAmounts::Load(std::string_view file, std::string_view key)
{
    m_file = file;
    m_key = key;
    m_amounts = ParseRecentAmounts(host::GetProfileString(SECTION, m_key, "", m_file));
}

CRecentAmounts::AddResult CRecentAmounts::Add(i32 nAmount)
{
    if (std::find(m_amounts.begin(), m_amounts.end(), nAmount) != m_amounts.end())
        return AddResult::AlreadyListed;
    // One goes out for one coming in, so a loaded list of eight stays at eight.
    if (m_amounts.size() >= MAX_KEPT)
        m_amounts.erase(m_amounts.begin());
    m_amounts.push_back(nAmount);
    return host::WriteProfileString(SECTION, m_key, FormatRecentAmounts(m_amounts), m_file)
               ? AddResult::Written
               : AddResult::WriteFailed;
}
