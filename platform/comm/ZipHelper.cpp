#include "platform/comm/ZipHelper.h"

#include "platform/comm/AesHelper.h"
#include "platform/comm/ByteStreams.h"
#include "platform/comm/CommMessages.h"

#include <cstdint>
#include <zlib.h>

namespace
{

// The version the peers' streams were made with; zlib accepts any 1.x caller.
constexpr const char* ZLIB_CALLER_VERSION = "1.2.1";
constexpr u32 DEFLATE_READ_SIZE = 32768;
constexpr u32 DEFLATE_OUT_SIZE = 4096;
constexpr u32 INFLATE_READ_SIZE = 4096;
constexpr u32 INFLATE_OUT_SIZE = 32768;

template <typename Step>
bool RunStream(z_stream& stream, ISequentialByteStream& reader, ISequentialByteStream& writer, u32 nReadSize,
               u32 nOutSize, Step step)
{
    std::vector<u8> input(nReadSize);
    std::vector<u8> output(nOutSize);
    for (;;)
    {
        u32 nRead = 0;
        if (reader.Read(input.data(), nReadSize, &nRead) != StreamResult::Ok)
            return false;
        if (nRead == 0)
            return true;
        stream.next_in = input.data();
        stream.avail_in = nRead;
        do
        {
            stream.next_out = output.data();
            stream.avail_out = nOutSize;
            const int nResult = step(stream);
            if (nResult != Z_OK && nResult != Z_STREAM_END && nResult != Z_BUF_ERROR)
                return false;
            const u32 nProduced = nOutSize - stream.avail_out;
            u32 nWritten = 0;
            if (nProduced > 0 && writer.Write(output.data(), nProduced, &nWritten) != StreamResult::Ok)
                return false;
            if (nResult == Z_STREAM_END)
                return true;
            if (nResult == Z_BUF_ERROR && nProduced == 0)
                break;
        } while (stream.avail_out == 0 || stream.avail_in > 0);
    }
}

} // namespace

bool DeflateStream(ISequentialByteStream& reader, ISequentialByteStream& writer)
{
    z_stream stream{};
    if (deflateInit_(&stream, Z_DEFAULT_COMPRESSION, ZLIB_CALLER_VERSION, sizeof(z_stream)) != Z_OK)
        return false;
    const bool bOk = RunStream(stream, reader, writer, DEFLATE_READ_SIZE, DEFLATE_OUT_SIZE,
                               [](z_stream& s) { return deflate(&s, Z_SYNC_FLUSH); });
    deflateEnd(&stream);
    return bOk;
}

bool InflateStream(ISequentialByteStream& reader, ISequentialByteStream& writer)
{
    z_stream stream{};
    if (inflateInit_(&stream, ZLIB_CALLER_VERSION, sizeof(z_stream)) != Z_OK)
        return false;
    const bool bOk = RunStream(stream, reader, writer, INFLATE_READ_SIZE, INFLATE_OUT_SIZE,
                               [](z_stream& s) { return inflate(&s, Z_SYNC_FLUSH); });
    inflateEnd(&stream);
    return bOk;
}

bool CompressBuffer(std::span<const u8> in, std::vector<u8>& out)
{
    out.clear();
    CMemoryReadStream reader(in);
    CByteArrayWriteStream writer(out, SIZE_MAX);
    if (!DeflateStream(reader, writer) || out.empty())
    {
        out.clear();
        return false;
    }
    return true;
}

bool UncompressBuffer(std::span<const u8> in, std::vector<u8>& out)
{
    out.clear();
    CMemoryReadStream reader(in);
    CByteArrayWriteStream writer(out, COMM_MAX_MESSAGE_SIZE);
    if (!InflateStream(reader, writer) || out.empty())
    {
        out.clear();
        return false;
    }
    return true;
}

bool CZipHelper::Process(std::span<const u8> in, std::vector<u8>& out, u32 nFlags) const
{
    out.clear();
    if ((nFlags & FILTER_ZLIB) == 0)
        return false;
    if (nFlags & FILTER_ENCODE)
        return CompressBuffer(in, out);
    if (nFlags & FILTER_DECODE)
        return UncompressBuffer(in, out);
    return false;
}
