/*
 * Checks what hovering and pressing links leads to: cursor events, the hover picture, and the
 * addresses that reach the opener. A recorder under the input module's cursor name logs the events
 * sent to it. A click only posts a message to the box, so tests run further passes before they
 * wait for FakeBrowser to count the expected calls.
 */
#include "engine/core/InputEvents.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/LinkElement.h"
#include "engine/objects/widgets/RichText.h"
#include "tests/engine/objects/widgets/RichTextFixture.h"
#include "tests/support/FakeBrowser.h"
#include "tests/support/window/EventRecorder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine::test
{
namespace
{

// A box whose "<ut>" tag marks text that opens as an address when pressed.
class UrlTextBox : public RichText
{
public:
    // The bit goes into the edit style, so text added after the tag carries it. Other tags keep
    // their usual meaning through the base class.
    int ParseTag(std::string tag) override
    {
        if (tag == "ut")
        {
            EditStyle().nStyleBits |= RTE_URL_TEXT;
            return 1;
        }
        return RichText::ParseTag(std::move(tag));
    }
};

class RichTextLinkTest : public RichTextFixture
{
protected:
    // Leaves out other events but keeps order and repeats, so a request sent twice shows up as two
    // entries.
    std::vector<u32> CursorRequests() const
    {
        std::vector<u32> codes;
        for (const Arrival& arrival : m_cursorLog)
        {
            if (arrival.code == EV_CURSOR_HAND || arrival.code == EV_CURSOR_ARROW)
            {
                codes.push_back(arrival.code);
            }
        }
        return codes;
    }

    // Call this before the mouse moves, or the first cursor requests are not logged.
    void AddCursorObject()
    {
        auto* pCursor = Add(std::make_unique<EventRecorder>(m_cursorLog));
        pCursor->SetName(InputModule::CURSOR_OBJECT_NAME);
    }

    void ClickAndDeliver(const RichText& box, i32 x, i32 y)
    {
        ClickAt(box, x, y);
        // The click is posted to the box, which opens the address at the next pass.
        Settle();
    }

    std::vector<Arrival> m_cursorLog;
};

TEST_F(RichTextLinkTest, HoveringALinkShowsTheHandAndItsPictureAndPlainTextTheArrow)
{
    AddCursorObject();
    RichText* pBox = MakeBox(200, 60, RTO_LINKS);
    pBox->AddText("ab<url_text=http://a.cn/x,链接,HoverPic>cd");
    Settle();
    // Elements 0 and 1 are "ab", so element 2 is the link's first character.
    const LinkElement* pLink = pBox->FindLinkForElement(pBox->GetElementAt(2));
    ASSERT_NE(pLink, nullptr);
    const ImagePrimitive* pPicture = pLink->GetHoverPicture();
    ASSERT_NE(pPicture, nullptr);

    // "ab" takes 14 pixels, so this is 5 pixels into the link.
    const Point link = ScreenPoint(*pBox, 14 + 5, 5);
    MouseTo(link.x, link.y);
    EXPECT_EQ(CursorRequests(), std::vector<u32>{EV_CURSOR_HAND});
    EXPECT_TRUE(pPicture->IsShown());
    EXPECT_EQ(pPicture->GetX(), pBox->GetTextCanvas()->GetX());
    EXPECT_EQ(pPicture->GetY(), pBox->GetTextCanvas()->GetY());
    EXPECT_GT(pPicture->GetZ(), pBox->GetTextCanvas()->GetZ());
    for (int i = 0; i < 20; ++i)
    {
        Step();
    }
    EXPECT_NEAR(pPicture->GetAlpha(), 1.0, 1e-9) << "the picture fades in";

    const Point plain = ScreenPoint(*pBox, 3, 5);
    MouseTo(plain.x, plain.y);
    // One request for each change; a hand repeated during the twenty passes would fail here.
    EXPECT_EQ(CursorRequests(), (std::vector<u32>{EV_CURSOR_HAND, EV_CURSOR_ARROW}));
    EXPECT_FALSE(pPicture->IsShown());
}

TEST_F(RichTextLinkTest, AClickHandsTheAddressToTheOpenerAsItsOneArgument)
{
    const FakeBrowser browser;
    RichText* pBox = MakeBox(300, 60, RTO_LINKS);
    // The address holds characters a shell would interpret, "&" and "$(id)", and has to arrive
    // unchanged as a single argument.
    pBox->AddText("<url_text=http://a.cn/x?p=1&q=$(id),链接>\r\n<url_btn=https://a.cn/b,LinkButton>");
    Settle();
    // Counted once the box has settled and before the clicks, so blocks left over from the clicks
    // would show as a difference.
    const std::size_t nBlocks = GetObjects().GetEventBlockCount();
    ClickAndDeliver(*pBox, 20, 5);
    ASSERT_TRUE(browser.WaitForCalls(1));
    EXPECT_EQ(browser.GetArgumentLists(),
              (std::vector<std::vector<std::string>>{{"http://a.cn/x?p=1&q=$(id)"}}));
    // The link button on the second line.
    ClickAndDeliver(*pBox, 10, 16 + 5);
    ASSERT_TRUE(browser.WaitForCalls(2));
    EXPECT_EQ(browser.GetCalls().size(), 2U);
    EXPECT_EQ(GetObjects().GetEventBlockCount(), nBlocks) << "the box freed the addresses it was sent";
}

TEST_F(RichTextLinkTest, AddressesThatAreNoWebPagesAreNotOpened)
{
    const FakeBrowser browser;
    RichText* pBox = MakeBox(300, 200, RTO_LINKS);
    // Other schemes, a space, double and single quotes, and an address without a scheme.
    const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "http://a.cn/a b",
                             "http://a.cn/\"q\"",  "http://a.cn/'q'",     "www.a.cn"};
    for (const char* pAddress : refused)
    {
        pBox->AddText(std::string("<url_text=") + pAddress + ",链接>\r\n");
    }
    // The address that does open comes last: once its call has arrived, a list holding only it
    // shows that the earlier clicks opened nothing.
    pBox->AddText("<url_text=http://a.cn/ok,链接>");
    Settle();
    ::testing::internal::CaptureStderr();
    // The bound is inclusive to reach the seventh line, the good address, at 6 * 16 + 5 = 101,
    // still inside the view of 200.
    for (std::size_t i = 0; i <= std::size(refused); ++i)
    {
        ClickAndDeliver(*pBox, 5, static_cast<i32>(i) * 16 + 5);
    }
    // Ends the capture and drops what was written during the clicks.
    static_cast<void>(::testing::internal::GetCapturedStderr());
    ASSERT_TRUE(browser.WaitForCalls(1));
    EXPECT_EQ(browser.GetArgumentLists(), (std::vector<std::vector<std::string>>{{"http://a.cn/ok"}}));
}

TEST_F(RichTextLinkTest, OpeningTextActsOnlyOnTheBoxsOwnElements)
{
    const FakeBrowser browser;
    auto* pBox = MakeBox<UrlTextBox>(300, 60, RTO_SELECTABLE);
    pBox->AddText("see <ut>http://a.cn/t<> now");
    auto* pOther = Add(std::make_unique<UrlTextBox>());
    pOther->Create(300, 60, 0, 0);
    pOther->AddText("<ut>http://a.cn/other<>");
    // "see " fills elements 0 to 3, so this is the third letter of the address. The whole address
    // has to open from an element in the middle of its run.
    const RichTextElement* pInRun = pBox->GetElementAt(6);
    ASSERT_TRUE(pInRun->Has(RTE_URL_TEXT));

    const RichTextElement stray{};
    // The other box's element carries the same bit, so only its owner tells it apart. The box's
    // own element is sent last, and its call shows that the two before it opened nothing.
    for (const void* p : {static_cast<const void*>(pOther->GetFirstElement()),
                          static_cast<const void*>(&stray), static_cast<const void*>(pInRun)})
    {
        pBox->OnEvent(
            MakeEngineEvent(pBox->GetId(), RichText::CMD_RICH_OPEN_TEXT, reinterpret_cast<uintptr_t>(p)));
    }
    ASSERT_TRUE(browser.WaitForCalls(1));
    EXPECT_EQ(browser.GetArgumentLists(), (std::vector<std::vector<std::string>>{{"http://a.cn/t"}}));

    // A press on such text opens it too.
    ClickAndDeliver(*pBox, 4 * 7 + 10, 5);
    ASSERT_TRUE(browser.WaitForCalls(2));
}

} // namespace
} // namespace engine::test
