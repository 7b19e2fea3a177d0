#pragma once

#include "host/ByteReader.h"
#include "host/ByteWriter.h"
#include "host/Types.h"

#include <span>
#include <vector>

namespace mahjong_wire
{

// A record as the table reads it: little-endian words; a length that is no whole number of
// words gives none.
[[nodiscard]] inline bool ReadWords(std::span<const u8> bytes, std::vector<i32>& words)
{
    if (bytes.size() % 4 != 0)
        return false;
    host::ByteReader reader(bytes);
    words.resize(bytes.size() / 4);
    for (i32& word : words)
    {
        if (!reader.ReadI32(word))
            return false;
    }
    return true;
}

[[nodiscard]] inline std::vector<u8> WordBytes(std::span<const i32> words)
{
    std::vector<u8> bytes;
    host::ByteWriter writer(bytes);
    for (i32 word : words)
        writer.WriteI32(word);
    return bytes;
}

} // namespace mahjong_wire
