/*
 * Checks in exact pixels where a rich text box places its elements, when it shows its bars and how
 * far it scrolls. Tests add tagged text, then compare Places or single elements with positions
 * worked out by hand. At the usual font size of 14 a Chinese character is 14 pixels wide, a Latin
 * letter 7, and lines are 16 apart. Positions are ready straight after AddText, while checks that
 * depend on the bars following the text settle first.
 */
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/RichText.h"
#include "engine/objects/widgets/ScrollBar.h"
#include "tests/engine/objects/widgets/RichTextFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::test
{
namespace
{

class RichTextLayoutTest : public RichTextFixture
{
};

// An element's place in document pixels. y is the top of the element itself and lineTop that of
// its line, so the two differ for a small character beside something taller.
struct Spot
{
    i32 x;
    i32 y;
    i32 lineTop;

    friend bool operator==(const Spot&, const Spot&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a Spot when a comparison
// fails, so it has to stay in Spot's namespace.
void PrintTo(const Spot& spot, std::ostream* pOut)
{
    *pOut << "(" << spot.x << ", " << spot.y << " on " << spot.lineTop << ")";
}

// Gives one entry per element in chain order, including line feeds and hidden elements, so indices
// match those of GetElementAt.
std::vector<Spot> Places(const RichText& box)
{
    std::vector<Spot> places;
    for (const ElementView& view : ViewElements(box))
    {
        places.push_back({view.x, view.y, view.lineTop});
    }
    return places;
}

// Returns an empty string when n is zero or negative.
std::string Repeat(std::string_view text, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
    {
        out += text;
    }
    return out;
}

TEST_F(RichTextLayoutTest, LinesBreakBeforeWhatDoesNotFitAndAfterLineFeeds)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<Spot> places;
    };
    // Seven characters take 98 of the 100 pixels, and an eighth would need 112. A line feed is an
    // element with a place of its own, so "ab\ncd" has five places. Beside the 30-pixel picture a
    // 14-pixel character stands at 30 - 14 = 16. The 120-pixel character leaves the line of the
    // "a" and starts at 16; its line takes 120 plus a gap of 24, so the "b" starts at 160.
    const Case cases[] = {
        {"seven 14-pixel characters fit 100 pixels, the eighth starts a line 16 lower",
         Repeat("字", 8),
         {{0, 0, 0}, {14, 0, 0}, {28, 0, 0}, {42, 0, 0}, {56, 0, 0}, {70, 0, 0}, {84, 0, 0}, {0, 16, 16}}},
        {"a line feed ends its line though more would fit",
         "ab\ncd",
         {{0, 0, 0}, {7, 0, 0}, {14, 0, 0}, {0, 16, 16}, {7, 16, 16}}},
        {"a carriage return makes nothing", "a\r\nb", {{0, 0, 0}, {7, 0, 0}, {0, 16, 16}}},
        {"a character and a 30-pixel picture share the bottom edge",
         "字<z=Pic30>字",
         {{0, 16, 0}, {14, 0, 0}, {44, 16, 0}}},
        {"an element wider than the view gets a line of its own",
         "a<size=120>字<size=14>b",
         {{0, 0, 0}, {0, 16, 16}, {0, 160, 160}}},
    };
    for (const Case& c : cases)
    {
        // This box is not placed or shown and no pass runs, so the positions come from AddText
        // alone.
        RichText* pBox = Add(std::make_unique<RichText>());
        pBox->Create(100, 100, 0, 0);
        pBox->AddText(c.text);
        EXPECT_EQ(Places(*pBox), c.places) << c.what;
    }
}

TEST_F(RichTextLayoutTest, TheLineGapIsAShareOfTheLineOrFixedPixels)
{
    struct Case
    {
        i32 spacing; // 0: the default gap of 0.2
        i32 size;
        i32 secondLineTop;
    };
    // The default gap is cut to whole pixels: 14 * 0.2 = 2.8 gives 2 and a second line at 16, size
    // 20 gives 20 + 4 = 24, and size 12 gives 12 + 2 = 14. A spacing of 3 or -3 adds 3 pixels, so
    // 17.
    const Case cases[] = {{0, 14, 16}, {3, 14, 17}, {-3, 14, 17}, {0, 20, 24}, {0, 12, 14}};
    for (const Case& c : cases)
    {
        RichText* pBox = Add(std::make_unique<RichText>());
        pBox->Create(200, 100, 0, 0);
        if (c.spacing != 0)
        {
            pBox->SetLineSpacing(c.spacing);
        }
        pBox->SetDefaultFontSize(c.size);
        pBox->AddText("字\r\n字");
        EXPECT_EQ(pBox->GetLastElement()->nLineTop, c.secondLineTop) << c.spacing << " " << c.size;
        // Two lines count as 1, because the line still open at the end is not counted.
        EXPECT_EQ(pBox->GetLineCount(), 1);
    }
}

TEST_F(RichTextLayoutTest, AddedTextContinuesTheOpenLineAndATallerPicturePlacesItAgain)
{
    RichText* pBox = MakeBox(200, 100, 0);
    pBox->AddText("ab");
    pBox->AddText("cd");
    EXPECT_EQ(Places(*pBox), (std::vector<Spot>{{0, 0, 0}, {7, 0, 0}, {14, 0, 0}, {21, 0, 0}}));
    pBox->AddText("<z=Pic30>e");
    EXPECT_EQ(Places(*pBox),
              (std::vector<Spot>{{0, 16, 0}, {7, 16, 0}, {14, 16, 0}, {21, 16, 0}, {28, 0, 0}, {58, 16, 0}}));
    pBox->AddText("\r\nf");
    // The gap grows with the line: 30 * 0.2 = 6, so the next line starts at 36.
    EXPECT_EQ(pBox->GetLastElement()->nLineTop, 36) << "the line below the 30-pixel line";
    EXPECT_EQ(pBox->GetContentHeight(), 36 + 14);
}

TEST_F(RichTextLayoutTest, ASingleLineBoxKeepsEverythingOnOneBottomAlignedLine)
{
    RichText* pBox = MakeBox(60, 20, RTO_SINGLE_LINE | RTO_AUTOSCROLL);
    pBox->AddText("abc\r\ndef<size=18>字");
    const std::vector<ElementView> views = ViewElements(*pBox);
    // The line feed stays as an element 7 pixels wide but breaks nothing, and the carriage return
    // makes none: seven elements before the large character, eight in all.
    ASSERT_EQ(views.size(), 8U);
    for (std::size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(views[i].x, static_cast<i32>(i) * 7);
        // One pixel stays free below the text, so 14-pixel characters stand at 5 and the 18-pixel
        // one at 1.
        EXPECT_EQ(views[i].y, 20 - 1 - 14);
        EXPECT_EQ(views[i].lineTop, 0);
    }
    EXPECT_EQ(views[7].y, 20 - 1 - 18);
    EXPECT_EQ(pBox->GetContentWidth(), 49 + 18);
    EXPECT_EQ(pBox->GetLineCount(), 0);
    // The end of the text stands 2 pixels inside the view's right edge.
    EXPECT_EQ(pBox->GetScrollX(), 49 + 18 - 60 + 2);
}

TEST_F(RichTextLayoutTest, PastTheMaximumTheOldestLinesDropAndTheTopMovesDown)
{
    RichText* pBox = MakeBox(200, 100, RTO_AUTOSCROLL);
    // One line more than the box keeps, so exactly "L0" is dropped.
    for (int i = 0; i < 1001; ++i)
    {
        pBox->AddText("L" + std::to_string(i) + "\r\n");
    }
    EXPECT_EQ(pBox->GetLineCount(), 1000);
    // Each text is one line of 16 pixels; the first line's bottom edge is 14.
    EXPECT_EQ(pBox->GetDocumentTop(), 14);
    ASSERT_NE(pBox->GetElementAt(1), nullptr);
    EXPECT_EQ(ElementText(*pBox).substr(0, 3), "L1\n");
    EXPECT_EQ(pBox->GetFirstElement()->nLineTop, 16) << "positions of the remaining lines do not change";
    pBox->ScrollToTop();
    EXPECT_EQ(pBox->GetScrollY(), 14);
    // Offset 14 lies in the gap above the first remaining line, which starts at 16; the lookup
    // still has to give that line.
    EXPECT_EQ(pBox->LineAtY(pBox->GetScrollY()), pBox->GetFirstElement());
    // The height counts from the document's top, not from zero, so the 14 pixels dropped are taken
    // off.
    EXPECT_EQ(pBox->GetContentHeight(), pBox->GetLastElement()->GetBottom() - 14);
}

TEST_F(RichTextLayoutTest, TheBarShowsWhenTheTextGrowsAndTheFirstVisibleLineStaysOnTop)
{
    RichText* pBox = MakeBox(200, 100, RTO_SCROLLBARS);
    // Twelve characters and a line feed (175 pixels) make one line at 200 pixels and at 188.
    for (int i = 0; i < 5; ++i)
    {
        pBox->AddText(Repeat("字", 12) + "\r\n");
    }
    // Five lines end at 4 * 16 + 14 = 78, inside the view of 100. Ten end at 158 and need the bar.
    Settle();
    EXPECT_FALSE(pBox->IsVerticalBarShown());
    EXPECT_EQ(pBox->GetViewWidth(), 200);
    for (int i = 0; i < 5; ++i)
    {
        pBox->AddText(Repeat("字", 12) + "\r\n");
    }
    Settle();
    ASSERT_TRUE(pBox->IsVerticalBarShown());
    EXPECT_EQ(pBox->GetViewWidth(), 200 - BAR_WIDTH);
    EXPECT_TRUE(pBox->GetVerticalScrollBar()->IsShown());
    EXPECT_EQ(pBox->GetLastElement()->nLineTop, 9 * 16) << "the lines did not change";

    // Scrolled to the third line, a narrower view wraps every line, and the third stays on top.
    pBox->ScrollTo(2 * 16);
    // The pointer is kept across the resize to follow the same element to its new place, so the
    // relayout has to move elements and not make new ones.
    const RichTextElement* pThird = pBox->LineAtY(pBox->GetScrollY());
    pBox->SetViewSize(150, 100);
    Settle();
    EXPECT_EQ(pBox->GetViewWidth(), 150 - BAR_WIDTH);
    EXPECT_EQ(pBox->GetScrollY(), pThird->nLineTop);
    // The view of 138 pixels holds nine characters (126), so each line of twelve becomes two. Two
    // such lines above put the third at 4 * 16 = 64.
    EXPECT_EQ(pThird->nLineTop, 4 * 16) << "each line above it wraps after nine characters";

    pBox->Clear();
    Settle();
    EXPECT_FALSE(pBox->IsVerticalBarShown());
    EXPECT_FALSE(pBox->GetVerticalScrollBar()->IsShown());
    EXPECT_EQ(pBox->GetViewWidth(), 150) << "the view has the bar's width back";
}

TEST_F(RichTextLayoutTest, ABoxShownLaterShowsNoBarItsTextDoesNotNeed)
{
    auto* pBox = Add(std::make_unique<RichText>());
    pBox->Create(200, 100, RTO_SCROLLBARS, 0);
    pBox->AddText("a");
    pBox->Show();
    // Checked straight after Show with no pass between, so a bar that would only be hidden later
    // fails here.
    EXPECT_FALSE(pBox->GetVerticalScrollBar()->IsShown());
}

TEST_F(RichTextLayoutTest, AScaledBoxTakesItsNewSizeLessAShownBarAsItsView)
{
    RichText* pBox = MakeBox(100, 50, RTO_SCROLLBARS);
    pBox->AddText(Repeat("字", 10));
    EXPECT_EQ(pBox->GetLastElement()->nLineTop, 16) << "seven characters fit 100 pixels";
    pBox->Scale(2.0, 1.0);
    EXPECT_EQ(pBox->GetViewWidth(), 200);
    EXPECT_EQ(pBox->GetViewHeight(), 50);
    EXPECT_EQ(pBox->GetLastElement()->nLineTop, 0) << "the text is laid out again for the wider view";

    // Six lines end at 5 * 16 + 14 = 94, past the view's height of 50.
    for (int i = 0; i < 5; ++i)
    {
        pBox->AddText("\r\nline");
    }
    Settle();
    ASSERT_TRUE(pBox->IsVerticalBarShown());
    pBox->Scale(0.5, 2.0);
    // The factor applies to the whole width and the bar comes off afterwards: 200 * 0.5 - 12 = 88.
    // Scaling the visible 188 would give 94.
    EXPECT_EQ(pBox->GetViewWidth(), 100 - BAR_WIDTH);
    EXPECT_EQ(pBox->GetViewHeight(), 100);
}

TEST_F(RichTextLayoutTest, ScrollingMovesByThreeFirstLinesWithinTheDocument)
{
    RichText* pBox = MakeBox(200, 100, 0);
    // Lines 16 pixels high, 19 apart.
    pBox->SetDefaultFontSize(16);
    for (int i = 0; i < 20; ++i)
    {
        pBox->AddText("line\r\n");
    }
    // The furthest offset, where the document's end meets the lower edge of the 100-pixel view.
    const i32 nBottom = pBox->GetContentHeight() - 100;
    // Within this test the name hides the fixture's Step().
    struct Step
    {
        void (RichText::*scroll)();
        i32 expected;
    };
    // One step is three times the first line's height without its gap: 3 * 16 = 48, not 3 * 19 =
    // 57. Each row starts from the offset the one before left, so their order matters. The
    // repeated calls at either end show that the offset stops there.
    const Step steps[] = {
        {&RichText::ScrollLineDown, 48},      {&RichText::ScrollLineDown, 96},
        {&RichText::ScrollLineUp, 48},        {&RichText::ScrollLineUp, 0},
        {&RichText::ScrollLineUp, 0},         {&RichText::ScrollToBottom, nBottom},
        {&RichText::ScrollLineDown, nBottom}, {&RichText::ScrollToTop, 0},
    };
    for (const Step& step : steps)
    {
        (pBox->*step.scroll)();
        EXPECT_EQ(pBox->GetScrollY(), step.expected);
    }
    // The bar's thumb position is document pixels from the top, truncated.
    const double values[3] = {40.7, 100.0, 300.0};
    // The event carries the address of a local array, which works because OnEvent is called
    // directly and reads it before the test goes on.
    pBox->OnEvent(MakeEngineEvent(pBox->GetId(), EV_SCROLL_CHANGED, reinterpret_cast<uintptr_t>(values)));
    EXPECT_EQ(pBox->GetScrollY(), 40);
}

TEST_F(RichTextLayoutTest, ASingleLineBoxScrollsSidewaysByTheViewAlsoFromItsBarsArrows)
{
    RichText* pBox = MakeBox(70, 20, RTO_SINGLE_LINE | RTO_SCROLLBARS);
    pBox->AddText(Repeat("abcdefghij", 3));
    // Thirty letters of 7 pixels in a view of 70 leave offsets from 0 to 140.
    ASSERT_EQ(pBox->GetContentWidth(), 210);
    const auto send = [&](u32 nCode) { pBox->OnEvent(MakeEngineEvent(pBox->GetId(), nCode)); };
    send(EV_SCROLL_PAGE_DOWN);
    EXPECT_EQ(pBox->GetScrollX(), 70);
    send(EV_SCROLL_LINE_DOWN);
    EXPECT_EQ(pBox->GetScrollX(), 140);
    send(EV_SCROLL_PAGE_DOWN);
    EXPECT_EQ(pBox->GetScrollX(), 140) << "never past the end";
    send(EV_SCROLL_PAGE_UP);
    EXPECT_EQ(pBox->GetScrollX(), 70);
    send(EV_SCROLL_LINE_UP);
    // The first of these goes from 70 to 0, and the second has to stay there.
    send(EV_SCROLL_LINE_UP);
    EXPECT_EQ(pBox->GetScrollX(), 0);
}

TEST_F(RichTextLayoutTest, TheArrowButtonsOfEitherBarScrollTheBox)
{
    RichText* pLines = MakeBox(200, 100, RTO_SCROLLBARS);
    for (int i = 0; i < 20; ++i)
    {
        pLines->AddText("line\r\n");
    }
    Settle();
    ASSERT_TRUE(pLines->IsVerticalBarShown());
    // The down arrow ends at the box's bottom right corner, the up arrow at its top.
    const i32 nBarX = BOX_LEFT + 200 - BAR_WIDTH / 2;
    MouseTo(nBarX, BOX_TOP + 100 - 3);
    Press(nBarX, BOX_TOP + 100 - 3);
    Release(nBarX, BOX_TOP + 100 - 3);
    // Three first lines of 14 pixels, without their gaps.
    EXPECT_EQ(pLines->GetScrollY(), 42);
    MouseTo(nBarX, BOX_TOP + 3);
    Press(nBarX, BOX_TOP + 3);
    Release(nBarX, BOX_TOP + 3);
    EXPECT_EQ(pLines->GetScrollY(), 0);
    // The next box is made at the same place, so this one must not stay in the way of the mouse.
    pLines->Hide();

    RichText* pLine = MakeBox(70, 30, RTO_SINGLE_LINE | RTO_SCROLLBARS);
    pLine->AddText(Repeat("abcdefghij", 3));
    Settle();
    ASSERT_TRUE(pLine->IsHorizontalBarShown());
    const i32 nBarY = BOX_TOP + 30 - BAR_WIDTH / 2;
    MouseTo(BOX_LEFT + 70 - 3, nBarY);
    Press(BOX_LEFT + 70 - 3, nBarY);
    Release(BOX_LEFT + 70 - 3, nBarY);
    EXPECT_EQ(pLine->GetScrollX(), 70) << "the right arrow scrolls a view's width";
    MouseTo(BOX_LEFT + 3, nBarY);
    Press(BOX_LEFT + 3, nBarY);
    Release(BOX_LEFT + 3, nBarY);
    EXPECT_EQ(pLine->GetScrollX(), 0);
}

TEST_F(RichTextLayoutTest, AnAutoHeightViewGrowsWithItsTextDownwardsFromItsTopEdge)
{
    RichText* pBox = MakeBox(200, 20, RTO_AUTO_HEIGHT);
    // Read before any text is added, so both growths are compared with the original edge.
    const double fTop = pBox->GetTextCanvas()->GetTop();
    pBox->AddText("one\r\ntwo\r\nthree");
    EXPECT_EQ(pBox->GetViewHeight(), 2 * 16 + 14);
    EXPECT_EQ(pBox->GetTextCanvas()->GetTop(), fTop);
    pBox->AddText("\r\nfour");
    EXPECT_EQ(pBox->GetViewHeight(), 3 * 16 + 14);
    EXPECT_EQ(pBox->GetTextCanvas()->GetTop(), fTop);
}

TEST_F(RichTextLayoutTest, HiddenElementsTakeNoRoom)
{
    RichText* pBox = MakeBox(200, 100, 0);
    pBox->AddText("abcd");
    pBox->HideElementAt(1);
    pBox->RelayoutAll();
    // The hidden "b" takes the place of the "a" before it, and "c" moves up to 7.
    EXPECT_EQ(Places(*pBox), (std::vector<Spot>{{0, 0, 0}, {0, 0, 0}, {7, 0, 0}, {14, 0, 0}}));
    // The "a" and the hidden "b" share x = 0, and the point has to find the shown one.
    EXPECT_EQ(pBox->ElementAtPoint(3, 3), pBox->GetFirstElement());
    EXPECT_EQ(pBox->ElementAtPoint(8, 3), pBox->GetElementAt(2));
    pBox->ShowAllElements();
    pBox->RelayoutAll();
    EXPECT_EQ(pBox->GetLastElement()->nX, 21);
}

TEST_F(RichTextLayoutTest, HiddenElementsStandOnTheLineOfTheElementBeforeThemAndDropWithIt)
{
    RichText* pBox = MakeBox(200, 100, 0);
    pBox->AddText(Repeat("abcdefgh", 4));
    // Right after the element that starts the second line once the view is narrower.
    pBox->HideElementAt(6);
    pBox->HideElementAt(0);
    // Thirty pixels hold four letters of 7.
    pBox->SetViewSize(30, 100);
    // Four shown characters a line: 1 to 4, then 5, 7, 8, 9.
    const RichTextElement* pStarts = pBox->GetElementAt(5);
    const RichTextElement* pHidden = pBox->GetElementAt(6);
    EXPECT_EQ(pStarts->nLineTop, 16);
    EXPECT_EQ(pHidden->nLineTop, 16);
    EXPECT_EQ(pHidden->nX, pStarts->nX);
    EXPECT_EQ(pBox->GetFirstElement()->nLineTop, 0)
        << "a hidden first element stands where the layout starts";

    // Thirty shown characters at four a line make eight lines, so the oldest must go. A hidden
    // element left behind by its line would stand above the document's top, which the loop below
    // looks for.
    pBox->SetMaxLines(3);
    for (const RichTextElement* e = pBox->GetFirstElement(); e != nullptr; e = e->pNext)
    {
        EXPECT_GE(e->nLineTop, pBox->GetDocumentTop()) << "no element is left above the first kept line";
    }
    EXPECT_EQ(pBox->GetLineCount(), 3);
}

} // namespace
} // namespace engine::test
