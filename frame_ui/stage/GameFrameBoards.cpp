#include "engine/core/DefaultFont.h"
#include "engine/core/InputEvents.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/NodeFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/EventSequencer.h"
#include "frame_ui/controls/ExitRequestBox.h"
#include "frame_ui/controls/StageCommands.h"
#include "frame_ui/controls/SystemInfoBox.h"
#include "frame_ui/match/MatchPlayerDetailRecord.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/LeaveAskedRecord.h"
#include "frame_ui/stage/MatchWaitBoard.h"
#include "frame_ui/stage/PlayerDetailLines.h"
#include "host/HallLink.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "platform/frame/FrameCommands.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/PlayerRecords.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>

// The stage's boards, boxes, match queues and relays.

namespace
{

constexpr double PLAYER_BOARD_Z = 70000.0;
constexpr double BUTTON_Z_OFFSET = 0.1;
constexpr double AUTO_PLAY_Z = 52000.0;
constexpr u32 BOARD_BACK_COLOR = 0xFF00FF;
constexpr i32 CHARACTER_FIGURE = 3;
constexpr i32 FIGURE_LEFT = 10;
constexpr i32 FIGURE_TOP = 10;
constexpr i32 FIGURE_WIDTH = 135;
constexpr i32 FIGURE_HEIGHT = 270;
constexpr i32 CLOSE_BUTTON_INSET = 10;
constexpr i32 CLOSE_BUTTON_TOP = 19;
constexpr i32 BUY_BUTTON_TOP = 290;
constexpr i32 BUY_BUTTON_MATCH_LEFT = 75;
constexpr i32 SYSTEM_BOARD_MARGIN = 20;
constexpr i32 SYSTEM_BOARD_TEXT_TOP = 50;
constexpr i32 SYSTEM_BOARD_OK_LEFT = 135;
constexpr i32 SYSTEM_BOARD_OK_TOP = 163;
constexpr int EXIT_REQUEST_SECONDS = 30;
constexpr std::size_t MATCH_RECORD_END_SIZE = 40;
constexpr std::size_t MATCH_RESULT_SIZE = 224;

constexpr u32 NAME_COLOR = 0x38D8E6;
constexpr u32 FIRST_LINES_COLOR = 0x5BE8D6;
constexpr u32 OTHER_LINES_COLOR = 0xCDECD1;
constexpr i32 NAME_FONT_SIZE = 14;
constexpr i32 LINE_FONT_SIZE = 12;
constexpr i32 BOLD = 700;
constexpr i32 NORMAL = 400;

constexpr u32 WELCOME_COLOR = 527845;
constexpr u32 WELCOME_NEED_COLOR = 0xFF0000;
constexpr const char* WELCOME_FORMAT =
    " <z=kv系统通知><c=%d> "
    "欢迎加入比赛,您还需要获得:\r\n<c=%d>%d段位分<c=%d>升入<z=bit_Duan,%d><m=qvf加油>\r\n";

// The fixed text of a record field, never past the field.
template <std::size_t N>
[[nodiscard]] std::string FieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

} // namespace

engine::Button* CGameFrameView::CreateBoardButton(engine::EngineNode& board, std::string_view image,
                                                  const engine::EngineEvent& click, double x, double y)
{
    auto* pButton = AddObject(std::make_unique<engine::Button>());
    if (pButton == nullptr)
        return nullptr;
    const engine::ResourceRecord record = FindResource(image, 0);
    pButton->Create(&record, &click, 0, engine::NODE_FLAG_PIXEL_HIT);
    pButton->SetZ(board.GetZ() + BUTTON_Z_OFFSET);
    // x < 0: the button's right edge keeps the inset from the board's right edge.
    const double fX = x < 0 ? board.GetRight() - pButton->GetWidth() / 2 - CLOSE_BUTTON_INSET : x;
    pButton->MoveTo(static_cast<i32>(fX), static_cast<i32>(y));
    pButton->Invalidate();
    static_cast<void>(board.AttachChild(pButton, engine::LINK_STANDARD));
    return pButton;
}

engine::TextPrimitive* CGameFrameView::PrepareDetailBoard(i32 nUserId, i32 nClothesId, bool bMatchForm)
{
    m_nBoardUser = nUserId;
    m_nBoardClothesId = nClothesId;
    const engine::ResourceRecord background = FindResource("bit_playerdetail", 0);
    if (m_pPlayerBoard == nullptr)
    {
        m_pPlayerBoard = CreateText(background.width, background.height, BOARD_BACK_COLOR);
        if (m_pPlayerBoard == nullptr)
            return nullptr;
        engine::TextPrimitive& board = *m_pPlayerBoard;
        board.SetTopLayer();
        board.SetZ(PLAYER_BOARD_Z);
        board.SetDraggable(engine::Toggle::On);
        if (bMatchForm)
        {
            board.BindEvent(engine::EV_MOUSE_ENTER, GetId(), CMD_VIEW_BOARD_FADE_IN, 0, 0);
            board.BindEvent(engine::EV_MOUSE_LEAVE, GetId(), CMD_VIEW_BOARD_LEAVE, 0, 0);
        }
        board.BindEvent(engine::EV_RBUTTON_CLICK, GetId(), CMD_VIEW_BOARD_CLOSE, 0, 0);
        for (auto [image, nCode, x] :
             {std::tuple{"btn_redcrossEx", CMD_VIEW_BOARD_CLOSE, -1.0},
              std::tuple{"btn_buycharacter", CMD_VIEW_BUY_CHARACTER,
                         bMatchForm ? board.GetLeft() + BUY_BUTTON_MATCH_LEFT : board.GetX()}})
        {
            const double y =
                board.GetTop() + (nCode == CMD_VIEW_BOARD_CLOSE ? CLOSE_BUTTON_TOP : BUY_BUTTON_TOP);
            if (engine::Button* pButton =
                    CreateBoardButton(board, image, engine::MakeEngineEvent(GetId(), nCode), x, y))
            {
                pButton->SetSound(1, "SndTouchButton");
                pButton->SetSound(2, "SndHitButton");
            }
        }
    }
    m_pPlayerBoard->Clear();
    m_pPlayerBoard->DrawPicture(background, 0, 0, 0, 0);
    return m_pPlayerBoard;
}

void CGameFrameView::DrawFigure(engine::TextPrimitive& board, i32 nCharacterId)
{
    std::string figure;
    LoadCharacterImage(figure, nCharacterId, CHARACTER_FIGURE);
    if (!figure.empty())
        board.DrawPicture(FindResource(figure, 0), FIGURE_LEFT, FIGURE_TOP, FIGURE_WIDTH, FIGURE_HEIGHT);
}

void CGameFrameView::ShowPlayerDetail(const PlayerRecord& record)
{
    engine::TextPrimitive* pBoard =
        PrepareDetailBoard(static_cast<i32>(record.nUserId), static_cast<i32>(record.nCharacterId), false);
    if (pBoard == nullptr)
        return;
    using Markup = engine::TextPrimitive::Markup;
    pBoard->SetFont(NAME_FONT_SIZE, BOLD, engine::DEFAULT_FONT_FACE);
    pBoard->SetPenColor(NAME_COLOR, 1.0);
    pBoard->DrawTextCentered(195, 46, FieldText(record.szNickname), Markup::Plain);

    const CGameFrameApp* pApp = GetFrameApp();
    const PlayerDetailLines lines = MakePlayerDetailLines(record, pApp != nullptr && pApp->IsSilverRoom());
    pBoard->SetFont(LINE_FONT_SIZE, NORMAL, engine::DEFAULT_FONT_FACE);
    pBoard->SetPenColor(FIRST_LINES_COLOR, 1.0);
    i32 y = 70;
    for (std::size_t i = 0; i < std::size(lines); ++i, y += 18)
    {
        // The colour changes after the first two lines.
        if (i == 2)
            pBoard->SetPenColor(OTHER_LINES_COLOR, 1.0);
        // The level name and the title are the hall's texts: plain.
        pBoard->DrawText(145, y, lines[i], Markup::Plain);
    }
    DrawFigure(*pBoard, static_cast<i32>(record.nCharacterId));
    pBoard->Invalidate();
}

void CGameFrameView::ShowMatchPlayerDetail(const MatchPlayerDetailRecord& record)
{
    engine::TextPrimitive* pBoard =
        PrepareDetailBoard(static_cast<i32>(record.nUserId), static_cast<i32>(record.nCharacterId), true);
    if (pBoard == nullptr)
        return;
    using Markup = engine::TextPrimitive::Markup;
    DrawFigure(*pBoard, static_cast<i32>(record.nCharacterId));
    pBoard->SetFont(NAME_FONT_SIZE, BOLD, engine::DEFAULT_FONT_FACE);
    pBoard->SetPenColor(NAME_COLOR, 1.0);
    pBoard->DrawTextCentered(190, 45, FieldText(record.szNickname), Markup::Plain);
    pBoard->SetFont(LINE_FONT_SIZE, NORMAL, engine::DEFAULT_FONT_FACE);
    pBoard->SetPenColor(OTHER_LINES_COLOR, 1.0);
    pBoard->DrawText(155, 70, "段位");
    pBoard->DrawPicture(FindResource("bit_Duan", record.nRankLevel), 205, 65, -1, -1);
    const u32 nTotal = record.nWon + record.nLost + record.nDrawn;
    const std::pair<i32, std::string> rows[][2] = {
        {{100, "段位分"}, {100, host::FormatText("%d/%d", record.nRatingPoints, record.nNextRankPoints)}},
        {{130, "赢"}, {130, host::FormatText("%d", record.nWon)}},
        {{150, "输"}, {150, host::FormatText("%d", record.nLost)}},
        {{170, "和"}, {170, host::FormatText("%d", record.nDrawn)}},
        {{190, "胜率"}, {190, FormatGameRate(record.nWon, nTotal)}},
        {{220, "本场"},
         {220, host::FormatText("<c=%d>%d胜<c=%d>%d负<c=%d>%d平", 255, record.nMatchValues[3], 0xFF00,
                                record.nMatchValues[4], 0x1CE1FE, record.nMatchValues[5])}},
    };
    for (const auto& [label, value] : rows)
    {
        pBoard->DrawText(155, label.first, label.second);
        pBoard->DrawText(205, value.first, value.second);
    }
    pBoard->Invalidate();
}

void CGameFrameView::PlacePlayerBoard(u32 /*nUserId*/, i32 x, i32 y)
{
    if (m_pPlayerBoard == nullptr)
        return;
    const engine::Rect r = GetMainGameRect();
    const double w = m_pPlayerBoard->GetWidth();
    const double h = m_pPlayerBoard->GetHeight();
    // The board opens on the side of the point that faces the middle of the play area.
    const i32 nCentreX = r.left + (r.right - r.left) / 2;
    const i32 nCentreY = r.top + (r.bottom - r.top) / 2;
    i32 nX = static_cast<i32>(x > nCentreX ? x - w / 2 : x + w / 2);
    i32 nY = static_cast<i32>(y > nCentreY ? y - h / 2 : y + h / 2);
    const i32 m = FindResource("PlayerBoardSmall", 0).height;
    nY = std::min(nY, static_cast<i32>(r.bottom - h / 2 - m));
    nY = std::max(nY, static_cast<i32>(r.top + h / 2 + m));
    nX = std::max(nX, static_cast<i32>(r.left + w / 2 + m));
    m_pPlayerBoard->SetZ(PLAYER_BOARD_Z);
    m_pPlayerBoard->Show();
    m_pPlayerBoard->SetAlpha(1.0);
    m_pPlayerBoard->MoveTo(nX, nY);
    m_pPlayerBoard->Invalidate();
}

void CGameFrameView::PlacePlayerBoardAtList(i32 /*nUserId*/, i32 nPinned)
{
    m_nBoardPinned = nPinned;
    if (m_pPlayerBoard == nullptr)
        return;
    m_pPlayerBoard->SetZ(PLAYER_BOARD_Z);
    m_pPlayerBoard->Show();
    m_pPlayerBoard->SetAlpha(1.0);
    const engine::Rect r = GetMainGameRect();
    const double w = m_pPlayerBoard->GetWidth();
    const double h = m_pPlayerBoard->GetHeight();
    i32 y = r.top + (r.bottom - r.top) / 3;
    engine::ObjectModule* pObjects = GetObjectModule();
    if (const engine::EngineNode* pList =
            pObjects != nullptr ? pObjects->FindObjectByName(FRAME_NAME_USER_LIST_BAR) : nullptr)
    {
        y = static_cast<i32>(pList->GetTop() + h / 2);
        if (r.bottom - h / 2 < y)
            y = static_cast<i32>(r.bottom - h / 2);
    }
    m_pPlayerBoard->MoveTo(static_cast<i32>(r.right - w / 2), y);
    m_pPlayerBoard->Invalidate();
}

bool CGameFrameView::IsPlayerBoardShowing(u32 nUserId) const
{
    return m_pPlayerBoard != nullptr && m_pPlayerBoard->IsShown() &&
           m_nBoardUser == static_cast<i32>(nUserId);
}

void CGameFrameView::OpenBoardUser()
{
    if (m_pPlayerBoard == nullptr || !m_pPlayerBoard->IsShown() || m_nBoardUser < 0)
        return;
    CGameFrameApp* pApp = GetFrameApp();
    if (auto* pStage = dynamic_cast<CGameFrameView*>(pApp != nullptr ? pApp->GetGameView() : nullptr))
        pStage->RequestUserInfo(m_nBoardUser, engine::Toggle::Off);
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
        if (host::HostWindow* pWindow = GetMainWindow())
            pWindow->ScreenToClient(x, y);
        PlacePlayerBoard(static_cast<u32>(nUserId), x, y);
        return;
    }
    if (hideBoard == engine::Toggle::On && m_pPlayerBoard != nullptr)
    {
        m_pPlayerBoard->Hide();
        m_pPlayerBoard->Invalidate();
    }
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
    const i32 nNeed = static_cast<i32>(pApp->GetMatchRecord().nNextRankPoints - pMe->nRatingPoints);
    static_cast<void>(pApp->AddChatMessage(host::FormatText(WELCOME_FORMAT, WELCOME_COLOR, WELCOME_NEED_COLOR,
                                                            nNeed, WELCOME_COLOR, pMe->nRankLevel + 1)));
}

void CGameFrameView::ShowSystemBoard(std::string_view text, u32 nColor, int nSize)
{
    const engine::ResourceRecord record = FindResource("bit_systemboard", 0);
    if (record.image == nullptr)
        return;
    if (m_pSystemBoard == nullptr)
    {
        m_pSystemBoard = CreateText(record.width, record.height, BOARD_BACK_COLOR);
        if (m_pSystemBoard == nullptr)
            return;
        m_pSystemBoard->SetTopLayer();
        m_pSystemBoard->SetDraggable(engine::Toggle::On);
        m_pSystemBoard->SetMargins(SYSTEM_BOARD_MARGIN, SYSTEM_BOARD_MARGIN);
        static_cast<void>(CreateBoardButton(*m_pSystemBoard, "btn_gameset_ok",
                                            engine::MakeEngineEvent(m_pSystemBoard->GetId(), engine::EV_HIDE),
                                            m_pSystemBoard->GetLeft() + SYSTEM_BOARD_OK_LEFT,
                                            m_pSystemBoard->GetTop() + SYSTEM_BOARD_OK_TOP));
    }
    engine::TextPrimitive& board = *m_pSystemBoard;
    board.SetFont(nSize, NORMAL, engine::DEFAULT_FONT_FACE);
    board.SetPenColor(nColor, 1.0);
    board.SetSpacing(0, nSize / 4);
    board.Clear();
    board.DrawPicture(record, 0, 0, 0, 0);
    board.DrawTextLines(text, SYSTEM_BOARD_TEXT_TOP);
    const engine::Rect r = GetPlayAreaRect();
    board.MoveTo(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 3);
    board.Show();
    board.Invalidate();
    static_cast<void>(PlaySound("snd_dang", 1, nullptr));
}

void CGameFrameView::PresentBox(engine::EngineNode& box)
{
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
    auto* pBox = AddObject(std::make_unique<CSystemInfoBox>());
    if (pBox == nullptr)
        return 0;
    pBox->Show(text, pOkEvent, pCancelEvent, nCountdown, nStyle, emote, {}, {});
    PresentBox(*pBox);
    return 1;
}

int CGameFrameView::ShowGameOverBox(std::string_view text, int nCountdown, u32 nStyle, std::string_view emote)
{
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
    LeaveAskedRecord asked;
    CGameFrameApp* pApp = GetFrameApp();
    if (!ReadLeaveAsked(record, asked) || pApp == nullptr)
        return;
    const PlayerRecord* pAsker = pApp->FindPlayer(static_cast<i32>(asked.nUserId));
    if (pAsker == nullptr)
        return;
    // A repeat while the asker's box is open adds nothing.
    engine::ObjectModule* pObjects = GetObjectModule();
    std::erase_if(m_exitRequestBoxes, [&](const std::pair<u32, u32>& entry)
                  { return pObjects == nullptr || pObjects->FindObjectById(entry.second) == nullptr; });
    if (std::ranges::any_of(m_exitRequestBoxes,
                            [&](const std::pair<u32, u32>& entry) { return entry.first == asked.nUserId; }))
        return;
    std::string avatar;
    LoadCharacterImage(avatar, static_cast<i32>(pAsker->nCharacterId), CHARACTER_SMALL);
    auto* pBox = AddObject(std::make_unique<CExitRequestBox>());
    if (pBox == nullptr)
        return;
    const engine::EngineEvent agree =
        engine::MakeEngineEvent(GetId(), CMD_VIEW_ANSWER_EXIT_REQUEST, asked.nUserId, 1);
    const engine::EngineEvent refuse =
        engine::MakeEngineEvent(GetId(), CMD_VIEW_ANSWER_EXIT_REQUEST, asked.nUserId, 0);
    pBox->Show(FieldText(pAsker->szNickname), asked.reason, avatar, &agree, &refuse, EXIT_REQUEST_SECONDS);
    pBox->SetDraggable(engine::Toggle::On);
    pBox->SetZ(BOX_Z_BASE);
    pBox->Invalidate();
    static_cast<void>(PlaySound("SndHi", 1, nullptr));
    SlideInNoticeBox(pBox);
    m_exitRequestBoxes.emplace_back(asked.nUserId, pBox->GetId());
}

void CGameFrameView::ShowAutoPlaying(engine::Toggle show)
{
    if (m_pAutoPlayAnimation == nullptr)
    {
        m_pAutoPlayAnimation = CreateImage(FindResource("animation_autoplaying", 0));
        if (m_pAutoPlayAnimation == nullptr)
            return;
        const engine::Rect r = GetMainGameRect();
        m_pAutoPlayAnimation->SetZ(AUTO_PLAY_Z);
        m_pAutoPlayAnimation->MoveTo(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2);
        m_pAutoPlayAnimation->Invalidate();
    }
    if (show == engine::Toggle::On)
    {
        static_cast<void>(StartFrameAnimation(m_pAutoPlayAnimation, 0, -1, 0, 0, nullptr));
        m_pAutoPlayAnimation->Show();
    }
    else
    {
        CancelObjectActions(m_pAutoPlayAnimation->GetId());
        m_pAutoPlayAnimation->Hide();
    }
    m_pAutoPlayAnimation->Invalidate();
}

void CGameFrameView::QueueMatchEnd(std::span<const u8> record)
{
    if (m_pSequencer == nullptr)
        return;
    m_pWaitBoard->CancelBegin();
    // The sequencer copies the record's first bytes; a short record is padded with zeros.
    std::array<u8, MATCH_RECORD_END_SIZE> copy{};
    std::copy_n(record.begin(), std::min(record.size(), copy.size()), copy.begin());
    static_cast<void>(m_pSequencer->Enqueue(GetId(), CMD_VIEW_MATCH_END, copy.data(), copy.size()));
}

void CGameFrameView::QueueMatchResult(std::span<const u8> record)
{
    if (m_pSequencer == nullptr)
        return;
    std::array<u8, MATCH_RESULT_SIZE> copy{};
    std::copy_n(record.begin(), std::min(record.size(), copy.size()), copy.begin());
    static_cast<void>(m_pSequencer->Enqueue(GetId(), CMD_VIEW_MATCH_RESULT, copy.data(), copy.size()));
}

void CGameFrameView::Relay(u32 nCode, uintptr_t p1, bool bRefresh, uintptr_t p2)
{
    const engine::EngineEvent event = engine::MakeEngineEvent(0, nCode, p1, p2);
    for (engine::EngineObject* pChild : {GetMainGame(), GetSidePanel()})
        if (pChild != nullptr)
            static_cast<void>(pChild->OnEvent(event));
    if (bRefresh)
        if (engine::EngineObject* pSidePanel = GetSidePanel())
            static_cast<void>(pSidePanel->OnEvent(engine::MakeEngineEvent(0, CMD_PANEL_REFRESH_USERS)));
}

void CGameFrameView::OnPlayerEnter(PlayerRecord& record)
{
    Relay(CMD_PANEL_USER_ENTERED, engine::PayloadOf(&record), true);
}

void CGameFrameView::OnPlayerLeave(PlayerRecord& record)
{
    Relay(CMD_PANEL_USER_LEFT, engine::PayloadOf(&record), true);
}

void CGameFrameView::OnLookerEnter(PlayerRecord& record)
{
    Relay(CMD_PANEL_LOOKON_STARTED, engine::PayloadOf(&record), true);
}

void CGameFrameView::OnLookerLeave(PlayerRecord& record)
{
    Relay(CMD_PANEL_LOOKON_ENDED, engine::PayloadOf(&record), false);
    // The onlooker's record is cleared only when a side panel is there to refresh its list.
    if (GetSidePanel() == nullptr)
        return;
    record = PlayerRecord{};
    static_cast<void>(GetSidePanel()->OnEvent(engine::MakeEngineEvent(0, CMD_PANEL_REFRESH_USERS)));
}

void CGameFrameView::OnRandomTable()
{
    Relay(CMD_PANEL_RANDOM_TABLE, 0, true);
}

void CGameFrameView::OnTableChanged()
{
    Relay(CMD_PANEL_TABLE_CHANGED, 0, true);
}

void CGameFrameView::OnSafeBoxNotice(std::span<const u8> record)
{
    // The side panel reads the record's bytes by the size that goes with them.
    Relay(CMD_PANEL_SAFEBOX_NOTICE, engine::PayloadOf(record.data()), false, record.size());
}

void CGameFrameView::BroadcastSeatNicknames(std::span<const u8> names)
{
    // The side panel first here.
    const engine::EngineEvent event =
        engine::MakeEngineEvent(0, CMD_PANEL_SEAT_NICKNAMES, engine::PayloadOf(names.data()));
    CGameFrameApp* pApp = GetFrameApp();
    for (engine::EngineObject* pChild : {pApp != nullptr ? pApp->GetSidePanel() : GetSidePanel(),
                                         pApp != nullptr ? pApp->GetMainGame() : GetMainGame()})
        if (pChild != nullptr)
            static_cast<void>(pChild->OnEvent(event));
}
