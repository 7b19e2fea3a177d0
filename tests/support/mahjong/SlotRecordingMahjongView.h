#pragma once

#include "engine/core/Rect.h"
#include "host/Types.h"
#include "mahjong/MahjongView.h"

#include <span>
#include <string>
#include <vector>

// The play area as a test double for its dispatchers: each slot the view's own event tables and
// the frame's commands reach writes a line, in the order reached, with the arguments it was
// given. The slots the dispatch tables themselves fill (the right-button moves, the volume
// sliders, the joker effect) write their line and then run as the view runs them. The queries
// the tables ask answer what the test sets.
class SlotRecordingMahjongView : public CMahjongView
{
public:
    // The frame's commands.
    void OnBoxOk() override { Add("box ok"); }
    void AnswerHandViewAsk(u32 nAskerUserId, i32 bAllow) override;
    void UpdatePlayerBoards() override { Add("boards"); }
    void RestoreSeats() override { Add("restore seats"); }
    void OnPlayerEnter(const PlayerRecord* pPlayer) override { Add("enter " + UserOf(pPlayer)); }
    void OnLookOnStarted(const PlayerRecord* pPlayer) override { Add("look on " + UserOf(pPlayer)); }
    void OnPlayerLeft(const PlayerRecord* pPlayer) override { Add("left " + UserOf(pPlayer)); }
    void OnLookOnEnded(const PlayerRecord* pPlayer) override { Add("look on ended " + UserOf(pPlayer)); }
    void OnArrangeTable() override { Add("arrange table"); }
    void StopClock() override { Add("stop clock"); }
    void ShowSettings() override { Add("settings"); }
    void PlayBackgroundMusic() override { Add("music start"); }
    void OnTimerTick() override { Add("tick"); }
    void ResetAfterGame() override { Add("reset after game"); }
    void ResetSeatTiles() override { Add("reset seats"); }
    void ResetWall() override { Add("reset wall"); }

    // Buttons. Auto-play flips the flag, as the switch does once the server agrees.
    void OnStartGame() override { Add("start"); }
    void AskToViewHand() override { Add("ask to view"); }
    void OnChiButton() override { Add("chi"); }
    void OnPengButton() override { Add("peng"); }
    void OnGangButton() override { Add("gang"); }
    void OnHuButton() override { Add("hu"); }
    void OnPassButton() override { Add("pass"); }
    void ToggleVolumePanel() override { Add("volume panel"); }
    void ToggleMusic() override;
    void ToggleSoundEffects() override;
    void SortHand() override { Add("sort"); }
    void ToggleAutoPlay() override;
    void SlideSkillPanel(i32 bShow) override { Add("slide " + std::to_string(bShow)); }
    void PrepareNextGame() override { Add("next game"); }
    void AutoStartGame() override { Add("auto start"); }
    void HideVolumePanelOnClick(i32 x, i32 y) override;
    void ApplyMusicVolume() override;
    void ApplyEffectVolume() override;

    // Animation and effect ends.
    void StepClockHand(std::intptr_t nSteps) override { Add("clock step " + std::to_string(nSteps)); }
    void OnSkillPanelSlid(i32 bHidden) override { Add("slid " + std::to_string(bHidden)); }
    void RedrawSeatTiles(i32 nSeat) override { Add("redraw " + std::to_string(nSeat)); }
    void SortTileRange(std::span<CMahjongTile*> row, i32 nFrom, i32 nTo) override;
    void ShowJokerEffect() override;
    void ArrangeDealtHands() override { Add("arrange hands"); }
    void PlayThrowAndRedraw(i32 nSeat) override { Add("deal " + std::to_string(nSeat)); }
    void ResetControls() override { Add("reset controls"); }
    CMahjongTile* PlaceDrawnTile(i32 nSeat, i32 nWallPosition, i32 nTileId) override;
    void RefreshHandTileActions() override { Add("tile actions"); }
    [[nodiscard]] i32 CheckHandFlowers() override;
    void OnOwnHandChanged() override { Add("hand changed"); }
    void CheckOwnHandOptions() override { Add("hand options"); }
    void OfferBankerWin(i32 nWord) override { Add("banker win " + std::to_string(nWord)); }
    [[nodiscard]] i32 IsJokerTile(i32 nTileId) const override { return nTileId == nJokerTile ? 1 : 0; }
    [[nodiscard]] i32 HasJokerEffect() const override { return bJokerEffect; }
    [[nodiscard]] i32 HasDrawnTile(i32 nSeat) const override;
    [[nodiscard]] i32 GetLastRowIndex(i32 /*nSeat*/) const override { return nLastRowIndex; }

    // The own hand's tiles.
    void OnGangChoiceClicked(CMahjongTile* pTile) override { Add("gang choice " + TileOf(pTile)); }
    void OnChiChoiceClicked(CMahjongTile* pTile) override { Add("chi choice " + TileOf(pTile)); }
    void OnHandTileClicked(CMahjongTile* pTile) override { Add("tile click " + TileOf(pTile)); }
    void OnHandTileRightDown(CMahjongTile* pTile) override;
    void OnHandTileRightUp(CMahjongTile* pTile) override;
    void OnHandTileRightDrag(CMahjongTile* pTile, const engine::InputState& input) override;
    [[nodiscard]] i32 HitTestHandRow(i32 nSkip, i32 x, i32 y) override;
    void GetOwnRowRect(i32 nSeat, engine::Rect& rect) override;
    void MoveHandTile(i32 nFrom, i32 nTo) override;
    [[nodiscard]] i32 GetPendingClaim() const override { return nPendingClaim; }
    void PlaySound(std::string_view name) override { Add("sound " + std::string(name)); }

    void SetAutoPlayFlag(i32 bOn) { m_autoPlay = bOn; }
    // The seat's board, where the test made one.
    void SetBoard(i32 nSeat, CMahjongPlayerBoard* pBoard)
    {
        m_boards.at(static_cast<std::size_t>(nSeat)) = pBoard;
    }
    [[nodiscard]] CMahjongVolumeSlider* GetMusicSlider() const { return m_pMusicSlider; }
    [[nodiscard]] CMahjongVolumeSlider* GetEffectSlider() const { return m_pEffectSlider; }
    [[nodiscard]] engine::ImagePrimitive* GetSortPicture() const { return m_pSortHandPicture; }
    [[nodiscard]] engine::ImagePrimitive* GetClockHand() const { return m_pClockHand; }
    [[nodiscard]] engine::TextPrimitive* GetInfoJokerTile() const { return m_pInfoJokerTile; }
    [[nodiscard]] engine::ImagePrimitive* GetJokerEffect() const { return m_pJokerEffect; }
    [[nodiscard]] i32 IsSortRunning() const { return m_sortRunning; }
    void SetSortRunning(i32 bOn) { m_sortRunning = bOn; }
    [[nodiscard]] float GetMusicVolume() const { return m_musicVolume; }
    [[nodiscard]] float GetEffectVolume() const { return m_effectVolume; }
    // A tile of the pool standing free at that place of the own row (entry 0 the drawn tile); none
    // once the pool is used up.
    CMahjongTile* PutOwnTile(i32 nPlace, i32 nTileId);

    std::vector<std::string> calls;
    i32 nFlowers = 0;
    i32 nJokerTile = -1;
    i32 bJokerEffect = 0;
    i32 nLastRowIndex = -1;
    i32 nPendingClaim = 0;
    i32 nHitPlace = -1;
    engine::Rect ownRow;

private:
    void Add(std::string line) { calls.push_back(std::move(line)); }
    [[nodiscard]] static std::string UserOf(const PlayerRecord* pPlayer);
    [[nodiscard]] static std::string TileOf(const CMahjongTile* pTile);
};
