/*
 * Checks a list of clickable text rows: their layout, their looks under the mouse, the event a
 * click sends, and how the list hides when the focus goes elsewhere. AddRow gives each row a click
 * event addressed to m_pOwner, which records what arrives. Open shows the list and gives it the
 * focus, after which the tests drive it with mouse input and read the rows' canvases.
 */
#include "engine/objects/widgets/ItemList.h"

#include "engine/core/InputEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/ListItem.h"
#include "tests/engine/objects/widgets/WidgetFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace engine::test
{
namespace
{

constexpr u32 CMD_FIRST = 80000001;
constexpr u32 CMD_SECOND = 80000002;
constexpr u32 WHITE = 0xFFFFFF;

// What Tint(0xFF0000, 0.2) makes of a white pixel: (255 x 204 + c x 51) >> 8 per channel.
constexpr u32 TintedWhite()
{
    // Works out to 203 for a channel without tint and 254 for the tinted one, so the result is
    // 0xFECBCB. The tint sits in bits 16 to 23, as in its argument 0xFF0000.
    const u32 nOff = (255 * 204) >> 8;
    const u32 nOn = (255 * 204 + 255 * 51) >> 8;
    return nOff | (nOff << 8) | (nOn << 16);
}

// Holds an empty list of 200 x 20 rows and the recorder that receives the rows' click events.
class ItemListTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_pOwner = Add(std::make_unique<OwnerRecorder>());
        m_pList = Add(std::make_unique<ItemList>());
        m_pList->Create(200, 20, 12, 0x2E7412);
        m_pList->SetZ(10000.0);
        m_pList->MoveTo(160, 100);
    }

    // The event is passed as an argument of AddItem and is not a binding made with BindEvent, a
    // difference EnableItemByEvent depends on.
    ListItem* AddRow(const char* pCaption, u32 nCode)
    {
        const EngineEvent click = MakeEngineEvent(m_pOwner->GetId(), nCode);
        return m_pList->AddItem(pCaption, &click, 0xA40755, 0);
    }

    void Open()
    {
        m_pList->Show();
        m_pList->Invalidate();
        // The list hides when it loses the focus, so it has to hold the focus for a click
        // elsewhere to close it.
        GetInput().SetFocusObject(m_pList->GetId());
        Pass();
    }

    OwnerRecorder* m_pOwner = nullptr;
    ItemList* m_pList = nullptr;
};

TEST_F(ItemListTest, RowsLieOneUnderAnotherInsideTheMargin)
{
    EXPECT_EQ(m_pList->GetItem(0), nullptr);
    ListItem* pRows[] = {AddRow("one", CMD_FIRST), AddRow("two", CMD_SECOND), AddRow("one", CMD_SECOND)};
    const auto* pBody = dynamic_cast<TextPrimitive*>(m_pList->GetBody());
    ASSERT_NE(pBody, nullptr);
    // A margin of 2 on each side surrounds the rows: 200 + 4 = 204 wide and 3 x 20 + 4 = 64 high.
    EXPECT_EQ(pBody->GetCanvasWidth(), 204);
    EXPECT_EQ(pBody->GetCanvasHeight(), 64);
    for (int i = 0; i < 3; ++i)
    {
        // Rows are placed by their middle: 2 + 100 = 102 across and 2 + 10 = 12 down, then 32 and
        // 52 for the next two.
        EXPECT_DOUBLE_EQ(pRows[i]->GetX(), pBody->GetLeft() + 102) << i;
        EXPECT_DOUBLE_EQ(pRows[i]->GetY(), pBody->GetTop() + 12 + 20 * i) << i;
        EXPECT_EQ(m_pList->GetItem(i), pRows[i]);
    }
    EXPECT_EQ(m_pList->GetItem(3), nullptr);
    EXPECT_EQ(m_pList->FindItemByText("one"), pRows[0]) << "the earlier of two rows";
    // The whole caption must match; a part of it finds nothing.
    EXPECT_EQ(m_pList->FindItemByText("on"), nullptr);
    EXPECT_EQ(pBody->GetPixelColor(0, 0), 0u) << "the list's border";
}

TEST_F(ItemListTest, RowsShowHoverPressedAndDisabledLooks)
{
    ListItem* pRow = AddRow("row", CMD_FIRST);
    Open();
    TextPrimitive* pCanvas = pRow->GetTextPrimitive();
    // 60 to the right of the row's middle is still inside, as the row reaches 100 to each side.
    const i32 x = static_cast<i32>(pRow->GetX()) + 60;
    const i32 y = static_cast<i32>(pRow->GetY());
    EXPECT_EQ(pCanvas->GetPixelColor(0, 0), WHITE) << "normal: no border";

    MouseTo(x, y);
    EXPECT_EQ(pCanvas->GetPixelColor(0, 0), ListItem::HOVER_BORDER);
    EXPECT_EQ(pCanvas->GetPixelColor(3, 3), TintedWhite());

    Press(x, y);
    // Inverting also flips the unused top byte, so the mask cuts the value back to 24 bits before
    // it is compared. The tinted white 0xFECBCB turns into 0x013434.
    EXPECT_EQ(pCanvas->GetPixelColor(0, 0), ~ListItem::HOVER_BORDER & 0xFFFFFF) << "the hover look inverted";
    EXPECT_EQ(pCanvas->GetPixelColor(3, 3), ~TintedWhite() & 0xFFFFFF);

    Release(x, y);
    EXPECT_EQ(m_pOwner->Codes(), std::vector<u32>{CMD_FIRST}) << "sent at once, in the pass of the click";
    EXPECT_EQ(pCanvas->GetPixelColor(0, 0), ListItem::HOVER_BORDER);

    pRow->Enable(Toggle::Off);
    EXPECT_DOUBLE_EQ(pCanvas->GetAlpha(), ListItem::DISABLED_ALPHA);
    // The mouse still rests on the row, yet disabling takes the hover border away; enabling brings
    // it back without any mouse movement.
    EXPECT_EQ(pCanvas->GetPixelColor(0, 0), WHITE);
    pRow->Enable(Toggle::On);
    EXPECT_DOUBLE_EQ(pCanvas->GetAlpha(), 1.0);
    EXPECT_EQ(pCanvas->GetPixelColor(0, 0), ListItem::HOVER_BORDER) << "back under the mouse";
}

TEST_F(ItemListTest, AClickElsewhereTakesTheFocusAndHidesTheListWithItsRows)
{
    ListItem* pRow = AddRow("row", CMD_FIRST);
    EngineObject* pElsewhere = Add(std::make_unique<EngineObject>());
    // The object must accept both focus and mouse input, or the click on it would not take the
    // focus from the list.
    pElsewhere->SetFocusable(Toggle::On);
    pElsewhere->SetInteractive(Toggle::On);
    pElsewhere->SetSize(40, 40);
    pElsewhere->MoveTo(40, 200);
    pElsewhere->Show();
    Open();
    ASSERT_TRUE(m_pList->IsShown());
    ASSERT_TRUE(pRow->IsShown());
    Press(40, 200);
    Release(40, 200);
    Pass();
    EXPECT_FALSE(m_pList->IsShown());
    EXPECT_FALSE(pRow->IsShown());
    Open();
    EXPECT_TRUE(pRow->IsShown()) << "the list keeps its rows";
    EXPECT_EQ(m_pList->GetItem(0), pRow);
}

TEST_F(ItemListTest, EnableItemByEventFindsRowsByTheirOwnClickBinding)
{
    ListItem* pBound = AddRow("bound", CMD_FIRST);
    ListItem* pPlain = AddRow("plain", CMD_FIRST);
    // Both rows send the same event when clicked, but only this one also has it as a binding, so
    // only this one can be found by it.
    pBound->BindEvent(EV_LBUTTON_CLICK, m_pOwner->GetId(), CMD_FIRST, 0, 0);
    // Target and code must both match; the target is right here but the code is not, so no row
    // changes.
    m_pList->EnableItemByEvent(m_pOwner->GetId(), CMD_SECOND, Toggle::Off);
    EXPECT_TRUE(pBound->IsInteractive()) << "another code";
    m_pList->EnableItemByEvent(m_pOwner->GetId(), CMD_FIRST, Toggle::Off);
    EXPECT_FALSE(pBound->IsInteractive());
    EXPECT_TRUE(pPlain->IsInteractive()) << "its click event is no binding of the row";
    m_pList->EnableItemByEvent(m_pOwner->GetId(), CMD_FIRST, Toggle::On);
    EXPECT_TRUE(pBound->IsInteractive());
}

} // namespace
} // namespace engine::test
