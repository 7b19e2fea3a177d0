// A dealt table's 168 tile sprites laid out again and repainted at 1366 x 768, as after a resize
// of the game window or a reconnect: the wall, four hands (one standing face up, three hidden),
// the discard rows, the melds, and a tile in flight. And a table the view dealt itself drawn
// again whole at 1024 x 768, held to a quarter of a 60 Hz frame.
#include "bench/Budgets.h"
#include "engine/core/EngineTimer.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/Container.h"
#include "engine/objects/QuarvelWnd.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/Clock.h"
#include "host/Files.h"
#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/GameFrameApp.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

namespace
{

constexpr i32 TILE_COUNT = 168;
constexpr double QUARTER_FRAME_MS = 4.17;

class StepClock : public engine::EngineTimer
{
public:
    explicit StepClock(i64& nNow) : m_nNow(nNow) {}
    [[nodiscard]] i64 GetTime() override { return m_nNow; }

private:
    i64& m_nNow;
};

// The play area of a game of 108 tiles and 19 hand places, as the variant's.
class GameView : public CMahjongView
{
public:
    [[nodiscard]] i32 GetWallTileCount() const override { return 108; }
    [[nodiscard]] i32 GetHandSlotCount() const override { return 19; }
};

// The stage with the game's skins, the game's play area and a plain side panel.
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
        SetMainGame(std::make_unique<GameView>());
    }
};

class BenchApp : public CMahjongApp
{
public:
    BenchApp() : CMahjongApp("vohq") {}
    [[nodiscard]] u32 GetSeatCount() const override { return 4; }
    [[nodiscard]] CGameViewBase* GetGameView() override { return pStage; }

    CGameViewBase* pStage = nullptr;
};

// The view's sprites placed by hand as a dealt table: the 108 of the wall, 14 standing in my hand
// and 13 in each other hand (a peng laid down on the left and right), six discards and one tile in
// flight.
void Deal(std::span<CMahjongTile* const> tiles)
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

// The hands laid in the rows the view prepared, over the wall it built, as the deal leaves them:
// every place shown, my own row face up with tile ids.
void DealRows(CMahjongView& view)
{
    view.BuildHandRows();
    for (i32 nSeat = 0; nSeat < CMahjongView::SEAT_COUNT; ++nSeat)
    {
        for (i32 i = 1; i < view.GetMaxHandTiles(); ++i)
            if (CMahjongTile* pTile = view.GetHandTile(nSeat, i))
            {
                pTile->m_bShown = 1;
                if (nSeat == CMahjongView::OWN_SEAT)
                {
                    pTile->m_nTileId = (i * 7) % 108;
                    pTile->m_bFaceUp = 1;
                }
            }
        view.RedrawSeatTiles(nSeat);
    }
}

enum class Dealing
{
    // Every sprite of the pool placed by hand (Deal).
    ByHand,
    // The view's own wall with the hand rows dealt into it (DealRows).
    ByTheView
};

class TileTable
{
public:
    TileTable(i32 nWidth, i32 nHeight, Dealing dealing)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        host::SetWorkArea({0, 0, nWidth, nHeight});
        m_pWindow = std::make_unique<engine::CQuarvelWnd>(std::make_unique<StepClock>(m_nNow));
        if (!m_pWindow->Create("bench", 0, {0, 0, nWidth, nHeight}, false))
            return;
        auto pStage = std::make_unique<BenchStage>();
        m_app.pStage = pStage.get();
        m_pWindow->Init(std::move(pStage), std::make_unique<engine::ResourceModule>());
        m_pView = m_app.pStage->FindChildNamed<CMahjongView>("MainGame");
        if (m_pView == nullptr || m_pView->GetFreeTile() == nullptr)
            return;
        m_tiles = m_pView->GetTilePool();
        if (dealing == Dealing::ByHand)
            Deal(m_tiles);
        else
            DealRows(*m_pView);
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
    // The whole screen drawn again.
    void Redraw()
    {
        m_pView->InvalidateScreen();
        Frame();
    }

private:
    i64 m_nNow = 0;
    BenchApp m_app;
    std::unique_ptr<engine::CQuarvelWnd> m_pWindow;
    CMahjongView* m_pView = nullptr;
    std::span<CMahjongTile* const> m_tiles;
};

// The table, or the benchmark skipped with the reason.
bool IsReady(const TileTable& table, benchmark::State& state)
{
    if (!table.IsReady())
        state.SkipWithError("no window");
    return table.IsReady();
}

// The layout of every sprite alone; the repaint it asks for is done outside the measured time.
void BM_RelayoutDealtTable(benchmark::State& state)
{
    TileTable table(1366, 768, Dealing::ByHand);
    if (!IsReady(table, state))
        return;
    for (auto _ : state)
    {
        table.Relayout();
        state.PauseTiming();
        table.Frame();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * TILE_COUNT);
    state.counters["of_quarter_frame"] = bench::ShareOf(state, QUARTER_FRAME_MS);
}
BENCHMARK(BM_RelayoutDealtTable)->Unit(benchmark::kMicrosecond);

// The layout and the engine frame that repaints the table.
void BM_RelayoutAndRepaintDealtTable(benchmark::State& state)
{
    TileTable table(1366, 768, Dealing::ByHand);
    if (!IsReady(table, state))
        return;
    for (auto _ : state)
    {
        table.Relayout();
        table.Frame();
    }
    state.SetItemsProcessed(state.iterations() * TILE_COUNT);
    state.counters["of_quarter_frame"] = bench::ShareOf(state, QUARTER_FRAME_MS);
}
BENCHMARK(BM_RelayoutAndRepaintDealtTable)->Unit(benchmark::kMicrosecond);

// The whole screen of a table the view dealt drawn again, as when the window is shown again.
void BM_FullRedrawOfADealtTable(benchmark::State& state)
{
    TileTable table(1024, 768, Dealing::ByTheView);
    if (!IsReady(table, state))
        return;
    i64 nTicks = 0;
    for (auto _ : state)
    {
        const i64 nStart = host::GetPerformanceCounter();
        table.Redraw();
        nTicks += host::GetPerformanceCounter() - nStart;
    }
    const double fMs = static_cast<double>(nTicks) * 1000.0 /
                       static_cast<double>(host::GetPerformanceFrequency()) /
                       static_cast<double>(state.iterations());
    state.counters["ms_per_redraw"] = fMs;
    state.counters["of_quarter_frame"] = fMs / QUARTER_FRAME_MS;
}
BENCHMARK(BM_FullRedrawOfADealtTable)->Unit(benchmark::kMillisecond);

} // namespace
