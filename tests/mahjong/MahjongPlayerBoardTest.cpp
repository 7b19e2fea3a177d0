/*
 * Checks a mahjong player board by the pixels it draws, the places it takes and the events it
 * binds. The tests build boards in the fixture's view, and the chair count and seat decide where a
 * board and its ready mark stand. Giving a board a chair makes it show and draw the player seated
 * there. Pixel checks compare a canvas with the same picture frame drawn alone on another canvas,
 * so they follow the skins and need no fixed colours. The application object is the shared state:
 * chair count, match mode and player records are set on it before the board calls that depend on
 * them.
 */
#include "mahjong/MahjongPlayerBoard.h"

#include "engine/core/InputEvents.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/NumberText.h"
#include "frame_ui/stage/GameFrameView.h"
#include "platform/frame/PlayerRecords.h"
#include "tests/mahjong/MahjongTableFixture.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

constexpr u32 USER_ID = 52001;
constexpr i32 CHAIR = 2;
// The board's picture is 240 x 48.
constexpr i32 BOARD_W = 240;
constexpr i32 BOARD_H = 48;

class MahjongPlayerBoardTest : public MahjongTableFixture
{
protected:
    void SetUp() override
    {
        MahjongTableFixture::SetUp();
        // The play area is 800 x 600 but does not start at (0, 0), so a layout that left out the
        // area's left or top would miss the expected places by 4 or 25 pixels.
        SetScreen(1024, 768, {4, 25, 804, 625});
        // Character 3 is what makes the board draw the picture Character3Type1, which the
        // background test looks for.
        app.Seat(CHAIR, USER_ID, "player").nCharacterId = 3;
    }

    // Adds a new board on every call, and the view takes it over. Create comes after the adding
    // and does not place the board by itself as far as the tests rely on it: those that need its
    // position call Layout.
    CMahjongPlayerBoard& MakeBoard(i32 nSeat)
    {
        auto* pBoard = GetView().AddObject(std::make_unique<CMahjongPlayerBoard>());
        EXPECT_NE(pBoard, nullptr);
        pBoard->Create(nSeat);
        return *pBoard;
    }

    // A picture's frame drawn alone on a canvas of its own, to compare a board's pixels with.
    engine::TextPrimitive& Drawn(const char* pName, i32 nFrame)
    {
        // The canvas gets the picture's own size and the picture goes to its top-left corner, so
        // canvas coordinates are picture coordinates.
        const engine::ResourceRecord picture = GetRoot().FindResource(pName, nFrame);
        engine::TextPrimitive* pCanvas =
            GetRoot().CreateText(picture.width, picture.height, engine::TextPrimitive::TRANSPARENT_COLOR);
        pCanvas->DrawPicture(picture, 0, 0, -1, -1);
        return *pCanvas;
    }

    // Each channel within the blitter's rounding.
    [[nodiscard]] static bool IsNear(u32 a, u32 b)
    {
        // The shifts pick the three low bytes. The top byte is not compared, so a difference there
        // alone still counts as near.
        for (int nShift : {0, 8, 16})
        {
            // The difference keeps its sign: 0x10 against 0x12 gives -2 and passes, 0x10 against
            // 0x13 gives -3 and fails.
            const int d = static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF);
            if (d < -2 || d > 2)
                return false;
        }
        return true;
    }

    // The canvas shows the picture's opaque pixels at (x, y), those left of nRight only,
    // sampled on a grid.
    static void ExpectShows(const engine::TextPrimitive& canvas, const engine::TextPrimitive& picture, i32 x,
                            i32 y, i32 nRight = 1 << 16)
    {
        // Counts the pixels really compared, for the check at the end.
        i32 nCompared = 0;
        for (i32 py = 0; py < picture.GetCanvasHeight(); py += 3)
        {
            for (i32 px = 0; px < std::min(nRight, picture.GetCanvasWidth()); px += 3)
            {
                // A pixel that is not fully opaque is blended with whatever lies under it, so its
                // colour on the canvas cannot be foretold from the picture alone.
                if (picture.GetPixelAlpha(px, py) != 255)
                    continue;
                ++nCompared;
                // A fatal failure leaves this helper at the first differing pixel, but the calling
                // test goes on.
                ASSERT_TRUE(IsNear(canvas.GetPixelColor(x + px, y + py), picture.GetPixelColor(px, py)))
                    << px << "," << py;
            }
        }
        // Without this a picture with hardly an opaque pixel would pass with nothing compared. At
        // least five samples must have matched.
        EXPECT_GT(nCompared, 4);
    }
};

TEST_F(MahjongPlayerBoardTest, LaysEachSeatAtItsEdgeWithThreeAndFourChairs)
{
    struct Case
    {
        u32 nChairs;
        i32 nSeat;
        // The expected place is the board's centre. At the bottom seat, 25 + 600 - 24 - 1 = 600
        // leaves half the board's height and one pixel to the area's lower edge; a turned board
        // stands 25 in from the side in the same way.
        double x;
        double y;
        double fAngle;
    };
    // The play area 800 x 600 at (4, 25); a seat the chair count has no place for goes to its
    // top-left corner.
    const Case cases[] = {
        {4, 3, 404, 25 + 600 - 24 - 1, 0},
        {4, 1, 404, 25 + 25, 0},
        {4, 2, 4 + 800 - 25, 325, 90},
        {4, 0, 4 + 25, 325, 270},
        {3, 2, 4 + 800 - 25, 325, 90},
        {3, 0, 4, 25, 0},
        {3, 3, 404, 600, 0},
        {2, 2, 4, 25, 0},
    };
    for (const Case& c : cases)
    {
        // The chair count goes in before Layout, which picks the place from it: seat 3 has the
        // same place at three and four chairs, while seat 0 has one at four only.
        app.nSeats = c.nChairs;
        CMahjongPlayerBoard& board = MakeBoard(c.nSeat);
        EXPECT_STREQ(board.GetName(), ("玩家姓名板" + std::to_string(c.nSeat)).c_str());
        board.Layout();
        // Exact comparison of doubles is fine here, as the expected places are whole numbers.
        EXPECT_EQ(board.GetX(), c.x) << c.nChairs << " " << c.nSeat;
        EXPECT_EQ(board.GetY(), c.y) << c.nChairs << " " << c.nSeat;
        EXPECT_EQ(board.GetAngle(), c.fAngle) << c.nChairs << " " << c.nSeat;
        // The offsets below hold for an unturned board only. For seat 3 at four chairs the dice
        // stand at x 404 - 120 + 20 = 304 and y 603, and the flower digits at x 404 + 120 - 40 =
        // 484.
        if (c.fAngle == 0)
        {
            // The parts move with the board: the dice 20 in from its left edge.
            EXPECT_EQ(board.GetDiceCanvas()->GetX(), c.x - BOARD_W / 2 + 20);
            EXPECT_EQ(board.GetDiceCanvas()->GetY(), c.y + 3);
            EXPECT_EQ(board.GetFlowerDigits()->GetX(), c.x + BOARD_W / 2 - 40);
        }
    }
}

TEST_F(MahjongPlayerBoardTest, BackgroundFiguresNameAndFlowers)
{
    CMahjongPlayerBoard& board = MakeBoard(3);
    // Nobody to show: nothing changes.
    board.SetChair(-1);
    board.Redraw();
    EXPECT_EQ(board.GetChair(), -1);
    EXPECT_FALSE(board.IsShown());

    // Giving the chair is enough to show and draw the board; no Redraw is needed before the pixel
    // checks below.
    board.SetChair(CHAIR);
    EXPECT_TRUE(board.IsShown());
    const engine::TextPrimitive& canvas = *board.GetCanvas();
    EXPECT_EQ(canvas.GetCanvasWidth(), BOARD_W);
    EXPECT_EQ(canvas.GetCanvasHeight(), BOARD_H);
    // The character stands at (50, 15) on the board, 15 being 48 - 33.
    ExpectShows(canvas, Drawn("Character3Type1", 0), 50, BOARD_H - 33);
    // The board's corner by state: highlight before hover before plain.
    const auto corner = [&] { return canvas.GetPixelColor(2, 2); };
    EXPECT_EQ(corner(), Drawn("PlayerBoardSmall", 0).GetPixelColor(2, 2));
    board.OnEvent(engine::MakeEngineEvent(board.GetId(), CMahjongPlayerBoard::CMD_PLAYERBOARD_HOVER));
    EXPECT_EQ(board.IsHovered(), 1);
    EXPECT_EQ(corner(), Drawn("PlayerBoardSmall", 2).GetPixelColor(2, 2));
    // The hover is still on here, so the highlight frame proves which of the two states wins.
    board.SetHighlight(1);
    EXPECT_EQ(corner(), Drawn("PlayerBoardSmall", 1).GetPixelColor(2, 2));
    board.SetHighlight(0);
    board.OnEvent(engine::MakeEngineEvent(board.GetId(), CMahjongPlayerBoard::CMD_PLAYERBOARD_LEAVE));
    EXPECT_EQ(corner(), Drawn("PlayerBoardSmall", 0).GetPixelColor(2, 2));
    // The name lies over the board's middle.
    const engine::TextPrimitive& plain = Drawn("PlayerBoardSmall", 0);
    // Counts the pixels of a 60 x 20 block around the middle that differ from the bare background.
    // More than 20 of the 1200 must differ, which checks that something is written there but not
    // what it says.
    i32 nNamePixels = 0;
    for (i32 x = BOARD_W / 2 - 30; x < BOARD_W / 2 + 30; ++x)
        for (i32 y = 14; y < 34; ++y)
            nNamePixels += canvas.GetPixelColor(x, y) != plain.GetPixelColor(x, y) ? 1 : 0;
    EXPECT_GT(nNamePixels, 20);

    // No flower: no flag, no digits.
    const engine::TextPrimitive& flag = Drawn("flag_hua", 0);
    EXPECT_FALSE(board.GetFlowerDigits()->IsShown());
    // The flag would start at (200, 1), so its pixel (8, 8) would lie at (208, 9). One pixel
    // unlike the flag's is taken as proof that it is not drawn.
    EXPECT_NE(canvas.GetPixelColor(200 + 8, 1 + 8), flag.GetPixelColor(8, 8));
    // Each flower raises the count and brings the board up to date at once; the flag and digits
    // are checked with no Redraw in between.
    board.AddFlower();
    board.AddFlower();
    EXPECT_EQ(board.GetFlowerCount(), 2);
    EXPECT_TRUE(board.GetFlowerDigits()->IsShown());
    EXPECT_EQ(board.GetFlowerDigits()->GetValue(), 2);
    ExpectShows(canvas, flag, 200, 1);
    board.ResetCounters();
    EXPECT_EQ(board.GetFlowerCount(), 0);
    EXPECT_FALSE(board.GetFlowerDigits()->IsShown());
}

TEST_F(MahjongPlayerBoardTest, BankerDiceShowTheirValuesFrames)
{
    CMahjongPlayerBoard& board = MakeBoard(3);
    const engine::TextPrimitive& dice = *board.GetDiceCanvas();
    // A die of value n is drawn from frame n - 1, so 3 and 5 are looked for as frames 2 and 4.
    board.ShowBankerDice(std::array<i32, 2>{3, 5});
    EXPECT_TRUE(dice.IsShown());
    const engine::TextPrimitive& three = Drawn("banker_dice", 2);
    // The second die lies over the first one's right part.
    ExpectShows(dice, three, 5, 3, three.GetCanvasWidth() - 5);
    // With a die w wide, the first covers x 5 to w + 4 and the second starts at w, 3 pixels lower.
    // The last 5 columns of the first are therefore hidden, and the check above stops at w - 5.
    ExpectShows(dice, Drawn("banker_dice", 4), three.GetCanvasWidth(), 6);
    // A die of no value only clears.
    board.ShowBankerDice(std::array<i32, 2>{0, 4});
    // This pixel lay inside the three drawn before. Being clear now, it shows that the old dice
    // were wiped and no die was drawn in their place.
    EXPECT_EQ(dice.GetPixelAlpha(5 + 8, 3 + 8), 0u);
    board.HideBankerDice();
    EXPECT_FALSE(dice.IsShown());
}

TEST_F(MahjongPlayerBoardTest, ReadyMarkStandsWhereTheMarkTableSays)
{
    struct Case
    {
        u32 nChairs;
        i32 nSeat;
        // Marks stand around the area's centre (404, 325), 200 to the side or 100 above or below
        // it. These places have a seat order of their own and do not follow the board positions in
        // the layout test.
        double x;
        double y;
    };
    // Left 4, top 25, 800 x 600.
    const Case cases[] = {{4, 0, 404, 425}, {4, 1, 204, 325}, {4, 2, 404, 225}, {4, 3, 604, 325},
                          {3, 0, 404, 425}, {3, 1, 204, 325}, {3, 2, 604, 325}};
    for (const Case& c : cases)
    {
        app.nSeats = c.nChairs;
        CMahjongPlayerBoard& board = MakeBoard(c.nSeat);
        board.ShowReady();
        // Fatal, because the mark is dereferenced from here on.
        ASSERT_NE(board.GetMark(), nullptr);
        EXPECT_TRUE(board.GetMark()->IsShown());
        EXPECT_EQ(board.GetMark()->GetX(), c.x) << c.nChairs << " " << c.nSeat;
        EXPECT_EQ(board.GetMark()->GetY(), c.y) << c.nChairs << " " << c.nSeat;
        EXPECT_EQ(board.GetMark()->GetZ(), CMahjongPlayerBoard::MARK_DEPTH);
        // Hiding keeps the mark object, so it can still be asked for its state.
        board.HideReady();
        EXPECT_FALSE(board.GetMark()->IsShown());
    }
    // Seat 3 at three chairs, and any other chair count, leave the mark where it was.
    for (u32 nChairs : {3u, 2u})
    {
        // Four chairs first put the mark of seat 3 at (604, 325), a known place to be left
        // unchanged.
        app.nSeats = 4;
        CMahjongPlayerBoard& board = MakeBoard(3);
        board.ShowReady();
        app.nSeats = nChairs;
        // Seat 0 has a place at three and at four chairs, so at two chairs it is the chair count,
        // not the seat, that leaves the mark unplaced.
        board.SetSeat(nChairs == 3 ? 3 : 0);
        board.LayoutMark();
        EXPECT_EQ(board.GetMark()->GetX(), 604) << nChairs;
        EXPECT_EQ(board.GetMark()->GetY(), 325) << nChairs;
    }
}

TEST_F(MahjongPlayerBoardTest, AutoPlayAndOfflinePulseUntilSwitchedOff)
{
    CMahjongPlayerBoard& board = MakeBoard(3);
    board.SetChair(CHAIR);
    engine::ImagePrimitive& badge = *board.GetBadge();
    EXPECT_FALSE(badge.IsShown()) << "outside match mode the badge shows only an animation";
    for (const char* pWhich : {"auto-play", "offline"})
    {
        // Both states run through the same steps on the same board, so the second round also
        // checks that the first left nothing behind.
        const bool bAutoPlay = std::string(pWhich) == "auto-play";
        if (bAutoPlay)
            board.SetAutoPlay(1);
        else
            board.SetOffline(1);
        EXPECT_EQ(board.IsOffline(), bAutoPlay ? 0 : 1);
        EXPECT_TRUE(badge.IsShown()) << pWhich;
        EXPECT_EQ(badge.GetWidth(), 40);
        // One step of 0.1 every 200 ms between 1.0 and 0.3.
        double fLowest = 1.0;
        for (u32 t = Now() + 50; t < Now() + 2400; t += 50)
        {
            UpdateAt(t);
            fLowest = std::min(fLowest, badge.GetAlpha());
            // The small tolerance allows for repeated steps of 0.1, which do not add up to exactly
            // 0.3 in binary floating point.
            ASSERT_GE(badge.GetAlpha(), 0.3 - 1e-9) << pWhich;
        }
        // Below 0.5 means the pulse got to 0.4 at least, six steps or 1200 ms down from 1.0.
        EXPECT_LT(fLowest, 0.5) << pWhich;
        if (bAutoPlay)
            board.SetAutoPlay(0);
        else
            board.SetOffline(0);
        EXPECT_FALSE(badge.IsShown()) << pWhich;
        EXPECT_EQ(badge.GetAlpha(), 1.0) << pWhich;
        // 450 ms is longer than two pulse steps, so a pulse still running would have moved the
        // alpha off 1.0 by now.
        UpdateAt(Now() + 450);
        EXPECT_EQ(badge.GetAlpha(), 1.0) << pWhich << ": the pulse was cancelled";
    }
}

TEST_F(MahjongPlayerBoardTest, MatchModeShowsTheRankBadge)
{
    app.bMatchMode = true;
    // The player's record is filled before SetChair, which takes the badge from it: the rank level
    // 4 becomes the badge's frame.
    app.GetServerRecord(CHAIR)->nTakesPart = 1;
    app.GetServerRecord(CHAIR)->nRankLevel = 4;
    CMahjongPlayerBoard& board = MakeBoard(3);
    board.SetChair(CHAIR);
    engine::ImagePrimitive& badge = *board.GetBadge();
    EXPECT_TRUE(badge.IsShown());
    EXPECT_EQ(badge.GetFrame(), 4);
    // Auto-play uses the same badge image. Switching it off must bring back the rank frame at full
    // alpha, whereas outside match mode it hides the badge.
    board.SetAutoPlay(1);
    board.SetAutoPlay(0);
    EXPECT_TRUE(badge.IsShown());
    EXPECT_EQ(badge.GetFrame(), 4);
    EXPECT_EQ(badge.GetAlpha(), 1.0);
    board.HideBadge();
    EXPECT_FALSE(badge.IsShown());
}

TEST_F(MahjongPlayerBoardTest, PressesAskTheStageForThePlayer)
{
    app.nSeats = 4;
    CMahjongPlayerBoard& board = MakeBoard(3);
    // Layout puts the board's centre at (404, 600), where the clicks below go.
    board.Layout();
    board.SetChair(CHAIR);
    Pass();
    const auto x = static_cast<i32>(board.GetX());
    const auto y = static_cast<i32>(board.GetY());
    Click(x, y);
    EXPECT_EQ(board.IsHovered(), 1) << "the mouse is on the board";
    // A reference, so the codes that arrive after the right press are seen through it too.
    const std::vector<u32>& codes = GetScreenStage().codes;
    EXPECT_NE(std::find(codes.begin(), codes.end(), CGameFrameView::CMD_VIEW_PLAYER_PRESS), codes.end());
    PressRight(x, y);
    ReleaseRight(x, y);
    EXPECT_NE(std::find(codes.begin(), codes.end(), CGameFrameView::CMD_VIEW_PLAYER_RPRESS), codes.end());
    // Both buttons are bound on the board's canvas with the stage as target and the player's user
    // id as first parameter, so the stage can tell whose board was pressed.
    for (u32 nTrigger : {engine::EV_LBUTTON_DOWN, engine::EV_RBUTTON_DOWN})
    {
        const engine::EngineEvent* pBound = board.GetCanvas()->FindEventBinding(nTrigger);
        ASSERT_NE(pBound, nullptr);
        EXPECT_EQ(pBound->nTarget, GetStage().GetId());
        EXPECT_EQ(pBound->p1, USER_ID);
    }
}

TEST_F(MahjongPlayerBoardTest, ClearEmptiesAndHidesTheBoard)
{
    // Every state that Clear has to undo is switched on first; otherwise the checks after it would
    // pass on a fresh board.
    CMahjongPlayerBoard& board = MakeBoard(3);
    board.SetChair(CHAIR);
    board.AddFlower();
    board.SetHighlight(1);
    board.ShowReady();
    board.ShowBankerDice(std::array<i32, 2>{1, 2});
    board.SetAutoPlay(1);
    board.Clear();
    EXPECT_EQ(board.GetChair(), -1);
    EXPECT_EQ(board.GetFlowerCount(), 0);
    EXPECT_EQ(board.IsHighlighted(), 0);
    EXPECT_FALSE(board.IsShown());
    EXPECT_FALSE(board.GetMark()->IsShown());
    EXPECT_FALSE(board.GetDiceCanvas()->IsShown());
    EXPECT_FALSE(board.GetFlowerDigits()->IsShown());
    EXPECT_FALSE(board.GetBadge()->IsShown());
    // With the binding gone, an empty board no longer answers to the mouse entering it.
    EXPECT_EQ(board.GetCanvas()->FindEventBinding(engine::EV_MOUSE_ENTER), nullptr);
}

// A name of 10 bytes or more keeps 8 of them, or 7 where the 8th starts a two-byte character.
TEST_F(MahjongPlayerBoardTest, ShortenNameNeverSplitsACharacter)
{
    CMahjongPlayerBoard& board = MakeBoard(3);
    // Lengths count bytes, with two for each Chinese character. The name of seven letters, one
    // such character and an x has 10 bytes; its 8th starts the character, so 7 are kept before the
    // dots. Without the x it has 9 bytes and stays whole. The table needs a two-byte character set
    // for literals, since UTF-8 would take three bytes for each of these characters.
    const std::pair<std::string, std::string> cases[] = {
        {"abcdefghi", "abcdefghi"},
        {"abcdefghij", "abcdefgh.."},
        {"abcdefghijk", "abcdefgh.."},
        {"a一二三四", "a一二三四"},
        {"一二三四五", "一二三四.."},
        {"一二三四五x", "一二三四.."},
        // The fourth character takes bytes 8 and 9.
        {"abcdefg一", "abcdefg一"},
        {"abcdefg一x", "abcdefg.."},
        {"a一二三四五", "a一二三.."},
        {"", ""},
    };
    for (const auto& [name, shortened] : cases)
        EXPECT_EQ(board.ShortenName(name), shortened) << name.size();
}

} // namespace
