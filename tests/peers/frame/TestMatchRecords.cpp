/*
 * Builds the byte records of a match that the test server sends. Records that have a struct are
 * copied byte for byte and joined in wire order by Append; the others are written field by field
 * through a ByteWriter, with zeros where no field is set. The functions share no state, and each
 * returns a buffer of its own.
 */
#include "tests/peers/frame/TestMatchRecords.h"

#include "host/ByteWriter.h"
#include "platform/frame/RecordFields.h"

namespace match_records
{

namespace
{

constexpr std::size_t ENTERED_SERVER_BYTES = 65 * 4;
constexpr std::size_t FINISHED_SIZE = 40;
constexpr std::size_t RESULT_SIZE = 224;
constexpr std::size_t AWARD_TEXT_FIELD = 136;
constexpr std::size_t NOTICE_SIZE = 64;
constexpr std::size_t NOTICE_TEXT_OFFSET = 16;

void Append(std::vector<u8>& out, std::span<const u8> bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

} // namespace

std::vector<u8> Entered(const ServerPlayerRecord& me, const MatchRecord& match)
{
    std::vector<u8> out;
    // Only the first 260 bytes (65 words) of the server record go out, so the match record starts
    // at byte 260.
    Append(out, RecordBytes(me).first(ENTERED_SERVER_BYTES));
    Append(out, RecordBytes(match));
    return out;
}

std::vector<u8> Round(const EnterRecord& enter, std::span<const ServerPlayerRecord> players)
{
    std::vector<u8> out;
    Append(out, RecordBytes(enter));
    for (const ServerPlayerRecord& player : players)
        Append(out, RecordBytes(player));
    return out;
}

std::vector<u8> Ranking(const MatchRankingHead& head, std::span<const MatchRankingEntry> rows)
{
    std::vector<u8> out;
    Append(out, RecordBytes(head));
    for (const MatchRankingEntry& row : rows)
        Append(out, RecordBytes(row));
    return out;
}

std::vector<u8> TablesLeft(u32 nPictureFlag, i32 nTables, i32 nPromoted, const std::string& text)
{
    std::vector<u8> out;
    host::ByteWriter writer(out);
    writer.WriteZeros(16);
    writer.WriteU32(nPictureFlag);
    writer.WriteU32(static_cast<u32>(nTables));
    writer.WriteU32(static_cast<u32>(nPromoted));
    // One byte more than the text leaves room for its terminator, so the record's length follows
    // the text: 28 bytes of head, and 29 in all when the text is empty.
    writer.WriteFixedText(text, text.size() + 1);
    return out;
}

std::vector<u8> Finished()
{
    return std::vector<u8>(FINISHED_SIZE, 0);
}

std::vector<u8> MatchResult(const Result& result)
{
    std::vector<u8> out;
    host::ByteWriter writer(out);
    // The user id lands at byte 12, the six values at 16 to 39, the award text at 44 and the last
    // three words at 180.
    writer.WriteZeros(12);
    writer.WriteU32(result.nUserId);
    for (const i32 nValue : {result.nRankState, result.nRank, result.nRatingGained, result.nTickets,
                             result.nSilver, result.nAwardId})
        writer.WriteU32(static_cast<u32>(nValue));
    writer.WriteZeros(4);
    writer.WriteFixedText(result.awardText, AWARD_TEXT_FIELD);
    writer.WriteU32(result.nRankLevel);
    writer.WriteU32(result.nRatingPoints);
    writer.WriteU32(result.nShownAfterRating);
    // The fields end at byte 192, so 32 zeros fill the record up to 224.
    writer.WriteZeros(RESULT_SIZE - out.size());
    return out;
}

std::vector<u8> Notice(const std::string& text)
{
    std::vector<u8> out;
    host::ByteWriter writer(out);
    writer.WriteZeros(NOTICE_TEXT_OFFSET);
    writer.WriteFixedText(text, NOTICE_SIZE - NOTICE_TEXT_OFFSET);
    return out;
}

} // namespace match_records
