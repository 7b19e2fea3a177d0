/*
 * Checks at compile time that chosen fields of the match records stand at fixed byte offsets. The
 * header's size checks would still pass if two fields of equal width changed places; these fail
 * the build.
 */
#include "platform/frame/MatchRecords.h"

#include <cstddef>

static_assert(offsetof(EnterRecord, nReplayUpload) == 35 * 4);
static_assert(offsetof(EnterRecord, nEliminationRound) == 56 * 4);

static_assert(offsetof(MatchRecord, nState) == 2 * 4 && offsetof(MatchRecord, nSecondsToStart) == 8 * 4);
static_assert(offsetof(MatchRecord, nNextRankPoints) == 9 * 4 && offsetof(MatchRecord, nEntrants) == 11 * 4);

static_assert(offsetof(MatchRankingEntry, nRank) == 12 && offsetof(MatchRankingEntry, nState) == 16);
static_assert(offsetof(MatchRankingEntry, nEliminated) == 20 &&
              offsetof(MatchRankingEntry, szNickname) == 32);
static_assert(offsetof(MatchRankingHead, nPromotionZone) == 20);
static_assert(offsetof(MatchRanking, entries) == 24);
