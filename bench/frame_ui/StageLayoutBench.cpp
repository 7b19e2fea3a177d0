// The stage's layout at the screen sizes players have, 1024 x 768 to 3840 x 2160: the children
// placed, the table background tiled with its halo and corners, the title strip, borders and
// splitter drawn again. It runs on every resize of the game window; the figures are held to a
// 60 Hz frame and counted per megapixel, which should not grow with the screen.
#include "engine/core/EngineTimer.h"
#include "engine/core/GameCore.h"
#include "engine/core/GdiPaintModule.h"
#include "engine/core/ImageRecord.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/Container.h"
#include "engine/objects/ObjectModule.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/Clock.h"
#include "host/media/HostWindow.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <utility>

namespace
{

using namespace engine;

constexpr double FRAME_MS = 16.7;

class StepClock : public EngineTimer
{
public:
    explicit StepClock(i64& nNow) : m_nNow(nNow) {}
    [[nodiscard]] i64 GetTime() override { return m_nNow; }

private:
    i64& m_nNow;
};

// The generated skins' sizes of the pictures the layout draws.
struct PictureSize
{
    const char* name;
    u16 width;
    u16 height;
};
constexpr PictureSize PICTURES[] = {
    {"Frame_Top", 64, 25},
    {"FramePatternLeft", 180, 25},
    {"FramePatternMiddle", 200, 25},
    {"FramePatternRight", 240, 25},
    {"GameIcon", 20, 20},
    {"Frame_Left", 4, 64},
    {"Frame_Right", 4, 64},
    {"Frame_Bottom", 64, 4},
    {"TablePatten", 64, 64},
    {"TableHalo", 256, 256},
    {"TableCornerLT", 64, 64},
    {"TableCornerRT", 64, 64},
    {"TableCornerLB", 64, 64},
    {"TableCornerRB", 64, 64},
    {"btnFrameClose", 28, 20},
    {"btnFrameFit", 28, 20},
    {"btnFrameMin", 28, 20},
    {"btnSet2", 44, 20},
    {"btnHelp2", 44, 20},
    {"btnShop2", 44, 20},
    {"左右分隔条_bg", 8, 64},
    {"箭头右", 8, 60},
    {"箭头左", 8, 60},
};

// The stage with a plain play area and side panel.
class BenchStage : public CGameFrameView
{
public:
    void CreateChildren() override
    {
        SetSubSystem(std::make_unique<Container>());
        SetMainGame(std::make_unique<Container>());
    }
};

struct StageScene
{
    i64 nNow = 0;
    GameCore core{std::make_unique<StepClock>(nNow)};
    ObjectModule* pObjects = nullptr;
    BenchStage* pStage = nullptr;

    StageScene(i32 nWidth, i32 nHeight)
    {
        host::SetWorkArea({0, 0, nWidth, nHeight});
        static_cast<void>(
            core.LoadModule(std::make_unique<ResourceModule>(), ModuleStart::Active, ModuleGuard::Guarded));
        static_cast<void>(
            core.LoadModule(std::make_unique<ObjectModule>(), ModuleStart::Active, ModuleGuard::Unguarded));
        static_cast<void>(
            core.LoadModule(std::make_unique<GdiPaintModule>(), ModuleStart::Active, ModuleGuard::Guarded));
        pObjects = static_cast<ObjectModule*>(core.FindModule(MODULE_ID_OBJECT));
        pObjects->SetViewCentre(nWidth / 2, nHeight / 2);
        pObjects->SetScreenSize(nWidth, nHeight);
        auto* pPaint = static_cast<GdiPaintModule*>(core.FindModule(MODULE_ID_PAINT));
        pPaint->CreateSurface(nWidth, nHeight);
        u32 nSeed = 1;
        for (const PictureSize& picture : PICTURES)
            pPaint->AddImageByName(MakePicture(picture.width, picture.height, nSeed++), picture.name);
        pStage = static_cast<BenchStage*>(pObjects->AddObject(std::make_unique<BenchStage>(), nullptr));
        pStage->Layout();
    }
    ~StageScene() { host::SetWorkArea({}); }

    static ImageRecord MakePicture(u16 w, u16 h, u32 nSeed)
    {
        ImageRecord image;
        image.width = w;
        image.height = h;
        image.frameCount = 1;
        image.flags = IMG_ALPHA;
        image.size = u32{w} * h * 4;
        image.pixels = std::make_unique<u8[]>(image.size);
        for (u32 i = 0; i < image.size; ++i)
            image.pixels[i] = static_cast<u8>(i % 4 == 3 ? 255 : i * nSeed);
        return image;
    }
};

void AddFigures(benchmark::State& state, i64 nTicks)
{
    const double fMs = static_cast<double>(nTicks) * 1000.0 /
                       static_cast<double>(host::GetPerformanceFrequency()) /
                       static_cast<double>(state.iterations());
    const double fMegapixels =
        static_cast<double>(state.range(0)) * static_cast<double>(state.range(1)) / 1e6;
    state.counters["ms"] = fMs;
    state.counters["ms_per_megapixel"] = fMs / fMegapixels;
    state.counters["of_frame"] = fMs / FRAME_MS;
}

// Layout alone; the repaint it asks for is done outside the measured time.
void BM_StageLayout(benchmark::State& state)
{
    StageScene scene(static_cast<i32>(state.range(0)), static_cast<i32>(state.range(1)));
    i64 nTicks = 0;
    for (auto _ : state)
    {
        const i64 nStart = host::GetPerformanceCounter();
        scene.pStage->Layout();
        nTicks += host::GetPerformanceCounter() - nStart;
        state.PauseTiming();
        scene.nNow += 20;
        scene.core.RunFrame();
        state.ResumeTiming();
    }
    AddFigures(state, nTicks);
}

// Layout followed by the engine frame that repaints the whole screen, as after a resize.
void BM_StageLayoutAndRepaint(benchmark::State& state)
{
    StageScene scene(static_cast<i32>(state.range(0)), static_cast<i32>(state.range(1)));
    i64 nTicks = 0;
    for (auto _ : state)
    {
        const i64 nStart = host::GetPerformanceCounter();
        scene.pStage->Layout();
        scene.nNow += 20;
        scene.core.RunFrame();
        nTicks += host::GetPerformanceCounter() - nStart;
    }
    AddFigures(state, nTicks);
}

void ScreenSizes(benchmark::internal::Benchmark* pBenchmark)
{
    for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{1280, 720}, std::pair{1600, 900},
                               std::pair{1920, 1080}, std::pair{2560, 1440}, std::pair{3840, 2160}})
        pBenchmark->Args({w, h});
}

BENCHMARK(BM_StageLayout)->Apply(ScreenSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageLayoutAndRepaint)->Apply(ScreenSizes)->Unit(benchmark::kMillisecond);

} // namespace
