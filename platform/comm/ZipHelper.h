#pragma once

#include "host/Types.h"

#include <memory>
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

// CompressBuffer and UncompressBuffer on streams made at the first use and reset for every
// buffer (the same output, without making a stream's state each time); one thread at a time.
class CZipHelper
{
public:
    CZipHelper();
    virtual ~CZipHelper();
    CZipHelper(const CZipHelper&) = delete;
    CZipHelper& operator=(const CZipHelper&) = delete;

    // Needs FILTER_ZLIB; FILTER_ENCODE compresses, FILTER_DECODE decompresses.
    [[nodiscard]] bool Process(std::span<const u8> in, std::vector<u8>& out, u32 nFlags) const;

private:
    struct Streams;
    mutable std::unique_ptr<Streams> m_pStreams;
};
