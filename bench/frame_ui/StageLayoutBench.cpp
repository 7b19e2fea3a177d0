// The stage's layout at 1920 x 1080: the children placed, the table background tiled with its
// halo and corners, the title strip, borders and splitter drawn again. It runs on every resize of
// the game window.
#include "engine/core/EngineTimer.h"
#include "engine/core/GameCore.h"
#include "engine/core/GdiPaintModule.h"
#include "engine/core/ImageRecord.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/Container.h"
#include "engine/objects/ObjectModule.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/media/HostWindow.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace
{

using namespace engine;

constexpr i32 SCREEN_W = 1920;
constexpr i32 SCREEN_H = 1080;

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

    StageScene()
    {
        host::SetWorkArea({0, 0, SCREEN_W, SCREEN_H});
        static_cast<void>(
            core.LoadModule(std::make_unique<ResourceModule>(), ModuleStart::Active, ModuleGuard::Guarded));
        static_cast<void>(
            core.LoadModule(std::make_unique<ObjectModule>(), ModuleStart::Active, ModuleGuard::Unguarded));
        static_cast<void>(
            core.LoadModule(std::make_unique<GdiPaintModule>(), ModuleStart::Active, ModuleGuard::Guarded));
        pObjects = static_cast<ObjectModule*>(core.FindModule(MODULE_ID_OBJECT));
        pObjects->SetViewCentre(SCREEN_W / 2, SCREEN_H / 2);
        pObjects->SetScreenSize(SCREEN_W, SCREEN_H);
        auto* pPaint = static_cast<GdiPaintModule*>(core.FindModule(MODULE_ID_PAINT));
        pPaint->CreateSurface(SCREEN_W, SCREEN_H);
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

// Layout alone; the repaint it asks for is done outside the measured time.
void BM_StageLayout(benchmark::State& state)
{
    StageScene scene;
    for (auto _ : state)
    {
        scene.pStage->Layout();
        state.PauseTiming();
        scene.nNow += 20;
        scene.core.RunFrame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StageLayout)->Unit(benchmark::kMillisecond);

// Layout followed by the engine frame that repaints the whole screen, as after a resize.
void BM_StageLayoutAndRepaint(benchmark::State& state)
{
    StageScene scene;
    for (auto _ : state)
    {
        scene.pStage->Layout();
        scene.nNow += 20;
        scene.core.RunFrame();
    }
}
BENCHMARK(BM_StageLayoutAndRepaint)->Unit(benchmark::kMillisecond);

} // namespace
