/*
 * Pins the byte offsets of request record fields at compile time and produces no code. The
 * header's size checks would miss two equally large fields changing places, while these stop the
 * build when a checked field moves.
 */
#include "platform/frame/FrameRequestRecords.h"

#include <cstddef>

// Six words make 24 bytes, the 32-byte machine id ends at 56, and one word plus three unused ones
// lead to 72.
static_assert(offsetof(LoginHead, szMachineId) == 24 && offsetof(LoginHead, nLookOn) == 56);
static_assert(offsetof(LoginHead, nQuickCatch) == 72 && offsetof(LoginHead, nRoomWord76) == 88);
// Equal to the size of LoginHead, so no padding separates it from the player's record.
static_assert(offsetof(LoginRecord, user) == 108);

static_assert(offsetof(MatchEnterRecord, nEnterField1) == 12 &&
              offsetof(MatchEnterRecord, szMachineId) == 28);
static_assert(offsetof(MatchEnterRecord, nLookOn) == 60 && offsetof(MatchEnterRecord, nRoomWord76) == 68);

static_assert(offsetof(PlayerExitRecord, nOtherUser) == 16 && offsetof(PlayerExitRecord, nMyUserId) == 28);
static_assert(offsetof(PlayerExitRecord, szMachineId) == 32);

static_assert(offsetof(ChatRecord, szMachineId) == 16 && offsetof(ChatRecord, szText) == 48);

// Written as word index times four: nCode is word 5.
static_assert(offsetof(NotifyErrorReport, nCode) == 5 * 4 && offsetof(NotifyErrorReport, nTick) == 8 * 4);
static_assert(offsetof(NotifyErrorReport, nLastTick) == 12 * 4);

static_assert(offsetof(SafeBoxQueryRecord, szMachineId) == 12);
static_assert(offsetof(SafeBoxTransferRecord, nKeyAnswer) == 24 &&
              offsetof(SafeBoxTransferRecord, szMachineId) == 48);
static_assert(offsetof(SafeBoxTransferRecord, nSeatSilver) == 80 &&
              offsetof(SafeBoxTransferRecord, nSave) == 84);

static_assert(offsetof(CallPlayerRecord, nTargetChair) == 20 && offsetof(TableValueRecord, nValue) == 16);
static_assert(offsetof(AskLeaveRecord, reason) == 20 && offsetof(TableTwoWordsRecord, nSecond) == 20);
