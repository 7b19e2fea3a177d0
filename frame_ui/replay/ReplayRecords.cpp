/*
 * Turns the replay structures into bytes and back one field at a time, so the file's layout
 * follows the order of the field lists and not the structures' layout in memory. Each
 * ReadReplayRecord has a WriteReplayRecord with the same list, and a field moved in one must be
 * moved in the other. Overloads chosen by a field's type do the reading and writing. The Make
 * functions fill replay records from the live player, enter and server records; for the match
 * records, the Apply functions copy them back.
 */
#include "frame_ui/replay/ReplayRecords.h"

#include "host/ByteReader.h"
#include "host/ByteWriter.h"
#include "platform/frame/MatchRecords.h"
#include "platform/frame/PlayerConversion.h"
#include "platform/frame/RecordFields.h"

#include <cstring>
#include <string_view>

namespace
{

// Fixed byte fields (texts and reserved zeros) are read as they lie: a text's reader stops at
// its zero or the field's end (GetTextField), so an unended field cannot run on.
template <std::size_t N>
bool ReadField(host::ByteReader& reader, char (&field)[N])
{
    return reader.ReadBytes(std::span<u8>(reinterpret_cast<u8*>(field), N));
}

// Reserved bytes are consumed with whatever the file holds, which keeps the reader in step with
// the fields behind them; their values are not checked.
template <std::size_t N>
bool ReadField(host::ByteReader& reader, u8 (&field)[N])
{
    return reader.ReadBytes(field);
}

template <std::size_t N>
bool ReadField(host::ByteReader& reader, u32 (&words)[N])
{
    for (u32& nWord : words)
    {
        if (!reader.ReadU32(nWord))
            return false;
    }
    return true;
}

// Numbers bind by exact type, so a field of another width fails to compile here instead of
// shifting every field after it.
bool ReadField(host::ByteReader& reader, u32& nOut)
{
    return reader.ReadU32(nOut);
}
bool ReadField(host::ByteReader& reader, i32& nOut)
{
    return reader.ReadI32(nOut);
}

template <typename... Fields>
bool ReadFields(host::ByteReader& reader, Fields&... fields)
{
    // The fold reads from left to right and stops at the first field that fails, so the argument
    // order is the byte order in the file.
    return (ReadField(reader, fields) && ...);
}

// Texts are written up to their zero and padded with zeros; reserved fields are written as zeros.
template <std::size_t N>
void WriteField(host::ByteWriter& writer, const char (&field)[N])
{
    writer.WriteFixedText(GetTextField(field), N);
}

// Only the length N is taken from the field, which is why the parameter has no name: data put in a
// u8 array would reach the file as zeros.
template <std::size_t N>
void WriteField(host::ByteWriter& writer, const u8 (&)[N])
{
    writer.WriteZeros(N);
}

template <std::size_t N>
void WriteField(host::ByteWriter& writer, const u32 (&words)[N])
{
    for (const u32 nWord : words)
        writer.WriteU32(nWord);
}

void WriteField(host::ByteWriter& writer, u32 nValue)
{
    writer.WriteU32(nValue);
}
void WriteField(host::ByteWriter& writer, i32 nValue)
{
    writer.WriteI32(nValue);
}

// Fields go out in argument order with nothing added between them, so each list has to match its
// reader's.
template <typename... Fields>
void WriteFields(host::ByteWriter& writer, const Fields&... fields)
{
    (WriteField(writer, fields), ...);
}

// The read has already run when this is entered, as its result is the argument bRead. A failed one
// resets the whole record, so a caller sees either every field from the file or the defaults, not
// a mix.
template <typename Record>
bool Finish(bool bRead, Record& out)
{
    if (!bRead)
        out = {};
    return bRead;
}

// The enter record's words as they lie, for the copies that take ranges of them.
constexpr std::size_t ENTER_WORDS = sizeof(EnterRecord) / 4;
constexpr std::size_t ENTER_TEXT_144 = 144;
constexpr std::size_t ENTER_TEXT_160 = 160;
constexpr std::size_t ENTER_TEXT_SIZE = 16;

// The server record's words at byte offsets 96, 100, 264 and 184 to 215.
constexpr std::size_t SERVER_WORD_96 = 96 / 4;
constexpr std::size_t SERVER_WORD_100 = 100 / 4;
constexpr std::size_t SERVER_WORD_264 = 264 / 4;
// Byte 184 is word 46, and the eight words up to byte 215 are 46 to 53.
constexpr std::size_t SERVER_WORDS_184 = 184 / 4;

// The enter record's 16-byte text fields, which its structure keeps among reserved words.
std::string_view EnterTextAt(const EnterRecord& enter, std::size_t nOffset)
{
    const auto* pText = reinterpret_cast<const char*>(RecordBytes(enter).data() + nOffset);
    // A text that fills all 16 bytes has no zero, so the search is bounded by the field. The view
    // points into enter and is valid only as long as that record.
    return {pText, ::strnlen(pText, ENTER_TEXT_SIZE)};
}

// The full 16 bytes are handed out, not just the present text, so that a longer text can be stored
// over a shorter one.
std::span<char> EnterFieldAt(EnterRecord& enter, std::size_t nOffset)
{
    return {reinterpret_cast<char*>(RecordBytes(enter).data() + nOffset), ENTER_TEXT_SIZE};
}

// nFirst counts words, not bytes, and the length comes from out: an nFirst of 29 starts at byte
// 116. The caller keeps nFirst plus the size of out within the record.
template <typename Record>
void CopyWords(const Record& record, std::size_t nFirst, std::span<u32> out)
{
    std::memcpy(out.data(), RecordBytes(record).data() + 4 * nFirst, out.size_bytes());
}

// The reverse of CopyWords in the same units, so equal arguments reach the same bytes.
template <typename Record>
void StoreWords(Record& record, std::size_t nFirst, std::span<const u32> words)
{
    std::memcpy(RecordBytes(record).data() + 4 * nFirst, words.data(), words.size_bytes());
}

} // namespace

bool ReadReplayRecord(host::ByteReader& reader, ReplayHeader& out)
{
    return Finish(ReadFields(reader, out.szMagic, out.szGameCode, out.nGameId, out.nVersionMajor,
                             out.nVersionMinor, out.zero28, out.nEventCount, out.nLastEventTime,
                             out.nFinalOffset, out.nBodyLength, out.nUserId, out.nChair, out.nStartDate,
                             out.nStartTime, out.nSaveDate, out.nSaveTime, out.zero92),
                  out);
}

// Unlike the room header, this one has no game id before its versions, and it adds the room's name
// and one enter field. The two layouts therefore cannot share a field list.
bool ReadReplayRecord(host::ByteReader& reader, MatchReplayHeader& out)
{
    return Finish(ReadFields(reader, out.szMagic, out.szGameCode, out.nVersionMajor, out.nVersionMinor,
                             out.zero24, out.nEventCount, out.nLastEventTime, out.nFinalOffset,
                             out.nBodyLength, out.nUserId, out.nChair, out.szRoomName, out.nStartDate,
                             out.nStartTime, out.nSaveDate, out.nSaveTime, out.nEnterField1, out.zero156),
                  out);
}

// State word 11 follows word 8, and words 10 and 9 come after a reserved gap: the stored order is
// not numeric, and the writer repeats it.
bool ReadReplayRecord(host::ByteReader& reader, ReplayTableRecord& out)
{
    return Finish(ReadFields(reader, out.nRoomId, out.nTableNo, out.nPlayerCount, out.zero12,
                             out.nRoomOptions, out.nSilverRoom, out.zero24, out.nStateWord8, out.nStateWord11,
                             out.zero36, out.nStateWord10, out.nStateWord9, out.nRoomConfig, out.zero68),
                  out);
}

bool ReadReplayRecord(host::ByteReader& reader, ReplayPlayerRecord& out)
{
    // The fields are filled through a reference into out, so the reset in Finish covers them too.
    CompactPlayerRecord& player = out.player;
    return Finish(ReadFields(reader, player.nUserId, player.nFlags, player.nKind, player.nChair, player.nSex,
                             player.nCarriedValue, player.nCharacterId, player.szNickname, player.szMark,
                             player.nSilver, player.nLevelIndex, player.szLevelName, player.nScore,
                             player.nDisconnections, player.nWon, player.nLost, player.nDrawn, player.nPlayed,
                             player.nRawExperience, out.zero128),
                  out);
}

bool ReadReplayRecord(host::ByteReader& reader, MatchReplayTableRecord& out)
{
    return Finish(ReadFields(reader, out.enterWords0, out.enterWords29, out.szEnterText144,
                             out.szEnterText160, out.zero76),
                  out);
}

bool ReadReplayRecord(host::ByteReader& reader, MatchReplayPlayerRecord& out)
{
    return Finish(ReadFields(reader, out.serverWords0, out.szNickname, out.szMark, out.nServer96,
                             out.nServer100, out.nServer264, out.zero80, out.serverWords184, out.zero116),
                  out);
}

// Takes only the 12 bytes of time, code and length, leaving the reader at what follows the head.
bool ReadReplayRecord(host::ByteReader& reader, ReplayEventHead& out)
{
    return Finish(ReadFields(reader, out.nTime, out.nCode, out.nLength), out);
}

void WriteReplayRecord(host::ByteWriter& writer, const ReplayHeader& record)
{
    WriteFields(writer, record.szMagic, record.szGameCode, record.nGameId, record.nVersionMajor,
                record.nVersionMinor, record.zero28, record.nEventCount, record.nLastEventTime,
                record.nFinalOffset, record.nBodyLength, record.nUserId, record.nChair, record.nStartDate,
                record.nStartTime, record.nSaveDate, record.nSaveTime, record.zero92);
}

void WriteReplayRecord(host::ByteWriter& writer, const MatchReplayHeader& record)
{
    // The magic fills its field: no zero follows it.
    writer.WriteBytes(std::span<const u8>(reinterpret_cast<const u8*>(REPLAY_MAGIC), REPLAY_MAGIC_SIZE));
    // szMagic is missing from this list because its bytes are written above from the constant,
    // whatever the record holds.
    WriteFields(writer, record.szGameCode, record.nVersionMajor, record.nVersionMinor, record.zero24,
                record.nEventCount, record.nLastEventTime, record.nFinalOffset, record.nBodyLength,
                record.nUserId, record.nChair, record.szRoomName, record.nStartDate, record.nStartTime,
                record.nSaveDate, record.nSaveTime, record.nEnterField1, record.zero156);
}

void WriteReplayRecord(host::ByteWriter& writer, const ReplayTableRecord& record)
{
    WriteFields(writer, record.nRoomId, record.nTableNo, record.nPlayerCount, record.zero12,
                record.nRoomOptions, record.nSilverRoom, record.zero24, record.nStateWord8,
                record.nStateWord11, record.zero36, record.nStateWord10, record.nStateWord9,
                record.nRoomConfig, record.zero68);
}

void WriteReplayRecord(host::ByteWriter& writer, const ReplayPlayerRecord& record)
{
    const CompactPlayerRecord& player = record.player;
    WriteFields(writer, player.nUserId, player.nFlags, player.nKind, player.nChair, player.nSex,
                player.nCarriedValue, player.nCharacterId, player.szNickname, player.szMark, player.nSilver,
                player.nLevelIndex, player.szLevelName, player.nScore, player.nDisconnections, player.nWon,
                player.nLost, player.nDrawn, player.nPlayed, player.nRawExperience, record.zero128);
}

void WriteReplayRecord(host::ByteWriter& writer, const MatchReplayTableRecord& record)
{
    WriteFields(writer, record.enterWords0, record.enterWords29, record.szEnterText144, record.szEnterText160,
                record.zero76);
}

void WriteReplayRecord(host::ByteWriter& writer, const MatchReplayPlayerRecord& record)
{
    WriteFields(writer, record.serverWords0, record.szNickname, record.szMark, record.nServer96,
                record.nServer100, record.nServer264, record.zero80, record.serverWords184, record.zero116);
}

void WriteReplayRecord(host::ByteWriter& writer, const ReplayEventHead& record)
{
    WriteFields(writer, record.nTime, record.nCode, record.nLength);
}

ReplayPlayerRecord MakeReplayPlayerRecord(const PlayerRecord& player)
{
    ReplayPlayerRecord record;
    CopyPlayerFields(record.player, player);
    return record;
}

MatchReplayTableRecord MakeMatchReplayTableRecord(const EnterRecord& enter)
{
    // Word 35 covers bytes 140 to 143, just before the first text, and the second text ends at
    // byte 175; an enter record too small for either stops the build here.
    static_assert(ENTER_WORDS > 35 && ENTER_TEXT_160 + ENTER_TEXT_SIZE <= sizeof(EnterRecord));
    MatchReplayTableRecord record;
    CopyWords(enter, 0, record.enterWords0);
    CopyWords(enter, 29, record.enterWords29);
    SetTextField(record.szEnterText144, EnterTextAt(enter, ENTER_TEXT_144));
    SetTextField(record.szEnterText160, EnterTextAt(enter, ENTER_TEXT_160));
    return record;
}

// Overwrites just the words and texts the record carries. The enter record's other bytes keep what
// they held, so this updates a record and does not build a complete one.
void ApplyMatchReplayTableRecord(EnterRecord& enter, const MatchReplayTableRecord& record)
{
    StoreWords(enter, 0, record.enterWords0);
    StoreWords(enter, 29, record.enterWords29);
    SetTextField(EnterFieldAt(enter, ENTER_TEXT_144), GetTextField(record.szEnterText144));
    SetTextField(EnterFieldAt(enter, ENTER_TEXT_160), GetTextField(record.szEnterText160));
}

MatchReplayPlayerRecord MakeMatchReplayPlayerRecord(const ServerPlayerRecord& server)
{
    MatchReplayPlayerRecord record;
    CopyWords(server, 0, record.serverWords0);
    CopyTextField(record.szNickname, server.szNickname);
    CopyTextField(record.szMark, server.szMark);
    // Single numbers are passed as a span of one word, so exactly four bytes are copied; byte 264,
    // for example, is word 66.
    CopyWords(server, SERVER_WORD_96, std::span<u32>(&record.nServer96, 1));
    CopyWords(server, SERVER_WORD_100, std::span<u32>(&record.nServer100, 1));
    CopyWords(server, SERVER_WORD_264, std::span<u32>(&record.nServer264, 1));
    CopyWords(server, SERVER_WORDS_184, record.serverWords184);
    return record;
}

// Uses the same word constants as MakeMatchReplayPlayerRecord, so each value returns to the place
// it came from; server fields outside these ranges stay as they are.
void ApplyMatchReplayPlayerRecord(ServerPlayerRecord& server, const MatchReplayPlayerRecord& record)
{
    StoreWords(server, 0, record.serverWords0);
    CopyTextField(server.szNickname, record.szNickname);
    CopyTextField(server.szMark, record.szMark);
    StoreWords(server, SERVER_WORD_96, std::span<const u32>(&record.nServer96, 1));
    StoreWords(server, SERVER_WORD_100, std::span<const u32>(&record.nServer100, 1));
    StoreWords(server, SERVER_WORD_264, std::span<const u32>(&record.nServer264, 1));
    StoreWords(server, SERVER_WORDS_184, record.serverWords184);
}
