/*
 * Checks the boards, message boxes and banners that the stage opens over the play area, and the
 * notices it passes on to its children. Most tests start a stage with the pictures they need, call
 * one of its methods, then find the result by object name or by scanning object ids. The relay and
 * welcome tests put a recording stage under the fixture's stage and read what its children
 * received. Work that takes time, such as countdowns, animations and queued events, moves forward
 * through repeated Pass calls. Because later objects have higher ids, scan results come in the
 * order of creation, and several tests index them on that basis.
 */
#include "engine/objects/Container.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/EngineMessageBox.h"
#include "engine/objects/widgets/RichEdit.h"
#include "engine/objects/widgets/SystemBoxes.h"
#include "frame_ui/controls/ExitRequestBox.h"
#include "frame_ui/controls/InputMessageBox.h"
#include "frame_ui/controls/SystemInfoBox.h"
#include "frame_ui/match/MatchPlayerDetailRecord.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/LeaveAskedRecord.h"
#include "frame_ui/stage/PlayerDetailLines.h"
#include "host/ByteWriter.h"
#include "host/Clock.h"
#include "host/MessageBox.h"
#include "host/Messages.h"
#include "host/TextFormat.h"
#include "platform/frame/FrameCommands.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameNotifyHandler.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RoomRecords.h"
#include "tests/support/stage/RecordingStage.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/support/stage/StagePictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using stage_pictures::Package;
using stage_pictures::Picture;

constexpr i32 BOARD_WIDTH = 300;
constexpr i32 BOARD_HEIGHT = 320;
constexpr i32 SMALL_BOARD_HEIGHT = 20;
// Left, top, right and bottom, so the area is 796 wide and 575 high. The expected positions below
// are worked out from these four numbers.
constexpr engine::Rect PLAY_AREA{4, 25, 800, 600};

class StageBoardsTest : public StageFixture
{
protected:
    static std::vector<Picture> BoardPictures()
    {
        // The sizes matter more than the colours: the placement tests compute with half the detail
        // board's width and height, 150 and 160. The last picture has two colours, one for each
        // frame, so that the banner test can see the frame number change.
        return {{"bit_playerdetail", BOARD_WIDTH, BOARD_HEIGHT, {0x806040}},
                {"PlayerBoardSmall", 60, SMALL_BOARD_HEIGHT, {0x406080}},
                {"bit_systemboard", 280, 200, {0x204060}},
                {"animation_autoplaying", 240, 60, {0x600000, 0x006000}}};
    }

    TestStage& StartBoards()
    {
        // The tests place their own user list.
        TestStage& stage =
            StartStage(1060, 640, {{Package(BoardPictures())}, false, true, MakePlainSidePanel});
        // The rectangle is set after the start, so the boards are placed against known numbers and
        // not against the area the stage laid out for itself.
        stage.GetPlayArea()->SetRect(PLAY_AREA);
        return stage;
    }

    // A stage with recording children under the fixture's stage, which StartStage made first;
    // the application's view from now on.
    RecordingStage& AddRecordingStage(bool bPlayArea = true, bool bSidePanel = true)
    {
        // The plain pointer is taken before the move, since the unique_ptr is empty afterwards and
        // the parent stage owns the object. The check is an EXPECT because gtest's ASSERT macros
        // cannot be used in a function that returns a value.
        auto pStage = std::make_unique<RecordingStage>(bPlayArea, bSidePanel);
        RecordingStage* pRaw = pStage.get();
        EXPECT_NE(GetStage().AddObject(std::move(pStage)), nullptr);
        app.pView = pRaw;
        return *pRaw;
    }

    // Looks up 5000 consecutive ids, starting with the stage's own, and keeps the objects the test
    // accepts. Ids without an object are skipped. The result is in ascending id order, so index 0
    // is the oldest match; an object whose id lies beyond the range would not be found.
    [[nodiscard]] std::vector<engine::EngineNode*>
    ObjectsOf(const std::function<bool(engine::EngineNode*)>& test)
    {
        std::vector<engine::EngineNode*> found;
        // Ids grow through the run: the screens' objects come after the fixture's stage.
        for (u32 nId = GetStage().GetId(); nId < GetStage().GetId() + 5000; ++nId)
            if (engine::EngineNode* pNode = GetObjects().FindObjectById(nId); pNode != nullptr && test(pNode))
                found.push_back(pNode);
        return found;
    }
};

// Positions are the board's centre, so its edges lie 150 to the sides and 160 above and below. The
// first call comes before any board exists and must not create one; ShowPlayerDetail makes the
// board but leaves it hidden, and PlacePlayerBoard shows it.
TEST_F(StageBoardsTest, TheBoardOpensTowardTheMiddleOfThePlayAreaAndKeepsItsMargins)
{
    TestStage& stage = StartBoards();
    stage.PlacePlayerBoard(600, 100, 100);
    EXPECT_EQ(stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_PLAYER_BOARD), nullptr)
        << "no board, no placing";
    stage.ShowPlayerDetail(app.Seat(0, 600, "x"));
    engine::TextPrimitive* pBoard = stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_PLAYER_BOARD);
    ASSERT_NE(pBoard, nullptr);
    EXPECT_EQ(pBoard->GetWidth(), BOARD_WIDTH);
    EXPECT_EQ(pBoard->GetHeight(), BOARD_HEIGHT);
    EXPECT_FALSE(pBoard->IsShown()) << "the detail operations do not show the board";

    struct Case
    {
        i32 x, y;
        double wantX, wantY;
    };
    // At (10, 30) the board opens right and down: 10 + 150 = 160 and 30 + 160 = 190 are raised to
    // 4 + 20 + 150 = 174 and 25 + 20 + 160 = 205 by the margin of 20. At (700, 500) it opens left
    // and up, to 550 and 340. At y = 590 the result 430 is lowered to 600 - 20 - 160 = 420.
    for (const Case& c : {Case{10, 30, 174, 205}, Case{700, 500, 550, 340}, Case{700, 590, 550, 420}})
    {
        // A faded board is set up on each round, so the check for 1.0 proves that placing restores
        // full opacity and does not just find it unchanged.
        pBoard->SetAlpha(0.3);
        stage.PlacePlayerBoard(600, c.x, c.y);
        EXPECT_EQ(pBoard->GetX(), c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(pBoard->GetY(), c.wantY) << c.x << "," << c.y;
        EXPECT_TRUE(pBoard->IsShown());
        EXPECT_EQ(pBoard->GetAlpha(), 1.0);
        EXPECT_EQ(pBoard->GetZ(), 70000.0);
    }

    // Beside the list: a third down without a user list, its right edge on the play area's.
    stage.PlacePlayerBoardAtList(600, 1);
    EXPECT_EQ(stage.IsBoardPinned(), 1);
    // The right edge touches the play area's without the margin of 20: 800 - 150 = 650. The
    // integer division below gives 25 + 191 = 216.
    EXPECT_EQ(pBoard->GetX(), 650);
    EXPECT_EQ(pBoard->GetY(), 25 + 575 / 3);
    engine::TextPrimitive* pList = stage.CreateText(100, 100, 0);
    // The stage finds the user list by this name; from here on the board follows the list's top
    // and no longer sits a third of the way down.
    pList->SetName("UserListBar");
    // The list is 100 high and is moved by its centre, hence the added 50. With its top at 100 the
    // board's top lines up with it, 100 + 160 = 260. With its top at 500 the sum 660 would run
    // past the bottom, so the board stops at 600 - 160 = 440.
    for (const auto& [fListTop, fWantY] : {std::pair{100.0, 260.0}, {500.0, 440.0}})
    {
        pList->MoveTo(900, fListTop + 50);
        stage.PlacePlayerBoardAtList(600, 0);
        EXPECT_EQ(pBoard->GetY(), fWantY) << "list top " << fListTop;
        EXPECT_EQ(pBoard->GetX(), 650);
    }
}

// The record has one win and two losses, so the total is three games; one disconnection and one
// win both give 33.33%. The level name carries a colour tag to show that the line takes it over
// unchanged.
TEST(PlayerDetailLinesTest, RoomKindOrdersTheLinesAndRatesHaveTwoDecimals)
{
    PlayerRecord record;
    record.nSilver = 1200;
    record.nScore = 35;
    SetTextField(record.szLevelName, "<c=255>x");
    record.nWon = 1;
    record.nLost = 2;
    record.nDisconnections = 1;
    const PlayerDetailLines score = MakePlayerDetailLines(record, false);
    EXPECT_EQ(score[0], "   积 分 ： 35");
    EXPECT_EQ(score[1], "   级 别 ： <c=255>x");
    EXPECT_EQ(score[2], "   银 子 ： 1200 两");
    // Just the label is compared. With two bytes for a full-width character, four characters, a
    // space and the colon make 8 + 1 + 2 = 11 bytes.
    EXPECT_EQ(score[3].substr(0, 11), "财富等级 ：");
    EXPECT_EQ(score[5], "断 线 率 ： 33.33%");
    EXPECT_EQ(score[10], "   胜 率 ： 33.33%");
    const PlayerDetailLines silver = MakePlayerDetailLines(record, true);
    EXPECT_EQ(silver[0], score[2]);
    EXPECT_EQ(silver[1], score[3]);
    EXPECT_EQ(silver[2], score[0]);
    EXPECT_EQ(silver[3], score[1]);

    struct Case
    {
        u32 nCount, nTotal;
        const char* pWant;
    };
    // A total of zero must not be divided by and gives 0.00%. The pair 2 of 3 shows that the
    // second decimal is rounded, 66.666 to 66.67, not cut off.
    for (const Case& c : {Case{0, 0, "0.00%"}, Case{3, 4, "75.00%"}, Case{1, 3, "33.33%"},
                          Case{2, 3, "66.67%"}, Case{5, 5, "100.00%"}})
        EXPECT_EQ(FormatGameRate(c.nCount, c.nTotal), c.pWant) << c.nCount << "/" << c.nTotal;
    // The win rate differs from the game rate just for an empty total: it is 100%, written without
    // decimals. With games played, no win still gives 0.00%.
    for (const Case& c : {Case{0, 0, "100%"}, Case{3, 4, "75.00%"}, Case{0, 2, "0.00%"}})
        EXPECT_EQ(FormatWinRate(c.nCount, c.nTotal), c.pWant) << c.nCount << "/" << c.nTotal;
    // No games: no disconnections, and no game lost either.
    const PlayerDetailLines none = MakePlayerDetailLines(PlayerRecord{}, false);
    EXPECT_EQ(none[5], "断 线 率 ： 0.00%");
    EXPECT_EQ(none[10], "   胜 率 ： 100%");
}

TEST_F(StageBoardsTest, TheDetailBoardIsMadeOnceWithItsButtonsForBothForms)
{
    TestStage& stage = StartBoards();
    // Figures the hall does not have: the default one stands in.
    ExpectMissingResource("Character14Type3");
    ExpectMissingResource("Character3Type3");
    PlayerRecord& record = app.Seat(0, 600, "x");
    // The character id goes into the name of the figure's picture: 14 asks for Character14Type3,
    // and the 3 used further down asks for Character3Type3.
    record.nCharacterId = 14;
    stage.ShowPlayerDetail(record);
    engine::TextPrimitive* pBoard = stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_PLAYER_BOARD);
    ASSERT_NE(pBoard, nullptr);
    EXPECT_EQ(stage.GetBoardUser(), 600);
    EXPECT_EQ(stage.GetBoardClothesId(), 14);
    // The board's buttons have no names here, so they are recognised by type and by a depth 0.1
    // above the board's 70000. The comparison allows a small difference because 70000.1 has no
    // exact binary form. The qualified call reads the node's own depth even if a derived class
    // overrides GetZ.
    const auto buttons = [&]
    {
        return ObjectsOf(
            [&](engine::EngineNode* p)
            { return std::abs(p->EngineNode::GetZ() - 70000.1) < 1e-6 && dynamic_cast<engine::Button*>(p); });
    };
    EXPECT_EQ(buttons().size(), 2u);

    MatchPlayerDetailRecord match;
    match.nUserId = 700;
    match.nCharacterId = 3;
    // The match form takes over the existing board: user and clothes change, while the board
    // object and the number of buttons stay the same.
    stage.ShowMatchPlayerDetail(match);
    EXPECT_EQ(stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_PLAYER_BOARD), pBoard);
    EXPECT_EQ(stage.GetBoardUser(), 700);
    EXPECT_EQ(stage.GetBoardClothesId(), 3);
    EXPECT_EQ(buttons().size(), 2u) << "the board keeps the buttons of the form that made it";

    // The buy button opens the shop for the board's figure; a right click closes the board.
    stage.PlacePlayerBoard(700, 300, 300);
    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_BOARD_CLOSE));
    EXPECT_FALSE(pBoard->IsShown());
    // The answer depends on two things, that the board is visible and that it belongs to the user
    // asked about. Here the user matches but the board is hidden; at the end it is visible but
    // belongs to 700, so 600 gets false.
    EXPECT_FALSE(stage.IsPlayerBoardShowing(700));
    stage.PlacePlayerBoard(700, 300, 300);
    EXPECT_TRUE(stage.IsPlayerBoardShowing(700));
    EXPECT_FALSE(stage.IsPlayerBoardShowing(600));
}

TEST_F(StageBoardsTest, StandAloneDetailsComeFromTheTableAndOpenAtTheCursor)
{
    TestStage& stage = StartBoards();
    app.SetStandAloneFlag(engine::Toggle::On);
    app.Seat(2, 600, "x");
    // User 601 has no seat. The table lookup finds nothing, and the request ends without a board.
    stage.RequestUserInfo(601, engine::Toggle::Off);
    EXPECT_EQ(stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_PLAYER_BOARD), nullptr)
        << "no record, no board";
    host::SetCursorPos(700, 500);
    i32 x = 0;
    i32 y = 0;
    // The cursor is read back from the host and converted, because it is kept in screen
    // coordinates while PlacePlayerBoard works in those of the window's client area.
    host::GetCursorPos(x, y);
    GetHostWindow().ScreenToClient(x, y);
    stage.RequestUserInfo(600, engine::Toggle::Off);
    ASSERT_NE(stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_PLAYER_BOARD), nullptr);
    EXPECT_TRUE(stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_PLAYER_BOARD)->IsShown());
    // Placing the board by hand at the converted point yields the reference position. This avoids
    // repeating the margin and direction rules here.
    stage.PlacePlayerBoard(600, x, y);
    const double fX = stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_PLAYER_BOARD)->GetX();
    const double fY = stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_PLAYER_BOARD)->GetY();
    // The screens ask through the game view, which is the stage.
    static_cast<CGameViewBase&>(stage).ShowUserInfo(600, engine::Toggle::Off);
    EXPECT_EQ(stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_PLAYER_BOARD)->GetX(), fX)
        << "placed at the cursor";
    EXPECT_EQ(stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_PLAYER_BOARD)->GetY(), fY);
}

TEST_F(StageBoardsTest, MessageBoxesTakeTheNextCounterDepthAndGameOverBoxesLeave)
{
    TestStage& stage = StartBoards();
    // The depths expected below depend on the counter's starting value, so the test stops at once
    // if it is not 1.
    ASSERT_EQ(stage.GetIntProperty(CGameFrameView::PROPERTY_BOX_COUNTER), 1);
    const engine::EngineEvent ok = engine::MakeEngineEvent(77, 5);
    const auto boxes = [&]
    {
        std::vector<CSystemInfoBox*> found;
        for (engine::EngineNode* p :
             ObjectsOf([](engine::EngineNode* n) { return dynamic_cast<CSystemInfoBox*>(n) != nullptr; }))
            found.push_back(static_cast<CSystemInfoBox*>(p));
        return found;
    };
    // Target 77 is an arbitrary marker that is looked for in the finished box. The second box gets
    // no event at all, which must be accepted too.
    EXPECT_EQ(stage.ShowConfirmBox("a", &ok, nullptr, 5, 0x31, "qvf打牌"), 1);
    EXPECT_EQ(stage.ShowConfirmBox("b", nullptr, nullptr, 5, 0, ""), 1);
    std::vector<CSystemInfoBox*> made = boxes();
    ASSERT_EQ(made.size(), 2u);
    // The box's own depth; its panel lies in front of it.
    EXPECT_EQ(made[0]->EngineNode::GetZ(), 90004.0);
    EXPECT_EQ(made[1]->EngineNode::GetZ(), 90006.0);
    EXPECT_EQ(made[0]->GetOkEvent().nTarget, 77u);
    EXPECT_EQ(made[0]->GetStyle(), 0x31u);
    EXPECT_EQ(made[0]->GetX(), stage.GetScreenWidth() / 2);
    EXPECT_EQ(made[0]->GetY(), stage.GetScreenHeight() / 2);
    EXPECT_TRUE(made[0]->IsShown());

    EXPECT_EQ(stage.ShowGameOverBox("over", 30, 0x31, "qvf大哭"), 1);
    EXPECT_EQ(stage.ShowLinkBox("see", "http://a.example/x", 1, 10, 0x31, "", "", ""), 1);
    made = boxes();
    ASSERT_EQ(made.size(), 4u);
    // The game over box and the link box follow the two confirm boxes in id order. Both aim their
    // events at the stage, where OK means leaving now and Cancel means exiting the game.
    for (CSystemInfoBox* pBox : {made[2], made[3]})
    {
        EXPECT_EQ(pBox->GetOkEvent().nCode, CMD_VIEW_LEAVE_NOW);
        EXPECT_EQ(pBox->GetCancelEvent().nCode, CGameFrameView::CMD_VIEW_EXIT_GAME);
        EXPECT_EQ(pBox->GetOkEvent().nTarget, stage.GetId());
    }
    EXPECT_EQ(made[3]->EngineNode::GetZ(), 90010.0);
    EXPECT_EQ(stage.GetIntProperty(CGameFrameView::PROPERTY_BOX_COUNTER), 5);
}

// The server's system messages share one box of the main window, which never holds the UI thread:
// each later text takes the place of the open box, and once the player answered it the next
// message opens a new one.
TEST_F(StageBoardsTest, SystemMessagesFromTheServerKeepOneBoxOpenWithTheLatestText)
{
    TestStage& stage = StartBoards();
    int nWindowSystemBoxes = 0;
    // Counts requests for a native message box, which would block the thread until answered; the
    // count must still be zero at the end. The presenter refers to a local variable, so the
    // previous one is put back after the checks.
    const host::MessageBoxPresenter previous = host::SetMessageBoxPresenter(
        [&](const host::MessageBoxRequest&)
        {
            ++nWindowSystemBoxes;
            return host::MessageBoxAnswer::Ok;
        });
    const auto openBoxes = [&]
    {
        std::vector<engine::EngineMessageBox*> open;
        for (engine::EngineNode* p : ObjectsOf(
                 [](engine::EngineNode* n)
                 {
                     const auto* pBox = dynamic_cast<engine::EngineMessageBox*>(n);
                     // A closed box can still be among the objects while it is on its way out, so
                     // being shown is not enough to count as open.
                     return pBox != nullptr && pBox->IsShown() && !pBox->IsClosing();
                 }))
            open.push_back(static_cast<engine::EngineMessageBox*>(p));
        return open;
    };
    CGameNotifyHandler handler;
    const auto notify = [&handler](std::string_view text)
    {
        // The notification carries the text's bytes followed by a terminating zero. The buffer
        // ends with this call, so the handler cannot rely on it afterwards.
        std::vector<u8> record(text.begin(), text.end());
        record.push_back(0);
        return handler.OnNotify(NTF_SYSTEM_MESSAGE_BOX, record);
    };
    const std::string last = "一\n二\n三\n四\n五\n六";
    // Together with the one below, 72 messages arrive before the first Pass, so a box for each of
    // them would show up in the count.
    for (int i = 0; i < 71; ++i)
        ASSERT_TRUE(notify(host::FormatText("第%d条", i)));
    ASSERT_TRUE(notify(last));
    Pass();
    Pass();
    std::vector<engine::EngineMessageBox*> open = openBoxes();
    ASSERT_EQ(open.size(), 1u);
    const engine::EngineEvent nothing{};
    // A second box with the same text serves as a yardstick: equal heights mean that the shared
    // box was laid out again for the last text, which has six lines, and did not keep the size of
    // an earlier one-line text.
    const engine::EngineMessageBox* pLike = engine::ShowSystemMessage(stage, last, &nothing, nullptr, 0);
    ASSERT_NE(pLike, nullptr);
    EXPECT_EQ(open[0]->GetHeight(), pLike->GetHeight()) << "the box holds the six lines of the last text";
    EXPECT_NE(open[0]->GetHeight(), 0);
    // Removed at once, so that this box is not counted as open further down. The cast is needed
    // because the pointer was declared const for the comparison.
    stage.RemoveObject(const_cast<engine::EngineMessageBox*>(pLike), engine::EngineObject::Removal::Now);

    open[0]->Close();
    ASSERT_TRUE(notify("再来"));
    Pass();
    EXPECT_EQ(openBoxes().size(), 1u);
    EXPECT_EQ(nWindowSystemBoxes, 0);
    host::SetMessageBoxPresenter(previous);
}

TEST_F(StageBoardsTest, AutoPlayBannerIsMadeOnFirstUseHiddenOrLooping)
{
    TestStage& stage = StartBoards();
    // Even a request to switch the banner off creates it, just hidden. The later calls find the
    // same object and change its visibility.
    stage.ShowAutoPlaying(engine::Toggle::Off);
    engine::ImagePrimitive* pBanner =
        stage.FindChildNamed<engine::ImagePrimitive>(FRAME_NAME_AUTO_PLAY_ANIMATION);
    ASSERT_NE(pBanner, nullptr);
    EXPECT_FALSE(pBanner->IsShown());
    EXPECT_EQ(pBanner->GetZ(), 52000.0);
    EXPECT_EQ(pBanner->GetX(), 4 + 796 / 2);
    EXPECT_EQ(pBanner->GetY(), 25 + 575 / 2);
    stage.ShowAutoPlaying(engine::Toggle::On);
    EXPECT_EQ(stage.FindChildNamed<engine::ImagePrimitive>(FRAME_NAME_AUTO_PLAY_ANIMATION), pBanner);
    EXPECT_TRUE(pBanner->IsShown());
    const i32 nFrame = pBanner->GetFrame();
    bool bTurned = false;
    // The time a frame lasts is not assumed: the loop stops at the first change and gives up after
    // 40 passes.
    for (int i = 0; i < 40 && !bTurned; ++i)
    {
        Pass();
        bTurned = pBanner->GetFrame() != nFrame;
    }
    EXPECT_TRUE(bTurned) << "the banner loops its frames";
    stage.ShowAutoPlaying(engine::Toggle::Off);
    EXPECT_FALSE(pBanner->IsShown());
}

TEST_F(StageBoardsTest, SystemBoardIsMadeOnceAThirdDownThePlayArea)
{
    TestStage& stage = StartBoards();
    stage.ShowSystemBoard("报名失败,请重试!", 0xFFFFFF, 16);
    engine::TextPrimitive* pBoard = stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_SYSTEM_BOARD);
    ASSERT_NE(pBoard, nullptr);
    EXPECT_TRUE(pBoard->IsShown());
    EXPECT_EQ(pBoard->GetX(), 4 + 796 / 2);
    // Integer division gives 25 + 191 = 216 for the height, and the board is centred across at 4 +
    // 398 = 402.
    EXPECT_EQ(pBoard->GetY(), 25 + 575 / 3);
    // Hiding the board first shows that a further call brings the same object back into view, not
    // just that it leaves a visible one alone.
    pBoard->Hide();
    stage.ShowSystemBoard("again", 0xFFFFFF, 16);
    EXPECT_EQ(stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_SYSTEM_BOARD), pBoard);
    EXPECT_TRUE(pBoard->IsShown());
}

TEST_F(StageBoardsTest, SystemBoardNeedsItsPicture)
{
    // No package is loaded, so the board's picture cannot be found. The missing resource has to be
    // announced before the call that asks for it.
    TestStage& stage = StartStage(1060, 640, {{}, false, true});
    ExpectMissingResource("bit_systemboard");
    stage.ShowSystemBoard("x", 0xFFFFFF, 16);
    EXPECT_EQ(stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_SYSTEM_BOARD), nullptr);
}

TEST_F(StageBoardsTest, MatchWelcomeTellsThePointsMissingToTheNextRank)
{
    StartStage(1060, 640, {{}, false, false});
    // The fixture's stage must exist by now, because the recording stage is added as its child.
    RecordingStage& stage = AddRecordingStage();
    // The player's own id comes from the command line. The first call finds no server record with
    // id 42 and stays silent; once record 1 carries that id, the line is written.
    app.GetCommandLineFields().nUserId = 42;
    stage.ShowMatchWelcome();
    EXPECT_TRUE(stage.pPanelChild->chat.empty()) << "no match record of mine, no line";
    ServerPlayerRecord& me = *app.GetServerRecord(1);
    me.nUserId = 42;
    me.nRatingPoints = 320;
    me.nRankLevel = 3;
    app.GetMatchRecord().nNextRankPoints = 500;
    stage.ShowMatchWelcome();
    ASSERT_EQ(stage.pPanelChild->chat.size(), 1u);
    // The points still needed are 500 - 320 = 180, and the picture number is the next rank, 3 + 1
    // = 4.
    EXPECT_EQ(stage.pPanelChild->chat[0],
              " <z=kv系统通知><c=527845> 欢迎加入比赛,您还需要获得:\r\n<c=16711680>180段位分"
              "<c=527845>升入<z=bit_Duan,4><m=qvf加油>\r\n");
}

TEST_F(StageBoardsTest, RelaysGoToThePlayAreaThenTheSidePanelAndSkipMissingReceivers)
{
    using R = RecordingChild::Received;
    struct Case
    {
        bool bPlay, bPanel;
    };
    StartStage(1060, 640, {{}, false, false});
    // Each round adds a fresh recording stage, with both receivers, without the play area, and
    // without the side panel. The same full list of expected calls serves all three.
    for (const Case& c : {Case{true, true}, Case{false, true}, Case{true, false}})
    {
        RecordingStage& stage = AddRecordingStage(c.bPlay, c.bPanel);
        // Hands out the log and leaves it empty in one step, so each check sees just the calls
        // made since the one before.
        const auto all = [&] { return std::exchange(stage.log, {}); };
        PlayerRecord record;
        record.nUserId = 9;
        // The relays pass the record's address on as an event parameter, so the receivers must see
        // this very object and not a copy.
        const uintptr_t p = reinterpret_cast<uintptr_t>(&record);
        const auto expect = [&](std::vector<R> full)
        {
            // Entries for a missing receiver are taken out and the order of the rest is kept.
            // Without a side panel the refresh entry goes too, as it is sent there.
            std::erase_if(full, [&](const R& r)
                          { return (r.child == "play" && !c.bPlay) || (r.child == "panel" && !c.bPanel); });
            EXPECT_EQ(all(), full) << c.bPlay << c.bPanel;
        };
        stage.OnPlayerEnter(record);
        expect({{"play", CSidePanel::CMD_PANEL_USER_ENTERED, p},
                {"panel", CSidePanel::CMD_PANEL_USER_ENTERED, p},
                {"panel", CSidePanel::CMD_PANEL_REFRESH_USERS, 0}});
        stage.OnPlayerLeave(record);
        expect({{"play", CSidePanel::CMD_PANEL_USER_LEFT, p},
                {"panel", CSidePanel::CMD_PANEL_USER_LEFT, p},
                {"panel", CSidePanel::CMD_PANEL_REFRESH_USERS, 0}});
        stage.OnLookerEnter(record);
        expect({{"play", CSidePanel::CMD_PANEL_LOOKON_STARTED, p},
                {"panel", CSidePanel::CMD_PANEL_LOOKON_STARTED, p},
                {"panel", CSidePanel::CMD_PANEL_REFRESH_USERS, 0}});
        stage.OnRandomTable();
        expect({{"play", CSidePanel::CMD_PANEL_RANDOM_TABLE, 0},
                {"panel", CSidePanel::CMD_PANEL_RANDOM_TABLE, 0},
                {"panel", CSidePanel::CMD_PANEL_REFRESH_USERS, 0}});
        stage.OnTableChanged();
        expect({{"play", CSidePanel::CMD_PANEL_TABLE_CHANGED, 0},
                {"panel", CSidePanel::CMD_PANEL_TABLE_CHANGED, 0},
                {"panel", CSidePanel::CMD_PANEL_REFRESH_USERS, 0}});
        const std::vector<u8> safeBox(16, 1);
        const uintptr_t s = reinterpret_cast<uintptr_t>(safeBox.data());
        // This notice changes nothing in the user list, so no refresh follows it, unlike the
        // enter, leave and table notices above.
        stage.OnSafeBoxNotice(safeBox);
        expect({{"play", CSidePanel::CMD_PANEL_SAFEBOX_NOTICE, s},
                {"panel", CSidePanel::CMD_PANEL_SAFEBOX_NOTICE, s}});
        // The names go to the side panel first.
        const std::vector<u8> names(4 * 52, 0);
        const uintptr_t n = reinterpret_cast<uintptr_t>(names.data());
        stage.BroadcastSeatNicknames(names);
        expect({{"panel", CSidePanel::CMD_PANEL_SEAT_NICKNAMES, n},
                {"play", CSidePanel::CMD_PANEL_SEAT_NICKNAMES, n}});
        // The leaving onlooker's record is cleared only for a side panel to refresh.
        stage.OnLookerLeave(record);
        expect({{"play", CSidePanel::CMD_PANEL_LOOKON_ENDED, p},
                {"panel", CSidePanel::CMD_PANEL_LOOKON_ENDED, p},
                {"panel", CSidePanel::CMD_PANEL_REFRESH_USERS, 0}});
        // With a side panel the id is set to 0 before the refresh; without one the record keeps
        // its 9. The record is created anew on each round, so this does not carry over.
        EXPECT_EQ(record.nUserId, c.bPanel ? 0u : 9u);
    }
}

TEST_F(StageBoardsTest, AnExitRequestOpensOneBoxPerAskerUntilItIsAnswered)
{
    TestStage& stage = StartStage(1060, 640, {{}, true, true});
    app.Seat(0, 600, "<c=255>x");
    app.Seat(1, 601, "y");
    const auto request = [](u32 nUserId, std::string_view reason)
    {
        // A request is a fixed block of REASON_OFFSET bytes with the asker's id at its start,
        // followed by the reason's text without a terminating zero. The remaining bytes of the
        // block are zero.
        std::vector<u8> bytes(LeaveAskedRecord::REASON_OFFSET, 0);
        std::memcpy(bytes.data(), &nUserId, sizeof(nUserId));
        bytes.insert(bytes.end(), reason.begin(), reason.end());
        return bytes;
    };
    const auto boxes = [&]
    { return ObjectsOf([](engine::EngineNode* n) { return dynamic_cast<CExitRequestBox*>(n) != nullptr; }); };
    // Nobody with id 599 is seated, and two bytes are too few even for the id.
    stage.ShowExitRequest(request(599, "r"));
    stage.ShowExitRequest(std::vector<u8>{1, 2});
    EXPECT_TRUE(boxes().empty()) << "an unknown asker and a short record open nothing";
    stage.ShowExitRequest(request(600, "家里有事"));
    // User 600 already has an open box, so this request is dropped and the first reason stays.
    // User 601 gets a box of their own, which makes two.
    stage.ShowExitRequest(request(600, "again"));
    stage.ShowExitRequest(request(601, "me too"));
    std::vector<engine::EngineNode*> open = boxes();
    ASSERT_EQ(open.size(), 2u);
    auto* pFirst = static_cast<CExitRequestBox*>(open[0]);
    EXPECT_EQ(pFirst->GetReason(), "家里有事");
    EXPECT_EQ(pFirst->GetOkEvent().nCode, CGameFrameView::CMD_VIEW_ANSWER_EXIT_REQUEST);
    // The first parameter names the asker and the second is the answer, 1 to agree and 0 to
    // refuse. OK and Cancel thus share one command.
    EXPECT_EQ(pFirst->GetOkEvent().p1, 600u);
    EXPECT_EQ(pFirst->GetOkEvent().p2, 1u);
    EXPECT_EQ(pFirst->GetCancelEvent().p2, 0u);
    EXPECT_EQ(pFirst->GetCountdown(), 30);

    // Refused when the countdown runs out; the answer goes and a new request may open a box.
    for (int i = 0; i < 2000 && connection.leaveAnswers.size() < 2; ++i)
        Pass();
    EXPECT_EQ(connection.leaveAnswers, (std::vector<std::pair<u32, u32>>{{600, 0}, {601, 0}}));
    // The answer can go out before the box has left the object list. A box still present could
    // make the new request look like a repeat, so the test waits until none is left.
    for (int i = 0; i < 100 && !boxes().empty(); ++i)
        Pass();
    stage.ShowExitRequest(request(600, "once more"));
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(StageBoardsTest, MatchEndAndResultAreQueuedOnlyInMatchModeAndAShortRecordIsPadded)
{
    TestStage& plain = StartBoards();
    plain.QueueMatchEnd(std::vector<u8>(40, 1));
    for (int i = 0; i < 5; ++i)
        Pass();
    EXPECT_FALSE(plain.Received(CGameFrameView::CMD_VIEW_MATCH_END)) << "no sequencer outside match mode";
    // Runs the fixture's end and start by hand to get a second, fresh stage within one test. The
    // reference to the first stage must not be used past this point.
    TearDown();
    SetUp();

    // Set before the stage starts, because the start is where the event sequencer comes into
    // being.
    app.bMatchMode = true;
    TestStage& stage = StartStage(1060, 640, {{}, true, true});
    ASSERT_NE(stage.GetEventSequencer(), nullptr);
    // Shorter than the records: the copies are padded, never read past the notification.
    stage.QueueMatchEnd(std::vector<u8>(8, 1));
    stage.QueueMatchResult(std::vector<u8>(8, 2));
    // The result is queued second, so its arrival means that both events have had their turn.
    for (int i = 0; i < 50 && !stage.Received(CGameFrameView::CMD_VIEW_MATCH_RESULT); ++i)
        Pass();
    const auto end = std::ranges::find(stage.codes, CGameFrameView::CMD_VIEW_MATCH_END);
    const auto result = std::ranges::find(stage.codes, CGameFrameView::CMD_VIEW_MATCH_RESULT);
    ASSERT_NE(end, stage.codes.end());
    ASSERT_NE(result, stage.codes.end());
    // Both iterators point into the same list of received codes, so the smaller one is the event
    // that arrived earlier. Nothing may be added to the list between the searches and this
    // comparison.
    EXPECT_LT(end, result) << "one at a time, in order";
}

// Adds nothing to the helpers it inherits; it gives the quit tests a suite name of their own.
class StageQuitTest : public StageBoardsTest
{
};

TEST_F(StageQuitTest, TheQuitBoardIsMadeOnceItsOkAsksToCloseAndItsCancelHidesIt)
{
    TestStage& stage = StartStage(1060, 640, {{}, true, true});
    stage.GetPlayArea()->SetRect(PLAY_AREA);
    stage.ShowQuitConfirmBoard();
    engine::TextPrimitive* pBoard = stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_QUIT_BOARD);
    ASSERT_NE(pBoard, nullptr);
    EXPECT_TRUE(pBoard->IsShown());
    EXPECT_EQ(pBoard->GetX(), 4 + 796 / 2);
    EXPECT_EQ(pBoard->GetY(), 25 + 575 / 2);
    Pass();
    // The two buttons lie 0.1 above the board in depth. OK was created first and has the lower id,
    // so index 0 is OK and index 1 is Cancel.
    const auto buttons = ObjectsOf(
        [&](engine::EngineNode* p)
        {
            return dynamic_cast<engine::Button*>(p) != nullptr &&
                   std::abs(p->EngineNode::GetZ() - pBoard->GetZ() - 0.1) < 1e-6;
        });
    ASSERT_EQ(buttons.size(), 2u);
    // Cancel (the right one) hides the board; the board comes back, the same one.
    Click(static_cast<i32>(buttons[1]->GetX()), static_cast<i32>(buttons[1]->GetY()));
    EXPECT_FALSE(pBoard->IsShown());
    stage.ShowQuitConfirmBoard();
    EXPECT_EQ(stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_QUIT_BOARD), pBoard);
    EXPECT_TRUE(pBoard->IsShown());
    Pass();
    Click(static_cast<i32>(buttons[0]->GetX()), static_cast<i32>(buttons[0]->GetY()));
    // The click leads to a close request for the window, so the waiting messages are handled
    // before the requests are counted.
    static_cast<void>(host::PumpMessages());
    EXPECT_EQ(GetWindow().nCloseRequests, 1);
}

TEST_F(StageQuitTest, TheForcedExitBoxOpensOnceAndItsOkSendsTheReasonAndCountsTheRequest)
{
    {
        TestStage& stage = StartStage(1060, 640, {{}, true, true});
        stage.GetPlayArea()->SetRect(PLAY_AREA);
        stage.ShowForcedExitBox();
        CInputMessageBox* pBox = stage.FindChildNamed<CInputMessageBox>(FRAME_NAME_FORCED_EXIT_BOX);
        ASSERT_NE(pBox, nullptr);
        // A repeated call while the box is shown must neither replace it nor add another. The name
        // lookup returns a single object, so the count by type is needed to rule out a second one.
        stage.ShowForcedExitBox();
        EXPECT_EQ(stage.FindChildNamed<CInputMessageBox>(FRAME_NAME_FORCED_EXIT_BOX), pBox)
            << "one box while it is shown";
        EXPECT_EQ(
            ObjectsOf([](engine::EngineNode* n) { return dynamic_cast<CInputMessageBox*>(n) != nullptr; })
                .size(),
            1u);
        EXPECT_EQ(pBox->EngineNode::GetZ(), 90000.0);
        EXPECT_EQ(pBox->GetX(), (4 + 800) / 2);
        EXPECT_EQ(pBox->GetY(), (25 + 600) / 2);
        EXPECT_EQ(pBox->engine::InfoBox::GetTitle(), "请求强退");
        ASSERT_NE(pBox->GetEdit(), nullptr);
        EXPECT_EQ(pBox->GetEdit()->GetMaxLength(), 60);

        // The box's OK, as the player presses it: its copy of the reason is the stage's to free.
        const u32 nBefore = host::GetTickCount32();
        // The number of event blocks is noted before the OK. Finding the same number afterwards
        // shows that the block holding the reason was given back.
        const std::size_t nBlocks = stage.GetObjectModule()->GetEventBlockCount();
        pBox->GetEdit()->AddText("家里有事");
        pBox->OnEvent(engine::MakeEngineEvent(pBox->GetId(), CSystemInfoBox::CMD_INFOBOX_OK));
        EXPECT_EQ(stage.GetObjectModule()->GetEventBlockCount(), nBlocks);
        EXPECT_EQ(connection.leaveReasons, std::vector<std::string>{"家里有事"});
        EXPECT_EQ(app.tableData.GetForcedExitRequests(), 1u);
        EXPECT_GE(app.tableData.GetLastLeaveTick() - nBefore, 0u);
        // The tick counter is unsigned and wraps around, and the difference stays right across the
        // wrap. A recorded tick from before the press would give a huge value and fail the limit
        // of 5000.
        EXPECT_LT(app.tableData.GetLastLeaveTick() - nBefore, 5000u);
        // The OK also removes the box from the lookup, so a later request can open a new one.
        EXPECT_EQ(stage.FindChildNamed<CInputMessageBox>(FRAME_NAME_FORCED_EXIT_BOX), nullptr);
    }
}

} // namespace
