#pragma once

#include "host/Types.h"
#include "platform/frame/PlayerRecords.h"

#include <span>
#include <type_traits>

// The 40 words the match form of the player detail board shows: the server's
// NTF_PLAYER_DETAIL record, or one the stage builds from a ServerPlayerRecord.
struct MatchPlayerDetailRecord
{
    u32 nUserId = 0;
    u32 nFlags = 0;
    u32 nSex = 0;
    u32 nCarriedValue = 0;
    u32 nCharacterId = 0;
    char szNickname[PLAYER_NICKNAME_SIZE] = {};
    char szMark[PLAYER_MARK_SIZE] = {};
    u32 nRankLevel = 0;      // word 17
    u32 nRatingPoints = 0;   // word 18
    u32 nNextRankPoints = 0; // word 19
    u32 nWon = 0;            // words 20 to 24: games won, lost, drawn and two more
    u32 nLost = 0;
    u32 nDrawn = 0;
    u32 nValue23 = 0;
    u32 nValue24 = 0;
    u32 nReserved25 = 0;      // always 0 in a record the stage builds
    u32 nMatchValues[8] = {}; // words 26 to 33; 3 to 5 are this match's won, lost and drawn
    u32 nUnused136[6] = {};
};
static_assert(sizeof(MatchPlayerDetailRecord) == 160 &&
              std::is_trivially_copyable_v<MatchPlayerDetailRecord>);

// The record of a match player's server record; the texts end within their fields.
[[nodiscard]] MatchPlayerDetailRecord MakeMatchPlayerDetail(const ServerPlayerRecord& server);

// The server's record; false for fewer than 160 bytes. Its texts end within their fields.
[[nodiscard]] bool ReadMatchPlayerDetail(std::span<const u8> bytes, MatchPlayerDetailRecord& out);
