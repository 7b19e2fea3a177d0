#pragma once

#include <dlfcn.h>
#include <optional>

namespace host
{

// A library by the name its interface version goes by on the system, its functions bound at once
// and its symbols kept to itself; null when it is not there.
[[nodiscard]] inline void* OpenLibrary(const char* pszSoname)
{
    return dlopen(pszSoname, RTLD_NOW | RTLD_LOCAL);
}

// A function of a library loaded at run time, by its exported name; false when it has none.
template <typename Function>
[[nodiscard]] bool ResolveFunction(void* pLibrary, const char* pszName, Function& pfn)
{
    pfn = reinterpret_cast<Function>(dlsym(pLibrary, pszName));
    return pfn != nullptr;
}

// A library's table of functions, loaded by `load` once for the process, from whichever thread asks
// first (the others wait for it); null when it could not be. Libraries loaded so stay loaded:
// threads they started may still run at exit.
template <typename Library>
[[nodiscard]] const Library* LoadLibraryOnce(bool (*load)(Library&))
{
    static const std::optional<Library> s_library = [load]() -> std::optional<Library>
    {
        Library library;
        if (!load(library))
            return std::nullopt;
        return library;
    }();
    return s_library ? &*s_library : nullptr;
}

} // namespace host
