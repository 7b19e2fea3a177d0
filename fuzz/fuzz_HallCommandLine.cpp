#include "platform/frame/HallCommandLine.h"
#include "platform/frame/RoomRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Any line the hall might pass is read within the fields, and a line that was accepted comes back
// from its relaunch line field for field, as an onlooker no more and relaunched.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string_view line(reinterpret_cast<const char*>(pData), nSize);
    HallCommandLine fields;
    RoomRecord room;
    if (!ReadHallCommandLine(line, 21376, fields, room))
        return 0;
    if (fields.szServerHost[SERVER_HOST_SIZE - 1] != '\0' || fields.szGameName[GAME_NAME_SIZE - 1] != '\0')
        __builtin_trap();
    HallCommandLine again;
    RoomRecord againRoom;
    if (!ReadHallCommandLine(BuildRelaunchCommandLine(fields, room), 21376, again, againRoom))
        __builtin_trap();
    fields.nLookOn = 0;
    fields.nRelaunched = 1;
    if (std::memcmp(&fields, &again, sizeof fields) != 0 || room.nOptions != againRoom.nOptions ||
        room.nConfig != againRoom.nConfig || room.nManage != againRoom.nManage)
        __builtin_trap();
    return 0;
}
