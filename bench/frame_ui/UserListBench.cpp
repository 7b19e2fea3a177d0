#include "engine/core/ResourceModule.h"
#include "engine/objects/Container.h"
#include "engine/objects/QuarvelWnd.h"
#include "frame_ui/panel/UserListBar.h"
#include "frame_ui/panel/UserListBlock.h"
#include "host/Clock.h"
#include "host/Files.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/RecordFields.h"

#include <benchmark/benchmark.h>
#include <cstdio>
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

    CGameViewBase* pStage = nullptr;
};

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
void BM_UserListRefresh(benchmark::State& state)
{
    BenchApp app;
    engine::CQuarvelWnd window;
    if (!window.Create("bench", 0, {0, 0, 800, 600}, false))
    {
        state.SkipWithError("no window");
        return;
    }
    auto pStage = std::make_unique<BenchStage>();
    BenchStage* pStageRaw = pStage.get();
    app.pStage = pStageRaw;
    window.Init(std::move(pStage), std::make_unique<engine::ResourceModule>());
    const std::string folder = QV_GAME_PROGRAM_FOLDER;
    for (const char* pSub : {"/skins", "/res"})
        for (const std::string& name : host::ListFolder(folder + pSub))
            if (name.ends_with(".qvr"))
                (void)pStageRaw->LoadPackageFile(folder + pSub + "/" + name);

    auto* pPanel = pStageRaw->AddObject(std::make_unique<engine::EngineObject>());
    pPanel->SetName(FRAME_NAME_SIDE_PANEL);
    pStageRaw->SetSidePanel(pPanel);
    for (i32 nChair = 0; nChair < static_cast<i32>(SEATS); ++nChair)
        FillPlayer(*app.GetSeatRecord(nChair), 100 + static_cast<u32>(nChair), nChair, false);
    for (i32 i = 0; i < static_cast<i32>(MAX_ONLOOKERS); ++i)
        FillPlayer(*app.GetOnlookerRecord(i), 1000 + static_cast<u32>(i), i % 4, true);

    auto* pBar = pPanel->AddObject(std::make_unique<CUserListBar>());
    for (const auto& [nKind, nWidth, pTitle] :
         {std::tuple{0u, 138, "用户名"}, std::tuple{2u, 60, "银子"}, std::tuple{1u, 60, "积分"},
          std::tuple{4u, 80, "财富等级"}, std::tuple{3u, 80, "级别"}, std::tuple{5u, 80, "旁观对象"}})
        (void)pBar->AddColumnEx(nKind, nWidth, pTitle, 0, 0, 0);
    pBar->SetSize(282, 200);
    pBar->MoveTo(600, 400);
    pBar->Build();

    i64 nTicks = 0;
    for (auto _ : state)
    {
        const i64 nStart = host::GetPerformanceCounter();
        pBar->Refresh();
        nTicks += host::GetPerformanceCounter() - nStart;
    }
    const double fMs =
        1000.0 * static_cast<double>(nTicks) / static_cast<double>(host::GetPerformanceFrequency());
    state.counters["rows"] = pBar->GetRowArea() != nullptr ? pBar->GetRowArea()->GetRowCount() : 0;
    state.counters["ms_per_refresh"] = fMs / static_cast<double>(state.iterations());
    std::printf("user list refresh: %.3f ms per refresh\n", fMs / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UserListRefresh)->Unit(benchmark::kMillisecond);

} // namespace
