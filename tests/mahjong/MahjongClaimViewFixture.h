#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "mahjong/MahjongClockText.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongTile.h"
#include "tests/mahjong/MahjongTableFixture.h"
#include "tests/mahjong/MahjongViewFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A name board that keeps what the view asks of it instead of drawing it.
class MarkBoard : public CMahjongPlayerBoard
{
public:
    void SetAutoPlay(i32 bAutoPlay) override { bAutoPlayMark = bAutoPlay; }
    void Clear() override { ++nCleared; }
    void HideMark() override { ++nMarksHidden; }
    void HideBankerDice() override { ++nDiceHidden; }
    void ResetCounters() override { ++nCountersReset; }
    void ShowReady() override { ++nReadyShown; }

    i32 bAutoPlayMark = -1;
    int nCleared = 0;
    int nMarksHidden = 0;
    int nDiceHidden = 0;
    int nCountersReset = 0;
    int nReadyShown = 0;
};

// An open mahjong view with the claim buttons, the clock and a board per seat, whose own-hand
// actions and the throw, the draw and the auto-play switch (another Part's) only write a line.
class ClaimView : public OpenMahjongView
{
public:
    [[nodiscard]] u32 GetRuleFlags() const override { return nRuleFlags; }
    i32 OnDraw() override { return Add("draw", 1); }
    i32 DoPeng() override { return Add("peng", 1); }
    i32 DoChi() override { return Add("chi", nChiAnswer); }
    i32 DoFlowerReplace(i32 nPlace) override { return Add("flower " + std::to_string(nPlace), 1); }
    i32 DoMingGang() override { return Add("ming gang", 1); }
    i32 DoBuGang(CMahjongTile* pTile) override
    {
        return Add("bu gang " + std::to_string(pTile != nullptr ? pTile->m_nTileId : -1), nBuGangAnswer);
    }
    i32 DoHu() override { return Add("hu", 1); }
    i32 DiscardTile(i32 nPlace) override { return Add("discard " + std::to_string(nPlace), 1); }
    void ToggleAutoPlay() override { Add("auto play", 0); }
    void OnPassButton() override { Add("pass", 0); }
    void OnStartGame() override { Add("start", 0); }
    u32 SendGameMessage(u32 nMessageId, std::span<const u8> data, i32 bWait) override
    {
        Add("message " + std::to_string(nMessageId) + " " + std::to_string(data.size()) + " " +
                std::to_string(bWait),
            0);
        return 10;
    }

    // The five claim buttons from the game's pictures, as the view's creation makes them.
    void MakeClaimButtons()
    {
        for (auto [button, pName] : {std::pair{BTN_PASS, "btn_Guo_big"},
                                     {BTN_HU, "btn_Hu_big"},
                                     {BTN_GANG, "btn_Gang_big"},
                                     {BTN_PENG, "btn_Peng_big"},
                                     {BTN_CHI, "btn_Chi_big"}})
            m_buttons[button] =
                CreateButton(pName, engine::MakeEngineEvent(GetId(), CMD_MJ_GUO), nullptr, 1, 0, 0);
    }
    void MakeClock()
    {
        m_pClockHand = CreateImage(FindResource("clock_hand_big", 0));
        m_pClockText = AddObject(std::make_unique<CMahjongClockText>());
    }
    void MakeBoards()
    {
        for (i32 nSeat = 0; nSeat < SEAT_COUNT; ++nSeat)
        {
            auto* pBoard = AddObject(std::make_unique<MarkBoard>());
            boards.push_back(pBoard);
            SetBoard(nSeat, pBoard);
        }
    }
    void SetThrown(i32 nSeat, CMahjongTile* pTile) { m_thrownTiles[static_cast<std::size_t>(nSeat)] = pTile; }
    [[nodiscard]] ClaimOption& ClaimBlock(std::size_t nKind) { return m_claimOptions.at(nKind); }
    void SetAwaiting(i32 bAwaiting) { m_bAwaitingClaimResult = bAwaiting; }
    [[nodiscard]] i32 IsAwaiting() const { return m_bAwaitingClaimResult; }
    void SetButtonFlags(i32 bGang, i32 bChi)
    {
        m_bGangButtonIsGang = bGang;
        m_bChiButtonIsChi = bChi;
    }
    [[nodiscard]] i32 IsGangButtonGang() const { return m_bGangButtonIsGang; }
    [[nodiscard]] i32 IsChiButtonChi() const { return m_bChiButtonIsChi; }
    [[nodiscard]] engine::ImagePrimitive* GetClockHand() const { return m_pClockHand; }
    void SetAutoPlayFlag(i32 bOn) { m_autoPlay = bOn; }
    void SetAutoPlayTicks(i32 nTicks) { m_autoPlayTicks = nTicks; }
    [[nodiscard]] i32 GetAutoPlayTicks() const { return m_autoPlayTicks; }
    [[nodiscard]] u32 GetAutoPlayReleasedAt() const { return m_autoPlayReleasedAt; }
    [[nodiscard]] CMahjongTile* GetDiscard(i32 nSeat, i32 nIndex) const
    {
        return GetDiscardTile(nSeat, nIndex);
    }
    void PutDiscard(i32 nSeat, i32 nIndex, CMahjongTile* pTile)
    {
        m_discardTiles[static_cast<std::size_t>(nSeat)][static_cast<std::size_t>(nIndex)] = pTile;
    }

    std::vector<std::string> calls;
    std::vector<MarkBoard*> boards; // owned by the object module
    u32 nRuleFlags = 0;
    i32 nChiAnswer = 1;
    i32 nBuGangAnswer = 1;

private:
    i32 Add(std::string line, i32 nAnswer)
    {
        calls.push_back(std::move(line));
        return nAnswer;
    }
};

// The screen stage with the game's skins, its play area a claim view on four chairs with every
// sprite of the pool, the claim buttons, the clock and the boards made, and me seated at chair 0
// (so chair c sits at seat: 0 -> 3, 1 -> 0, 2 -> 1, 3 -> 2).
class MahjongClaimViewFixture : public StageFixtureOf<StandInMahjongApp>
{
protected:
    static constexpr u32 ME = 501;

    void SetUp() override
    {
        StageFixtureOf::SetUp();
        m_pView = MakeStandInMainGame(StartScreen(), app, std::make_unique<ClaimView>());
        ASSERT_NE(m_pView, nullptr);
        app.SitAt(ME, 0);
        m_pView->SetTable(4, 4);
        m_pView->SetTileMetricWords(METRICS_1366);
        m_pView->MakeTiles(CMahjongView::POOL_SIZE);
        m_pView->MakeClaimButtons();
        m_pView->MakeClock();
        m_pView->MakeBoards();
    }

    [[nodiscard]] ClaimView& View() { return *m_pView; }
    void SetScreen(i32 nScreenWidth, i32 nScreenHeight, const engine::Rect& area)
    {
        ResizeTo(nScreenWidth, nScreenHeight);
        m_pView->SetRect(area);
    }
    void SetWord(std::size_t nWord, i32 nValue)
    {
        app.gameData.GetGameState()[nWord] = static_cast<u32>(nValue);
    }

    // The next free sprite in the seat's place: standing, or lying in a meld of that kind.
    CMahjongTile* Put(i32 nSeat, i32 nPlace, i32 nTileId, i32 bStanding = 1, i32 nMeldKind = 0)
    {
        return m_pView->PutFaceUp(nSeat, nPlace, nTileId, bStanding, nMeldKind);
    }
    // A free sprite shown as the seat's thrown tile.
    CMahjongTile* Throw(i32 nSeat, i32 nTileId)
    {
        CMahjongTile* pTile = m_pView->GetFreeTile();
        EXPECT_NE(pTile, nullptr);
        if (pTile == nullptr)
            return nullptr;
        pTile->m_nState = CMahjongTile::STATE_FLIGHT;
        pTile->m_nTileId = nTileId;
        pTile->m_bShown = 1;
        m_pView->SetThrown(nSeat, pTile);
        return pTile;
    }
    [[nodiscard]] engine::Button& ButtonOf(CMahjongView::ViewButton button)
    {
        engine::Button* pButton = m_pView->GetButton(button);
        EXPECT_NE(pButton, nullptr);
        return *pButton;
    }
    [[nodiscard]] MarkBoard& Board(i32 nSeat) { return *m_pView->boards.at(static_cast<std::size_t>(nSeat)); }

private:
    ClaimView* m_pView = nullptr; // owned by the object module
};
