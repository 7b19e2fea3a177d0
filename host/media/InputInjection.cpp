/*
 * Queues synthetic mouse, wheel, key and text input by filling SDL events by hand and pushing them
 * onto SDL's own event queue. Each function starts from a zeroed event, stamps it with the target
 * window's id and pushes it; SDL copies the event, so the local may go out of scope. Keys need one
 * step more: SDL's global modifier state is updated before the event is built, because pushing an
 * event does not change it.
 */
#include "host/media/InputInjection.h"

#include "host/media/HostWindow.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstring>
#include <string>

namespace host
{

namespace
{

u8 ToSdlButton(MouseButton button)
{
    switch (button)
    {
    case MouseButton::Right:
        return SDL_BUTTON_RIGHT;
    case MouseButton::Middle:
        return SDL_BUTTON_MIDDLE;
    case MouseButton::Left:
        break;
    }
    return SDL_BUTTON_LEFT;
}

// The modifier bit a key sets while it is held; KMOD_NONE for other keys.
SDL_Keymod ModifierOf(SDL_Keycode key)
{
    // The left and right keys have separate bits, so releasing one Shift leaves the other's bit
    // set.
    switch (key)
    {
    case SDLK_LCTRL:
        return KMOD_LCTRL;
    case SDLK_RCTRL:
        return KMOD_RCTRL;
    case SDLK_LSHIFT:
        return KMOD_LSHIFT;
    case SDLK_RSHIFT:
        return KMOD_RSHIFT;
    case SDLK_LALT:
        return KMOD_LALT;
    case SDLK_RALT:
        return KMOD_RALT;
    default:
        return KMOD_NONE;
    }
}

} // namespace

void InjectMouseMove(const HostWindow& window, i32 x, i32 y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window.GetWindowSystemId();
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

void InjectMouseButton(const HostWindow& window, MouseButton button, bool bDown, i32 x, i32 y, u8 nClicks)
{
    SDL_Event event{};
    event.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = window.GetWindowSystemId();
    event.button.button = ToSdlButton(button);
    event.button.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = nClicks;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void InjectWheel(const HostWindow& window, i32 nNotches)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = window.GetWindowSystemId();
    event.wheel.y = nNotches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

void InjectKey(const HostWindow& window, std::string_view keyName, bool bDown)
{
    // SDL needs a terminated string, which a string_view does not promise.
    const std::string name(keyName);
    SDL_Event event{};
    event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = window.GetWindowSystemId();
    event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    // A name SDL does not know gives SDLK_UNKNOWN, and the event is still queued with it.
    event.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    const int nModifier = ModifierOf(event.key.keysym.sym);
    if (nModifier != KMOD_NONE)
    {
        const int nState = SDL_GetModState();
        // Done before the state is read back below, so pressing "Left Ctrl" carries KMOD_LCTRL in
        // its own event and releasing it does not.
        SDL_SetModState(static_cast<SDL_Keymod>(bDown ? nState | nModifier : nState & ~nModifier));
    }
    event.key.keysym.mod = static_cast<Uint16>(SDL_GetModState());
    SDL_PushEvent(&event);
}

void InjectText(const HostWindow& window, std::string_view utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = window.GetWindowSystemId();
    // One byte is kept back: the event is zeroed, so the text stays terminated even when it is cut
    // to fit.
    const std::size_t nLength = std::min(utf8.size(), sizeof(event.text.text) - 1);
    std::memcpy(event.text.text, utf8.data(), nLength);
    SDL_PushEvent(&event);
}

} // namespace host
