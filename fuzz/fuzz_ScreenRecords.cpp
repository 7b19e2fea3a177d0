#include "frame_ui/ChatRecords.h"
#include "frame_ui/LeaveAskedRecord.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace
{

// The readers, by the input's first byte; later screens add theirs.
enum Reader : u8
{
    READER_LEAVE_ASKED,
    READER_CHAT,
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
    default:
        break;
    }
    return 0;
}
