#pragma once

#include "engine/core/InputEvents.h"
#include "engine/objects/ImagePrimitive.h"
#include "mahjong/MahjongClockText.h"
#include "mahjong/MahjongTile.h"
#include "tests/mahjong/MahjongViewFixture.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

// An open mahjong view whose rule word, thrown tiles and claim blocks a test sets, with the
// clock's pointer and digits made from the game's skins.
class RowsView : public OpenMahjongView
{
public:
    [[nodiscard]] u32 GetRuleFlags() const override { return nRuleFlags; }

    void MakeClock()
    {
        m_pClockHand = CreateImage(FindResource("clock_hand_big", 0));
        m_pClockText = AddObject(std::make_unique<CMahjongClockText>());
    }
    void SetThrown(i32 nSeat, CMahjongTile* pTile) { m_thrownTiles[static_cast<std::size_t>(nSeat)] = pTile; }
    [[nodiscard]] ClaimOption& ClaimBlock(std::size_t nKind) { return m_claimOptions.at(nKind); }
    [[nodiscard]] const std::array<i32, CLOCK_STEPS>& GetClockSteps() const { return m_clockSteps; }
    [[nodiscard]] engine::ImagePrimitive* GetClockHand() const { return m_pClockHand; }

    u32 nRuleFlags = 0;
};

// The open view's fixture with a rows view (or a suite's form of it) on four chairs, every sprite
// of the pool made, and me seated at chair 0 (so chair c sits at seat: 0 -> 3, 1 -> 0, 2 -> 1,
// 3 -> 2).
template <class RowsViewKind>
class MahjongRowsFixtureOf : public StageFixtureOf<StandInMahjongApp>
{
protected:
    void SetUp() override
    {
        StageFixtureOf::SetUp();
        m_pView = MakeStandInMainGame(StartScreen(), app, std::make_unique<RowsViewKind>());
        ASSERT_NE(m_pView, nullptr);
        app.SitAt(ME, 0);
        m_pView->SetTable(4, 4);
        m_pView->SetTileMetricWords(METRICS);
        m_pView->MakeTiles(CMahjongView::POOL_SIZE);
    }

    [[nodiscard]] RowsViewKind& View() { return *m_pView; }
    // The paint surface S x H and the play area's rectangle, which lays the view out.
    void SetScreen(i32 nScreenWidth, i32 nScreenHeight, const engine::Rect& area)
    {
        ResizeTo(nScreenWidth, nScreenHeight);
        m_pView->SetRect(area);
    }
    void SetWord(std::size_t nWord, i32 nValue)
    {
        app.gameData.GetGameState()[nWord] = static_cast<u32>(nValue);
    }

    // The next free sprite standing (or lying, with a meld kind) in the seat's place.
    CMahjongTile* Put(i32 nSeat, i32 nPlace, i32 nTileId, i32 bStanding = 1)
    {
        CMahjongTile* pTile = View().GetFreeTile();
        EXPECT_NE(pTile, nullptr);
        if (pTile == nullptr)
            return nullptr;
        pTile->m_nState = CMahjongTile::STATE_HAND;
        pTile->m_nTileId = nTileId;
        pTile->m_bShown = 1;
        pTile->m_bFaceUp = 1;
        pTile->m_bOccupied = bStanding;
        pTile->m_nSide = nSeat;
        pTile->m_nIndex = nPlace;
        pTile->m_nRowCount = CMahjongView::MAX_HAND_TILES;
        View().PutInRow(nSeat, nPlace, pTile);
        return pTile;
    }
    // Standing tiles of these ids from place 1 on.
    void PutHand(i32 nSeat, std::initializer_list<i32> ids)
    {
        i32 nPlace = 1;
        for (const i32 nId : ids)
            Put(nSeat, nPlace++, nId);
    }
    // The ids of the seat's places from .. to - 1, -2 for an empty place.
    [[nodiscard]] std::vector<i32> RowIds(i32 nSeat, i32 nFrom, i32 nTo) const
    {
        std::vector<i32> ids;
        for (i32 i = nFrom; i < nTo; ++i)
        {
            const CMahjongTile* pTile = m_pView->GetHandTile(nSeat, i);
            ids.push_back(pTile != nullptr ? pTile->m_nTileId : -2);
        }
        return ids;
    }
    [[nodiscard]] static u32 BoundCommand(const CMahjongTile& tile)
    {
        const engine::EngineEvent* pEvent =
            tile.GetBodyImage() != nullptr ? tile.GetBodyImage()->FindEventBinding(engine::EV_LBUTTON_CLICK)
                                           : nullptr;
        return pEvent != nullptr ? pEvent->nCode : 0;
    }

    static constexpr u32 ME = 501;
    static constexpr CMahjongView::TileMetrics METRICS = {58, 86, 36, 20, 26, 28, 10, 25, 44, 11,
                                                          32, 35, 11, 25, 44, 11, 32, 35, 11, 20,
                                                          39, 21, 36, 43, 11, 20, 39, 21};

private:
    RowsViewKind* m_pView = nullptr; // owned by the object module
};

using MahjongRowsFixture = MahjongRowsFixtureOf<RowsView>;
