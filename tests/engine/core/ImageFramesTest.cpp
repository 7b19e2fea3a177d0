/*
 * Checks that one frame can be cut out of a multi-frame image record and that a record can be
 * copied with or without its pixels. The tests build small 32-bit images through MakeImage32, add
 * delays with SetDelays, and compare pixel bytes and buffer addresses.
 */
#include "engine/core/ImageFrames.h"

#include "tests/engine/core/TestImages.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>

namespace engine::test
{
namespace
{

// No count is stored with the delays here, so callers pass one value per frame of the image.
void SetDelays(ImageRecord& image, std::initializer_list<u32> delays)
{
    image.flags |= IMG_DELAYS;
    image.delays = std::make_unique<u32[]>(delays.size());
    std::copy(delays.begin(), delays.end(), image.delays.get());
}

TEST(ImageFramesTest, ExtractImageFrameCutsOneCellOfTheGrid)
{
    auto pImage = MakeImage32(3, 2, 5, 2); // grid of 2 columns, 3 bands
    pImage->hotX = 1;
    SetDelays(*pImage, {1, 2, 3, 4, 5});
    const auto pFrame = ExtractImageFrame(*pImage, 3); // column 1, band 1
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->width, 3);
    EXPECT_EQ(pFrame->frameCount, 1);
    EXPECT_EQ(pFrame->frameColumns, 1u);
    EXPECT_EQ(pFrame->flags & IMG_DELAYS, 0u);
    EXPECT_EQ(pFrame->hotX, 1);
    EXPECT_FALSE(pFrame->delays);
    // Pixel (0, 0) of frame 3 is image column 3, row 2.
    EXPECT_EQ(pFrame->pixels[0], 3);
    // Byte 0 of a test pixel holds its image column and byte 1 its image row.
    EXPECT_EQ(pFrame->pixels[1], 2);
    // Pixel (2, 1) of the frame lies in image column 3 + 2 = 5.
    EXPECT_EQ(pFrame->pixels[(1 * 3 + 2) * 4], 5);

    ImageRecord indexed;
    indexed.flags = IMG_PALETTE;
    EXPECT_EQ(ExtractImageFrame(indexed, 0), nullptr);
}

TEST(ImageFramesTest, CopyImageRecordDuplicatesEveryBuffer)
{
    auto pSource = MakeImage32(2, 2, 2);
    SetDelays(*pSource, {7, 8});
    pSource->lastUse = 99;
    ImageRecord target;
    CopyImageRecord(pSource.get(), &target, CopyPixels::Yes);
    EXPECT_EQ(target.size, pSource->size);
    ASSERT_TRUE(target.pixels);
    EXPECT_NE(target.pixels.get(), pSource->pixels.get());
    EXPECT_EQ(target.pixels[4], pSource->pixels[4]);
    EXPECT_EQ(target.delays[1], 8u);
    EXPECT_EQ(target.lastUse, 0u);

    // Reusing the filled target shows that its old pixels are dropped and that size falls to 0
    // with them.
    CopyImageRecord(pSource.get(), &target, CopyPixels::No);
    EXPECT_FALSE(target.pixels);
    EXPECT_EQ(target.size, 0u);
    // A null source leaves the target as it was, so the width is still 2.
    CopyImageRecord(nullptr, &target, CopyPixels::Yes);
    EXPECT_EQ(target.width, 2);
    FreeImageRecord(&target);
    EXPECT_EQ(target.width, 0);
}

} // namespace
} // namespace engine::test
