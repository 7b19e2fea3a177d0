/*
 * Checks the input bar: where its edit, buttons and phrase list stand, how its picture fits the
 * width, and which events leave it. A subclass turns the silver operations into a log and a
 * recorder takes the side panel's place, so both ends can be seen: commands given to OnEvent come
 * out as logged calls, typing and clicking as events sent to the panel. GetX and GetY are centres
 * throughout, which the expected positions rely on.
 */
#include "frame_ui/panel/InputBar.h"

#include "engine/core/InputState.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/ItemList.h"
#include "engine/objects/widgets/ListItem.h"
#include "engine/objects/widgets/RichEdit.h"
#include "frame_ui/panel/SidePanel.h"
#include "host/media/VirtualKeys.h"
#include "tests/support/stage/StageFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace frame::test
{
namespace
{

// The bar's silver operations, as the safe-box dialogs will fill them in.
class SilverRecordingBar : public CInputBar
{
public:
    // The overrides log their name and arguments and do nothing else, so a test can compare both
    // the calls and their order as text. GetKeyResult returns a fixed number that has to turn up
    // in the logged take.
    void SetCarriedSilver(i32 nTarget) override { calls.push_back("carry " + std::to_string(nTarget)); }
    void ToggleDepositMenu(i32 nOpen) override { calls.push_back("menu " + std::to_string(nOpen)); }
    void OpenSafeBox() override { calls.push_back("safebox"); }
    void OpenSetDeposit() override { calls.push_back("setdeposit"); }
    void TakeSilver(i32 nTarget, i32 nKey) override
    {
        calls.push_back("take " + std::to_string(nTarget) + " " + std::to_string(nKey));
    }
    i32 GetKeyResult() override { return 4321; }
    void SetAmounts() { EditAmounts() = {100, 200, 500, 1000, 10000, 30000}; }

    std::vector<std::string> calls;
};

constexpr i32 BAR_LEFT = 40;
constexpr i32 BAR_TOP = 500;
constexpr i32 SEND_WIDTH = 56;  // the skin's "btnSendChat"
constexpr i32 QUICK_WIDTH = 20; // "btnQuickChat"
constexpr i32 BAR_PICTURE_WIDTH = 282;

class InputBarTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
        m_pBar = AddScreen(std::make_unique<SilverRecordingBar>());
        Place(300);
    }

    void Place(i32 nWidth)
    {
        // MoveTo takes the centre: a width of 300 gives 40 + 150 = 190 across and 500 + 32 = 532
        // down, which keeps the left edge at 40 and the top at 500 for any width. Layout follows
        // the resize because it places the parts by the new size.
        m_pBar->MoveTo(BAR_LEFT + nWidth / 2.0, BAR_TOP + 32);
        m_pBar->Resize(nWidth, 64);
        m_pBar->Layout();
        Pass();
    }

    engine::Button* NewButton(std::string_view picture = "btnFace")
    {
        // The unique_ptr hands the button over to the screen; callers get a plain pointer and must
        // not delete it.
        auto* pButton = AddScreen(std::make_unique<engine::Button>());
        const engine::ResourceRecord record = GetRoot().FindResource(picture, 0);
        pButton->Create(&record, nullptr, 0, 0);
        pButton->Show();
        return pButton;
    }

    // The stage's side panel keeps what the bar sends it.
    std::unique_ptr<engine::EngineObject> MakeSidePanel() override
    {
        auto pPanel = std::make_unique<SentEventRecorder>();
        // The chat event carries an allocated text block. Listing its code here lets the recorder
        // note the text and free the block, as the receiver of that event has to.
        pPanel->blockCodes = {CSidePanel::CMD_PANEL_SEND_CHAT};
        return pPanel;
    }
    [[nodiscard]] SentEventRecorder& Panel()
    {
        return dynamic_cast<SentEventRecorder&>(*GetStage().GetSidePanel());
    }

    SilverRecordingBar* m_pBar = nullptr;
};

TEST_F(InputBarTest, TheInputBoxEditAndButtonsAreLaidOutInTheBar)
{
    EXPECT_EQ(GetRoot().FindObjectByName("InputBar"), m_pBar);
    const engine::TextPrimitive* pBox = m_pBar->GetInputBox();
    ASSERT_NE(pBox, nullptr);
    // The box is 300 - 56 - 28 = 216 wide, from 50 to 266, and the edit in it 216 - 20 - 8 = 188.
    // The quick button's centre is therefore 266 - 10 + 1 = 257 and the send button's 340 - 28 -
    // 10 = 302.
    const i32 nBoxWidth = 300 - SEND_WIDTH - 28;
    EXPECT_EQ(pBox->GetWidth(), nBoxWidth);
    EXPECT_EQ(pBox->GetLeft(), BAR_LEFT + 10);
    EXPECT_EQ(pBox->GetTop(), BAR_TOP + 32);
    engine::RichEdit* pEdit = m_pBar->GetEdit();
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->GetWidth(), nBoxWidth - QUICK_WIDTH - 8);
    EXPECT_EQ(pEdit->GetViewWidth(), nBoxWidth - QUICK_WIDTH - 8);
    EXPECT_EQ(pEdit->GetHeight(), 26 - 4);
    EXPECT_EQ(pEdit->GetX(), pBox->GetX() - QUICK_WIDTH * 0.5 + 3);
    EXPECT_EQ(pEdit->GetY(), pBox->GetY());
    EXPECT_EQ(m_pBar->GetQuickButton()->GetX(), pBox->GetRight() - QUICK_WIDTH * 0.5 + 1);
    EXPECT_EQ(m_pBar->GetSendButton()->GetX(), BAR_LEFT + 300 - SEND_WIDTH / 2 - 10);
    EXPECT_EQ(m_pBar->GetSendButton()->GetY(), pEdit->GetY());
}

TEST_F(InputBarTest, TwentySystemBarButtonsGoLeftToRightAndTheTwentyFirstIsRefused)
{
    std::vector<engine::Button*> buttons;
    for (int i = 0; i < 20; ++i)
    {
        buttons.push_back(NewButton(i % 2 == 0 ? "btnFace" : "btnQuickChat"));
        EXPECT_EQ(m_pBar->AddButton(buttons.back()), 1);
    }
    engine::Button* pLast = NewButton();
    // A place the bar would not choose: finding the button still there shows that a refused one is
    // not moved.
    pLast->MoveTo(7, 7);
    EXPECT_EQ(m_pBar->AddButton(pLast), 0);
    EXPECT_EQ(pLast->GetX(), 7);
    // A centre lies the previous button's width plus 10 beyond the previous centre: 20, then 20 +
    // 24 + 10 = 54, then 54 + 20 + 10 = 84. The two alternating pictures differ in width, so a
    // fixed step would fail.
    double x = 20;
    for (engine::Button* pButton : buttons)
    {
        EXPECT_EQ(pButton->GetX(), BAR_LEFT + x);
        EXPECT_EQ(pButton->GetTop(), BAR_TOP + 6);
        x = static_cast<i32>(x + pButton->GetWidth() + 10);
    }
    EXPECT_EQ(buttons[1]->GetX(), BAR_LEFT + 20 + 24 + 10);
}

TEST_F(InputBarTest, ANarrowBarPictureKeepsItsEndsAndAWideOneIsScaled)
{
    const engine::ResourceRecord bar = GetRoot().FindResource("SystemInputBar", 0);
    ASSERT_EQ(bar.width, BAR_PICTURE_WIDTH);
    engine::TextPrimitive* pReference = GetRoot().CreateText(bar.width, bar.height, 0xFF00FF);
    pReference->DrawPicture(bar, 0, 0, 0, 0);
    const auto* pCanvas = dynamic_cast<engine::TextPrimitive*>(m_pBar->GetBody());
    ASSERT_NE(pCanvas, nullptr);
    // The bar is 18 columns wider than its picture. Columns 0 and 140 match the same columns of
    // the picture and 299 matches its last one, 281, so the extra width falls in the middle.
    for (i32 y : {1, 30, 62})
    {
        EXPECT_EQ(pCanvas->GetPixelColor(0, y), pReference->GetPixelColor(0, y));
        EXPECT_EQ(pCanvas->GetPixelColor(140, y), pReference->GetPixelColor(140, y));
        EXPECT_EQ(pCanvas->GetPixelColor(299, y), pReference->GetPixelColor(281, y));
        EXPECT_EQ(pCanvas->GetPixelColor(160, y), pReference->GetPixelColor(141, y));
    }
    // Now the bar is narrower than the picture, and its last column must still show the picture's
    // last one instead of cutting the right end off.
    Place(200);
    EXPECT_EQ(pCanvas->GetCanvasWidth(), 200);
    for (i32 y : {1, 30, 62})
        EXPECT_EQ(pCanvas->GetPixelColor(199, y), pReference->GetPixelColor(281, y));
}

TEST_F(InputBarTest, TheQuickPhraseButtonReactsOnThePressTheSendButtonOnTheRelease)
{
    const auto press = [this](const engine::EngineNode& node)
    {
        const auto x = static_cast<i32>(node.GetX());
        const auto y = static_cast<i32>(node.GetY());
        // The codes are copied between press and release to tell the two moments apart. The second
        // list still holds the first, so equal lists mean that the release added nothing.
        MouseTo(x, y);
        Press(x, y);
        const std::vector<u32> atPress = Panel().Codes();
        Release(x, y);
        return std::pair{atPress, Panel().Codes()};
    };
    const auto [quickPressed, quickReleased] = press(*m_pBar->GetQuickButton());
    EXPECT_EQ(quickPressed, std::vector<u32>{CSidePanel::CMD_PANEL_QUICKCHAT_BUTTON});
    EXPECT_EQ(quickReleased, std::vector<u32>{CSidePanel::CMD_PANEL_QUICKCHAT_BUTTON});
    Panel().sent.clear();
    const auto [sendPressed, sendReleased] = press(*m_pBar->GetSendButton());
    EXPECT_TRUE(sendPressed.empty());
    EXPECT_EQ(sendReleased, std::vector<u32>{CSidePanel::CMD_PANEL_SEND_BUTTON});
}

TEST_F(InputBarTest, TheEditSendsItsTextToTheSidePanelEvenWhenEmpty)
{
    EXPECT_EQ(m_pBar->GetEditLineCount(), 0);
    // An empty edit sends its event as well; what to do with an empty line is left to the panel.
    m_pBar->SubmitInput();
    ASSERT_EQ(Panel().sent.size(), 1u);
    EXPECT_EQ(Panel().sent[0].event.nCode, CSidePanel::CMD_PANEL_SEND_CHAT);
    EXPECT_EQ(Panel().sent[0].blockText, "");
    EXPECT_TRUE(Panel().sent[0].bFreed);

    m_pBar->InsertText("#微笑");
    EXPECT_NE(m_pBar->GetEditLineCount(), 0);
    EXPECT_EQ(GetInputState().focusId, m_pBar->GetEdit()->GetId());
    TypeKey("Return", host::VK_RETURN);
    ASSERT_EQ(Panel().sent.size(), 2u);
    EXPECT_EQ(Panel().sent[1].blockText, "#微笑");
    EXPECT_EQ(Panel().sent[1].event.p2, reinterpret_cast<uintptr_t>(m_pBar->GetEdit()));
    EXPECT_EQ(m_pBar->GetEdit()->GetHistory().back(), "#微笑");

    m_pBar->ClearText();
    EXPECT_EQ(m_pBar->GetEditLineCount(), 0);
    EXPECT_EQ(m_pBar->GetEdit()->GetText(), "");
}

TEST_F(InputBarTest, QuickPhrasesOpenAboveTheirButtonAndKeepTheirTexts)
{
    // Without a phrase there is no list, and toggling does not make one. Adding phrases creates
    // it, still hidden.
    m_pBar->ToggleQuickChatList();
    EXPECT_EQ(m_pBar->GetQuickList(), nullptr);
    // Enough phrases that a moving store would have moved the first one several times.
    for (int i = 0; i < 12; ++i)
        m_pBar->AddQuickPhrase("短语" + std::to_string(i));
    engine::ItemList* pList = m_pBar->GetQuickList();
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->GetItemCount(), 12u);
    EXPECT_FALSE(pList->IsShown());

    m_pBar->ToggleQuickChatList();
    EXPECT_TRUE(pList->IsShown());
    const engine::Button* pQuick = m_pBar->GetQuickButton();
    EXPECT_EQ(pList->GetRight(), pQuick->GetRight());
    EXPECT_EQ(pList->GetBottom(), pQuick->GetTop());

    engine::ListItem* pFirst = pList->GetItem(0);
    ASSERT_NE(pFirst, nullptr);
    ClickCentre(*pFirst);
    const auto& sent = Panel().sent;
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().event.nCode, CSidePanel::CMD_PANEL_QUICKCHAT_SEND);
    // The event carries the address of the phrase's text, not a copy, so a phrase must stay where
    // it is for as long as its item can be clicked.
    EXPECT_STREQ(reinterpret_cast<const char*>(sent.back().event.p1), "短语0");
    EXPECT_EQ(sent.back().event.p2, pList->GetId());

    // The list may be open or closed after the click; it is opened if need be, so that the next
    // toggle has to close it.
    if (!pList->IsShown())
        m_pBar->ToggleQuickChatList();
    m_pBar->ToggleQuickChatList();
    EXPECT_FALSE(pList->IsShown());
}

TEST_F(InputBarTest, SilverCommandsReachTheSilverOperations)
{
    m_pBar->SetAmounts();
    struct Case
    {
        engine::EngineEvent event;
        std::vector<std::string> calls;
    };
    const u32 nId = m_pBar->GetId();
    // Preset index 2 gives 500. Index 6 and -1, a huge number once unsigned, lie outside the six:
    // nothing is carried, yet the menu closes. Where a command has an operation and closes the
    // menu, the operation comes first. The key result and the silver prompt leave the menu alone.
    const std::vector<Case> cases = {
        {engine::MakeEngineEvent(nId, CInputBar::CMD_INPUTBAR_KEY_RESULT), {"take 0 4321"}},
        {engine::MakeEngineEvent(nId, CInputBar::CMD_INPUTBAR_SAFEBOX), {"safebox", "menu 0"}},
        {engine::MakeEngineEvent(nId, CInputBar::CMD_INPUTBAR_SET_SILVER), {"setdeposit", "menu 0"}},
        {engine::MakeEngineEvent(nId, CInputBar::CMD_INPUTBAR_AMOUNT, 2), {"carry 500", "menu 0"}},
        {engine::MakeEngineEvent(nId, CInputBar::CMD_INPUTBAR_AMOUNT, 6), {"menu 0"}},
        {engine::MakeEngineEvent(nId, CInputBar::CMD_INPUTBAR_AMOUNT, static_cast<uintptr_t>(-1)),
         {"menu 0"}},
        {engine::MakeEngineEvent(nId, CInputBar::CMD_INPUTBAR_SILVER_PROMPT, 7000), {"carry 7000"}},
    };
    for (const Case& c : cases)
    {
        m_pBar->calls.clear();
        EXPECT_EQ(m_pBar->OnEvent(c.event), 1);
        EXPECT_EQ(m_pBar->calls, c.calls) << c.event.nCode << " " << c.event.p1;
    }
}

TEST_F(InputBarTest, TheMenuLosingTheFocusReleasesTheSilverButtonUnlessTheMouseIsOnIt)
{
    engine::Button* pSilver = NewButton("kv保险箱按钮");
    pSilver->SetName(CInputBar::SILVER_BUTTON_NAME);
    pSilver->MoveTo(100, 100);
    pSilver->SetChecked(engine::Toggle::On);
    engine::InputState on;
    // The event's p2 is the address of the input state, which must live through the call. With the
    // mouse at 100, 100, the button's centre, it stays checked; at 300, 100 the mouse is off it
    // and the button is released.
    on.mouseX = 100;
    on.mouseY = 100;
    m_pBar->OnEvent(engine::MakeEngineEvent(m_pBar->GetId(), CInputBar::CMD_INPUTBAR_MENU_FOCUS_LOST, 0,
                                            reinterpret_cast<uintptr_t>(&on)));
    EXPECT_TRUE(pSilver->IsChecked());
    engine::InputState off;
    off.mouseX = 300;
    off.mouseY = 100;
    m_pBar->OnEvent(engine::MakeEngineEvent(m_pBar->GetId(), CInputBar::CMD_INPUTBAR_MENU_FOCUS_LOST, 0,
                                            reinterpret_cast<uintptr_t>(&off)));
    EXPECT_FALSE(pSilver->IsChecked());
}

} // namespace
} // namespace frame::test
