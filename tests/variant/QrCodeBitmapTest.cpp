#include "variant/QrCodeBitmap.h"

#include "tests/support/WireWords.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <qrencode.h>
#include <string>
#include <vector>

namespace qr_code_bitmap
{
namespace
{

constexpr std::size_t HEADER = QR_BITMAP_HEADER_BYTES;

// The encoder's own modules of the text, as the bitmap is to show them.
struct Symbol
{
    i32 nWidth = 0;
    std::vector<u8> modules;
};

Symbol Encode(const std::string& text)
{
    QRcode* pCode = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    Symbol symbol;
    if (pCode == nullptr)
        return symbol;
    symbol.nWidth = pCode->width;
    symbol.modules.assign(pCode->data, pCode->data + static_cast<std::size_t>(pCode->width) * pCode->width);
    QRcode_free(pCode);
    return symbol;
}

// The pixel's blue, green and red bytes, rows from the top.
struct Pixel
{
    u8 b;
    u8 g;
    u8 r;
};

Pixel PixelAt(const std::vector<u8>& bitmap, i32 nSide, i32 x, i32 y)
{
    const std::size_t nAt = HEADER + 3 * (static_cast<std::size_t>(y) * nSide + x);
    return {bitmap[nAt], bitmap[nAt + 1], bitmap[nAt + 2]};
}

bool IsBlack(const Pixel& p)
{
    return p.b == 0 && p.g == 0 && p.r == 0;
}

bool IsWhite(const Pixel& p)
{
    return p.b == 0xFF && p.g == 0xFF && p.r == 0xFF;
}

std::vector<u8> Bytes(const std::vector<u8>& bitmap, std::size_t nFrom, std::size_t nCount)
{
    return {bitmap.begin() + static_cast<std::ptrdiff_t>(nFrom),
            bitmap.begin() + static_cast<std::ptrdiff_t>(nFrom + nCount)};
}

} // namespace

// A text of version 2 (25 modules) is a 200 x 200 picture stored top down in 600-byte rows, its
// header byte for byte; every module shows as its 8 x 8 block, black where the encoder set it.
TEST(QrCodeBitmapTest, AVersionTwoTextIsItsModulesAtEightPixelsEach)
{
    const std::string text = "https://m.example.cn/app";
    const Symbol symbol = Encode(text);
    ASSERT_EQ(symbol.nWidth, 25) << "the text is of version 2";
    const std::vector<u8> bitmap = MakeQrCodeBitmap(text);
    ASSERT_EQ(bitmap.size(), HEADER + 600u * 200u);
    EXPECT_EQ(Bytes(bitmap, 0, 14),
              (std::vector<u8>{'B', 'M', 0xF6, 0xD4, 0x01, 0x00, 0, 0, 0, 0, 54, 0, 0, 0}));
    EXPECT_EQ(Bytes(bitmap, 14, 16),
              (std::vector<u8>{40, 0, 0, 0, 0xC8, 0, 0, 0, 0x38, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0}));
    EXPECT_EQ(Bytes(bitmap, 30, 24), std::vector<u8>(24, 0))
        << "no compression, sizes, resolutions or colours";

    int nWrong = 0;
    for (i32 y = 0; y < 200; ++y)
        for (i32 x = 0; x < 200; ++x)
        {
            const bool bDark = (symbol.modules[static_cast<std::size_t>(y / 8 * 25 + x / 8)] & 1) != 0;
            const Pixel pixel = PixelAt(bitmap, 200, x, y);
            if (bDark ? !IsBlack(pixel) : !IsWhite(pixel))
                ++nWrong;
        }
    EXPECT_EQ(nWrong, 0);
    // The top-left finder: its dark edge from the first row, its light ring inside.
    EXPECT_TRUE(IsBlack(PixelAt(bitmap, 200, 0, 0)));
    EXPECT_TRUE(IsBlack(PixelAt(bitmap, 200, 55, 7)));
    EXPECT_TRUE(IsWhite(PixelAt(bitmap, 200, 8, 8)));
    EXPECT_TRUE(IsBlack(PixelAt(bitmap, 200, 16, 16)));
}

// One dark module blackens exactly its block: module (2, 1) columns 16-23 of rows 8-15.
TEST(QrCodeBitmapTest, ADarkModuleBlackensExactlyItsBlock)
{
    std::vector<u8> modules(21 * 21, 0xC0);
    modules[1 * 21 + 2] = 0xC1;
    const std::vector<u8> bitmap = DrawQrCodeBitmap(21, modules);
    ASSERT_EQ(bitmap.size(), HEADER + 504u * 168u);
    for (i32 y = 0; y < 168; ++y)
        for (i32 x = 0; x < 168; ++x)
        {
            const bool bInBlock = x >= 16 && x <= 23 && y >= 8 && y <= 15;
            const Pixel pixel = PixelAt(bitmap, 168, x, y);
            ASSERT_TRUE(bInBlock ? IsBlack(pixel) : IsWhite(pixel)) << x << "," << y;
        }
    EXPECT_TRUE(DrawQrCodeBitmap(21, std::vector<u8>(21 * 21 - 1)).empty()) << "too few modules";
    EXPECT_TRUE(DrawQrCodeBitmap(0, {}).empty());
}

// A version-1 text is 168 pixels square, 84672 pixel bytes in a file of 84726; a longer text than
// the cap encodes its first 255 bytes; an empty text, or one that starts with its end, nothing.
TEST(QrCodeBitmapTest, SizesCapAndEmptyTexts)
{
    const std::vector<u8> small = MakeQrCodeBitmap("hello");
    ASSERT_EQ(small.size(), 84726u);
    EXPECT_EQ(GetWordAt(small, 2), 84726u);
    EXPECT_EQ(GetWordAt(small, 18), 168u);
    EXPECT_EQ(static_cast<i32>(GetWordAt(small, 22)), -168);

    std::string long_text;
    for (int i = 0; i < 300; ++i)
        long_text += static_cast<char>('a' + i % 26);
    const std::vector<u8> capped = MakeQrCodeBitmap(long_text);
    ASSERT_FALSE(capped.empty());
    EXPECT_EQ(capped, MakeQrCodeBitmap(long_text.substr(0, 255)));
    EXPECT_NE(capped, MakeQrCodeBitmap(long_text.substr(0, 254)));

    EXPECT_TRUE(MakeQrCodeBitmap("").empty());
    EXPECT_TRUE(MakeQrCodeBitmap(std::string("\0abc", 4)).empty());
    EXPECT_EQ(MakeQrCodeBitmap(std::string("hello\0world", 11)), small) << "the text ends at its zero";
}

} // namespace qr_code_bitmap
