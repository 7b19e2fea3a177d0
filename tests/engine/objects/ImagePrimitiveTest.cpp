/*
 * Checks a node that shows a picture: how long a range of its frames lasts, how taking a picture
 * sets its size, and how a hit test can go by the picture's own pixels.
 */
#include "engine/objects/ImagePrimitive.h"

#include "engine/objects/LinkFlags.h"
#include "tests/engine/core/TestImages.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>

namespace engine::test
{
namespace
{

void SetDelays(ImageRecord& image, std::initializer_list<u32> delays)
{
    // The flag and the array belong together. Give one delay for each frame, as the length is not
    // checked here.
    image.flags |= IMG_DELAYS;
    image.delays = std::make_unique<u32[]>(delays.size());
    std::copy(delays.begin(), delays.end(), image.delays.get());
}

TEST(ImagePrimitiveTest, FramesDurationWrapsPastTheLastFrame)
{
    auto pImage = MakeImage32(2, 2, 5);
    SetDelays(*pImage, {10, 20, 30, 40, 50});
    ImagePrimitive node;
    node.SetPicture(MakeRecord(*pImage), ImagePrimitive::SizeMode::FromRecord);
    EXPECT_EQ(node.GetWidth(), 2.0);
    // The end frame is left out and the range runs on past the last frame: frames 3, 4 and 0 last
    // 40 + 50 + 10 = 100.
    EXPECT_EQ(node.GetFramesDuration(3, 1), 40u + 50u + 10u);
    EXPECT_EQ(node.GetFramesDuration(1, 3), 20u + 30u);
}

TEST(ImagePrimitiveTest, SetPictureResizesScaledChildren)
{
    auto pImage = MakeImage32(8, 6, 1);
    ImagePrimitive node;
    EngineNode child;
    // Both nodes are still empty, so the child takes the picture's 8 by 6 directly instead of a
    // scaled size.
    node.AttachChild(&child, LINK_SCALE);
    node.SetPicture(MakeRecord(*pImage), ImagePrimitive::SizeMode::FromRecord);
    EXPECT_EQ(child.GetWidth(), 8.0);
    EXPECT_EQ(child.GetHeight(), 6.0);
    EXPECT_EQ(node.GetType(), NODE_TYPE_IMAGE);
    ASSERT_NE(node.GetPicture(), nullptr);
    node.SetPicture(MakeRecord(*pImage), ImagePrimitive::SizeMode::Keep);
    EXPECT_EQ(node.GetWidth(), 8.0);
}

TEST(ImagePrimitiveTest, PixelHitTestOfImageNode)
{
    auto pImage = MakeImage32(4, 4, 1);
    // Row 1, column 1 of a picture 4 wide is pixel 5, and its alpha is byte 5 * 4 + 3 = 23. With
    // the box starting at (8, 8) it lies under screen point (9, 9).
    pImage->pixels[(1 * 4 + 1) * 4 + 3] = 0; // (1, 1) transparent
    ImagePrimitive node;
    node.SetPicture(MakeRecord(*pImage), ImagePrimitive::SizeMode::FromRecord);
    node.MoveTo(10.0, 10.0); // box (8, 8, 12, 12)
    node.AddFlags(NODE_FLAG_PIXEL_HIT);
    EXPECT_EQ(node.HitTest(8, 8), 1);
    EXPECT_EQ(node.HitTest(9, 9), 0);
    EXPECT_EQ(node.HitTest(12, 9), 0);
}

} // namespace
} // namespace engine::test
