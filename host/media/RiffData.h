#pragma once

#include "host/Types.h"

#include <span>
#include <string_view>
#include <vector>

namespace host
{

class ByteReader;

constexpr std::size_t RIFF_ID_SIZE = 4;

// Whether the bytes at nOffset are the tag.
[[nodiscard]] bool HasTagAt(std::span<const u8> data, std::size_t nOffset, std::string_view tag);

// A RIFF file of that form type ("WAVE", "ACON").
[[nodiscard]] bool IsRiffForm(std::span<const u8> data, std::string_view form);

// One chunk at the reader: its id and its body, which must lie inside what the reader holds; the
// pad byte after an odd body is passed over where there is one.
[[nodiscard]] bool ReadRiffChunk(ByteReader& reader, std::span<const u8>& id, std::span<const u8>& body);

// A copy of a RIFF file with each chunk length cut to the bytes that follow it. A decoder asks
// for every byte a chunk announces at once: gigabytes for a damaged header of a few bytes.
[[nodiscard]] std::vector<u8> CutRiffLengths(std::span<const u8> data);

} // namespace host
