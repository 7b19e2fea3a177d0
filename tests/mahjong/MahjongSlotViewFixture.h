#pragma once

#include "engine/core/Rect.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/mahjong/SlotRecordingMahjongView.h"
#include "tests/support/mahjong/StandInMahjongApp.h"
#include "tests/support/stage/StageFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <span>

// The screen stage with the game's skins and the stand-in game's application, whose play area
// ("MainGame") is a mahjong view that records the slots its tables reach; the test seats the
// user and may set the seat count before the view is made.
class MahjongSlotViewFixture : public StageFixtureOf<StandInMahjongApp>
{
protected:
    static constexpr u32 ME = 501;
    static constexpr engine::Rect PLAY_AREA{0, 0, 560, 600};

    // The view made (its creation runs as it is registered), named and given the play area.
    void StartView(i32 nChair = 0, engine::Toggle lookOn = engine::Toggle::Off)
    {
        app.SitAt(ME, nChair, lookOn);
        ScreenStage& stage = StartScreen();
        if (engine::EngineNode* pOld = stage.FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        auto pView = std::make_unique<SlotRecordingMahjongView>();
        pView->SetName(FRAME_NAME_MAIN_GAME);
        m_pView = AddScreen(std::move(pView));
        ASSERT_NE(m_pView, nullptr);
        stage.SetMainGame(m_pView);
        app.pMainGame = m_pView;
        m_pView->SetRect(PLAY_AREA);
        Pass();
    }

    // The event to the view, as the engine hands it over; answers the view's answer.
    int Send(u32 nCode, std::uintptr_t p1 = 0, std::uintptr_t p2 = 0)
    {
        return m_pView->OnEvent(engine::MakeEngineEvent(m_pView->GetId(), nCode, p1, p2));
    }
    // The lines the slots wrote since the last call.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(m_pView->calls);
        return calls;
    }

    [[nodiscard]] SlotRecordingMahjongView& View() { return *m_pView; }
    [[nodiscard]] std::span<u32> State() { return app.gameData.GetGameState(); }

private:
    SlotRecordingMahjongView* m_pView = nullptr; // owned by the object module
};
