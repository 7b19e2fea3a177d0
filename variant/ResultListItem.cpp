/*
 * Draws a row of the result lists as text cells at fixed places on the row's label. The line
 * setters only store a copy of the data; SetRowIndex draws it, so the kind and the line have to be
 * set before the index.
 */
#include "variant/ResultListItem.h"

#include "engine/core/DefaultFont.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "host/TextFormat.h"

namespace
{

// Where each cell's text starts on the row's label.
constexpr engine::Point NAME_AT{8, 6};
constexpr engine::Point STATUS_AT{212, 6};
constexpr engine::Point GANG_AT{365, 6};
constexpr engine::Point TOTAL_AT{481, 6};
constexpr engine::Point FAN_NAME_AT{15, 0};
constexpr engine::Point FAN_VALUE_AT{202, 0};

// Names and statuses hold other players' texts: drawn as they stand, tags and all.
void DrawCell(engine::TextPrimitive& label, engine::Point at, std::string_view text)
{
    label.DrawText(at.x, at.y, text, engine::TextPrimitive::Markup::Plain);
}

} // namespace

// Texts already on the label stay as they are until SetRowIndex runs again.
void CResultListItem::SetPlayerLine(i32 nSeat, const ResultPlayerLine& line)
{
    m_nSeat = nSeat;
    m_player = line;
}

void CResultListItem::SetTextColor(u32 nColor)
{
    if (engine::TextPrimitive* pLabel = GetTextCanvas())
        pLabel->SetPenColor(nColor, 1.0);
}

void CResultListItem::OnHoverEnter()
{
    // A selected row keeps the body frame it has, so the hover look can't replace the selected
    // one.
    if (IsSelected())
        return;
    if (engine::ImagePrimitive* pBody = GetRowPicture())
    {
        pBody->SetFrame(FRAME_HOVER);
        pBody->Invalidate();
    }
}

void CResultListItem::SetRowIndex(i32 nIndex)
{
    ListRow::SetRowIndex(nIndex);
    engine::TextPrimitive* pLabel = GetTextCanvas();
    if (pLabel == nullptr)
        return;
    // A row can be given an index more than once; without the clearing, new texts would be drawn
    // over the old ones.
    pLabel->Clear();
    pLabel->SetFont(FONT_SIZE, FONT_WEIGHT, engine::DEFAULT_FONT_FACE);
    // Only the line that belongs to the kind is drawn; the other one stays in the row unused.
    if (m_nKind == Kind::Player)
        DrawPlayerLine(*pLabel);
    else
        DrawFanLine(*pLabel);
    pLabel->Invalidate();
}

void CResultListItem::DrawPlayerLine(engine::TextPrimitive& label) const
{
    DrawCell(label, NAME_AT, CellText(m_player.szName));
    DrawCell(label, STATUS_AT, CellText(m_player.szStatus));
    // The sign comes from the number itself: a loss of 20 is drawn as "-20两", a win of 20 without
    // a plus.
    DrawCell(label, GANG_AT, host::FormatText("%d两", m_player.nGang));
    DrawCell(label, TOTAL_AT, host::FormatText("%d两", m_player.nTotal));
}

void CResultListItem::DrawFanLine(engine::TextPrimitive& label) const
{
    DrawCell(label, FAN_NAME_AT, CellText(m_fan.szName));
    DrawCell(label, FAN_VALUE_AT, host::FormatText("%d番", m_fan.nValue));
}
