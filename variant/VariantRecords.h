#pragma once

#include "host/Types.h"
#include "mahjong/MahjongRecords.h"

#include <cstddef>
#include <type_traits>

// The variant's own requests, replies and notifications beside the mahjong table's: its kongs
// carry every chair's payment, the tian-jiao answer and the dance throw, a throw that shows the
// dancer's face counts, and the lottery's records. Little-endian 32-bit words; -1 no tile.

constexpr u32 REQ_TIAN_JIAO = 229810;
constexpr u32 REQ_TIAOWU = 229811;

constexpr u32 NTF_GAME_START = 211040;
constexpr u32 NTF_GAME_END = 211080;
constexpr u32 NTF_TABLE_SNAPSHOT = 211160;
constexpr u32 NTF_BUFFERED_RECORD = 229700;
constexpr u32 NTF_HU_DONE = 229800;
constexpr u32 NTF_TIAN_JIAO_CHANCE = 229810;
constexpr u32 NTF_LOTTERY_DRAW = 19840343;
constexpr u32 NTF_LOTTERY_BOX = 19840344;
constexpr u32 NTF_LOTTERY_STATE = 19840345;
constexpr u32 NTF_LOTTERY_COUNTS = 19840346;

// The throw kinds the variant adds: the confirming throw after a dance or a sing, and a
// dance as the other chairs hear of it.
constexpr u32 THROW_KIND_DANCE = 6;
constexpr u32 THROW_KIND_SING = 7;
constexpr u32 THROW_KIND_TIAOWU = 8;

constexpr u32 VARIANT_FACES = 64;

// The records' sizes as the server sends them.
constexpr std::size_t GAME_START_BYTES = 2316;
constexpr std::size_t GAME_STATE_BYTES = 7476;
constexpr std::size_t GAME_END_BYTES = 2276;
constexpr std::size_t SEAT_RESULT_BYTES = 172;
constexpr std::size_t TABLE_INFO_BYTES = 1096;
constexpr std::size_t BUFFERED_RECORD_BYTES = 512;
constexpr std::size_t HU_DONE_BYTES = 284;
constexpr std::size_t TIAN_JIAO_CHANCE_BYTES = 40;
// A dance throw as the other chairs hear of it: the throw, the dancer's forbidden tiles and
// shown-face counts.
constexpr std::size_t DANCE_THROWN_BYTES = 852;

// 229045, 229047, 229049 and their notifications: the claim with the payment of each chair in
// stake units (a gain positive).
struct VariantGangRecord
{
    ClaimRecord claim;
    i32 aPayments[MJ_CHAIRS] = {};
};
static_assert(sizeof(VariantGangRecord) == 80 && std::is_trivially_copyable_v<VariantGangRecord>);
static_assert(offsetof(VariantGangRecord, aPayments) == 64);

// The kong's answer: the replacement tile, where it comes from, the draw's status word, the
// payments, and a wall tile turned face up (-1 none).
struct VariantGangReply
{
    u32 nWord0 = 0;
    i32 nReplacementTile = -1;
    i32 nWallPosition = -1;
    u32 nDrawStatus = 0;
    i32 aPayments[MJ_CHAIRS] = {};
    i32 nShownTile = -1;
    i32 nShownPosition = -1;
    u32 unused40[2] = {};
};
static_assert(sizeof(VariantGangReply) == 48 && std::is_trivially_copyable_v<VariantGangReply>);
static_assert(offsetof(VariantGangReply, aPayments) == 16);

// The draw's answer as the variant's server gives it: the mahjong reply's tile, its wall position
// and the status word, and behind them a wall tile the draw turned face up (-1 none). A shorter
// reply leaves what it does not carry as here.
struct VariantDrawReply
{
    u32 nWord0 = 0;
    i32 nTile = -1;
    i32 nWallPosition = -1;
    u32 nDrawStatus = 0;
    u32 unused16[4] = {};
    i32 nShownTile = -1;
    i32 nShownPosition = -1;
    u32 unused40[2] = {};
};
static_assert(sizeof(VariantDrawReply) == 48 && std::is_trivially_copyable_v<VariantDrawReply>);
static_assert(offsetof(VariantDrawReply, nShownTile) == 32);

// 229810 and its answer.
struct TianJiaoRecord
{
    TableRequestHead head;
    u32 unused16[5] = {};
    // 1 declare, 0 not, 2 no answer in time.
    u32 nChoice = 0;
    u32 unused40[6] = {};
};
static_assert(sizeof(TianJiaoRecord) == 64 && std::is_trivially_copyable_v<TianJiaoRecord>);
static_assert(offsetof(TianJiaoRecord, nChoice) == 36);

// 222080 of kind 6: the throw and the face counts of the tiles the dancer shows.
struct VariantThrowRecord
{
    ThrowRecord throwRecord;
    i32 aShownCounts[VARIANT_FACES] = {};
};
static_assert(sizeof(VariantThrowRecord) == 616 && std::is_trivially_copyable_v<VariantThrowRecord>);

// 19840346, and the counts inside a box.
struct LotteryCountsRecord
{
    i32 aWords[7] = {};
};
static_assert(sizeof(LotteryCountsRecord) == 28 && std::is_trivially_copyable_v<LotteryCountsRecord>);

// 19840344: whom the box is for, the prize's kind and amount, the counts after it.
struct LotteryBoxRecord
{
    u32 unused0[3] = {};
    u32 nUserId = 0;
    u32 unused16[8] = {};
    i32 nPrizeKind = 0;
    i32 nPrizeAmount = 0;
    LotteryCountsRecord counts;
};
static_assert(sizeof(LotteryBoxRecord) == 84 && std::is_trivially_copyable_v<LotteryBoxRecord>);
static_assert(offsetof(LotteryBoxRecord, nPrizeKind) == 48 && offsetof(LotteryBoxRecord, counts) == 56);

// 19840345: the lottery is off below 0.
struct LotteryStateRecord
{
    u32 unused0[3] = {};
    i32 nState = 0;
};
static_assert(sizeof(LotteryStateRecord) == 16 && std::is_trivially_copyable_v<LotteryStateRecord>);

// 19840343: the draws possible now.
struct LotteryDrawRecord
{
    i32 nDraws = 0;
};
static_assert(sizeof(LotteryDrawRecord) == 4 && std::is_trivially_copyable_v<LotteryDrawRecord>);
