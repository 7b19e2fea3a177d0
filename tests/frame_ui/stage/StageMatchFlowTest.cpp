#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/ImageFontText.h"
#include "frame_ui/controls/StageCommands.h"
#include "frame_ui/match/MatchList.h"
#include "frame_ui/match/MatchListBar.h"
#include "frame_ui/match/MatchListBlock.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/Messages.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameNotifyHandler.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "tests/peers/MessageQueueTarget.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/peers/frame/TestMatchRecords.h"
#include "tests/support/RuntimeFolderScope.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/stage/StageFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr i32 ME = 501;
constexpr i32 OTHER = 502;

// The client of a match room in a real window, entered by the test game server and started by
// the test hall, whose notifications the test hands to the frame's handler one at a time.
class StageMatchFlowTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        if (const char* pOld = std::getenv("XDG_CONFIG_HOME"))
            m_savedConfig = pOld;
        setenv("XDG_CONFIG_HOME", m_config.GetPath().c_str(), 1);
        ASSERT_TRUE(hall.Start());
        ASSERT_TRUE(server.Start());
        pApp->SetCommandLine(hall.BuildCommandLine(TestHall::TableFields(ME, 3, 0)));
        ASSERT_TRUE(pApp->ParseHallCommandLine());
        pApp->bMatchMode = true;
        // My own record, as the hall's enter data gives it.
        PlayerRecord& mine = *pApp->GetSeatRecord(0);
        mine.nUserId = ME;
        SetTextField(mine.szNickname, "我");
        SetTextField(pApp->GetMatchExtension().szAwardUrlBase, "B");
        SetTextField(pApp->GetMatchExtension().szRoomName, "测试比赛");
        connection.SetNotifyThread(&owner);
        connection.InitCrypt();
        u32 nProxyFailed = 0;
        ASSERT_TRUE(connection.ConnectServer("", "127.0.0.1", server.GetPort(), nProxyFailed));
    }

    void TearDown() override
    {
        connection.Close();
        server.Stop();
        hall.Stop();
        StageFixture::TearDown();
        if (m_savedConfig)
            setenv("XDG_CONFIG_HOME", m_savedConfig->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // The next notification the server sent, through the frame's handler.
    void DeliverNext()
    {
        MessageQueueTarget::Delivery delivery;
        ASSERT_TRUE(owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
        const std::span<const u8> data(delivery.pRecord->pData.get(), delivery.pRecord->nLength);
        EXPECT_TRUE(handler.OnNotify(delivery.pRecord->head.nCode, data));
    }

    void Notify(u32 nCode, const std::vector<u8>& data)
    {
        server.SendNotification(nCode, data);
        DeliverNext();
    }

    [[nodiscard]] bool ServerGot(u32 nCode)
    {
        const std::vector<TestGameServer::Request> requests = server.GetRequests();
        return std::ranges::any_of(requests, [&](const auto& r) { return r.nCode == nCode; });
    }

    void RunFor(u32 nMs)
    {
        const u32 nEnd = Now() + nMs;
        while (Now() < nEnd)
            Pass();
    }

    RuntimeFolderScope runtime;
    TestHall hall;
    TestGameServer server;
    MessageQueueTarget owner;
    CGameNotifyHandler handler;

private:
    ScratchFolder m_config;
    std::optional<std::string> m_savedConfig;
};

TEST_F(StageMatchFlowTest, AWholeMatchFromTheSignUpToTheAwardPage)
{
    ServerPlayerRecord me;
    me.nUserId = ME;
    me.nCharacterId = 2;
    me.nPlayed = 3;
    SetTextField(me.szNickname, "我");
    MatchRecord match;
    match.nSecondsToStart = 100;
    match.nEntrants = 12;
    // Not signed up at first; signed up, the entry lets me in.
    pApp->GetMatchExtension().nFeeKind = 1;
    pApp->GetMatchExtension().nFeeAmount = 500;
    server.QueueAnswer(REQ_ENTER_MATCH_GAME, {ERR_MATCH_NOT_SIGNED_UP, {}});
    server.SetAnswer(REQ_ENTER_MATCH_GAME, {ERR_MATCH_ENTERED, match_records::Entered(me, match)});
    server.SetMatchFollowUps(TestGameServer::MatchFollowUps::On);

    // The stage starts and enters the match: the sign-up board with its fee.
    TestStageOptions options{{}, true, true, [] { return std::make_unique<CSidePanel>(); }};
    TestStage& stage = StartStage(1060, 640, std::move(options));
    // As the frame window starts its view once it shows it.
    stage.Start();
    ASSERT_TRUE(ServerGot(REQ_ENTER_MATCH_GAME));
    engine::Button* pSignUp = stage.FindChildNamed<engine::Button>(FRAME_NAME_SIGN_UP_BUTTON);
    ASSERT_NE(pSignUp, nullptr);
    EXPECT_TRUE(pSignUp->IsShown());
    EXPECT_TRUE(stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_FEE_TEXT)->IsShown());
    Click(static_cast<i32>(pSignUp->GetX()), static_cast<i32>(pSignUp->GetY()));
    EXPECT_EQ(connection.nSignUps, 1);
    // The stage's connection counts its requests; the request goes as the frame's would.
    EXPECT_TRUE(connection.CGameConnection::MatchSignUp());
    DeliverNext();
    EXPECT_FALSE(pSignUp->IsShown()) << "signed up: the wait parts go and the entry is repeated";
    EXPECT_TRUE(stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_SYSTEM_BOARD)->IsShown());
    // The countdown runs on the screen.
    EXPECT_EQ(pApp->GetMatchRecord().nSecondsToStart, 99u);
    engine::ImageFontText* pCountdown =
        stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_COUNTDOWN_TEXT);
    ASSERT_NE(pCountdown, nullptr);
    RunFor(2010);
    EXPECT_EQ(pApp->GetMatchRecord().nSecondsToStart, 97u);
    EXPECT_TRUE(pCountdown->IsShown());
    const u32 nTable = PresentedPixel(30, 60);
    EXPECT_NE(PresentedPixel(static_cast<i32>(pCountdown->GetX()), static_cast<i32>(pCountdown->GetY())),
              nTable)
        << "the countdown is drawn over the table";

    // The ranking: my row first, in my own style, with my portrait beside the rank.
    auto* pPanel = dynamic_cast<CSidePanel*>(stage.GetSidePanel());
    ASSERT_NE(pPanel, nullptr);
    CMatchListBar* pBar = pPanel->GetMatchListBar();
    ASSERT_NE(pBar, nullptr);
    MatchRankingHead head;
    head.nCount = 2;
    head.nPromoted = 1;
    head.nRemaining = 12;
    head.nPromotionZone = 1;
    MatchRankingEntry rows[2];
    rows[0].nUserId = OTHER;
    rows[0].nRank = 2;
    SetTextField(rows[0].szNickname, "他");
    rows[1].nUserId = ME;
    rows[1].nRank = 1;
    SetTextField(rows[1].szNickname, "我");
    Notify(NTF_MATCH_LIST, match_records::Ranking(head, rows));
    for (int i = 0; i < 3; ++i)
        Pass();
    std::vector<CMatchListBlock*> blocks;
    for (u32 nId = stage.GetId(); nId < stage.GetId() + 5000; ++nId)
        if (auto* p = GetObjects().FindChild<CMatchListBlock>(nId))
            blocks.push_back(p);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0]->GetUserId(), static_cast<u32>(ME)) << "sorted, mine first";
    EXPECT_EQ(blocks[0]->GetState(), CMatchListBlock::STATE_OWN);
    EXPECT_NE(pBar->GetPortrait()->GetPixelAlpha(24, 24), 0u) << "the own portrait is drawn";

    // The begin show ends in the begin acknowledgement; the bar's clock runs.
    Notify(NTF_MATCH_BEGIN, match_records::Notice());
    EXPECT_FALSE(pCountdown->IsShown());
    EXPECT_NE(pBar->GetClockKey(), 0u);
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            Pass();
            return ServerGot(REQ_MATCH_BEGIN_ACK);
        },
        CONDITION_WAIT_MS));

    // The end and my result: the dialog over the darkened play area.
    const u32 nBefore = PresentedPixel(30, 60);
    Notify(NTF_MATCH_FINISHED, match_records::Finished());
    EXPECT_EQ(pBar->GetClockKey(), 0u);
    match_records::Result result;
    result.nUserId = ME;
    result.nRank = 1;
    result.nAwardId = 7;
    result.awardText = "冠军";
    result.nTickets = 3;
    Notify(NTF_MATCH_RESULT, match_records::MatchResult(result));
    for (int i = 0;
         i < 200 && (stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_RESULT_DIALOG) == nullptr ||
                     !stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_RESULT_DIALOG)->IsShown());
         ++i)
        Pass();
    engine::TextPrimitive* pDialog = stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_RESULT_DIALOG);
    ASSERT_NE(pDialog, nullptr);
    ASSERT_TRUE(pDialog->IsShown());
    Pass();
    // Outside the dialog the mask lets 30 per cent of the table through.
    const u32 nAfter = PresentedPixel(30, 60);
    for (int nShift : {0, 8, 16})
    {
        const int nExpected = static_cast<int>(((nBefore >> nShift) & 0xFF) * 0.3);
        EXPECT_NEAR(static_cast<int>((nAfter >> nShift) & 0xFF), nExpected, 2) << nShift;
    }
    // Inside, the dialog's own canvas.
    const i32 x = static_cast<i32>(pDialog->GetLeft()) + 100;
    const i32 y = static_cast<i32>(pDialog->GetTop()) + 100;
    EXPECT_TRUE(engine::test::IsNear(PresentedPixel(x, y), CanvasColor(pDialog->GetPixelColor(100, 100))));

    // The award button asks the hall for the award page of award 7.
    engine::Button* pPage = stage.FindChildNamed<engine::Button>(FRAME_NAME_RESULT_PAGE_BUTTON);
    ASSERT_NE(pPage, nullptr);
    Click(static_cast<i32>(pPage->GetX()), static_cast<i32>(pPage->GetY()));
    TestHall::Received received;
    ASSERT_TRUE(hall.WaitFor(host::WM_COPYDATA, COPYDATA_HALL_REQUEST, received, CONDITION_WAIT_MS));
    HallRequestRecord request;
    ASSERT_EQ(received.bytes.size(), sizeof(request));
    std::memcpy(&request, received.bytes.data(), sizeof(request));
    EXPECT_EQ(std::string(GetTextField(request.szText)), "B&act=lj&awardid=7");
}

} // namespace
