#pragma once

#include "host/Types.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The frame's texts are GBK byte strings.

// The longest start of the text of at most nMaxBytes that does not end inside a two-byte
// character (a byte of 0x81 or above starts one).
[[nodiscard]] std::string_view CutGbkText(std::string_view text, std::size_t nMaxBytes);

// The text without a last two-byte character whose second byte was cut off.
[[nodiscard]] std::string_view WholeGbkText(std::string_view text);

// A text from bytes that came from outside: up to its first NUL, else up to the end.
[[nodiscard]] std::string ReadBoundedText(std::span<const u8> bytes);
