#pragma once

#include "host/Types.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host
{
class HostWindow;
class PixelSection;
} // namespace host

// Screenshots: the game window's last presented picture as a JPEG file. Between the capture and
// the writer the picture is a packed RGB buffer (R, G, B a pixel, no row padding) whose first
// row is the bottom line of the picture.

constexpr int SCREENSHOT_QUALITY = 75;
// Beside the program; the chat's notice links it, and only this folder opens from a chat link.
constexpr const char* SCREENSHOT_FOLDER = "temp\\";

// Whether a system path names the screenshot folder (compared as paths of this machine).
[[nodiscard]] bool IsScreenshotFolder(std::string_view path);

// The 16-bit screen's 5-bit channel as 8 bits: 0 stays 0, 31 is 255, v between is 8v + 8.
[[nodiscard]] constexpr u8 Expand5To8(u32 nValue)
{
    const u32 v = nValue & 0x1F;
    return static_cast<u8>(v == 0 ? 0 : (v == 31 ? 255 : 8 * v + 8));
}

// The order of the rows of the pixels a conversion reads.
enum class SourceRows
{
    TopFirst,
    BottomFirst
};

// Screen pixels of a depth, each row starting at a multiple of the stride, into the packed RGB
// buffer (bottom line first): 32 bits are B, G, R, unused; 16 bits a little-endian word with red
// in bits 10-14, green 5-9 and blue 0-4. Empty for another depth, a stride too small for the
// width, or too few bytes.
[[nodiscard]] std::vector<u8> ConvertScreenBits(std::span<const u8> bits, i32 nWidth, i32 nHeight,
                                                i32 nStride, u32 nBitsPerPixel, SourceRows rows);

// How writing a JPEG file ended.
enum class JpegFileResult
{
    Written,
    NoPicture,     // a missing or short buffer, or no size
    NotCompressed, // the library refused the picture
    NotOpened      // the file cannot be written
};

// Writes the packed RGB buffer as a baseline JPEG file at the quality, whole or not at all,
// and tells nobody; any thread may call it.
[[nodiscard]] JpegFileResult WriteJpegFile(std::string_view path, std::span<const u8> rgb, i32 nWidth,
                                           i32 nHeight, int nQuality);

// Whether the file was written; one that cannot be written is named in a message box (on the
// UI thread).
[[nodiscard]] bool TellJpegFileResult(JpegFileResult result, std::string_view path);

// WriteJpegFile with its failure to open shown: 1 when the file was written; 0 for a missing or
// short buffer, a failed compression, or a file that cannot be written (which a message box
// names).
[[nodiscard]] int JpegFile(std::string_view path, std::span<const u8> rgb, i32 nWidth, i32 nHeight,
                           int nQuality);

// A copy of the game window's picture as last presented (a browser over it shows what the
// engine drew beneath); false when there is no window or no picture.
[[nodiscard]] bool CapturePresented(const host::HostWindow* pWindow, host::PixelSection& out);

// A captured picture converted and written with WriteJpegFile; any thread may call it.
[[nodiscard]] JpegFileResult WritePictureJpeg(const host::PixelSection& picture, std::string_view path,
                                              int nQuality);

// The captured picture written with JpegFile; false when there is no window or no picture, or
// the file was not written.
[[nodiscard]] bool CaptureScreenToJpeg(const host::HostWindow* pWindow, std::string_view path, int nQuality);
