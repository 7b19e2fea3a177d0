#pragma once

#include "host/Types.h"
#include "rules/mahjong/MeldRecord.h"
#include "rules/table/ScoreHistory.h"
#include "rules/table/TableRecords.h"

#include <cstddef>
#include <type_traits>

// The flat records of 32-bit little-endian words that the mahjong table sends to the clients:
// the game head of a hand's start, the meld lists, the whole-table state for a player who
// enters or returns during a hand, and the words it adds to the game-end record.

constexpr int MJ_RECORD_SEATS = 4;       // seats of the per-seat lists in the records
constexpr int MJ_RECORD_MELDS = 6;       // melds of one kind carried per seat
constexpr int MJ_RECORD_TILE_LIST = 36;  // discards or flowers carried per seat
constexpr int MJ_RECORD_HAND_SEATS = 8;  // hand blocks of the state record
constexpr int MJ_RECORD_HAND_TILES = 64; // tiles of one hand block
constexpr int MJ_BID_SLOTS = 32;

struct GameHead
{
    char szGameId[32]; // hexadecimal text, NUL-terminated
    i32 nRound;
    i32 nStake;     // the base's result word 2
    i32 nStakeBase; // the base's result word 1
    i32 nBanker;
    i32 nBankerRepeat;
    i32 nCurrentSeat;
    i32 nStatus;
    i32 nBankerCanWin; // 8 when the banker could win with his first held tile, else 0
    i32 nDealStartSeat;
    i32 nSecondStartSeat;
    i32 nThrowWait;
    i32 nLimitA;
    i32 nLimitB;
    i32 nAllMoney; // all seats' option words have 4
    i32 nAll4000;  // all seats' option words have 0x4000
    i32 aDice[4];
    i32 nAnySeatFlag;
    i32 nChiAllowed;
    i32 nOption20000000;
    i32 nOption40000000;
    i32 nOption80000000;
    i32 nWallStart;
    i32 nJokerIndicatorPos;
    i32 nJoker1;
    i32 nJoker2;
    i32 nJokerIndicatorTile;
    i32 nTailDraws;
    i32 nFrontPos;
    i32 nClaimWait;
    i32 nVersion; // always 2
    i32 aZero[8];
};
static_assert(sizeof(GameHead) == 196);
static_assert(std::is_trivially_copyable_v<GameHead>);
static_assert(offsetof(GameHead, nRound) == 32 && offsetof(GameHead, nBankerCanWin) == 60);
static_assert(offsetof(GameHead, nAll4000) == 88 && offsetof(GameHead, aDice) == 92);
static_assert(offsetof(GameHead, nAnySeatFlag) == 108 && offsetof(GameHead, nWallStart) == 128);
static_assert(offsetof(GameHead, nJokerIndicatorTile) == 144 && offsetof(GameHead, nClaimWait) == 156);
static_assert(offsetof(GameHead, nVersion) == 160);

// The table model's own game-start record is the head alone.
using MahjongStartRecord = GameHead;

// Each seat's melds, discards and laid-out flowers.
struct MeldBlock
{
    MeldRecord aPungs[MJ_RECORD_SEATS][MJ_RECORD_MELDS];
    i32 aPungCounts[MJ_RECORD_SEATS];
    MeldRecord aRuns[MJ_RECORD_SEATS][MJ_RECORD_MELDS];
    i32 aRunCounts[MJ_RECORD_SEATS];
    MeldRecord aExposedKongs[MJ_RECORD_SEATS][MJ_RECORD_MELDS];
    i32 aExposedKongCounts[MJ_RECORD_SEATS];
    MeldRecord aConcealedKongs[MJ_RECORD_SEATS][MJ_RECORD_MELDS];
    i32 aConcealedKongCounts[MJ_RECORD_SEATS];
    MeldRecord aAddedKongs[MJ_RECORD_SEATS][MJ_RECORD_MELDS];
    i32 aAddedKongCounts[MJ_RECORD_SEATS];
    i32 aDiscards[MJ_RECORD_SEATS][MJ_RECORD_TILE_LIST];
    i32 aDiscardCounts[MJ_RECORD_SEATS];
    i32 aFlowers[MJ_RECORD_SEATS][MJ_RECORD_TILE_LIST];
    i32 aFlowerCounts[MJ_RECORD_SEATS];
};
static_assert(sizeof(MeldBlock) == 4624);
static_assert(std::is_trivially_copyable_v<MeldBlock>);
static_assert(offsetof(MeldBlock, aPungCounts) == 168 * 4 && offsetof(MeldBlock, aRuns) == 172 * 4);
static_assert(offsetof(MeldBlock, aExposedKongs) == 344 * 4 &&
              offsetof(MeldBlock, aConcealedKongs) == 516 * 4);
static_assert(offsetof(MeldBlock, aAddedKongs) == 688 * 4 && offsetof(MeldBlock, aDiscards) == 860 * 4);
static_assert(offsetof(MeldBlock, aDiscardCounts) == 1004 * 4 && offsetof(MeldBlock, aFlowers) == 1008 * 4);
static_assert(offsetof(MeldBlock, aFlowerCounts) == 1152 * 4);

// One entry of the banker bidding.
struct BidEntry
{
    i32 nSeat;
    i32 nPassed;
    i32 nValue;
    i32 aReserved[4];
};
static_assert(sizeof(BidEntry) == 28);
static_assert(std::is_trivially_copyable_v<BidEntry>);

// The whole table as one seat (or a looker-on) sees it.
struct MahjongStateRecord
{
    i32 nTableWord2;
    i32 nLevelUnit;
    i32 nSeatCount;
    i32 nOptions;
    i32 aSeatWordsA[8];
    i32 aSeatOptions[8];
    i32 aDerivedFlags[3]; // all option words have 2, have 4, have 0x4000
    i32 aGameParams[5];   // the first five game parameters of the start
    i32 nZero112;
    i32 nGameSerial;
    i32 nRound;
    i32 nBanker;
    i32 aTeams[8];
    i32 aDice[4];
    i32 nStatus;
    i32 nCurrentSeat;
    i32 aTurnTimes[8];
    i32 aSeatCounters[8];
    i32 aSeatWordsB[8];
    i32 aSeatFlags[8];
    i32 nStakeBase;
    i32 nStake;
    i32 nEndKind;
    i32 nTurnElapsed; // ms since the current seat's turn began
    i32 nGameWord;
    i32 nAnySeatRule1;
    i32 nTileCount;
    i32 nCopiesPerFace;
    i32 nHandSlots;
    i32 nSpare0;
    i32 nFaceCount;
    i32 nShapeMultiplier;
    i32 nFaceCount2;
    i32 nThrowWait;
    i32 nLimitA;
    i32 nLimitB;
    i32 nMinBid;
    i32 nMaxBid;
    i32 nDefaultBid;
    i32 nDealStartSeat;
    i32 nSecondStartSeat;
    i32 aBankerBlock[32]; // -1 unless the record is for the banker
    i32 aHands[MJ_RECORD_HAND_SEATS][MJ_RECORD_HAND_TILES];
    i32 nBidCount;
    BidEntry aBids[MJ_BID_SLOTS];
    i32 nCurrentBid;
    i32 nWallStart;
    i32 nJokerIndicatorPos;
    i32 nJoker1;
    i32 nVariantWord;
    i32 nClaimWait;
    i32 nLimitC;
    i32 nPatternWord;
    i32 nPatternWord2;
    i32 nSpare1;
    i32 nSpare2;
    i32 nAnySeatFlag;
    i32 nBankerRepeat;
    i32 nJoker2;
    i32 nFrontDraws;
    i32 nTailDraws;
    i32 nFrontPos;
    i32 aClaimWord[4];
    i32 aClaimFlag[4];
    i32 nPendingKongTile;
    i32 nPendingKongClaimer;
    i32 nPendingKongSource;
    i32 aJokersDiscarded[4];
    i32 nJokerStreakSeat;
    i32 nJokerStreakCount;
    i32 nReplacementChain;
    i32 aPungClaims[16];
    i32 aRunClaims[16];
    i32 aKongClaims[16];
    MeldBlock melds;
    ScoreHistory history;
    i32 aZero[4];
};
static_assert(sizeof(MahjongStateRecord) == 9436);
static_assert(std::is_trivially_copyable_v<MahjongStateRecord>);
static_assert(offsetof(MahjongStateRecord, aSeatWordsA) == 16 &&
              offsetof(MahjongStateRecord, aGameParams) == 92);
static_assert(offsetof(MahjongStateRecord, nGameSerial) == 116 &&
              offsetof(MahjongStateRecord, aTeams) == 128);
static_assert(offsetof(MahjongStateRecord, aDice) == 160 && offsetof(MahjongStateRecord, nStatus) == 176);
static_assert(offsetof(MahjongStateRecord, aTurnTimes) == 184 &&
              offsetof(MahjongStateRecord, aSeatWordsB) == 248);
static_assert(offsetof(MahjongStateRecord, aSeatFlags) == 280 &&
              offsetof(MahjongStateRecord, nEndKind) == 320);
static_assert(offsetof(MahjongStateRecord, nTurnElapsed) == 324 &&
              offsetof(MahjongStateRecord, nAnySeatRule1) == 332);
static_assert(offsetof(MahjongStateRecord, nTileCount) == 336 &&
              offsetof(MahjongStateRecord, aBankerBlock) == 396);
static_assert(offsetof(MahjongStateRecord, aHands) == 524 && offsetof(MahjongStateRecord, nBidCount) == 2572);
static_assert(offsetof(MahjongStateRecord, aBids) == 2576 &&
              offsetof(MahjongStateRecord, nCurrentBid) == 3472);
static_assert(offsetof(MahjongStateRecord, nVariantWord) == 3488 &&
              offsetof(MahjongStateRecord, nPatternWord) == 3500);
static_assert(offsetof(MahjongStateRecord, nAnySeatFlag) == 3516 &&
              offsetof(MahjongStateRecord, nFrontPos) == 3536);
static_assert(offsetof(MahjongStateRecord, aClaimWord) == 3540 &&
              offsetof(MahjongStateRecord, aClaimFlag) == 3556);
static_assert(offsetof(MahjongStateRecord, nPendingKongTile) == 3572);
static_assert(offsetof(MahjongStateRecord, aJokersDiscarded) == 3584);
static_assert(offsetof(MahjongStateRecord, nReplacementChain) == 3608);
static_assert(offsetof(MahjongStateRecord, aPungClaims) == 3612 &&
              offsetof(MahjongStateRecord, aKongClaims) == 3740);
static_assert(offsetof(MahjongStateRecord, melds) == 3804 && offsetof(MahjongStateRecord, history) == 8428);
static_assert(offsetof(MahjongStateRecord, aZero) == 9420);

// Words of the game-end record (688 bytes) that the mahjong table fills; the base fills 0-107
// and reads word 108 as the step of the game serial.
constexpr int MJ_GAME_END_SIZE = 688;
constexpr int END_WORD_SERIAL_STEP = 108;
constexpr int END_WORD_EXPOSED_KONGS = 109;
constexpr int END_WORD_CONCEALED_KONGS = 113;
constexpr int END_WORD_ADDED_KONGS = 117;
constexpr int END_WORD_FLOWERS = 121;
constexpr int END_WORD_WIN_FAN = 125;
constexpr int END_WORD_WON = 129;
constexpr int END_WORD_LOSER = 133;
constexpr int END_WORD_FIRST_WINNER = 134;
constexpr int END_WORD_WINNING_TILE = 135;
constexpr int END_WORD_BANKER_REPEAT = 136;
constexpr int END_WORD_NEXT_BANKER = 137;
constexpr int END_WORD_LIABLE_PLAYER = 138;
constexpr int END_WORD_WINNER_COUNT = 139;
static_assert((END_WORD_WINNER_COUNT + 1) * 4 <= MJ_GAME_END_SIZE);

// The table information record of the mahjong table: the base's head, then the history.
struct MahjongTableInfoRecord
{
    TableInfoRecord head;
    ScoreHistory history;
    i32 aZero[4];
};
static_assert(sizeof(MahjongTableInfoRecord) == 1096);
static_assert(std::is_trivially_copyable_v<MahjongTableInfoRecord>);
static_assert(offsetof(MahjongTableInfoRecord, history) == 22 * 4);
static_assert(offsetof(MahjongTableInfoRecord, aZero) == 270 * 4);
