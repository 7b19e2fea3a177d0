#pragma once

#include "host/Types.h"

#include <span>
#include <string_view>

namespace host
{

// A mouse cursor of the window system; cursors live until the process ends.
using CursorHandle = void*;

enum class SystemCursor
{
    Arrow,
    Hand,
    IBeam,
    Wait,
    Cross,
    SizeAll,
    SizeWE,
    SizeNS,
    No,
};

// Null without a window system.
[[nodiscard]] CursorHandle LoadSystemCursor(SystemCursor cursor);
// A cursor from an image file: .cur (which keeps its hot spot), .ico, .png or .bmp, the others
// pointing at their top-left corner; null when the file cannot be read or decoded.
[[nodiscard]] CursorHandle LoadCursorFromFile(std::string_view systemPath);
// The same from bytes in memory; the type is the file's extension without its dot.
[[nodiscard]] CursorHandle LoadCursorFromMemory(std::span<const u8> data, std::string_view type);
// The hot spot of a .cur file's first image; 0, 0 for bytes that are no cursor file.
void ReadCursorHotSpot(std::span<const u8> file, int& nX, int& nY);
// Shows the cursor over the windows; a null cursor changes nothing.
void SetCursor(CursorHandle cursor);
[[nodiscard]] CursorHandle GetCurrentCursor();
// Changes the display count (shown while it is 0 or more) and answers the new count.
int ShowCursor(bool bShow);

} // namespace host
