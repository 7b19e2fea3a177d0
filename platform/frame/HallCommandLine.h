#pragma once

#include "host/Types.h"

#include <type_traits>

constexpr u32 SERVER_HOST_SIZE = 32;
constexpr u32 GAME_NAME_SIZE = 128;

// The fields of the command line the hall starts the client with, in field order. Table and
// chair are -1 until known; the hall's enter data and the server's records change them later.
struct HallCommandLine
{
    i32 nGameId = 0;
    char szServerHost[SERVER_HOST_SIZE] = {};
    i32 nHallNumberA = 0;
    u32 nHallWindow = 0; // a token of the hall's window
    i32 nHallNumberB = 0;
    i32 nUserId = 0;
    i32 nTableNo = -1;
    i32 nChair = -1;
    i32 nLookOn = 0; // 1 = onlooker
    i32 nRelaunched = 0;
    char szGameName[GAME_NAME_SIZE] = {};
    i32 nServerPort = 0;
};
static_assert(std::is_trivially_copyable_v<HallCommandLine>);
