/*
 * Converts GBK text to the UTF-8 that SDL's clipboard holds, and back again on reading.
 */
#include "host/media/Clipboard.h"

#include "host/GbkEncode.h"
#include "host/GbkText.h"

#include <SDL2/SDL.h>

namespace host
{

bool SetClipboardText(std::string_view text)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    return SDL_SetClipboardText(GbkToUtf8(text).c_str()) == 0;
}

std::string GetClipboardText()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return {};
    char* pText = SDL_GetClipboardText();
    if (pText == nullptr)
        return {};
    std::string out = Utf8ToGbk(pText);
    // The caller owns SDL's copy, so it is freed here, after the conversion has read it.
    SDL_free(pText);
    return out;
}

} // namespace host
