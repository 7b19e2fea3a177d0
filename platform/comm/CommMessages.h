#pragma once

#include "host/Types.h"

// Message numbers and local codes of the communication library.
constexpr u32 WM_USER_BASE = 0x400;
// Posted to the owner of a socket: wParam a new MessageContext, lParam a new RequestRecord,
// both the receiver's to free.
constexpr u32 WM_COMM_DATA = WM_USER_BASE + 1001;
// Posted to the communication thread: wParam a heap copy of the wait window's text (the
// thread frees it) or 0 to hide the text; lParam 0, or the seconds after which it hides itself.
constexpr u32 WM_COMMTHREAD_WAIT_TEXT = WM_USER_BASE + 33104;
// The socket notifications that the worker of a socket receives.
constexpr u32 WM_SOCKET_SELECT = 11025;
// Posted once to a new worker to learn that it takes messages.
constexpr u32 WM_SOCKET_PING = 11026;

// CRC worker progress, range and result.
constexpr u32 WM_CRC_PROGRESS = WM_USER_BASE + 2;
constexpr u32 WM_CRC_RANGE = WM_USER_BASE + 6;
constexpr u32 WM_CRC_DONE = 0xADB1;

// Codes of the records a socket makes itself.
constexpr u32 COMM_CODE_CLOSED = 1;
constexpr u32 COMM_CODE_ERROR = 2;

// The largest message a peer may send us, after reassembly and after decompression. Lengths
// from the wire are refused above it before anything is allocated for them.
constexpr u32 COMM_MAX_MESSAGE_SIZE = 8 * 1024 * 1024;
