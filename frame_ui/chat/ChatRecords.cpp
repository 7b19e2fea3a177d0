/*
 * Decodes notification records from raw bytes into plain structs. Each reader fills a local record
 * through a host::ByteReader and hands it over only after the last required read has succeeded, so
 * the caller gets a whole record or a cleared one.
 */
#include "frame_ui/chat/ChatRecords.h"

#include "host/ByteReader.h"

#include <algorithm>

namespace
{

// The text from the reader's place to its NUL or the end.
std::string RestAsText(host::ByteReader& reader)
{
    std::span<const u8> rest;
    if (!reader.ReadView(reader.GetRemaining(), rest))
        return {};
    const auto nul = std::find(rest.begin(), rest.end(), u8{0});
    return std::string(rest.begin(), nul);
}

} // namespace

bool ReadChatMessageRecord(std::span<const u8> data, ChatMessageRecord& out)
{
    out = {};
    host::ByteReader reader(data);
    ChatMessageRecord record;
    // The user id takes the first 4 bytes, so 44 more are skipped to reach the text at 48. A
    // record of exactly 48 bytes is accepted with an empty text.
    if (!reader.ReadU32(record.nUserId) || !reader.Skip(ChatMessageRecord::TEXT_OFFSET - 4))
        return false;
    record.text = RestAsText(reader);
    out = std::move(record);
    return true;
}

bool ReadChatLineRecord(std::span<const u8> data, ChatLineRecord& out)
{
    out = {};
    host::ByteReader reader(data);
    ChatLineRecord record;
    // Skips 4 bytes from the id to the kind at 8, then 24 from the kind's end at 12 to the text at
    // 36.
    if (!reader.ReadU32(record.nUserId) || !reader.Skip(ChatLineRecord::KIND_OFFSET - 4) ||
        !reader.ReadU32(record.nKind) ||
        !reader.Skip(ChatLineRecord::TEXT_OFFSET - ChatLineRecord::KIND_OFFSET - 4))
        return false;
    record.text = RestAsText(reader);
    out = std::move(record);
    return true;
}

bool ReadAmuletRecord(std::span<const u8> data, std::size_t nSeatCount, AmuletRecord& out)
{
    out = {};
    // The user ids are required for all eight chairs, the points only for the seats in play: with
    // 4 seats, 4 + 32 + 16 = 52 bytes are enough and the other points stay 0. The cap keeps a
    // larger seat count inside the arrays.
    const std::size_t nChairs = std::min(nSeatCount, AmuletRecord::MAX_CHAIRS);
    host::ByteReader reader(data);
    AmuletRecord record;
    bool bOk = reader.ReadU32(record.nFlags);
    for (std::size_t c = 0; c < AmuletRecord::MAX_CHAIRS && bOk; ++c)
        bOk = reader.ReadU32(record.userIds[c]);
    for (std::size_t c = 0; c < nChairs && bOk; ++c)
        bOk = reader.ReadI32(record.points[c]);
    if (!bOk)
        return false;
    out = record;
    return true;
}

bool ReadSafeBoxChangeRecord(std::span<const u8> data, SafeBoxChangeRecord& out)
{
    out = {};
    host::ByteReader reader(data);
    SafeBoxChangeRecord record;
    if (!reader.ReadU32(record.nUserId) || !reader.ReadU32(record.nChair) || !reader.ReadU32(record.nKind) ||
        !reader.ReadI32(record.nAmount) || !reader.ReadI32(record.nSilver) ||
        !reader.ReadI32(record.nBaseSilver))
        return false;
    out = record;
    return true;
}
