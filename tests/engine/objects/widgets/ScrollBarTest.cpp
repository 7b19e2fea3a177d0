/*
 * Tests the scroll bar as its owner sees it: the place and size of the thumb, the reports sent
 * when the user presses the track or drags the thumb, the arrow buttons and the pictures. The
 * fixture adds a ScrollOwner, and MakeBar ties each bar to it by id. SetScrollInfo lays out the
 * thumb without a report, while mouse input reaches the owner as EV_SCROLL_CHANGED and is kept in
 * its reports; other events land in its codes. Expected positions follow from the fixed places
 * MakeBar uses, so moving the bars changes most of the numbers.
 */
#include "engine/objects/widgets/ScrollBar.h"

#include "engine/core/InputState.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "tests/engine/objects/widgets/WidgetFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace engine::test
{
namespace
{

using Orientation = ScrollBar::Orientation;

// One EV_SCROLL_CHANGED as its owner copied it during the delivery.
struct ScrollReport
{
    // The owner's time at delivery, which lets a test check in which update a report came.
    u32 time = 0;
    double position = 0.0;
    double page = 0.0;
    double total = 0.0;

    // Compares the doubles exactly, with no tolerance, so the values expected in the tests must be
    // exact results.
    friend bool operator==(const ScrollReport&, const ScrollReport&) = default;
};

// Found by the test framework through the type's namespace, so that a failed comparison prints the
// values and not raw bytes.
void PrintTo(const ScrollReport& r, std::ostream* pOut)
{
    *pOut << "{" << r.time << " ms: " << r.position << ", " << r.page << ", " << r.total << "}";
}

class ScrollOwner : public EngineObject
{
public:
    int OnEvent(const EngineEvent& event) override
    {
        if (event.nCode == EV_SCROLL_CHANGED)
        {
            // p1 carries the address of three doubles: position, page and total, in this order.
            // They are copied into the report at once.
            const auto* pValues = reinterpret_cast<const double*>(event.p1);
            reports.push_back({GetTime(), pValues[0], pValues[1], pValues[2]});
            return 1;
        }
        codes.push_back(event.nCode);
        return EngineObject::OnEvent(event);
    }

    std::vector<ScrollReport> reports;
    std::vector<u32> codes; // every other event
};

using TestScrollBar = ScrollBar;

// In screen order, 0xRRGGBB. Canvas pixels use another order, so comparisons with the canvas go
// through CanvasColor.
constexpr u32 THUMB_NORMAL_RGB = 0xA00000;
constexpr u32 THUMB_HOVER_RGB = 0x00A000;
constexpr u32 THUMB_PRESSED_RGB = 0x0000A0;
constexpr u32 BACK_RGB = 0x203040;

class ScrollBarTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, as the pictures and the owner are added to what it prepares.
        WidgetFixture::SetUp();
        // Each colour is one frame. For the thumb the order is normal, hover, pressed, and the
        // drag test relies on it.
        LoadPictures({{"BarBack", 12, 20, {BACK_RGB}},
                      {"BarThumb", 12, 20, {THUMB_NORMAL_RGB, THUMB_HOVER_RGB, THUMB_PRESSED_RGB}},
                      {"BarGrip", 6, 6, {0xFFFF00}},
                      {"BarArrow", 12, 16, {0x101010, 0x202020, 0x303030, 0x404040}}});
        // Must exist before MakeBar is called, since each bar is created with the owner's id.
        pOwner = Add(std::make_unique<ScrollOwner>());
    }

    // A vertical bar of 12 x 100 centred on (100, 120): its track runs from y 70 to 170. A
    // horizontal one of 100 x 12 centred on (160, 200): from x 110 to 210.
    TestScrollBar* MakeBar(Orientation orientation)
    {
        auto* pBar = Add(std::make_unique<TestScrollBar>());
        const bool bVertical = orientation == Orientation::Vertical;
        pBar->Create(pOwner->GetId(), bVertical ? 12 : 100, bVertical ? 100 : 12, orientation, 0);
        // Places the centre, not the corner: 120 - 50 = 70 is the top of the vertical bar, 160 -
        // 50 = 110 the left edge of the horizontal one.
        pBar->MoveTo(bVertical ? 100 : 160, bVertical ? 120 : 200);
        pBar->Show();
        pBar->Invalidate();
        return pBar;
    }

    void ClickAt(i32 x, i32 y)
    {
        MouseTo(x, y);
        Press(x, y);
        Release(x, y);
    }

    // Reads the middle of the canvas, away from the black frame of a thumb without a picture, and
    // needs no presented frame.
    static u32 ThumbColor(const ScrollBar& bar)
    {
        const TextPrimitive& thumb = *bar.GetThumb();
        return thumb.GetPixelColor(thumb.GetCanvasWidth() / 2, thumb.GetCanvasHeight() / 2);
    }

    ScrollOwner* pOwner = nullptr;
};

TEST_F(ScrollBarTest, ThumbSizeAndPlaceFollowPositionPageAndTotal)
{
    struct Case
    {
        Orientation orientation;
        double position;
        double page;
        double total;
        double length;
        double start; // the thumb's top or left edge
    };
    // The length is track x page / total: 100 x 50 / 200 = 25, while 100 x 10 / 200 = 5 is raised
    // to 15. The start is the track's start + (track - thumb) x position / (total - page): for
    // position 75 that is 70 + 75 x 75 / 150 = 107.5. With a page of 300 the thumb is 150 long and
    // ends at 170, hence the start of 20.
    const Case cases[] = {
        // Raised to the minimum of 15, one pixel off the first end, none off the second.
        {Orientation::Vertical, 0, 10, 200, 15, 71},
        {Orientation::Vertical, 190, 10, 200, 15, 155},
        {Orientation::Vertical, 0, 50, 200, 25, 71},
        {Orientation::Vertical, 75, 50, 200, 25, 107.5},
        {Orientation::Vertical, 150, 50, 200, 25, 145},
        // Beyond the range (not clamped here) the thumb stops at the end.
        {Orientation::Vertical, 250, 50, 200, 25, 145},
        // Nothing to scroll: the thumb covers the track; longer than it, it ends at the far end.
        {Orientation::Vertical, 0, 200, 200, 100, 70},
        {Orientation::Vertical, 0, 300, 200, 150, 20},
        {Orientation::Horizontal, 0, 10, 200, 15, 111},
        {Orientation::Horizontal, 190, 10, 200, 15, 195},
        {Orientation::Horizontal, 50, 100, 200, 50, 135},
    };
    for (const Case& c : cases)
    {
        TestScrollBar* pBar = MakeBar(c.orientation);
        pBar->SetScrollInfo(c.position, c.page, c.total, 1.0);
        const TextPrimitive& thumb = *pBar->GetThumb();
        const bool bVertical = c.orientation == Orientation::Vertical;
        const double fStart = bVertical ? thumb.GetTop() : thumb.GetLeft();
        EXPECT_EQ(bVertical ? thumb.GetHeight() : thumb.GetWidth(), c.length) << c.position << "/" << c.page;
        EXPECT_EQ(pBar->GetThumbLength(), static_cast<i32>(c.length));
        EXPECT_EQ(fStart, c.start) << c.position << "/" << c.page << "/" << c.total;
        EXPECT_EQ(bVertical ? thumb.GetX() : thumb.GetY(), bVertical ? 100.0 : 200.0);
        EXPECT_EQ(bVertical ? thumb.GetWidth() : thumb.GetHeight(), 12.0)
            << "across, the thumb keeps its size";
        EXPECT_EQ(bVertical ? thumb.GetCanvasHeight() : thumb.GetCanvasWidth(), static_cast<i32>(c.length));

        // A total of 0 only stores the values.
        pBar->SetScrollInfo(3, 1, 0, 1.0);
        EXPECT_EQ(bVertical ? thumb.GetTop() : thumb.GetLeft(), c.start);
        EXPECT_EQ(pBar->GetPosition(), 3);
    }
    EXPECT_TRUE(pOwner->reports.empty()) << "the owner's own settings are not reported back";
}

TEST_F(ScrollBarTest, TrackPressesJumpToTheWholePositionOfThePointAndTheOwnerHearsAtOnce)
{
    struct Case
    {
        Orientation orientation;
        i32 x;
        i32 y;
        double expected;
    };
    // The position is the fraction of the track x total, held to total - page = 150: at y 100 it
    // is 30 / 100 x 200 = 60. The order matters, since a press on the thumb would start a drag.
    // The first press moves the thumb to 145..170, clear of y 100; that one moves it to 100..125,
    // clear of y 145.
    const Case cases[] = {
        {Orientation::Vertical, 100, 160, 150}, // at 90 %: 180, past the last position
        {Orientation::Vertical, 100, 100, 60},  // at 30 %
        {Orientation::Vertical, 100, 145, 150}, // at 75 %: truncate(0.75 x 200), the last position
        {Orientation::Vertical, 100, 75, 10},   // at 5 %
        {Orientation::Horizontal, 185, 200, 150}, {Orientation::Horizontal, 130, 200, 40},
    };
    // The order must match the index below: 0 for horizontal, 1 for vertical.
    TestScrollBar* pBars[2] = {MakeBar(Orientation::Horizontal), MakeBar(Orientation::Vertical)};
    for (TestScrollBar* pBar : pBars)
    {
        pBar->SetScrollInfo(0, 50, 200, 1.0);
    }
    Pass();
    for (const Case& c : cases)
    {
        TestScrollBar* pBar = pBars[c.orientation == Orientation::Vertical ? 1 : 0];
        // The bars share one owner, so earlier reports are dropped before each press.
        pOwner->reports.clear();
        MouseTo(c.x, c.y);
        Press(c.x, c.y);
        // Sent: the owner has it in the update that handled the press.
        EXPECT_EQ(pOwner->reports, (std::vector<ScrollReport>{{Now(), c.expected, 50, 200}}))
            << c.x << ", " << c.y;
        EXPECT_EQ(pBar->GetPosition(), static_cast<i32>(c.expected));
        Release(c.x, c.y);
    }
}

TEST_F(ScrollBarTest, DraggingTheThumbFollowsTheMouseOnlyWhileItIsOverTheTrack)
{
    TestScrollBar* pBar = MakeBar(Orientation::Vertical);
    pBar->SetThumbImage(Record("BarThumb"));
    pBar->SetScrollInfo(0, 50, 200, 1.0); // the thumb: 71 to 96
    Pass();
    EXPECT_EQ(ThumbColor(*pBar), CanvasColor(THUMB_NORMAL_RGB));
    // The fixture drives the mouse over, then down on, the thumb; each step must redraw it with
    // the next frame.
    MouseTo(100, 80);
    EXPECT_EQ(ThumbColor(*pBar), CanvasColor(THUMB_HOVER_RGB));
    Press(100, 80);
    EXPECT_EQ(ThumbColor(*pBar), CanvasColor(THUMB_PRESSED_RGB));

    // (thumb top + dy - track top) x (total - page) / (track - thumb), not rounded.
    MouseTo(100, 150);
    const u32 nFirstAt = Now();
    // Although nothing is reported here, the movement still counts as the last one. The next step
    // is therefore measured from 190: 141 - 22 = 119, and (119 - 70) x 2 = 98.
    MouseTo(100, 190); // below the track: nothing
    MouseTo(100, 168); // back over it, by the last movement
    EXPECT_EQ(pOwner->reports, (std::vector<ScrollReport>{{nFirstAt, 142, 50, 200}, {Now(), 98, 50, 200}}));
    EXPECT_EQ(pBar->GetThumb()->GetTop(), 70 + 75 * 98 / 150.0);
    // Released away from the thumb: no click; the thumb is left.
    Release(100, 168);
    // The thumb now covers 119 to 144, so the mouse at 168 is off it and the normal frame returns.
    EXPECT_EQ(ThumbColor(*pBar), CanvasColor(THUMB_NORMAL_RGB));
    EXPECT_EQ(pBar->GetThumb()->GetX(), 100.0) << "the thumb is never dragged itself";

    pOwner->reports.clear();
    MouseTo(100, 130);
    Press(100, 130);
    MouseTo(100, 90);
    Release(100, 90);
    EXPECT_EQ(ThumbColor(*pBar), CanvasColor(THUMB_HOVER_RGB)) << "released over the thumb";
    // The thumb moved up by 40 from 119 to 79, which gives (79 - 70) x 2 = 18. The single report
    // also shows that letting go sends none.
    ASSERT_EQ(pOwner->reports.size(), 1u);
    EXPECT_EQ(pOwner->reports[0].position, 18.0);
}

TEST_F(ScrollBarTest, AThumbThatFillsTheTrackAndATrackOfNoLengthReportNothing)
{
    TestScrollBar* pFull = MakeBar(Orientation::Vertical);
    pFull->SetScrollInfo(0, 200, 200, 1.0);
    TestScrollBar* pLong = MakeBar(Orientation::Horizontal);
    // A minimum as long as the track leaves the thumb no way to go, although there is a range to
    // scroll. The first bar is the other case: its page equals its total.
    pLong->SetMinThumbLength(100);
    pLong->SetScrollInfo(0, 10, 200, 1.0);
    Pass();
    // The centres of the two bars. Both thumbs cover their tracks, so the presses hit the thumbs,
    // and the mouse is then moved both ways to try a drag.
    for (const auto& [x, y] : {std::pair{100, 120}, std::pair{160, 200}})
    {
        MouseTo(x, y);
        Press(x, y);
        MouseTo(x + 3, y + 3);
        MouseTo(x - 3, y - 3);
        Release(x - 3, y - 3);
    }

    auto* pFlat = Add(std::make_unique<TestScrollBar>());
    // A height of 0 would make the fraction along the track a division by zero. The bar has no
    // area to click, so the press command is handed to OnEvent directly, with the input's address
    // as its argument.
    pFlat->Create(pOwner->GetId(), 12, 0, Orientation::Vertical, 0);
    pFlat->SetScrollInfo(0, 10, 200, 1.0);
    InputState press;
    pFlat->OnEvent(MakeEngineEvent(pFlat->GetId(), ScrollBar::CMD_BAR_TRACK_PRESS, 0,
                                   reinterpret_cast<uintptr_t>(&press)));
    EXPECT_TRUE(pOwner->reports.empty());
    EXPECT_EQ(pFull->GetPosition(), 0);
    EXPECT_EQ(pLong->GetPosition(), 0);
}

TEST_F(ScrollBarTest, ArrowButtonsSitBeyondTheTrackEndsInEitherOrientation)
{
    struct Case
    {
        Orientation orientation;
        double firstX, firstY, secondX, secondY;
        double trackLength;
        u32 firstCode, secondCode;
    };
    // Buttons of 12 x 16 take 32 of a vertical bar's 100 and 24 of a horizontal one's.
    const Case cases[] = {
        {Orientation::Vertical, 100, 78, 100, 162, 68, EV_SCROLL_LINE_UP, EV_SCROLL_LINE_DOWN},
        {Orientation::Horizontal, 116, 200, 204, 200, 76, EV_SCROLL_PAGE_UP, EV_SCROLL_PAGE_DOWN},
    };
    for (const Case& c : cases)
    {
        TestScrollBar* pBar = MakeBar(c.orientation);
        const bool bVertical = c.orientation == Orientation::Vertical;
        pBar->SetScrollInfo(0, 50, 200, 1.0);
        // The makers of the other orientation make nothing.
        const ResourceRecord arrow = Record("BarArrow");
        // The left and right makers are called on a vertical bar and the up and down makers on a
        // horizontal one, and must leave both button pointers null.
        bVertical ? pBar->CreateLeftButton(arrow) : pBar->CreateUpButton(arrow);
        bVertical ? pBar->CreateRightButton(arrow) : pBar->CreateDownButton(arrow);
        EXPECT_EQ(pBar->GetFirstButton(), nullptr);
        EXPECT_EQ(pBar->GetSecondButton(), nullptr);
        bVertical ? pBar->CreateUpButton(arrow) : pBar->CreateLeftButton(arrow);
        bVertical ? pBar->CreateDownButton(arrow) : pBar->CreateRightButton(arrow);
        Control* pFirst = pBar->GetFirstButton();
        Control* pSecond = pBar->GetSecondButton();
        ASSERT_NE(pFirst, nullptr);
        ASSERT_NE(pSecond, nullptr);
        EXPECT_EQ(pFirst->GetType(), 8u) << "a button";
        EXPECT_NEAR(pFirst->GetZ(), pBar->GetTrack()->GetZ() + 0.1, 1e-9);
        // The same size as at creation; the call lays the bar out again with the room the buttons
        // take.
        pBar->Resize(bVertical ? 12 : 100, bVertical ? 100 : 12);
        const TextPrimitive& track = *pBar->GetTrack();
        EXPECT_EQ(bVertical ? track.GetHeight() : track.GetWidth(), c.trackLength);
        EXPECT_EQ(bVertical ? track.GetCanvasHeight() : track.GetCanvasWidth(),
                  static_cast<i32>(c.trackLength));
        // The whole bar including the buttons, unlike the track length above.
        EXPECT_EQ(pBar->GetTotalLength(), 100);
        EXPECT_EQ(pFirst->GetX(), c.firstX);
        EXPECT_EQ(pFirst->GetY(), c.firstY);
        EXPECT_EQ(pSecond->GetX(), c.secondX);
        EXPECT_EQ(pSecond->GetY(), c.secondY);
        // At position 0 the thumb sits one pixel into the shortened track, so it has moved along
        // with the track's new start.
        EXPECT_EQ(bVertical ? pBar->GetThumb()->GetTop() : pBar->GetThumb()->GetLeft(),
                  (bVertical ? track.GetTop() : track.GetLeft()) + 1.0);

        // Their clicks go straight to the owner once they are shown with the bar.
        pBar->Show();
        pBar->Invalidate();
        Pass();
        // Drops events from the set-up, since the list is compared as a whole and must hold just
        // the two clicks in order.
        pOwner->codes.clear();
        ClickAt(static_cast<i32>(c.firstX), static_cast<i32>(c.firstY));
        ClickAt(static_cast<i32>(c.secondX), static_cast<i32>(c.secondY));
        EXPECT_EQ(pOwner->codes, (std::vector<u32>{c.firstCode, c.secondCode}));

        // No room left for a track: the size is ignored.
        pBar->Resize(bVertical ? 12 : 20, bVertical ? 30 : 12);
        EXPECT_EQ(bVertical ? track.GetHeight() : track.GetWidth(), c.trackLength);

        // The buttons move, and go, with the bar.
        pBar->MoveBy(10, 10);
        EXPECT_EQ(pFirst->GetX(), c.firstX + 10);
        // The id is taken beforehand because pFirst must not be used once the bar and its buttons
        // are gone.
        const u32 nFirst = pFirst->GetId();
        GetRoot().RemoveObject(pBar, EngineObject::Removal::Now);
        EXPECT_EQ(GetObjects().FindObjectById(nFirst), nullptr);
    }
}

TEST_F(ScrollBarTest, PicturesAndTheGripAndTheLookWithoutPictures)
{
    TestScrollBar* pBar = MakeBar(Orientation::Vertical);
    pBar->SetScrollInfo(0, 50, 200, 1.0);
    Pass();
    Pass();
    // Without pictures: the canvas colours framed in black, on the screen as well.
    const TextPrimitive& track = *pBar->GetTrack();
    // x 6 is the middle of the 12 wide track, x 0 its edge, where the frame is drawn.
    EXPECT_EQ(track.GetPixelColor(6, 50), ScrollBar::TRACK_COLOR);
    EXPECT_EQ(track.GetPixelColor(0, 50), 0u);
    EXPECT_EQ(ThumbColor(*pBar), ScrollBar::THUMB_COLOR);
    // y 150 lies below the thumb, which covers 71 to 96, so the track is visible there; y 80 lies
    // on the thumb.
    EXPECT_EQ(ScreenPixel(100, 150), CanvasColor(ScrollBar::TRACK_COLOR));
    EXPECT_TRUE(IsNear(ScreenPixel(100, 80), CanvasColor(ScrollBar::THUMB_COLOR)));

    pBar->SetBackImage(Record("BarBack"));
    pBar->SetThumbImage(Record("BarThumb"));
    pBar->SetPatternImage(Record("BarGrip"));
    Pass();
    EXPECT_EQ(track.GetPixelColor(6, 50), CanvasColor(BACK_RGB));
    EXPECT_EQ(ThumbColor(*pBar), CanvasColor(THUMB_NORMAL_RGB));
    EXPECT_EQ(ScreenPixel(100, 150), BACK_RGB);
    ImagePrimitive* pGrip = pBar->GetPattern();
    ASSERT_NE(pGrip, nullptr);
    EXPECT_EQ(pGrip->GetY(), pBar->GetThumb()->GetY());
    // The higher z puts the grip in front of the thumb; the pixel check below depends on it.
    EXPECT_EQ(pGrip->GetZ(), pBar->GetThumb()->GetZ() + 0.5);
    EXPECT_TRUE(pGrip->IsShown());
    Pass();
    // The thumb's centre is at 71 + 12.5 = 83.5, so the 6 x 6 grip covers this point.
    EXPECT_TRUE(IsNear(ScreenPixel(100, 83), 0xFFFF00)) << "the grip over the thumb";

    pBar->SetScrollInfo(150, 50, 200, 1.0);
    EXPECT_EQ(pGrip->GetY(), pBar->GetThumb()->GetY()) << "the grip moves with the thumb";
    EXPECT_EQ(pGrip->GetWidth(), 6.0);
    // The grip is an object of its own on the screen, so hiding the bar has to reach it as well.
    pBar->Hide();
    EXPECT_FALSE(pGrip->IsShown());

    // Read before the removal, after which pGrip is no longer valid.
    const u32 nGrip = pGrip->GetId();
    GetRoot().RemoveObject(pBar, EngineObject::Removal::Now);
    EXPECT_EQ(GetObjects().FindObjectById(nGrip), nullptr) << "no grip left behind on the screen";
}

TEST_F(ScrollBarTest, TheScrollUnitChangesOnlyToAPositiveOne)
{
    TestScrollBar* pBar = MakeBar(Orientation::Vertical);
    struct Case
    {
        double unit;
        bool byScrollInfo;
        double expected;
    };
    // The cases build on each other: 0 and -1 must leave the 2.5 set before them, and later the
    // 4.0, so changing their order changes the expected values. SetScrollUnit and the last
    // argument of SetScrollInfo follow the same rule.
    const Case cases[] = {{2.5, false, 2.5}, {0.0, false, 2.5}, {-1.0, false, 2.5},
                          {4.0, true, 4.0},  {-1.0, true, 4.0}, {0.0, true, 4.0}};
    for (const Case& c : cases)
    {
        if (c.byScrollInfo)
        {
            pBar->SetScrollInfo(0, 10, 100, c.unit);
        }
        else
        {
            pBar->SetScrollUnit(c.unit);
        }
        EXPECT_EQ(pBar->GetScrollUnit(), c.expected) << c.unit;
    }
}

} // namespace
} // namespace engine::test
