/*
 * Times how long the match list takes to rebuild its rows after the ranking behind it has changed.
 * MatchListTable builds a hidden window, a stage and a filled ranking, then adds the bar to the
 * side panel. The benchmarks differ only in the callable they hand to RunRebuilds: it edits the
 * app's ranking in place while the timer is paused, and the timed RebuildRows follows. Each edit
 * is undone by the next one, so the data swings between two states however many iterations run.
 */
#include "bench/Budgets.h"
#include "engine/core/ResourceModule.h"
#include "engine/core/TextRenderer.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/QuarvelWnd.h"
#include "frame_ui/match/MatchList.h"
#include "frame_ui/match/MatchListBar.h"
#include "host/Files.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/RecordFields.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

constexpr i32 MY_USER_ID = 1000;
constexpr u32 SEATS = 4;

class BenchStage : public CGameViewBase
{
public:
    void SetSidePanel(engine::EngineObject* pPanel) { SetSidePanelObject(pPanel); }
};

class BenchApp : public CGameFrameApp
{
public:
    BenchApp() : CGameFrameApp("vohq", 21376, 6, 0) { SetStandAloneFlag(engine::Toggle::On); }
    [[nodiscard]] u32 GetSeatCount() const override { return SEATS; }
    [[nodiscard]] CGameViewBase* GetGameView() override { return pStage; }

    // Borrowed: the window takes ownership of the stage in Init. It stays null until
    // MatchListTable sets it.
    CGameViewBase* pStage = nullptr;
};

// A match of the most entrants the ranking holds, 100, ranked with a promotion zone, me first:
// what each match list notification redraws.
class MatchListTable
{
public:
    MatchListTable()
    {
        // The final 0 keeps a driver already chosen in the environment. Both variables have to be
        // set before Create, because SDL reads them when its subsystems start.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // A failure here leaves m_pBar null, which RunRebuilds reports as a skipped benchmark.
        if (!m_window.Create("bench", 0, {0, 0, 800, 600}, false))
            return;
        auto pStage = std::make_unique<BenchStage>();
        // Taken before the move below, which leaves pStage empty while the rest of the constructor
        // still needs the stage.
        BenchStage* pStageRaw = pStage.get();
        m_app.pStage = pStageRaw;
        m_window.Init(std::move(pStage), std::make_unique<engine::ResourceModule>());
        const std::string folder = QV_GAME_PROGRAM_FOLDER;
        for (const char* pSub : {"/skins", "/res"})
            for (const std::string& name : host::ListFolder(folder + pSub))
                if (name.ends_with(".qvr"))
                    static_cast<void>(pStageRaw->LoadPackageFile(folder + pSub + "/" + name));

        auto* pPanel = pStageRaw->AddObject(std::make_unique<engine::EngineObject>());
        pPanel->SetName(FRAME_NAME_SIDE_PANEL);
        pStageRaw->SetSidePanel(pPanel);
        m_app.GetCommandLineFields().nUserId = MY_USER_ID;
        MatchRanking& ranking = m_app.GetMatchRanking();
        for (u32 i = 0; i < MATCH_RANKING_CAPACITY; ++i)
        {
            MatchRankingEntry& entry = ranking.entries[i];
            entry.nUserId = MY_USER_ID + i;
            // Scores fall by 37 a place, from 5000 for entry 0 to 1337 for entry 99, so they agree
            // with nRank and the unsigned subtraction never wraps.
            entry.nValue1 = 5000 - 37 * i;
            entry.nRank = i + 1;
            SetTextField(entry.szNickname, "玩家" + std::to_string(entry.nUserId));
        }
        ranking.head.nCount = MATCH_RANKING_CAPACITY;
        ranking.head.nPromoted = 16;
        ranking.head.nPromotionZone = 1;
        ranking.head.nRemaining = MATCH_RANKING_CAPACITY;

        m_pBar = pPanel->AddObject(std::make_unique<CMatchListBar>());
        m_pBar->MoveTo(141, 300);
        m_pBar->Resize(282, 400);
        m_pBar->Layout();
        // This first build is untimed, so the loop starts with a list that has already been built
        // once.
        m_pBar->RebuildRows();
    }

    [[nodiscard]] CMatchListBar* Bar() const { return m_pBar; }
    [[nodiscard]] MatchRanking& Ranking() { return m_app.GetMatchRanking(); }

private:
    BenchApp m_app;
    // Declared after m_app and therefore destroyed before it, so the app is still alive while the
    // window is torn down.
    engine::CQuarvelWnd m_window;
    CMatchListBar* m_pBar = nullptr;
};

// The rebuild's CPU time as a share of the millisecond an input reaction may take, and the
// characters it loaded from the fonts.
template <typename TBetween>
void RunRebuilds(benchmark::State& state, TBetween between)
{
    MatchListTable table;
    CMatchListBar* pBar = table.Bar();
    if (pBar == nullptr || pBar->GetList() == nullptr)
    {
        state.SkipWithError("no window");
        return;
    }
    const engine::TextRenderer& renderer = pBar->GetObjectModule()->GetTextRenderer();
    // Glyphs loaded during setup are subtracted through this baseline; the counter then gives the
    // average loads per timed rebuild.
    const u64 nLoadsBefore = renderer.GetGlyphLoadCount();
    i32 nStep = 1;
    for (auto _ : state)
    {
        state.PauseTiming();
        between(table.Ranking(), nStep);
        // Alternates between 1 and -1, so every second edit cancels the one before and the scores
        // do not drift.
        nStep = -nStep;
        state.ResumeTiming();
        pBar->RebuildRows();
    }
    const double fIterations = static_cast<double>(state.iterations());
    state.counters["rows"] = static_cast<double>(pBar->GetList()->GetBlocks().size());
    state.counters["glyph_loads"] =
        static_cast<double>(renderer.GetGlyphLoadCount() - nLoadsBefore) / fIterations;
    state.counters["of_1ms"] = bench::ShareOf(state, bench::INPUT_REACTION_MS);
}

// A notification that changed nothing a row shows (another table's game ended).
void BM_MatchListRebuildUnchanged(benchmark::State& state)
{
    RunRebuilds(state, [](MatchRanking&, i32) {});
}
BENCHMARK(BM_MatchListRebuildUnchanged)->Unit(benchmark::kMillisecond);

// One table's game ended: its four players' scores moved, and two of them traded places.
void BM_MatchListRebuildOneTableChanged(benchmark::State& state)
{
    RunRebuilds(state,
                [](MatchRanking& ranking, i32 nStep)
                {
                    // Entry 40 goes from 3520 to 3532 and back. On the way down, -12 converted to
                    // u32 wraps, and the wrapping addition takes off exactly 12.
                    for (u32 i = 40; i < 44; ++i)
                        ranking.entries[i].nValue1 += static_cast<u32>(nStep * 12);
                    // Whole entries trade places, nRank included: after the first pass index 41
                    // holds the entry with nRank 43. The next pass swaps them back.
                    std::swap(ranking.entries[41], ranking.entries[42]);
                });
}
BENCHMARK(BM_MatchListRebuildOneTableChanged)->Unit(benchmark::kMillisecond);

// Every score moved: each of the 100 rows is drawn again.
void BM_MatchListRebuildEveryRowChanged(benchmark::State& state)
{
    RunRebuilds(state,
                [](MatchRanking& ranking, i32 nStep)
                {
                    for (MatchRankingEntry& entry : ranking.entries)
                        entry.nValue1 += static_cast<u32>(nStep);
                });
}
BENCHMARK(BM_MatchListRebuildEveryRowChanged)->Unit(benchmark::kMillisecond);

} // namespace
