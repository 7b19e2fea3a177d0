#pragma once

#include "host/Types.h"

#include <span>
#include <string>
#include <string_view>
#include <type_traits>

struct RoomRecord;

constexpr u32 SERVER_HOST_SIZE = 32;
constexpr u32 GAME_NAME_SIZE = 128;

// The fields of the command line the hall starts the client with, in field order. Table and
// chair are -1 until known; the hall's enter data and the server's records change them later.
// Fields 12 to 14 are room words and live in the room record.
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

// The line: '|'-separated fields, no escaping, empty fields allowed, the whole optionally
// between one pair of double quotes. At least this many fields, and a relaunch writes all.
constexpr int HALL_LINE_MIN_FIELDS = 9;
constexpr int HALL_LINE_FIELDS = 15;

// The line as the program received it: its arguments joined by single blanks, since a hall may
// hand over a line with blanks in its texts as several arguments.
[[nodiscard]] std::string JoinCommandLineArguments(std::span<char* const> arguments);

// Reads the line into the fields and the room words. Fields 9 to 14 are read only when the line
// has them; numbers convert as atoi does, texts are cut to their fields; a port of 0 becomes
// the default port. False, changing nothing, for a line of fewer than 9 fields.
[[nodiscard]] bool ReadHallCommandLine(std::string_view line, i32 nDefaultPort, HallCommandLine& fields,
                                       RoomRecord& room);

// All 15 fields in order between double quotes, with look-on 0 and relaunched 1, so that the
// line reads back into the same fields. Every field is written whole.
[[nodiscard]] std::string BuildRelaunchCommandLine(const HallCommandLine& fields, const RoomRecord& room);
