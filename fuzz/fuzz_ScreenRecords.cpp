#include "frame_ui/chat/ChatRecords.h"
#include "frame_ui/match/MatchScreenRecords.h"
#include "frame_ui/match/MatchTexts.h"
#include "frame_ui/panel/InputBar.h"
#include "frame_ui/safebox/KeyResultDlg.h"
#include "frame_ui/safebox/RecentAmounts.h"
#include "frame_ui/safebox/SafeBoxDlg.h"
#include "frame_ui/stage/LeaveAskedRecord.h"
#include "host/ByteReader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// The readers, by the input's first byte; later screens add theirs.
enum Reader : u8
{
    READER_LEAVE_ASKED,
    READER_CHAT,
    READER_RECENT_AMOUNTS,
    READER_SAFEBOX_REPLY,
    READER_QUICK_AMOUNTS,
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

// The chat, amulet and safe-box notifications' records: every reader stays inside the bytes,
// and a text it gives is no longer than the bytes after its offset.
void CheckChat(std::span<const u8> bytes)
{
    const std::size_t nSize = bytes.size();
    ChatMessageRecord message;
    if (ReadChatMessageRecord(bytes, message) && message.text.size() > nSize - ChatMessageRecord::TEXT_OFFSET)
        __builtin_trap();
    ChatLineRecord line;
    if (ReadChatLineRecord(bytes, line) && line.text.size() > nSize - ChatLineRecord::TEXT_OFFSET)
        __builtin_trap();
    AmuletRecord amulet;
    for (std::size_t nSeats : {2u, 4u, 8u, 99u})
        static_cast<void>(ReadAmuletRecord(bytes, nSeats, amulet));
    SafeBoxChangeRecord change;
    if (ReadSafeBoxChangeRecord(bytes, change) != (nSize >= SafeBoxChangeRecord::SIZE))
        __builtin_trap();
}

// A stored [DEPOSIT] list: never more than its fields, no 0 kept, and written back (when that
// fits the buffer) it reads the same.
void CheckRecentAmounts(std::span<const u8> bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::vector<i32> amounts = ParseRecentAmounts(text);
    if (amounts.size() > static_cast<std::size_t>(CRecentAmounts::MAX_FIELDS))
        __builtin_trap();
    for (const i32 nAmount : amounts)
    {
        if (nAmount == 0)
            __builtin_trap();
    }
    const std::string stored = FormatRecentAmounts(amounts);
    if (stored.size() < CRecentAmounts::BUFFER_SIZE && ParseRecentAmounts(stored) != amounts)
        __builtin_trap();
    (void)ReadAmountText(text);
}

// The words the safe box's replies hand to the screens: the amount of an 8-word opening and the
// challenge of a 6-word key query, drawn as the dialogs draw them.
void CheckSafeBoxReply(std::span<const u8> bytes)
{
    host::ByteReader reader(bytes);
    u32 nWord0 = 0;
    u32 nWord1 = 0;
    if (!reader.ReadU32(nWord0) || !reader.ReadU32(nWord1))
        return;
    const std::vector<ChallengePiece> pieces = LayoutChallenge(static_cast<i32>(nWord1));
    // Eight characters at least (more for a negative or large number), and one "+".
    if (pieces.size() < 9 || pieces[4].text != "+")
        __builtin_trap();
    (void)SafeBoxAmountX(300, static_cast<i32>(nWord1));
}

// The six quick-set presets, one text a line: the defaults exactly when the last is empty.
void CheckQuickAmounts(std::span<const u8> bytes)
{
    std::array<std::string, 6> texts;
    std::size_t nLine = 0;
    for (const u8 c : bytes)
    {
        if (c == '\n')
        {
            if (++nLine == texts.size())
                break;
            continue;
        }
        texts[nLine].push_back(static_cast<char>(c));
    }
    const std::array<i32, 6> amounts = ParseQuickAmounts(texts);
    if (texts[5].empty() && amounts != CInputBar::DEFAULT_AMOUNTS)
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
    case READER_CHAT:
        CheckChat(record);
        break;
    case READER_RECENT_AMOUNTS:
        CheckRecentAmounts(record);
        break;
    case READER_SAFEBOX_REPLY:
        CheckSafeBoxReply(record);
        break;
    case READER_QUICK_AMOUNTS:
        CheckQuickAmounts(record);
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
