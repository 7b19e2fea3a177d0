#include "frame_ui/LeaveAskedRecord.h"
#include "frame_ui/MatchScreenRecords.h"
#include "frame_ui/MatchTexts.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace
{

// The readers, by the input's first byte; later screens add theirs.
enum Reader : u8
{
    READER_LEAVE_ASKED,
    READER_MATCH_RESULT,
    READER_TABLES_LEFT,
    READER_RANK_ENTRY,
    READER_COUNT
};

// Another player's request to leave: refused only without a user id; the reason lies inside
// the record and ends before any NUL.
void CheckLeaveAsked(std::span<const u8> bytes)
{
    LeaveAskedRecord record;
    const bool bRead = ReadLeaveAsked(bytes, record);
    if (bRead != (bytes.size() >= sizeof(u32)))
        __builtin_trap();
    const std::size_t nRoom =
        bytes.size() > LeaveAskedRecord::REASON_OFFSET ? bytes.size() - LeaveAskedRecord::REASON_OFFSET : 0;
    if (record.reason.size() > nRoom || record.reason.find('\0') != std::string::npos)
        __builtin_trap();
}

// My match result: read only whole; the award text stays inside its field, and the dialog's
// lines are made from it.
void CheckMatchResult(std::span<const u8> bytes)
{
    MatchResultRecord result;
    const bool bRead = ReadMatchResult(bytes, result);
    if (bRead != (bytes.size() >= MatchResultRecord::SIZE))
        __builtin_trap();
    if (result.awardText.size() > MatchResultRecord::AWARD_TEXT_END - MatchResultRecord::AWARD_TEXT_OFFSET ||
        result.awardText.find('\0') != std::string::npos)
        __builtin_trap();
    static_cast<void>(FormatMatchResultLines(result));
}

// The tables still playing: the text runs from byte 28 at most to the record's end.
void CheckTablesLeft(std::span<const u8> bytes)
{
    TablesLeftRecord record;
    const bool bRead = ReadTablesLeft(bytes, record);
    if (bRead != (bytes.size() >= TablesLeftRecord::TEXT_OFFSET))
        __builtin_trap();
    const std::size_t nRoom = bRead ? bytes.size() - TablesLeftRecord::TEXT_OFFSET : 0;
    if (record.text.size() > nRoom || record.text.find('\0') != std::string::npos)
        __builtin_trap();
    static_cast<void>(FormatTablesPlaying(record.nTables, record.nPromoted));
}

// A ranking row: the nickname never leaves its 32 bytes.
void CheckRankEntry(std::span<const u8> bytes)
{
    MatchRankEntry entry;
    const bool bRead = ReadMatchRankEntry(bytes, entry);
    if (bRead != (bytes.size() >= MatchRankEntry::SIZE))
        __builtin_trap();
    if (entry.nickname.size() > MatchRankEntry::SIZE - MatchRankEntry::NICKNAME_OFFSET)
        __builtin_trap();
}

} // namespace

// The records the frame's screens read from the server: the first byte chooses the reader, the
// rest is the record.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize == 0)
        return 0;
    const std::span<const u8> record(pData + 1, nSize - 1);
    switch (pData[0] % READER_COUNT)
    {
    case READER_LEAVE_ASKED:
        CheckLeaveAsked(record);
        break;
    case READER_MATCH_RESULT:
        CheckMatchResult(record);
        break;
    case READER_TABLES_LEFT:
        CheckTablesLeft(record);
        break;
    case READER_RANK_ENTRY:
        CheckRankEntry(record);
        break;
    default:
        break;
    }
    return 0;
}
