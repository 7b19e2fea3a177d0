#pragma once

#include "host/MessageIds.h"
#include "host/Types.h"

// The library's message numbers are in host's one list, where no two can share a value; the
// library names them without the namespace, as its callers always have.
using host::WM_COMM_DATA;
using host::WM_COMMTHREAD_QUIT;
using host::WM_COMMTHREAD_SET_TARGET;
using host::WM_COMMTHREAD_WAIT_TEXT;
using host::WM_CRC_DONE;
using host::WM_CRC_PROGRESS;
using host::WM_CRC_RANGE;
using host::WM_SOCKET_PING;
using host::WM_SOCKET_SELECT;

// Codes of the records a socket makes itself.
constexpr u32 COMM_CODE_CLOSED = 1;
constexpr u32 COMM_CODE_ERROR = 2;

// The largest message a peer may send us, after reassembly and after decompression. Lengths
// from the wire are refused above it before anything is allocated for them.
constexpr u32 COMM_MAX_MESSAGE_SIZE = 8 * 1024 * 1024;
