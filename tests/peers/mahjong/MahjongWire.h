#pragma once

#include "host/Types.h"

#include <cstddef>

// The mahjong table's own reading of the wire: the codes of the game's requests and
// notifications, the sizes of their records and the offsets the table reads and writes. The
// client's headers are not the server's: the table keeps its reading apart from theirs, so
// that the two are checked against each other.
namespace mahjong_wire
{

// Requests.
inline constexpr u32 THROW = 222080;
inline constexpr u32 DRAW = 229000;
inline constexpr u32 PASS = 229005;
inline constexpr u32 CLAIM_PENG = 229010;
inline constexpr u32 CLAIM_GANG = 229015;
inline constexpr u32 CLAIM_CHI = 229020;
inline constexpr u32 PENG = 229025;
inline constexpr u32 CHI = 229030;
inline constexpr u32 MING_GANG = 229045;
inline constexpr u32 AN_GANG = 229047;
inline constexpr u32 BU_GANG = 229049;
inline constexpr u32 REPLACE_FLOWER = 229060;
inline constexpr u32 HU = 229080;
inline constexpr u32 SEND_GAME_MESSAGE = 229510;
inline constexpr u32 ASK_VIEW_HAND = 229550;
inline constexpr u32 SET_VIEW_HAND_PERMISSION = 229560;
// The frame's entry to the table, which a running hand answers itself.
inline constexpr u32 ENTER_TABLE_GAME = 200110;
// The variant's own: the tian-jiao answer and the dance throw.
inline constexpr u32 TIAN_JIAO = 229810;
inline constexpr u32 TIAOWU = 229811;

// Notifications.
inline constexpr u32 GAME_START = 211040;
inline constexpr u32 GAME_END = 211080;
inline constexpr u32 TABLE_SNAPSHOT = 211160;
inline constexpr u32 TILES_THROWN = 222170;
inline constexpr u32 TILE_DRAWN = 229160;
inline constexpr u32 PASS_DONE = 229165;
inline constexpr u32 PENG_CLAIMED = 229170;
inline constexpr u32 WIN_CHANCE = 229180;
inline constexpr u32 PENG_DONE = 229185;
inline constexpr u32 MING_GANG_DONE = 229195;
inline constexpr u32 AN_GANG_DONE = 229197;
inline constexpr u32 BU_GANG_DONE = 229199;
inline constexpr u32 GAME_MESSAGE = 229500;
// A chair's hand shown: {0, chair, count, 32 tiles}.
inline constexpr u32 SHOW_HAND = 229580;
inline constexpr std::size_t SHOW_HAND_TILES = 32;
inline constexpr u32 VIEW_HAND_ASKED = 229550;
inline constexpr u32 VIEW_HAND_ANSWERED = 229570;
inline constexpr u32 HU_DONE = 229800;

// Results.
inline constexpr u32 RESULT_OK = 10;
inline constexpr u32 RESULT_NO_TILE = 229101;
inline constexpr u32 RESULT_CLAIM_PENDING = 210050;
// A request the rules refuse (not this chair's turn, tiles not held, nothing to claim).
inline constexpr u32 RESULT_REFUSED = 1010;
// A record of a wrong size or field.
inline constexpr u32 RESULT_MALFORMED = 1011;
// The entry's answer while a hand is played: the game's table follows.
inline constexpr u32 RESULT_ENTERED_RUNNING_GAME = 210210;

// Record sizes.
inline constexpr std::size_t THROW_FIXED_BYTES = 104;
inline constexpr std::size_t THROW_MAX_TILES = 64;
inline constexpr std::size_t DRAW_BYTES = 96;
inline constexpr std::size_t PASS_BYTES = 40;
inline constexpr std::size_t CLAIM_BYTES = 64;
inline constexpr std::size_t FLOWER_BYTES = 44;
inline constexpr std::size_t HU_BYTES = 48;
inline constexpr std::size_t GAME_MESSAGE_HEAD_BYTES = 20;
inline constexpr std::size_t ASK_VIEW_HAND_BYTES = 32;
// Head, onlooker, answer, four zero words; the onlooker's notice echoes it.
inline constexpr std::size_t VIEW_HAND_PERMISSION_BYTES = 40;
inline constexpr std::size_t W_PERMISSION_ONLOOKER = 4;
inline constexpr std::size_t DRAW_REPLY_BYTES = 32;
inline constexpr std::size_t GANG_CLAIM_REPLY_BYTES = 48;
// The variant's kong carries every chair's payment behind the claim (words 16-19), and so do its
// reply (words 4-7, behind the replacement tile, its wall index and the draw's status word; words
// 8 and 9 the wall's tail turned face up by the replacement draw, -1 none) and the kong
// notifications.
inline constexpr std::size_t VARIANT_GANG_BYTES = 80;
inline constexpr std::size_t VARIANT_GANG_REPLY_BYTES = 48;
inline constexpr std::size_t W_GANG_PAYMENTS = 16;
inline constexpr std::size_t W_GANG_REPLY_PAYMENTS = 4;
inline constexpr std::size_t W_GANG_REPLY_SHOWN = 8;
// The kong notifications' wall tile turned face up after the replacement (12 the tile, 13 its
// wall index, -1 none), as the reply's words 8 and 9.
inline constexpr std::size_t W_GANG_SHOWN = 12;
inline constexpr std::size_t TIAN_JIAO_BYTES = 64;
// A confirming throw after a dance sends the shown faces' counts behind the whole tile list.
inline constexpr std::size_t DANCE_THROW_BYTES = 616;
inline constexpr i32 THROW_KIND_DANCE = 6;
inline constexpr i32 THROW_KIND_SING = 7;
inline constexpr i32 THROW_KIND_TIAOWU = 8;
// The 616-byte throw's face counts of the tiles a dancer shows (from byte 360), and the dance as
// the table hears of it: the throw's echo up to its tile list's end, then the tiles the dancers
// wait on and the dancer's face counts.
inline constexpr std::size_t FACES = 64;
inline constexpr std::size_t W_DANCE_SHOWN = 90;
// The tian-jiao answer's choice (1 declare, 0 not, 2 too late) and the 40-byte notification with
// every chair's answer from word 6 (-1 not yet).
inline constexpr std::size_t W_TIAN_JIAO_CHOICE = 9;
inline constexpr std::size_t TIAN_JIAO_NOTICE_WORDS = 10;
inline constexpr std::size_t W_TIAN_JIAO_ANSWERS = 6;
inline constexpr std::size_t MACHINE_ID_BYTES = 48;
inline constexpr std::size_t MACHINE_ID_MAX_TEXT = 31;
// The throw's echo starts at this offset of the request.
inline constexpr std::size_t THROW_ECHO_FROM = 20;

// Words of the records (byte offset / 4). Every table request starts with the head
// {user id, room id, table, chair}.
inline constexpr std::size_t W_USER = 0;
inline constexpr std::size_t W_ROOM = 1;
inline constexpr std::size_t W_TABLE = 2;
inline constexpr std::size_t W_CHAIR = 3;
inline constexpr std::size_t HEAD_WORDS = 4;
// Throw: 16 zero, 20 table, 24 chair, 28 user, 32 machine id text, 80 one, 84 kind, 88 zeros,
// 100 count, 104 tiles.
inline constexpr std::size_t W_THROW_TABLE = 5;
inline constexpr std::size_t W_THROW_CHAIR = 6;
inline constexpr std::size_t W_THROW_USER = 7;
inline constexpr std::size_t W_THROW_MACHINE_ID = 8;
inline constexpr std::size_t W_THROW_ONE = 20;
inline constexpr std::size_t W_THROW_KIND = 21;
inline constexpr std::size_t W_THROW_COUNT = 25;
inline constexpr std::size_t W_THROW_TILES = 26;
// The echo's words 6-9 (inside the machine id text) carry chairs 0-3's claim flags.
inline constexpr std::size_t W_ECHO_CLAIM_FLAGS = 6;
// Claims, pass, hu: 16 source chair, 20 tile; claims: 24 three hand tiles, 36 gang kind;
// hu: 24 kind, 28 offered action kind.
inline constexpr std::size_t W_SOURCE = 4;
inline constexpr std::size_t W_TILE = 5;
inline constexpr std::size_t W_HAND = 6;
inline constexpr std::size_t CLAIM_HAND_TILES = 3;
inline constexpr std::size_t W_GANG_KIND = 9;
inline constexpr std::size_t W_HU_KIND = 6;
inline constexpr std::size_t W_HU_ACTION = 7;
// Game message: 0 room, 4 user, 8 message id, 12 zero, 16 length, 20 bytes.
inline constexpr std::size_t W_MESSAGE_ROOM = 0;
inline constexpr std::size_t W_MESSAGE_USER = 1;
inline constexpr std::size_t W_MESSAGE_ID = 2;
inline constexpr std::size_t W_MESSAGE_LENGTH = 4;

inline constexpr i32 GANG_KIND_ON_DISCARD = 1;
inline constexpr i32 GANG_KIND_FROM_HAND = 2;
inline constexpr i32 HU_BY_DISCARD = 1;
inline constexpr i32 HU_BY_SELF_DRAW = 2;
inline constexpr i32 HU_BY_ACTION = 4;

// Claim flags of a chair, in the echo and the claim chance.
inline constexpr i32 FLAG_PENG = 0x1;
inline constexpr i32 FLAG_GANG = 0x2;
inline constexpr i32 FLAG_HU = 0x8;
// Offered with every claim: the chair may pass it up.
inline constexpr i32 FLAG_PASS = 0x20;

// The hu notice's kinds: a chair has won, the turn passes to a chair.
inline constexpr i32 HU_DONE_WON = 3;
inline constexpr i32 HU_DONE_TURN = 4;
inline constexpr std::size_t HU_DONE_TILE_LIST = 64;

} // namespace mahjong_wire
