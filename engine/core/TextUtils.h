#pragma once

#include "host/Types.h"

#include <string>
#include <string_view>

namespace engine
{

// "mm:ss" up to one hour inclusive, "hh:mm:ss" beyond.
[[nodiscard]] std::string FormatDuration(u32 nMilliseconds);

// The text shortened to fit a buffer of max bytes with its terminating 0: a text that does not
// fit keeps max - 3 or max - 2 bytes, never half a GBK character, followed by ".." or ".".
// Buffers too small for any of that give an empty text.
[[nodiscard]] std::string TruncateMbcs(std::string_view text, int nMax);

} // namespace engine
