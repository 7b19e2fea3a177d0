/*
 * Formats in two passes: the first only measures, the second writes. An empty or failed
 * measurement gives an empty string.
 */
#include "host/TextFormat.h"

#include <cstdarg>
#include <cstdio>

namespace host
{

std::string FormatText(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    va_list measure;
    va_copy(measure, args);
    const int nLength = std::vsnprintf(nullptr, 0, pszFormat, measure);
    va_end(measure);
    std::string text;
    if (nLength > 0)
    {
        // One extra byte for the terminating NUL, dropped below: "abc" takes 4, then shrinks to 3.
        text.resize(static_cast<std::size_t>(nLength) + 1);
        std::vsnprintf(text.data(), text.size(), pszFormat, args);
        text.pop_back();
    }
    va_end(args);
    return text;
}

} // namespace host
