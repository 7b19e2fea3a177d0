#include "engine/core/Blitter.h"

#include "engine/core/EngineLog.h"
#include "host/Paths.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <vector>

using namespace engine;

namespace
{

struct Bgra
{
    u8 b = 0;
    u8 g = 0;
    u8 r = 0;
    u8 a = 0;
    friend bool operator==(const Bgra&, const Bgra&) = default;
};

std::ostream& operator<<(std::ostream& os, const Bgra& p)
{
    return os << "(" << int(p.b) << "," << int(p.g) << "," << int(p.r) << "," << int(p.a) << ")";
}

// A small surface whose every pixel starts as `fill`.
class Surface
{
public:
    Surface(i32 w, i32 h, Bgra fill) : m_nWidth(w), m_nHeight(h), m_pixels(static_cast<size_t>(w * h))
    {
        for (Bgra& p : m_pixels)
        {
            p = fill;
        }
    }

    [[nodiscard]] SurfaceInfo GetInfo()
    {
        return SurfaceInfo{reinterpret_cast<u8*>(m_pixels.data()), m_nWidth, m_nHeight, 4, DRAW_NO_MATTE};
    }
    [[nodiscard]] Bgra At(i32 x, i32 y) const { return m_pixels[static_cast<size_t>(y * m_nWidth + x)]; }
    void Set(i32 x, i32 y, Bgra p) { m_pixels[static_cast<size_t>(y * m_nWidth + x)] = p; }
    [[nodiscard]] const std::vector<Bgra>& GetPixels() const { return m_pixels; }
    [[nodiscard]] i32 GetWidth() const { return m_nWidth; }
    [[nodiscard]] i32 GetHeight() const { return m_nHeight; }

private:
    i32 m_nWidth = 0;
    i32 m_nHeight = 0;
    std::vector<Bgra> m_pixels;
};

static_assert(sizeof(Bgra) == 4);

ImageRecord MakeImage32(i32 w, i32 h, const std::vector<Bgra>& pixels, u32 flags, u16 frames = 1)
{
    ImageRecord image;
    image.width = static_cast<u16>(w);
    image.height = static_cast<u16>(h);
    image.frameCount = frames;
    image.flags = flags;
    image.size = static_cast<u32>(pixels.size() * 4);
    image.pixels = std::make_unique<u8[]>(image.size);
    std::memcpy(image.pixels.get(), pixels.data(), image.size);
    return image;
}

// Pixel (x, y) of a w-wide test pattern: every pixel different, alpha 255.
Bgra Pattern(i32 x, i32 y)
{
    return Bgra{static_cast<u8>(10 + x * 20), static_cast<u8>(10 + y * 20), 100, 255};
}

ImageRecord MakePatternImage(i32 w, i32 h, u32 flags)
{
    std::vector<Bgra> pixels;
    for (i32 y = 0; y < h; ++y)
    {
        for (i32 x = 0; x < w; ++x)
        {
            pixels.push_back(Pattern(x, y));
        }
    }
    return MakeImage32(w, h, pixels, flags);
}

// Params of an unrotated draw of a w x h rectangle whose top-left lands on (left, top).
DrawParams PlaceAt(i32 left, i32 top, i32 w, i32 h)
{
    DrawParams params;
    params.centerX = left + (w + 1) / 2;
    params.centerY = top + (h + 1) / 2;
    params.width = w;
    params.height = h;
    return params;
}

// A w x h box turned by angle degrees about (centerX, centerY).
DrawParams RotatedAbout(double angle, i32 centerX, i32 centerY, i32 w, i32 h)
{
    DrawParams params;
    params.angle = angle;
    params.centerX = centerX;
    params.centerY = centerY;
    params.width = w;
    params.height = h;
    return params;
}

constexpr Bgra OPAQUE_GREY{10, 20, 30, 255};
constexpr Bgra EMPTY{0, 0, 0, 0};

ImageRecord MakeIndexed(i32 w, i32 h, const std::vector<u8>& pixels, u32 flags, u32 colorKey)
{
    ImageRecord image;
    image.width = static_cast<u16>(w);
    image.height = static_cast<u16>(h);
    image.frameCount = 1;
    image.flags = IMG_PALETTE | flags;
    image.colorKey = colorKey;
    image.size = static_cast<u32>(pixels.size());
    image.pixels = std::make_unique<u8[]>(image.size);
    std::memcpy(image.pixels.get(), pixels.data(), image.size);
    // Entries as R, G, B.
    const u8 palette[] = {1, 2, 3, 40, 50, 60, 200, 150, 100, 9, 8, 7};
    image.paletteCount = 4;
    image.palette = std::make_unique<u8[]>(sizeof(palette));
    std::memcpy(image.palette.get(), palette, sizeof(palette));
    return image;
}

// Surface B, G, R of palette entry k of MakeIndexed.
Bgra PaletteColour(int k, u8 alpha)
{
    const u8 palette[] = {1, 2, 3, 40, 50, 60, 200, 150, 100, 9, 8, 7};
    return Bgra{palette[k * 3 + 2], palette[k * 3 + 1], palette[k * 3], alpha};
}

} // namespace

TEST(BlitterTest, UnrotatedDrawsClipAtEveryEdge)
{
    // A 3 x 3 image is drawn at every kind of position; the surface is compared with a
    // pixel-by-pixel copy of what lies on it. Without alpha or colour key the copy takes
    // all four bytes (the centre's alpha 0 too); the alpha loop over an empty surface
    // copies every pixel but the transparent centre.
    const struct
    {
        i32 left;
        i32 top;
    } placements[] = {{0, 0}, {-1, 0}, {0, -2},   {-3, 0},  {-2, -2},  {3, 3},     {4, 1},
                      {5, 5}, {6, 6},  {-100, 2}, {2, 100}, {2, -100}, {100, -100}};
    for (const u32 flags : {0u, IMG_ALPHA})
    {
        ImageRecord image = MakePatternImage(3, 3, flags);
        image.pixels[4 * 4 + 3] = 0;
        const Bgra fill = flags == 0 ? OPAQUE_GREY : EMPTY;
        for (const auto& at : placements)
        {
            Surface surface(6, 6, fill);
            Surface expected(6, 6, fill);
            for (i32 y = 0; y < 3; ++y)
            {
                for (i32 x = 0; x < 3; ++x)
                {
                    const i32 sx = at.left + x;
                    const i32 sy = at.top + y;
                    Bgra p;
                    std::memcpy(&p, image.pixels.get() + (y * 3 + x) * 4, 4);
                    if (sx >= 0 && sy >= 0 && sx < 6 && sy < 6 && (flags == 0 || p.a != 0))
                    {
                        expected.Set(sx, sy, p);
                    }
                }
            }
            SurfaceInfo info = surface.GetInfo();
            DrawImage(info, PlaceAt(at.left, at.top, 3, 3), image, 0, 0, 3, 3, 1.0, DRAW_NO_MATTE);
            EXPECT_EQ(surface.GetPixels(), expected.GetPixels())
                << flags << " at " << at.left << "," << at.top;
        }
    }
}

TEST(BlitterTest, OwnClipRectangleIsMovedToTheDraw)
{
    DrawParams params = PlaceAt(1, 1, 3, 3);
    params.drawFlags = DRAW_OWN_CLIP;
    params.x = params.centerX + 1; // clip moves one right and one down
    params.y = params.centerY + 1;
    params.clip = Rect{0, 0, 2, 2};
    Surface surface(6, 6, OPAQUE_GREY);
    Rect clip;
    EXPECT_EQ(ClipDrawRect(clip, surface.GetInfo(), params), (Rect{1, 1, 3, 3}));
    params.clip = Rect{-10, -10, 3, 20};
    EXPECT_EQ(ClipDrawRect(clip, surface.GetInfo(), params), (Rect{0, 0, 4, 6}));

    params.clip = Rect{0, 0, 2, 2};
    const ImageRecord image = MakePatternImage(3, 3, 0);
    SurfaceInfo info = surface.GetInfo();
    DrawImage(info, params, image, 0, 0, 3, 3, 1.0, DRAW_NO_MATTE);
    for (i32 y = 0; y < 6; ++y)
    {
        for (i32 x = 0; x < 6; ++x)
        {
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(surface.At(x, y), inside ? Pattern(x - 1, y - 1) : OPAQUE_GREY) << x << "," << y;
        }
    }
}

TEST(BlitterTest, SourceRectangleAndFrames)
{
    // Two 2 x 2 frames stacked; frame 1 starts at row 2.
    std::vector<Bgra> pixels;
    for (int k = 0; k < 8; ++k)
    {
        pixels.push_back(Bgra{static_cast<u8>(k + 1), 0, 0, 255});
    }
    const ImageRecord image = MakeImage32(2, 2, pixels, 0, 2);
    struct Case
    {
        i32 srcX, srcY, srcW, srcH;
        DrawParams params;
        std::vector<u8> expectedBlue; // row-major over the 3 x 3 surface, 0 = untouched
    };
    const Case cases[] = {
        {0, 2, 2, 2, PlaceAt(0, 0, 2, 2), {5, 6, 0, 7, 8, 0, 0, 0, 0}},
        // Asking for more than the image holds draws what there is.
        {1, 3, 5, 5, PlaceAt(0, 0, 1, 1), {8, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Starting below the last frame, or left of the image, draws nothing.
        {0, 5, 2, 2, PlaceAt(0, 0, 2, 2), {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {-1, 0, 2, 2, PlaceAt(0, 0, 2, 2), {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // A target of width or height 0 draws nothing.
        {0, 0, 2, 2, PlaceAt(0, 0, 0, 2), {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0, 0, 2, 2, PlaceAt(0, 0, 2, 0), {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Surface surface(3, 3, EMPTY);
        SurfaceInfo info = surface.GetInfo();
        DrawImage(info, c.params, image, c.srcX, c.srcY, c.srcW, c.srcH, 1.0, DRAW_NO_MATTE);
        std::vector<u8> blue;
        for (const Bgra& p : surface.GetPixels())
        {
            blue.push_back(p.b);
        }
        EXPECT_EQ(blue, c.expectedBlue) << c.srcX << "," << c.srcY;
    }
}

TEST(BlitterTest, ColourKeyedImageLeavesTransparentPixelsAndBlendsByGlobalAlpha)
{
    // Pixel 0 is transparent (alpha 0, as decoders make colour-key pixels).
    const std::vector<Bgra> pixels = {{1, 2, 3, 0}, {200, 100, 50, 255}, {40, 80, 120, 20}};
    const ImageRecord image = MakeImage32(3, 1, pixels, IMG_COLORKEY);
    struct Case
    {
        double alpha;
        u32 matte;
        Bgra expected[3];
    };
    const Case cases[] = {
        // Copy: all four bytes, alpha included.
        {1.0, DRAW_NO_MATTE, {OPAQUE_GREY, {200, 100, 50, 255}, {40, 80, 120, 20}}},
        // g = 127: (s * 127 + d * 128) >> 8.
        {0.5, DRAW_NO_MATTE, {OPAQUE_GREY, {104, 59, 39, 255}, {24, 49, 74, 255}}},
        {0.0, DRAW_NO_MATTE, {OPAQUE_GREY, OPAQUE_GREY, OPAQUE_GREY}},
        {-0.5, DRAW_NO_MATTE, {OPAQUE_GREY, OPAQUE_GREY, OPAQUE_GREY}},
        // Matte 0x20 threshold, colour B 0x10, G 0x20, R 0x30: alpha 20 is not above it.
        {0.5,
         0x20102030,
         {OPAQUE_GREY,
          {{static_cast<u8>((200 * 127 + 16 * 128) >> 8)},
           static_cast<u8>((100 * 127 + 32 * 128) >> 8),
           static_cast<u8>((50 * 127 + 48 * 128) >> 8),
           255},
          OPAQUE_GREY}},
        {1.0, 0x20102030, {OPAQUE_GREY, {200, 100, 50, 255}, {40, 80, 120, 20}}},
    };
    for (const Case& c : cases)
    {
        Surface surface(3, 1, OPAQUE_GREY);
        SurfaceInfo info = surface.GetInfo();
        DrawImage(info, PlaceAt(0, 0, 3, 1), image, 0, 0, 3, 1, c.alpha, c.matte);
        for (i32 x = 0; x < 3; ++x)
        {
            EXPECT_EQ(surface.At(x, 0), c.expected[x]) << c.alpha << " " << c.matte << " x=" << x;
        }
    }
}

TEST(BlitterTest, AlphaImageBlendsWithSurface)
{
    const Bgra source{200, 100, 50, 128};
    struct Case
    {
        const char* name;
        Bgra surface;
        double alpha;
        u32 matte;
        u32 drawFlags;
        Bgra expected;
    };
    const Case cases[] = {
        {"over opaque", OPAQUE_GREY, 1.0, DRAW_NO_MATTE, 0, {104, 59, 39, 255}},
        {"over empty: copied", EMPTY, 1.0, DRAW_NO_MATTE, 0, {200, 100, 50, 128}},
        {"over half: larger alpha", {10, 20, 30, 100}, 1.0, DRAW_NO_MATTE, 0, {104, 59, 39, 128}},
        {"over more: surface alpha kept", {10, 20, 30, 200}, 1.0, DRAW_NO_MATTE, 0, {104, 59, 39, 200}},
        // a = (128 * 127) >> 8 = 63.
        {"global alpha half", OPAQUE_GREY, 0.5, DRAW_NO_MATTE, 0, {56, 39, 34, 255}},
        {"global alpha 0", OPAQUE_GREY, 0.0, DRAW_NO_MATTE, 0, OPAQUE_GREY},
        {"global alpha negative", OPAQUE_GREY, -1.0, DRAW_NO_MATTE, 0, {104, 59, 39, 255}},
        // Matte threshold 0x7F < 128: blended with the matte colour (B 0x11, G 0x22, R 0x33).
        {"matte",
         EMPTY,
         1.0,
         0x7F112233,
         0,
         {static_cast<u8>((200 * 128 + 0x11 * 127) >> 8), static_cast<u8>((100 * 128 + 0x22 * 127) >> 8),
          static_cast<u8>((50 * 128 + 0x33 * 127) >> 8), 255}},
        {"matte at its threshold", EMPTY, 1.0, 0x80112233, 0, EMPTY},
        {"matte with global alpha 0 draws",
         EMPTY,
         0.0,
         0x7F112233,
         0,
         {static_cast<u8>((200 * 128 + 0x11 * 127) >> 8), static_cast<u8>((100 * 128 + 0x22 * 127) >> 8),
          static_cast<u8>((50 * 128 + 0x33 * 127) >> 8), 255}},
        {"onto opaque", OPAQUE_GREY, 1.0, DRAW_NO_MATTE, DRAW_ONTO_OPAQUE, {104, 59, 39, 255}},
        {"onto opaque skips translucent",
         {10, 20, 30, 254},
         1.0,
         DRAW_NO_MATTE,
         DRAW_ONTO_OPAQUE,
         {10, 20, 30, 254}},
        {"onto opaque skips empty", EMPTY, 1.0, DRAW_NO_MATTE, DRAW_ONTO_OPAQUE, EMPTY},
    };
    for (const Case& c : cases)
    {
        const ImageRecord image = MakeImage32(1, 1, {source}, IMG_ALPHA);
        Surface surface(1, 1, c.surface);
        DrawParams params = PlaceAt(0, 0, 1, 1);
        params.drawFlags = c.drawFlags;
        SurfaceInfo info = surface.GetInfo();
        DrawImage(info, params, image, 0, 0, 1, 1, c.alpha, c.matte);
        EXPECT_EQ(surface.At(0, 0), c.expected) << c.name;
    }
}

TEST(BlitterTest, OpaqueAlphaPixelLosesOneStepOverOpaqueSurface)
{
    // (s * 255 + d * 0) >> 8 is one less than s; a transparent source pixel is left out.
    const ImageRecord image = MakeImage32(2, 1, {{200, 1, 0, 255}, {9, 9, 9, 0}}, IMG_ALPHA);
    Surface surface(2, 1, OPAQUE_GREY);
    SurfaceInfo info = surface.GetInfo();
    DrawImage(info, PlaceAt(0, 0, 2, 1), image, 0, 0, 2, 1, 1.0, DRAW_NO_MATTE);
    EXPECT_EQ(surface.At(0, 0), (Bgra{199, 0, 0, 255}));
    EXPECT_EQ(surface.At(1, 0), OPAQUE_GREY);
}

TEST(BlitterTest, NearestStretchPicksSourceColumns)
{
    struct Case
    {
        i32 srcW;
        i32 dstW;
        std::vector<i32> columns;
        u32 extraFlags;
    };
    const Case cases[] = {
        {2, 4, {0, 0, 1, 1}, 0},           // 10-bit positions 512, 853, 1194, 1535
        {4, 2, {0, 3}, 0},                 // step 3072: 512, 3584
        {3, 2, {0, 2}, 0},                 // step 2048
        {1, 3, {0, 0, 0}, 0},              // a one-pixel side does not step
        {2, 4, {0, 0, 1, 1}, IMG_PALETTE}, // indexed: step 512 from 0
        {3, 2, {0, 1}, IMG_PALETTE},       // indexed: step 1536 from 0
    };
    for (const Case& c : cases)
    {
        Surface surface(c.dstW, 1, EMPTY);
        SurfaceInfo info = surface.GetInfo();
        if (c.extraFlags == IMG_PALETTE)
        {
            std::vector<u8> indices;
            for (i32 x = 0; x < c.srcW; ++x)
            {
                indices.push_back(static_cast<u8>(x));
            }
            const ImageRecord image = MakeIndexed(c.srcW, 1, indices, 0, 256);
            DrawImage(info, PlaceAt(0, 0, c.dstW, 1), image, 0, 0, c.srcW, 1, 1.0, DRAW_NO_MATTE);
            for (i32 x = 0; x < c.dstW; ++x)
            {
                EXPECT_EQ(surface.At(x, 0), PaletteColour(c.columns[static_cast<size_t>(x)], 255)) << x;
            }
            continue;
        }
        const ImageRecord image = MakePatternImage(c.srcW, 1, 0);
        DrawImage(info, PlaceAt(0, 0, c.dstW, 1), image, 0, 0, c.srcW, 1, 1.0, DRAW_NO_MATTE);
        for (i32 x = 0; x < c.dstW; ++x)
        {
            EXPECT_EQ(surface.At(x, 0), Pattern(c.columns[static_cast<size_t>(x)], 0))
                << c.srcW << "->" << c.dstW;
        }
    }
}

// A stretched draw made a scaled row at a time gives what drawing the picture ResampleImage32
// scales gives: every kind of unturned draw, scaled both ways and one way, up and down, cut at
// each edge of the surface, from a frame's part.
TEST(BlitterTest, AStretchedDrawIsTheDrawOfTheResampledPicture)
{
    constexpr i32 SIDE = 40;
    std::mt19937 random(7);
    std::vector<Bgra> pixels;
    for (i32 i = 0; i < 13 * 22; ++i)
        pixels.push_back(Bgra{static_cast<u8>(random()), static_cast<u8>(random()), static_cast<u8>(random()),
                              static_cast<u8>(i % 5 == 0 ? 0 : (i % 7 == 0 ? 255 : random()))});
    struct Kind
    {
        const char* name;
        u32 flags;
        double alpha;
        u32 drawFlags;
    };
    const Kind kinds[] = {{"alpha", IMG_ALPHA, 1.0, 0},
                          {"weighted alpha", IMG_ALPHA, 0.6, 0},
                          {"onto opaque", IMG_ALPHA, 1.0, DRAW_ONTO_OPAQUE},
                          {"keyed", IMG_COLORKEY, 1.0, 0},
                          {"weighted keyed", IMG_COLORKEY, 0.3, 0},
                          {"copy", 0, 1.0, 0}};
    struct Place
    {
        i32 left, top, w, h;
    };
    const Place places[] = {{3, 4, 29, 25}, {-7, -5, 30, 33}, {20, 18, 31, 27}, {2, 3, 5, 6},
                            {6, 1, 11, 30}, {1, 6, 33, 9},    {-3, 9, 50, 3}};
    // Frame 1 of two frames of 13 x 11, its part from (2, 3) of 9 x 7.
    for (const Kind& kind : kinds)
    {
        ImageRecord picture = MakeImage32(13, 11, pixels, kind.flags, 2);
        for (const Place& place : places)
        {
            Surface drawn(SIDE, SIDE, OPAQUE_GREY);
            Surface expected(SIDE, SIDE, OPAQUE_GREY);
            for (i32 i = 0; i < SIDE; ++i)
            {
                drawn.Set(i, i, EMPTY);
                expected.Set(i, i, EMPTY);
            }
            DrawParams params = PlaceAt(place.left, place.top, place.w, place.h);
            params.drawFlags = kind.drawFlags;
            SurfaceInfo info = drawn.GetInfo();
            DrawImage(info, params, picture, 2, 11 + 3, 9, 7, kind.alpha, DRAW_NO_MATTE);
            const std::unique_ptr<u8[]> scaled =
                ResampleImage32(picture.pixels.get(), 13, 22, 2, 14, 9, 7, place.w, place.h);
            ASSERT_TRUE(scaled);
            const std::vector<Bgra> scaledPixels(reinterpret_cast<const Bgra*>(scaled.get()),
                                                 reinterpret_cast<const Bgra*>(scaled.get()) +
                                                     place.w * place.h);
            const ImageRecord resampled = MakeImage32(place.w, place.h, scaledPixels, kind.flags);
            SurfaceInfo expectedInfo = expected.GetInfo();
            DrawImage(expectedInfo, params, resampled, 0, 0, place.w, place.h, kind.alpha, DRAW_NO_MATTE);
            EXPECT_EQ(drawn.GetPixels(), expected.GetPixels())
                << kind.name << " at " << place.left << "," << place.top << " " << place.w << "x" << place.h;
        }
    }
    // A stretch to more pixels than ResampleImage32 makes draws nothing.
    Surface untouched(SIDE, SIDE, OPAQUE_GREY);
    SurfaceInfo info = untouched.GetInfo();
    const ImageRecord picture = MakeImage32(13, 11, pixels, IMG_ALPHA, 2);
    DrawImage(info, PlaceAt(-8000, -8000, 17000, 17000), picture, 0, 0, 13, 11, 1.0, DRAW_NO_MATTE);
    EXPECT_EQ(untouched.GetPixels(), Surface(SIDE, SIDE, OPAQUE_GREY).GetPixels());
}

TEST(BlitterTest, ResampleCopiesTheSourceRectangleAtEqualSize)
{
    const ImageRecord image = MakePatternImage(4, 3, 0);
    const std::unique_ptr<u8[]> copy = ResampleImage32(image.pixels.get(), 4, 3, 1, 1, 2, 2, 2, 2);
    ASSERT_TRUE(copy);
    Bgra p;
    std::memcpy(&p, copy.get() + 3 * 4, 4);
    EXPECT_EQ(p, Pattern(2, 2));
    EXPECT_FALSE(ResampleImage32(image.pixels.get(), 4, 3, 0, 0, 4, 3, 0, 5));
    EXPECT_FALSE(ResampleImage32(image.pixels.get(), 4, 3, 3, 0, 2, 3, 4, 4)); // rectangle outside the buffer
}

TEST(BlitterTest, SmoothStretchMixesInnerSamplesOnly)
{
    // 3 x 3 to 5 x 5: step 32768 (half a pixel).
    const ImageRecord image = MakePatternImage(3, 3, IMG_ALPHA);
    Surface surface(5, 5, EMPTY);
    DrawParams params = PlaceAt(0, 0, 5, 5);
    params.drawFlags = DRAW_SMOOTH_STRETCH;
    SurfaceInfo info = surface.GetInfo();
    DrawImage(info, params, image, 0, 0, 3, 3, 1.0, DRAW_NO_MATTE);
    EXPECT_EQ(surface.At(0, 0), Pattern(0, 0));
    EXPECT_EQ(surface.At(1, 1), Pattern(0, 0)); // integer part 0: border sample, not mixed
    EXPECT_EQ(surface.At(2, 2), Pattern(1, 1)); // inner, no fraction
    // Inner at (1.5, 1.5): the mean of (1, 1), (2, 1), (1, 2), (2, 2), truncated.
    EXPECT_EQ(surface.At(3, 3), (Bgra{40, 40, 100, 255}));
    EXPECT_EQ(surface.At(4, 4), Pattern(2, 2));
}

TEST(BlitterTest, SamplersClampAndMixTwoChannelsAtOnce)
{
    const std::vector<Bgra> pixels = {
        {0, 0, 0, 255}, {255, 100, 10, 255}, {0, 200, 20, 0}, {255, 0, 30, 255}};
    const PixelSource source{reinterpret_cast<const u8*>(pixels.data()), 2, 2, 4};
    const u32 p1 = 0xFF0A64FF;
    EXPECT_EQ(SamplePixelClamped(source, 1 << 16, 0), p1);
    EXPECT_EQ(SamplePixelClamped(source, 5 << 16, 0), p1 & 0x00FFFFFF);
    EXPECT_EQ(SamplePixelClamped(source, 1 << 16, -1), p1 & 0x00FFFFFF);
    // Quarter in x only: a = 64, b = 0 -> w00 = 192, w01 = 64.
    const u32 mixed = SamplePixelBilinear(source, 1 << 14, 0);
    EXPECT_EQ(mixed & 0xFF, (255u * 64) >> 8);
    EXPECT_EQ((mixed >> 8) & 0xFF, (100u * 64) >> 8);
    EXPECT_EQ(mixed >> 24, 255u);
    // Centre: equal weights of 64.
    const u32 centre = SamplePixelBilinear(source, 1 << 15, 1 << 15);
    EXPECT_EQ(centre & 0xFF, (255u * 2 * 64) >> 8);
    EXPECT_EQ((centre >> 16) & 0xFF, (60u * 64) >> 8);
    EXPECT_EQ(centre >> 24, (255u * 3 * 64) >> 8);
}

TEST(BlitterTest, RightAngleRotationsMapWithoutRoundingLoss)
{
    // 4 x 4: hw = hh = 2, R = 2, box 4 x 4 from (centre - 2). At 90 degrees box pixel
    // (R + u, R + v) shows source (hw - v, hh + u); at 180 degrees (hw - u, hh - v).
    struct Case
    {
        double angle;
        u32 flags;
    };
    for (const Case c : {Case{90.0, 0u}, Case{180.0, 0u}, Case{90.0, IMG_ALPHA}, Case{180.0, IMG_ALPHA}})
    {
        ImageRecord copy = MakePatternImage(4, 4, c.flags);
        Surface surface(8, 8, EMPTY);
        DrawParams params = RotatedAbout(c.angle, 4, 4, 4, 4);
        SurfaceInfo info = surface.GetInfo();
        DrawImage(info, params, copy, 0, 0, 4, 4, 1.0, DRAW_NO_MATTE);
        for (i32 v = -2; v < 2; ++v)
        {
            for (i32 u = -2; u < 2; ++u)
            {
                const i32 sx = c.angle == 90.0 ? 2 - v : 2 - u;
                const i32 sy = c.angle == 90.0 ? 2 + u : 2 - v;
                const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
                const Bgra expected = inside ? Pattern(sx, sy) : EMPTY;
                EXPECT_EQ(surface.At(4 + u, 4 + v), expected) << c.angle << " u=" << u << " v=" << v;
            }
        }
    }
}

TEST(BlitterTest, RotatedDrawIsClippedToTheSurface)
{
    // A 6 x 6 image at 30 degrees drawn onto a 4 x 4 surface must give exactly the 4 x 4
    // window of the same draw onto a surface large enough to hold it whole, wherever the
    // centre lies, inside or outside, and nothing is written outside (checked by the
    // sanitizer build).
    const ImageRecord image = MakePatternImage(6, 6, IMG_ALPHA);
    const ImageRecord keyed = MakePatternImage(6, 6, 0);
    constexpr i32 MARGIN = 12;
    for (const ImageRecord* picture : {&image, &keyed})
    {
        for (const i32 centre : {0, -3, -5, 2, 4, 7, 9, 40})
        {
            for (const u32 flags : {0u, DRAW_SMOOTH_ROTATION})
            {
                DrawParams params = RotatedAbout(30.0, centre, centre - 1, 6, 6);
                params.drawFlags = flags;
                Surface small(4, 4, OPAQUE_GREY);
                SurfaceInfo smallInfo = small.GetInfo();
                DrawImage(smallInfo, params, *picture, 0, 0, 6, 6, 1.0, DRAW_NO_MATTE);

                params.centerX += MARGIN;
                params.centerY += MARGIN;
                Surface large(4 + 2 * MARGIN + 40, 4 + 2 * MARGIN + 40, OPAQUE_GREY);
                SurfaceInfo largeInfo = large.GetInfo();
                DrawImage(largeInfo, params, *picture, 0, 0, 6, 6, 1.0, DRAW_NO_MATTE);
                for (i32 y = 0; y < 4; ++y)
                {
                    for (i32 x = 0; x < 4; ++x)
                    {
                        ASSERT_EQ(small.At(x, y), large.At(x + MARGIN, y + MARGIN))
                            << centre << " flags " << flags << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(BlitterTest, SmallAngleDrawsImageWithoutAlphaUnrotatedAtTheBox)
{
    // 4 x 2: radius trunc(sqrt(4 + 1)) = 2; top-left (centre - 2, centre - 2).
    const ImageRecord image = MakePatternImage(4, 2, 0);
    Surface surface(8, 8, EMPTY);
    DrawParams params = RotatedAbout(0.5, 4, 4, 4, 2);
    SurfaceInfo info = surface.GetInfo();
    DrawImage(info, params, image, 0, 0, 4, 2, 1.0, DRAW_NO_MATTE);
    EXPECT_EQ(surface.At(2, 2), Pattern(0, 0));
    EXPECT_EQ(surface.At(5, 3), Pattern(3, 1));
    EXPECT_EQ(surface.At(2, 4), EMPTY);
}

TEST(BlitterTest, SmoothRotationMixesAndKeepsSurfaceAlphaHigh)
{
    // 90 degrees on 4 x 4: ix = 2 - v, iy = 2 + u, both at half a pixel.
    const ImageRecord image = MakePatternImage(4, 4, IMG_ALPHA);
    DrawParams params = RotatedAbout(90.0, 4, 4, 4, 4);
    params.drawFlags = DRAW_SMOOTH_ROTATION;

    Surface empty(8, 8, EMPTY);
    SurfaceInfo info = empty.GetInfo();
    DrawImage(info, params, image, 0, 0, 4, 4, 1.0, DRAW_NO_MATTE);
    // Box (3, 2) -> u = 1, v = 0: source (2, 3) lies on the last row: single pixel;
    // surface alpha (255 * 255) >> 8 = 254.
    Bgra border = Pattern(2, 3);
    border.a = 254;
    EXPECT_EQ(empty.At(2 + 3, 2 + 2), border);
    // Box (1, 2) -> u = -1, v = 0: (2.5, 1.5), mean of (2, 1), (3, 1), (2, 2), (3, 2).
    EXPECT_EQ(empty.At(2 + 1, 2 + 2), (Bgra{60, 40, 100, 254}));

    Surface opaque(8, 8, OPAQUE_GREY);
    SurfaceInfo opaqueInfo = opaque.GetInfo();
    DrawImage(opaqueInfo, params, image, 0, 0, 4, 4, 0.25, DRAW_NO_MATTE);
    for (const Bgra& p : opaque.GetPixels())
    {
        EXPECT_GE(p.a, 128);
    }
}

TEST(BlitterTest, InvertTwiceRestoresTheSurface)
{
    const ImageRecord image =
        MakeImage32(2, 2, {{1, 1, 1, 255}, {1, 1, 1, 0}, {1, 1, 1, 9}, {1, 1, 1, 255}}, IMG_COLORKEY);
    Surface surface(4, 4, Bgra{10, 20, 30, 40});
    DrawParams params = PlaceAt(1, 1, 2, 2);
    params.drawFlags = DRAW_INVERT;
    params.radius = 1; // the paint module fills it in; box 2 x 2 from (centre - 1)
    SurfaceInfo info = surface.GetInfo();
    DrawImage(info, params, image, 0, 0, 2, 2, 1.0, DRAW_NO_MATTE);
    EXPECT_EQ(surface.At(1, 1), (Bgra{245, 235, 225, 255}));
    EXPECT_EQ(surface.At(2, 1), (Bgra{10, 20, 30, 40})); // transparent source pixel
    EXPECT_EQ(surface.At(1, 2), (Bgra{245, 235, 225, 255}));
    DrawImage(info, params, image, 0, 0, 2, 2, 1.0, DRAW_NO_MATTE);
    EXPECT_EQ(surface.At(1, 1), (Bgra{10, 20, 30, 255}));
    EXPECT_EQ(surface.At(0, 0), (Bgra{10, 20, 30, 40}));
    // A global alpha of exactly 0 inverts nothing.
    DrawImage(info, params, image, 0, 0, 2, 2, 0.0, DRAW_NO_MATTE);
    EXPECT_EQ(surface.At(1, 1), (Bgra{10, 20, 30, 255}));
}

TEST(BlitterTest, IndexedKeyedImageUsesPaletteAndTransparentIndex)
{
    // Index 1 is transparent.
    const ImageRecord image = MakeIndexed(4, 1, {0, 1, 2, 3}, 0, 1);
    struct Case
    {
        double alpha;
        u32 matte;
        Bgra expected2; // pixel of index 2
    };
    const Bgra c2 = PaletteColour(2, 255);
    const Case cases[] = {
        {1.0, DRAW_NO_MATTE, c2},
        {0.5,
         DRAW_NO_MATTE,
         {static_cast<u8>((c2.b * 127 + 10 * 128) >> 8), static_cast<u8>((c2.g * 127 + 20 * 128) >> 8),
          static_cast<u8>((c2.r * 127 + 30 * 128) >> 8), 255}},
        // Indexed pixels without alpha pass any matte threshold.
        {0.5,
         0xFF000000,
         {static_cast<u8>((c2.b * 127) >> 8), static_cast<u8>((c2.g * 127) >> 8),
          static_cast<u8>((c2.r * 127) >> 8), 255}},
        {0.0, DRAW_NO_MATTE, OPAQUE_GREY},
    };
    for (const Case& c : cases)
    {
        Surface surface(4, 1, OPAQUE_GREY);
        SurfaceInfo info = surface.GetInfo();
        DrawImage(info, PlaceAt(0, 0, 4, 1), image, 0, 0, 4, 1, c.alpha, c.matte);
        EXPECT_EQ(surface.At(1, 0), OPAQUE_GREY) << c.alpha;
        EXPECT_EQ(surface.At(2, 0), c.expected2) << c.alpha;
    }
}

TEST(BlitterTest, IndexedAlphaImageBlendsAndThresholds)
{
    // Index, alpha pairs: alpha 0 and the transparent index 3 are left out.
    const ImageRecord image = MakeIndexed(4, 1, {2, 128, 2, 0, 3, 255, 0, 255}, IMG_ALPHA, 3);
    Surface surface(4, 1, OPAQUE_GREY);
    SurfaceInfo info = surface.GetInfo();
    DrawImage(info, PlaceAt(0, 0, 4, 1), image, 0, 0, 4, 1, 1.0, DRAW_NO_MATTE);
    const Bgra c2 = PaletteColour(2, 255);
    EXPECT_EQ(surface.At(0, 0), (Bgra{static_cast<u8>((c2.b * 128 + 10 * 127) >> 8),
                                      static_cast<u8>((c2.g * 128 + 20 * 127) >> 8),
                                      static_cast<u8>((c2.r * 128 + 30 * 127) >> 8), 255}));
    EXPECT_EQ(surface.At(1, 0), OPAQUE_GREY);
    EXPECT_EQ(surface.At(2, 0), OPAQUE_GREY);
    EXPECT_EQ(surface.At(3, 0), (Bgra{2, 1, 0, 255}));

    // With a matte, indexed alpha equal to the threshold is drawn.
    Surface matte(4, 1, EMPTY);
    SurfaceInfo matteInfo = matte.GetInfo();
    DrawImage(matteInfo, PlaceAt(0, 0, 4, 1), image, 0, 0, 4, 1, 1.0, 0x80000000);
    EXPECT_EQ(matte.At(0, 0), (Bgra{static_cast<u8>((c2.b * 128) >> 8), static_cast<u8>((c2.g * 128) >> 8),
                                    static_cast<u8>((c2.r * 128) >> 8), 255}));
}

TEST(BlitterTest, IndexedImageWithoutPaletteDrawsNothing)
{
    // The refusal is logged: keep the daily log in a scratch program folder.
    const ScratchFolder folder;
    const std::string saved = host::GetProgramFolder();
    host::SetProgramFolder(folder.GetPath());
    ImageRecord image = MakeIndexed(2, 1, {0, 2}, 0, 256);
    image.palette.reset();
    Surface surface(2, 1, OPAQUE_GREY);
    SurfaceInfo info = surface.GetInfo();
    DrawImage(info, PlaceAt(0, 0, 2, 1), image, 0, 0, 2, 1, 1.0, DRAW_NO_MATTE);
    host::SetProgramFolder(saved);
    EXPECT_EQ(surface.GetPixels(), Surface(2, 1, OPAQUE_GREY).GetPixels());
    std::ifstream log(folder.GetPath() + "/" + GetDailyLogName(host::GetLocalTime()));
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("256color pic without rgbquad!"), std::string::npos);
}

TEST(BlitterTest, IndexedRotationAndInvert)
{
    // 90 degrees on an indexed 4 x 4 image, index = x; index 1 is transparent.
    std::vector<u8> indices;
    for (i32 y = 0; y < 4; ++y)
    {
        for (i32 x = 0; x < 4; ++x)
        {
            indices.push_back(static_cast<u8>(x));
        }
    }
    ImageRecord image = MakeIndexed(4, 4, indices, IMG_COLORKEY, 1);
    Surface surface(8, 8, EMPTY);
    DrawParams params = RotatedAbout(90.0, 4, 4, 4, 4);
    SurfaceInfo info = surface.GetInfo();
    DrawImage(info, params, image, 0, 0, 4, 4, 1.0, DRAW_NO_MATTE);
    // Box (R + u, R + v) shows source (2 - v, 2 + u): index 2 - v.
    EXPECT_EQ(surface.At(4, 4), PaletteColour(2, 255)); // v = 0
    EXPECT_EQ(surface.At(4, 5), EMPTY);                 // v = 1: index 1, transparent
    EXPECT_EQ(surface.At(2, 3), PaletteColour(3, 255)); // v = -1
    EXPECT_EQ(surface.At(4, 2), EMPTY);                 // v = -2: sx = 4, outside

    params.drawFlags = DRAW_INVERT;
    const Bgra before = surface.At(4, 4);
    DrawImage(info, params, image, 0, 0, 4, 4, 0.0, DRAW_NO_MATTE); // indexed invert ignores alpha
    EXPECT_EQ(surface.At(4, 4), (Bgra{static_cast<u8>(255 - before.b), static_cast<u8>(255 - before.g),
                                      static_cast<u8>(255 - before.r), 255}));
    EXPECT_EQ(surface.At(4, 5), EMPTY);
}

TEST(BlitterTest, ComputeDrawGeometryFillsRadiusOnlyWhenRotated)
{
    DrawParams params = PlaceAt(3, 4, 5, 4);
    Rect r;
    EXPECT_EQ(ComputeDrawGeometry(r, params), (Rect{3, 4, 8, 8}));
    EXPECT_EQ(params.radius, 0);
    params.angle = 10.0;
    EXPECT_EQ(ComputeDrawGeometry(r, params), (Rect{6 - 3, 6 - 3, 6 + 3, 6 + 3}));
    EXPECT_EQ(params.radius, 3);
    params.radius = 7; // kept once set
    EXPECT_EQ(ComputeDrawGeometry(r, params), (Rect{-1, -1, 13, 13}));
}

TEST(BlitterTest, WideAlphaRowsMatchTheBlendRuleOnEveryPixel)
{
    // Rows long enough for the loop's multi-pixel steps, with every kind of source and
    // surface alpha, compared with the blend rule applied to each pixel on its own.
    std::mt19937 random(11);
    const u8 alphas[] = {0, 1, 127, 128, 254, 255};
    const i32 w = 23;
    const i32 h = 5;
    std::vector<Bgra> source(static_cast<size_t>(w * h));
    Surface surface(w + 2, h, EMPTY);
    for (i32 y = 0; y < h; ++y)
    {
        for (i32 x = 0; x < w + 2; ++x)
        {
            surface.Set(x, y,
                        Bgra{static_cast<u8>(random()), static_cast<u8>(random()), static_cast<u8>(random()),
                             alphas[random() % 6]});
        }
    }
    for (Bgra& p : source)
    {
        p = Bgra{static_cast<u8>(random()), static_cast<u8>(random()), static_cast<u8>(random()),
                 alphas[random() % 6]};
    }
    const ImageRecord image = MakeImage32(w, h, source, IMG_ALPHA);
    for (const double alpha : {1.0, 0.5})
    {
        Surface drawn = surface;
        SurfaceInfo info = drawn.GetInfo();
        DrawImage(info, PlaceAt(1, 0, w, h), image, 0, 0, w, h, alpha, DRAW_NO_MATTE);
        const i32 g = static_cast<i32>(alpha * 255.0);
        for (i32 y = 0; y < h; ++y)
        {
            for (i32 x = 0; x < w; ++x)
            {
                const Bgra s = source[static_cast<size_t>(y * w + x)];
                const Bgra d = surface.At(x + 1, y);
                Bgra expected = d;
                if (s.a != 0)
                {
                    const i32 a = alpha >= 1.0 ? s.a : (s.a * g) >> 8;
                    const auto mix = [a](u8 sc, u8 dc)
                    { return static_cast<u8>((sc * a + dc * (255 - a)) >> 8); };
                    expected = d.a == 0 ? Bgra{s.b, s.g, s.r, static_cast<u8>(a)}
                                        : Bgra{mix(s.b, d.b), mix(s.g, d.g), mix(s.r, d.r),
                                               static_cast<u8>(std::max<i32>(d.a, a))};
                }
                ASSERT_EQ(drawn.At(x + 1, y), expected) << alpha << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(drawn.At(0, 2), surface.At(0, 2));
        EXPECT_EQ(drawn.At(w + 1, 2), surface.At(w + 1, 2));
    }
}

TEST(BlitterTest, IndexedAlphaOntoOpaqueAndTurned)
{
    // Index 2 at alpha 128 everywhere but one transparent pixel (alpha 0).
    std::vector<u8> pairs;
    for (int i = 0; i < 16; ++i)
    {
        pairs.push_back(2);
        pairs.push_back(i == 5 ? 0 : 128);
    }
    const ImageRecord image = MakeIndexed(4, 4, pairs, IMG_ALPHA, 256);
    const Bgra c2 = PaletteColour(2, 255);
    const Bgra overGrey{static_cast<u8>((c2.b * 128 + 10 * 127) >> 8),
                        static_cast<u8>((c2.g * 128 + 20 * 127) >> 8),
                        static_cast<u8>((c2.r * 128 + 30 * 127) >> 8), 255};

    // Onto opaque: only surface pixels of alpha 255 change, and keep their alpha.
    Surface surface(4, 4, OPAQUE_GREY);
    surface.Set(0, 0, Bgra{10, 20, 30, 200});
    DrawParams params = PlaceAt(0, 0, 4, 4);
    params.drawFlags = DRAW_ONTO_OPAQUE;
    SurfaceInfo info = surface.GetInfo();
    DrawImage(info, params, image, 0, 0, 4, 4, 1.0, DRAW_NO_MATTE);
    EXPECT_EQ(surface.At(0, 0), (Bgra{10, 20, 30, 200}));
    EXPECT_EQ(surface.At(1, 0), overGrey);
    EXPECT_EQ(surface.At(1, 1), OPAQUE_GREY); // the transparent pixel

    // Nearest rotation by 180 degrees: box pixel (R + u, R + v) shows (2 - u, 2 - v).
    Surface turned(8, 8, OPAQUE_GREY);
    DrawParams rotated;
    rotated.angle = 180.0;
    rotated.centerX = 4;
    rotated.centerY = 4;
    rotated.width = 4;
    rotated.height = 4;
    SurfaceInfo turnedInfo = turned.GetInfo();
    DrawImage(turnedInfo, rotated, image, 0, 0, 4, 4, 1.0, DRAW_NO_MATTE);
    EXPECT_EQ(turned.At(4, 4), overGrey);
    EXPECT_EQ(turned.At(4 + 1, 4 + 1), OPAQUE_GREY); // source (1, 1), the transparent pixel
    EXPECT_EQ(turned.At(2, 2), OPAQUE_GREY);         // u = -2: outside the source

    // Smooth rotation turns indexed pixels into 32-bit ones first; inner samples of a
    // uniform image mix to itself, and alpha 128 weighted by 255 is 127.
    Surface smooth(8, 8, EMPTY);
    rotated.drawFlags = DRAW_SMOOTH_ROTATION;
    SurfaceInfo smoothInfo = smooth.GetInfo();
    DrawImage(smoothInfo, rotated, image, 0, 0, 4, 4, 1.0, DRAW_NO_MATTE);
    EXPECT_EQ(smooth.At(4, 2 + 3), (Bgra{c2.b, c2.g, c2.r, 127}));
}
