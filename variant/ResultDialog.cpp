/*
 * Draws the board for a finished hand from a raw record of 32-bit words and from the seat entries
 * kept in the variant's table data. Create makes the background first, because the panels, the
 * player list and the button are placed by it and attached to it. SetResult then stores the
 * record, fills the player rows, posts the chat lines and draws the chosen seat's header and fans.
 * A later show-seat event redraws only the header and the fans, reading the same stored record,
 * which therefore has to stay until the next SetResult.
 */
#include "variant/ResultDialog.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/EngineEvent.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/NumberText.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "engine/objects/widgets/ScrollBar.h"
#include "host/TextFormat.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/PlayerRecords.h"
#include "variant/ResultList.h"
#include "variant/ResultListItem.h"
#include "variant/VariantApp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace
{

constexpr u32 RESULT_KEY = engine::TextPrimitive::TRANSPARENT_COLOR;
constexpr i32 TITLE_FONT_SIZE = 12;
constexpr i32 BOLD = 600;
constexpr i32 NICKNAME_FONT_SIZE = 16;
constexpr i32 CHARACTER_SIZE_TYPE = CGameViewBase::CHARACTER_MEDIUM;

constexpr i32 SEAT_PANEL_WIDTH = 257;
constexpr i32 SEAT_PANEL_HEIGHT = 108;
constexpr i32 FAN_HEADER_WIDTH = 332;
constexpr i32 FAN_HEADER_HEIGHT = 108;
constexpr i32 FAN_LINE_WIDTH = 331;
constexpr i32 FAN_LIST_HEIGHT = 56;
constexpr i32 FAN_ROW_HEIGHT = 14;
constexpr i32 SILVER_LINE_TOP = 80;
constexpr i32 USER_WIDTH = 586;
constexpr i32 USER_HEADER_HEIGHT = 24;
constexpr i32 USER_LIST_HEIGHT = 112;
constexpr i32 USER_ROW_HEIGHT = 28;
constexpr i32 DEPOSIT_WIDTH = 150;
constexpr i32 DEPOSIT_HEIGHT = 50;
constexpr i32 DEPOSIT_TEXT_TOP = 20;
constexpr double DEPOSIT_X = 20.0;
constexpr double DEPOSIT_Y = 27.0;
constexpr u32 FAN_LIST_OPTIONS = 0x100001;
constexpr u32 USER_LIST_OPTIONS = 0x100000;
constexpr i32 LIST_CREATION_VALUE = 0x200;
constexpr u32 FAN_LIST_BACKGROUND = 0xCDE1B4;
constexpr u32 USER_LIST_BACKGROUND = 0;
constexpr i32 FAN_LIST_LINES = 100;
constexpr i32 USER_LIST_LINES = 8;
constexpr u32 DEPOSIT_DIGIT_FLAGS = engine::IMAGEFONT_GLYPH_SIZE;
constexpr u32 TEXT_COLOR = 0x000000;
constexpr u32 CHAT_NAME_COLOR = 0xFF0000;
constexpr u32 CHAT_TEXT_COLOR = 0;
constexpr i32 OK_FROM_BOTTOM = 36;

// Words of the game-end record.
constexpr std::size_t BASE_SILVER = 23;
// The score change, silver change, fee and result kind are each the first word of a run indexed by
// seat: seat 2's silver change is word 48 + 2 = 50. The base silver, next deposit and winner are
// single words.
constexpr std::size_t SCORE_CHANGE = 40;
constexpr std::size_t SILVER_CHANGE = 48;
constexpr std::size_t FEE = 56;
constexpr std::size_t NEXT_DEPOSIT = 104;
constexpr std::size_t WINNER = 134;
constexpr std::size_t RESULT_KIND = 140;
// A byte offset, unlike the word indexes above. The names run to the end of the record, 569 * 4 -
// 1216 = 1060 bytes.
constexpr std::size_t FAN_NAMES_BYTE = 1216;

// Words of a seat's result entry.
constexpr std::size_t ENTRY_SEAT = 0;
// The first of FAN_COUNT words, one for each fan: 3 to 34, which ends before the kong words.
constexpr std::size_t ENTRY_FANS = 3;
constexpr std::size_t ENTRY_EXPOSED_KONGS = 36;
constexpr std::size_t ENTRY_CONCEALED_KONGS = 37;
constexpr std::size_t ENTRY_WIN_ORDER = 38;
constexpr std::size_t ENTRY_FED_BY = 39;
constexpr std::size_t ENTRY_WORDS = SEAT_RESULT_BYTES / 4;
using Entry = std::array<i32, ENTRY_WORDS>;

[[nodiscard]] bool IsSeat(i32 nSeat)
{
    return nSeat >= 0 && nSeat < CResultDialog::SEATS;
}

// The entry the table data keeps for the seat, none when it has none.
[[nodiscard]] std::optional<Entry> FindEntry(i32 nSeat)
{
    CVariantApp* pApp = GetVariantApp();
    if (pApp == nullptr)
        return std::nullopt;
    for (const CVariantGameData::SeatResult& bytes : pApp->GetVariantData().GetSeatResults())
    {
        // The bytes are copied out because a byte buffer promises no alignment for i32. When two
        // entries name the same seat, the first one is returned.
        Entry entry{};
        std::memcpy(entry.data(), bytes.data(), sizeof(entry));
        if (entry[ENTRY_SEAT] == nSeat)
            return entry;
    }
    return std::nullopt;
}

// The record's words are any 32-bit values: sums and products wrap as the server's 32-bit
// arithmetic does.
[[nodiscard]] i32 WrapAdd(i32 a, i32 b)
{
    // Unsigned addition is defined on overflow where signed addition is not: 2147483647 + 1 gives
    // -2147483648 here.
    return static_cast<i32>(static_cast<u32>(a) + static_cast<u32>(b));
}

[[nodiscard]] i32 WrapSubtract(i32 a, i32 b)
{
    return static_cast<i32>(static_cast<u32>(a) - static_cast<u32>(b));
}

[[nodiscard]] i32 WrapMultiply(i32 a, i32 b)
{
    return static_cast<i32>(static_cast<u32>(a) * static_cast<u32>(b));
}

// The seat's kong payments in units of the base silver; 0 without its entry.
[[nodiscard]] i32 KongUnits(const std::optional<Entry>& entry)
{
    return entry ? WrapAdd(entry->at(ENTRY_EXPOSED_KONGS), entry->at(ENTRY_CONCEALED_KONGS)) : 0;
}

// The chair's nickname; empty outside the table's four chairs.
[[nodiscard]] std::string Nickname(i32 nChair)
{
    const CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr && IsSeat(nChair) ? pApp->GetSeatPlayerName(nChair) : std::string();
}

[[nodiscard]] i32 MyChair()
{
    // Without an app the answer is chair 0, so seat 0 is then shown and coloured as mine.
    const CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr ? pApp->GetMyChair() : 0;
}

void DrawTitle(engine::TextPrimitive& canvas, i32 x, i32 y, std::string_view text)
{
    canvas.DrawText(x, y, text, engine::TextPrimitive::Markup::Plain);
}

} // namespace

CResultDialog::~CResultDialog() = default;

void CResultDialog::Create()
{
    const engine::ResourceRecord back = FindResource("bit_Result_BK", 0);
    // The canvas takes the picture's own size, so the fixed offsets used for the parts are pixel
    // positions on that picture. If it cannot be made, m_pBack stays null and no part is built.
    m_pBack = CreateText(back.width, back.height, RESULT_KEY);
    if (m_pBack == nullptr)
        return;
    m_pBack->DrawPicture(back, 0, 0, -1, -1);
    SetBody(m_pBack, engine::LINK_STANDARD);
    SetName(OBJECT_NAME);
    SetTopLayer();
    SetDraggable(engine::Toggle::On);
    // Set before the parts are built, since the panels, lists and button read their own depth from
    // the background or from the panel below them as they are made.
    SetZ(DEPTH);
    BuildSeatAndDepositPanels();
    BuildFanList();
    BuildUserList();
    BuildOkButton();
}

// Needs m_pBack to exist; each Build method that calls this checks it first. The result may be
// null, so callers test it before drawing.
engine::TextPrimitive* CResultDialog::MakePanel(i32 nWidth, i32 nHeight, double x, double y)
{
    engine::TextPrimitive* pPanel = CreateText(nWidth, nHeight, RESULT_KEY);
    if (pPanel == nullptr)
        return nullptr;
    pPanel->MoveTo(x, y);
    pPanel->SetZ(m_pBack->GetZAbove());
    static_cast<void>(m_pBack->AttachChild(pPanel, engine::LINK_STANDARD));
    return pPanel;
}

void CResultDialog::BuildSeatAndDepositPanels()
{
    if (m_pBack == nullptr)
        return;
    // The offsets added to these give a panel's centre, not its corner: the seat panel, 257 wide
    // and centred at L + 164, spans L + 35.5 to L + 292.5.
    const double L = m_pBack->GetLeft();
    const double T = m_pBack->GetTop();
    m_pSeatPanel = MakePanel(SEAT_PANEL_WIDTH, SEAT_PANEL_HEIGHT, L + 164, T + 136);
    m_pDepositPanel = MakePanel(DEPOSIT_WIDTH, DEPOSIT_HEIGHT, L + 100, T + 370);
    if (m_pDepositPanel != nullptr)
        m_pDepositPanel->DrawPicture(FindResource("nextbout_deposit", 0), 10, 5, -1, -1);
    // This object gets no place on the board: it holds the digit pictures with which DrawDeposit
    // prints onto the deposit panel.
    m_pDepositNumber = AddObject(std::make_unique<engine::NumberText>());
    if (m_pDepositNumber != nullptr)
    {
        m_pDepositNumber->CreateDigits("digit_basesdeposit_big", DEPOSIT_DIGIT_FLAGS);
        // The unit is added as one more glyph, so that DrawDeposit can print number and unit as a
        // single string.
        m_pDepositNumber->AddGlyph("两", FindResource("deposit_liang_big", 0));
    }
}

void CResultDialog::BuildFanList()
{
    if (m_pBack == nullptr)
        return;
    const double L = m_pBack->GetLeft();
    const double T = m_pBack->GetTop();
    m_pFanHeader = MakePanel(FAN_HEADER_WIDTH, FAN_HEADER_HEIGHT, L + 458, T + 136);
    if (m_pFanHeader == nullptr)
        return;
    const engine::ResourceRecord title = FindResource("list_title", 0);
    m_pFanHeader->DrawPicture(title, 0, 2, FAN_LINE_WIDTH, title.height);
    m_pFanHeader->SetPenColor(TEXT_COLOR, 1.0);
    m_pFanHeader->SetFont(TITLE_FONT_SIZE, BOLD, engine::DEFAULT_FONT_FACE);
    DrawTitle(*m_pFanHeader, 20, 6, "名目");
    DrawTitle(*m_pFanHeader, 200, 6, "番数");
    // The list is created only once; a further call keeps the existing one and its rows.
    if (m_pFanList == nullptr)
    {
        m_pFanList = AddObject(std::make_unique<CResultList>());
        if (m_pFanList != nullptr)
        {
            m_pFanList->Create(FAN_HEADER_WIDTH, FAN_LIST_HEIGHT, FAN_LIST_OPTIONS, LIST_CREATION_VALUE);
            m_pFanList->SetZ(m_pFanHeader->GetZAbove());
            m_pFanList->SetLineSpacing(0);
            m_pFanList->SetBackgroundColor(FAN_LIST_BACKGROUND);
            m_pFanList->SetMaxLines(FAN_LIST_LINES);
            // Both share one centre, so the 56-pixel list covers y 26 to 82 of the 108-pixel
            // header, below the column titles and down to the silver line. That is room for four
            // 14-pixel fans at a time.
            m_pFanList->MoveTo(m_pFanHeader->GetX(), m_pFanHeader->GetY());
            static_cast<void>(m_pFanHeader->AttachChild(m_pFanList, engine::LINK_STANDARD));
            if (engine::ScrollBar* pBar = m_pFanList->GetVerticalScrollBar())
            {
                pBar->SetBackImage(FindResource("list_item01", 0));
                pBar->SetThumbImage(FindResource("ScrollBar_VertBtn", 0));
                pBar->SetPatternImage(engine::ResourceRecord{});
                pBar->CreateUpButton(engine::ResourceRecord{});
                pBar->CreateDownButton(engine::ResourceRecord{});
            }
        }
    }
    // -1 is no seat: the line gets its label but no amount until a result is shown.
    DrawSilverLine(-1);
}

void CResultDialog::BuildUserList()
{
    if (m_pBack == nullptr)
        return;
    const double CX = m_pBack->GetX();
    const double T = m_pBack->GetTop();
    m_pUserHeader = MakePanel(USER_WIDTH, USER_HEADER_HEIGHT, CX - 7, T + 208);
    if (m_pUserHeader != nullptr)
    {
        m_pUserHeader->DrawPicture(FindResource("list_title", 0), 0, 0, -1, -1);
        m_pUserHeader->SetPenColor(TEXT_COLOR, 1.0);
        m_pUserHeader->SetFont(TITLE_FONT_SIZE, BOLD, engine::DEFAULT_FONT_FACE);
        DrawTitle(*m_pUserHeader, 10, 6, "用户名");
        DrawTitle(*m_pUserHeader, 215, 6, "状态");
        DrawTitle(*m_pUserHeader, 365, 6, "杠");
        DrawTitle(*m_pUserHeader, 480, 6, "总计");
    }
    // A second call must not add another four rows, because the row number stands for the seat.
    if (m_pUserList != nullptr)
        return;
    m_pUserList = AddObject(std::make_unique<CResultList>());
    if (m_pUserList == nullptr)
        return;
    m_pUserList->Create(USER_WIDTH, USER_LIST_HEIGHT, USER_LIST_OPTIONS, LIST_CREATION_VALUE);
    m_pUserList->SetLineSpacing(0);
    m_pUserList->SetBackgroundColor(USER_LIST_BACKGROUND);
    m_pUserList->SetMaxLines(USER_LIST_LINES);
    // The header, centred at T + 208 and 24 high, ends at T + 220; the list, centred at T + 277
    // and 112 high, starts at T + 221. Its height is exactly four rows of 28.
    m_pUserList->MoveTo(CX - 7, T + 277);
    m_pUserList->SetZ(m_pBack->GetZAbove());
    static_cast<void>(m_pBack->AttachChild(m_pUserList, engine::LINK_STANDARD));
    const engine::ResourceRecord body = FindResource("list_itemBK", 0);
    // Rows are added in seat order, so that row n is seat n. FillUserList and HighlightRow fetch
    // rows by seat number and depend on this.
    for (i32 nSeat = 0; nSeat < SEATS; ++nSeat)
        if (CResultListItem* pRow = NewRow(*m_pUserList))
            static_cast<void>(m_pUserList->AddRow(pRow, {}, body, USER_WIDTH, USER_ROW_HEIGHT));
}

CResultListItem* CResultDialog::NewRow(CResultList& list)
{
    return list.AddObject(std::make_unique<CResultListItem>());
}

void CResultDialog::BuildOkButton()
{
    // The click is addressed to the play area by its id, so that object has to exist before the
    // dialog is created; otherwise the board has no OK button.
    const engine::EngineNode* pMainGame = FindObjectByName(FRAME_NAME_MAIN_GAME);
    if (pMainGame == nullptr || m_pBack == nullptr)
        return;
    auto* pButton = AddObject(std::make_unique<engine::Button>());
    if (pButton == nullptr)
        return;
    const engine::ResourceRecord record = FindResource("btn_ResultOK", 0);
    const engine::EngineEvent click =
        engine::MakeEngineEvent(pMainGame->GetId(), CMahjongView::CMD_MJ_RESULT_OK);
    pButton->Create(&record, &click, engine::BUTTON_ENTER_KEY, 0);
    pButton->SetSound(engine::Button::SOUND_ENTER, "SndTouchButton");
    pButton->SetSound(engine::Button::SOUND_PRESS, "SndHitButton");
    pButton->MoveTo(m_pBack->GetX(), m_pBack->GetBottom() - OK_FROM_BOTTOM);
    pButton->SetZ(m_pBack->GetZAbove());
    static_cast<void>(m_pBack->AttachChild(pButton, engine::LINK_STANDARD));
    // The id is kept instead of a pointer, and GetOkButton looks the button up anew on each call;
    // 0 means that none was built.
    m_nOkButtonId = pButton->GetId();
}

engine::EngineNode* CResultDialog::GetOkButton() const
{
    return m_nOkButtonId != 0 ? FindObjectById(m_nOkButtonId) : nullptr;
}

void CResultDialog::PlaceRows()
{
    // A list with no repaint pending is passed over, so calling this again costs nothing.
    for (CResultList* pList : {m_pUserList, m_pFanList})
        if (pList != nullptr && pList->IsRepaintPending())
            pList->Repaint(engine::RichText::PixelReuse::On);
}

void CResultDialog::SetResult(std::span<const u8> record)
{
    // Set before the drawing below, which shows this seat. The header and fans are drawn by direct
    // calls because OnEvent ignores a seat that is already selected, and a new record needs
    // drawing even when the seat is the same.
    m_nSelectedSeat = MyChair();
    // Cleared first so that a short record leaves zeros, not words of the previous hand, in its
    // tail. The copy is capped at 569 * 4 = 2276 bytes, which drops the rest of a longer record;
    // the words are taken in the machine's own byte order.
    m_record.fill(0);
    std::memcpy(m_record.data(), record.data(), std::min(record.size(), sizeof(m_record)));
    FillUserList();
    PostDaJiaoLines();
    ShowSeatHeader(m_nSelectedSeat);
    FillFanList(m_nSelectedSeat);
}

i32 CResultDialog::Word(std::size_t nWord) const
{
    return nWord < m_record.size() ? m_record[nWord] : 0;
}

i32 CResultDialog::KindOf(i32 nSeat) const
{
    return IsSeat(nSeat) ? Word(RESULT_KIND + static_cast<std::size_t>(nSeat)) : 0;
}

// Ready seats count here as well as winners and flower pigs. What remains, kind 0 or an unknown
// value, is the not-ready seat for which PostDaJiaoLines writes a line.
bool CResultDialog::IsOutOfPlay(i32 nKind)
{
    switch (nKind)
    {
    case KIND_DISCARD_WIN:
    case KIND_SELF_DRAWN:
    case KIND_ROBBED_KONG:
    case KIND_FLOWER_PIG:
    case KIND_READY:
        return true;
    default:
        return false;
    }
}

std::string CResultDialog::StatusText(i32 nSeat) const
{
    const std::optional<Entry> entry = FindEntry(nSeat);
    switch (KindOf(nSeat))
    {
    case KIND_SELF_DRAWN:
        // Counts the players left: a win order of 1 gives 3, one of 3 gives 1. Without an entry
        // the order is taken as 0 and the text says 4.
        return host::FormatText("自摸(关%d家)", WrapSubtract(4, entry ? entry->at(ENTRY_WIN_ORDER) : 0));
    case KIND_DISCARD_WIN:
        // The feeding seat is an unchecked word of the entry. Nickname tests its range, so a bad
        // value, or the -1 used when there is no entry, leaves the name blank and keeps the rest
        // of the text.
        return host::FormatText("%s  放炮", Nickname(entry ? entry->at(ENTRY_FED_BY) : -1).c_str());
    case KIND_ROBBED_KONG:
        return "抢杠";
    case KIND_READY:
        return "听牌";
    case KIND_FLOWER_PIG:
        return "花猪";
    default:
        return "未听牌";
    }
}

ResultPlayerLine CResultDialog::MakePlayerLine(i32 nSeat) const
{
    // The seat must be 0-3, as FillUserList passes it: Word checks only the record's end, so seat
    // 4 would read a word outside its run, such as 52 for the silver change.
    const auto s = static_cast<std::size_t>(nSeat);
    ResultPlayerLine line;
    line.nTotal = Word(SILVER_CHANGE + s);
    line.nScore = Word(SCORE_CHANGE + s);
    CopyCellText(line.szName, Nickname(nSeat));
    CopyCellText(line.szStatus, StatusText(nSeat));
    // Units times the base silver: 3 units at a base of 50 show as 150.
    line.nGang = WrapMultiply(KongUnits(FindEntry(nSeat)), Word(BASE_SILVER));
    return line;
}

void CResultDialog::FillUserList()
{
    const i32 nMine = MyChair();
    for (i32 nSeat = 0; nSeat < SEATS; ++nSeat)
    {
        CResultListItem* pRow = m_pUserList != nullptr ? m_pUserList->GetRowObject(nSeat) : nullptr;
        if (pRow == nullptr)
            continue;
        pRow->SetPlayerLine(nSeat, MakePlayerLine(nSeat));
        // A row that was mine in an earlier hand is drawn as the others again.
        pRow->SetTextColor(nSeat == nMine ? BLUE : TEXT_COLOR);
        pRow->SetRowIndex(nSeat);
    }
    DrawDeposit();
    HighlightRow();
}

void CResultDialog::DrawDeposit()
{
    if (m_pDepositPanel == nullptr)
        return;
    // The panel keeps its pixels from one hand to the next, so the old number is wiped before the
    // new one is drawn. Starting at y 20 leaves the strip above as it was drawn at build time.
    m_pDepositPanel->FillRect(0, DEPOSIT_TEXT_TOP, DEPOSIT_WIDTH, DEPOSIT_TEXT_TOP + DEPOSIT_HEIGHT);
    if (m_pDepositNumber != nullptr)
        m_pDepositNumber->DrawString(*m_pDepositPanel, DEPOSIT_X, DEPOSIT_Y,
                                     host::FormatText("%d两", Word(NEXT_DEPOSIT)),
                                     engine::IMAGEFONT_DRAW_FROM_X);
    m_pDepositPanel->Invalidate();
}

void CResultDialog::HighlightRow()
{
    const i32 nWinner = Word(WINNER);
    // -1 in the record stands for no single winner, and my own row is highlighted instead. Any
    // other value outside 0-3, such as 7, highlights nothing.
    const i32 nSeat = nWinner == -1 ? MyChair() : nWinner;
    if (!IsSeat(nSeat) || m_pUserList == nullptr)
        return;
    if (CResultListItem* pRow = m_pUserList->GetRowObject(nSeat))
        pRow->OnHoverEnter();
}

// Works in two passes: the first gathers the names of the ready seats, the second writes one line
// for each not-ready seat, naming all of them. With kinds 32, 0, 1, 0, seats 1 and 3 each get a
// line that names seat 0. With no ready seat nothing is posted.
void CResultDialog::PostDaJiaoLines()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    std::string readyNames;
    for (i32 nSeat = 0; nSeat < SEATS; ++nSeat)
        if (KindOf(nSeat) == KIND_READY)
            readyNames += " " + engine::EscapeRichText(Nickname(nSeat));
    if (readyNames.empty())
        return;
    bool bSent = false;
    for (i32 nSeat = 0; nSeat < SEATS; ++nSeat)
    {
        if (IsOutOfPlay(KindOf(nSeat)))
            continue;
        bSent = true;
        // The chat line is rich text with colour tags, so a nickname has to be escaped or its
        // characters could be read as markup. The ready names were escaped in the first pass.
        const std::string name = engine::EscapeRichText(Nickname(nSeat));
        static_cast<void>(pApp->AddChatMessage(
            host::FormatText("<c=%d>%s <c=%d>%s<c=%d>%s\r\n", CHAT_NAME_COLOR, name.c_str(), CHAT_TEXT_COLOR,
                             "未听牌 大叫给：", CHAT_NAME_COLOR, readyNames.c_str())));
    }
    // One empty line closes the block, and only if at least one line was written.
    if (bSent)
        static_cast<void>(pApp->AddChatMessage("\r\n"));
}

void CResultDialog::ShowSeatHeader(i32 nSeat)
{
    if (m_pSeatPanel == nullptr)
        return;
    m_pSeatPanel->Clear();
    CGameFrameApp* pApp = GetFrameApp();
    // Null for a seat outside 0-3 or without an app. The figure is then left out, but the divider
    // and the text are still drawn.
    const PlayerRecord* pPlayer = pApp != nullptr && IsSeat(nSeat) ? pApp->GetSeatRecord(nSeat) : nullptr;
    i32 nFigureWidth = 0;
    if (CGameViewBase* pView = pApp != nullptr ? pApp->GetGameView() : nullptr;
        pView != nullptr && pPlayer != nullptr)
    {
        const std::string figure =
            pView->GetCharacterImageName(static_cast<i32>(pPlayer->nCharacterId), CHARACTER_SIZE_TYPE);
        if (!figure.empty())
        {
            const engine::ResourceRecord picture = FindResource(figure, 0);
            m_pSeatPanel->DrawPicture(picture, 10, 10, -1, -1);
            nFigureWidth = picture.width;
        }
    }
    m_pSeatPanel->DrawPicture(FindResource("splite_line", 0), 256, 0, -1, SEAT_PANEL_HEIGHT);
    m_pSeatPanel->SetPenColor(TEXT_COLOR, 1.0);
    m_pSeatPanel->SetFont(NICKNAME_FONT_SIZE, BOLD, engine::DEFAULT_FONT_FACE);
    // The figure starts at x 10, so adding 20 to its width leaves a gap of 10: a figure 80 wide
    // ends at 90 and the name starts at 100. Without a figure the name starts at 20.
    m_pSeatPanel->DrawText(nFigureWidth + 20, 40, Nickname(nSeat), engine::TextPrimitive::Markup::Plain);
    const char* pIcon = nullptr;
    switch (KindOf(nSeat))
    {
    case KIND_DISCARD_WIN:
    case KIND_SELF_DRAWN:
    case KIND_ROBBED_KONG:
        pIcon = "icon_hu";
        break;
    case KIND_FLOWER_PIG:
        pIcon = "icon_huazhu";
        break;
    case KIND_READY:
        pIcon = "icon_ting";
        break;
    default:
        break;
    }
    // Drawn after the figure, so the icon lies on top where the two overlap. A not-ready seat has
    // no icon.
    if (pIcon != nullptr)
        m_pSeatPanel->DrawPicture(FindResource(pIcon, 0), 13, 68, -1, -1);
    m_pSeatPanel->Invalidate();
}

void CResultDialog::ClearFanList()
{
    if (m_pFanList == nullptr)
        return;
    // Removed from the last row to the first, so that a removal never shifts the index of a row
    // still to be removed.
    for (i32 nLine = m_pFanList->GetRowCount() - 1; nLine >= 0; --nLine)
        m_pFanList->RemoveRow(nLine);
}

void CResultDialog::FillFanList(i32 nSeat)
{
    ClearFanList();
    const std::optional<Entry> entry = FindEntry(nSeat);
    if (entry && m_pFanList != nullptr)
    {
        const engine::ResourceRecord body = FindResource("list_itemBK", 0);
        for (std::size_t nFan = 0; nFan < FAN_COUNT; ++nFan)
        {
            const i32 nValue = entry->at(ENTRY_FANS + nFan);
            // The row object is made only for a fan that counts, so a zero value leaves no unused
            // row behind in the list.
            CResultListItem* pRow = nValue != 0 ? NewRow(*m_pFanList) : nullptr;
            if (pRow == nullptr)
                continue;
            ResultFanLine line;
            // The plain win is listed without a count; every other fan by its size, so that a
            // paying seat reads positive counts too.
            line.nValue = nFan == 0 ? 0 : static_cast<i32>(std::abs(static_cast<i64>(nValue)));
            // The same index picks the value and the name: fan 5 has its value in entry word 3 + 5
            // = 8 and its name in the sixth field of the name table.
            CopyCellText(line.szName, GetFanName(static_cast<i32>(nFan)));
            pRow->SetKind(CResultListItem::Kind::Fan);
            pRow->SetTextColor(TEXT_COLOR);
            pRow->SetFanLine(line);
            static_cast<void>(m_pFanList->AddRow(pRow, {}, body, FAN_LINE_WIDTH, FAN_ROW_HEIGHT));
        }
    }
    // Drawn even when the seat has no entry or no fans, so the amount of the seat shown before
    // does not stay on the board.
    DrawSilverLine(nSeat);
}

void CResultDialog::DrawSilverLine(i32 nSeat)
{
    if (m_pFanHeader == nullptr)
        return;
    // Clears the previous amount, which would otherwise show through under the new one.
    m_pFanHeader->FillRect(0, SILVER_LINE_TOP, FAN_LINE_WIDTH, SILVER_LINE_TOP + FAN_HEADER_HEIGHT);
    m_pFanHeader->DrawPicture(FindResource("list_item01", 0), 0, SILVER_LINE_TOP, FAN_LINE_WIDTH, -1);
    m_pFanHeader->SetFont(TITLE_FONT_SIZE, BOLD, engine::DEFAULT_FONT_FACE);
    DrawTitle(*m_pFanHeader, 20, 88, "银子");
    if (IsSeat(nSeat))
    {
        const auto s = static_cast<std::size_t>(nSeat);
        // The seat's silver before the fee and without its kong payments.
        const i32 nKongs = WrapMultiply(KongUnits(FindEntry(nSeat)), Word(BASE_SILVER));
        // With a silver change of 450, a fee of 50 and kongs worth 150, the line shows 450 + 50 -
        // 150 = 350.
        const i32 nSilver = WrapSubtract(WrapAdd(Word(SILVER_CHANGE + s), Word(FEE + s)), nKongs);
        DrawTitle(*m_pFanHeader, 200, 88, host::FormatText("%d两", nSilver));
    }
    m_pFanHeader->Invalidate();
}

std::string CResultDialog::GetFanName(i32 nFan) const
{
    const auto* pBytes = reinterpret_cast<const char*>(m_record.data());
    // The view is bounded by the record, so a table without a closing zero byte ends at the
    // record's last byte.
    std::string_view names(pBytes + FAN_NAMES_BYTE, sizeof(m_record) - FAN_NAMES_BYTE);
    names = names.substr(0, names.find('\0'));
    for (i32 nField = 0; nField < static_cast<i32>(MAX_FAN_NAMES); ++nField)
    {
        // For "A|B|C" and fan 1, the first bar is at 1, the view shrinks to "B|C", and the text up
        // to its next bar, "B", is returned. In the last field no bar is found and the whole rest
        // is the name. A negative index matches no field and gives an empty name.
        const std::size_t nBar = names.find('|');
        if (nField == nFan)
            return std::string(names.substr(0, nBar));
        if (nBar == std::string_view::npos)
            break;
        names.remove_prefix(nBar + 1);
    }
    return {};
}

int CResultDialog::OnEvent(const engine::EngineEvent& event)
{
    if (event.nCode != CResultList::CMD_RESULT_SHOW_SEAT)
        return Control::OnEvent(event);
    // The seat is not range-checked here. For one outside 0-3 the header shows no figure, name or
    // icon, and the silver line no amount.
    const auto nSeat = static_cast<i32>(event.p1);
    // A repeat for the seat already shown is answered with 1 too, but without clearing and
    // rebuilding the fan rows.
    if (nSeat != m_nSelectedSeat)
    {
        m_nSelectedSeat = nSeat;
        ShowSeatHeader(nSeat);
        FillFanList(nSeat);
    }
    return 1;
}
