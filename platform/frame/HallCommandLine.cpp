/*
 * Turns the line the hall starts the client with into fields and room words, and writes such a
 * line again for a relaunch. The arguments are joined first; the text is then split at '|' and
 * each part is converted by its position. Reader and writer depend on the same field order, so a
 * change to one needs the same change to the other.
 */
#include "platform/frame/HallCommandLine.h"

#include "engine/core/StringToken.h"
#include "platform/comm/CommUtils.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RoomRecords.h"

#include <array>

namespace
{

// The hall never sends more; what follows the 30th '|' is ignored.
constexpr int MAX_SPLIT_FIELDS = 30;

// Positions in the split line, counted from 0: FIELD_LOOK_ON is 8, the last of the nine required
// fields, and FIELD_ROOM_MANAGE is 14.
enum HallField : int
{
    FIELD_GAME_ID,
    FIELD_SERVER_HOST,
    FIELD_HALL_NUMBER_A,
    FIELD_HALL_WINDOW,
    FIELD_HALL_NUMBER_B,
    FIELD_USER_ID,
    FIELD_TABLE,
    FIELD_CHAIR,
    FIELD_LOOK_ON,
    FIELD_RELAUNCHED,
    FIELD_GAME_NAME,
    FIELD_SERVER_PORT,
    FIELD_ROOM_OPTIONS,
    FIELD_ROOM_CONFIG,
    FIELD_ROOM_MANAGE,
};

[[nodiscard]] i32 Number(const char* pszField)
{
    return engine::TextToInt(pszField);
}

// Keeps the bits of a negative number: "-1" becomes 0xFFFFFFFF, which BuildRelaunchCommandLine
// writes as -1 again.
[[nodiscard]] u32 Word(const char* pszField)
{
    return static_cast<u32>(engine::TextToInt(pszField));
}

} // namespace

std::string JoinCommandLineArguments(std::span<char* const> arguments)
{
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        line += (i == 0 ? "" : " ") + std::string(arguments[i]);
    return line;
}

bool ReadHallCommandLine(std::string_view line, i32 nDefaultPort, HallCommandLine& fields, RoomRecord& room)
{
    // The size test keeps size() - 2 from wrapping below zero when the line is a single quote.
    if (!line.empty() && line.front() == '"')
        line = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string_view();
    // Splitting needs writable text, and the parts point into this copy, so it must outlive their
    // use.
    std::string text(line);
    std::array<char*, MAX_SPLIT_FIELDS> parts{};
    char* pRest = nullptr;
    const int nCount = SplitPipeFields(text.data(), parts.data(), MAX_SPLIT_FIELDS, &pRest);
    // After this test fields 0 to 8 can be read directly; a later one needs its own count test.
    if (nCount < HALL_LINE_MIN_FIELDS)
        return false;

    fields.nGameId = Number(parts[FIELD_GAME_ID]);
    SetTextField(fields.szServerHost, parts[FIELD_SERVER_HOST]);
    fields.nHallNumberA = Number(parts[FIELD_HALL_NUMBER_A]);
    fields.nHallWindow = Word(parts[FIELD_HALL_WINDOW]);
    fields.nHallNumberB = Number(parts[FIELD_HALL_NUMBER_B]);
    fields.nUserId = Number(parts[FIELD_USER_ID]);
    fields.nTableNo = Number(parts[FIELD_TABLE]);
    fields.nChair = Number(parts[FIELD_CHAIR]);
    fields.nLookOn = Number(parts[FIELD_LOOK_ON]);
    if (nCount > FIELD_RELAUNCHED)
        fields.nRelaunched = Number(parts[FIELD_RELAUNCHED]);
    if (nCount > FIELD_GAME_NAME)
        SetTextField(fields.szGameName, parts[FIELD_GAME_NAME]);
    if (nCount > FIELD_SERVER_PORT)
        fields.nServerPort = Number(parts[FIELD_SERVER_PORT]);
    // Also reached when the line has no port field; then the value already in fields decides.
    if (fields.nServerPort == 0)
        fields.nServerPort = nDefaultPort;
    if (nCount > FIELD_ROOM_OPTIONS)
        room.nOptions = Word(parts[FIELD_ROOM_OPTIONS]);
    if (nCount > FIELD_ROOM_CONFIG)
        room.nConfig = Word(parts[FIELD_ROOM_CONFIG]);
    if (nCount > FIELD_ROOM_MANAGE)
        room.nManage = Word(parts[FIELD_ROOM_MANAGE]);
    return true;
}

std::string BuildRelaunchCommandLine(const HallCommandLine& fields, const RoomRecord& room)
{
    // Words are written as the signed numbers atoi reads back into the same bits.
    const auto number = [](auto nValue) { return std::to_string(static_cast<i32>(nValue)); };
    // The order must be that of HallField. Too few entries would still compile and leave empty
    // fields at the end.
    const std::array<std::string, HALL_LINE_FIELDS> parts = {
        number(fields.nGameId),
        std::string(GetTextField(fields.szServerHost)),
        number(fields.nHallNumberA),
        number(fields.nHallWindow),
        number(fields.nHallNumberB),
        number(fields.nUserId),
        number(fields.nTableNo),
        number(fields.nChair),
        "0",
        "1",
        std::string(GetTextField(fields.szGameName)),
        number(fields.nServerPort),
        number(room.nOptions),
        number(room.nConfig),
        number(room.nManage),
    };
    std::string line = "\"";
    for (std::size_t i = 0; i < parts.size(); ++i)
        line += (i == 0 ? "" : "|") + parts[i];
    return line + "\"";
}
