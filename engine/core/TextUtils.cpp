/*
 * Turns a millisecond count into clock text and cuts GBK text to a byte limit; neither function
 * keeps state between calls.
 */
#include "engine/core/TextUtils.h"

#include "engine/core/FileNames.h"

#include <algorithm>
#include <cstdio>

namespace engine
{

std::string FormatDuration(u32 nMilliseconds)
{
    char text[32] = {};
    const unsigned nSeconds = nMilliseconds / 1000 % 60;
    // Exactly 3600000 still reads "60:00", while 3600001 reads "01:00:00"; fractions of a second
    // are dropped.
    if (nMilliseconds <= 3600000)
        std::snprintf(text, sizeof text, "%02u:%02u", nMilliseconds / 60000, nSeconds);
    else
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", nMilliseconds / 3600000,
                      nMilliseconds / 60000 % 60, nSeconds);
    return text;
}

std::string TruncateMbcs(std::string_view text, int nMax)
{
    const int nLength = static_cast<int>(text.size());
    if (nLength <= nMax)
        return std::string(text);
    if (nLength <= 4)
        return {};
    int nPos = 0;
    // Steps over whole characters, so the walk stops at nMax - 4 or, after a two-byte character,
    // one further: nMax 10 stops at 6 or 7, and each ending below then gives 9 bytes.
    while (nPos < nMax - 4)
        nPos += IsGbkLeadByte(text[static_cast<std::size_t>(nPos)]) ? 2 : 1;
    std::string result(text.substr(0, static_cast<std::size_t>(std::max(nPos, 0))));
    if (nPos == nMax - 4)
    {
        const char ch = text[static_cast<std::size_t>(nPos)];
        if (IsGbkLeadByte(ch))
            result.append(text.substr(static_cast<std::size_t>(nPos), 2)).append(".");
        else
            result.append(1, ch).append("..");
        return result;
    }
    if (nPos == nMax - 3)
        return result.append("..");
    return {};
}

} // namespace engine
