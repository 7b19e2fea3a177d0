#pragma once

#include "host/Types.h"

#include <array>
#include <span>
#include <string>

// The notification records the side panel's chat operations read, each from the bytes of the
// notification as it came from the server. A reader answers false, with its output cleared, for
// a record shorter than its fields; a text ends at its NUL or at the record's end.

// 201210: another player's chat line.
struct ChatMessageRecord
{
    static constexpr std::size_t TEXT_OFFSET = 48;

    u32 nUserId = 0;
    std::string text;
};

// 211200: a system text (kind 2) or a player's line (kind 8).
struct ChatLineRecord
{
    static constexpr std::size_t KIND_OFFSET = 8;
    static constexpr std::size_t TEXT_OFFSET = 36;
    static constexpr u32 KIND_SYSTEM = 2;
    static constexpr u32 KIND_USER = 8;

    u32 nUserId = 0;
    u32 nKind = 0;
    std::string text;
};

// 211900: points an amulet made up, per chair.
struct AmuletRecord
{
    static constexpr std::size_t MAX_CHAIRS = 8;
    static constexpr u32 FLAG_USED = 0x1;

    u32 nFlags = 0;
    std::array<u32, MAX_CHAIRS> userIds{};
    std::array<i32, MAX_CHAIRS> points{};
};

// 211600: silver moved between a player's hand and the safe box.
struct SafeBoxChangeRecord
{
    static constexpr std::size_t SIZE = 24;
    static constexpr u32 KIND_TAKEN = 1;
    static constexpr u32 KIND_SAVED = 2;

    u32 nUserId = 0;
    u32 nChair = 0;
    u32 nKind = 0;
    i32 nAmount = 0;
    i32 nSilver = 0;
    i32 nBaseSilver = 0;
};

[[nodiscard]] bool ReadChatMessageRecord(std::span<const u8> data, ChatMessageRecord& out);
[[nodiscard]] bool ReadChatLineRecord(std::span<const u8> data, ChatLineRecord& out);
// The chairs from 0 to the seat count - 1 (at most MAX_CHAIRS) must be there.
[[nodiscard]] bool ReadAmuletRecord(std::span<const u8> data, std::size_t nSeatCount, AmuletRecord& out);
[[nodiscard]] bool ReadSafeBoxChangeRecord(std::span<const u8> data, SafeBoxChangeRecord& out);
