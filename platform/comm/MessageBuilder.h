#pragma once

#include "host/Types.h"
#include "platform/comm/CommRecords.h"
#include "platform/comm/PacketFilter.h"

#include <cstddef>
#include <span>
#include <vector>

// What a peer sends for a request, built as the socket builds it: the filtered message, then
// its chunk list. The filter and both buffers are kept from one message to the next, so that a
// stream of messages allocates (and gives back to the system) nothing once the first is built.
class CMessageBuilder
{
public:
    // Filters the request's message with these settings; false when the filter refuses them.
    [[nodiscard]] bool Encode(const RequestRecord& request, const u8* pKey, u32 nKeyBits, u32 nCipherFlags,
                              u32 nZipFlags);
    // The message Encode filtered last, until the next Encode; a caller may change its bytes
    // before they are cut.
    [[nodiscard]] std::span<u8> GetMessage();
    // The chunk list of that message in chunks of nChunkSize bytes, until the next call.
    [[nodiscard]] std::span<const u8> Chunk(u32 nChunkSize);

private:
    CPacketFilter m_filter{nullptr, 0, 0, 0};
    std::vector<u8> m_message;
    std::size_t m_nStart = 0;
    std::vector<u8> m_chunks;
};
