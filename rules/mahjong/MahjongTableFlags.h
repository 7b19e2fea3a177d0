#pragma once

#include "host/Types.h"

// Bits of the base's status word that the mahjong table sets, clears or tests.
inline constexpr u32 TS_PLAYING = 0x1;
inline constexpr u32 TS_FLAG_10 = 0x10;
inline constexpr u32 TS_AFTER_CHI = 0x20;
inline constexpr u32 TS_AFTER_PUNG = 0x40;
inline constexpr u32 TS_AFTER_KONG = 0x80;
inline constexpr u32 TS_TO_ACT = 0x100;
inline constexpr u32 TS_FLAG_200 = 0x200;
inline constexpr u32 TS_CLAIM_WINDOW = 0x400;
inline constexpr u32 TS_GAME_OVER = 0x1000000;
inline constexpr u32 TS_ROB_EXPOSED_KONG = 0x2000000;
inline constexpr u32 TS_ROB_ADDED_KONG = 0x4000000;
inline constexpr u32 TS_ROB_PENDING_OTHER = 0x8000000;

// Bits of the option word that the table reads beyond those of the tile library.
inline constexpr u32 RULE_ROB_EXPOSED_KONG = 0x1000;
inline constexpr u32 RULE_ROB_ADDED_KONG = 0x2000;
inline constexpr u32 RULE_JOKER_DISCARD_LOCK = 0x20000;
inline constexpr u32 RULE_MULTIPLE_WINNERS = 0x40000;
inline constexpr u32 RULE_THREE_CLAIM_LIABILITY = 0x80000;
inline constexpr u32 RULE_BID_ROUND_COMPLETE = 0x100000;
inline constexpr u32 RULE_LOW_BID_WINS = 0x200000;
inline constexpr u32 RULE_SECOND_DICE = 0x10000000;

// The shape-allow word of a seat with melds that allow neither restricted shape.
inline constexpr u32 HU_ALLOW_NEITHER = 0x10000000;

// claimFlag: no other seat can contest this seat's claim.
inline constexpr i32 CLAIM_FLAG_UNCONTESTED = 0x20;

// Kinds of a kong request (word 9) and of a hu request (word 6), and its robbed kong (word 7).
inline constexpr i32 KONG_KIND_EXPOSED = 1;
inline constexpr i32 KONG_KIND_ADDED = 2;
inline constexpr i32 TEST_GANG_EXPOSED = 1;
inline constexpr i32 TEST_GANG_ADDED = 2;
inline constexpr i32 TEST_GANG_CONCEALED = 4;
inline constexpr i32 HU_KIND_ON_DISCARD = 1;
inline constexpr i32 HU_KIND_SELF_DRAWN = 2;
inline constexpr i32 HU_KIND_ROB_KONG = 4;

// Words of a request record; words 0-2 are the request head.
inline constexpr int REQ_WORD_SEAT = 3;
inline constexpr int REQ_WORD_SOURCE = 4; // also the flower of a flower request, the passed flag of a bid
inline constexpr int REQ_WORD_TILE = 5;   // also the value of a bid
inline constexpr int REQ_WORD_HAND = 6;   // first hand tile of a claim (up to four words)
inline constexpr int REQ_WORD_HU_KIND = 6;
inline constexpr int REQ_WORD_ROB_KIND = 7;
inline constexpr int REQ_WORD_KONG_KIND = 9;
inline constexpr int REQ_CLAIM_WORDS = 10;
// A throw request: a flag, the tile count and up to 64 tiles.
inline constexpr int REQ_WORD_THROW_FLAG = 20;
inline constexpr int REQ_WORD_THROW_COUNT = 25;
inline constexpr int REQ_WORD_THROW_TILES = 26;
inline constexpr int REQ_THROW_WORDS = 90;

// Fan bits of a HuResult's shape word set by the table's fan tests.
inline constexpr u32 FAN_HEAVENLY_HAND = 0x100;
inline constexpr u32 FAN_EARTHLY_HAND = 0x200;
inline constexpr u32 FAN_BANKER = 0x800;
inline constexpr u32 FAN_ALL_PUNGS = 0x1000;
inline constexpr u32 FAN_ONE_SUIT = 0x2000;
inline constexpr u32 FAN_MIXED_ONE_SUIT = 0x4000;
inline constexpr u32 FAN_ALL_HONOURS = 0x8000;
inline constexpr u32 FAN_NO_JOKERS = 0x10000;
inline constexpr u32 FAN_JOKERS_NATURAL = 0x20000;
inline constexpr u32 FAN_THREE_JOKERS = 0x40000;
inline constexpr u32 FAN_FOUR_JOKERS = 0x80000;
inline constexpr u32 FAN_WIN_AFTER_KONG = 0x100000;
inline constexpr u32 FAN_SINGLE_TILE_LEFT = 0x200000;
inline constexpr u32 FAN_LAST_TILE = 0x400000;
inline constexpr u32 FAN_CONCEALED = 0x10000000;
inline constexpr u32 FAN_ALL_CLAIMED = 0x20000000;
// Set in the wait word by the joker-streak test.
inline constexpr u32 WAIT_JOKER_STREAK = 0x2;

// End-kind word bits built by SetHuEndKind (a draw is the base's END_KIND_DRAW).
inline constexpr i32 END_KIND_ON_DISCARD = 0x1000000;
inline constexpr i32 END_KIND_SELF_DRAWN = 0x2000000;
inline constexpr i32 END_KIND_ROB_KONG = 0x4000000;
inline constexpr i32 END_KIND_SEVERAL_WINNERS = 0x10000000;

// Reply codes of GetSeatResultCode, and the mark the variant sets in winFan for the first.
inline constexpr i32 SEAT_RESULT_MARKED = 229100;
inline constexpr i32 SEAT_RESULT_NORMAL = 10100;
inline constexpr i32 WIN_FAN_MARK = -1000;
