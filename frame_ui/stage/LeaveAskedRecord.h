#pragma once

#include "host/Types.h"

#include <span>
#include <string>

// The data of another player's request to leave: the asker's user id at byte 0 and his reason
// from byte 20 to its NUL or the record's end, without a last character cut in half.
struct LeaveAskedRecord
{
    static constexpr std::size_t REASON_OFFSET = 20;

    u32 nUserId = 0;
    std::string reason;
};

// False for a record too short for the user id; a record that ends before the reason has none.
[[nodiscard]] bool ReadLeaveAsked(std::span<const u8> bytes, LeaveAskedRecord& out);
