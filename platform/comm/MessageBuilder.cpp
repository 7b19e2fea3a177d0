/*
 * Builds a request's filtered message in one kept buffer, behind room for two filter headers, then
 * cuts it into a chunk list in a second buffer.
 */
#include "platform/comm/MessageBuilder.h"

#include "platform/comm/CommSocket.h"
#include "platform/comm/PacketChunks.h"

bool CMessageBuilder::Encode(const RequestRecord& request, const u8* pKey, u32 nKeyBits, u32 nCipherFlags,
                             u32 nZipFlags)
{
    (void)m_filter.Init(pKey, nKeyBits, nCipherFlags, nZipFlags);
    m_nStart = FILTER_HEAD_ROOM;
    if (EncodeRequestMessage(m_filter, request, m_message, m_nStart))
        return true;
    // After a refusal GetMessage gives an empty span and Chunk an empty list.
    m_message.clear();
    m_nStart = 0;
    return false;
}

std::span<u8> CMessageBuilder::GetMessage()
{
    return std::span<u8>(m_message).subspan(m_nStart);
}

std::span<const u8> CMessageBuilder::Chunk(u32 nChunkSize)
{
    (void)ComposePacket(GetMessage(), m_chunks, nChunkSize);
    return m_chunks;
}
