/*
 * Runs a two-tab panel: a web page on one tab, a drawn table of round scores on the other. Tab
 * events switch between them, and showing the scores arms a delayed return to the page while
 * returns remain. The table is one canvas, redrawn whole from the app's round history and moved
 * sideways under the bar to scroll. Scrolling goes through the scroll bar: methods set its
 * position, and its change event then moves the table. Create must run first; the parts it leaves
 * out stay null, and the other methods test for that.
 */
#include "frame_ui/panel/AdvertBar.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/NodeFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/FrameProperties.h"
#include "frame_ui/controls/FrameSettings.h"
#include "frame_ui/panel/UserListScrollBar.h"
#include "host/Profile.h"
#include "host/TextFormat.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/HallPaths.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/RecordFields.h"

#include <algorithm>

namespace
{

// How the scroll bar hangs on the history table. The tab methods show and hide the table alone and
// rely on this link for the bar.
constexpr u32 TABLE_LINKS =
    engine::LINK_OWNED | engine::LINK_INVALIDATE | engine::LINK_SHOW | engine::LINK_HIDE;
static_assert(TABLE_LINKS == 0x180021);
// In pixels: a step to the left that ends nearer than this to the left end goes all the way there,
// and a first step to the right goes at least this far.
constexpr i32 SCROLL_SNAP = 100;
constexpr i32 NAME_X = 9;
constexpr i32 NAME_ROW_OFFSET = 7;
constexpr i32 FONT_SIZE = 12;
constexpr i32 BODY_WEIGHT = 400;

i32 RowCount(const CGameFrameApp* pApp)
{
    // Without an app, or with fewer than four seats, the table still has four rows.
    return std::max(pApp != nullptr ? static_cast<i32>(pApp->GetSeatCount()) : 0, CAdvertBar::MIN_ROWS);
}

i32 GameCount(const CGameFrameApp* pApp)
{
    // The unsigned count is capped before the cast, so a huge one cannot turn negative.
    return pApp != nullptr ? static_cast<i32>(std::min<u32>(pApp->GetRoundHistory().nGameCount, 0x7FFFFFFF))
                           : 0;
}

// Empty when the seat's user has no player record.
std::string NicknameOf(const CGameFrameApp& app, i32 nChair)
{
    const PlayerRecord* pPlayer = app.FindPlayer(static_cast<i32>(app.GetSeatUserId(nChair)));
    return pPlayer != nullptr ? std::string(GetTextField(pPlayer->szNickname)) : std::string();
}

} // namespace

CAdvertBar::CAdvertBar() = default;
CAdvertBar::~CAdvertBar() = default;

// True for a player, not an onlooker, in a room with that configuration. Without an app it is
// false and the full bar is built.
bool CAdvertBar::IsAdvertOnly() const
{
    const CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr && pApp->IsRoomConfig8() && !pApp->IsLookOn();
}

void CAdvertBar::Create()
{
    SetName(FRAME_NAME_ADVERT_BAR);
    if (m_browser.Create(*this))
    {
        m_browser.EnableUrlFilter(1);
        std::string listPath;
        GetAdvertDomainPath(listPath);
        m_browser.SetHostListFile(listPath);
    }

    const auto makeTab = [this](const char* pPicture, u32 nEvent) -> engine::Button*
    {
        auto* pTab = AddObject(std::make_unique<engine::Button>());
        if (pTab == nullptr)
            return nullptr;
        const engine::ResourceRecord record = FindResource(pPicture, 0);
        const engine::EngineEvent click{GetId(), nEvent, 0, 0};
        pTab->Create(&record, &click, 0, engine::NODE_FLAG_PIXEL_HIT);
        // Entering a tab with the mouse sends the same event as clicking it, so hovering is enough
        // to switch.
        pTab->BindEvent(engine::EV_MOUSE_ENTER, GetId(), nEvent, 0, 0);
        pTab->Show();
        return pTab;
    };
    m_pAdvertTab = makeTab("btnAdvertTab", EV_ADVERT_TAB1);
    // The score tab, the table and the scroll bar stay null in this form of the bar, and no return
    // is ever armed from here.
    if (IsAdvertOnly())
        return;
    const CGameFrameApp* pApp = GetFrameApp();
    m_pScoreTab =
        makeTab(pApp != nullptr && pApp->IsSilverRoom() ? "btnDepositTab" : "btnScoreTab", EV_ADVERT_TAB2);

    // As thick as its back picture is wide.
    constexpr int KEYS = CUserListScrollBar::HORIZONTAL_IMAGE_KEYS;
    m_pScrollBar = CUserListScrollBar::MakeSkinned(*this, engine::ScrollBar::Orientation::Horizontal, KEYS,
                                                   CUserListScrollBar::SkinImage(*this, KEYS).width);

    // The size is only a start: ShowScoreHistory, called next, resizes the canvas to its contents.
    m_pTable = CreateText(10, 10, engine::TextPrimitive::TRANSPARENT_COLOR);
    ShowScoreHistory();
    if (m_pTable != nullptr)
    {
        if (m_pScrollBar != nullptr)
            (void)m_pTable->AttachChild(m_pScrollBar, TABLE_LINKS);
        // The table has to take mouse input for a press on it to reach OnEvent, where it ends the
        // automatic returns.
        m_pTable->SetInteractive(engine::Toggle::On);
        m_pTable->BindEvent(engine::EV_LBUTTON_DOWN, GetId(), EV_ADVERT_PRESSED, 0, 0);
    }

    if (pApp != nullptr)
    {
        const std::string ini = pApp->GetGameIniPath();
        // The members' present values are the defaults, 10 seconds and 3 returns. Both must be
        // read before SelectScoreTab below, which already spends a return and arms the delay with
        // them.
        m_nSeconds = host::GetProfileInt("GAMESET", "AdvertACSencond", m_nSeconds, ini);
        m_nRemainingReturns = host::GetProfileInt("GAMESET", "AdvertACMaxCount", m_nRemainingReturns, ini);
    }
    SelectScoreTab();
}

int CAdvertBar::OnEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case engine::EV_SCROLL_CHANGED:
        // The event's p1 points to the scroll bar's numbers and is only borrowed, so
        // ScrollHistoryTo uses it at once and does not keep it.
        ScrollHistoryTo(event.BorrowP1<double>());
        break;
    case engine::EV_SCROLL_PAGE_DOWN:
        ScrollHistoryRight();
        break;
    case engine::EV_SCROLL_PAGE_UP:
        ScrollHistoryLeft();
        break;
    case EV_ADVERT_TAB1:
        SelectAdvertTab();
        break;
    case EV_ADVERT_TAB2:
        SelectScoreTab();
        break;
    case EV_ADVERT_STEP:
        ReturnToAdvertTab();
        break;
    case EV_ADVERT_PRESSED:
        // Later switches to the score tab arm no return; a delay already running is not stopped
        // here.
        m_nRemainingReturns = 0;
        break;
    case CMD_ADVERT_REFRESH_SCORES:
        LayoutHistory();
        break;
    default:
        break;
    }
    return Control::OnEvent(event);
}

void CAdvertBar::NavigateAdvert()
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    const std::string url = pApp->IsStandAlone() ? "http://" + GetShopHost() + "/" : pApp->GetAdvertUrl();
    Navigate(url);
}

void CAdvertBar::Navigate(std::string_view url)
{
    // The longest address accepted is 259 bytes. The log gets the length, not the address.
    if (url.size() >= ADVERT_URL_BUFFER)
    {
        CommLog("advert bar: an address of %zu bytes refused", url.size());
        return;
    }
    m_browser.NavigateEx(url, 0, "", "", nullptr, 0);
}

void CAdvertBar::PlaceTab(engine::Button* pTab, double fLeft, i32 nExtra)
{
    if (pTab == nullptr)
        return;
    const double fTop = GetTop();
    const double fHeight = pTab->GetHeight();
    // MoveTo takes the centre, hence the halves. With a header 30 high and a tab 24 high the
    // centre is 18 below the bar's top, so the tab's lower edge meets the header's at 30.
    pTab->MoveTo(fLeft + pTab->GetWidth() * 0.5,
                 fTop + GetIntProperty(PROP_LIST_HEADER_HEIGHT) - fHeight * 0.5 + nExtra);
    pTab->Invalidate();
}

void CAdvertBar::Layout()
{
    LayoutParts(0);
}

void CAdvertBar::LayoutParts(i32 nAdvertTabShift)
{
    const CGameFrameApp* pApp = GetFrameApp();
    const i32 nTab = GetIntProperty(PROP_LIST_HEADER_HEIGHT);
    const i32 nTableHeight =
        RowCount(pApp) * GetIntProperty(PROP_LIST_ROW_HEIGHT) + GetIntProperty(PROP_LIST_FOOTER_HEIGHT);
    // Moves both tabs down a pixel when the table's height is odd: 4 rows of 20 and a footer of 25
    // make 105, which gives 1.
    const i32 nExtra = nTableHeight % 2 != 0 ? 1 : 0;
    const double fLeft = GetLeft();
    const double fTop = GetTop();
    PlaceTab(m_pAdvertTab, fLeft + nAdvertTabShift, nExtra);
    // Counted from the bar's own left edge, so shifting the advert tab does not move the score
    // tab. The cast drops any fraction of a pixel.
    const double fNext =
        m_pAdvertTab != nullptr ? static_cast<i32>(fLeft + m_pAdvertTab->GetWidth() + 1) : fLeft;
    PlaceTab(m_pScoreTab, fNext, nExtra);

    if (IWebView* pView = m_browser.GetView())
    {
        // The page covers the table's area and the scroll bar's strip below it, as no scroll bar
        // shows with the page.
        const i32 x = static_cast<i32>(fLeft);
        const i32 y = static_cast<i32>(fTop + nTab);
        pView->Move(
            {x, y, x + static_cast<i32>(GetWidth()), y + nTableHeight + GetIntProperty(PROP_HSCROLL_HEIGHT)});
    }
    if (m_pTable != nullptr)
    {
        m_pTable->SetRect({static_cast<i32>(fLeft), static_cast<i32>(fTop + nTab),
                           static_cast<i32>(GetRight()), static_cast<i32>(GetBottom())});
        m_pTable->MoveTo(fLeft + m_pTable->GetWidth() * 0.5, fTop + nTab + m_pTable->GetHeight() * 0.5);
        m_pTable->Invalidate();
    }
    if (m_pScrollBar != nullptr)
    {
        const double fHeight = m_pScrollBar->GetHeight();
        m_pScrollBar->Resize(GetWidth(), fHeight);
        const double fTableBottom = m_pTable != nullptr ? m_pTable->GetBottom() : fTop + nTab;
        m_pScrollBar->MoveTo(GetX(), fTableBottom + fHeight * 0.5);
        SetScrollRange(m_pScrollBar->GetExactPosition());
    }
    // Comes last because it needs the bar's new width: the table is drawn at least that wide. It
    // also sets the scroll position back to 0.
    ShowScoreHistory();
}

void CAdvertBar::SetScrollRange(double fPosition)
{
    if (m_pScrollBar == nullptr)
        return;
    // The bar's width is the visible part and the table's width the whole. Setting the numbers
    // does not move the table; the event sent next does, by way of OnEvent and ScrollHistoryTo.
    m_pScrollBar->SetScrollInfo(fPosition, GetWidth(), m_pTable != nullptr ? m_pTable->GetWidth() : 0.0,
                                -1.0);
    m_pScrollBar->SendScrollEvent();
}

void CAdvertBar::ShowScoreHistory()
{
    DrawScoreHistory({});
}

void CAdvertBar::DrawScoreHistory(const ScoreHistoryStyle& style)
{
    const CGameFrameApp* pApp = GetFrameApp();
    const i32 hT = GetIntProperty(PROP_LIST_FOOTER_HEIGHT);
    const i32 hR = GetIntProperty(PROP_LIST_ROW_HEIGHT);
    const i32 wC = GetIntProperty(PROP_HISTORY_SCROLL_STEP);
    const i32 nRows = RowCount(pApp);
    const i32 n = GameCount(pApp);
    const i32 nGameColumns = std::min(n, MAX_GAME_COLUMNS);
    // One column for the totals and one for each game shown: 5 games give 6 columns, 40 give 31.
    // With no games yet there are still 2, so an empty game column shows.
    const i32 nColumns = n < 1 ? 2 : nGameColumns + 1;
    const i32 H = nRows * hR + hT;
    // Never narrower than the bar, so background and row lines fill it. With steps of 60, 5
    // columns need 5 * 60 + 110 = 410; a bar 500 wide makes the table 500.
    const i32 TW = std::max(nColumns * wC + NAME_COLUMN_WIDTH, static_cast<i32>(GetWidth()));

    if (m_pTable != nullptr)
    {
        engine::TextPrimitive& table = *m_pTable;
        table.ResizeCanvas(TW, H);
        table.Resize(TW, H);
        table.SetBackColor(pApp != nullptr ? pApp->GetAdvBkColor() : 0);
        table.Clear();
        table.DrawPicture(FindResource("bitHistoryTitle", 0), 0, 0, TW, hT);

        table.SetPenColor(pApp != nullptr ? pApp->GetAdvGridColor() : 0, 1.0);
        const i32 nGridTop = style.gridFrom == ScoreHistoryStyle::GridFrom::BelowTitleRow ? hT : 0;
        table.DrawLine(NAME_COLUMN_WIDTH, nGridTop, NAME_COLUMN_WIDTH, H);
        for (i32 k = 0; k < nColumns; ++k)
            table.DrawLine(NAME_COLUMN_WIDTH + k * wC, nGridTop, NAME_COLUMN_WIDTH + k * wC, H);
        table.DrawLine(0, hT, TW, hT);
        for (i32 r = 1; r <= nRows; ++r)
            table.DrawLine(0, hT + r * hR, TW, hT + r * hR);

        table.SetPenColor(pApp != nullptr ? pApp->GetAdvHeaderColor() : 0, 1.0);
        table.SetFont(FONT_SIZE, style.nTitleWeight, engine::DEFAULT_FONT_FACE);
        table.DrawText(NAME_X, 5, "用户名");
        const engine::ResourceRecord divider = FindResource("jf_line", 0);
        // Centres the divider in the title row, one pixel low: a row of 25 and a picture of 15
        // give 6. A picture taller than the row would give a negative place and starts at 0
        // instead.
        const i32 nDividerY = std::max((hT - divider.height) / 2 + 1, 0);
        table.DrawPicture(divider, NAME_COLUMN_WIDTH, nDividerY, -1, -1);
        for (i32 k = 0; k < nColumns; ++k)
            table.DrawPicture(divider, NAME_COLUMN_WIDTH + k * wC, nDividerY, -1, -1);
        const bool bSilver = pApp != nullptr && pApp->IsSilverRoom();
        table.DrawTextCentered(NAME_COLUMN_WIDTH + wC / 2, hR / 2 - 1, bSilver ? "总银子" : "总积分");
        // The newest game stands next to the totals: after 40 games the titles run from 第40局 down
        // to 第11局.
        for (i32 k = 0; k < nGameColumns; ++k)
            table.DrawTextCentered(NAME_COLUMN_WIDTH + wC + wC / 2 + k * wC, hR / 2 - 1,
                                   host::FormatText("第%d局", n - k));

        if (pApp != nullptr)
        {
            table.SetPenColor(pApp->GetAdvTextColor(), 1.0);
            table.SetFont(FONT_SIZE, BODY_WEIGHT, engine::DEFAULT_FONT_FACE);
            const RoundHistory& history = pApp->GetRoundHistory();
            // The chair indexes the history's totals and scores, so it stays below MAX_SEATS
            // whatever seat count the app reports.
            const i32 nSeats = std::min(static_cast<i32>(pApp->GetSeatCount()), static_cast<i32>(MAX_SEATS));
            // The row moves on only for taken seats, while the scores are still looked up by
            // chair. With chairs 0 and 2 taken, chair 2 is drawn in row 1, without a gap.
            i32 r = 0;
            for (i32 nChair = 0; nChair < nSeats; ++nChair)
            {
                if (!pApp->IsSeatTaken(nChair))
                    continue;
                const i32 nRowCentre = hT + hR / 2 + r * hR;
                // Drawn as plain text, so a nickname that contains markup shows as it is written.
                table.DrawText(NAME_X, hT + NAME_ROW_OFFSET + r * hR, NicknameOf(*pApp, nChair),
                               engine::TextPrimitive::Markup::Plain);
                table.DrawTextCentered(NAME_COLUMN_WIDTH + wC / 2, nRowCentre,
                                       host::FormatText("%d", history.nTotals[nChair]),
                                       engine::TextPrimitive::Markup::Plain);
                for (i32 k = 0; k < nGameColumns; ++k)
                {
                    // The scores are a ring of 30 slots in which game g lies at (g - 1) % 30.
                    // After 31 games column 0 reads slot 0, where game 31 replaced game 1, column
                    // 1 reads slot 29, and column 29 reads slot 1, which is game 2.
                    const i32 nSlot = (n - k - 1) % MAX_GAME_COLUMNS;
                    table.DrawTextCentered(NAME_COLUMN_WIDTH + (k + 1) * wC + wC / 2, nRowCentre,
                                           host::FormatText("%d", history.nScores[nChair][nSlot]),
                                           engine::TextPrimitive::Markup::Plain);
                }
                ++r;
            }
        }
        table.Invalidate();
    }
    SetScrollRange(0.0);
}

void CAdvertBar::LayoutHistory()
{
    ShowScoreHistory();
    SetScrollRange(0.0);
}

void CAdvertBar::ScrollHistoryTo(const double* pRange)
{
    if (m_pTable == nullptr || pRange == nullptr)
        return;
    // Invalidated before and after the move, so both the place it leaves and the place it reaches
    // are redrawn.
    m_pTable->Invalidate();
    // Element 0 is the scroll position and element 2 the table's width, halved because MoveTo
    // takes the centre. With the bar's left at 100, position 50 and width 400 the centre is 250,
    // so the table starts at 50, 50 pixels left of the bar.
    m_pTable->MoveTo(GetLeft() - pRange[0] + pRange[2] * 0.5, m_pTable->GetY());
    m_pTable->Invalidate();
}

void CAdvertBar::ScrollHistoryLeft()
{
    if (m_pTable == nullptr)
        return;
    // How far the table is scrolled now, read from where it stands rather than from the scroll
    // bar.
    i32 nOffset = static_cast<i32>(GetLeft() - m_pTable->GetLeft());
    nOffset -= GetIntProperty(PROP_HISTORY_SCROLL_STEP);
    // From 150 a step of 60 gives 90, which becomes 0. This also catches a step past the left end.
    if (nOffset < SCROLL_SNAP)
        nOffset = 0;
    SetScrollRange(nOffset);
}

void CAdvertBar::ScrollHistoryRight()
{
    if (m_pTable == nullptr)
        return;
    i32 nOffset =
        static_cast<i32>(GetLeft() - m_pTable->GetLeft() + GetIntProperty(PROP_HISTORY_SCROLL_STEP));
    // From 0 a step of 60 gives 60, which becomes 100.
    if (nOffset > 0 && nOffset < SCROLL_SNAP)
        nOffset = SCROLL_SNAP;
    // Applied after the snap, so the table's right end is not passed: a table of 410 in a bar of
    // 350 stops at 60, even though the snap asked for 100.
    const i32 nScrollable = static_cast<i32>(m_pTable->GetWidth() - GetWidth());
    if (nScrollable < nOffset)
        nOffset = nScrollable;
    SetScrollRange(nOffset);
}

void CAdvertBar::ShowBrowserWindow(engine::Toggle show)
{
    if (IWebView* pView = m_browser.GetView())
    {
        if (show == engine::Toggle::On)
            pView->Show();
        else
            pView->Hide();
    }
}

void CAdvertBar::SelectAdvertTab()
{
    if (IsAdvertOnly())
        return;
    for (engine::Button* pTab : {m_pAdvertTab, m_pScoreTab})
    {
        if (pTab == nullptr)
            continue;
        pTab->Show();
        pTab->SetChecked(pTab == m_pAdvertTab ? engine::Toggle::On : engine::Toggle::Off);
        pTab->Invalidate();
    }
    ShowBrowserWindow(engine::Toggle::On);
    if (m_pTable != nullptr)
    {
        m_pTable->Hide();
        m_pTable->Invalidate();
    }
    // ReturnToAdvertTab reads this, so a delay that runs out after the user has switched by hand
    // does nothing.
    m_nScoreTabShown = 0;
}

void CAdvertBar::SelectScoreTab()
{
    for (engine::Button* pTab : {m_pAdvertTab, m_pScoreTab})
    {
        if (pTab == nullptr)
            continue;
        pTab->Show();
        pTab->SetChecked(pTab == m_pScoreTab ? engine::Toggle::On : engine::Toggle::Off);
        pTab->Invalidate();
    }
    ShowBrowserWindow(engine::Toggle::Off);
    if (m_pTable != nullptr)
    {
        m_pTable->Show();
        m_pTable->Invalidate();
    }
    m_nScoreTabShown = 1;
    // Each switch to the score tab spends one return. With 3 set, the one made by Create and the
    // next two go back by themselves; from the fourth on the scores stay until the user switches.
    if (m_nRemainingReturns > 0)
    {
        --m_nRemainingReturns;
        ArmReturn();
    }
}

void CAdvertBar::ArmReturn()
{
    // Seconds become milliseconds, 10 giving 10000. A negative setting counts as 0, since the cast
    // to unsigned would make it a very long delay.
    const engine::EngineEvent step{GetId(), EV_ADVERT_STEP, 0, 0};
    (void)StartDelay(static_cast<u32>(std::max(m_nSeconds, 0)) * 1000u, &step);
}

void CAdvertBar::ReturnToAdvertTab()
{
    if (m_nScoreTabShown == 0)
        return;
    engine::InputState input;
    GetInputState(input);
    // While the mouse is over the bar the user may be reading the scores, so the full delay starts
    // again. This spends no return, as only SelectScoreTab counts them.
    if (HitTest(input.mouseX, input.mouseY) != 0)
    {
        ArmReturn();
        return;
    }
    SelectAdvertTab();
}

i32 CAdvertBar::IsAdvertShown()
{
    // Also holds for the bar with the advert tab alone, where the score flag keeps its initial 0.
    return m_pAdvertTab != nullptr && m_pAdvertTab->IsShown() && m_nScoreTabShown == 0 ? 1 : 0;
}

void CAdvertBar::HideBrowser()
{
    ShowBrowserWindow(engine::Toggle::Off);
}

void CAdvertBar::ShowBrowser()
{
    // After HideBrowser the page comes back only if the advert tab is the chosen one; otherwise it
    // would cover the score table.
    if (IsAdvertShown() != 0)
        ShowBrowserWindow(engine::Toggle::On);
}

void CAdvertBar::RefreshBrowser()
{
    if (IWebView* pView = m_browser.GetView())
        pView->Reload();
}

void CAdvertBar::ClickPageLink(std::string_view text)
{
    m_browser.ClickLinkByText(text);
}
