/*
 * Ties the stage to the play area and the side panel: it takes them in under fixed names, reports
 * their rectangles and passes event codes down to them. It also decides what a press on a player
 * brings up, finds a loaded picture for a character and slides boxes in from the bottom edge.
 * Board state is kept in m_pBoards, so the board methods here mostly forward to it. The free
 * functions reach the stage through the application and give an empty result when there is no
 * stage.
 */
#include "engine/core/EngineFiles.h"
#include "engine/core/PaintModule.h"
#include "engine/core/UserNotice.h"
#include "engine/objects/Container.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "frame_ui/controls/FrameAccessors.h"
#include "frame_ui/match/MatchPlayerDetailRecord.h"
#include "frame_ui/panel/AdvertBar.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/MainGameView.h"
#include "frame_ui/stage/StageBoards.h"
#include "host/TextFormat.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"

namespace
{

constexpr double SLIDE_IN_MARGIN = 4.0;
constexpr double SLIDE_IN_SPEED = 15.0;

// The stage is looked up anew on each call. The result is null without an application and also
// when its game view is of another type, so callers must test it.
[[nodiscard]] CGameFrameView* FindStage()
{
    CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr ? dynamic_cast<CGameFrameView*>(pApp->GetGameView()) : nullptr;
}

// A type that is neither small nor medium gets the large picture's name, so the result is never
// null.
[[nodiscard]] const char* CharacterFileName(i32 nType)
{
    switch (nType)
    {
    case CGameFrameView::CHARACTER_SMALL:
        return "32x32.png";
    case CGameFrameView::CHARACTER_MEDIUM:
        return "48x48.png";
    default:
        return "135x270.png";
    }
}

// A child that is null or no container fails the cast, and the stage's own rectangle is given
// instead. Callers thus get the whole stage, not an empty rectangle, while a child is not set.
[[nodiscard]] engine::Rect LayoutRectOf(const engine::EngineObject* pChild, const engine::Container& stage)
{
    engine::Rect rect;
    if (const auto* pContainer = dynamic_cast<const engine::Container*>(pChild))
        pContainer->GetRect(rect);
    else
        stage.GetRect(rect);
    return rect;
}

} // namespace

void CGameFrameView::SetMainGame(std::unique_ptr<engine::EngineObject> pMainGame)
{
    // The name is given before the move into AddObject, because the pointer is empty afterwards. A
    // null argument stores null as the play area.
    if (pMainGame)
        pMainGame->SetName(FRAME_NAME_MAIN_GAME);
    SetMainGameObject(pMainGame ? AddObject(std::move(pMainGame)) : nullptr);
}

void CGameFrameView::SetSubSystem(std::unique_ptr<engine::EngineObject> pSubSystem)
{
    if (pSubSystem)
        pSubSystem->SetName(FRAME_NAME_SIDE_PANEL);
    SetSidePanelObject(pSubSystem ? AddObject(std::move(pSubSystem)) : nullptr);
}

void CGameFrameView::NavigateAdvert()
{
    engine::EngineObject* pSidePanel = GetSidePanel();
    if (auto* pBar =
            pSidePanel != nullptr ? pSidePanel->FindChildNamed<CAdvertBar>(FRAME_NAME_ADVERT_BAR) : nullptr)
        pBar->NavigateAdvert();
}

engine::Rect CGameFrameView::GetPlayAreaRect() const
{
    return LayoutRectOf(GetMainGame(), *this);
}

engine::Rect CGameFrameView::GetSidePanelRect() const
{
    return LayoutRectOf(GetSidePanel(), *this);
}

void CGameFrameView::SendToChildren(u32 nCode)
{
    // One event serves both children, the play area first. Their results are dropped, so a child
    // that handles the code does not keep it from the other.
    const engine::EngineEvent event = engine::MakeEngineEvent(0, nCode);
    for (engine::EngineObject* pChild : {GetMainGame(), GetSidePanel()})
        if (pChild != nullptr)
            static_cast<void>(pChild->OnEvent(event));
}

void CGameFrameView::OnLoginReply210200()
{
    // The idle seconds are loaded before the event goes out, so the play area has done that step
    // when it learns of the idle table.
    LoadPlayAreaIdleLeaveSeconds();
    SendToChildren(CMainGameView::CMD_ENTERED_IDLE_TABLE);
}

void CGameFrameView::OnLoginReply210210()
{
    SendToChildren(CMainGameView::CMD_ENTERED_RUNNING_GAME);
}

void CGameFrameView::OnLoginReply210220()
{
    SendToChildren(CMainGameView::CMD_ENTERED_RUNNING_GAME_PLAIN);
}

void CGameFrameView::OnGameStartClicked()
{
    if (engine::EngineObject* pMainGame = GetMainGame())
        static_cast<void>(pMainGame->OnEvent(engine::MakeEngineEvent(0, CMainGameView::CMD_PLAY_GAME_START)));
}

void CGameFrameView::SetPlayerBoard(engine::TextPrimitive* pBoard, i32 nUserId, i32 nClothesId)
{
    m_pBoards->SetPlayerBoard(pBoard, nUserId, nClothesId);
}

void CGameFrameView::ShowPlayerBoard(i32 nUserId, i32 /*x*/, i32 /*y*/)
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    // In such rooms only the own board opens for a seated player.
    if (pApp->IsRoomConfig8() && !pApp->IsLookOn() && nUserId != pApp->GetMyUserId())
        return;
    // Outside match mode the stage has no record to show and asks for the user's information. In
    // match mode the application's own player list is the source.
    if (!pApp->IsMatchMode())
    {
        RequestUserInfo(nUserId, engine::Toggle::Off);
        return;
    }
    const ServerPlayerRecord* pServer = pApp->FindMatchPlayer(nUserId);
    // A user missing from the list clears the board, so the details of the player shown before do
    // not stay up under a new request.
    if (pServer == nullptr)
    {
        m_pBoards->ClearPlayerBoard();
        return;
    }
    ShowMatchPlayerDetail(MakeMatchPlayerDetail(*pServer));
}

void CGameFrameView::HidePlayerBoardOf(i32 nUserId)
{
    m_pBoards->FadeOutPlayerBoardOf(nUserId);
}

// ShowMatchResult calls this as well, so it has to do nothing when no board is up.
void CGameFrameView::OnPlayerBoardAction()
{
    if (!m_pBoards->IsBoardShown())
        return;
    if (CGameConnection* pConnection = GetConnection())
        pConnection->MatchListAction(static_cast<u32>(m_pBoards->GetBoardUser()));
}

void CGameFrameView::OnMatchPlayerInfo(std::span<const u8> record)
{
    MatchPlayerDetailRecord detail;
    // An unreadable record leaves the present board as it was. A readable one is shown first and
    // then placed by the user id it carries.
    if (!ReadMatchPlayerDetail(record, detail))
        return;
    ShowMatchPlayerDetail(detail);
    PlacePlayerBoardAtList(static_cast<i32>(detail.nUserId), 1);
}

// Tries three sources in turn: a picture already loaded, the file in the character's folder, then
// the same type of character 0. On success out holds the name that was really found, so a request
// for character 7 without a picture can return a name beginning with Character0. When all sources
// fail, out stays empty.
void CGameFrameView::LoadCharacterImage(std::string& out, i32 nCharacterId, i32 nType)
{
    out.clear();
    const std::string name = host::FormatText("Character%dType%d", nCharacterId, nType);
    // Asked of the paint module directly: a picture not loaded yet is no error worth a log line.
    auto* pPaint = dynamic_cast<engine::PaintModule*>(GetPaintModule());
    if (pPaint == nullptr)
        return;
    engine::ResourceRecord record;
    pPaint->GetResourceRecord(record, name, 0);
    if (record.image != nullptr)
    {
        out = name;
        return;
    }
    const CGameFrameApp* pApp = GetFrameApp();
    const std::string path =
        pApp != nullptr ? pApp->GetCharacterFolder(nCharacterId) + CharacterFileName(nType) : std::string();
    // Without an application the path is empty and the search goes straight on to the default
    // figure. The file is loaded under the same name that the lookup above asks for.
    if (!path.empty() && engine::FileExists(path) && LoadResourceFile(path, name.c_str()) != 0)
    {
        out = name;
        return;
    }
    // Character 0 is the default figure.
    if (nCharacterId != 0)
        LoadCharacterImage(out, 0, nType);
}

void CGameFrameView::SlideInNoticeBox(engine::EngineNode* pBox)
{
    SlideInFromBelow(pBox, SLIDE_IN_MARGIN);
}

void CGameFrameView::SlideInFromBelow(engine::EngineNode* pBox, double fBottomMargin)
{
    if (pBox == nullptr)
        return;
    // The counter is kept as a property of the stage and grows with each box, so every box gets a
    // Z of its own, SLIDE_IN_Z_STEP apart from the one before.
    const int n = GetIntProperty(PROPERTY_BOX_COUNTER) + 1;
    SetIntProperty(PROPERTY_BOX_COUNTER, n);
    pBox->SetZ(SLIDE_IN_Z_STEP * n + BOX_Z_BASE);
    // Positions are those of the box's centre. On a 1000 by 700 screen a 200 by 100 box gets x =
    // 1000 - 100 - 4 = 896. It starts at y = 700 + 50 = 750, with its top edge just at the
    // screen's bottom, and with a margin of 4 it stops at y = 700 - 50 - 4 = 646.
    const double x = GetScreenWidth() - pBox->GetWidth() / 2 - SLIDE_IN_MARGIN;
    pBox->MoveTo(x, GetScreenHeight() + pBox->GetHeight() / 2);
    pBox->Show();
    pBox->Invalidate();
    static_cast<void>(StartMove(pBox, static_cast<i32>(x),
                                static_cast<i32>(GetScreenHeight() - pBox->GetHeight() / 2 - fBottomMargin),
                                SLIDE_IN_SPEED, 0.0, SLIDE_IN_SPEED, nullptr));
    engine::FlashMainWindow();
}

// An empty rectangle means that there is no stage. A stage without a play area answers with its
// own rectangle.
engine::Rect GetMainGameRect()
{
    const CGameFrameView* pStage = FindStage();
    return pStage != nullptr ? pStage->GetPlayAreaRect() : engine::Rect{};
}

engine::Rect GetSubSystemRect()
{
    const CGameFrameView* pStage = FindStage();
    return pStage != nullptr ? pStage->GetSidePanelRect() : engine::Rect{};
}

void GetCharacterImageName(std::string& out, i32 nCharacterId, i32 nType)
{
    // Cleared here too, because without a stage LoadCharacterImage is not reached and the caller's
    // old name would remain.
    out.clear();
    if (CGameFrameView* pStage = FindStage())
        pStage->LoadCharacterImage(out, nCharacterId, nType);
}

i32 CGameFrameView::GetBoardUser() const
{
    return m_pBoards->GetBoardUser();
}

i32 CGameFrameView::GetBoardClothesId() const
{
    return m_pBoards->GetBoardClothesId();
}

i32 CGameFrameView::IsBoardPinned() const
{
    return m_pBoards->IsBoardPinned();
}
