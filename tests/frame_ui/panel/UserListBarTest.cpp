/*
 * Checks a scrolling list of the people at a game table: which rows it builds, what each draws,
 * and how it answers scrolling, hovering, presses and menu commands. Tests write seat and onlooker
 * records into the shared app, then call MakeBar, which builds a bar from them inside the
 * fixture's panel. They go on to send events to the bar or its row area, or call a refresh, and
 * read back row data, canvas pixels, server requests, chat lines or call records. Records, room
 * configuration and my own role have to be in place before MakeBar, since many tests read its rows
 * without a refresh.
 */
#include "frame_ui/panel/UserListBar.h"

#include "engine/core/InputState.h"
#include "engine/core/TextRenderer.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "frame_ui/controls/PopupMenu.h"
#include "frame_ui/controls/PopupMenuItem.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/panel/UserListBlock.h"
#include "frame_ui/panel/UserListScrollBar.h"
#include "host/media/Clipboard.h"
#include "platform/frame/GameNotifyHandler.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/stage/StageFixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace frame::test
{
namespace
{

// Lies outside the ids FillTable hands out, 100 and up for the seated and 200 and up for
// onlookers, so a row's id tells whose it is.
constexpr u32 MY_ID = 5001;
constexpr i32 BAR_LEFT = 500;
constexpr i32 BAR_TOP = 200;

// The side panel "SubSystem": keeps the chat lines it is given.
class ChatPanel : public engine::EngineObject
{
public:
    int OnEvent(const engine::EngineEvent& event) override
    {
        // The event's p1 holds the address of a C string. It is copied into a std::string, so the
        // kept line does not depend on the sender's buffer. Other codes go on to the base class.
        if (event.nCode == CSidePanel::CMD_PANEL_ADD_CHAT)
        {
            lines.emplace_back(reinterpret_cast<const char*>(event.p1));
            return 1;
        }
        return engine::EngineObject::OnEvent(event);
    }

    std::vector<std::string> lines;
};

// Keeps the call records handed to the handler.
class CallRecorder : public CGameNotifyHandler
{
public:
    // The span is only a view of the caller's bytes, so each record is copied to be examined after
    // the call has returned.
    void OnCall(std::span<const u8> data) override { calls.emplace_back(data.begin(), data.end()); }

    std::vector<std::vector<u8>> calls;
};

// Fixture that puts a ChatPanel where the stage expects its side panel and makes m_calls the
// application's notify handler. The test player starts as a seated player in chair 0; tests that
// need another role call Me again before building a bar.
class UserListBarTest : public StageFixture
{
protected:
    // The bar under test is the only one.
    std::unique_ptr<engine::EngineObject> MakeSidePanel() override { return std::make_unique<ChatPanel>(); }

    // The panel can be fetched only once the base fixture is set up and the screen started. The
    // failed assertion on a wrong panel type is fatal, so googletest then skips the test body but
    // still runs TearDown.
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
        m_pPanel = dynamic_cast<ChatPanel*>(GetStage().GetSidePanel());
        ASSERT_NE(m_pPanel, nullptr);
        m_pPanel->SetSize(300, 400);
        // MoveTo takes the centre: a 300 by 400 panel centred on (650, 400) has its top left
        // corner at (500, 200), the same point where MakeBar puts the bar.
        m_pPanel->MoveTo(BAR_LEFT + 150, BAR_TOP + 200);
        app.pNotifyHandler = &m_calls;
        Me(0, false);
    }

    // The handler is taken off first, so that app is left with no pointer to m_calls while the
    // base fixture shuts down and the members are destroyed.
    void TearDown() override
    {
        app.pNotifyHandler = nullptr;
        StageFixture::TearDown();
    }

    // Sets who is asking. With bOnlooker true, nChair is the chair being watched instead of the
    // one sat in.
    void Me(i32 nChair, bool bOnlooker)
    {
        HallCommandLine& fields = app.GetCommandLineFields();
        fields.nUserId = static_cast<i32>(MY_ID);
        fields.nChair = nChair;
        fields.nLookOn = bOnlooker ? 1 : 0;
    }

    PlayerRecord& Onlooker(i32 nIndex, u32 nUserId, std::string_view name, i32 nWatched)
    {
        // The record is reset before it is filled, so nothing from an earlier user of the slot
        // remains. The returned reference is to the application's own record, which lets a test
        // change it later and refresh.
        PlayerRecord& record = *app.GetOnlookerRecord(nIndex);
        record = {};
        record.nUserId = nUserId;
        record.nChair = static_cast<u32>(nWatched);
        record.nLookOn = 1;
        SetTextField(record.szNickname, name);
        return record;
    }

    // Seated players in chairs 0.. (me first) and onlookers watching chair 0.
    void FillTable(int nSeated, int nOnlookers)
    {
        // Writes only the slots it needs and leaves the others as they are; a test that fills the
        // table again with fewer people has to clear the records itself.
        for (int i = 0; i < nSeated; ++i)
            (void)app.Seat(i, i == 0 ? MY_ID : 100 + static_cast<u32>(i), "seat" + std::to_string(i));
        for (int i = 0; i < nOnlookers; ++i)
            (void)Onlooker(i, 200 + static_cast<u32>(i), "look" + std::to_string(i), 0);
    }

    // The bar's parts, its menu among them, are objects of their own.
    void PutAway(CUserListBar& bar)
    {
        // The menu is reached through the row area, so it is looked up only if there is one. Parts
        // that do not exist come out as null and are skipped in the loop.
        CPopupMenu* pMenu = bar.GetRowArea() != nullptr ? bar.GetRowArea()->GetPopupMenu() : nullptr;
        for (engine::EngineNode* pPart : std::initializer_list<engine::EngineNode*>{
                 &bar, pMenu, bar.GetRowArea(), bar.GetHeader(), bar.GetUpperCorner(), bar.GetLowerCorner(),
                 bar.GetHorizontalBar(), bar.GetVerticalBar()})
            if (pPart != nullptr)
            {
                pPart->Hide();
                pPart->Invalidate();
            }
        // One pass after the hiding lets the stage deal with the invalidated parts before a new
        // bar takes the same place.
        Pass();
    }

    // A new bar where the last one stood, which it puts out of sight.
    CUserListBar* MakeBar(const std::vector<UserListColumn>& columns, i32 nWidth = 282, i32 nHeight = 200)
    {
        // The previous bar is hidden, not destroyed: the panel still owns it. References to an
        // older bar and its canvas therefore stay usable, which the tests comparing two bars
        // depend on.
        if (m_pLastBar != nullptr)
            PutAway(*m_pLastBar);
        auto* pBar = m_pPanel->AddObject(std::make_unique<CUserListBar>());
        m_pLastBar = pBar;
        for (const UserListColumn& column : columns)
            (void)pBar->AddColumn(column);
        // Size comes before position because MoveTo wants the centre, worked out from that size:
        // 282 by 200 gives (641, 300), so the corner is at (500, 200). Columns, size and position
        // are all set by the time Build runs.
        pBar->SetSize(nWidth, nHeight);
        pBar->MoveTo(BAR_LEFT + nWidth / 2.0, BAR_TOP + nHeight / 2.0);
        pBar->Build();
        pBar->Show();
        return pBar;
    }

    // Column edges fall at 138, 198 and 258. The total of 258 is less than the default bar width
    // of 282 and more than the 240 used in the header test.
    static std::vector<UserListColumn> NarrowColumns()
    {
        return {{USERLIST_COLUMN_NAME, 138, "用户名", {}},
                {USERLIST_COLUMN_SCORE, 60, "积分", {}},
                {USERLIST_COLUMN_SILVER, 60, "银子", {}}};
    }

    // The widths add up to 498, well over the default bar width, so there is a horizontal range to
    // scroll. Columns start at 0, 138, 198, 258, 338 and 418, which is what the pixel positions in
    // the drawing tests refer to.
    static std::vector<UserListColumn> SilverColumns()
    {
        return {{USERLIST_COLUMN_NAME, 138, "用户名", {}}, {USERLIST_COLUMN_SILVER, 60, "银子", {}},
                {USERLIST_COLUMN_SCORE, 60, "积分", {}},   {USERLIST_COLUMN_WEALTH, 80, "财富等级", {}},
                {USERLIST_COLUMN_LEVEL, 80, "级别", {}},   {USERLIST_COLUMN_WATCHED, 80, "旁观对象", {}}};
    }

    // Hands a command straight to the row area, without going through the mouse. The event carries
    // the address of the local input state, so that address is good only while SendEvent runs.
    // Commands that work on the selected row leave x and y at 0.
    void SendToRows(CUserListBar& bar, u32 nCode, i32 x = 0, i32 y = 0)
    {
        engine::InputState input;
        input.mouseX = x;
        input.mouseY = y;
        CUserListBlock& rows = *bar.GetRowArea();
        rows.SendEvent(engine::MakeEngineEvent(rows.GetId(), nCode, 0, reinterpret_cast<uintptr_t>(&input)));
    }

    // The window point in the middle of a content row, at the current scroll position.
    static std::pair<i32, i32> RowPoint(CUserListBar& bar, int nRow)
    {
        CUserListBlock& rows = *bar.GetRowArea();
        const i32 h = rows.GetRowHeight();
        // Measured from the canvas, whose position shifts with the scroll, not from the window
        // around it. With rows 32 high, row 1 gives a point 48 below the canvas top. A row
        // scrolled out of sight gives a point outside the window.
        return {static_cast<i32>(rows.GetCanvas()->GetLeft()) + 60,
                static_cast<i32>(rows.GetCanvas()->GetTop()) + nRow * h + h / 2};
    }

    // Selects the row and opens its menu as a right press there does.
    CPopupMenu& OpenMenu(CUserListBar& bar, int nRow)
    {
        const auto [x, y] = RowPoint(bar, nRow);
        SendToRows(bar, CUserListBlock::CMD_ROW_MENU, x, y);
        // The row area keeps one menu for its bar, so a reference taken here can still be used
        // after the menu has been opened again for another row.
        return *bar.GetRowArea()->GetPopupMenu();
    }

    // Owned by the stage; the fixture only borrows it.
    ChatPanel* m_pPanel = nullptr;
    // Owned by the panel. Remembered so that the next MakeBar can hide it.
    CUserListBar* m_pLastBar = nullptr;
    CallRecorder m_calls;
};

TEST_F(UserListBarTest, SeatedThenOnlookersThenEmptyRowsWithAlternatingStripes)
{
    struct Case
    {
        int nSeated, nOnlookers;
        u32 nConfig;
        bool bOnlooker;
        int nRows;
        std::vector<u32> firstIds;
    };
    // People fill the list from the top and empty rows, with user id 0, pad it to seven: 3 seated
    // and 5 onlookers need 8 rows, while 1 and 1 give 2 people and 5 empty rows. In the fourth
    // case bit 0x8 hides the two other seated players, so 1 + 2 = 3 people are padded to 7 and the
    // onlookers follow me directly.
    const std::vector<Case> cases = {
        {3, 5, 0, false, 8, {MY_ID, 101, 102, 200}},
        {1, 1, 0, false, 7, {MY_ID, 200, 0, 0}},
        {4, 6, 0, false, 10, {MY_ID, 101, 102, 103}},
        // Seated in such a room I see only myself among the seated; as an onlooker all of them.
        {3, 2, 0x8, false, 7, {MY_ID, 200, 201, 0}},
        {3, 2, 0x8, true, 7, {MY_ID, 101, 102, 200}},
    };
    for (const Case& c : cases)
    {
        // FillTable does not remove anybody, so without this the three seated players of the first
        // case would still be there in the second, which has one.
        for (i32 i = 0; i < 8; ++i)
            *app.GetSeatRecord(i) = {};
        for (i32 i = 0; i < 64; ++i)
            *app.GetOnlookerRecord(i) = {};
        FillTable(c.nSeated, c.nOnlookers);
        app.SetRoomConfig(c.nConfig);
        Me(0, c.bOnlooker);
        CUserListBar& bar = *MakeBar(SilverColumns());
        CUserListBlock& rows = *bar.GetRowArea();
        ASSERT_EQ(rows.GetRowCount(), c.nRows) << c.nSeated << "/" << c.nOnlookers;
        // Stripes go 1, 2, 1, 2 from the top and run on through the empty rows.
        for (int i = 0; i < c.nRows; ++i)
            EXPECT_EQ(rows.GetRow(i)->nStripe, static_cast<u32>(i % 2) + 1) << i;
        for (std::size_t i = 0; i < c.firstIds.size(); ++i)
            EXPECT_EQ(rows.GetRowUserId(static_cast<int>(i)), static_cast<i32>(c.firstIds[i])) << i;
        // The canvas holds the whole list, including rows that do not fit in the window; scrolling
        // moves it instead of drawing other rows.
        EXPECT_EQ(rows.GetCanvas()->GetCanvasHeight(), c.nRows * rows.GetRowHeight());
    }
}

TEST_F(UserListBarTest, TheApplicationsRefreshRebuildsTheRows)
{
    FillTable(1, 0);
    CUserListBar& bar = *MakeBar(SilverColumns());
    // With one person seated, row 1 is padding and reports id 0. The application's refresh has to
    // turn it into the new player's row in the bar that is already standing.
    ASSERT_EQ(bar.GetRowArea()->GetRowUserId(1), 0);
    (void)app.Seat(1, 777, "new");
    app.RefreshUserList();
    EXPECT_EQ(bar.GetRowArea()->GetRowUserId(1), 777);
    EXPECT_STREQ(bar.GetName(), "UserListBar");
}

TEST_F(UserListBarTest, ARefreshDrawsOnlyTheRowsThatChangedAndEndsAsAFreshListDraws)
{
    FillTable(3, 4);
    // Onlooker 2 stands in row 3 + 2 = 5 and now watches chair 1. That ties row 5 to the name of
    // the player in row 1, which the renaming case below relies on.
    app.GetOnlookerRecord(2)->nChair = 1;
    CUserListBar& bar = *MakeBar(SilverColumns());
    CUserListBlock& rows = *bar.GetRowArea();
    engine::TextPrimitive& canvas = *rows.GetCanvas();
    const engine::TextRenderer& renderer = GetStage().GetObjectModule()->GetTextRenderer();
    const i32 h = rows.GetRowHeight();
    // Unchanged, a refresh loads no character from the fonts.
    const u64 nLoads = renderer.GetGlyphLoadCount();
    bar.Refresh();
    EXPECT_EQ(renderer.GetGlyphLoadCount(), nLoads);

    struct Case
    {
        const char* pWhat;
        std::function<void()> change;
        std::vector<int> redrawn; // the rows drawn again, when the rows are as many as before
    };
    // Changes add up from case to case, and the fresh bar reads the same records. In the last case
    // onlookers 0 to 3 hold rows 3 to 6: dropping number 1 moves the next two up into rows 4 and 5
    // and leaves row 6 empty. There are still 7 rows because of the padding, so the marks can be
    // compared.
    const std::vector<Case> cases = {
        {"nothing", [] {}, {}},
        {"a silver", [&] { app.GetSeatRecord(1)->nSilver += 10; }, {1}},
        {"the watched player's name",
         [&] { SetTextField(app.GetSeatRecord(1)->szNickname, "renamed"); },
         {1, 5}},
        {"a portrait", [&] { app.GetSeatRecord(2)->nCharacterId = 3; }, {2}},
        {"a highlight from the hover",
         [&]
         { SendToRows(bar, CUserListBlock::CMD_ROW_HOVER, RowPoint(bar, 0).first, RowPoint(bar, 0).second); },
         {0, 1}},
        {"an onlooker gone, the rows after him move up", [&] { *app.GetOnlookerRecord(1) = {}; }, {4, 5, 6}},
    };
    for (const Case& c : cases)
    {
        // The change comes before the marks are set, so drawing done by the hover event itself is
        // not counted, only what Refresh draws. The fresh bar has had no hover, so the refresh
        // must also leave row 0 without its highlight to match it.
        c.change();
        const int nRowsBefore = rows.GetRowCount();
        // A mark in each row that only a drawing of the row covers.
        for (int i = 0; i < nRowsBefore; ++i)
            canvas.SetPixel(270, i * h + 1, 0x0000FE);
        bar.Refresh();
        // This hides the bar under test, or the fresh one of the case before, but the first bar
        // keeps its canvas and goes on being changed and refreshed in later cases.
        const CUserListBar& fresh = *MakeBar(SilverColumns());
        const engine::TextPrimitive& expected = *fresh.GetRowArea()->GetCanvas();
        ASSERT_EQ(canvas.GetCanvasWidth(), expected.GetCanvasWidth()) << c.pWhat;
        ASSERT_EQ(canvas.GetCanvasHeight(), expected.GetCanvasHeight()) << c.pWhat;
        // When the number of rows changes, the marks say nothing about single rows, so that check
        // is skipped and the whole canvas is compared instead.
        const bool bSameRows = rows.GetRowCount() == nRowsBefore;
        if (bSameRows)
        {
            for (int i = 0; i < nRowsBefore; ++i)
            {
                const bool bRedrawn = std::find(c.redrawn.begin(), c.redrawn.end(), i) != c.redrawn.end();
                EXPECT_EQ(canvas.GetPixelColor(270, i * h + 1) != 0x0000FE, bRedrawn)
                    << c.pWhat << " row " << i;
            }
        }
        // Every other pixel as a list drawn afresh has it.
        int nDifferent = 0;
        // While the row count is unchanged, pixel 270 in the second line of each row is left out,
        // because a row that was not drawn again still carries its mark there.
        for (i32 y = 0; y < canvas.GetCanvasHeight(); ++y)
            for (i32 x = 0; x < canvas.GetCanvasWidth(); ++x)
                if (!bSameRows || x != 270 || y % h != 1)
                    nDifferent += canvas.GetPixelColor(x, y) != expected.GetPixelColor(x, y) ||
                                  canvas.GetPixelAlpha(x, y) != expected.GetPixelAlpha(x, y);
        EXPECT_EQ(nDifferent, 0) << c.pWhat;
    }
}

TEST_F(UserListBarTest, TitlesAndDividersStandAtTheColumnEdges)
{
    CUserListBar& bar = *MakeBar(NarrowColumns(), 240);
    engine::TextPrimitive& header = *bar.GetHeader();
    // The header's picture with the dividers alone: what the titles change is theirs.
    engine::TextPrimitive* pExpected = bar.CreateText(header.GetCanvasWidth(), header.GetCanvasHeight(),
                                                      engine::TextPrimitive::TRANSPARENT_COLOR);
    pExpected->DrawPicture(bar.FindResource("SystemUserListBar", 0), 0, 0, 0, 0);
    const engine::ResourceRecord divider = bar.FindResource("SystemDivide", 0);
    // Dividers stand where a following column begins: 138, then 138 + 60 = 198. The expected
    // picture gets none at 258, the end of the last column.
    for (const i32 x : {138, 198})
        pExpected->DrawPicture(divider, x, 2, -1, -1);
    for (const i32 x : {138, 198})
        for (i32 y = 2; y < 2 + divider.height; ++y)
            ASSERT_EQ(header.GetPixelColor(x, y), pExpected->GetPixelColor(x, y)) << x << "," << y;
    // The first pixel each title changes lies at its place (glyphs may start a pixel in).
    for (const auto& [nFrom, nTitle] : std::vector<std::pair<i32, i32>>{{0, 3}, {140, 142}, {200, 202}})
    {
        // Scans column by column from the left, so the first difference found is the title's
        // leftmost pixel. A title that draws nothing leaves -1 and fails the lower bound. The
        // second and third titles are expected 4 pixels past their column edge, 138 + 4 = 142 and
        // 198 + 4 = 202; the first at 3.
        i32 nFirst = -1;
        for (i32 x = nFrom; x < nFrom + 50 && nFirst < 0; ++x)
            for (i32 y = 3; y < 17 && nFirst < 0; ++y)
                if (header.GetPixelColor(x, y) != pExpected->GetPixelColor(x, y))
                    nFirst = x;
        EXPECT_GE(nFirst, nTitle) << nTitle;
        EXPECT_LE(nFirst, nTitle + 2) << nTitle;
    }
}

TEST_F(UserListBarTest, AWideBarWidensTheHeaderAndTheRowsToItsWidthLessTheCorner)
{
    CUserListBar& bar = *MakeBar(NarrowColumns(), 400);
    const i32 nCorner = static_cast<i32>(bar.GetUpperCorner()->GetWidth());
    // The columns need just 258, so the rest of the 400 less the corner is extra width, and header
    // and row canvas must both take it to stay aligned.
    EXPECT_EQ(bar.GetTotalWidth(), 400 - nCorner);
    EXPECT_EQ(bar.GetHeader()->GetCanvasWidth(), 400 - nCorner);
    EXPECT_EQ(bar.GetRowArea()->GetCanvas()->GetCanvasWidth(), 400 - nCorner);
    EXPECT_EQ(bar.GetUpperCorner()->GetRight(), BAR_LEFT + 400);
    EXPECT_EQ(bar.GetLowerCorner()->GetRight(), BAR_LEFT + 400);
    EXPECT_EQ(bar.GetLowerCorner()->GetBottom(), BAR_TOP + 200);
}

TEST_F(UserListBarTest, AHorizontalScrollMovesTheRowsAndTheHeaderTogether)
{
    CUserListBar& bar = *MakeBar(SilverColumns(), 282);
    CUserListScrollBar& horizontal = *bar.GetHorizontalBar();
    // Setting the position on the scroll bar is followed by its scroll event, which is what makes
    // the bar move its parts. At position 50 the canvas and header start at 500 - 50 = 450, while
    // the row area, the window they are seen through, stays at 500.
    horizontal.SetScrollInfo(50, horizontal.GetPage(), horizontal.GetTotal(), -1);
    horizontal.SendScrollEvent();
    EXPECT_EQ(bar.GetRowArea()->GetCanvas()->GetLeft(), BAR_LEFT - 50);
    EXPECT_EQ(bar.GetHeader()->GetLeft(), BAR_LEFT - 50);
    EXPECT_EQ(bar.GetRowArea()->GetRect().left, BAR_LEFT);
    // The positions survive a refresh.
    bar.Refresh();
    EXPECT_EQ(bar.GetHeader()->GetLeft(), BAR_LEFT - 50);
    EXPECT_EQ(bar.GetRowArea()->GetCanvas()->GetLeft(), BAR_LEFT - 50);
}

TEST_F(UserListBarTest, StepsStayInsideTheRangeAndUseOnePage)
{
    FillTable(4, 10);
    CUserListBar& bar = *MakeBar(SilverColumns(), 282, 150);
    CUserListScrollBar& vertical = *bar.GetVerticalBar();
    CUserListScrollBar& horizontal = *bar.GetHorizontalBar();
    const i32 nRow = bar.GetRowArea()->GetRowHeight();
    ASSERT_GT(nRow, 0);
    const double fRowsTop = BAR_TOP + bar.GetHeader()->GetHeight();

    // One line step is a whole row, more than the 20 scrolled here: with rows 32 high the result
    // would be -12, and it has to stop at 0.
    vertical.SetScrollInfo(20, vertical.GetPage(), vertical.GetTotal(), -1);
    bar.OnEvent(engine::MakeEngineEvent(bar.GetId(), engine::EV_SCROLL_LINE_UP));
    EXPECT_EQ(vertical.GetPos(), 0);
    EXPECT_EQ(bar.GetRowArea()->GetCanvas()->GetTop(), fRowsTop);
    bar.OnEvent(engine::MakeEngineEvent(bar.GetId(), engine::EV_SCROLL_LINE_DOWN));
    EXPECT_EQ(vertical.GetPos(), nRow);
    EXPECT_EQ(bar.GetRowArea()->GetCanvas()->GetTop(), fRowsTop - nRow);
    // Twenty steps are more than the fourteen rows of the list, so the position must come to rest
    // at the maximum.
    for (int i = 0; i < 20; ++i)
        bar.OnEvent(engine::MakeEngineEvent(bar.GetId(), engine::EV_SCROLL_LINE_DOWN));
    EXPECT_EQ(vertical.GetPos(), vertical.GetMaxPos());

    // Page events drive the horizontal bar, line events the vertical one. A page event moves by 10
    // pixels and not by the bar's page size, and must leave that size unchanged. A hundred steps
    // would be 1000 pixels, past the end of the 498 wide columns.
    const double fPage = horizontal.GetPage();
    for (int i = 0; i < 100; ++i)
        bar.OnEvent(engine::MakeEngineEvent(bar.GetId(), engine::EV_SCROLL_PAGE_DOWN));
    EXPECT_EQ(horizontal.GetPos(), horizontal.GetMaxPos());
    EXPECT_EQ(horizontal.GetPage(), fPage);
    bar.OnEvent(engine::MakeEngineEvent(bar.GetId(), engine::EV_SCROLL_PAGE_UP));
    EXPECT_EQ(horizontal.GetPos(), horizontal.GetMaxPos() - 10);
    EXPECT_EQ(horizontal.GetPage(), fPage);
}

TEST_F(UserListBarTest, StepsNeverGoBelowZeroWhenEverythingFits)
{
    // An empty table gives seven padding rows, and at 400 by 400 neither these nor the 258 wide
    // columns overflow. Both scroll ranges are then empty, and a step in any direction has to
    // leave the positions at 0 and the canvas at its starting point.
    CUserListBar& bar = *MakeBar(NarrowColumns(), 400, 400);
    for (const u32 nCode : {engine::EV_SCROLL_LINE_DOWN, engine::EV_SCROLL_PAGE_DOWN,
                            engine::EV_SCROLL_LINE_UP, engine::EV_SCROLL_PAGE_UP})
    {
        bar.OnEvent(engine::MakeEngineEvent(bar.GetId(), nCode));
        EXPECT_EQ(bar.GetVerticalBar()->GetPos(), 0) << nCode;
        EXPECT_EQ(bar.GetHorizontalBar()->GetPos(), 0) << nCode;
        EXPECT_EQ(bar.GetRowArea()->GetCanvas()->GetLeft(), BAR_LEFT);
        EXPECT_EQ(bar.GetRowArea()->GetCanvas()->GetTop(), BAR_TOP + bar.GetHeader()->GetHeight());
    }
}

TEST_F(UserListBarTest, HitTestCountsContentRowsUnderTheScroll)
{
    FillTable(4, 10);
    CUserListBar& bar = *MakeBar(SilverColumns(), 282, 150);
    CUserListBlock& rows = *bar.GetRowArea();
    const i32 nRow = rows.GetRowHeight();
    CUserListScrollBar& vertical = *bar.GetVerticalBar();
    vertical.SetScrollInfo(40, vertical.GetPage(), vertical.GetTotal(), -1);
    vertical.SendScrollEvent();
    const i32 nHeaderBottom = BAR_TOP + static_cast<i32>(bar.GetHeader()->GetHeight());
    EXPECT_EQ(rows.HitTestRow(BAR_LEFT + 20, nHeaderBottom + 10), (10 + 40) / nRow);
    // Above the window (over the header) and right of it (over the vertical bar): no row.
    EXPECT_EQ(rows.HitTestRow(BAR_LEFT + 20, nHeaderBottom - 2), -1);
    // The bar is 282 wide, so an offset of 281 is its last pixel column.
    EXPECT_EQ(rows.HitTestRow(BAR_LEFT + 281, nHeaderBottom + 10), -1);
}

TEST_F(UserListBarTest, TheMenuShowsThePersonsValues)
{
    // Seated before chair 0 is filled, yet expected in row 1: rows follow the chair numbers and
    // not the order in which people arrived.
    PlayerRecord& record = app.Seat(1, 300, "老王");
    record.nSilver = 1500;
    record.nScore = -20;
    SetTextField(record.szLevelName, "新手");
    (void)app.Seat(0, MY_ID, "me");
    CUserListBar& bar = *MakeBar(SilverColumns());
    CPopupMenu& menu = OpenMenu(bar, 1);
    EXPECT_TRUE(menu.IsShown());
    EXPECT_EQ(menu.GetWidth(), 166);
    EXPECT_EQ(menu.GetHeight(), 244);
    EXPECT_EQ(menu.GetItem(CUserListBlock::MENU_NAME)->GetCaption(), "老王");
    EXPECT_EQ(menu.GetItem(CUserListBlock::MENU_SILVER)->GetCaption(), "银子：1500两");
    EXPECT_EQ(menu.GetItem(CUserListBlock::MENU_SCORE)->GetCaption(), "积分：-20分");
    EXPECT_EQ(menu.GetItem(CUserListBlock::MENU_LEVEL)->GetCaption(), "级别：新手");
    // Opening the menu also selects the row, and later commands such as calling or copying the
    // name take their person from that selection.
    EXPECT_EQ(bar.GetRowArea()->GetSelectedRow(), 1);
}

TEST_F(UserListBarTest, CallAndLookOnItemsFollowWhoIsAsking)
{
    struct Case
    {
        const char* name;
        bool bMeOnlooker;
        bool bPlaying;
        int nRow; // 0 me, 1 the seated player, 2 onlooker watching chair 0, 3 watching chair 1
        bool bCall;
        bool bLookOn;
    };
    // Calling needs me to be seated and the row to be somebody else's. The look-on item also needs
    // the row to be an onlooker watching my chair and a game in progress: row 2 offers it while
    // playing, but not in the case without a game, and row 3 does not because that onlooker
    // watches chair 1.
    const std::vector<Case> cases = {
        {"my own row", false, true, 0, false, false},
        {"a seated player", false, true, 1, true, false},
        {"an onlooker watching me", false, true, 2, true, true},
        {"an onlooker watching me, no game", false, false, 2, true, false},
        {"an onlooker watching another", false, true, 3, true, false},
        {"I watch", true, true, 1, false, false},
    };
    (void)app.Seat(0, MY_ID, "me");
    (void)app.Seat(1, 101, "other");
    (void)Onlooker(0, 200, "lookme", 0);
    (void)Onlooker(1, 201, "lookother", 1);
    for (const Case& c : cases)
    {
        Me(0, c.bMeOnlooker);
        if (c.bPlaying)
            app.SetGamePlaying();
        else
            app.ClearGamePlaying();
        CUserListBar& bar = *MakeBar(SilverColumns());
        CPopupMenu& menu = OpenMenu(bar, c.nRow);
        EXPECT_EQ(menu.GetItem(CUserListBlock::MENU_CALL)->IsInteractive(), c.bCall) << c.name;
        EXPECT_EQ(menu.GetItem(CUserListBlock::MENU_LOOKON)->IsInteractive(), c.bLookOn) << c.name;
        // No permission has been given in this test, so the caption offers to allow it, even where
        // the item cannot be used.
        EXPECT_EQ(menu.GetItem(CUserListBlock::MENU_LOOKON)->GetCaption(), "允许旁观看牌") << c.name;
    }
}

TEST_F(UserListBarTest, PressesOnEmptyRowsDoNothingAndALeftPressAsksForDetails)
{
    FillTable(2, 0);
    CUserListBar& bar = *MakeBar(SilverColumns());
    // Two people in a list padded to seven rows leave row 5 empty.
    const auto [ex, ey] = RowPoint(bar, 5);
    SendToRows(bar, CUserListBlock::CMD_ROW_PRESS, ex, ey);
    SendToRows(bar, CUserListBlock::CMD_ROW_MENU, ex, ey);
    EXPECT_EQ(bar.GetRowArea()->GetSelectedRow(), -1);
    EXPECT_FALSE(bar.GetRowArea()->GetPopupMenu()->IsShown());
    EXPECT_TRUE(GetScreenStage().userInfoRequests.empty());

    const auto [x, y] = RowPoint(bar, 1);
    SendToRows(bar, CUserListBlock::CMD_ROW_PRESS, x, y);
    EXPECT_EQ(bar.GetRowArea()->GetSelectedRow(), 1);
    ASSERT_EQ(GetScreenStage().userInfoRequests.size(), 1u);
    // Seat 1 got user id 101 from FillTable.
    EXPECT_EQ(GetScreenStage().userInfoRequests[0], std::make_pair(101u, true));
    // "查看详细" asks again for the selected row.
    SendToRows(bar, CUserListBlock::CMD_ROW_DETAILS);
    EXPECT_EQ(GetScreenStage().userInfoRequests.size(), 2u);
}

TEST_F(UserListBarTest, HoverLightsOnlyPeoplesRowsAndLeavingClearsIt)
{
    FillTable(2, 0);
    CUserListBar& bar = *MakeBar(SilverColumns());
    CUserListBlock& rows = *bar.GetRowArea();
    const auto [x1, y1] = RowPoint(bar, 1);
    SendToRows(bar, CUserListBlock::CMD_ROW_HOVER, x1, y1);
    EXPECT_EQ(rows.GetHoverRow(), 1);
    EXPECT_EQ(rows.GetRow(1)->nHover, 1u);
    const auto [x5, y5] = RowPoint(bar, 5);
    SendToRows(bar, CUserListBlock::CMD_ROW_HOVER, x5, y5);
    // Moving onto an empty row does not clear the highlight: it stays on the last person's row
    // until another person's row is hovered or the pointer leaves the list.
    EXPECT_EQ(rows.GetHoverRow(), 1);
    const auto [x0, y0] = RowPoint(bar, 0);
    SendToRows(bar, CUserListBlock::CMD_ROW_HOVER, x0, y0);
    EXPECT_EQ(rows.GetHoverRow(), 0);
    EXPECT_EQ(rows.GetRow(1)->nHover, 0u);
    SendToRows(bar, CUserListBlock::CMD_ROW_LEAVE);
    EXPECT_EQ(rows.GetHoverRow(), -1);
    EXPECT_EQ(rows.GetRow(0)->nHover, 0u);
}

// A name longer than its column ends at the column's edge: the next column and the next row
// show what they show beside a short name.
TEST_F(UserListBarTest, ALongNameEndsAtItsColumnsEdge)
{
    // Builds a list with the given name in row 1 and collects the colours that name must not
    // affect. For row 1 these start at x = 138, the end of the name column; for row 2 they cover
    // the full width. The colours are copied out, so lists drawn one after another can be
    // compared.
    const auto drawnWith = [&](const std::string& name)
    {
        FillTable(3, 0);
        (void)app.Seat(1, 101, name);
        CUserListBar& bar = *MakeBar(NarrowColumns());
        const engine::TextPrimitive& canvas = *bar.GetRowArea()->GetCanvas();
        const i32 h = bar.GetRowArea()->GetRowHeight();
        std::vector<u32> beyond; // the row's band right of the name column, and the next row
        for (i32 y = h; y < 3 * h; ++y)
            for (i32 x = y < 2 * h ? 138 : 0; x < canvas.GetCanvasWidth(); ++x)
                beyond.push_back(canvas.GetPixelColor(x, y));
        bar.Hide();
        return beyond;
    };
    const std::vector<u32> shortName = drawnWith("s");
    EXPECT_TRUE(drawnWith(std::string(60, 'W')) == shortName);
    EXPECT_TRUE(drawnWith("很长很长很长很长很长很长很长很长的名字") == shortName);
}

// A portrait (drawn a pixel below its row's top) ends inside its row: the row under it starts
// with its own stripe.
TEST_F(UserListBarTest, ARowIsTallEnoughForItsPortrait)
{
    FillTable(2, 0);
    app.GetSeatRecord(0)->nCharacterId = 2;
    CUserListBar& bar = *MakeBar(SilverColumns());
    CUserListBlock& rows = *bar.GetRowArea();
    const i32 h = rows.GetRowHeight();
    // The height has to hold the empty line above the portrait, the portrait, and one more line
    // below it: a portrait 30 high needs a row of at least 32.
    EXPECT_GE(h, 1 + CUserListBlock::PORTRAIT_HEIGHT + 1);
    // The portrait's row drawn again, lit, after the row under it.
    const auto [x, y] = RowPoint(bar, 0);
    // The list was already drawn, row 1 included, so a portrait that is too tall would now spill
    // over the top line of row 1 with nothing drawn afterwards to cover it.
    SendToRows(bar, CUserListBlock::CMD_ROW_HOVER, x, y);
    const engine::TextPrimitive& canvas = *rows.GetCanvas();
    const i32 xStripe = 240; // right of the silver column's digits: the stripe alone
    // Line h is the first of row 1. Under the portrait's width it must have the same colour as at
    // xStripe on that line, where only the stripe is drawn.
    for (i32 nColumn = 1; nColumn <= CUserListBlock::PORTRAIT_WIDTH; ++nColumn)
        EXPECT_EQ(canvas.GetPixelColor(nColumn, h), canvas.GetPixelColor(xStripe, h)) << nColumn;
}

TEST_F(UserListBarTest, RowsDrawTheirStripeHoverAndPortraitPictures)
{
    FillTable(2, 1);
    app.GetSeatRecord(1)->nCharacterId = 2;
    CUserListBar& bar = *MakeBar(SilverColumns());
    CUserListBlock& rows = *bar.GetRowArea();
    engine::TextPrimitive& canvas = *rows.GetCanvas();
    const i32 h = rows.GetRowHeight();
    const i32 w = canvas.GetCanvasWidth();
    // What each frame of the row picture gives at a point of the band, the portrait's.
    engine::TextPrimitive* pProbe = bar.CreateText(w, h, engine::TextPrimitive::TRANSPARENT_COLOR);
    // Draws one frame stretched to the size of a row and reads one point of it. The frame stays in
    // the probe afterwards, and the calls below that ignore the result use this to lay a
    // background before drawing a portrait or mark on top.
    const auto frameAt = [&](i32 nFrame, i32 x, i32 y)
    {
        pProbe->Clear();
        pProbe->DrawPicture(bar.FindResource("UserListBlock", nFrame), 0, 0, w, h);
        return pProbe->GetPixelColor(x, y);
    };
    const i32 xPlain = 200; // silver column, right of its digits
    // The frame number is not the stripe number: row 0, with stripe 1, uses frame 2, and row 1,
    // with stripe 2, uses frame 1. Frame 0 is the highlight and replaces either.
    EXPECT_EQ(canvas.GetPixelColor(xPlain + 40, 2), frameAt(2, xPlain + 40, 2));
    EXPECT_EQ(canvas.GetPixelColor(xPlain + 40, h + 2), frameAt(1, xPlain + 40, 2));
    const auto [x, y] = RowPoint(bar, 1);
    SendToRows(bar, CUserListBlock::CMD_ROW_HOVER, x, y);
    EXPECT_EQ(canvas.GetPixelColor(xPlain + 40, h + 2), frameAt(0, xPlain + 40, 2));

    // The hovered row: frame 0 under the portrait.
    (void)frameAt(0, 0, 0);
    pProbe->DrawPicture(bar.FindResource("Character2Type1", 0), 1, 1, 32, 30);
    // The portrait covers 32 by 30 pixels from (1, 1), so (17, 16) is its middle. Row 1 starts at
    // line h, which puts the same point at h + 16 on the canvas.
    EXPECT_EQ(canvas.GetPixelColor(17, h + 16), pProbe->GetPixelColor(17, 16));
    // The onlooker's row shows its mark instead.
    const engine::ResourceRecord mark = bar.FindResource("bit_LookOn", 0);
    (void)frameAt(2, 0, 0);
    // The mark keeps its own size and is centred in a 32 by 30 box that starts at (1, 3). A mark
    // of 20 by 20 would be drawn at (1 + 6, 3 + 5) = (7, 8).
    pProbe->DrawPicture(mark, 1 + (32 - mark.width) / 2, 3 + (30 - mark.height) / 2, -1, -1);
    EXPECT_EQ(canvas.GetPixelColor(17, 2 * h + 16), pProbe->GetPixelColor(17, 16));

    // On the screen as on the canvas.
    GetStage().Invalidate();
    Pass();
    const auto [sx, sy] = RowPoint(bar, 1);
    // RowPoint gives the middle of the row, so subtracting h / 2 returns to its top line, and 16
    // more reaches the point in the portrait tested above.
    EXPECT_TRUE(engine::test::IsNear(PresentedPixel(BAR_LEFT + 17, sy - h / 2 + 16),
                                     CanvasColor(canvas.GetPixelColor(17, h + 16))));
    // One row further down is the onlooker's row. The x of the window becomes a canvas x by taking
    // off BAR_LEFT, which holds because the list has not been scrolled: 560 + 150 - 500 = 210.
    EXPECT_TRUE(engine::test::IsNear(PresentedPixel(sx + 150, sy + h),
                                     CanvasColor(canvas.GetPixelColor(sx + 150 - BAR_LEFT, 2 * h + h / 2))));
    engine::TextPrimitive& header = *bar.GetHeader();
    EXPECT_TRUE(engine::test::IsNear(PresentedPixel(BAR_LEFT + 100, BAR_TOP + 20),
                                     CanvasColor(header.GetPixelColor(100, 20))));
}

TEST_F(UserListBarTest, ColumnsWithNothingToShowDrawNothing)
{
    PlayerRecord& seated = app.Seat(0, MY_ID, "me");
    seated.nSex = 2;
    (void)app.Seat(1, 101, "watched");
    // Nobody sits in chair 9, so this onlooker, in row 2 after the two seated players, has no
    // watched name to show.
    PlayerRecord& onlooker = Onlooker(0, 200, "look", 9);
    (void)onlooker;
    struct Case
    {
        u32 nKind;
        int nRow;
        u32 nSex;
        bool bDraws;
    };
    // Sex value 2 leaves its column blank while 0 and 1 draw something. The watched column is
    // blank for a seated player and for an onlooker whose chair has nobody in it.
    const std::vector<Case> cases = {
        {USERLIST_COLUMN_SEX, 0, 2, false},     {USERLIST_COLUMN_SEX, 0, 0, true},
        {USERLIST_COLUMN_SEX, 0, 1, true},      {USERLIST_COLUMN_WATCHED, 2, 0, false},
        {USERLIST_COLUMN_WATCHED, 0, 0, false}, {USERLIST_COLUMN_EMPTY, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        seated.nSex = c.nSex;
        // A list with one blank column of the same width serves as background, so any difference
        // within the row comes from the column under test. It is hidden when the second bar is
        // made, but its canvas can still be read.
        CUserListBar& empty = *MakeBar({{USERLIST_COLUMN_EMPTY, 100, "", {}}});
        CUserListBar& bar = *MakeBar({{c.nKind, 100, "", {}}});
        engine::TextPrimitive& a = *empty.GetRowArea()->GetCanvas();
        engine::TextPrimitive& b = *bar.GetRowArea()->GetCanvas();
        const i32 h = bar.GetRowArea()->GetRowHeight();
        bool bSame = true;
        for (i32 y = c.nRow * h; y < (c.nRow + 1) * h; ++y)
            for (i32 x = 0; x < 100; ++x)
                bSame = bSame && a.GetPixelColor(x, y) == b.GetPixelColor(x, y);
        EXPECT_EQ(!bSame, c.bDraws) << c.nKind << " sex " << c.nSex;
    }
    // Watching chair 1: the watched player's name.
    onlooker.nChair = 1;
    CUserListBar& empty = *MakeBar({{USERLIST_COLUMN_EMPTY, 100, "", {}}});
    CUserListBar& bar = *MakeBar({{USERLIST_COLUMN_WATCHED, 100, "", {}}});
    const i32 h = bar.GetRowArea()->GetRowHeight();
    bool bSame = true;
    for (i32 y = 2 * h; y < 3 * h; ++y)
        for (i32 x = 0; x < 100; ++x)
            bSame = bSame && empty.GetRowArea()->GetCanvas()->GetPixelColor(x, y) ==
                                 bar.GetRowArea()->GetCanvas()->GetPixelColor(x, y);
    EXPECT_FALSE(bSame);
}

TEST_F(UserListBarTest, ARightPressOpensTheMenuAtTheCursorInsideTheSidePanel)
{
    FillTable(2, 0);
    CUserListBar& bar = *MakeBar(SilverColumns());
    // The mouse calls below go through the stage and not straight to the row area, so the new bar
    // is drawn in a full pass first.
    GetStage().Invalidate();
    Pass();
    const auto [x, y] = RowPoint(bar, 1);
    MouseTo(x, y);
    PressRight(x, y);
    ReleaseRight(x, y);
    CPopupMenu& menu = *bar.GetRowArea()->GetPopupMenu();
    ASSERT_TRUE(menu.IsShown());
    EXPECT_EQ(menu.GetLeft(), x + 1);
    EXPECT_EQ(menu.GetTop(), y + 1);
    // Near the panel's bottom right corner it is pushed back inside.
    menu.Hide();
    // The menu looks the panel up by its name.
    ASSERT_EQ(bar.FindObjectByName("SubSystem"), m_pPanel);
    // The panel now spans 500 to 700 across and 200 to 400 down. A menu 166 wide opened at 561
    // would end at 727, so it is moved left to end at 700. With its height of 244 the menu is
    // taller than the panel; it is the bottom edge that is held at 400.
    m_pPanel->MoveTo(BAR_LEFT + 100, BAR_TOP + 100);
    m_pPanel->SetSize(200, 200);
    SendToRows(bar, CUserListBlock::CMD_ROW_MENU, x, y);
    EXPECT_EQ(menu.GetRight(), BAR_LEFT + 200);
    EXPECT_EQ(menu.GetBottom(), BAR_TOP + 200);
    // A menu item hides it.
    SendToRows(bar, CUserListBlock::CMD_ROW_INFO_ITEM);
    EXPECT_FALSE(menu.IsShown());
}

TEST_F(UserListBarTest, ACallGoesToTheServerAndIntoMyOwnChatExceptInRoomsWithBit8)
{
    ASSERT_TRUE(ConnectToServer());
    FillTable(2, 0);
    // The room with bit 0x8 comes first. A call sent from there would reach the server ahead of
    // the permitted one and show up in both counts below, which expect exactly one request and one
    // record. The menu closes in either room.
    for (const u32 nConfig : {0x8u, 0u})
    {
        app.SetRoomConfig(nConfig);
        CUserListBar& bar = *MakeBar(SilverColumns());
        (void)OpenMenu(bar, 1);
        SendToRows(bar, CUserListBlock::CMD_ROW_CALL);
        EXPECT_FALSE(bar.GetRowArea()->GetPopupMenu()->IsShown());
    }
    TestGameServer::Request request;
    ASSERT_TRUE(server.WaitRequest(request, CONDITION_WAIT_MS));
    EXPECT_EQ(request.nCode, REQ_CALL_PLAYER);
    ASSERT_EQ(m_calls.calls.size(), 1u);
    // The record is ten 32 bit words, handed over as plain bytes. The size is asserted before the
    // copy, so memcpy cannot read past the end of the recorded vector.
    u32 words[10] = {};
    ASSERT_EQ(m_calls.calls[0].size(), sizeof(words));
    std::memcpy(words, m_calls.calls[0].data(), sizeof(words));
    EXPECT_EQ(words[0], MY_ID);
    EXPECT_EQ(words[4], 101u);
    EXPECT_EQ(words[5], 1u);
    int nCalls = 0;
    // Counts over everything the server has received, since the wait above returns after a single
    // request.
    for (const TestGameServer::Request& other : server.GetRequests())
        nCalls += other.nCode == REQ_CALL_PLAYER ? 1 : 0;
    EXPECT_EQ(nCalls, 1);
}

TEST_F(UserListBarTest, TheLookOnToggleAsksTheServerThenKeepsTheAnswerAndWritesAnEscapedLine)
{
    ASSERT_TRUE(ConnectToServer());
    (void)app.Seat(0, MY_ID, "me");
    (void)Onlooker(0, 200, "a<b>#c", 0);
    // The item can be used only during a game, and this onlooker watches chair 0, which is mine.
    app.SetGamePlaying();
    CUserListBar& bar = *MakeBar(SilverColumns());
    CUserListBlock& rows = *bar.GetRowArea();
    CPopupMenu& menu = OpenMenu(bar, 1);
    ASSERT_TRUE(menu.GetItem(CUserListBlock::MENU_LOOKON)->IsInteractive());
    SendToRows(bar, CUserListBlock::CMD_ROW_LOOKON);
    EXPECT_TRUE(rows.IsLookOnAllowed(200));
    TestGameServer::Request request;
    ASSERT_TRUE(server.WaitRequest(request, CONDITION_WAIT_MS));
    EXPECT_EQ(request.nCode, REQ_SET_VIEW_HAND_PERMISSION);
    ASSERT_EQ(m_pPanel->lines.size(), 1u);
    // Angle brackets and the number sign belong to the chat markup, so each one in a name gets a
    // number sign in front: a<b>#c becomes a#<b#>##c. The colour tag at the start is markup itself
    // and stays as it is.
    EXPECT_EQ(m_pPanel->lines[0], " <c=2906200>me允许a#<b#>##c看牌 \r\n");

    (void)OpenMenu(bar, 1);
    // The caption is chosen when the menu opens, so the menu is opened again to see it follow the
    // permission that now exists.
    EXPECT_EQ(menu.GetItem(CUserListBlock::MENU_LOOKON)->GetCaption(), "禁止旁观看牌");
    SendToRows(bar, CUserListBlock::CMD_ROW_LOOKON);
    EXPECT_FALSE(rows.IsLookOnAllowed(200));
    ASSERT_EQ(m_pPanel->lines.size(), 2u);
    EXPECT_EQ(m_pPanel->lines[1], " <c=2906200>me禁止a#<b#>##c看牌 \r\n");

    // Works without opening the menu, because the row is still selected. Clearing the permissions
    // must then undo this one while the list keeps its seven rows.
    SendToRows(bar, CUserListBlock::CMD_ROW_LOOKON);
    ASSERT_TRUE(rows.IsLookOnAllowed(200));
    app.ClearLookOnPermissions();
    EXPECT_FALSE(rows.IsLookOnAllowed(200));
    EXPECT_EQ(rows.GetRowCount(), 7);
}

TEST_F(UserListBarTest, ARefusedPermissionRequestChangesNothing)
{
    // Stand-alone: the request cannot go out.
    (void)app.Seat(0, MY_ID, "me");
    (void)Onlooker(0, 200, "look", 0);
    // Everything else the command needs is in place, a game and an onlooker watching me, so the
    // missing connection is the one thing that stops it. Neither the permission nor the chat line
    // may appear when the request has not gone out.
    app.SetGamePlaying();
    CUserListBar& bar = *MakeBar(SilverColumns());
    (void)OpenMenu(bar, 1);
    SendToRows(bar, CUserListBlock::CMD_ROW_LOOKON);
    EXPECT_FALSE(bar.GetRowArea()->IsLookOnAllowed(200));
    EXPECT_TRUE(m_pPanel->lines.empty());
}

TEST_F(UserListBarTest, PlayersSeatedByTheServerAppearAfterTheApplicationsRefresh)
{
    ASSERT_TRUE(ConnectToServer());
    (void)app.Seat(0, MY_ID, "me");
    CUserListBar& bar = *MakeBar(SilverColumns());
    for (const u32 nChair : {1u, 3u})
    {
        TablePlayerRecord record;
        record.nUserId = 300 + nChair;
        record.nChair = nChair;
        record.nSilver = 800;
        SetTextField(record.szNickname, "坐下" + std::to_string(nChair));
        server.SendPlayerSeated(record);
        MessageQueueTarget::Delivery delivery;
        ASSERT_TRUE(owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
        // The test does by hand what the owner of the message queue would do: it takes each
        // delivery and passes its code and bytes to the handler, which has to store the player in
        // the application's records before the refresh reads them. The bytes belong to the
        // delivery, so it must live through the call.
        ASSERT_TRUE(m_calls.OnNotify(delivery.pRecord->head.nCode,
                                     {delivery.pRecord->pData.get(), delivery.pRecord->nLength}));
    }
    app.RefreshUserList();
    CUserListBlock& rows = *bar.GetRowArea();
    ASSERT_EQ(rows.GetRowCount(), 7);
    // Rows close up over empty chairs: chairs 0, 1 and 3 are taken, so the player in chair 3 is in
    // row 2, and four empty rows bring the list to seven.
    EXPECT_EQ(rows.GetRowUserId(1), 301);
    EXPECT_EQ(rows.GetRowName(2), "坐下3");
    EXPECT_EQ(rows.GetRowSilver(2), 800);
}

TEST_F(UserListBarTest, CopyingTheNamePutsItOnTheClipboardAsGbk)
{
    (void)app.Seat(0, MY_ID, "me");
    (void)app.Seat(1, 101, "老王ab");
    CUserListBar& bar = *MakeBar(SilverColumns());
    // Nothing selected: nothing copied.
    ASSERT_TRUE(host::SetClipboardText("before"));
    SendToRows(bar, CUserListBlock::CMD_ROW_COPY_NAME);
    EXPECT_EQ(host::GetClipboardText(), "before");
    (void)OpenMenu(bar, 1);
    SendToRows(bar, CUserListBlock::CMD_ROW_COPY_NAME);
    // The two Chinese characters become two bytes each in GBK, and ASCII letters stay single
    // bytes. The letters a and b are written as escapes too, because as plain characters they
    // would be read as further hex digits of the escape before them.
    EXPECT_EQ(host::GetClipboardText(), "\xC0\xCF\xCD\xF5\x61\x62");
    EXPECT_FALSE(bar.GetRowArea()->GetPopupMenu()->IsShown());
}

} // namespace
} // namespace frame::test
