// The software blitter on a 1024 x 768 frame of mixed pictures, and the composites it
// does most next to memcpy and pixman on the same buffers.
#include "bench/Budgets.h"
#include "engine/core/BlitLoops.h"
#include "engine/core/BlitRows.h"
#include "engine/core/Blitter.h"
#include "host/Clock.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <functional>
#include <pixman.h>
#include <string>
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
    state.counters["of_frame"] = bench::ShareOf(state, bench::FRAME_MS);
}
BENCHMARK(BM_MixedFrame)->Unit(benchmark::kMillisecond);

// The composites of a whole 1024 x 768 picture onto an opaque frame, each timed in the
// same iteration as memcpy of the picture and as pixman doing the same composite, on the
// same buffers. The ratios are speeds: above 1 the blitter is the faster.
enum class Composite
{
    Copy,          // opaque picture without alpha: rows copied
    Keyed,         // without alpha, with transparent pixels
    Alpha,         // with alpha
    WeightedAlpha, // with alpha, at global alpha 0.5
};

enum class Pixels
{
    Picture, // the picture above: opaque, a translucent disc, transparent edges
    Random,  // alpha 0 and 255 a quarter of the time each, else anything between
};

ImageRecord MakeCompositeSource(Composite composite, Pixels pixels)
{
    const u32 flags = composite == Composite::Copy    ? 0
                      : composite == Composite::Keyed ? IMG_COLORKEY
                                                      : IMG_ALPHA;
    ImageRecord image = MakePicture(FRAME_W, FRAME_H, flags, 4);
    if (pixels == Pixels::Random)
    {
        u32 state = 99;
        for (u32 i = 0; i < image.size; i += 4)
        {
            state = state * 1664525u + 1013904223u;
            const u32 kind = state >> 30;
            image.pixels[i + 3] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<u8>(1 + (state >> 8) % 254);
        }
    }
    return image;
}

// What pixman composites to give the blitter's colours: premultiplied pixels, and for a
// keyed picture every visible pixel opaque.
std::vector<u8> MakePixmanSource(const ImageRecord& image, Composite composite)
{
    std::vector<u8> out(image.pixels.get(), image.pixels.get() + image.size);
    for (u32 i = 0; i < image.size; i += 4)
    {
        if (composite == Composite::Keyed)
        {
            out[i + 3] = out[i + 3] != 0 ? 255 : 0;
        }
        for (int c = 0; c < 3; ++c)
        {
            out[i + c] = static_cast<u8>(out[i + c] * out[i + 3] / 255);
        }
    }
    return out;
}

enum class RowChoice
{
    Active, // DrawImage, with the rows chosen for this processor
    Sse2,   // the unrotated loop itself, with the SSE2 rows
};

void DrawComposite(const SurfaceInfo& surface, const ImageRecord& picture, Composite composite, double alpha,
                   RowChoice rows)
{
    if (rows == RowChoice::Active)
    {
        const DrawParams params = Place(FRAME_W / 2, FRAME_H / 2, FRAME_W, FRAME_H, 0.0, 0);
        DrawImage(surface, params, picture, 0, 0, FRAME_W, FRAME_H, alpha, DRAW_NO_MATTE);
        return;
    }
    const BlitTarget dst{surface.pixels, FRAME_W, Rect{0, 0, FRAME_W, FRAME_H}, 0, 0};
    const BlitSource src{picture.pixels.get(), FRAME_W, 0, 0, FRAME_W, FRAME_H, 4, 256, nullptr};
    const BlitRowKernels& sse2 = *FindBlitRows(BlitRowSet::Sse2);
    if (composite == Composite::Keyed)
    {
        BlitKeyed32(dst, src, alpha, DRAW_NO_MATTE, sse2);
    }
    else
    {
        BlitAlpha32(dst, src, alpha, DRAW_NO_MATTE, sse2);
    }
}

double SecondsOf(const std::function<void()>& work)
{
    const i64 start = host::GetPerformanceCounter();
    work();
    return static_cast<double>(host::GetPerformanceCounter() - start) /
           static_cast<double>(host::GetPerformanceFrequency());
}

void BM_Composite(benchmark::State& state, Composite composite, Pixels kind, RowChoice rows)
{
    const ImageRecord picture = MakeCompositeSource(composite, kind);
    std::vector<u8> pixmanPixels = MakePixmanSource(picture, composite);
    const std::vector<u8> frame(static_cast<size_t>(FRAME_W) * FRAME_H * 4, 0xFF);
    std::vector<u8> pixels = frame;
    const SurfaceInfo surface{pixels.data(), FRAME_W, FRAME_H, 4, DRAW_NO_MATTE};
    const double alpha = composite == Composite::WeightedAlpha ? 0.5 : 1.0;

    pixman_image_t* source =
        pixman_image_create_bits(composite == Composite::Copy ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, FRAME_W,
                                 FRAME_H, reinterpret_cast<uint32_t*>(pixmanPixels.data()), FRAME_W * 4);
    pixman_image_t* target = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, FRAME_W, FRAME_H, reinterpret_cast<uint32_t*>(pixels.data()), FRAME_W * 4);
    // Global alpha 0.5 is the weight 127 of 255.
    const pixman_color_t weight{0, 0, 0, 127 * 257};
    pixman_image_t* mask =
        composite == Composite::WeightedAlpha ? pixman_image_create_solid_fill(&weight) : nullptr;
    const pixman_op_t op = composite == Composite::Copy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;

    double blitterTime = 0.0;
    double pixmanTime = 0.0;
    double memcpyTime = 0.0;
    for (auto _ : state)
    {
        std::memcpy(pixels.data(), frame.data(), pixels.size());
        const double blit = SecondsOf([&] { DrawComposite(surface, picture, composite, alpha, rows); });
        benchmark::DoNotOptimize(pixels.data());
        std::memcpy(pixels.data(), frame.data(), pixels.size());
        pixmanTime += SecondsOf(
            [&] { pixman_image_composite32(op, source, mask, target, 0, 0, 0, 0, 0, 0, FRAME_W, FRAME_H); });
        benchmark::DoNotOptimize(pixels.data());
        memcpyTime += SecondsOf([&] { std::memcpy(pixels.data(), picture.pixels.get(), pixels.size()); });
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
        blitterTime += blit;
        state.SetIterationTime(blit);
    }
    if (mask != nullptr)
    {
        pixman_image_unref(mask);
    }
    pixman_image_unref(source);
    pixman_image_unref(target);
    state.counters["x_memcpy"] = memcpyTime / blitterTime;
    state.counters["x_pixman"] = pixmanTime / blitterTime;
    state.counters["MPix/s"] = benchmark::Counter(
        static_cast<double>(FRAME_W) * FRAME_H * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

// Each composite through DrawImage with the rows this processor runs, and the ones with
// alpha also through the unrotated loops with the SSE2 rows that every processor has.
const bool COMPOSITES_REGISTERED = []
{
    struct Case
    {
        const char* name;
        Composite composite;
        Pixels pixels;
    };
    const Case cases[] = {
        {"Copy", Composite::Copy, Pixels::Picture},
        {"Keyed_Picture", Composite::Keyed, Pixels::Picture},
        {"Keyed_RandomAlpha", Composite::Keyed, Pixels::Random},
        {"Alpha_Picture", Composite::Alpha, Pixels::Picture},
        {"Alpha_RandomAlpha", Composite::Alpha, Pixels::Random},
        {"WeightedAlpha_Picture", Composite::WeightedAlpha, Pixels::Picture},
        {"WeightedAlpha_RandomAlpha", Composite::WeightedAlpha, Pixels::Random},
    };
    for (const RowChoice rows : {RowChoice::Active, RowChoice::Sse2})
    {
        for (const Case& c : cases)
        {
            if (rows == RowChoice::Sse2 && c.composite == Composite::Copy)
            {
                continue;
            }
            const std::string name =
                std::string("BM_Composite/") + c.name + (rows == RowChoice::Sse2 ? "/Sse2" : "");
            benchmark::RegisterBenchmark(name.c_str(), [c, rows](benchmark::State& state)
                                         { BM_Composite(state, c.composite, c.pixels, rows); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace
