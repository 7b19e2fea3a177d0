/*
 * Runs a popup menu and its items on the test stage and reads back their layout, pixels, enabled
 * state and sent events. MakeMenu builds each menu and gives item i an event for the recorder with
 * code CODE_FIRST + i, so a recorded code tells which item was clicked. Sizes and places can be
 * read straight after MakeMenu, since it lays the menu out; clicks and focus need a Show and a
 * Pass first. Drawing is judged by single pixels of an item's own canvas.
 */
#include "frame_ui/controls/PopupMenu.h"

#include "engine/objects/TextPrimitive.h"
#include "frame_ui/controls/PopupMenuItem.h"
#include "tests/support/stage/StageFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace frame::test
{
namespace
{

constexpr u32 CODE_FIRST = 7101;
// IsNearlyWhite accepts this grey too, since each of its bytes is exactly 0xF0. A search for white
// text therefore proves something only on a darker background.
constexpr u32 BACK = 0xF0F0F0;

// The glyph renderer blends full white to 0xFEFEFE.
bool IsNearlyWhite(u32 nColor)
{
    // Every channel must reach 0xF0, so the renderer's 0xFEFEFE passes. The top channel is not
    // masked: the colour must fit in 24 bits.
    return (nColor & 0xFF) >= 0xF0 && ((nColor >> 8) & 0xFF) >= 0xF0 && (nColor >> 16) >= 0xF0;
}

class PopupMenuTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
    }
    // The width and height are those of one item; the menu adds its border to them. The menu is
    // returned without a Show.
    CPopupMenu* MakeMenu(i32 w, i32 h, const std::vector<std::string>& captions)
    {
        auto* pMenu = AddScreen(std::make_unique<CPopupMenu>());
        pMenu->Create(w, h, CPopupMenu::DEFAULT_FONT_SIZE, BACK);
        for (std::size_t i = 0; i < captions.size(); ++i)
        {
            const engine::EngineEvent click = EventToRecorder(CODE_FIRST + static_cast<u32>(i));
            // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot
            // stand in a function that returns a pointer.
            EXPECT_NE(pMenu->AddItem(captions[i], &click, 0, 0, engine::Toggle::Off), nullptr);
        }
        pMenu->MoveTo(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
        pMenu->Layout();
        return pMenu;
    }

    static engine::TextPrimitive& Canvas(CPopupMenuItem& item) { return *item.GetTextPrimitive(); }
};

// The border takes 2 pixels on each side: three items of 100 by 20 give 100 + 4 = 104 by 3 * 20 +
// 4 = 64, and eight of 162 by 30 give 166 by 244.
TEST_F(PopupMenuTest, TheMenuFitsItsItemsAndStacksThemFromTheBorder)
{
    struct Case
    {
        i32 w, h, n, menuW, menuH;
    };
    for (const Case& c : {Case{100, 20, 3, 104, 64}, Case{162, 30, 8, 166, 244}})
    {
        CPopupMenu* pMenu = MakeMenu(c.w, c.h, std::vector<std::string>(c.n, "项目"));
        EXPECT_EQ(pMenu->GetWidth(), c.menuW);
        EXPECT_EQ(pMenu->GetHeight(), c.menuH);
        for (i32 k = 0; k < c.n; ++k)
        {
            CPopupMenuItem* pItem = pMenu->GetItem(k);
            ASSERT_NE(pItem, nullptr);
            // GetY is the middle of an item, not its top. With a height of 30 the first middle
            // lies at 31 / 2 + 2 = 17, the next at 47.
            EXPECT_EQ(pItem->GetY() - pMenu->GetTop(), (c.h + 1) / 2 + 2 + k * c.h) << k;
            EXPECT_EQ(pItem->GetLeft() - pMenu->GetLeft(), 2);
        }
        EXPECT_EQ(pMenu->GetItem(0)->GetTop() - pMenu->GetTop(), 2);
        EXPECT_EQ(pMenu->GetItem(c.n), nullptr);
    }
}

TEST_F(PopupMenuTest, ThreeItemsCentreAtTwelveThirtyTwoAndFiftyTwo)
{
    CPopupMenu* pMenu = MakeMenu(100, 20, {"a", "b", "c"});
    const double fTop = pMenu->GetTop();
    EXPECT_EQ(pMenu->GetItem(0)->GetY(), fTop + 12);
    EXPECT_EQ(pMenu->GetItem(1)->GetY(), fTop + 32);
    EXPECT_EQ(pMenu->GetItem(2)->GetY(), fTop + 52);
}

TEST_F(PopupMenuTest, AnEmptyMenuIsHiddenAndFindsNothing)
{
    CPopupMenu* pMenu = MakeMenu(100, 20, {});
    pMenu->Show();
    // The menu was just asked to show, yet with no items it must be hidden once it has been laid
    // out.
    pMenu->Layout();
    EXPECT_FALSE(pMenu->IsShown());
    EXPECT_EQ(pMenu->MarkLastItem(), 0);
    EXPECT_EQ(pMenu->GetItem(0), nullptr);
    EXPECT_EQ(pMenu->FindItem("a"), nullptr);
}

TEST_F(PopupMenuTest, CentredTextsCountHalfTheFontSizeAByteAndKeepTheOldPlaceWhenTooLong)
{
    CPopupMenu* pMenu = MakeMenu(100, 20, {"12345678", std::string(20, 'x')});
    pMenu->CenterItemTexts();
    // Eight bytes at 6 pixels each take 48, and (100 - 48) / 2 = 26.
    EXPECT_EQ(pMenu->GetItem(0)->GetTextX(), 26);
    // Twenty bytes would take 120 of the item's 100 pixels, so there is no room to centre and the
    // default place stays.
    EXPECT_EQ(pMenu->GetItem(1)->GetTextX(), CPopupMenuItem::DEFAULT_TEXT_X);
}

// The first caption is the beginning of the second, so a search that compared only the shorter
// length would find the wrong item. A piece of a caption finds nothing.
TEST_F(PopupMenuTest, FindItemComparesWholeCaptions)
{
    CPopupMenu* pMenu = MakeMenu(100, 20, {"查看", "查看详细"});
    EXPECT_EQ(pMenu->FindItem("查看详细"), pMenu->GetItem(1));
    EXPECT_EQ(pMenu->FindItem("查看"), pMenu->GetItem(0));
    EXPECT_EQ(pMenu->FindItem("查"), nullptr);
}

TEST_F(PopupMenuTest, IconsAreDrawnAtMostTwentyFourSquare)
{
    CPopupMenu* pMenu = MakeMenu(100, 20, {"a"});
    CPopupMenuItem& item = *pMenu->GetItem(0);
    // Heights up to 24 are kept and 25 is cut to 24. A picture without a height gets the full 24
    // instead of vanishing.
    for (const auto& [nHeight, nSize] :
         std::vector<std::pair<i32, i32>>{{23, 23}, {25, 24}, {16, 16}, {0, 24}})
    {
        engine::ResourceRecord icon;
        icon.height = nHeight;
        item.SetIcon(icon);
        EXPECT_EQ(item.GetIconSize(), nSize) << nHeight;
    }
}

TEST_F(PopupMenuTest, TheDrawStatesUseTheirBackgroundsAndThePressedOneWritesWhite)
{
    CPopupMenu* pMenu = MakeMenu(100, 20, {"银子银子"});
    CPopupMenuItem& item = *pMenu->GetItem(0);
    engine::TextPrimitive& canvas = Canvas(item);
    item.Draw(CPopupMenuItem::DRAW_NORMAL);
    // The point (2, 2) lies in the corner, away from the text, so it shows the background alone.
    EXPECT_EQ(canvas.GetPixelColor(2, 2), CPopupMenuItem::DEFAULT_NORMAL_BACK);
    item.Draw(CPopupMenuItem::DRAW_HOVER);
    EXPECT_EQ(canvas.GetPixelColor(2, 2), CPopupMenuItem::DEFAULT_HOVER_BACK);
    // Pressed without a pressed background: the hover drawing inverted.
    item.Draw(CPopupMenuItem::DRAW_PRESSED);
    // The inversion also sets the bits above the colour; the mask brings it back to 24 bits for
    // the comparison.
    EXPECT_EQ(canvas.GetPixelColor(2, 2), ~CPopupMenuItem::DEFAULT_HOVER_BACK & 0xFFFFFF);

    pMenu->SetItemColors(BACK, CPopupMenuItem::DEFAULT_HOVER_BACK, 0x123456);
    item.Draw(CPopupMenuItem::DRAW_PRESSED);
    EXPECT_EQ(canvas.GetPixelColor(2, 2), 0x123456u);
    // The pressed background 0x123456 is far from white, so one nearly white pixel anywhere must
    // come from the text. The loops stop at the first.
    bool bWhite = false;
    for (i32 y = 0; y < canvas.GetCanvasHeight() && !bWhite; ++y)
        for (i32 x = 0; x < canvas.GetCanvasWidth() && !bWhite; ++x)
            bWhite = IsNearlyWhite(canvas.GetPixelColor(x, y));
    EXPECT_TRUE(bWhite);
    EXPECT_EQ(canvas.GetAlpha(), 1.0);

    item.Draw(CPopupMenuItem::DRAW_DISABLED);
    EXPECT_DOUBLE_EQ(canvas.GetAlpha(), CPopupMenuItem::DISABLED_ALPHA);
}

TEST_F(PopupMenuTest, TheSeparatorLiesAlongTheBottomInsideTheInset)
{
    CPopupMenu* pMenu = MakeMenu(100, 20, {"a", "b"});
    // Marking the last item gives it the separator; the first must stay without one.
    ASSERT_EQ(pMenu->MarkLastItem(), 1);
    CPopupMenuItem& item = *pMenu->GetItem(1);
    engine::TextPrimitive& canvas = Canvas(item);
    EXPECT_TRUE(item.HasSeparator());
    EXPECT_FALSE(pMenu->GetItem(0)->HasSeparator());
    // The item is 20 pixels high, so rows 18 and 19 are its last two: the dark line above the
    // light one.
    EXPECT_EQ(canvas.GetPixelColor(50, 18), CPopupMenuItem::DEFAULT_SEPARATOR_DARK);
    EXPECT_EQ(canvas.GetPixelColor(50, 19), CPopupMenuItem::DEFAULT_SEPARATOR_LIGHT);
    EXPECT_EQ(canvas.GetPixelColor(2, 18), BACK);

    pMenu->SetItemInset(10);
    pMenu->SetSeparatorColors(0x0000FF, 0x00FF00);
    // The pixels are read with no Draw in between, so the setters must repaint the item
    // themselves. Column 8 lies outside the inset of 10, column 10 is within the line.
    EXPECT_EQ(canvas.GetPixelColor(8, 18), BACK);
    EXPECT_EQ(canvas.GetPixelColor(10, 18), 0x0000FFu);
    EXPECT_EQ(canvas.GetPixelColor(10, 19), 0x00FF00u);
}

TEST_F(PopupMenuTest, EnableItemByEventDisablesExactlyTheItemWithThatEvent)
{
    CPopupMenu* pMenu = MakeMenu(100, 20, {"a", "b", "c"});
    const u32 nRecorder = GetRecorder().GetId();
    // An item is found by target and code together. Switching it off must also repaint it with the
    // disabled alpha, which is read below without a Draw.
    pMenu->EnableItemByEvent(nRecorder, CODE_FIRST + 1, engine::Toggle::Off);
    EXPECT_TRUE(pMenu->GetItem(0)->IsInteractive());
    EXPECT_FALSE(pMenu->GetItem(1)->IsInteractive());
    EXPECT_TRUE(pMenu->GetItem(2)->IsInteractive());
    EXPECT_DOUBLE_EQ(Canvas(*pMenu->GetItem(1)).GetAlpha(), CPopupMenuItem::DISABLED_ALPHA);
    // Another target with that code matches nothing.
    pMenu->EnableItemByEvent(nRecorder + 1000, CODE_FIRST, engine::Toggle::Off);
    EXPECT_TRUE(pMenu->GetItem(0)->IsInteractive());
    pMenu->EnableItemByEvent(nRecorder, CODE_FIRST + 1, engine::Toggle::On);
    EXPECT_TRUE(pMenu->GetItem(1)->IsInteractive());
}

TEST_F(PopupMenuTest, AClickedItemSendsItsEventAndADisabledOneIgnoresTheMouse)
{
    CPopupMenu* pMenu = MakeMenu(100, 20, {"a", "b"});
    pMenu->Show();
    pMenu->Invalidate();
    Pass();
    ClickCentre(*pMenu->GetItem(1));
    EXPECT_EQ(GetRecorder().Codes(), std::vector<u32>{CODE_FIRST + 1});

    pMenu->GetItem(0)->Enable(engine::Toggle::Off);
    ClickCentre(*pMenu->GetItem(0));
    // The recorder is not cleared between the clicks, so the single code left from the first one
    // shows that the second sent nothing.
    EXPECT_EQ(GetRecorder().Codes(), std::vector<u32>{CODE_FIRST + 1});
}

TEST_F(PopupMenuTest, TheMenuHidesWhenAnotherObjectTakesTheFocus)
{
    CPopupMenu* pMenu = MakeMenu(100, 20, {"a"});
    pMenu->Show();
    pMenu->SetFocusObject(pMenu->GetId());
    Pass();
    ASSERT_TRUE(pMenu->IsShown());
    // The recorder has to be focusable before it can take the focus away from the menu.
    GetRecorder().SetFocusable(engine::Toggle::On);
    pMenu->SetFocusObject(GetRecorder().GetId());
    Pass();
    EXPECT_FALSE(pMenu->IsShown());
    EXPECT_FALSE(pMenu->GetItem(0)->IsShown());
}

} // namespace
} // namespace frame::test
