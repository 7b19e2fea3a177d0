#pragma once

#include "engine/objects/EngineNode.h"
#include "host/Types.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/HallCommandLine.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/variant/VariantWindowApp.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The stage fixture with a view of the class as the play area of the variant's application,
// the game's four chairs, me at chair 0 unless a test sits elsewhere.
template <class View>
class VariantViewFixture : public StageFixtureOf<VariantWindowApp>
{
protected:
    static constexpr u32 VIEW_USER = 501;

    void SetUp() override
    {
        StageFixtureOf::SetUp();
        ScreenStage& stage = StartScreen();
        SitAt(0, false);
        if (engine::EngineNode* pOld = stage.FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        m_pView = AddScreen(std::make_unique<View>());
        ASSERT_NE(m_pView, nullptr);
        m_pView->SetName(FRAME_NAME_MAIN_GAME);
        stage.SetMainGame(m_pView);
        app.pMainGame = m_pView;
        app.SetStandAloneFlag(engine::Toggle::Off);
        Pass();
    }

    void SitAt(i32 nChair, bool bLookOn)
    {
        HallCommandLine& line = app.GetCommandLineFields();
        line.nUserId = VIEW_USER;
        line.nChair = nChair;
        line.nLookOn = bLookOn ? 1 : 0;
    }

    [[nodiscard]] View& GetView() { return *m_pView; }

    // The ids of the seat's places from 0 to the last that stands shown, -1 for one that does not.
    [[nodiscard]] std::vector<i32> SeatIds(i32 nSeat)
    {
        std::vector<i32> ids;
        for (i32 nPlace = 0; nPlace < CMahjongView::ROW_PLACES; ++nPlace)
        {
            const CMahjongTile* pTile = m_pView->GetHandTile(nSeat, nPlace);
            ids.push_back(pTile != nullptr && pTile->m_bShown != 0 ? pTile->m_nTileId : -1);
        }
        while (!ids.empty() && ids.back() == -1)
            ids.pop_back();
        return ids;
    }

private:
    View* m_pView = nullptr; // owned by the object module
};
