#pragma once

#include "host/Types.h"

#include <span>
#include <string>
#include <string_view>

// The parts of a web address the host filter judges.
struct WebUrlParts
{
    std::string host; // lower-cased, without user info or port
    u16 nPort = 0;    // the written port, else the scheme's default
    bool bSecure = false;
};

// Splits an http:// or https:// address (scheme in any case): the authority ends at the first
// '/', '?', '#' or '\\', user info up to its last '@' is dropped, a ':' ends the host and
// starts a port of 1-5 digits. False, with the parts cleared, for any other scheme, an empty
// host or a bad port.
[[nodiscard]] bool SplitWebUrl(std::string_view url, WebUrlParts& parts);

// Whether the list allows the address: "about:blank" always; an address that does not split,
// or an empty list, never; else the host with the address's port is looked up as it stands,
// without its first label, then as its last two labels (a single-label host only as it
// stands). A listed "host:port" matches that port, a bare listed host the scheme's default.
[[nodiscard]] bool IsUrlAllowedByHosts(std::string_view url, std::span<const std::string> hosts);

// The same with the list read fresh from the enciphered file at listPath, under the
// [CRYPT] HostListKey of the game ini at iniPath.
[[nodiscard]] bool IsUrlAllowedByList(std::string_view url, std::string_view listPath,
                                      std::string_view iniPath);
