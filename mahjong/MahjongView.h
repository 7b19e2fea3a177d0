#pragma once

#include "engine/objects/NodeFlags.h"
#include "frame_ui/stage/MainGameView.h"
#include "host/Types.h"
#include "mahjong/MahjongRecords.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

struct PlayerRecord;

namespace engine
{
struct InputState;
struct Point;
struct Rect;
class Button;
class EngineNode;
class ImagePrimitive;
class NumberText;
class TextPrimitive;
} // namespace engine

class CMahjongApp;
class CMahjongClockText;
class CMahjongPlayerBoard;
class CMahjongTableData;
class CMahjongTile;
class CMahjongVolumeSlider;

// The mahjong table's play area, the stage's "MainGame": the pool of tile sprites, the wall, the
// four hand rows, the dice, the clock, the name boards, the claim, start and skill buttons and the
// volume panel. Screen seats: 3 is the bottom (my chair, or the one an onlooker watches), 0 the
// next chair's, 1 the opposite, 2 the previous chair's; at three chairs seat 1 stays empty.
//
// Every operation is virtual: the game's view replaces many of them. The sources are split by
// concern: MahjongView.cpp (construction, controls, dispatch), MahjongViewLayout.cpp (seats,
// metrics, placement), MahjongViewWall.cpp (wall, rows, deal), MahjongViewFlow.cpp (boards, start,
// clock tick), MahjongViewDice.cpp (dice, game-info panel, seat anchors, the event tables).
class CMahjongView : public CMainGameView
{
public:
    // The view's own commands: animation ends, tile mouse events, buttons and sliders, effect ends;
    // the tile's own bindings are CMahjongTile's. The frame's relays of players coming and going
    // are CSidePanelCommands' (they reach the side panel too).
    enum Command : u32
    {
        CMD_MJ_DICE_FIRST_DONE = 80001098,
        CMD_MJ_DICE_DONE = 80001099,
        CMD_MJ_DEAL_SEAT = 80001100,
        CMD_MJ_DEAL_DONE = 80001101,
        CMD_MJ_DELAYED_STEP = 80001103,
        // p1 = the 32-byte tile record, an event block the handler frees.
        CMD_MJ_KONG_TILE = 80001104,
        CMD_MJ_FLOWER_TILE = 80001105,
        CMD_MJ_TILE_GANG_CHOICE = 80001113,
        CMD_MJ_TILE_CHI_CHOICE = 80001114,
        CMD_MJ_TILE_CLICK = 80001115,
        CMD_MJ_TILE_IDLE = 80001119,
        CMD_MJ_START = 80001120,
        CMD_MJ_ASK_CARD_VIEW = 80001121,
        CMD_MJ_CHI = 80001122,
        CMD_MJ_PENG = 80001123,
        CMD_MJ_GANG = 80001124,
        CMD_MJ_HU = 80001125,
        CMD_MJ_GUO = 80001126,
        CMD_MJ_VOLUME = 80001127,
        CMD_MJ_VOLUME_ON = 80001128,
        CMD_MJ_VOLUME_ON_2 = 80001129,
        CMD_MJ_SORT = 80001131,
        CMD_MJ_AUTOPLAY = 80001132,
        CMD_MJ_HIDE_SKILL = 80001133,
        CMD_MJ_SHOW_SKILL = 80001134,
        CMD_MJ_FRAME_CLOSE = 80001135,
        CMD_MJ_RESULT_OK = 80001136,
        CMD_MJ_AUTO_START = 80001137,
        CMD_MJ_VOLUME_PANEL_LOST_FOCUS = 80001142,
        CMD_MJ_VOLUME_SLIDER_1 = 80001143,
        CMD_MJ_VOLUME_SLIDER_2 = 80001144,
        // p1 = the step list, an event block.
        CMD_MJ_CLOCK_STEP = 80001147,
        CMD_MJ_SKILL_SLID_IN = 80001149,
        CMD_MJ_SKILL_SLID_OUT = 80001150,
        CMD_MJ_DRAWN_LANDED = 80001151,
        CMD_MJ_SORT_DONE = 80001153,
        CMD_MJ_SORT_STEP = 80001154,
        CMD_MJ_JOKER_EFFECT_DONE = 80001156,
        // The hand-view question's answer: p1 the asker's user id, p2 the answer.
        CMD_MJ_HAND_VIEW_ANSWER = 80000007,
        CMD_GAMESET_CHANGED = 80000077,
        // Once a second while the clock runs.
        CMD_MJ_CLOCK_TICK = 80000098,
        CMD_MJ_RESET_AFTER_GAME = 80000100,
        // The view's input listener: a press anywhere, with the input state.
        CMD_MJ_TABLE_PRESS = 80000101
    };
    // The bands of the four event tables, first and last code.
    static constexpr std::pair<u32, u32> ACTION_EVENTS{80001097, 80001106};
    static constexpr std::pair<u32, u32> TILE_EVENTS{80001107, 80001119};
    static constexpr std::pair<u32, u32> BUTTON_EVENTS{80001120, 80001145};
    static constexpr std::pair<u32, u32> EFFECT_EVENTS{80001146, 80001157};

    // The view's buttons, in the order it keeps them.
    enum ViewButton : std::size_t
    {
        BTN_START,
        BTN_AUTOPLAY,
        BTN_VOLUME,
        BTN_SORT,
        BTN_MUSIC,
        BTN_EFFECT,
        BTN_HIDE_SKILL,
        BTN_SHOW_SKILL,
        BTN_ASK_CARD_VIEW,
        BTN_PASS,
        BTN_HU,
        BTN_GANG,
        BTN_PENG,
        BTN_CHI,
        BUTTON_COUNT
    };

    static constexpr std::size_t TILE_METRIC_COUNT = 28;
    // The tile sizes and gaps of the screen's class: entry 0 the width and entry 1 the height of
    // an own standing tile, the others what the tiles' placement reads.
    using TileMetrics = std::array<i32, TILE_METRIC_COUNT>;
    // A hand as the rules and the records carry it: 32 tile ids, -1 marking an empty entry.
    using TileList = std::array<i32, 32>;
    static constexpr std::size_t POOL_SIZE = 168;
    static constexpr std::size_t ROW_SIZE = 32;
    static constexpr i32 MAX_HAND_TILES = 14;
    static constexpr i32 SEAT_COUNT = 4;
    static constexpr i32 OWN_SEAT = 3;
    static constexpr u32 DEAL_STEP_MS = 500;

    ~CMahjongView() override;
    void Create() override;
    int OnEvent(const engine::EngineEvent& event) override;
    void Layout() override;
    void Start() override;
    void ClearTable() override;
    void RefreshTable() override;

    // Construction (called by Create in this order: clock, extra objects, boards, dice, tiles,
    // claim buttons, controls, replay, slogan and sort picture, game parts).
    virtual void CreateDice();
    virtual void CreateTiles();
    virtual void CreatePlayerBoards(i32 nChairCount);
    virtual void CreateClaimButtons();
    virtual void CreateControls();
    virtual void CreateClock();
    virtual void CreateSloganAndSortHand();
    virtual void CreateExtraObjects();
    virtual void CreateGameParts() {}
    [[nodiscard]] virtual CMahjongApp* GetApp() const;
    [[nodiscard]] virtual CMahjongTableData* GetTableData() const;
    virtual engine::Button* CreateButton(std::string_view name, const engine::EngineEvent& clickEvent,
                                         const char* pTip, u32 nUserValue, u32 nFlags, u32 nBodyFlags);

    // The table before and between games.
    virtual void UpdatePlayerBoards();
    // After a snapshot: the players on their boards and the table rebuilt from the stored state.
    virtual void RestoreSeats();
    virtual void OnPlayerEnter(const PlayerRecord* pPlayer);
    virtual void OnPlayerLeft(const PlayerRecord* pPlayer);
    virtual void OnLookOnStarted(const PlayerRecord* /*pPlayer*/) {}
    virtual void OnLookOnEnded(const PlayerRecord* /*pPlayer*/) {}
    virtual void OnArrangeTable();
    virtual void OnStartGame();
    virtual void OnTimerTick();

    // Player controls.
    virtual void ToggleAutoPlay() {}
    virtual void SortHand() {}
    virtual void ToggleVolumePanel() {}
    virtual void HideVolumePanelOnClick(i32 /*x*/, i32 /*y*/) {}
    virtual void ToggleMusic() {}
    virtual void ToggleSoundEffects() {}
    virtual void ApplyMusicVolume();
    virtual void ApplyEffectVolume();
    virtual void SlideSkillPanel(i32 /*bShow*/) {}
    virtual void OnSkillPanelSlid(i32 /*bHidden*/) {}
    virtual void AskToViewHand() {}
    virtual void AnswerHandViewAsk(u32 /*nAskerUserId*/, i32 /*bAllow*/) {}
    virtual void PlayBackgroundMusic() {}

    // Sizes: the generic view's; the game's view answers its own.
    [[nodiscard]] virtual i32 GetTileIdCount() const { return static_cast<i32>(POOL_SIZE); }
    [[nodiscard]] virtual u32 GetRuleFlags() const { return 0; }
    [[nodiscard]] virtual i32 GetReservedOne() const { return 1; }
    [[nodiscard]] virtual i32 GetWallTileCount() const { return 152; }
    [[nodiscard]] virtual i32 GetReservedSize() const { return 0; }
    [[nodiscard]] virtual i32 GetHandSlotCount() const { return 18; }
    // The places of a hand row; the laid-down groups of a side are placed from it.
    [[nodiscard]] virtual i32 GetMaxHandTiles() const { return MAX_HAND_TILES; }

    // Chairs and screen seats.
    virtual void GetSideSeats(i32 nSeat, i32& nFirst, i32& nSecond) const;
    virtual void GetOtherSeats(i32 nSeat, i32& nFirst, i32& nSecond) const;
    [[nodiscard]] virtual i32 SeatToChair(i32 nSeat) const;
    // This game plays toward the previous chair: the seat that plays after seat s is
    // GetPrevSeat(s), the one that played before it GetNextSeat(s).
    [[nodiscard]] virtual i32 GetPrevSeat(i32 nSeat) const;
    [[nodiscard]] virtual i32 GetNextSeat(i32 nSeat) const;
    [[nodiscard]] virtual i32 GetOppositeSeat(i32 nSeat) const;
    [[nodiscard]] virtual i32 ChairToSeat(i32 nChair) const;
    [[nodiscard]] virtual i32 GetPrevChair(i32 nChair) const;
    [[nodiscard]] virtual i32 GetNextChair(i32 nChair) const;
    [[nodiscard]] virtual i32 GetOppositeChair(i32 nChair) const;

    // The metrics' column by the screen's class; the arguments are not used.
    virtual void SetTileMetrics(i32 nWidth, i32 nHeight);

    // Wall, hand rows and deal.
    virtual void BuildWall();
    virtual void ShowWall(i32 bShow);
    virtual void SplitWall(std::span<i32, 4> counts) const;
    [[nodiscard]] virtual i32 GetSideStackCount(i32 nSide) const;
    [[nodiscard]] virtual i32 GetSideWallStart(i32 nSide) const;
    // The shown wall brought in line with the game state: the indicator face up, the tiles drawn
    // from the tail and the head taken out.
    virtual void RefreshWall();
    virtual void ArrangeDealtHands();
    // One deal step: the throw's sound and the seat's tiles drawn again.
    virtual void PlayThrowAndRedraw(i32 nSeat);
    virtual void BuildHandRows();

    // The table's notifications, each with the record checked and read.
    virtual void OnPlayerReady(i32 nChair);
    // A game has started; the table data holds its start.
    virtual void OnGameStart();
    // Every seat's board again.
    virtual void OnSeatsRefresh() {}
    // An onlooker (the user id at record offset 0) asks to see the hand.
    virtual void OnHandViewAsk(u32 /*nOnlookerUserId*/) {}
    virtual void OnHandViewAnswer(const ViewHandAnswerNotice& /*notice*/) {}
    virtual void OnTileThrown(const ThrownNotice& /*notice*/) {}
    virtual void OnTileDrawn(const DrawnNotice& /*notice*/) {}
    virtual void OnPassDone(std::span<const u8> /*record*/) {}
    virtual void OnPengClaimed(const ClaimRecord& /*notice*/) {}
    virtual void OnPengDone(const ClaimRecord& /*notice*/) {}
    virtual void OnChiClaimed(const ClaimRecord& /*notice*/) {}
    virtual void OnChiDone(const ClaimRecord& /*notice*/) {}
    virtual void OnWinChance(const WinChanceNotice& /*notice*/) {}
    // The gang's kind is its code: exposed, concealed or added.
    virtual void OnGangDone(u32 /*nCode*/, const ClaimRecord& /*notice*/) {}
    virtual void OnFlowerReplaced(const FlowerRecord& /*notice*/) {}
    virtual void OnShowHand(const ShowHandNotice& /*notice*/) {}
    // The game's end record, with the seat entries that follow it.
    virtual void OnGameEnd(std::span<const u8> /*record*/) {}
    // A relayed game message: the head and its bytes.
    virtual void OnGameMessage(const GameMessageHead& /*head*/, std::span<const u8> /*bytes*/) {}
    virtual void OnSeatGameMessage(u32 /*nMessageId*/, std::span<const u8> /*bytes*/) {}
    virtual void OnGameMessageExtra(u32 /*nMessageId*/, std::span<const u8> /*bytes*/) {}
    virtual void OnPlayerOffline(u32 /*nUserId*/) {}

    // Seat rows and restore.
    virtual void RestoreHand() {}
    [[nodiscard]] virtual i32 GetLastRowIndex(i32 nSeat) const;
    // Lays out every tile of the seat's row again.
    virtual void RedrawSeatTiles(i32 nSeat);
    [[nodiscard]] virtual i32 HasDrawnTile(i32 nSeat) const;
    [[nodiscard]] virtual i32 HitTestHandRow(i32 /*nSkip*/, i32 /*x*/, i32 /*y*/) { return -1; }
    virtual void GetOwnRowRect(i32 /*nSeat*/, engine::Rect& /*rect*/) {}
    virtual void MoveHandTile(i32 /*nFrom*/, i32 /*nTo*/) {}
    virtual void SortTileRange(std::span<CMahjongTile*> /*row*/, i32 /*nFrom*/, i32 /*nTo*/) {}
    virtual void RestoreFlowers() {}

    // Sounds.
    // A named sound, unless the player keeps silence.
    virtual void PlaySound(std::string_view name);

    // Claim options, turn state and clock pointer.
    [[nodiscard]] virtual i32 CheckHandFlowers() { return 0; }
    // The clock digits' value, 0 without them; a tick lowers it by one.
    [[nodiscard]] virtual i32 GetCountdown() const;
    virtual void TickClock();
    [[nodiscard]] virtual i32 GetPendingClaim() const { return 0; }
    virtual void ClearTurnState() {}
    virtual void StepClockHand(std::intptr_t /*nSteps*/) {}
    [[nodiscard]] virtual i32 GetClockDirection() const { return 0; }
    virtual void RestoreClock() {}
    virtual void RefreshHandTileActions() {}

    // Rule checks.
    [[nodiscard]] virtual i32 IsJokerTile(i32 /*nTileId*/) const { return 0; }

    // Seat rows and melds.
    virtual void ResetWall();
    // Empties the seat rows and the boards' counters and stops the clock; the sprites stay.
    virtual void ResetSeatTiles();

    // Claim buttons, turn and decision countdown.
    virtual void LayoutClock() {}
    virtual void LayoutClaimButtons() {}
    virtual void StartClock() {}
    virtual void StopClock() {}
    virtual void OnCountdownExpired() {}
    virtual void CheckOwnHandOptions() {}
    virtual void OfferBankerWin(i32 /*nWord*/) {}
    virtual void OnOwnHandChanged() {}

    // Own-hand actions.
    virtual void PlaceDrawnTile(i32 /*nSeat*/, i32 /*nWallPosition*/, i32 /*nTileId*/) {}
    virtual void OnPassButton() {}
    virtual void OnPengButton() {}
    virtual void OnGangButton() {}
    virtual void OnChiButton() {}
    virtual void OnHuButton() {}
    virtual void OnHandTileClicked(CMahjongTile* /*pTile*/) {}
    virtual void OnChiChoiceClicked(CMahjongTile* /*pTile*/) {}
    virtual void OnGangChoiceClicked(CMahjongTile* /*pTile*/) {}

    // Auto-play and the table's reset.
    virtual void ResetControls() {}
    virtual void AutoPlayStep() {}
    virtual void PrepareNextGame() {}
    virtual void AutoStartGame() {}
    virtual void ResetAfterGame() {}
    // The wait picture with its frames looping, while no game is played and not in match mode.
    virtual void ShowWaitSolo();
    virtual void HideWaitSolo();

    // Dice, game-info panel, the view's event tables and seat anchors.
    virtual void ShowDice();
    virtual void AfterDice();
    virtual void PostDelayedStep();
    virtual void ShowGameInfo();
    virtual void ShowGameInfoPanel(i32 bShow);
    virtual void ShowSkillPanel();
    virtual void ShowBankerDice();
    virtual void ShowJokerEffect();
    [[nodiscard]] virtual i32 HasJokerEffect() const { return 0; }
    virtual int OnActionEvent(const engine::EngineEvent& event);
    virtual int OnButtonEvent(const engine::EngineEvent& event);
    virtual int OnEffectEvent(const engine::EngineEvent& event);
    virtual int OnTileEvent(const engine::EngineEvent& event);
    virtual void OnHandTileRightDown(CMahjongTile* pTile);
    virtual void OnHandTileRightUp(CMahjongTile* pTile);
    virtual void OnHandTileRightDrag(CMahjongTile* pTile, const engine::InputState& input);
    virtual void GetSeatAnchor(engine::Point& point, i32 nSeat) const;
    // Frame commands the generic view leaves to the game's.
    virtual void ShowSettings() {}
    virtual void UpdateGameInfo(i32 /*bFlag*/) {}

    // The first sprite of the pool still free, none when every one is placed.
    [[nodiscard]] CMahjongTile* GetFreeTile() const;
    [[nodiscard]] const TileMetrics& GetTileMetrics() const { return m_tileMetrics; }
    void SetTileMetricWords(const TileMetrics& metrics) { m_tileMetrics = metrics; }

    [[nodiscard]] engine::Button* GetButton(ViewButton button) const { return m_buttons[button]; }
    [[nodiscard]] CMahjongPlayerBoard* GetBoard(i32 nSeat) const;
    [[nodiscard]] CMahjongTile* GetWallTile(i32 nIndex) const;
    [[nodiscard]] CMahjongTile* GetHandTile(i32 nSeat, i32 nIndex) const;
    [[nodiscard]] std::span<CMahjongTile* const> GetTilePool() const { return m_tilePool; }
    [[nodiscard]] engine::ImagePrimitive* GetDie(i32 nIndex) const;
    [[nodiscard]] CMahjongClockText* GetClockText() const { return m_pClockText; }
    [[nodiscard]] engine::TextPrimitive* GetInfoPanel() const { return m_pInfoPanel; }
    [[nodiscard]] engine::TextPrimitive* GetSlogan() const { return m_pSlogan; }
    [[nodiscard]] engine::TextPrimitive* GetSkillPanel() const { return m_pSkillPanel; }
    [[nodiscard]] engine::TextPrimitive* GetVolumePanel() const { return m_pVolumePanel; }
    [[nodiscard]] i32 GetChairCount() const { return m_chairCount; }
    [[nodiscard]] i32 GetOvertimeTicks() const { return m_overtimeTicks; }
    [[nodiscard]] i32 IsAutoPlay() const { return m_autoPlay; }

protected:
    i32 m_chairCount = 0;
    i32 m_wallSideCount = 4;
    i32 m_overtimeTicks = 0;
    float m_musicVolume = 0.5F;
    float m_effectVolume = 0.5F;
    i32 m_autoPlayTicks = 0;
    i32 m_autoPlayDelay = 2;
    u32 m_musicChannel = 0;
    i32 m_sortRunning = 0;
    i32 m_musicOn = 1;
    i32 m_effectsOn = 1;
    i32 m_autoPlay = 0;
    u32 m_autoPlayReleasedAt = 0;
    u64 m_clockActionKey = 0;
    TileMetrics m_tileMetrics{};

    // Every object below is owned by the object module, which frees it with the tree.
    CMahjongClockText* m_pClockText = nullptr;
    engine::ImagePrimitive* m_pClockHand = nullptr;
    std::array<engine::ImagePrimitive*, 4> m_pDice{};
    engine::ImagePrimitive* m_pHuPicture = nullptr;
    engine::ImagePrimitive* m_pSortHandPicture = nullptr;
    engine::ImagePrimitive* m_pWaitSolo = nullptr;
    engine::TextPrimitive* m_pSlogan = nullptr;
    engine::TextPrimitive* m_pInfoPanel = nullptr;
    engine::TextPrimitive* m_pInfoJokerTile = nullptr;
    engine::NumberText* m_pInfoNumber = nullptr;
    engine::ImagePrimitive* m_pJokerEffect = nullptr;
    engine::TextPrimitive* m_pSkillPanel = nullptr;
    engine::TextPrimitive* m_pVolumePanel = nullptr;
    CMahjongVolumeSlider* m_pMusicSlider = nullptr;
    CMahjongVolumeSlider* m_pEffectSlider = nullptr;
    std::array<CMahjongTile*, POOL_SIZE> m_tilePool{};
    std::array<CMahjongTile*, POOL_SIZE> m_wall{};
    std::array<std::array<CMahjongTile*, ROW_SIZE>, SEAT_COUNT> m_handRows{};
    std::array<CMahjongPlayerBoard*, SEAT_COUNT> m_boards{};
    std::array<engine::Button*, BUTTON_COUNT> m_buttons{};

    // Construction and the event tables' helpers.
private:
    // A canvas of the picture's size with the picture drawn in, at that depth; none without it.
    engine::TextPrimitive* CreatePictureCanvas(std::string_view name, double fDepth);
    // The music or effect slider, centred at that offset of the volume panel and linked to it.
    CMahjongVolumeSlider* CreateVolumeSlider(u32 nCommand, i32 nOffsetX);
    // The press on the table: auto-play released when nothing is under the mouse in the play area.
    void OnTablePress(const engine::EngineEvent& event);
    // The replacement tile after a kong or a flower; p1 is its record's event block.
    void OnReplacementTile(const engine::EngineEvent& event);
    // The pair of dice from that index shown and played, when both exist.
    void PlayDicePair(std::size_t nFirst);
    void HideDicePair(std::size_t nFirst);
    // The game-info panel, its joker surface and its number text, made on first use.
    void CreateGameInfoPanel();
    // p1 as one of the pool's tiles, none for any other value.
    [[nodiscard]] CMahjongTile* FindPoolTile(std::uintptr_t pTile) const;
    // A free tile standing in the own row: the only one the tile events handle.
    [[nodiscard]] static bool IsFreeOwnStandingTile(const CMahjongTile& tile);
    // The right button may move the tile: seated, no choice pending, the tile neither dimmed nor
    // lying.
    [[nodiscard]] bool CanRearrange(const CMahjongTile& tile) const;
    // Mouse enter of a seated player: the tile raised, every other raised own tile lowered.
    [[nodiscard]] int RaiseHandTile(CMahjongTile& tile);

    // Table flow helpers.
private:
    // The application's chairs, at most the screen seats.
    [[nodiscard]] i32 SeatCount() const;
    // The board of the chair's screen seat; none for a chair without one.
    [[nodiscard]] CMahjongPlayerBoard* GetChairBoard(i32 nChair) const;
    // The start button and the slogan, shown or hidden and drawn again.
    void ShowStartButton(engine::Toggle show);
    // The ready mark of every chair the table data reports ready.
    void ShowReadyMarks();
    // A refused ready request: its text in a box, then the main window asked to close.
    void CloseAfterReadyRefused(const std::string& text);
    // The server hears that the decision time has run out.
    void RemindTimeOut();

    // Layout and wall helpers.
private:
    // The start button with the slogan under it, the wait picture, the ask-to-see button, the dice.
    void LayoutTableControls(const engine::Rect& area);
    // On the anchor of the seat the game end names, while it is shown.
    void LayoutHuMark();
    // Open or closed at the bottom left, with its buttons, and the volume panel with its toggles.
    void LayoutSkillPanel(const engine::Rect& area);
    // The wall entries in use: the wall tile count, kept inside the entries there are.
    [[nodiscard]] i32 GetUsedWallCount() const;
    // The next free sprite into the wall entry, none when the pool is used up.
    CMahjongTile* TakeWallTile(i32 nIndex);
    // The entry's sprite back to the pool and the entry emptied; an empty or unknown entry is left.
    void TakeOutOfWall(i32 nIndex);
};
