#pragma once

#include "host/Types.h"

#include <span>
#include <string>
#include <vector>

namespace host
{

// The image formats the engine reads besides its own.
enum class ImageFormat
{
    Bmp,
    Png,
    Gif,
    Jpeg,
    Ico,
    Tif,
    Tga,
    Mng,
    Pcx,
    Wbmp,
    Wmf,
};

enum class DecodeStatus
{
    Ok,
    Unsupported, // a format this platform has no decoder for
    Corrupt,     // the bytes are not an image of the format, or too large
};

// A decoded image. Indexed images keep their palette: one index byte a pixel. Every other
// image is 32-bit: B, G, R, A a pixel. Frames lie one under another, rows top first.
struct DecodedImage
{
    u32 width = 0;
    u32 height = 0;
    u32 frameCount = 0;
    bool indexed = false;
    std::vector<u8> palette; // R, G, B per entry
    i32 transparentIndex = -1;
    bool hasColorKey = false; // 32-bit images: a transparent colour
    u32 colorKey = 0;         // 0x00BBGGRR
    bool hasAlpha = false;    // 32-bit images whose alpha channel holds something below 255
    std::vector<u8> pixels;
    std::vector<u32> delaysMs; // one per frame with more than one frame
};

// Decodes the whole data of one format from memory. An animated GIF gives all its frames
// when the installed decoder can compose them (AnimationDecodingAvailable).
[[nodiscard]] DecodeStatus DecodeImage(std::span<const u8> data, ImageFormat format, DecodedImage& out,
                                       std::string& error);
[[nodiscard]] bool AnimationDecodingAvailable();

// What a file of the format must pass before any decoder sees it: a structure that would mislead
// the decoder is refused, and so is a size above what the engine keeps. An icon's checks hold
// for a cursor file too. False with the reason in error.
[[nodiscard]] bool CheckImageHeader(std::span<const u8> data, ImageFormat format, std::string& error);

} // namespace host
