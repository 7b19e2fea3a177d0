#pragma once

#include "host/Types.h"

#include <string>
#include <type_traits>

// The four layouts of a player's record: the hall's (kept for 8 seats and 64 onlookers), the
// server's of match mode, the server's seat record of table mode and the compact one. Each
// carries the sex, the carried value and the character id unchanged from one layout to another;
// the carried value has no meaning for the frame.

constexpr u32 PLAYER_FLAG_MEMBER = 0x1;
constexpr u32 PLAYER_FLAG_PRIVILEGED = 0x1000;
// Players of this kind are hidden in some rooms.
constexpr u32 PLAYER_KIND_HIDDEN = 12;

constexpr u32 PLAYER_NICKNAME_SIZE = 32;
constexpr u32 PLAYER_MARK_SIZE = 16;
constexpr u32 PLAYER_LEVEL_NAME_SIZE = 16;

// 320 bytes, as the hall sends it.
struct PlayerRecord
{
    u32 nUserId = 0; // 0 = empty record
    u32 nFlags = 0;
    u32 nKind = 0;
    u32 nUnused12[2] = {};
    char szNickname[PLAYER_NICKNAME_SIZE] = {};
    char szMark[PLAYER_MARK_SIZE] = {};
    u32 nSex = 0; // 0 male, 1 female
    u32 nCarriedValue = 0;
    u32 nCharacterId = 0; // the character (clothes) id
    i32 nSilver = 0;
    u32 nLevelIndex = 0;
    char szLevelName[PLAYER_LEVEL_NAME_SIZE] = {};
    i32 nScore = 0;
    i32 nExperience = 0;
    u32 nDisconnections = 0;
    u32 nNetSpeed = 0;
    u32 nWon = 0;
    u32 nLost = 0;
    u32 nDrawn = 0;
    u32 nPlayed = 0;
    u32 nRawExperience = 0; // the server's count behind the experience: sixty make one point
    u32 nTableNo = 0;
    u32 nChair = 0;
    u32 nLookOn = 0; // 1 = onlooker
    u32 nCleared152[3] = {};
    u32 nAskBlock = 0; // non-zero: this user's requests to see a hand are ignored
    u32 nCleared168 = 0;
    u8 unused172[148] = {};
};
static_assert(sizeof(PlayerRecord) == 320 && std::is_trivially_copyable_v<PlayerRecord>);

// 288 bytes: the server's player record of match mode.
struct ServerPlayerRecord
{
    u32 nUserId = 0;
    u32 nFlags = 0;
    u32 nSex = 0;
    u32 nCarriedValue = 0;
    u32 nCharacterId = 0;
    char szNickname[PLAYER_NICKNAME_SIZE] = {};
    char szMark[PLAYER_MARK_SIZE] = {};
    u32 nUnused68[5] = {};
    u32 nTakesPart = 0; // non-zero when the seat takes part in the match
    u32 nUnused92 = 0;
    u32 nRankLevel = 0; // the match seat value
    u32 nRatingPoints = 0;
    u32 nUnused104[20] = {};
    u32 nListValue3 = 0; // the ranking key
    u32 nListValue1 = 0;
    i32 nSilver = 0; // match list value 2
    u32 nWon = 0;
    u32 nLost = 0;
    u32 nDrawn = 0;
    u32 nPlayed = 0;
    u32 nDisconnections = 0;
    u32 nRawExperience = 0;
    u32 nUnused220[11] = {};
    u32 nShownAfterRating = 0; // shown on the detail board after the rating points
    u32 nUnused268[5] = {};
};
static_assert(sizeof(ServerPlayerRecord) == 288 && std::is_trivially_copyable_v<ServerPlayerRecord>);

// 136 bytes: the server's seat record of table mode, and my own record in the table entry.
struct TablePlayerRecord
{
    u32 nUserId = 0;
    u32 nFlags = 0;
    u32 nKind = 0;
    u32 nTableNo = 0;
    u32 nChair = 0;
    u32 nSex = 0;
    u32 nCarriedValue = 0;
    u32 nNetSpeed = 0;
    u32 nCharacterId = 0;
    char szNickname[PLAYER_NICKNAME_SIZE] = {};
    char szMark[PLAYER_MARK_SIZE] = {};
    i32 nSilver = 0;
    u32 nLevelIndex = 0;
    i32 nScore = 0;
    u32 nDisconnections = 0;
    u32 nWon = 0;
    u32 nLost = 0;
    u32 nDrawn = 0;
    u32 nPlayed = 0;
    u32 nRawExperience = 0;
    u8 unused120[16] = {};
};
static_assert(sizeof(TablePlayerRecord) == 136 && std::is_trivially_copyable_v<TablePlayerRecord>);

// 128 bytes.
struct CompactPlayerRecord
{
    u32 nUserId = 0;
    u32 nFlags = 0;
    u32 nKind = 0;
    u32 nChair = 0;
    u32 nSex = 0;
    u32 nCarriedValue = 0;
    u32 nCharacterId = 0;
    char szNickname[PLAYER_NICKNAME_SIZE] = {};
    char szMark[PLAYER_MARK_SIZE] = {};
    i32 nSilver = 0;
    u32 nLevelIndex = 0;
    char szLevelName[PLAYER_LEVEL_NAME_SIZE] = {};
    i32 nScore = 0;
    u32 nDisconnections = 0;
    u32 nWon = 0;
    u32 nLost = 0;
    u32 nDrawn = 0;
    u32 nPlayed = 0;
    u32 nRawExperience = 0;
};
static_assert(sizeof(CompactPlayerRecord) == 128 && std::is_trivially_copyable_v<CompactPlayerRecord>);

// A record from the hall, copied as its bytes: each text now ends inside its field, cut where
// the field's end would split a character.
void EndPlayerTexts(PlayerRecord& record);

// The nickname, or "nickname[mark]" when the mark is not empty.
[[nodiscard]] std::string GetDisplayName(const PlayerRecord& record);
