#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/Rect.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/stage/SplitterBar.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/mahjong/StandInMahjongApp.h"
#include "tests/support/mahjong/StandInMainView.h"
#include "tests/support/stage/StageFixture.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>
#include <vector>

// A mahjong view that makes nothing when it is created: the test gives it the sprites, the chairs
// and the controls it needs, from the game's skins. It has the game's 108 wall tiles unless a test
// sets another count, and keeps every action event it gets with the engine time it came at.
class OpenMahjongView : public CMahjongView
{
public:
    struct Arrival
    {
        u32 nCode = 0;
        std::uintptr_t p1 = 0;
        u32 nTime = 0;
    };

    void Create() override {}
    int OnEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode >= ACTION_EVENTS.first && event.nCode <= ACTION_EVENTS.second)
        {
            arrivals.push_back({event.nCode, event.p1, GetTime()});
            return 1;
        }
        return CMahjongView::OnEvent(event);
    }
    [[nodiscard]] i32 GetWallTileCount() const override { return nWallTiles; }

    void SetTable(i32 nChairs, i32 nWallSides)
    {
        m_chairCount = nChairs;
        m_wallSideCount = nWallSides;
    }

    // The pool's first sprites, reset and hidden.
    void MakeTiles(std::size_t nCount)
    {
        for (std::size_t i = 0; i < nCount && i < POOL_SIZE; ++i)
        {
            CMahjongTile* pTile = AddObject(std::make_unique<CMahjongTile>());
            ASSERT_NE(pTile, nullptr);
            pTile->Reset();
            pTile->Hide();
            m_tilePool[i] = pTile;
        }
    }

    // The controls the layout places, each from its picture and shown: the skill panel is open.
    void MakeControls()
    {
        for (auto [button, pName] : {std::pair{BTN_START, "btn_StartGame"},
                                     {BTN_ASK_CARD_VIEW, "btn_AskCardView"},
                                     {BTN_AUTOPLAY, "btn_AutoPlay"},
                                     {BTN_VOLUME, "btn_Volume"},
                                     {BTN_SORT, "btn_Sort"},
                                     {BTN_HIDE_SKILL, "btn_HideSkill"},
                                     {BTN_SHOW_SKILL, "btn_ShowSkill"},
                                     {BTN_MUSIC, "btn_VolumeOn"},
                                     {BTN_EFFECT, "btn_VolumeOn"}})
            m_buttons[button] = MakeButton(pName);
        for (auto& pDie : m_pDice)
            pDie = CreateImage(FindResource("dice1_00", 0));
        m_pWaitSolo = CreateImage(FindResource("waitsolo", 0));
        m_pHuPicture = CreateImage(FindResource("bit_hu", 0));
        m_pSlogan = MakeCanvas("bit_slogan");
        m_pSkillPanel = MakeCanvas("bit_skillbk");
        m_pVolumePanel = MakeCanvas("bit_volumebk");
    }

    // The hu mark goes to a point of its own for each seat.
    void GetSeatAnchor(engine::Point& point, i32 nSeat) const override { point = AnchorOf(nSeat); }
    [[nodiscard]] static engine::Point AnchorOf(i32 nSeat) { return {300 + nSeat, 200 - nSeat}; }

    void SetBoard(i32 nSeat, CMahjongPlayerBoard* pBoard)
    {
        m_boards[static_cast<std::size_t>(nSeat)] = pBoard;
    }
    void SetClockActionKey(u64 nKey) { m_clockActionKey = nKey; }
    [[nodiscard]] u64 GetClockActionKey() const { return m_clockActionKey; }
    [[nodiscard]] engine::ImagePrimitive* GetWaitSolo() const { return m_pWaitSolo; }
    [[nodiscard]] engine::ImagePrimitive* GetHuPicture() const { return m_pHuPicture; }
    [[nodiscard]] CMahjongTile* GetPoolTile(std::size_t nIndex) const { return m_tilePool[nIndex]; }
    void PutInRow(i32 nSeat, i32 nIndex, CMahjongTile* pTile)
    {
        m_handRows[static_cast<std::size_t>(nSeat)][static_cast<std::size_t>(nIndex)] = pTile;
    }
    // The next free sprite shown face up in the seat's place: standing, or lying in a meld of
    // that kind; none (a failure) when the pool is used up.
    CMahjongTile* PutFaceUp(i32 nSeat, i32 nPlace, i32 nTileId, i32 bStanding = 1, i32 nMeldKind = 0)
    {
        CMahjongTile* pTile = GetFreeTile();
        EXPECT_NE(pTile, nullptr);
        if (pTile == nullptr)
            return nullptr;
        pTile->m_nState = CMahjongTile::STATE_HAND;
        pTile->m_nTileId = nTileId;
        pTile->m_bShown = 1;
        pTile->m_bFaceUp = 1;
        pTile->m_bOccupied = bStanding;
        pTile->m_bLaidDown = bStanding != 0 ? 0 : 1;
        pTile->m_nMeldKind = nMeldKind;
        pTile->m_nSide = nSeat;
        pTile->m_nIndex = nPlace;
        pTile->m_nRowCount = CMahjongView::MAX_HAND_TILES;
        PutInRow(nSeat, nPlace, pTile);
        return pTile;
    }

    i32 nWallTiles = 108;
    std::vector<Arrival> arrivals;

private:
    engine::Button* MakeButton(std::string_view picture)
    {
        auto* pButton = AddObject(std::make_unique<engine::Button>());
        if (pButton == nullptr)
            return nullptr;
        const engine::ResourceRecord record = FindResource(picture, 0);
        const engine::EngineEvent click = engine::MakeEngineEvent(GetId(), CMD_MJ_START);
        pButton->Create(&record, &click, 0, 0);
        pButton->Show();
        return pButton;
    }

    engine::TextPrimitive* MakeCanvas(std::string_view picture)
    {
        const engine::ResourceRecord record = FindResource(picture, 0);
        engine::TextPrimitive* pCanvas = CreateText(record.width, record.height, 0xFF00FF);
        if (pCanvas != nullptr)
            pCanvas->DrawPicture(record, 0, 0, -1, -1);
        return pCanvas;
    }
};

// The screen stage with the game's skins whose play area ("MainGame") is an open mahjong view, on
// the stand-in game's application (its table data holds the game state a test writes); the test
// sets the paint surface, the play area's rectangle and my chair.
class MahjongViewFixture : public StageFixtureOf<StandInMahjongApp>
{
protected:
    void SetUp() override
    {
        StageFixtureOf::SetUp();
        m_pView = MakeStandInMainGame(StartScreen(), app, std::make_unique<OpenMahjongView>());
        ASSERT_NE(m_pView, nullptr);
    }

    // The paint surface S x H and the play area's rectangle, which lays the view out.
    void SetScreen(i32 nScreenWidth, i32 nScreenHeight, const engine::Rect& area)
    {
        ResizeTo(nScreenWidth, nScreenHeight);
        ASSERT_EQ(GetRoot().GetScreenWidth(), nScreenWidth);
        ASSERT_EQ(GetRoot().GetScreenHeight(), nScreenHeight);
        m_pView->SetRect(area);
    }

    void SetMyChair(i32 nChair) { app.GetCommandLineFields().nChair = nChair; }

    [[nodiscard]] OpenMahjongView& GetView() { return *m_pView; }

private:
    OpenMahjongView* m_pView = nullptr; // owned by the object module
};
