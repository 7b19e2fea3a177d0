/*
 * Checks the variant's player board by building it in a real view and comparing its position,
 * parts and pixels with values worked out from the picture sizes and a fixed play area. Each test
 * makes its boards through one helper, which hands them to the view and creates them for a seat.
 * Seat and chair are separate inputs: the seat decides where the board and its ready mark stand,
 * while the chair is set later with SetChair. Pixel checks compare the board's canvas with single
 * frames drawn alone, and the pulse checks drive the clock by hand through UpdateAt.
 */
#include "variant/VariantPlayerBoard.h"

#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "tests/mahjong/MahjongTableFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

constexpr u32 USER_ID = 52001;
constexpr i32 CHAIR = 2;

class VariantPlayerBoardTest : public MahjongTableFixture
{
protected:
    // The base set-up has to run first, since the view and the app used here come from it. The
    // 1000 by 700 area puts the middle at x 500 and y 350, which the expected positions below
    // count from. The metric words are set by hand, so the mark's distances don't depend on the
    // 1280 screen width.
    void SetUp() override
    {
        MahjongTableFixture::SetUp();
        SetScreen(1280, 768, {0, 0, 1000, 700});
        GetView().SetTileMetricWords(METRICS_1024);
        app.Seat(CHAIR, USER_ID, "player");
    }

    // The view takes ownership of the board, so the returned reference is only borrowed. Boards
    // from earlier calls stay in the view, and a test that loops over seats adds a new one each
    // time.
    CVariantPlayerBoard& MakeBoard(i32 nSeat)
    {
        auto* pBoard = GetView().AddObject(std::make_unique<CVariantPlayerBoard>());
        EXPECT_NE(pBoard, nullptr);
        pBoard->Create(nSeat);
        return *pBoard;
    }

    // Expected sizes are read from the loaded picture, so a skin with other dimensions moves the
    // expectations along with the board.
    [[nodiscard]] engine::ResourceRecord Picture(const char* pName, i32 nFrame = 0)
    {
        return GetRoot().FindResource(pName, nFrame);
    }
};

// The side boards are lifted 35 above the middle and placed at three chairs as at four.
TEST_F(VariantPlayerBoardTest, LaysEachSeatAtItsEdgeAtAnyChairCount)
{
    // An integer on purpose: H / 2 in the table drops the half pixel of an odd height.
    const i32 H = Picture(CVariantPlayerBoard::BOARD_PICTURE).height;
    ASSERT_GT(H, 0);
    struct Case
    {
        i32 nSeat;
        i32 x;
        i32 y;
        double fAngle;
    };
    // Seat 3 is at the bottom, 1 at the top, 2 at the right and 0 at the left, each one pixel in
    // from its edge. The side boards are turned a quarter, so their distance in x also comes from
    // the picture's height. Their y is 700 / 2 - 35 = 315.
    const Case cases[] = {
        {3, 500, 700 - H / 2 - 1, 0},
        {1, 500, H / 2 + 1, 0},
        {2, 1000 - H / 2 - 1, 315, 90},
        {0, H / 2 + 1, 315, 270},
    };
    for (u32 nChairs : {4u, 3u})
    {
        app.nSeats = nChairs;
        for (const Case& c : cases)
        {
            CVariantPlayerBoard& board = MakeBoard(c.nSeat);
            board.Layout();
            EXPECT_EQ(board.GetX(), c.x) << nChairs << " " << c.nSeat;
            EXPECT_EQ(board.GetY(), c.y) << nChairs << " " << c.nSeat;
            EXPECT_EQ(board.GetAngle(), c.fAngle) << nChairs << " " << c.nSeat;
        }
    }
}

// The ready mark beside each seat's tiles, from the 1024 class's metrics.
TEST_F(VariantPlayerBoardTest, ReadyMarkStandsBesideTheSeatsTiles)
{
    // The mark's position is its centre, hence half its size on top of each distance. The sizes
    // are doubles, so an odd width keeps its half pixel, unlike the board's own height in the test
    // above.
    const engine::ResourceRecord ready = Picture(CVariantPlayerBoard::READY_PICTURE);
    const double mw = ready.width;
    const double mh = ready.height;
    struct Case
    {
        i32 nSeat;
        double x;
        double y;
    };
    // 44 + 36 + 50 + 6 from the left; 35 + 11 + 20 + 35 + 28 + 20 from the top; 44 + 26 + 50 + 16 from
    // the right; 28 + 20 + 78 + 75 + 20 from the bottom.
    const Case cases[] = {
        {0, 136 + mw / 2, 315},
        {1, 500, 149 + mh / 2},
        {2, 1000 - 136 - mw / 2, 315},
        {3, 500, 700 - 221 - mh / 2},
    };
    for (const Case& c : cases)
    {
        CVariantPlayerBoard& board = MakeBoard(c.nSeat);
        board.ShowReady();
        ASSERT_NE(board.GetMark(), nullptr);
        EXPECT_TRUE(board.GetMark()->IsShown());
        EXPECT_EQ(board.GetMark()->GetX(), c.x) << c.nSeat;
        EXPECT_EQ(board.GetMark()->GetY(), c.y) << c.nSeat;
    }
    // Another seat leaves the mark where it was.
    CVariantPlayerBoard& board = MakeBoard(1);
    board.ShowReady();
    // Seat 5 is outside the four seats 0 to 3, so the mark must keep the place seat 1 gave it.
    board.SetSeat(5);
    board.LayoutMark();
    EXPECT_EQ(board.GetMark()->GetX(), 500);
    EXPECT_EQ(board.GetMark()->GetY(), 149 + mh / 2);
}

// The badge left of the body; the three icons hidden at the flower digits' place and right of the
// body; they follow the board's moves but not its showing.
TEST_F(VariantPlayerBoardTest, CreatePlacesTheBadgeAndTheHiddenIcons)
{
    CVariantPlayerBoard& board = MakeBoard(3);
    const engine::TextPrimitive& body = *board.GetCanvas();
    ASSERT_NE(board.GetBadge(), nullptr);
    EXPECT_EQ(board.GetBadge()->GetX(), body.GetLeft() - 30);
    EXPECT_EQ(board.GetBadge()->GetY(), body.GetY() + 3);
    engine::ImagePrimitive* icons[] = {board.GetTianJiaoIcon(), board.GetSingIcon(), board.GetDanceIcon()};
    // In the order of the icons array: tian jiao lies over the body's right end, while sing and
    // dance share one place 18 beyond it.
    const double xs[] = {body.GetRight() - 40, body.GetRight() + 18, body.GetRight() + 18};
    for (int k = 0; k < 3; ++k)
    {
        ASSERT_NE(icons[k], nullptr) << k;
        EXPECT_FALSE(icons[k]->IsShown()) << k;
        EXPECT_EQ(icons[k]->GetX(), xs[k]) << k;
        EXPECT_EQ(icons[k]->GetY(), body.GetY() + 1) << k;
        EXPECT_DOUBLE_EQ(icons[k]->GetZ(), body.GetZ() + CVariantPlayerBoard::PART_Z_OFFSET) << k;
    }
    EXPECT_EQ(icons[0]->GetWidth(), Picture(CVariantPlayerBoard::TIAN_JIAO_ICON_PICTURE).width);

    // The offset from the body is kept rather than a position, because Layout moves the board and
    // the icon has to move by the same amount.
    const double fBefore = icons[1]->GetX() - body.GetX();
    board.SetChair(CHAIR);
    board.Layout();
    EXPECT_TRUE(board.IsShown());
    EXPECT_EQ(icons[1]->GetX() - body.GetX(), fBefore);
    for (engine::ImagePrimitive* pIcon : icons)
        EXPECT_FALSE(pIcon->IsShown());

    board.ShowTianJiaoIcon();
    board.ShowSingIcon();
    board.ShowDanceIcon();
    for (engine::ImagePrimitive* pIcon : icons)
        EXPECT_TRUE(pIcon->IsShown());
    // Sing and dance share a place, so hiding one must not take the other with it.
    board.HideSingIcon();
    EXPECT_FALSE(icons[1]->IsShown());
    EXPECT_TRUE(icons[2]->IsShown());
    // Mark, flower count and highlight are all set first, so that ResetCounters has something to
    // clear in each of them.
    board.ShowReady();
    board.AddFlower();
    board.SetHighlight(1);
    board.ResetCounters();
    for (engine::ImagePrimitive* pIcon : icons)
        EXPECT_FALSE(pIcon->IsShown());
    EXPECT_FALSE(board.GetMark()->IsShown());
    EXPECT_EQ(board.GetFlowerCount(), 0);
    EXPECT_EQ(board.IsHighlighted(), 0);
}

// A highlighted board keeps its plain background; only the mouse changes it.
TEST_F(VariantPlayerBoardTest, OnlyTheMouseChangesTheBackground)
{
    CVariantPlayerBoard& board = MakeBoard(3);
    board.SetChair(CHAIR);
    const engine::TextPrimitive& canvas = *board.GetCanvas();
    // Draws one frame of the board picture on a transparent canvas of its own, giving the pure
    // colours to compare with, without the figure or text of a live board.
    const auto alone = [&](i32 nFrame) -> const engine::TextPrimitive&
    {
        const engine::ResourceRecord picture = Picture(CVariantPlayerBoard::BOARD_PICTURE, nFrame);
        engine::TextPrimitive* pAlone =
            GetRoot().CreateText(picture.width, picture.height, engine::TextPrimitive::TRANSPARENT_COLOR);
        pAlone->DrawPicture(picture, 0, 0, -1, -1);
        return *pAlone;
    };
    const engine::TextPrimitive& normal = alone(CVariantPlayerBoard::FRAME_NORMAL);
    const engine::TextPrimitive& highlight = alone(CVariantPlayerBoard::FRAME_HIGHLIGHT);
    const engine::TextPrimitive& hover = alone(CVariantPlayerBoard::FRAME_HOVER);
    // A point left of the figure where the three frames differ.
    i32 px = -1;
    i32 py = -1;
    // px below zero means not found yet and ends both loops at the first hit. Normal is compared
    // with the other two frames but those not with each other, which is enough: each check below
    // tells normal from one of them.
    for (i32 y = 1; y < normal.GetCanvasHeight() - 1 && px < 0; ++y)
    {
        for (i32 x = 1; x < 45 && px < 0; ++x)
        {
            if (normal.GetPixelColor(x, y) != highlight.GetPixelColor(x, y) &&
                normal.GetPixelColor(x, y) != hover.GetPixelColor(x, y))
            {
                px = x;
                py = y;
            }
        }
    }
    ASSERT_GE(px, 0);
    const u32 nNormal = normal.GetPixelColor(px, py);
    const u32 nHover = hover.GetPixelColor(px, py);
    // The chosen point differs between the normal and highlight frames, so a switch to the
    // highlight frame would show here.
    board.SetHighlight(1);
    EXPECT_EQ(canvas.GetPixelColor(px, py), nNormal);
    board.OnEvent(engine::EngineEvent{.nCode = CVariantPlayerBoard::CMD_PLAYERBOARD_HOVER});
    EXPECT_EQ(canvas.GetPixelColor(px, py), nHover);
    board.OnEvent(engine::EngineEvent{.nCode = CVariantPlayerBoard::CMD_PLAYERBOARD_LEAVE});
    EXPECT_EQ(canvas.GetPixelColor(px, py), nNormal);
}

// The auto-play and offline signs pulse three cycles, then stand still.
TEST_F(VariantPlayerBoardTest, PulsesEndAfterThreeCycles)
{
    CVariantPlayerBoard& board = MakeBoard(3);
    board.SetChair(CHAIR);
    engine::ImagePrimitive& badge = *board.GetBadge();
    for (const bool bAutoPlay : {true, false})
    {
        if (bAutoPlay)
            board.SetAutoPlay(1);
        else
            board.SetOffline(1);
        EXPECT_TRUE(badge.IsShown());
        // A step of 0.1 every 200 ms between 1.0 and 0.3; a cycle ends at full opacity, the first
        // at the first step, as the badge starts opaque: two dips, then the sign stands.
        i32 nLows = 0;
        // Counts entries into the low phase, not samples: the lowest step lasts 200 ms and is seen
        // by about four updates 50 ms apart. The 0.35 limit lies between the steps 0.3 and 0.4, so
        // only the lowest one counts.
        bool bWasLow = false;
        const u32 nStart = Now();
        for (u32 t = nStart + 50; t < nStart + 20000; t += 50)
        {
            UpdateAt(t);
            const bool bLow = badge.GetAlpha() < 0.35;
            nLows += bLow && !bWasLow ? 1 : 0;
            bWasLow = bLow;
        }
        EXPECT_EQ(nLows, 2) << bAutoPlay;
        const double fEnd = badge.GetAlpha();
        // Runs about 3000 ms more, which is 15 steps, while a cycle is 14 (seven down, seven up).
        // A pulse still running would therefore end one step off and fail the comparison.
        for (u32 t = Now() + 50; t < nStart + 23000; t += 50)
            UpdateAt(t);
        EXPECT_EQ(badge.GetAlpha(), fEnd) << bAutoPlay;
        if (bAutoPlay)
            board.SetAutoPlay(0);
        else
            board.SetOffline(0);
        EXPECT_FALSE(badge.IsShown());
    }
    EXPECT_EQ(board.IsOffline(), 0);
}

} // namespace
