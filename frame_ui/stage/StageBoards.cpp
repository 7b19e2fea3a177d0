/*
 * Makes, fills, places and hides the boards that lie over the play area. Most are built on first
 * use through the stage and kept in a member pointer, so later calls reuse the object and a failed
 * creation is tried again next time. The player board takes two steps: a detail method draws its
 * content without showing it, then a placing method positions and shows it. Its user id and pinned
 * flag steer the hover fades. The forced-exit box is made anew for a request and is held by id
 * instead of by pointer.
 */
#include "frame_ui/stage/StageBoards.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/NodeFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/InputMessageBox.h"
#include "frame_ui/controls/NodeVisibility.h"
#include "frame_ui/match/MatchPlayerDetailRecord.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/PlayerDetailLines.h"
#include "host/TextFormat.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>

namespace
{

// The z values order the boards among themselves: auto-play sign 52000, player board 70000,
// forced-exit box 90000.
constexpr double PLAYER_BOARD_Z = 70000.0;
constexpr double BUTTON_Z_OFFSET = 0.1;
constexpr double AUTO_PLAY_Z = 52000.0;
constexpr u32 BOARD_BACK_COLOR = 0xFF00FF;
// The sign is given at the call: positive to fade towards 1.0, negative towards 0.0. Five steps of
// 0.2 cover the whole range.
constexpr double BOARD_FADE_STEP = 0.2;
constexpr i32 CHARACTER_FIGURE = 3;
constexpr i32 FIGURE_LEFT = 10;
constexpr i32 FIGURE_TOP = 10;
// The figure spans x 10 to 145, and 145 is where the statistics lines of the seated form begin.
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

constexpr u32 NAME_COLOR = 0x38D8E6;
constexpr u32 FIRST_LINES_COLOR = 0x5BE8D6;
constexpr u32 OTHER_LINES_COLOR = 0xCDECD1;
constexpr i32 NAME_FONT_SIZE = 14;
constexpr i32 LINE_FONT_SIZE = 12;
constexpr i32 BOLD = 700;
constexpr i32 NORMAL = 400;

constexpr double FORCED_EXIT_Z = 90000.0;
constexpr i32 FORCED_EXIT_EDIT_LINES = 3;
// 30 double-byte characters.
constexpr i32 FORCED_EXIT_MAX_BYTES = 60;
constexpr const char* FORCED_EXIT_FORMAT =
    "游戏还没结束，强退操作将扣除大量%s。输入理由请求其他玩家同意。（最多30个汉字，最多请求2次）";
constexpr const char* FORCED_EXIT_TITLE = "请求强退";
constexpr i32 SURE_QUIT_LEFT = 23;
constexpr i32 SURE_QUIT_TOP = 67;
constexpr double QUIT_OK_LEFT = 145.0;
constexpr double QUIT_CANCEL_LEFT = 200.0;
constexpr double QUIT_BUTTONS_TOP = 163.0;

} // namespace

// x and y are the button's centre in the same coordinates as the board, not offsets inside it, so
// callers add the board's left and top themselves. Returns null when the button can't be added.
engine::Button* CStageBoards::CreateBoardButton(engine::EngineNode& board, std::string_view image,
                                                const engine::EngineEvent& click, double x, double y)
{
    auto* pButton = m_stage.AddObject(std::make_unique<engine::Button>());
    if (pButton == nullptr)
        return nullptr;
    const engine::ResourceRecord record = m_stage.FindResource(image, 0);
    pButton->Create(&record, &click, 0, engine::NODE_FLAG_PIXEL_HIT);
    // Taken from the board's current depth, so a board needs its z before its buttons are made.
    pButton->SetZ(board.GetZ() + BUTTON_Z_OFFSET);
    // x < 0: the button's right edge keeps the inset from the board's right edge.
    const double fX = x < 0 ? board.GetRight() - pButton->GetWidth() / 2 - CLOSE_BUTTON_INSET : x;
    pButton->MoveTo(static_cast<i32>(fX), static_cast<i32>(y));
    pButton->Invalidate();
    // Linked once it is in place. The board is moved to its real position later, and the link is
    // what has the button go along.
    static_cast<void>(board.AttachChild(pButton, engine::LINK_STANDARD));
    return pButton;
}

engine::TextPrimitive* CStageBoards::PrepareDetailBoard(i32 nUserId, i32 nClothesId, bool bMatchForm)
{
    // Stored before the board is made, so the ids change even when creation fails and null is
    // returned.
    m_nBoardUser = nUserId;
    m_nBoardClothesId = nClothesId;
    const engine::ResourceRecord background = m_stage.FindResource("bit_playerdetail", 0);
    // bMatchForm counts only in the call that makes the board. A board first made for a seated
    // player keeps that form's buttons and has no hover events, even if it later shows a match
    // player.
    if (m_pPlayerBoard == nullptr)
    {
        m_pPlayerBoard = m_stage.CreateText(background.width, background.height, BOARD_BACK_COLOR);
        if (m_pPlayerBoard == nullptr)
            return nullptr;
        engine::TextPrimitive& board = *m_pPlayerBoard;
        const u32 nStage = m_stage.GetId();
        board.SetName(FRAME_NAME_PLAYER_BOARD);
        board.SetTopLayer();
        board.SetZ(PLAYER_BOARD_Z);
        board.SetDraggable(engine::Toggle::On);
        if (bMatchForm)
        {
            board.BindEvent(engine::EV_MOUSE_ENTER, nStage, CGameFrameView::CMD_VIEW_BOARD_FADE_IN, 0, 0);
            board.BindEvent(engine::EV_MOUSE_LEAVE, nStage, CGameFrameView::CMD_VIEW_BOARD_LEAVE, 0, 0);
        }
        board.BindEvent(engine::EV_RBUTTON_CLICK, nStage, CGameFrameView::CMD_VIEW_BOARD_CLOSE, 0, 0);
        // The -1.0 asks CreateBoardButton for the inset from the right edge. The buy button sits
        // 75 from the left edge in the match form and on the board's centre line otherwise.
        for (auto [image, nCode, x] :
             {std::tuple{"btn_redcrossEx", CGameFrameView::CMD_VIEW_BOARD_CLOSE, -1.0},
              std::tuple{"btn_buycharacter", CGameFrameView::CMD_VIEW_BUY_CHARACTER,
                         bMatchForm ? board.GetLeft() + BUY_BUTTON_MATCH_LEFT : board.GetX()}})
        {
            // The command code tells the two buttons apart: the close button sits 19 below the
            // board's top, the buy button 290.
            const double y =
                board.GetTop() +
                (nCode == CGameFrameView::CMD_VIEW_BOARD_CLOSE ? CLOSE_BUTTON_TOP : BUY_BUTTON_TOP);
            if (engine::Button* pButton =
                    CreateBoardButton(board, image, engine::MakeEngineEvent(nStage, nCode), x, y))
            {
                pButton->SetSound(1, "SndTouchButton");
                pButton->SetSound(2, "SndHitButton");
            }
        }
    }
    // One canvas serves one player after another, so the former content is wiped and the
    // background laid down before the caller draws on it.
    m_pPlayerBoard->Clear();
    m_pPlayerBoard->DrawPicture(background, 0, 0, 0, 0);
    return m_pPlayerBoard;
}

// The image name stays empty when the stage has no picture for the character, and the space is
// then left bare.
void CStageBoards::DrawFigure(engine::TextPrimitive& board, i32 nCharacterId)
{
    std::string figure;
    m_stage.LoadCharacterImage(figure, nCharacterId, CHARACTER_FIGURE);
    if (!figure.empty())
        board.DrawPicture(m_stage.FindResource(figure, 0), FIGURE_LEFT, FIGURE_TOP, FIGURE_WIDTH,
                          FIGURE_HEIGHT);
}

// Only draws the content. The board becomes visible through PlacePlayerBoard or
// PlacePlayerBoardAtList.
void CStageBoards::ShowPlayerDetail(const PlayerRecord& record)
{
    engine::TextPrimitive* pBoard =
        PrepareDetailBoard(static_cast<i32>(record.nUserId), static_cast<i32>(record.nCharacterId), false);
    if (pBoard == nullptr)
        return;
    using Markup = engine::TextPrimitive::Markup;
    pBoard->SetFont(NAME_FONT_SIZE, BOLD, engine::DEFAULT_FONT_FACE);
    pBoard->SetPenColor(NAME_COLOR, 1.0);
    // Plain markup, so a nickname containing tag characters is drawn as it is written and can't
    // change the colour or layout.
    pBoard->DrawTextCentered(195, 46, GetTextField(record.szNickname), Markup::Plain);

    const CGameFrameApp* pApp = GetFrameApp();
    // Without an app the lines take the order of a score room.
    const PlayerDetailLines lines = MakePlayerDetailLines(record, pApp != nullptr && pApp->IsSilverRoom());
    pBoard->SetFont(LINE_FONT_SIZE, NORMAL, engine::DEFAULT_FONT_FACE);
    pBoard->SetPenColor(FIRST_LINES_COLOR, 1.0);
    // Rows are 18 apart, so the eleven lines run from y 70 to y 250.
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

// Like ShowPlayerDetail it leaves the board's visibility alone. The figure goes down first here,
// then the texts over it.
void CStageBoards::ShowMatchPlayerDetail(const MatchPlayerDetailRecord& record)
{
    engine::TextPrimitive* pBoard =
        PrepareDetailBoard(static_cast<i32>(record.nUserId), static_cast<i32>(record.nCharacterId), true);
    if (pBoard == nullptr)
        return;
    using Markup = engine::TextPrimitive::Markup;
    DrawFigure(*pBoard, static_cast<i32>(record.nCharacterId));
    pBoard->SetFont(NAME_FONT_SIZE, BOLD, engine::DEFAULT_FONT_FACE);
    pBoard->SetPenColor(NAME_COLOR, 1.0);
    pBoard->DrawTextCentered(190, 45, GetTextField(record.szNickname), Markup::Plain);
    pBoard->SetFont(LINE_FONT_SIZE, NORMAL, engine::DEFAULT_FONT_FACE);
    pBoard->SetPenColor(OTHER_LINES_COLOR, 1.0);
    pBoard->DrawText(155, 70, "段位");
    // The rank level picks the frame of the picture, so a rank is shown as an image beside its
    // label and not as a number.
    pBoard->DrawPicture(m_stage.FindResource("bit_Duan", record.nRankLevel), 205, 65, -1, -1);
    const u32 nTotal = record.nWon + record.nLost + record.nDrawn;
    // Label and value carry their own y, equal within a row; the x positions 155 and 205 come from
    // the loop. In the last row the colours are written into the tags as decimal numbers, so
    // 0xFF00 becomes <c=65280>.
    const std::pair<i32, std::string> rows[][2] = {
        {{100, "段位分"}, {100, host::FormatText("%d/%d", record.nRatingPoints, record.nNextRankPoints)}},
        {{130, "赢"}, {130, host::FormatText("%d", record.nWon)}},
        {{150, "输"}, {150, host::FormatText("%d", record.nLost)}},
        {{170, "和"}, {170, host::FormatText("%d", record.nDrawn)}},
        {{190, "胜率"}, {190, FormatWinRate(record.nWon, nTotal)}},
        {{220, "本场"},
         {220, host::FormatText("<c=%d>%d胜<c=%d>%d负<c=%d>%d平", 255, record.nMatchValues[3], 0xFF00,
                                record.nMatchValues[4], 0x1CE1FE, record.nMatchValues[5])}},
    };
    // Drawn without Markup::Plain, unlike the nickname, because the last row relies on its colour
    // tags. The strings are built here from fixed labels and numbers only.
    for (const auto& [label, value] : rows)
    {
        pBoard->DrawText(155, label.first, label.second);
        pBoard->DrawText(205, value.first, value.second);
    }
    pBoard->Invalidate();
}

// x and y are the point the board opens from, not its final position. Does nothing until a board
// exists.
void CStageBoards::PlacePlayerBoard(i32 x, i32 y)
{
    if (m_pPlayerBoard == nullptr)
        return;
    const engine::Rect r = GetMainGameRect();
    const double w = m_pPlayerBoard->GetWidth();
    const double h = m_pPlayerBoard->GetHeight();
    const i32 nCentreX = r.left + (r.right - r.left) / 2;
    const i32 nCentreY = r.top + (r.bottom - r.top) / 2;
    // In an area 1000 x 600 with a board 400 x 300, the point (800, 100) lies right of and above
    // the middle, so the board opens left and down with its centre at (600, 250).
    i32 nX = static_cast<i32>(x > nCentreX ? x - w / 2 : x + w / 2);
    i32 nY = static_cast<i32>(y > nCentreY ? y - h / 2 : y + h / 2);
    // The height of this picture serves as the margin kept from the edges of the area.
    const i32 m = m_stage.FindResource("PlayerBoardSmall", 0).height;
    // The bottom limit is applied before the top one, so in an area too low for both the top edge
    // wins and the board's upper part stays in view.
    nY = std::min(nY, static_cast<i32>(r.bottom - h / 2 - m));
    nY = std::max(nY, static_cast<i32>(r.top + h / 2 + m));
    nX = std::max(nX, static_cast<i32>(r.left + w / 2 + m));
    m_pPlayerBoard->SetZ(PLAYER_BOARD_Z);
    m_pPlayerBoard->Show();
    // An earlier fade-out may have left the board transparent, and Show alone would not bring the
    // alpha back.
    m_pPlayerBoard->SetAlpha(1.0);
    m_pPlayerBoard->MoveTo(nX, nY);
    m_pPlayerBoard->Invalidate();
}

void CStageBoards::PlacePlayerBoardAtList(i32 nPinned)
{
    // Without a board there is nothing to pin: a board made later starts unpinned.
    if (m_pPlayerBoard == nullptr)
        return;
    // Any value but 0 switches off the hover fades in OnBoardEntered and OnBoardLeft until
    // OnBoardClosed or another call here resets it.
    m_nBoardPinned = nPinned;
    m_pPlayerBoard->SetZ(PLAYER_BOARD_Z);
    m_pPlayerBoard->Show();
    m_pPlayerBoard->SetAlpha(1.0);
    const engine::Rect r = GetMainGameRect();
    const double w = m_pPlayerBoard->GetWidth();
    const double h = m_pPlayerBoard->GetHeight();
    // Used when there is no user list: the board's centre then lies a third of the way down the
    // area.
    i32 y = r.top + (r.bottom - r.top) / 3;
    if (const engine::EngineNode* pList = m_stage.FindObjectByName(FRAME_NAME_USER_LIST_BAR))
    {
        // Half the height is added because y is the centre: this lines up the top edges. With the
        // list's top at 400, a board 300 high and the area's bottom at 600, y would be 550 and is
        // pulled back to 450.
        y = static_cast<i32>(pList->GetTop() + h / 2);
        if (r.bottom - h / 2 < y)
            y = static_cast<i32>(r.bottom - h / 2);
    }
    // Half a width in from the right, so the board's right edge meets that of the area.
    m_pPlayerBoard->MoveTo(static_cast<i32>(r.right - w / 2), y);
    m_pPlayerBoard->Invalidate();
}

// Takes over a board made elsewhere, or drops the current one when given null. The ids are stored
// either way, and the board held before is neither hidden nor renamed here.
void CStageBoards::SetPlayerBoard(engine::TextPrimitive* pBoard, i32 nUserId, i32 nClothesId)
{
    m_pPlayerBoard = pBoard;
    m_nBoardUser = nUserId;
    m_nBoardClothesId = nClothesId;
    if (m_pPlayerBoard != nullptr)
        m_pPlayerBoard->SetName(FRAME_NAME_PLAYER_BOARD);
}

// With the user at -1, a later fade-out request for the former user no longer matches. The pinned
// flag keeps its value.
void CStageBoards::ClearPlayerBoard()
{
    m_nBoardUser = -1;
    m_nBoardClothesId = -1;
    HidePlayerBoard();
}

void CStageBoards::HidePlayerBoard()
{
    HideAndInvalidate(m_pPlayerBoard);
}

// A request for another user is ignored, so a late one can't take away a board that has since been
// filled for someone else.
void CStageBoards::FadeOutPlayerBoardOf(i32 nUserId)
{
    if (m_pPlayerBoard == nullptr || m_nBoardUser != nUserId)
        return;
    // A fade-in may still be running; left alone it would work against the fade-out.
    m_stage.CancelObjectActions(m_pPlayerBoard->GetId());
    // The hide event is addressed to the board itself and goes along with the fade, so the board
    // ends up hidden and not merely transparent.
    const engine::EngineEvent hide = engine::MakeEngineEvent(m_pPlayerBoard->GetId(), engine::EV_HIDE);
    static_cast<void>(m_stage.StartFade(m_pPlayerBoard, -BOARD_FADE_STEP, 0.0, 0, &hide));
}

void CStageBoards::OnBoardEntered()
{
    if (m_nBoardPinned != 0 || m_pPlayerBoard == nullptr)
        return;
    // Stops a fade-out that has begun, together with its closing hide, so the cursor can catch a
    // board that is just vanishing.
    m_stage.CancelObjectActions(m_pPlayerBoard->GetId());
    static_cast<void>(m_stage.StartFade(m_pPlayerBoard, BOARD_FADE_STEP, 1.0, 0, nullptr));
}

// A leave event also comes when the cursor moves onto one of the board's buttons. The hit test
// keeps the board open while the position is still inside it; without input state the cursor
// counts as gone.
void CStageBoards::OnBoardLeft(const engine::InputState* pInput)
{
    if (m_nBoardPinned == 0 && m_pPlayerBoard != nullptr &&
        (pInput == nullptr || m_pPlayerBoard->HitTest(pInput->mouseX, pInput->mouseY) == 0))
        m_stage.HidePlayerBoardOf(m_nBoardUser);
}

// The pin is released too, so a board that is opened next by hovering reacts to the cursor again.
void CStageBoards::OnBoardClosed()
{
    m_nBoardPinned = 0;
    HidePlayerBoard();
}

bool CStageBoards::IsBoardShown() const
{
    return m_pPlayerBoard != nullptr && m_pPlayerBoard->IsShown();
}

// Compares with the board's own id, so another object under the cursor, such as a button with its
// own id, does not count as the board.
bool CStageBoards::IsBoardHovered(const engine::InputState* pInput) const
{
    return m_pPlayerBoard != nullptr && pInput != nullptr && pInput->hoverId == m_pPlayerBoard->GetId();
}

// Replaces the text of the one system board, so a new message overwrites the one before. Without
// the background picture nothing is shown, not even a board made earlier.
void CStageBoards::ShowSystemBoard(std::string_view text, u32 nColor, int nSize)
{
    const engine::ResourceRecord record = m_stage.FindResource("bit_systemboard", 0);
    if (record.image == nullptr)
        return;
    if (m_pSystemBoard == nullptr)
    {
        m_pSystemBoard = m_stage.CreateText(record.width, record.height, BOARD_BACK_COLOR);
        if (m_pSystemBoard == nullptr)
            return;
        m_pSystemBoard->SetName(FRAME_NAME_SYSTEM_BOARD);
        m_pSystemBoard->SetTopLayer();
        m_pSystemBoard->SetDraggable(engine::Toggle::On);
        m_pSystemBoard->SetMargins(SYSTEM_BOARD_MARGIN, SYSTEM_BOARD_MARGIN);
        // The button sends the hide event straight to the board, so closing it needs no command in
        // the stage.
        static_cast<void>(CreateBoardButton(*m_pSystemBoard, "btn_gameset_ok",
                                            engine::MakeEngineEvent(m_pSystemBoard->GetId(), engine::EV_HIDE),
                                            m_pSystemBoard->GetLeft() + SYSTEM_BOARD_OK_LEFT,
                                            m_pSystemBoard->GetTop() + SYSTEM_BOARD_OK_TOP));
    }
    engine::TextPrimitive& board = *m_pSystemBoard;
    // Font, colour and spacing are set before the text is drawn because they apply to drawing that
    // follows. The extra line spacing is a quarter of the size in whole pixels: 14 gives 3.
    board.SetFont(nSize, NORMAL, engine::DEFAULT_FONT_FACE);
    board.SetPenColor(nColor, 1.0);
    board.SetSpacing(0, nSize / 4);
    board.Clear();
    board.DrawPicture(record, 0, 0, 0, 0);
    board.DrawTextLines(text, SYSTEM_BOARD_TEXT_TOP);
    const engine::Rect r = m_stage.GetPlayAreaRect();
    // Centred across, with the board's centre a third of the way down: y 200 in an area from 0 to
    // 600.
    board.MoveTo(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 3);
    board.Show();
    board.Invalidate();
    static_cast<void>(m_stage.PlaySound("snd_dang", 1, nullptr));
}

void CStageBoards::HideSystemBoard()
{
    HideAndInvalidate(m_pSystemBoard);
}

void CStageBoards::ShowQuitConfirmBoard()
{
    // The content is the same each time, so pictures and buttons are put on the board once and
    // later calls only place and show it.
    if (m_pQuitBoard == nullptr)
    {
        const engine::ResourceRecord board = m_stage.FindResource("bit_systemboard", 0);
        m_pQuitBoard = m_stage.CreateText(board.width, board.height, BOARD_BACK_COLOR);
        if (m_pQuitBoard == nullptr)
            return;
        m_pQuitBoard->SetName(FRAME_NAME_QUIT_BOARD);
        m_pQuitBoard->DrawPicture(board, 0, 0, 0, 0);
        m_pQuitBoard->DrawPicture(m_stage.FindResource("bit_SureQuit", 0), SURE_QUIT_LEFT, SURE_QUIT_TOP, -1,
                                  -1);
        m_pQuitBoard->SetTopLayer();
        m_pQuitBoard->SetDraggable(engine::Toggle::On);
        // The two answers go to different receivers: OK sends the exit command to the stage,
        // cancel sends a hide event to the board itself.
        for (auto [image, event, fLeft] :
             {std::tuple{"btn_gameset_ok",
                         engine::MakeEngineEvent(m_stage.GetId(), CGameFrameView::CMD_VIEW_EXIT_GAME),
                         QUIT_OK_LEFT},
              std::tuple{"btn_gameset_cancel",
                         engine::MakeEngineEvent(m_pQuitBoard->GetId(), engine::EV_HIDE), QUIT_CANCEL_LEFT}})
        {
            auto* pButton = m_stage.AddObject(std::make_unique<engine::Button>());
            // A button that can't be made is left out, and the board is still shown with the other
            // one.
            if (pButton == nullptr)
                continue;
            const engine::ResourceRecord record = m_stage.FindResource(image, 0);
            pButton->Create(&record, &event, 0, engine::NODE_FLAG_PIXEL_HIT);
            pButton->MoveTo(m_pQuitBoard->GetLeft() + fLeft, m_pQuitBoard->GetTop() + QUIT_BUTTONS_TOP);
            pButton->SetZ(m_pQuitBoard->GetZ() + BUTTON_Z_OFFSET);
            pButton->Invalidate();
            static_cast<void>(m_pQuitBoard->AttachChild(pButton, engine::LINK_STANDARD));
        }
    }
    const engine::Rect r = m_stage.GetPlayAreaRect();
    m_pQuitBoard->MoveTo((r.right - r.left) / 2 + r.left, (r.bottom - r.top) / 2 + r.top);
    m_pQuitBoard->Show();
    m_pQuitBoard->Invalidate();
}

// The first call makes the animation even when it is asked to hide it. nRise matters only in that
// call; later changes of position go through PlaceAutoPlaying.
void CStageBoards::ShowAutoPlaying(engine::Toggle show, i32 nRise)
{
    if (m_pAutoPlayAnimation == nullptr)
    {
        m_pAutoPlayAnimation = m_stage.CreateImage(m_stage.FindResource("animation_autoplaying", 0));
        if (m_pAutoPlayAnimation == nullptr)
            return;
        SetAutoPlayAnimation(m_pAutoPlayAnimation);
        m_pAutoPlayAnimation->SetZ(AUTO_PLAY_Z);
        PlaceAutoPlaying(GetMainGameRect(), nRise);
    }
    if (show == engine::Toggle::On)
    {
        static_cast<void>(m_stage.StartFrameAnimation(m_pAutoPlayAnimation, 0, -1, 0, 0, nullptr));
        m_pAutoPlayAnimation->Show();
    }
    else
    {
        // Hiding alone would leave the frame animation running on an object nobody sees, so its
        // actions are cancelled first.
        m_stage.CancelObjectActions(m_pAutoPlayAnimation->GetId());
        m_pAutoPlayAnimation->Hide();
    }
    m_pAutoPlayAnimation->Invalidate();
}

// The rise is subtracted because y grows downwards: in an area from 0 to 600 a rise of 40 puts the
// centre at 260. Before the animation exists the call has no effect.
void CStageBoards::PlaceAutoPlaying(const engine::Rect& playArea, i32 nRise)
{
    if (m_pAutoPlayAnimation == nullptr)
        return;
    m_pAutoPlayAnimation->MoveTo(playArea.left + (playArea.right - playArea.left) / 2,
                                 playArea.top + (playArea.bottom - playArea.top) / 2 - nRise);
    m_pAutoPlayAnimation->Invalidate();
}

// Serves both the animation made here and one handed in from outside, so either can be found under
// the same name. Null just drops the pointer.
void CStageBoards::SetAutoPlayAnimation(engine::ImagePrimitive* pAnimation)
{
    m_pAutoPlayAnimation = pAnimation;
    if (m_pAutoPlayAnimation != nullptr)
        m_pAutoPlayAnimation->SetName(FRAME_NAME_AUTO_PLAY_ANIMATION);
}

// Looked up afresh at each use, since a kept pointer would dangle once the box has removed itself.
// Id 0 stands for no box.
CInputMessageBox* CStageBoards::FindForcedExitBox() const
{
    return m_nForcedExitBoxId != 0 ? m_stage.FindChild<CInputMessageBox>(m_nForcedExitBoxId) : nullptr;
}

// While a box is on screen a second request changes nothing, so a reason being typed is not lost.
// A box that is still known but hidden is replaced by a new one.
void CStageBoards::ShowForcedExitBox()
{
    if (const CInputMessageBox* pOpen = FindForcedExitBox(); pOpen != nullptr && pOpen->IsShown())
        return;
    const engine::Rect r = m_stage.GetPlayAreaRect();
    const CGameFrameApp* pApp = GetFrameApp();
    // The unit named in the warning follows the room: silver in a silver room, score otherwise or
    // without an app.
    const char* pUnit = pApp != nullptr && pApp->IsSilverRoom() ? "银两" : "积分";
    auto* pBox = m_stage.AddObject(std::make_unique<CInputMessageBox>());
    if (pBox == nullptr)
        return;
    // Both answers come back to the stage as commands; this class does not handle them.
    const engine::EngineEvent send =
        engine::MakeEngineEvent(m_stage.GetId(), CGameFrameView::CMD_VIEW_FORCED_EXIT_SEND);
    const engine::EngineEvent cancel =
        engine::MakeEngineEvent(m_stage.GetId(), CGameFrameView::CMD_VIEW_FORCED_EXIT_CANCEL);
    pBox->Show(host::FormatText(FORCED_EXIT_FORMAT, pUnit), &send, &cancel, FORCED_EXIT_EDIT_LINES);
    pBox->SetDraggable(engine::Toggle::On);
    pBox->SetZ(FORCED_EXIT_Z);
    // The limit counts bytes, while the prompt speaks of 30 characters of two bytes each.
    pBox->SetMaxLength(FORCED_EXIT_MAX_BYTES);
    pBox->SetText(FORCED_EXIT_TITLE);
    static_cast<void>(m_stage.PlaySound("SndHi", 1, nullptr));
    pBox->Show();
    pBox->MoveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    pBox->Invalidate();
    // Recorded last, when the box is fully set up; this also takes the name from a former box.
    SetForcedExitBox(pBox);
}

// The old box gives up its name before the new one receives it, so the two don't share it. Null
// only forgets the old box.
void CStageBoards::SetForcedExitBox(CInputMessageBox* pBox)
{
    ForgetForcedExitBox();
    if (pBox == nullptr)
        return;
    pBox->SetName(FRAME_NAME_FORCED_EXIT_BOX);
    m_nForcedExitBoxId = pBox->GetId();
}

void CStageBoards::ForgetForcedExitBox()
{
    // A box on its way out keeps no name that would find it.
    if (CInputMessageBox* pBox = FindForcedExitBox())
        pBox->ClearName();
    // Reset even if the box is already gone, so a stale id is not looked up again.
    m_nForcedExitBoxId = 0;
}
