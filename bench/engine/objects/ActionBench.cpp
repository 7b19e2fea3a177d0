#include "bench/Budgets.h"
#include "engine/core/EngineTimer.h"
#include "engine/core/GameCore.h"
#include "engine/core/GdiPaintModule.h"
#include "engine/core/ImageRecord.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/ObjectModule.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{

using namespace engine;

// The engine clock as the benchmark moves it.
class StepClock : public EngineTimer
{
public:
    explicit StepClock(i64& nNow) : m_nNow(nNow) {}
    [[nodiscard]] i64 GetTime() override { return m_nNow; }

private:
    i64& m_nNow;
};

enum class Screen
{
    Off,
    On
};

// Fades that run for the whole benchmark (a million steps each), one per node, on a 1024 x 768
// screen drawn by the real paint module; Screen::Off keeps the nodes outside the screen and
// loads no paint module, so that an update is the action steps alone.
struct FadeScene
{
    i64 nNow = 0;
    GameCore core{std::make_unique<StepClock>(nNow)};
    ObjectModule* pObjects = nullptr;

    FadeScene(int nFades, Screen screen)
    {
        static_cast<void>(
            core.LoadModule(std::make_unique<ResourceModule>(), ModuleStart::Active, ModuleGuard::Guarded));
        static_cast<void>(
            core.LoadModule(std::make_unique<ObjectModule>(), ModuleStart::Active, ModuleGuard::Unguarded));
        pObjects = static_cast<ObjectModule*>(core.FindModule(MODULE_ID_OBJECT));
        pObjects->SetViewCentre(512, 384);
        pObjects->SetScreenSize(1024, 768);
        ResourceRecord record;
        if (screen == Screen::On)
        {
            static_cast<void>(core.LoadModule(std::make_unique<GdiPaintModule>(), ModuleStart::Active,
                                              ModuleGuard::Guarded));
            auto* pPaint = static_cast<GdiPaintModule*>(core.FindModule(MODULE_ID_PAINT));
            pPaint->CreateSurface(1024, 768);
            ImageRecord image;
            image.width = 16;
            image.height = 16;
            image.frameCount = 1;
            image.flags = IMG_ALPHA;
            image.size = 16 * 16 * 4;
            image.pixels = std::make_unique<u8[]>(image.size);
            for (u32 i = 0; i < image.size; ++i)
                image.pixels[i] = static_cast<u8>(i * 7);
            pPaint->AddImageByName(image, "fade");
            pPaint->GetResourceRecord(record, "fade", 0);
        }
        auto* pOwner = pObjects->AddObject(std::make_unique<EngineObject>(), nullptr);
        auto* pStarter = static_cast<EngineObject*>(pOwner);
        for (int i = 0; i < nFades; ++i)
        {
            ImagePrimitive* pImage = pObjects->CreateImage(&record, pOwner);
            if (screen == Screen::On)
            {
                pImage->MoveTo(8 + (i * 37) % 1008, 8 + (i * 53) % 752);
                pImage->Show();
                pImage->Invalidate();
            }
            static_cast<void>(pStarter->StartFade(pImage, -0.000001, 0.0, 0, nullptr));
        }
        // The fades join the module and take their first step.
        Update();
    }

    void Update()
    {
        nNow += EngineObject::GetMinActionTime();
        core.RunFrame();
    }
};

void ReportPerStep(benchmark::State& state)
{
    state.counters["time_per_step"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The update runs once a frame.
    state.counters["of_frame"] = bench::ShareOf(state, bench::FRAME_MS);
}

// One update in which every fade steps once; nothing to repaint.
void BM_FadeSteps(benchmark::State& state)
{
    FadeScene scene(static_cast<int>(state.range(0)), Screen::Off);
    for (auto _ : state)
        scene.Update();
    ReportPerStep(state);
}
BENCHMARK(BM_FadeSteps)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One whole update: every fade steps and invalidates its node, then the dirty areas are merged
// and repainted into the back buffer.
void BM_FadeUpdateWithRepaint(benchmark::State& state)
{
    FadeScene scene(static_cast<int>(state.range(0)), Screen::On);
    for (auto _ : state)
        scene.Update();
    ReportPerStep(state);
}
BENCHMARK(BM_FadeUpdateWithRepaint)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
