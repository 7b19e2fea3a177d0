// The other yardstick of the client's start: an empty SDL window as any SDL program opens one,
// without the host layer. SDL's video is started, a window of the client's size is shown and
// one black frame goes through SDL's own window surface (its update waits for the X server).
// It asks SDL for the software surface the client asks for too. With QV_STARTUP_MARKS set it
// notes "window-frame" as the client does (host/StartupMarks.h), then ends.
#include "host/StartupMarks.h"
#include "host/media/HostWindow.h"

#include <SDL2/SDL.h>
#include <cstdio>

namespace
{

// The client's window leaves room for a caption above and below it on the screen: the usual
// height the host layer takes before a window has one (only its header is read here, so that
// nothing of the host layer is loaded).
constexpr int CAPTION_HEIGHT = host::ScreenMetrics{}.nCaptionHeight;

} // namespace

int main()
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_DisplayMode mode{};
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0)
    {
        std::fprintf(stderr, "qvsdlwindow: no window system: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* pWindow = SDL_CreateWindow("empty", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, mode.w,
                                           mode.h - 2 * CAPTION_HEIGHT, SDL_WINDOW_SHOWN);
    SDL_Surface* pSurface = pWindow != nullptr ? SDL_GetWindowSurface(pWindow) : nullptr;
    if (pSurface == nullptr)
    {
        std::fprintf(stderr, "qvsdlwindow: no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_PumpEvents();
    SDL_FillRect(pSurface, nullptr, SDL_MapRGB(pSurface->format, 0, 0, 0));
    if (SDL_UpdateWindowSurface(pWindow) != 0)
        return 1;
    host::NoteStartupMark("window-frame");
    SDL_DestroyWindow(pWindow);
    SDL_Quit();
    return 0;
}
