/*
 * Reaches past SDL to the X server for what a window needs there: its id, its older name
 * properties, a shared frame buffer, and reading back its pixels and properties. Each method first
 * asks GetX11Info for SDL's display connection and window id, and off X11 returns an empty result
 * or does nothing. The display belongs to SDL, so it is used here but never closed.
 */
#include "host/media/HostWindow.h"
#include "host/media/PixelSection.h"
#include "host/media/X11Framebuffer.h"

// Apart from the rest of the window: SDL's window-system header brings X11's macros along.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>
#include <array>
#include <cstring>

namespace host
{

namespace
{

// The window's display and X11 id; false off X11.
[[nodiscard]] bool GetX11Info(void* pWindow, SDL_SysWMinfo& info)
{
    // SDL compares this version with its own before it fills the struct, so it must be set before
    // the call below.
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
    // Xlib queues requests; this sends them now without waiting for the server's answer.
    XFlush(pDisplay);
}

std::unique_ptr<X11Framebuffer> HostWindow::CreateX11Framebuffer(i32 nWidth, i32 nHeight) const
{
    SDL_SysWMinfo info;
    if (!GetX11Info(m_pWindow, info))
        return nullptr;
    return X11Framebuffer::Create(info.info.x11.display, static_cast<u64>(info.info.x11.window), nWidth,
                                  nHeight);
}

bool HostWindow::ReadX11Pixels(PixelSection& out) const
{
    SDL_SysWMinfo info;
    if (!GetX11Info(m_pWindow, info))
        return false;
    Display* pDisplay = info.info.x11.display;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(pDisplay, info.info.x11.window, &attributes) == 0)
        return false;
    XImage* pImage = XGetImage(pDisplay, info.info.x11.window, 0, 0, static_cast<unsigned>(attributes.width),
                               static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (pImage == nullptr)
        return false;
    // Rows are copied unconverted, so only 4-byte pixels are accepted; with another layout, out is
    // not resized. A failed read still goes on to free the image.
    const bool bRead = pImage->bits_per_pixel == 32 && out.Resize(attributes.width, attributes.height);
    // The server may pad its rows while the section's are packed, so each row has its own two
    // offsets: at width 3, row 2 is written at byte 24 but read at 2 * bytes_per_line.
    for (i32 y = 0; bRead && y < attributes.height; ++y)
        std::memcpy(out.GetPixels() + static_cast<std::size_t>(y) * attributes.width * 4,
                    pImage->data + static_cast<std::size_t>(y) * pImage->bytes_per_line,
                    static_cast<std::size_t>(attributes.width) * 4);
    XDestroyImage(pImage);
    return bRead;
}

X11Property HostWindow::GetX11Property(std::string_view name) const
{
    X11Property property;
    SDL_SysWMinfo info;
    if (!GetX11Info(m_pWindow, info))
        return property;
    Display* pDisplay = info.info.x11.display;
    // Waits until the server has handled the requests queued before, so that the property read is
    // current.
    XSync(pDisplay, False);
    Atom nType = 0;
    int nFormat = 0;
    unsigned long nItems = 0;
    unsigned long nAfter = 0;
    unsigned char* pData = nullptr;
    // Xlib needs a terminated string, which a string_view does not promise.
    const std::string key(name);
    // The length counts 32-bit units, so at most 4096 * 4 = 16384 bytes are fetched.
    if (XGetWindowProperty(pDisplay, info.info.x11.window, XInternAtom(pDisplay, key.c_str(), False), 0, 4096,
                           False, AnyPropertyType, &nType, &nFormat, &nItems, &nAfter, &pData) != Success)
        return property;
    // A missing property also counts as Success, with type 0, and leaves the result empty.
    if (nType != 0)
    {
        char* pszType = XGetAtomName(pDisplay, nType);
        property.type = pszType != nullptr ? pszType : "";
        XFree(pszType);
    }
    // Format 8 makes nItems a byte count; a property of format 16 yields its type alone.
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
