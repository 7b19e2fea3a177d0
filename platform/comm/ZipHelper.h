#pragma once

#include "host/Types.h"

#include <span>
#include <vector>

class ISequentialByteStream;

// zlib streams with sync flushes and no trailer, as the peers of this system exchange them.
// Both stop at the end of input or at the first error; false on an error (including a writer
// that is full).
[[nodiscard]] bool DeflateStream(ISequentialByteStream& reader, ISequentialByteStream& writer);
[[nodiscard]] bool InflateStream(ISequentialByteStream& reader, ISequentialByteStream& writer);

// Succeed when the stream ran and produced bytes; out holds exactly those. Decompression
// output is bounded by the largest message.
[[nodiscard]] bool CompressBuffer(std::span<const u8> in, std::vector<u8>& out);
[[nodiscard]] bool UncompressBuffer(std::span<const u8> in, std::vector<u8>& out);

class CZipHelper
{
public:
    virtual ~CZipHelper() = default;

    // Needs FILTER_ZLIB; FILTER_ENCODE compresses, FILTER_DECODE decompresses.
    [[nodiscard]] bool Process(std::span<const u8> in, std::vector<u8>& out, u32 nFlags) const;
};
