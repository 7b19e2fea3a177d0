/*
 * Compresses and decompresses with zlib, from stream to stream or from buffer to buffer.
 * ZlibStream::Run does the work for both directions, pulling blocks from a reader and pushing
 * output to a writer through fixed-size areas. RunOnBuffer wraps it with memory streams and turns
 * an empty result into a failure. The free functions make a stream for each call, while CZipHelper
 * keeps one per direction and relies on the reset at the start of every run.
 */
#include "platform/comm/ZipHelper.h"

#include "platform/comm/AesHelper.h"
#include "platform/comm/ByteStreams.h"
#include "platform/comm/CommMessages.h"

#include <cstdint>
#include <zlib.h>

// Named rather than anonymous: the helper's own stream pair holds these streams.
namespace zip_streams
{

// The version the peers' streams were made with; zlib accepts any 1.x caller.
constexpr const char* ZLIB_CALLER_VERSION = "1.2.1";
constexpr u32 DEFLATE_READ_SIZE = 32768;
constexpr u32 DEFLATE_OUT_SIZE = 4096;
constexpr u32 INFLATE_READ_SIZE = 4096;
constexpr u32 INFLATE_OUT_SIZE = 32768;

enum class ZlibKind
{
    Deflate,
    Inflate
};

// One zlib stream with its read and output areas. A stream that ran is reset for the next
// run, which gives it the state a fresh init gives without making that state again.
class ZlibStream
{
public:
    explicit ZlibStream(ZlibKind kind)
        : m_kind(kind), m_input(kind == ZlibKind::Deflate ? DEFLATE_READ_SIZE : INFLATE_READ_SIZE),
          m_output(kind == ZlibKind::Deflate ? DEFLATE_OUT_SIZE : INFLATE_OUT_SIZE)
    {
    }
    ~ZlibStream()
    {
        if (m_bInitialised)
            (void)(m_kind == ZlibKind::Deflate ? deflateEnd(&m_stream) : inflateEnd(&m_stream));
    }
    // zlib's internal state points back at its z_stream, so the object must stay where it was
    // initialised; deleting the copies also rules out moves.
    ZlibStream(const ZlibStream&) = delete;
    ZlibStream& operator=(const ZlibStream&) = delete;

    // Reads until the end of input or the first error, writing every filled output area.
    [[nodiscard]] bool Run(ISequentialByteStream& reader, ISequentialByteStream& writer)
    {
        // Resetting at the start rather than the end means a run that stopped halfway on an error
        // leaves nothing behind for the next one.
        if (!Prepare())
            return false;
        for (;;)
        {
            u32 nRead = 0;
            if (reader.Read(m_input.data(), static_cast<u32>(m_input.size()), &nRead) != StreamResult::Ok)
                return false;
            // End of input counts as success even when inflate has seen no end marker, because
            // Step never finishes a deflate stream and so none is written.
            if (nRead == 0)
                return true;
            m_stream.next_in = m_input.data();
            m_stream.avail_in = nRead;
            do
            {
                const u32 nOutSize = static_cast<u32>(m_output.size());
                m_stream.next_out = m_output.data();
                m_stream.avail_out = nOutSize;
                const int nResult = Step();
                // Z_BUF_ERROR only says that no progress was possible with the present input and
                // room, so it is not fatal. Other codes, such as a needed dictionary or corrupt
                // data, end the run.
                if (nResult != Z_OK && nResult != Z_STREAM_END && nResult != Z_BUF_ERROR)
                    return false;
                const u32 nProduced = nOutSize - m_stream.avail_out;
                u32 nWritten = 0;
                if (nProduced > 0 && writer.Write(m_output.data(), nProduced, &nWritten) != StreamResult::Ok)
                    return false;
                // Tested only after the write, so the last output is not lost; input behind the
                // end marker is ignored.
                if (nResult == Z_STREAM_END)
                    return true;
                // Without progress or output another pass would repeat forever, so the next block
                // is read instead. This happens when inflate's last output filled its area
                // exactly: the full area asks for another pass, which then finds nothing left.
                if (nResult == Z_BUF_ERROR && nProduced == 0)
                    break;
            } while (m_stream.avail_out == 0 || m_stream.avail_in > 0);
        }
    }

private:
    [[nodiscard]] bool Prepare()
    {
        if (m_bInitialised)
            return (m_kind == ZlibKind::Deflate ? deflateReset(&m_stream) : inflateReset(&m_stream)) == Z_OK;
        // An init that failed has freed what it made; the next run tries again.
        m_bInitialised =
            (m_kind == ZlibKind::Deflate
                 ? deflateInit_(&m_stream, Z_DEFAULT_COMPRESSION, ZLIB_CALLER_VERSION, sizeof(z_stream))
                 : inflateInit_(&m_stream, ZLIB_CALLER_VERSION, sizeof(z_stream))) == Z_OK;
        return m_bInitialised;
    }

    [[nodiscard]] int Step()
    {
        // The sync flush makes deflate emit everything it has read, up to a byte boundary, so the
        // receiver can decode each block without waiting for the next. It also adds a few bytes
        // per block read.
        return m_kind == ZlibKind::Deflate ? deflate(&m_stream, Z_SYNC_FLUSH)
                                           : inflate(&m_stream, Z_SYNC_FLUSH);
    }

    ZlibKind m_kind;
    bool m_bInitialised = false;
    z_stream m_stream{};
    std::vector<u8> m_input;
    std::vector<u8> m_output;
};

[[nodiscard]] bool RunOnBuffer(ZlibStream& stream, std::span<const u8> in, std::vector<u8>& out,
                               std::size_t nLimit)
{
    // The input must not be a view of out, which is emptied before the input is read.
    out.clear();
    CMemoryReadStream reader(in);
    CByteArrayWriteStream writer(out, nLimit);
    // Empty input runs without error but produces nothing, so it is reported as a failure too.
    // Partial output of a failed run is dropped.
    if (!stream.Run(reader, writer) || out.empty())
    {
        out.clear();
        return false;
    }
    return true;
}

} // namespace zip_streams

using zip_streams::RunOnBuffer;
using zip_streams::ZlibKind;
using zip_streams::ZlibStream;

struct CZipHelper::Streams
{
    ZlibStream deflater{ZlibKind::Deflate};
    ZlibStream inflater{ZlibKind::Inflate};
};

bool DeflateStream(ISequentialByteStream& reader, ISequentialByteStream& writer)
{
    ZlibStream stream(ZlibKind::Deflate);
    return stream.Run(reader, writer);
}

bool InflateStream(ISequentialByteStream& reader, ISequentialByteStream& writer)
{
    ZlibStream stream(ZlibKind::Inflate);
    return stream.Run(reader, writer);
}

bool CompressBuffer(std::span<const u8> in, std::vector<u8>& out)
{
    ZlibStream stream(ZlibKind::Deflate);
    return RunOnBuffer(stream, in, out, SIZE_MAX);
}

bool UncompressBuffer(std::span<const u8> in, std::vector<u8>& out)
{
    ZlibStream stream(ZlibKind::Inflate);
    // The limit stops a small input from expanding without bound: a write beyond it fails, which
    // ends the run and leaves out empty.
    return RunOnBuffer(stream, in, out, COMM_MAX_MESSAGE_SIZE);
}

CZipHelper::CZipHelper() = default;

// Defined here, where Streams is complete, because the unique_ptr has to delete it.
CZipHelper::~CZipHelper() = default;

bool CZipHelper::Process(std::span<const u8> in, std::vector<u8>& out, u32 nFlags) const
{
    out.clear();
    if ((nFlags & FILTER_ZLIB) == 0 || (nFlags & (FILTER_ENCODE | FILTER_DECODE)) == 0)
        return false;
    if (!m_pStreams)
        m_pStreams = std::make_unique<Streams>();
    // Encoding wins when both direction flags are set.
    if (nFlags & FILTER_ENCODE)
        return RunOnBuffer(m_pStreams->deflater, in, out, SIZE_MAX);
    return RunOnBuffer(m_pStreams->inflater, in, out, COMM_MAX_MESSAGE_SIZE);
}
