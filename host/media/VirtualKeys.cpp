/*
 * Translates SDL key codes into Windows virtual-key codes and tells whether a virtual key is held.
 * KeyCodeToVirtualKey works out contiguous runs of keys by offset and looks the others up in a
 * table. IsKeyDown goes the other way by translating each held key and comparing, so both share
 * one mapping.
 */
#include "host/media/VirtualKeys.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_keycode.h>

namespace host
{

namespace
{

struct KeyPair
{
    i32 key;
    u32 vk;
};

// Keys with no run to compute from. Several keys share one virtual key, such as both Shift keys,
// so a row leads from key to virtual key and not uniquely back.
constexpr KeyPair KEY_TABLE[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

} // namespace

u32 KeyCodeToVirtualKey(i32 nKeyCode)
{
    // SDL names letter keys by their lower-case character, Windows by the upper-case one: SDLK_c
    // gives 'A' + 2, which is 'C'.
    if (nKeyCode >= SDLK_a && nKeyCode <= SDLK_z)
        return static_cast<u32>('A' + (nKeyCode - SDLK_a));
    if (nKeyCode >= SDLK_0 && nKeyCode <= SDLK_9)
        return static_cast<u32>('0' + (nKeyCode - SDLK_0));
    if (nKeyCode >= SDLK_F1 && nKeyCode <= SDLK_F12)
        return VK_F1 + static_cast<u32>(nKeyCode - SDLK_F1);
    // SDL places keypad 0 after keypad 9, so it has its own test below. Keypad 3 gives 0x60 + 1 +
    // 2 = 0x63.
    if (nKeyCode >= SDLK_KP_1 && nKeyCode <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + static_cast<u32>(nKeyCode - SDLK_KP_1);
    if (nKeyCode == SDLK_KP_0)
        return VK_NUMPAD0;
    for (const KeyPair& pair : KEY_TABLE)
    {
        if (pair.key == nKeyCode)
            return pair.vk;
    }
    return 0;
}

bool IsKeyDown(u32 nVirtualKey)
{
    const SDL_Keymod modifiers = SDL_GetModState();
    // These three stand for the left or the right key alike, and each mask covers both sides.
    switch (nVirtualKey)
    {
    case VK_SHIFT:
        return (modifiers & KMOD_SHIFT) != 0;
    case VK_CONTROL:
        return (modifiers & KMOD_CTRL) != 0;
    case VK_MENU:
        return (modifiers & KMOD_ALT) != 0;
    default:
        break;
    }
    int nCount = 0;
    const Uint8* pState = SDL_GetKeyboardState(&nCount);
    // The state array is indexed by physical key, so each held one passes through the current
    // keyboard layout before it is compared.
    for (int nScancode = 0; pState != nullptr && nScancode < nCount; ++nScancode)
    {
        if (pState[nScancode] != 0 &&
            KeyCodeToVirtualKey(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(nScancode))) == nVirtualKey)
            return true;
    }
    return false;
}

} // namespace host
