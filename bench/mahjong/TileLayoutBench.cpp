// A dealt table's 168 tile sprites laid out again and repainted at 1366 x 768, as after a resize
// of the game window or a reconnect: the wall, four hands (one standing face up, three hidden),
// the discard rows, the melds, and a tile in flight.
#include "engine/core/EngineTimer.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/Container.h"
#include "engine/objects/QuarvelWnd.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/Files.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/GameFrameApp.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr i32 SCREEN_W = 1366;
constexpr i32 SCREEN_H = 768;
constexpr i32 TILE_COUNT = 168;
constexpr CMahjongView::TileMetrics METRICS_1366 = {58, 86, 36, 20, 26, 28, 10, 25, 44, 11, 32, 35, 11, 25,
                                                    44, 11, 32, 35, 11, 20, 39, 21, 36, 43, 11, 20, 39, 21};

class StepClock : public engine::EngineTimer
{
public:
    explicit StepClock(i64& nNow) : m_nNow(nNow) {}
    [[nodiscard]] i64 GetTime() override { return m_nNow; }

private:
    i64& m_nNow;
};

// The stage with the game's skins, a mahjong view as its play area and a plain side panel.
class BenchStage : public CGameFrameView
{
public:
    void LoadResources() override
    {
        const std::string folder = std::string(QV_GAME_PROGRAM_FOLDER) + "/skins";
        for (const std::string& name : host::ListFolder(folder))
            if (name.ends_with(".qvr"))
                static_cast<void>(LoadPackageFile(folder + "/" + name));
    }
    void CreateChildren() override
    {
        SetSubSystem(std::make_unique<engine::Container>());
        SetMainGame(std::make_unique<CMahjongView>());
    }
};

class BenchApp : public CGameFrameApp
{
public:
    BenchApp() : CGameFrameApp("vohq", 0, 6, 0) {}
    [[nodiscard]] u32 GetSeatCount() const override { return 4; }
    [[nodiscard]] CGameViewBase* GetGameView() override { return pStage; }

    CGameViewBase* pStage = nullptr;
};

// The sprites of a dealt table: the 108 of the wall, 14 standing in my hand and 13 in each other
// hand (a peng laid down on the left and right), six discards and one tile in flight.
void Deal(const std::vector<CMahjongTile*>& tiles)
{
    std::size_t n = 0;
    const auto next = [&](i32 nState, i32 nSide, i32 nIndex, i32 nCount) -> CMahjongTile&
    {
        CMahjongTile& tile = *tiles[n];
        tile.Reset();
        tile.m_nTileId = static_cast<i32>(n % 136);
        tile.m_nState = nState;
        tile.m_nSide = nSide;
        tile.m_nIndex = nIndex;
        tile.m_nRowCount = nCount;
        tile.m_bShown = 1;
        tile.m_nZOrder = 1000 + static_cast<i32>(n);
        ++n;
        return tile;
    };
    for (i32 nSide = 0; nSide < 4; ++nSide)
        for (i32 i = 0; i < 27; ++i)
            next(CMahjongTile::STATE_WALL, nSide, i, 27);
    for (i32 i = 0; i < 14; ++i)
        next(CMahjongTile::STATE_HAND, CMahjongTile::SIDE_BOTTOM, i, 14).m_bFaceUp = 1;
    for (i32 nSide = 0; nSide < 3; ++nSide)
    {
        for (i32 i = 1; i < 14; ++i)
        {
            CMahjongTile& tile = next(CMahjongTile::STATE_HAND, nSide, i, 14);
            if (nSide != CMahjongTile::SIDE_TOP && i <= 3)
            {
                tile.m_bFaceUp = 1;
                tile.m_bLaidDown = 1;
                tile.m_nIndex = i - 1;
                tile.m_nRowCount = 0;
                tile.m_nMeldSide = CMahjongTile::SIDE_BOTTOM;
            }
        }
    }
    for (i32 i = 0; i < 6; ++i)
        next(CMahjongTile::STATE_DISCARD, i % 4, i / 4, 0).m_bFaceUp = 1;
    next(CMahjongTile::STATE_FLIGHT, CMahjongTile::SIDE_LEFT, 0, 0).m_bFaceUp = 1;
}

class TileTable
{
public:
    TileTable()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        host::SetWorkArea({0, 0, SCREEN_W, SCREEN_H});
        m_pWindow = std::make_unique<engine::CQuarvelWnd>(std::make_unique<StepClock>(m_nNow));
        if (!m_pWindow->Create("bench", 0, {0, 0, SCREEN_W, SCREEN_H}, false))
            return;
        auto pStage = std::make_unique<BenchStage>();
        m_app.pStage = pStage.get();
        m_pWindow->Init(std::move(pStage), std::make_unique<engine::ResourceModule>());
        auto* pView = m_app.pStage->FindChildNamed<CMahjongView>("MainGame");
        if (pView == nullptr)
            return;
        pView->SetTileMetricWords(METRICS_1366);
        for (i32 i = 0; i < TILE_COUNT; ++i)
            if (CMahjongTile* pTile = pView->AddObject(std::make_unique<CMahjongTile>()))
                m_tiles.push_back(pTile);
        if (m_tiles.size() == TILE_COUNT)
            Deal(m_tiles);
        Frame();
    }
    ~TileTable() { host::SetWorkArea({}); }

    [[nodiscard]] bool IsReady() const { return m_tiles.size() == TILE_COUNT; }
    void Relayout()
    {
        for (CMahjongTile* pTile : m_tiles)
            pTile->UpdateLayout();
    }
    // The engine frame that repaints what the layout invalidated.
    void Frame()
    {
        m_nNow += 20;
        m_pWindow->GetCore().RunFrame();
    }

private:
    i64 m_nNow = 0;
    BenchApp m_app;
    std::unique_ptr<engine::CQuarvelWnd> m_pWindow;
    std::vector<CMahjongTile*> m_tiles;
};

// The layout of every sprite alone; the repaint it asks for is done outside the measured time.
void BM_RelayoutDealtTable(benchmark::State& state)
{
    TileTable table;
    if (!table.IsReady())
    {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state)
    {
        table.Relayout();
        state.PauseTiming();
        table.Frame();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * TILE_COUNT);
}
BENCHMARK(BM_RelayoutDealtTable)->Unit(benchmark::kMicrosecond);

// The layout and the engine frame that repaints the table.
void BM_RelayoutAndRepaintDealtTable(benchmark::State& state)
{
    TileTable table;
    if (!table.IsReady())
    {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state)
    {
        table.Relayout();
        table.Frame();
    }
    state.SetItemsProcessed(state.iterations() * TILE_COUNT);
}
BENCHMARK(BM_RelayoutAndRepaintDealtTable)->Unit(benchmark::kMicrosecond);

} // namespace
