#pragma once

#include "host/Types.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

// The QR code of a text as a bitmap file that lives only in memory: a 24-bit picture without a
// quiet zone, each module 8 x 8 pixels, black on white, its rows stored top first (the height
// written negative), all in one buffer of the 14-byte file header, the 40-byte info header and
// the pixels. Rows are 24 x the module count bytes long, a multiple of 4, so no row is padded.

// Of a longer text only this many bytes are encoded.
constexpr std::size_t QR_TEXT_MAX = 255;
constexpr i32 QR_MODULE_PIXELS = 8;
constexpr std::size_t QR_BITMAP_HEADER_BYTES = 54;

// The text up to its first zero byte and the cap, encoded at the smallest version that holds it,
// error correction L, in 8-bit mode, case kept; empty when the text is empty or will not encode.
[[nodiscard]] std::vector<u8> MakeQrCodeBitmap(std::string_view text);

// The bitmap of a symbol of nModules x nModules modules, row by row from the top left, a module
// dark where bit 0 of its byte is set; empty when the modules are fewer than the symbol holds.
[[nodiscard]] std::vector<u8> DrawQrCodeBitmap(i32 nModules, std::span<const u8> modules);
