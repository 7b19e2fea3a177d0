/*
 * Times the redraw of a screen of 200 translucent pictures, first with the whole screen
 * invalidated, then with a single picture moved by one pixel. Both benchmarks build a Scene, whose
 * constructor loads the modules and repaints once, and hand TimeFrames the step to repeat.
 * TimeFrames reads the clock around each step and reports that as manual time, while the paint
 * module sums the time of its own commits, so the two totals give the commit's share.
 */
#include "bench/Budgets.h"
#include "engine/core/GameCore.h"
#include "engine/core/GdiPaintModule.h"
#include "engine/core/ImageRecord.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/ObjectModule.h"
#include "host/Clock.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{

using namespace engine;

double SecondsSince(i64 start)
{
    return static_cast<double>(host::GetPerformanceCounter() - start) /
           static_cast<double>(host::GetPerformanceFrequency());
}

// The paint module with the time its commits take.
class TimedPaintModule : public GdiPaintModule
{
public:
    // Adds to a running sum and never clears it; TimeFrames sets the sum to zero before its loop.
    void CommitSurface() override
    {
        const i64 start = host::GetPerformanceCounter();
        GdiPaintModule::CommitSurface();
        m_fCommitSeconds += SecondsSince(start);
    }

    double m_fCommitSeconds = 0.0;
};

// An engine without a window: a 1024 x 768 screen of 200 pictures of 64 x 64 pixels.
struct Scene
{
    GameCore core;
    ObjectModule* pObjects = nullptr;
    TimedPaintModule* pPaint = nullptr;
    std::vector<ImagePrimitive*> images;

    Scene()
    {
        core.Init(nullptr);
        static_cast<void>(
            core.LoadModule(std::make_unique<ResourceModule>(), ModuleStart::Active, ModuleGuard::Guarded));
        static_cast<void>(
            core.LoadModule(std::make_unique<ObjectModule>(), ModuleStart::Active, ModuleGuard::Unguarded));
        static_cast<void>(
            core.LoadModule(std::make_unique<TimedPaintModule>(), ModuleStart::Active, ModuleGuard::Guarded));
        pObjects = static_cast<ObjectModule*>(core.FindModule(MODULE_ID_OBJECT));
        // The cast holds because the paint module loaded above is a TimedPaintModule; the core
        // took it as a unique_ptr, so this pointer is borrowed.
        pPaint = static_cast<TimedPaintModule*>(core.FindModule(MODULE_ID_PAINT));
        pPaint->CreateSurface(1024, 768);
        pObjects->SetViewCentre(512, 384);
        pObjects->SetScreenSize(1024, 768);
        ImageRecord image;
        image.width = 64;
        image.height = 64;
        image.frameCount = 1;
        image.flags = IMG_ALPHA;
        image.size = 64 * 64 * 4;
        image.pixels = std::make_unique<u8[]>(image.size);
        // Alpha bytes sit at offset 3 of each pixel and run 21, 49, 77 and so on, never 0 or 255,
        // so no pixel can be skipped or simply copied.
        for (u32 i = 0; i < image.size; ++i)
            image.pixels[i] = static_cast<u8>(i * 7);
        pPaint->AddImageByName(image, "bench");
        ResourceRecord record;
        pPaint->GetResourceRecord(record, "bench", 0);
        EngineNode* pRoot = pObjects->AddObject(std::make_unique<EngineNode>(), nullptr);
        for (int i = 0; i < 200; ++i)
        {
            ImagePrimitive* pImage = pObjects->CreateImage(&record, pRoot);
            // 20 columns by 10 rows: a step of 50 makes neighbours in a row overlap by 14 pixels,
            // a step of 70 leaves 6 between rows.
            pImage->MoveTo(32 + (i % 20) * 50, 32 + (i / 20) * 70);
            pImage->Show();
            pImage->Invalidate();
            images.push_back(pImage);
        }
        // Draws the new pictures here, outside the timed loop.
        pObjects->Repaint();
    }
};

// Each frame's time, and the share of it that went into committing the finished frame
// to the back buffer.
template <class Step>
void TimeFrames(benchmark::State& state, Scene& scene, Step step)
{
    // Drops what the scene's first repaint added.
    scene.pPaint->m_fCommitSeconds = 0.0;
    double fFrameSeconds = 0.0;
    for (auto _ : state)
    {
        const i64 start = host::GetPerformanceCounter();
        step();
        const double fSeconds = SecondsSince(start);
        fFrameSeconds += fSeconds;
        state.SetIterationTime(fSeconds);
    }
    state.counters["commit_share"] = scene.pPaint->m_fCommitSeconds / fFrameSeconds;
    state.counters["of_frame"] = bench::ShareOf(state, bench::FRAME_MS);
}

void BM_FullRedraw(benchmark::State& state)
{
    Scene scene;
    TimeFrames(state, scene,
               [&scene]
               {
                   scene.pObjects->InvalidateScreen();
                   scene.pObjects->Repaint();
               });
}
BENCHMARK(BM_FullRedraw)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SmallDirtyRect(benchmark::State& state)
{
    Scene scene;
    int n = 0;
    TimeFrames(state, scene,
               [&scene, &n]
               {
                   // Picture 57 starts at (882, 172) and alternates between x 881 and 882, so it
                   // never drifts.
                   scene.images[57]->MoveBy((n++ & 1) != 0 ? 1 : -1, 0);
                   scene.images[57]->Invalidate();
                   scene.pObjects->Repaint();
               });
}
BENCHMARK(BM_SmallDirtyRect)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
