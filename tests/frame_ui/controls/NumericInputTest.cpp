#include "engine/core/InputState.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/ListItem.h"
#include "frame_ui/controls/DropDownList.h"
#include "frame_ui/controls/HistoryInputBox.h"
#include "frame_ui/controls/InputBox.h"
#include "frame_ui/controls/InputEdit.h"
#include "frame_ui/controls/NumberField.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/support/window/CanvasInk.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace frame::test
{
namespace
{

constexpr double FIELD_Z = 89900.0;

class NumericInputTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
    }
    CInputBox* MakeBox(i32 nMaxLength)
    {
        auto* pBox = AddScreen(std::make_unique<CInputBox>());
        pBox->Create();
        pBox->SetMaxLength(nMaxLength);
        pBox->MoveTo(200, 200);
        pBox->Show();
        return pBox;
    }

    CHistoryInputBox* MakeHistoryBox()
    {
        auto* pBox = AddScreen(std::make_unique<CHistoryInputBox>());
        // Where the dialogs stand, above the stage's floor of input.
        pBox->SetZ(FIELD_Z);
        pBox->Create();
        pBox->SetWidth(100);
        pBox->MoveTo(300, 200);
        pBox->Show();
        pBox->Invalidate();
        Pass();
        return pBox;
    }

    // The character of the key as the engine hands it to the edit.
    static void Type(CInputEdit& edit, u32 nKey, char c)
    {
        engine::InputState input;
        input.keyDown = nKey;
        input.chars[0] = static_cast<u8>(c);
        edit.OnChar(input);
    }

    // The captions of the list's rows, top to bottom.
    static std::vector<std::string> Rows(const CDropDownList& list)
    {
        std::vector<std::string> rows;
        for (u32 i = 0; i < list.GetItemCount(); ++i)
            rows.emplace_back(list.GetItem(i)->GetCaption());
        return rows;
    }
};

TEST_F(NumericInputTest, OnlyDigitKeysTypeAndTheCapHolds)
{
    struct Case
    {
        u32 nKey;
        char c;
        bool bTaken;
    };
    const std::vector<Case> cases = {
        {0x35, '5', true},                                         // main keys
        {0x65, '5', true},                                         // keypad 5
        {0x30, '0', true},  {0x69, '9', true}, {0x41, 'a', false}, // a letter
        {0xBD, '-', false},                                        // minus
        {0x6D, '-', false}, // keypad minus, just past the keypad digits
        {0x6E, '.', false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "key " << c.nKey);
        CInputBox* pBox = MakeBox(8);
        Type(*pBox->GetEdit(), c.nKey, c.c);
        EXPECT_EQ(pBox->GetText(), c.bTaken ? std::string(1, c.c) : std::string());
        // The next case's field stands in the same place.
        pBox->Hide();
        pBox->Invalidate();
    }

    CInputBox* pBox = MakeBox(8);
    pBox->SetText("123456789012");
    EXPECT_EQ(pBox->GetText(), "12345678");
    Type(*pBox->GetEdit(), 0x39, '9');
    EXPECT_EQ(pBox->GetText(), "12345678");
    // SetText adds to what the field holds; callers that replace clear first.
    pBox->Clear();
    pBox->SetText("77");
    pBox->SetText("100");
    EXPECT_EQ(pBox->GetText(), "77100");
}

TEST_F(NumericInputTest, AGivenTextIsNeverReadAsMarkup)
{
    CInputBox* pBox = MakeBox(0);
    pBox->SetText("<c=255>12");
    EXPECT_EQ(pBox->GetText(), "<c=255>12");

    // What is drawn: the tag's own characters beside the digits, none of them in the tag's red.
    CInputBox* pDigits = MakeBox(0);
    pDigits->MoveTo(200, 300);
    pDigits->SetText("12");
    Pass();
    const engine::test::Ink tagged = engine::test::CountInk(*pBox->GetEdit()->GetTextCanvas());
    const engine::test::Ink digits = engine::test::CountInk(*pDigits->GetEdit()->GetTextCanvas());
    EXPECT_GT(digits.nAll, 0);
    EXPECT_GT(tagged.nAll, 2 * digits.nAll) << "nine characters against two";
    EXPECT_EQ(tagged.nRed, 0);
}

TEST_F(NumericInputTest, TheBackgroundIsTheFieldPictureCutToTheWidth)
{
    CInputBox* pBox = MakeBox(8);
    const engine::ResourceRecord picture = pBox->FindResource(INPUT_FIELD_PICTURE, 0);
    ASSERT_EQ(picture.width, 180);
    // The picture as it is, to read its columns from.
    engine::TextPrimitive* pReference = pBox->CreateText(picture.width, picture.height, INPUT_FIELD_KEY);
    pReference->DrawPicture(picture, 0, 0, picture.width, picture.height);
    const i32 y = picture.height / 2;

    struct Case
    {
        i32 nWidth;
        // {canvas column, picture column}
        std::vector<std::pair<i32, i32>> columns;
    };
    const std::vector<Case> cases = {
        // Narrower: the first 31 columns, then the last 30.
        {61, {{0, 0}, {30, 30}, {31, 150}, {60, 179}}},
        {180, {{0, 0}, {89, 89}, {90, 90}, {179, 179}}},
        // Wider: both halves of 90 columns at the ends.
        {300, {{0, 0}, {89, 89}, {210, 90}, {299, 179}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "width " << c.nWidth);
        pBox->SetWidth(c.nWidth);
        const engine::TextPrimitive* pCanvas = pBox->GetCanvas();
        ASSERT_EQ(pCanvas->GetCanvasWidth(), c.nWidth);
        for (const auto& [x, nColumn] : c.columns)
            EXPECT_EQ(pCanvas->GetPixelColor(x, y), pReference->GetPixelColor(nColumn, y)) << "x " << x;
        EXPECT_EQ(static_cast<i32>(pBox->GetEdit()->GetWidth()), c.nWidth - INPUT_EDIT_INSET);
    }

    CInputBox* pUnset = MakeBox(8);
    pUnset->Layout();
    EXPECT_EQ(pUnset->GetBoxWidth(), picture.width);
    EXPECT_EQ(pUnset->GetCanvas()->GetCanvasWidth(), picture.width);
}

// The drop button is a small arrow at the field's right end: the typed digits keep the rest of
// the field (a captioned button of the chat covered them).
TEST_F(NumericInputTest, TheDropButtonStandsAtTheRightEndBesideTheDigits)
{
    CHistoryInputBox* pBox = MakeHistoryBox();
    const engine::Button* pDrop = pBox->GetDropButton();
    ASSERT_NE(pDrop, nullptr);
    const engine::TextPrimitive* pCanvas = pBox->GetCanvas();
    const CInputEdit* pEdit = pBox->GetEdit();
    EXPECT_LE(pDrop->GetWidth(), 24.0);
    EXPECT_LE(pDrop->GetRight(), pCanvas->GetRight() + 1.0);
    EXPECT_GE(pDrop->GetLeft(), pCanvas->GetRight() - 24.0);
    EXPECT_GE(pEdit->GetWidth(), pCanvas->GetWidth() - 24.0) << "the digits keep the field";
    EXPECT_LE(pEdit->GetRight(), pDrop->GetLeft() + 3.0) << "and the button does not cover them";
}

TEST_F(NumericInputTest, TheHistoryKeepsTheLastSixAndEachPickInsertsItsOwnText)
{
    CHistoryInputBox* pBox = MakeHistoryBox();
    // Nothing to open yet.
    ClickCentre(*pBox->GetDropButton());
    EXPECT_EQ(pBox->GetList(), nullptr);

    for (const char* pText : {"100", "200", "300", "400", "500", "600", "700"})
        pBox->AddHistory(pText);
    const std::vector<std::string> expected = {"200", "300", "400", "500", "600", "700"};
    EXPECT_EQ(pBox->GetHistory(), expected);
    CDropDownList* pList = pBox->GetList();
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(Rows(*pList), expected);

    // The drop button opens the list under itself, right edges together; a second press closes it.
    ClickCentre(*pBox->GetDropButton());
    ASSERT_TRUE(pList->IsShown());
    EXPECT_DOUBLE_EQ(pList->GetRight(), pBox->GetDropButton()->GetRight());
    EXPECT_DOUBLE_EQ(pList->GetTop(), pBox->GetDropButton()->GetBottom());
    ClickCentre(*pBox->GetDropButton());
    EXPECT_FALSE(pList->IsShown());

    // Every row still carries its own text after older rows went.
    for (u32 i = 0; i < pList->GetItemCount(); ++i)
    {
        pBox->SetText("9");
        ClickCentre(*pBox->GetDropButton());
        ASSERT_TRUE(pList->IsShown());
        ClickCentre(*pList->GetItem(i));
        EXPECT_EQ(pBox->GetText(), expected[i]);
        EXPECT_FALSE(pList->IsShown());
    }
}

TEST_F(NumericInputTest, AnAmountListedTwiceLosesItsOlderRowFirst)
{
    CHistoryInputBox* pBox = MakeHistoryBox();
    for (const char* pText : {"500", "100", "500", "200", "300", "400"})
        pBox->AddHistory(pText);
    pBox->AddHistory("600");
    CDropDownList* pList = pBox->GetList();
    EXPECT_EQ(Rows(*pList), (std::vector<std::string>{"100", "500", "200", "300", "400", "600"}));
    ClickCentre(*pBox->GetDropButton());
    ClickCentre(*pList->GetItem(1));
    EXPECT_EQ(pBox->GetText(), "500");

    // A text that no row has: nothing goes, the list stays laid out.
    pList->RemoveItem("999");
    EXPECT_EQ(pList->GetItemCount(), 6U);
}

} // namespace
} // namespace frame::test
