#pragma once

#include "engine/objects/NodeFlags.h"
#include "frame_ui/stage/MainGameView.h"
#include "host/Types.h"
#include "mahjong/MahjongRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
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

class CLookCardRequestBox;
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
        CMD_MJ_SKILL_SHOWN = 80001149,
        CMD_MJ_SKILL_HIDDEN = 80001150,
        CMD_MJ_DRAWN_LANDED = 80001151,
        CMD_MJ_SORT_PARTICLES_DONE = 80001153,
        CMD_MJ_SORT_MOVE_DONE = 80001154,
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
    static constexpr i32 ROW_PLACES = static_cast<i32>(ROW_SIZE);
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
    // claim buttons, controls, replay, slogan and sort picture, game parts, AI weights).
    virtual void CreateDice();
    virtual void CreateTiles();
    virtual void CreatePlayerBoards(i32 nChairCount);
    virtual void CreateClaimButtons();
    virtual void CreateControls();
    virtual void CreateClock();
    virtual void CreateSloganAndSortHand();
    virtual void CreateExtraObjects();
    virtual void CreateGameParts() {}
    // The game's own auto-play settings, once at creation.
    virtual void LoadAIWeights() {}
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
    virtual void ToggleAutoPlay();
    virtual void SortHand();
    virtual void ToggleVolumePanel();
    virtual void HideVolumePanelOnClick(i32 x, i32 y);
    virtual void ToggleMusic();
    virtual void ToggleSoundEffects();
    virtual void ApplyMusicVolume();
    virtual void ApplyEffectVolume();
    virtual void SlideSkillPanel(i32 bShow);
    virtual void OnSkillPanelSlid(i32 bHidden);
    virtual void AskToViewHand();
    virtual void AnswerHandViewAsk(u32 nAskerUserId, i32 bAllow);
    virtual void PlayBackgroundMusic();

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
    // The dealt rows shown seat by seat in play order from the banker's, one seat every
    // DEAL_STEP_MS, and the deal's end after the last; the banker's drawn place shown too when
    // told so.
    void ScheduleDealSteps(engine::Toggle bankerDrawn);
    // One deal step: the throw's sound and the seat's tiles drawn again.
    virtual void PlayThrowAndRedraw(i32 nSeat);
    virtual void BuildHandRows();

    // The table's notifications, each with the record checked and read.
    virtual void OnPlayerReady(i32 nChair);
    // A game has started; the table data holds its start.
    virtual void OnGameStart();
    // Every seat's board again.
    virtual void OnSeatsRefresh();
    // An onlooker (the user id at record offset 0) asks to see the hand.
    virtual void OnHandViewAsk(u32 nOnlookerUserId);
    virtual void OnHandViewAnswer(const ViewHandAnswerNotice& notice);
    virtual void OnTileThrown(const ThrownNotice& notice);
    virtual void OnTileDrawn(const DrawnNotice& notice);
    virtual void OnPassDone(std::span<const u8> record);
    virtual void OnPengClaimed(const ClaimRecord& notice);
    virtual void OnPengDone(const ClaimRecord& notice);
    virtual void OnChiClaimed(const ClaimRecord& notice);
    virtual void OnChiDone(const ClaimRecord& notice);
    virtual void OnWinChance(const WinChanceNotice& notice);
    // The gang's kind is its code: exposed, concealed or added.
    virtual void OnGangDone(u32 nCode, const ClaimRecord& notice);
    virtual void OnFlowerReplaced(const FlowerRecord& notice);
    virtual void OnShowHand(const ShowHandNotice& notice);
    // The game's end record, with the seat entries that follow it.
    virtual void OnGameEnd(std::span<const u8> record);
    // A relayed game message: the head and its bytes.
    virtual void OnGameMessage(const GameMessageHead& head, std::span<const u8> bytes);
    virtual void OnSeatGameMessage(u32 nMessageId, std::span<const u8> bytes);
    virtual void OnGameMessageExtra(u32 /*nMessageId*/, std::span<const u8> /*bytes*/) {}
    virtual void OnPlayerOffline(u32 nUserId);

    // Seat rows and restore.
    // The own hand from the snapshot: the drawn place of the chair to move, then my tiles.
    virtual void RestoreHand();
    [[nodiscard]] virtual i32 GetLastRowIndex(i32 nSeat) const;
    // Lays out every tile of the seat's row again.
    virtual void RedrawSeatTiles(i32 nSeat);
    [[nodiscard]] virtual i32 HasDrawnTile(i32 nSeat) const;
    // The own place a dragged tile is over, skipping its own place; -1 left of the row.
    [[nodiscard]] virtual i32 HitTestHandRow(i32 nSkip, i32 x, i32 y);
    // The own standing row's rectangle; only seat 3 fills it.
    virtual void GetOwnRowRect(i32 nSeat, engine::Rect& rect);
    // An own tile moved to another place (-1: after the last), the tiles between shifted.
    virtual void MoveHandTile(i32 nFrom, i32 nTo);
    // The ids of places from .. to dealt out again by falling face, jokers last.
    virtual void SortTileRange(std::span<CMahjongTile*> row, i32 nFrom, i32 nTo);
    // Each chair's flowers of the snapshot counted on its board.
    virtual void RestoreFlowers();

    // Sounds and voices.
    // A named sound, unless the player keeps silence.
    virtual void PlaySound(std::string_view name);
    // The seat's player says the tile, or the action of that index (GetActionVoiceName).
    virtual void PlayTileVoice(i32 nSeat, i32 nTileId);
    virtual void PlayActionVoice(i32 nSeat, std::string_view action);
    virtual void ShowWinEffect(i32 nSeat);
    // The action's voice name by its index, "" past the table.
    [[nodiscard]] virtual std::string_view GetActionVoiceName(i32 nIndex) const;

    // Claim options, turn state and clock pointer.
    // The own flowers alone left bright; answers their number.
    [[nodiscard]] virtual i32 CheckHandFlowers();
    // The clock digits' value, 0 without them; a tick lowers it by one.
    [[nodiscard]] virtual i32 GetCountdown() const;
    virtual void TickClock();
    [[nodiscard]] virtual i32 GetPendingClaim() const;
    virtual void ClearTurnState();
    // One step of the pointer's list; p1 of the step event, which names the view's own list.
    virtual void StepClockHand(std::intptr_t nSteps);
    [[nodiscard]] virtual i32 GetClockDirection() const;
    // The countdown and the pointer of the snapshot's turn.
    virtual void RestoreClock();
    // Every own standing tile's click bound to what it means now.
    virtual void RefreshHandTileActions();

    // Rule checks.
    [[nodiscard]] virtual i32 IsJokerTile(i32 nTileId) const;

    // Seat rows and melds.
    virtual void ResetWall();
    // Empties the seat rows, the thrown and discard places and the boards' counters and stops the
    // clock; the sprites stay.
    virtual void ResetSeatTiles();

    // Claim buttons, turn and decision countdown. Claim kinds: 1 peng, 2 gang, 3 chi, 4 hu, 5 pass.
    virtual void LayoutClock();
    virtual void LayoutClaimButtons();
    virtual void ShowClaimBar(i32 bShow);
    // Every claim button enabled or disabled, by kind in order.
    virtual void HideClaimButtons(i32 bEnable);
    virtual void ShowClaimButton(i32 nKind, i32 bEnable);
    virtual void CancelPendingClaim();
    virtual void OnTurnChanged();
    virtual void StartClock();
    virtual void StopClock();
    virtual void OnCountdownExpired();
    [[nodiscard]] virtual i32 IsClaimButtonEnabled(i32 nKind) const;
    virtual void CheckOwnHandOptions();
    virtual void OfferBankerWin(i32 nStatusWord);
    virtual void OnOwnHandChanged() {}
    [[nodiscard]] virtual i32 CountKongGroups();
    // Throws the own tile at that place; the game's view sends the throw. Answers 1.
    virtual i32 DiscardTile(i32 /*nPlace*/) { return 1; }

    // Play requests: each one request of the table's protocol, with my identity and the claim
    // blocks; the callers decide what the answer means.
    // The reply's code, ERR_SEND_FAILED when the request did not go out.
    virtual u32 SendThrow(i32 nTileId);
    // True when a tile was given, the reply copied; ERR_NO_TILE leaves -1 as its tile.
    virtual bool SendDraw(DrawReply& reply);
    virtual bool SendPass();
    virtual bool SendPengClaim();
    virtual bool SendGangClaim(GangClaimReply& reply);
    virtual bool SendGangClaimFromHand(std::span<const i32, 3> tiles, GangClaimReply& reply);
    virtual bool SendChiClaim();
    // The out copies receive the record as sent, before it goes.
    virtual u32 SendPeng(ClaimRecord& copy);
    virtual u32 SendMingGang(ClaimRecord& copy, DrawReply& reply);
    virtual bool SendAnGang(i32 nTileId, ClaimRecord& copy, DrawReply& reply);
    virtual u32 SendBuGang(std::span<const i32, 3> tiles, ClaimRecord& copy, DrawReply& reply);
    virtual u32 SendChi(std::span<const i32, 2> tiles, ClaimRecord& copy);
    virtual bool SendFlowerReplace(i32 nTileId, DrawReply& reply);
    // Self-drawn, and on the hu block's offered tile.
    virtual u32 SendHu();
    virtual u32 SendHuOnOffer();
    // Posted, or awaited with the reply's body dispatched as a relayed game message; the result.
    virtual u32 SendGameMessage(u32 nMessageId, std::span<const u8> data, i32 bWait);
    // Who asks, as every table request starts: my user id, room, table and chair.
    [[nodiscard]] static TableRequestHead MyRequestHead();
    // A throw of the one tile with my identity, of that kind.
    [[nodiscard]] static ThrowRecord MakeThrowRecord(i32 nTileId, u32 nKind);
    // A draw with my identity.
    [[nodiscard]] static DrawRecord MakeDrawRecord();

    // Own-hand actions.
    // The wall's sprite at the position into the seat's drawn place; none when there is none.
    virtual CMahjongTile* PlaceDrawnTile(i32 nSeat, i32 nWallPosition, i32 nTileId);
    virtual i32 OnDraw();
    virtual i32 DoPeng();
    virtual i32 DoChi();
    virtual i32 DoFlowerReplace(i32 nPlace);
    virtual i32 DoMingGang();
    virtual i32 DoAnGang(CMahjongTile* pTile);
    virtual i32 DoBuGang(CMahjongTile* pTile);
    virtual i32 DoHu();
    virtual void OnPassButton();
    virtual void OnPengButton();
    virtual void OnGangButton();
    virtual void OnChiButton();
    virtual void OnHuButton();
    virtual void OnHandTileClicked(CMahjongTile* pTile);
    virtual void OnChiChoiceClicked(CMahjongTile* pTile);
    virtual void OnGangChoiceClicked(CMahjongTile* pTile);

    // Auto-play and the table's reset.
    virtual void ResetControls();
    virtual void AutoPlayStep();
    virtual void PrepareNextGame();
    virtual void AutoStartGame();
    virtual void ResetAfterGame();
    virtual void SetAutoPlayState(i32 bOn);
    // The wait picture with its frames looping, while no game is played and not in match mode.
    virtual void ShowWaitSolo();
    virtual void HideWaitSolo();
    virtual void OnAutoPlayOn(i32 nChair);
    virtual void OnAutoPlayOff(i32 nChair);
    // The game's running mark, set at the deal or the restore and cleared at the game end.
    virtual void MarkGameRunning();
    virtual void MarkGameStopped();
    [[nodiscard]] i32 IsGameRunning() const { return m_bGameRunning; }

    // Dice, game-info panel, the view's event tables and seat anchors.
    virtual void ShowDice();
    virtual void AfterDice();
    virtual void PostDelayedStep();
    virtual void ShowGameInfo();
    // The panel's form for the paint surface (small up to 600 pixels high) drawn, with the
    // joker's label or without it, and centred beside the middle of the play area.
    void DrawGameInfoBoard(engine::Toggle jokerLayout);
    // Where the panel's form puts the joker's face.
    [[nodiscard]] engine::Point GetInfoJokerPoint() const;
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
    // My chair, or the one an onlooker watches; 0 without an application.
    [[nodiscard]] static i32 MyChair();
    [[nodiscard]] static bool IsLookingOn();
    [[nodiscard]] static constexpr bool IsScreenSeat(i32 nSeat) { return nSeat >= 0 && nSeat < SEAT_COUNT; }
    // A sprite standing in a row and shown; none is not.
    [[nodiscard]] static bool IsStandingShown(const CMahjongTile* pTile);
    // Layout figures are cut toward zero where they become pixels.
    [[nodiscard]] static constexpr i32 Truncated(double value) { return static_cast<i32>(value); }
    // p1 as one of the pool's tiles, none for any other value.
    [[nodiscard]] CMahjongTile* FindPoolTile(std::uintptr_t pTile) const;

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
    i32 m_bGameRunning = 0;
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

private:
    // Construction and the event tables' helpers.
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
    // A free tile standing in the own row: the only one the tile events handle.
    [[nodiscard]] static bool IsFreeOwnStandingTile(const CMahjongTile& tile);
    // The right button may move the tile: seated, no choice pending, the tile neither dimmed nor
    // lying.
    [[nodiscard]] bool CanRearrange(const CMahjongTile& tile) const;
    // Mouse enter of a seated player: the tile raised, every other raised own tile lowered.
    [[nodiscard]] int RaiseHandTile(CMahjongTile& tile);

    // Table flow helpers.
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

    // Rows, melds, rule checks and claim state.
public:
    // One claim kind's block (peng, gang, chi, hu, pass): the block number plus 1 is its button.
    struct ClaimOption
    {
        i32 nSourceChair = 0;
        i32 nTile = 0;
        i32 nCandidateCount = 0;
        // Own tiles that make the claim, -1 empty.
        TileList candidates{};
        // The claim's button is shown.
        i32 bOffered = 0;
        i32 nReserved36 = 0;
        i32 nOtherClaim = 0;
        i32 nReserved38 = 0;
        // The hu block's kind of win chance.
        i32 nActionKind = 0;
    };
    static_assert(sizeof(ClaimOption) == 40 * sizeof(i32));
    static constexpr std::size_t CLAIM_KINDS = 5;
    // The turn's words, all zeroed at once.
    struct TurnState
    {
        i32 bRestored = 0;
        // The seat to move holds the tile it drew.
        i32 bJustDrew = 0;
        // The direction the pointer turns to (seat x 2, 6 the own seat), and the one it shows.
        i32 nClockDirection = 0;
        i32 bRestoredClock = 0;
        i32 nClockShown = 0;
        // 0 none, 1 peng, 2 gang, 3 chi, 4 hu.
        i32 nPendingClaim = 0;
        // Claims are still possible on the tile just thrown.
        i32 bClaimWindow = 0;
        std::array<i32, 14> reserved{};
    };
    static_assert(sizeof(TurnState) == 21 * sizeof(i32));
    static constexpr std::size_t CLOCK_STEPS = 10;
    static constexpr u32 CLOCK_STEP_MS = 100;
    static constexpr std::size_t DISCARD_PLACES = 36;
    static constexpr i32 DISCARD_COUNT = static_cast<i32>(DISCARD_PLACES);
    static constexpr i32 OWN_DIRECTION = 6;
    // What a click on an own hand tile means.
    static constexpr u32 CMD_MJ_TILE_PENG_CHOICE = 80001112;

    // Rule checks: the round's jokers and the view's rule word at every call.
    [[nodiscard]] virtual i32 IsFlowerTile(i32 nTileId) const;
    [[nodiscard]] virtual i32 IsJokerSubstituteTile(i32 nTileId) const;
    // 1 when the hand may claim the tile so; out keeps what the rules wrote, whatever the answer.
    [[nodiscard]] virtual i32 CanPeng(std::span<const i32, ROW_SIZE> hand, i32 nTileId,
                                      std::span<i32> out) const;
    [[nodiscard]] virtual i32 CanMingGang(std::span<const i32, ROW_SIZE> hand, i32 nTileId,
                                          std::span<i32> out) const;
    [[nodiscard]] virtual i32 CanChi(std::span<const i32, ROW_SIZE> hand, i32 nTileId,
                                     std::span<i32> out) const;

    // Claim options, turn state and the clock pointer.
    [[nodiscard]] virtual i32 HasMarkedHandTile() const;
    // Every own standing tile dimmed but the chi block's candidates.
    virtual void HighlightChiCandidates();
    // Every own standing tile dimmed but those of a face held four times (a peng counts).
    virtual void HighlightConcealedKongs();
    virtual void ClearHandMarks();
    [[nodiscard]] virtual i32 IsJustDrew() const;
    // From that value; a negative one changes nothing.
    virtual void StartCountdown(i32 nSeconds);
    virtual void StopCountdown();
    // Stored; a change refreshes the own tiles' clicks.
    virtual void SetPendingClaim(i32 nKind);
    // The pointer turned step by step every 100 ms toward an even direction.
    virtual void RotateClockHand(i32 nFrom, i32 nTo);
    // At once, without animation.
    virtual void SetClockDirection(i32 nDirection);
    virtual void SetTileAction(CMahjongTile* pTile);

    // Seat rows.
    // Ids of the visible standing hand places, in place order; answers their number.
    virtual i32 GetSeatTileIds(i32 nSeat, TileList& ids) const;
    // Appends the selected own standing ids; answers their number.
    virtual i32 GetSelectedHandTileIds(TileList& ids) const;
    [[nodiscard]] virtual i32 FindRowIndex(i32 nSeat, i32 nTileId) const;
    [[nodiscard]] virtual i32 CountHandFlowers() const;
    // The lowest own place of a flower, 0 when none.
    [[nodiscard]] virtual i32 FindFirstHandFlower() const;
    // The row shows faces: place 1 holds a known id.
    [[nodiscard]] virtual i32 HasTileInSeat(i32 nSeat) const;
    virtual void HideSeatFaces(i32 nSeat);
    virtual void SetSeatTileIds(i32 nSeat, const TileList& ids);
    // The standing tile of that id out of the row, the later ones moved toward place 0.
    virtual CMahjongTile* TakeTileFromSeat(i32 nSeat, i32 nTileId);
    [[nodiscard]] virtual i32 HasThrownTile(i32 nSeat) const;
    // After a snapshot: the discard still claimable shown large again.
    virtual void RestoreLastDiscard();
    virtual void MoveThrownToDiscards(i32 nSeat);
    virtual void RestoreDiscards();
    virtual void RedrawDiscards(i32 nSeat);
    virtual CMahjongTile* TakeLastDiscard(i32 nSeat);
    virtual void ClearTileList(TileList& ids) const;
    [[nodiscard]] virtual i32 GetTileGroup(i32 nTileId) const;
    [[nodiscard]] virtual i32 GetTileRank(i32 nTileId) const;
    // Group x 10 + rank; a substitute tile sorts as the first joker.
    [[nodiscard]] virtual i32 GetTileVoiceNumber(i32 nTileId) const;
    [[nodiscard]] virtual i32 CountTileList(const TileList& ids) const;
    // Appends the ids of the other own tiles (standing or in a meld) of the tile's face.
    virtual void FindSameTiles(const CMahjongTile* pTile, TileList& ids) const;
    virtual void RemoveFromTileList(TileList& ids, i32 nTileId) const;
    // The chair's thrown tile back in a row, for the meld that takes it.
    virtual CMahjongTile* ReleaseThrownTile(i32 nChair);
    // After a snapshot: every chair's melds from the meld block.
    virtual void RestoreMelds();

    // Melds and the laid-down hand.
    virtual i32 WriteSeatTileIds(i32 nSeat, i32 bFromDrawn, const TileList& ids);
    virtual void ShowHandTiles(i32 nSeat, const TileList& ids);
    virtual void ShowHandTilesWithDrawn(i32 nSeat, const TileList& ids);
    virtual void ShowWinningTile(i32 nSeat, i32 nTileId);
    virtual void ShowHandWithWinningTile(i32 nSeat, i32 nTileId, const TileList& ids);
    // A peng (1) or chi (3) of the record into the seat's next group; bFromHand while restoring.
    virtual void DrawMeld(i32 nSeat, i32 nKind, const ClaimRecord& record, i32 bFromHand);
    virtual void DrawMeldSeat0(i32 nKind, const ClaimRecord& record, i32 bFromHand);
    virtual void DrawMeldSeat1(i32 nKind, const ClaimRecord& record, i32 bFromHand);
    virtual void DrawMeldSeat2(i32 nKind, const ClaimRecord& record, i32 bFromHand);
    virtual void DrawMeldOwn(i32 nKind, const ClaimRecord& record, i32 bFromHand);
    virtual void DrawMingGang(i32 nSeat, const ClaimRecord& record, i32 bFromPool);
    virtual void DrawMingGangSeat0(const ClaimRecord& record, i32 bFromPool);
    virtual void DrawMingGangSeat1(const ClaimRecord& record, i32 bFromPool);
    virtual void DrawMingGangSeat2(const ClaimRecord& record, i32 bFromPool);
    virtual void DrawMingGangOwn(const ClaimRecord& record, i32 bFromPool);
    virtual void DrawBuGang(i32 nSeat, const ClaimRecord& record, i32 bFromPool);
    virtual void DrawAnGang(i32 nSeat, const ClaimRecord& record, i32 bFromPool);
    virtual void DrawAnGangOther(i32 nSeat, const ClaimRecord& record, i32 bFromPool);
    virtual void DrawAnGangOwn(const ClaimRecord& record, i32 bFromPool);
    // The drawn tile sorted into the hand.
    virtual void InsertDrawnTile(i32 nSeat);
    // The hand moved one place toward an empty drawn place.
    virtual void ShiftHandIntoDrawnPlace(i32 nSeat);

    [[nodiscard]] const ClaimOption& GetClaimOption(std::size_t nKind) const
    {
        return m_claimOptions.at(nKind);
    }
    [[nodiscard]] const TurnState& GetTurnState() const { return m_turnState; }
    [[nodiscard]] CMahjongTile* GetThrownTile(i32 nSeat) const;
    [[nodiscard]] CMahjongTile* GetDiscardTile(i32 nSeat, i32 nIndex) const;

protected:
    std::array<ClaimOption, CLAIM_KINDS> m_claimOptions{};
    TurnState m_turnState{};
    std::array<CMahjongTile*, SEAT_COUNT> m_thrownTiles{};
    std::array<std::array<CMahjongTile*, DISCARD_PLACES>, SEAT_COUNT> m_discardTiles{};
    // The pointer's steps, -1 spent; the step event names this one list.
    std::array<i32, CLOCK_STEPS> m_clockSteps{};
    u64 m_clockStepKey = 0;

private:
    [[nodiscard]] i32 JokerTile1() const;
    [[nodiscard]] i32 JokerTile2() const;
    [[nodiscard]] CMahjongTile*& RowPlace(i32 nSeat, i32 nPlace);
    // The first free meld group of the seat's row: its top place and number; none without room.
    [[nodiscard]] std::optional<std::pair<i32, i32>> FindFreeGroup(i32 nSeat);
    // The hand tiles of a meld: by id from an own row of known ids, else from the row's end with
    // the record's ids; stops at the first one missing.
    bool TakeMeldTiles(i32 nSeat, std::span<const i32> ids, bool bById, bool bKeepIds,
                       std::span<CMahjongTile*> tiles);
    // A free pool sprite in the seat's row with that id; none when the pool is used up.
    CMahjongTile* TakePoolTile(i32 nSeat, i32 nTileId);
    // The tiles at places k, k - 1, ... of the group, lying in the row.
    void LayGroup(i32 nSeat, std::pair<i32, i32> group, std::span<CMahjongTile* const> tiles, i32 nKind,
                  i32 nClaimedPos);
    void DrawMeldOf(i32 nSeat, i32 nKind, const ClaimRecord& record, i32 bFromHand);
    void DrawMingGangOf(i32 nSeat, const ClaimRecord& record, i32 bFromPool);
    // The laid-down places from .. to - 1 of the row.
    void LayDown(i32 nSeat, i32 nFrom, i32 nTo);
    void ShowFaces(i32 nSeat, i32 nFrom);

    // Reactions to the table's notifications.
protected:
    // The box that asks me to let the onlooker see my hand, shown; none for an onlooker not
    // at the table.
    CLookCardRequestBox* ShowHandViewAsk(u32 nOnlookerUserId);
    // The seat's thrown tile: taken by its id out of a row of faces, else the seat's drawn
    // sprite given that id.
    void ShowThrownTile(i32 nSeat, i32 nTileId);
    // The claim blocks filled for the tile another seat threw, and the buttons the server offers;
    // false when nobody may claim and the own turn moves on at once instead.
    bool OfferClaimsOn(const ThrownNotice& notice, i32 nThrowerSeat);
    // The own chair plays right after the thrower, the one chair that may chi.
    [[nodiscard]] virtual bool PlaysRightAfter(i32 nThrowerChair);
    // An own place whose tile the concealed-kong check counts: a tile in the row, loose or in an
    // exposed peng.
    [[nodiscard]] virtual bool IsOwnKongPlace(const CMahjongTile* pTile) const;

    [[nodiscard]] i32 GetThrowWait() const;
    [[nodiscard]] i32 GetClaimWait() const;

private:
    // The flower out of the seat's row and back to the pool.
    void ReturnFlower(i32 nSeat, i32 nFlowerTile);
    // The chair's end hand laid down on its seat, the game-end record's words read.
    void LayDownEndHand(i32 nChair, i32 bWon, i32 nWinningTile, i32 nWord133);
    // The side panel's ranking page asked to refresh itself, when the advert bar is there.
    void RefreshAdvertRanking();

    // Claim buttons, countdown, auto-play and the table's reset.
public:
    // The claim kinds of the buttons, the offers and the pending choice.
    static constexpr i32 CLAIM_PENG = 1;
    static constexpr i32 CLAIM_GANG = 2;
    static constexpr i32 CLAIM_CHI = 3;
    static constexpr i32 CLAIM_HU = 4;
    static constexpr i32 CLAIM_PASS = 5;

protected:
    // My turn begins with a draw, the countdown at the throw wait.
    void DrawAtExpiry();
    // A peng, chi, kong or hu the server answered 210050: the choice stands, to be sent again.
    i32 m_bAwaitingClaimResult = 0;
    // The gang and chi buttons show their own pictures, not "btn_Xiao_big" (a choice is open).
    i32 m_bGangButtonIsGang = 1;
    i32 m_bChiButtonIsChi = 1;

private:
    // The button of a claim kind; none for another kind.
    [[nodiscard]] engine::Button* GetClaimButton(i32 nKind) const;
    // The game state allows runs to be claimed.
    [[nodiscard]] bool IsChiAllowed() const;
    // A place the kong tests count: a tile in the row, loose or in an exposed peng.
    [[nodiscard]] static bool IsKongCountedPlace(const CMahjongTile* pTile);
    // Auto-play off, with my own board's mark.
    void EndOwnAutoPlay();
    // The expiry sends a peng, kong or hu awaiting its result again; false for another kind.
    bool RepeatAwaitedClaim();
    void RepeatAwaitedKong();
    // Every row place, thrown place and discard place emptied; the sprites are left alone.
    void EmptyTablePlaces();

    // Play requests and own-hand actions.
public:
    // The claim blocks by kind: claim kind k has block k - 1.
    enum ClaimBlock : std::size_t
    {
        CLAIM_BLOCK_PENG,
        CLAIM_BLOCK_GANG,
        CLAIM_BLOCK_CHI,
        CLAIM_BLOCK_HU,
        CLAIM_BLOCK_PASS
    };
    // A replacement tile reaches the view this long after its kong or flower.
    static constexpr u32 REPLACEMENT_DELAY_MS = 200;
    [[nodiscard]] i32 IsAwaitingClaimResult() const { return m_bAwaitingClaimResult; }
    [[nodiscard]] i32 IsGangButtonGang() const { return m_bGangButtonIsGang; }
    [[nodiscard]] i32 IsChiButtonChi() const { return m_bChiButtonIsChi; }

protected:
    // The tile reply to the view after the replacement delay, as an event block it frees.
    void SendReplacementLater(u32 nCode, std::span<const u8> reply);
    // The gang button's second press: its own picture again and, unless a kong awaits its
    // result, the choice dropped.
    void CloseKongChoice();
    // The claim row's height above the own hand.
    [[nodiscard]] i32 GetClaimRowY() const;
    // The drawn tile comes down to its place from a little up and left, a joker with its large
    // card, and lands with CMD_MJ_DRAWN_LANDED.
    void LandDrawnTile(CMahjongTile& tile);

private:
    // The pointer turned from where it points to the own side.
    void PointToOwnSide();
    // The claim button of that kind shows the picture.
    void SetClaimButtonPicture(ViewButton button, std::string_view name);
    // The first selected own standing tile, none without one.
    [[nodiscard]] CMahjongTile* FindSelectedHandTile() const;
    // The own row's place of the sprite, -1 when it is not there.
    [[nodiscard]] i32 FindOwnPlace(const CMahjongTile* pTile) const;
    // The kong the selected tile makes: added on an exposed peng of its face, else concealed.
    void KongWithSelected(CMahjongTile* pSelected);
    // A choice click: an own standing tile that is not dimmed toggles its selection.
    [[nodiscard]] bool ToggleChoice(CMahjongTile* pTile);

    // Player controls, sparkles and voices.
public:
    // The sort's sparkles and the win effect draw from the view's one generator, started from
    // the rules' random numbers; a test starts it where it wants them to repeat.
    void SeedRandom(u32 nSeed) { m_random.seed(nSeed); }
    [[nodiscard]] std::mt19937& GetRandom() { return m_random; }
    // A random value below the size less half of it, a spread around a centre; 0 for no size.
    [[nodiscard]] i32 RandomSpread(i32 nSize);
    [[nodiscard]] engine::ImagePrimitive* GetSortHandPicture() const { return m_pSortHandPicture; }
    // The node owning the running sort's sparkles; 0 when none runs.
    [[nodiscard]] u32 GetSortSparkleCarrier() const { return m_sortSparkleCarrier; }

protected:
    // The sparkles still on the table go with it; their effect then ends at its next step.
    void RemoveSortSparkles();

private:
    [[nodiscard]] static u32 FreshRandomSeed();
    // The background music's volume: the MIDI player's for a song, its mixer channel's otherwise.
    void SetMusicChannelVolume(float fVolume);
    // The sparkles have ended: their state block freed, and a sort may run again.
    void OnSortSparklesDone(const engine::EngineEvent& event);
    // The seat's player says the voice "<sex>_<name>.wav" at the effect volume.
    void PlayVoice(i32 nSeat, std::string_view name);
    // One particle of the win effect, of the cell of the particle strip, rising from the anchor.
    void LaunchWinParticle(const engine::ResourceRecord& cell, const engine::Point& anchor,
                           const engine::ResourceRecord& mark);

    std::mt19937 m_random{FreshRandomSeed()};
    u32 m_sortSparkleCarrier = 0;
};
