#pragma once

#include "host/Types.h"
#include "platform/frame/MatchRecords.h"
#include "platform/frame/PlayerRecords.h"

#include <span>
#include <string>
#include <vector>

// The records of a match as the test game server sends them: the entry answers, the round, the
// ranking rows, the tables left, the end and my result, built from the fields a test sets.
namespace match_records
{

// The data of enter result 210500: my server record, then the match record.
[[nodiscard]] std::vector<u8> Entered(const ServerPlayerRecord& me, const MatchRecord& match);
// Notification 211150: the round's enter record and the seated players' server records.
[[nodiscard]] std::vector<u8> Round(const EnterRecord& enter, std::span<const ServerPlayerRecord> players);
// Notification 211170: the 24-byte head and the 64-byte rows.
[[nodiscard]] std::vector<u8> Ranking(const MatchRankingHead& head, std::span<const MatchRankingEntry> rows);
// Notification 211220.
[[nodiscard]] std::vector<u8> TablesLeft(u32 nPictureFlag, i32 nTables, i32 nPromoted,
                                         const std::string& text);
// Notification 211190: 40 bytes the client does not read.
[[nodiscard]] std::vector<u8> Finished();

// The fields of notification 211191 (224 bytes).
struct Result
{
    u32 nUserId = 0;
    i32 nRankState = 0;
    i32 nRank = 0;
    i32 nRatingGained = 0;
    i32 nTickets = 0;
    i32 nSilver = 0;
    i32 nAwardId = 0;
    std::string awardText; // at most 135 bytes are kept, with the terminator
    u32 nRankLevel = 0;
    u32 nRatingPoints = 0;
    u32 nShownAfterRating = 0;
};
[[nodiscard]] std::vector<u8> MatchResult(const Result& result);
// A notification of the sign-up family (211201, 211203 to 211206) or the begin (211199): a
// zero-filled record of 64 bytes, the failures' text at byte 16.
[[nodiscard]] std::vector<u8> Notice(const std::string& text = {});

} // namespace match_records
