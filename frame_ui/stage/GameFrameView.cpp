#include "frame_ui/stage/GameFrameView.h"

#include "engine/core/GameCore.h"
#include "engine/core/InputState.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/PaintModule.h"
#include "engine/objects/Container.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/NodeFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/EventSequencer.h"
#include "engine/objects/widgets/ImageFontText.h"
#include "frame_ui/controls/FrameAccessors.h"
#include "frame_ui/controls/FrameProperties.h"
#include "frame_ui/controls/StageCommands.h"
#include "frame_ui/stage/SplitterBar.h"
#include "frame_ui/stage/StageChrome.h"
#include "host/MessageIds.h"
#include "host/Messages.h"
#include "host/media/HostWindow.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"

#include <memory>

namespace
{

// The waiting screen's image-font texts: cells of 40 x 42, each glyph its own size, centred.
constexpr i32 MATCH_TEXT_CELL_WIDTH = 40;
constexpr i32 MATCH_TEXT_HEIGHT = 42;
constexpr u32 MATCH_TEXT_FLAGS = 18;
constexpr std::string_view MATCH_DIGITS = "0123456789";
constexpr std::string_view MATCH_DIGIT_PICTURE = "digit_waitmatchstart";
// Parts that ride on the sign-up button: owned, turned, invalidated, sized, raised and moved with it.
constexpr u32 BUTTON_PART_LINK = 0x180a3;
constexpr double TABLES_TEXT_GAP_CREATE = 10.0;
constexpr double TABLES_TEXT_GAP_LAYOUT = 5.0;
// Engine string property 27 names the horizontal scroll bar's back picture.
constexpr int PROPERTY_HORZ_SCROLL_BACK = 27;

[[nodiscard]] engine::Container* AsContainer(engine::EngineObject* pObject)
{
    return dynamic_cast<engine::Container*>(pObject);
}

} // namespace

CGameFrameView::CGameFrameView() : m_pChrome(std::make_unique<CStageChrome>(*this))
{
    // The base's own rule, not a derived stage's replacement: the derived part does not exist yet.
    const i32 nWidth = CGameFrameView::GetDefaultSidePanelWidth();
    m_nSidePanelWidth = nWidth;
    m_nSidePanelSpace = nWidth;
}

void CGameFrameView::Create()
{
    SetName(FRAME_NAME_STAGE);
    LoadResources();
    InitFrameMetrics();
    CreateFrameButtons();
    CreateTableDecoration();
    CreateChildren();
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp != nullptr && pApp->IsMatchMode())
        CreateMatchParts();
}

engine::ImageFontText* CGameFrameView::CreateMatchText(std::string_view characters,
                                                       std::string_view wordPicture)
{
    auto* pText = AddObject(std::make_unique<engine::ImageFontText>());
    if (pText == nullptr)
        return nullptr;
    pText->Create(MATCH_TEXT_CELL_WIDTH, MATCH_TEXT_HEIGHT, MATCH_TEXT_FLAGS);
    pText->LoadGlyphs(characters, wordPicture);
    pText->LoadGlyphs(MATCH_DIGITS, MATCH_DIGIT_PICTURE);
    pText->Invalidate();
    return pText;
}

void CGameFrameView::CreateMatchParts()
{
    const CGameFrameApp* pApp = GetFrameApp();
    const bool bWaiting = pApp != nullptr && pApp->IsMatchWaiting();
    m_pWaitingPicture = CreateImage(FindResource("animation_WaitArrangeTable", 0));
    if (m_pWaitingPicture != nullptr)
        m_pWaitingPicture->SetTopLayer();
    m_pSequencer = AddObject(std::make_unique<engine::EventSequencer>());
    if (m_pCountdownText == nullptr && bWaiting)
        m_pCountdownText = CreateMatchText("比赛倒计时:天时分秒小", "word_waitmatchstart");

    const engine::ResourceRecord signUp = FindResource("btn_signup", 0);
    const engine::EngineEvent signUpClick = engine::MakeEngineEvent(GetId(), CMD_VIEW_SIGNUP);
    m_pSignUpButton = AddObject(std::make_unique<engine::Button>());
    if (m_pSignUpButton != nullptr)
        m_pSignUpButton->Create(&signUp, &signUpClick, 0, engine::NODE_FLAG_PIXEL_HIT);
    const engine::ResourceRecord giveUp = FindResource("btn_giveup", 0);
    const engine::EngineEvent giveUpClick = engine::MakeEngineEvent(GetId(), CMD_VIEW_GIVEUP);
    m_pGiveUpButton = AddObject(std::make_unique<engine::Button>());
    if (m_pGiveUpButton != nullptr)
        m_pGiveUpButton->Create(&giveUp, &giveUpClick, 0, engine::NODE_FLAG_PIXEL_HIT);

    if (m_pFeeText == nullptr && bWaiting)
    {
        m_pFeeText = CreateMatchText("比赛倒计时:天时分秒小报名费银两通宝", "word_waitmatchstart");
        if (m_pFeeText != nullptr && m_pSignUpButton != nullptr)
            static_cast<void>(m_pSignUpButton->AttachChild(m_pFeeText, BUTTON_PART_LINK));
    }
    if (m_pRoundText == nullptr)
        m_pRoundText = CreateMatchText("定局淘汰第轮", "word_washturn");
    if (m_pTablesText == nullptr)
    {
        m_pTablesText = CreateMatchText("还有桌游戏中前名晋级，", "word_resttable");
        if (m_pTablesText != nullptr && m_pWaitingPicture != nullptr)
            m_pTablesText->MoveTo(m_pWaitingPicture->GetX(), m_pWaitingPicture->GetTop() -
                                                                 m_pTablesText->GetHeight() / 2 -
                                                                 TABLES_TEXT_GAP_CREATE);
    }
}

void CGameFrameView::Start()
{
    if (engine::Container* pMainGame = AsContainer(GetMainGame()))
        pMainGame->Start();
    if (engine::Container* pSidePanel = AsContainer(GetSidePanel()))
        pSidePanel->Start();
    if (CGameFrameApp* pApp = GetFrameApp())
        static_cast<void>(pApp->EnterGame());
}

CGameFrameView::~CGameFrameView() = default;

bool CGameFrameView::IsSplitterExpanded() const
{
    // Without a splitter nothing hides the side panel.
    const CSplitterBar* pSplitter = m_pChrome->GetSplitter();
    return pSplitter == nullptr || pSplitter->IsExpanded() != 0;
}

void CGameFrameView::Layout()
{
    const i32 w = GetScreenWidth();
    const i32 h = GetScreenHeight();
    if (w <= 0 || h <= 0)
        return;
    const bool bExpanded = IsSplitterExpanded();
    const CSplitterBar* pSplitter = m_pChrome->GetSplitter();
    const double fSplitterWidth = pSplitter != nullptr ? pSplitter->GetWidth() : 0.0;
    engine::Rect side;
    side.left = bExpanded ? w - m_nSidePanelSpace - LAYOUT_MARGIN : w;
    side.top = LAYOUT_TOP;
    side.right = side.left + m_nSidePanelWidth;
    side.bottom = h - LAYOUT_MARGIN;
    engine::Rect play;
    play.left = LAYOUT_MARGIN;
    play.top = LAYOUT_TOP;
    play.right = static_cast<i32>((bExpanded ? side.left : w - LAYOUT_MARGIN) - fSplitterWidth);
    play.bottom = h - LAYOUT_MARGIN;
    if (engine::Container* pSidePanel = AsContainer(GetSidePanel()))
        pSidePanel->SetRect(side);
    if (engine::Container* pMainGame = AsContainer(GetMainGame()))
        pMainGame->SetRect(play);
    CreateTableDecoration();
    PlaceMatchParts();
}

void CGameFrameView::PlaceMatchParts()
{
    const engine::Rect r = GetPlayAreaRect();
    const i32 l = r.left;
    const i32 t = r.top;
    const i32 W = r.right - r.left;
    const i32 H = r.bottom - r.top;
    const auto place = [](engine::EngineNode* pNode, double x, double y)
    {
        if (pNode == nullptr)
            return;
        pNode->MoveTo(x, y);
        pNode->Invalidate();
    };
    place(m_pCentredAnimation, l + W / 2, t + H / 3);
    place(m_pWaitingPicture, l + W / 2, t + H / 2);
    if (m_pWaitingPicture != nullptr && m_pTablesText != nullptr)
        place(m_pTablesText, m_pWaitingPicture->GetX(),
              m_pWaitingPicture->GetTop() - m_pTablesText->GetHeight() / 2 - TABLES_TEXT_GAP_LAYOUT);
    place(m_pResultDialog, l + W / 2, t + 3 * H / 5);
    place(m_pCountdownText, l + W / 2, t + H / 2);
    place(m_pRoundText, l + W / 2, t + H / 2);
    if (m_pGiveUpButton != nullptr)
        place(m_pGiveUpButton, l + static_cast<i32>(m_pGiveUpButton->GetWidth()) / 2,
              t + H - static_cast<i32>(m_pGiveUpButton->GetHeight()) / 2);
    place(m_pSignUpButton, l + W / 2, t + 2 * H / 3);
    place(m_pAutoPlayAnimation, l + W / 2, t + H / 2);
}

void CGameFrameView::InitFrameMetrics()
{
    SetIntProperty(PROP_LIST_HEADER_HEIGHT, 28);
    SetIntProperty(PROP_LIST_ROW_HEIGHT, 26);
    SetIntProperty(PROP_HISTORY_SCROLL_STEP, 70);
    SetIntProperty(PROP_LIST_FOOTER_HEIGHT, 22);
    const char* pScrollBack = GetStringProperty(PROPERTY_HORZ_SCROLL_BACK);
    SetIntProperty(PROP_HSCROLL_HEIGHT, FindResource(pScrollBack != nullptr ? pScrollBack : "", 0).width);
    SetIntProperty(PROPERTY_BOX_COUNTER, 1);
}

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
        SendForcedExitRequest(engine::BlockText(pReason));
        break;
    }
    case CMD_VIEW_FORCED_EXIT_CANCEL:
        m_pForcedExitBox = nullptr;
        break;
    case CMD_VIEW_ANSWER_EXIT_REQUEST:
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
        if (m_pSequencer != nullptr)
            static_cast<void>(m_pSequencer->OnDone());
        // The sequencer's copy of the record is the stage's, freed here; a record lent instead is
        // read where it is.
        const std::unique_ptr<u8[]> pCopy = event.TakeBlockP1(GetEventBlocks());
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
        OpenShop(m_nBoardClothesId);
        break;
    case CMD_VIEW_BOARD_USER:
        OnBoardUserCommand(m_nBoardUser);
        break;
    case CMD_VIEW_MATCH_COUNTDOWN:
        TickMatchCountdown();
        break;
    case CMD_VIEW_PLAYER_PRESS:
        ShowPlayerBoard(static_cast<i32>(event.p1), pInput != nullptr ? pInput->mouseX : 0,
                        pInput != nullptr ? pInput->mouseY : 0);
        break;
    case CMD_VIEW_PLAYER_RPRESS:
        if (m_pPlayerBoard == nullptr || pInput == nullptr || pInput->hoverId != m_pPlayerBoard->GetId())
            HidePlayerBoardOf(static_cast<i32>(event.p1));
        break;
    case CMD_VIEW_BOARD_FADE_IN:
        if (m_nBoardPinned == 0 && m_pPlayerBoard != nullptr)
        {
            CancelObjectActions(m_pPlayerBoard->GetId());
            static_cast<void>(StartFade(m_pPlayerBoard, 0.2, 1.0, 0, nullptr));
        }
        break;
    case CMD_VIEW_BOARD_LEAVE:
        if (m_nBoardPinned == 0 && m_pPlayerBoard != nullptr &&
            (pInput == nullptr || m_pPlayerBoard->HitTest(pInput->mouseX, pInput->mouseY) == 0))
            HidePlayerBoardOf(m_nBoardUser);
        break;
    case CMD_VIEW_BOARD_CLOSE:
        m_nBoardPinned = 0;
        if (m_pPlayerBoard != nullptr)
        {
            m_pPlayerBoard->Hide();
            m_pPlayerBoard->Invalidate();
        }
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

void CGameFrameView::ShowWaitAnimation(i32 nKind, i32 /*nIgnored*/)
{
    if (m_pWaitingPicture == nullptr)
        return;
    CancelObjectActions(m_pWaitingPicture->GetId());
    const char* pName = nullptr;
    switch (nKind)
    {
    case 1:
        pName = "animation_WaitArrangeTable";
        break;
    case 3:
        pName = "animation_WaitCaclRank";
        break;
    case 4:
        pName = "animation_WaitFinal";
        break;
    default:
        return;
    }
    m_pWaitingPicture->SetPicture(FindResource(pName, 0), engine::ImagePrimitive::SizeMode::FromRecord);
    m_pWaitingPicture->Show();
    m_pWaitingPicture->Invalidate();
    static_cast<void>(StartFrameAnimation(m_pWaitingPicture, 0, -1, 0, 0, nullptr));
}

void CGameFrameView::HideWaitAnimation()
{
    if (m_pWaitingPicture == nullptr)
        return;
    CancelObjectActions(m_pWaitingPicture->GetId());
    for (engine::EngineNode* pNode :
         {static_cast<engine::EngineNode*>(m_pWaitingPicture),
          static_cast<engine::EngineNode*>(m_pTablesText), static_cast<engine::EngineNode*>(m_pSignUpButton),
          static_cast<engine::EngineNode*>(m_pGiveUpButton)})
    {
        if (pNode == nullptr)
            continue;
        pNode->Hide();
        pNode->Invalidate();
    }
}

void CGameFrameView::PlayCenteredAnimation(std::string_view imageName)
{
    if (m_pCentredAnimation == nullptr)
    {
        m_pCentredAnimation = CreateImage(FindResource(imageName, 0));
        if (m_pCentredAnimation == nullptr)
            return;
        m_pCentredAnimation->SetTopLayer();
        m_pCentredAnimation->SetZ(CENTRED_ANIMATION_Z);
    }
    else
    {
        m_pCentredAnimation->SetPicture(FindResource(imageName, 0),
                                        engine::ImagePrimitive::SizeMode::FromRecord);
        m_pCentredAnimation->SetAlpha(1.0);
    }
    const engine::Rect r = GetPlayAreaRect();
    m_pCentredAnimation->MoveTo(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 3);
    m_pCentredAnimation->Show();
    m_pCentredAnimation->Invalidate();
    static_cast<void>(StartFrameAnimation(m_pCentredAnimation, 0, 1, 0, 0, nullptr));
}

void CGameFrameView::StopCenteredAnimation()
{
    if (m_pCentredAnimation == nullptr)
        return;
    CancelObjectActions(m_pCentredAnimation->GetId());
    m_pCentredAnimation->SetAlpha(1.0);
    m_pCentredAnimation->Hide();
    m_pCentredAnimation->Invalidate();
}

void CGameFrameView::PauseButton(engine::Button* pButton)
{
    if (pButton == nullptr)
        return;
    pButton->Enable(engine::Toggle::Off);
    const engine::EngineEvent enable = engine::MakeEngineEvent(pButton->GetId(), engine::EV_ENABLED);
    static_cast<void>(StartDelay(BUTTON_PAUSE_MS, &enable));
}

void CGameFrameView::OnSignUpButton()
{
    if (CGameConnection* pConnection = GetConnection())
        pConnection->MatchSignUp();
    PauseButton(m_pSignUpButton);
}

void CGameFrameView::OnGiveUpButton()
{
    if (CGameConnection* pConnection = GetConnection())
        pConnection->MatchGiveUp();
    PauseButton(m_pGiveUpButton);
}

host::HostWindow* CGameFrameView::GetMainWindow() const
{
    engine::GameCore* pCore = GetCore();
    return pCore != nullptr ? static_cast<host::HostWindow*>(pCore->GetWindow()) : nullptr;
}
