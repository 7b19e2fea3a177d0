#include "host/Browser.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace host
{

namespace
{

constexpr const char* OPENER_PROGRAM = "xdg-open";
constexpr const char* NULL_DEVICE = "/dev/null";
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

void ReapInBackground(pid_t nChild)
{
    std::thread(
        [nChild]
        {
            int nStatus = 0;
            while (waitpid(nChild, &nStatus, 0) < 0 && errno == EINTR)
            {
            }
        })
        .detach();
}

// The standard streams on the null device and no other descriptor of this process.
bool PrepareFileActions(posix_spawn_file_actions_t& actions)
{
    if (posix_spawn_file_actions_init(&actions) != 0)
    {
        return false;
    }
    bool bOk = posix_spawn_file_actions_addopen(&actions, 0, NULL_DEVICE, O_RDONLY, 0) == 0 &&
               posix_spawn_file_actions_addopen(&actions, 1, NULL_DEVICE, O_WRONLY, 0) == 0 &&
               posix_spawn_file_actions_addopen(&actions, 2, NULL_DEVICE, O_WRONLY, 0) == 0;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    bOk = bOk && posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
#endif
    if (!bOk)
    {
        posix_spawn_file_actions_destroy(&actions);
    }
    return bOk;
}

// The child starts with no signal blocked, whatever this thread blocks for its own handling.
bool PrepareAttributes(posix_spawnattr_t& attributes)
{
    if (posix_spawnattr_init(&attributes) != 0)
    {
        return false;
    }
    sigset_t noSignals;
    sigemptyset(&noSignals);
    const bool bOk = posix_spawnattr_setsigmask(&attributes, &noSignals) == 0 &&
                     posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK) == 0;
    if (!bOk)
    {
        posix_spawnattr_destroy(&attributes);
    }
    return bOk;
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
    posix_spawn_file_actions_t actions;
    if (!PrepareFileActions(actions))
    {
        return false;
    }
    posix_spawnattr_t attributes;
    if (!PrepareAttributes(attributes))
    {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    std::string program(OPENER_PROGRAM);
    std::string address(url);
    std::array<char*, 3> argv = {program.data(), address.data(), nullptr};
    pid_t nChild = 0;
    const int nError = posix_spawnp(&nChild, OPENER_PROGRAM, &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (nError != 0)
    {
        std::fprintf(stderr, "browser: %s could not be started (error %d)\n", OPENER_PROGRAM, nError);
        return false;
    }
    ReapInBackground(nChild);
    return true;
}

} // namespace host
