/*
 * Turns the first 20 bytes of a received record into a HallLinkRecordHead, handing the fields out
 * only once every read and the length check have passed.
 */
#include "host/HallLinkRecord.h"

#include "host/ByteReader.h"

namespace host
{

bool ReadHallLinkRecordHead(std::span<const u8> bytes, HallLinkRecordHead& out)
{
    out = {};
    ByteReader reader(bytes);
    HallLinkRecordHead head;
    if (!reader.ReadU32(head.message) || !reader.ReadU32(head.wParam) || !reader.ReadU32(head.lParam) ||
        !reader.ReadU32(head.kind) || !reader.ReadU32(head.length) || head.length > HALL_LINK_MAX_PAYLOAD)
        return false;
    out = head;
    return true;
}

} // namespace host
