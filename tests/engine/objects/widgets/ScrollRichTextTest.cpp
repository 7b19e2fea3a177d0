/*
 * Drives a scrolling list of rows, 200 by 100 pixels, through simulated mouse presses and direct
 * calls, and checks row pictures, selection, unfolding panels, scroll position and numbering. The
 * fixture builds an empty list before each test; AddRow fills it, and Frames reads back the
 * picture frames as one vector, so the look of the whole list is compared at once. Laid-out values
 * are read after Settle or RefreshRows.
 */
#include "engine/objects/widgets/ScrollRichText.h"

#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/ListRow.h"
#include "engine/objects/widgets/ObjectHolder.h"
#include "engine/objects/widgets/ScrollBar.h"
#include "tests/engine/objects/widgets/RichTextFixture.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace engine::test
{
namespace
{

constexpr i32 ROW_HEIGHT = 20;
// The line advance is the height times 1.2, cut to a whole number: 20 gives 24, and a row with its
// panel, 70 high, gives 84.
constexpr i32 ROW_PITCH = 24; // a 20-pixel line and its gap
constexpr i32 PANEL_HEIGHT = 50;
constexpr std::array<u8, 4> RECORD = {1, 2, 3, 4};

// A row whose detail panel is a canvas below it.
class PanelRow : public ListRow
{
public:
    void CreatePanel() override
    {
        ++panelsMade;
        // The panel takes the row's width at the time of the call, so the row must have its width
        // by then.
        SetPanel(CreateText(static_cast<i32>(GetWidth()), PANEL_HEIGHT, 0x00FF00));
    }

    int panelsMade = 0;
};

class ScrollRichTextTest : public RichTextFixture
{
protected:
    void SetUp() override
    {
        RichTextFixture::SetUp();
        pList = MakeBox<ScrollRichText>(200, 100, RTO_SCROLLBARS);
    }

    // The list is given the object first and only then told to treat it as a row; the returned
    // pointer does not own it. The width asked for, 300, is more than the view's 200, so that the
    // narrowing of rows can be seen. Empty data makes a row that never unfolds a panel.
    template <class T = ListRow>
    T* AddRow(std::span<const u8> data = {})
    {
        auto* pRow = pList->AddObject(std::make_unique<T>());
        pList->AddRow(pRow, data, Picture("Row"), 300, ROW_HEIGHT);
        return pRow;
    }

    // Frames 0 and 1 are the looks of even and odd rows, 3 is an even row under the mouse and 4
    // the selected row. An element for which GetRowAt gives null becomes -1, so places in the
    // vector stay those in the list.
    std::vector<i32> Frames() const
    {
        std::vector<i32> frames;
        for (i32 i = 0; i < pList->GetRowCount(); ++i)
        {
            const ListRow* pRow = pList->GetRowAt(i);
            frames.push_back(pRow != nullptr ? pRow->GetRowPicture()->GetFrame() : -1);
        }
        return frames;
    }

    // A press on the middle of a row, by its place in the list's document.
    void PressRow(i32 nTop)
    {
        const Point point = ScreenPoint(*pList, 50, nTop + ROW_HEIGHT / 2);
        MouseTo(point.x, point.y);
        Press(point.x, point.y);
        Release(point.x, point.y);
        Settle();
    }

    ScrollRichText* pList = nullptr;
};

TEST_F(ScrollRichTextTest, RowsShowTheirParityAndAPressSelectsOrUnselects)
{
    for (int i = 0; i < 3; ++i)
    {
        AddRow();
    }
    Settle();
    EXPECT_EQ(Frames(), (std::vector<i32>{0, 1, 0}));
    EXPECT_EQ(pList->GetRowAt(0)->GetWidth(), 200) << "a row is no wider than the view";
    EXPECT_EQ(pList->GetElementAt(2)->nY, 2 * ROW_PITCH);

    PressRow(2 * ROW_PITCH);
    EXPECT_EQ(Frames(), (std::vector<i32>{0, 1, 4}));
    EXPECT_EQ(pList->GetSelectedRow(), pList->GetRowAt(2));
    MouseTo(ScreenPoint(*pList, 60, 2 * ROW_PITCH + 5).x, ScreenPoint(*pList, 60, 2 * ROW_PITCH + 5).y);
    EXPECT_EQ(Frames()[2], 4) << "hovering the selected row keeps its look";

    // The pointer still rests on the row, yet the second press brings back the parity frame 0 and
    // not the hover frame 3.
    PressRow(2 * ROW_PITCH);
    EXPECT_EQ(Frames(), (std::vector<i32>{0, 1, 0}));
    EXPECT_EQ(pList->GetSelectedRow(), nullptr);

    PressRow(2 * ROW_PITCH);
    PressRow(ROW_PITCH);
    EXPECT_EQ(Frames(), (std::vector<i32>{0, 4, 0})) << "the selection moves";
    const Point away = ScreenPoint(*pList, 60, 5);
    MouseTo(away.x, away.y);
    EXPECT_EQ(Frames(), (std::vector<i32>{3, 4, 0})) << "an unselected row under the mouse";
}

TEST_F(ScrollRichTextTest, ASelectedRowUnfoldsItsPanelPushesTheRowsBelowDownAndIsScrolledIntoView)
{
    std::vector<PanelRow*> rows;
    for (int i = 0; i < 5; ++i)
    {
        rows.push_back(AddRow<PanelRow>(RECORD));
    }
    ListRow* pWithoutData = AddRow<PanelRow>();
    Settle();
    ASSERT_EQ(rows[1]->GetData(), std::vector<u8>(RECORD.begin(), RECORD.end()));

    pList->SelectRow(rows[3]);
    Settle();
    EXPECT_EQ(rows[3]->panelsMade, 1);
    const EngineNode* pPanel = rows[3]->GetPanel();
    ASSERT_NE(pPanel, nullptr);
    EXPECT_TRUE(pPanel->IsShown());
    EXPECT_EQ(rows[3]->GetHeightInt(), ROW_HEIGHT + PANEL_HEIGHT);
    // Its line is 70 high: the row below starts trunc(70 x 1.2) lower.
    EXPECT_EQ(pList->GetElementAt(4)->nLineTop, 3 * ROW_PITCH + 84);
    // The row's bottom edge with the panel stands at the bottom of the view.
    EXPECT_EQ(pList->GetScrollY(), 3 * ROW_PITCH + ROW_HEIGHT + PANEL_HEIGHT - 100);
    // With the scroll at 72 + 70 - 100 = 42, the row's top stands 30 pixels below the canvas top,
    // and its panel runs from 50 to 100, the view's bottom edge.
    const double fRowTop = rows[3]->GetRowPicture()->GetTop();
    EXPECT_EQ(fRowTop, pList->GetTextCanvas()->GetTop() + 3 * ROW_PITCH - pList->GetScrollY());
    EXPECT_EQ(pPanel->GetTop(), fRowTop + ROW_HEIGHT) << "the panel lies just below its row";

    // A row above the view comes back to its top.
    pList->SelectRow(rows[0]);
    Settle();
    EXPECT_FALSE(pPanel->IsShown());
    // Row 0 now takes 84 pixels and rows 1 to 3 take 24 each, which puts row 4 at 156, the same
    // place as when row 3 was unfolded.
    EXPECT_EQ(pList->GetElementAt(4)->nLineTop, 4 * ROW_PITCH + 84 - ROW_PITCH)
        << "row 3 folded, row 0 unfolded";
    EXPECT_EQ(pList->GetScrollY(), 0);

    pList->SelectRow(pWithoutData);
    Settle();
    EXPECT_EQ(pWithoutData->GetPanel(), nullptr) << "a row without data gets no panel";
    EXPECT_EQ(pWithoutData->GetRowPicture()->GetFrame(), 4);
}

TEST_F(ScrollRichTextTest, RemovingARowNumbersTheRestAgainAndDropsItsSelection)
{
    for (int i = 0; i < 3; ++i)
    {
        AddRow();
    }
    pList->RemoveRow(0);
    Settle();
    EXPECT_EQ(pList->GetRowCount(), 2);
    // The two rows left showed 1 and 0 before; parity follows the new number, so they swap looks.
    EXPECT_EQ(Frames(), (std::vector<i32>{0, 1}));
    EXPECT_EQ(pList->GetRowAt(1)->GetRowIndex(), 1);
    EXPECT_EQ(pList->GetElementAt(1)->nLineTop, ROW_PITCH);

    pList->SelectRow(pList->GetRowAt(1));
    pList->RemoveRow(1);
    EXPECT_EQ(pList->GetSelectedRow(), nullptr);
    pList->Clear();
    EXPECT_EQ(pList->GetRowCount(), 0);
}

TEST_F(ScrollRichTextTest, ElementsWhoseObjectIsGoneOrNoRowAreSkipped)
{
    ListRow* pGone = AddRow();
    auto* pHolder = Add(std::make_unique<ObjectHolder>());
    pHolder->CreatePicture(Picture("Pic30"), 0, 0);
    pList->AddObject(pHolder);
    ListRow* pLast = AddRow();
    // The object goes at once while its element stays in the list, so RefreshRows meets an element
    // 0 with nothing behind it.
    GetRoot().RemoveObject(pGone, EngineObject::Removal::Now);
    pList->RefreshRows();
    EXPECT_EQ(pList->GetElementAt(1)->nHeight, 30) << "the holder keeps its size";
    pList->SelectRow(pLast);
    pList->RemoveRow(0);
    // Elements that are no rows count in the numbering: pLast was 2, behind the lost object and
    // the holder, and becomes 1.
    EXPECT_EQ(pLast->GetRowIndex(), 1);
    EXPECT_EQ(pList->GetSelectedRow(), pLast);
    // A press command naming no row of this list is ignored.
    pList->OnEvent(
        MakeEngineEvent(pList->GetId(), ListRow::CMD_LIST_ROW_PRESSED, reinterpret_cast<uintptr_t>(pHolder)));
    EXPECT_EQ(pList->GetSelectedRow(), pLast);
}

TEST_F(ScrollRichTextTest, TheListsBarWearsTheFixedPicturesWithArrows)
{
    // Eight rows need 8 x 24 = 192 pixels, more than the view's 100, so the vertical bar appears.
    for (int i = 0; i < 8; ++i)
    {
        AddRow();
    }
    Settle();
    const ScrollBar* pBar = pList->GetVerticalScrollBar();
    ASSERT_NE(pBar, nullptr);
    EXPECT_TRUE(pList->IsVerticalBarShown());
    EXPECT_EQ(pList->GetViewWidth(), 200 - BAR_WIDTH);
    EXPECT_NE(pBar->GetFirstButton(), nullptr);
    EXPECT_NE(pBar->GetSecondButton(), nullptr);
    EXPECT_EQ(pList->GetRowAt(0)->GetWidth(), 200 - BAR_WIDTH) << "the rows take the narrower view";
}

} // namespace
} // namespace engine::test
