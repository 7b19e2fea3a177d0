#include "frame_ui/ChatRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The chat, amulet and safe-box notifications' records as the server may send them: every
// reader stays inside the bytes, and a text it gives is no longer than the bytes after its offset.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::span<const u8> data(pData, nSize);
    ChatMessageRecord message;
    if (ReadChatMessageRecord(data, message) && message.text.size() > nSize - ChatMessageRecord::TEXT_OFFSET)
        __builtin_trap();
    ChatLineRecord line;
    if (ReadChatLineRecord(data, line) && line.text.size() > nSize - ChatLineRecord::TEXT_OFFSET)
        __builtin_trap();
    AmuletRecord amulet;
    for (std::size_t nSeats : {2u, 4u, 8u, 99u})
        static_cast<void>(ReadAmuletRecord(data, nSeats, amulet));
    SafeBoxChangeRecord change;
    if (ReadSafeBoxChangeRecord(data, change) != (nSize >= SafeBoxChangeRecord::SIZE))
        __builtin_trap();
    return 0;
}
