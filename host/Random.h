#pragma once

#include "host/Types.h"

#include <span>

namespace host
{

// Fills the buffer with bytes from the kernel's random source.
[[nodiscard]] bool FillRandomBytes(std::span<u8> out);

} // namespace host
