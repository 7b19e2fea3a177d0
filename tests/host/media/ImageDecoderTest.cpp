/*
 * Decodes small images, some stored with the tests and some built byte by byte, and checks pixels,
 * palettes, frames and error texts. DecodeImage is tried on good, unsupported and damaged data.
 * CheckImageHeader is tried on its own with headers that each have one field wrong, so a refusal
 * can be traced to that field. The builders make valid data by default, and the cases damage
 * copies of it.
 */
#include "host/media/ImageDecoder.h"

#include "host/ByteWriter.h"
#include "tests/support/TestImageFiles.h"

#include <gtest/gtest.h>

namespace host
{
namespace
{

// An icon (or, with type 2, a cursor) of one 4 x 4 32-bit bitmap image with its mask.
std::vector<u8> MakeIcon(u16 nType, i32 nWidth, u32 nImageOffset = 22)
{
    std::vector<u8> icon;
    ByteWriter writer(icon);
    writer.WriteU16(0);
    writer.WriteU16(nType);
    writer.WriteU16(1);
    // A 40-byte header, 4 x 4 pixels of 4 bytes, and a mask of 4 rows, each padded to 4 bytes: 40
    // + 64 + 16 = 120.
    const u32 nImageSize = 40 + 4 * 4 * 4 + 4 * 4;
    for (const u8 nByte : {4, 4, 0, 0})
        writer.WriteU8(nByte);
    writer.WriteU16(1);
    writer.WriteU16(32);
    writer.WriteU32(nImageSize);
    // The default of 22 is where the image really starts: 6 bytes of directory header and one
    // entry of 16. Another value changes only this field, not the place of the image.
    writer.WriteU32(nImageOffset);
    writer.WriteU32(40);
    // The width given goes into the bitmap header alone. The directory entry above still says 4,
    // so the two can be made to disagree.
    writer.WriteI32(nWidth);
    // An icon's bitmap header counts the rows of picture and mask together, so 4 rows are written
    // as 8.
    writer.WriteI32(8);
    writer.WriteU16(1);
    writer.WriteU16(32);
    // Sixteen bytes of the bitmap header are written so far, and these 24 zeros complete its 40.
    writer.WriteZeros(24);
    for (int i = 0; i < 16; ++i)
        writer.WriteU32(0xFF0000FF);
    writer.WriteZeros(16);
    return icon;
}

// A PCX header of an 8-bit image, 10 x 6, one plane of 10 bytes a row.
std::vector<u8> MakePcxHeader()
{
    std::vector<u8> header(128, 0);
    // Over a span the writer fills the existing 128 bytes from the start and does not append to
    // them.
    ByteWriter writer{std::span<u8>(header)};
    for (const u8 nByte : {10, 5, 1, 8})
        writer.WriteU8(nByte);
    // The corners are inclusive: columns 0 to 9 and rows 0 to 5 make 10 x 6.
    for (const u16 nWord : {0, 0, 9, 5})
        writer.WriteU16(nWord);
    // Byte 65 holds the number of planes, and byte 66 the low byte of the row length.
    header[65] = 1;
    header[66] = 10;
    return header;
}

TEST(ImageDecoderTest, IndexedPngKeepsPaletteAndTransparentIndex)
{
    DecodedImage image;
    std::string error;
    ASSERT_EQ(DecodeImage(test::INDEXED_PNG, ImageFormat::Png, image, error), DecodeStatus::Ok) << error;
    EXPECT_TRUE(image.indexed);
    EXPECT_EQ(image.width, 8u);
    EXPECT_EQ(image.height, 8u);
    EXPECT_EQ(image.transparentIndex, 0);
    // Each palette entry takes three bytes, red first, so entry 1 starts at index 3 and 12 bytes
    // hold four entries.
    ASSERT_GE(image.palette.size(), 12u);
    EXPECT_EQ(image.palette[3], 255); // entry 1 red
    EXPECT_EQ(image.palette[4], 0);
    EXPECT_EQ(image.pixels[0], 0);         // (0, 0) transparent
    EXPECT_EQ(image.pixels[2], 1);         // (2, 0) red
    EXPECT_EQ(image.pixels[5 * 8 + 3], 2); // (3, 5) green

    ASSERT_EQ(DecodeImage(test::OPAQUE_INDEXED_PNG, ImageFormat::Png, image, error), DecodeStatus::Ok);
    EXPECT_TRUE(image.indexed);
    // The same image object is used again, so -1 also shows that the transparent index 0 of the
    // first picture is not kept.
    EXPECT_EQ(image.transparentIndex, -1);
}

TEST(ImageDecoderTest, AnimatedGifGivesEveryFrameWithItsDelay)
{
    ASSERT_TRUE(AnimationDecodingAvailable());
    DecodedImage image;
    std::string error;
    ASSERT_EQ(DecodeImage(test::ANIMATED_GIF, ImageFormat::Gif, image, error), DecodeStatus::Ok) << error;
    ASSERT_EQ(image.frameCount, 3u);
    EXPECT_FALSE(image.indexed);
    EXPECT_EQ(image.delaysMs, (std::vector<u32>{0, 50, 100}));
    // Three frames of 16 pixels lie one after another at 4 bytes a pixel, so they start at 0, 64
    // and 128.
    ASSERT_EQ(image.pixels.size(), 3u * 16 * 4);
    // Frame 0 red, frame 1 green, frame 2 blue (B, G, R, A).
    EXPECT_EQ(image.pixels[2], 255);
    EXPECT_EQ(image.pixels[64 + 1], 255);
    EXPECT_EQ(image.pixels[128 + 0], 255);
    EXPECT_EQ(image.pixels[128 + 2], 0);
}

TEST(ImageDecoderTest, UnsupportedAndDamagedDataFailClearly)
{
    DecodedImage image;
    std::string error;
    // The data is a valid PNG, so the refusals in the loop come from the format asked for, not
    // from the bytes.
    const std::vector<u8> data(test::INDEXED_PNG);
    for (const ImageFormat format : {ImageFormat::Mng, ImageFormat::Wbmp, ImageFormat::Wmf})
    {
        EXPECT_EQ(DecodeImage(data, format, image, error), DecodeStatus::Unsupported);
        EXPECT_EQ(error, "unsupported format");
    }
    // Forty bytes hold the signature and the header chunk, 33 together, but break off inside the
    // header of the next chunk.
    const std::vector<u8> cut(data.begin(), data.begin() + 40);
    EXPECT_EQ(DecodeImage(cut, ImageFormat::Png, image, error), DecodeStatus::Corrupt);
    EXPECT_EQ(DecodeImage({}, ImageFormat::Png, image, error), DecodeStatus::Corrupt);
    const std::vector<u8> noise(300, 0x5A);
    EXPECT_EQ(DecodeImage(noise, ImageFormat::Tga, image, error), DecodeStatus::Corrupt);
    // A failed decode leaves no size behind that a caller could take for a picture.
    EXPECT_EQ(image.width, 0u);
}

TEST(ImageDecoderTest, HeadersThatWouldMisleadTheDecoderAreRefusedBeforeIt)
{
    // Takes its bytes by value, so each case damages a copy and the good original stays usable.
    const auto changed = [](std::vector<u8> bytes, std::size_t nOffset, u8 nValue)
    {
        bytes[nOffset] = nValue;
        return bytes;
    };
    const std::vector<u8> pcx = MakePcxHeader();
    struct Case
    {
        const char* pName;
        std::vector<u8> data;
        ImageFormat format;
        const char* pError; // null: accepted
    };
    // The icon files are 142 bytes long, so an image at 1000 lies past the end. Byte 4 is the
    // icon's image count. A PCX row of 9 bytes cannot hold 10 pixels of 8 bits. Byte 20 of the PNG
    // belongs to the height in its header chunk, so changing it no longer fits the chunk's
    // checksum.
    const Case cases[] = {
        {"icon", MakeIcon(1, 4), ImageFormat::Ico, nullptr},
        {"cursor", MakeIcon(2, 4), ImageFormat::Ico, nullptr},
        {"icon image past the end", MakeIcon(1, 4, 1000), ImageFormat::Ico, "damaged icon directory"},
        {"icon bitmap too wide", MakeIcon(1, 70000), ImageFormat::Ico, "damaged icon directory"},
        {"icon without images", changed(MakeIcon(1, 4), 4, 0), ImageFormat::Ico, "damaged icon directory"},
        {"pcx", pcx, ImageFormat::Pcx, nullptr},
        {"pcx cut short", std::vector<u8>(pcx.begin(), pcx.end() - 1), ImageFormat::Pcx, "image too large"},
        {"pcx without planes", changed(pcx, 65, 0), ImageFormat::Pcx, "image too large"},
        {"pcx rows too short", changed(pcx, 66, 9), ImageFormat::Pcx, "image too large"},
        {"pcx of 3 bits", changed(pcx, 3, 3), ImageFormat::Pcx, "image too large"},
        {"png", test::INDEXED_PNG, ImageFormat::Png, nullptr},
        {"png chunk damaged", changed(test::INDEXED_PNG, 20, 9), ImageFormat::Png, "damaged PNG chunks"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_EQ(CheckImageHeader(c.data, c.format, error), c.pError == nullptr) << c.pName;
        // An accepted header must leave the error text empty.
        EXPECT_EQ(error, c.pError == nullptr ? "" : c.pError) << c.pName;
    }
    DecodedImage image;
    std::string error;
    // The check alone reads only headers. This shows that an icon it accepts is also decoded, with
    // 4 rows and not the 8 its header states.
    ASSERT_EQ(DecodeImage(MakeIcon(1, 4), ImageFormat::Ico, image, error), DecodeStatus::Ok) << error;
    EXPECT_EQ(image.width, 4u);
    EXPECT_EQ(image.height, 4u);
}

} // namespace
} // namespace host
