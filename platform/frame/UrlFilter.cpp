/*
 * Judges whether a web address may be opened, by its host and port against a list of hosts.
 * SplitWebUrl reduces the address to a lower-cased host and a port, and IsUrlAllowedByHosts
 * compares these with the entries, which go through the same SplitHostPort, so both sides take the
 * same form. IsUrlAllowedByList only loads the list before that. Whatever cannot be parsed is
 * refused.
 */
#include "platform/frame/UrlFilter.h"

#include "host/Paths.h"
#include "platform/comm/CryptKeys.h"
#include "platform/comm/HostList.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr std::string_view HTTP_PREFIX = "http://";
constexpr std::string_view HTTPS_PREFIX = "https://";
constexpr u16 HTTP_PORT = 80;
constexpr u16 HTTPS_PORT = 443;
constexpr std::size_t MAX_PORT_DIGITS = 5;
constexpr u32 MAX_PORT = 65535;

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && host::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// A port of 1-5 digits up to 65535; false for anything else.
bool ParsePort(std::string_view text, u16& nPort)
{
    // The length limit also keeps the sum below from overflowing: five digits reach 99999 at most,
    // which the later test against 65535 then refuses.
    if (text.empty() || text.size() > MAX_PORT_DIGITS)
        return false;
    u32 nValue = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        nValue = nValue * 10 + static_cast<u32>(c - '0');
    }
    if (nValue > MAX_PORT)
        return false;
    nPort = static_cast<u16>(nValue);
    return true;
}

// Splits "host[:port]" into its lower-cased host and its port (nDefaultPort when none).
bool SplitHostPort(std::string_view text, u16 nDefaultPort, std::string& hostName, u16& nPort)
{
    nPort = nDefaultPort;
    const std::size_t nColon = text.rfind(':');
    if (nColon != std::string_view::npos)
    {
        // A colon with nothing after it is refused as an empty port; it does not fall back to the
        // default.
        if (!ParsePort(text.substr(nColon + 1), nPort))
            return false;
        text = text.substr(0, nColon);
    }
    if (text.empty())
        return false;
    hostName = host::LowerAscii(text);
    return true;
}

// A bare entry takes the default port of the address's scheme, so it matches port 443 for https
// and 80 for http. An entry that does not split matches nothing.
bool IsListed(std::string_view hostName, u16 nPort, u16 nDefaultPort, std::span<const std::string> hosts)
{
    return std::any_of(hosts.begin(), hosts.end(),
                       [&](const std::string& entry)
                       {
                           std::string listedName;
                           u16 nListedPort = 0;
                           return SplitHostPort(entry, nDefaultPort, listedName, nListedPort) &&
                                  listedName == hostName && nListedPort == nPort;
                       });
}

} // namespace

bool SplitWebUrl(std::string_view url, WebUrlParts& parts)
{
    parts = {};
    // Filled apart from parts, so that a failure halfway leaves the caller's parts cleared.
    WebUrlParts out;
    if (StartsWithNoCase(url, HTTPS_PREFIX))
    {
        out.bSecure = true;
        url.remove_prefix(HTTPS_PREFIX.size());
    }
    else if (StartsWithNoCase(url, HTTP_PREFIX))
        url.remove_prefix(HTTP_PREFIX.size());
    else
        return false;
    // The authority is cut off before the search for '@', so an '@' in the path or query cannot
    // move the host. Without a delimiter the whole rest is the authority.
    std::string_view authority = url.substr(0, url.find_first_of("/?#\\"));
    const std::size_t nAt = authority.rfind('@');
    if (nAt != std::string_view::npos)
        authority.remove_prefix(nAt + 1);
    if (!SplitHostPort(authority, out.bSecure ? HTTPS_PORT : HTTP_PORT, out.host, out.nPort))
        return false;
    parts = std::move(out);
    return true;
}

bool IsUrlAllowedByHosts(std::string_view url, std::span<const std::string> hosts)
{
    if (host::EqualsNoCase(url, "about:blank"))
        return true;
    WebUrlParts parts;
    if (hosts.empty() || !SplitWebUrl(url, parts))
        return false;
    const u16 nDefault = parts.bSecure ? HTTPS_PORT : HTTP_PORT;
    const std::string_view name = parts.host;
    if (IsListed(name, parts.nPort, nDefault, hosts))
        return true;
    const std::size_t nFirstDot = name.find('.');
    if (nFirstDot == std::string_view::npos)
        return false;
    // For a.b.c.d the lookups are a.b.c.d, then b.c.d, then c.d; a listed d alone does not match
    // it.
    if (IsListed(name.substr(nFirstDot + 1), parts.nPort, nDefault, hosts))
        return true;
    const std::size_t nLastDot = name.rfind('.');
    // With the last dot at index 0 there is nothing before it to search, and nLastDot - 1 would
    // wrap round to a search of the whole name.
    const std::size_t nSecondLastDot = nLastDot == 0 ? std::string_view::npos : name.rfind('.', nLastDot - 1);
    const std::string_view lastTwo =
        nSecondLastDot == std::string_view::npos ? name : name.substr(nSecondLastDot + 1);
    return IsListed(lastTwo, parts.nPort, nDefault, hosts);
}

bool IsUrlAllowedByList(std::string_view url, std::string_view listPath, std::string_view iniPath)
{
    // If no hosts are loaded the list stays empty, and only about:blank passes.
    std::vector<std::string> hosts;
    (void)LoadAllowedHosts(listPath, LoadCryptKey(iniPath, CryptKeyKind::HostList), hosts);
    return IsUrlAllowedByHosts(url, hosts);
}
