/*
 * Checks how the input bar arranges its box, edit field and buttons for a given width, and how it
 * stretches or squeezes its pictures. The pictures are made of solid vertical colour bands, so one
 * pixel tells which part of the source was drawn there. The fixture adds the bar to a started
 * stage, and each test calls Place first, because the bar's parts get their positions from its
 * size and place.
 */
#include "mahjong/MahjongInputBar.h"

#include "engine/core/ResourceRecord.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/ItemList.h"
#include "engine/objects/widgets/RichEdit.h"
#include "tests/mahjong/PanelPictures.h"
#include "tests/support/stage/StageFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr i32 BAR_LEFT = 40;
constexpr i32 BAR_TOP = 500;
constexpr i32 BAR_HEIGHT = 64;
// The Part's example: a send button 50 wide and a quick-phrase button 20 wide.
constexpr i32 SEND_WIDTH = 50;
constexpr i32 QUICK_WIDTH = 20;
constexpr i32 BOX_PICTURE_WIDTH = 100;
constexpr i32 BOX_HEIGHT = 26;
constexpr i32 BAR_PICTURE_WIDTH = 282;

// The box picture: its left half, two middle columns, its right half in colours of their own;
// the bar's: a left band, a wide middle band and a right band.
constexpr u32 BOX_LEFT_RGB = 0xC00000;
constexpr u32 BOX_MIDDLE_RGB = 0x00C000;
constexpr u32 BOX_RIGHT_RGB = 0x0000C0;
constexpr u32 BAR_LEFT_RGB = 0x804000;
constexpr u32 BAR_MIDDLE_RGB = 0x408000;
constexpr u32 BAR_RIGHT_RGB = 0x004080;

std::vector<u8> InputBarPictures()
{
    // Each frame is a lighter grey than the one before, from 0x303030 for frame 0 to 0x909090 for
    // frame 3.
    const auto button = [](u32 nFrame, i32, i32) { return 0x303030u + nFrame * 0x202020u; };
    // Each band gives the column where it ends, not its width. The box picture is thus left in 0
    // to 49, middle in 50 and 51, right in 52 to 99; the bar picture changes colour at 100 and
    // 182.
    return PanelPicturePackage({
        {"btnSendChat", SEND_WIDTH, 24, 4, button},
        {"btnQuickChat", QUICK_WIDTH, 24, 4, button},
        {"InputBarBoxBK", BOX_PICTURE_WIDTH, BOX_HEIGHT, 1,
         ColumnBands({{50, BOX_LEFT_RGB}, {52, BOX_MIDDLE_RGB}, {BOX_PICTURE_WIDTH, BOX_RIGHT_RGB}})},
        {"SystemInputBar", BAR_PICTURE_WIDTH, BAR_HEIGHT, 1,
         ColumnBands({{100, BAR_LEFT_RGB}, {182, BAR_MIDDLE_RGB}, {BAR_PICTURE_WIDTH, BAR_RIGHT_RGB}})},
    });
}

class MahjongInputBarTest : public StageFixture
{
protected:
    // The base class has to be set up first, then the stage started with the pictures, and only
    // then the bar added to it.
    void SetUp() override
    {
        StageFixture::SetUp();
        StartStage(
            800, 600,
            {.packages = {InputBarPictures()}, .bGameSkins = true, .bChildren = true, .makeSidePanel = [] {
                 return std::make_unique<SentEventRecorder>();
             }});
        m_pBar = AddScreen(std::make_unique<CMahjongInputBar>());
    }

    // MoveTo takes the centre, so half the size is added to keep the left edge at BAR_LEFT for
    // every width. Dividing by 2.0 keeps the half pixel of an odd width such as 151. Layout runs
    // after the move and the resize, since it works from both.
    void Place(i32 nWidth)
    {
        m_pBar->MoveTo(BAR_LEFT + nWidth / 2.0, BAR_TOP + BAR_HEIGHT / 2.0);
        m_pBar->Resize(nWidth, BAR_HEIGHT);
        m_pBar->Layout();
        Pass();
    }

    // Columns count from the box's own left edge. The row is free to choose, because the bands are
    // vertical.
    [[nodiscard]] u32 BoxPixel(i32 x) const
    {
        return m_pBar->GetInputBox()->GetPixelColor(x, BOX_HEIGHT / 2);
    }
    // Reads the bar's background in its own columns. A body that is not a text primitive gives 0
    // instead of a null dereference.
    [[nodiscard]] u32 BodyPixel(i32 x)
    {
        const auto* pBody = dynamic_cast<const engine::TextPrimitive*>(m_pBar->GetBody());
        return pBody != nullptr ? pBody->GetPixelColor(x, 5) : 0;
    }

    // Not owned here: SetUp hands the bar over to AddScreen and keeps only the pointer.
    CMahjongInputBar* m_pBar = nullptr;
};

TEST_F(MahjongInputBarTest, TheBoxEditAndButtonsStandAtTheMahjongOffsets)
{
    Place(242);
    const engine::TextPrimitive* pBox = m_pBar->GetInputBox();
    ASSERT_NE(pBox, nullptr);
    // 242 - 50 - 20: the box starts 25 pixels in, its right end 5 pixels under the send button.
    EXPECT_EQ(pBox->GetWidth(), 172);
    EXPECT_EQ(pBox->GetHeight(), BOX_HEIGHT);
    EXPECT_EQ(pBox->GetLeft(), BAR_LEFT + 25);
    // The division is done in integers: 78 / 4 gives 19, so the centre is 50 below the bar's top.
    EXPECT_EQ(pBox->GetY(), BAR_TOP + (3 * BOX_HEIGHT) / 4 + 31);
    const engine::RichEdit* pEdit = m_pBar->GetEdit();
    ASSERT_NE(pEdit, nullptr);
    // The edit's centre is 111 - 10 + 3 = 104 from the bar's left, so its 137 pixels end at 172.5,
    // about where the quick-phrase button begins at 172. That button in turn ends at 192, where
    // the send button starts.
    EXPECT_EQ(pEdit->GetWidth(), 137);
    EXPECT_EQ(pEdit->GetViewWidth(), 137);
    EXPECT_EQ(pEdit->GetHeight(), CMahjongInputBar::EDIT_HEIGHT);
    EXPECT_EQ(pEdit->GetX(), pBox->GetX() - QUICK_WIDTH / 2 + 3);
    EXPECT_EQ(pEdit->GetY(), pBox->GetY());
    const engine::Button* pQuick = m_pBar->GetQuickButton();
    EXPECT_EQ(pQuick->GetRight(), pBox->GetRight() - 5);
    EXPECT_EQ(pQuick->GetY(), pEdit->GetY());
    const engine::Button* pSend = m_pBar->GetSendButton();
    EXPECT_EQ(pSend->GetRight(), BAR_LEFT + 242);
    EXPECT_EQ(pSend->GetLeft(), pBox->GetRight() - 5);
    EXPECT_EQ(pSend->GetY(), pEdit->GetY());
}

TEST_F(MahjongInputBarTest, FiveSystemBarButtonsAreCentredThirtyFourPixelsApart)
{
    Place(242);
    std::vector<engine::Button*> buttons;
    for (int i = 0; i < 5; ++i)
    {
        auto* pButton = AddScreen(std::make_unique<engine::Button>());
        const engine::ResourceRecord record = GetRoot().FindResource("btnFace", 0);
        ASSERT_EQ(record.width, 24);
        pButton->Create(&record, nullptr, 0, 0);
        pButton->Show();
        // Each button is created and shown before it is handed to the bar. No Place call follows,
        // so AddButton must itself leave the button in position.
        ASSERT_EQ(m_pBar->AddButton(pButton), 1);
        buttons.push_back(pButton);
    }
    // Centres from the bar's left edge: 20 + 34 * i. With buttons 24 wide this leaves 10 pixels
    // between neighbours.
    const i32 expected[] = {20, 54, 88, 122, 156};
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        EXPECT_EQ(buttons[i]->GetX(), BAR_LEFT + expected[i]) << i;
        EXPECT_EQ(buttons[i]->GetTop(), BAR_TOP + 2) << i;
    }
}

TEST_F(MahjongInputBarTest, NarrowBarsSqueezeTheirPictureAndNarrowBoxesLoseTheMiddle)
{
    struct Case
    {
        i32 nBarWidth;
        std::vector<std::pair<i32, u32>> box; // box column, colour
    };
    // The box is 70 narrower than the bar. At 172 the middle colour fills columns 50 to 123, as
    // the right colour needs only its 48 columns. Below the picture's 100 columns there is no room
    // for a middle, and the halves are cut at their inner ends; an odd width gives the extra
    // column to the left half.
    const std::vector<Case> cases = {
        // Box 172 wide: the ends at their width, the middle columns stretched between them.
        {242,
         {{0, BOX_LEFT_RGB},
          {49, BOX_LEFT_RGB},
          {86, BOX_MIDDLE_RGB},
          {121, BOX_MIDDLE_RGB},
          {171, BOX_RIGHT_RGB}}},
        // Box 80 wide: the picture's first 40 and last 40 columns side by side.
        {150, {{0, BOX_LEFT_RGB}, {39, BOX_LEFT_RGB}, {40, BOX_RIGHT_RGB}, {79, BOX_RIGHT_RGB}}},
        // Box 81 wide: 41 and 40.
        {151, {{40, BOX_LEFT_RGB}, {41, BOX_RIGHT_RGB}, {80, BOX_RIGHT_RGB}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nBarWidth);
        Place(c.nBarWidth);
        for (const auto& [x, nRgb] : c.box)
            EXPECT_EQ(BoxPixel(x), CanvasColor(nRgb)) << x;
    }
    // A bar narrower than its picture shows all three bands squeezed; a wider one keeps the
    // picture's ends and stretches its middle columns.
    Place(150);
    // The scale is 150 / 282, so the colours change near columns 53 and 97, well away from the
    // three probes.
    EXPECT_EQ(BodyPixel(10), CanvasColor(BAR_LEFT_RGB));
    EXPECT_EQ(BodyPixel(75), CanvasColor(BAR_MIDDLE_RGB));
    EXPECT_EQ(BodyPixel(140), CanvasColor(BAR_RIGHT_RGB));
    Place(400);
    EXPECT_EQ(BodyPixel(50), CanvasColor(BAR_LEFT_RGB));
    EXPECT_EQ(BodyPixel(200), CanvasColor(BAR_MIDDLE_RGB));
    // The picture's right half is 141 wide and starts at column 259. Two columns further is
    // picture column 143, still in the middle band, which ends at 182; column 340 is picture
    // column 222, in the right band.
    EXPECT_EQ(BodyPixel(400 - 141 + 2), CanvasColor(BAR_MIDDLE_RGB));
    EXPECT_EQ(BodyPixel(400 - 60), CanvasColor(BAR_RIGHT_RGB));
}

TEST_F(MahjongInputBarTest, TheQuickPhraseListIsMadeOnTheFirstPhraseAndOpensEightPixelsAboveTheButton)
{
    Place(242);
    // Toggling before there is a phrase must be harmless and must not create a list.
    m_pBar->ToggleQuickChatList();
    EXPECT_EQ(m_pBar->GetQuickList(), nullptr);
    m_pBar->AddQuickPhrase("一");
    m_pBar->AddQuickPhrase("二");
    ASSERT_NE(m_pBar->GetQuickList(), nullptr);
    m_pBar->ToggleQuickChatList();
    ASSERT_TRUE(m_pBar->GetQuickList()->IsShown());
    EXPECT_EQ(m_pBar->GetQuickList()->GetItemWidth(), CMahjongInputBar::QUICK_LIST_WIDTH);
    // The list grows upward from the button: its bottom edge is the fixed one, whatever its
    // height.
    EXPECT_EQ(m_pBar->GetQuickList()->GetBottom(), m_pBar->GetQuickButton()->GetTop() - 8);
    m_pBar->ToggleQuickChatList();
    EXPECT_FALSE(m_pBar->GetQuickList()->IsShown());
}

} // namespace
