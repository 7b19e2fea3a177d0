#pragma once

#include "host/Types.h"
#include "platform/frame/PlayerRecords.h"

#include <type_traits>

// The records of the frame's requests to the game server. Every one starts zero-filled; the
// fields not named stay 0. The machine id fields hold GetMachineId's text.

constexpr u32 MACHINE_ID_FIELD_SIZE = 32;
constexpr u32 CHAT_TEXT_MAX = 61;
constexpr u32 LEAVE_REASON_SIZE = 64;

// The head of most table requests.
struct TableRequestHead
{
    u32 nUserId = 0;
    u32 nRoomId = 0;
    u32 nTableNo = 0;
    u32 nChair = 0;
};
static_assert(sizeof(TableRequestHead) == 16 && std::is_trivially_copyable_v<TableRequestHead>);

// A head and 16 zero bytes.
struct TableRequest
{
    TableRequestHead head;
    u32 nUnused16[4] = {};
};
static_assert(sizeof(TableRequest) == 32 && std::is_trivially_copyable_v<TableRequest>);

// The head of the table entry.
struct LoginHead
{
    u32 nUserId = 0;
    u32 nFlags = 0;
    u32 nGameId = 0;
    u32 nRoomId = 0;
    u32 nTableNo = 0;
    u32 nChair = 0;
    char szMachineId[MACHINE_ID_FIELD_SIZE] = {};
    u32 nLookOn = 0;
    u32 nUnused60[3] = {};
    u32 nQuickCatch = 0;
    u32 nUnused76[3] = {};
    u32 nRoomWord76 = 0;
    u32 nUnused92[4] = {};
};
static_assert(sizeof(LoginHead) == 108 && std::is_trivially_copyable_v<LoginHead>);

// The table entry with my own record; rooms without configuration bit 0x40 get the head alone.
struct LoginRecord
{
    LoginHead head;
    TablePlayerRecord user;
};
static_assert(sizeof(LoginRecord) == 244 && std::is_trivially_copyable_v<LoginRecord>);

// The match entry; only its first 72 bytes are set.
struct MatchEnterRecord
{
    u32 nUserId = 0;
    u32 nFlags = 0;
    u32 nGameId = 0;
    u32 nEnterField1 = 0;
    u32 nRoomId = 0;
    u32 nTableNo = 0;
    u32 nChair = 0;
    char szMachineId[MACHINE_ID_FIELD_SIZE] = {};
    u32 nLookOn = 0;
    u32 nRoomWord74 = 0;
    u32 nRoomWord76 = 0;
    u8 unused72[104] = {};
};
static_assert(sizeof(MatchEnterRecord) == 176 && std::is_trivially_copyable_v<MatchEnterRecord>);

// A player who leaves: myself, or another player reported by the hall link.
struct PlayerExitRecord
{
    u32 nUserId = 0;
    u32 nRoomId = 0;
    u32 nTableNo = 0;
    u32 nChair = 0;
    u32 nOtherUser = 0; // 1 when the user is not me
    u32 nMyTableNo = 0;
    u32 nMyChair = 0;
    u32 nMyUserId = 0;
    char szMachineId[MACHINE_ID_FIELD_SIZE] = {};
    u8 unused64[32] = {};
};
static_assert(sizeof(PlayerExitRecord) == 96 && std::is_trivially_copyable_v<PlayerExitRecord>);

struct ChatRecord
{
    TableRequestHead head;
    char szMachineId[MACHINE_ID_FIELD_SIZE] = {};
    char szText[80] = {}; // at most 61 characters and the terminator
};
static_assert(sizeof(ChatRecord) == 128 && std::is_trivially_copyable_v<ChatRecord>);

// What the game's notification handler was doing when a notification failed.
struct NotifyErrorReport
{
    u32 nUserId = 0;
    u32 nRoomId = 0;
    u32 nTableNo = 0;
    u32 nTableNoAgain = 0;
    u32 nLookOn = 0;
    u32 nCode = 0;
    u32 nMessageWord = 0; // a game's word of that notification
    u32 nLength = 0;
    u32 nTick = 0;
    u32 nLastCode = 0;
    u32 nLastWord = 0;
    u32 nLastLength = 0;
    u32 nLastTick = 0;
    u32 nUnused13[19] = {};
};
static_assert(sizeof(NotifyErrorReport) == 128 && std::is_trivially_copyable_v<NotifyErrorReport>);

// Opening the safe box and asking for its protection challenge.
struct SafeBoxQueryRecord
{
    u32 nUserId = 0;
    u32 nGameId = 0;
    u32 nUnused8 = 0;
    char szMachineId[MACHINE_ID_FIELD_SIZE] = {};
    u8 unused44[32] = {};
};
static_assert(sizeof(SafeBoxQueryRecord) == 76 && std::is_trivially_copyable_v<SafeBoxQueryRecord>);

// Silver between the game and the safe box.
struct SafeBoxTransferRecord
{
    u32 nUserId = 0;
    u32 nGameId = 0;
    u32 nRoomId = 0;
    u32 nTableNo = 0;
    u32 nChair = 0;
    i32 nAmount = 0;
    u32 nKeyAnswer = 0; // the answer to the protection challenge (take only)
    u32 nUnused28[5] = {};
    char szMachineId[MACHINE_ID_FIELD_SIZE] = {};
    i32 nSeatSilver = 0;
    u32 nSave = 0; // 1 save, 0 take
    u8 unused88[24] = {};
};
static_assert(sizeof(SafeBoxTransferRecord) == 112 && std::is_trivially_copyable_v<SafeBoxTransferRecord>);

struct CallPlayerRecord
{
    TableRequestHead head;
    u32 nTargetUserId = 0;
    u32 nTargetChair = 0;
    u32 nUnused24[4] = {};
};
static_assert(sizeof(CallPlayerRecord) == 40 && std::is_trivially_copyable_v<CallPlayerRecord>);

struct TableValueRecord
{
    TableRequestHead head;
    u32 nValue = 0;
    u32 nUnused20[4] = {};
};
static_assert(sizeof(TableValueRecord) == 36 && std::is_trivially_copyable_v<TableValueRecord>);

struct NetDelayRecord
{
    u32 nUserId = 0;
    u32 nAverageMs = 0;
    u32 nMaximumMs = 0;
    u32 nUnused12 = 0;
};
static_assert(sizeof(NetDelayRecord) == 16 && std::is_trivially_copyable_v<NetDelayRecord>);

struct MatchBeginAckRecord
{
    u32 nUserId = 0;
    u32 nEnterField1 = 0;
    u32 nRoomId = 0;
    u32 nRoomWord76 = 0;
    u32 nUnused16[4] = {};
};
static_assert(sizeof(MatchBeginAckRecord) == 32 && std::is_trivially_copyable_v<MatchBeginAckRecord>);

struct MatchListActionRecord
{
    u32 nRoomId = 0;
    u32 nUserId = 0;
    u32 nArgument = 0;
    u32 nUnused12[5] = {};
};
static_assert(sizeof(MatchListActionRecord) == 32 && std::is_trivially_copyable_v<MatchListActionRecord>);

// Signing up for a match and giving it up.
struct MatchSignUpRecord
{
    u32 nUserId = 0;
    u32 nGameId = 0;
    u32 nRoomId = 0;
    u32 nUnused12[11] = {};
};
static_assert(sizeof(MatchSignUpRecord) == 56 && std::is_trivially_copyable_v<MatchSignUpRecord>);

struct AskLeaveRecord
{
    TableRequestHead head;
    u32 nUnused16 = 0;
    char reason[LEAVE_REASON_SIZE] = {}; // the first 64 bytes of the reason
};
static_assert(sizeof(AskLeaveRecord) == 84 && std::is_trivially_copyable_v<AskLeaveRecord>);

// An answer to another player's request, or a permission: a head and two words.
struct TableTwoWordsRecord
{
    TableRequestHead head;
    u32 nFirst = 0;
    u32 nSecond = 0;
    u32 nUnused24[4] = {};
};
static_assert(sizeof(TableTwoWordsRecord) == 40 && std::is_trivially_copyable_v<TableTwoWordsRecord>);
