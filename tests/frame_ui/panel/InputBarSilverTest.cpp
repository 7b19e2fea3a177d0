/*
 * Checks the quick silver transfers of the side panel's input bar: the menu of preset amounts, the
 * save or take asked of a test server, and the safe box, key and preset dialogs. A test calls the
 * bar or the panel, then reads the requests the server got, the last message box and the state of
 * the dialog. The carried silver is kept in the seat record, and a save leaves it alone until the
 * server's notification has been delivered, which is what DeliverNext does.
 */
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/RichTextElement.h"
#include "frame_ui/chat/ChatBox.h"
#include "frame_ui/chat/ChatText.h"
#include "frame_ui/controls/InputBox.h"
#include "frame_ui/controls/PopupMenu.h"
#include "frame_ui/controls/PopupMenuItem.h"
#include "frame_ui/panel/InputBar.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/safebox/KeyResultDlg.h"
#include "frame_ui/safebox/SafeBoxCommands.h"
#include "frame_ui/safebox/SafeBoxDlg.h"
#include "frame_ui/safebox/SetDepositDlg.h"
#include "host/Files.h"
#include "host/Paths.h"
#include "host/Profile.h"
#include "platform/comm/HallPaths.h"
#include "platform/frame/GameFrameData.h"
#include "platform/frame/GameNotifyHandler.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "platform/frame/RoomRecords.h"
#include "tests/frame_ui/safebox/SafeBoxFixture.h"
#include "tests/support/WaitUntil.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace frame::test
{
namespace
{

constexpr i32 PANEL_RIGHT = 250;
constexpr i32 PANEL_BOTTOM = 600;

// The side panel of the safe box's player with its input bar and the silver button.
class InputBarSilverTest : public SafeBoxFixture
{
protected:
    std::unique_ptr<engine::EngineObject> MakeSidePanel() override { return std::make_unique<CSidePanel>(); }

    void SetUp() override
    {
        // The base builds the stage, with the panel MakeSidePanel supplies, so the panel can be
        // looked up only after it. A failed ASSERT ends SetUp and keeps the test body from running
        // on null pointers.
        SafeBoxFixture::SetUp();
        m_pPanel = dynamic_cast<CSidePanel*>(GetStage().GetSidePanel());
        ASSERT_NE(m_pPanel, nullptr);
        m_pPanel->SetRect({0, 0, PANEL_RIGHT, PANEL_BOTTOM});
        m_pBar = m_pPanel->GetInputBar();
        ASSERT_NE(m_pBar, nullptr);
        Pass();
    }

    // The next notification of the server, through the frame's handler to the stage and panel.
    void DeliverNext()
    {
        // Takes one delivery or fails on a time-out; the ASSERT then leaves this helper, not the
        // calling test. The span borrows the record's buffer, so the delivery must live until the
        // handler returns.
        MessageQueueTarget::Delivery delivery;
        ASSERT_TRUE(owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
        const std::span<const u8> data(delivery.pRecord->pData.get(), delivery.pRecord->nLength);
        EXPECT_EQ(delivery.pRecord->head.nCode, NTF_SAFEBOX_CHANGED);
        EXPECT_TRUE(handler.OnNotify(delivery.pRecord->head.nCode, data));
    }

    // The characters the chat shows, in order.
    [[nodiscard]] std::string ChatText() const
    {
        std::string text;
        // Takes the bytes of the character elements alone, so that a search for plain text is not
        // broken by other elements standing between them.
        for (const engine::RichTextElement* e = m_pPanel->GetChatBox()->GetChatText()->GetFirstElement();
             e != nullptr; e = e->pNext)
        {
            if (e->IsCharacter())
                text.append(reinterpret_cast<const char*>(e->content), e->GetByteCount());
        }
        return text;
    }

    CGameNotifyHandler handler;
    CSidePanel* m_pPanel = nullptr;
    CInputBar* m_pBar = nullptr;
};

TEST(QuickAmountsTest, OnlyAMissingLastKeyGivesTheDefaults)
{
    struct Case
    {
        std::array<std::string, 6> texts;
        std::array<i32, 6> amounts;
    };
    // The sixth text alone decides on the defaults: when it is empty, five filled ones before it
    // are ignored. Otherwise each text is read as a decimal number: "0012" gives 12, "x" and an
    // empty text give 0, -5 stays negative and 99999999999 is held at 2147483647.
    const std::vector<Case> cases = {
        {{}, {100, 200, 500, 1000, 10000, 30000}},
        {{"1", "2", "3", "4", "5", ""}, {100, 200, 500, 1000, 10000, 30000}},
        {{"", "", "", "", "", "abc"}, {0, 0, 0, 0, 0, 0}},
        {{"300", "-5", "0012", "x", "99999999999", "7"}, {300, -5, 12, 0, 2147483647, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseQuickAmounts(c.texts), c.amounts) << c.texts[5];
}

TEST_F(InputBarSilverTest, TheSilverButtonOpensTheMenuOfEightItemsOverTheInputBar)
{
    auto* pButton = GetRoot().FindChildNamed<engine::Button>(CInputBar::SILVER_BUTTON_NAME);
    ASSERT_NE(pButton, nullptr);
    CPopupMenu* pMenu = m_pBar->GetDepositMenu();
    ASSERT_NE(pMenu, nullptr);
    EXPECT_FALSE(pMenu->IsShown());

    // The event goes to the panel, which opens the bar's menu for it. The menu's right edge then
    // stands at 250 - 50 = 200 and its bottom on the upper edge of the input bar, each within a
    // pixel.
    m_pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanel::EV_SYSBAR_SAFEBOX));
    ASSERT_TRUE(pMenu->IsShown());
    EXPECT_TRUE(pButton->IsChecked());
    EXPECT_NEAR(pMenu->GetRight(), PANEL_RIGHT - 50, 1.0);
    EXPECT_NEAR(pMenu->GetBottom(), PANEL_BOTTOM - m_pPanel->GetInputBarHeight(), 1.0);

    const std::vector<std::string> labels = {"100 两",   "200 两",   "500 两",   "1000 两",
                                             "10000 两", "30000 两", "快速设银", "保 险 箱"};
    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        SCOPED_TRACE(i);
        CPopupMenuItem* pItem = pMenu->GetItem(static_cast<int>(i));
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pItem->GetCaption(), labels[i]);
        EXPECT_EQ(pItem->HasSeparator(), i < 7);
        EXPECT_TRUE(pItem->IsInteractive());
        // An item carries the event it will send to the bar. The six presets share one code and
        // pass their index, 0 to 5, in p1; items 6 and 7 have codes of their own and pass 0.
        const engine::EngineEvent* pClick = &pItem->GetClickEvent();
        EXPECT_EQ(pClick->nTarget, m_pBar->GetId());
        const u32 nCode =
            i < 6 ? CInputBar::CMD_INPUTBAR_AMOUNT
                  : (i == 6 ? CInputBar::CMD_INPUTBAR_SET_SILVER : CInputBar::CMD_INPUTBAR_SAFEBOX);
        EXPECT_EQ(pClick->nCode, nCode);
        EXPECT_EQ(pClick->p1, i < 6 ? i : 0U);
    }
    EXPECT_EQ(pMenu->GetItem(8), nullptr);

    // The button again closes the menu and releases itself.
    m_pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanel::EV_SYSBAR_SAFEBOX));
    EXPECT_FALSE(pMenu->IsShown());
    EXPECT_FALSE(pButton->IsChecked());
}

TEST_F(InputBarSilverTest, PresetsOfNoAmountAreOfferedButARoomWithoutQuickTransfersSwitchesThemOff)
{
    // The key of index 5 alone: the five others read as 0 and are offered like any amount.
    ASSERT_TRUE(host::WriteProfileString("FIXDEPOSIT", "Fix5", "50000", GetUserFile()));
    // Loading fills the amounts from the profile and FormatAmountLabels then carries them to the
    // menu, so the two are called in this order.
    m_pBar->LoadQuickDepositAmounts();
    EXPECT_EQ(m_pBar->GetAmounts(), (std::array<i32, 6>{0, 0, 0, 0, 0, 50000}));
    m_pBar->FormatAmountLabels();
    CPopupMenu* pMenu = m_pBar->GetDepositMenu();
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE(pMenu->GetItem(i)->IsInteractive()) << i;
        EXPECT_FALSE(pMenu->GetItem(i)->IsBold()) << i;
    }
    EXPECT_EQ(pMenu->GetItem(0)->GetCaption(), "0 两");
    EXPECT_EQ(pMenu->GetItem(5)->GetCaption(), "50000 两");

    // An onlooker is offered none of the six; the menu's two dialogs stay.
    app.GetCommandLineFields().nLookOn = 1;
    // Relabelling also takes up the look-on flag: it turns the six presets bold and makes them
    // ignore clicks.
    m_pBar->FormatAmountLabels();
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FALSE(pMenu->GetItem(i)->IsInteractive()) << i;
        EXPECT_TRUE(pMenu->GetItem(i)->IsBold()) << i;
    }
    EXPECT_TRUE(pMenu->GetItem(6)->IsInteractive());
    EXPECT_TRUE(pMenu->GetItem(7)->IsInteractive());

    // Relabelling never switches them on again.
    app.GetCommandLineFields().nLookOn = 0;
    m_pBar->FormatAmountLabels();
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(pMenu->GetItem(i)->IsInteractive()) << i;
}

TEST_F(InputBarSilverTest, APresetSavesOrTakesTheDifferenceAndTheTableIsTold)
{
    // The argument is the silver to end up with, not the amount to move. From 1000 carried, a
    // target of 300 saves the difference of 700, and the box goes from 5000 to 5700.
    m_pBar->SetCarriedSilver(300);
    EXPECT_EQ(LastBox().text, "设定成功。\r\n\r\n(已经存入保险箱 700 两，四川麻将当前有银子 300 两)");
    EXPECT_EQ(LastBox().nStyle, 0x30U);
    const std::vector<TestGameServer::Request> saves = RequestsOf(REQ_SAVE_SILVER);
    ASSERT_EQ(saves.size(), 1U);
    // The request is read by byte offset: the amount to move at 20, the silver carried before the
    // save at 80.
    EXPECT_EQ(WordAt(saves[0], 20), 700U);
    EXPECT_EQ(WordAt(saves[0], 80), 1000U);
    EXPECT_EQ(WordAt(saves[0], 84), 1U);
    EXPECT_EQ(server.GetSafeBox(SAFEBOX_USER).nAmount, 5700);
    // The server's notice sets the carried silver; the client never guesses it.
    EXPECT_EQ(app.GetSeatRecord(SAFEBOX_CHAIR)->nSilver, 1000);
    DeliverNext();
    EXPECT_EQ(app.GetSeatRecord(SAFEBOX_CHAIR)->nSilver, 300);
    Pass();
    EXPECT_NE(ChatText().find("存入700两银子到保险箱, 现有300两银子"), std::string::npos) << ChatText();

    // Target and carried silver are both 300 now, so there is nothing to move: a message appears
    // and the number of save requests stays 1.
    m_pBar->SetCarriedSilver(300);
    EXPECT_EQ(LastBox().text, "当前银子等于设定值。");
    EXPECT_EQ(RequestsOf(REQ_SAVE_SILVER).size(), 1U);
}

TEST_F(InputBarSilverTest, WithoutAChallengeATakeGoesAtOnceWithoutAKeyAndTheServerDecides)
{
    struct Case
    {
        const char* pszWhat;
        std::optional<TestGameServer::Answer> query;
    };
    // Three ways to end up without a challenge: no password on the account, an error as the reply
    // to the key query, and no reply at all. The take must go out in each.
    const std::vector<Case> cases = {
        {"no protection password", std::nullopt},
        {"a refused query", TestGameServer::Answer{ERR_MAINTENANCE, {}, 0, false}},
        {"an unanswered query", TestGameServer::Answer{10, {}, 0, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // The account goes back to 100 carried silver, so a target of 1000 takes 900 in each case.
        // The server's list of requests grows from case to case, hence the count taken beforehand.
        SetAccount(100);
        const std::size_t nTakes = RequestsOf(REQ_TAKE_SILVER).size();
        if (c.query.has_value())
            server.QueueAnswer(REQ_QUERY_SAFEBOX_KEY, *c.query);
        m_pBar->SetCarriedSilver(1000);
        const std::vector<TestGameServer::Request> takes = RequestsOf(REQ_TAKE_SILVER);
        ASSERT_EQ(takes.size(), nTakes + 1);
        EXPECT_EQ(WordAt(takes.back(), 20), 900U);
        EXPECT_EQ(WordAt(takes.back(), 24), 0U);
        EXPECT_EQ(LastBox().text,
                  "设定成功。\r\n\r\n(已经从保险箱中取出 900 两，四川麻将当前有银子 1000 两)");
        EXPECT_EQ(m_pBar->GetKeyResultDialog(), nullptr);
    }
}

TEST_F(InputBarSilverTest, AProtectedTakeWaitsForTheAnswerTypedInTheKeyDialog)
{
    // With protection on, SetCarriedSilver stops at the key dialog, which shows the server's
    // challenge, and no take is sent yet. The dialog's OK resumes it: 1500 - 1000 = 500 goes to
    // offset 20 and the typed text, as a number, to offset 24.
    SetAccount(1000, true);
    m_pBar->SetCarriedSilver(1500);
    CKeyResultDlg* pKey = m_pBar->GetKeyResultDialog();
    ASSERT_NE(pKey, nullptr);
    EXPECT_TRUE(pKey->IsShown());
    EXPECT_EQ(pKey->GetChallenge(), 1234);
    EXPECT_EQ(pKey->GetMode(), IKeyResultOwner::MODE_OWNER);
    EXPECT_TRUE(RequestsOf(REQ_TAKE_SILVER).empty());

    pKey->GetResultField()->SetText("5678");
    pKey->OnEvent(engine::MakeEngineEvent(pKey->GetId(), CKeyResultDlg::CMD_KEYDLG_OK));
    const std::vector<TestGameServer::Request> takes = RequestsOf(REQ_TAKE_SILVER);
    ASSERT_EQ(takes.size(), 1U);
    EXPECT_EQ(WordAt(takes[0], 20), 500U);
    EXPECT_EQ(WordAt(takes[0], 24), 5678U);
    EXPECT_EQ(LastBox().text, "设定成功。\r\n\r\n(已经从保险箱中取出 500 两，四川麻将当前有银子 1500 两)");
    // The answer stays for a later take, until the next OK.
    EXPECT_EQ(m_pBar->GetKeyResult(), 5678);
}

TEST_F(InputBarSilverTest, TheSafeBoxOpensWithTheServersAmountAndFollowsItsChanges)
{
    m_pBar->OpenSafeBox();
    CSafeBoxDlg* pSafeBox = m_pBar->GetSafeBoxDialog();
    ASSERT_NE(pSafeBox, nullptr);
    EXPECT_TRUE(pSafeBox->IsShown());
    EXPECT_EQ(pSafeBox->GetAmount(), 5000);
    EXPECT_EQ(pSafeBox->GetX(), SCREEN_WIDTH / 2);

    // A quick transfer while it is shown refreshes it.
    m_pBar->SetCarriedSilver(800);
    // Going from 1000 carried to 800 saves 200, which takes the shown 5000 to 5200.
    EXPECT_EQ(pSafeBox->GetAmount(), 5200);

    SetAccount(800, false, 7000);
    // The second opening reuses the same dialog but asks the server again, so the account's 7000
    // replaces the 5200 shown last.
    pSafeBox->Hide();
    m_pBar->OpenSafeBox();
    EXPECT_EQ(m_pBar->GetSafeBoxDialog(), pSafeBox);
    EXPECT_EQ(pSafeBox->GetAmount(), 7000);

    // Hidden first, so that the last check can tell a refused opening from a dialog that was still
    // on the screen.
    pSafeBox->Hide();
    server.QueueAnswer(REQ_OPEN_SAFEBOX, {ERR_MAINTENANCE, {}, 0, false});
    m_pBar->OpenSafeBox();
    EXPECT_EQ(LastBox().text, "保险箱打开失败。");
    EXPECT_FALSE(pSafeBox->IsShown());
}

TEST_F(InputBarSilverTest, TheQuickSetDialogWritesWhatAFreshLoadReadsBack)
{
    m_pBar->OnEvent(engine::MakeEngineEvent(m_pBar->GetId(), CInputBar::CMD_INPUTBAR_SET_SILVER));
    CSetDepositDlg* pDialog = m_pBar->GetSetDepositDialog();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_TRUE(pDialog->IsShown());
    EXPECT_EQ(pDialog->GetField(3)->GetText(), "1000");
    pDialog->GetField(3)->Clear();
    pDialog->GetField(3)->SetText("4000");
    pDialog->OnEvent(engine::MakeEngineEvent(pDialog->GetId(), CSetDepositDlg::CMD_SETDLG_OK));
    EXPECT_FALSE(pDialog->IsShown());
    // OK stores the fields in the profile. The reload finds 4000 at index 3, and the five fields
    // left alone come back with their default amounts.
    m_pBar->LoadQuickDepositAmounts();
    EXPECT_EQ(m_pBar->GetAmounts(), (std::array<i32, 6>{100, 200, 500, 4000, 10000, 30000}));
}

} // namespace
} // namespace frame::test
