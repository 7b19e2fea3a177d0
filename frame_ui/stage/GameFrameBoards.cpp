/*
 * Implements the part of the stage view that shows player boards and message boxes, queues match
 * records and passes table changes on. Board calls go to m_pBoards, while boxes become child
 * objects whose buttons send commands back to this view. Match end and result records are copied
 * into fixed-size buffers and come back through the sequencer as commands. Changes of players,
 * onlookers and tables go straight to the play area and the side panel through Relay, whose
 * refresh must come after the change itself.
 */
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/widgets/EventSequencer.h"
#include "frame_ui/controls/ExitRequestBox.h"
#include "frame_ui/controls/SystemInfoBox.h"
#include "frame_ui/match/MatchPlayerDetailRecord.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/LeaveAskedRecord.h"
#include "frame_ui/stage/MatchWaitBoard.h"
#include "frame_ui/stage/StageBoards.h"
#include "host/HallLink.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "platform/frame/FrameCommands.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

// The stage's boards, boxes, match queues and relays.

namespace
{

// Passed to the exit request box as its countdown.
constexpr int EXIT_REQUEST_SECONDS = 30;
// This size and the next fix how many bytes the queued match commands carry, whatever length the
// incoming record has.
constexpr std::size_t MATCH_RECORD_END_SIZE = 40;
constexpr std::size_t MATCH_RESULT_SIZE = 224;

constexpr u32 WELCOME_COLOR = 527845;
constexpr u32 WELCOME_NEED_COLOR = 0xFF0000;
// The five %d take, in order, the text colour, the highlight colour, the points still needed, the
// text colour again and the next rank level. ShowMatchWelcome must pass its arguments in this
// order.
constexpr const char* WELCOME_FORMAT =
    " <z=kv系统通知><c=%d> "
    "欢迎加入比赛,您还需要获得:\r\n<c=%d>%d段位分<c=%d>升入<z=bit_Duan,%d><m=qvf加油>\r\n";

} // namespace

void CGameFrameView::ShowPlayerDetail(const PlayerRecord& record)
{
    m_pBoards->ShowPlayerDetail(record);
}

void CGameFrameView::ShowMatchPlayerDetail(const MatchPlayerDetailRecord& record)
{
    m_pBoards->ShowMatchPlayerDetail(record);
}

// The user id is not used: the position applies to whichever player the board holds.
void CGameFrameView::PlacePlayerBoard(u32 /*nUserId*/, i32 x, i32 y)
{
    m_pBoards->PlacePlayerBoard(x, y);
}

void CGameFrameView::PlacePlayerBoardAtList(i32 /*nUserId*/, i32 nPinned)
{
    m_pBoards->PlacePlayerBoardAtList(nPinned);
}

bool CGameFrameView::IsPlayerBoardShowing(u32 nUserId) const
{
    return m_pBoards->IsBoardShown() && m_pBoards->GetBoardUser() == static_cast<i32>(nUserId);
}

void CGameFrameView::OpenBoardUser()
{
    // A negative board user means there is nobody to open.
    if (!m_pBoards->IsBoardShown() || m_pBoards->GetBoardUser() < 0)
        return;
    CGameFrameApp* pApp = GetFrameApp();
    // The request goes through the app's current game view, which need not be this object; nothing
    // happens if there is none or it is of another class. Toggle::Off leaves the board showing.
    if (auto* pStage = dynamic_cast<CGameFrameView*>(pApp != nullptr ? pApp->GetGameView() : nullptr))
        pStage->RequestUserInfo(m_pBoards->GetBoardUser(), engine::Toggle::Off);
}

void CGameFrameView::ShowUserInfo(u32 nUserId, engine::Toggle hideBoard)
{
    RequestUserInfo(static_cast<i32>(nUserId), hideBoard);
}

std::string CGameFrameView::GetCharacterImageName(i32 nCharacterId, i32 nSizeType)
{
    std::string name;
    LoadCharacterImage(name, nCharacterId, nSizeType);
    return name;
}

// Shows a user's details in one of two ways. A stand-alone game has the record itself and shows
// the board at once at the cursor, without looking at hideBoard. Otherwise the request is only
// posted to the hall, and the board appears when the answer comes.
void CGameFrameView::RequestUserInfo(i32 nUserId, engine::Toggle hideBoard)
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    if (pApp->IsStandAlone())
    {
        const PlayerRecord* pRecord = pApp->FindPlayer(nUserId);
        if (pRecord == nullptr)
            return;
        ShowPlayerDetail(*pRecord);
        i32 x = 0;
        i32 y = 0;
        host::GetCursorPos(x, y);
        // The cursor is read in screen coordinates, while the board is placed in those of the
        // window.
        if (host::HostWindow* pWindow = GetMainWindow())
            pWindow->ScreenToClient(x, y);
        PlacePlayerBoard(static_cast<u32>(nUserId), x, y);
        return;
    }
    // Hides the old board before the request, even when there turns out to be no hall window to
    // ask.
    if (hideBoard == engine::Toggle::On)
        m_pBoards->HidePlayerBoard();
    // The hall answers with the user's record, which the frame window shows at the cursor.
    if (pApp->HasHallWindow())
        static_cast<void>(host::PostRemoteMessage(pApp->GetHallWindow(), WM_HALL_SHOW_USER_INFO,
                                                  pApp->GetMainWindowToken(), static_cast<u32>(nUserId)));
}

void CGameFrameView::ShowMatchWelcome()
{
    CGameFrameApp* pApp = GetFrameApp();
    const ServerPlayerRecord* pMe = pApp != nullptr ? pApp->FindMatchPlayer(pApp->GetMyUserId()) : nullptr;
    if (pMe == nullptr)
        return;
    // With 1200 points needed for the next rank and 1150 reached, the message says 50; a player at
    // level 4 is told of level 5.
    const i32 nNeed = static_cast<i32>(pApp->GetMatchRecord().nNextRankPoints - pMe->nRatingPoints);
    static_cast<void>(pApp->AddChatMessage(host::FormatText(WELCOME_FORMAT, WELCOME_COLOR, WELCOME_NEED_COLOR,
                                                            nNeed, WELCOME_COLOR, pMe->nRankLevel + 1)));
}

void CGameFrameView::ShowSystemBoard(std::string_view text, u32 nColor, int nSize)
{
    m_pBoards->ShowSystemBoard(text, nColor, nSize);
}

// Common last step for the confirm and link boxes: their content is already set when they arrive
// here to be shown, centred and stacked.
void CGameFrameView::PresentBox(engine::EngineNode& box)
{
    // The counter is kept as a property of this view and only goes up here, so each later box lies
    // above the earlier ones: from a count of 0 the first gets BOX_Z_BASE + 2 and the second
    // BOX_Z_BASE + 4.
    const int n = GetIntProperty(PROPERTY_BOX_COUNTER) + 1;
    SetIntProperty(PROPERTY_BOX_COUNTER, n);
    box.Show();
    box.SetDraggable(engine::Toggle::On);
    box.MoveTo(GetScreenWidth() / 2, GetScreenHeight() / 2);
    box.SetZ(BOX_Z_BASE + 2.0 * n);
    box.Invalidate();
    static_cast<void>(PlaySound("Snd_msg", 1, nullptr));
}

int CGameFrameView::ShowConfirmBox(std::string_view text, const engine::EngineEvent* pOkEvent,
                                   const engine::EngineEvent* pCancelEvent, int nCountdown, u32 nStyle,
                                   std::string_view emote)
{
    // The view takes ownership of the box and the raw pointer is only borrowed. The return value
    // tells whether a box was made, not which button was pressed; that arrives later as one of the
    // given events.
    auto* pBox = AddObject(std::make_unique<CSystemInfoBox>());
    if (pBox == nullptr)
        return 0;
    pBox->Show(text, pOkEvent, pCancelEvent, nCountdown, nStyle, emote, {}, {});
    PresentBox(*pBox);
    return 1;
}

int CGameFrameView::ShowGameOverBox(std::string_view text, int nCountdown, u32 nStyle, std::string_view emote)
{
    // With an empty link this is a plain box that still has the leave and exit events of
    // ShowLinkBox.
    return ShowLinkBox(text, {}, 0, nCountdown, nStyle, emote, {}, {});
}

int CGameFrameView::ShowLinkBox(std::string_view text, std::string_view link, int nLinkArgument,
                                int nCountdown, u32 nStyle, std::string_view emote, std::string_view caption1,
                                std::string_view caption2)
{
    auto* pBox = AddObject(std::make_unique<CSystemInfoBox>());
    if (pBox == nullptr)
        return 0;
    // Either button leaves the game.
    const engine::EngineEvent leave = engine::MakeEngineEvent(GetId(), CMD_VIEW_LEAVE_NOW);
    // The first button sends CMD_VIEW_LEAVE_NOW and the second CMD_VIEW_EXIT_GAME, both to this
    // view's own id.
    const engine::EngineEvent exit = engine::MakeEngineEvent(GetId(), CMD_VIEW_EXIT_GAME);
    pBox->Show(text, &leave, &exit, nCountdown, nStyle, emote, caption1, caption2);
    // The box's opener takes only http and https addresses.
    if (!link.empty())
        pBox->SetLink(link, nLinkArgument != 0 ? engine::Toggle::On : engine::Toggle::Off);
    PresentBox(*pBox);
    return 1;
}

void CGameFrameView::ShowExitRequest(std::span<const u8> record)
{
    // The result is null for an unreadable record, an unknown asker or a repeat, so
    // SlideInNoticeBox has to accept null.
    SlideInNoticeBox(OpenExitRequestBox(record));
}

engine::EngineNode* CGameFrameView::OpenExitRequestBox(std::span<const u8> record)
{
    LeaveAskedRecord asked;
    CGameFrameApp* pApp = GetFrameApp();
    if (!ReadLeaveAsked(record, asked) || pApp == nullptr)
        return nullptr;
    const PlayerRecord* pAsker = pApp->FindPlayer(static_cast<i32>(asked.nUserId));
    if (pAsker == nullptr)
        return nullptr;
    // A repeat while the asker's box is open adds nothing.
    engine::ObjectModule* pObjects = GetObjectModule();
    // Entries whose box no longer exists are dropped before the check for a repeat. Otherwise a
    // user whose first request was answered and closed would stay in the list and could not open
    // another box.
    std::erase_if(m_exitRequestBoxes, [&](const std::pair<u32, u32>& entry)
                  { return pObjects == nullptr || pObjects->FindObjectById(entry.second) == nullptr; });
    if (std::ranges::any_of(m_exitRequestBoxes,
                            [&](const std::pair<u32, u32>& entry) { return entry.first == asked.nUserId; }))
        return nullptr;
    std::string avatar;
    LoadCharacterImage(avatar, static_cast<i32>(pAsker->nCharacterId), CHARACTER_SMALL);
    auto* pBox = AddObject(std::make_unique<CExitRequestBox>());
    if (pBox == nullptr)
        return nullptr;
    // Both buttons send the same command with the asker's id first; the second value tells them
    // apart, 1 for agree and 0 for refuse.
    const engine::EngineEvent agree =
        engine::MakeEngineEvent(GetId(), CMD_VIEW_ANSWER_EXIT_REQUEST, asked.nUserId, 1);
    const engine::EngineEvent refuse =
        engine::MakeEngineEvent(GetId(), CMD_VIEW_ANSWER_EXIT_REQUEST, asked.nUserId, 0);
    pBox->Show(GetTextField(pAsker->szNickname), asked.reason, avatar, &agree, &refuse, EXIT_REQUEST_SECONDS);
    pBox->SetDraggable(engine::Toggle::On);
    // Exactly the base depth, below the boxes that PresentBox raises above it. This box is also
    // not centred here, as the caller slides it in.
    pBox->SetZ(BOX_Z_BASE);
    pBox->Invalidate();
    static_cast<void>(PlaySound("SndHi", 1, nullptr));
    // Noted only once the box exists, as asker id and box id, so a failure above does not block
    // the asker's next request.
    m_exitRequestBoxes.emplace_back(asked.nUserId, pBox->GetId());
    return pBox;
}

void CGameFrameView::ShowAutoPlaying(engine::Toggle show)
{
    m_pBoards->ShowAutoPlaying(show, 0);
}

void CGameFrameView::SetAutoPlayAnimation(engine::ImagePrimitive* pAnimation)
{
    m_pBoards->SetAutoPlayAnimation(pAnimation);
}

void CGameFrameView::QueueMatchEnd(std::span<const u8> record)
{
    if (m_pSequencer == nullptr)
        return;
    // The wait board's begin is cancelled before the end is queued. Without a sequencer the method
    // has already returned and the begin is left alone.
    m_pWaitBoard->CancelBegin();
    // The sequencer copies the record's first bytes; a short record is padded with zeros.
    std::array<u8, MATCH_RECORD_END_SIZE> copy{};
    // A record of 24 bytes is followed by 16 zeros; of one with 64 bytes only the first 40 are
    // taken.
    std::copy_n(record.begin(), std::min(record.size(), copy.size()), copy.begin());
    static_cast<void>(m_pSequencer->Enqueue(GetId(), CMD_VIEW_MATCH_END, copy.data(), copy.size()));
}

void CGameFrameView::QueueMatchResult(std::span<const u8> record)
{
    if (m_pSequencer == nullptr)
        return;
    std::array<u8, MATCH_RESULT_SIZE> copy{};
    // Same rule with 224 bytes: a 200-byte record gets 24 zeros, and a longer one is cut.
    std::copy_n(record.begin(), std::min(record.size(), copy.size()), copy.begin());
    static_cast<void>(m_pSequencer->Enqueue(GetId(), CMD_VIEW_MATCH_RESULT, copy.data(), copy.size()));
}

// Calls OnEvent directly, first on the play area and then on the side panel, skipping one that is
// absent. The optional refresh goes to the side panel alone and comes last, so that its list is
// rebuilt after both have handled the change.
void CGameFrameView::Relay(u32 nCode, uintptr_t p1, bool bRefresh, uintptr_t p2)
{
    const engine::EngineEvent event = engine::MakeEngineEvent(0, nCode, p1, p2);
    for (engine::EngineObject* pChild : {GetMainGame(), GetSidePanel()})
        if (pChild != nullptr)
            static_cast<void>(pChild->OnEvent(event));
    if (bRefresh)
        if (engine::EngineObject* pSidePanel = GetSidePanel())
            static_cast<void>(
                pSidePanel->OnEvent(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_REFRESH_USERS)));
}

// Passes the record by address, so the receivers work on the caller's own record during the call.
void CGameFrameView::OnPlayerEnter(PlayerRecord& record)
{
    Relay(CSidePanel::CMD_PANEL_USER_ENTERED, engine::PayloadOf(&record), true);
}

void CGameFrameView::OnPlayerLeave(PlayerRecord& record)
{
    Relay(CSidePanel::CMD_PANEL_USER_LEFT, engine::PayloadOf(&record), true);
}

void CGameFrameView::OnLookerEnter(PlayerRecord& record)
{
    Relay(CSidePanel::CMD_PANEL_LOOKON_STARTED, engine::PayloadOf(&record), true);
}

void CGameFrameView::OnLookerLeave(PlayerRecord& record)
{
    // No refresh yet: the receivers still need the filled record, while the refresh below must
    // find it already cleared. Asking Relay for the refresh would rebuild the list with the
    // onlooker still in it.
    Relay(CSidePanel::CMD_PANEL_LOOKON_ENDED, engine::PayloadOf(&record), false);
    // The onlooker's record is cleared only when a side panel is there to refresh its list.
    if (GetSidePanel() == nullptr)
        return;
    record = PlayerRecord{};
    static_cast<void>(
        GetSidePanel()->OnEvent(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_REFRESH_USERS)));
}

void CGameFrameView::OnRandomTable()
{
    Relay(CSidePanel::CMD_PANEL_RANDOM_TABLE, 0, true);
}

// Carries no payload; the receivers learn only that the table changed, and the side panel then
// refreshes its users.
void CGameFrameView::OnTableChanged()
{
    Relay(CSidePanel::CMD_PANEL_TABLE_CHANGED, 0, true);
}

void CGameFrameView::OnSafeBoxNotice(std::span<const u8> record)
{
    // The side panel reads the record's bytes by the size that goes with them.
    Relay(CSidePanel::CMD_PANEL_SAFEBOX_NOTICE, engine::PayloadOf(record.data()), false, record.size());
}

// Only the address of the names is sent, without their size, so a receiver has to know the length
// itself. Relay is not used because it would reach the play area first.
void CGameFrameView::BroadcastSeatNicknames(std::span<const u8> names)
{
    // The side panel first here.
    const engine::EngineEvent event =
        engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_SEAT_NICKNAMES, engine::PayloadOf(names.data()));
    CGameFrameApp* pApp = GetFrameApp();
    // The app's own side panel and play area are preferred; this view's are used only when there
    // is no app.
    for (engine::EngineObject* pChild : {pApp != nullptr ? pApp->GetSidePanel() : GetSidePanel(),
                                         pApp != nullptr ? pApp->GetMainGame() : GetMainGame()})
        if (pChild != nullptr)
            static_cast<void>(pChild->OnEvent(event));
}
