/*
 * Checks that a record from ScaledImage::Of, drawn at its own size, gives the same pixels as the
 * source record scaled during the draw. TwoFrames builds the picture and Drawn turns either record
 * into a surface whose bytes can be compared. One ScaledImage serves a whole test, so later
 * requests also show what it kept from earlier ones.
 */
#include "engine/core/ScaledImage.h"

#include "engine/core/Blitter.h"
#include "engine/core/DrawParams.h"

#include <gtest/gtest.h>
#include <vector>

namespace engine::test
{
namespace
{

// A picture of two frames of w x h with alpha, every pixel different.
ImageRecord TwoFrames(u16 w, u16 h)
{
    ImageRecord image;
    image.width = w;
    image.height = h;
    image.frameCount = 2;
    image.flags = IMG_ALPHA;
    image.size = u32{w} * h * 2 * 4;
    image.pixels = std::make_unique<u8[]>(image.size);
    // Alpha bytes run from 64 to 64 + 190 = 254, so no pixel is fully clear or fully opaque and
    // each one blends with the ink below.
    for (u32 i = 0; i < image.size; ++i)
        image.pixels[i] = static_cast<u8>(i % 4 == 3 ? 64 + i % 191 : i * 37 + i / 7);
    return image;
}

// The record drawn at (x, y) scaled to w x h onto a surface that holds some ink already.
std::vector<u8> Drawn(const ResourceRecord& record, i32 w, i32 h)
{
    constexpr i32 SIZE = 64;
    std::vector<u8> pixels(static_cast<std::size_t>(SIZE) * SIZE * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<u8>(i * 11);
    const SurfaceInfo surface{pixels.data(), SIZE, SIZE, 4, DRAW_NO_MATTE};
    DrawParams params;
    params.centerX = 5 + w / 2;
    params.centerY = 7 + h / 2;
    params.width = w;
    params.height = h;
    // Frames are stacked, so frame 1 of a 12-row picture with srcY 2 starts at row 1 * 12 + 2 =
    // 14.
    DrawImage(surface, params, *record.image, record.srcX, record.frame * record.image->height + record.srcY,
              record.width, record.height, 1.0, record.colorKey);
    return pixels;
}

TEST(ScaledImageTest, AKeptScaleDrawsWhatTheBlitterScalesAndIsMadeOncePerSize)
{
    ImageRecord image = TwoFrames(16, 12);
    ResourceRecord source;
    source.image = &image;
    source.width = 14;
    source.height = 10;
    source.srcX = 1;
    source.srcY = 2;
    source.frame = 1;
    source.colorKey = RECORD_NO_MATTE;
    ScaledImage kept;
    struct Size
    {
        i32 w;
        i32 h;
    };
    // 40x30 comes back after 7x5, so a result left over from the other size would show.
    for (const Size size : {Size{40, 30}, Size{7, 5}, Size{40, 30}, Size{14, 10}})
    {
        const ResourceRecord scaled = kept.Of(source, size.w, size.h);
        EXPECT_EQ(Drawn(scaled, size.w, size.h), Drawn(source, size.w, size.h)) << size.w << "x" << size.h;
    }
    const ResourceRecord first = kept.Of(source, 40, 30);
    const u8* pKept = first.image->pixels.get();
    EXPECT_EQ(kept.Of(source, 40, 30).image->pixels.get(), pKept) << "the same size is not scaled again";
    EXPECT_EQ(kept.Of(source, 14, 10).image, &image) << "its own size is the picture itself";
    source.frame = 0;
    EXPECT_EQ(Drawn(kept.Of(source, 40, 30), 40, 30), Drawn(source, 40, 30))
        << "another frame is scaled anew";
}

TEST(ScaledImageTest, WhatCannotBeScaledIsTheSourceItself)
{
    ImageRecord image = TwoFrames(8, 8);
    ResourceRecord source;
    source.image = &image;
    source.width = 8;
    source.height = 8;
    ScaledImage kept;
    EXPECT_EQ(kept.Of(source, 0, 20).image, &image);
    // 70000 does not fit in 16 bits, the width TwoFrames takes for a side.
    EXPECT_EQ(kept.Of(source, 70000, 20).image, &image);
    source.srcX = 20; // outside the picture
    EXPECT_EQ(kept.Of(source, 16, 16).image, &image);
    image.flags |= IMG_PALETTE;
    // Back inside the picture, so that the palette flag alone is the reason for the answer.
    source.srcX = 0;
    EXPECT_EQ(kept.Of(source, 16, 16).image, &image);
    EXPECT_EQ(kept.Of(ResourceRecord{}, 16, 16).image, nullptr);
}

} // namespace
} // namespace engine::test
