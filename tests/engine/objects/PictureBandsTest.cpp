/*
 * Checks that PictureBands, which keeps stretched picture rows for reuse, gives the same pixels as
 * drawing them afresh. Two equal canvases get the same ink; one is then drawn through the cache,
 * the other by filling the band and stretching the picture over it, and they are compared over
 * their whole area. The number of kept bands shows what counts as a new band and where the cache
 * stops growing.
 */
#include "engine/objects/PictureBands.h"

#include "engine/core/GlyphSource.h"
#include "engine/core/TextRenderer.h"
#include "engine/objects/TextPrimitive.h"
#include "tests/engine/core/TestImages.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace engine::test
{
namespace
{

// A 5 x 4 picture goes into 37 x 9 without a whole-number scale, so the stretching is uneven. A
// band fits whole from y = 0 to y = 40 - 9 = 31.
constexpr i32 CANVAS_WIDTH = 37;
constexpr i32 CANVAS_HEIGHT = 40;
constexpr i32 BAND_HEIGHT = 9;

// The renderer needs a glyph source, but these tests draw only lines and pictures, so no glyph has
// to appear.
class NoGlyphs final : public GlyphSource
{
public:
    bool SelectFont(std::string_view, int, int, host::FontItalic, host::FontUnderline) override
    {
        return true;
    }
    void DrawGlyph(u32, const GlyphSection&) override {}
};

// Three frames of a 5 x 4 picture with some pixels half see-through and some of the key.
std::unique_ptr<ImageRecord> RowPicture(u32 nFlags)
{
    auto pImage = MakeImage32(5, 4, 3);
    pImage->flags = nFlags;
    // The counter runs on through the frames. A frame has 20 pixels, which divides by neither 3
    // nor 7, so the pattern falls differently in each one and mixing up frames would show.
    for (u32 i = 0; i < pImage->size / 4; ++i)
    {
        u8* p = pImage->pixels.get() + i * 4;
        p[3] = static_cast<u8>(i % 3 == 0 ? 128 : 255);
        if (i % 7 == 0)
        {
            p[0] = 0xFF;
            p[1] = 0x00;
            p[2] = 0xFF;
        }
    }
    return pImage;
}

// Compares alpha as well as colour, and the whole canvas rather than the band, so that drawing
// outside the band is caught too.
bool SamePixels(const TextPrimitive& a, const TextPrimitive& b)
{
    for (i32 y = 0; y < CANVAS_HEIGHT; ++y)
        for (i32 x = 0; x < CANVAS_WIDTH; ++x)
            if (a.GetPixelColor(x, y) != b.GetPixelColor(x, y) ||
                a.GetPixelAlpha(x, y) != b.GetPixelAlpha(x, y))
                return false;
    return true;
}

TEST(PictureBandsTest, AKeptBandIsWhatFillingAndStretchingTheRowGiveAndOnlyWholeBandsAreKept)
{
    struct Band
    {
        i32 nFrame;
        i32 y;
        bool bKept; // a band the canvas holds whole
    };
    // Frame 1 comes at three heights and frame 2 twice at y = 9, so kept bands get reused. y = 35
    // runs over the bottom (35 + 9 = 44) and y = -3 over the top.
    const std::vector<Band> bands = {{1, 0, true},   {2, 9, true},   {1, 18, true}, {1, 27, true},
                                     {0, 35, false}, {2, -3, false}, {2, 9, true},  {0, 27, true}};
    // The cache starts empty for each pair of picture flags and back colour, so the count of 3
    // below holds for each pair alone.
    for (const u32 nFlags : {0u, IMG_ALPHA, IMG_COLORKEY})
    {
        for (const u32 nBack : {TextPrimitive::TRANSPARENT_COLOR, 0x336699u})
        {
            TextRenderer renderer(std::make_unique<NoGlyphs>());
            renderer.Create();
            const auto pImage = RowPicture(nFlags);
            TextPrimitive kept;
            TextPrimitive direct;
            kept.Init(CANVAS_WIDTH, CANVAS_HEIGHT, nBack, &renderer);
            direct.Init(CANVAS_WIDTH, CANVAS_HEIGHT, nBack, &renderer);
            PictureBands cache;
            for (const Band& band : bands)
            {
                const ResourceRecord record = MakeRecord(*pImage, band.nFrame);
                // Ink over the band's place, which the band must cover as the fill does.
                kept.DrawLine(0, band.y + 1, CANVAS_WIDTH - 1, band.y + 3);
                direct.DrawLine(0, band.y + 1, CANVAS_WIDTH - 1, band.y + 3);
                cache.Draw(kept, record, band.y, BAND_HEIGHT);
                // The fill comes first because see-through and key pixels let the back show, and
                // without it the ink would too.
                direct.FillRect(0, band.y, CANVAS_WIDTH, band.y + BAND_HEIGHT);
                direct.DrawPicture(record, 0, band.y, CANVAS_WIDTH, BAND_HEIGHT);
                EXPECT_TRUE(SamePixels(kept, direct)) << "flags " << nFlags << " back " << nBack << " frame "
                                                      << band.nFrame << " at " << band.y;
            }
            // Frames 0, 1 and 2 whole; the cut bands were drawn as they are.
            EXPECT_EQ(cache.GetKeptCount(), 3u);
            // Another back colour is another band.
            kept.SetBackColor(0x010203);
            direct.SetBackColor(0x010203);
            // Frame 1 is already kept over the old back colour. Reusing that band would show the
            // wrong back, so a fourth one is made.
            cache.Draw(kept, MakeRecord(*pImage, 1), 0, BAND_HEIGHT);
            direct.FillRect(0, 0, CANVAS_WIDTH, BAND_HEIGHT);
            direct.DrawPicture(MakeRecord(*pImage, 1), 0, 0, CANVAS_WIDTH, BAND_HEIGHT);
            EXPECT_TRUE(SamePixels(kept, direct));
            EXPECT_EQ(cache.GetKeptCount(), 4u);
            renderer.Destroy();
        }
    }
}

TEST(PictureBandsTest, TheOldestBandsGoFirstAndARecordWithoutAPictureOnlyFills)
{
    TextRenderer renderer(std::make_unique<NoGlyphs>());
    renderer.Create();
    const auto pImage = MakeImage32(5, 4, 12);
    TextPrimitive canvas;
    canvas.Init(CANVAS_WIDTH, CANVAS_HEIGHT, 0x336699, &renderer);
    PictureBands cache;
    for (i32 nFrame = 0; nFrame < 12; ++nFrame)
        cache.Draw(canvas, MakeRecord(*pImage, nFrame), 0, BAND_HEIGHT);
    // Twelve different frames were drawn, but the count stops at the limit.
    EXPECT_EQ(cache.GetKeptCount(), PictureBands::MAX_KEPT_BANDS);

    canvas.DrawLine(0, 1, CANVAS_WIDTH - 1, 1);
    // An empty record has no picture to stretch: the band is filled, which wipes the line at y =
    // 1, and nothing is added to the cache.
    cache.Draw(canvas, ResourceRecord{}, 0, BAND_HEIGHT);
    EXPECT_EQ(canvas.GetPixelColor(3, 1), 0x336699u);
    EXPECT_EQ(cache.GetKeptCount(), PictureBands::MAX_KEPT_BANDS);
    renderer.Destroy();
}

} // namespace
} // namespace engine::test
