#include "host/media/HostWindow.h"

// Apart from the rest of the window: SDL's window-system header brings X11's macros along.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace host
{

u64 HostWindow::GetX11WindowId() const
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (m_pWindow == nullptr || SDL_GetWindowWMInfo(static_cast<SDL_Window*>(m_pWindow), &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11)
        return 0;
    return static_cast<u64>(info.info.x11.window);
}

} // namespace host
