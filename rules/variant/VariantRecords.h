/*
 * Lays out three records as plain 32-bit words and bytes at offsets fixed for the client. The
 * static_asserts beside each record pin its size and the offsets of chosen fields, so a field
 * added, moved or resized stops the build instead of shifting what the client reads. An end record
 * is a fixed part followed directly by the seat entries, and CVariantTable::GetNextBanker reads it
 * back in that form.
 */
#pragma once

#include "host/Types.h"
#include "rules/mahjong/MahjongRecords.h"
#include "rules/table/ScoreHistory.h"
#include "rules/table/TableRecords.h"

#include <cstddef>
#include <type_traits>

// The variant's records of a game's start, of the whole table for a player who enters or
// returns, and of a game's end with one result entry per seat. The client copies them word by
// word, so every field stands at a fixed byte offset.

constexpr int VARIANT_SEATS = 4;
// These lengths are part of the layout: changing one moves every field behind the array it sizes.
constexpr int VARIANT_HAND_SLOTS = 32;
constexpr int VARIANT_PROTECTED_TILES = 64;
constexpr int VARIANT_FAN_TEXT_BYTES = 1024;

// Sent for a game's start. Only the receiver's own hand is given tile by tile; for the other seats
// there are just the sizes in aHandSizes.
struct VariantStartRecord
{
    GameHead head;
    i32 aHandSizes[VARIANT_SEATS];
    i32 aOwnHand[VARIANT_HAND_SLOTS]; // -1 for a looker-on
    i32 aFlowers[VARIANT_SEATS][MJ_RECORD_TILE_LIST];
    i32 aFlowerCounts[VARIANT_SEATS];
    i32 aWinState[VARIANT_SEATS];
    i32 aWinTile[VARIANT_SEATS];
    i32 nTailIndex;
    i32 nTailTile;
    // The number in the name is the byte offset: 972 plus 16 words of 4 bytes ends at 1036, where
    // aMinusOnes begins.
    i32 aZero972[16];
    i32 aMinusOnes[64];
    i32 aZero1292[256];
};
// The total also catches padding and a changed length of the last array, which no offset check
// would show.
static_assert(sizeof(VariantStartRecord) == 2316);
static_assert(std::is_trivially_copyable_v<VariantStartRecord>);
static_assert(offsetof(VariantStartRecord, aHandSizes) == 196 &&
              offsetof(VariantStartRecord, aOwnHand) == 212);
static_assert(offsetof(VariantStartRecord, aFlowers) == 340 &&
              offsetof(VariantStartRecord, aFlowerCounts) == 916);
static_assert(offsetof(VariantStartRecord, aWinState) == 932 &&
              offsetof(VariantStartRecord, aWinTile) == 948);
static_assert(offsetof(VariantStartRecord, nTailIndex) == 964 &&
              offsetof(VariantStartRecord, nTailTile) == 968);
static_assert(offsetof(VariantStartRecord, aZero972) == 972 &&
              offsetof(VariantStartRecord, aMinusOnes) == 1036);
static_assert(offsetof(VariantStartRecord, aZero1292) == 1292);

// Holds what a player needs to pick up a running game. The start record's fields that recur here
// stand at other offsets, so the two can't be read through one another.
struct VariantStateRecord
{
    GameHead head;
    MeldBlock melds;
    i32 aZero4820[8];
    i32 aHandSizes[VARIANT_SEATS];
    i32 aOwnHand[VARIANT_HAND_SLOTS];
    i32 aSittingOut[VARIANT_SEATS];
    i32 nReplacementChain;
    // The history, its totals and aSeatFlags are sized by the table's own seat limits, not by
    // VARIANT_SEATS as the arrays around them are, so one seat loop can't serve both.
    i32 aHistory[HISTORY_SEATS][HISTORY_ROUNDS];
    i32 aHistoryTotals[HISTORY_SEATS];
    i32 aZero6008[4];
    i32 aSeatFlags[MAX_TABLE_SEATS];
    i32 aWinState[VARIANT_SEATS];
    i32 aWinTile[VARIANT_SEATS];
    i32 aClaimDisplay[VARIANT_SEATS];
    i32 nTailIndex;
    i32 nTailTile;
    i32 nTilesLeft;
    i32 aClaimMark[VARIANT_SEATS];
    i32 aTianJiao[VARIANT_SEATS];
    i32 aHuRestriction[VARIANT_SEATS];
    i32 aSing[VARIANT_SEATS];
    i32 aDance[VARIANT_SEATS];
    i32 aProtectedTiles[VARIANT_PROTECTED_TILES];
    // One row of 64 counts per seat; it runs from byte 6452 to the end at 7476.
    i32 aReadyCounts[VARIANT_SEATS][64];
};
static_assert(sizeof(VariantStateRecord) == 7476);
static_assert(std::is_trivially_copyable_v<VariantStateRecord>);
static_assert(offsetof(VariantStateRecord, melds) == 196 && offsetof(VariantStateRecord, aZero4820) == 4820);
static_assert(offsetof(VariantStateRecord, aHandSizes) == 4852 &&
              offsetof(VariantStateRecord, aOwnHand) == 4868);
static_assert(offsetof(VariantStateRecord, aSittingOut) == 4996 &&
              offsetof(VariantStateRecord, nReplacementChain) == 5012);
static_assert(offsetof(VariantStateRecord, aHistory) == 5016 &&
              offsetof(VariantStateRecord, aHistoryTotals) == 5976);
static_assert(offsetof(VariantStateRecord, aZero6008) == 6008 &&
              offsetof(VariantStateRecord, aSeatFlags) == 6024);
static_assert(offsetof(VariantStateRecord, aWinState) == 6056 &&
              offsetof(VariantStateRecord, aWinTile) == 6072);
static_assert(offsetof(VariantStateRecord, aClaimDisplay) == 6088 &&
              offsetof(VariantStateRecord, nTailIndex) == 6104);
static_assert(offsetof(VariantStateRecord, nTailTile) == 6108 &&
              offsetof(VariantStateRecord, nTilesLeft) == 6112);
static_assert(offsetof(VariantStateRecord, aClaimMark) == 6116 &&
              offsetof(VariantStateRecord, aTianJiao) == 6132);
static_assert(offsetof(VariantStateRecord, aHuRestriction) == 6148 &&
              offsetof(VariantStateRecord, aSing) == 6164);
static_assert(offsetof(VariantStateRecord, aDance) == 6180 &&
              offsetof(VariantStateRecord, aProtectedTiles) == 6196);
static_assert(offsetof(VariantStateRecord, aReadyCounts) == 6452);

// One seat's result behind the fixed part of the end record.
struct SeatResultEntry
{
    i32 nSeat;
    i32 nShape; // context and shape bits of the win
    i32 nWait;
    i32 aFans[32];
    i32 nFanPoints;
    i32 nExposedKongScore;
    i32 nConcealedKongScore;
    i32 nWinOrder; // 1 first winner, 2 second, ...; 0 not won
    i32 nFedBy;
    i32 aZero[3];
};
static_assert(sizeof(SeatResultEntry) == 172);
static_assert(std::is_trivially_copyable_v<SeatResultEntry>);
static_assert(offsetof(SeatResultEntry, aFans) == 12 && offsetof(SeatResultEntry, nFanPoints) == 140);
static_assert(offsetof(SeatResultEntry, nWinOrder) == 152 && offsetof(SeatResultEntry, nFedBy) == 156);

// The fixed part of the end record: the base's words, the table model's, then the variant's.
struct VariantEndRecord
{
    GameEndRecordBase base;
    i32 aMahjongWords[32]; // words 108-139
    i32 aWinState[VARIANT_SEATS];
    i32 nZero144;
    i32 nSeatCount;
    // Flat, with the winner's row first: winner 2 and seat 3 are at 2 * 4 + 3 = 11.
    i32 aDeclarations[VARIANT_SEATS * VARIANT_SEATS]; // [winner][seat]: 1 sing, 2 dance
    i32 aZero162[10];
    i32 aHandSizes[VARIANT_SEATS];
    i32 aHands[VARIANT_SEATS][VARIANT_HAND_SLOTS];
    // The 1024 bytes fill exactly 256 words, 304 to 559, which leaves nEndWord at word 560.
    char szFanNames[VARIANT_FAN_TEXT_BYTES];
    i32 nEndWord;
    i32 aZero561[8];
};
static_assert(sizeof(VariantEndRecord) == 2276);
static_assert(std::is_trivially_copyable_v<VariantEndRecord>);
// Offsets are written as word number times 4, to be compared directly with the word numbers above.
static_assert(offsetof(VariantEndRecord, aMahjongWords) == 108 * 4 &&
              offsetof(VariantEndRecord, aWinState) == 140 * 4);
static_assert(offsetof(VariantEndRecord, nSeatCount) == 145 * 4 &&
              offsetof(VariantEndRecord, aDeclarations) == 146 * 4);
static_assert(offsetof(VariantEndRecord, aHandSizes) == 172 * 4 &&
              offsetof(VariantEndRecord, aHands) == 176 * 4);
static_assert(offsetof(VariantEndRecord, szFanNames) == 304 * 4 &&
              offsetof(VariantEndRecord, nEndWord) == 560 * 4);

// The first entry starts at this offset, and entry k at 2276 + 172 * k, so a record with four
// entries takes 2964 bytes. Both are int, to be compared with a signed record size.
constexpr int VARIANT_END_FIXED_SIZE = sizeof(VariantEndRecord);
constexpr int VARIANT_END_ENTRY_SIZE = sizeof(SeatResultEntry);
