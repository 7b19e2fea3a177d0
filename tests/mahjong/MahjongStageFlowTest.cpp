/*
 * Runs the client at a table between a test game server and a test hall, and follows messages
 * through the mahjong stage and back out. In one test the server's leave requests become boxes
 * whose agreement returns to the server; in the other the hall's user details fill the player
 * card, whose recharge command goes back to the hall. StartApp has to run first in each test,
 * since the stage is made during the launch. As the messages arrive on their own time, the tests
 * pump until the expected state is there.
 */
#include "engine/core/EngineEvent.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/ExitRequestBox.h"
#include "frame_ui/controls/SystemInfoBox.h"
#include "frame_ui/stage/LeaveAskedRecord.h"
#include "host/Messages.h"
#include "host/Profile.h"
#include "mahjong/MahjongGameStage.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/FrameRequestRecords.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/platform/frame/StartupFixture.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/mahjong/MahjongTestStage.h"
#include "tests/support/stage/LeaveAnswer.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr u32 FLOW_OPPONENT = 600; // the sample table's other player

// The client at its table against the test game server, launched and answered by the test hall,
// with the mahjong test stage as its root view.
class MahjongStageFlowTest : public TableFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before its server is used, and the answer is in place before
        // StartApp launches the client.
        TableFixture::SetUp();
        server.SetAnswer(REQ_ENTER_TABLE_GAME, {ERR_ENTERED_IDLE_TABLE, {}, 0, false});
    }

    TestFrameApp& StartApp()
    {
        TestFrameApp& app = MakeTableApp();
        // The stage's address is kept before the unique_ptr is handed on. The tests check pStage
        // for null because it stays so if the client never calls this.
        app.makeView = [this]
        {
            auto pMade = std::make_unique<MahjongTestStage>(TestStageOptions{{}, true, true});
            pStage = pMade.get();
            return pMade;
        };
        Launch(app);
        WaitUntilSeatedBeside(app, FLOW_OPPONENT);
        TestGameServer::Request request;
        // Drains the requests made while sitting down, until a wait of 200 brings none, so that
        // later checks on the server don't meet leftovers from the start.
        while (server.WaitRequest(request, 200))
        {
        }
        return app;
    }

    [[nodiscard]] std::vector<CExitRequestBox*> Boxes() const
    {
        std::vector<CExitRequestBox*> found;
        const engine::ObjectModule* pObjects = pStage->GetObjectModule();
        // Boxes are found by trying the 5000 ids from the stage's own upwards. An id that yields
        // no exit request box is skipped, and a box with an id beyond that range would not be
        // counted.
        for (u32 nId = pStage->GetId(); nId < pStage->GetId() + 5000; ++nId)
            if (CExitRequestBox* pBox = pObjects->FindChild<CExitRequestBox>(nId))
                found.push_back(pBox);
        return found;
    }

    // Builds the record as bytes: the asker's id at 0, the reason at REASON_OFFSET, then nPadding
    // zero bytes. A padding of 0 leaves the reason without a terminator, so it ends with the
    // record; 70 characters with a padding of 1 take 71 bytes after the offset.
    static std::vector<u8> Asked(u32 nAsker, const std::string& reason, std::size_t nPadding)
    {
        std::vector<u8> record(LeaveAskedRecord::REASON_OFFSET + reason.size() + nPadding, 0);
        std::memcpy(record.data(), &nAsker, sizeof(nAsker));
        std::memcpy(record.data() + LeaveAskedRecord::REASON_OFFSET, reason.data(), reason.size());
        return record;
    }

    MahjongTestStage* pStage = nullptr; // owned by the object module
};

TEST_F(MahjongStageFlowTest, LeaveRequestsFromTheServerShowTheirReasonsAndTheAgreeAnswers)
{
    TestFrameApp& app = StartApp();
    ASSERT_NE(pStage, nullptr);
    // The asker's nickname carries markup, which the box shows as it stands.
    SetTextField(app.FindPlayer(static_cast<i32>(FLOW_OPPONENT))->szNickname, "<c=255>对手");
    const std::string seventy(70, 'y');
    struct Case
    {
        const char* what;
        std::vector<u8> record;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"no reason", Asked(FLOW_OPPONENT, "", 4), ""},
        {"70 bytes", Asked(FLOW_OPPONENT, seventy, 1), seventy},
        {"unterminated", Asked(FLOW_OPPONENT, "有事先走", 0), "有事先走"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An unknown asker's request shows nothing, the asker's own comes after it.
        server.SendNotification(NTF_LEAVE_ASKED, Asked(999, "谁", 1));
        server.SendNotification(NTF_LEAVE_ASKED, c.record);
        // A box made for the unknown asker would either bring the count to two or fail the reason
        // check, as its reason differs from every case's.
        ASSERT_TRUE(PumpUntil([&] { return Boxes().size() == 1; }));
        CExitRequestBox& box = *Boxes()[0];
        EXPECT_EQ(box.GetReason(), c.reason);
        // The box's agree, as the player presses it, answers the server and closes the box.
        box.OnEvent(engine::MakeEngineEvent(box.GetId(), CSystemInfoBox::CMD_INFOBOX_OK));
        ExpectLeaveAgreed(server, FLOW_OPPONENT);
        // The next case waits for exactly one box, so this one must be gone first or it would be
        // taken for the new one. The reference to it is not used after this point.
        ASSERT_TRUE(PumpUntil([&] { return Boxes().empty(); }));
    }
}

TEST_F(MahjongStageFlowTest, TheHallsDetailsFillTheCardAndItsRechargeAsksTheHall)
{
    TestFrameApp& app = StartApp();
    ASSERT_NE(pStage, nullptr);
    // The recharge command at the end is expected to send this entry's value, so it is written
    // before the command is given.
    ASSERT_TRUE(host::WriteProfileString("ADVERT", "Pay", "http://pay.example/", app.GetGameIniPath()));
    PlayerRecord details;
    details.nUserId = FLOW_OPPONENT;
    SetTextField(details.szNickname, "对手");
    details.nWon = 3;
    details.nLost = 1;
    details.nDisconnections = 1;
    // The hall must hold the details before the stage asks for them; the card shows only after the
    // answer has come back, hence the pumping.
    hall.SetUserDetails(details);
    pStage->RequestUserInfo(static_cast<i32>(FLOW_OPPONENT), engine::Toggle::On);
    ASSERT_TRUE(PumpUntil([&] { return pStage->IsPlayerBoardShowing(FLOW_OPPONENT); }));
    EXPECT_NE(pStage->FindChildNamed<engine::TextPrimitive>(FRAME_NAME_PLAYER_BOARD), nullptr);
    ASSERT_NE(pStage->GetClearZeroButton(), nullptr) << "the mahjong card";
    EXPECT_FALSE(pStage->GetClearZeroButton()->IsShown()) << "not my card";

    // The event's return value says nothing about the outcome here; the test judges by the message
    // that reaches the hall.
    static_cast<void>(
        pStage->OnEvent(engine::MakeEngineEvent(pStage->GetId(), CMahjongGameStage::CMD_VIEW_RECHARGE)));
    TestHall::Received received;
    ASSERT_TRUE(hall.WaitFor(host::WM_COPYDATA, COPYDATA_HALL_REQUEST, received, CONDITION_WAIT_MS));
    HallRequestRecord request;
    // The size is checked before the copy, so a short message ends the test instead of being read
    // past its end.
    ASSERT_EQ(received.bytes.size(), sizeof(request));
    std::memcpy(&request, received.bytes.data(), sizeof(request));
    EXPECT_EQ(request.nRequestCode, HALL_REQUEST_OPEN_URL);
    EXPECT_EQ(GetTextField(request.szText), "http://pay.example/");
}

} // namespace
