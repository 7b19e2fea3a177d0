/*
 * Checks how a picture chooses, times and reads the frames of an image, and how images are cut,
 * copied and shown by a node. The tests build a small image in memory, wrap it in a resource
 * record that names a frame and a shown part, and hand that record to a picture or an image node.
 * The picture keeps working on the image behind the record, so the image must outlive it. Expected
 * colours come from the test image itself, which writes the column to the blue byte and the image
 * row to the green byte, so a wrong offset shows up as a wrong number.
 */
#include "engine/core/Picture.h"

#include "engine/core/ImageFrames.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "tests/engine/objects/TestImages.h"

#include <gtest/gtest.h>

namespace engine::test
{
namespace
{

// Flag and array are set together, since the delays count only when both are there. The array gets
// exactly the length of the list, so pass one delay for each frame of the image.
void SetDelays(ImageRecord& image, std::initializer_list<u32> delays)
{
    image.flags |= IMG_DELAYS;
    image.delays = std::make_unique<u32[]>(delays.size());
    std::copy(delays.begin(), delays.end(), image.delays.get());
}

TEST(PictureTest, EmptyPictureAnswersDefaults)
{
    Picture picture;
    EXPECT_EQ(picture.GetImageColorKey(), 0xFF00FFu);
    EXPECT_EQ(picture.GetFrameCount(), 0u);
    // Frame numbers are reduced modulo the frame count, so a picture with no frames has to answer
    // 0 before it divides.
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
    // 7 mod 5 is frame 2, and the call returns that frame's delay, 30.
    EXPECT_EQ(picture.SetFrame(7), 30u);
    EXPECT_EQ(picture.GetFrame(), 2);
    EXPECT_EQ(picture.NextFrame(), 40u);
    EXPECT_EQ(picture.GetTotalDuration(), 150u);

    ImagePrimitive node;
    node.SetPicture(MakeRecord(*pImage), ImagePrimitive::SizeMode::FromRecord);
    EXPECT_EQ(node.GetWidth(), 2.0);
    // The end frame is left out and the walk wraps past the last frame: from 3 to 1 it adds frames
    // 3, 4 and 0, which is 100.
    EXPECT_EQ(node.GetFramesDuration(3, 1), 40u + 50u + 10u);
    EXPECT_EQ(node.GetFramesDuration(1, 3), 20u + 30u);

    auto pSingle = MakeImage32(2, 2, 1);
    Picture single;
    single.SetRecord(MakeRecord(*pSingle));
    // With one frame any number wraps to frame 0, and without delays the answer is 0.
    EXPECT_EQ(single.SetFrame(7), 0u);
    EXPECT_EQ(single.GetFrame(), 0);
}

TEST(PictureTest, FrameByTimeCountsFromTheStartFrame)
{
    auto pImage = MakeImage32(2, 2, 3);
    SetDelays(*pImage, {100, 100, 100});
    Picture picture;
    picture.SetRecord(MakeRecord(*pImage));
    // Frames 0 and 1 use up 200 of the 250, and the remaining 50 fall within frame 2.
    EXPECT_EQ(picture.SetFrameByTime(250, 0), 100u);
    EXPECT_EQ(picture.GetFrame(), 2);
    // One full round takes 300, so 350 leaves 50 and lands in frame 0 again.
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
    // The shown part starts at (2, 1) of the frame and is 2 x 3 pixels, so hit test point (x, y)
    // reads frame pixel (x + 2, y + 1).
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
    // Unlike the hit test, the alpha and colour reads take coordinates of the whole frame, so the
    // transparent pixel is (3, 2) here.
    EXPECT_EQ(picture.GetPixelAlpha(3, 2), 0u);
    // Frame 1 starts at image row 4, so row 1 of it carries green 4 + 1 = 5. Blue is column 3 and
    // sits in the high byte of the result.
    EXPECT_EQ(picture.GetPixelColor(3, 1), 7u | (5u << 8) | (3u << 16));
}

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
    // The cut still yields an image for a frame that has no pixels behind it, and what could not
    // be read is transparent.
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
    image.flags = IMG_PALETTE | IMG_ALPHA;
    // With the alpha flag an indexed pixel takes two bytes, index then alpha, so 2 x 1 pixels need
    // 4 bytes.
    image.size = 4;
    image.pixels = std::make_unique<u8[]>(4);
    const u8 pixels[4] = {9, 200, 4, 0}; // key index with alpha, then index 4 without alpha
    std::copy(pixels, pixels + 4, image.pixels.get());
    Picture picture;
    picture.SetRecord(MakeRecord(image));
    // The key index misses in spite of its alpha of 200, while the next pixel misses through its
    // alpha of 0. Either one is enough.
    EXPECT_EQ(picture.HitTestPixel(0, 0), 0);
    EXPECT_EQ(picture.HitTestPixel(1, 0), 0);
    EXPECT_EQ(picture.GetPixelAlpha(0, 0), 200u);

    // The picture sees this change without a new record. Without the alpha flag a pixel is one
    // byte, so the same 4 bytes now make a row of 4 pixels.
    image.flags = IMG_PALETTE;
    image.width = 4;
    EXPECT_EQ(picture.GetPixelAlpha(0, 0), 0u);   // key index
    EXPECT_EQ(picture.GetPixelAlpha(1, 0), 255u); // index 200
}

TEST(PictureTest, ExtractImageFrameCutsOneCellOfTheGrid)
{
    auto pImage = MakeImage32(3, 2, 5, 2); // grid of 2 columns, 3 bands
    pImage->hotX = 1;
    SetDelays(*pImage, {1, 2, 3, 4, 5});
    // Column is 3 mod 2 and band is 3 / 2, with the cells counted row by row.
    const auto pFrame = ExtractImageFrame(*pImage, 3); // column 1, band 1
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->width, 3);
    EXPECT_EQ(pFrame->frameCount, 1);
    EXPECT_EQ(pFrame->frameColumns, 1u);
    // A single frame has no timing, so the flag has to go together with the array.
    EXPECT_EQ(pFrame->flags & IMG_DELAYS, 0u);
    EXPECT_EQ(pFrame->hotX, 1);
    EXPECT_FALSE(pFrame->delays);
    // Pixel (0, 0) of frame 3 is image column 3, row 2.
    EXPECT_EQ(pFrame->pixels[0], 3);
    EXPECT_EQ(pFrame->pixels[1], 2);
    // Pixel (2, 1) of the cell is image column 3 + 2 = 5.
    EXPECT_EQ(pFrame->pixels[(1 * 3 + 2) * 4], 5);

    ImageRecord indexed;
    indexed.flags = IMG_PALETTE;
    // Palette images are not cut. The caller gets null and has to test for it.
    EXPECT_EQ(ExtractImageFrame(indexed, 0), nullptr);
}

TEST(PictureTest, CopyImageRecordDuplicatesEveryBuffer)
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
    // The time of last use belongs to the source record and is not carried over.
    EXPECT_EQ(target.lastUse, 0u);

    // The target still holds pixels from the first copy. They are released and the size goes to 0
    // with them.
    CopyImageRecord(pSource.get(), &target, CopyPixels::No);
    EXPECT_FALSE(target.pixels);
    EXPECT_EQ(target.size, 0u);
    // A null source leaves the target as it was, so the width of 2 survives.
    CopyImageRecord(nullptr, &target, CopyPixels::Yes);
    EXPECT_EQ(target.width, 2);
    // Frees the buffers and resets the fields, but not the record itself, which lives on the stack
    // here.
    FreeImageRecord(&target);
    EXPECT_EQ(target.width, 0);
}

TEST(PictureTest, SetPictureResizesScaledChildren)
{
    auto pImage = MakeImage32(8, 6, 1);
    ImagePrimitive node;
    EngineNode child;
    // The link must exist before the picture is set, because the child's size follows from the
    // resize of its parent.
    node.AttachChild(&child, LINK_SCALE);
    node.SetPicture(MakeRecord(*pImage), ImagePrimitive::SizeMode::FromRecord);
    EXPECT_EQ(child.GetWidth(), 8.0);
    EXPECT_EQ(child.GetHeight(), 6.0);
    EXPECT_EQ(node.GetType(), NODE_TYPE_IMAGE);
    ASSERT_NE(node.GetPicture(), nullptr);
    node.SetPicture(MakeRecord(*pImage), ImagePrimitive::SizeMode::Keep);
    EXPECT_EQ(node.GetWidth(), 8.0);
}

TEST(PictureTest, PixelHitTestOfImageNode)
{
    auto pImage = MakeImage32(4, 4, 1);
    pImage->pixels[(1 * 4 + 1) * 4 + 3] = 0; // (1, 1) transparent
    ImagePrimitive node;
    node.SetPicture(MakeRecord(*pImage), ImagePrimitive::SizeMode::FromRecord);
    node.MoveTo(10.0, 10.0); // box (8, 8, 12, 12)
    node.AddFlags(NODE_FLAG_PIXEL_HIT);
    // Window point (8, 8) is the box's corner and so picture pixel (0, 0), and (9, 9) is the
    // transparent pixel (1, 1). The right edge, 12, is already outside.
    EXPECT_EQ(node.HitTest(8, 8), 1);
    EXPECT_EQ(node.HitTest(9, 9), 0);
    EXPECT_EQ(node.HitTest(12, 9), 0);
}

} // namespace
} // namespace engine::test
