#include "platform/comm/PacketChunks.h"

#include "platform/comm/CommLog.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/WireBytes.h"

#include <span>

u32 ComposePacket(std::vector<u8>& source, std::vector<u8>& out, u32 nChunkSize)
{
    out.clear();
    if (nChunkSize == 0)
    {
        source.clear();
        return 0;
    }
    const std::span<const u8> bytes(source);
    u32 nChunks = 0;
    out.reserve(bytes.size() + (bytes.size() / nChunkSize + 1) * 4);
    for (std::size_t nOffset = 0; nOffset < bytes.size(); nOffset += nChunkSize)
    {
        const std::size_t nPiece = std::min<std::size_t>(nChunkSize, bytes.size() - nOffset);
        AppendU32(out, static_cast<u32>(nPiece));
        AppendBytes(out, bytes.subspan(nOffset, nPiece));
        ++nChunks;
    }
    source.clear();
    return nChunks;
}

u32 DecomposePacket(std::vector<u8>& source, std::vector<u8>& out, u32 nMaxChunk)
{
    out.clear();
    const std::span<const u8> bytes(source);
    std::size_t nOffset = 0;
    u32 nChunks = 0;
    while (bytes.size() - nOffset > 4)
    {
        const i32 nLength = static_cast<i32>(LoadU32(bytes.data() + nOffset));
        nOffset += 4;
        if (nLength > static_cast<i32>(nMaxChunk))
        {
            CommLog("packet length error! len = %ld", static_cast<long>(nLength));
            source.clear();
            out.clear();
            return 0;
        }
        // A negative length, or a chunk that claims more than arrived, is broken chunking.
        if (nLength < 0 || static_cast<std::size_t>(nLength) > bytes.size() - nOffset ||
            out.size() + static_cast<std::size_t>(nLength) > COMM_MAX_MESSAGE_SIZE)
        {
            CommLog("packet decompose error! len = %ld", static_cast<long>(nLength));
            source.clear();
            out.clear();
            return 0;
        }
        AppendBytes(out, bytes.subspan(nOffset, static_cast<std::size_t>(nLength)));
        nOffset += static_cast<std::size_t>(nLength);
        ++nChunks;
    }
    source.clear();
    return nChunks;
}
