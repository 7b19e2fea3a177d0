#pragma once

#include "host/Types.h"

#include <string>
#include <string_view>

// The system's texts are GBK; the font, window and clipboard libraries speak Unicode.
namespace host
{

// Unicode code point of one character given as its GBK code (a byte below 0x80, or
// lead × 256 + trail); 0 when it is no GBK character.
[[nodiscard]] u32 GbkCodeToCodePoint(u32 nCode);

// The text in UTF-8; bytes that are no GBK character are left out.
[[nodiscard]] std::string GbkToUtf8(std::string_view text);

} // namespace host
