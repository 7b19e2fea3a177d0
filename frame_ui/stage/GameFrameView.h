#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/Rect.h"
#include "host/Types.h"
#include "platform/frame/GameViewBase.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine
{
class EventSequencer;
class ImagePrimitive;
class TextPrimitive;
} // namespace engine

namespace host
{
class HostWindow;
}

class CInputMessageBox;
class CMatchResultDialog;
class CMatchWaitBoard;
class CStageBoards;
class CStageChrome;
struct MatchPlayerDetailRecord;
struct PlayerRecord;

// The stage of the game frame: the root engine object of the main window. It draws the window's
// own chrome (title strip, borders, six frame buttons) over a patterned table, owns the play
// area ("MainGame") and the side panel ("SubSystem") with the splitter between them and lays
// them out at every size, moves, fills and minimises the window, and holds the match waiting
// parts. A game derives its stage from it, replacing whole operations and appending its own.
//
// The virtual operations follow in their slot order; those the frame core already knows come
// from CGameViewBase. Operations of screens built later do nothing yet.
class CGameFrameView : public CGameViewBase
{
public:
    // The codes the stage's own buttons, boards and actions send it ({stage id, code, p1, p2});
    // CMD_VIEW_LEAVE_NOW, which the frame core sends too, is the frame's (FrameCommands.h).
    enum Command : u32
    {
        CMD_VIEW_MATCH_BEGIN_DONE = 80000006,
        // p1: the reason text.
        CMD_VIEW_FORCED_EXIT_SEND = 80000008,
        CMD_VIEW_FORCED_EXIT_CANCEL = 80000009,
        // p1: the asking player's user id; p2: 1 agree, 0 refuse.
        CMD_VIEW_ANSWER_EXIT_REQUEST = 80000010,
        CMD_VIEW_MATCH_ROUND_WAIT = 80000024,
        // p1: the sequencer's copy of the record, p2 its length; the stage frees it.
        CMD_VIEW_MATCH_END = 80000027,
        CMD_VIEW_MATCH_RESULT = 80000029,
        CMD_VIEW_SIGNUP = 80000039,
        CMD_VIEW_GIVEUP = 80000040,
        CMD_VIEW_BUY_CHARACTER = 80000041,
        CMD_VIEW_BOARD_USER = 80000042,
        CMD_VIEW_MATCH_COUNTDOWN = 80000045,
        // p1: the user id; p2: the input state of the press.
        CMD_VIEW_PLAYER_PRESS = 80000047,
        CMD_VIEW_PLAYER_RPRESS = 80000048,
        CMD_VIEW_BOARD_FADE_IN = 80000049,
        CMD_VIEW_BOARD_LEAVE = 80000050,
        CMD_VIEW_BOARD_CLOSE = 80000051,
        CMD_FRAME_SETTINGS = 80000078,
        CMD_FRAME_HELP = 80000079,
        CMD_FRAME_SHOP = 80000080,
        CMD_FRAME_CLOSE = 80000081,
        CMD_VIEW_EXIT_GAME = 80000083,
        CMD_FRAME_MAXIMIZE = 80000086,
        CMD_FRAME_MINIMIZE = 80000087,
        CMD_FRAME_DRAG = 80000088,
        CMD_FRAME_DRAG_BEGIN = 80000089,
        CMD_FRAME_DRAG_END = 80000090,
        CMD_VIEW_MATCH_AWARD = 80000091,
        CMD_VIEW_MATCH_EXCHANGE = 80000092
    };

    // Layout of the table screen.
    static constexpr i32 LAYOUT_TOP = 25;
    static constexpr i32 LAYOUT_MARGIN = 4;
    static constexpr i32 NORMAL_SIDE_PANEL_WIDTH = 250;
    static constexpr i32 WIDE_SIDE_PANEL_WIDTH = 282;
    static constexpr i32 WIDE_WORK_AREA = 1280;
    static constexpr i32 SMALL_WORK_AREA = 800;
    static constexpr i32 SMALL_FRAME_WIDTH = 800;
    static constexpr i32 WIDE_FRAME_WIDTH = 1050;
    static constexpr i32 FRAME_HEIGHT = 600;
    // Depths of the chrome, above every object of the play area and the side panel.
    static constexpr double SIDE_BORDER_Z = 100000.0;
    static constexpr double BOTTOM_BORDER_Z = 100001.0;
    static constexpr double TITLE_STRIP_Z = 100100.0;
    static constexpr double TITLE_TEXT_Z_OFFSET = 0.0000001;
    static constexpr double CENTRED_ANIMATION_Z = 52000.0;
    // A strip whose picture is missing is filled with this (red 34, green 177, blue 76).
    static constexpr u32 FALLBACK_STRIP_COLOR = 0x4CB122;
    static constexpr i32 TITLE_TEXT_WIDTH = 200;
    // The counter of the stage's boxes, and the depths the slide-in boxes take from it.
    static constexpr int PROPERTY_BOX_COUNTER = 50012;
    static constexpr double BOX_Z_BASE = 90000.0;
    static constexpr double SLIDE_IN_Z_STEP = 10.0;
    static constexpr u32 BUTTON_PAUSE_MS = 5000;

    CGameFrameView();
    ~CGameFrameView() override;

    void Create() override;
    int OnEvent(const engine::EngineEvent& event) override;

    void Layout() override;
    void Start() override;
    virtual void InitFrameMetrics();
    virtual void LoadResources() {}
    virtual void CreateTableDecoration();
    virtual void CreateTitleBar();
    virtual void CreateFrameLeft();
    virtual void CreateFrameRight();
    virtual void CreateFrameBottom();
    virtual void PlaceSplitter();
    virtual void CreateFrameButtons();
    virtual void CreateChildren() {}
    // Keep, name and register the child; it is the object module's from then on.
    virtual void SetMainGame(std::unique_ptr<engine::EngineObject> pMainGame);
    virtual void SetSubSystem(std::unique_ptr<engine::EngineObject> pSubSystem);
    [[nodiscard]] virtual i32 GetDefaultSidePanelWidth();
    void OnLoginReply210200() override;
    void OnLoginReply210210() override;
    void OnLoginReply210220() override;
    virtual void ConfirmQuit();
    virtual void QuitNow();
    virtual void OpenShop(i32 nClothesId);
    virtual void OnBoardUserCommand(i32 /*nUserId*/) {}
    virtual void OnSignUpButton();
    virtual void OnGiveUpButton();
    virtual void ShowPlayerBoard(i32 nUserId, i32 x, i32 y);
    virtual void HidePlayerBoardOf(i32 nUserId);
    virtual void ToggleFit();
    virtual void Minimize();
    virtual void DragMove();
    virtual void BeginDrag(i32 x, i32 y);
    virtual void EndDrag();
    virtual void OnSettingsButton();
    virtual void OnHelpButton() {}
    virtual void OpenShopHome();
    [[nodiscard]] i32 GetMinFrameWidth() const override;
    [[nodiscard]] i32 GetMinFrameHeight() const override;
    void PlacePlayerBoard(u32 nUserId, i32 x, i32 y) override;
    virtual void PlacePlayerBoardAtList(i32 nUserId, i32 nPinned);
    virtual void ShowAutoPlaying(engine::Toggle show);
    // The result of the match for me (a MatchResultRecord, padded to its size): the dialog
    // over a darkened play area, made once; while it is open a further result only replaces the
    // copy the award page reads.
    virtual void ShowMatchResult(std::span<const u8> record);
    virtual void PlayMatchEnd(std::span<const u8> record);
    virtual void HideMatchBoard();
    virtual void OnPlayerBoardAction();
    virtual void ShowMatchPlayerDetail(const MatchPlayerDetailRecord& record);
    void ShowPlayerDetail(const PlayerRecord& record) override;
    virtual void ShowMatchWelcome();
    void OnMatchPlayerInfo(std::span<const u8> record) override;
    void OnGameStartClicked() override;

    // The answers to the match entry and the match notifications: the waiting screen over the
    // play area. A final state board closes the game after the board close delay.
    void OnEnterGame() override;
    void ShowSignUpFee() override;
    void ShowWashedOut() override;
    void ShowMatchEnded() override;
    void ShowMatchLate() override;
    void ShowSystemCancelled() override;
    void ShowSelfCancelled() override;
    void ShowWaitSignUpCheck() override;
    void ShowSystemRejected() override;
    void ShowMatchStarted() override;
    void OnSignUpOk() override;
    void OnWithdrawn() override;
    void ShowEliminationRound() override;
    void PlayMatchBegin(std::span<const u8> record) override;
    void ShowTablesPlaying(std::span<const u8> record) override;

    // What the frame core asks of the stage: boxes, boards, queues and relays.
    int ShowConfirmBox(std::string_view text, const engine::EngineEvent* pOkEvent,
                       const engine::EngineEvent* pCancelEvent, int nCountdown, u32 nStyle,
                       std::string_view emote) override;
    int ShowGameOverBox(std::string_view text, int nCountdown, u32 nStyle, std::string_view emote) override;
    int ShowLinkBox(std::string_view text, std::string_view link, int nLinkArgument, int nCountdown,
                    u32 nStyle, std::string_view emote, std::string_view caption1,
                    std::string_view caption2) override;
    void OpenBoardUser() override;
    void ShowSystemBoard(std::string_view text, u32 nColor, int nSize) override;
    void QueueMatchEnd(std::span<const u8> record) override;
    void QueueMatchResult(std::span<const u8> record) override;
    void OnRandomTable() override;
    void OnPlayerEnter(PlayerRecord& record) override;
    void OnPlayerLeave(PlayerRecord& record) override;
    void OnLookerEnter(PlayerRecord& record) override;
    void OnLookerLeave(PlayerRecord& record) override;
    // Another player asks to leave: one box per asker while it is open.
    void ShowExitRequest(std::span<const u8> record) override;
    void OnTableChanged() override;
    void OnSafeBoxNotice(std::span<const u8> record) override;
    void BroadcastSeatNicknames(std::span<const u8> names) override;
    // The play area's pending idle-leave event is cancelled (a silver check the server passed).
    void StopIdleLeaveTimer() override;
    [[nodiscard]] bool IsPlayerBoardShowing(u32 nUserId) const override;
    void ShowQuitConfirmBoard() override;
    void ShowForcedExitBox() override;

    // Asks the hall for the user's details, or shows them at once in stand-alone mode.
    void RequestUserInfo(i32 nUserId, engine::Toggle hideBoard);
    // The frame's screens ask the stage through the game view: RequestUserInfo and
    // LoadCharacterImage.
    void ShowUserInfo(u32 nUserId, engine::Toggle hideBoard) override;
    [[nodiscard]] std::string GetCharacterImageName(i32 nCharacterId, i32 nSizeType) override;
    // The game has started: the side panel's advert bar loads its page.
    void NavigateAdvert() override;

    // Match waiting parts.
    void ShowWaitAnimation(i32 nKind, i32 nIgnored);
    void HideWaitAnimation();
    void PlayCenteredAnimation(std::string_view imageName);
    void StopCenteredAnimation();
    void HideMatchWaitParts();

    // The main window: the engine window the stage is the root of; null before registration.
    [[nodiscard]] host::HostWindow* GetMainWindow() const;
    // Window size and web links.
    i32 UpdateFitState();
    void OpenAwardPage();
    void OpenExchangePage();

    // Children, widths and the slide-in notice.
    void SetSidePanelWidth(i32 nWidth) { m_nSidePanelWidth = nWidth; }
    void SetSidePanelSpace(i32 nSpace) { m_nSidePanelSpace = nSpace; }
    // "Character%dType%d", loaded from the hall's character folder on first use and falling
    // back on character 0; empty when neither has its picture.
    void LoadCharacterImage(std::string& out, i32 nCharacterId, i32 nType);
    void SlideInNoticeBox(engine::EngineNode* pBox);
    // The play area's and the side panel's layout rectangles; the stage's own without them.
    [[nodiscard]] engine::Rect GetPlayAreaRect() const;
    [[nodiscard]] engine::Rect GetSidePanelRect() const;
    // The copy of the last match result; its i32 at byte 36 is the award id.
    void SetLastMatchResult(std::span<const u8> record);

    [[nodiscard]] i32 GetSidePanelWidth() const { return m_nSidePanelWidth; }
    [[nodiscard]] i32 GetSidePanelSpace() const { return m_nSidePanelSpace; }
    [[nodiscard]] bool IsFitted() const override { return m_nFitted != 0; }
    [[nodiscard]] i32 GetFit() const { return m_nFit; }
    [[nodiscard]] i32 GetNormalX() const { return m_nNormalX; }
    [[nodiscard]] i32 GetNormalY() const { return m_nNormalY; }
    [[nodiscard]] u64 GetCountdownKey() const;
    [[nodiscard]] engine::EventSequencer* GetEventSequencer() const override { return m_pSequencer; }
    [[nodiscard]] i32 GetBoardUser() const;
    [[nodiscard]] i32 GetBoardClothesId() const;
    [[nodiscard]] i32 IsBoardPinned() const;

protected:
    // How far the play area and the side panel keep from the screen's left and right edges, and
    // how far the auto-play sign stands above the play area's centre.
    struct StageMargins
    {
        i32 nEdge = LAYOUT_MARGIN;
        i32 nAutoPlayRise = 0;
    };

    // The screens a derived stage makes in its replacements.
    void SetPlayerBoard(engine::TextPrimitive* pBoard, i32 nUserId, i32 nClothesId);
    void SetAutoPlayAnimation(engine::ImagePrimitive* pAnimation);
    void SetResultDialog(engine::TextPrimitive* pDialog);
    void SetForcedExitBox(CInputMessageBox* pBox);
    // The parts a derived stage draws and places in its replacements.
    [[nodiscard]] CStageChrome& GetChrome() const { return *m_pChrome; }
    [[nodiscard]] CStageBoards& GetBoards() const { return *m_pBoards; }
    [[nodiscard]] i32 GetWorkAreaWidth() const;
    [[nodiscard]] bool IsSplitterExpanded() const;
    void CollapseSplitter();
    // The children's rectangles, the table and the frame drawn again, the match parts placed; the
    // advert bar's browser, a real window over the screen, is hidden meanwhile.
    void LayOutStage(const StageMargins& margins);
    // The table's pattern over the screen, and its halo and corners (that far inside the play
    // area's corners) into the back buffer.
    void PaintTable(i32 nCornerInset);
    // The table's pictures decoded while the stage's parts are made: its first layout draws them.
    void DecodeTableAhead();
    // The window back at its normal place and least size, or filling the work area with the side
    // panel collapsed when bCollapsePanel and the splitter is expanded.
    void RestoreNormalSize();
    void FitToWorkArea(bool bCollapsePanel);
    // Another player's request to leave as a new box on the stage, or null when the asker is
    // unknown or his box is open already; the caller slides it in.
    [[nodiscard]] engine::EngineNode* OpenExitRequestBox(std::span<const u8> record);
    // The box takes the next counter depth and rises from below the screen into the lower-right
    // corner, that far above the bottom edge; the main window asks for attention.
    void SlideInFromBelow(engine::EngineNode* pBox, double fBottomMargin);
    // The hall opens the page (or the browser, for the links that go there in stand-alone mode).
    void RequestHallPage(std::string_view text);
    void OpenInBrowser(std::string_view url);

private:
    void PlaceMatchParts(i32 nAutoPlayRise);
    void OnRoundWaitTimer();
    // The play area base reads its idle-leave seconds when the table is entered.
    void LoadPlayAreaIdleLeaveSeconds();
    // Hands the command straight to the play area, then to the side panel.
    void SendToChildren(u32 nCode);
    // The stage's message box with the next counter depth.
    void PresentBox(engine::EngineNode& box);
    // Hands {0, code, p1, p2} to the play area, then the side panel, and asks the side panel to
    // refresh its users when bRefresh.
    void Relay(u32 nCode, uintptr_t p1, bool bRefresh, uintptr_t p2 = 0);
    // The forced-exit box's OK: the request goes, is counted and timed; the reason is freed.
    void SendForcedExitRequest(const char* pReason);
    // Frees the sequencer's copy of a record the event carried.

    engine::EventSequencer* m_pSequencer = nullptr;
    i32 m_nFitted = 1;
    i32 m_nNormalX = 100;
    i32 m_nNormalY = 100;
    i32 m_nDragStartX = -1;
    i32 m_nDragStartY = -1;
    i32 m_nSidePanelWidth = 0;
    i32 m_nSidePanelSpace = 0;
    // The play area and the side panel are CGameViewBase's.
    std::unique_ptr<CStageChrome> m_pChrome;
    std::unique_ptr<CMatchWaitBoard> m_pWaitBoard;
    std::unique_ptr<CMatchResultDialog> m_pResultDialog;
    std::unique_ptr<CStageBoards> m_pBoards;
    // The open exit-request boxes by asker, forgotten when their answer comes.
    std::vector<std::pair<u32, u32>> m_exitRequestBoxes;
    i32 m_nFit = 1;
};

// The play area's and the side panel's rectangles, the stage's own when it has no such child
// or there is no stage; the UI thread's main window holds the stage.
[[nodiscard]] engine::Rect GetMainGameRect();
[[nodiscard]] engine::Rect GetSubSystemRect();
// The stage's LoadCharacterImage; empty without a main window or a stage.
void GetCharacterImageName(std::string& out, i32 nCharacterId, i32 nType);
