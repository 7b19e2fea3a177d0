#include "host/Browser.h"

#include "host/Process.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace host
{

namespace
{

constexpr const char* OPENER_PROGRAM = "xdg-open";
constexpr std::array<std::string_view, 2> SCHEMES = {"http://", "https://"};
// A refused address in the log is cut to this many bytes.
constexpr std::size_t MAX_LOGGED_LENGTH = 200;

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
    {
        return false;
    }
    return std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b)
                      { return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b); });
}

// Printable ASCII that a browser's command line could never read as anything but the address.
bool IsAllowedUrlByte(char ch)
{
    const auto nByte = static_cast<unsigned char>(ch);
    return nByte > 0x20 && nByte < 0x7F && ch != '"' && ch != '\'' && ch != '`' && ch != '\\';
}

// The host of the authority that follows the scheme: user information and port left out.
std::string_view HostOf(std::string_view rest)
{
    std::string_view authority = rest.substr(0, std::min(rest.find_first_of("/?#"), rest.size()));
    if (const std::size_t nAt = authority.rfind('@'); nAt != std::string_view::npos)
    {
        authority.remove_prefix(nAt + 1);
    }
    if (authority.starts_with('['))
    {
        const std::size_t nClose = authority.find(']');
        return nClose == std::string_view::npos ? std::string_view{} : authority.substr(1, nClose - 1);
    }
    return authority.substr(0, std::min(authority.find(':'), authority.size()));
}

// What the log shows of a refused address: no query, no control bytes, a bounded length.
std::string LoggedForm(std::string_view url)
{
    std::string text = UrlWithoutQuery(url.substr(0, std::min(url.size(), MAX_LOGGED_LENGTH)));
    std::replace_if(
        text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F; },
        '?');
    return text;
}

} // namespace

bool IsBrowsableUrl(std::string_view url)
{
    if (url.empty() || url.size() > MAX_BROWSER_URL_LENGTH ||
        !std::all_of(url.begin(), url.end(), IsAllowedUrlByte))
    {
        return false;
    }
    for (const std::string_view scheme : SCHEMES)
    {
        if (StartsWithNoCase(url, scheme))
        {
            return !HostOf(url.substr(scheme.size())).empty();
        }
    }
    return false;
}

std::string UrlWithoutQuery(std::string_view url)
{
    return std::string(url.substr(0, std::min(url.find_first_of("?#"), url.size())));
}

bool OpenUrlInBrowser(std::string_view url)
{
    if (!IsBrowsableUrl(url))
    {
        std::fprintf(stderr, "browser: refused to open \"%s\"\n", LoggedForm(url).c_str());
        return false;
    }
    const std::string arguments[] = {std::string(url)};
    if (StartProgramOnPath(OPENER_PROGRAM, arguments, StandardStreams::NullDevice) == 0)
    {
        std::fprintf(stderr, "browser: %s could not be started\n", OPENER_PROGRAM);
        return false;
    }
    return true;
}

} // namespace host
