#include "host/media/HostWindow.h"

// Apart from the rest of the window: SDL's window-system header brings X11's macros along.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <array>

namespace host
{

namespace
{

// The window's display and X11 id; false off X11.
[[nodiscard]] bool GetX11Info(void* pWindow, SDL_SysWMinfo& info)
{
    SDL_VERSION(&info.version);
    return pWindow != nullptr && SDL_GetWindowWMInfo(static_cast<SDL_Window*>(pWindow), &info) == SDL_TRUE &&
           info.subsystem == SDL_SYSWM_X11;
}

} // namespace

u64 HostWindow::GetX11WindowId() const
{
    SDL_SysWMinfo info;
    if (!GetX11Info(m_pWindow, info))
        return 0;
    return static_cast<u64>(info.info.x11.window);
}

void HostWindow::SetX11Names(const std::string& utf8Title)
{
    SDL_SysWMinfo info;
    if (!GetX11Info(m_pWindow, info))
        return;
    // SDL writes the old names as Latin-1 text in the locale's bytes, which no Chinese title
    // survives; as UTF-8 text they read as the window's newer names do.
    Display* pDisplay = info.info.x11.display;
    const Atom nUtf8 = XInternAtom(pDisplay, "UTF8_STRING", False);
    for (const char* pszName : {"WM_NAME", "WM_ICON_NAME"})
        XChangeProperty(pDisplay, info.info.x11.window, XInternAtom(pDisplay, pszName, False), nUtf8, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(utf8Title.data()),
                        static_cast<int>(utf8Title.size()));
    XFlush(pDisplay);
}

X11Property HostWindow::GetX11Property(std::string_view name) const
{
    X11Property property;
    SDL_SysWMinfo info;
    if (!GetX11Info(m_pWindow, info))
        return property;
    Display* pDisplay = info.info.x11.display;
    XSync(pDisplay, False);
    Atom nType = 0;
    int nFormat = 0;
    unsigned long nItems = 0;
    unsigned long nAfter = 0;
    unsigned char* pData = nullptr;
    const std::string key(name);
    if (XGetWindowProperty(pDisplay, info.info.x11.window, XInternAtom(pDisplay, key.c_str(), False), 0, 4096,
                           False, AnyPropertyType, &nType, &nFormat, &nItems, &nAfter, &pData) != Success)
        return property;
    if (nType != 0)
    {
        char* pszType = XGetAtomName(pDisplay, nType);
        property.type = pszType != nullptr ? pszType : "";
        XFree(pszType);
    }
    if (pData != nullptr && nFormat == 8)
        property.bytes.assign(reinterpret_cast<const char*>(pData), nItems);
    // Items of format 32 come as longs, whatever a long's size.
    if (pData != nullptr && nFormat == 32)
        for (unsigned long i = 0; i < nItems; ++i)
            property.words.push_back(static_cast<u32>(reinterpret_cast<const long*>(pData)[i]));
    if (pData != nullptr)
        XFree(pData);
    return property;
}

} // namespace host
