#include "host/media/ImageDecoder.h"

#include "tests/support/TestImageFiles.h"

#include <gtest/gtest.h>

namespace host
{
namespace
{

TEST(ImageDecoderTest, IndexedPngKeepsPaletteAndTransparentIndex)
{
    DecodedImage image;
    std::string error;
    ASSERT_EQ(DecodeImage(test::INDEXED_PNG, ImageFormat::Png, image, error), DecodeStatus::Ok) << error;
    EXPECT_TRUE(image.indexed);
    EXPECT_EQ(image.width, 8u);
    EXPECT_EQ(image.height, 8u);
    EXPECT_EQ(image.transparentIndex, 0);
    ASSERT_GE(image.palette.size(), 12u);
    EXPECT_EQ(image.palette[3], 255); // entry 1 red
    EXPECT_EQ(image.palette[4], 0);
    EXPECT_EQ(image.pixels[0], 0);         // (0, 0) transparent
    EXPECT_EQ(image.pixels[2], 1);         // (2, 0) red
    EXPECT_EQ(image.pixels[5 * 8 + 3], 2); // (3, 5) green

    ASSERT_EQ(DecodeImage(test::OPAQUE_INDEXED_PNG, ImageFormat::Png, image, error), DecodeStatus::Ok);
    EXPECT_TRUE(image.indexed);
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
    const std::vector<u8> data(test::INDEXED_PNG);
    for (const ImageFormat format : {ImageFormat::Mng, ImageFormat::Wbmp, ImageFormat::Wmf})
    {
        EXPECT_EQ(DecodeImage(data, format, image, error), DecodeStatus::Unsupported);
        EXPECT_EQ(error, "unsupported format");
    }
    const std::vector<u8> cut(data.begin(), data.begin() + 40);
    EXPECT_EQ(DecodeImage(cut, ImageFormat::Png, image, error), DecodeStatus::Corrupt);
    EXPECT_EQ(DecodeImage({}, ImageFormat::Png, image, error), DecodeStatus::Corrupt);
    const std::vector<u8> noise(300, 0x5A);
    EXPECT_EQ(DecodeImage(noise, ImageFormat::Tga, image, error), DecodeStatus::Corrupt);
    EXPECT_EQ(image.width, 0u);
}

} // namespace
} // namespace host
