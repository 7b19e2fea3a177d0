/*
 * Checks where the stage's links lead, depending on whether the client runs under a hall or alone.
 * The fixture starts a test hall, feeds its command line to the application and gives the stage a
 * match result, from which the award link takes its id. A test then sends a command or calls
 * OpenShop, and reads the next request from the hall or the calls recorded by the fake browser.
 * Requests are read in the order they were sent, so a stray earlier one would show up in place of
 * the expected page.
 */
#include "engine/core/EngineEvent.h"
#include "frame_ui/controls/FrameSettings.h"
#include "frame_ui/controls/StageCommands.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/Messages.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/RecordFields.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/support/FakeBrowser.h"
#include "tests/support/RuntimeFolderScope.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/stage/StageFixture.h"

#include <array>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr i32 ME = 501;
// Being negative, the id also checks that it is written as a signed number: the page must end in
// awardid=-3.
constexpr i32 AWARD_ID = -3;
constexpr std::size_t AWARD_ID_OFFSET = 36;
constexpr std::size_t MATCH_RESULT_SIZE = 172;

// The stage of a client the test hall started: the application read the hall's command line, so
// the stage's pages go to the hall window as kind 11 requests.
class StageLinksTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        // The hall must run before its command line is built and parsed. A failed assertion here
        // leaves the rest of the set-up undone.
        ASSERT_TRUE(hall.Start());
        HallCommandLine fields = TestHall::TableFields(ME, 3, 1);
        fields.nHallNumberA = 41;
        pApp->SetCommandLine(hall.BuildCommandLine(fields));
        ASSERT_TRUE(pApp->ParseHallCommandLine());
        // A one-letter base keeps the expected pages short: the exchange page is simply "B"
        // followed by "&act=dj".
        SetTextField(pApp->GetMatchExtension().szAwardUrlBase, "B");
        StartStage(1050, 600);
        std::array<u8, MATCH_RESULT_SIZE> result{};
        // The result is a plain byte block, so the id is copied in at its offset rather than
        // assigned to a field.
        std::memcpy(result.data() + AWARD_ID_OFFSET, &AWARD_ID, sizeof(AWARD_ID));
        GetStage().SetLastMatchResult(result);
    }

    void TearDown() override
    {
        hall.Stop();
        StageFixture::TearDown();
    }

    void Command(u32 nCode)
    {
        static_cast<void>(GetStage().OnEvent(engine::MakeEngineEvent(GetStage().GetId(), nCode)));
    }

    // The next open-page request the hall received, checked as the client's own.
    [[nodiscard]] std::string NextHallPage()
    {
        TestHall::Received received;
        if (!hall.WaitFor(host::WM_COPYDATA, COPYDATA_HALL_REQUEST, received, CONDITION_WAIT_MS))
        {
            ADD_FAILURE() << "the hall received no request";
            return {};
        }
        HallRequestRecord request;
        EXPECT_EQ(received.bytes.size(), sizeof(request));
        // The copy is limited to the smaller of the two sizes, so a short record fails the size
        // check above without a read past its end.
        std::memcpy(&request, received.bytes.data(), std::min(received.bytes.size(), sizeof(request)));
        EXPECT_EQ(request.nUserId, static_cast<u32>(ME));
        EXPECT_EQ(request.nGameId, 7u);
        EXPECT_EQ(request.nHallNumberA, 41u);
        EXPECT_EQ(request.nRequestCode, HALL_REQUEST_OPEN_URL);
        return std::string(GetTextField(request.szText));
    }

    RuntimeFolderScope runtime;
    TestHall hall;
};

TEST_F(StageLinksTest, OnlineTheAwardExchangeAndShopPagesOpenInTheHall)
{
    struct Case
    {
        const char* pszWhat;
        std::function<void()> open;
        std::string page;
    };
    const std::vector<Case> cases = {
        {"award link", [this] { Command(CGameFrameView::CMD_VIEW_MATCH_AWARD); }, "B&act=lj&awardid=-3"},
        {"exchange link", [this] { Command(CGameFrameView::CMD_VIEW_MATCH_EXCHANGE); }, "B&act=dj"},
        {"shop button", [this] { Command(CGameFrameView::CMD_FRAME_SHOP); }, std::string(DEFAULT_SHOP_HOST)},
        {"character's shop page", [this] { GetStage().OpenShop(12); },
         "http://shop.lanvoro.com/?clothesid=12"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // Each page is opened and awaited before the next, so a wrong page is reported under the
        // link that caused it.
        c.open();
        EXPECT_EQ(NextHallPage(), c.page);
    }
}

TEST_F(StageLinksTest, StandAloneTheShopOpensInTheBrowserAndTheHallGetsNothing)
{
    const FakeBrowser browser;
    pApp->SetStandAloneFlag(engine::Toggle::On);
    GetStage().OpenShop(-1);
    GetStage().OpenShop(12);
    Command(CGameFrameView::CMD_VIEW_MATCH_AWARD);
    Command(CGameFrameView::CMD_VIEW_MATCH_EXCHANGE);
    Command(CGameFrameView::CMD_FRAME_SHOP);
    // Five openings are tried, but the browser gets one call, from OpenShop(12). The id -1 and the
    // three commands open nothing when standing alone.
    ASSERT_TRUE(browser.WaitForCalls(1));
    EXPECT_EQ(browser.GetArgumentLists(),
              (std::vector<std::vector<std::string>>{{"http://shop.lanvoro.com/?clothesid=12"}}));

    // Online again, the first request the hall sees is the one sent now.
    pApp->SetStandAloneFlag(engine::Toggle::Off);
    // The id -1 opens nothing online either, so the exchange page sent next must be the first
    // request to arrive.
    GetStage().OpenShop(-1);
    Command(CGameFrameView::CMD_VIEW_MATCH_EXCHANGE);
    EXPECT_EQ(NextHallPage(), "B&act=dj");
    EXPECT_EQ(browser.GetCalls().size(), 1u);
}

} // namespace
