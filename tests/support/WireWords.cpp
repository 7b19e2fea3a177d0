/*
 * Reads, overwrites and strings together 32-bit words in byte buffers through the host's reader
 * and writer.
 */
#include "tests/support/WireWords.h"

#include "host/ByteReader.h"
#include "host/ByteWriter.h"

u32 GetWordAt(std::span<const u8> bytes, std::size_t nOffset)
{
    host::ByteReader reader(bytes);
    u32 nValue = 0;
    if (!reader.Seek(nOffset) || !reader.ReadU32(nValue))
        return 0;
    return nValue;
}

void SetWordAt(std::span<u8> bytes, std::size_t nOffset, u32 nValue)
{
    // Checked first because subspan past the end is undefined; an offset equal to the size gives
    // an empty span.
    if (nOffset <= bytes.size())
        host::ByteWriter(bytes.subspan(nOffset)).WriteU32(nValue);
}

std::vector<u8> LittleWords(std::initializer_list<u32> words)
{
    std::vector<u8> bytes;
    host::ByteWriter writer(bytes);
    for (u32 nWord : words)
        writer.WriteU32(nWord);
    return bytes;
}
