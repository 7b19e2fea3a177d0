/*
 * Turns raw server bytes into the match records, field by field at fixed offsets. Each reader
 * clears the output first, fills a local record and moves it out only when all reads have
 * succeeded, so a caller gets a whole record or a default one.
 */
#include "frame_ui/match/MatchScreenRecords.h"

#include "host/ByteReader.h"

#include <utility>

namespace
{

constexpr std::size_t RESULT_USER_OFFSET = 12;
constexpr std::size_t TABLES_FLAG_OFFSET = 16;
constexpr std::size_t ENTRY_RANK_OFFSET = 12;

} // namespace

bool ReadMatchResult(std::span<const u8> bytes, MatchResultRecord& out)
{
    out = {};
    // The last field read ends at byte 192, so the reads alone would accept a record cut short
    // after it.
    if (bytes.size() < MatchResultRecord::SIZE)
        return false;
    host::ByteReader reader(bytes);
    MatchResultRecord result;
    // Seven values fill bytes 12 to 39; the second seek skips bytes 40 to 43 to reach the award
    // text.
    const bool bRead =
        reader.Seek(RESULT_USER_OFFSET) && reader.ReadU32(result.nUserId) &&
        reader.ReadI32(result.nRankState) && reader.ReadI32(result.nRank) &&
        reader.ReadI32(result.nRatingGained) && reader.ReadI32(result.nTickets) &&
        reader.ReadI32(result.nSilver) && reader.ReadI32(result.nAwardId) &&
        reader.Seek(MatchResultRecord::AWARD_TEXT_OFFSET) &&
        reader.ReadFixedText(MatchResultRecord::AWARD_TEXT_END - MatchResultRecord::AWARD_TEXT_OFFSET,
                             result.awardText) &&
        reader.ReadU32(result.nRankLevel) && reader.ReadU32(result.nRatingPoints) &&
        reader.ReadU32(result.nShownAfterRating);
    if (!bRead)
        return false;
    out = std::move(result);
    return true;
}

bool ReadTablesLeft(std::span<const u8> bytes, TablesLeftRecord& out)
{
    out = {};
    host::ByteReader reader(bytes);
    TablesLeftRecord record;
    // The three numbers take bytes 16 to 27; the text is whatever follows, so its length varies
    // with the record.
    if (!reader.Seek(TABLES_FLAG_OFFSET) || !reader.ReadU32(record.nPictureFlag) ||
        !reader.ReadI32(record.nTables) || !reader.ReadI32(record.nPromoted) ||
        !reader.ReadFixedText(reader.GetRemaining(), record.text))
        return false;
    out = std::move(record);
    return true;
}

bool ReadMatchRankEntry(std::span<const u8> bytes, MatchRankEntry& out)
{
    out = {};
    if (bytes.size() < MatchRankEntry::SIZE)
        return false;
    // Bytes after the entry's 64 are cut off, so the nickname cannot run into whatever follows it
    // in a longer span.
    host::ByteReader reader(bytes.first(MatchRankEntry::SIZE));
    MatchRankEntry entry;
    if (!reader.ReadU32(entry.nUserId) || !reader.ReadI32(entry.nScore) || !reader.Seek(ENTRY_RANK_OFFSET) ||
        !reader.ReadI32(entry.nRank) || !reader.ReadI32(entry.nStatus) ||
        !reader.ReadI32(entry.nEliminated) || !reader.Seek(MatchRankEntry::NICKNAME_OFFSET) ||
        !reader.ReadFixedText(MatchRankEntry::SIZE - MatchRankEntry::NICKNAME_OFFSET, entry.nickname))
        return false;
    out = std::move(entry);
    return true;
}
