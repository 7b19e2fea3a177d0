/*
 * Starts the mahjong stage at two window sizes and checks that the side panel's parts reach the
 * window as they were drawn. The checks work in two steps: some canvases are compared with a
 * scratch canvas painted from the same pictures, and the window's pixels are then compared with
 * the canvases at chosen points. Those points are worked out from the panel's rectangle, its bar
 * heights and the skins' picture sizes, so they move with the window size.
 */
#include "engine/core/DefaultFont.h"
#include "engine/core/Rect.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/TextPrimitive.h"
#include "frame_ui/chat/ChatText.h"
#include "frame_ui/controls/FrameProperties.h"
#include "mahjong/MahjongAdvertBar.h"
#include "mahjong/MahjongChatBox.h"
#include "mahjong/MahjongInputBar.h"
#include "mahjong/MahjongSidePanel.h"
#include "mahjong/MahjongUserListBar.h"
#include "tests/support/mahjong/MahjongTestStage.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

// The window shows a canvas's colours within a step or two of each channel.
constexpr int SCREEN_TOLERANCE = 3;

// The mahjong stage with its side panel and the game's generated skins in a real window: what
// the player sees at the right of the table.
class MahjongSidePanelWindowTest : public MahjongStageFixture,
                                   public testing::WithParamInterface<std::pair<i32, i32>>
{
protected:
    // The stage has to be running before its panel can be looked up and measured. A failed ASSERT
    // here is fatal, and googletest then skips the test body, so no test goes on with a null
    // panel.
    void SetUp() override
    {
        MahjongStageFixture::SetUp();
        const auto [w, h] = GetParam();
        m_pStage = &StartMahjongStage(w, h, {.packages = {}, .bGameSkins = true});
        m_pPanel = dynamic_cast<CMahjongSidePanel*>(m_pStage->GetSidePanel());
        ASSERT_NE(m_pPanel, nullptr);
        m_pPanel->GetRect(m_rect);
        ASSERT_GT(m_rect.right - m_rect.left, 100);
        // Drawing comes last, once the stage is complete, because the tests read the window's
        // pixels without running another pass.
        Pass();
        static_cast<void>(Present());
    }

    // The screen shows the canvas's pixel (its own coordinates) at the screen point.
    void ExpectCanvasOnScreen(const char* where, const engine::TextPrimitive& canvas, i32 sx, i32 sy)
    {
        // The canvas is taken to lie unscaled on the screen, so subtracting its corner gives its
        // own pixel: a canvas whose left is 700, read at screen x 703, gives column 3.
        const i32 x = sx - static_cast<i32>(canvas.GetLeft());
        const i32 y = sy - static_cast<i32>(canvas.GetTop());
        // CanvasColor brings the canvas's value into the form that ScreenPixel answers. EXPECT
        // lets the remaining points of a test be checked after one of them fails.
        EXPECT_TRUE(
            IsNearWithin(ScreenPixel(sx, sy), CanvasColor(canvas.GetPixelColor(x, y)), SCREEN_TOLERANCE))
            << where << " at " << sx << ", " << sy << std::hex << ": " << ScreenPixel(sx, sy)
            << " instead of " << CanvasColor(canvas.GetPixelColor(x, y));
    }

    // How bright the screen is over a rectangle: the sum of its channels.
    [[nodiscard]] u64 ScreenBrightness(i32 nLeft, i32 nTop, i32 nRight, i32 nBottom)
    {
        // The right and bottom edges are exclusive. A pixel adds at most 3 * 255 = 765, and an
        // empty rectangle gives 0.
        u64 nSum = 0;
        for (i32 y = nTop; y < nBottom; ++y)
            for (i32 x = nLeft; x < nRight; ++x)
            {
                const u32 n = ScreenPixel(x, y);
                nSum += (n & 0xFF) + ((n >> 8) & 0xFF) + ((n >> 16) & 0xFF);
            }
        return nSum;
    }

    [[nodiscard]] MahjongTestStage& Stage() { return *m_pStage; }

    MahjongTestStage* m_pStage = nullptr;
    CMahjongSidePanel* m_pPanel = nullptr;
    // The panel in screen coordinates, with right and bottom exclusive: the width is right - left,
    // and the last column is right - 1.
    engine::Rect m_rect;
};

TEST_P(MahjongSidePanelWindowTest, TheSystemBarAndTheDividerShowBetweenTheBars)
{
    const engine::TextPrimitive& bar = *m_pPanel->GetSystemBarSurface();
    const i32 nAdvert = m_pPanel->GetAdvertBarHeight();
    const i32 nUsers = m_pPanel->GetUserListBarHeight();
    const i32 w = m_rect.right - m_rect.left;
    // The surface is 6 rows taller than the two bars together. Two of these rows are the divider
    // between the bars, which leaves 4 below the user list.
    const i32 s = nAdvert + nUsers + 6;
    // The full size matters for the screen checks too, as they map screen points to canvas pixels
    // one to one.
    ASSERT_EQ(bar.GetCanvasWidth(), w);
    ASSERT_EQ(bar.GetCanvasHeight(), s);

    // The canvas: the picture's top and bottom frames at their heights, the middle stretched
    // between them, each over the full width.
    const engine::ResourceRecord top = m_pPanel->FindResource("bit_SystemBar", 0);
    const engine::ResourceRecord middle = m_pPanel->FindResource("bit_SystemBar", 1);
    const engine::ResourceRecord bottom = m_pPanel->FindResource("bit_SystemBar", 2);
    // The expected picture is built apart from the panel, with the same three frames, so a wrong
    // frame, height or stretch in the panel's own drawing shows up as a different pixel.
    engine::TextPrimitive* pStack = Stage().CreateText(w, s, engine::TextPrimitive::TRANSPARENT_COLOR);
    pStack->DrawPicture(top, 0, 0, w, top.height);
    pStack->DrawPicture(middle, 0, top.height, w, s - top.height - bottom.height);
    pStack->DrawPicture(bottom, 0, s - bottom.height, w, bottom.height);
    // The rows sit on both sides of each seam, plus the outer edges and the middle. With s = 200
    // and frames of 10 rows at top and bottom, they are 0, 9, 10, 100, 189, 190 and 199. The
    // comparison is exact, since both sides are canvases.
    for (const i32 y :
         {0, top.height - 1, top.height, s / 2, s - bottom.height - 1, s - bottom.height, s - 1})
        for (const i32 x : {0, w / 2, w - 1})
            EXPECT_EQ(bar.GetPixelColor(x, y), pStack->GetPixelColor(x, y)) << x << ", " << y;
    Stage().RemoveObject(pStack, engine::EngineObject::Removal::Now);

    // On screen: the margin beside the bars in the top frame and in the middle, and the first
    // row under the user list across the panel, in the bottom frame (the chat box covers the
    // rest of it).
    const i32 nTop = static_cast<i32>(bar.GetTop());
    EXPECT_EQ(nTop, m_rect.top);
    // The row under the user list is nAdvert + 2 + nUsers, which is s - 4. It belongs to the
    // bottom frame only if that frame is at least 4 rows high, so this is a precondition of the
    // third screen check below.
    ASSERT_LE(s - bottom.height, nAdvert + 2 + nUsers);
    ExpectCanvasOnScreen("system bar's top frame", bar, m_rect.left + 3, nTop + top.height - 1);
    ExpectCanvasOnScreen("system bar's middle", bar, m_rect.left + 3, nTop + s / 2);
    ExpectCanvasOnScreen("system bar's bottom frame", bar, m_rect.left + w / 2, nTop + nAdvert + 2 + nUsers);

    // The divider in the two rows between the advert bar and the user list.
    const engine::TextPrimitive& divider = *m_pPanel->GetAdvertDivider();
    // Of the divider's two rows, at nAdvert and nAdvert + 1 below the panel's top, the second is
    // read.
    ExpectCanvasOnScreen("divider", divider, m_rect.left + w / 2, m_rect.top + nAdvert + 1);
    const engine::ResourceRecord strip = m_pPanel->FindResource("bit_SystemBar", 2);
    engine::TextPrimitive* pStrip =
        Stage().CreateText(w, strip.height, engine::TextPrimitive::TRANSPARENT_COLOR);
    pStrip->DrawPicture(strip, 0, 0, 0, 0);
    // The divider's canvas is checked against the bottom frame's picture at its first and last
    // rows, in the middle column.
    for (const i32 y : {0, strip.height - 1})
        EXPECT_EQ(divider.GetPixelColor(w / 2, y), pStrip->GetPixelColor(w / 2, y)) << y;
    Stage().RemoveObject(pStrip, engine::EngineObject::Removal::Now);
}

TEST_P(MahjongSidePanelWindowTest, TheChatBoxTilesAndTheInputBarSlicesAreOnScreen)
{
    auto* pChat = dynamic_cast<CMahjongChatBox*>(m_pPanel->GetChatBox());
    ASSERT_NE(pChat, nullptr);
    ASSERT_TRUE(pChat->IsShown());
    // A tall screen leaves 1 pixel between the user list and the chat box.
    EXPECT_EQ(pChat->GetHeight(), m_pPanel->GetChatBoxHeight());
    // The 3 is the two divider rows between the upper bars and the 1 pixel above the chat box; the
    // chat box takes the height the other bars leave.
    EXPECT_EQ(m_pPanel->GetChatBoxHeight(), m_rect.bottom - m_rect.top - 3 - m_pPanel->GetAdvertBarHeight() -
                                                m_pPanel->GetUserListBarHeight() -
                                                m_pPanel->GetInputBarHeight());
    const engine::TextPrimitive& back = *pChat->GetChatText()->GetBackgroundCanvas();
    const i32 x = static_cast<i32>(pChat->GetRight()) - 3;
    const i32 nTop = static_cast<i32>(back.GetTop());
    // The three heights only choose where to look. The expected colours come from the background
    // canvas itself, not from these pictures.
    const i32 h1 = m_pPanel->FindResource("SystemChatBox1", 0).height;
    const i32 h2 = m_pPanel->FindResource("SystemChatBox2", 0).height;
    const i32 h3 = m_pPanel->FindResource("SystemChatBox3", 0).height;
    // The rows are one inside the top, one past h1, one past h1 + h2, and half of h3 above the
    // bottom. With heights of 20, 30 and 40 that is 1, 21 and 51 from the top and 20 from the
    // bottom.
    for (const i32 y :
         {nTop + 1, nTop + h1 + 1, nTop + h1 + h2 + 1, static_cast<i32>(back.GetBottom()) - h3 / 2})
        ExpectCanvasOnScreen("chat box", back, x, y);

    auto* pInput = dynamic_cast<CMahjongInputBar*>(m_pPanel->GetInputBar());
    ASSERT_NE(pInput, nullptr);
    const auto* pBody = dynamic_cast<const engine::TextPrimitive*>(pInput->GetBody());
    ASSERT_NE(pBody, nullptr);
    // Equal widths mean the body is not stretched across the bar, which the one-to-one mapping of
    // the checks below relies on.
    EXPECT_EQ(pBody->GetCanvasWidth(), static_cast<i32>(pInput->GetWidth()));
    // Its top row, above the buttons.
    const i32 y = static_cast<i32>(pInput->GetTop()) + 1;
    for (const i32 sx : {static_cast<i32>(pInput->GetLeft()) + 2, static_cast<i32>(pInput->GetX()),
                         static_cast<i32>(pInput->GetRight()) - 3})
        ExpectCanvasOnScreen("input bar", *pBody, sx, y);
    const engine::TextPrimitive& box = *pInput->GetInputBox();
    ExpectCanvasOnScreen("edit box", box, static_cast<i32>(box.GetLeft()) + 2, static_cast<i32>(box.GetY()));
}

TEST_P(MahjongSidePanelWindowTest, TheHistoryGridAndTheBoldTitlesAreOnScreen)
{
    auto* pAdvert = dynamic_cast<CMahjongAdvertBar*>(m_pPanel->GetAdvertBar());
    ASSERT_NE(pAdvert, nullptr);
    const engine::TextPrimitive& table = *pAdvert->GetHistoryTable();
    ASSERT_TRUE(table.IsShown()) << "the score tab is the first shown";
    // The title row's height and the column width come from properties named for a footer and a
    // scroll step; the grid's lines are expected at these distances.
    const i32 nTitle = Stage().GetIntProperty(PROP_LIST_FOOTER_HEIGHT);
    const i32 nRow = Stage().GetIntProperty(PROP_LIST_ROW_HEIGHT);
    const i32 nColumn = Stage().GetIntProperty(PROP_HISTORY_SCROLL_STEP);
    const i32 nLeft = static_cast<i32>(table.GetLeft());
    const i32 nTop = static_cast<i32>(table.GetTop());
    const u32 nGrid = CanvasColor(app.GetAdvGridColor());
    // Vertical lines are read halfway down the first row, clear of the horizontal lines. The
    // second point is one column width to the right of the first.
    for (const i32 x : {110, 110 + nColumn})
        EXPECT_TRUE(IsNearWithin(ScreenPixel(nLeft + x, nTop + nTitle + nRow / 2), nGrid, SCREEN_TOLERANCE))
            << x;
    // The horizontal line under the first row is read at x 50, left of the vertical line at 110,
    // so it can't be mistaken for that one.
    EXPECT_TRUE(IsNearWithin(ScreenPixel(nLeft + 50, nTop + nTitle + nRow), nGrid, SCREEN_TOLERANCE));
    ExpectCanvasOnScreen("history title row", table, nLeft + 60, nTop + 1);

    // The user list's titles are darker than the same titles at weight 400 on the same header.
    auto* pList = dynamic_cast<CMahjongUserListBar*>(m_pPanel->GetUserListBar());
    ASSERT_NE(pList, nullptr);
    const engine::TextPrimitive& header = *pList->GetHeader();
    const i32 hx = static_cast<i32>(header.GetLeft());
    const i32 hy = static_cast<i32>(header.GetTop());
    ExpectCanvasOnScreen("user list header", header, hx + 20, hy + 8);
    // This canvas is the yardstick for the weight: the same header picture, pen colour and title,
    // but drawn at 400. It is read directly and needs no place on the screen.
    engine::TextPrimitive* pPlain = Stage().CreateText(header.GetCanvasWidth(), header.GetCanvasHeight(),
                                                       engine::TextPrimitive::TRANSPARENT_COLOR);
    pPlain->DrawPicture(m_pPanel->FindResource("SystemUserListBar", 0), 0, 0, 0, 0);
    pPlain->SetPenColor(app.GetPlayerViewHeaderColor(), 1.0);
    pPlain->SetFont(12, 400, engine::DEFAULT_FONT_FACE);
    pPlain->DrawText(3, 3, "用户名", engine::TextPrimitive::Markup::Plain);
    u64 nPlain = 0;
    // The bounds must stay equal to those given to ScreenBrightness below, 57 by 14 pixels, or the
    // two sums would cover different areas.
    for (i32 y = 3; y < 17; ++y)
        for (i32 x = 3; x < 60; ++x)
        {
            const u32 n = CanvasColor(pPlain->GetPixelColor(x, y));
            nPlain += (n & 0xFF) + ((n >> 8) & 0xFF) + ((n >> 16) & 0xFF);
        }
    Stage().RemoveObject(pPlain, engine::EngineObject::Removal::Now);
    // Heavier strokes cover more of the lighter header with the darker pen, so the sum over the
    // same area falls. A title drawn at weight 400 would come out about equal and fail.
    EXPECT_LT(ScreenBrightness(hx + 3, hy + 3, hx + 60, hy + 17), nPlain);
}

INSTANTIATE_TEST_SUITE_P(Screens, MahjongSidePanelWindowTest,
                         testing::Values(std::pair{1024, 768}, std::pair{1280, 800}),
                         [](const testing::TestParamInfo<std::pair<i32, i32>>& info) {
                             // Names the cases 1024x768 and 1280x800. Googletest requires these
                             // names to be unique and made of letters, digits and underscores.
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

} // namespace
