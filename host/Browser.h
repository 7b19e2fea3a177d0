#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host
{

// The longest address handed to the browser, in bytes.
constexpr std::size_t MAX_BROWSER_URL_LENGTH = 1023;

// Whether the address is one a link may open: http:// or https:// with a host, at most
// MAX_BROWSER_URL_LENGTH bytes of printable ASCII without spaces, quotes or backslashes.
[[nodiscard]] bool IsBrowsableUrl(std::string_view url);

// The address without its query and fragment, for logs: signed links carry the user's sign.
[[nodiscard]] std::string UrlWithoutQuery(std::string_view url);

// Opens the address in the desktop's browser: xdg-open, found on PATH, gets it as its one
// argument (no shell), with its standard streams on /dev/null, and is reaped when it ends
// (StartProgramOnPath). False when the address is refused (logged without its query) or the
// opener cannot be started.
bool OpenUrlInBrowser(std::string_view url);

} // namespace host
