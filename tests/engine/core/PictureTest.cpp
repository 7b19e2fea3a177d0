/*
 * Checks how a Picture answers questions about the image its record points to: which frame is
 * current and for how long, and whether a pixel is hit, with what alpha and colour. The images are
 * built in memory, described by a record and handed over with SetRecord. The picture does not copy
 * them, so each image outlives its picture here, and one test even changes the image under it.
 */
#include "engine/core/Picture.h"

#include "engine/core/ImageFrames.h"
#include "tests/engine/core/TestImages.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>

namespace engine::test
{
namespace
{

// The flag and the array belong together. The caller has to give one delay for each frame, as the
// count is not checked.
void SetDelays(ImageRecord& image, std::initializer_list<u32> delays)
{
    image.flags |= IMG_DELAYS;
    image.delays = std::make_unique<u32[]>(delays.size());
    std::copy(delays.begin(), delays.end(), image.delays.get());
}

// Without a record each question must still get an answer: magenta as the colour key, and zero or
// false for the rest.
TEST(PictureTest, EmptyPictureAnswersDefaults)
{
    Picture picture;
    EXPECT_EQ(picture.GetImageColorKey(), 0xFF00FFu);
    EXPECT_EQ(picture.GetFrameCount(), 0u);
    EXPECT_EQ(picture.GetFrameDelay(3), 0u);
    EXPECT_EQ(picture.GetTotalDuration(), 0u);
    EXPECT_EQ(picture.HitTestPixel(0, 0), 0);
    EXPECT_EQ(picture.GetPixelAlpha(0, 0), 0u);
    EXPECT_EQ(picture.SetFrame(2), 0u);
    EXPECT_EQ(picture.GetHotSpotY(), 0);
    EXPECT_FALSE(picture.SkipDraw());
}

TEST(PictureTest, FramesWrapAndFollowTime)
{
    auto pImage = MakeImage32(2, 2, 5);
    SetDelays(*pImage, {10, 20, 30, 40, 50});
    Picture picture;
    picture.SetRecord(MakeRecord(*pImage));
    // 7 % 5 = 2, and the answer is that frame's delay.
    EXPECT_EQ(picture.SetFrame(7), 30u);
    EXPECT_EQ(picture.GetFrame(), 2);
    EXPECT_EQ(picture.NextFrame(), 40u);
    EXPECT_EQ(picture.GetTotalDuration(), 150u);

    auto pSingle = MakeImage32(2, 2, 1);
    Picture single;
    single.SetRecord(MakeRecord(*pSingle));
    // With a single frame each number wraps to 0, and without delays the answer is 0.
    EXPECT_EQ(single.SetFrame(7), 0u);
    EXPECT_EQ(single.GetFrame(), 0);
}

TEST(PictureTest, FrameByTimeCountsFromTheStartFrame)
{
    auto pImage = MakeImage32(2, 2, 3);
    SetDelays(*pImage, {100, 100, 100});
    Picture picture;
    picture.SetRecord(MakeRecord(*pImage));
    // Two frames take 200 ms, so 250 lies in frame 2; the result is the delay of the frame now
    // shown.
    EXPECT_EQ(picture.SetFrameByTime(250, 0), 100u);
    EXPECT_EQ(picture.GetFrame(), 2);
    // One round takes 300 ms, so 350 is 50 ms into the next.
    picture.SetFrameByTime(350, 0);
    EXPECT_EQ(picture.GetFrame(), 0);
    EXPECT_EQ(picture.SetFrameByTime(10, 0), 0u); // frame 0 is shown already: the start frame
}

TEST(PictureTest, HitTestReadsTheShownPartOfTheCurrentFrame)
{
    auto pImage = MakeImage32(4, 4, 2);
    // Frame 1, image row 4 + 2, column 3 is transparent.
    pImage->pixels[((4 + 2) * 4 + 3) * 4 + 3] = 0;
    ResourceRecord record = MakeRecord(*pImage, 1);
    record.srcX = 2;
    record.srcY = 1;
    record.width = 2;
    record.height = 3;
    Picture picture;
    picture.SetRecord(record);
    EXPECT_EQ(picture.HitTestPixel(0, 0), 1);
    EXPECT_EQ(picture.HitTestPixel(1, 1), 0); // (2 + 1, 1 + 1) of frame 1
    EXPECT_EQ(picture.HitTestPixel(2, 0), 0); // outside the shown part
    EXPECT_EQ(picture.HitTestPixel(-1, 0), 0);
    // Unlike HitTestPixel, this takes image coordinates: (3, 2) is the same pixel without srcX and
    // srcY added.
    EXPECT_EQ(picture.GetPixelAlpha(3, 2), 0u);
    EXPECT_EQ(picture.GetPixelColor(3, 1), 7u | (5u << 8) | (3u << 16));
}

// Frame 2 would start at byte 2 * 64 = 128 of an image that holds 64. Reads there must give zeros
// instead of leaving the buffer.
TEST(PictureTest, PixelReadsStayInsideShortOrInconsistentImages)
{
    auto pImage = MakeImage32(4, 4, 1);
    pImage->frameCount = 3; // claims more frames than its pixels hold
    ResourceRecord record = MakeRecord(*pImage, 2);
    record.srcX = 100; // a part beyond the image
    Picture picture;
    picture.SetRecord(record);
    EXPECT_EQ(picture.HitTestPixel(0, 0), 0);
    EXPECT_EQ(picture.GetPixelAlpha(1, 1), 0u);
    EXPECT_EQ(ExtractImageFrame(*pImage, 2)->pixels[3], 0);
}

TEST(PictureTest, IndexedPixelsUseKeyIndexAndAlphaByte)
{
    ImageRecord image;
    image.id = 3;
    image.width = 2;
    image.height = 1;
    image.frameCount = 1;
    image.colorKey = 9;
    // With both flags a pixel takes two bytes, index then alpha, so the 2 x 1 image fills four.
    image.flags = IMG_PALETTE | IMG_ALPHA;
    image.size = 4;
    image.pixels = std::make_unique<u8[]>(4);
    const u8 pixels[4] = {9, 200, 4, 0}; // key index with alpha, then index 4 without alpha
    std::copy(pixels, pixels + 4, image.pixels.get());
    Picture picture;
    picture.SetRecord(MakeRecord(image));
    // Alpha 200 does not help: the key index alone makes a pixel transparent to the hit test,
    // although GetPixelAlpha still reports the stored 200.
    EXPECT_EQ(picture.HitTestPixel(0, 0), 0);
    EXPECT_EQ(picture.HitTestPixel(1, 0), 0);
    EXPECT_EQ(picture.GetPixelAlpha(0, 0), 200u);

    // Without the alpha flag the same four bytes are four pixels of one byte each, with the
    // indices 9, 200, 4 and 0.
    image.flags = IMG_PALETTE;
    image.width = 4;
    EXPECT_EQ(picture.GetPixelAlpha(0, 0), 0u);   // key index
    EXPECT_EQ(picture.GetPixelAlpha(1, 0), 255u); // index 200
}

} // namespace
} // namespace engine::test
