#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/RichEdit.h"
#include "engine/objects/widgets/RichText.h"
#include "host/media/Clipboard.h"
#include "tests/engine/objects/widgets/RichTextFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::test
{
namespace
{

class RichTextEditingTest : public RichTextFixture
{
protected:
    // A multi-line input box of 14-pixel text with the focus.
    RichEdit* MakeEdit(i32 nWidth, i32 nHeight, u32 nOptions = 0)
    {
        auto* pEdit = Add(std::make_unique<RichEdit>());
        pEdit->Create(nWidth, nHeight, nOptions);
        pEdit->SetDefaultFontSize(14);
        Place(*pEdit, nWidth, nHeight);
        pEdit->SetFocus();
        Settle();
        return pEdit;
    }

    // The text of the selection, as it is shown.
    static std::string Selected(const RichText& box)
    {
        std::string text;
        for (const RichTextElement* e = box.GetSelectionStart(); e != nullptr && e != box.GetSelectionEnd();
             e = e->pNext)
        {
            text.append(reinterpret_cast<const char*>(e->content), e->GetByteCount());
        }
        return text;
    }

    // The index of the caret element, the element count for none (after the last).
    static i32 CaretIndex(const RichText& box)
    {
        i32 i = 0;
        for (const RichTextElement* e = box.GetFirstElement(); e != box.GetCaretElement(); e = e->pNext)
        {
            ++i;
        }
        return i;
    }
};

TEST_F(RichTextEditingTest, APressPutsTheCaretBeforeOrAfterACharacterByTheHalfItHits)
{
    RichEdit* pEdit = MakeEdit(200, 100);
    pEdit->AddText("你好\r\nab");
    struct Case
    {
        i32 x;
        i32 y;
        i32 caret;
    };
    const Case cases[] = {
        {3, 5, 0},   // left half of 你
        {10, 5, 1},  // right half of 你: before 好
        {24, 5, 2},  // right half of 好: before the line feed
        {90, 5, 2},  // right of a line that ends with a line feed: before it
        {2, 20, 3},  // 'a' on the second line
        {90, 20, 5}, // right of the last line: at the end
    };
    for (const Case& c : cases)
    {
        ClickAt(*pEdit, c.x, c.y);
        EXPECT_EQ(CaretIndex(*pEdit), c.caret) << c.x << ", " << c.y;
        const TextPrimitive* pCaret = pEdit->GetCaret();
        ASSERT_NE(pCaret, nullptr);
        EXPECT_TRUE(pCaret->IsShown());
    }
    // The caret stands at the left edge of the element after it.
    ClickAt(*pEdit, 10, 5);
    EXPECT_EQ(static_cast<i32>(pEdit->GetCaret()->GetX()),
              static_cast<i32>(pEdit->GetTextCanvas()->GetLeft()) + 14 + 1);
}

TEST_F(RichTextEditingTest, DraggingAboveTheBoxScrollsUpAndSelectsToTheFirstVisibleLine)
{
    RichText* pBox = MakeBox(200, 100, RTO_SELECTABLE);
    for (int i = 0; i < 20; ++i)
    {
        pBox->AddText("line " + std::to_string(i) + "\r\n");
    }
    pBox->ScrollTo(160);
    Settle();
    // The press in the middle of line 12 (top 192).
    PressAt(*pBox, 17, 197);
    const RichTextElement* pAnchor = pBox->GetCaretElement();
    ASSERT_NE(pAnchor, nullptr);
    EXPECT_EQ(pAnchor->nLineTop, 192);

    const Point press = ScreenPoint(*pBox, 17, 197);
    MouseTo(press.x, BOX_TOP - 5);
    // Three times the 14-pixel height of the first visible line.
    EXPECT_EQ(pBox->GetScrollY(), 160 - 42);
    ASSERT_NE(pBox->GetSelectionStart(), nullptr);
    EXPECT_EQ(pBox->GetSelectionStart()->nLineTop, 112) << "from the start of the first line in view";
    EXPECT_EQ(pBox->GetSelectionStart()->nX, 0);
    EXPECT_EQ(pBox->GetSelectionEnd(), pAnchor);

    MouseTo(press.x, BOX_TOP - 6);
    EXPECT_EQ(pBox->GetScrollY(), 160 - 84);
    EXPECT_EQ(pBox->GetSelectionStart()->nLineTop, 64);
    Release(press.x, BOX_TOP - 6);
    EXPECT_FALSE(pBox->IsDragging());
    EXPECT_EQ(pBox->GetSelectionEnd(), pAnchor) << "the selection stays after the release";
}

TEST_F(RichTextEditingTest, ADoubleClickSelectsOneDoubleByteCharacterOrOneWord)
{
    RichText* pBox = MakeBox(200, 100, RTO_SELECTABLE);
    pBox->AddText("hello world\r\n你好吗");
    struct Case
    {
        i32 x;
        i32 y;
        const char* selected;
    };
    const Case cases[] = {
        {10, 5, "hello"}, {50, 5, "world"}, {3, 20, "你"}, {20, 20, "好"}, {25, 20, "好"},
    };
    for (const Case& c : cases)
    {
        DoubleClickAt(*pBox, c.x, c.y);
        EXPECT_EQ(Selected(*pBox), c.selected) << c.x << ", " << c.y;
        EXPECT_FALSE(pBox->IsDragging());
    }
}

TEST_F(RichTextEditingTest, BackspaceAndDeleteTakeTheSelectionOrOneElementByTheCaret)
{
    RichEdit* pEdit = MakeEdit(200, 100);
    pEdit->AddText("abc");
    TapKey("Backspace");
    EXPECT_EQ(pEdit->GetText(), "ab");
    EXPECT_EQ(pEdit->GetCaretElement(), nullptr) << "the caret stays at the end";

    pEdit->AddText("cd");
    // 'b' selected: only it goes.
    pEdit->SelectRange(pEdit->GetElementAt(1), pEdit->GetElementAt(2));
    TapKey("Backspace");
    EXPECT_EQ(pEdit->GetText(), "acd");
    EXPECT_EQ(CaretIndex(*pEdit), 1);

    ClickAt(*pEdit, 1, 5);
    TapKey("Delete");
    EXPECT_EQ(pEdit->GetText(), "cd");
    EXPECT_EQ(CaretIndex(*pEdit), 0) << "deleting the first element makes the new first the caret";
    TapKey("Backspace");
    EXPECT_EQ(pEdit->GetText(), "cd") << "nothing before the caret";

    pEdit->SelectAll();
    TapKey("Delete");
    EXPECT_EQ(pEdit->GetText(), "");
    EXPECT_EQ(pEdit->GetSelectionStart(), nullptr);
}

TEST_F(RichTextEditingTest, UpAndDownMoveTheCaretAcrossLines)
{
    RichEdit* pEdit = MakeEdit(200, 100);
    pEdit->AddText("abcdef\r\nghij\r\nkl");
    ASSERT_EQ(pEdit->GetCaretElement(), nullptr);
    // From the end, up and down keep the caret's column where the lines allow it.
    struct Case
    {
        const char* key;
        const char* before; // the character the caret stands before, empty at the end
    };
    const Case cases[] = {
        {"Up", "i"}, {"Up", "c"}, {"Up", "c"}, {"Down", "i"}, {"Down", "l"}, {"Down", ""},
    };
    for (const Case& c : cases)
    {
        TapKey(c.key);
        const RichTextElement* e = pEdit->GetCaretElement();
        EXPECT_EQ(e != nullptr ? std::string(1, static_cast<char>(e->content[0])) : std::string(), c.before)
            << c.key;
    }
    TapKey("Left");
    EXPECT_EQ(pEdit->GetCaretElement(), pEdit->GetLastElement());
    TapKey("Right");
    EXPECT_EQ(pEdit->GetCaretElement(), nullptr);
}

TEST_F(RichTextEditingTest, CopyPutsTheShownSelectionOnTheClipboardWithoutMarkup)
{
    RichText* pBox = MakeBox(200, 100, RTO_SELECTABLE);
    pBox->AddText("a<z=Pic30>b<c=255>cd");
    // A press leaves its point as the gesture's anchor; the selection made after it counts.
    ClickAt(*pBox, 1, 20);
    pBox->SelectAll();
    ASSERT_TRUE(host::SetClipboardText("before"));
    TapCtrlKey("C");
    EXPECT_EQ(host::GetClipboardText(), "a[图片]bcd");

    pBox->SelectRange(pBox->GetElementAt(2), pBox->GetElementAt(4));
    pBox->OnEvent(MakeEngineEvent(pBox->GetId(), RichText::CMD_RICH_COPY));
    EXPECT_EQ(host::GetClipboardText(), "bc") << "across a colour tag only the characters";

    pBox->ClearSelection();
    ASSERT_TRUE(host::SetClipboardText("kept"));
    TapCtrlKey("C");
    EXPECT_EQ(host::GetClipboardText(), "kept") << "nothing selected, nothing copied";
}

TEST_F(RichTextEditingTest, APasswordNeverReachesTheClipboard)
{
    RichEdit* pEdit = MakeEdit(200, 30, RTO_PASSWORD);
    Type(u8"secret");
    ASSERT_EQ(pEdit->GetText(), "secret");
    pEdit->SelectAll();
    ASSERT_TRUE(host::SetClipboardText("before"));
    TapCtrlKey("C");
    EXPECT_EQ(host::GetClipboardText(), "before");
    pEdit->OnEvent(MakeEngineEvent(pEdit->GetId(), RichText::CMD_RICH_COPY));
    EXPECT_EQ(host::GetClipboardText(), "before");
}

TEST_F(RichTextEditingTest, ARemovedBoxLeavesNoneOfItsPartsBehind)
{
    Settle();
    const u32 nObjects = GetObjects().GetObjectCount();
    RichEdit* pEdit = MakeEdit(100, 40, RTO_SCROLLBARS | RTO_LINKS);
    pEdit->AddText("abc\r\n\r\n\r\n\r\ndef");
    auto* pBox = MakeBox(100, 40, RTO_SELECTABLE | RTO_SCROLLBARS | RTO_LINKS);
    pBox->AddText(
        "<url_text=http://a.cn,链接,HoverPic><z=Pic3>\r\n<m=Emote>\r\n<url_btn=http://b.cn,LinkButton>");
    ASSERT_GT(GetObjects().GetObjectCount(), nObjects + 20);
    GetRoot().RemoveObject(pEdit, EngineObject::Removal::Now);
    GetRoot().RemoveObject(pBox, EngineObject::Removal::Now);
    Settle();
    Settle();
    EXPECT_EQ(GetObjects().GetObjectCount(), nObjects);
}

} // namespace
} // namespace engine::test
