/*
 * Builds the stage, lays it out and turns engine events into calls on its helpers, the connection
 * and the application. The constructor makes the four helpers, Create loads the pictures and
 * builds the parts, and Start sets the children going and enters the game. LayOutStage places the
 * side panel first and gives the play area what is left, then redraws the decoration to match.
 * OnEvent handles the stage's own commands and leaves every other code to EngineNode.
 */
#include "frame_ui/stage/GameFrameView.h"

#include "engine/core/GameCore.h"
#include "engine/core/InputState.h"
#include "engine/objects/Container.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/widgets/EventSequencer.h"
#include "frame_ui/controls/FrameAccessors.h"
#include "frame_ui/controls/FrameProperties.h"
#include "frame_ui/panel/AdvertBar.h"
#include "frame_ui/stage/MatchResultDialog.h"
#include "frame_ui/stage/MatchWaitBoard.h"
#include "frame_ui/stage/SplitterBar.h"
#include "frame_ui/stage/StageBoards.h"
#include "frame_ui/stage/StageChrome.h"
#include "host/MessageIds.h"
#include "host/Messages.h"
#include "host/StartupMarks.h"
#include "host/media/HostWindow.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/FrameCommands.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"

#include <memory>

namespace
{

// Engine string property 27 names the horizontal scroll bar's back picture.
constexpr int PROPERTY_HORZ_SCROLL_BACK = 27;

// Null in gives null out, as does an object that is no container, so callers need a single test.
[[nodiscard]] engine::Container* AsContainer(engine::EngineObject* pObject)
{
    return dynamic_cast<engine::Container*>(pObject);
}

} // namespace

// The helpers receive the stage while it is still being constructed, so their constructors may
// keep the reference but must not count on a finished stage.
CGameFrameView::CGameFrameView()
    : m_pChrome(std::make_unique<CStageChrome>(*this)),
      m_pWaitBoard(std::make_unique<CMatchWaitBoard>(*this)),
      m_pResultDialog(std::make_unique<CMatchResultDialog>(*this)),
      m_pBoards(std::make_unique<CStageBoards>(*this))
{
    // The base's own rule, not a derived stage's replacement: the derived part does not exist yet.
    const i32 nWidth = CGameFrameView::GetDefaultSidePanelWidth();
    // The width is the panel's own size and the space is the part of the screen reserved for it.
    // They start equal; collapsing gives up the space and not the width.
    m_nSidePanelWidth = nWidth;
    m_nSidePanelSpace = nWidth;
}

void CGameFrameView::Create()
{
    SetName(FRAME_NAME_STAGE);
    host::NoteStartupMark("stage-create");
    // The pictures must be loaded first, because DecodeTableAhead and InitFrameMetrics look them
    // up by name.
    LoadResources();
    DecodeTableAhead();
    host::NoteStartupMark("stage-resources");
    InitFrameMetrics();
    // The chrome's parts are created here, before the decoration that draws and places them.
    CreateFrameButtons();
    CreateTableDecoration();
    CreateChildren();
    host::NoteStartupMark("stage-children");
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr || !pApp->IsMatchMode())
        return;
    // The waiting parts and the sequencer are made in match mode only. Elsewhere m_pSequencer is
    // not set here, which is why OnEvent tests it.
    m_pWaitBoard->CreateParts();
    m_pSequencer = AddObject(std::make_unique<engine::EventSequencer>());
}

void CGameFrameView::Start()
{
    // Both children are started before EnterGame, so they are running by the time its replies are
    // passed on to them.
    if (engine::Container* pMainGame = AsContainer(GetMainGame()))
        pMainGame->Start();
    if (engine::Container* pSidePanel = AsContainer(GetSidePanel()))
        pSidePanel->Start();
    if (CGameFrameApp* pApp = GetFrameApp())
        static_cast<void>(pApp->EnterGame());
}

// Defined where the helper headers are included, since std::unique_ptr needs the complete types to
// delete the helpers.
CGameFrameView::~CGameFrameView() = default;

bool CGameFrameView::IsSplitterExpanded() const
{
    // Without a splitter nothing hides the side panel.
    const CSplitterBar* pSplitter = m_pChrome->GetSplitter();
    return pSplitter == nullptr || pSplitter->IsExpanded() != 0;
}

void CGameFrameView::Layout()
{
    LayOutStage({});
}

void CGameFrameView::LayOutStage(const StageMargins& margins)
{
    const i32 w = GetScreenWidth();
    const i32 h = GetScreenHeight();
    // A screen without a size keeps the last layout; going on would give the children reversed
    // rectangles.
    if (w <= 0 || h <= 0)
        return;
    // The browser is a window of its own over the engine screen: it would stand over the frame
    // while the screen is drawn anew.
    auto* pAdvertBar = dynamic_cast<CAdvertBar*>(FindObjectByName(FRAME_NAME_ADVERT_BAR));
    // The state is remembered before hiding, so that at the end only a browser that was up before
    // comes back.
    const bool bAdvertShown = pAdvertBar != nullptr && pAdvertBar->IsAdvertShown() != 0;
    if (bAdvertShown)
        pAdvertBar->HideBrowser();
    const bool bExpanded = IsSplitterExpanded();
    const CSplitterBar* pSplitter = m_pChrome->GetSplitter();
    const double fSplitterWidth = pSplitter != nullptr ? pSplitter->GetWidth() : 0.0;
    engine::Rect side;
    // With w 1024, space and width 240, a splitter 8 wide and no edge margin, the open panel runs
    // from 784 to 1024 and the play area ends at 776. Collapsed, the panel starts at 1024, just
    // off the screen, and the play area ends at 1016, leaving room for the splitter.
    side.left = bExpanded ? w - m_nSidePanelSpace - margins.nEdge : w;
    side.top = LAYOUT_TOP;
    // The right edge follows from the width, not the space, so a panel with less space is pushed
    // off the screen and not squeezed.
    side.right = side.left + m_nSidePanelWidth;
    side.bottom = h - LAYOUT_MARGIN;
    engine::Rect play;
    play.left = margins.nEdge;
    play.top = LAYOUT_TOP;
    play.right = static_cast<i32>((bExpanded ? side.left : w - margins.nEdge) - fSplitterWidth);
    play.bottom = h - LAYOUT_MARGIN;
    if (engine::Container* pSidePanel = AsContainer(GetSidePanel()))
        pSidePanel->SetRect(side);
    if (engine::Container* pMainGame = AsContainer(GetMainGame()))
        pMainGame->SetRect(play);
    // The children need their new rectangles first: PaintTable puts the halo and corners by the
    // play area, and PlaceMatchParts reads the same rectangle.
    CreateTableDecoration();
    PlaceMatchParts(margins.nAutoPlayRise);
    if (bAdvertShown)
        pAdvertBar->ShowBrowser();
}

void CGameFrameView::PlaceMatchParts(i32 nAutoPlayRise)
{
    const engine::Rect r = GetPlayAreaRect();
    m_pWaitBoard->Place(r);
    m_pResultDialog->Place(r);
    m_pBoards->PlaceAutoPlaying(r, nAutoPlayRise);
}

void CGameFrameView::InitFrameMetrics()
{
    SetIntProperty(PROP_LIST_HEADER_HEIGHT, 28);
    SetIntProperty(PROP_LIST_ROW_HEIGHT, 26);
    SetIntProperty(PROP_HISTORY_SCROLL_STEP, 70);
    SetIntProperty(PROP_LIST_FOOTER_HEIGHT, 22);
    const char* pScrollBack = GetStringProperty(PROPERTY_HORZ_SCROLL_BACK);
    SetIntProperty(PROP_HSCROLL_HEIGHT, FindResource(pScrollBack != nullptr ? pScrollBack : "", 0).width);
    // SlideInFromBelow adds one before use, so the first box gets number 2.
    SetIntProperty(PROPERTY_BOX_COUNTER, 1);
}

// Returns 1 for each code handled here, even when a missing connection or window left nothing to
// do; other codes return the base's answer. The connection and the input may both be null, so each
// case that uses them has to allow for that.
int CGameFrameView::OnEvent(const engine::EngineEvent& event)
{
    CGameConnection* pConnection = GetConnection();
    const engine::InputState* pInput = event.BorrowInput();
    switch (event.nCode)
    {
    case CMD_VIEW_MATCH_BEGIN_DONE:
        // A failed send is logged where it is sent; here only the missing connection.
        if (pConnection != nullptr)
            pConnection->MatchBeginAck();
        else
            CommLog("match begin not acknowledged: no connection");
        break;
    case CMD_VIEW_FORCED_EXIT_SEND:
    {
        // The forced-exit box's copy of the typed reason is the stage's.
        const std::unique_ptr<u8[]> pReason = event.TakeBlockP1(GetEventBlocks());
        // The block lives until the end of this case, so the text is valid for the whole call.
        SendForcedExitRequest(engine::BlockText(pReason));
        break;
    }
    case CMD_VIEW_FORCED_EXIT_CANCEL:
        m_pBoards->ForgetForcedExitBox();
        break;
    case CMD_VIEW_ANSWER_EXIT_REQUEST:
        // All entries whose first number matches the one being answered are dropped before the
        // answer goes out, and also when there is no connection to send it.
        std::erase_if(m_exitRequestBoxes, [&](const std::pair<u32, u32>& entry)
                      { return entry.first == static_cast<u32>(event.p1); });
        if (pConnection != nullptr)
            pConnection->AnswerLeaveRequest(static_cast<u32>(event.p1), static_cast<u32>(event.p2));
        break;
    case CMD_VIEW_MATCH_ROUND_WAIT:
        OnRoundWaitTimer();
        break;
    case CMD_VIEW_MATCH_END:
    case CMD_VIEW_MATCH_RESULT:
    {
        // The sequencer is told first that this step is done; the record is handled after that.
        if (m_pSequencer != nullptr)
            static_cast<void>(m_pSequencer->OnDone());
        // The sequencer's copy of the record is the stage's, freed here; a record lent instead is
        // read where it is.
        const std::unique_ptr<u8[]> pCopy = event.TakeBlockP1(GetEventBlocks());
        // Nothing reads pCopy by name, but it must stay in scope: the borrowed record may lie in
        // that block, which is freed when the case ends.
        if (event.nCode == CMD_VIEW_MATCH_END)
            PlayMatchEnd(event.BorrowRecord());
        else
            ShowMatchResult(event.BorrowRecord());
        break;
    }
    case CMD_VIEW_SIGNUP:
        OnSignUpButton();
        break;
    case CMD_VIEW_GIVEUP:
        OnGiveUpButton();
        break;
    case CMD_VIEW_BUY_CHARACTER:
        OpenShop(m_pBoards->GetBoardClothesId());
        break;
    case CMD_VIEW_BOARD_USER:
        OnBoardUserCommand(m_pBoards->GetBoardUser());
        break;
    case CMD_VIEW_MATCH_COUNTDOWN:
        m_pWaitBoard->TickCountdown();
        break;
    case CMD_VIEW_PLAYER_PRESS:
        ShowPlayerBoard(static_cast<i32>(event.p1), pInput != nullptr ? pInput->mouseX : 0,
                        pInput != nullptr ? pInput->mouseY : 0);
        break;
    case CMD_VIEW_PLAYER_RPRESS:
        // A right press made while the pointer is over the board leaves the board open.
        if (!m_pBoards->IsBoardHovered(pInput))
            HidePlayerBoardOf(static_cast<i32>(event.p1));
        break;
    case CMD_VIEW_BOARD_FADE_IN:
        m_pBoards->OnBoardEntered();
        break;
    case CMD_VIEW_BOARD_LEAVE:
        m_pBoards->OnBoardLeft(pInput);
        break;
    case CMD_VIEW_BOARD_CLOSE:
        m_pBoards->OnBoardClosed();
        break;
    case CMD_FRAME_SETTINGS:
        OnSettingsButton();
        break;
    case CMD_FRAME_HELP:
        OnHelpButton();
        break;
    case CMD_FRAME_SHOP:
        OpenShopHome();
        break;
    case CMD_FRAME_CLOSE:
    case CMD_VIEW_EXIT_GAME:
        // The frame window's close handler takes the quit decision.
        if (const host::HostWindow* pWindow = GetMainWindow())
            static_cast<void>(host::PostMessage(pWindow->GetHandle(), host::WM_CLOSE));
        break;
    // Goes straight to the leave without DecideQuit, unlike the close commands above, which leave
    // that decision to the window's close handler.
    case CMD_VIEW_LEAVE_NOW:
        QuitNow();
        break;
    case CMD_FRAME_MAXIMIZE:
        ToggleFit();
        break;
    case CMD_FRAME_MINIMIZE:
        Minimize();
        break;
    case CMD_FRAME_DRAG:
        DragMove();
        break;
    case CMD_FRAME_DRAG_BEGIN:
        BeginDrag(pInput != nullptr ? pInput->mouseX : 0, pInput != nullptr ? pInput->mouseY : 0);
        break;
    case CMD_FRAME_DRAG_END:
        EndDrag();
        break;
    case CMD_VIEW_MATCH_AWARD:
        OpenAwardPage();
        break;
    case CMD_VIEW_MATCH_EXCHANGE:
        OpenExchangePage();
        break;
    default:
        return EngineNode::OnEvent(event);
    }
    return 1;
}

void CGameFrameView::OnSignUpButton()
{
    if (CGameConnection* pConnection = GetConnection())
        pConnection->MatchSignUp();
    // The button is paused whether or not a connection took the request; the give-up button is
    // treated the same way.
    m_pWaitBoard->PauseSignUpButton();
}

void CGameFrameView::OnGiveUpButton()
{
    if (CGameConnection* pConnection = GetConnection())
        pConnection->MatchGiveUp();
    m_pWaitBoard->PauseGiveUpButton();
}

host::HostWindow* CGameFrameView::GetMainWindow() const
{
    engine::GameCore* pCore = GetCore();
    // The cast is not checked at run time, so the core's window has to be a host::HostWindow.
    // Callers get null when there is no core.
    return pCore != nullptr ? static_cast<host::HostWindow*>(pCore->GetWindow()) : nullptr;
}
