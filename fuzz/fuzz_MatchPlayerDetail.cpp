#include "frame_ui/match/MatchPlayerDetailRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// The server's player detail record of match mode: any bytes are refused or give a record whose
// texts end within their fields.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    MatchPlayerDetailRecord record;
    const bool bRead = ReadMatchPlayerDetail(std::span<const u8>(pData, nSize), record);
    if (bRead != (nSize >= sizeof(MatchPlayerDetailRecord)))
        __builtin_trap();
    if (strnlen(record.szNickname, sizeof(record.szNickname)) == sizeof(record.szNickname) ||
        strnlen(record.szMark, sizeof(record.szMark)) == sizeof(record.szMark))
        __builtin_trap();
    return 0;
}
