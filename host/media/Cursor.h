#pragma once

#include "host/Types.h"

#include <span>
#include <string_view>

namespace host
{

// A mouse cursor: its shape, and the window system's cursor where the driver draws one (SDL's
// offscreen driver draws none, so there a cursor is its shape alone). System cursors live until
// the process ends; a cursor made from a file or bytes lives until DestroyCursor.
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

// The system's numbers of its cursors: 32512 arrow, 32513 I-beam, 32514 wait, 32515 cross,
// 32644 and 32645 the horizontal and vertical sizes, 32646 size-all, 32648 no, 32649 hand.
// False for any other number.
[[nodiscard]] bool SystemCursorFromId(u32 nId, SystemCursor& out);

// The size of a cursor's image and its hot spot.
struct CursorShape
{
    int nWidth = 0;
    int nHeight = 0;
    int nHotX = 0;
    int nHotY = 0;
};

// Null without a window system.
[[nodiscard]] CursorHandle LoadSystemCursor(SystemCursor cursor);
// The system cursor of that number; null for a number that names none.
[[nodiscard]] CursorHandle LoadSystemCursorById(u32 nId);
// A cursor from an image file: .cur (which keeps its hot spot), .ani (its first frame, with that
// frame's hot spot: the window system's cursors do not animate), .ico, .png or .bmp, the others
// pointing at their top-left corner; null when the file cannot be read or decoded.
[[nodiscard]] CursorHandle LoadCursorFromFile(std::string_view systemPath);
// The same from bytes in memory; the type is the file's extension without its dot.
[[nodiscard]] CursorHandle LoadCursorFromMemory(std::span<const u8> data, std::string_view type);
// Frees a cursor made from a file or bytes; a system cursor or null is left alone. When it is
// the cursor shown, the window system's default cursor shows until another is set.
void DestroyCursor(CursorHandle cursor);
// False for a null cursor.
[[nodiscard]] bool GetCursorShape(CursorHandle cursor, CursorShape& out);

// The hot spot of a .cur file's first image, or of an .ani file's first frame; 0, 0 for bytes
// that are neither.
void ReadCursorHotSpot(std::span<const u8> file, int& nX, int& nY);
// The first frame of an animated cursor (a RIFF "ACON" file): the bytes of its first "icon"
// chunk, an icon or cursor file of its own. False, with the frame empty, when the file is no
// such cursor or one of its lengths reaches past what holds it.
[[nodiscard]] bool FindFirstAniFrame(std::span<const u8> file, std::span<const u8>& frame);

// Shows the cursor over the windows; a null cursor changes nothing.
void SetCursor(CursorHandle cursor);
[[nodiscard]] CursorHandle GetCurrentCursor();
// Changes the display count (shown while it is 0 or more) and answers the new count.
int ShowCursor(bool bShow);

// The UI thread's wait cursor, from BeginWaitCursor to the matching EndWaitCursor (they nest):
// shown once one of host's blocking waits on that thread outlasts its first slice, so that a wait
// too short to see shows none and makes none (the window system's first cursor takes
// milliseconds); the cursor before it is back at the end.
void BeginWaitCursor();
void EndWaitCursor();
// From the UI thread's blocking waits, between their slices.
void ShowPendingWaitCursor();

} // namespace host
