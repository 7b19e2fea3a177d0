/*
 * Paints one seat's board on the body canvas and keeps the dice, badge, flower digits and mark in
 * step with it. Create comes first, since the other methods skip parts whose pointers are null;
 * SetChair then picks the player and binds the mouse. Changes of hover, highlight and flower count
 * are stored in fields and followed by Redraw, which repaints the canvas from them. The rank,
 * auto-play and offline signs share one badge, so the latest call decides what it shows. Clear
 * empties the board for reuse with another SetChair.
 */
#include "mahjong/MahjongPlayerBoard.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/InputEvents.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/NumberText.h"
#include "frame_ui/controls/FrameAccessors.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/TextFormat.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/PlayerRecords.h"

#include <memory>

namespace
{

constexpr u32 BOARD_FLOWER_DIGITS_ALIGNMENT = 2;
constexpr i32 BOARD_NAME_FONT_SIZE = 14;
constexpr i32 BOARD_NAME_FONT_WEIGHT = 400;
constexpr i32 BOARD_FIGURE_X = 50;
// Measured up from the canvas bottom: on a canvas 60 high the figure is drawn at y 27.
constexpr i32 BOARD_FIGURE_FROM_BOTTOM = 33;
constexpr i32 BOARD_FIGURE_SIZE_TYPE = 1;
constexpr i32 BOARD_FLOWER_FLAG_X = 200;
constexpr i32 BOARD_FLOWER_FLAG_Y = 1;
constexpr double BOARD_SIDE_SEAT_RIGHT_ANGLE = 90.0;
constexpr double BOARD_SIDE_SEAT_LEFT_ANGLE = 270.0;
constexpr i32 BOARD_MARK_EDGE_GAP = 200;
constexpr u8 BOARD_DOUBLE_BYTE_LEAD = 0x81;

// Gives 0 without an app, which the layout methods treat as a table of neither three nor four
// seats.
[[nodiscard]] u32 BoardSeatCount()
{
    const CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr ? pApp->GetSeatCount() : 0;
}

// Without an app the result is -1, which ShowRankOrHideBadge takes as no rank; 0 is a real rank
// and selects frame 0.
[[nodiscard]] i32 BoardMatchValueOf(i32 nChair)
{
    CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr ? pApp->GetMatchSeatValue(nChair) : -1;
}

} // namespace

CMahjongPlayerBoard::~CMahjongPlayerBoard() = default;

void CMahjongPlayerBoard::Create(i32 nSeat)
{
    m_nSeat = nSeat;
    const engine::ResourceRecord board = FindResource(BOARD_PICTURE, 0);
    // The body is made first because the parts take their position and depth from it and are
    // attached to it. If it fails, nothing else is created; a single part that fails does not stop
    // the others.
    m_pBody = CreateText(board.width, board.height, engine::TextPrimitive::TRANSPARENT_COLOR);
    if (m_pBody == nullptr)
        return;
    m_pBody->SetTopLayer();
    m_pBody->SetZ(BODY_DEPTH);
    m_pBody->SetPenColor(BODY_PEN_COLOR, 1.0);
    SetBody(m_pBody, engine::LINK_STANDARD);
    const double fPartZ = m_pBody->GetZ() + PART_Z_OFFSET;

    m_pDiceCanvas = CreateText(DICE_WIDTH, DICE_HEIGHT, engine::TextPrimitive::TRANSPARENT_COLOR);
    if (m_pDiceCanvas != nullptr)
    {
        // The offset from the body is set before attaching; from then on the link carries the part
        // along when the body moves.
        m_pDiceCanvas->MoveTo(m_pBody->GetLeft() + 20, m_pBody->GetY() + 3);
        m_pDiceCanvas->SetZ(fPartZ);
        static_cast<void>(m_pBody->AttachChild(m_pDiceCanvas, PART_LINK));
    }
    // This picture is a starting one: ShowRankOrHideBadge and SetAnimation set their own before
    // they show the badge.
    m_pBadge = CreateImage(FindResource(AUTO_PLAY_PICTURE, 0));
    if (m_pBadge != nullptr)
    {
        m_pBadge->MoveTo(m_pBody->GetRight() - 5, m_pBody->GetY() + 3);
        m_pBadge->SetZ(fPartZ);
        static_cast<void>(m_pBody->AttachChild(m_pBadge, PART_LINK));
    }
    m_pFlowerDigits = AddObject(std::make_unique<engine::NumberText>());
    if (m_pFlowerDigits != nullptr)
    {
        m_pFlowerDigits->CreateDigits(FLOWER_DIGITS_PICTURE, BOARD_FLOWER_DIGITS_ALIGNMENT);
        m_pFlowerDigits->MoveTo(m_pBody->GetRight() - 40, m_pBody->GetY() + 1);
        m_pFlowerDigits->SetZ(fPartZ);
        m_pFlowerDigits->Invalidate();
        static_cast<void>(m_pBody->AttachChild(m_pFlowerDigits, PART_LINK));
    }
    SetName(host::FormatText(NAME_FORMAT, nSeat));
}

void CMahjongPlayerBoard::Redraw()
{
    // The highlight wins over the mouse, but m_bHover is kept, so the hover frame returns if the
    // highlight ends while the mouse is still there.
    DrawBoard(m_bHighlight != 0 ? FRAME_HIGHLIGHT : (m_bHover != 0 ? FRAME_HOVER : FRAME_NORMAL));
}

void CMahjongPlayerBoard::DrawBoard(i32 nFrame)
{
    if (m_nChair == -1 || m_pBody == nullptr)
        return;
    // The canvas is wiped and built up from back to front: background, figure, name, then the
    // flower flag. Without a player record the figure and name are left out, but the background
    // and flowers are still drawn.
    m_pBody->Clear();
    m_pBody->DrawPicture(FindResource(BOARD_PICTURE, nFrame), 0, 0, -1, -1);
    CGameFrameApp* pApp = GetFrameApp();
    const PlayerRecord* pPlayer = pApp != nullptr ? pApp->GetSeatRecord(m_nChair) : nullptr;
    if (pPlayer != nullptr)
    {
        if (CGameViewBase* pView = GetGameView())
        {
            const std::string figure =
                pView->GetCharacterImageName(static_cast<i32>(pPlayer->nCharacterId), BOARD_FIGURE_SIZE_TYPE);
            if (!figure.empty())
                m_pBody->DrawPicture(FindResource(figure, 0), BOARD_FIGURE_X,
                                     m_pBody->GetCanvasHeight() - BOARD_FIGURE_FROM_BOTTOM, -1, -1);
        }
        m_pBody->SetPenColor(NAME_COLOR, 1.0);
        m_pBody->SetFont(BOARD_NAME_FONT_SIZE, BOARD_NAME_FONT_WEIGHT, engine::DEFAULT_FONT_FACE);
        // Another player's name is his own text: drawn as it stands, tags and all.
        m_pBody->DrawTextCentered(m_pBody->GetCanvasWidth() / 2, m_pBody->GetCanvasHeight() / 2,
                                  pApp->GetSeatPlayerName(m_nChair), engine::TextPrimitive::Markup::Plain);
    }
    m_pBody->Invalidate();
    // Clearing the canvas also removed the flower flag, so it has to be drawn again on each
    // repaint.
    UpdateFlowerMark();
}

void CMahjongPlayerBoard::UpdateFlowerMark()
{
    if (m_pFlowerDigits == nullptr)
        return;
    if (m_nFlowerCount != 0 && m_pBody != nullptr)
    {
        m_pBody->DrawPicture(FindResource(FLOWER_FLAG_PICTURE, 0), BOARD_FLOWER_FLAG_X, BOARD_FLOWER_FLAG_Y,
                             -1, -1);
        m_pBody->Invalidate();
        m_pFlowerDigits->SetValue(m_nFlowerCount);
        m_pFlowerDigits->Show();
    }
    else
    {
        // This hides the digits, but the flag stays painted on the canvas until the next DrawBoard
        // wipes it.
        m_pFlowerDigits->Hide();
    }
    m_pFlowerDigits->Invalidate();
}

void CMahjongPlayerBoard::SetChair(i32 nChair)
{
    // A chair of -1 changes nothing, and the previous player stays on the board; Clear is the call
    // that empties it.
    if (nChair == -1 || m_pBody == nullptr)
        return;
    // Stored before the two calls below, since both read m_nChair.
    m_nChair = nChair;
    Redraw();
    ShowRankOrHideBadge();
    // Old bindings go first, so that a board given to another player does not keep presses that
    // carry the former user id.
    for (u32 nTrigger :
         {engine::EV_MOUSE_ENTER, engine::EV_MOUSE_LEAVE, engine::EV_LBUTTON_DOWN, engine::EV_RBUTTON_DOWN})
        m_pBody->RemoveEventBindings(nTrigger);
    m_pBody->BindEvent(engine::EV_MOUSE_ENTER, GetId(), CMD_PLAYERBOARD_HOVER, 0, 0);
    m_pBody->BindEvent(engine::EV_MOUSE_LEAVE, GetId(), CMD_PLAYERBOARD_LEAVE, 0, 0);
    const CGameFrameApp* pApp = GetFrameApp();
    // The id is fixed at binding time, so a new player on the same chair needs another SetChair.
    // Hover events go to this board, presses to the view.
    const u32 nUserId = pApp != nullptr ? pApp->GetSeatUserId(nChair) : 0;
    if (const CGameViewBase* pView = GetGameView())
    {
        m_pBody->BindEvent(engine::EV_LBUTTON_DOWN, pView->GetId(), CGameFrameView::CMD_VIEW_PLAYER_PRESS,
                           nUserId, 0);
        m_pBody->BindEvent(engine::EV_RBUTTON_DOWN, pView->GetId(), CGameFrameView::CMD_VIEW_PLAYER_RPRESS,
                           nUserId, 0);
    }
    Show();
    Invalidate();
}

void CMahjongPlayerBoard::ShowRankOrHideBadge()
{
    if (m_pBadge == nullptr)
        return;
    const i32 nRank = BoardMatchValueOf(m_nChair);
    // A cancelled pulse can leave the badge half faded, so it is made opaque before it is used for
    // the rank.
    m_pBadge->SetAlpha(1.0);
    if (nRank >= 0)
    {
        m_pBadge->SetPicture(FindResource(RANK_PICTURE, nRank), engine::ImagePrimitive::SizeMode::FromRecord);
        m_pBadge->Show();
    }
    else
    {
        m_pBadge->Hide();
    }
    m_pBadge->Invalidate();
}

int CMahjongPlayerBoard::OnEvent(const engine::EngineEvent& event)
{
    if (event.nCode == CMD_PLAYERBOARD_HOVER || event.nCode == CMD_PLAYERBOARD_LEAVE)
    {
        m_bHover = event.nCode == CMD_PLAYERBOARD_HOVER ? 1 : 0;
        Redraw();
    }
    return Control::OnEvent(event);
}

void CMahjongPlayerBoard::SetAnimation(i32 bOn, std::string_view pictureName, i32 nPulseCycles)
{
    if (m_pBadge == nullptr)
        return;
    // A pulse still running would go on changing the badge's alpha, under the rank picture or
    // beside a new pulse, so it is cancelled in both cases.
    CancelObjectActions(m_pBadge->GetId());
    if (bOn == 0)
    {
        ShowRankOrHideBadge();
        return;
    }
    m_pBadge->SetPicture(FindResource(pictureName, 0), engine::ImagePrimitive::SizeMode::FromRecord);
    m_pBadge->Show();
    m_pBadge->Invalidate();
    // From PULSE_HIGH 1.0 down to PULSE_LOW 0.3 there are seven steps of 0.1.
    static_cast<void>(StartAlphaPulse(m_pBadge, PULSE_STEP, nPulseCycles, PULSE_INTERVAL_MS, PULSE_HIGH,
                                      PULSE_LOW, nullptr));
}

void CMahjongPlayerBoard::SetAutoPlay(i32 bAutoPlay)
{
    SetAnimation(bAutoPlay, AUTO_PLAY_PICTURE);
}

void CMahjongPlayerBoard::SetOffline(i32 bOffline)
{
    // Stored apart from the badge, so IsOffline answers even when the badge could not be created
    // or now shows something else.
    m_bOffline = bOffline;
    SetAnimation(bOffline, OFFLINE_PICTURE);
}

i32 CMahjongPlayerBoard::IsOffline() const
{
    return m_bOffline;
}

void CMahjongPlayerBoard::HideBadge()
{
    if (m_pBadge != nullptr)
        m_pBadge->Hide();
}

void CMahjongPlayerBoard::ShowReady()
{
    ShowMark(READY_PICTURE);
}

void CMahjongPlayerBoard::HideReady()
{
    // The ready sign is an ordinary mark, so this hides whatever mark is up.
    HideMark();
}

void CMahjongPlayerBoard::ShowMark(std::string_view pictureName)
{
    const engine::ResourceRecord picture = FindResource(pictureName, 0);
    // The mark is created on first use and then kept, with its picture replaced. It is not
    // attached to the body, so LayoutMark has to place it.
    if (m_pMark == nullptr)
    {
        m_pMark = CreateImage(picture);
        if (m_pMark == nullptr)
            return;
        m_pMark->SetTopLayer();
        m_pMark->SetZ(MARK_DEPTH);
    }
    else
    {
        m_pMark->SetPicture(picture, engine::ImagePrimitive::SizeMode::FromRecord);
    }
    LayoutMark();
    m_pMark->Show();
    m_pMark->Invalidate();
}

void CMahjongPlayerBoard::HideMark()
{
    if (m_pMark == nullptr)
        return;
    m_pMark->Hide();
    m_pMark->Invalidate();
}

void CMahjongPlayerBoard::LayoutMark()
{
    if (m_pMark == nullptr)
        return;
    const engine::Rect area = GetMainGameRect();
    const i32 W = area.right - area.left;
    const i32 Hh = area.bottom - area.top;
    const i32 nBottomY = area.top + Hh - BOARD_MARK_EDGE_GAP;
    const i32 nMiddleY = area.top + Hh / 2;
    const i32 nMiddleX = area.left + W / 2;
    const u32 nChairs = BoardSeatCount();
    // With other seat counts, 0 included, the mark stays where it was.
    if (nChairs == 4 || nChairs == 3)
    {
        switch (m_nSeat)
        {
        case 0:
            m_pMark->MoveTo(nMiddleX, nBottomY);
            break;
        case 1:
            m_pMark->MoveTo(area.left + BOARD_MARK_EDGE_GAP, nMiddleY);
            break;
        case 2:
            if (nChairs == 4)
                m_pMark->MoveTo(nMiddleX, area.top + BOARD_MARK_EDGE_GAP);
            else
                m_pMark->MoveTo(area.left + W - BOARD_MARK_EDGE_GAP, nMiddleY);
            break;
        case 3:
            if (nChairs == 4)
                m_pMark->MoveTo(area.left + W - BOARD_MARK_EDGE_GAP, nMiddleY);
            break;
        default:
            break;
        }
    }
    m_pMark->Invalidate();
}

void CMahjongPlayerBoard::Layout()
{
    const engine::Rect area = GetMainGameRect();
    const i32 W = area.right - area.left;
    const i32 Hh = area.bottom - area.top;
    // The offsets below keep half the board's height plus one pixel from the edge. With a height
    // of 40 in an area 700 high, seat 3 gets y 679 and seat 1 gets y 21.
    const i32 H = FindResource(BOARD_PICTURE, 0).height;
    const u32 nChairs = BoardSeatCount();
    i32 x = 0;
    i32 y = 0;
    double fAngle = 0.0;
    if (m_nSeat == 3)
    {
        x = W / 2;
        y = Hh - H / 2 - 1;
    }
    else if (m_nSeat == 1)
    {
        x = W / 2;
        y = H / 2 + 1;
    }
    else if (m_nSeat == 2 && (nChairs == 3 || nChairs == 4))
    {
        // A board turned by a quarter has its height lying across the screen, so H and not the
        // picture's width sets the distance from the side.
        x = W - H / 2 - 1;
        y = Hh / 2;
        fAngle = BOARD_SIDE_SEAT_RIGHT_ANGLE;
    }
    else if (m_nSeat == 0 && nChairs == 4)
    {
        x = H / 2 + 1;
        y = Hh / 2;
        fAngle = BOARD_SIDE_SEAT_LEFT_ANGLE;
    }
    // Set on each layout, so a board that was turned for a side seat is straightened when its new
    // place needs no turn.
    SetAngle(fAngle);
    MoveTo(area.left + x, area.top + y);
    Invalidate();
    // The mark does not follow the body, so it is placed separately.
    LayoutMark();
}

void CMahjongPlayerBoard::ShowBankerDice(std::span<const i32, 2> dice)
{
    if (m_pDiceCanvas == nullptr)
        return;
    m_pDiceCanvas->Clear();
    if (dice[0] > 0 && dice[1] > 0)
    {
        // Die values start at 1 and frames at 0, so a 6 uses frame 5.
        m_pDiceCanvas->DrawPicture(FindResource(DICE_PICTURE, dice[0] - 1), 5, 3, -1, -1);
        const engine::ResourceRecord second = FindResource(DICE_PICTURE, dice[1] - 1);
        // The second die starts at its own width and is painted over the first: with faces 20 wide
        // they cover x 5 to 25 and 20 to 40.
        m_pDiceCanvas->DrawPicture(second, second.width, 6, -1, -1);
        m_pDiceCanvas->Show();
    }
    m_pDiceCanvas->Invalidate();
}

void CMahjongPlayerBoard::HideBankerDice()
{
    if (m_pDiceCanvas == nullptr)
        return;
    m_pDiceCanvas->Hide();
    m_pDiceCanvas->Invalidate();
}

void CMahjongPlayerBoard::AddFlower()
{
    // Counted even while no chair is shown; Redraw then paints nothing, and the number appears
    // with the next SetChair.
    ++m_nFlowerCount;
    Redraw();
}

void CMahjongPlayerBoard::SetSeat(i32 nSeat)
{
    // Stores the seat without moving anything; Layout has to follow for the board to change place.
    m_nSeat = nSeat;
}

void CMahjongPlayerBoard::SetHighlight(i32 bHighlight)
{
    m_bHighlight = bHighlight;
    Redraw();
}

void CMahjongPlayerBoard::SetMatchValues(i32 /*nValue1*/, i32 /*nValue2*/)
{
    Redraw();
}

void CMahjongPlayerBoard::ResetCounters()
{
    m_nFlowerCount = 0;
    m_bHighlight = 0;
    Redraw();
}

void CMahjongPlayerBoard::Clear()
{
    if (m_pBody != nullptr)
        m_pBody->RemoveEventBindings(engine::EV_MOUSE_ENTER);
    // The parts do not follow the body's showing, so hiding the board alone would leave them on
    // screen; each is dealt with by its own call.
    HideReady();
    HideMark();
    HideBankerDice();
    // From here on Redraw does nothing until SetChair names a chair again.
    m_nChair = -1;
    m_bHighlight = 0;
    m_nFlowerCount = 0;
    UpdateFlowerMark();
    // Ends a running pulse on the badge, the offline one included.
    SetAutoPlay(0);
    Hide();
    Invalidate();
}

std::string CMahjongPlayerBoard::ShortenName(std::string_view text) const
{
    // The text ends at its first null byte; when there is none, find gives npos and the whole view
    // is kept.
    text = text.substr(0, text.find('\0'));
    if (text.size() < SHORT_NAME_LIMIT)
        return std::string(text);
    // Walk the characters, so that a two-byte one is kept whole or left out whole.
    std::size_t nKeep = 0;
    while (nKeep < SHORT_NAME_KEEP)
    {
        // The cast is needed because char may be signed, and bytes from 0x81 up would then compare
        // as negative.
        const std::size_t nBytes = static_cast<u8>(text[nKeep]) >= BOARD_DOUBLE_BYTE_LEAD ? 2 : 1;
        if (nKeep + nBytes > SHORT_NAME_KEEP)
            break;
        nKeep += nBytes;
    }
    // The result is at most 10 bytes: four two-byte characters fill the 8 exactly, while seven
    // single bytes before a two-byte one keep 7.
    return std::string(text.substr(0, nKeep)) + "..";
}
