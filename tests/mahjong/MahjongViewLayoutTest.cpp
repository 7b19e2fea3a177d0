#include "mahjong/MahjongView.h"
#include "tests/mahjong/MahjongTableFixture.h"
#include "tests/mahjong/MahjongViewFixture.h"
#include "tests/support/WireWords.h"

#include <array>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{

constexpr CMahjongView::TileMetrics METRICS_1600 = {64, 94, 44, 24, 32, 34, 12, 29, 50, 13, 36, 41, 13, 29,
                                                    50, 13, 36, 41, 13, 24, 46, 24, 42, 49, 13, 24, 46, 24};

class MahjongViewLayoutTest : public MahjongViewFixture
{
};

// Every chair of a table of three and of four, seen from each own chair: where it sits, the way
// back from the seat, and the seats before and after. At three chairs the opposite seat stays
// empty and the steps go round it.
TEST_F(MahjongViewLayoutTest, ChairsMapToScreenSeatsFromEachOwnChair)
{
    struct Case
    {
        i32 nChairs;
        i32 nMine;
        std::vector<i32> seats; // by chair
    };
    const Case cases[] = {
        {4, 0, {3, 0, 1, 2}}, {4, 1, {2, 3, 0, 1}}, {4, 2, {1, 2, 3, 0}}, {4, 3, {0, 1, 2, 3}},
        {3, 0, {3, 0, 2}},    {3, 1, {2, 3, 0}},    {3, 2, {0, 2, 3}},
    };
    OpenMahjongView& view = GetView();
    for (const Case& c : cases)
    {
        view.SetTable(c.nChairs, 4);
        SetMyChair(c.nMine);
        const std::string label = std::to_string(c.nChairs) + " chairs, mine " + std::to_string(c.nMine);
        for (i32 nChair = 0; nChair < c.nChairs; ++nChair)
        {
            const i32 nSeat = view.ChairToSeat(nChair);
            EXPECT_EQ(nSeat, c.seats[static_cast<std::size_t>(nChair)]) << label << ", chair " << nChair;
            EXPECT_EQ(view.SeatToChair(nSeat), nChair) << label << ", chair " << nChair;
        }
        EXPECT_EQ(view.ChairToSeat(7), -1) << label;
        EXPECT_EQ(view.SeatToChair(4), -1) << label;
        EXPECT_EQ(view.SeatToChair(-1), -1) << label;
    }

    view.SetTable(4, 4);
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
    {
        EXPECT_EQ(view.GetNextSeat(nSeat), (nSeat + 1) % 4);
        EXPECT_EQ(view.GetPrevSeat(nSeat), (nSeat + 3) % 4);
        EXPECT_EQ(view.GetOppositeSeat(nSeat), (nSeat + 2) % 4);
    }
    view.SetTable(3, 4);
    const std::array<i32, 4> next3 = {2, 2, 3, 0};
    const std::array<i32, 4> prev3 = {3, 0, 0, 2};
    for (i32 nSeat : {0, 2, 3})
    {
        EXPECT_EQ(view.GetNextSeat(nSeat), next3[static_cast<std::size_t>(nSeat)]) << nSeat;
        EXPECT_EQ(view.GetPrevSeat(nSeat), prev3[static_cast<std::size_t>(nSeat)]) << nSeat;
    }
    EXPECT_EQ(view.GetOppositeChair(3), 1) << "the opposite chair counts four chairs whatever the table has";
}

// Before the boards are made the table has no chairs: the chair steps answer -1 instead of
// dividing by zero, and no chair but my own has a seat.
TEST_F(MahjongViewLayoutTest, ATableWithoutChairsAnswersNoNeighbours)
{
    OpenMahjongView& view = GetView();
    view.SetTable(0, 4);
    SetMyChair(1);
    EXPECT_EQ(view.GetNextChair(1), -1);
    EXPECT_EQ(view.GetPrevChair(1), -1);
    EXPECT_EQ(view.ChairToSeat(1), 3);
    EXPECT_EQ(view.ChairToSeat(2), -1);
    EXPECT_EQ(view.ChairToSeat(3), 1) << "only the opposite chair, which counts four";
}

// The server may name any chair, mine too: a chair at either end of the 32-bit range steps round
// the table as the remainder gives it, without overflowing (INT32_MAX counts as chair 3).
TEST_F(MahjongViewLayoutTest, ChairsAtTheEndsOfTheirRangeStepWithoutOverflow)
{
    constexpr i32 LARGEST = std::numeric_limits<i32>::max();
    constexpr i32 SMALLEST = std::numeric_limits<i32>::min();
    OpenMahjongView& view = GetView();
    view.SetTable(4, 4);
    SetMyChair(LARGEST);
    EXPECT_EQ(view.ChairToSeat(LARGEST), 3);
    EXPECT_EQ(view.ChairToSeat(0), 0);
    EXPECT_EQ(view.ChairToSeat(1), 1);
    EXPECT_EQ(view.ChairToSeat(2), 2);
    EXPECT_EQ(view.GetPrevChair(LARGEST), 2);
    EXPECT_EQ(view.GetNextSeat(LARGEST), 0);
    EXPECT_EQ(view.GetPrevSeat(LARGEST), 2);
    EXPECT_EQ(view.GetOppositeSeat(LARGEST), 1);
    SetMyChair(SMALLEST);
    EXPECT_EQ(view.ChairToSeat(SMALLEST), 3);
    EXPECT_EQ(view.GetNextChair(SMALLEST), -3) << "a chair below 0 stays below 0";
    EXPECT_EQ(view.GetOppositeChair(SMALLEST), -2);
    EXPECT_EQ(view.ChairToSeat(5), -1);
}

TEST_F(MahjongViewLayoutTest, SideAndOtherSeatsFollowTheChairCount)
{
    struct Case
    {
        i32 nChairs;
        i32 nSeat;
        std::pair<i32, i32> sides;
        std::pair<i32, i32> others;
    };
    const Case cases[] = {
        {4, 0, {1, 3}, {2, 1}},   {4, 1, {0, 2}, {0, 2}}, {4, 2, {1, 3}, {0, 1}},  {4, 3, {0, 2}, {8, 9}},
        {3, 0, {2, 3}, {2, 1}},   {3, 1, {0, 2}, {0, 2}}, {3, 2, {0, 3}, {0, 1}},  {3, 3, {0, 2}, {8, 9}},
        {2, 0, {-1, -1}, {2, 1}}, {4, 4, {8, 9}, {8, 9}}, {4, -1, {8, 9}, {8, 9}},
    };
    OpenMahjongView& view = GetView();
    for (const Case& c : cases)
    {
        view.SetTable(c.nChairs, 4);
        const std::string label = std::to_string(c.nChairs) + " chairs, seat " + std::to_string(c.nSeat);
        // 8 and 9 stand for outputs left as they were.
        std::pair<i32, i32> sides{8, 9};
        view.GetSideSeats(c.nSeat, sides.first, sides.second);
        EXPECT_EQ(sides, c.sides) << label;
        std::pair<i32, i32> others{8, 9};
        view.GetOtherSeats(c.nSeat, others.first, others.second);
        EXPECT_EQ(others, c.others) << label;
    }
    // At three chairs an empty opposite seat named first goes last.
    view.SetTable(3, 4);
    std::pair<i32, i32> others{1, 0};
    view.GetOtherSeats(3, others.first, others.second);
    EXPECT_EQ(others, (std::pair<i32, i32>{0, 1}));
}

// The class of the metrics: by the screen's width once the play area is at least 800 wide and
// more than 600 high, else the small one.
TEST_F(MahjongViewLayoutTest, TheScreenAndThePlayAreaChooseTheMetrics)
{
    struct Case
    {
        i32 nScreenWidth;
        i32 nAreaWidth;
        i32 nAreaHeight;
        const CMahjongView::TileMetrics* pExpected;
        const char* pClass;
    };
    const Case cases[] = {
        {1023, 1000, 700, &SMALL_METRICS, "small"}, {1024, 1000, 700, &METRICS_1024, "1024"},
        {1024, 799, 700, &SMALL_METRICS, "small"},  {1024, 800, 700, &METRICS_1024, "1024"},
        {1024, 1000, 600, &SMALL_METRICS, "small"}, {1024, 1000, 601, &METRICS_1024, "1024"},
        {1365, 1000, 700, &METRICS_1024, "1024"},   {1366, 1000, 700, &METRICS_1366, "1366"},
        {1366, 799, 700, &SMALL_METRICS, "small"},  {1599, 1000, 700, &METRICS_1366, "1366"},
        {1600, 1000, 700, &METRICS_1600, "1600"},   {1600, 1000, 600, &SMALL_METRICS, "small"},
    };
    for (const Case& c : cases)
    {
        SetScreen(c.nScreenWidth, 768, {4, 25, 4 + c.nAreaWidth, 25 + c.nAreaHeight});
        EXPECT_EQ(GetView().GetTileMetrics(), *c.pExpected)
            << c.nScreenWidth << " " << c.nAreaWidth << "x" << c.nAreaHeight << ": the " << c.pClass
            << " class";
    }
}

// Each control by its centre, for a play area away from the screen's corner: the start button
// above the own hand (lower on a screen of 600), the slogan under it, the wait picture and the
// dice about the centre, the ask-to-see button in the bottom left corner, the skill panel open or
// with only its right 40 pixels inside, its buttons in a row, the volume panel above the bottom.
TEST_F(MahjongViewLayoutTest, ControlsStandWhereTheViewsRectanglePutsThem)
{
    OpenMahjongView& view = GetView();
    view.MakeControls();
    constexpr engine::Rect AREA{10, 30, 1010, 730};
    constexpr i32 L = 10;
    constexpr i32 T = 30;
    constexpr i32 B = 730;
    constexpr i32 W = 1000;
    constexpr i32 H = 700;
    constexpr double TILE_H = 78; // the 1024 class

    SetScreen(1024, 768, AREA);
    const engine::Button& start = *view.GetButton(CMahjongView::BTN_START);
    EXPECT_EQ(start.GetHeight(), 44);
    EXPECT_EQ(start.GetX(), W / 2) << "the view's left edge is not added";
    EXPECT_EQ(start.GetY(), static_cast<i32>(B - TILE_H - 35 - 22 + 10));
    const engine::TextPrimitive& slogan = *view.GetSlogan();
    EXPECT_EQ(slogan.GetX(), W / 2 + 5);
    EXPECT_EQ(slogan.GetY(), start.GetBottom() + slogan.GetHeight() * 0.5 + 8.0);
    EXPECT_EQ(view.GetWaitSolo()->GetX(), L + W / 2);
    EXPECT_EQ(view.GetWaitSolo()->GetY(), T + H / 2 - 35);
    const engine::Button& ask = *view.GetButton(CMahjongView::BTN_ASK_CARD_VIEW);
    EXPECT_EQ(ask.GetLeft(), L);
    EXPECT_EQ(ask.GetBottom(), B);
    for (i32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(view.GetDie(i)->GetX(), L + W / 2 + (i % 2 == 0 ? -53 : 53)) << "die " << i;
        EXPECT_EQ(view.GetDie(i)->GetY(), T + (H - 99) / 2 - 35) << "die " << i;
    }

    // The skill panel is open while its hide button shows; its buttons 3 pixels in, each as
    // wide as the auto-play button, the two toggles together after them.
    const engine::TextPrimitive& skill = *view.GetSkillPanel();
    EXPECT_EQ(skill.GetLeft(), L);
    EXPECT_EQ(skill.GetBottom(), B + 2.0);
    const i32 pl = L + 3;
    const i32 bw = static_cast<i32>(view.GetButton(CMahjongView::BTN_AUTOPLAY)->GetWidth());
    EXPECT_EQ(bw, 36);
    const double cy = skill.GetY();
    const std::pair<CMahjongView::ViewButton, double> row[] = {
        {CMahjongView::BTN_AUTOPLAY, pl + bw / 2},
        {CMahjongView::BTN_VOLUME, pl + bw + bw / 2 + 1},
        {CMahjongView::BTN_SORT, pl + 2 * bw + bw / 2 + 1},
    };
    for (auto [button, x] : row)
    {
        EXPECT_EQ(view.GetButton(button)->GetX(), x) << button;
        EXPECT_EQ(view.GetButton(button)->GetY(), cy + 3.0) << button;
    }
    for (CMahjongView::ViewButton button : {CMahjongView::BTN_HIDE_SKILL, CMahjongView::BTN_SHOW_SKILL})
    {
        EXPECT_EQ(view.GetButton(button)->GetX(), pl + 3 * bw + 22) << button;
        EXPECT_EQ(view.GetButton(button)->GetY(), cy) << button;
    }
    const engine::TextPrimitive& volume = *view.GetVolumePanel();
    EXPECT_EQ(volume.GetLeft(), L);
    EXPECT_EQ(volume.GetBottom(), B - 13);
    EXPECT_EQ(view.GetButton(CMahjongView::BTN_MUSIC)->GetX(), volume.GetLeft() + 57);
    EXPECT_EQ(view.GetButton(CMahjongView::BTN_MUSIC)->GetY(), volume.GetTop() + 265);
    EXPECT_EQ(view.GetButton(CMahjongView::BTN_EFFECT)->GetX(), volume.GetLeft() + 161);
    EXPECT_EQ(view.GetButton(CMahjongView::BTN_EFFECT)->GetY(), volume.GetTop() + 265);

    view.GetButton(CMahjongView::BTN_HIDE_SKILL)->Hide();
    view.SetRect(AREA);
    EXPECT_EQ(skill.GetRight(), L + 40.0) << "closed, only its right 40 pixels stay inside";
    EXPECT_EQ(view.GetButton(CMahjongView::BTN_AUTOPLAY)->GetX(),
              static_cast<i32>(skill.GetLeft() + 3.0) + bw / 2);

    // A screen 600 high puts the start button 15 pixels lower than one of 601.
    SetScreen(1024, 601, AREA);
    const double fAt601 = start.GetY();
    SetScreen(1024, 600, AREA);
    EXPECT_EQ(start.GetY(), fAt601 + 15);
}

// The hu mark, while shown, stands on the anchor of the seat whose chair the game end names.
TEST_F(MahjongViewLayoutTest, AShownHuMarkGoesToTheWinnersSeat)
{
    OpenMahjongView& view = GetView();
    view.MakeControls();
    view.SetTable(4, 4);
    SetMyChair(1);
    std::vector<u8> end(StandInTableData::END_BYTES);
    SetWordAt(end, 4 * 134, 2);
    app.gameData.OnGameEnd(end);
    engine::ImagePrimitive& hu = *view.GetHuPicture();
    hu.MoveTo(5, 5);
    hu.Hide();
    SetScreen(1024, 768, {4, 25, 1004, 725});
    EXPECT_EQ(hu.GetX(), 5) << "a hidden mark stays";
    hu.Show();
    view.SetRect({4, 25, 1004, 725});
    const engine::Point anchor = OpenMahjongView::AnchorOf(0);
    EXPECT_EQ(hu.GetX(), anchor.x) << "chair 2 sits at seat 0 when mine is 1";
    EXPECT_EQ(hu.GetY(), anchor.y);

    // A chair without a seat leaves the mark where it was.
    SetWordAt(end, 4 * 134, 9);
    app.gameData.OnGameEnd(end);
    view.SetRect({4, 25, 1004, 725});
    EXPECT_EQ(hu.GetX(), anchor.x);
}

// A view none of whose controls exist lays out all the same and still chooses its metrics.
TEST_F(MahjongViewLayoutTest, MissingControlsAreSkipped)
{
    SetScreen(1366, 768, {4, 25, 1004, 725});
    EXPECT_EQ(GetView().GetTileMetrics(), METRICS_1366);
}

} // namespace
