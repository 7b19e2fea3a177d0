/*
 * Drives the player detail card through a started stage: how it is built, where it opens, which
 * buttons it shows, and how it closes or fades. The fixture fills in the launch fields, the room
 * record and two seated players, starts the stage and then fixes the play area, so that expected
 * positions can be worked out by hand. A stage test first calls ShowPlayerDetail to build or
 * refill the card, then a placing call to move and show it, and only then sends events or mouse
 * input. The last test needs no stage, because it checks the text lines straight from a player
 * record.
 */
#include "engine/core/EngineEvent.h"
#include "engine/core/InputEvents.h"
#include "engine/core/Rect.h"
#include "engine/objects/Container.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/stage/PlayerDetailLines.h"
#include "host/Profile.h"
#include "mahjong/MahjongGameStage.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RoomRecords.h"
#include "tests/support/FakeBrowser.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/mahjong/MahjongTestStage.h"
#include "tests/support/stage/StagePictures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using stage_pictures::Package;
using stage_pictures::Picture;

// Both sizes are even, so half the card is exactly 150 x 160 and the expected centres below are
// whole numbers.
constexpr i32 CARD_WIDTH = 300;
constexpr i32 CARD_HEIGHT = 320;
constexpr i32 SMALL_BOARD_HEIGHT = 20;
constexpr i32 CLOSE_SIZE = 20;
constexpr i32 SIDE_WIDTH = 60;
constexpr i32 SIDE_HEIGHT = 30;
constexpr i32 BUY_WIDTH = 80;
constexpr i32 BUY_HEIGHT = 24;
// 800 x 600 with an offset of (1, 25), so a placement that forgets to add the area's left or top
// edge gives a wrong number.
constexpr engine::Rect CARD_PLAY_AREA{1, 25, 801, 625};
constexpr i32 MY_USER = 501;
constexpr i32 MY_SEAT = 2;
constexpr i32 OTHER_USER = 600;

class MahjongStageDetailTest : public MahjongStageFixture
{
protected:
    // The card and the small board have one frame each, the buttons four. The small board's height
    // matters although the tests never look at the board itself: it is the margin that
    // PlacePlayerBoard keeps from the play area's edges.
    static std::vector<Picture> CardPictures()
    {
        return {{"bit_playerdetail", CARD_WIDTH, CARD_HEIGHT, {0x806040}},
                {"PlayerBoardSmall", 60, SMALL_BOARD_HEIGHT, {0x406080}},
                {"btn_redcrossEx", CLOSE_SIZE, CLOSE_SIZE, {0xA00000, 0x00A000, 0x0000A0, 0x808080}},
                {"btn_clearzero", SIDE_WIDTH, SIDE_HEIGHT, {0xA0A000, 0x00A000, 0x0000A0, 0x808080}},
                {"btn_recharge", SIDE_WIDTH, SIDE_HEIGHT, {0xA000A0, 0x00A000, 0x0000A0, 0x808080}},
                {"btn_buycharacter", BUY_WIDTH, BUY_HEIGHT, {0x00A0A0, 0x00A000, 0x0000A0, 0x808080}}};
    }

    // Me seated at my chair (or looking on) in a silver or a score room, with my record and
    // another player's.
    MahjongTestStage& StartCard(bool bSilverRoom, bool bLookOn = false)
    {
        // The fields, the room options and the seats are filled in before StartMahjongStage, so
        // anything the stage reads while it starts already has these values.
        app.GetCommandLineFields().nUserId = MY_USER;
        app.GetCommandLineFields().nChair = MY_SEAT;
        app.GetCommandLineFields().nLookOn = bLookOn ? 1 : 0;
        app.GetRoomRecord().nOptions = bSilverRoom ? ROOM_OPTION_SILVER : 0;
        app.Seat(MY_SEAT, MY_USER, "me");
        app.Seat(0, OTHER_USER, "other");
        MahjongTestStage& stage =
            StartMahjongStage(1060, 700, {{Package(CardPictures())}, false, true, MakePlainSidePanel});
        // Set after the start, which lays the stage out by its own rules. A later Layout call
        // would work the rectangle out again and spoil the expected positions.
        stage.GetPlayArea()->SetRect(CARD_PLAY_AREA);
        return stage;
    }

    // Looks the card up by name on each call. The result is null while no child has that name, so
    // a test checks it or calls ShowPlayerDetail first.
    [[nodiscard]] engine::TextPrimitive* Card(const MahjongTestStage& stage) const
    {
        return stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_PLAYER_BOARD);
    }

    // The card's buttons in the order they were made: close, clear-zero, recharge, buy.
    [[nodiscard]] std::vector<engine::Button*> CardButtons(const MahjongTestStage& stage)
    {
        // Walks the object ids upward from the stage's own, which is what gives the order of
        // making. Without a card the result is empty, and a button more than 5000 ids away would
        // be missed, so callers check the size before they index.
        std::vector<engine::Button*> found;
        const engine::TextPrimitive* pCard = Card(stage);
        for (u32 nId = stage.GetId(); nId < stage.GetId() + 5000; ++nId)
            if (auto* pButton = dynamic_cast<engine::Button*>(GetObjects().FindObjectById(nId));
                pButton != nullptr && pCard != nullptr && pButton->GetOwner() == pCard)
                found.push_back(pButton);
        return found;
    }

    // The user must have been seated by StartCard, since the lookup's result is dereferenced
    // unchecked. The reference is to the app's own record, so a test sets a score through it
    // before showing the card.
    [[nodiscard]] PlayerRecord& Record(i32 nUserId) { return *app.FindPlayer(nUserId); }
};

TEST_F(MahjongStageDetailTest, TheCardIsMadeOnceWithItsFourButtonsInTheRoomsOrder)
{
    for (const bool bSilverRoom : {true, false})
    {
        SCOPED_TRACE(bSilverRoom ? "silver room" : "score room");
        MahjongTestStage& stage = StartCard(bSilverRoom);
        stage.ShowPlayerDetail(Record(OTHER_USER));
        engine::TextPrimitive* pCard = Card(stage);
        ASSERT_NE(pCard, nullptr);
        EXPECT_EQ(pCard->EngineNode::GetZ(), CMahjongGameStage::DETAIL_CARD_Z);
        EXPECT_EQ(stage.GetBoardUser(), OTHER_USER);
        const u32 nObjects = GetObjects().GetObjectCount();
        // Showing a second player must refill the same card: the pointer and the object count stay
        // as they were, and only the board's user changes.
        stage.ShowPlayerDetail(Record(MY_USER));
        EXPECT_EQ(Card(stage), pCard);
        EXPECT_EQ(GetObjects().GetObjectCount(), nObjects) << "built once";
        EXPECT_EQ(stage.GetBoardUser(), MY_USER);

        // Placed with its centre at (400, 300), the card spans (250, 140) to (550, 460).
        stage.PlacePlayerBoard(MY_USER, 250, 140);
        // The point (250, 140) lies left of and above the play area's centre, so the card opens
        // right and down from it: 250 + 150 and 140 + 160. The button positions below rest on
        // this, hence the assertions.
        ASSERT_EQ(pCard->GetX(), 400);
        ASSERT_EQ(pCard->GetY(), 300);
        const std::vector<engine::Button*> buttons = CardButtons(stage);
        ASSERT_EQ(buttons.size(), 4u);
        ASSERT_EQ(buttons[1], stage.GetClearZeroButton());
        // The two rows for the side buttons, at 230 and 271. A silver room has recharge in the
        // upper row and clear-zero in the lower one; a score room swaps them.
        const double fUpper = 140 + 90;
        const double fLower = 140 + 131;
        struct Place
        {
            double x;
            double y;
        };
        // In the order of CardButtons. The values are centres: close at (523, 167), the side
        // buttons at x = 506, buy at (400, 426).
        const Place expected[] = {
            {550 - CLOSE_SIZE / 2 - 17, 140 + CLOSE_SIZE / 2 + 17},
            {550 - SIDE_WIDTH / 2 - 14, bSilverRoom ? fLower : fUpper},
            {550 - SIDE_WIDTH / 2 - 14, bSilverRoom ? fUpper : fLower},
            {400, 460 - 22 - BUY_HEIGHT / 2},
        };
        for (std::size_t i = 0; i < buttons.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(buttons[i]->GetX(), expected[i].x);
            EXPECT_EQ(buttons[i]->GetY(), expected[i].y);
            EXPECT_EQ(buttons[i]->EngineNode::GetZ(), CMahjongGameStage::DETAIL_CARD_Z + 0.1);
        }
        // Each round needs a fresh app and stage. SetUp has to follow even after the last round,
        // because the test framework calls TearDown once more when the test ends.
        TearDown();
        SetUp();
    }
}

TEST_F(MahjongStageDetailTest, ClearZeroShowsOnlyOnMyOwnSeatedCardBelowZero)
{
    struct Case
    {
        const char* what;
        bool bLookOn;
        i32 nUser;
        i32 nScore;
        bool bShown;
    };
    // The button needs three things at once: my own card, a seat and a score below zero. Each row
    // after the first breaks exactly one of them, and the score of 0 marks the boundary.
    const Case cases[] = {
        {"my card at -5", false, MY_USER, -5, true},
        {"my card at 0", false, MY_USER, 0, false},
        {"another's card at -5", false, OTHER_USER, -5, false},
        {"an onlooker's own card at -5", true, MY_USER, -5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MahjongTestStage& stage = StartCard(true, c.bLookOn);
        Record(c.nUser).nScore = c.nScore;
        stage.ShowPlayerDetail(Record(c.nUser));
        ASSERT_NE(stage.GetClearZeroButton(), nullptr);
        // Checked after showing and again after each way of placing, because a placing call shows
        // the card and must not bring up a button that the rule keeps hidden.
        EXPECT_EQ(stage.GetClearZeroButton()->IsShown(), c.bShown) << "drawn";
        stage.PlacePlayerBoard(static_cast<u32>(c.nUser), 400, 300);
        EXPECT_EQ(stage.GetClearZeroButton()->IsShown(), c.bShown) << "placed";
        stage.PlacePlayerBoardAtList(c.nUser, 0);
        EXPECT_EQ(stage.GetClearZeroButton()->IsShown(), c.bShown) << "placed at the list";
        // The card's close hides the button with it; so does a right click on the card.
        stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_BOARD_CLOSE));
        EXPECT_FALSE(Card(stage)->IsShown());
        EXPECT_FALSE(stage.GetClearZeroButton()->IsShown());
        TearDown();
        SetUp();
    }
}

TEST_F(MahjongStageDetailTest, ARightClickOnTheCardClosesItAndItsClearZeroButton)
{
    MahjongTestStage& stage = StartCard(false);
    Record(MY_USER).nScore = -5;
    stage.ShowPlayerDetail(Record(MY_USER));
    stage.PlacePlayerBoard(MY_USER, 250, 140);
    Pass();
    ASSERT_TRUE(stage.GetClearZeroButton()->IsShown());
    // Away from the buttons, on the card's picture.
    MouseTo(300, 400);
    Pass();
    PressRight(300, 400);
    ReleaseRight(300, 400);
    Pass();
    EXPECT_TRUE(stage.Received(CGameFrameView::CMD_VIEW_BOARD_CLOSE));
    EXPECT_FALSE(Card(stage)->IsShown());
    EXPECT_FALSE(stage.GetClearZeroButton()->IsShown());
}

TEST_F(MahjongStageDetailTest, TheCardOpensTowardTheMiddleAndKeepsClearOfTheEdges)
{
    MahjongTestStage& stage = StartCard(true);
    stage.ShowPlayerDetail(Record(OTHER_USER));
    // The play area's centre is (401, 325); the margin is the small board's height.
    struct Case
    {
        const char* where;
        i32 x;
        i32 y;
        double fX;
        double fY;
    };
    // A point right of the centre becomes the card's right edge, one left of it the left edge, and
    // likewise for top and bottom. The limits come afterwards: for (2, 30) the left edge moves to
    // 1 + 20 and the top to 25 + 20, giving the centre (171, 205). For y = 800 the bottom edge
    // stops at 625 - 20 = 605, giving 445. The right side has no such limit, so 2000 gives 1850.
    const Case cases[] = {
        {"lower right: up and left", 700, 600, 700 - 150, 600 - 160},
        {"upper left: down and right", 300, 200, 300 + 150, 200 + 160},
        {"upper right", 700, 100, 700 - 150, 100 + 160},
        {"lower left", 200, 500, 200 + 150, 500 - 160},
        {"far up and left: clamped", 2, 30, 1 + 20 + 150, 25 + 20 + 160},
        {"far down: clamped above the bottom", 500, 800, 500 - 150, 625 - 160 - 20},
        {"far right: no limit", 2000, 200, 2000 - 150, 200 + 160},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        stage.PlacePlayerBoard(OTHER_USER, c.x, c.y);
        EXPECT_EQ(Card(stage)->GetX(), c.fX);
        EXPECT_EQ(Card(stage)->GetY(), c.fY);
        EXPECT_TRUE(Card(stage)->IsShown());
    }
}

TEST_F(MahjongStageDetailTest, BesideTheUserListTheCardTopsItOrRestsOnThePlayAreasBottom)
{
    MahjongTestStage& stage = StartCard(true);
    stage.ShowPlayerDetail(Record(OTHER_USER));
    // Without a user list: a third down the play area, on its right edge.
    stage.PlacePlayerBoardAtList(OTHER_USER, 1);
    // The card's right edge meets the play area's at 801. The third of the height gives the card's
    // centre, 225, and not its top.
    EXPECT_EQ(Card(stage)->GetX(), 801 - 150);
    EXPECT_EQ(Card(stage)->GetY(), 25 + 600 / 3);
    EXPECT_EQ(stage.IsBoardPinned(), 1);

    // A list 100 high: its top at 100, then at 500, below the play area's bottom less the card.
    engine::TextPrimitive* pList = stage.CreateText(100, 100, 0);
    // The name is what makes this plain text object the user list for the stage. MoveTo sets the
    // centre, so y = 150 puts the top of the 100 high list at 100.
    ASSERT_NE(pList, nullptr);
    pList->SetName(FRAME_NAME_USER_LIST_BAR);
    pList->MoveTo(900, 150);
    stage.PlacePlayerBoardAtList(OTHER_USER, 1);
    EXPECT_EQ(Card(stage)->GetX(), 801 - 150);
    EXPECT_EQ(Card(stage)->GetY(), 100 + 160);
    pList->MoveTo(900, 550);
    // With its top at 500 the card would reach down to 820, so it rests on the bottom edge at 625
    // instead. No margin is kept here, unlike in PlacePlayerBoard. The second argument becomes the
    // pinned state.
    stage.PlacePlayerBoardAtList(OTHER_USER, 0);
    EXPECT_EQ(Card(stage)->GetY(), 625 - 160);
    EXPECT_EQ(stage.IsBoardPinned(), 0);
}

TEST_F(MahjongStageDetailTest, APinnedCardIgnoresFadeInAndLeaveUntilItIsClosed)
{
    MahjongTestStage& stage = StartCard(true);
    stage.ShowPlayerDetail(Record(OTHER_USER));
    stage.PlacePlayerBoardAtList(OTHER_USER, 1);
    // A value between hidden and opaque, so a fade in either direction would change it.
    Card(stage)->SetAlpha(0.5);
    engine::InputState outside{};
    // The point (5, 5) is outside the card at both places used in this test. The leave event's
    // payload is made from this object's address, so it must live until the event is handled.
    outside.mouseX = 5;
    outside.mouseY = 5;
    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_BOARD_FADE_IN));
    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_BOARD_LEAVE, 0,
                                          engine::PayloadOf(&outside)));
    // As many passes as the unpinned card's fade-out takes below.
    for (int i = 0; i < 60; ++i)
        Pass();
    EXPECT_EQ(Card(stage)->GetAlpha(), 0.5);
    EXPECT_TRUE(Card(stage)->IsShown());

    // Closed, it is no longer pinned: placed again by a click, a leave fades it out.
    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_BOARD_CLOSE));
    EXPECT_EQ(stage.IsBoardPinned(), 0);
    // Placing by a point does not pin the card, so the same leave event now takes effect.
    stage.PlacePlayerBoard(OTHER_USER, 400, 300);
    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_BOARD_LEAVE, 0,
                                          engine::PayloadOf(&outside)));
    // Stops as soon as the card is hidden; 60 passes are only the upper bound.
    for (int i = 0; i < 60 && Card(stage)->IsShown(); ++i)
        Pass();
    EXPECT_FALSE(Card(stage)->IsShown());
}

TEST_F(MahjongStageDetailTest, RechargeAndClearZeroGoToTheHallOnlineAndToTheBrowserStandAlone)
{
    const ProgramFolderScope program;
    const FakeBrowser browser;
    MahjongTestStage& stage = StartCard(true);
    ASSERT_TRUE(host::WriteProfileString("ADVERT", "Pay", "http://pay.example/", app.GetGameIniPath()));
    ASSERT_TRUE(host::WriteProfileString("SHOP", "Host", "shop.example", app.GetGameIniPath()));
    // A score below zero on my own card is what shows the clear-zero button, without which it
    // could not be clicked.
    Record(MY_USER).nScore = -5;
    stage.ShowPlayerDetail(Record(MY_USER));
    stage.PlacePlayerBoard(MY_USER, 250, 140);
    Pass();
    // Stand-alone the pages open in the desktop's browser, by a click on each button.
    app.SetStandAloneFlag(engine::Toggle::On);
    const std::vector<engine::Button*> buttons = CardButtons(stage);
    ASSERT_EQ(buttons.size(), 4u);
    // Index 2 is recharge and index 1 clear-zero, by the order of CardButtons.
    ClickCentre(*buttons[2]);
    ClickCentre(*buttons[1]);
    ASSERT_TRUE(browser.WaitForCalls(2));
    std::vector<std::string> urls;
    for (const std::vector<std::string>& args : browser.GetArgumentLists())
        urls.push_back(args.back());
    // Sorted, so the order in which the two browser calls were recorded does not matter. The page
    // address is the last argument of each call: the Pay value is used as it stands, while the
    // Host value is completed with a scheme and a path.
    std::ranges::sort(urls);
    EXPECT_EQ(urls, (std::vector<std::string>{"http://pay.example/", "http://shop.example/props"}));
    EXPECT_TRUE(stage.Received(CMahjongGameStage::CMD_VIEW_RECHARGE));
    EXPECT_TRUE(stage.Received(CMahjongGameStage::CMD_VIEW_CLEAR_ZERO));
}

// The lines the card draws: a player without games shows the fixed "0.00%" disconnect rate and
// "100%" win rate.
TEST(MahjongDetailLinesTest, RatesComeFromTheGamesPlayedAndAreFixedTextsWithoutGames)
{
    PlayerRecord record;
    // 3 won and 1 lost make 4 games: 1 / 4 gives 25.00% and 3 / 4 gives 75.00%.
    record.nWon = 3;
    record.nLost = 1;
    record.nDisconnections = 1;
    PlayerDetailLines lines = MakePlayerDetailLines(record, true);
    EXPECT_EQ(lines[5], "断 线 率 ： 25.00%");
    EXPECT_EQ(lines[10], "   胜 率 ： 75.00%");
    // With no games there is nothing to divide by, so the fixed texts stand in. The win rate's has
    // no decimals, unlike a calculated one.
    lines = MakePlayerDetailLines(PlayerRecord{}, false);
    EXPECT_EQ(lines[5], "断 线 率 ： 0.00%");
    EXPECT_EQ(lines[10], "   胜 率 ： 100%");
}

} // namespace
