/*
 * Checks the message box of the game from its layout to the event it sends. ShowBox builds a box
 * with an OK and a Cancel event aimed at the fixture's recorder, centres it and runs one pass; a
 * test then clicks, types, posts events or lets time run, and reads the recorded codes. A box
 * decides once, by a button, Enter or its countdown, and is removed in a later pass, so tests keep
 * its id to look it up afterwards. Sizes are worked out from the font size, and the last tests
 * cover missing pictures, links and the pixels on the screen.
 */
#include "frame_ui/controls/SystemInfoBox.h"

#include "engine/core/Picture.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "host/media/VirtualKeys.h"
#include "platform/frame/RecordFields.h"
#include "tests/support/FakeBrowser.h"
#include "tests/support/stage/StageFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace frame::test
{
namespace
{

// The two codes differ so that the recorder shows which way a box was decided.
constexpr u32 CODE_OK = 7001;
constexpr u32 CODE_CANCEL = 7002;
// The font size when no property sets another one. The layout numbers follow from it: a text block
// of 17 * 14 = 238 by 4 * 14 = 56 and a side margin of 14 * 3 / 2 = 21.
constexpr i32 F = 14;
constexpr const char* SHORT_TEXT = "请稍等";
// A 40-pixel-wide animation of the skins, the emote of the sizing tests.
constexpr const char* EMOTE_40 = "animation_AutoPlay";

class SystemInfoBoxTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
    }
    // Both events are handed over whatever the style, so a test can see which one the box makes
    // use of. An nCountdown of 0 or less gives a box that waits.
    CSystemInfoBox* ShowBox(u32 nStyle, i32 nCountdown, std::string_view emote = {},
                            std::string_view text = SHORT_TEXT, std::string_view okPicture = {})
    {
        auto* pBox = AddScreen(std::make_unique<CSystemInfoBox>());
        const engine::EngineEvent ok = EventToRecorder(CODE_OK);
        const engine::EngineEvent cancel = EventToRecorder(CODE_CANCEL);
        pBox->Show(text, &ok, &cancel, nCountdown, nStyle, emote, okPicture, {});
        return Present(*pBox);
    }

    // Returns the box with its own type, so ShowBox can pass the result on. The name hides the
    // base fixture's Present, which would have to be called with its class name here.
    template <class Box>
    Box* Present(Box& box)
    {
        box.MoveTo(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
        box.Show();
        box.Invalidate();
        Pass();
        return &box;
    }

    // The client rectangle in window coordinates.
    [[nodiscard]] engine::Rect ClientOnScreen(CSystemInfoBox& box)
    {
        engine::Rect client;
        // The rectangle comes relative to the panel, so the panel's left and top are added to all
        // four sides and the size stays the same.
        box.GetClientRect(client);
        const i32 nLeft = static_cast<i32>(box.GetPanel()->GetLeft());
        const i32 nTop = static_cast<i32>(box.GetPanel()->GetTop());
        return {client.left + nLeft, client.top + nTop, client.right + nLeft, client.bottom + nTop};
    }

    [[nodiscard]] std::vector<u32> Sent() const
    {
        // GetRecorder is reached through a const_cast so that this can stay const; nothing is
        // changed, only the codes are read.
        return const_cast<SystemInfoBoxTest*>(this)->GetRecorder().Codes();
    }
};

TEST_F(SystemInfoBoxTest, TheTextBlockAndTheBoxTakeTheirSizesFromTheFontSize)
{
    struct Case
    {
        u32 nStyle;
        std::string emote;
        i32 nClientWidth;
        i32 nTextLeft; // from the client area's left edge
    };
    const std::vector<Case> cases = {
        {0, "", 238 + 21 + 21, 21},
        {INFOBOX_STYLE_TWO_BUTTONS, "", 280, 21},
        // The emote stands left of the text: half the margin, the picture, half the margin again.
        {INFOBOX_STYLE_EMOTE, EMOTE_40, 238 + 10 + 40 + 21, 21 + 40 + 10},
        // Without the style bit the picture is not even looked up.
        {0, EMOTE_40, 280, 21},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "style " << c.nStyle << " emote " << c.emote);
        CSystemInfoBox* pBox = ShowBox(c.nStyle, 0, c.emote);
        ASSERT_EQ(pBox->GetFontSize(), F);
        EXPECT_EQ(pBox->GetTextWidth(), 17 * F);
        EXPECT_EQ(pBox->GetTextHeight(), 4 * F);
        const engine::Rect client = ClientOnScreen(*pBox);
        EXPECT_EQ(client.right - client.left, c.nClientWidth);
        const i32 nButtonHeight = pBox->FindResource("系统信息框_确定", 0).height;
        // With a font size of 14 the height is the button's plus 28 + 56 + 14 = 98. The button's
        // height is looked up because it comes from the skin and not from the font.
        EXPECT_EQ(client.bottom - client.top, nButtonHeight + 2 * F + 4 * F + F);
        const engine::TextPrimitive* pText = pBox->GetTextBlock();
        ASSERT_NE(pText, nullptr);
        EXPECT_EQ(pText->GetCanvasWidth(), 238);
        EXPECT_EQ(pText->GetCanvasHeight(), 56);
        EXPECT_EQ(static_cast<i32>(pText->GetLeft()) - client.left, c.nTextLeft);
        EXPECT_EQ(static_cast<i32>(pText->GetTop()) - client.top, F);
        EXPECT_EQ(pBox->GetEmoteWidth(), (c.nStyle & INFOBOX_STYLE_EMOTE) != 0 ? 40 : 0);
        // Closes the box and runs a pass before the next case shows its own.
        pBox->OnCancel();
        Pass();
    }
}

TEST_F(SystemInfoBoxTest, TheFontSizeIsTheEnginesPropertyAndTheTitleTheGamesName)
{
    SetTextField(app.GetCommandLineFields().szGameName, "四川麻将");
    // The name and the font size are set before the box is shown, since the box takes them over
    // while it is built.
    GetRoot().SetIntProperty(CSystemInfoBox::PROPERTY_FONT_SIZE, 12);
    CSystemInfoBox* pBox = ShowBox(INFOBOX_STYLE_EMOTE, 0, EMOTE_40);
    EXPECT_EQ(pBox->GetFontSize(), 12);
    EXPECT_EQ(pBox->GetTextLeft(), 18);
    EXPECT_EQ(pBox->GetTextTop(), 12);
    EXPECT_EQ(pBox->GetTextWidth(), 17 * 12);
    EXPECT_EQ(pBox->GetTextHeight(), 4 * 12);
    // With 12 the margin is 12 * 3 / 2 = 18 and half of it 9, so the client area is 204 + 9 + 40 +
    // 18 = 271 wide.
    EXPECT_EQ(ClientOnScreen(*pBox).right - ClientOnScreen(*pBox).left, 204 + 9 + 40 + 18);
    // Naming the base class calls its GetTitle directly, past an override if there is one.
    EXPECT_EQ(pBox->InfoBox::GetTitle(), "四川麻将");
}

TEST_F(SystemInfoBoxTest, AShortTextStandsInTheMiddleOfItsBlock)
{
    const engine::TextPrimitive* pText = ShowBox(0, 0)->GetTextBlock();
    // -1 stands for no ink yet. A block left empty keeps it and fails the first check, as -1 is
    // less than 21.
    i32 nFirst = -1;
    i32 nLast = -1;
    for (i32 y = 0; y < pText->GetCanvasHeight(); ++y)
    {
        for (i32 x = 0; x < pText->GetCanvasWidth(); ++x)
        {
            if (pText->GetPixelAlpha(x, y) != 0)
            {
                nFirst = nFirst < 0 ? y : nFirst;
                nLast = y;
            }
        }
    }
    // One row of 14 pixels in a block of 56: from row 21 to row 34.
    EXPECT_GE(nFirst, (4 * F - F) / 2);
    // (56 + 14) / 2 = 35 is the first row below the line of text, hence the strict comparison.
    EXPECT_LT(nLast, (4 * F + F) / 2);
    EXPECT_LT(nFirst, (4 * F) / 2) << "not at the top of the block";
}

// The game-over box of a server's text: the text primitive draws it with its markup, so the
// server's text goes in as outside text for that path and shows exactly as the server wrote it.
TEST_F(SystemInfoBoxTest, AServersTextShowsExactlyAsItWasWritten)
{
    for (const std::string& serverText : {std::string("#1200#<#>"), std::string("<c=255>红<size=30>#r<>")})
    {
        SCOPED_TRACE(serverText);
        CSystemInfoBox* pBox =
            ShowBox(1, 0, {}, engine::SafeOutsideText(serverText, engine::TextPath::TextMarkup));
        engine::TextPrimitive* pText = pBox->GetTextBlock();
        ASSERT_NE(pText, nullptr);
        // Packs colour and alpha into one number per pixel, so a difference in either shows up. It
        // reads the block as it stands at the call, which lets the same lambda take the picture
        // before and after the redraw.
        const auto pixels = [&]
        {
            std::vector<u32> all;
            for (i32 y = 0; y < pText->GetCanvasHeight(); ++y)
                for (i32 x = 0; x < pText->GetCanvasWidth(); ++x)
                    all.push_back(pText->GetPixelColor(x, y) | pText->GetPixelAlpha(x, y) << 24);
            return all;
        };
        // Has to be taken before Clear, which wipes what the box drew.
        const std::vector<u32> shown = pixels();
        pText->Clear();
        const i32 nHeight =
            pText->MeasureTextHeight(serverText, pBox->GetTextWidth(), engine::TextPrimitive::Markup::Plain);
        // Draws the unescaped text as plain characters at the height where the box centres it. The
        // max keeps a text taller than the block at row 0 instead of starting above it.
        pText->DrawText(0, std::max(0, (pBox->GetTextHeight() - nHeight) / 2), serverText,
                        engine::TextPrimitive::Markup::Plain);
        EXPECT_TRUE(shown == pixels()) << "the box draws the characters, no tag and no escape";
        pBox->OnOk();
        Pass();
    }
}

TEST_F(SystemInfoBoxTest, ALongTextMakesTheBoxTallerNeverWider)
{
    // The 238 pixels hold 34 characters of 7 pixels each. Six such rows of 14 pixels need 84, more
    // than the 56 of the usual block.
    const std::string longText(17 * 2 * 6, 'a'); // six rows of 34 narrow characters
    CSystemInfoBox* pBox = ShowBox(0, 0, {}, longText);
    EXPECT_EQ(pBox->GetTextWidth(), 238);
    EXPECT_GT(pBox->GetTextHeight(), 4 * F);
    EXPECT_EQ(ClientOnScreen(*pBox).right - ClientOnScreen(*pBox).left, 280);
}

TEST_F(SystemInfoBoxTest, ButtonsStandOnTheCentreLineAndTheCloseButtonInTheCorner)
{
    CSystemInfoBox* pOne = ShowBox(0, 0);
    const engine::Rect client = ClientOnScreen(*pOne);
    const double fCentre = (client.left + client.right) / 2.0;
    ASSERT_NE(pOne->GetOkButton(), nullptr);
    EXPECT_EQ(pOne->GetCancelButton(), nullptr);
    EXPECT_DOUBLE_EQ(pOne->GetOkButton()->GetX(), fCentre);
    const engine::Button* pClose = pOne->GetCloseButton();
    ASSERT_NE(pClose, nullptr);
    // The close button carries the command of the button that ends the box: OK when it is the only
    // one, Cancel in the box with two buttons further down.
    EXPECT_EQ(pClose->GetClickEvent().nCode, CSystemInfoBox::CMD_INFOBOX_OK);
    // The inset is measured from the panel's edge, frame included, while the other buttons are
    // placed by the client area.
    EXPECT_DOUBLE_EQ(pClose->GetRight(), pOne->GetPanel()->GetRight() - CSystemInfoBox::CLOSE_BUTTON_INSET);
    for (const engine::Button* pButton : std::vector<const engine::Button*>{pOne->GetOkButton(), pClose})
    {
        EXPECT_NE(pButton->GetButtonFlags() & engine::BUTTON_ENTER_KEY, 0u);
        EXPECT_GT(pButton->GetZ(), pOne->GetZ());
    }
    pOne->OnCancel();

    CSystemInfoBox* pTwo = ShowBox(INFOBOX_STYLE_TWO_BUTTONS, 0);
    const engine::Rect two = ClientOnScreen(*pTwo);
    const double fTwoCentre = (two.left + two.right) / 2.0;
    ASSERT_NE(pTwo->GetCancelButton(), nullptr);
    // Each button keeps 10 pixels from the centre line, which leaves a gap of 20 between them.
    EXPECT_DOUBLE_EQ(pTwo->GetOkButton()->GetRight(), fTwoCentre - 10);
    EXPECT_DOUBLE_EQ(pTwo->GetCancelButton()->GetLeft(), fTwoCentre + 10);
    EXPECT_EQ(pTwo->GetCloseButton()->GetClickEvent().nCode, CSystemInfoBox::CMD_INFOBOX_CANCEL);
    EXPECT_GE(pTwo->GetOkButton()->GetTop(), pTwo->GetTextBlock()->GetBottom() + F);
}

TEST_F(SystemInfoBoxTest, EachWayOfDecidingSendsItsEventOnceAndRemovesTheBox)
{
    enum class Way
    {
        ClickOk,
        ClickCancel,
        ClickClose,
        Enter
    };
    struct Case
    {
        u32 nStyle;
        Way way;
        u32 nExpected;
    };
    // Closing follows the style, OK with one button and Cancel with two, while Enter confirms in
    // both.
    const std::vector<Case> cases = {
        {0, Way::ClickOk, CODE_OK},
        {0, Way::ClickClose, CODE_OK},
        {0, Way::Enter, CODE_OK},
        {INFOBOX_STYLE_TWO_BUTTONS, Way::ClickOk, CODE_OK},
        {INFOBOX_STYLE_TWO_BUTTONS, Way::ClickCancel, CODE_CANCEL},
        {INFOBOX_STYLE_TWO_BUTTONS, Way::ClickClose, CODE_CANCEL},
        {INFOBOX_STYLE_TWO_BUTTONS, Way::Enter, CODE_OK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "style " << c.nStyle << " way " << static_cast<int>(c.way));
        // The recorder outlives the boxes, so it is emptied for each case; otherwise the codes of
        // the case before would count.
        GetRecorder().sent.clear();
        CSystemInfoBox* pBox = ShowBox(c.nStyle, 0);
        // Taken while the box is alive, because pBox must not be used once the box is removed.
        const u32 nId = pBox->GetId();
        switch (c.way)
        {
        case Way::ClickOk:
            ClickCentre(*pBox->GetOkButton());
            break;
        case Way::ClickCancel:
            ClickCentre(*pBox->GetCancelButton());
            break;
        case Way::ClickClose:
            ClickCentre(*pBox->GetCloseButton());
            break;
        case Way::Enter:
            TypeKey("Return", host::VK_RETURN);
            break;
        }
        EXPECT_EQ(Sent(), std::vector<u32>{c.nExpected});
        for (int i = 0; i < 3; ++i)
            Pass();
        EXPECT_EQ(GetRoot().FindObjectById(nId), nullptr) << "the box is gone";
        // With the box gone, another Enter must find nothing to confirm, so the count stays at 1.
        TypeKey("Return", host::VK_RETURN);
        EXPECT_EQ(Sent().size(), 1u);
    }
}

TEST_F(SystemInfoBoxTest, TwoDecisionsBeforeTheBoxIsGoneSendOneEvent)
{
    struct Case
    {
        u32 nFirst;
        u32 nSecond;
        u32 nExpected;
    };
    const std::vector<Case> cases = {
        {CSystemInfoBox::CMD_INFOBOX_OK, CSystemInfoBox::CMD_INFOBOX_OK,
         CODE_OK}, // Enter and a click in one frame
        {CSystemInfoBox::CMD_INFOBOX_CANCEL, CSystemInfoBox::CMD_INFOBOX_OK,
         CODE_CANCEL}, // a click on each button
        {CSystemInfoBox::CMD_INFOBOX_CANCEL, CSystemInfoBox::CMD_INFOBOX_TICK,
         CODE_CANCEL}, // a tick queued behind a click
    };
    for (const Case& c : cases)
    {
        GetRecorder().sent.clear();
        // A countdown that is about to decide (OK) when its next tick comes.
        CSystemInfoBox* pBox = ShowBox(INFOBOX_STYLE_TWO_BUTTONS, 1);
        // The tick is handed over directly and brings the count from 1 to 0 without waiting a
        // second. This style has no timeout bit for cancelling, so one more tick would decide for
        // OK.
        pBox->OnEvent(engine::MakeEngineEvent(pBox->GetId(), CSystemInfoBox::CMD_INFOBOX_TICK));
        ASSERT_EQ(pBox->GetCountdown(), 0);
        // Both events are queued before a pass runs, so the second comes up when the first has
        // already decided. In the last case the tick would send OK if the box didn't remember the
        // Cancel.
        pBox->PostEvent(engine::MakeEngineEvent(pBox->GetId(), c.nFirst));
        pBox->PostEvent(engine::MakeEngineEvent(pBox->GetId(), c.nSecond));
        for (int i = 0; i < 3; ++i)
            Pass();
        EXPECT_EQ(Sent(), std::vector<u32>{c.nExpected}) << c.nFirst << " then " << c.nSecond;
    }
}

TEST_F(SystemInfoBoxTest, ACountdownShowsEachSecondAndDecidesOnTheTickAfterZero)
{
    struct Case
    {
        u32 nStyle;
        std::vector<u32> expected;
    };
    // A one-button box keeps no Cancel event: cancelling it by its countdown sends nothing.
    for (const Case& c : {Case{0, {CODE_OK}}, Case{INFOBOX_STYLE_TIMEOUT_CANCELS, {}},
                          Case{INFOBOX_STYLE_TWO_BUTTONS | INFOBOX_STYLE_TIMEOUT_CANCELS, {CODE_CANCEL}}})
    {
        SCOPED_TRACE(c.nStyle);
        GetRecorder().sent.clear();
        CSystemInfoBox* pBox = ShowBox(c.nStyle, 3);
        const u32 nStart = Now();
        ASSERT_NE(pBox->GetCountdownText(), nullptr);
        // The text is 7 by 14 pixels, the size of one narrow digit at this font size.
        EXPECT_EQ(pBox->GetCountdownText()->GetCanvasWidth(), F / 2);
        EXPECT_EQ(pBox->GetCountdownText()->GetCanvasHeight(), F);
        EXPECT_NE(pBox->GetCountdownKey(), 0u);
        // Copies the pixels, four bytes each, because the box draws the next count over them.
        const auto digits = [&]
        {
            const engine::TextPrimitive* pCount = pBox->GetCountdownText();
            return std::vector<u8>(pCount->GetPixels(), pCount->GetPixels() + pCount->GetCanvasWidth() *
                                                                                  pCount->GetCanvasHeight() *
                                                                                  4);
        };
        std::vector<i32> shown = {pBox->GetCountdown()};
        std::vector<std::vector<u8>> pictures = {digits()};
        for (u32 nSecond = 1; nSecond <= 3; ++nSecond)
        {
            // One pass more than the full second, so that the tick due at that moment has been
            // handled before the count is read.
            RunUntil(nStart + nSecond * 1000 + PASS_MS);
            shown.push_back(pBox->GetCountdown());
            pictures.push_back(digits());
            EXPECT_TRUE(Sent().empty()) << "after " << nSecond << " s";
        }
        EXPECT_EQ(shown, (std::vector<i32>{3, 2, 1, 0}));
        // Neighbouring pictures must differ, which proves that the digit is drawn anew each time
        // and that not only the number behind it changes.
        for (std::size_t i = 1; i < pictures.size(); ++i)
            EXPECT_NE(pictures[i], pictures[i - 1]) << "the text shows the new count " << shown[i];
        const u32 nId = pBox->GetId();
        // A countdown of 3 shows 3, 2, 1 and 0 and decides one tick later, so it lasts four
        // seconds.
        RunUntil(nStart + 4 * 1000 + PASS_MS);
        EXPECT_EQ(Sent(), c.expected);
        // Tells a decision from a box that is still waiting. This matters for the one-button box
        // cancelled by its countdown, where no event shows the difference.
        EXPECT_TRUE(pBox->HasDecided());
        RunUntil(Now() + 3000);
        EXPECT_EQ(Sent(), c.expected) << "the ticks left over end with the box";
        EXPECT_EQ(GetRoot().FindObjectById(nId), nullptr);
    }
}

TEST_F(SystemInfoBoxTest, WithoutACountdownTheBoxWaitsForThePlayer)
{
    // A negative number counts as no countdown, just like 0: there is no text, the key is 0, and
    // ten seconds pass without a decision.
    for (const i32 nSeconds : {0, -5})
    {
        CSystemInfoBox* pBox = ShowBox(0, nSeconds);
        EXPECT_EQ(pBox->GetCountdownText(), nullptr);
        EXPECT_EQ(pBox->GetCountdownKey(), 0u);
        RunUntil(Now() + 10000);
        EXPECT_TRUE(Sent().empty());
        pBox->OnOk();
        EXPECT_EQ(Sent(), std::vector<u32>{CODE_OK});
        GetRecorder().sent.clear();
    }
}

// The idle-leave and quit boxes show their emote with 0x30: its frames go round for as long as
// the box is open; with 0x10 alone the first frame stays.
TEST_F(SystemInfoBoxTest, OnlyTheAnimatedStylePlaysTheEmotesFramesWithoutEnd)
{
    struct Case
    {
        u32 nStyle;
        std::size_t nFramesSeen;
    };
    for (const Case& c :
         {Case{INFOBOX_STYLE_EMOTE, 1}, Case{INFOBOX_STYLE_EMOTE | INFOBOX_STYLE_EMOTE_ANIMATED, 4}})
    {
        SCOPED_TRACE(c.nStyle);
        CSystemInfoBox* pBox = ShowBox(c.nStyle, 0, "qvf抱歉");
        const engine::ImagePrimitive* pEmote = pBox->GetEmote();
        ASSERT_NE(pEmote, nullptr);
        ASSERT_EQ(pEmote->GetFrameCount(), 4u);
        // Three whole rounds of the picture's delays, the last one looked at alone.
        const u32 nRound = pEmote->GetFramesDuration(0, pEmote->GetFrameCount());
        // A round of length 0 would end the loop below before its first pass, and no frame would
        // be seen.
        ASSERT_GT(nRound, 0u);
        // Two rounds go by unobserved, so an animation that played just once would have stopped by
        // now and would show a single frame below.
        RunUntil(Now() + 2 * nRound);
        std::vector<i32> seen;
        const u32 nEnd = Now() + nRound;
        while (Now() < nEnd)
        {
            Pass();
            // Collects each frame number once, however many passes it stays: 4 for the animated
            // style, 1 for the still one.
            if (std::find(seen.begin(), seen.end(), pEmote->GetFrame()) == seen.end())
                seen.push_back(pEmote->GetFrame());
        }
        EXPECT_EQ(seen.size(), c.nFramesSeen);
        pBox->OnOk();
        Pass();
    }
}

TEST_F(SystemInfoBoxTest, MissingPicturesLeaveABoxThatStillAnswers)
{
    // The missing names are announced before the box is shown, because the lookup happens while it
    // is built.
    ExpectMissingResource("没有的表情");
    ExpectMissingResource("没有的按钮");
    CSystemInfoBox* pBox = ShowBox(INFOBOX_STYLE_EMOTE, 0, "没有的表情", SHORT_TEXT, "没有的按钮");
    EXPECT_EQ(pBox->GetEmoteWidth(), 0);
    // The style keeps its gap although the picture adds no width: 238 + 10 + 0 + 21 = 269, 40 less
    // than with the emote of the sizing test.
    EXPECT_EQ(ClientOnScreen(*pBox).right - ClientOnScreen(*pBox).left, 238 + 10 + 21);
    ASSERT_NE(pBox->GetOkButton(), nullptr);
    // A button without a picture is 0 wide and can't be clicked, but it exists, so Enter still
    // answers.
    EXPECT_EQ(pBox->GetOkButton()->GetWidth(), 0);
    TypeKey("Return", host::VK_RETURN);
    EXPECT_EQ(Sent(), std::vector<u32>{CODE_OK});
}

TEST_F(SystemInfoBoxTest, ABoxWithoutEventsClosesAndSendsNothing)
{
    auto* pBox = AddScreen(std::make_unique<CSystemInfoBox>());
    // Called directly, since ShowBox would supply both events. The null pointers mean that nobody
    // is told, yet the click still closes the box.
    pBox->Show(SHORT_TEXT, nullptr, nullptr, 0, INFOBOX_STYLE_TWO_BUTTONS, {}, {}, {});
    Present(*pBox);
    const u32 nId = pBox->GetId();
    ClickCentre(*pBox->GetCancelButton());
    for (int i = 0; i < 3; ++i)
        Pass();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(GetRoot().FindObjectById(nId), nullptr);
}

TEST_F(SystemInfoBoxTest, ConfirmingOpensOnlyAWebAddressAndAlwaysAnswers)
{
    const FakeBrowser browser;
    struct Case
    {
        std::string link;
        bool bOpens;
    };
    const std::vector<Case> cases = {
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"https://pay.example.cn/charge?id=1", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.link);
        GetRecorder().sent.clear();
        CSystemInfoBox* pBox = ShowBox(0, 0);
        pBox->SetLink(c.link, engine::Toggle::Off);
        // One button: closing is confirming, link included.
        ClickCentre(*pBox->GetCloseButton());
        // The answer goes out whether or not the link is opened, so a refused link doesn't hold up
        // the player.
        EXPECT_EQ(Sent(), std::vector<u32>{CODE_OK});
    }
    // The web address comes last in the table, so a call made for one of the links before it would
    // stand in the list compared next.
    ASSERT_TRUE(browser.WaitForCalls(1));
    EXPECT_EQ(browser.GetArgumentLists(),
              (std::vector<std::vector<std::string>>{{"https://pay.example.cn/charge?id=1"}}));

    CSystemInfoBox* pCancelled = ShowBox(INFOBOX_STYLE_TWO_BUTTONS, 0);
    pCancelled->SetLink("https://other.example.cn/", engine::Toggle::Off);
    ClickCentre(*pCancelled->GetCloseButton());
    // This box confirms after the cancelled one. Waiting for its call shows that the browser has
    // caught up, so a count of 2 means that the cancelled link was not opened.
    CSystemInfoBox* pLast = ShowBox(0, 0);
    pLast->SetLink("https://last.example.cn/", engine::Toggle::Off);
    pLast->OnOk();
    ASSERT_TRUE(browser.WaitForCalls(2));
    EXPECT_EQ(browser.GetCalls().size(), 2u) << "cancelling opens nothing";
}

TEST_F(SystemInfoBoxTest, AScreenshotShowsTheFrameTheButtonsAndTheText)
{
    CSystemInfoBox* pBox = ShowBox(INFOBOX_STYLE_TWO_BUTTONS | INFOBOX_STYLE_EMOTE, 0, "qvf微笑");
    Pass();
    const engine::TextPrimitive* pPanel = pBox->GetPanel();
    const i32 nLeft = static_cast<i32>(pPanel->GetLeft());
    const i32 nTop = static_cast<i32>(pPanel->GetTop());
    // The right and bottom edges lie one past the last pixel, hence the 1 taken off both.
    const i32 nRight = static_cast<i32>(pPanel->GetRight()) - 1;
    const i32 nBottom = static_cast<i32>(pPanel->GetBottom()) - 1;
    const engine::ResourceRecord frame = pBox->FindResource("系统信息框模板", 0);
    engine::Picture picture;
    picture.SetRecord(frame);
    // Turns a colour in canvas order into the order PresentedPixel returns, so the two can be
    // compared.
    const auto rgb = [](u32 nCanvas) { return engine::test::EngineWindowFixture::CanvasColor(nCanvas); };
    // The stage's table lies under the box; what it shows there is read with the box hidden.
    const auto under = [&](i32 x, i32 y)
    {
        // The box must be hidden and a pass run before the pixel is read, then shown and drawn
        // again, or the comparison after the call would look at the table on both sides.
        pBox->Hide();
        pBox->Invalidate();
        Pass();
        const u32 nRgb = PresentedPixel(x, y);
        pBox->Show();
        pBox->Invalidate();
        Pass();
        return nRgb;
    };
    struct Corner
    {
        i32 x;
        i32 y;
        i32 px;
        i32 py;
    };
    // Pairs a corner of the panel on the screen with the same corner of the template picture. A
    // corner that is partly transparent mixes both and is not checked.
    for (const Corner& c : {Corner{nLeft, nTop, 0, 0}, Corner{nRight, nTop, frame.width - 1, 0},
                            Corner{nLeft, nBottom, 0, frame.height - 1},
                            Corner{nRight, nBottom, frame.width - 1, frame.height - 1}})
    {
        // An opaque corner shows the template's pixel, a transparent one what lies under the box.
        const u32 nAlpha = picture.GetPixelAlpha(c.px, c.py);
        if (nAlpha == 255)
        {
            EXPECT_TRUE(
                engine::test::IsNear(PresentedPixel(c.x, c.y), rgb(picture.GetPixelColor(c.px, c.py))))
                << c.x << ", " << c.y;
        }
        else if (nAlpha == 0)
        {
            const u32 nUnder = under(c.x, c.y);
            EXPECT_EQ(PresentedPixel(c.x, c.y), nUnder) << c.x << ", " << c.y;
        }
    }
    for (const engine::Button* pButton : {pBox->GetOkButton(), pBox->GetCancelButton()})
    {
        const engine::ResourceRecord record =
            pBox->FindResource(pButton == pBox->GetOkButton() ? "系统信息框_确定" : "系统信息框_取消", 0);
        engine::Picture face;
        face.SetRecord(record);
        // The point 8 pixels above the centre is used in the picture and again on the screen, so
        // both sides name the same pixel of the button.
        const u32 nExpected = rgb(face.GetPixelColor(record.width / 2, record.height / 2 - 8));
        EXPECT_TRUE(engine::test::IsNear(
            PresentedPixel(static_cast<i32>(pButton->GetX()), static_cast<i32>(pButton->GetY()) - 8),
            nExpected));
    }
    // The first inked pixel of the text block, row by row, is the text's black.
    const engine::TextPrimitive* pText = pBox->GetTextBlock();
    bool bFound = false;
    for (i32 y = 0; y < pText->GetCanvasHeight() && !bFound; ++y)
    {
        for (i32 x = 0; x < pText->GetCanvasWidth() && !bFound; ++x)
        {
            // Full alpha means that nothing from below mixes in, so the screen must show exactly
            // black. bFound stands in both loop conditions and ends the search at the first such
            // pixel.
            if (pText->GetPixelAlpha(x, y) == 255 && pText->GetPixelColor(x, y) == 0)
            {
                bFound = true;
                EXPECT_EQ(PresentedPixel(static_cast<i32>(pText->GetLeft()) + x,
                                         static_cast<i32>(pText->GetTop()) + y),
                          0x000000u);
            }
        }
    }
    EXPECT_TRUE(bFound) << "the text is drawn";
    EXPECT_NE(pBox->GetEmote(), nullptr);
}

} // namespace
} // namespace frame::test
