#pragma once

#include <curl/curl.h>

namespace host
{

// The parts of libcurl the transfers use, reached through the library loaded at the first
// transfer rather than with the program: it and the TLS, Kerberos and directory libraries it
// brings are a fair share of what a start would load, and a table needs none of them to show.
struct CurlLibrary
{
    decltype(&curl_easy_init) pfnEasyInit = nullptr;
    decltype(&curl_easy_setopt) pfnEasySetopt = nullptr;
    decltype(&curl_easy_perform) pfnEasyPerform = nullptr;
    decltype(&curl_easy_cleanup) pfnEasyCleanup = nullptr;
    decltype(&curl_free) pfnFree = nullptr;
    decltype(&curl_url) pfnUrl = nullptr;
    decltype(&curl_url_cleanup) pfnUrlCleanup = nullptr;
    decltype(&curl_url_get) pfnUrlGet = nullptr;
    decltype(&curl_url_set) pfnUrlSet = nullptr;
};

// The library, loaded and started once for the process (any thread); null when it is not on the
// system or does not start, and transfers then fail as they would without a network.
[[nodiscard]] const CurlLibrary* GetCurlLibrary();

} // namespace host
