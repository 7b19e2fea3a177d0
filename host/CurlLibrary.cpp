#include "host/CurlLibrary.h"

#include <dlfcn.h>
#include <mutex>

namespace host
{

namespace
{

// The name the library's interface version goes by on the system.
constexpr const char* CURL_SONAME = "libcurl.so.4";

template <typename Function>
bool Resolve(void* pLibrary, const char* pszName, Function& pfn)
{
    pfn = reinterpret_cast<Function>(dlsym(pLibrary, pszName));
    return pfn != nullptr;
}

// Kept loaded for the rest of the process: transfers may still run on other threads at exit.
bool Load(CurlLibrary& curl)
{
    void* pLibrary = dlopen(CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (pLibrary == nullptr)
        return false;
    decltype(&curl_global_init) pfnGlobalInit = nullptr;
    const bool bResolved = Resolve(pLibrary, "curl_global_init", pfnGlobalInit) &&
                           Resolve(pLibrary, "curl_easy_init", curl.pfnEasyInit) &&
                           Resolve(pLibrary, "curl_easy_setopt", curl.pfnEasySetopt) &&
                           Resolve(pLibrary, "curl_easy_perform", curl.pfnEasyPerform) &&
                           Resolve(pLibrary, "curl_easy_cleanup", curl.pfnEasyCleanup) &&
                           Resolve(pLibrary, "curl_free", curl.pfnFree) &&
                           Resolve(pLibrary, "curl_url", curl.pfnUrl) &&
                           Resolve(pLibrary, "curl_url_cleanup", curl.pfnUrlCleanup) &&
                           Resolve(pLibrary, "curl_url_get", curl.pfnUrlGet) &&
                           Resolve(pLibrary, "curl_url_set", curl.pfnUrlSet);
    return bResolved && pfnGlobalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

} // namespace

const CurlLibrary* GetCurlLibrary()
{
    static std::once_flag s_once;
    static CurlLibrary s_curl;
    static bool s_bLoaded = false;
    std::call_once(s_once, [] { s_bLoaded = Load(s_curl); });
    return s_bLoaded ? &s_curl : nullptr;
}

} // namespace host
