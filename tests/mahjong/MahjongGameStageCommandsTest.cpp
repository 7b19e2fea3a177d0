/*
 * Drives the mahjong game stage through the events its controls send and through direct calls, and
 * checks what comes out. Commands are first tried on a stage whose operations only note that they
 * were called; the other tests use the ordinary test stage and look at its objects, the recorded
 * connection calls and the table data. Leave requests are followed from the raw record to the box
 * on screen and on to the answer. Movement and time advance only when a test calls Pass or
 * RunUntil.
 */
#include "engine/core/EngineEvent.h"
#include "engine/core/InputState.h"
#include "engine/core/Rect.h"
#include "engine/objects/Container.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "frame_ui/controls/ExitRequestBox.h"
#include "frame_ui/controls/SystemInfoBox.h"
#include "frame_ui/stage/LeaveAskedRecord.h"
#include "host/Clock.h"
#include "host/Messages.h"
#include "host/WindowAttention.h"
#include "mahjong/MahjongGameStage.h"
#include "platform/frame/FrameCommands.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/PlayerRecords.h"
#include "tests/support/mahjong/MahjongTestStage.h"
#include "tests/support/stage/StagePictures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{

using stage_pictures::Package;
using stage_pictures::Picture;

constexpr u32 ASKER = 600;
constexpr u32 SECOND_ASKER = 601;
constexpr i32 STAGE_WIDTH = 1024;
constexpr i32 STAGE_HEIGHT = 700;

// The mahjong stage with the operations its commands reach written down instead of run.
class CommandStage : public MahjongTestStage
{
public:
    using MahjongTestStage::MahjongTestStage;

    void ToggleFit() override { calls.emplace_back("fit"); }
    void Minimize() override { calls.emplace_back("minimise"); }
    void DragMove() override { calls.emplace_back("drag"); }
    void BeginDrag(i32 x, i32 y) override { calls.push_back("begin " + Pair(x, y)); }
    void EndDrag() override { calls.emplace_back("end"); }
    void OnSettingsButton() override { calls.emplace_back("settings"); }
    void OnHelpButton() override { calls.emplace_back("help"); }
    void OpenShopHome() override { calls.emplace_back("shop home"); }
    void QuitNow() override { calls.emplace_back("quit"); }
    void OnSignUpButton() override { calls.emplace_back("sign up"); }
    void OnGiveUpButton() override { calls.emplace_back("give up"); }
    void OpenShop(i32 nClothesId) override { calls.push_back("shop " + std::to_string(nClothesId)); }
    void ShowPlayerBoard(i32 nUserId, i32 x, i32 y) override
    {
        calls.push_back("board " + std::to_string(nUserId) + " " + Pair(x, y));
    }
    void HidePlayerBoardOf(i32 nUserId) override { calls.push_back("hide " + std::to_string(nUserId)); }
    void OpenPayPage() override { calls.emplace_back("pay"); }
    void OpenShopPropsPage() override { calls.emplace_back("props"); }
    void OnBoardUserCommand(i32 nUserId) override
    {
        calls.push_back("board user " + std::to_string(nUserId));
    }

    // One entry per operation, in calling order and with its arguments, so a test can compare the
    // whole list. It is not emptied by itself; the tests clear it between commands.
    std::vector<std::string> calls;

private:
    static std::string Pair(i32 x, i32 y) { return std::to_string(x) + " " + std::to_string(y); }
};

class MahjongStageCommandsTest : public MahjongStageFixture
{
protected:
    // The picture gets two colours, one for each frame, so that the looping sign has a second
    // frame to change to.
    static std::vector<Picture> BoxPictures()
    {
        return {{"animation_autoplaying", 240, 60, {0x600000, 0x006000}}};
    }

    CommandStage& StartCommands()
    {
        return StartStageOf(STAGE_WIDTH, STAGE_HEIGHT,
                            std::make_unique<CommandStage>(TestStageOptions{{}, true, true}));
    }

    // Both askers are seated, because a leave request from a user who is not known opens no box.
    MahjongTestStage& StartBoxes()
    {
        app.Seat(0, ASKER, "<c=255>对手");
        app.Seat(1, SECOND_ASKER, "下家");
        return StartMahjongStage(STAGE_WIDTH, STAGE_HEIGHT, {{Package(BoxPictures())}, true, true});
    }

    // A leave notice: the asker at byte 0, the reason's bytes from byte 20 on.
    static std::vector<u8> Asked(u32 nAsker, const std::string& reason, std::size_t nPadding = 1)
    {
        // The record is filled with zeros, so the default padding byte ends the reason. With no
        // padding the record stops at the reason's last byte and has no terminator.
        std::vector<u8> record(LeaveAskedRecord::REASON_OFFSET + reason.size() + nPadding, 0);
        std::memcpy(record.data(), &nAsker, sizeof(nAsker));
        std::memcpy(record.data() + LeaveAskedRecord::REASON_OFFSET, reason.data(), reason.size());
        return record;
    }

    // Tries the 5000 ids from the stage's own upwards and keeps the objects that are exit request
    // boxes. The result is in id order; the tests take a later entry for a later box, which relies
    // on ids growing as objects are made.
    [[nodiscard]] std::vector<CExitRequestBox*> Boxes(const MahjongTestStage& stage)
    {
        std::vector<CExitRequestBox*> found;
        for (u32 nId = stage.GetId(); nId < stage.GetId() + 5000; ++nId)
            if (auto* pBox = dynamic_cast<CExitRequestBox*>(GetObjects().FindObjectById(nId)))
                found.push_back(pBox);
        return found;
    }
};

// Sends each command as an event and expects exactly one matching operation, then covers the
// commands that reach the connection, the main window or nothing at all.
TEST_F(MahjongStageCommandsTest, EachCommandReachesItsOperation)
{
    CommandStage& stage = StartCommands();
    engine::InputState input{};
    input.mouseX = 30;
    input.mouseY = 40;
    // The mouse state travels as an address in the event's second parameter, so it must outlive
    // the calls. The positions in the expected strings, such as 30 40, are read back from it.
    const std::uintptr_t pInput = engine::PayloadOf(&input);
    struct Case
    {
        u32 nCode;
        std::uintptr_t p1;
        std::uintptr_t p2;
        const char* call;
    };
    const Case cases[] = {
        {CGameFrameView::CMD_FRAME_MAXIMIZE, 0, 0, "fit"},
        {CGameFrameView::CMD_FRAME_MINIMIZE, 0, 0, "minimise"},
        {CGameFrameView::CMD_FRAME_DRAG, 0, 0, "drag"},
        {CGameFrameView::CMD_FRAME_DRAG_BEGIN, 0, pInput, "begin 30 40"},
        {CGameFrameView::CMD_FRAME_DRAG_END, 0, 0, "end"},
        {CGameFrameView::CMD_FRAME_SETTINGS, 0, 0, "settings"},
        {CGameFrameView::CMD_FRAME_HELP, 0, 0, "help"},
        {CGameFrameView::CMD_FRAME_SHOP, 0, 0, "shop home"},
        {CMD_VIEW_LEAVE_NOW, 0, 0, "quit"},
        {CGameFrameView::CMD_VIEW_SIGNUP, 0, 0, "sign up"},
        {CGameFrameView::CMD_VIEW_GIVEUP, 0, 0, "give up"},
        {CGameFrameView::CMD_VIEW_BUY_CHARACTER, 0, 0, "shop -1"},
        {CMahjongGameStage::CMD_VIEW_CLEAR_ZERO, 0, 0, "props"},
        {CMahjongGameStage::CMD_VIEW_RECHARGE, 0, 0, "pay"},
        {CGameFrameView::CMD_VIEW_PLAYER_PRESS, ASKER, pInput, "board 600 30 40"},
        // The mouse over no card: the card of that user fades out.
        {CGameFrameView::CMD_VIEW_PLAYER_RPRESS, ASKER, pInput, "hide 600"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nCode);
        stage.calls.clear();
        EXPECT_EQ(stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), c.nCode, c.p1, c.p2)), 1);
        // Comparing the whole list also fails when a command reaches a second operation besides
        // its own.
        EXPECT_EQ(stage.calls, std::vector<std::string>{c.call});
    }

    // The leave answer goes to the server at once; the frame's board-user command is not the
    // mahjong stage's.
    stage.calls.clear();
    EXPECT_EQ(stage.OnEvent(engine::MakeEngineEvent(stage.GetId(),
                                                    CGameFrameView::CMD_VIEW_ANSWER_EXIT_REQUEST, ASKER, 1)),
              1);
    EXPECT_EQ(connection.leaveAnswers, (std::vector<std::pair<u32, u32>>{{ASKER, 1}}));
    // The return values are left out on purpose: what counts is that neither code, the second one
    // not being among the commands above, reaches an operation.
    static_cast<void>(
        stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_BOARD_USER)));
    static_cast<void>(stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), 80000099)));
    EXPECT_TRUE(stage.calls.empty());

    // Close and exit-game ask the main window to close, as the frame window's close does.
    for (const u32 nCode : {CGameFrameView::CMD_FRAME_CLOSE, CGameFrameView::CMD_VIEW_EXIT_GAME})
        EXPECT_EQ(stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), nCode)), 1);
    // The close requests are counted only after the messages have been pumped, one for each of the
    // two commands.
    static_cast<void>(host::PumpMessages());
    EXPECT_EQ(GetWindow().nCloseRequests, 2);
}

TEST_F(MahjongStageCommandsTest, TheForcedExitReasonIsSentCountedTimedAndFreed)
{
    MahjongTestStage& stage = StartMahjongStage(STAGE_WIDTH, STAGE_HEIGHT, {{}, true, true});
    const std::string reason = "家里有事";
    // Counted before the block is made, so an equal count at the end means that the stage released
    // it. The sender hands the block over with the event and must not free it or use it again.
    const std::size_t nBlocks = stage.GetObjectModule()->GetEventBlockCount();
    u8* pBlock = stage.GetObjectModule()->NewEventBlock(reason.size() + 1);
    std::memcpy(pBlock, reason.c_str(), reason.size() + 1);
    const u32 nBefore = host::GetTickCount32();
    EXPECT_EQ(stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_FORCED_EXIT_SEND,
                                                    engine::PayloadOf(pBlock))),
              1);
    EXPECT_EQ(connection.leaveReasons, std::vector<std::string>{reason});
    EXPECT_EQ(app.tableData.GetForcedExitRequests(), 1u);
    // The unsigned difference checks both sides: a tick from before nBefore would wrap to a huge
    // number and fail as well.
    EXPECT_LT(app.tableData.GetLastLeaveTick() - nBefore, 5000u);
    EXPECT_EQ(stage.GetObjectModule()->GetEventBlockCount(), nBlocks) << "the reason's block is freed";
}

TEST_F(MahjongStageCommandsTest, ARightPressOverTheCardKeepsIt)
{
    MahjongTestStage& stage = StartBoxes();
    stage.ShowPlayerDetail(*app.FindPlayer(static_cast<i32>(ASKER)));
    stage.PlacePlayerBoard(ASKER, 400, 300);
    auto* pCard = stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_PLAYER_BOARD);
    ASSERT_NE(pCard, nullptr);
    engine::InputState input{};
    // The id under the mouse decides the outcome. With the card's id the press leaves the card
    // alone, while in the command test, where no card is hovered, the same command hides it.
    input.hoverId = pCard->GetId();
    EXPECT_EQ(stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_PLAYER_RPRESS,
                                                    ASKER, engine::PayloadOf(&input))),
              1);
    // Gives a fade that was wrongly started time to show in the alpha value.
    for (int i = 0; i < 60; ++i)
        Pass();
    EXPECT_TRUE(pCard->IsShown());
    EXPECT_EQ(pCard->GetAlpha(), 1.0);
}

TEST_F(MahjongStageCommandsTest, LeaveRequestsRiseIntoTheCornerOneBoxPerAsker)
{
    MahjongTestStage& stage = StartBoxes();
    int nAttention = 0;
    // The handler refers to the local counter, so the saved one is put back once the counting is
    // done.
    const host::WindowAttentionHandler saved = host::SetWindowAttentionHandler([&] { ++nAttention; });
    stage.ShowExitRequest(Asked(ASKER, "急事"));
    std::vector<CExitRequestBox*> boxes = Boxes(stage);
    ASSERT_EQ(boxes.size(), 1u);
    CExitRequestBox& first = *boxes[0];
    EXPECT_EQ(first.GetReason(), "急事");
    EXPECT_EQ(first.EngineNode::GetZ(), 90020.0);
    // It starts at the real point and comes to rest at the whole one.
    const double fX = STAGE_WIDTH - first.GetWidth() / 2 - 4;
    EXPECT_EQ(first.GetX(), fX);
    // With the centre half a height under the stage, the box's top edge just touches the bottom
    // edge and nothing of it shows yet.
    EXPECT_EQ(first.GetY(), STAGE_HEIGHT + first.GetHeight() / 2) << "starts below the bottom edge";
    EXPECT_EQ(nAttention, 1);

    // A repeat while the box is open is dropped; an unknown asker shows nothing; a second asker's
    // box lies above the first.
    stage.ShowExitRequest(Asked(ASKER, "再问"));
    stage.ShowExitRequest(Asked(999, "谁"));
    EXPECT_EQ(Boxes(stage).size(), 1u);
    stage.ShowExitRequest(Asked(SECOND_ASKER, ""));
    boxes = Boxes(stage);
    ASSERT_EQ(boxes.size(), 2u);
    CExitRequestBox& second = *boxes[1];
    // Each further open box lies 10 higher in Z than the one before.
    EXPECT_EQ(second.EngineNode::GetZ(), 90030.0);
    // Only the two opened boxes asked for attention; the repeat and the unknown asker did not.
    EXPECT_EQ(nAttention, 2);
    static_cast<void>(host::SetWindowAttentionHandler(saved));

    // Both rise until they rest on the bottom edge, 4 pixels from the right one.
    for (int i = 0; i < 200 && first.GetY() != STAGE_HEIGHT - first.GetHeight() / 2; ++i)
        Pass();
    EXPECT_EQ(static_cast<i32>(first.GetY()), static_cast<i32>(STAGE_HEIGHT - first.GetHeight() / 2));
    EXPECT_EQ(first.GetX(), static_cast<i32>(fX));
    EXPECT_EQ(static_cast<i32>(second.GetY()), static_cast<i32>(STAGE_HEIGHT - second.GetHeight() / 2));

    // The first box's agree answers at once; left alone, the second refuses after 30 seconds.
    const u32 nFirst = first.GetId();
    first.OnEvent(engine::MakeEngineEvent(nFirst, CSystemInfoBox::CMD_INFOBOX_OK));
    EXPECT_EQ(connection.leaveAnswers, (std::vector<std::pair<u32, u32>>{{ASKER, 1}}));
    // One second more than the box's own 30. The list must then hold one answer per asker, 1 for
    // agreed and 0 for refused, so the first box's time running out may not add another.
    RunUntil(Now() + 31000);
    EXPECT_EQ(connection.leaveAnswers, (std::vector<std::pair<u32, u32>>{{ASKER, 1}, {SECOND_ASKER, 0}}));
    // Once the asker's box is gone, his next request opens one again.
    ASSERT_EQ(GetObjects().FindObjectById(nFirst), nullptr);
    stage.ShowExitRequest(Asked(ASKER, "又来"));
    ASSERT_EQ(Boxes(stage).size(), 1u);
    EXPECT_EQ(Boxes(stage)[0]->GetReason(), "又来");
}

// Reads records that end in awkward places, first through ReadLeaveAsked alone and then, for the
// cut one, through the stage up to the text of the box.
TEST_F(MahjongStageCommandsTest, LeaveReasonsAreBoundedByTheRecordAndCutAtAWholeCharacter)
{
    MahjongTestStage& stage = StartBoxes();
    const std::string seventy(70, 'x');
    struct Case
    {
        const char* what;
        std::vector<u8> record;
        std::string reason;
    };
    // The record loses its final byte. In UTF-8 the two characters take six bytes, so five remain:
    // the first character whole and two bytes of the second, which have to be dropped.
    std::vector<u8> cut = Asked(ASKER, "急事", 0);
    cut.pop_back();
    // The shortest record ends right where the reason would start and is still accepted, with an
    // empty reason. The 70-byte one shows that a reason of that length is not shortened.
    const std::vector<Case> cases = {
        {"no reason", Asked(ASKER, "", 0), ""},
        {"70 bytes", Asked(ASKER, seventy), seventy},
        {"unterminated", Asked(ASKER, "急事", 0), "急事"},
        {"cut inside its last character", cut, "急"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LeaveAskedRecord asked;
        ASSERT_TRUE(ReadLeaveAsked(c.record, asked));
        EXPECT_EQ(asked.nUserId, ASKER);
        EXPECT_EQ(asked.reason, c.reason);
    }
    stage.ShowExitRequest(cut);
    ASSERT_EQ(Boxes(stage).size(), 1u);
    EXPECT_EQ(Boxes(stage)[0]->GetReason(), "急");
}

TEST_F(MahjongStageCommandsTest, TheAutoPlaySignStandsAboveThePlayAreasCentreAndStaysThere)
{
    MahjongTestStage& stage = StartBoxes();
    stage.ShowAutoPlaying(engine::Toggle::On);
    auto* pSign = stage.FindChildNamed<engine::ImagePrimitive>(FRAME_NAME_AUTO_PLAY_ANIMATION);
    ASSERT_NE(pSign, nullptr);
    // Turning the sign on a second time must reuse it; the object count would grow if another were
    // made.
    const u32 nObjects = GetObjects().GetObjectCount();
    stage.ShowAutoPlaying(engine::Toggle::On);
    EXPECT_EQ(GetObjects().GetObjectCount(), nObjects) << "one sign";
    const engine::Rect r = GetMainGameRect();
    // Reads the play area anew on each call, so the same check holds after the window has been
    // resized. For an area from 0 to 600 the sign's Y would be 300 - 35 = 265.
    const auto expectAtItsPlace = [&]
    {
        const engine::Rect now = GetMainGameRect();
        EXPECT_EQ(pSign->GetX(), now.left + (now.right - now.left) / 2);
        EXPECT_EQ(pSign->GetY(), now.top + (now.bottom - now.top) / 2 - 35);
    };
    expectAtItsPlace();
    EXPECT_EQ(pSign->EngineNode::GetZ(), 52000.0);
    EXPECT_TRUE(pSign->IsShown());
    const i32 nFrame = pSign->GetFrame();
    // Ends at the first change of frame and gives up after 20 passes.
    for (int i = 0; i < 20 && pSign->GetFrame() == nFrame; ++i)
        Pass();
    EXPECT_NE(pSign->GetFrame(), nFrame) << "looping";

    ResizeTo(1200, 800);
    // If the resize left the area as it was, the check below would prove nothing about the sign
    // following it.
    ASSERT_NE(GetMainGameRect(), r);
    expectAtItsPlace();

    stage.ShowAutoPlaying(engine::Toggle::Off);
    EXPECT_FALSE(pSign->IsShown());
    const i32 nStopped = pSign->GetFrame();
    // As many passes as the running sign was given to change its frame, so an unchanged frame
    // means that the loop has stopped. The sign is only hidden, which is why it can still be read
    // here.
    for (int i = 0; i < 20; ++i)
        Pass();
    EXPECT_EQ(pSign->GetFrame(), nStopped) << "its actions cancelled";
}

TEST_F(MahjongStageCommandsTest, TheAdvertBrowserIsHiddenWhileEachLayoutRuns)
{
    // Unlike the other tests this one gives the stage a maker for a side panel, since the shared
    // check needs the panel as well as the stage.
    MahjongTestStage& stage =
        StartMahjongStage(STAGE_WIDTH, STAGE_HEIGHT, {{}, false, true, MakePlainSidePanel});
    ExpectAdvertBrowserHiddenDuringLayout(stage, *stage.GetPanel());
}

// With the game's skins alone, every picture and sound the stage names is found: a name the
// skins lack fails the test.
TEST_F(MahjongStageCommandsTest, EveryNameTheStageLooksUpIsInTheGeneratedSkins)
{
    app.Seat(0, ASKER, "对手");
    // No extra picture package is added here. The one StartBoxes brings along contains the
    // auto-play picture and would hide its absence from the skins.
    MahjongTestStage& stage = StartMahjongStage(STAGE_WIDTH, STAGE_HEIGHT, {{}, true, true});
    stage.ShowPlayerDetail(*app.FindPlayer(static_cast<i32>(ASKER)));
    stage.PlacePlayerBoard(ASKER, 400, 300);
    stage.ShowAutoPlaying(engine::Toggle::On);
    stage.ShowExitRequest(Asked(ASKER, "急事"));
    // Toggled twice, so that the names used in both window states are looked up.
    stage.ToggleFit();
    stage.ToggleFit();
    Pass();
    EXPECT_TRUE(TakeMissingResources().empty());
}

} // namespace
