#pragma once

#include "host/Types.h"
#include "mahjong/MahjongView.h"
#include "variant/VariantRecords.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine
{
class Button;
class CursorObject;
class ImagePrimitive;
} // namespace engine

class CMahjongClockText;
class CReplayBase;

// The variant's play area: the mahjong view with the game's wall of 108 tiles, its 19 hand
// places and its rule word, its own tiles and boards, the kong score pictures, the seats' base
// deposit panels, background music and volumes from the game's settings, and voices in the
// chosen dialect and the player's sex. The operations the game's play flow fills are declared in
// their order and do nothing until they are filled.
class CVariantMainView : public CMahjongView
{
public:
    static constexpr i32 TILE_IDS = 108;
    static constexpr i32 WALL_TILES = 108;
    static constexpr i32 HAND_SLOTS = 19;
    static constexpr i32 MAX_HAND = 14;
    static constexpr u32 RULE_FLAGS = 0xa0042100;
    // The chat colours the side panel reads.
    static constexpr int PROPERTY_CHAT_COLOR_1 = 50013;
    static constexpr int PROPERTY_CHAT_COLOR_2 = 50014;
    static constexpr int PROPERTY_CHAT_COLOR_3 = 50015;
    static constexpr int CHAT_COLOR_1 = 0x408000;
    static constexpr int CHAT_COLOR_2 = 0xF67130;
    static constexpr int CHAT_COLOR_3 = 0x404040;
    static constexpr const char* MUSIC_SOUND = "SndBKMusic";
    static constexpr int MUSIC_PLAYS = 10000;
    static constexpr u32 CURSOR_NORMAL_RESOURCE = 288;
    static constexpr u32 CURSOR_SECOND_RESOURCE = 291;
    static constexpr i32 NO_DIALECT = -1;

    [[nodiscard]] i32 GetTileIdCount() const override { return TILE_IDS; }
    [[nodiscard]] i32 GetWallTileCount() const override { return WALL_TILES; }
    [[nodiscard]] i32 GetHandSlotCount() const override { return HAND_SLOTS; }
    [[nodiscard]] i32 GetMaxHandTiles() const override { return MAX_HAND; }
    [[nodiscard]] u32 GetRuleFlags() const override { return RULE_FLAGS; }

    // Construction.
    void CreateTiles() override;
    void CreatePlayerBoards(i32 nChairCount) override;
    void CreateSloganAndSortHand() override;
    void CreateExtraObjects() override;
    void Start() override;
    // The play area's size changed: the metrics, the dialogs, marks, sprites and boards, the
    // corner buttons, then the mahjong view's layout.
    void Layout() override;
    void UpdatePlayerBoards() override;
    void SetTileMetrics(i32 nWidth, i32 nHeight) override;
    void OnStartGame() override;
    // A replay's file opened: its game id and table words into the application and the table
    // data, and every board given its chair, before the first event plays.
    virtual void ApplyReplayHeader(const CReplayBase& replay);

    // Music, volumes and voices.
    void PlayBackgroundMusic() override;
    void ToggleVolumePanel() override;
    void ApplyMusicVolume() override;
    void ApplyEffectVolume() override;
    void PlayTileVoice(i32 nSeat, i32 nTileId) override;
    void PlayActionVoice(i32 nSeat, std::string_view action) override;
    void ClearTable() override;

    // The play flow's operations, in their order; they do nothing until it fills them.
    // The game-end record (GAME_END_BYTES, its seat entries kept by the table data) into the
    // result dialog, shown.
    virtual void ShowGameResult(std::span<const u8> record);
    virtual i32 ChooseDiscardSlot() { return -1; }
    virtual i32 ScoreRemainingHand() { return 0; }
    // 229800 (at least HU_DONE_BYTES).
    virtual void OnHuDone(std::span<const u8> /*record*/) {}
    virtual void LayDownHand(i32 /*nChair*/) {}
    virtual void SendMingGangRequest() {}
    virtual void SendBuGangRequest() {}
    virtual void SendAnGangRequest() {}
    virtual void ReservedSlot1() {}
    virtual void ReservedSlot2() {}
    virtual void AutoKong() {}
    virtual i32 KongTileKeepsWaits(i32 /*nTileId*/) { return 0; }
    virtual void GreyHandForWait() {}
    virtual void CreateQrPanel() {}
    virtual void OpenAppPage() {}
    virtual void CreateChangeTableButton() {}
    virtual void OnChangeTable() {}
    // 211700 outside a game, after the frame took its seats.
    virtual void OnTableChanged(std::span<const u8> /*record*/) {}
    virtual void StartAutoCloseCountdown() {}
    virtual void OnAutoCloseWarn10() {}
    virtual void OnAutoCloseWarn5() {}
    virtual void OnAutoClose() {}
    virtual void StopAutoCloseCountdown() {}
    virtual void MakeQrCodeImage(std::string_view /*text*/) {}
    virtual void ShowJokerTile() {}
    // 229195, 229197 and 229199 with each chair's payment.
    virtual void OnMingGangDone(u32 /*nCode*/, const VariantGangRecord& /*record*/) {}
    virtual void CreateDeclareControls() {}
    virtual void GetLabelPoint(engine::Point& /*point*/, i32 /*nSeat*/) const {}
    virtual void ShowDeclareChoice() {}
    virtual void HideDeclareChoice() {}
    [[nodiscard]] virtual i32 IsReadyDiscard(i32 /*nTileId*/) { return 0; }
    virtual void OnDeclarePass() {}
    virtual void SendDanceThrow() {}
    virtual void ConfirmDeclaration() {}
    virtual void SendThrowKind(i32 /*nKind*/) {}
    virtual void SendTiaowu() {}
    virtual void SendThrowRecord() {}
    virtual void AutoActDeclared() {}
    virtual void ClearShowSelection() {}
    virtual void RestoreOwnHandOrder() {}
    virtual void SetLotteryButtonVisible(i32 /*bShow*/) {}

    // 229810 (at least TIAN_JIAO_CHANCE_BYTES): every chair's answer.
    virtual void OnTianJiaoNotify(std::span<const u8> /*record*/) {}
    void OnQrCodeText(std::span<const u8> /*record*/) override {}
    virtual void UpdateLotteryButton(i32 /*nDraws*/) {}
    virtual void OnLotteryBox(const LotteryBoxRecord& /*record*/) {}
    virtual void OnLotteryState(const LotteryStateRecord& /*record*/) {}
    virtual void OnLotteryCounts(const LotteryCountsRecord& /*record*/) {}

    [[nodiscard]] i32 GetVoiceDialect() const { return m_nVoiceDialect; }
    [[nodiscard]] i32 IsActionVoicePlaying() const { return m_bActionVoicePlaying; }
    [[nodiscard]] u32 GetActionVoiceChannel() const { return m_nActionVoiceChannel; }
    [[nodiscard]] u32 GetMusicChannel() const { return m_musicChannel; }
    [[nodiscard]] float GetMusicVolume() const { return m_musicVolume; }
    [[nodiscard]] float GetEffectVolume() const { return m_effectVolume; }
    [[nodiscard]] engine::CursorObject* GetCursorObject() const { return m_pCursor; }
    [[nodiscard]] engine::ImagePrimitive* GetQrBackground() const { return m_pQrBackground; }
    [[nodiscard]] const std::array<engine::ImagePrimitive*, SEAT_COUNT>& GetDepositBacks() const
    {
        return m_pBaseDepositBack;
    }

protected:
    [[nodiscard]] std::unique_ptr<CReplayBase> NewReplayRecorder() override;

    // The voice's file name: the set's sex prefix of the seat's player, then the rest.
    [[nodiscard]] std::string VoiceName(i32 nSeat, std::string_view rest);
    // Voices sound only with the game's sound effects on and outside silence.
    [[nodiscard]] static bool AreVoicesOn();
    // Plays the sound once at the effects' volume; the channel, 0 when it did not play.
    virtual u32 PlayVoice(const std::string& name);
    virtual void StopVoice(u32 nChannel);

    // The AI weights.
    i32 m_nWeightShape = 0;
    i32 m_nWeightJiang = 0;
    i32 m_nWeightPnPn = 0;
    i32 m_nWeightShun = 0;
    i32 m_nWeightUse = 0;
    engine::CursorObject* m_pCursor = nullptr; // the sub-objects are owned by the object module
    std::array<i32, 4> m_nChairHuState{};
    std::array<i32, 4> m_nChairHuTile{-1, -1, -1, -1};
    std::array<engine::EngineNode*, SEAT_COUNT> m_pSeatMarks{};
    std::array<engine::ImagePrimitive*, SEAT_COUNT> m_pBaseDepositBack{};
    std::array<CMahjongClockText*, SEAT_COUNT> m_pBaseDepositText{};
    engine::ImagePrimitive* m_pMinusSign = nullptr;
    engine::ImagePrimitive* m_pPlusSign = nullptr;
    engine::ImagePrimitive* m_pLiangImage0 = nullptr;
    engine::ImagePrimitive* m_pLiangImage1 = nullptr;
    engine::ImagePrimitive* m_pRainImage = nullptr;
    engine::ImagePrimitive* m_pWindImage = nullptr;
    i32 m_nVoiceDialect = NO_DIALECT;
    i32 m_bActionVoicePlaying = 0;
    u32 m_nActionVoiceChannel = 0;
    i32 m_nPendingTile = -1;
    std::array<i32, 2> m_askViewTime{-1, -1};
    engine::Button* m_pQrButton = nullptr;
    engine::Button* m_pQrCloseButton = nullptr;
    engine::Button* m_pQrSiteButton = nullptr;
    engine::ImagePrimitive* m_pQrBackground = nullptr;
    engine::ImagePrimitive* m_pQrCodeImage = nullptr;
    engine::Button* m_pChangeTableButton = nullptr;
    std::array<i32, 2> m_autoCloseAction{-1, -1};
    std::array<i32, 2> m_shownWallTile{};
    i32 m_bTianJiaoDone = 0;
    i32 m_nDanceTile = 0;
    std::array<i32, ROW_SIZE> m_bShowSelected{};
    i32 m_nLotteryRecheckDelay = 3;
    // Result dialog
    class CResultDialog* m_pResultDialog = nullptr; // owned by the object module

private:
    void CreateScorePictures();
    void CreateDepositPanels();
    void LayoutPlayArea(const engine::Rect& area);
    // The round history the server sent with the login, into the application.
    void RestoreRoundHistory();
    // The voice set of this game: chosen at its first voice.
    void ChooseDialect();
    // The music module unmuted around a start or stop under KeepSilence.
    template <class Step>
    void AroundSilence(Step step);
};
