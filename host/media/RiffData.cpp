#include "host/media/RiffData.h"

#include "host/ByteReader.h"
#include "host/ByteWriter.h"

#include <algorithm>
#include <cstring>

namespace host
{

namespace
{

// Reads a chunk length at the reader and cuts it, in the bytes, to those that follow; answers
// the length as it then stands.
u32 ReadCutLength(ByteReader& reader, std::span<u8> bytes)
{
    const std::size_t nAt = reader.GetOffset();
    u32 nLength = 0;
    if (!reader.ReadU32(nLength))
        return 0;
    if (nLength > reader.GetRemaining())
    {
        nLength = static_cast<u32>(reader.GetRemaining());
        ByteWriter(bytes.subspan(nAt)).WriteU32(nLength);
    }
    return nLength;
}

} // namespace

bool HasTagAt(std::span<const u8> data, std::size_t nOffset, std::string_view tag)
{
    ByteReader reader(data);
    std::span<const u8> bytes;
    return reader.Seek(nOffset) && reader.ReadView(tag.size(), bytes) &&
           std::memcmp(bytes.data(), tag.data(), tag.size()) == 0;
}

bool IsRiffForm(std::span<const u8> data, std::string_view form)
{
    return HasTagAt(data, 0, "RIFF") && HasTagAt(data, 8, form);
}

bool ReadRiffChunk(ByteReader& reader, std::span<const u8>& id, std::span<const u8>& body)
{
    u32 nLength = 0;
    if (!reader.ReadView(RIFF_ID_SIZE, id) || !reader.ReadU32(nLength) || !reader.ReadView(nLength, body))
        return false;
    if ((nLength & 1) != 0 && reader.GetRemaining() > 0)
        static_cast<void>(reader.Skip(1));
    return true;
}

std::vector<u8> CutRiffLengths(std::span<const u8> data)
{
    std::vector<u8> copy(data.begin(), data.end());
    if (!HasTagAt(copy, 0, "RIFF"))
        return copy;
    ByteReader reader(copy);
    // The file's own chunk holds the form type, then every other chunk, each padded to an even
    // length.
    if (!reader.Skip(RIFF_ID_SIZE))
        return copy;
    (void)ReadCutLength(reader, copy);
    if (!reader.Skip(RIFF_ID_SIZE))
        return copy;
    while (reader.Skip(RIFF_ID_SIZE))
    {
        const u32 nLength = ReadCutLength(reader, copy);
        if (!reader.Skip(std::min<std::size_t>(std::size_t{nLength} + (nLength & 1), reader.GetRemaining())))
            break;
    }
    return copy;
}

} // namespace host
