#pragma once

#include "host/Types.h"
#include "platform/frame/PlayerRecords.h"

#include <cstddef>
#include <span>
#include <type_traits>

namespace host
{
class ByteReader;
class ByteWriter;
} // namespace host

struct EnterRecord;

// The records of a replay file, in the two layouts: the room layout (normal rooms) and the match
// layout (match rooms). Each is read and written field by field, little-endian; a string lies in
// a fixed field, ended by a zero byte with zeros after it.

constexpr char REPLAY_MAGIC[] = "KvRep";
constexpr std::size_t REPLAY_MAGIC_SIZE = 5;
constexpr i32 REPLAY_NO_FINAL_BLOCK = -1;
// The game-start notification after which the final block is played too.
constexpr u32 REPLAY_GAME_START_CODE = 211040;

// 108 bytes: "KvRep" with its zero, the game code right after it.
struct ReplayHeader
{
    char szMagic[6] = {};
    char szGameCode[10] = {};
    u32 nGameId = 0;
    i32 nVersionMajor = 0;
    i32 nVersionMinor = 0;
    u8 zero28[24] = {};
    u32 nEventCount = 0;
    u32 nLastEventTime = 0;
    i32 nFinalOffset = REPLAY_NO_FINAL_BLOCK;
    u32 nBodyLength = 0;
    u32 nUserId = 0;
    u32 nChair = 0;
    u32 nStartDate = 0;
    u32 nStartTime = 0;
    u32 nSaveDate = 0;
    u32 nSaveTime = 0;
    u8 zero92[16] = {};
};
static_assert(sizeof(ReplayHeader) == 108 && std::is_trivially_copyable_v<ReplayHeader>);

// 172 bytes: "KvRep" with no zero after it, so the game code starts at byte 5.
struct MatchReplayHeader
{
    char szMagic[REPLAY_MAGIC_SIZE] = {};
    char szGameCode[11] = {};
    i32 nVersionMajor = 0;
    i32 nVersionMinor = 0;
    u8 zero24[24] = {};
    u32 nEventCount = 0;
    u32 nLastEventTime = 0;
    i32 nFinalOffset = REPLAY_NO_FINAL_BLOCK;
    u32 nBodyLength = 0;
    u32 nUserId = 0;
    u32 nChair = 0;
    char szRoomName[64] = {};
    u32 nStartDate = 0;
    u32 nStartTime = 0;
    u32 nSaveDate = 0;
    u32 nSaveTime = 0;
    u32 nEnterField1 = 0;
    u8 zero156[16] = {};
};
static_assert(sizeof(MatchReplayHeader) == 172 && std::is_trivially_copyable_v<MatchReplayHeader>);

// 216 bytes: the room and table, the seats that follow and the four game-state words.
struct ReplayTableRecord
{
    u32 nRoomId = 0;
    u32 nTableNo = 0;
    u32 nPlayerCount = 0;
    u8 zero12[4] = {};
    u32 nRoomOptions = 0;
    u32 nSilverRoom = 0; // 1 in a room that plays for silver
    u8 zero24[4] = {};
    u32 nStateWord8 = 0;
    u32 nStateWord11 = 0;
    u8 zero36[20] = {};
    u32 nStateWord10 = 0;
    u32 nStateWord9 = 0;
    u32 nRoomConfig = 0;
    u8 zero68[148] = {};
};
static_assert(sizeof(ReplayTableRecord) == 216 && std::is_trivially_copyable_v<ReplayTableRecord>);

// 192 bytes: the compact copy of a seated player's record (the application's compact layout)
// and reserved zeros.
struct ReplayPlayerRecord
{
    CompactPlayerRecord player;
    u8 zero128[64] = {};
};
static_assert(sizeof(ReplayPlayerRecord) == 192 && std::is_trivially_copyable_v<ReplayPlayerRecord>);

// 252 bytes: parts of the enter record; word 3 is the count of the seats that follow.
struct MatchReplayTableRecord
{
    u32 enterWords0[4] = {};
    u32 enterWords29[7] = {};
    char szEnterText144[16] = {};
    char szEnterText160[16] = {};
    u8 zero76[176] = {};
};
static_assert(sizeof(MatchReplayTableRecord) == 252 && std::is_trivially_copyable_v<MatchReplayTableRecord>);

// 180 bytes: the compact copy of a server player record.
struct MatchReplayPlayerRecord
{
    u32 serverWords0[5] = {};
    char szNickname[32] = {};
    char szMark[16] = {};
    u32 nServer96 = 0;
    u32 nServer100 = 0;
    u32 nServer264 = 0;
    u8 zero80[4] = {};
    u32 serverWords184[8] = {};
    u8 zero116[64] = {};
};
static_assert(sizeof(MatchReplayPlayerRecord) == 180 &&
              std::is_trivially_copyable_v<MatchReplayPlayerRecord>);

// The head of an event, the same in both layouts; the notification's bytes follow it.
struct ReplayEventHead
{
    u32 nTime = 0; // ms since the recording started
    u32 nCode = 0;
    u32 nLength = 0;
};
static_assert(sizeof(ReplayEventHead) == 12 && std::is_trivially_copyable_v<ReplayEventHead>);

// Each reader leaves the record at its defaults when the bytes end before it (the reader's failure
// sticks); each writer appends exactly the record's size.
[[nodiscard]] bool ReadReplayRecord(host::ByteReader& reader, ReplayHeader& out);
[[nodiscard]] bool ReadReplayRecord(host::ByteReader& reader, MatchReplayHeader& out);
[[nodiscard]] bool ReadReplayRecord(host::ByteReader& reader, ReplayTableRecord& out);
[[nodiscard]] bool ReadReplayRecord(host::ByteReader& reader, ReplayPlayerRecord& out);
[[nodiscard]] bool ReadReplayRecord(host::ByteReader& reader, MatchReplayTableRecord& out);
[[nodiscard]] bool ReadReplayRecord(host::ByteReader& reader, MatchReplayPlayerRecord& out);
[[nodiscard]] bool ReadReplayRecord(host::ByteReader& reader, ReplayEventHead& out);
void WriteReplayRecord(host::ByteWriter& writer, const ReplayHeader& record);
void WriteReplayRecord(host::ByteWriter& writer, const MatchReplayHeader& record);
void WriteReplayRecord(host::ByteWriter& writer, const ReplayTableRecord& record);
void WriteReplayRecord(host::ByteWriter& writer, const ReplayPlayerRecord& record);
void WriteReplayRecord(host::ByteWriter& writer, const MatchReplayTableRecord& record);
void WriteReplayRecord(host::ByteWriter& writer, const MatchReplayPlayerRecord& record);
void WriteReplayRecord(host::ByteWriter& writer, const ReplayEventHead& record);

// The copies between the application's records and the file's, strings up to their zero.
[[nodiscard]] ReplayPlayerRecord MakeReplayPlayerRecord(const PlayerRecord& player);
[[nodiscard]] MatchReplayTableRecord MakeMatchReplayTableRecord(const EnterRecord& enter);
[[nodiscard]] MatchReplayPlayerRecord MakeMatchReplayPlayerRecord(const ServerPlayerRecord& server);
// The inverse copies: only the fields the file carries change.
void ApplyMatchReplayTableRecord(EnterRecord& enter, const MatchReplayTableRecord& record);
void ApplyMatchReplayPlayerRecord(ServerPlayerRecord& server, const MatchReplayPlayerRecord& record);
