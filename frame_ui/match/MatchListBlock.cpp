/*
 * Draws one ranking entry as a row on its own canvas and redraws it only when its look changes.
 * Changes are stored first; then DrawIfChanged compares the look they give with the one recorded
 * by the last Draw. The row does not act on the mouse itself: its events go to the owning list,
 * which answers through SetHighlight.
 */
#include "frame_ui/match/MatchListBlock.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/InputEvents.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/PictureBands.h"
#include "engine/objects/TextPrimitive.h"
#include "frame_ui/match/MatchList.h"
#include "host/TextFormat.h"

namespace
{

constexpr const char* ROW_IMAGE = "MatchListBlock";
constexpr i32 ROW_FONT_SIZE = 12;
constexpr i32 WEIGHT_NORMAL = 400;
constexpr i32 WEIGHT_OWN = 700;
constexpr i32 FRAME_HIGHLIGHT = 0;
constexpr i32 FRAME_OWN = 1;

struct RowBinding
{
    u32 trigger;
    u32 command;
};
constexpr RowBinding ROW_BINDINGS[] = {
    {engine::EV_LBUTTON_DOWN, CMatchList::CMD_ROW_PRESS},
    {engine::EV_RBUTTON_DOWN, CMatchList::CMD_ROW_MENU},
    {engine::EV_MOUSE_ENTER, CMatchList::CMD_ROW_ENTER},
    {engine::EV_MOUSE_LEAVE, CMatchList::CMD_ROW_LEAVE},
};

} // namespace

CMatchListBlock::~CMatchListBlock() = default;

void CMatchListBlock::Create(u32 nOwnerId, i32 nWidth, i32 nHeight, const MatchRankEntry& entry, i32 nState)
{
    m_pCanvas = CreateText(nWidth, nHeight, BACK_COLOR);
    if (m_pCanvas != nullptr)
    {
        m_pCanvas->SetPenColor(0, 1.0);
        SetBody(m_pCanvas, engine::LINK_STANDARD);
        // The row's id travels as the event's first value, by which the list finds the row again.
        for (const RowBinding& binding : ROW_BINDINGS)
            m_pCanvas->BindEvent(binding.trigger, nOwnerId, binding.command, GetId(), 0);
    }
    m_entry = entry;
    m_nState = nState;
    m_nOwnerId = nOwnerId;
    Draw();
}

void CMatchListBlock::Refill(const MatchRankEntry& entry, i32 nState, i32 nHighlight, i32 nWidth)
{
    m_entry = entry;
    m_nState = nState;
    m_nHighlight = nHighlight;
    // The width is set before the comparison because the canvas size is part of the look; all
    // changes then cost at most one redraw.
    FitWidth(nWidth);
    DrawIfChanged();
}

i32 CMatchListBlock::GetFrame() const
{
    // The highlight wins over any state. Otherwise my own row takes frame 1 and other states are
    // frame numbers themselves, so state 4 draws frame 4.
    if (m_nHighlight != 0)
        return FRAME_HIGHLIGHT;
    return m_nState == STATE_OWN ? FRAME_OWN : m_nState;
}

void CMatchListBlock::Draw()
{
    if (m_pCanvas == nullptr)
        return;
    engine::TextPrimitive& canvas = *m_pCanvas;
    // Recorded before drawing, since the score column below reads bOut from it.
    m_drawn = LookNow();
    DrawBackground(canvas);
    canvas.SetPenColor(m_nHighlight != 0 ? HIGHLIGHT_TEXT_COLOR : TEXT_COLOR, 1.0);
    canvas.SetFont(ROW_FONT_SIZE, m_nState == STATE_OWN ? WEIGHT_OWN : WEIGHT_NORMAL,
                   engine::DEFAULT_FONT_FACE);
    // The columns are centred at one, four and seven eighths of the width: 40, 160 and 280 for a
    // width of 320.
    const i32 w = static_cast<i32>(canvas.GetWidth());
    const i32 y = static_cast<i32>(canvas.GetHeight()) / 2;
    constexpr auto plain = engine::TextPrimitive::Markup::Plain;
    canvas.DrawTextCentered(w / 8, y, host::FormatText("%d", m_entry.nRank), plain);
    canvas.DrawTextCentered(w / 2, y, m_entry.nickname, plain);
    canvas.DrawTextCentered(
        7 * w / 8, y, m_drawn->bOut ? std::string("出局") : host::FormatText("%d", m_entry.nScore), plain);
    canvas.Invalidate();
}

void CMatchListBlock::DrawBackground(engine::TextPrimitive& canvas)
{
    const engine::ResourceRecord picture = FindResource(ROW_IMAGE, GetFrame());
    // The rows share their list's stretched frames of the row picture; a row on its own draws
    // the picture itself.
    if (auto* pList = FindChild<CMatchList>(m_nOwnerId))
    {
        pList->GetRowBands().Draw(canvas, picture, 0, canvas.GetCanvasHeight());
        return;
    }
    canvas.Clear();
    canvas.DrawPicture(picture, 0, 0, 0, 0);
}

// Gathers what the drawing depends on. A value newly used in Draw has to be added here as well, or
// its change would not cause a redraw.
CMatchListBlock::Look CMatchListBlock::LookNow() const
{
    Look look;
    look.nScore = m_entry.nScore;
    look.nRank = m_entry.nRank;
    look.bOut = m_entry.nEliminated != 0 && m_entry.nStatus != MatchRankEntry::STATUS_KEEPS_SCORE;
    look.nickname = m_entry.nickname;
    look.nState = m_nState;
    look.nHighlight = m_nHighlight;
    if (m_pCanvas != nullptr)
    {
        look.nWidth = m_pCanvas->GetCanvasWidth();
        look.nHeight = m_pCanvas->GetCanvasHeight();
    }
    return look;
}

void CMatchListBlock::DrawIfChanged()
{
    // Before the first drawing m_drawn is empty and differs from every look, so the row is drawn.
    if (m_drawn != LookNow())
        Draw();
}

void CMatchListBlock::SetHighlight(i32 nFlag)
{
    m_nHighlight = nFlag;
    DrawIfChanged();
}

// Changes the width of canvas and row together and keeps the height. It does not draw; its callers
// do so through DrawIfChanged.
void CMatchListBlock::FitWidth(i32 nWidth)
{
    if (m_pCanvas == nullptr || nWidth <= 0)
        return;
    const i32 h = static_cast<i32>(m_pCanvas->GetHeight());
    m_pCanvas->ResizeCanvas(nWidth, h);
    Resize(nWidth, h);
}

void CMatchListBlock::OnViewSize(i32 nViewWidth, i32 /*nViewHeight*/)
{
    FitWidth(nViewWidth);
    DrawIfChanged();
}
