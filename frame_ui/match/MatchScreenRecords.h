#pragma once

#include "host/Types.h"

#include <span>
#include <string>

// The match records the stage and the match list read from the server, each read inside its
// own bytes: a text ends at its NUL, its field's end or the record's end, whichever comes first.

// Notification 211191: my result of the match, 224 bytes.
struct MatchResultRecord
{
    static constexpr std::size_t SIZE = 224;
    // The award page reads the award id from a copy of the first bytes.
    static constexpr std::size_t KEPT_SIZE = 172;
    static constexpr std::size_t AWARD_TEXT_OFFSET = 44;
    static constexpr std::size_t AWARD_TEXT_END = 180;

    u32 nUserId = 0;
    i32 nRankState = 0;
    i32 nRank = 0;
    i32 nRatingGained = 0;
    i32 nTickets = 0;
    i32 nSilver = 0;
    i32 nAwardId = 0;
    std::string awardText;
    u32 nRankLevel = 0;
    u32 nRatingPoints = 0;
    u32 nShownAfterRating = 0;
};

// Notification 211220: how many tables still play and what to show meanwhile.
struct TablesLeftRecord
{
    static constexpr std::size_t TEXT_OFFSET = 28;

    u32 nPictureFlag = 0; // non-zero: the text names the waiting picture's picture
    i32 nTables = 0;
    i32 nPromoted = 0;
    std::string text;
};

// One 64-byte entry of the match list as a row draws it.
struct MatchRankEntry
{
    static constexpr std::size_t SIZE = 64;
    static constexpr std::size_t NICKNAME_OFFSET = 32;
    // Kept on the row even when the eliminated flag is set.
    static constexpr i32 STATUS_KEEPS_SCORE = -4;

    u32 nUserId = 0;
    i32 nScore = 0;
    i32 nRank = 0;
    i32 nStatus = 0;
    i32 nEliminated = 0;
    std::string nickname;
};

// Each false for a record shorter than its fixed part (the whole 224 bytes of a result, the
// 28 bytes before the tables text, the 64 bytes of an entry), with the output cleared.
[[nodiscard]] bool ReadMatchResult(std::span<const u8> bytes, MatchResultRecord& out);
[[nodiscard]] bool ReadTablesLeft(std::span<const u8> bytes, TablesLeftRecord& out);
[[nodiscard]] bool ReadMatchRankEntry(std::span<const u8> bytes, MatchRankEntry& out);
