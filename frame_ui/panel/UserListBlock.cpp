/*
 * Paints a table of users onto a single canvas and answers the mouse on it. Create makes the
 * canvas and binds mouse events to command codes, which come back through OnEvent. The owner
 * refills the list with ClearRows and AddRow, then calls DrawRows, which compares each row's
 * present look with the one recorded at its last drawing and repaints the rows that differ. A
 * press picks the row under the cursor and stores its index, and the details, copy, call and
 * look-on actions all read that index later. The popup menu has to be created before it can be
 * shown, and is filled from the selected row each time it opens.
 */
#include "frame_ui/panel/UserListBlock.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/FontStyle.h"
#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/core/TextUtils.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "frame_ui/controls/CallNotice.h"
#include "frame_ui/controls/FrameAccessors.h"
#include "frame_ui/controls/PopupMenu.h"
#include "frame_ui/controls/PopupMenuItem.h"
#include "host/TextFormat.h"
#include "host/media/Clipboard.h"
#include "platform/comm/FrameUtilities.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/RecordFields.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace
{

constexpr const char* ROW_IMAGE = "UserListBlock";
constexpr const char* LOOKON_MARK = "bit_LookOn";
constexpr const char* SELECT_SOUND = "SndSelectBlock";
constexpr const char* CALL_SOUND = "SndFa";
constexpr i32 ROW_FONT_SIZE = 12;
constexpr i32 WEIGHT_NORMAL = 400;
constexpr i32 WEIGHT_MINE = 700;
constexpr i32 TEXT_DX = 4;
constexpr i32 TEXT_DY = 12;
constexpr i32 NAME_DX = 34;
constexpr int CUT_SHORT = 10;
constexpr int CUT_MARK = 12;
constexpr i32 PORTRAIT_SIZE_TYPE = 1;
// Frame 0 is the lit row; frames 1 and 2 are the two alternating stripes chosen in DrawRow.
constexpr i32 ROW_FRAME_HIGHLIGHT = 0;
// Highest chair looked up for an onlooker, so chairs 0 to 7 are accepted.
constexpr i32 MAX_CHAIR = 7;
constexpr u32 SEX_MALE = 0;
constexpr u32 SEX_FEMALE = 1;
constexpr const char* LOOKON_ALLOW_TEXT = "允许旁观看牌";
constexpr const char* LOOKON_FORBID_TEXT = "禁止旁观看牌";

// Pairs a mouse event with the command it is turned into. The commands are sent to this object's
// own id, so they arrive in OnEvent.
struct RowBinding
{
    u32 trigger;
    u32 command;
};
constexpr RowBinding ROW_BINDINGS[] = {
    {engine::EV_LBUTTON_DOWN, CUserListBlock::CMD_ROW_PRESS},
    {engine::EV_RBUTTON_DOWN, CUserListBlock::CMD_ROW_MENU},
    {engine::EV_MOUSE_MOVE, CUserListBlock::CMD_ROW_HOVER},
    {engine::EV_MOUSE_LEAVE, CUserListBlock::CMD_ROW_LEAVE},
};

// One menu line. An entry with bSeparator set has MarkLastItem called right after it is added.
struct MenuEntry
{
    const char* text;
    u32 command;
    engine::Toggle bold;
    bool bSeparator;
};
// The order must match the MenuItem enum, because FillMenu fetches items by that index. Entries
// with an empty text get their caption in FillMenu at each opening, and their command does no more
// than close the menu.
constexpr MenuEntry MENU_ENTRIES[] = {
    {"", CUserListBlock::CMD_ROW_INFO_ITEM, engine::Toggle::Off, true},
    {"查看详细", CUserListBlock::CMD_ROW_DETAILS, engine::Toggle::On, true},
    {"", CUserListBlock::CMD_ROW_INFO_ITEM, engine::Toggle::Off, false},
    {"", CUserListBlock::CMD_ROW_INFO_ITEM, engine::Toggle::Off, false},
    {"", CUserListBlock::CMD_ROW_INFO_ITEM, engine::Toggle::Off, true},
    {LOOKON_ALLOW_TEXT, CUserListBlock::CMD_ROW_LOOKON, engine::Toggle::On, false},
    {"呼叫玩家", CUserListBlock::CMD_ROW_CALL, engine::Toggle::On, false},
    {"复制玩家名", CUserListBlock::CMD_ROW_COPY_NAME, engine::Toggle::On, false},
};

// Gives an empty name when there is no game view. FillMenu and DrawColumn take an empty name as
// "no portrait" and look up no picture for it.
[[nodiscard]] std::string PortraitName(i32 nCharacterId)
{
    CGameViewBase* pView = GetGameView();
    return pView != nullptr ? pView->GetCharacterImageName(nCharacterId, PORTRAIT_SIZE_TYPE) : std::string();
}

[[nodiscard]] bool IsOnlookerRecord(const PlayerRecord& player)
{
    return player.nLookOn != 0;
}

} // namespace

CUserListBlock::~CUserListBlock() = default;

// Without a canvas nothing is bound, and the drawing, sizing and hit-test methods check m_pCanvas
// for that case.
void CUserListBlock::Create(i32 nWidth, i32 nHeight)
{
    m_pCanvas = CreateText(nWidth, nHeight, engine::TextPrimitive::TRANSPARENT_COLOR);
    if (m_pCanvas == nullptr)
    {
        return;
    }
    m_pCanvas->SetPenColor(0, 1.0);
    m_pCanvas->SetAlpha(1.0);
    SetBody(m_pCanvas, engine::LINK_STANDARD);
    for (const RowBinding& binding : ROW_BINDINGS)
    {
        BindEvent(binding.trigger, GetId(), binding.command, 0, 0);
    }
    SetFocusable(engine::Toggle::On);
}

void CUserListBlock::CreatePopupMenu()
{
    if (m_pMenu != nullptr)
    {
        return;
    }
    m_pMenu = AddObject(std::make_unique<CPopupMenu>());
    if (m_pMenu == nullptr)
    {
        return;
    }
    m_pMenu->Create(MENU_ITEM_WIDTH, MENU_ITEM_HEIGHT, CPopupMenu::DEFAULT_FONT_SIZE, MENU_BACK_COLOR);
    m_pMenu->SetFocusable(engine::Toggle::On);
    // AddZ gets a difference, not a depth. With this area at 5 and the menu at 2, it adds 5 + 100
    // - 2 = 103, which puts the menu at 105, MENU_DEPTH above the area.
    m_pMenu->AddZ(GetZ() + MENU_DEPTH - m_pMenu->GetZ());
    for (const MenuEntry& entry : MENU_ENTRIES)
    {
        // Clicks are addressed to this object's id, so a chosen item is handled in OnEvent and not
        // in the menu.
        const engine::EngineEvent click = engine::MakeEngineEvent(GetId(), entry.command);
        (void)m_pMenu->AddItem(entry.text, &click, 0, 0, entry.bold);
        if (entry.bSeparator)
        {
            (void)m_pMenu->MarkLastItem();
        }
    }
    m_pMenu->Hide();
    m_nSelectedRow = -1;
}

// The index is stored unchecked. Code that uses it later goes through GetRow or IsRow, so a stale
// or negative value ends as "no row".
void CUserListBlock::SelectRow(int nIndex)
{
    m_nSelectedRow = nIndex;
    (void)PlaySound(SELECT_SOUND, 1, nullptr);
}

void CUserListBlock::HideMenu()
{
    if (m_pMenu != nullptr)
    {
        m_pMenu->Hide();
        m_pMenu->Invalidate();
    }
}

// The row must be selected before this is called, since FillMenu reads m_nSelectedRow. Before
// CreatePopupMenu has run, the call does nothing.
void CUserListBlock::ShowPopupMenu(engine::Toggle show, i32 x, i32 y)
{
    if (m_pMenu == nullptr)
    {
        return;
    }
    if (show == engine::Toggle::Off)
    {
        HideMenu();
        return;
    }
    SetFocusObject(m_pMenu->GetId());
    PlaceMenu(x, y);
    m_pMenu->Show();
    m_pMenu->Invalidate();
    FillMenu();
}

// MoveTo is given the menu's centre, which is why half sizes appear throughout. A negative x or y
// means there is no cursor position, and the menu then goes by the area's right edge. The caller
// must have checked m_pMenu.
void CUserListBlock::PlaceMenu(i32 x, i32 y)
{
    const double w = m_pMenu->GetWidth();
    const double h = m_pMenu->GetHeight();
    if (x < 0 || y < 0)
    {
        m_pMenu->MoveTo(GetRight() - 10, GetTop() + h / 2);
        return;
    }
    // Puts the menu's corner just past the cursor. With x = 100 and w = 162 the centre is 100 +
    // 81.5 + 1, cut to 182, so the left edge lies at 101.
    double cx = static_cast<i32>(x + (w + 1) / 2 + 1);
    double cy = static_cast<i32>(y + (h + 1) / 2 + 1);
    // Kept inside the side panel's right and bottom edges.
    if (const engine::EngineNode* pPanel = FindObjectByName(FRAME_NAME_SIDE_PANEL))
    {
        const double fRight = pPanel->GetRight();
        const double fBottom = pPanel->GetBottom();
        // A right edge that is not positive is ignored. With the panel ending at 800 and a menu
        // 162 wide, a centre beyond 719 is pulled back to 719.
        if (fRight > 0 && cx + w / 2 > fRight)
        {
            cx = fRight - w / 2;
        }
        if (fBottom > 0 && cy + h / 2 > fBottom)
        {
            cy = fBottom - h / 2;
        }
    }
    m_pMenu->MoveTo(cx, cy);
}

// Writes the selected person's data into the existing items and decides which actions are enabled.
// If no row is selected, a default record stands in, so the captions are still replaced and
// nothing from the previous person stays. The caller must have checked m_pMenu.
void CUserListBlock::FillMenu()
{
    const UserListRow* pRow = GetRow(m_nSelectedRow);
    const PlayerRecord player = pRow != nullptr ? pRow->player : PlayerRecord{};
    CPopupMenuItem* pName = m_pMenu->GetItem(MENU_NAME);
    if (pName != nullptr)
    {
        const std::string portrait = PortraitName(static_cast<i32>(player.nCharacterId));
        pName->SetIcon(portrait.empty() ? engine::ResourceRecord{} : FindResource(portrait, 0));
        pName->SetCaption(GetTextField(player.szNickname));
    }
    const std::pair<MenuItem, std::string> texts[] = {
        {MENU_SILVER, host::FormatText("银子：%d两", player.nSilver)},
        {MENU_SCORE, host::FormatText("积分：%d分", player.nScore)},
        {MENU_LEVEL, host::FormatText("级别：%s", std::string(GetTextField(player.szLevelName)).c_str())},
    };
    for (const auto& [item, text] : texts)
    {
        if (CPopupMenuItem* pItem = m_pMenu->GetItem(item))
        {
            pItem->SetCaption(text);
        }
    }

    const CGameFrameApp* pApp = GetFrameApp();
    const auto nUserId = static_cast<i32>(player.nUserId);
    // Having no app counts as watching. This makes bCanCall below stop at !bMeWatching before it
    // reaches pApp->GetMyChair().
    const bool bMeWatching = pApp == nullptr || pApp->IsLookOn();
    const bool bOnlooker = pApp != nullptr && pApp->IsOnlooker(nUserId);
    const i32 nChair = pApp != nullptr ? pApp->GetChairOfUser(nUserId) : -1;
    const bool bCanCall = !bMeWatching && nChair != -1 && (nChair != pApp->GetMyChair() || bOnlooker);
    if (CPopupMenuItem* pCall = m_pMenu->GetItem(MENU_CALL))
    {
        pCall->Enable(bCanCall ? engine::Toggle::On : engine::Toggle::Off);
    }
    const bool bCanPermit =
        pApp != nullptr && pApp->IsGamePlaying() && bOnlooker && !bMeWatching && nChair == pApp->GetMyChair();
    if (CPopupMenuItem* pLookOn = m_pMenu->GetItem(MENU_LOOKON))
    {
        // The caption names what a click will do, not the present state: someone already allowed
        // is offered "forbid".
        pLookOn->SetCaption(bCanPermit && IsLookOnAllowed(player.nUserId) ? LOOKON_FORBID_TEXT
                                                                          : LOOKON_ALLOW_TEXT);
        pLookOn->Enable(bCanPermit ? engine::Toggle::On : engine::Toggle::Off);
    }
    if (CPopupMenuItem* pCopy = m_pMenu->GetItem(MENU_COPY_NAME))
    {
        pCopy->Draw(CPopupMenuItem::DRAW_NORMAL);
    }
}

// Drops the selection, since the same index may hold another person after the refill. m_drawnRows
// is kept on purpose: DrawRows compares the refilled rows with it and skips those that came back
// the same.
void CUserListBlock::ClearRows()
{
    m_nSelectedRow = -1;
    m_rows.clear();
}

// Draws nothing by itself. The next DrawRows notices changed kinds or widths through LookOfCanvas.
void CUserListBlock::SetColumns(const std::vector<UserListColumn>* pColumns)
{
    m_pColumns = pColumns;
}

// The new row's index is the returned count minus one. Adding a row may move the storage, so
// pointers from GetRow must not be kept across this call.
int CUserListBlock::AddRow(const UserListRow& row)
{
    m_rows.push_back(row);
    return GetRowCount();
}

const UserListRow* CUserListBlock::GetRow(int nIndex) const
{
    return IsRow(nIndex) ? &m_rows[static_cast<std::size_t>(nIndex)] : nullptr;
}

i32 CUserListBlock::GetRowHeight()
{
    return FindResource(ROW_IMAGE, 0).height;
}

// Works in one of two ways: a changed canvas size, column set or row count clears and redraws
// everything, otherwise only rows with a different look are drawn.
void CUserListBlock::DrawRows()
{
    if (m_pCanvas == nullptr)
    {
        return;
    }
    // A refresh usually finds most rows as they were: only the ones that changed are drawn, on
    // the canvas they were drawn on.
    CanvasLook canvas = LookOfCanvas();
    if (canvas != m_drawnCanvas || m_drawnRows.size() != m_rows.size())
    {
        m_pCanvas->Clear();
        m_drawnCanvas = std::move(canvas);
        // The slots are emptied but sized to the rows before the loop, because DrawRow records a
        // look only when both counts match. Going top to bottom lets each row cover what the one
        // above spilled into it.
        m_drawnRows.assign(m_rows.size(), std::nullopt);
        for (int i = 0; i < GetRowCount(); ++i)
        {
            DrawRow(i);
        }
    }
    else
    {
        for (int i = 0; i < GetRowCount(); ++i)
        {
            // An empty slot never equals a look, so a row whose band was spilled into by a lone
            // DrawRow is drawn again here even if its data is unchanged.
            if (m_drawnRows[static_cast<std::size_t>(i)] != LookOf(i))
            {
                DrawRowInItsBand(i);
            }
        }
    }
    m_pCanvas->Invalidate();
}

// Saves the pixels and the recorded look of the row below, draws the row, then puts both back.
void CUserListBlock::DrawRowInItsBand(int nIndex)
{
    // A row's texts and pictures reach into the row below, whose own band covers them when
    // the rows are drawn top to bottom: that row is kept as it was.
    const i32 nRowHeight = GetRowHeight();
    // Counts four bytes a pixel with no gap between lines. A canvas 600 wide with rows 30 high has
    // bands of 72000 bytes, so for row 2 the band below starts at byte 216000.
    const std::size_t nBandBytes = static_cast<std::size_t>(m_pCanvas->GetCanvasWidth()) * 4 * nRowHeight;
    const std::size_t nBelow = static_cast<std::size_t>(nIndex + 1) * nBandBytes;
    u8* pPixels = m_pCanvas->GetPixels();
    // The last row has nothing below to keep, and a band that does not lie wholly inside the
    // canvas cannot be copied. In the latter case DrawRow leaves the next row's slot empty, and
    // the loop in DrawRows draws that row next.
    const bool bKeepBelow = IsRow(nIndex + 1) && pPixels != nullptr && nRowHeight > 0 &&
                            nBelow + nBandBytes <= static_cast<std::size_t>(m_pCanvas->GetCanvasHeight()) *
                                                       m_pCanvas->GetCanvasWidth() * 4;
    if (!bKeepBelow)
    {
        DrawRow(nIndex);
        return;
    }
    // Must be copied before DrawRow, which overwrites part of this band. pPixels is used again
    // afterwards, so drawing a row must not reallocate the canvas.
    const std::vector<u8> below(pPixels + nBelow, pPixels + nBelow + nBandBytes);
    const std::optional<RowLook> belowLook = m_drawnRows[static_cast<std::size_t>(nIndex + 1)];
    DrawRow(nIndex);
    std::memcpy(pPixels + nBelow, below.data(), nBandBytes);
    // DrawRow emptied this slot. With the old pixels back in place the old look is true again, and
    // without it the next row would be redrawn for nothing.
    m_drawnRows[static_cast<std::size_t>(nIndex + 1)] = belowLook;
}

// Paints the background over the row's band first and the columns on top of it, so an old text
// does not show through a new one. Also called directly for hover changes, outside DrawRows.
void CUserListBlock::DrawRow(int nIndex)
{
    const UserListRow* pRow = GetRow(nIndex);
    if (pRow == nullptr || m_pCanvas == nullptr)
    {
        return;
    }
    // While rows are being refilled the counts can differ, and the index might then lie outside
    // m_drawnRows, so nothing is recorded.
    if (m_drawnRows.size() == m_rows.size())
    {
        m_drawnRows[static_cast<std::size_t>(nIndex)] = LookOf(nIndex);
        // What reaches into the row below stays there until that row is drawn again.
        if (IsRow(nIndex + 1))
        {
            m_drawnRows[static_cast<std::size_t>(nIndex + 1)].reset();
        }
    }
    const i32 nRowHeight = GetRowHeight();
    const i32 y = nIndex * nRowHeight;
    const CGameFrameApp* pApp = GetFrameApp();
    m_pCanvas->SetPenColor(pApp != nullptr ? pApp->GetPlayerViewTextColor() : 0, 1.0);
    const bool bLit = pRow->nHover != 0 || pRow->nHighlight != 0;
    // An even nStripe gives frame 1 and an odd one frame 2, so stripe 4 uses frame 1. Being lit by
    // hover or highlight overrides the stripe.
    const i32 nFrame = bLit ? ROW_FRAME_HIGHLIGHT : static_cast<i32>(pRow->nStripe % 2) + 1;
    m_bands.Draw(*m_pCanvas, FindResource(ROW_IMAGE, nFrame), y, nRowHeight);
    m_pCanvas->Invalidate();
    const PlayerRecord& player = pRow->player;
    // The id is unsigned in the record but judged as signed: 0 and values with the top bit set
    // mean nobody sits in this row, which then shows its background only.
    if (static_cast<i32>(player.nUserId) <= 0)
    {
        return;
    }
    const bool bMine = pApp != nullptr && static_cast<i32>(player.nUserId) == pApp->GetMyUserId();
    m_pCanvas->SetFont(ROW_FONT_SIZE, bMine ? WEIGHT_MINE : WEIGHT_NORMAL, engine::DEFAULT_FONT_FACE);
    if (m_pColumns == nullptr)
    {
        return;
    }
    i32 x = 0;
    // Columns are laid side by side from the left edge. Widths of 120 and 60 put the second column
    // at 120 and the third at 180.
    for (const UserListColumn& column : *m_pColumns)
    {
        DrawColumn(column, player, x, y);
        x += column.nWidth;
    }
}

// The record is compared byte by byte, which is valid only because the static_assert rules out
// padding. Bytes behind the end of a text count too, which costs at most an unneeded redraw.
bool CUserListBlock::RowLook::operator==(const RowLook& other) const
{
    static_assert(std::has_unique_object_representations_v<UserListRow>);
    return std::memcmp(&row, &other.row, sizeof(row)) == 0 && nTextColor == other.nTextColor &&
           nMyUserId == other.nMyUserId && nRowHeight == other.nRowHeight && portrait == other.portrait &&
           watched == other.watched;
}

// Gathers the inputs of DrawRow and DrawColumn, including those kept outside the row. Anything new
// that the drawing reads must be added here and to operator==, or a change in it would leave the
// old picture standing.
CUserListBlock::RowLook CUserListBlock::LookOf(int nIndex)
{
    RowLook look;
    const UserListRow* pRow = GetRow(nIndex);
    if (pRow == nullptr)
    {
        return look;
    }
    look.row = *pRow;
    CGameFrameApp* pApp = GetFrameApp();
    look.nTextColor = pApp != nullptr ? pApp->GetPlayerViewTextColor() : 0;
    look.nMyUserId = pApp != nullptr ? pApp->GetMyUserId() : 0;
    look.nRowHeight = GetRowHeight();
    const PlayerRecord& player = pRow->player;
    if (static_cast<i32>(player.nUserId) <= 0)
    {
        return look;
    }
    look.portrait = PortraitName(static_cast<i32>(player.nCharacterId));
    const auto nChair = static_cast<i32>(player.nChair);
    // The same conditions as the watched column in DrawColumn. The seated player's name comes from
    // another record and can change while this row stays the same, so it is part of the look.
    if (IsOnlookerRecord(player) && nChair >= 0 && nChair <= MAX_CHAIR && pApp != nullptr)
    {
        if (const PlayerRecord* pSeat = pApp->GetSeatRecord(nChair))
        {
            look.watched = GetTextField(pSeat->szNickname);
        }
    }
    return look;
}

// The kinds and widths are copied, because m_pColumns points at the owner's list, which may change
// in place. The caller must have checked m_pCanvas.
CUserListBlock::CanvasLook CUserListBlock::LookOfCanvas()
{
    CanvasLook look{m_pCanvas->GetCanvasWidth(), m_pCanvas->GetCanvasHeight(), {}};
    if (m_pColumns != nullptr)
    {
        for (const UserListColumn& column : *m_pColumns)
        {
            look.columns.emplace_back(column.nKind, column.nWidth);
        }
    }
    return look;
}

// Draws one cell with its left edge at x and its row's top at y. An unknown column kind leaves the
// cell blank.
void CUserListBlock::DrawColumn(const UserListColumn& column, const PlayerRecord& player, i32 x, i32 y)
{
    // Names, marks and server texts are drawn as they are, never as markup, and end at the
    // column's right edge: a long one neither runs over the next column nor wraps into the next row.
    const auto drawText = [&](i32 nX, const std::string& text)
    {
        const engine::FontStyle saved = m_pCanvas->GetFontBlock();
        engine::FontStyle clipped = saved;
        clipped.m_nWrap = 0;
        // The margin is measured from the canvas's right side. On a canvas 600 wide, a column at
        // 120 with width 80 gets 400, so its text ends at 200. A column reaching past the canvas
        // gets 0 instead of a negative margin.
        clipped.m_nRightMargin = std::max(0, m_pCanvas->GetCanvasWidth() - (x + column.nWidth));
        m_pCanvas->SetFontBlock(clipped);
        m_pCanvas->DrawText(nX, y + TEXT_DY, text, engine::TextPrimitive::Markup::Plain);
        // The clipping belongs to this column alone; left in place, it would cut the columns drawn
        // after it.
        m_pCanvas->SetFontBlock(saved);
    };
    const auto cut = [](std::string_view text, int nMax) { return engine::TruncateMbcs(text, nMax); };
    switch (column.nKind)
    {
    case USERLIST_COLUMN_NAME:
        // An onlooker gets the mark in the place of the portrait. The name is drawn in either
        // case, also when no portrait is found.
        if (IsOnlookerRecord(player))
        {
            const engine::ResourceRecord mark = FindResource(LOOKON_MARK, 0);
            // Centres the mark in the portrait's box. One 20 wide and 24 high lands at x + 1 + 6
            // and y + 3 + 3.
            m_pCanvas->DrawPicture(mark, x + 1 + (PORTRAIT_WIDTH - mark.width) / 2,
                                   y + 3 + (PORTRAIT_HEIGHT - mark.height) / 2, -1, -1);
        }
        else if (const std::string portrait = PortraitName(static_cast<i32>(player.nCharacterId));
                 !portrait.empty())
        {
            m_pCanvas->DrawPicture(FindResource(portrait, 0), x + 1, y + 1, PORTRAIT_WIDTH, PORTRAIT_HEIGHT);
        }
        drawText(x + NAME_DX, std::string(GetTextField(player.szNickname)));
        break;
    case USERLIST_COLUMN_SCORE:
        drawText(x + TEXT_DX, host::FormatText("%d", player.nScore));
        break;
    case USERLIST_COLUMN_SILVER:
        drawText(x + TEXT_DX, host::FormatText("%d", player.nSilver));
        break;
    case USERLIST_COLUMN_LEVEL:
        drawText(x + TEXT_DX, cut(GetTextField(player.szLevelName), CUT_SHORT));
        break;
    case USERLIST_COLUMN_WEALTH:
    {
        std::string title;
        drawText(x + TEXT_DX, cut(GetSilverRankTitle(player.nSilver, title), CUT_SHORT));
        break;
    }
    case USERLIST_COLUMN_WATCHED:
    {
        const auto nChair = static_cast<i32>(player.nChair);
        CGameFrameApp* pApp = GetFrameApp();
        if (IsOnlookerRecord(player) && nChair >= 0 && nChair <= MAX_CHAIR && pApp != nullptr)
        {
            if (const PlayerRecord* pSeat = pApp->GetSeatRecord(nChair))
            {
                drawText(x + TEXT_DX, cut(GetTextField(pSeat->szNickname), CUT_SHORT));
            }
        }
        break;
    }
    case USERLIST_COLUMN_MARK:
        drawText(x + TEXT_DX, cut(GetTextField(player.szMark), CUT_MARK));
        break;
    case USERLIST_COLUMN_SEX:
        // Other values leave the cell blank.
        if (player.nSex == SEX_MALE || player.nSex == SEX_FEMALE)
        {
            drawText(x + TEXT_DX, player.nSex == SEX_MALE ? "帅哥" : "美女");
        }
        break;
    default:
        break;
    }
}

// Does not draw the rows. A new canvas size makes the next DrawRows find a different CanvasLook
// and redraw everything.
void CUserListBlock::SetSize(double w, double h)
{
    if (m_pCanvas != nullptr)
    {
        m_pCanvas->ResizeCanvas(static_cast<i32>(w), static_cast<i32>(h));
    }
    engine::Control::SetSize(w, h);
    Invalidate();
    if (m_pCanvas != nullptr)
    {
        m_pCanvas->Invalidate();
    }
}

// Tests the visible window first, as the canvas reaches beyond it when scrolled. With rows 30 high
// and the canvas top scrolled to 40, a point at y = 110 is 70 down the canvas, which is row 2. The
// result may lie past the last row, so callers must check it against the rows.
int CUserListBlock::HitTestRow(i32 x, i32 y)
{
    const engine::Rect& rect = GetRect();
    if (m_pCanvas == nullptr || x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom)
    {
        return -1;
    }
    const auto lx = static_cast<i32>(x - m_pCanvas->GetLeft());
    const auto ly = static_cast<i32>(y - m_pCanvas->GetTop());
    const i32 nRowHeight = GetRowHeight();
    if (lx < 0 || lx > m_pCanvas->GetCanvasWidth() || ly < 0 || ly > m_pCanvas->GetCanvasHeight() ||
        nRowHeight <= 0)
    {
        return -1;
    }
    return ly / nRowHeight;
}

std::string CUserListBlock::GetRowName(int nIndex) const
{
    const UserListRow* pRow = GetRow(nIndex);
    return pRow != nullptr ? std::string(GetTextField(pRow->player.szNickname)) : std::string();
}

i32 CUserListBlock::GetRowUserId(int nIndex) const
{
    const UserListRow* pRow = GetRow(nIndex);
    return pRow != nullptr ? static_cast<i32>(pRow->player.nUserId) : 0;
}

i32 CUserListBlock::GetRowCharacter(int nIndex) const
{
    const UserListRow* pRow = GetRow(nIndex);
    return pRow != nullptr ? static_cast<i32>(pRow->player.nCharacterId) : 0;
}

i32 CUserListBlock::GetRowSilver(int nIndex) const
{
    const UserListRow* pRow = GetRow(nIndex);
    return pRow != nullptr ? pRow->player.nSilver : 0;
}

i32 CUserListBlock::GetRowScore(int nIndex) const
{
    const UserListRow* pRow = GetRow(nIndex);
    return pRow != nullptr ? pRow->player.nScore : 0;
}

std::string CUserListBlock::GetRowLevel(int nIndex) const
{
    const UserListRow* pRow = GetRow(nIndex);
    return pRow != nullptr ? std::string(GetTextField(pRow->player.szLevelName)) : std::string();
}

// A result of 0 or more promises a valid row index, a positive user id and an event that carries
// input. OnHover and OnEvent rely on this without checking again.
int CUserListBlock::PersonAt(const engine::EngineEvent& event)
{
    const auto* pInput = event.BorrowInput();
    if (pInput == nullptr)
    {
        return -1;
    }
    const int nRow = HitTestRow(pInput->mouseX, pInput->mouseY);
    return GetRowUserId(nRow) > 0 ? nRow : -1;
}

void CUserListBlock::OnHover(const engine::EngineEvent& event)
{
    const int nRow = PersonAt(event);
    // Returning early on the same row avoids a redraw at every mouse move. Over an empty row the
    // last person stays lit until another is reached or the mouse leaves.
    if (nRow < 0 || nRow == m_nHoverRow)
    {
        return;
    }
    // The list may have become shorter since the hover was stored, so the old index is checked
    // before it is used.
    if (IsRow(m_nHoverRow))
    {
        m_rows[static_cast<std::size_t>(m_nHoverRow)].nHover = 0;
        DrawRow(m_nHoverRow);
    }
    m_nHoverRow = nRow;
    m_rows[static_cast<std::size_t>(nRow)].nHover = 1;
    DrawRow(nRow);
}

void CUserListBlock::OnLeave()
{
    if (m_nHoverRow < 0)
    {
        return;
    }
    if (IsRow(m_nHoverRow))
    {
        m_rows[static_cast<std::size_t>(m_nHoverRow)].nHover = 0;
        DrawRow(m_nHoverRow);
    }
    // Reset so that coming back to the same row counts as a new hover and lights it again.
    m_nHoverRow = -1;
}

void CUserListBlock::ShowSelectedDetails()
{
    const i32 nUserId = GetRowUserId(m_nSelectedRow);
    CGameViewBase* pView = GetGameView();
    if (nUserId > 0 && pView != nullptr)
    {
        pView->ShowUserInfo(static_cast<u32>(nUserId), engine::Toggle::On);
    }
}

void CUserListBlock::CopySelectedName()
{
    if (IsRow(m_nSelectedRow))
    {
        // The host converts the GBK name; nothing is copied without a clipboard.
        (void)host::SetClipboardText(GetRowName(m_nSelectedRow));
    }
    HideMenu();
}

void CUserListBlock::CallSelected()
{
    // Hiding the menu leaves m_nSelectedRow alone, so the row can still be read below.
    HideMenu();
    const i32 nUserId = GetRowUserId(m_nSelectedRow);
    CGameFrameApp* pApp = GetFrameApp();
    // The menu item was enabled when the menu opened, and the user may have left the chair since,
    // so the chair is looked up again.
    if (nUserId <= 0 || pApp == nullptr || pApp->GetChairOfUser(nUserId) == -1 || pApp->IsRoomConfig8())
    {
        return;
    }
    (void)PlaySound(CALL_SOUND, 1, nullptr);
    if (CGameConnection* pConnection = pApp->GetConnection())
        pConnection->CallPlayer(nUserId);
    NotifyOwnCall(*pApp, nUserId);
}

// Flips the permission for the selected onlooker. For an id not in m_lookOnAllowed it sends 1 and
// adds the id; the next use sends 0 and removes it.
void CUserListBlock::ToggleLookOn()
{
    HideMenu();
    const i32 nUserId = GetRowUserId(m_nSelectedRow);
    CGameFrameApp* pApp = GetFrameApp();
    if (nUserId <= 0 || pApp == nullptr || !pApp->IsOnlooker(nUserId))
    {
        return;
    }
    const auto nId = static_cast<u32>(nUserId);
    const bool bAllow = !IsLookOnAllowed(nId);
    CGameConnection* pConnection = pApp->GetConnection();
    // The set and the chat line change only after the request is accepted, so a refused one leaves
    // the menu offering the same action.
    if (pConnection == nullptr || !pConnection->SetLookOnPermission(nUserId, bAllow ? 1 : 0))
    {
        return;
    }
    if (bAllow)
    {
        m_lookOnAllowed.insert(nId);
    }
    else
    {
        m_lookOnAllowed.erase(nId);
    }
    // Both names are other people's texts inside my markup.
    const std::string me =
        engine::SafeOutsideText(pApp->GetUserName(pApp->GetMyUserId()), engine::TextPath::RichText);
    const std::string onlooker =
        engine::SafeOutsideText(pApp->GetUserName(nUserId), engine::TextPath::RichText);
    (void)pApp->AddChatMessage(host::FormatText(" <c=%d>%s%s%s看牌 \r\n", LOOKON_CHAT_COLOR, me.c_str(),
                                                bAllow ? "允许" : "禁止", onlooker.c_str()));
}

// Answers 1 for each command handled here, even if it found no person to act on. Other codes go to
// the base control.
int CUserListBlock::OnEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case CMD_ROW_HOVER:
        OnHover(event);
        return 1;
    case CMD_ROW_LEAVE:
        OnLeave();
        return 1;
    case CMD_ROW_PRESS:
        if (const int nRow = PersonAt(event); nRow >= 0)
        {
            SelectRow(nRow);
            // An open menu was filled for the row selected before, so it is closed when the
            // selection moves.
            HideMenu();
            ShowSelectedDetails();
        }
        return 1;
    case CMD_ROW_MENU:
        if (const int nRow = PersonAt(event); nRow >= 0)
        {
            const auto* pInput = event.BorrowInput();
            // Selecting comes first because the menu is filled from the selected row.
            SelectRow(nRow);
            ShowPopupMenu(engine::Toggle::On, pInput->mouseX, pInput->mouseY);
        }
        return 1;
    case CMD_ROW_COPY_NAME:
        CopySelectedName();
        return 1;
    case CMD_ROW_HIDE_MENU:
        HideMenu();
        return 1;
    case CMD_ROW_DETAILS:
        HideMenu();
        ShowSelectedDetails();
        return 1;
    case CMD_ROW_CALL:
        CallSelected();
        return 1;
    case CMD_ROW_NOP:
        return 1;
    case CMD_ROW_INFO_ITEM:
        if (m_pMenu != nullptr && m_pMenu->IsShown())
        {
            HideMenu();
        }
        return 1;
    case CMD_ROW_LOOKON:
        ToggleLookOn();
        return 1;
    default:
        return engine::Control::OnEvent(event);
    }
}
