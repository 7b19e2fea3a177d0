/*
 * Checks the arithmetic and the events of a scroll bar by driving it on a test stage. Most checks
 * give the bar a position, page and total, hand it a command together with a mouse state, and then
 * compare the thumb's place with what the owner received. The owner is an object on the same stage
 * whose id goes into the bar at creation, and it sorts incoming events into position reports and
 * other codes. Its lists grow through a test, so checks that count reports clear them first or
 * start from a fresh fixture.
 */
#include "frame_ui/panel/UserListScrollBar.h"

#include "engine/core/InputState.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "tests/support/stage/StageFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace frame::test
{
namespace
{

using Orientation = engine::ScrollBar::Orientation;

// Keeps every position report with the three doubles it pointed to.
class ScrollOwner : public engine::EngineObject
{
public:
    // p2 is kept beside the values because it tells which kind of bar sent the report.
    struct Report
    {
        double pos, page, total;
        uintptr_t p2;
    };

    int OnEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode == engine::EV_SCROLL_CHANGED)
        {
            // p1 carries the address of three doubles in the order position, page, total. They are
            // copied at once, so a report stays readable whatever the sender does with them later.
            const auto* pValues = reinterpret_cast<const double*>(event.p1);
            reports.push_back({pValues[0], pValues[1], pValues[2], event.p2});
        }
        else
        {
            // Whatever is not a position report lands here by code alone, so comparing the whole
            // list also shows that no other event came.
            codes.push_back(event.nCode);
        }
        return 1;
    }

    std::vector<Report> reports;
    std::vector<u32> codes;
};

class UserListScrollBarTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
        // The stage takes the ownership; the plain pointer serves to read the lists and to give
        // the bars an id.
        m_pOwner = AddScreen(std::make_unique<ScrollOwner>());
    }

    // A bar of 16 x 200 (vertical) or 200 x 16 with its centre at (300, 300).
    CUserListScrollBar* MakeBar(Orientation orientation)
    {
        auto* pBar = AddScreen(std::make_unique<CUserListScrollBar>());
        const bool bVertical = orientation == Orientation::Vertical;
        // The owner's id makes the bar's events arrive at m_pOwner, so the owner has to be on the
        // screen before a bar is made.
        pBar->Create(m_pOwner->GetId(), bVertical ? 16 : 200, bVertical ? 200 : 16, orientation, 0);
        pBar->MoveTo(300, 300);
        return pBar;
    }

    // The thumb's centre from the track's start.
    static double ThumbCentre(CUserListScrollBar& bar)
    {
        // Measured from the track and not from the screen, so the same expected numbers hold for
        // both orientations.
        return bar.IsVertical() ? bar.GetThumb()->GetY() - bar.GetTrack()->GetTop()
                                : bar.GetThumb()->GetX() - bar.GetTrack()->GetLeft();
    }

    // Gives the command straight to the bar without the mouse, so it needs neither a shown bar nor
    // a pass. The address of the input travels in p2, and the effects can be checked as soon as
    // the call returns.
    void Send(CUserListScrollBar& bar, u32 nCode, const engine::InputState& input)
    {
        bar.SendEvent(engine::MakeEngineEvent(bar.GetId(), nCode, 0, reinterpret_cast<uintptr_t>(&input)));
    }

    ScrollOwner* m_pOwner = nullptr;
};

TEST_F(UserListScrollBarTest, TheThumbTakesThePageShareOfTheTrackAndMovesWithThePosition)
{
    for (Orientation orientation : {Orientation::Vertical, Orientation::Horizontal})
    {
        CUserListScrollBar& bar = *MakeBar(orientation);
        bar.SetScrollInfo(150, 100, 400, -1);
        // A page of 100 in 400 takes a quarter of the 200 pixels, so 50. That leaves 150 pixels
        // for 300 positions: position 150 puts the thumb's start at 75 and its centre at 100.
        EXPECT_EQ(bar.GetThumbLength(), 50);
        EXPECT_EQ(ThumbCentre(bar), 100);
        // Position 0 keeps one pixel off the start.
        bar.SetScrollInfo(0, 100, 400, -1);
        // The start at 1 plus half the length of 50 gives 26.
        EXPECT_EQ(ThumbCentre(bar), 26);
        bar.SetScrollInfo(300, 100, 400, -1);
        // The largest position is 400 - 100 = 300, which uses the whole room: 150 + 25 = 175.
        EXPECT_EQ(ThumbCentre(bar), 175);
        // Never shorter than the minimum.
        bar.SetScrollInfo(0, 10, 4000, -1);
        // The plain share would be 200 * 10 / 4000 = 0.5 pixels, so the minimum of 15 applies. The
        // largest position still comes from the values alone: 4000 - 10.
        EXPECT_EQ(bar.GetThumbLength(), 15);
        EXPECT_EQ(bar.GetMaxPos(), 3990);
    }
}

TEST_F(UserListScrollBarTest, WhenTheContentFitsTheThumbFillsTheTrackFromItsStartAndDragsChangeNothing)
{
    // One total equal to the page and one below it, since total less page is 0 in the first case
    // and -40 in the second.
    for (const double fTotal : {100.0, 60.0})
    {
        CUserListScrollBar& bar = *MakeBar(Orientation::Vertical);
        bar.SetScrollInfo(0, 100, fTotal, -1);
        EXPECT_EQ(bar.GetThumbLength(), 200) << fTotal;
        EXPECT_EQ(bar.GetThumb()->GetTop(), bar.GetTrack()->GetTop());
        EXPECT_LE(bar.GetMaxPos(), 0);

        engine::InputState input;
        input.mouseX = 300;
        input.mouseY = 300;
        input.dy = 40;
        // With no room left beside the thumb there is nothing to divide the 40 pixels by, so the
        // position has to stay 0.
        Send(bar, engine::ScrollBar::CMD_BAR_DRAG, input);
        EXPECT_EQ(bar.GetPos(), 0);
        EXPECT_EQ(bar.GetThumb()->GetTop(), bar.GetTrack()->GetTop());
        // A press on the track stays at the start and says so.
        m_pOwner->reports.clear();
        Send(bar, engine::ScrollBar::CMD_BAR_TRACK_PRESS, input);
        ASSERT_EQ(m_pOwner->reports.size(), 1u);
        EXPECT_EQ(m_pOwner->reports[0].pos, 0.0);
    }
}

TEST_F(UserListScrollBarTest, APressOnTheTrackJumpsToThePointAndStopsAtTheLargestPosition)
{
    CUserListScrollBar& bar = *MakeBar(Orientation::Vertical);
    bar.SetScrollInfo(0, 200, 1000, -1);
    engine::InputState input;
    input.mouseX = 300;
    struct Case
    {
        i32 nOffset;
        double fPos;
    };
    // The point's share of the track is taken of the total: 100 of 200 pixels gives 500 of 1000.
    // At 190 it would be 950, which is cut to 1000 - 200 = 800.
    for (const Case& c : {Case{100, 500}, Case{190, 800}, Case{0, 0}})
    {
        input.mouseY = static_cast<i32>(bar.GetTrack()->GetTop()) + c.nOffset;
        m_pOwner->reports.clear();
        Send(bar, engine::ScrollBar::CMD_BAR_TRACK_PRESS, input);
        ASSERT_EQ(m_pOwner->reports.size(), 1u);
        EXPECT_EQ(m_pOwner->reports[0].pos, c.fPos) << c.nOffset;
        EXPECT_EQ(m_pOwner->reports[0].page, 200);
        EXPECT_EQ(m_pOwner->reports[0].total, 1000);
        // The report carries doubles, while GetPos gives a whole number.
        EXPECT_EQ(bar.GetPos(), static_cast<i32>(c.fPos));
    }
}

TEST_F(UserListScrollBarTest, ADragMovesByThePixelsAndIsIgnoredOutsideTheTrack)
{
    CUserListScrollBar& bar = *MakeBar(Orientation::Horizontal);
    bar.SetScrollInfo(0, 100, 400, -1);
    engine::InputState input;
    input.mouseY = 300;
    input.mouseX = 300;
    input.dx = 30;
    // The thumb's left edge 1 + 30 over a room of 150 for 300 positions.
    Send(bar, engine::ScrollBar::CMD_BAR_DRAG, input);
    ASSERT_EQ(m_pOwner->reports.size(), 1u);
    EXPECT_DOUBLE_EQ(m_pOwner->reports[0].pos, 62.0);
    // One pixel past the end of the track the drag is dropped, so the count below stays at the one
    // report from before.
    input.mouseX = static_cast<i32>(bar.GetTrack()->GetRight()) + 1;
    Send(bar, engine::ScrollBar::CMD_BAR_DRAG, input);
    EXPECT_EQ(m_pOwner->reports.size(), 1u);
}

TEST_F(UserListScrollBarTest, TheReportSaysWhichBarItComesFrom)
{
    for (const auto& [orientation, p2] : std::vector<std::pair<Orientation, uintptr_t>>{
             {Orientation::Vertical, 1}, {Orientation::Horizontal, 0}})
    {
        m_pOwner->reports.clear();
        CUserListScrollBar& bar = *MakeBar(orientation);
        bar.SetScrollInfo(7.5, 100, 400, -1);
        bar.SendScrollEvent();
        ASSERT_EQ(m_pOwner->reports.size(), 1u);
        EXPECT_EQ(m_pOwner->reports[0].p2, p2);
        EXPECT_EQ(m_pOwner->reports[0].pos, 7.5);
        // The fraction survives in the report and is cut off only in GetPos.
        EXPECT_EQ(bar.GetPos(), 7);
    }
}

TEST_F(UserListScrollBarTest, ButtonsLieBeyondTheTrackAndOnlyTheirOrientationsAreMade)
{
    CUserListScrollBar& vertical = *MakeBar(Orientation::Vertical);
    // A bar ignores the buttons of the other orientation, which leaves both button pointers null.
    vertical.CreateLeftButton(vertical.FindResource("ScrollBar_HorzLeftBtn", 0));
    vertical.CreateRightButton(vertical.FindResource("ScrollBar_HorzRightBtn", 0));
    EXPECT_EQ(vertical.GetFirstButton(), nullptr);
    EXPECT_EQ(vertical.GetSecondButton(), nullptr);
    vertical.CreateUpButton(vertical.FindResource("ScrollBar_VertUpBtn", 0));
    vertical.CreateDownButton(vertical.FindResource("ScrollBar_VertDownBtn", 0));
    ASSERT_NE(vertical.GetFirstButton(), nullptr);
    ASSERT_NE(vertical.GetSecondButton(), nullptr);
    // The size is the same as before, but the buttons now exist, so the layout counts them: 200
    // less 32 for the two leaves a track of 168.
    vertical.Resize(16, 200);
    vertical.SetScrollInfo(0, 100, 400, -1);
    EXPECT_EQ(vertical.GetTrack()->GetHeight(), 168);
    EXPECT_EQ(vertical.GetTotalLength(), 200);
    EXPECT_EQ(vertical.GetFirstButton()->GetBottom(), vertical.GetTrack()->GetTop());
    EXPECT_EQ(vertical.GetSecondButton()->GetTop(), vertical.GetTrack()->GetBottom());

    CUserListScrollBar& horizontal = *MakeBar(Orientation::Horizontal);
    horizontal.CreateUpButton(horizontal.FindResource("ScrollBar_VertUpBtn", 0));
    EXPECT_EQ(horizontal.GetFirstButton(), nullptr);
    horizontal.CreateLeftButton(horizontal.FindResource("ScrollBar_HorzLeftBtn", 0));
    horizontal.CreateRightButton(horizontal.FindResource("ScrollBar_HorzRightBtn", 0));
    horizontal.Resize(200, 16);
    EXPECT_EQ(horizontal.GetTrack()->GetWidth(), 168);
    // Too short to leave a track: nothing changes.
    horizontal.Resize(30, 16);
    // The two buttons alone need 32 of the 30 pixels, so the earlier track of 168 stays.
    EXPECT_EQ(horizontal.GetTrack()->GetWidth(), 168);
}

TEST_F(UserListScrollBarTest, AClickedButtonTellsTheOwnerAndLeavesThePosition)
{
    CUserListScrollBar& bar = *MakeBar(Orientation::Vertical);
    bar.CreateUpButton(bar.FindResource("ScrollBar_VertUpBtn", 0));
    bar.CreateDownButton(bar.FindResource("ScrollBar_VertDownBtn", 0));
    bar.Resize(16, 200);
    bar.SetScrollInfo(40, 100, 400, -1);
    // Here real clicks go through the stage, unlike the commands sent directly elsewhere, so the
    // bar is shown and a pass is run first.
    bar.Show();
    bar.Invalidate();
    Pass();
    ClickCentre(*bar.GetFirstButton());
    ClickCentre(*bar.GetSecondButton());
    EXPECT_EQ(m_pOwner->codes, (std::vector<u32>{engine::EV_SCROLL_LINE_UP, engine::EV_SCROLL_LINE_DOWN}));
    // Scrolling by a line is left to the owner: the bar only announces it. The empty report list
    // also shows that SetScrollInfo sends no report of its own.
    EXPECT_EQ(bar.GetPos(), 40);
    EXPECT_TRUE(m_pOwner->reports.empty());
}

} // namespace
} // namespace frame::test
