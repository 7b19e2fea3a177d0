/*
 * Cuts and reads GBK byte strings. Both cutting functions walk from the start, because a second
 * byte can also be 0x81 or above and so the last byte alone does not show where a character
 * begins. They return views into the caller's text.
 */
#include "platform/frame/FrameText.h"

#include <cstring>

namespace
{

constexpr u8 GBK_LEAD_MIN = 0x81;

} // namespace

std::string_view CutGbkText(std::string_view text, std::size_t nMaxBytes)
{
    std::size_t nEnd = 0;
    while (nEnd < text.size())
    {
        // A lead byte at the very end counts as one byte and is kept if it fits. With one ASCII
        // byte and two pairs, a limit of 4 yields 3 bytes.
        const bool bPair = static_cast<u8>(text[nEnd]) >= GBK_LEAD_MIN && nEnd + 1 < text.size();
        const std::size_t nNext = nEnd + (bPair ? 2 : 1);
        if (nNext > nMaxBytes)
            break;
        nEnd = nNext;
    }
    return text.substr(0, nEnd);
}

std::string_view WholeGbkText(std::string_view text)
{
    std::size_t nEnd = 0;
    while (nEnd < text.size())
    {
        const bool bLead = static_cast<u8>(text[nEnd]) >= GBK_LEAD_MIN;
        if (bLead && nEnd + 1 == text.size())
            break;
        nEnd += bLead ? 2 : 1;
    }
    return text.substr(0, nEnd);
}

std::string ReadBoundedText(std::span<const u8> bytes)
{
    if (bytes.empty())
        return {};
    const auto* pBegin = reinterpret_cast<const char*>(bytes.data());
    return std::string(pBegin, ::strnlen(pBegin, bytes.size()));
}
