/*
 * Turns screen pixels into a packed RGB buffer with the bottom line first, then compresses that
 * buffer in memory and writes it to a file. Capturing, converting and writing, and telling the
 * user are separate steps, so a caller can run the middle one on another thread;
 * CaptureScreenToJpeg runs them all in a row. Bad input at an early step travels on as an empty
 * buffer and comes out as NoPicture.
 */
#include "frame_ui/controls/ScreenshotWriter.h"

#include "host/Files.h"
#include "host/MessageBox.h"
#include "host/Paths.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "host/media/JpegWriter.h"
#include "host/media/PixelSection.h"

#include <filesystem>

namespace
{

constexpr std::size_t RGB_BYTES = 3;

// Widened before multiplying, so a large picture does not overflow 32 bits. Callers rule out
// negative sizes first, as the cast would make them huge. With a row number as the height it gives
// that row's byte offset.
std::size_t PackedSize(i32 nWidth, i32 nHeight)
{
    return static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) * RGB_BYTES;
}

void ConvertPixel32(const u8* pIn, u8* pOut)
{
    pOut[0] = pIn[2];
    pOut[1] = pIn[1];
    pOut[2] = pIn[0];
}

// The bytes 1F 7C make the word 0x7C1F: red 31, green 0, blue 31, so 255, 0, 255 comes out.
// Expand5To8 masks off the higher bits each shift leaves, including the unused bit 15.
void ConvertPixel16(const u8* pIn, u8* pOut)
{
    const u32 nWord = static_cast<u32>(pIn[0]) | (static_cast<u32>(pIn[1]) << 8);
    pOut[0] = Expand5To8(nWord >> 10);
    pOut[1] = Expand5To8(nWord >> 5);
    pOut[2] = Expand5To8(nWord);
}

std::string NormalFolder(std::string_view path)
{
    std::string normal = std::filesystem::path(host::ToHostPath(path)).lexically_normal().string();
    // lexically_normal keeps a trailing slash, so the same folder with and without one would
    // compare unequal. A lone "/" is kept, since it is the root.
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

} // namespace

bool IsScreenshotFolder(std::string_view path)
{
    return !path.empty() && NormalFolder(path) == NormalFolder(SCREENSHOT_FOLDER);
}

std::vector<u8> ConvertScreenBits(std::span<const u8> bits, i32 nWidth, i32 nHeight, i32 nStride,
                                  u32 nBitsPerPixel, SourceRows rows)
{
    if (nBitsPerPixel != 32 && nBitsPerPixel != 16)
    {
        return {};
    }
    const std::size_t nInBytes = nBitsPerPixel / 8;
    // A negative stride has to be refused before the cast, which would make it a huge number that
    // passes the width test.
    if (nWidth < 1 || nHeight < 1 || nStride < 0 ||
        static_cast<std::size_t>(nStride) < static_cast<std::size_t>(nWidth) * nInBytes)
    {
        return {};
    }
    // The last row needs only its pixels, not a whole stride.
    const std::size_t nNeeded = static_cast<std::size_t>(nStride) * static_cast<std::size_t>(nHeight - 1) +
                                static_cast<std::size_t>(nWidth) * nInBytes;
    // Three 16-bit pixels a row, a stride of 8 and two rows need 8 + 6 = 14 bytes.
    if (bits.size() < nNeeded)
    {
        return {};
    }
    void (*convert)(const u8*, u8*) = nBitsPerPixel == 32 ? ConvertPixel32 : ConvertPixel16;
    std::vector<u8> rgb(PackedSize(nWidth, nHeight));
    for (i32 nOutRow = 0; nOutRow < nHeight; ++nOutRow)
    {
        // The output starts with the bottom line, so a top-first source is read backwards: of 3
        // rows, output row 0 comes from input row 2.
        const i32 nInRow = rows == SourceRows::BottomFirst ? nOutRow : nHeight - 1 - nOutRow;
        const u8* pIn = bits.data() + static_cast<std::size_t>(nStride) * static_cast<std::size_t>(nInRow);
        u8* pOut = rgb.data() + PackedSize(nWidth, nOutRow);
        for (i32 x = 0; x < nWidth; ++x)
        {
            convert(pIn + nInBytes * static_cast<std::size_t>(x),
                    pOut + RGB_BYTES * static_cast<std::size_t>(x));
        }
    }
    return rgb;
}

JpegFileResult WriteJpegFile(std::string_view path, std::span<const u8> rgb, i32 nWidth, i32 nHeight,
                             int nQuality)
{
    // The sizes are tested before PackedSize uses them. A buffer longer than needed is accepted.
    if (rgb.data() == nullptr || nWidth < 1 || nHeight < 1 || rgb.size() < PackedSize(nWidth, nHeight))
    {
        return JpegFileResult::NoPicture;
    }
    std::vector<u8> file;
    if (!host::EncodeJpeg(rgb, nWidth, nHeight, nQuality, host::JpegRows::BottomFirst, file))
    {
        return JpegFileResult::NotCompressed;
    }
    return host::WriteWholeFile(path, file) ? JpegFileResult::Written : JpegFileResult::NotOpened;
}

bool TellJpegFileResult(JpegFileResult result, std::string_view path)
{
    // The other failures show no message; the caller learns of them just as false.
    if (result == JpegFileResult::NotOpened)
    {
        host::ShowMessageBox(host::FormatText("JpegFile :\nCan't open %s\n", std::string(path).c_str()), {},
                             host::MessageBoxIcon::None);
    }
    return result == JpegFileResult::Written;
}

int JpegFile(std::string_view path, std::span<const u8> rgb, i32 nWidth, i32 nHeight, int nQuality)
{
    return TellJpegFileResult(WriteJpegFile(path, rgb, nWidth, nHeight, nQuality), path) ? 1 : 0;
}

bool CapturePresented(const host::HostWindow* pWindow, host::PixelSection& out)
{
    return pWindow != nullptr && pWindow->ReadPresented(out);
}

JpegFileResult WritePictureJpeg(const host::PixelSection& picture, std::string_view path, int nQuality)
{
    const i32 nWidth = picture.GetWidth();
    const i32 nHeight = picture.GetHeight();
    const std::span<const u8> bits(picture.GetPixels(), picture.GetByteSize());
    // The picture's rows are read as four bytes a pixel with no padding, top line first.
    const std::vector<u8> rgb =
        ConvertScreenBits(bits, nWidth, nHeight, nWidth * 4, 32, SourceRows::TopFirst);
    return WriteJpegFile(path, rgb, nWidth, nHeight, nQuality);
}

bool CaptureScreenToJpeg(const host::HostWindow* pWindow, std::string_view path, int nQuality)
{
    host::PixelSection picture;
    if (!CapturePresented(pWindow, picture))
    {
        return false;
    }
    return TellJpegFileResult(WritePictureJpeg(picture, path, nQuality), path);
}
