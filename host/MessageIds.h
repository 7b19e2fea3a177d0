#pragma once

#include "host/Types.h"

#include <span>

// Every window and thread message number of the program, each written once. The numbers the
// engine and the frame exchange keep their Windows values; the program's own follow WM_USER.
namespace host
{

constexpr u32 WM_NULL = 0x0000;
constexpr u32 WM_CREATE = 0x0001;
constexpr u32 WM_DESTROY = 0x0002;
constexpr u32 WM_MOVE = 0x0003;
constexpr u32 WM_SIZE = 0x0005;
constexpr u32 WM_SETFOCUS = 0x0007;
constexpr u32 WM_KILLFOCUS = 0x0008;
constexpr u32 WM_PAINT = 0x000F;
constexpr u32 WM_CLOSE = 0x0010;
constexpr u32 WM_QUIT = 0x0012;
constexpr u32 WM_ERASEBKGND = 0x0014;
constexpr u32 WM_SETCURSOR = 0x0020;
constexpr u32 WM_WINDOWPOSCHANGING = 0x0046;
constexpr u32 WM_COPYDATA = 0x004A;
constexpr u32 WM_KEYDOWN = 0x0100;
constexpr u32 WM_KEYUP = 0x0101;
constexpr u32 WM_CHAR = 0x0102;
constexpr u32 WM_TIMER = 0x0113;
constexpr u32 WM_MOUSEMOVE = 0x0200;
constexpr u32 WM_LBUTTONDOWN = 0x0201;
constexpr u32 WM_LBUTTONUP = 0x0202;
constexpr u32 WM_LBUTTONDBLCLK = 0x0203;
constexpr u32 WM_RBUTTONDOWN = 0x0204;
constexpr u32 WM_RBUTTONUP = 0x0205;
constexpr u32 WM_MBUTTONDOWN = 0x0207;
constexpr u32 WM_MBUTTONUP = 0x0208;
constexpr u32 WM_MOUSEWHEEL = 0x020A;
// The notifications of an asynchronous socket on its owner's queue.
constexpr u32 WM_ASYNC_SOCKET_NOTIFY = 0x0373;
constexpr u32 WM_USER = 0x0400;

// CRC worker progress and range, posted to the window that shows them.
constexpr u32 WM_CRC_PROGRESS = WM_USER + 2;
constexpr u32 WM_CRC_RANGE = WM_USER + 6;
// A MIDI song's channel volume changed: wParam the player, lParam volume * 65536 + channel.
constexpr u32 WM_MIDI_VOLUME = WM_USER + 23;
// A message from the server, posted to the owner of a socket: wParam a new MessageContext,
// lParam a new RequestRecord, both the receiver's to free.
constexpr u32 WM_COMM_DATA = WM_USER + 1001;
// Posted to the communication thread: wParam the window it relays WM_COMM_DATA to from now on.
constexpr u32 WM_COMMTHREAD_SET_TARGET = WM_USER + 33101;
// Posted to the communication thread: close the wait window and end.
constexpr u32 WM_COMMTHREAD_QUIT = WM_USER + 33102;
// Posted to the communication thread: wParam a heap copy of the wait window's text (the
// thread frees it) or 0 to hide the text; lParam 0, or the seconds after which it hides itself.
constexpr u32 WM_COMMTHREAD_WAIT_TEXT = WM_USER + 33104;
// To the wait window: wParam a heap copy of the skin ini's path (the window frees it).
constexpr u32 WM_WAITDLG_LOAD_SKIN = WM_USER + 33204;
// Posted to the main window (the start has succeeded): the table screen opens.
constexpr u32 WM_START_OK = WM_USER + 33201;
// To the advert browser's own handle: wParam a link command met during a navigation, which the
// view runs and deletes (released with its release when dropped).
constexpr u32 WM_RUN_URL_COMMAND = WM_USER + 33209;
// To the main window: wParam a chat markup line for the side panel, which only has to live
// while the message is handled.
constexpr u32 WM_ADD_CHAT_TEXT = WM_USER + 33205;
// To the main window: lParam the notice-download job, which the window keeps.
constexpr u32 WM_NOTICE_DOWNLOADED = WM_USER + 33303;
// To the main window: lParam the block of the URL-opening thread, which the window frees.
constexpr u32 WM_URL_OPENED = WM_USER + 33304;
// To the screenshot worker's handle on the UI thread: wParam the written job, which the handle
// frees (released with it when dropped).
constexpr u32 WM_SCREENSHOT_WRITTEN = WM_USER + 33305;
// On a published handle's owner thread: a copy-data record from another process on its way to
// the handle (lParam the hall link's delivery, released with it).
constexpr u32 WM_HALL_LINK_RECORD = WM_USER + 34001;
// To the hall window (its numbers are the hall's): the main window (wParam) of a table game,
// lParam the table; of a match, lParam my user id; a notification to forward; a user's
// details wanted (lParam the user id, answered by copy data of kind 7); a web sign wanted
// (wParam the wait window, lParam the request's token, answered by kind 14).
constexpr u32 WM_HALL_GAME_WINDOW = 0x9105;
constexpr u32 WM_HALL_FORWARD = 0x9107;
constexpr u32 WM_HALL_SHOW_USER_INFO = 0x9108;
constexpr u32 WM_HALL_GET_WEB_SIGN = 0x910C;
constexpr u32 WM_HALL_MATCH_GAME_WINDOW = 0x9118;
// The socket notifications that the worker of a socket receives.
constexpr u32 WM_SOCKET_SELECT = 11025;
// Posted once to a new worker to learn that it takes messages.
constexpr u32 WM_SOCKET_PING = 11026;
// A CRC job's result, posted to its parent: wParam the job handle, lParam the value.
constexpr u32 WM_CRC_DONE = 0xADB1;

// Every number above; a new message joins this list, so that the check below sees it.
inline constexpr u32 MESSAGE_IDS[] = {WM_NULL,
                                      WM_CREATE,
                                      WM_DESTROY,
                                      WM_MOVE,
                                      WM_SIZE,
                                      WM_SETFOCUS,
                                      WM_KILLFOCUS,
                                      WM_PAINT,
                                      WM_CLOSE,
                                      WM_QUIT,
                                      WM_ERASEBKGND,
                                      WM_SETCURSOR,
                                      WM_WINDOWPOSCHANGING,
                                      WM_COPYDATA,
                                      WM_KEYDOWN,
                                      WM_KEYUP,
                                      WM_CHAR,
                                      WM_TIMER,
                                      WM_MOUSEMOVE,
                                      WM_LBUTTONDOWN,
                                      WM_LBUTTONUP,
                                      WM_LBUTTONDBLCLK,
                                      WM_RBUTTONDOWN,
                                      WM_RBUTTONUP,
                                      WM_MBUTTONDOWN,
                                      WM_MBUTTONUP,
                                      WM_MOUSEWHEEL,
                                      WM_ASYNC_SOCKET_NOTIFY,
                                      WM_USER,
                                      WM_CRC_PROGRESS,
                                      WM_CRC_RANGE,
                                      WM_MIDI_VOLUME,
                                      WM_COMM_DATA,
                                      WM_COMMTHREAD_SET_TARGET,
                                      WM_COMMTHREAD_QUIT,
                                      WM_COMMTHREAD_WAIT_TEXT,
                                      WM_WAITDLG_LOAD_SKIN,
                                      WM_START_OK,
                                      WM_RUN_URL_COMMAND,
                                      WM_ADD_CHAT_TEXT,
                                      WM_NOTICE_DOWNLOADED,
                                      WM_URL_OPENED,
                                      WM_SCREENSHOT_WRITTEN,
                                      WM_HALL_LINK_RECORD,
                                      WM_HALL_GAME_WINDOW,
                                      WM_HALL_FORWARD,
                                      WM_HALL_SHOW_USER_INFO,
                                      WM_HALL_GET_WEB_SIGN,
                                      WM_HALL_MATCH_GAME_WINDOW,
                                      WM_SOCKET_SELECT,
                                      WM_SOCKET_PING,
                                      WM_CRC_DONE};

[[nodiscard]] consteval bool AreDistinct(std::span<const u32> ids)
{
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        for (std::size_t j = i + 1; j < ids.size(); ++j)
        {
            if (ids[i] == ids[j])
                return false;
        }
    }
    return true;
}

static_assert(AreDistinct(MESSAGE_IDS), "two messages share a number");

} // namespace host
