#pragma once

#include "host/Types.h"

#include <span>
#include <type_traits>

namespace host
{

// The largest payload a record may carry; a longer one is refused before anything is
// allocated for it.
constexpr u32 HALL_LINK_MAX_PAYLOAD = 64 * 1024;

// What travels over the hall link for one message, little-endian, followed by length bytes of
// payload (copy data only). wParam names the sender's token, or is 0.
struct HallLinkRecordHead
{
    u32 message = 0;
    u32 wParam = 0;
    u32 lParam = 0;
    u32 kind = 0;
    u32 length = 0;
};
static_assert(sizeof(HallLinkRecordHead) == 20 && std::is_trivially_copyable_v<HallLinkRecordHead>);

// The head of a record from another process; false for fewer than 20 bytes or a length above
// the cap, and out is then all zero.
[[nodiscard]] bool ReadHallLinkRecordHead(std::span<const u8> bytes, HallLinkRecordHead& out);

} // namespace host
