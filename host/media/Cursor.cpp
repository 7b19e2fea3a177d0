#include "host/media/Cursor.h"

#include "host/Files.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <map>
#include <string>
#include <vector>

namespace host
{

namespace
{

int& DisplayCount()
{
    static int nCount = 0;
    return nCount;
}

CursorHandle& CurrentCursor()
{
    static CursorHandle cursor = nullptr;
    return cursor;
}

SDL_SystemCursor ToSdl(SystemCursor cursor)
{
    switch (cursor)
    {
    case SystemCursor::Hand:
        return SDL_SYSTEM_CURSOR_HAND;
    case SystemCursor::IBeam:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case SystemCursor::Wait:
        return SDL_SYSTEM_CURSOR_WAIT;
    case SystemCursor::Cross:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case SystemCursor::SizeAll:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case SystemCursor::SizeWE:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case SystemCursor::SizeNS:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case SystemCursor::No:
        return SDL_SYSTEM_CURSOR_NO;
    case SystemCursor::Arrow:
        break;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

// The first image's hot spot of a .cur file: its directory entry holds it where an icon
// keeps its planes and bit count.
void ReadCurHotSpot(const u8* pData, u32 nSize, int& x, int& y)
{
    x = 0;
    y = 0;
    constexpr u32 ENTRY_HOTSPOT = 6 + 4;
    if (nSize < ENTRY_HOTSPOT + 4 || pData[2] != 2 || pData[3] != 0)
        return;
    x = pData[ENTRY_HOTSPOT] | (pData[ENTRY_HOTSPOT + 1] << 8);
    y = pData[ENTRY_HOTSPOT + 2] | (pData[ENTRY_HOTSPOT + 3] << 8);
}

} // namespace

CursorHandle LoadSystemCursor(SystemCursor cursor)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return nullptr;
    static std::map<SystemCursor, SDL_Cursor*> cache;
    SDL_Cursor*& pCursor = cache[cursor];
    if (pCursor == nullptr)
        pCursor = SDL_CreateSystemCursor(ToSdl(cursor));
    return pCursor;
}

CursorHandle LoadCursorFromMemory(const u8* pData, u32 nSize, std::string_view type)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || pData == nullptr || nSize == 0)
        return nullptr;
    const std::string typeName(type);
    SDL_RWops* pStream = SDL_RWFromConstMem(pData, static_cast<int>(nSize));
    if (pStream == nullptr)
        return nullptr;
    SDL_Surface* pSurface = IMG_LoadTyped_RW(pStream, 1, typeName.c_str());
    if (pSurface == nullptr)
        return nullptr;
    int nHotX = 0;
    int nHotY = 0;
    if (SDL_strcasecmp(typeName.c_str(), "cur") == 0)
        ReadCurHotSpot(pData, nSize, nHotX, nHotY);
    if (nHotX >= pSurface->w || nHotY >= pSurface->h)
    {
        nHotX = 0;
        nHotY = 0;
    }
    SDL_Cursor* pCursor = SDL_CreateColorCursor(pSurface, nHotX, nHotY);
    SDL_FreeSurface(pSurface);
    return pCursor;
}

CursorHandle LoadCursorFromFile(std::string_view systemPath)
{
    std::vector<u8> data;
    if (!ReadWholeFile(systemPath, data) || data.empty())
        return nullptr;
    const std::size_t nDot = systemPath.rfind('.');
    const std::string_view type =
        nDot == std::string_view::npos ? std::string_view() : systemPath.substr(nDot + 1);
    return LoadCursorFromMemory(data.data(), static_cast<u32>(data.size()), type);
}

void SetCursor(CursorHandle cursor)
{
    if (cursor == nullptr || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    CurrentCursor() = cursor;
    SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
}

CursorHandle GetCurrentCursor()
{
    return CurrentCursor();
}

int ShowCursor(bool bShow)
{
    int& nCount = DisplayCount();
    nCount += bShow ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_ShowCursor(nCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return nCount;
}

} // namespace host
