// The lottery of the variant's view in a real window with the generated skins, against the test
// server's scripted lottery over real sockets, engine time driven by the test: the counts, the
// sparkling button, the box and its prizes, the query window, the lottery switched off, a game
// played meanwhile, and a phone number typed through the window system and checked at the server.
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/NumberText.h"
#include "host/Messages.h"
#include "host/Types.h"
#include "host/media/InputInjection.h"
#include "host/media/VirtualKeys.h"
#include "tests/peers/mahjong/SentNotifications.h"
#include "tests/peers/mahjong/TestLottery.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireWords.h"
#include "tests/variant/PanelTestView.h"
#include "tests/variant/VariantStageFixture.h"
#include "tests/variant/VariantWindowApp.h"
#include "variant/PhoneEdit.h"
#include "variant/PhoneInputBox.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace variant_lottery_window
{
namespace
{

using Counts = TestLottery::Counts;
constexpr u32 ROOM = 33;
constexpr u32 TABLE = 7;
constexpr i32 MY_CHAIR = 1;
constexpr u32 MY_USER = 1001;
constexpr u32 OTHER_USER = 1002;
constexpr Counts TWO_DRAWS = {3, 0, 3, 5, 0, 100, 1};
constexpr Counts NO_POINTS_LEFT = {3, 0, 3, 5, 0, 100, 3};
constexpr u32 DEAL_WAIT_MS = 10000;
constexpr int HAND_STEPS = 1000;

// The view that tells when its deal has ended.
class DealingPanelView : public PanelTestView
{
public:
    void ResetControls() override
    {
        bDealt = true;
        PanelTestView::ResetControls();
    }

    bool bDealt = false;
};

class VariantLotteryWindowTest : public VariantStageFixture
{
protected:
    void TearDown() override
    {
        if (m_pTable)
            m_pTable->Detach();
        VariantStageFixture::TearDown();
    }

    // Seated at a table of the server, or looking on at the chair.
    void Open(bool bLookOn = false)
    {
        TestMahjongTable::Config config;
        config.nRoomId = ROOM;
        config.nTableNumber = TABLE;
        // Every chair's tian-jiao answer opens the play after the deal.
        config.bTianJiao = true;
        if (bLookOn)
        {
            config.nLookOnChair = MY_CHAIR;
            app.LookOnAt(config, MY_CHAIR, ROOM, TABLE);
        }
        else
        {
            config.nClientChair = MY_CHAIR;
            app.SitAt(config, MY_CHAIR, ROOM, TABLE);
        }
        m_pView = OpenVariantStage<DealingPanelView>(1366, 768);
        ASSERT_NE(m_pView, nullptr);
        ASSERT_TRUE(ConnectToServer());
        m_pTable = std::make_unique<TestMahjongTable>(config);
        m_pTable->Attach(server);
    }

    void Deliver()
    {
        ASSERT_TRUE(DeliverSentNotifications(*m_pTable, owner, *app.GetNotifyHandler(), m_nDelivered));
        Pass();
    }

    // The server tells the lottery's notice now.
    void Tell(const TestLottery::Notice& notice)
    {
        m_pTable->SendLotteryNotice(notice);
        Deliver();
    }

    template <class Condition>
    bool PassUntil(Condition condition)
    {
        return PassDelivering(*m_pTable, m_nDelivered, condition, DEAL_WAIT_MS, PASS_MS);
    }

    // The lottery on, the query's counts scripted, and the board opened by the lottery button
    // with the counts the server answered.
    void OpenBoard(const TestLottery::Script& script)
    {
        m_pTable->ScriptLottery(script);
        if (!m_pView->GetLotteryButton()->IsShown())
            Tell(TestLottery::StateNotice(0));
        ASSERT_TRUE(m_pView->GetLotteryButton()->IsShown());
        ClickCentre(*m_pView->GetLotteryButton());
        ASSERT_TRUE(PassUntil([&] { return m_pView->GetBoard()->IsShown(); })) << "the counts did not come";
    }

    [[nodiscard]] std::size_t MessageCount(u32 nMessageId) const
    {
        std::size_t nCount = 0;
        for (const TestLottery::Message& message : m_pTable->GetLotteryMessages())
            nCount += message.nMessageId == nMessageId ? 1 : 0;
        return nCount;
    }

    // The 229510 record the client posts: the head with my room and user, then the body.
    [[nodiscard]] static std::vector<u8> GameMessage(u32 nMessageId, std::vector<u8> body)
    {
        std::vector<u8> record = LittleWords({ROOM, MY_USER, nMessageId, 0, static_cast<u32>(body.size())});
        record.insert(record.end(), body.begin(), body.end());
        return record;
    }

    [[nodiscard]] static bool IsEnabled(const engine::Button* pButton)
    {
        return pButton != nullptr && pButton->IsInteractive();
    }

    // The sparkle is shown and its frames move on.
    [[nodiscard]] bool IsSparkling()
    {
        engine::ImagePrimitive* pSparkle = m_pView->GetSparkle();
        if (!pSparkle->IsShown())
            return false;
        std::vector<i32> frames;
        for (int i = 0; i < 12; ++i)
        {
            frames.push_back(pSparkle->GetFrame());
            Pass(50);
        }
        return std::ranges::any_of(frames, [&](i32 nFrame) { return nFrame != frames.front(); });
    }

    // A key through the window system, with the character it types when it types one.
    void Key(std::string_view keyName, std::string_view character = {})
    {
        const host::HostWindow& window = *GetWindow().GetWindow();
        host::InjectKey(window, keyName, true);
        ASSERT_TRUE(WaitUntil(
            [&]
            {
                host::PumpMessages();
                return GetInputState().keyDown != 0;
            }));
        if (!character.empty())
        {
            host::InjectText(window, character);
            host::PumpMessages();
        }
        Pass();
        host::InjectKey(window, keyName, false);
        ASSERT_TRUE(WaitUntil(
            [&]
            {
                host::PumpMessages();
                return GetInputState().keyDown == 0;
            }));
        Pass();
    }

    [[nodiscard]] std::string PhoneText() const { return m_pView->GetPhoneBox()->GetText(); }

    std::unique_ptr<TestMahjongTable> m_pTable;
    DealingPanelView* m_pView = nullptr; // owned by the object module
    std::size_t m_nDelivered = 0;
};

// Nothing of the lottery shows until the server switches it on; the button's query has the
// server's counts {3, 0, 3, 5, 0, 100, 1} open the board: two draws remaining, 10 points of 5 a
// draw available, the box ready and the button sparkling. A cost of 0 pays for no draw.
TEST_F(VariantLotteryWindowTest, TheCountsOpenTheBoardWithTheBoxReady)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<const engine::EngineNode*> parts = {m_pView->GetLotteryButton(), m_pView->GetBoard(),
                                                          m_pView->GetBoxButton(), m_pView->GetPhonePanel()};
    for (const engine::EngineNode* pPart : parts)
        EXPECT_FALSE(pPart->IsShown());
    Tell(TestLottery::StateNotice(0));
    EXPECT_TRUE(m_pView->GetLotteryButton()->IsShown());
    EXPECT_FALSE(m_pView->GetSparkle()->IsShown()) << "no draw is known to be possible";
    const engine::Button& button = *m_pView->GetLotteryButton();
    engine::Rect area;
    m_pView->GetRect(area);
    EXPECT_DOUBLE_EQ(button.GetX(), area.left + button.GetWidth() / 2 + 20);
    EXPECT_DOUBLE_EQ(button.GetY(), area.bottom - button.GetHeight() / 2 - 20);

    OpenBoard({.counts = TWO_DRAWS});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(m_pTable->GetLotteryMessages().size(), 1u);
    EXPECT_EQ(m_pTable->GetLotteryMessages()[0].record,
              GameMessage(TestLottery::QUERY, LittleWords({MY_CHAIR})));
    EXPECT_EQ(m_pView->GetRemainingText()->GetValue(), 2);
    EXPECT_EQ(m_pView->GetAvailableText()->GetValue(), 10);
    EXPECT_EQ(m_pView->GetCostText()->GetValue(), 5);
    EXPECT_EQ(m_pView->GetRecheckDelay(), 3);
    EXPECT_TRUE(m_pView->GetBoxButton()->IsShown());
    EXPECT_TRUE(IsEnabled(m_pView->GetBoxButton()));
    EXPECT_TRUE(m_pView->GetPrompt()->IsShown());
    EXPECT_TRUE(IsSparkling());
    EXPECT_TRUE(
        ExpectShows("board", *m_pView, *m_pView->GetBoard(), GetRoot().FindResource("bit_LotteryBack", 0)));

    Tell(TestLottery::CountsNotice({3, 0, 3, 0, 0, 100, 1}));
    EXPECT_EQ(m_pView->GetAvailableText()->GetValue(), 0);
    EXPECT_EQ(m_pView->GetCostText()->GetValue(), 0);
    EXPECT_FALSE(IsEnabled(m_pView->GetBoxButton())) << "a cost of 0 opens no box";
    EXPECT_FALSE(m_pView->GetSparkle()->IsShown());
    EXPECT_TRUE(m_pView->GetBoard()->IsShown());

    ClickCentre(*m_pView->GetCloseButton());
    EXPECT_FALSE(m_pView->GetBoard()->IsShown());
    EXPECT_FALSE(m_pView->GetBoxButton()->IsShown());
}

// Counts with a waiting time keep the box closed until the ready command comes that many seconds
// later; the box opens, the server's silver prize shows, and the box waits the re-check delay.
TEST_F(VariantLotteryWindowTest, TheBoxWaitsItsTimeOpensAndShowsTheSilverPrize)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    OpenBoard({.counts = {2, 2, 3, 5, 0, 100, 1},
               .nPrizeKind = TestLottery::PRIZE_SILVER,
               .nPrizeAmount = 3000,
               .countsAfterBox = {2, 0, 3, 5, 0, 100, 2}});
    ASSERT_FALSE(HasFatalFailure());
    const u32 nCounted = Now();
    EXPECT_TRUE(m_pView->GetBoxButton()->IsShown());
    EXPECT_FALSE(IsEnabled(m_pView->GetBoxButton()));
    RunUntil(nCounted + 1900);
    EXPECT_FALSE(IsEnabled(m_pView->GetBoxButton()));
    RunUntil(nCounted + 2100);
    EXPECT_TRUE(IsEnabled(m_pView->GetBoxButton())) << "ready two seconds later";
    EXPECT_TRUE(m_pView->GetPrompt()->IsShown());

    ClickCentre(*m_pView->GetBoxButton());
    EXPECT_TRUE(m_pView->GetOpenBox()->IsShown());
    EXPECT_TRUE(m_pView->GetWaitText()->IsShown());
    EXPECT_FALSE(m_pView->GetBoxButton()->IsShown());
    ASSERT_TRUE(PassUntil([&] { return !m_pView->GetWaitText()->IsShown(); })) << "no box result";
    EXPECT_EQ(m_pTable->GetLotteryMessages().back().record,
              GameMessage(TestLottery::OPEN_BOX, LittleWords({MY_CHAIR})));
    EXPECT_TRUE(m_pView->GetSilverTitle()->IsShown());
    EXPECT_EQ(m_pView->GetSilverText()->GetValue(), 3000);
    EXPECT_FALSE(m_pView->GetPhonePanel()->IsShown());
    EXPECT_EQ(m_pView->GetRemainingText()->GetValue(), 1);
    EXPECT_FALSE(IsEnabled(m_pView->GetBoxButton()));
    const u32 nResult = Now();
    RunUntil(nResult + 1900);
    EXPECT_FALSE(IsEnabled(m_pView->GetBoxButton()));
    RunUntil(nResult + 2100);
    EXPECT_TRUE(IsEnabled(m_pView->GetBoxButton())) << "the re-check delay of the counts, 2 s";
    EXPECT_FALSE(m_pView->GetOpenBox()->IsShown());

    // A waiting time whose milliseconds pass 32 bits stays long: 4294968 s do not wrap to 704 ms.
    Tell(TestLottery::CountsNotice({2, 4294968, 3, 5, 0, 100, 1}));
    const u32 nLong = Now();
    RunUntil(nLong + 2000);
    EXPECT_FALSE(IsEnabled(m_pView->GetBoxButton()));
}

// A result for another user changes nothing; a silver prize while the board is closed only sets
// the number.
TEST_F(VariantLotteryWindowTest, OnlyMyOwnResultCountsAndAClosedBoardStaysClosed)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    OpenBoard({.counts = TWO_DRAWS});
    ASSERT_FALSE(HasFatalFailure());
    Tell(TestLottery::BoxNotice(OTHER_USER, TestLottery::PRIZE_SILVER, 500, NO_POINTS_LEFT));
    EXPECT_EQ(m_pView->GetSilverText()->GetValue(), 0);
    EXPECT_FALSE(m_pView->GetSilverTitle()->IsShown());
    EXPECT_EQ(m_pView->GetRemainingText()->GetValue(), 2);
    EXPECT_TRUE(IsEnabled(m_pView->GetBoxButton()));

    ClickCentre(*m_pView->GetCloseButton());
    ASSERT_FALSE(m_pView->GetBoard()->IsShown());
    Tell(TestLottery::BoxNotice(MY_USER, TestLottery::PRIZE_SILVER, 800, NO_POINTS_LEFT));
    EXPECT_EQ(m_pView->GetSilverText()->GetValue(), 800);
    EXPECT_FALSE(m_pView->GetSilverTitle()->IsShown());
    EXPECT_FALSE(m_pView->GetBoard()->IsShown());
    EXPECT_EQ(m_pView->GetRemainingText()->GetValue(), 0);
    EXPECT_FALSE(m_pView->GetSparkle()->IsShown()) << "no draw is left";
}

// Within 5000 ms of its last query the lottery button shows the board again without asking the
// server; from 5000 ms on it asks again and the board waits for the counts.
TEST_F(VariantLotteryWindowTest, TheButtonAsksTheServerAtMostOnceInFiveSeconds)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    m_pView->nTick = 0xFFFFF000;
    OpenBoard({.counts = TWO_DRAWS});
    ASSERT_FALSE(HasFatalFailure());
    ClickCentre(*m_pView->GetLotteryButton());
    EXPECT_FALSE(m_pView->GetBoard()->IsShown()) << "the button closes an open board";

    m_pView->nTick += 4999; // across the tick count's wrap
    ClickCentre(*m_pView->GetLotteryButton());
    EXPECT_TRUE(m_pView->GetBoard()->IsShown());
    EXPECT_EQ(m_pView->GetRemainingText()->GetValue(), 2);
    ClickCentre(*m_pView->GetCloseButton());
    EXPECT_EQ(MessageCount(TestLottery::QUERY), 1u);

    m_pView->nTick += 1;
    m_pTable->ScriptLottery({.counts = NO_POINTS_LEFT});
    ClickCentre(*m_pView->GetLotteryButton());
    EXPECT_FALSE(m_pView->GetBoard()->IsShown()) << "the board waits for the counts";
    ASSERT_TRUE(PassUntil([&] { return m_pView->GetBoard()->IsShown(); }));
    EXPECT_EQ(MessageCount(TestLottery::QUERY), 2u);
    EXPECT_EQ(m_pView->GetRemainingText()->GetValue(), 0);
}

// The lottery switched off hides everything; a draw notice during a game shows no button, the
// game's start takes the button away and its end brings it back.
TEST_F(VariantLotteryWindowTest, SwitchedOffItHidesAndAGameKeepsTheButtonAwayUntilItsEnd)
{
    Open(true);
    ASSERT_FALSE(HasFatalFailure());
    OpenBoard({.counts = TWO_DRAWS});
    ASSERT_FALSE(HasFatalFailure());
    Tell(TestLottery::StateNotice(-1));
    EXPECT_EQ(m_pView->IsLotteryEnabled(), 0);
    const std::vector<const engine::EngineNode*> parts = {m_pView->GetLotteryButton(), m_pView->GetSparkle(),
                                                          m_pView->GetBoard(), m_pView->GetBoxButton(),
                                                          m_pView->GetPrompt()};
    for (const engine::EngineNode* pPart : parts)
        EXPECT_FALSE(pPart->IsShown());

    ASSERT_TRUE(m_pTable->StartHand());
    Deliver();
    ASSERT_TRUE(PassUntil([&] { return m_pView->bDealt; })) << "the deal did not end";
    Tell(TestLottery::DrawNotice(2));
    EXPECT_EQ(m_pView->IsLotteryEnabled(), 1);
    EXPECT_FALSE(m_pView->GetLotteryButton()->IsShown()) << "a game is being played";
    Tell(TestLottery::StateNotice(0));
    EXPECT_FALSE(m_pView->GetLotteryButton()->IsShown());

    for (int i = 0; i < HAND_STEPS && !m_pTable->IsHandOver(); ++i)
    {
        ASSERT_TRUE(m_pTable->Step()) << "no computer move due at step " << i;
        Deliver();
    }
    ASSERT_TRUE(m_pTable->IsHandOver());
    Pass();
    EXPECT_TRUE(m_pView->GetLotteryButton()->IsShown()) << "the game's end brings the button back";
}

// The phone prize opens the phone box; keys typed through the window system: letters are not
// taken, digits of the keypad and the main row are, a twelfth is not; eleven digits enable OK and
// Backspace disables it again. OK sends the number with its zero to the server and closes the
// board; a text that is no mobile number is never sent.
TEST_F(VariantLotteryWindowTest, APhoneNumberTypedGoesToTheServer)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    OpenBoard({.counts = TWO_DRAWS,
               .nPrizeKind = TestLottery::PRIZE_PHONE,
               .nPrizeAmount = 50,
               .countsAfterBox = TWO_DRAWS});
    ASSERT_FALSE(HasFatalFailure());
    ClickCentre(*m_pView->GetBoxButton());
    ASSERT_TRUE(PassUntil([&] { return m_pView->GetPhonePanel()->IsShown(); })) << "no phone prize";
    EXPECT_EQ(m_pView->GetPhonePrizeText()->GetValue(), 50);
    CPhoneInputBox& box = *m_pView->GetPhoneBox();
    EXPECT_TRUE(box.IsShown());
    const engine::Button& ok = *m_pView->GetLotteryPhoneOk();
    EXPECT_FALSE(IsEnabled(&ok));
    ClickCentre(box);

    Key("A", "a");
    Key("Space", " ");
    EXPECT_EQ(PhoneText(), "");
    Key("Keypad 1", "1");
    EXPECT_EQ(PhoneText(), "1") << "a keypad digit";
    for (const char ch : std::string_view("3800138000"))
        Key(std::string(1, ch), std::string(1, ch));
    EXPECT_EQ(PhoneText(), "13800138000");
    EXPECT_TRUE(IsEnabled(&ok));
    Key("5", "5");
    EXPECT_EQ(PhoneText(), "13800138000") << "no twelfth digit";
    Key("Backspace");
    EXPECT_EQ(PhoneText(), "1380013800");
    EXPECT_FALSE(IsEnabled(&ok));
    Key("Keypad 0", "0");
    EXPECT_TRUE(IsEnabled(&ok));

    ClickCentre(ok);
    ASSERT_TRUE(PassUntil([&] { return MessageCount(TestLottery::PHONE) == 1; }));
    std::vector<u8> number = {'1', '3', '8', '0', '0', '1', '3', '8', '0', '0', '0', 0};
    EXPECT_EQ(m_pTable->GetLotteryMessages().back().record, GameMessage(TestLottery::PHONE, number));
    EXPECT_FALSE(m_pView->GetBoard()->IsShown());

    // A number pasted in by other means than the digit keys is still checked.
    OpenBoard({.counts = TWO_DRAWS});
    box.Clear();
    box.SetText("+8613800138");
    ASSERT_EQ(PhoneText(), "+8613800138");
    static_cast<void>(m_pView->OnEvent(
        engine::MakeEngineEvent(m_pView->GetId(), CVariantMainView::CMD_VAR_LOTTERY_PHONE_OK)));
    for (int i = 0; i < 10; ++i)
        Pass();
    EXPECT_EQ(MessageCount(TestLottery::PHONE), 1u);
    EXPECT_TRUE(m_pView->GetBoard()->IsShown());
}

} // namespace
} // namespace variant_lottery_window
