#include "frame_ui/chat/ChatText.h"

#include "engine/core/DefaultFont.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/LinkElement.h"
#include "engine/objects/widgets/ObjectHolder.h"
#include "frame_ui/controls/ScreenshotWriter.h"
#include "host/Files.h"
#include "host/Paths.h"
#include "tests/support/FakeBrowser.h"
#include "tests/support/stage/StageFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace frame::test
{
namespace
{

// One element as the tests compare it: the character, or "[#code]" for an embedded emote.
struct Shown
{
    std::string text;
    u32 nFlags = 0;
    u32 nColor = 0;
    i32 nSize = 0;
};

class ChatTextTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
        m_pText = AddScreen(std::make_unique<CChatText>());
        m_pText->Create(300, 200, 0x40F, 0x200);
        m_pText->SetMaxFontSize(30);
        m_pText->SetDefaultFontSize(12);
        m_pText->MoveTo(200, 150);
        m_pText->Show();
    }

    // The elements the markup makes, from an empty text and the chat's reset style.
    std::vector<Shown> Elements(std::string_view markup)
    {
        m_pText->Clear();
        m_pText->ResetStyle();
        m_pText->AddText(markup);
        std::vector<Shown> shown;
        for (const engine::RichTextElement* e = m_pText->GetFirstElement(); e != nullptr; e = e->pNext)
        {
            std::string text;
            if (e->Has(engine::RTE_OBJECT))
            {
                const auto* pHolder = GetRoot().FindChild<const engine::ObjectHolder>(e->GetObjectId());
                text = "[" + (pHolder != nullptr ? pHolder->GetDescription() : std::string("?")) + "]";
            }
            else
            {
                text.assign(reinterpret_cast<const char*>(e->content), e->GetByteCount());
            }
            shown.push_back({text, e->nFlags, e->nColor, e->nHeight});
        }
        return shown;
    }

    static std::string Joined(const std::vector<Shown>& shown)
    {
        std::string text;
        for (const Shown& s : shown)
            text += s.text;
        return text;
    }

    // The target of the one link the text holds; empty without exactly one.
    std::string OnlyLinkTarget() const
    {
        if (m_pText->GetLinks().size() != 1)
            return {};
        const auto* pLink = const_cast<ChatTextTest*>(this)->GetRoot().FindChild<const engine::LinkElement>(
            m_pText->GetLinks().begin()->second);
        return pLink != nullptr ? pLink->GetUrl() : std::string();
    }

    CChatText* m_pText = nullptr;
};

TEST_F(ChatTextTest, EmoteCodesBecomePicturesAndEverythingElseStaysText)
{
    ExpectMissingResource("qvf无名");
    struct Case
    {
        std::string markup;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"a#微笑b", "a[#微笑]b"},
        {"#无名x", "#无名x"}, // no such picture
        {"#12ab", "#12ab"},   // two digits
        {"##微笑", "#微笑"},  // an escaped hash
        {"#<#>#/", "<>/"},
        {"#qx", "#qx"},               // not a colour letter
        {"#微", "#微"},               // too short for a code
        {"<m=kv蓝钻>x", "[[图片]]x"}, // the base's emote key still works without a '#'
    };
    for (const Case& c : cases)
        EXPECT_EQ(Joined(Elements(c.markup)), c.shown) << c.markup;
    // A tag holding '#' only ever reaches the emote codes: here "qvf=#打", which is missing, so
    // the tag is text and its '#' code an emote.
    ExpectMissingResource("qvf=#打");
    EXPECT_EQ(Joined(Elements("<m=#打牌>")), "<m=[#打牌]>");
}

TEST_F(ChatTextTest, ColourLettersSizesInTwipsAndTheBoldStep)
{
    const std::vector<Shown> red = Elements("#rX");
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0].nColor, 0x0000FFu);

    struct Case
    {
        std::string markup;
        std::vector<i32> sizes;
    };
    const std::vector<Case> cases = {
        {"A", {12}},
        {"<s=180>A", {12}},
        {"<s=240>A", {16}},
        {"<s=100>A", {6}},
        {"<s=900>A", {30}},         // the maximum
        {"<s=180,size=20>A", {20}}, // size= wins
        {"<e=b>A<c=1>B#rC", {13, 14, 15}},
        {"<c=255,e=b,s=240>A", {17}}, // the privileged style: 16 and the step
        {"<e=b>A<>B", {13, 12}},
    };
    for (const Case& c : cases)
    {
        std::vector<i32> sizes;
        for (const Shown& s : Elements(c.markup))
            sizes.push_back(s.nSize);
        EXPECT_EQ(sizes, c.sizes) << c.markup;
    }
    // The bold step stops at the maximum.
    m_pText->SetMaxFontSize(13);
    EXPECT_EQ(Elements("<e=b>A<c=1>B")[1].nSize, 13);
}

TEST_F(ChatTextTest, ASelfLinkRunsToTheNextEndTagAndLinksToItsOwnText)
{
    struct Case
    {
        std::string markup;
        std::string shown;
        std::string target; // empty: no link
    };
    const std::vector<Case> cases = {
        {"<e=l>abc<>def", "abcdef", "abc"},
        {"<url=l>http://a.cn/<>x", "http://a.cn/x", "http://a.cn/"},
        {"<e=l>abc", "abc", ""},     // no end tag: swallowed, text plain
        {"<e=l><>x", "x", ""},       // empty link text
        {"<e=l>a>b<>c", "a>bc", ""}, // a '>' before the end tag
        {"<e=l>a<b><>", "a<b>", ""}, // a tag before the end tag
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Joined(Elements(c.markup)), c.shown) << c.markup;
        EXPECT_EQ(OnlyLinkTarget(), c.target) << c.markup;
    }
    // The link's characters are blue, underlined and marked; the style of the tag stays after it.
    const std::vector<Shown> shown = Elements("<c=255,e=l>ab<>cd");
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].nColor, CChatText::LINK_COLOR);
    EXPECT_EQ(shown[0].nFlags & 0x2420u, 0x2420u);
    EXPECT_EQ(shown[1].nFlags & 0x2820u, 0x2820u);
    EXPECT_EQ(shown[2].nColor, 255u);
    EXPECT_EQ(shown[2].nFlags & 0x2020u, 0u);

    // Beside "e=l" a "url=" still makes its own link after the self link; "url=l" makes none.
    EXPECT_EQ(Joined(Elements("<e=l,url=http://b.cn/>abc<>d")), "abchttp://b.cn/d");
    EXPECT_EQ(m_pText->GetLinks().size(), 2u);

    // Without links the key is read and nothing more: the end tag restores the style.
    m_pText->EnableLinks(engine::Toggle::Off);
    EXPECT_EQ(Joined(Elements("<e=l>abc<>d")), "abcd");
    EXPECT_TRUE(m_pText->GetLinks().empty());
}

TEST_F(ChatTextTest, ResettingTheStyleGivesBlackSongTwelveUnstyled)
{
    m_pText->AddText("<e=b><e=u><size=20><face=黑体>x");
    m_pText->ResetStyle();
    EXPECT_EQ(m_pText->GetStyle().font.nSize, 12);
    EXPECT_EQ(m_pText->GetStyle().font.GetFaceName(), engine::DEFAULT_FONT_FACE);
    EXPECT_EQ(
        m_pText->GetStyle().nStyleBits & (engine::RTE_BOLD | engine::RTE_UNDERLINE | engine::RTE_ITALIC), 0u);
}

TEST_F(ChatTextTest, OnlyTheScreenshotFolderAndWebAddressesOpen)
{
    const FakeBrowser browser;
    for (const char* pTarget :
         {"C:\\x.exe", "/bin/sh", "file:///etc/passwd", "temp\\..\\..\\bin", "javascript:x", "#r", ""})
        m_pText->OpenUrl(pTarget);
    m_pText->OpenUrl(SCREENSHOT_FOLDER);
    ASSERT_TRUE(browser.WaitForCalls(1));
    m_pText->OpenUrl("http://example.cn/page");
    ASSERT_TRUE(browser.WaitForCalls(2));
    const std::vector<std::vector<std::string>> calls = browser.GetArgumentLists();
    ASSERT_EQ(calls.size(), 2u);
    std::vector<std::string> first;
    for (const auto& args : calls)
        first.push_back(args.empty() ? std::string() : args[0]);
    const std::string folder = host::ToHostPath(SCREENSHOT_FOLDER);
    EXPECT_TRUE(std::find(first.begin(), first.end(), folder) != first.end()) << folder;
    EXPECT_TRUE(std::find_if(first.begin(), first.end(),
                             [](const std::string& a)
                             { return a.starts_with("http://example.cn/page"); }) != first.end());
}

TEST_F(ChatTextTest, AWidePictureIsDrawnInThreeSlices)
{
    // A 20 x 4 picture whose column c has the red value 10 c + 5.
    engine::TextPrimitive* pSource = GetRoot().CreateText(20, 4, 0x000000);
    for (i32 x = 0; x < 20; ++x)
        for (i32 y = 0; y < 4; ++y)
            pSource->SetPixel(x, y, static_cast<u32>(10 * x + 5));
    const engine::ResourceRecord record = pSource->GetPictureRecord();
    ASSERT_EQ(record.width, 20);
    engine::TextPrimitive* pBack = m_pText->GetBackgroundCanvas();
    ASSERT_NE(pBack, nullptr);

    // A picture drawn over the opaque canvas comes out as (s x 255) >> 8: one less.
    const auto red = [pBack](i32 x) { return (pBack->GetPixelColor(x, 1) & 0xFF) + 1; };
    m_pText->DrawBar(record, 0, 0, 100, 4);
    // Caps of 10 columns at their own width, the middle columns 10 and 11 over 80 pixels.
    EXPECT_EQ(red(0), 5u);
    EXPECT_EQ(red(9), 95u);
    EXPECT_EQ(red(99), 195u);
    EXPECT_EQ(red(90), 105u);
    for (i32 x : {10, 40, 89})
        EXPECT_TRUE(red(x) == 105u || red(x) == 115u) << x << ": " << red(x);
    // As wide as the picture or narrower: drawn once.
    m_pText->DrawBar(record, 0, 0, 20, 4);
    EXPECT_EQ(red(15), 155u);
    m_pText->DrawBar(record, 0, 0, 10, 4);
    EXPECT_TRUE(red(5) == 105u || red(5) == 115u) << red(5); // 20 columns squeezed into 10
}

TEST_F(ChatTextTest, LosingTheFocusDropsTheSelection)
{
    m_pText->AddText("abcdef\r\n");
    m_pText->SelectAll();
    ASSERT_TRUE(m_pText->HasSelection());
    m_pText->OnFocusLost();
    EXPECT_FALSE(m_pText->HasSelection());
    EXPECT_FALSE(m_pText->GetSelectionOverlay() != nullptr && m_pText->GetSelectionOverlay()->IsShown());
}

TEST_F(ChatTextTest, TheScrollBarStandsFivePixelsFurtherOut)
{
    std::string lines;
    for (int i = 0; i < 40; ++i)
        lines += "line\r\n";
    m_pText->AddText(lines);
    m_pText->SetViewSize(288, 193);
    ASSERT_TRUE(m_pText->IsVerticalBarShown());
    engine::ScrollBar* pBar = m_pText->GetVerticalScrollBar();
    const engine::TextPrimitive* pCanvas = m_pText->GetTextCanvas();
    EXPECT_EQ(pBar->GetLeft(), pCanvas->GetRight() + CChatText::SCROLL_BAR_SHIFT);
    m_pText->SetViewSize(288, 193);
    EXPECT_EQ(pBar->GetLeft(), pCanvas->GetRight() + CChatText::SCROLL_BAR_SHIFT);
}

} // namespace
} // namespace frame::test
