/*
 * Checks the emote panel: how entries are spread over pages of a grid, how the grid is painted,
 * where the hover preview goes, and what a click sends. Most tests build a panel at a fixed
 * corner, so a column and row convert directly to window coordinates for the mouse and for pixel
 * reads. A recorder takes the side panel's place and keeps the pick commands the panel sends. The
 * last two cells of a grid belong to the paging buttons, which is why capacity is two below the
 * number of cells.
 */
#include "frame_ui/chat/EmotePanel.h"

#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "platform/frame/SidePanelCommands.h"
#include "tests/support/stage/StageFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace frame::test
{
namespace
{

// Used in turn for any number of entries, so names repeat after six and only the index tells such
// entries apart.
constexpr const char* NAMES[] = {"打牌", "胜利", "微笑", "大笑", "再见", "鼓掌"};
// Distance between neighbouring cells: the 32 pixel picture with the margin of 2 on both sides.
constexpr i32 STEP = 36;

// The side panel's stand-in: keeps the emote commands with a copy of their text and index.
class PickRecorder : public engine::EngineObject
{
public:
    struct Pick
    {
        u32 nCode;
        std::string code;
        int nIndex;
    };

    // The event carries addresses, the text in p1 and an int in p2. Both are copied here, so a
    // test can look at them after the sender's data is gone.
    int OnEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode == CSidePanelCommands::CMD_PANEL_EMOTE_0 ||
            event.nCode == CSidePanelCommands::CMD_PANEL_EMOTE_1)
            picks.push_back({event.nCode, reinterpret_cast<const char*>(event.p1),
                             *reinterpret_cast<const int*>(event.p2)});
        return 1;
    }

    std::vector<Pick> picks;
};

class EmotePanelTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
    }
    // Replaces the fixture's side panel, which is what makes the cast in Picks valid; with another
    // type there the reference cast would throw.
    std::unique_ptr<engine::EngineObject> MakeSidePanel() override
    {
        return std::make_unique<PickRecorder>();
    }
    [[nodiscard]] PickRecorder& Picks() { return dynamic_cast<PickRecorder&>(*GetStage().GetSidePanel()); }

    // The chat box's grid of 10 x 8 cells of 32 pixels with a margin of 2, its top-left corner at (40, 40).
    CEmotePanel* MakePanel(std::size_t nEntries, i32 nColumns = 10, i32 nRows = 8)
    {
        auto* pPanel = AddScreen(std::make_unique<CEmotePanel>());
        pPanel->Create(nColumns, nRows, 32, 2);
        for (std::size_t i = 0; i < nEntries; ++i)
        {
            // The number handed to the panel starts at 1, while hovered and picked indices start
            // at 0.
            const std::string name = NAMES[i % std::size(NAMES)];
            pPanel->AddEmote(name, "#" + name, static_cast<int>(i + 1));
        }
        // MoveTo takes the centre, so half the grid is added to the corner: 10 x 8 cells give
        // (220, 184).
        pPanel->MoveTo(40 + nColumns * STEP / 2, 40 + nRows * STEP / 2);
        // Comes after the entries are added so that their thumbnails are there to draw; the pass
        // afterwards brings the result into the canvas before a test reads it.
        pPanel->DrawSmall();
        pPanel->Show();
        pPanel->Invalidate();
        Pass();
        return pPanel;
    }

    // The centre of a cell of the panel in window coordinates.
    static std::pair<i32, i32> Cell(i32 c, i32 r)
    {
        // Cell (1, 0) gives (94, 58): one step of 36 from the corner at 40, then half a step to
        // the middle.
        return {40 + c * STEP + STEP / 2, 40 + r * STEP + STEP / 2};
    }

    void HoverCell(i32 c, i32 r)
    {
        const auto [x, y] = Cell(c, r);
        MouseTo(x, y);
    }
};

TEST_F(EmotePanelTest, TheChatBoxGridHolds78EmotesAPageAndPagesOnlyWhereThereIsAPage)
{
    struct Case
    {
        std::size_t nEntries;
        int nPages;
    };
    // A 3 x 2 grid holds 4 a page: a full page opens an empty one after it.
    for (const Case& c : std::vector<Case>{{0, 1}, {3, 1}, {4, 2}, {5, 2}, {8, 3}})
    {
        CEmotePanel* pSmall = MakePanel(c.nEntries, 3, 2);
        EXPECT_EQ(pSmall->GetPerPage(), 4);
        // The count is entries / 4 + 1 with whole division: 3 entries give 1 page, 4 give 2 and 8
        // give 3.
        EXPECT_EQ(pSmall->GetPageCount(), c.nPages) << c.nEntries;
        pSmall->Hide();
    }
    // The grid has 80 cells, 78 of them for emotes, so 79 entries are the fewest that put one on
    // the second page.
    CEmotePanel* pPanel = MakePanel(79);
    EXPECT_EQ(pPanel->GetPerPage(), 78);
    EXPECT_EQ(pPanel->GetPageCount(), 2);
    EXPECT_EQ(pPanel->GetWidth(), 360);
    EXPECT_EQ(pPanel->GetHeight(), 288);
    engine::Button* pPrevious = pPanel->GetPreviousButton();
    engine::Button* pNext = pPanel->GetNextButton();
    ASSERT_NE(pPrevious, nullptr);
    ASSERT_NE(pNext, nullptr);
    // The paging buttons sit in cells 78 and 79: the last row's last two cells.
    EXPECT_EQ(pPrevious->GetX(), 40 + 2 + 8 * STEP + STEP / 2);
    EXPECT_EQ(pNext->GetX(), 40 + 2 + 9 * STEP + STEP / 2);
    EXPECT_EQ(pNext->GetY(), 40 + 2 + 7 * STEP + STEP / 2);
    EXPECT_FALSE(pPrevious->IsInteractive());
    EXPECT_TRUE(pNext->IsInteractive());

    ClickCentre(*pNext);
    Pass();
    EXPECT_EQ(pPanel->GetPage(), 1);
    EXPECT_TRUE(pPrevious->IsInteractive());
    EXPECT_FALSE(pNext->IsInteractive());
    // The button is no longer interactive on the last page, so the event is sent directly to show
    // that the panel itself keeps the page in range.
    pPanel->OnEvent(engine::MakeEngineEvent(pPanel->GetId(), CEmotePanel::EV_EMOTE_PAGE_NEXT));
    EXPECT_EQ(pPanel->GetPage(), 1);
    ClickCentre(*pPrevious);
    Pass();
    EXPECT_EQ(pPanel->GetPage(), 0);
    // The same at the other end: going back from page 0 stays there.
    pPanel->OnEvent(engine::MakeEngineEvent(pPanel->GetId(), CEmotePanel::EV_EMOTE_PAGE_PREV));
    EXPECT_EQ(pPanel->GetPage(), 0);
}

TEST_F(EmotePanelTest, ThumbnailsFillTheirCellsAndTheGridLinesPartThem)
{
    CEmotePanel* pPanel = MakePanel(3);
    engine::TextPrimitive* pCanvas = pPanel->GetCanvas();
    ASSERT_NE(pCanvas, nullptr);
    // The pixels below come from the presented picture, so a frame must be presented first; its
    // return value is not needed.
    static_cast<void>(Present());
    // A thumbnail's cell shows its picture, an empty one the white ground; the lines are grey.
    EXPECT_FALSE(engine::test::IsNear(PresentedPixel(Cell(0, 0).first, Cell(0, 0).second), 0xFFFFFFu));
    EXPECT_TRUE(engine::test::IsNear(PresentedPixel(Cell(5, 3).first, Cell(5, 3).second), 0xFFFFFFu));
    // The point lies on the line between columns 0 and 1, 10 pixels below a row line, so it meets
    // the vertical line alone.
    EXPECT_TRUE(engine::test::IsNear(PresentedPixel(40 + STEP, 40 + 3 * STEP + 10), 0xE1E1E1u));
    EXPECT_TRUE(engine::test::IsNear(PresentedPixel(40, 40 + 100), 0x000000u)); // the border
}

TEST_F(EmotePanelTest, ThePreviewKeepsOffTheHoveredCellAndAnEmptyCellHidesIt)
{
    // Indices run from 0 to 12, so the second row is filled up to column 2 and its column 3 is the
    // first empty cell.
    CEmotePanel* pPanel = MakePanel(13);
    HoverCell(1, 0);
    engine::TextPrimitive* pBox = pPanel->GetPreviewBox();
    ASSERT_NE(pBox, nullptr);
    ASSERT_NE(pPanel->GetPreviewPicture(), nullptr);
    EXPECT_EQ(pPanel->GetHovered(), 1);
    EXPECT_TRUE(pBox->IsShown());
    EXPECT_TRUE(pPanel->GetHoverFrame()->IsShown());
    // The first three columns put it into the top-right corner, the others into the top-left.
    EXPECT_EQ(pBox->GetX(), pPanel->GetRight() - STEP);
    EXPECT_EQ(pBox->GetY(), pPanel->GetTop() + STEP);
    EXPECT_EQ(pPanel->GetHoverFrame()->GetX(), 40 + STEP + STEP / 2);
    EXPECT_EQ(pPanel->GetPreviewPicture()->GetWidth(), CEmotePanel::PREVIEW_SIZE);
    EXPECT_EQ(pPanel->GetPreviewPicture()->GetX(), pBox->GetX());

    HoverCell(3, 1); // entry 13 does not exist
    EXPECT_FALSE(pBox->IsShown());
    EXPECT_FALSE(pPanel->GetHoverFrame()->IsShown());

    HoverCell(2, 1); // entry 12: column 2
    EXPECT_EQ(pPanel->GetHovered(), 12);
    EXPECT_TRUE(pBox->IsShown());
    EXPECT_EQ(pBox->GetX(), pPanel->GetRight() - STEP);
    // Column 1 of the second row: the side depends on the column, not on the index of 11.
    HoverCell(1, 1);
    EXPECT_EQ(pBox->GetX(), pPanel->GetRight() - STEP);
    HoverCell(0, 0);
    // Column 3 is the first that sends the preview to the left side.
    HoverCell(3, 0);
    EXPECT_EQ(pBox->GetX(), pPanel->GetLeft() + STEP);

    // Moving within the hovered cell changes nothing.
    pBox->MoveTo(1, 1);
    MouseTo(Cell(3, 0).first + 5, Cell(3, 0).second - 5);
    EXPECT_EQ(pBox->GetX(), 1);

    pPanel->Hide();
    EXPECT_FALSE(pPanel->IsShown());
}

TEST_F(EmotePanelTest, NarrowGridsPutThePreviewBelowOrAbove)
{
    // Two columns leave no room beside the hovered cell, so the preview is centred across the
    // panel and moves vertically: to the bottom for row 0, to the top for row 2. The 10 cells hold
    // 8 emotes, so every emote cell is filled.
    CEmotePanel* pPanel = MakePanel(8, 2, 5);
    HoverCell(1, 0);
    ASSERT_NE(pPanel->GetPreviewBox(), nullptr);
    EXPECT_EQ(pPanel->GetPreviewBox()->GetX(), pPanel->GetLeft() + STEP);
    EXPECT_EQ(pPanel->GetPreviewBox()->GetY(), pPanel->GetBottom() - STEP);
    HoverCell(0, 2);
    EXPECT_EQ(pPanel->GetPreviewBox()->GetY(), pPanel->GetTop() + STEP);
}

TEST_F(EmotePanelTest, APickedEmoteGoesToTheSidePanelAndClosesThePanelAnEmptyCellDoesNeither)
{
    PickRecorder* pSidePanel = &Picks();
    CEmotePanel* pPanel = MakePanel(4);

    // Entries 0 to 3 exist, so index 4 is an empty cell.
    const auto [ex, ey] = Cell(4, 0); // past the last entry
    MouseTo(ex, ey);
    Press(ex, ey);
    Release(ex, ey);
    EXPECT_TRUE(pSidePanel->picks.empty());
    EXPECT_TRUE(pPanel->IsShown());

    const auto [x, y] = Cell(2, 0);
    MouseTo(x, y);
    Press(x, y);
    Release(x, y);
    ASSERT_EQ(pSidePanel->picks.size(), 1u);
    EXPECT_EQ(pSidePanel->picks[0].nCode, CSidePanelCommands::CMD_PANEL_EMOTE_0);
    EXPECT_EQ(pSidePanel->picks[0].code, "#微笑");
    // The index counts from 0, although this entry was added with the number 3.
    EXPECT_EQ(pSidePanel->picks[0].nIndex, 2);
    EXPECT_FALSE(pPanel->IsShown());

    pPanel->Show();
    // The handler takes positions relative to the canvas, not the window: 39 falls into column 1,
    // the second entry. A right click sends the other command code.
    pPanel->OnCellRightClick(STEP + 3, 3);
    ASSERT_EQ(pSidePanel->picks.size(), 2u);
    EXPECT_EQ(pSidePanel->picks[1].nCode, CSidePanelCommands::CMD_PANEL_EMOTE_1);
    EXPECT_EQ(pSidePanel->picks[1].code, "#胜利");
    // The paging cells pick nothing.
    pPanel->Show();
    // (291, 255) lies in column 8 of row 7, cell 78, where the previous button sits.
    pPanel->OnCellLeftClick(8 * STEP + 3, 7 * STEP + 3);
    EXPECT_EQ(pSidePanel->picks.size(), 2u);
    EXPECT_TRUE(pPanel->IsShown());
}

TEST_F(EmotePanelTest, AGridWithoutRoomForAnEmoteIsHiddenAndNeverPages)
{
    CEmotePanel* pPanel = AddScreen(std::make_unique<CEmotePanel>());
    // Two cells less the two for paging leave none for emotes. The page count is then 0 rather
    // than a division by zero.
    pPanel->Create(1, 2, 32, 2);
    pPanel->AddEmote("微笑", "#微笑", 1);
    EXPECT_EQ(pPanel->GetPageCount(), 0);
    EXPECT_FALSE(pPanel->IsShown());
    pPanel->OnEvent(engine::MakeEngineEvent(pPanel->GetId(), CEmotePanel::EV_EMOTE_PAGE_NEXT));
    EXPECT_EQ(pPanel->GetPage(), 0);
    // Widening it makes room: pages again from page 0.
    pPanel->SetGrid(3, 2);
    // Six cells hold four emotes, and the entry added while the grid was too small is still there:
    // 1 / 4 + 1 = 1 page.
    EXPECT_EQ(pPanel->GetPageCount(), 1);
    EXPECT_EQ(pPanel->GetWidth(), 3 * STEP);
    // Shrinking to two cells takes the room away again.
    pPanel->SetGrid(2, 1);
    EXPECT_EQ(pPanel->GetPageCount(), 0);
    // No columns: nothing is made.
    CEmotePanel* pEmpty = AddScreen(std::make_unique<CEmotePanel>());
    // The missing canvas shows that Create stopped before building anything.
    pEmpty->Create(0, 8, 32, 2);
    EXPECT_EQ(pEmpty->GetCanvas(), nullptr);
}

} // namespace
} // namespace frame::test
