// The software blitter on a 1024 x 768 frame of mixed pictures, and the opaque and alpha
// composites it does most, next to pixman doing the same composites.
#include "engine/core/Blitter.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <pixman.h>
#include <vector>

using namespace engine;

namespace
{

constexpr i32 FRAME_W = 1024;
constexpr i32 FRAME_H = 768;

ImageRecord MakePicture(i32 w, i32 h, u32 flags, u32 seed)
{
    ImageRecord image;
    image.width = static_cast<u16>(w);
    image.height = static_cast<u16>(h);
    image.frameCount = 1;
    image.flags = flags;
    image.colorKey = 0xFF00FF;
    image.size = static_cast<u32>(w * h * 4);
    image.pixels = std::make_unique<u8[]>(image.size);
    u32 state = seed;
    for (i32 y = 0; y < h; ++y)
    {
        for (i32 x = 0; x < w; ++x)
        {
            u8* p = image.pixels.get() + (static_cast<size_t>(y) * w + x) * 4;
            state = state * 1664525u + 1013904223u;
            p[0] = static_cast<u8>(x);
            p[1] = static_cast<u8>(y);
            p[2] = static_cast<u8>(state >> 24);
            // Alpha pictures: a soft edge and a translucent middle; keyed pictures: a hole.
            const bool hole = (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < (w * w) / 16;
            if ((flags & IMG_ALPHA) != 0)
            {
                p[3] = static_cast<u8>(hole ? 128 : (x < 4 || y < 4 ? 0 : 255));
            }
            else
            {
                p[3] = (flags & IMG_COLORKEY) != 0 && hole ? 0 : 255;
            }
        }
    }
    return image;
}

struct Picture
{
    const ImageRecord* image;
    DrawParams params;
};

DrawParams Place(i32 cx, i32 cy, i32 w, i32 h, double angle, u32 flags)
{
    DrawParams params;
    params.angle = angle;
    params.centerX = cx;
    params.centerY = cy;
    params.width = w;
    params.height = h;
    params.drawFlags = flags;
    return params;
}

// Pixels a draw covers on the surface (the rotation box for turned pictures).
i64 DrawnPixels(const DrawParams& params)
{
    DrawParams copy = params;
    Rect r;
    ComputeDrawGeometry(r, copy);
    return static_cast<i64>(r.right - r.left) * (r.bottom - r.top);
}

void BM_MixedFrame(benchmark::State& state)
{
    const ImageRecord background = MakePicture(FRAME_W, FRAME_H, 0, 1);
    const ImageRecord keyed = MakePicture(96, 96, IMG_COLORKEY, 2);
    const ImageRecord alpha = MakePicture(128, 128, IMG_ALPHA, 3);
    std::vector<Picture> pictures;
    pictures.push_back({&background, Place(FRAME_W / 2, FRAME_H / 2, FRAME_W, FRAME_H, 0.0, 0)});
    for (int k = 0; k < 12; ++k)
    {
        pictures.push_back({&keyed, Place(60 + k * 80, 100, 96, 96, 0.0, 0)});
        pictures.push_back({&alpha, Place(70 + k * 80, 300, 128, 128, 0.0, 0)});
    }
    for (int k = 0; k < 4; ++k)
    {
        pictures.push_back({&alpha, Place(120 + k * 250, 500, 200, 160, 0.0, 0)});
        pictures.push_back({&alpha, Place(120 + k * 250, 660, 128, 128, 30.0 + k * 20, 0)});
        pictures.push_back(
            {&alpha, Place(240 + k * 250, 660, 128, 128, 15.0 + k * 20, DRAW_SMOOTH_ROTATION)});
    }
    i64 perFrame = 0;
    for (const Picture& p : pictures)
    {
        perFrame += DrawnPixels(p.params);
    }
    std::vector<u8> pixels(static_cast<size_t>(FRAME_W) * FRAME_H * 4);
    const SurfaceInfo surface{pixels.data(), FRAME_W, FRAME_H, 4, DRAW_NO_MATTE};
    for (auto _ : state)
    {
        for (const Picture& p : pictures)
        {
            DrawImage(surface, p.params, *p.image, 0, 0, p.image->width, p.image->height, 1.0, DRAW_NO_MATTE);
        }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.counters["MPix/s"] = benchmark::Counter(static_cast<double>(perFrame) * state.iterations() / 1e6,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixedFrame)->Unit(benchmark::kMillisecond);

// A whole 1024 x 768 picture onto the frame: opaque (row copy) or with alpha.
void BlitterComposite(benchmark::State& state, u32 flags)
{
    const ImageRecord picture = MakePicture(FRAME_W, FRAME_H, flags, 4);
    std::vector<u8> pixels(static_cast<size_t>(FRAME_W) * FRAME_H * 4, 0xFF);
    const SurfaceInfo surface{pixels.data(), FRAME_W, FRAME_H, 4, DRAW_NO_MATTE};
    const DrawParams params = Place(FRAME_W / 2, FRAME_H / 2, FRAME_W, FRAME_H, 0.0, 0);
    for (auto _ : state)
    {
        DrawImage(surface, params, picture, 0, 0, FRAME_W, FRAME_H, 1.0, DRAW_NO_MATTE);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.counters["MPix/s"] = benchmark::Counter(
        static_cast<double>(FRAME_W) * FRAME_H * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void PixmanComposite(benchmark::State& state, u32 flags)
{
    ImageRecord picture = MakePicture(FRAME_W, FRAME_H, flags, 4);
    const bool alpha = (flags & IMG_ALPHA) != 0;
    if (alpha)
    {
        // pixman composites premultiplied colour.
        for (u32 i = 0; i < picture.size; i += 4)
        {
            for (int c = 0; c < 3; ++c)
            {
                picture.pixels[i + c] = static_cast<u8>(picture.pixels[i + c] * picture.pixels[i + 3] / 255);
            }
        }
    }
    std::vector<u8> pixels(static_cast<size_t>(FRAME_W) * FRAME_H * 4, 0xFF);
    pixman_image_t* source =
        pixman_image_create_bits(alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, FRAME_W, FRAME_H,
                                 reinterpret_cast<uint32_t*>(picture.pixels.get()), FRAME_W * 4);
    pixman_image_t* target = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, FRAME_W, FRAME_H, reinterpret_cast<uint32_t*>(pixels.data()), FRAME_W * 4);
    const pixman_op_t op = alpha ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
    for (auto _ : state)
    {
        pixman_image_composite32(op, source, nullptr, target, 0, 0, 0, 0, 0, 0, FRAME_W, FRAME_H);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    pixman_image_unref(target);
    state.counters["MPix/s"] = benchmark::Counter(
        static_cast<double>(FRAME_W) * FRAME_H * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void BM_OpaqueComposite_Blitter(benchmark::State& state)
{
    BlitterComposite(state, 0);
}
void BM_OpaqueComposite_Pixman(benchmark::State& state)
{
    PixmanComposite(state, 0);
}
void BM_AlphaComposite_Blitter(benchmark::State& state)
{
    BlitterComposite(state, IMG_ALPHA);
}
void BM_AlphaComposite_Pixman(benchmark::State& state)
{
    PixmanComposite(state, IMG_ALPHA);
}
BENCHMARK(BM_OpaqueComposite_Blitter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpaqueComposite_Pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaComposite_Blitter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaComposite_Pixman)->Unit(benchmark::kMillisecond);

} // namespace
