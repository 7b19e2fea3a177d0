/*
 * Checks at compile time that fields of the game result record keep their word offsets, so a
 * shifted field stops the build.
 */
#include "platform/frame/GameResultRecords.h"

#include <cstddef>

static_assert(offsetof(GameResultRecord, nEntryCount) == 2 * 4);
static_assert(offsetof(GameResultRecord, nScoreBase) == 24 * 4 &&
              offsetof(GameResultRecord, nSilverBase) == 32 * 4);
static_assert(offsetof(GameResultRecord, nScoreChange) == 40 * 4);
static_assert(offsetof(GameResultRecord, nSilverChange) == 48 * 4);
// Eight level words from byte 256 end at 288.
static_assert(offsetof(GameResultRecord, nLevelIndex) == 64 * 4 &&
              offsetof(GameResultRecord, szLevelName) == 288);
static_assert(offsetof(GameResultRecord, nKeepMask) == 105 * 4);
