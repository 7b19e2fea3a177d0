#include "host/media/Cursor.h"

#include "host/ByteReader.h"
#include "host/Files.h"
#include "host/Paths.h"
#include "host/media/ImageDecoder.h"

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

// The one decoder of each image type a cursor comes in, and the checks of the image decoder its
// bytes pass first: bytes of another kind are refused, not guessed at (the library's guess runs
// decoders the file never asked for).
struct CursorLoader
{
    std::string_view type;
    ImageFormat format = ImageFormat::Bmp;
    SDL_Surface* (*load)(SDL_RWops*) = nullptr;
};

const CursorLoader* CursorLoaderOf(std::string_view type)
{
    static const CursorLoader LOADERS[] = {{"cur", ImageFormat::Ico, IMG_LoadCUR_RW},
                                           {"ico", ImageFormat::Ico, IMG_LoadICO_RW},
                                           {"png", ImageFormat::Png, IMG_LoadPNG_RW},
                                           {"bmp", ImageFormat::Bmp, IMG_LoadBMP_RW}};
    for (const CursorLoader& loader : LOADERS)
    {
        if (EqualsNoCase(type, loader.type))
            return &loader;
    }
    return nullptr;
}

} // namespace

// The directory of a .cur file is an icon's: reserved, type 2, count, then 16-byte entries. The
// first entry holds the hot spot where an icon keeps its planes and bit count.
void ReadCursorHotSpot(std::span<const u8> file, int& nX, int& nY)
{
    nX = 0;
    nY = 0;
    constexpr u16 CURSOR_FILE_TYPE = 2;
    constexpr std::size_t ENTRY_HOTSPOT = 6 + 4;
    host::ByteReader reader(file);
    u16 nType = 0;
    u16 nHotX = 0;
    u16 nHotY = 0;
    if (!reader.Skip(2) || !reader.ReadU16(nType) || nType != CURSOR_FILE_TYPE ||
        !reader.Seek(ENTRY_HOTSPOT) || !reader.ReadU16(nHotX) || !reader.ReadU16(nHotY))
        return;
    nX = nHotX;
    nY = nHotY;
}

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

CursorHandle LoadCursorFromMemory(std::span<const u8> data, std::string_view type)
{
    const CursorLoader* pLoader = CursorLoaderOf(type);
    std::string error;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || pLoader == nullptr ||
        !CheckImageHeader(data, pLoader->format, error))
        return nullptr;
    SDL_RWops* pStream = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (pStream == nullptr)
        return nullptr;
    SDL_Surface* pSurface = pLoader->load(pStream);
    SDL_RWclose(pStream);
    if (pSurface == nullptr)
        return nullptr;
    int nHotX = 0;
    int nHotY = 0;
    if (EqualsNoCase(type, "cur"))
        ReadCursorHotSpot(data, nHotX, nHotY);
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
    return LoadCursorFromMemory(data, type);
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
