#pragma once

#include "host/Types.h"

#include <type_traits>

// The room, the table and match mode's room extension, as the hall sends them.

constexpr u32 ROOM_OPTION_SILVER = 0x4;
constexpr u32 ROOM_OPTION_EARLY_QUIT_FORBIDDEN = 0x4000;

constexpr u32 ROOM_TEXT_SIZE = 64;

// 111 words.
struct RoomRecord
{
    u32 nRoomId = 0;
    u32 nUnused1[2] = {};
    u32 nNoticeRoomNumber = 0; // names the notice file
    u32 nOptions = 0;
    char szAreaName[ROOM_TEXT_SIZE] = {};
    char szWebHost[ROOM_TEXT_SIZE] = {};
    char szNoticeHost[ROOM_TEXT_SIZE] = {};
    char szPlaceName[ROOM_TEXT_SIZE] = {};
    u32 nUnused69[3] = {};
    u32 nNoticeSeconds = 0; // match mode: seconds between notice downloads
    u32 nConfig = 0;
    u32 nWord74 = 0; // copied into the match entry
    u32 nUnused75 = 0;
    u32 nWord76 = 0; // copied into the table and match entries
    u32 nManage = 0;
    u32 nUnused78[2] = {};
    u32 nHasHallList = 0; // the hall's enter data ends with the hall list
    u32 nUnused81[30] = {};
};
static_assert(sizeof(RoomRecord) == 111 * 4 && std::is_trivially_copyable_v<RoomRecord>);

// 44 words.
struct TableRecord
{
    u32 nTableNo = 0;
    u32 nUnused1 = 0;
    u32 nPlayerCount = 0;
    u32 nOnlookerCount = 0;
    u32 nUnused4[40] = {};
};
static_assert(sizeof(TableRecord) == 44 * 4 && std::is_trivially_copyable_v<TableRecord>);

constexpr u32 MATCH_ROOM_NAME_SIZE = 128;
constexpr u32 MATCH_AWARD_URL_SIZE = 258 * 4;
constexpr u32 MATCH_FEE_SILVER = 1;
constexpr u32 MATCH_FEE_TONGBAO = 2;

// 370 words: what match mode's room carries besides the room record.
struct MatchExtensionRecord
{
    u32 nUnused0[18] = {};
    char szRoomName[MATCH_ROOM_NAME_SIZE] = {}; // the window title in match mode
    char szAwardUrlBase[MATCH_AWARD_URL_SIZE] = {};
    u32 nFeeKind = 0;
    u32 nFeeAmount = 0;
    u32 nUnused310[60] = {};
};
static_assert(sizeof(MatchExtensionRecord) == 370 * 4 && std::is_trivially_copyable_v<MatchExtensionRecord>);
