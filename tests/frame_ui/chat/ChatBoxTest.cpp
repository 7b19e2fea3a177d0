/*
 * Checks how the chat box lays out and paints itself, how it takes lines of markup, and how it
 * opens and closes the emote panel, along with the parser for the emote index text. The box tests
 * share a fixture that puts one box on a started screen; they then drive it through its public
 * calls or through events and read back geometry, pixels or text elements. Painting happens in a
 * later pass, so a test that looks at text pixels or glyph counts runs passes after appending. The
 * last test builds its own stage without the skin's row picture.
 */
#include "frame_ui/chat/ChatBox.h"

#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/core/TextContrast.h"
#include "engine/core/TextRenderer.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/chat/ChatText.h"
#include "frame_ui/chat/EmoteIndex.h"
#include "frame_ui/chat/EmotePanel.h"
#include "tests/support/stage/StageFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace frame::test
{
namespace
{

TEST(EmoteIndexTest, ItemsAreNameEqualsNumberSeparatedByBars)
{
    // The name ends at the first '=' and the number is read from the digits right after it,
    // stopping at the first other character: "a=1=2" gives 1, "12ab" gives 12 and "x7" gives 0.
    // Spaces in a name are kept, and empty items between bars or after the last bar add no entry.
    struct Case
    {
        std::string text;
        std::vector<EmoteIndexItem> items;
    };
    const std::vector<Case> cases = {
        {"微笑=1|大笑=2", {{"微笑", 1}, {"大笑", 2}}},
        {"微笑=1|大笑=2|", {{"微笑", 1}, {"大笑", 2}}},
        {"=5", {{"", 5}}},
        {"哭=", {{"哭", 0}}},
        {"哭=x7", {{"哭", 0}}},
        {"哭=12ab", {{"哭", 12}}},
        {"微笑=1|", {{"微笑", 1}}},
        {"微笑=1|再见", {{"微笑", 1}, {"微笑", 1}}}, // a final item without '=' repeats the one before
        {"再见", {{"", 0}}},
        {"再见|微笑=1", {{"微笑", 1}}}, // an earlier one is skipped
        {"a=1=2|b=3", {{"a", 1}, {"b", 3}}},
        {" 微 笑 =3", {{" 微 笑 ", 3}}},
        {"", {}},
        {"|||", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseEmoteIndex(c.text), c.items) << c.text;
}

// Fixture for a box of 250 x 200 centred at (125, 300), so it spans x 0 to 250 and y 200 to 400 on
// the screen. Tests needing the emote panel add the button and side panel themselves before
// toggling.
class ChatBoxTest : public StageFixture
{
protected:
    // The box under test is the only one.
    std::unique_ptr<engine::EngineObject> MakeSidePanel() override { return MakePlainSidePanel(); }

    // The order matters: the base set-up and the screen come first because the box is added to
    // that screen, and Layout follows Resize so that it works from the final size. The closing
    // pass lets the box draw before a test reads its background.
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
        m_pBox = AddScreen(std::make_unique<CChatBox>());
        m_pBox->MoveTo(125, 300);
        m_pBox->Resize(250, 200);
        m_pBox->Layout();
        Pass();
    }

    // The box is never handed this button, so the name is what ties the two together. The position
    // is used again later as the mouse position that counts as being on the button.
    engine::Button* AddEmoteButton()
    {
        auto* pButton = AddScreen(std::make_unique<engine::Button>());
        const engine::ResourceRecord record = GetRoot().FindResource("btnFace", 0);
        pButton->Create(&record, nullptr, 0, 0);
        pButton->SetName(CChatBox::EMOTE_BUTTON_NAME);
        pButton->MoveTo(300, 500);
        pButton->Show();
        return pButton;
    }

    // The side panel's object on the stage: right edge at 1276, bottom at 1000.
    void PlaceSidePanel()
    {
        auto* pSide = AddScreen(std::make_unique<engine::Control>());
        engine::TextPrimitive* pBody = GetRoot().CreateText(250, 1000, 0xFF00FF);
        // MoveTo places the centre, so half the width of 250 is taken off the wanted right edge:
        // 1151 + 125 = 1276. Vertically 500 + 1000 / 2 gives the bottom at 1000.
        pBody->MoveTo(1276 - 125, 500);
        pSide->SetBody(pBody, engine::LINK_STANDARD);
        GetScreenStage().SetSidePanel(pSide);
    }

    // Not owned here: the unique_ptr was given up to AddScreen, which returned this plain pointer.
    CChatBox* m_pBox = nullptr;
};

TEST_F(ChatBoxTest, TheBoxIsNamedAndItsTextFillsIt)
{
    EXPECT_EQ(GetRoot().FindObjectByName("ChatBox"), m_pBox);
    CChatText* pText = m_pBox->GetChatText();
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->GetX(), 125);
    EXPECT_EQ(pText->GetY(), 300);
    EXPECT_EQ(pText->GetWidth(), 250);
    EXPECT_EQ(pText->GetHeight(), 200);
    // The text object covers the whole box, but its view is smaller, 238 x 193.
    EXPECT_EQ(pText->GetViewWidth(), 250 - 12);
    EXPECT_EQ(pText->GetViewHeight(), 200 - 7);
    EXPECT_TRUE(pText->HasOption(engine::RTO_LINKS));
}

TEST_F(ChatBoxTest, TheBackgroundRowsFollowTheTopPicture)
{
    // The skin's top picture is 20 high and its rows 40: rows start at 20, 60, 100, 140 and 180.
    const engine::TextPrimitive* pBack = m_pBox->GetChatText()->GetBackgroundCanvas();
    ASSERT_NE(pBack, nullptr);
    ASSERT_EQ(GetRoot().FindResource("SystemChatBox1", 0).height, 20);
    ASSERT_EQ(GetRoot().FindResource("SystemChatBox2", 0).height, 40);
    // Compares two pixel rows at four sample columns, near both edges and in between, rather than
    // over the whole width.
    const auto sameRow = [pBack](i32 y1, i32 y2)
    {
        for (i32 x : {1, 60, 125, 248})
            if (pBack->GetPixelColor(x, y1) != pBack->GetPixelColor(x, y2))
                return false;
        return true;
    };
    // Each dy is an offset into the 40 pixel row picture. The comparison starts one period below
    // the first row: for dy 39, row 59 is compared with 99, 139 and 179, and 219 falls outside the
    // box.
    for (i32 dy : {0, 1, 19, 39})
        for (i32 y = 20 + 40 + dy; y < 200; y += 40)
            EXPECT_TRUE(sameRow(20 + dy, y)) << y;
    // One sampled row of the top picture may happen to equal its counterpart below, so the check
    // fails only when all three match.
    EXPECT_FALSE(sameRow(0, 20) && sameRow(10, 30) && sameRow(19, 39)) << "the top picture is its own";
}

// The first line stands 3 pixels from the top of the box: the ground under it is as light as
// under the lines after it, so it reads as they do.
TEST_F(ChatBoxTest, TheFirstLineStandsOnTheLightGroundOfTheOthers)
{
    const engine::TextPrimitive* pBack = m_pBox->GetChatText()->GetBackgroundCanvas();
    ASSERT_NE(pBack, nullptr);
    const i32 nLineSize = 12;
    for (i32 y = 3; y < 3 + nLineSize; ++y)
    {
        for (i32 x : {4, 60, 125, 240})
        {
            const u32 c = pBack->GetPixelColor(x, y);
            // Takes the darkest of the three channels, so the order of red and blue does not
            // matter and a strong colour fails as surely as a dark one: pure red gives 0.
            const u32 nLight = std::min({c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF});
            EXPECT_GT(nLight, 0xB0u) << x << ", " << y;
        }
    }
}

// A system line mixes the default black with red figures on the pale rows, where red cannot
// read: each red character stands on a dark red ground of its own, the black ones on the row.
TEST_F(ChatBoxTest, ARedFigureStandsOnAGroundThatCarriesItAndBlackTextOnTheRow)
{
    CChatText* pText = m_pBox->GetChatText();
    // Colours keep red in the low byte, so 255 is pure red, 0x0000FF. The empty tag ends it, which
    // leaves exactly the three figures red.
    m_pBox->AppendLine("基础银为<c=255>500<>两");
    Pass();
    Pass();
    const engine::TextPrimitive* pCanvas = pText->GetTextCanvas();
    const engine::TextPrimitive* pBack = pText->GetBackgroundCanvas();
    // Element positions count from the text canvas, while the ground is read from the background
    // canvas. The difference of their top-left corners turns one into the other.
    const i32 nShiftX = static_cast<i32>(pCanvas->GetLeft() - pBack->GetLeft());
    const i32 nShiftY = static_cast<i32>(pCanvas->GetTop() - pBack->GetTop());
    int nRed = 0;
    for (const engine::RichTextElement* e = pText->GetFirstElement(); e != nullptr; e = e->pNext)
    {
        // An element without area has no pixels to count and would trip the check for an empty map
        // below.
        if (e->nWidth <= 0 || e->nHeight <= 0)
            continue;
        // The cell's ground: the colour most of its pixels that are not ink show, with whether the
        // text canvas holds it.
        std::map<std::pair<u32, bool>, int> shown;
        for (i32 y = e->nY; y < e->nY + e->nHeight; ++y)
            for (i32 x = e->nX; x < e->nX + e->nWidth; ++x)
            {
                // Where the text canvas is fully transparent the background shows through, so the
                // colour is taken from there and marked as not the canvas's own.
                const bool bOwn = pCanvas->GetPixelAlpha(x, y) != 0;
                const u32 nColour =
                    bOwn ? pCanvas->GetPixelColor(x, y) : pBack->GetPixelColor(x + nShiftX, y + nShiftY);
                if (nColour != e->nColor)
                    ++shown[{nColour, bOwn}];
            }
        ASSERT_FALSE(shown.empty());
        // The map's value is the pixel count, so this picks the most frequent pair of colour and
        // owner. Blended pixels at a glyph's edge are counted too, but are expected to be
        // outnumbered by the ground.
        const auto ground = std::max_element(shown.begin(), shown.end(),
                                             [](const auto& a, const auto& b) { return a.second < b.second; })
                                ->first;
        const bool bRed = e->nColor == 0x0000FF;
        nRed += bRed ? 1 : 0;
        // Both colours are turned from red in the low byte to red in the high byte before they are
        // compared: 0x0000FF becomes 0xFF0000.
        EXPECT_GE(
            engine::ContrastRatio(engine::SwapRedAndBlue(e->nColor), engine::SwapRedAndBlue(ground.first)),
            engine::LEAST_TEXT_CONTRAST)
            << e->nX;
        EXPECT_EQ(ground.second, bRed) << e->nX << ": only red has a ground of its own";
    }
    // Guards against the loop passing without having met the red figures of "500".
    EXPECT_EQ(nRed, 3);
}

TEST_F(ChatBoxTest, ALineIsAddedWithLinksAndLargeSizesAndTheLimitStays300)
{
    CChatText* pText = m_pBox->GetChatText();
    const auto lastSize = [pText] { return static_cast<i32>(pText->GetLastElement()->nHeight); };
    // Before the first AppendLine the maximum size is 30, so 100 is cut to 30.
    m_pBox->AppendRaw("<size=100>A");
    EXPECT_EQ(lastSize(), 30);

    // Links are switched off to show that AppendLine makes its link regardless and leaves the
    // option off again afterwards.
    pText->EnableLinks(engine::Toggle::Off);
    m_pBox->AppendLine("<size=400><url_text=http://a.cn/,x>");
    EXPECT_EQ(lastSize(), 400);
    EXPECT_EQ(pText->GetLinks().size(), 1u);
    EXPECT_FALSE(pText->HasOption(engine::RTO_LINKS));
    // The raw path obeys the current settings: the size of 400 is cut to the 300 that AppendLine
    // left behind, and with links off the count stays at the one link from before.
    m_pBox->AppendRaw("<size=400><url_text=http://b.cn/,y>");
    EXPECT_EQ(lastSize(), 300);
    EXPECT_EQ(pText->GetLinks().size(), 1u);
    // Every line starts from the reset style.
    m_pBox->AppendRaw("<e=b>a");
    // If the style carried over from the line before, this character would be bold and larger than
    // 12.
    m_pBox->AppendRaw("b");
    EXPECT_EQ(lastSize(), 12);
    EXPECT_FALSE(pText->GetLastElement()->Has(engine::RTE_BOLD));

    m_pBox->Clear();
    EXPECT_EQ(pText->GetFirstElement(), nullptr);
}

// Guards the glyph cache: repeating a line must not go back to the fonts, whatever colours and
// bold its markup sets.
TEST_F(ChatBoxTest, ALineOfCharactersDrawnBeforeLoadsNoneFromTheFonts)
{
    const engine::TextRenderer& renderer = GetRoot().GetObjectModule()->GetTextRenderer();
    const std::string line = " <c=16711680>玩家7说: <c=255>今天打得真好<e=b>再来 42\r\n";
    // The chat's picture is drawn in the frames after the line came.
    const auto append = [&](const std::string& text)
    {
        m_pBox->AppendLine(text);
        Pass();
        Pass();
    };
    append(line);
    const u64 nLoads = renderer.GetGlyphLoadCount();
    // The visible characters are 5 in the name part, 6 in the red part and 4 in the bold part, 15
    // in all and none repeated. Spaces and the line break add nothing to the count.
    EXPECT_EQ(nLoads, 15u) << "each character of the line once";
    for (int i = 0; i < 3; ++i)
        append(line);
    EXPECT_EQ(renderer.GetGlyphLoadCount(), nLoads);
    // A new character is loaded once.
    append(line + "新");
    EXPECT_EQ(renderer.GetGlyphLoadCount(), nLoads + 1);
}

TEST_F(ChatBoxTest, TheEmoteButtonOpensAndClosesThePanelAboveTheInputBar)
{
    // Must precede the first toggle, since the panel's expected place is measured from the side
    // panel.
    PlaceSidePanel();
    engine::Button* pButton = AddEmoteButton();
    m_pBox->ToggleEmotePanel();
    CEmotePanel* pPanel = m_pBox->GetEmotePanel();
    ASSERT_NE(pPanel, nullptr);
    EXPECT_TRUE(pPanel->IsShown());
    EXPECT_TRUE(pButton->IsChecked());
    // The focus may rest on the panel itself or on its canvas; either one counts.
    EXPECT_EQ(GetInputState().focusId == pPanel->GetId() ||
                  GetRoot().FindObjectById(GetInputState().focusId) == pPanel->GetCanvas(),
              true);
    // The centre of a panel 360 wide at 1046 puts its right edge at 1226, 50 short of the side
    // panel's 1276. Its bottom is 792 + 144 = 936, 64 above the side panel's bottom at 1000.
    EXPECT_EQ(pPanel->GetX(), 1046);
    EXPECT_EQ(pPanel->GetY(), 792);
    EXPECT_EQ(pPanel->GetWidth(), 360);
    EXPECT_EQ(pPanel->GetHeight(), 288);
    // The skin's index: 24 emotes, the first 打牌.
    ASSERT_EQ(pPanel->GetEntries().size(), 24u);
    EXPECT_EQ(pPanel->GetEntries()[0].code, "#打牌");
    EXPECT_EQ(pPanel->GetEntries()[0].nNumber, 1);

    m_pBox->ToggleEmotePanel();
    EXPECT_FALSE(pPanel->IsShown());
    EXPECT_FALSE(pButton->IsChecked());
    m_pBox->ToggleEmotePanel();
    EXPECT_TRUE(pPanel->IsShown());
    EXPECT_TRUE(pButton->IsChecked());
    EXPECT_EQ(pPanel->GetEntries().size(), 24u) << "loaded once";

    // Losing the focus with the mouse on the button changes nothing; anywhere else it closes.
    engine::InputState onButton;
    onButton.mouseX = 300;
    onButton.mouseY = 500;
    // The last argument carries the address of the input state as an integer, and the box reads
    // the mouse position through it. The state is a local, so it must outlive the call.
    m_pBox->OnEvent(engine::MakeEngineEvent(m_pBox->GetId(), CChatBox::CMD_CHATBOX_EMOTE, 0,
                                            reinterpret_cast<uintptr_t>(&onButton)));
    EXPECT_TRUE(pPanel->IsShown());
    EXPECT_TRUE(pButton->IsChecked());
    engine::InputState elsewhere;
    elsewhere.mouseX = 20;
    elsewhere.mouseY = 20;
    m_pBox->OnEvent(engine::MakeEngineEvent(m_pBox->GetId(), CChatBox::CMD_CHATBOX_EMOTE, 0,
                                            reinterpret_cast<uintptr_t>(&elsewhere)));
    EXPECT_FALSE(pPanel->IsShown());
    EXPECT_FALSE(pButton->IsChecked());
    // Closed: the button is released all the same.
    pButton->SetChecked(engine::Toggle::On);
    // The mouse is on the button again, where an open panel was left alone. With the panel closed
    // the same event clears the check mark instead.
    m_pBox->OnEvent(engine::MakeEngineEvent(m_pBox->GetId(), CChatBox::CMD_CHATBOX_EMOTE, 0,
                                            reinterpret_cast<uintptr_t>(&onButton)));
    EXPECT_FALSE(pButton->IsChecked());
}

// Separate from ChatBoxTest because that fixture's set-up already starts a screen with the skin,
// while the test here starts a stage of its own.
class UnskinnedChatBoxTest : public StageFixture
{
};

TEST_F(UnskinnedChatBoxTest, WithoutItsRowPictureTheBoxDrawsOnlyItsTopAndReturns)
{
    TestStage& stage = StartStage(800, 600, {{}, false, true, MakePlainSidePanel});
    // A picture that is not found reports a height of 0. Background rows repeat at that height,
    // and a step of 0 would never reach the bottom, so merely getting through the layout and the
    // pass is part of what is tested.
    ASSERT_EQ(stage.FindResource("SystemChatBox2", 0).height, 0);
    CChatBox* pBox = stage.AddObject(std::make_unique<CChatBox>());
    pBox->MoveTo(125, 300);
    pBox->Resize(250, 200);
    pBox->Layout();
    Pass();
    EXPECT_NE(pBox->GetChatText()->GetBackgroundCanvas(), nullptr);
}

} // namespace
} // namespace frame::test
