#pragma once

#include "host/Types.h"

#include <type_traits>

// The records of a match: the enter record of a round, the match's state and its ranking list.

// 61 words; in a round notice it is followed by word 3's number of server player records.
struct EnterRecord
{
    u32 nRoomId = 0;
    u32 nField1 = 0; // kept apart as well
    u32 nTableNo = 0;
    u32 nPlayerCount = 0;
    u32 nUnused4[31] = {};
    u32 nReplayUpload = 0;
    u32 nUnused36[20] = {};
    u32 nEliminationRound = 0;
    u32 nUnused57[4] = {};
};
static_assert(sizeof(EnterRecord) == 61 * 4 && std::is_trivially_copyable_v<EnterRecord>);

constexpr i32 MATCH_STATE_STARTED = 500;
constexpr i32 MATCH_STATE_OVER = 600;

// 17 words.
struct MatchRecord
{
    u32 nUnused0[2] = {};
    i32 nState = 0; // below 500 the start countdown runs; from 500 started; from 600 over
    u32 nUnused3[5] = {};
    u32 nSecondsToStart = 0;
    u32 nNextRankPoints = 0; // the rating points of the next rank
    u32 nUnused10 = 0;
    u32 nEntrants = 0;
    u32 nUnused12[5] = {};
};
static_assert(sizeof(MatchRecord) == 17 * 4 && std::is_trivially_copyable_v<MatchRecord>);

constexpr u32 MATCH_RANKING_CAPACITY = 100;

// 64 bytes.
struct MatchRankingEntry
{
    u32 nUserId = 0;
    u32 nValue1 = 0; // the score
    u32 nValue2 = 0;
    u32 nRank = 0;  // value 3, the ranking key
    i32 nState = 0; // -1, -2 and -4 are special states
    i32 nEliminated = 0;
    u32 nUnused24[2] = {};
    char szNickname[32] = {};
};
static_assert(sizeof(MatchRankingEntry) == 64 && std::is_trivially_copyable_v<MatchRankingEntry>);

struct MatchRankingHead
{
    u32 nKind = 0;
    u32 nCount = 0;
    u32 nPromoted = 0;
    u32 nRemaining = 0;
    u32 nUnused4 = 0;
    u32 nPromotionZone = 0;
};
static_assert(sizeof(MatchRankingHead) == 24 && std::is_trivially_copyable_v<MatchRankingHead>);

// The match list: a head and at most 100 entries.
struct MatchRanking
{
    MatchRankingHead head;
    MatchRankingEntry entries[MATCH_RANKING_CAPACITY];
};
static_assert(sizeof(MatchRanking) == 24 + 100 * 64 && std::is_trivially_copyable_v<MatchRanking>);
