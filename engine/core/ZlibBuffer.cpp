/*
 * Wraps zlib for whole buffers held in memory. CompressBuffer retries with a larger buffer until
 * the stream fits, and UncompressBuffer makes one attempt into a buffer of the size the caller
 * expects. InflateExactly checks the ranges and owns the z_stream, while InflateInto drives it and
 * decides whether the length was exact.
 */
#include "engine/core/ZlibBuffer.h"

#include <algorithm>
#include <limits>
#include <zlib.h>

namespace engine
{

namespace
{

// The output grows by the input's size each time it was too small; an empty input still needs
// room for the stream's header and check words.
constexpr std::size_t MIN_GROWTH = 64;
constexpr std::size_t FIRST_INFLATE_CAPACITY = 64 * 1024;

// One more byte than expected is room enough to see a stream that runs long.
bool InflateInto(z_stream& stream, std::size_t nSize, std::vector<u8>& out)
{
    // With nSize 100000 the buffer starts at 65536 bytes and then grows to 100001, not to 131072.
    const std::size_t nLimit = nSize + 1;
    out.resize(std::min(nLimit, FIRST_INFLATE_CAPACITY));
    for (;;)
    {
        // A resize may move the buffer, so the write position is worked out again from total_out
        // in each round.
        const std::size_t nDone = stream.total_out;
        stream.next_out = out.data() + nDone;
        stream.avail_out = static_cast<uInt>(out.size() - nDone);
        const int nResult = inflate(&stream, Z_NO_FLUSH);
        if (nResult == Z_STREAM_END)
            return stream.total_out == nSize;
        if (nResult != Z_OK || stream.total_out > nSize)
            return false;
        if (stream.avail_out == 0)
        {
            // The spare byte is filled too, so the stream is longer than nSize.
            if (out.size() == nLimit)
                return false;
            out.resize(std::min(nLimit, 2 * out.size()));
        }
        else if (stream.avail_in == 0)
            return false; // the data ended inside the stream
    }
}

} // namespace

std::vector<u8> CompressBuffer(std::span<const u8> data)
{
    const std::size_t nStep = std::max(data.size(), MIN_GROWTH);
    std::vector<u8> out;
    // Each retry compresses from the start. An empty input tries 1 byte, then 65.
    for (std::size_t nCapacity = std::max<std::size_t>(data.size(), 1);; nCapacity += nStep)
    {
        out.assign(nCapacity, 0);
        uLongf nOutSize = static_cast<uLongf>(nCapacity);
        const int nResult = compress(out.data(), &nOutSize, data.data(), static_cast<uLong>(data.size()));
        if (nResult == Z_OK)
        {
            out.resize(nOutSize);
            out.shrink_to_fit();
            return out;
        }
        if (nResult != Z_BUF_ERROR)
            return {};
    }
}

std::vector<u8> UncompressBuffer(std::span<const u8> data, u32& nSize)
{
    std::vector<u8> out(nSize, 0);
    uLongf nOutSize = nSize;
    static_cast<void>(uncompress(out.data(), &nOutSize, data.data(), static_cast<uLong>(data.size())));
    nSize = static_cast<u32>(nOutSize);
    return out;
}

bool InflateExactly(std::span<const u8> data, std::size_t nSize, std::vector<u8>& out)
{
    out.clear();
    // The minus one keeps nSize + 1 within uInt, the type of avail_out.
    if (nSize > std::numeric_limits<uInt>::max() - 1 || data.size() > std::numeric_limits<uInt>::max())
        return false;
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    if (inflateInit(&stream) != Z_OK)
        return false;
    const bool bExact = InflateInto(stream, nSize, out);
    inflateEnd(&stream);
    if (!bExact)
    {
        out.clear();
        return false;
    }
    // Cuts off the spare byte and any unused capacity from the last doubling.
    out.resize(nSize);
    return true;
}

} // namespace engine
