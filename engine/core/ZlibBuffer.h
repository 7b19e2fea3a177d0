#pragma once

#include "host/Types.h"

#include <span>
#include <vector>

// zlib on whole buffers.
namespace engine
{

// The complete zlib stream of the data, however much larger than the input it turns out;
// empty only when zlib has no memory.
[[nodiscard]] std::vector<u8> CompressBuffer(std::span<const u8> data);

// A zero-filled buffer of the expected size into which the data is inflated; nSize comes in as
// the expected size and goes out as the number of bytes inflated. A corrupt stream leaves the
// rest of the buffer zero.
[[nodiscard]] std::vector<u8> UncompressBuffer(std::span<const u8> data, u32& nSize);

// For data from outside: true only when the data holds one whole zlib stream that inflates to
// exactly nSize bytes, which out then holds; the output grows as the stream gives it, so a size
// that the data cannot back allocates little. Out is empty on failure.
[[nodiscard]] bool InflateExactly(std::span<const u8> data, std::size_t nSize, std::vector<u8>& out);

} // namespace engine
