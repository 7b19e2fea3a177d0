#pragma once

#include "host/Types.h"
#include "platform/frame/FrameRequestRecords.h"
#include "platform/frame/RequestCodes.h"
#include "rules/tiles/HuFlags.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>

// The requests, replies and notifications of a mahjong table: little-endian 32-bit words, a tile
// being a tile id and -1 no tile.

// Requests of a mahjong table.
constexpr u32 REQ_THROW_TILES = 222080;
constexpr u32 REQ_DRAW_TILE = 229000;
constexpr u32 REQ_PASS = 229005;
constexpr u32 REQ_CLAIM_PENG = 229010;
constexpr u32 REQ_CLAIM_GANG = 229015;
constexpr u32 REQ_CLAIM_CHI = 229020;
constexpr u32 REQ_PENG = 229025;
constexpr u32 REQ_CHI = 229030;
constexpr u32 REQ_MING_GANG = 229045;
constexpr u32 REQ_AN_GANG = 229047;
constexpr u32 REQ_BU_GANG = 229049;
constexpr u32 REQ_REPLACE_FLOWER = 229060;
constexpr u32 REQ_HU = 229080;
constexpr u32 REQ_SEND_GAME_MESSAGE = 229510;
constexpr u32 REQ_ASK_VIEW_HAND = 229550;
// REQ_SET_VIEW_HAND_PERMISSION is the frame's.

// Requests above this code are a game's own: they wait at most GAME_REQUEST_TIMEOUT seconds.
constexpr u32 GAME_CODE_THRESHOLD = 220000;
constexpr u32 GAME_REQUEST_TIMEOUT = 5;

// Results of a mahjong table's requests; ERR_SEND_FAILED is set here when the request never
// got its answer.
constexpr u32 ERR_NO_TILE = 229101;
constexpr u32 ERR_CLAIM_PENDING = 210050;
constexpr u32 ERR_SEND_FAILED = 10100;

// Notifications of a mahjong table.
constexpr u32 NTF_PLAYER_READY = 201160;
constexpr u32 NTF_PLAYER_OFFLINE = 211240;
constexpr u32 NTF_REFRESH_SEATS = 211300;
constexpr u32 NTF_TILES_THROWN = 222170;
constexpr u32 NTF_TILE_DRAWN = 229160;
constexpr u32 NTF_PASS_DONE = 229165;
constexpr u32 NTF_PENG_CLAIMED = 229170;
constexpr u32 NTF_CHI_CLAIMED = 229175;
constexpr u32 NTF_WIN_CHANCE = 229180;
constexpr u32 NTF_PENG_DONE = 229185;
constexpr u32 NTF_CHI_DONE = 229190;
constexpr u32 NTF_MING_GANG_DONE = 229195;
constexpr u32 NTF_AN_GANG_DONE = 229197;
constexpr u32 NTF_BU_GANG_DONE = 229199;
constexpr u32 NTF_FLOWER_REPLACED = 229210;
constexpr u32 NTF_GAME_MESSAGE = 229500;
constexpr u32 NTF_VIEW_HAND_ASKED = 229550;
constexpr u32 NTF_VIEW_HAND_PERMISSION = 229570;
constexpr u32 NTF_SHOW_HAND = 229580;

constexpr u32 MJ_CHAIRS = 4;
constexpr u32 MJ_MAX_THROWN = 64;
constexpr u32 MJ_MAX_SHOWN = 32;
constexpr std::size_t MJ_MACHINE_ID_FIELD = 48;

// Throw kinds; the variant defines further ones.
constexpr u32 THROW_KIND_DISCARD = 0;

// Gang kinds of a gang claim.
constexpr u32 GANG_CLAIM_ON_DISCARD = 1;
constexpr u32 GANG_CLAIM_FROM_HAND = 2;

// Hu kinds; a hu on the own draw is the rules' HU_SELF_DRAWN.
constexpr u32 HU_ON_OFFERED_TILE = 1;
constexpr u32 HU_ON_OFFERED_ACTION = 4;

// Claim flags of a chair on the tile offered, one word per chair: what the server lets it do.
constexpr u32 CLAIM_FLAG_PENG = 0x1;
constexpr u32 CLAIM_FLAG_GANG = 0x2;
constexpr u32 CLAIM_FLAG_CHI = 0x4;
constexpr u32 CLAIM_FLAG_HU = 0x8;
constexpr u32 CLAIM_FLAG_PASS = 0x20;

// Relayed game messages the mahjong view sends and handles.
constexpr u32 GAME_MESSAGE_PLAYER_BACK = 19840324;
// I am at the table again (a client that entered a running game, or came back online).
constexpr u32 GAME_MESSAGE_RETURNED = 19840325;
constexpr u32 GAME_MESSAGE_TIME_OUT = 19840327;
constexpr u32 GAME_MESSAGE_AUTO_PLAY_ON = 19840329;
constexpr u32 GAME_MESSAGE_AUTO_PLAY_OFF = 19840330;
constexpr u32 GAME_MESSAGE_SEAT_FIRST = 19840324;
constexpr u32 GAME_MESSAGE_SEAT_LAST = 19840332;
constexpr u32 GAME_MESSAGE_EXTRA_FIRST = 19840335;
constexpr u32 GAME_MESSAGE_EXTRA_LAST = 19840337;

// 222080: only the head and the n thrown tiles go.
struct ThrowRecord
{
    TableRequestHead head;
    u32 nZero16 = 0;
    u32 nTableNo = 0;
    u32 nChair = 0;
    u32 nUserId = 0;
    char szMachineId[MJ_MACHINE_ID_FIELD] = {};
    u32 nOne = 1;
    u32 nThrowKind = THROW_KIND_DISCARD;
    u32 unused88[3] = {};
    u32 nTileCount = 0;
    i32 aTiles[MJ_MAX_THROWN] = {};
};
static_assert(sizeof(ThrowRecord) == 360 && std::is_trivially_copyable_v<ThrowRecord>);
static_assert(offsetof(ThrowRecord, nOne) == 80 && offsetof(ThrowRecord, nTileCount) == 100);
constexpr std::size_t THROW_HEAD_SIZE = offsetof(ThrowRecord, aTiles);

// 229000.
struct DrawRecord
{
    TableRequestHead head;
    u32 nZero16 = 0;
    u32 nTableNo = 0;
    u32 nChair = 0;
    u32 nUserId = 0;
    u32 unused32[16] = {};
};
static_assert(sizeof(DrawRecord) == 96 && std::is_trivially_copyable_v<DrawRecord>);

// 229005: the claim chance's source chair and tile.
struct PassRecord
{
    TableRequestHead head;
    i32 nSourceChair = 0;
    i32 nTile = -1;
    u32 unused24[4] = {};
};
static_assert(sizeof(PassRecord) == 40 && std::is_trivially_copyable_v<PassRecord>);

// The claims and melds; its echoes to the table name the claimer in head.nChair.
struct ClaimRecord
{
    TableRequestHead head;
    i32 nSourceChair = 0;
    i32 nTile = -1;
    i32 aHandTiles[3] = {-1, -1, -1};
    u32 nGangKind = 0;
    // The gang notifications' replacement tile and its placement value.
    i32 nReplacementTile = 0;
    u32 nPlacement = 0;
    u32 unused48[4] = {};
};
static_assert(sizeof(ClaimRecord) == 64 && std::is_trivially_copyable_v<ClaimRecord>);
static_assert(offsetof(ClaimRecord, nGangKind) == 36 && offsetof(ClaimRecord, nReplacementTile) == 40);

// 229080.
struct HuRecord
{
    TableRequestHead head;
    i32 nSourceChair = 0;
    i32 nTile = -1;
    u32 nKind = 0;
    u32 nActionKind = 0;
    u32 unused32[4] = {};
};
static_assert(sizeof(HuRecord) == 48 && std::is_trivially_copyable_v<HuRecord>);

// 229060; its echo 229210 adds the replacement tile and its placement value.
struct FlowerRecord
{
    TableRequestHead head;
    i32 nFlowerTile = -1;
    i32 nReplacementTile = 0;
    u32 nPlacement = 0;
    u32 unused28[4] = {};
};
static_assert(sizeof(FlowerRecord) == 44 && std::is_trivially_copyable_v<FlowerRecord>);

// 229510 and its relay 229500: the head, then nLength message bytes.
struct GameMessageHead
{
    u32 nRoomId = 0;
    u32 nUserId = 0;
    u32 nMessageId = 0;
    u32 nZero12 = 0;
    u32 nLength = 0;
};
static_assert(sizeof(GameMessageHead) == 20 && std::is_trivially_copyable_v<GameMessageHead>);

// 229550.
struct ViewHandAskRecord
{
    TableRequestHead head;
    u32 unused16[4] = {};
};
static_assert(sizeof(ViewHandAskRecord) == 32 && std::is_trivially_copyable_v<ViewHandAskRecord>);

// 229560 and its echo 229570, whose head names the player who answered.
struct LookOnPermissionRecord
{
    TableRequestHead head;
    u32 nOnlookerUserId = 0;
    u32 nAllow = 0;
    u32 unused24[4] = {};
};
static_assert(sizeof(LookOnPermissionRecord) == 40 && std::is_trivially_copyable_v<LookOnPermissionRecord>);

// The reply of a draw, a flower replacement and a gang: word 1 the tile, word 2 the value the
// view places it with.
struct DrawReply
{
    u32 nWord0 = 0;
    i32 nTile = 0;
    u32 nPlacement = 0;
    u32 aRest[5] = {};
};
static_assert(sizeof(DrawReply) == 32 && std::is_trivially_copyable_v<DrawReply>);

struct GangClaimReply
{
    u32 aWords[12] = {};
};
static_assert(sizeof(GangClaimReply) == 48 && std::is_trivially_copyable_v<GangClaimReply>);

// 201160: the echo of the ready request.
struct PlayerReadyNotice
{
    TableRequestHead head;
    u32 unused16[4] = {};
};
static_assert(sizeof(PlayerReadyNotice) == 32 && std::is_trivially_copyable_v<PlayerReadyNotice>);

// 222170: the throw record from its table number on. The echo's machine-id text carries each
// chair's claim flags on the thrown tile.
struct ThrownNotice
{
    u32 nTableNo = 0;
    i32 nChair = 0;
    u32 nUserId = 0;
    u32 unusedText12[3] = {};
    u32 aClaimFlags[MJ_CHAIRS] = {};
    u32 unusedText40[5] = {};
    u32 nOne = 0;
    u32 nThrowKind = 0;
    u32 unused68[3] = {};
    u32 nTileCount = 0;
    i32 aTiles[MJ_MAX_THROWN] = {};
};
static_assert(sizeof(ThrownNotice) == 340 && std::is_trivially_copyable_v<ThrownNotice>);
static_assert(offsetof(ThrownNotice, aClaimFlags) == 24 && offsetof(ThrownNotice, nTileCount) == 80);
static_assert(offsetof(ThrowRecord, nTableNo) + offsetof(ThrownNotice, nOne) == offsetof(ThrowRecord, nOne));

// 229160.
struct DrawnNotice
{
    i32 nChair = 0;
    i32 nTile = -1;
    u32 nPlacement = 0;
};
static_assert(sizeof(DrawnNotice) == 12 && std::is_trivially_copyable_v<DrawnNotice>);

// 229180: one chair's claim flags per word.
struct WinChanceNotice
{
    i32 nChair = 0;
    i32 nSourceChair = 0;
    i32 nTile = -1;
    u32 nActionKind = 0;
    u32 aClaimFlags[MJ_CHAIRS] = {};
};
static_assert(sizeof(WinChanceNotice) == 32 && std::is_trivially_copyable_v<WinChanceNotice>);

// 229570.
using ViewHandAnswerNotice = LookOnPermissionRecord;

// 229580.
struct ShowHandNotice
{
    u32 nWord0 = 0;
    i32 nChair = 0;
    u32 nTileCount = 0;
    i32 aTiles[MJ_MAX_SHOWN] = {};
};
static_assert(sizeof(ShowHandNotice) == 140 && std::is_trivially_copyable_v<ShowHandNotice>);

// Whether a notification of a mahjong table holds every field this layer and the views read:
// its length, its chair within 0-3, its counts within their lists and a game message's bytes
// within the record. Codes that are not the table's hold nothing to check.
[[nodiscard]] bool IsNoticeWhole(u32 nCode, std::span<const u8> data);

// The message id of a relayed game message (229500), 0 for every other code and for a record
// too short to hold one.
[[nodiscard]] u32 GetNoticeMessageId(u32 nCode, std::span<const u8> data);

// A record read from outside bytes: what came, up to the record's size; the rest as the record
// starts.
template <typename Record>
[[nodiscard]] Record ReadNotice(std::span<const u8> data)
{
    Record record{};
    if (!data.empty())
        std::memcpy(&record, data.data(), std::min(data.size(), sizeof(Record)));
    return record;
}
