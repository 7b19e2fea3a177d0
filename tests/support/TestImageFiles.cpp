/*
 * Supplies small image files as byte vectors, some fixed and some built from sizes and colours.
 * The BMP builders share one header writer and differ in how they store a pixel: as three colour
 * bytes or as a palette index. The cursor builder writes a directory with a single image, and the
 * ANI builder wraps complete frame files, such as that builder returns, in nested chunks. Sizes
 * and offsets are computed from the same values as the data, so a change to a layout has to be
 * made in both places.
 */
#include "tests/support/TestImageFiles.h"

#include "host/ByteWriter.h"

#include <algorithm>
#include <string_view>

namespace test
{

namespace
{

// Writes the low byte first: 0x1234 in two bytes becomes 34 12.
void AppendWord(std::vector<u8>& out, u32 nValue, u32 nBytes)
{
    for (u32 i = 0; i < nBytes; ++i)
        out.push_back(static_cast<u8>(nValue >> (8 * i)));
}

// The file and info headers of a bottom-up BMP whose pixels follow the palette.
std::vector<u8> BmpHeaders(u32 nWidth, u32 nHeight, u32 nBitsPerPixel, u32 nPaletteEntries, u32 nPixelBytes)
{
    // The pixels start after the 14-byte file header, the 40-byte info header and four bytes per
    // palette entry: with 4 entries, at 70.
    const u32 nOffset = 14 + 40 + nPaletteEntries * 4;
    std::vector<u8> out = {'B', 'M'};
    AppendWord(out, nOffset + nPixelBytes, 4);
    AppendWord(out, 0, 4);
    AppendWord(out, nOffset, 4);
    AppendWord(out, 40, 4);
    AppendWord(out, nWidth, 4);
    AppendWord(out, nHeight, 4);
    AppendWord(out, 1, 2);
    AppendWord(out, nBitsPerPixel, 2);
    AppendWord(out, 0, 4);
    AppendWord(out, nPixelBytes, 4);
    AppendWord(out, 2835, 4);
    AppendWord(out, 2835, 4);
    AppendWord(out, nPaletteEntries, 4);
    AppendWord(out, 0, 4);
    return out;
}

} // namespace

// Expects colors row by row from the top, with at least nWidth * nHeight entries. Red sits in the
// low byte and blue in bits 16 to 23, so writing the high byte first gives BMP's blue, green, red
// order: 0x0000FF is pure red.
std::vector<u8> MakeBmp24(u32 nWidth, u32 nHeight, const std::vector<u32>& colors)
{
    // BMP rows are padded to a multiple of four bytes: 3 pixels take 9 bytes, so the stride is 12
    // with 3 bytes of padding.
    const u32 nStride = (nWidth * 3 + 3) & ~3u;
    std::vector<u8> out = BmpHeaders(nWidth, nHeight, 24, 0, nStride * nHeight);
    // Counts the unsigned y from nHeight - 1 down to 0, since a bottom-up BMP stores the last row
    // first; a height of 0 writes no rows.
    for (u32 y = nHeight; y-- > 0;)
    {
        for (u32 x = 0; x < nWidth; ++x)
        {
            const u32 nColor = colors[y * nWidth + x];
            out.insert(out.end(), {static_cast<u8>(nColor >> 16), static_cast<u8>(nColor >> 8),
                                   static_cast<u8>(nColor)});
        }
        out.resize(out.size() + nStride - nWidth * 3, 0);
    }
    return out;
}

// Builds the palette from the distinct colours in order of first appearance, then looks each pixel
// up in it. Colours {A, B, A} give the palette {A, B} and the indices 0, 1, 0. An index is one
// byte, so colors may hold at most 256 distinct values. The channel order is that of MakeBmp24.
std::vector<u8> MakeBmp8(u32 nWidth, u32 nHeight, const std::vector<u32>& colors)
{
    std::vector<u32> palette;
    for (const u32 nColor : colors)
    {
        if (std::find(palette.begin(), palette.end(), nColor) == palette.end())
            palette.push_back(nColor);
    }
    const u32 nStride = (nWidth + 3) & ~3u;
    std::vector<u8> out = BmpHeaders(nWidth, nHeight, 8, static_cast<u32>(palette.size()), nStride * nHeight);
    for (const u32 nColor : palette)
        out.insert(out.end(),
                   {static_cast<u8>(nColor >> 16), static_cast<u8>(nColor >> 8), static_cast<u8>(nColor), 0});
    for (u32 y = nHeight; y-- > 0;)
    {
        for (u32 x = 0; x < nWidth; ++x)
        {
            const auto it = std::find(palette.begin(), palette.end(), colors[y * nWidth + x]);
            out.push_back(static_cast<u8>(it - palette.begin()));
        }
        out.resize(out.size() + nStride - nWidth, 0);
    }
    return out;
}

const std::vector<u8> INDEXED_PNG = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x03, 0x00, 0x00, 0x00, 0xF3, 0xD1, 0x4E, 0xB9, 0x00,
    0x00, 0x00, 0x0C, 0x50, 0x4C, 0x54, 0x45, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,
    0x00, 0xFF, 0x4C, 0x9E, 0xB5, 0xAD, 0x00, 0x00, 0x00, 0x04, 0x74, 0x52, 0x4E, 0x53, 0x00, 0xFF, 0xFF,
    0xFF, 0xB3, 0x2D, 0x40, 0x88, 0x00, 0x00, 0x00, 0x15, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60,
    0x60, 0x60, 0x04, 0x03, 0x06, 0xBC, 0x0C, 0x26, 0x30, 0xC0, 0xC3, 0x00, 0x00, 0x08, 0x70, 0x00, 0x49,
    0x5D, 0xF0, 0x81, 0x72, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

const std::vector<u8> OPAQUE_INDEXED_PNG = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x03, 0x00, 0x00, 0x00, 0xF3, 0xD1, 0x4E, 0xB9, 0x00,
    0x00, 0x00, 0x0C, 0x50, 0x4C, 0x54, 0x45, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00,
    0x00, 0xFF, 0x4C, 0x9E, 0xB5, 0xAD, 0x00, 0x00, 0x00, 0x15, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63,
    0x60, 0x60, 0x60, 0x04, 0x03, 0x06, 0xBC, 0x0C, 0x26, 0x30, 0xC0, 0xC3, 0x00, 0x00, 0x08, 0x70, 0x00,
    0x49, 0x5D, 0xF0, 0x81, 0x72, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

const std::vector<u8> ANIMATED_GIF = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x04, 0x00, 0xF1, 0x00, 0x00, 0xFF, 0x00, 0xFF,
    0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x21, 0xFF, 0x0B, 0x4E, 0x45, 0x54, 0x53,
    0x43, 0x41, 0x50, 0x45, 0x32, 0x2E, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x04,
    0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x02, 0x0A,
    0x4C, 0x98, 0x30, 0x61, 0xC2, 0x84, 0x09, 0x13, 0x26, 0x05, 0x00, 0x21, 0xF9, 0x04, 0x04, 0x05,
    0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x02, 0x0A, 0x94,
    0x28, 0x51, 0xA2, 0x44, 0x89, 0x12, 0x25, 0x4A, 0x05, 0x00, 0x21, 0xF9, 0x04, 0x04, 0x0A, 0x00,
    0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x02, 0x0A, 0xDC, 0xB8,
    0x71, 0xE3, 0xC6, 0x8D, 0x1B, 0x37, 0x6E, 0x05, 0x00, 0x3B,
};

namespace
{

constexpr u32 BITMAP_HEADER_SIZE = 40;
// The 6-byte directory header and one 16-byte entry; with a single image this is also the offset
// at which its data starts.
constexpr u32 ICON_DIRECTORY_SIZE = 6 + 16;

void WriteTag(host::ByteWriter& writer, std::string_view tag)
{
    writer.WriteBytes({reinterpret_cast<const u8*>(tag.data()), tag.size()});
}

// A chunk: its id, its length and its body, padded to an even length.
void WriteChunk(host::ByteWriter& writer, std::string_view id, const std::vector<u8>& body)
{
    // The length is that of the body without the padding byte: a 5-byte body is written with
    // length 5 but takes 6 bytes. An enclosing chunk's length does count that byte, as it is part
    // of the outer body.
    WriteTag(writer, id);
    writer.WriteU32(static_cast<u32>(body.size()));
    writer.WriteBytes(body);
    if ((body.size() & 1) != 0)
        writer.WriteU8(0);
}

} // namespace

// Writes one 32-bit image in which each pixel is nArgb. An nType of 2 makes a cursor; with any
// other value the hot spot is ignored.
std::vector<u8> MakeCursorFile(u8 nWidth, u8 nHeight, u16 nHotX, u16 nHotY, u32 nArgb, u16 nType)
{
    // Mask rows hold one bit per pixel, rounded up to whole 32-bit words: a width of 32 takes 4
    // bytes and 33 takes 8.
    const u32 nMaskStride = ((nWidth + 31u) / 32u) * 4u;
    const u32 nImageSize = BITMAP_HEADER_SIZE + nWidth * nHeight * 4u + nMaskStride * nHeight;
    std::vector<u8> file;
    host::ByteWriter writer(file);
    writer.WriteU16(0);
    writer.WriteU16(nType);
    writer.WriteU16(1);
    writer.WriteU8(nWidth);
    writer.WriteU8(nHeight);
    writer.WriteU8(0);
    writer.WriteU8(0);
    // The directory entry has two fields whose meaning depends on the type: the hot spot for a
    // cursor, or the plane count and bits per pixel for an icon.
    writer.WriteU16(nType == 2 ? nHotX : 1);
    writer.WriteU16(nType == 2 ? nHotY : 32);
    writer.WriteU32(nImageSize);
    writer.WriteU32(ICON_DIRECTORY_SIZE);
    writer.WriteU32(BITMAP_HEADER_SIZE);
    writer.WriteI32(nWidth);
    writer.WriteI32(2 * nHeight); // the colour rows and the mask rows
    writer.WriteU16(1);
    writer.WriteU16(32);
    // The fields so far take 16 bytes; six zero words fill the header up to BITMAP_HEADER_SIZE.
    for (int i = 0; i < 6; ++i)
        writer.WriteU32(0);
    for (u32 i = 0; i < u32{nWidth} * nHeight; ++i)
        writer.WriteU32(nArgb);
    // A clear mask bit leaves its pixel to the colour data, so the mask hides nothing.
    for (u32 i = 0; i < nMaskStride * nHeight; ++i)
        writer.WriteU8(0);
    return file;
}

// Builds from the inside out, because a chunk's length comes before its body and must be known
// first: the frames go into the list, the header and list into the form, and the form into the
// file. Each frame is stored unchanged and in the given order.
std::vector<u8> MakeAniFile(const std::vector<std::vector<u8>>& frames)
{
    std::vector<u8> header;
    host::ByteWriter head(header);
    // Nine words make 36 bytes, the size given in the first. The frame count appears twice, as the
    // number of frames and of steps, so one cycle has a step for each frame.
    const u32 HEADER_WORDS[] = {
        36, static_cast<u32>(frames.size()), static_cast<u32>(frames.size()), 0, 0, 0, 0, 10, 1};
    for (const u32 nWord : HEADER_WORDS)
        head.WriteU32(nWord);
    std::vector<u8> list;
    host::ByteWriter listWriter(list);
    WriteTag(listWriter, "fram");
    for (const std::vector<u8>& frame : frames)
        WriteChunk(listWriter, "icon", frame);
    std::vector<u8> form;
    host::ByteWriter formWriter(form);
    WriteTag(formWriter, "ACON");
    WriteChunk(formWriter, "anih", header);
    WriteChunk(formWriter, "LIST", list);
    std::vector<u8> file;
    host::ByteWriter fileWriter(file);
    WriteChunk(fileWriter, "RIFF", form);
    return file;
}

} // namespace test
