/*
 * Encodes a text as a QR symbol with libqrencode and paints it as a BMP in memory.
 * MakeQrCodeBitmap trims and encodes the text, then hands the library's module bytes to
 * DrawQrCodeBitmap, which writes the headers, fills the pixel area white and blackens the dark
 * modules.
 */
#include "variant/QrCodeBitmap.h"

#include "host/ByteWriter.h"

#include <algorithm>
#include <memory>
#include <qrencode.h>
#include <string>

namespace
{

constexpr u32 FILE_HEADER_BYTES = 14;
constexpr u32 INFO_HEADER_BYTES = 40;
constexpr u16 PLANES = 1;
constexpr u16 BITS_PER_PIXEL = 24;
constexpr std::size_t PIXEL_BYTES = 3;
constexpr u8 WHITE = 0xFF;
constexpr u8 BLACK = 0x00;
// libqrencode keeps other facts about a module in the higher bits, so a whole byte can be non-zero
// for a light module.
constexpr u8 DARK_BIT = 0x01;
constexpr int SMALLEST_VERSION = 0;
constexpr int CASE_SENSITIVE = 1;

struct QrCodeFree
{
    // The symbol is allocated by the library and must go back through its own release function.
    void operator()(QRcode* pCode) const { QRcode_free(pCode); }
};

void WriteHeaders(std::vector<u8>& bitmap, i32 nPixels, u32 nPixelBytes)
{
    host::ByteWriter writer(bitmap);
    writer.WriteU8('B');
    writer.WriteU8('M');
    writer.WriteU32(nPixelBytes + static_cast<u32>(QR_BITMAP_HEADER_BYTES));
    writer.WriteU16(0);
    writer.WriteU16(0);
    writer.WriteU32(static_cast<u32>(QR_BITMAP_HEADER_BYTES));
    // From here the fields take 4 + 4 + 4 + 2 + 2 = 16 bytes, so the zeros below add 24 to
    // complete the 40.
    writer.WriteU32(INFO_HEADER_BYTES);
    writer.WriteI32(nPixels);
    writer.WriteI32(-nPixels);
    writer.WriteU16(PLANES);
    writer.WriteU16(BITS_PER_PIXEL);
    // No compression, no image size, no resolutions, no colour table.
    writer.WriteZeros(INFO_HEADER_BYTES - 16);
}

} // namespace

std::vector<u8> DrawQrCodeBitmap(i32 nModules, std::span<const u8> modules)
{
    const auto nSide = static_cast<std::size_t>(std::max(nModules, 0));
    if (nSide == 0 || modules.size() < nSide * nSide)
        return {};
    // For 21 modules: 168 pixels a side, 504 bytes a row, 84672 pixel bytes and 84726 bytes in
    // all.
    const i32 nPixels = QR_MODULE_PIXELS * nModules;
    const std::size_t nRowBytes = PIXEL_BYTES * static_cast<std::size_t>(nPixels);
    const std::size_t nPixelBytes = nRowBytes * static_cast<std::size_t>(nPixels);
    std::vector<u8> bitmap;
    bitmap.reserve(QR_BITMAP_HEADER_BYTES + nPixelBytes);
    WriteHeaders(bitmap, nPixels, static_cast<u32>(nPixelBytes));
    bitmap.resize(QR_BITMAP_HEADER_BYTES + nPixelBytes, WHITE);
    const std::size_t nModuleBytes = PIXEL_BYTES * QR_MODULE_PIXELS;
    for (std::size_t y = 0; y < nSide; ++y)
        for (std::size_t x = 0; x < nSide; ++x)
        {
            if ((modules[y * nSide + x] & DARK_BIT) == 0)
                continue;
            // With 21 modules, module x = 2, y = 1 starts at 54 + 8 * 504 + 2 * 24 = 4134.
            u8* pTopLeft =
                bitmap.data() + QR_BITMAP_HEADER_BYTES + QR_MODULE_PIXELS * y * nRowBytes + x * nModuleBytes;
            for (std::size_t nRow = 0; nRow < QR_MODULE_PIXELS; ++nRow)
                std::fill_n(pTopLeft + nRow * nRowBytes, nModuleBytes, BLACK);
        }
    return bitmap;
}

std::vector<u8> MakeQrCodeBitmap(std::string_view text)
{
    // Without a zero byte find gives npos, the largest value, so the size or the cap decides.
    text = text.substr(0, std::min({text.find('\0'), text.size(), QR_TEXT_MAX}));
    if (text.empty())
        return {};
    // The library reads a C string, and a string_view need not end in a zero byte.
    const std::string terminated(text);
    const std::unique_ptr<QRcode, QrCodeFree> pCode(
        QRcode_encodeString(terminated.c_str(), SMALLEST_VERSION, QR_ECLEVEL_L, QR_MODE_8, CASE_SENSITIVE));
    if (!pCode || pCode->width <= 0)
        return {};
    const auto nSide = static_cast<std::size_t>(pCode->width);
    return DrawQrCodeBitmap(pCode->width, {pCode->data, nSide * nSide});
}
