#pragma once

#include "engine/core/GameCore.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/ObjectModule.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/MainGameView.h"
#include "fuzz/FrameFuzzApp.h"
#include "host/Types.h"
#include "tests/support/engine/DiscardingPaintModule.h"

#include <cstdlib>
#include <memory>

// The frame's stage with its real children, the side panel ("SubSystem") and the play-area base
// ("MainGame"), so that what a notification asks of the screens runs as it would at the table.
// The skins are not loaded: every picture is missing, which the screens must stand.
class FuzzStage : public CGameFrameView
{
public:
    void CreateChildren() override
    {
        SetSubSystem(std::make_unique<CSidePanel>());
        SetSidePanelWidth(GetDefaultSidePanelWidth());
        SetSidePanelSpace(GetDefaultSidePanelWidth());
        SetMainGame(std::make_unique<CMainGameView>());
    }
};

// One engine for the whole run, without a window: the object module with a paint module that
// only gives the frames back, on a clock of the run's own.
class FuzzStageEngine
{
public:
    static constexpr i32 SCREEN_WIDTH = 1024;
    static constexpr i32 SCREEN_HEIGHT = 768;

    static FuzzStageEngine& Get()
    {
        static FuzzStageEngine* s_pEngine = new FuzzStageEngine();
        return *s_pEngine;
    }

    // A new stage, made and laid out over the screen.
    [[nodiscard]] CGameFrameView& MakeStage()
    {
        auto* pStage =
            static_cast<CGameFrameView*>(m_pObjects->AddObject(std::make_unique<FuzzStage>(), nullptr));
        if (pStage == nullptr)
            std::abort();
        pStage->SetRect({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
        return *pStage;
    }

    // Enough updates for the posted events, actions and deferred removals to run.
    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            m_core.TickModule(*m_pObjects, m_nNow += 1000);
    }

    // The stage goes with every object the screens made under it.
    void RemoveStage(CGameFrameView& stage)
    {
        Settle();
        m_pObjects->RemoveObject(stage.GetId());
        Settle();
    }

    [[nodiscard]] engine::ObjectModule& GetObjects() { return *m_pObjects; }

private:
    FuzzStageEngine()
    {
        static_cast<void>(m_core.LoadModule(std::make_unique<engine::ResourceModule>(),
                                            engine::ModuleStart::Active, engine::ModuleGuard::Unguarded));
        static_cast<void>(m_core.LoadModule(std::make_unique<engine::ObjectModule>(),
                                            engine::ModuleStart::Active, engine::ModuleGuard::Unguarded));
        static_cast<void>(m_core.LoadModule(std::make_unique<engine::test::DiscardingPaintModule>(),
                                            engine::ModuleStart::Active, engine::ModuleGuard::Unguarded));
        m_pObjects = static_cast<engine::ObjectModule*>(m_core.FindModule(engine::MODULE_ID_OBJECT));
        m_pObjects->SetViewCentre(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
        m_pObjects->SetScreenSize(SCREEN_WIDTH, SCREEN_HEIGHT);
    }

    engine::GameCore m_core;
    engine::ObjectModule* m_pObjects = nullptr;
    u32 m_nNow = 0;
};

// The stages of one application that a target keeps from one input to the next, one for each
// kind of table its selector makes (the screens are made for the room they open in): making a
// stage costs far more than an input does. Each is opened as the table screen opens, and made
// anew after MAX_USES inputs, so that what its screens keep (boxes nobody answers, chat lines)
// stays bounded.
class FuzzStageCache
{
public:
    static constexpr u32 MAX_USES = 256;
    static constexpr u32 KINDS = 16;

    // The application's view from now on: the stage of the kind, made for the application as it
    // is when it is missing.
    CGameFrameView& Use(FuzzFrameApp& app, u8 nKind)
    {
        Entry& entry = m_entries[nKind % KINDS];
        if (entry.pStage != nullptr && ++entry.nUses > MAX_USES)
        {
            FuzzStageEngine::Get().RemoveStage(*entry.pStage);
            entry.pStage = nullptr;
        }
        if (entry.pStage == nullptr)
        {
            entry.pStage = &FuzzStageEngine::Get().MakeStage();
            entry.nUses = 0;
            app.SetGameView(entry.pStage);
            entry.pStage->Start();
        }
        app.SetGameView(entry.pStage);
        return *entry.pStage;
    }

private:
    struct Entry
    {
        CGameFrameView* pStage = nullptr; // owned by the object module
        u32 nUses = 0;
    };

    Entry m_entries[KINDS];
};

// The font library keeps what it matched in caches the leak checker cannot follow.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
