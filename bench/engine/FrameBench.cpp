#include "engine/core/GameCore.h"
#include "engine/core/GdiPaintModule.h"
#include "engine/core/ImageRecord.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/ObjectModule.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{

using namespace engine;

// An engine without a window: a 1024 x 768 screen of 200 pictures of 64 x 64 pixels.
struct Scene
{
    GameCore core;
    ObjectModule* pObjects = nullptr;
    GdiPaintModule* pPaint = nullptr;
    std::vector<ImagePrimitive*> images;

    Scene()
    {
        core.Init(nullptr);
        static_cast<void>(
            core.LoadModule(std::make_unique<ResourceModule>(), ModuleStart::Active, ModuleGuard::Guarded));
        static_cast<void>(
            core.LoadModule(std::make_unique<ObjectModule>(), ModuleStart::Active, ModuleGuard::Unguarded));
        static_cast<void>(
            core.LoadModule(std::make_unique<GdiPaintModule>(), ModuleStart::Active, ModuleGuard::Guarded));
        pObjects = static_cast<ObjectModule*>(core.FindModule(MODULE_ID_OBJECT));
        pPaint = static_cast<GdiPaintModule*>(core.FindModule(MODULE_ID_PAINT));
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
        for (u32 i = 0; i < image.size; ++i)
            image.pixels[i] = static_cast<u8>(i * 7);
        pPaint->AddImageByName(image, "bench");
        ResourceRecord record;
        pPaint->GetResourceRecord(record, "bench", 0);
        EngineNode* pRoot = pObjects->AddObject(std::make_unique<EngineNode>(), nullptr);
        for (int i = 0; i < 200; ++i)
        {
            ImagePrimitive* pImage = pObjects->CreateImage(&record, pRoot);
            pImage->MoveTo(32 + (i % 20) * 50, 32 + (i / 20) * 70);
            pImage->Show();
            pImage->Invalidate();
            images.push_back(pImage);
        }
        pObjects->Repaint();
    }
};

void BM_FullRedraw(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        scene.pObjects->InvalidateScreen();
        scene.pObjects->Repaint();
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

void BM_SmallDirtyRect(benchmark::State& state)
{
    Scene scene;
    int n = 0;
    for (auto _ : state)
    {
        scene.images[57]->MoveBy((n++ & 1) != 0 ? 1 : -1, 0);
        scene.images[57]->Invalidate();
        scene.pObjects->Repaint();
    }
}
BENCHMARK(BM_SmallDirtyRect)->Unit(benchmark::kMicrosecond);

} // namespace
