#include "host/media/JpegWriter.h"

#include "host/media/ImageDecoder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace host
{
namespace
{

TEST(JpegWriterTest, RowsGoInTheOrderTheyAreGiven)
{
    // Two rows of 8 pixels: white over black.
    std::vector<u8> rgb(8 * 3, 255);
    rgb.resize(8 * 3 * 2, 0);
    for (const auto& [rows, nTopValue] :
         {std::pair{JpegRows::TopFirst, 255}, std::pair{JpegRows::BottomFirst, 0}})
    {
        std::vector<u8> file;
        ASSERT_TRUE(EncodeJpeg(rgb, 8, 2, 90, rows, file));
        DecodedImage image;
        std::string error;
        ASSERT_EQ(DecodeImage(file, ImageFormat::Jpeg, image, error), DecodeStatus::Ok) << error;
        ASSERT_EQ(image.width, 8u);
        ASSERT_EQ(image.height, 2u);
        EXPECT_NEAR(image.pixels[0], nTopValue, 40);
        EXPECT_NEAR(image.pixels[8 * 4], 255 - nTopValue, 40);
    }
}

TEST(JpegWriterTest, ALibraryErrorEndsTheCompressionAndNotTheProcess)
{
    // The library refuses a side above 65500 pixels from inside its compression.
    const std::vector<u8> wide(70000 * 3, 10);
    std::vector<u8> file{1, 2, 3};
    EXPECT_FALSE(EncodeJpeg(wide, 70000, 1, 75, JpegRows::TopFirst, file));
    EXPECT_TRUE(file.empty());
    // Sizes the buffer does not hold, and no size at all.
    EXPECT_FALSE(EncodeJpeg(std::span<const u8>(wide).first(10), 4, 4, 75, JpegRows::TopFirst, file));
    EXPECT_FALSE(EncodeJpeg(wide, 0, 1, 75, JpegRows::TopFirst, file));
    // The next picture is written as ever.
    EXPECT_TRUE(EncodeJpeg(std::span<const u8>(wide).first(48), 4, 4, 75, JpegRows::TopFirst, file));
    EXPECT_FALSE(file.empty());
}

} // namespace
} // namespace host
