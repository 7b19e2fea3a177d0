#include "engine/core/ZlibBuffer.h"

#include <algorithm>
#include <zlib.h>

namespace engine
{

namespace
{

// The output grows by the input's size each time it was too small; an empty input still needs
// room for the stream's header and check words.
constexpr std::size_t MIN_GROWTH = 64;

} // namespace

std::vector<u8> CompressBuffer(std::span<const u8> data)
{
    const std::size_t nStep = std::max(data.size(), MIN_GROWTH);
    std::vector<u8> out;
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

} // namespace engine
