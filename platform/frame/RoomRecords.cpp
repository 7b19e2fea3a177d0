/*
 * Pins field offsets of the hall's records at compile time, so a field added, dropped or resized
 * ahead of them stops the build instead of shifting what is read.
 */
#include "platform/frame/RoomRecords.h"

#include <cstddef>

// Offsets are in 4-byte words: the 64-byte area name fills 16, so the next text starts at 5 + 16 =
// 21.
static_assert(offsetof(RoomRecord, nOptions) == 4 * 4 && offsetof(RoomRecord, szAreaName) == 5 * 4);
static_assert(offsetof(RoomRecord, szWebHost) == 21 * 4 && offsetof(RoomRecord, szNoticeHost) == 37 * 4);
static_assert(offsetof(RoomRecord, szPlaceName) == 53 * 4 && offsetof(RoomRecord, nNoticeSeconds) == 72 * 4);
static_assert(offsetof(RoomRecord, nConfig) == 73 * 4 && offsetof(RoomRecord, nWord74) == 74 * 4);
static_assert(offsetof(RoomRecord, nWord76) == 76 * 4 && offsetof(RoomRecord, nManage) == 77 * 4);
static_assert(offsetof(RoomRecord, nHasHallList) == 80 * 4);

static_assert(offsetof(TableRecord, nPlayerCount) == 2 * 4 && offsetof(TableRecord, nOnlookerCount) == 3 * 4);

static_assert(offsetof(MatchExtensionRecord, szRoomName) == 18 * 4);
static_assert(offsetof(MatchExtensionRecord, szAwardUrlBase) == 50 * 4);
static_assert(offsetof(MatchExtensionRecord, nFeeKind) == 308 * 4 &&
              offsetof(MatchExtensionRecord, nFeeAmount) == 309 * 4);
