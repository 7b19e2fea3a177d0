/*
 * Runs the advert bar on the fixture's stage and checks its score history table, its two tabs, the
 * timed return from the scores to the advert, and where its links go. A test first sets the seats,
 * settings and flags it needs, then makes the bar and drives it by method calls, mouse input or
 * elapsed time. Results are read from the table's canvas, the web view's rectangle and visibility,
 * and the calls that reach a fake browser. The sizes given to the stage in the set-up are the ones
 * the expected coordinates are worked out from.
 */
#include "frame_ui/panel/AdvertBar.h"

#include "engine/core/ResourceRecord.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/FrameProperties.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/panel/UserListScrollBar.h"
#include "frame_ui/web/PlaceholderWebView.h"
#include "host/Messages.h"
#include "host/Profile.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/RecordFields.h"
#include "tests/support/FakeBrowser.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/stage/HistoryCells.h"
#include "tests/support/stage/StageFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace frame::test
{
namespace
{

constexpr i32 BAR_LEFT = 500;
constexpr i32 BAR_TOP = 100;
constexpr i32 BAR_WIDTH = 250;
constexpr i32 BAR_HEIGHT = 200;
// These go to the stage as properties in SetUp and also serve in the expected coordinates, so both
// sides change together. The 110 added to many x positions is where the total column starts.
constexpr i32 TITLE = 22;
constexpr i32 ROW = 26;
constexpr i32 COLUMN = 70;

class AdvertBarTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
        engine::EngineObject& stage = GetStage();
        // Set before a test makes a bar, because MakeBar lays the bar out at once. The 28 is the
        // height of the tabs, and the browser rectangle begins right below them.
        stage.SetIntProperty(PROP_LIST_HEADER_HEIGHT, 28);
        stage.SetIntProperty(PROP_LIST_FOOTER_HEIGHT, TITLE);
        stage.SetIntProperty(PROP_LIST_ROW_HEIGHT, ROW);
        stage.SetIntProperty(PROP_HISTORY_SCROLL_STEP, COLUMN);
        stage.SetIntProperty(PROP_HSCROLL_HEIGHT, 17);
        // The same id is seated as "me" in the tests and comes back as uid=501 in the signed
        // links.
        app.GetCommandLineFields().nUserId = 501;
    }

    // A failed ASSERT here leaves only this helper: the test is marked as failed but its body runs
    // on. Settings are written before MakeBar, so the new bar starts with them.
    void SetSetting(const char* pKey, int nValue)
    {
        ASSERT_TRUE(host::WriteProfileString("GAMESET", pKey, std::to_string(nValue), app.GetGameIniPath()));
    }

    CAdvertBar& MakeBar()
    {
        // A second call in one test points m_pBar at the newer bar, and the helpers below then
        // look at that one.
        m_pBar = AddScreen(std::make_unique<CAdvertBar>());
        m_pBar->SetSize(BAR_WIDTH, BAR_HEIGHT);
        // MoveTo takes the centre, so half the size is added: (625, 200) puts the upper left
        // corner at (500, 100).
        m_pBar->MoveTo(BAR_LEFT + BAR_WIDTH / 2.0, BAR_TOP + BAR_HEIGHT / 2.0);
        m_pBar->Layout();
        return *m_pBar;
    }

    // Whether the table's canvas shows the text centred on the point, as a canvas of the same
    // background draws it, within the cell around the point.
    [[nodiscard]] bool CellShows(i32 cx, i32 cy, const std::string& text, u32 nPen)
    {
        return HistoryCellShows(GetStage(), *m_pBar->GetHistoryTable(), app.GetAdvBkColor(),
                                {cx, cy, text, nPen, 400});
    }

    // Runs the link commands the browser posted to its handle, as the UI loop does.
    [[nodiscard]] i32 ScrollOffset() const
    {
        // The distance by which the table's left edge lies left of the bar's. It is 0 when the
        // newest games are in view and 100 when the table has moved 100 pixels to the left.
        return static_cast<i32>(m_pBar->GetLeft() - m_pBar->GetHistoryTable()->GetLeft());
    }

    // Not owned, as the bar was handed to AddScreen. It is null until MakeBar has run, which must
    // come before CellShows or ScrollOffset.
    CAdvertBar* m_pBar = nullptr;
};

TEST_F(AdvertBarTest, TheTableHasATotalColumnAndAtMostThirtyGamesNewestFirst)
{
    // Chair 1 stays empty on purpose, to show that the rows follow the taken chairs and not the
    // chair numbers.
    app.Seat(0, 501, "me");
    app.Seat(2, 503, "third");
    RoundHistory& history = app.GetRoundHistoryRecord();
    history.nTotals[0] = 1234;
    history.nTotals[2] = -56;
    // Each score is 100 plus its slot, so a number found on the canvas tells which slot it was
    // drawn from.
    for (u32 nSlot = 0; nSlot < ROUND_HISTORY_GAMES; ++nSlot)
        history.nScores[2][nSlot] = static_cast<i32>(100 + nSlot);

    struct Case
    {
        u32 nGames;
        i32 nWidth;
    };
    // The width is 110 plus one column for the total and one for each game, but at least the bar's
    // 250. No games would need only 180 and so get 250, and two need 110 + 3 * 70 = 320. From 30
    // games on, the width stays at 31 columns.
    const Case cases[] = {{0, 250}, {1, 250}, {2, 320}, {31, 31 * COLUMN + 110}, {45, 31 * COLUMN + 110}};
    CAdvertBar& bar = MakeBar();
    const u32 nText = app.GetAdvTextColor();
    const u32 nHeader = app.GetAdvHeaderColor();
    for (const Case& c : cases)
    {
        history.nGameCount = c.nGames;
        // The one bar is laid out again for each count, so the table has to shrink and grow with
        // it.
        bar.LayoutHistory();
        const engine::TextPrimitive& table = *bar.GetHistoryTable();
        EXPECT_EQ(table.GetCanvasWidth(), c.nWidth) << c.nGames;
        EXPECT_EQ(table.GetCanvasHeight(), 4 * ROW + TITLE) << c.nGames;
        EXPECT_EQ(table.GetWidth(), c.nWidth) << c.nGames;
    }
    // 45 games: the leftmost game column is game 45 (slot 14), the rightmost game 16 (slot 15).
    const i32 nRow1 = TITLE + ROW / 2 + ROW; // the second taken chair's row: no gap for chair 1
    // The scores lie in a ring of 30 in which game n uses slot (n - 1) % 30. Game 45 is in slot 14
    // and shows 114, and game 16 is in slot 15 and shows 115.
    EXPECT_TRUE(CellShows(110 + COLUMN + COLUMN / 2, nRow1, "114", nText));
    EXPECT_TRUE(CellShows(110 + 30 * COLUMN + COLUMN / 2, nRow1, "115", nText));
    // The total column stands before the games, and its value comes from nTotals instead of being
    // added up from the slots.
    EXPECT_TRUE(CellShows(110 + COLUMN / 2, nRow1, "-56", nText));
    EXPECT_TRUE(CellShows(110 + COLUMN + COLUMN / 2, ROW / 2 - 1, "第45局", nHeader));

    // 31 games: "第31局" leftmost, from slot 0.
    history.nGameCount = 31;
    // Game 31 is the first to reuse a slot, 30 % 30 = 0, so the newest column shows 100.
    bar.LayoutHistory();
    EXPECT_TRUE(CellShows(110 + COLUMN + COLUMN / 2, ROW / 2 - 1, "第31局", nHeader));
    EXPECT_TRUE(CellShows(110 + COLUMN + COLUMN / 2, nRow1, "100", nText));

    // One game: its title centred at (215, 12), the total beside it.
    history.nGameCount = 1;
    bar.LayoutHistory();
    // 215 is 110 + 70 + 35, the middle of the first game column after the total.
    EXPECT_TRUE(CellShows(215, 12, "第1局", nHeader));
    EXPECT_TRUE(CellShows(110 + COLUMN / 2, TITLE + ROW / 2, "1234", nText));
    EXPECT_FALSE(CellShows(110 + COLUMN / 2, TITLE + ROW / 2 + 2 * ROW, "0", nText)); // rows 2, 3 empty
}

TEST_F(AdvertBarTest, ScrollingStepsAColumnSnappingAtAHundred)
{
    CAdvertBar& bar = MakeBar();
    engine::TextPrimitive& table = *bar.GetHistoryTable();
    const double fY = table.GetY();
    struct Case
    {
        i32 nFrom;
        bool bRight;
        i32 nTo;
    };
    // A step is 70 pixels. To the right, 0 would reach 70 and is raised to 100, while 200 would
    // reach 270 and stops at 500 - 250 = 250. To the left, 169 would reach 99, which is below 100
    // and becomes 0, while 170 reaches exactly 100 and stays there.
    const Case cases[] = {{0, true, 100},  {100, true, 170},  {200, true, 250}, {240, true, 250},
                          {169, false, 0}, {170, false, 100}, {150, false, 0},  {250, false, 180}};
    for (const Case& c : cases)
    {
        table.Resize(500, table.GetHeight()); // a table 500 wide under a bar 250 wide
        // The table is 500 wide, so adding half of it, 250, turns the wanted left edge into the
        // centre that MoveTo takes.
        table.MoveTo(bar.GetLeft() - c.nFrom + 250, fY);
        if (c.bRight)
            bar.ScrollHistoryRight();
        else
            bar.ScrollHistoryLeft();
        EXPECT_EQ(ScrollOffset(), c.nTo) << c.nFrom << (c.bRight ? " right" : " left");
        // The scroll bar has to report the same offset as the table, snapped and limited alike.
        EXPECT_EQ(bar.GetScrollBar()->GetPos(), c.nTo);
    }
    // A redraw goes back to the newest games.
    bar.LayoutHistory();
    EXPECT_EQ(ScrollOffset(), 0);
}

TEST_F(AdvertBarTest, TabsTheBrowserRectangleAndThePlaceholder)
{
    ExpectMissingResource("ScrollBar_HorzBack");
    CAdvertBar& bar = MakeBar();
    ASSERT_NE(bar.GetScoreTab(), nullptr);
    IWebView* pView = bar.GetBrowser().GetView();
    ASSERT_NE(pView, nullptr);
    // Four rows of 26 under a title of 22, and the scroll bar's 17.
    const host::HostRect expected{BAR_LEFT, BAR_TOP + 28, BAR_LEFT + BAR_WIDTH, BAR_TOP + 28 + 143};
    const host::HostRect rect = pView->GetRect();
    // Comparing the sides as vectors makes a failure print all four numbers at once.
    EXPECT_EQ((std::vector<i32>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<i32>{expected.left, expected.top, expected.right, expected.bottom}));
    EXPECT_EQ(bar.GetAdvertTab()->GetLeft(), BAR_LEFT);
    EXPECT_EQ(bar.GetAdvertTab()->GetBottom(), BAR_TOP + 28);
    // The score tab starts one pixel after the advert tab's right edge.
    EXPECT_EQ(bar.GetScoreTab()->GetLeft(), static_cast<i32>(BAR_LEFT + bar.GetAdvertTab()->GetWidth() + 1));
    EXPECT_EQ(bar.IsScoreTabShown(), 1);
    EXPECT_FALSE(pView->IsShown());
    EXPECT_EQ(bar.IsAdvertShown(), 0);

    // The cursor entering the advert tab selects it: the placeholder is drawn over the rectangle.
    MouseTo(static_cast<i32>(bar.GetAdvertTab()->GetX()), static_cast<i32>(bar.GetAdvertTab()->GetY()));
    Pass();
    EXPECT_EQ(bar.IsScoreTabShown(), 0);
    EXPECT_EQ(bar.IsAdvertShown(), 1);
    EXPECT_TRUE(pView->IsShown());
    EXPECT_FALSE(bar.GetHistoryTable()->IsShown());
    const auto* pPlaceholder = dynamic_cast<CPlaceholderWebView*>(pView);
    ASSERT_NE(pPlaceholder, nullptr);
    // The placeholder paints into a canvas of its own, so a point (x, y) on it must turn up on the
    // screen at the rectangle's corner plus (x, y). Three points along a diagonal are compared.
    const engine::TextPrimitive& canvas = *pPlaceholder->GetCanvas();
    for (const auto& [x, y] : {std::pair{60, 40}, std::pair{125, 70}, std::pair{190, 100}})
        EXPECT_TRUE(engine::test::IsNear(PresentedPixel(BAR_LEFT + x, BAR_TOP + 28 + y),
                                         CanvasColor(canvas.GetPixelColor(x, y))))
            << x << "," << y;

    // The stage hides it around its layout and shows it again.
    bar.HideBrowser();
    EXPECT_FALSE(pView->IsShown());
    bar.ShowBrowser();
    EXPECT_TRUE(pView->IsShown());
    // With the score tab selected, ShowBrowser must leave the view hidden. Otherwise the page
    // would cover the history table.
    bar.SelectScoreTab();
    bar.ShowBrowser();
    EXPECT_FALSE(pView->IsShown());
}

TEST_F(AdvertBarTest, TheScoreTabReturnsToTheAdvertASetNumberOfTimes)
{
    // One second is the shortest wait in whole seconds, and the 1100 ms below go just past it.
    SetSetting("AdvertACSencond", 1);
    CAdvertBar& bar = MakeBar();
    EXPECT_EQ(bar.GetSeconds(), 1);
    // The cursor is parked away from the bar, since one resting on the table keeps the scores
    // open.
    MouseTo(10, 10);
    const auto waitSeconds = [&](u32 nMs) { RunUntil(Now() + nMs); };
    // Made in the score tab, it returns; so do the player's next two openings; the third stays.
    for (int nOpening = 0; nOpening < 4; ++nOpening)
    {
        // Round 0 uses the score tab the bar was made in, and rounds 1 to 3 open it again. The
        // first three fall back to the advert. By the last the returns are used up and the scores
        // stay.
        if (nOpening > 0)
            bar.SelectScoreTab();
        EXPECT_EQ(bar.IsScoreTabShown(), 1);
        waitSeconds(1100);
        EXPECT_EQ(bar.IsScoreTabShown(), nOpening < 3 ? 0 : 1) << nOpening;
    }
    EXPECT_EQ(bar.GetRemainingReturns(), 0);
}

TEST_F(AdvertBarTest, ARestingCursorKeepsTheScoresAndAPressOnTheTableStopsTheReturns)
{
    SetSetting("AdvertACSencond", 1);
    CAdvertBar& bar = MakeBar();
    const engine::TextPrimitive& table = *bar.GetHistoryTable();
    // A point inside the table, 20 pixels in and 40 down, so that the cursor rests on the scores
    // when the delay ends.
    MouseTo(static_cast<i32>(table.GetLeft()) + 20, static_cast<i32>(table.GetTop()) + 40);
    RunUntil(Now() + 1100);
    EXPECT_EQ(bar.IsScoreTabShown(), 1);
    EXPECT_EQ(bar.GetRemainingReturns(), 2); // armed again without using a return
    // Once the cursor has left, the delay that was armed again runs out and the advert comes back.
    MouseTo(10, 10);
    RunUntil(Now() + 1100);
    EXPECT_EQ(bar.IsScoreTabShown(), 0);

    bar.SelectScoreTab();
    MouseTo(static_cast<i32>(table.GetLeft()) + 20, static_cast<i32>(table.GetTop()) + 40);
    // A press on the table drops the remaining returns to 0 but leaves a running delay alone, so
    // one more return still follows.
    Press(static_cast<i32>(table.GetLeft()) + 20, static_cast<i32>(table.GetTop()) + 40);
    Release(static_cast<i32>(table.GetLeft()) + 20, static_cast<i32>(table.GetTop()) + 40);
    EXPECT_EQ(bar.GetRemainingReturns(), 0);
    MouseTo(10, 10);
    RunUntil(Now() + 1100);
    EXPECT_EQ(bar.IsScoreTabShown(), 0); // the delay already armed still ran
    // With no returns left, opening the scores arms no new delay and they stay open.
    bar.SelectScoreTab();
    RunUntil(Now() + 1100);
    EXPECT_EQ(bar.IsScoreTabShown(), 1);
}

TEST_F(AdvertBarTest, NoAutomaticReturnWithACountOfZero)
{
    SetSetting("AdvertACSencond", 1);
    // The count is 0 from the start, so even the first return, which a bar made in the score tab
    // would otherwise get, does not happen.
    SetSetting("AdvertACMaxCount", 0);
    CAdvertBar& bar = MakeBar();
    MouseTo(10, 10);
    RunUntil(Now() + 1500);
    EXPECT_EQ(bar.IsScoreTabShown(), 1);
}

// The host list is in place before the stage makes the side panel's advert bar.
class AdvertStartTest : public AdvertBarTest
{
protected:
    void SetUp() override
    {
        AllowHosts({"example.cn"});
        AdvertBarTest::SetUp();
    }
};

TEST_F(AdvertStartTest, TheStartOfTheGameLoadsTheSidePanelsAdvertPage)
{
    app.SetStandAloneFlag(engine::Toggle::Off);
    // The room's web host becomes the host of the advert address, and it passes because example.cn
    // is in the host list.
    SetTextField(app.GetRoomRecord().szWebHost, "www.example.cn");
    const FakeBrowser browser;
    ASSERT_NE(GetStage().FindObjectByName(FRAME_NAME_ADVERT_BAR), nullptr);
    GetStage().NavigateAdvert();
    // The opener is reached through posted work, so that has to run before the wait for the call.
    RunPosted();
    ASSERT_TRUE(browser.WaitForCalls(1));
    const auto calls = browser.GetArgumentLists();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].size(), 1u);
    // rfind with position 0 matches only at the start, which makes this a prefix test. What
    // follows the path is left open.
    EXPECT_EQ(calls[0][0].rfind("http://www.example.cn/advert/window/", 0), 0u) << calls[0][0];
}

TEST_F(AdvertBarTest, ASeatedPlayerInAConfigEightRoomGetsOnlyTheAdvertTab)
{
    // Set before the bar is made, because the choice of tabs is made for the bar as it is built.
    // Code that uses the score tab, the table or the scroll bar must allow for null in such a
    // room.
    app.SetRoomConfig(0x8);
    CAdvertBar& bar = MakeBar();
    EXPECT_EQ(bar.GetScoreTab(), nullptr);
    EXPECT_EQ(bar.GetHistoryTable(), nullptr);
    EXPECT_EQ(bar.GetScrollBar(), nullptr);
    // A click on the only tab changes nothing, and the browser view stays hidden.
    ClickCentre(*bar.GetAdvertTab());
    EXPECT_EQ(bar.IsScoreTabShown(), 0);
    EXPECT_FALSE(bar.GetBrowser().GetView()->IsShown());

    // An onlooker there gets both tabs.
    app.GetCommandLineFields().nLookOn = 1;
    CAdvertBar& second = MakeBar();
    EXPECT_NE(second.GetScoreTab(), nullptr);
}

TEST_F(AdvertBarTest, WithoutABrowserWindowLinksReachTheDesktopsOpener)
{
    AllowHosts({"example.cn"});
    app.SetStandAloneFlag(engine::Toggle::Off);
    // The sign is added to the links after the user id, as "sign=s7".
    app.webSign = "s7";
    const FakeBrowser browser;
    CAdvertBar& bar = MakeBar();
    bar.Navigate("kvynew://www.example.cn/a");
    bar.Navigate("kvyold://www.example.cn/b");
    bar.Navigate("http://evil.test/c");                             // refused by the filter
    bar.Navigate("http://www.example.cn/" + std::string(240, 'p')); // 262 bytes: refused
    RunPosted();
    ASSERT_TRUE(browser.WaitForCalls(2));
    auto calls = browser.GetArgumentLists();
    // Each link starts its own opener call and the two may arrive in either order, so they are
    // sorted before the comparison.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"http://www.example.cn/a?uid=501&sign=s7"},
                                                            {"http://www.example.cn/b?uid=501&sign=s7"}}));

    // The page's links cannot be clicked and reloading does nothing without a page.
    bar.ClickPageLink("刷新排名");
    bar.RefreshBrowser();
    RunPosted();
    // Still the two calls from before: neither the link text nor the refresh started the opener.
    EXPECT_EQ(browser.GetArgumentLists().size(), 2u);
}

TEST_F(AdvertBarTest, ARefreshAfterAGameRedrawsTheTable)
{
    app.Seat(0, 501, "me");
    CAdvertBar& bar = MakeBar();
    app.GetRoundHistoryRecord().nGameCount = 2;
    // The count was changed after the bar's layout with no games, when the table was 250 wide.
    // Only a new layout caused by this event can make it 3 * 70 + 110 = 320.
    bar.SendEvent(engine::MakeEngineEvent(bar.GetId(), CAdvertBar::CMD_ADVERT_REFRESH_SCORES));
    EXPECT_EQ(bar.GetHistoryTable()->GetCanvasWidth(), 3 * COLUMN + 110);
}

TEST_F(AdvertBarTest, TheColumnMarksKeepTheirSizeSoTheGridAndTheBackgroundShowUnderTheTitles)
{
    app.GetRoundHistoryRecord().nGameCount = 2;
    const engine::TextPrimitive& table = *MakeBar().GetHistoryTable();
    // The mark's own width is needed to pick a point just to the right of it.
    const engine::ResourceRecord mark = GetRoot().FindResource("jf_line", 0);
    ASSERT_GT(mark.width, 0);
    // Pen colours stay in the canvas as they are given.
    const u32 nGrid = app.GetAdvGridColor();
    const u32 nBack = app.GetAdvBkColor();
    // The left edges of the total column and of the two games: 110, 180 and 250. Each is checked
    // in the middle of the first row and on the canvas's last line.
    for (const i32 x : {110, 110 + COLUMN, 110 + 2 * COLUMN})
    {
        EXPECT_EQ(table.GetPixelColor(x, TITLE + ROW / 2), nGrid) << x;
        EXPECT_EQ(table.GetPixelColor(x, 4 * ROW + TITLE - 1), nGrid) << x;
    }
    // Both points lie between the lines, one just past the first mark and one near the lower right
    // corner. A mark stretched over its column would cover the background there.
    EXPECT_EQ(table.GetPixelColor(110 + mark.width + 5, TITLE + 3), nBack);
    EXPECT_EQ(table.GetPixelColor(110 + 3 * COLUMN - 5, 4 * ROW + TITLE - 3), nBack);
}

} // namespace
} // namespace frame::test
