#pragma once

#include <string>
#include <string_view>

// Stand-ins for the rich-text escape and the browser opener until their libraries are merged.
namespace engine
{
[[nodiscard]] inline std::string EscapeRichText(std::string_view text)
{
    return std::string(text);
}
} // namespace engine

namespace host
{
inline bool OpenUrlInBrowser(std::string_view /*url*/)
{
    return false;
}
} // namespace host
