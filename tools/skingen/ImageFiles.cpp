/*
 * Encodes the first frame of a Canvas as a PNG, cursor or BMP file held in memory; nothing here
 * touches the disk. Pixels are read as ARGB with alpha in the top byte and split into the byte
 * order each format wants. The PNG path packs its raw rows with zlib and wraps them in checksummed
 * chunks, while the cursor and the BMP share one bitmap header and store their rows from the
 * bottom up.
 */
#include "tools/skingen/ImageFiles.h"

#include "host/ByteWriter.h"

#include <array>
#include <string_view>
#include <zlib.h>

namespace skingen
{

namespace
{

constexpr u32 BITMAP_INFO_SIZE = 40;
constexpr u32 BITMAP_FILE_HEADER_SIZE = 14;

void PutBigEndian32(std::vector<u8>& out, u32 nValue)
{
    for (int nShift = 24; nShift >= 0; nShift -= 8)
        out.push_back(static_cast<u8>(nValue >> nShift));
}

void PutChunk(std::vector<u8>& out, std::string_view type, const std::vector<u8>& data)
{
    PutBigEndian32(out, static_cast<u32>(data.size()));
    // Taken after the length is written, because the checksum covers the four type letters and the
    // data but not the length.
    const std::size_t nTypeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const uLong nCrc = crc32(0, out.data() + nTypeAt, static_cast<uInt>(out.size() - nTypeAt));
    PutBigEndian32(out, static_cast<u32>(nCrc));
}

// A BITMAPINFOHEADER; the height counts every row stored (a cursor stores its mask below).
void PutBitmapInfo(host::ByteWriter& writer, i32 nWidth, i32 nStoredHeight, u16 nBits, u32 nImageSize)
{
    writer.WriteU32(BITMAP_INFO_SIZE);
    writer.WriteI32(nWidth);
    writer.WriteI32(nStoredHeight);
    writer.WriteU16(1);
    writer.WriteU16(nBits);
    writer.WriteU32(0);
    writer.WriteU32(nImageSize);
    writer.WriteZeros(16);
}

} // namespace

// Returns an empty vector when zlib fails.
std::vector<u8> EncodePng(const Canvas& canvas)
{
    const i32 w = canvas.GetWidth();
    const i32 h = canvas.GetHeight();
    std::vector<u8> raw;
    raw.reserve(static_cast<std::size_t>(w * 4 + 1) * h);
    for (i32 y = 0; y < h; ++y)
    {
        // Each PNG row starts with a filter type, and 0 means unfiltered bytes follow; it is the +
        // 1 per row in the reserve above.
        raw.push_back(0);
        for (i32 x = 0; x < w; ++x)
        {
            const Argb pixel = canvas.GetPixel(0, x, y);
            raw.insert(raw.end(), {static_cast<u8>(pixel >> 16), static_cast<u8>(pixel >> 8),
                                   static_cast<u8>(pixel), static_cast<u8>(pixel >> 24)});
        }
    }
    // The worst-case size, so compress2 cannot run out of room; the call then overwrites nPacked
    // with the real size, which the resize needs.
    uLongf nPacked = compressBound(static_cast<uLong>(raw.size()));
    std::vector<u8> packed(nPacked);
    if (compress2(packed.data(), &nPacked, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) !=
        Z_OK)
        return {};
    packed.resize(nPacked);

    std::vector<u8> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<u8> header;
    PutBigEndian32(header, static_cast<u32>(w));
    PutBigEndian32(header, static_cast<u32>(h));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, deflate, no filter choice, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

std::vector<u8> EncodeCursor(const Canvas& canvas, u16 nHotX, u16 nHotY)
{
    const i32 w = canvas.GetWidth();
    const i32 h = canvas.GetHeight();
    // One mask bit per pixel, padded to whole 32-bit words: a width of 32 takes 4 bytes a row and
    // 33 takes 8.
    const u32 nMaskStride = static_cast<u32>((w + 31) / 32 * 4);
    const u32 nImageSize = static_cast<u32>(w * h * 4) + nMaskStride * static_cast<u32>(h);
    std::vector<u8> file;
    host::ByteWriter writer(file);
    writer.WriteU16(0);
    writer.WriteU16(2); // a cursor
    writer.WriteU16(1);
    // The directory keeps each side in one byte, so 256 is stored as 0, which the format reads as
    // 256.
    writer.WriteU8(static_cast<u8>(w));
    writer.WriteU8(static_cast<u8>(h));
    writer.WriteU16(0);
    writer.WriteU16(nHotX);
    writer.WriteU16(nHotY);
    writer.WriteU32(BITMAP_INFO_SIZE + nImageSize);
    // The bitmap starts after the 6-byte directory header and its single 16-byte entry.
    writer.WriteU32(6 + 16);
    PutBitmapInfo(writer, w, 2 * h, 32, nImageSize);
    for (i32 y = h - 1; y >= 0; --y)
    {
        for (i32 x = 0; x < w; ++x)
            writer.WriteU32(canvas.GetPixel(0, x, y));
    }
    for (i32 y = h - 1; y >= 0; --y)
    {
        std::vector<u8> row(nMaskStride, 0);
        for (i32 x = 0; x < w; ++x)
        {
            // A set bit keeps the screen showing, so only fully transparent pixels get one. The
            // leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1.
            if ((canvas.GetPixel(0, x, y) >> 24) == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<u8>(0x80 >> (x % 8));
        }
        writer.WriteBytes(row);
    }
    return file;
}

std::vector<u8> EncodeBmp(const Canvas& canvas)
{
    const i32 w = canvas.GetWidth();
    const i32 h = canvas.GetHeight();
    // Rows are padded to a multiple of four bytes: a width of 310 gives 930 bytes of pixels, a
    // stride of 932 and 2 padding bytes.
    const u32 nStride = static_cast<u32>((w * 3 + 3) / 4 * 4);
    const u32 nImageSize = nStride * static_cast<u32>(h);
    std::vector<u8> file;
    host::ByteWriter writer(file);
    writer.WriteU8('B');
    writer.WriteU8('M');
    writer.WriteU32(BITMAP_FILE_HEADER_SIZE + BITMAP_INFO_SIZE + nImageSize);
    writer.WriteU32(0);
    writer.WriteU32(BITMAP_FILE_HEADER_SIZE + BITMAP_INFO_SIZE);
    PutBitmapInfo(writer, w, h, 24, nImageSize);
    for (i32 y = h - 1; y >= 0; --y)
    {
        for (i32 x = 0; x < w; ++x)
        {
            const Argb pixel = canvas.GetPixel(0, x, y);
            writer.WriteU8(static_cast<u8>(pixel));
            writer.WriteU8(static_cast<u8>(pixel >> 8));
            writer.WriteU8(static_cast<u8>(pixel >> 16));
        }
        writer.WriteZeros(nStride - static_cast<u32>(w * 3));
    }
    return file;
}

} // namespace skingen
