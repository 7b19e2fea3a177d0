#pragma once

#include "engine/core/Rect.h"
#include "host/Types.h"
#include "mahjong/MahjongView.h"
#include "rules/variant/DiscardHeuristic.h"
#include "variant/VariantNotices.h"
#include "variant/VariantRecords.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine
{
struct ResourceRecord;
class Button;
class Control;
class CursorObject;
class ImagePrimitive;
} // namespace engine

class CMahjongClockText;
class CPhoneInputBox;
class CReplayBase;
class CResultDialog;
class CVariantGameData;

// The variant's play area: the mahjong view with the game's wall of 108 tiles, its 19 hand
// places and its rule word, its own tiles and boards, the kong score pictures, the seats' base
// deposit panels, background music and volumes from the game's settings, and voices in the
// chosen dialect and the player's sex. The new operations are declared in their order; those the
// game does not fill yet do nothing.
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
    // The pending choices the declarations add to the claim kinds.
    static constexpr i32 PENDING_DANCE = 6;
    static constexpr i32 PENDING_SING = 7;
    static constexpr i32 PENDING_TIAOWU = 8;
    static constexpr i32 PENDING_TIAN_JIAO = 100;
    // The meld kind of a tile a dancer shows.
    static constexpr i32 MELD_KIND_SHOWN = 4;
    // The variant's commands to the view.
    enum VariantCommand : u32
    {
        CMD_VAR_TIANJIAO = 80001166,
        CMD_VAR_TIANJIAO_PASS = 80001167,
        CMD_VAR_TIANJIAO_TIMEOUT = 80001168,
        CMD_VAR_CHANGGE = 80001170,
        CMD_VAR_CHANGGE_PASS = 80001171,
        CMD_VAR_TIAOWU_MANUAL = 80001172,
        CMD_VAR_TIAOWU_MANUAL_2 = 80001173,
        CMD_VAR_TIAOWU_AUTO = 80001174
    };
    // A hand-view request left alone is refused after this long.
    static constexpr u32 HAND_VIEW_ASK_LIMIT_MS = 20000;
    // The face's tile id: the first copy of the face.
    [[nodiscard]] static constexpr i32 FaceToTileId(i32 nFace)
    {
        return nFace % 10 + 36 * ((nFace - 1) / 10) - 1;
    }
    // A pending action's key in the two words the view keeps it in; all bits set for none.
    using ActionWords = std::array<i32, 2>;
    static constexpr ActionWords NO_ACTION{-1, -1};
    [[nodiscard]] static constexpr ActionWords ActionWordsOf(u64 nKey)
    {
        return {static_cast<i32>(nKey & 0xFFFFFFFFU), static_cast<i32>(nKey >> 32U)};
    }
    [[nodiscard]] static constexpr u64 ActionKeyOf(const ActionWords& words)
    {
        return static_cast<u64>(static_cast<u32>(words[0])) |
               (static_cast<u64>(static_cast<u32>(words[1])) << 32U);
    }

    [[nodiscard]] i32 GetTileIdCount() const override { return TILE_IDS; }
    [[nodiscard]] i32 GetWallTileCount() const override { return WALL_TILES; }
    [[nodiscard]] i32 GetHandSlotCount() const override { return HAND_SLOTS; }
    [[nodiscard]] i32 GetMaxHandTiles() const override { return MAX_HAND; }
    [[nodiscard]] u32 GetRuleFlags() const override { return RULE_FLAGS; }

    // Construction: the mahjong view's, then the lottery panel.
    void Create() override;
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
    // The board's small form up to a paint surface 600 high, else its big one: the background,
    // the stake and joker labels and the stake drawn in, the joker picture placed.
    void ShowGameInfo() override;
    // A player's record changed: the mahjong view's update, then the board of the record's chair
    // without its declaration icons.
    void OnPlayerEnter(const PlayerRecord* pPlayer) override;

    // The draw, the claims and the kongs (VariantMainViewKongs.cpp). The draw's reply may turn a
    // wall tile face up; a declared player keeps only the kong that keeps his waits.
    i32 OnDraw() override;
    // The kongs go as the variant's records, each chair's payment shown as the kong is drawn; one
    // the server holds (210050) leaves the hand dimmed until the other chairs have decided.
    i32 DoMingGang() override;
    i32 DoAnGang(CMahjongTile* pTile) override;
    // A forbidden face is added only by a player who sang or danced.
    i32 DoBuGang(CMahjongTile* pTile) override;
    i32 DoHu() override;
    // The gang button never shows while the wall holds no tile for a kong's replacement.
    void ShowClaimButton(i32 nKind, i32 bEnable) override;
    // 229165: the countdown again for every chair still deciding; my held claim made when I am
    // the last of them, the countdown's end when nobody is.
    void OnPassDone(std::span<const u8> record) override;
    // The claim row, and the own hand's options when the turn is mine; no flower check.
    void OnTurnChanged() override;
    // The last discard of the nearest chair before the one to move that has one.
    void RestoreLastDiscard() override;
    // The claim row, and the declarations' buttons centred on the middle of the play area.
    void LayoutClaimButtons() override;

    // The command routing (VariantMainViewRouting.cpp): the deal's end, the tian-jiao offer and a
    // kong's replacement tile.
    int OnActionEvent(const engine::EngineEvent& event) override;
    void OnHandViewAsk(u32 nOnlookerUserId) override;
    void OnHandViewAnswer(const ViewHandAnswerNotice& notice) override;
    // The variant's per-game fields, then the mahjong view's table.
    void ClearTable() override;
    // Nobody who has won this game switches auto-play.
    void ToggleAutoPlay() override;
    void GetSeatAnchor(engine::Point& point, i32 nSeat) const override;

    // The variant's new operations, in their order.
    // The game-end record (GAME_END_BYTES, its seat entries kept by the table data) into the
    // result dialog, shown.
    virtual void ShowGameResult(std::span<const u8> record);
    // The own-row slot of the tile to discard by the weighted heuristic, read from the sprites
    // alone; slot 0, the drawn tile, when the best holds no tile.
    [[nodiscard]] virtual i32 ChooseDiscardSlot();
    // The score of the candidates without the one in the excluded slot, by the view's weights.
    [[nodiscard]] virtual i32 ScoreRemainingHand(std::span<const i32, DISCARD_SLOTS> candidates,
                                                 std::span<const i32, DISCARD_FACES> unseen,
                                                 std::span<const i32, DISCARD_MELD_SUITS> meldSuits,
                                                 i32 nExcluded);
    // A chair won (it is out, the others play on), or the turn passes after a win.
    virtual void OnHuDone(const HuDoneRecord& record);
    // The seat's hand laid open with its winning tile in place 0.
    virtual void LayDownHand(i32 nSeat);
    // The kongs' 80-byte records (VariantMainViewKongs.cpp): the record as sent copied out, with
    // the payments the reply brought in words 16-19. The exposed kong of the gang block's discard
    // and the added kong of the gang block's tile with the other three answer the server's code
    // (ERR_SEND_FAILED when it did not go); the concealed kong of the tile whether it was taken.
    virtual u32 SendMingGangRequest(VariantGangRecord& record, VariantGangReply& reply);
    virtual u32 SendBuGangRequest(std::span<const i32, 3> tiles, VariantGangRecord& record,
                                  VariantGangReply& reply);
    virtual bool SendAnGangRequest(i32 nTileId, VariantGangRecord& record, VariantGangReply& reply);
    virtual void ReservedSlot1() {}
    virtual void ReservedSlot2() {}
    // With several kong groups in the hand: the first own tile whose kong keeps the waits makes
    // it; 1 when a kong was started.
    virtual i32 AutoKong();
    // A declared player's kong of a tile already in the own row keeps the tiles he waits on.
    [[nodiscard]] virtual i32 KongTileKeepsWaits(i32 nTileId);
    // The own standing tiles dimmed while a claim the server holds waits.
    virtual void GreyHandForWait();
    // The QR panel's buttons: the one that opens it, and the close and site buttons on it.
    virtual void CreateQrPanel();
    // The app's page on the room's web host in the desktop's browser.
    virtual void OpenAppPage();
    // The change-table button and the idle auto-close (VariantMainViewTableChange.cpp).
    // "btn_HuanZhuo", hidden until the boards' refresh shows it.
    virtual void CreateChangeTableButton();
    // The button locked for three seconds, the countdown stopped and, outside a game, the
    // server asked for another table.
    virtual void OnChangeTable();
    // 211700 outside a game, after the frame took its seats: the other boards anew with the ready
    // marks, the start button and the countdown again.
    virtual void OnTableChanged(std::span<const u8> record);
    // Seated and idle in a room with configuration bit 0x40 but not 0x2: the first step in 50 s.
    virtual void StartAutoCloseCountdown();
    // The chat's warnings, each followed by the next step in 5 s.
    virtual void OnAutoCloseWarn10();
    virtual void OnAutoCloseWarn5();
    // The table left and the window closed, unless the server refuses with its text.
    virtual void OnAutoClose();
    virtual void StopAutoCloseCountdown();
    // The text's QR code as the in-memory bitmap "QRCode_Image.bmp", in place of an earlier one
    // and its picture; nothing changes for a text that will not encode.
    virtual void MakeQrCodeImage(std::string_view text);
    // The game-info board (VariantMainViewGameInfo.cpp).
    // The tile's face on the board's joker picture, where the board's form puts it.
    virtual void ShowJokerTile(i32 nTileId);
    // 229195, 229197 and 229199 with each chair's payment: the payments shown as the mahjong
    // view draws the kong, then the wall tile the record turns face up (words 12 and 13).
    virtual void OnMingGangDone(u32 nCode, const VariantGangRecord& record);
    // The declarations (VariantMainViewDeclare.cpp): the tian-jiao buttons, the four choice
    // buttons of a ready discard and every chair's labels and marks.
    virtual void CreateDeclareControls();
    // Where a seat's declaration label pops up.
    virtual void GetLabelPoint(engine::Point& point, i32 nSeat) const;
    virtual void ShowDeclareChoice();
    virtual void HideDeclareChoice();
    // Throwing the tile at that own place leaves a ready hand: the throw may become a dance.
    [[nodiscard]] virtual i32 IsReadyDiscard(i32 nPlace);
    // Neither sing nor dance: the dance's tile goes as a plain throw.
    virtual void OnDeclarePass();
    // 1 when the tile at that own place went out as the dance's throw and the choice is open.
    virtual i32 SendDanceThrow(i32 nPlace);
    // The confirming throw of the choice with its tile: the sing or the dance marked; 1 when the
    // server took it.
    virtual i32 ConfirmDeclaration(i32 nTileId);
    // The own tile at that place thrown with the pending choice as its kind; 1 when thrown.
    virtual i32 SendThrowKind(i32 nPlace);
    // REQ_TIAOWU with the tile: 0 when it was handed to the connection, else the failure's code.
    virtual u32 SendTiaowu(i32 nTileId);
    // The throw with the pending choice as its kind (a dance's with the faces of the selected
    // places); the server's code, ERR_SEND_FAILED when it did not go.
    virtual u32 SendThrowRecord(i32 nTileId);
    // A declared own chair plays by itself.
    virtual void AutoActDeclared();
    // No own tile chosen to be shown.
    virtual void ClearShowSelection();
    // The own hand sorted after a restore: a self-drawn winner's winning tile at the row's end
    // moved to the drawn place.
    virtual void RestoreOwnHandOrder();
    // The lottery button back (sparkling while a draw is possible) or away, with the game.
    virtual void SetLotteryButtonVisible(i32 bShow);

    // Game start and end.
    // The hand's chat line, nobody out, the dice; the start button and the corner buttons go.
    void OnGameStart() override;
    // The game-end record: the result dialog, every hand laid open with its end mark, the outcome
    // line and the idle countdown.
    void OnGameEnd(std::span<const u8> record) override;
    void PrepareNextGame() override;
    void AutoStartGame() override;
    // Nobody has won yet, the sprites of the rows, thrown places and discards back in the pool,
    // and the rows, boards and clock of the mahjong view reset.
    void ResetSeatTiles() override;
    void AskToViewHand() override;
    // The frame's settings command.
    void ShowSettings() override { ToggleSettingsDialog(); }
    virtual void ToggleSettingsDialog();
    // The mark of a seat that has not won at the game end: status 0x10 (花猪) or 0x20 (ready);
    // any other status shows nothing.
    virtual void ShowSeatEndMark(i32 nSeat, i32 nStatus);

    // The win effect and the kongs paid at once.
    static constexpr double SEAT_MARK_DEPTH = 5000.0;
    // Wind and rain lie under the screens above the table.
    static constexpr double KONG_EFFECT_DEPTH = 60000.0;
    static constexpr i32 KONG_KIND_EXPOSED = 1;
    static constexpr i32 KONG_KIND_ADDED = 2;
    static constexpr i32 KONG_KIND_CONCEALED = 3;
    // The "hu" mark at the seat, kept when the seat already has a mark, and a burst of particles.
    void ShowWinEffect(i32 nSeat) override;
    // A kong of the variant's record: every chair's payment shown, when any is not 0, then the
    // meld drawn as the mahjong view draws it.
    using CMahjongView::DrawAnGang;
    using CMahjongView::DrawBuGang;
    using CMahjongView::DrawMingGang;
    virtual void DrawMingGang(i32 nSeat, const VariantGangRecord& record, i32 bFromPool);
    virtual void DrawBuGang(i32 nSeat, const VariantGangRecord& record, i32 bFromPool);
    virtual void DrawAnGang(i32 nSeat, const VariantGangRecord& record, i32 bFromPool);
    // The payments of a kong of that kind by the seat: each seat's panel, wind or rain over the
    // kong's seat, and the chat lines; nothing when every payment is 0.
    void ShowKongPayments(i32 nKind, i32 nSeat, const VariantGangRecord& record);
    // The kong kind of a kong notification's code, 0 for another code.
    [[nodiscard]] static i32 KongKindOf(u32 nCode);
    // One seat's panel with the payment in silver, and the effect picture (none for a payer).
    virtual void ShowKongPayment(i32 nSeat, i32 nPayment, engine::ImagePrimitive* pEffect);
    // The kong's title, each gain and, after a gain, each loss in the chat.
    virtual void AddKongPaymentLines(i32 nKind, const VariantGangRecord& record);
    [[nodiscard]] engine::ImagePrimitive* GetSeatMark(i32 nSeat) const;
    [[nodiscard]] engine::ImagePrimitive* GetWindImage() const { return m_pWindImage; }
    [[nodiscard]] engine::ImagePrimitive* GetRainImage() const { return m_pRainImage; }

protected:
    // The settings dialog over the table, made with the view's sub-objects; none until it is.
    engine::Control* m_pSetDialog = nullptr;
    i32 m_bLotteryEnabled = 0;

private:
    // The chair's hand from the game end laid face up on its seat, with its winning tile or its
    // end mark.
    void LayOpenEndHand(i32 nChair, std::span<const u8> record);
    void HideResultDialog();
    // The ready mark on the board of every chair the table data reports ready.
    void ShowReadyChairs();

public:
    // The tian-jiao answer: 1 declare, 0 not, 2 too late.
    virtual void SendTianJiao(i32 nChoice);
    // 229810 (at least TIAN_JIAO_CHANCE_BYTES): every chair's answer.
    virtual void OnTianJiaoNotify(std::span<const u8> record);
    // The sing chosen: the tiles that may not go dimmed, the dance's tile thrown as the sing.
    virtual void OnSingButton();
    virtual void PlayTianJiaoLabel(i32 nChair);
    // The declared own chair plays by itself while the countdown runs; the expiry as the
    // mahjong view's, with the reminder every tenth tick.
    void OnTimerTick() override;
    // The choice buttons as the game left them, then the turn, flowers, clock and game info.
    void ResetControls() override;
    // Every claim kind of the variant's, to the ninth.
    void HideClaimButtons(i32 bEnable) override;
    // A chair that sang or danced cannot let a win pass.
    void OnWinChance(const WinChanceNotice& notice) override;
    // 211920: the text at byte 32 (at most QR_TEXT_MAX bytes) as the panel's QR code.
    void OnQrCodeText(std::span<const u8> record) override;
    // The lottery's notifications: the draws possible now, a box's result, on or off, the counts.
    virtual void UpdateLotteryButton(i32 nDraws);
    virtual void OnLotteryBox(const LotteryBoxRecord& record);
    virtual void OnLotteryState(const LotteryStateRecord& record);
    virtual void OnLotteryCounts(const LotteryCountsRecord& record);

    // The deal and the restore (VariantMainViewDeal.cpp).
    // The rows dealt and shown seat after seat in play order from the banker's.
    void ArrangeDealtHands() override;
    // The drawn places of the chair to move and of the chairs that have won, then the own hand
    // from the table data.
    void RestoreHand() override;
    // The table rebuilt from a snapshot (VariantMainViewRestore.cpp): the rows, melds and
    // discards, the chairs that have won laid open, the declarations on the boards, and, past the
    // tian-jiao phase, the turn shown and a drawn own tile thrown without a click.
    void RefreshTable() override;

    // The play flow.
    // The chair that plays after this one, past the chairs that have won; -1 when only one plays.
    // The mahjong view's GetNextChair, the seats' neighbour, stays what a const view answers.
    using CMahjongView::GetNextChair;
    [[nodiscard]] i32 GetNextChair(i32 nChair);
    // The chair that plays before this one, past the winners; -1 when only one plays.
    [[nodiscard]] i32 GetChairBefore(i32 nChair);
    i32 DiscardTile(i32 nPlace) override;
    void OnTileThrown(const ThrownNotice& notice) override;
    virtual void OnTileThrown(const ThrowNotice& notice);
    void OnTileDrawn(const DrawnNotice& notice) override;
    virtual void OnTileDrawn(const DrawNotice& notice);
    void OnCountdownExpired() override;
    int OnTileEvent(const engine::EngineEvent& event) override;
    // Auto-play: the weights once at creation from the game ini's [AI] section, and each step
    // presses what the situation offers in the variant's order, or throws.
    void LoadAIWeights() override;
    void AutoPlayStep() override;
    [[nodiscard]] DiscardWeights GetAIWeights() const;
    // The declarations' steps of the play flow.
    virtual void PlaySingLabel(i32 nChair);
    virtual void PlayDanceLabel(i32 nChair);
    // My selected places' tiles marked shown and moved to the front of the row.
    virtual void PlaceShownTiles();
    // A declared player may make a kong of the tile (200: of the drawn tile) and keep his waits.
    [[nodiscard]] virtual i32 KongKeepsWaits(i32 nTileId);
    // The hand's dimming rules again and every chair's shown tiles face up: the mahjong view's
    // clearing of the hand marks, which the declarations extend.
    void RevealShownTiles() { ClearHandMarks(); }
    // The marks of the tiles still in play (a hand laid open after its win stays greyed), the
    // forbidden faces and a declared hand dimmed, the dancers' shown tiles face up.
    void ClearHandMarks() override;

    // The shown tiles and hand rules of the declarations (VariantMainViewShown.cpp).
    // After singing only the tiles whose throw keeps the hand ready stay bright.
    void MarkSingableTiles();
    // The dancer's selection: the tiles that carry the wait, or the whole hand.
    void AutoSelectShownTiles();
    void GreyForbiddenFaces();
    void GreyWholeHand();
    // A discard, a flower's replacement, or while a dancer chooses, a tile chosen to be shown.
    void OnHandTileClicked(CMahjongTile* pTile) override;
    void OnShowHand(const ShowHandNotice& notice) override;
    i32 DoPeng() override;
    // Only the own row, and only while place 1 holds a known tile.
    [[nodiscard]] i32 HasTileInSeat(i32 nSeat) const override;
    [[nodiscard]] i32 IsShowSelected(i32 nPlace) const;
    [[nodiscard]] i32 GetChairHuState(i32 nChair) const;
    [[nodiscard]] i32 GetChairHuTile(i32 nChair) const;
    [[nodiscard]] i32 GetDanceTile() const { return m_nDanceTile; }
    [[nodiscard]] i32 IsTianJiaoDone() const { return m_bTianJiaoDone; }
    // The declarations' controls: the tian-jiao pair, the four choice buttons, each chair's
    // labels.
    enum DeclareButton : std::size_t
    {
        DECLARE_TIAN_JIAO,
        DECLARE_TIAN_JIAO_PASS,
        DECLARE_SING,
        DECLARE_PASS,
        DECLARE_DANCE_AUTO,
        DECLARE_DANCE_HAND,
        DECLARE_BUTTONS
    };
    [[nodiscard]] engine::Button* GetDeclareButton(DeclareButton button) const;
    [[nodiscard]] engine::ImagePrimitive* GetTianJiaoLabel(i32 nChair) const;
    [[nodiscard]] engine::ImagePrimitive* GetSingLabel(i32 nChair) const;
    [[nodiscard]] engine::ImagePrimitive* GetDanceLabel(i32 nChair) const;

    [[nodiscard]] i32 GetVoiceDialect() const { return m_nVoiceDialect; }
    [[nodiscard]] i32 IsActionVoicePlaying() const { return m_bActionVoicePlaying; }
    [[nodiscard]] u32 GetActionVoiceChannel() const { return m_nActionVoiceChannel; }
    [[nodiscard]] u32 GetMusicChannel() const { return m_musicChannel; }
    [[nodiscard]] float GetMusicVolume() const { return m_musicVolume; }
    [[nodiscard]] float GetEffectVolume() const { return m_effectVolume; }
    [[nodiscard]] engine::CursorObject* GetCursorObject() const { return m_pCursor; }
    [[nodiscard]] engine::ImagePrimitive* GetQrBackground() const { return m_pQrBackground; }
    [[nodiscard]] const std::array<engine::TextPrimitive*, SEAT_COUNT>& GetDepositBacks() const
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
    std::array<engine::ImagePrimitive*, SEAT_COUNT> m_pSeatMarks{};
    // Canvases the size of "gameinfo_bk_big" that the kong payments are drawn into.
    std::array<engine::TextPrimitive*, SEAT_COUNT> m_pBaseDepositBack{};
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
    ActionWords m_askViewTime = NO_ACTION;
    engine::Button* m_pQrButton = nullptr;
    engine::Button* m_pQrCloseButton = nullptr;
    engine::Button* m_pQrSiteButton = nullptr;
    engine::ImagePrimitive* m_pQrBackground = nullptr;
    engine::ImagePrimitive* m_pQrCodeImage = nullptr;
    engine::Button* m_pChangeTableButton = nullptr;
    ActionWords m_autoCloseAction = NO_ACTION;
    std::array<i32, 2> m_shownWallTile{};
    i32 m_bTianJiaoDone = 0;
    i32 m_nDanceTile = -1;
    engine::Button* m_pTianJiaoButton = nullptr;
    engine::Button* m_pTianJiaoPassButton = nullptr;
    std::array<engine::ImagePrimitive*, SEAT_COUNT> m_pTianJiaoLabel{};
    engine::Button* m_pSingButton = nullptr;
    engine::Button* m_pDanceAutoButton = nullptr;
    engine::Button* m_pDanceHandButton = nullptr;
    engine::Button* m_pDeclarePassButton = nullptr;
    std::array<engine::ImagePrimitive*, SEAT_COUNT> m_pSingLabel{};
    std::array<engine::ImagePrimitive*, SEAT_COUNT> m_pDanceLabel{};
    std::array<engine::ImagePrimitive*, SEAT_COUNT> m_pTianJiaoMark{};
    std::array<engine::ImagePrimitive*, SEAT_COUNT> m_pSingMark{};
    std::array<engine::ImagePrimitive*, SEAT_COUNT> m_pDanceMark{};
    std::array<i32, ROW_SIZE> m_bShowSelected{};
    i32 m_bChoiceShown = 0;
    i32 m_bChoiceReset = 0;
    // The tian-jiao offer's delayed "too late", while it may still go.
    u64 m_nTianJiaoDelay = 0;
    i32 m_nLotteryRecheckDelay = 3;
    CResultDialog* m_pResultDialog = nullptr; // owned by the object module; none before a result
    // The result dialog, made when first asked for.
    [[nodiscard]] CResultDialog* ResultDialog();

    // The play flow's helpers.
    [[nodiscard]] CVariantGameData* GetVariantData() const;
    // The nickname of the chair's player, safe in rich text; empty for a chair outside the table.
    [[nodiscard]] static std::string EscapedSeatName(i32 nChair);
    // The own chair sang or danced / declared anything.
    [[nodiscard]] bool HasOwnSungOrDanced() const;
    [[nodiscard]] bool HasOwnDeclared() const;
    // Chairs of the game, to the four a record can name.
    [[nodiscard]] i32 PlayingChairCount() const;
    [[nodiscard]] bool IsGameChair(i32 nChair) const { return nChair >= 0 && nChair < PlayingChairCount(); }
    bool PlaysRightAfter(i32 nThrowerChair) override;
    // The concealed-kong check leaves out the faces a dancer waits on.
    [[nodiscard]] bool IsOwnKongPlace(const CMahjongTile* pTile) const override;

private:
    // The pointer turned from the direction to the seat of the chair, unless no chair plays next.
    void TurnClockToChair(i32 nFrom, i32 nChair);
    // The own tile at the place thrown and shown before the server tells the table.
    i32 ThrowOwnTile(i32 nPlace);
    // What a throw the server took shows: the tile out of the row as thrown, the turn on.
    void ShowOwnThrow(i32 nTileId);
    // My sing marked: flag, label, voice and board icon.
    void MarkOwnSing();
    void MarkOwnDance();

    // The play area, its size, the tile metrics and the own tile's height the seats' points are
    // found from.
    struct SeatFrame
    {
        engine::Rect area;
        i32 W = 0;
        i32 H = 0;
        const TileMetrics& m;
        i32 h = 0;
    };
    [[nodiscard]] SeatFrame GetSeatFrame() const;

    // The restore's steps: no chair's tian-jiao answer is missing; the chairs that have won,
    // each entry naming a tile; a shown wall tile of a real tile; the winners' hands laid open;
    // the boards' states and declarations; the round history for the advert bar; the own turn.
    [[nodiscard]] bool IsEveryTianJiaoAnswered(std::span<const u32> state) const;
    void ReadWinners(std::span<const u32> state);
    void RestoreShownWallTile(i32 nIndex, i32 nTileId);
    void LayOpenWinners(bool bSeated);
    void ShowSeatStates(std::span<const u32> state, bool bSeated);
    void RestoreAdvertHistory(std::span<const u32> state);
    void TakeUpOwnTurn();

    // The routing's steps.
    void OnResultConfirmed();
    void OnDrawnTileLanded();
    void OnDealArranged();
    // The dealt hand asked for tian jiao: the buttons for a ready hand, a no for another.
    void OfferTianJiao();
    void OnKongDrawn(const engine::EngineEvent& event);

    // The kongs' helpers.
    // The own sprite of the tile an added kong waits to be made with; none.
    [[nodiscard]] CMahjongTile* GetPendingKongTile() const;
    // The kong's reply to the view after the replacement delay.
    void SendKongReplyLater(const VariantGangReply& reply);
    // A kong of the own hand drawn: the hand's marks again, no second kong offered, the reply on.
    void FinishOwnKong(const VariantGangReply& reply);
    // The kong test for the kong tile, with the extra tile (none: NO_TILE) counted into the hand.
    [[nodiscard]] i32 KongKeepsWaitsWith(i32 nKongTile, i32 nExtraTile);
    // The kong request of the code with the record: what the server answered.
    u32 SendVariantGang(u32 nCode, VariantGangRecord& record, VariantGangReply& reply);

    // The declarations' helpers.
    void PlayLabel(const std::array<engine::ImagePrimitive*, SEAT_COUNT>& labels, const char* pPicture,
                   i32 nChair);
    void ShowDeclareButtons(std::span<engine::Button* const> buttons, bool bShow);
    // The sing, dance and pass choice of a ready discard.
    [[nodiscard]] std::array<engine::Button*, 4> ChoiceButtons() const
    {
        return {m_pSingButton, m_pDanceAutoButton, m_pDanceHandButton, m_pDeclarePassButton};
    }
    // The own valid tiles (in the row and standing) at places from .. to - 1.
    [[nodiscard]] bool IsValidOwnPlace(i32 nPlace) const;
    // The selection of the own place toggled, its picture with it, and the hand-pick button
    // judged again.
    void ToggleShowSelection(i32 nPlace);
    void JudgeHandPickedSelection();
    // Every chair's shown tiles face up in its row.
    void RevealChairShownTiles(i32 nChair);
    // What the throw notification adds for a sing and a dance, and for a declared own chair.
    void MarkDeclaredThrow(const ThrowNotice& notice, i32 nSeat);
    void DecideDeclaredClaims(i32 nTile);
    // The winner's announcement line in the chat.
    void AnnounceWin(const HuDoneRecord& record);
    void OnChairWon(const HuDoneRecord& record);
    void OnTurnAfterWin(i32 nChair);
    // The robbed kong's tile out of its owner's row.
    void TakeRobbedTile(i32 nSeat, i32 nTileId);
    // The sprite leaves the table: not placed, hidden with its throw background.
    static void HideTile(CMahjongTile& tile);
    // The first own place with a tile standing, placed and not dimmed; 0 when none.
    [[nodiscard]] i32 FindFirstPlayablePlace() const;
    // The heuristic's arrays from the sprites: the own standing tiles but jokers, the faces every
    // seat shows, the own laid-down suits.
    [[nodiscard]] DiscardInputs ReadDiscardInputs() const;
    // The auto-play's answer to the declarations' offers; false when none is open.
    bool AnswerDeclarationOffer();
    // The auto-play's throw of the own drawn turn: a flower replaced, any other tile thrown.
    void AutoThrow();
    // The own place a player's throw goes from without a click: the first flower, else the first
    // playable tile.
    [[nodiscard]] i32 FindAutoThrowPlace() const;
    // The tile-event steps of a seated player's own hand.
    [[nodiscard]] int PressHandTile(CMahjongTile& tile, bool bMarked, bool bAnyMarked);
    [[nodiscard]] bool IsMarkedTile(const CMahjongTile& tile) const;
    [[nodiscard]] bool IsAnyTileMarked() const;
    void SetCursorShape(i32 nShape);

    // The seat's mark at its anchor, made from the picture when the seat has none yet.
    void PlaceSeatMark(i32 nSeat, const engine::ResourceRecord& picture);
    // One particle of the win effect from the strip's cell at that offset, the i-th of its wave.
    void LaunchVariantParticle(const engine::ResourceRecord& strip, i32 nOffset, i32 i,
                               const engine::Point& anchor, const engine::ResourceRecord& mark);
    void CreateScorePictures();
    void CreateDepositPanels();
    void LayoutPlayArea(const engine::Rect& area);
    static void CentreInPlayArea(engine::EngineNode& dialog, const engine::Rect& area);
    // The round history the server sent with the login, into the application.
    void RestoreRoundHistory();
    // The voice set of this game: chosen at its first voice.
    void ChooseDialect();
    // The music module unmuted around a start or stop under KeepSilence.
    template <class Step>
    void AroundSilence(Step step);

    // The change-table button, the auto-close countdown and the game-info board.
public:
    // The change-table button comes back this long after a press.
    static constexpr u32 CHANGE_TABLE_PAUSE_MS = 3000;
    // The first step of the countdown, and each one after it.
    static constexpr u32 AUTO_CLOSE_FIRST_MS = 50000;
    static constexpr u32 AUTO_CLOSE_STEP_MS = 5000;
    [[nodiscard]] engine::Button* GetChangeTableButton() const { return m_pChangeTableButton; }
    [[nodiscard]] bool IsAutoCloseRunning() const { return m_autoCloseAction != NO_ACTION; }

protected:
    // The wall tile at the index turned face up with that id and shown on the board; an index
    // outside the wall is logged and left.
    void TurnWallTileUp(i32 nIndex, i32 nTileId);

    // The table data's state word lets the deal place a drawn tile (bit 0x10 clear).
    [[nodiscard]] bool IsDrawnPlaceDealt() const;
    // The seat's place, given a pool tile standing in it when empty; none without a sprite.
    CMahjongTile* FillEmptyPlace(i32 nSeat, i32 nPlace);
    // The first entry of the id out of the list, the entries after it moved up.
    static void RemoveFirstTile(TileList& ids, i32 nTileId);
    // Entries naming none of the game's tiles emptied, each logged.
    static void DropUnknownTiles(TileList& ids);

private:
    // The command to the view after the delay, as the countdown's pending step.
    void ScheduleAutoClose(u32 nDelayMs, u32 nCommand);
    // A warning's line in the chat, then the next step.
    void WarnAutoClose(const char* pLine, u32 nNext);

    // The QR-code panel and the lottery panel.
public:
    static constexpr u32 CMD_VAR_QRCODE = 80001159;
    static constexpr u32 CMD_VAR_QRCODE_CLOSE = 80001160;
    static constexpr u32 CMD_VAR_QRCODE_SITE = 80001161;
    static constexpr u32 CMD_VAR_CHANGE_TABLE = 80001162;
    static constexpr u32 CMD_VAR_AUTOCLOSE_WARN_10S = 80001163;
    static constexpr u32 CMD_VAR_AUTOCLOSE_WARN_5S = 80001164;
    static constexpr u32 CMD_VAR_AUTOCLOSE = 80001165;
    static constexpr u32 CMD_VAR_LOTTERY = 80001175;
    static constexpr u32 CMD_VAR_LOTTERY_PHONE_OK = 80001176;
    static constexpr u32 CMD_VAR_LOTTERY_BOX = 80001177;
    // p1: 1 when the box is ready.
    static constexpr u32 CMD_VAR_LOTTERY_BOX_READY = 80001178;
    static constexpr u32 CMD_VAR_ACTIVITY_CLOSE = 80001179;
    static constexpr u32 REQ_LOTTERY_PHONE = 19840340;
    static constexpr u32 REQ_LOTTERY_OPEN_BOX = 19840341;
    static constexpr u32 REQ_LOTTERY_QUERY = 19840342;
    static constexpr const char* QR_RESOURCE_NAME = "QRCode_Image";
    // Two lottery-button clicks this close show the board again without asking the server.
    static constexpr u32 LOTTERY_QUERY_WINDOW_MS = 5000;
    static constexpr std::size_t MOBILE_NUMBER_DIGITS = 11;

    // The variant's commands (the panels', the declarations', the result's confirmation, the drawn
    // tile's landing), then the mahjong view's handler for every event but the landing.
    int OnEvent(const engine::EngineEvent& event) override;
    // The panels' and the table's commands (80001159-80001165, 80001175-80001179) carried out;
    // false for any other code.
    bool OnPanelCommand(const engine::EngineEvent& event);
    // 80001159: the QR panel opened (the QR button gone unless the window fills the work area)
    // or closed; 80001160: closed.
    void ToggleQrPanel();
    void CloseQrPanel();

    void BuildLotteryPanel();
    // The lottery button 20 pixels from the bottom-left corner, the board a little below the
    // centre of the view.
    void LayoutLotteryPanel();
    void ShowLotteryBoard();
    void HideLotteryBoard();
    // 80001175: the board closed, shown again within the query window, or asked of the server.
    void OnLotteryButton();
    // 80001177: the box opens and the server is asked for its prize.
    void OpenLotteryBox();
    // 80001178: the box button and the prompt as the box is ready or not.
    void OnLotteryBoxReady(i32 bReady);
    // 80001176: a mobile number in the phone box goes to the server and the board closes.
    void SendLotteryPhone();
    // Exactly 11 bytes, each a digit.
    [[nodiscard]] static bool IsMobileNumber(std::string_view text);
    // The settings changed: the next voice picks its set from them.
    void ResetVoiceChoice() { m_nVoiceDialect = NO_DIALECT; }

    [[nodiscard]] engine::ImagePrimitive* GetQrCodeImage() const { return m_pQrCodeImage; }
    [[nodiscard]] engine::Button* GetLotteryPhoneOk() const { return m_pLotteryPhoneOk; }

protected:
    // The tick count the query window is measured in; tests set it.
    [[nodiscard]] virtual u32 GetLotteryTick() const;

    // Every object below is owned by the object module.
    engine::Button* m_pLotteryButton = nullptr;
    engine::ImagePrimitive* m_pLotterySparkle = nullptr;
    engine::Button* m_pLotteryClose = nullptr;
    engine::NumberText* m_pLotteryAvailText = nullptr;
    engine::ImagePrimitive* m_pLotterySlash = nullptr;
    engine::NumberText* m_pLotteryCostText = nullptr;
    engine::NumberText* m_pLotteryLeftText = nullptr;
    engine::NumberText* m_pLotterySilverText = nullptr;
    engine::NumberText* m_pLotteryPhonePrizeText = nullptr;
    engine::ImagePrimitive* m_pLotteryBoard = nullptr;
    engine::ImagePrimitive* m_pLotteryPrompt = nullptr;
    engine::ImagePrimitive* m_pLotteryTitle = nullptr;
    engine::Button* m_pLotteryBoxButton = nullptr;
    engine::ImagePrimitive* m_pLotterySilverTitle = nullptr;
    engine::ImagePrimitive* m_pLotteryPhoneBack = nullptr;
    CPhoneInputBox* m_pLotteryPhoneBox = nullptr;
    engine::Button* m_pLotteryPhoneOk = nullptr;
    engine::ImagePrimitive* m_pLotteryOpenBox = nullptr;
    engine::TextPrimitive* m_pLotteryWait = nullptr;
    // When REQ_LOTTERY_QUERY last went, 0 = never.
    u32 m_dwLotteryQueryTick = 0;

private:
    // The QR picture of the resource, hidden, at the panel's size.
    void CreateQrCodePicture();
    // The box's counts on the board: draws remaining, points available and per draw.
    void ShowLotteryCounts(const LotteryCountsRecord& counts);
    // CMD_VAR_LOTTERY_BOX_READY after the seconds (none below 0), p1 whether the box is ready.
    void StartBoxReadyDelay(i32 nSeconds, engine::Toggle ready);
    // The lottery button shown, its sparkle looping when told so.
    void ShowLotteryButton(engine::Toggle sparkle);
    [[nodiscard]] bool IsLotteryBoxEnabled() const;
    void StopLotterySparkle();
    // The game message with my chair.
    void SendLotteryChairMessage(u32 nMessageId);
    // The lottery's parts, registered under the view at the depth, or attached to an owner.
    engine::ImagePrimitive* MakeLotteryPicture(const char* pName);
    engine::NumberText* MakeLotteryDigits(const char* pDigits);
    engine::Button* MakeLotteryButton(const char* pName, u32 nCommand);
    void MakeLotteryWaitText();
    void MakePhonePanel();
};

// The phone box's change callback: the main view's phone OK button takes only a mobile number.
void OnPhoneTextChanged(std::string_view text);
