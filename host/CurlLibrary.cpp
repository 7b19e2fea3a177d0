/*
 * Opens libcurl by its soname and looks up by name each function that CurlLibrary holds.
 * GetCurlLibrary passes Load to LoadLibraryOnce, and Load answers false if opening, a lookup or
 * the global start fails.
 */
#include "host/CurlLibrary.h"

#include "host/SharedLibrary.h"

namespace host
{

namespace
{

// The name the library's interface version goes by on the system.
constexpr const char* CURL_SONAME = "libcurl.so.4";

bool Load(CurlLibrary& curl)
{
    void* pLibrary = OpenLibrary(CURL_SONAME);
    if (pLibrary == nullptr)
        return false;
    // Needed only for the start below, so it stays out of the table.
    decltype(&curl_global_init) pfnGlobalInit = nullptr;
    // The chain stops at the first name that does not resolve, leaving the later pointers as they
    // were.
    const bool bResolved = ResolveFunction(pLibrary, "curl_global_init", pfnGlobalInit) &&
                           ResolveFunction(pLibrary, "curl_easy_init", curl.pfnEasyInit) &&
                           ResolveFunction(pLibrary, "curl_easy_setopt", curl.pfnEasySetopt) &&
                           ResolveFunction(pLibrary, "curl_easy_perform", curl.pfnEasyPerform) &&
                           ResolveFunction(pLibrary, "curl_easy_cleanup", curl.pfnEasyCleanup) &&
                           ResolveFunction(pLibrary, "curl_free", curl.pfnFree) &&
                           ResolveFunction(pLibrary, "curl_url", curl.pfnUrl) &&
                           ResolveFunction(pLibrary, "curl_url_cleanup", curl.pfnUrlCleanup) &&
                           ResolveFunction(pLibrary, "curl_url_get", curl.pfnUrlGet) &&
                           ResolveFunction(pLibrary, "curl_url_set", curl.pfnUrlSet);
    // The start is called only when all names resolved, as its pointer may otherwise still be
    // null.
    return bResolved && pfnGlobalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

} // namespace

const CurlLibrary* GetCurlLibrary()
{
    return LoadLibraryOnce<CurlLibrary>(Load);
}

} // namespace host
