/*
 * Cuts a message into length-prefixed chunks and joins such a list again. The vector forms call
 * the span forms and then empty their source, also when joining failed.
 */
#include "platform/comm/PacketChunks.h"

#include "host/ByteReader.h"
#include "host/ByteWriter.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/CommMessages.h"

#include <span>

u32 ComposePacket(std::vector<u8>& source, std::vector<u8>& out, u32 nChunkSize)
{
    const u32 nChunks = ComposePacket(std::span<const u8>(source), out, nChunkSize);
    source.clear();
    return nChunks;
}

u32 ComposePacket(std::span<const u8> source, std::vector<u8>& out, u32 nChunkSize)
{
    out.clear();
    // A zero step would never move the offset on.
    if (nChunkSize == 0)
        return 0;
    u32 nChunks = 0;
    // Enough for the bytes and 4 per chunk: 10 bytes in chunks of 4 reserve 10 + 3 * 4 = 22.
    out.reserve(source.size() + (source.size() / nChunkSize + 1) * 4);
    host::ByteWriter writer(out);
    for (std::size_t nOffset = 0; nOffset < source.size(); nOffset += nChunkSize)
    {
        const std::size_t nPiece = std::min<std::size_t>(nChunkSize, source.size() - nOffset);
        writer.WriteU32(static_cast<u32>(nPiece));
        writer.WriteBytes(source.subspan(nOffset, nPiece));
        ++nChunks;
    }
    return nChunks;
}

u32 DecomposePacket(std::vector<u8>& source, std::vector<u8>& out, u32 nMaxChunk)
{
    const u32 nChunks = DecomposePacket(std::span<const u8>(source), out, nMaxChunk);
    source.clear();
    return nChunks;
}

u32 DecomposePacket(std::span<const u8> source, std::vector<u8>& out, u32 nMaxChunk)
{
    out.clear();
    host::ByteReader reader(source);
    u32 nChunks = 0;
    // A tail of 4 bytes or fewer ends the loop without an error, since no length with data behind
    // it fits.
    while (reader.GetRemaining() > 4)
    {
        i32 nLength = 0;
        (void)reader.ReadI32(nLength);
        if (nLength > static_cast<i32>(nMaxChunk))
        {
            CommLog("packet length error! len = %ld", static_cast<long>(nLength));
            // A half-joined message must not reach the caller along with the 0.
            out.clear();
            return 0;
        }
        // A negative length, or a chunk that claims more than arrived, is broken chunking.
        std::span<const u8> chunk;
        // The sign is tested first, because the cast would turn a negative length into a huge one.
        if (nLength < 0 || !reader.ReadView(static_cast<std::size_t>(nLength), chunk) ||
            out.size() + chunk.size() > COMM_MAX_MESSAGE_SIZE)
        {
            CommLog("packet decompose error! len = %ld", static_cast<long>(nLength));
            out.clear();
            return 0;
        }
        out.insert(out.end(), chunk.begin(), chunk.end());
        ++nChunks;
    }
    return nChunks;
}
