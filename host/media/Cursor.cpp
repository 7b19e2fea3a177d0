#include "host/media/Cursor.h"

#include "host/ByteReader.h"
#include "host/Files.h"
#include "host/Paths.h"
#include "host/media/ImageDecoder.h"
#include "host/media/RiffData.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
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

// The wait cursor asked for (how deeply), and the cursor it replaced once it is shown.
struct WaitCursorState
{
    int nDepth = 0;
    bool bShown = false;
    CursorHandle previous = nullptr;
};

WaitCursorState& WaitCursor()
{
    static WaitCursorState state;
    return state;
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

constexpr u16 CURSOR_FILE_TYPE = 2;

// A cursor as its handle names it; the window system's cursor is null where the driver has none.
struct HostCursor
{
    SDL_Cursor* pSdl = nullptr;
    CursorShape shape;
};

// The cursors made from files and bytes, until DestroyCursor; a handle not found here is none
// of them, so freeing one twice or a system cursor frees nothing.
std::vector<std::unique_ptr<HostCursor>>& MadeCursors()
{
    static std::vector<std::unique_ptr<HostCursor>> cursors;
    return cursors;
}

// The type word of an icon directory: 1 icon, 2 cursor; 0 for bytes too short for one.
u16 IconFileType(std::span<const u8> file)
{
    host::ByteReader reader(file);
    u16 nType = 0;
    if (!reader.Skip(2) || !reader.ReadU16(nType))
        return 0;
    return nType;
}

// The directory of a .cur file is an icon's: reserved, type 2, count, then 16-byte entries. The
// first entry holds the hot spot where an icon keeps its planes and bit count.
void ReadIconHotSpot(std::span<const u8> file, int& nX, int& nY)
{
    nX = 0;
    nY = 0;
    constexpr std::size_t ENTRY_HOTSPOT = 6 + 4;
    host::ByteReader reader(file);
    u16 nHotX = 0;
    u16 nHotY = 0;
    if (IconFileType(file) != CURSOR_FILE_TYPE || !reader.Seek(ENTRY_HOTSPOT) || !reader.ReadU16(nHotX) ||
        !reader.ReadU16(nHotY))
        return;
    nX = nHotX;
    nY = nHotY;
}

// The first "icon" chunk of a "LIST" chunk of type "fram"; false when the list holds none.
[[nodiscard]] bool FindIconInFrameList(std::span<const u8> list, std::span<const u8>& frame, bool& bDamaged)
{
    ByteReader reader(list);
    std::span<const u8> type;
    if (!reader.ReadView(RIFF_ID_SIZE, type) || !HasTagAt(type, 0, "fram"))
        return false;
    while (!reader.IsAtEnd())
    {
        std::span<const u8> id;
        std::span<const u8> body;
        if (!ReadRiffChunk(reader, id, body))
        {
            bDamaged = true;
            return false;
        }
        if (HasTagAt(id, 0, "icon"))
        {
            frame = body;
            return true;
        }
    }
    return false;
}

CursorHandle MakeCursor(SDL_Surface* pSurface, int nHotX, int nHotY)
{
    auto pCursor = std::make_unique<HostCursor>();
    pCursor->shape = {pSurface->w, pSurface->h, nHotX, nHotY};
    pCursor->pSdl = SDL_CreateColorCursor(pSurface, nHotX, nHotY);
    MadeCursors().push_back(std::move(pCursor));
    return MadeCursors().back().get();
}

} // namespace

bool SystemCursorFromId(u32 nId, SystemCursor& out)
{
    struct IdCursor
    {
        u32 nId;
        SystemCursor cursor;
    };
    static constexpr IdCursor IDS[] = {
        {32512, SystemCursor::Arrow},   {32513, SystemCursor::IBeam},  {32514, SystemCursor::Wait},
        {32515, SystemCursor::Cross},   {32644, SystemCursor::SizeWE}, {32645, SystemCursor::SizeNS},
        {32646, SystemCursor::SizeAll}, {32648, SystemCursor::No},     {32649, SystemCursor::Hand},
    };
    for (const IdCursor& entry : IDS)
    {
        if (entry.nId == nId)
        {
            out = entry.cursor;
            return true;
        }
    }
    return false;
}

bool FindFirstAniFrame(std::span<const u8> file, std::span<const u8>& frame)
{
    frame = {};
    ByteReader reader(file);
    std::span<const u8> id;
    std::span<const u8> riff;
    if (!ReadRiffChunk(reader, id, riff) || !HasTagAt(id, 0, "RIFF"))
        return false;
    ByteReader form(riff);
    std::span<const u8> type;
    if (!form.ReadView(RIFF_ID_SIZE, type) || !HasTagAt(type, 0, "ACON"))
        return false;
    while (!form.IsAtEnd())
    {
        std::span<const u8> body;
        if (!ReadRiffChunk(form, id, body))
            return false;
        bool bDamaged = false;
        if (HasTagAt(id, 0, "LIST") && FindIconInFrameList(body, frame, bDamaged))
            return !frame.empty();
        if (bDamaged)
            return false;
    }
    return false;
}

void ReadCursorHotSpot(std::span<const u8> file, int& nX, int& nY)
{
    std::span<const u8> frame;
    ReadIconHotSpot(FindFirstAniFrame(file, frame) ? frame : file, nX, nY);
}

CursorHandle LoadSystemCursor(SystemCursor cursor)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return nullptr;
    static std::map<SystemCursor, std::unique_ptr<HostCursor>> cache;
    std::unique_ptr<HostCursor>& pCursor = cache[cursor];
    if (!pCursor)
    {
        pCursor = std::make_unique<HostCursor>();
        // The arrow is the window system's own, which a window shows unless told otherwise: the
        // first cursor made from the desktop's theme costs the start milliseconds.
        pCursor->pSdl =
            cursor == SystemCursor::Arrow ? SDL_GetDefaultCursor() : SDL_CreateSystemCursor(ToSdl(cursor));
    }
    return pCursor.get();
}

CursorHandle LoadSystemCursorById(u32 nId)
{
    SystemCursor cursor = SystemCursor::Arrow;
    return SystemCursorFromId(nId, cursor) ? LoadSystemCursor(cursor) : nullptr;
}

CursorHandle LoadCursorFromMemory(std::span<const u8> data, std::string_view type)
{
    if (EqualsNoCase(type, "ani"))
    {
        std::span<const u8> frame;
        if (!FindFirstAniFrame(data, frame))
            return nullptr;
        return LoadCursorFromMemory(frame, IconFileType(frame) == CURSOR_FILE_TYPE ? "cur" : "ico");
    }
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
        ReadIconHotSpot(data, nHotX, nHotY);
    if (nHotX >= pSurface->w || nHotY >= pSurface->h)
    {
        nHotX = 0;
        nHotY = 0;
    }
    const CursorHandle cursor = MakeCursor(pSurface, nHotX, nHotY);
    SDL_FreeSurface(pSurface);
    return cursor;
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

void DestroyCursor(CursorHandle cursor)
{
    auto& made = MadeCursors();
    const auto found =
        std::find_if(made.begin(), made.end(), [&](const auto& p) { return p.get() == cursor; });
    if (cursor == nullptr || found == made.end())
        return;
    if (CurrentCursor() == cursor)
        CurrentCursor() = nullptr;
    // Once the video system is gone it has freed its cursors itself.
    if ((*found)->pSdl != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_FreeCursor((*found)->pSdl);
    made.erase(found);
}

bool GetCursorShape(CursorHandle cursor, CursorShape& out)
{
    out = CursorShape{};
    if (cursor == nullptr)
        return false;
    out = static_cast<const HostCursor*>(cursor)->shape;
    return true;
}

void SetCursor(CursorHandle cursor)
{
    if (cursor == nullptr || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    CurrentCursor() = cursor;
    if (SDL_Cursor* pSdl = static_cast<const HostCursor*>(cursor)->pSdl)
        SDL_SetCursor(pSdl);
}

CursorHandle GetCurrentCursor()
{
    return CurrentCursor();
}

void BeginWaitCursor()
{
    ++WaitCursor().nDepth;
}

void EndWaitCursor()
{
    WaitCursorState& state = WaitCursor();
    if (state.nDepth == 0 || --state.nDepth > 0 || !state.bShown)
        return;
    state.bShown = false;
    SetCursor(state.previous != nullptr ? state.previous : LoadSystemCursor(SystemCursor::Arrow));
}

void ShowPendingWaitCursor()
{
    WaitCursorState& state = WaitCursor();
    if (state.nDepth == 0 || state.bShown)
        return;
    const CursorHandle wait = LoadSystemCursor(SystemCursor::Wait);
    if (wait == nullptr)
        return;
    state.previous = GetCurrentCursor();
    SetCursor(wait);
    state.bShown = true;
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
