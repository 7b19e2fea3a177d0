/*
 * Checks a text input box through simulated typing, keys, mouse and clipboard. Keys go to the
 * focused box, and MakeEdit focuses the one it makes, so the newest box gets the input until a
 * test moves the focus. A submitted text travels to SubmitReceiver in an event block along with
 * the address of the box; the receiver copies it, frees the block and clears the box. Lengths are
 * counted in bytes, two for a Chinese character, and at the 14-pixel font size a Latin letter is 7
 * pixels wide and a Chinese one 14, which gives the click positions.
 */
#include "engine/objects/widgets/RichEdit.h"

#include "engine/core/ModuleIds.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/ObjectHolder.h"
#include "host/media/Clipboard.h"
#include "host/media/HostWindow.h"
#include "tests/engine/objects/widgets/RichTextFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::test
{
namespace
{

constexpr u32 CMD_SUBMITTED = 80000500;

// Takes the texts a box submits, frees their blocks as an owner must and clears the box.
class SubmitReceiver : public EngineObject
{
public:
    int OnEvent(const EngineEvent& event) override
    {
        if (event.nCode != CMD_SUBMITTED)
        {
            return EngineObject::OnEvent(event);
        }
        // p1 holds the address of the text and p2 that of the box. The text is copied first
        // because the next line frees its block.
        texts.emplace_back(reinterpret_cast<const char*>(event.p1));
        GetObjectModule()->FreeEventBlock(event.p1);
        reinterpret_cast<RichEdit*>(event.p2)->Clear();
        return 1;
    }

    std::vector<std::string> texts;
};

class RichEditTest : public RichTextFixture
{
protected:
    // Size and options are set first, then font and place. Settle runs after SetFocus so that the
    // box is ready for keys on return.
    RichEdit* MakeEdit(i32 nWidth, i32 nHeight, u32 nOptions)
    {
        auto* pEdit = Add(std::make_unique<RichEdit>());
        pEdit->Create(nWidth, nHeight, nOptions);
        pEdit->SetDefaultFontSize(14);
        Place(*pEdit, nWidth, nHeight);
        pEdit->SetFocus();
        Settle();
        return pEdit;
    }

    // Each call adds a new receiver and points pReceiver at it. Toggle::Off keeps the box shown
    // after a submit; On hides it.
    RichEdit* MakeSubmittingEdit(u32 nOptions)
    {
        pReceiver = Add(std::make_unique<SubmitReceiver>());
        RichEdit* pEdit = MakeEdit(200, 20, RTO_SINGLE_LINE | nOptions);
        pEdit->SetSubmitEvent(pReceiver->GetId(), CMD_SUBMITTED, Toggle::Off);
        return pEdit;
    }

    // Id of the focused object, or 0 when nothing has the focus.
    [[nodiscard]] u32 FocusId()
    {
        InputState state;
        static_cast<InputModule*>(GetCore().FindModule(MODULE_ID_INPUT))->GetInputState(state);
        return state.focusId;
    }

    // Null until MakeSubmittingEdit runs; the object tree owns the receiver.
    SubmitReceiver* pReceiver = nullptr;
};

TEST_F(RichEditTest, UpAndDownBrowseTheSubmittedLinesRoundTheHistory)
{
    RichEdit* pEdit = MakeSubmittingEdit(RTO_HISTORY);
    const std::size_t nBlocks = GetObjects().GetEventBlockCount();
    for (const char8_t* pLine : {u8"a", u8"b", u8"c"})
    {
        Type(pLine);
        TapKey("Return");
    }
    EXPECT_EQ(pReceiver->texts, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(GetObjects().GetEventBlockCount(), nBlocks) << "the receiver freed every text";
    EXPECT_EQ(pEdit->GetElementCount(), 0) << "Enter submits and inserts nothing";
    // Browsing starts at the last line, c, and steps before it reads: Up gives b, then a, then
    // wraps round to c. Down from c wraps forward to a.
    for (const char* pExpected : {"b", "a", "c"})
    {
        TapKey("Up");
        EXPECT_EQ(pEdit->GetText(), pExpected);
    }
    EXPECT_NE(pEdit->GetSelectionStart(), nullptr) << "a recalled line is selected";
    TapKey("Down");
    EXPECT_EQ(pEdit->GetText(), "a");
}

TEST_F(RichEditTest, ARecalledLineShowsAsTypedAndAPasswordIsNeverKept)
{
    RichEdit* pEdit = MakeSubmittingEdit(RTO_HISTORY);
    Type(u8"<c=255>x#r");
    TapKey("Return");
    TapKey("Up");
    EXPECT_EQ(pEdit->GetText(), "<c=255>x#r");
    // A recalled line is put back as plain characters. Had its markup acted, the tag would be gone
    // from the text and the colour changed.
    EXPECT_EQ(pEdit->GetFirstElement()->nColor, pEdit->GetStyle().nColor);

    RichEdit* pSecret = MakeEdit(200, 20, RTO_SINGLE_LINE | RTO_HISTORY | RTO_PASSWORD);
    // The same receiver serves both boxes, since it learns from p2 which one to clear.
    pSecret->SetSubmitEvent(pReceiver->GetId(), CMD_SUBMITTED, Toggle::Off);
    Type(u8"hunter2");
    TapKey("Return");
    EXPECT_EQ(pReceiver->texts.back(), "hunter2");
    // The password option wins over the history option, though the receiver did get the real text.
    EXPECT_TRUE(pSecret->GetHistory().empty());
    TapKey("Up");
    EXPECT_EQ(pSecret->GetText(), "") << "Up without history moves the caret";
}

TEST_F(RichEditTest, EnterBreaksTheLineUnlessASingleLineBoxSubmits)
{
    RichEdit* pLines = MakeEdit(200, 60, 0);
    Type(u8"ab");
    TapKey("Left");
    TapKey("Return");
    EXPECT_EQ(pLines->GetText(), "a\nb");
    // The second line starts at 16, so a line of 14-pixel text takes up 16 pixels.
    EXPECT_EQ(pLines->GetLastElement()->nLineTop, 16);

    RichEdit* pAlone = MakeEdit(200, 20, RTO_SINGLE_LINE);
    Type(u8"x");
    TapKey("Return");
    EXPECT_EQ(pAlone->GetText(), "x\n") << "without a submit event Enter inserts a line feed";

    RichEdit* pHiding = MakeSubmittingEdit(0);
    // Replaces the event set by MakeSubmittingEdit, this time asking for the box to be hidden
    // after the submit.
    pHiding->SetSubmitEvent(pReceiver->GetId(), CMD_SUBMITTED, Toggle::On);
    Type(u8"y");
    TapKey("Return");
    EXPECT_EQ(pReceiver->texts, std::vector<std::string>{"y"});
    EXPECT_FALSE(pHiding->IsShown());

    // A text no one receives is freed by the box.
    const std::size_t nBlocks = GetObjects().GetEventBlockCount();
    // An id meant to belong to no object, so no receiver is there to free the block.
    pHiding->SetSubmitEvent(pReceiver->GetId() + 1000, CMD_SUBMITTED, Toggle::Off);
    pHiding->Submit();
    EXPECT_EQ(GetObjects().GetEventBlockCount(), nBlocks);
}

TEST_F(RichEditTest, TheHintGoesAtTheFirstKeyAndTheBoxKeepsItsOwnColour)
{
    RichEdit* pEdit = MakeEdit(200, 20, RTO_SINGLE_LINE);
    pEdit->SetDefaultColor(0x123456);
    pEdit->SetHintText("请输入", 0x808080);
    EXPECT_EQ(pEdit->GetText(), "请输入");
    EXPECT_EQ(pEdit->GetFirstElement()->nColor, 0x808080U);
    // The hint's colour belongs to its elements alone; the style that typed text will use stays as
    // it was set.
    EXPECT_EQ(pEdit->GetStyle().nColor, 0x123456U);

    ClickAt(*pEdit, 5, 5);
    EXPECT_EQ(pEdit->GetText(), "") << "a press clears the box";
    EXPECT_TRUE(pEdit->IsHintShown()) << "and the flag stays until a key";
    // The key is held down around the typing so that the box sees a key press, which is what ends
    // the hint state.
    HoldKey("X", true);
    Type(u8"x");
    HoldKey("X", false);
    EXPECT_EQ(pEdit->GetText(), "x");
    EXPECT_FALSE(pEdit->IsHintShown());
    EXPECT_EQ(pEdit->GetFirstElement()->nColor, 0x123456U);

    // Text composed through an input method comes without a key press of its own.
    pEdit->SetHintText("请输入", 0x808080);
    // No key is held this time, yet the hint must still give way to the typed character.
    Type(u8"你");
    EXPECT_EQ(pEdit->GetText(), "你");
}

TEST_F(RichEditTest, TheLengthLimitCutsTheTextFromItsEnd)
{
    RichEdit* pEdit = MakeEdit(200, 20, RTO_SINGLE_LINE);
    pEdit->SetMaxLength(10);
    Type(u8"aaaaaaaaa");
    // 9 bytes and 2 more make 11, one over the limit. The character is dropped whole, leaving 9
    // and not 10.
    Type(u8"你");
    EXPECT_EQ(pEdit->GetText(), "aaaaaaaaa") << "11 bytes: the character that crossed the limit goes";
    Type(u8"b");
    EXPECT_EQ(pEdit->GetText(), "aaaaaaaaab");
    Type(u8"c");
    EXPECT_EQ(pEdit->GetText(), "aaaaaaaaab") << "a full box refuses every character";

    pEdit->Clear();
    Type(u8"aaaaaaaaa");
    // The caret between the fourth and the fifth 'a'.
    ClickAt(*pEdit, 28, 5);
    Type(u8"你");
    // Four letters, the 2-byte character and five letters make 11 bytes, so the last letter is cut
    // and 10 remain.
    EXPECT_EQ(pEdit->GetText(), "aaaa你aaaa") << "the end of the text goes, not what went in";
    EXPECT_EQ(pEdit->GetCaretElement(), nullptr) << "the cut leaves the caret at the end";

    pEdit->Clear();
    Type(u8"aaaaaaaa");
    // Not where the last press was: that would be a double click.
    ClickAt(*pEdit, 30, 5);
    ASSERT_TRUE(host::SetClipboardText("xyz"));
    TapCtrlKey("V");
    // Pasting 3 bytes after the fourth of 8 letters makes 11, and the last letter goes. The limit
    // thus holds for pasted text as for typed.
    EXPECT_EQ(pEdit->GetText(), "aaaaxyzaaa");
    EXPECT_EQ(pEdit->GetTextLength(), 10);

    // A double-byte character at the end goes whole when the cut reaches it.
    pEdit->Clear();
    Type(u8"aaaaaa你");
    ClickAt(*pEdit, 2, 5);
    TapCtrlKey("V");
    // The clipboard still holds xyz. 3 + 6 + 2 makes 11 bytes, and taking the last character whole
    // leaves 9, where cutting a single byte would split it.
    EXPECT_EQ(pEdit->GetText(), "xyzaaaaaa");
    EXPECT_EQ(pEdit->GetTextLength(), 9);
}

TEST_F(RichEditTest, TypedMarkupStaysTextAndPastedMarkupActs)
{
    RichEdit* pEdit = MakeEdit(200, 20, RTO_SINGLE_LINE);
    Type(u8"<c=255>abc");
    EXPECT_EQ(pEdit->GetText(), "<c=255>abc");
    EXPECT_EQ(pEdit->GetLastElement()->nColor, pEdit->GetStyle().nColor);

    pEdit->Clear();
    ASSERT_TRUE(host::SetClipboardText("<c=255>abc<z=Pic30>"));
    TapCtrlKey("V");
    EXPECT_EQ(pEdit->GetText(), "abc<z=Pic30>") << "an input box makes no pictures";
    // The tag's number is decimal: 255 is 0x0000FF. Unlike the picture tag, it is consumed and
    // does not appear in the text.
    EXPECT_EQ(pEdit->GetFirstElement()->nColor, 0x0000FFU);
}

TEST_F(RichEditTest, TheCompositionWindowFollowsTheCaret)
{
    RichEdit* pEdit = MakeEdit(200, 20, RTO_SINGLE_LINE);
    const host::HostWindow& window = *GetWindow().GetWindow();
    for (const char8_t* pText : {u8"ab", u8"你好"})
    {
        Type(pText);
        const TextPrimitive& caret = *pEdit->GetCaret();
        // The caret's position is cut to whole pixels before it is compared with the integer
        // window rectangle.
        EXPECT_EQ(window.GetInputMethodRect().left, static_cast<i32>(caret.GetLeft()));
        EXPECT_EQ(window.GetInputMethodRect().top, static_cast<i32>(caret.GetTop()));
    }
    // Two Latin letters and two Chinese ones: 7 + 7 + 14 + 14 = 42 pixels right of the box's left
    // edge.
    EXPECT_EQ(window.GetInputMethodRect().left, BOX_LEFT + 7 + 7 + 14 + 14);
}

TEST_F(RichEditTest, APasswordBoxKeepsTheRealTextAndObjectsCountAsControls)
{
    RichEdit* pEdit = MakeEdit(200, 20, RTO_SINGLE_LINE | RTO_PASSWORD);
    Type(u8"你");
    EXPECT_EQ(pEdit->GetText(), "你");
    EXPECT_EQ(pEdit->GetTextLength(), 2);

    auto* pHolder = Add(std::make_unique<ObjectHolder>());
    pHolder->CreatePicture(Picture("Pic3"), 0, 0);
    pEdit->AddObject(pHolder);
    EXPECT_EQ(pEdit->GetText(), "你[控件]");
    // The placeholder has two brackets and two Chinese characters, 2 + 4 = 6 bytes, on top of the
    // 2 already there.
    EXPECT_EQ(pEdit->GetTextLength(), 8);
}

TEST_F(RichEditTest, TabGivesTheNextBoxTheFocusAndEscapeTakesItAway)
{
    RichEdit* pFirst = MakeEdit(200, 20, RTO_SINGLE_LINE);
    RichEdit* pSecond = MakeEdit(200, 20, RTO_SINGLE_LINE);
    pFirst->SetNextBox(pSecond);
    // Making the second box moved the focus to it, so it has to be given back before Tab is tried.
    pFirst->SetFocus();
    Step();
    ASSERT_EQ(FocusId(), pFirst->GetId());
    TapKey("Tab");
    EXPECT_EQ(FocusId(), pSecond->GetId());
    TapKey("Tab");
    EXPECT_EQ(FocusId(), pSecond->GetId()) << "without a next box Tab does nothing";
    TapKey("Escape");
    // Escape leaves no object focused; the focus does not return to the first box.
    EXPECT_EQ(FocusId(), 0U);
}

} // namespace
} // namespace engine::test
