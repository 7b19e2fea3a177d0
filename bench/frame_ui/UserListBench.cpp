/*
 * Times a refresh of the user list in the side panel, with the table's seats and onlooker places
 * all filled. UserListTable creates the window and stage, writes the seat and onlooker records
 * straight into the app, and only then builds the bar. RunRefreshes lets a callable alter those
 * records while the timer is paused, then times Refresh alone. One benchmark leaves the records as
 * they are and the other changes all of them, which separates the cost of checking rows from that
 * of drawing them.
 */
#include "bench/Budgets.h"
#include "engine/core/ResourceModule.h"
#include "engine/core/TextRenderer.h"
#include "engine/objects/Container.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/QuarvelWnd.h"
#include "frame_ui/panel/UserListBar.h"
#include "frame_ui/panel/UserListBlock.h"
#include "host/Files.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/RecordFields.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <tuple>

namespace
{

constexpr u32 SEATS = 4;

class BenchStage : public CGameViewBase
{
public:
    void SetSidePanel(engine::EngineObject* pPanel) { SetSidePanelObject(pPanel); }
    // Builds the name from both numbers: character 3 at size type 1 gives "Character3Type1".
    std::string GetCharacterImageName(i32 nCharacterId, i32 nSizeType) override
    {
        return "Character" + std::to_string(nCharacterId) + "Type" + std::to_string(nSizeType);
    }
};

class BenchApp : public CGameFrameApp
{
public:
    BenchApp() : CGameFrameApp("vohq", 21376, 6, 0) { SetStandAloneFlag(engine::Toggle::On); }
    [[nodiscard]] u32 GetSeatCount() const override { return SEATS; }
    [[nodiscard]] CGameViewBase* GetGameView() override { return pStage; }

    // Not owned; the stage belongs to the window once Init has taken it. It is null until
    // UserListTable sets it.
    CGameViewBase* pStage = nullptr;
};

// Derives the varying fields from the user id, so rows differ in a repeatable way: id 100 gets
// character 0, silver 13700 and score 60.
void FillPlayer(PlayerRecord& record, u32 nUserId, i32 nChair, bool bOnlooker)
{
    record.nUserId = nUserId;
    record.nChair = static_cast<u32>(nChair);
    record.nLookOn = bOnlooker ? 1 : 0;
    record.nCharacterId = nUserId % 4;
    record.nSilver = static_cast<i32>(nUserId) * 137;
    record.nScore = static_cast<i32>(nUserId) - 40;
    SetTextField(record.szNickname, "玩家" + std::to_string(nUserId));
    SetTextField(record.szLevelName, "新手");
}

// A four-chair table, full, and every onlooker place taken (the frame keeps 64), in the list of
// the silver rooms' columns: what each enter and leave at the table redraws.
class UserListTable
{
public:
    UserListTable()
    {
        // On failure the constructor stops with m_pBar still null, and RunRefreshes skips the
        // benchmark instead of using a half-built table.
        if (!m_window.Create("bench", 0, {0, 0, 800, 600}, false))
            return;
        auto pStage = std::make_unique<BenchStage>();
        BenchStage* pStageRaw = pStage.get();
        // The app gets its stage pointer before Init, so GetGameView already answers while the
        // window sets the stage up.
        m_app.pStage = pStageRaw;
        m_window.Init(std::move(pStage), std::make_unique<engine::ResourceModule>());
        const std::string folder = QV_GAME_PROGRAM_FOLDER;
        for (const char* pSub : {"/skins", "/res"})
            for (const std::string& name : host::ListFolder(folder + pSub))
                if (name.ends_with(".qvr"))
                    (void)pStageRaw->LoadPackageFile(folder + pSub + "/" + name);

        auto* pPanel = pStageRaw->AddObject(std::make_unique<engine::EngineObject>());
        pPanel->SetName(FRAME_NAME_SIDE_PANEL);
        pStageRaw->SetSidePanel(pPanel);
        // Seated players take ids 100 to 103 and onlookers start at 1000, so no id occurs twice.
        for (i32 nChair = 0; nChair < static_cast<i32>(SEATS); ++nChair)
            FillPlayer(*m_app.GetSeatRecord(nChair), 100 + static_cast<u32>(nChair), nChair, false);
        // The chair is i % 4, which spreads the onlookers evenly: onlookers 0, 4 and 8 all watch
        // chair 0.
        for (i32 i = 0; i < static_cast<i32>(MAX_ONLOOKERS); ++i)
            FillPlayer(*m_app.GetOnlookerRecord(i), 1000 + static_cast<u32>(i), i % 4, true);

        m_pBar = pPanel->AddObject(std::make_unique<CUserListBar>());
        // Each tuple is column kind, width and title. The columns are added in this order, not by
        // kind number, and their widths total 498, more than the 282 the bar is given below.
        for (const auto& [nKind, nWidth, pTitle] :
             {std::tuple{0u, 138, "用户名"}, std::tuple{2u, 60, "银子"}, std::tuple{1u, 60, "积分"},
              std::tuple{4u, 80, "财富等级"}, std::tuple{3u, 80, "级别"}, std::tuple{5u, 80, "旁观对象"}})
            (void)m_pBar->AddColumnEx(nKind, nWidth, pTitle, 0, 0, 0);
        m_pBar->SetSize(282, 200);
        m_pBar->MoveTo(600, 400);
        // Comes last, once the records, columns and size are in place, and outside the timed loop.
        m_pBar->Build();
    }

    [[nodiscard]] CUserListBar* Bar() const { return m_pBar; }
    // Every person's silver moves, so that every row shows something new.
    void ChangeEveryone(i32 nStep)
    {
        for (i32 nChair = 0; nChair < static_cast<i32>(SEATS); ++nChair)
            m_app.GetSeatRecord(nChair)->nSilver += nStep;
        for (i32 i = 0; i < static_cast<i32>(MAX_ONLOOKERS); ++i)
            m_app.GetOnlookerRecord(i)->nSilver += nStep;
    }

private:
    BenchApp m_app;
    // Destroyed before m_app, which is declared above it, so the app outlives the window and its
    // stage.
    engine::CQuarvelWnd m_window;
    CUserListBar* m_pBar = nullptr;
};

// The refresh's CPU time as a share of the millisecond an input reaction may take, and the
// characters it loaded from the fonts.
template <typename TBetween>
void RunRefreshes(benchmark::State& state, TBetween between)
{
    // Built anew on each call, so one benchmark's changes to the records cannot carry over into
    // another.
    UserListTable table;
    CUserListBar* pBar = table.Bar();
    if (pBar == nullptr)
    {
        state.SkipWithError("no window");
        return;
    }
    const engine::TextRenderer& renderer = pBar->GetObjectModule()->GetTextRenderer();
    // Setup may already have loaded glyphs; only loads after this point count towards glyph_loads,
    // averaged over the iterations.
    const u64 nLoadsBefore = renderer.GetGlyphLoadCount();
    i32 nStep = 1;
    for (auto _ : state)
    {
        state.PauseTiming();
        between(table, nStep);
        // The sign flips each pass, so values return to their start every second iteration instead
        // of growing with the iteration count.
        nStep = -nStep;
        state.ResumeTiming();
        pBar->Refresh();
    }
    const double fIterations = static_cast<double>(state.iterations());
    const CUserListBlock* pRows = pBar->GetRowArea();
    // Reports 0 rows if the bar has no row area, so a list that was not built shows up in the
    // results.
    state.counters["rows"] = pRows != nullptr ? pRows->GetRowCount() : 0;
    state.counters["glyph_loads"] =
        static_cast<double>(renderer.GetGlyphLoadCount() - nLoadsBefore) / fIterations;
    state.counters["of_1ms"] = bench::ShareOf(state, bench::INPUT_REACTION_MS);
}

// Someone came or went and the list is refreshed: the others' rows are as they were.
void BM_UserListRefresh(benchmark::State& state)
{
    RunRefreshes(state, [](UserListTable&, i32) {});
}
BENCHMARK(BM_UserListRefresh)->Unit(benchmark::kMillisecond);

// Every row shows a new silver: each of the 68 rows is drawn again.
void BM_UserListRefreshEveryRowChanged(benchmark::State& state)
{
    RunRefreshes(state, [](UserListTable& table, i32 nStep) { table.ChangeEveryone(nStep); });
}
BENCHMARK(BM_UserListRefreshEveryRowChanged)->Unit(benchmark::kMillisecond);

} // namespace
