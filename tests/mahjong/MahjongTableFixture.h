#pragma once

#include "engine/core/Rect.h"
#include "frame_ui/stage/SplitterBar.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/stage/StageFixture.h"

#include <gtest/gtest.h>
#include <memory>

// The columns of the view's tile metrics the tests lay tiles out with: the small screens' and
// the 1024 class's.
inline constexpr CMahjongView::TileMetrics SMALL_METRICS = {50, 72, 36, 20, 26, 28, 10, 20, 36, 10,
                                                            26, 28, 10, 20, 36, 10, 26, 28, 10, 14,
                                                            27, 15, 26, 29, 9,  14, 27, 15};
inline constexpr CMahjongView::TileMetrics METRICS_1024 = {54, 78, 36, 20, 26, 28, 10, 25, 44, 11,
                                                           32, 35, 11, 25, 44, 11, 32, 35, 11, 18,
                                                           34, 18, 32, 36, 10, 18, 34, 18};

inline constexpr CMahjongView::TileMetrics METRICS_1366 = {58, 86, 36, 20, 26, 28, 10, 25, 44, 11,
                                                           32, 35, 11, 25, 44, 11, 32, 35, 11, 20,
                                                           39, 21, 36, 43, 11, 20, 39, 21};

// The screen stage with the game's skins whose play area ("MainGame") is a mahjong view, in a
// window the test sizes; the test sets the play area's rectangle, the side panel's state and the
// view's metrics.
class MahjongTableFixture : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        ScreenStage& stage = StartScreen();
        // The stage's own play area gives up its name to the mahjong view.
        if (engine::EngineNode* pOld = stage.FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        m_pView = AddScreen(std::make_unique<CMahjongView>());
        ASSERT_NE(m_pView, nullptr);
        m_pView->SetName(FRAME_NAME_MAIN_GAME);
        stage.SetMainGame(m_pView);
    }

    // The paint surface S x H, the play area's rectangle and the side panel's state.
    void SetScreen(i32 nScreenWidth, i32 nScreenHeight, const engine::Rect& area, bool bPanelShown = true)
    {
        if (CSplitterBar* pSplitter = GetStage().FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR))
            pSplitter->SetCollapsed(bPanelShown ? 0 : 1);
        ResizeTo(nScreenWidth, nScreenHeight);
        ASSERT_EQ(GetRoot().GetScreenWidth(), nScreenWidth);
        m_pView->SetRect(area);
    }

    [[nodiscard]] CMahjongView& GetView() { return *m_pView; }

private:
    CMahjongView* m_pView = nullptr; // owned by the object module
};
