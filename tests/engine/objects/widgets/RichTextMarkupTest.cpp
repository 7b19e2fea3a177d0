/*
 * Feeds short markup texts to rich text boxes and compares the elements that come out (their text,
 * colour, flags and size, plus links and embedded holders) with tables of expected values. Parse
 * clears one box shared within a test and adds a single text to it; tests whose cases differ in
 * their options create a new box for each case. Results are read straight after AddText, with no
 * repaint or frame in between. The last two tests pass outside text through EscapeRichText first
 * and check that the parser then sees plain characters.
 */
#include "engine/core/DefaultFont.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/widgets/LinkElement.h"
#include "engine/objects/widgets/ObjectHolder.h"
#include "engine/objects/widgets/RichText.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "tests/engine/objects/widgets/RichTextFixture.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace engine::test
{
namespace
{

constexpr u32 DEFAULT_COLOR = RichTextStyle::DEFAULT_COLOR;
// Colours keep red in the lowest byte, so c=255 is red and c=16711680, which is 0xFF0000, is blue.
// The hex digits of a color tag run the other way, red first: color=0080ff becomes 0xFF8000.
constexpr u32 RED = 0x0000FF;
constexpr u32 BLUE = 0xFF0000;
// Leaves out the character kind and the link end bits, so a masked value of 0 means unstyled text
// whatever kind of character the element holds.
constexpr u32 STYLE_BITS = RTE_BOLD | RTE_ITALIC | RTE_UNDERLINE | RTE_LINK;

class RichTextMarkupTest : public RichTextFixture
{
protected:
    // Makes the box on the first call and returns the same one afterwards, ignoring nOptions from
    // then on. A test that needs options must therefore pass them in its first call of Box or
    // Parse, and a test that needs several sets of options must create its own boxes.
    RichText* Box(u32 nOptions = 0)
    {
        if (m_pBox == nullptr)
        {
            m_pBox = MakeBox(300, 100, nOptions);
        }
        return m_pBox;
    }

    // The elements one text makes in a box of its own.
    std::vector<ElementView> Parse(std::string_view text, u32 nOptions = 0)
    {
        // Clearing first makes the returned list belong to this text alone. Faces are not fully
        // reset by it: the first two entries of the face table outlive a Clear.
        RichText* pBox = Box(nOptions);
        pBox->Clear();
        pBox->AddText(text);
        return ViewElements(*pBox);
    }

    // An element stores just the id of its embedded object; the holder is a child of the root
    // object, not of the box, so the search starts there. A null element gives null.
    ObjectHolder* HolderOf(const RichTextElement* e)
    {
        return e != nullptr ? GetRoot().FindChild<ObjectHolder>(e->GetObjectId()) : nullptr;
    }

private:
    // Null until Box is called. The test framework builds a new fixture object for each test, so
    // no box is carried from one test to the next.
    RichText* m_pBox = nullptr;
};

// Joins the texts in element order. A tag that was understood leaves no trace in the result, while
// a tag that stayed text shows up in full, which is how the tables tell the two apart.
std::string Shown(const std::vector<ElementView>& views)
{
    std::string text;
    for (const ElementView& view : views)
    {
        text += view.text;
    }
    return text;
}

TEST_F(RichTextMarkupTest, EscapesShortcutsAndTagsShowAndStyleWhatTheyShould)
{
    struct Case
    {
        const char* text;
        const char* shown;
        // Of the first element.
        u32 color;
        u32 styleBits;
        i32 height;
    };
    // Values of note: size is held between 1 and 1000, so 2000 gives a height of 1000 and both 0
    // and -5 give 1, while s=240 and s=180 leave the height at 14. A colour with two hex digits
    // fills red and leaves the rest 0, so color=ff equals RED. In "a#r" the shortcut is consumed
    // but colours nothing, because it acts on the characters after it and there are none.
    const Case cases[] = {
        {"##", "#", DEFAULT_COLOR, 0, 14},
        {"#<c=255>", "<c=255>", DEFAULT_COLOR, 0, 14},
        {"a#/b", "a/b", DEFAULT_COLOR, 0, 14},
        {"#>", ">", DEFAULT_COLOR, 0, 14},
        {"#12", "#12", DEFAULT_COLOR, 0, 14},
        {"#r你好", "你好", RED, 0, 14},
        {"#R你", "你", RED, 0, 14},
        {"#q", "#q", DEFAULT_COLOR, 0, 14},
        // Shortcuts at a text's end.
        {"ab#", "ab#", DEFAULT_COLOR, 0, 14},
        {"a#r", "a", DEFAULT_COLOR, 0, 14},
        {"a#1", "a#1", DEFAULT_COLOR, 0, 14},
        {"<>a", "a", DEFAULT_COLOR, 0, 14},
        {"<c=255,e=b,s=240>x", "x", RED, RTE_BOLD, 14},
        {"<s=180,c=16711680,e=b>x", "x", BLUE, RTE_BOLD, 14},
        {"<e=u,e=i>x", "x", DEFAULT_COLOR, RTE_UNDERLINE | RTE_ITALIC, 14},
        {"<color=FF0000>x", "x", RED, 0, 14},
        {"<color=ff>x", "x", RED, 0, 14},
        {"<color=zz0000>x", "x", 0, 0, 14},
        {"<color=0080ff>x", "x", 0xFF8000, 0, 14},
        {"<#g>x", "x", 0x00FF00, 0, 14},
        {"<size=2000>x", "x", DEFAULT_COLOR, 0, 1000},
        {"<size=12>字", "字", DEFAULT_COLOR, 0, 12},
        {"<size=0>x", "x", DEFAULT_COLOR, 0, 1},
        {"<size=-5>x", "x", DEFAULT_COLOR, 0, 1},
        {"\r\n", "\n", DEFAULT_COLOR, 0, 14},
        {"<notify>x", "x", DEFAULT_COLOR, 0, 14},
        {"<notify,c=255>x", "x", DEFAULT_COLOR, 0, 14},
        // A key inside another key's value acts too.
        {"<face=Xc=255>x", "x", RED, 0, 14},
        {"<face=be=b>x", "x", DEFAULT_COLOR, RTE_BOLD, 14},
        // Unmatched or unknown tags are text.
        {"a<b", "a<b", DEFAULT_COLOR, 0, 14},
        {"<", "<", DEFAULT_COLOR, 0, 14},
        {"<rgb=115,226,149>x", "<rgb=115,226,149>x", DEFAULT_COLOR, 0, 14},
        {"<abc>x", "<abc>x", DEFAULT_COLOR, 0, 14},
        {"<url_text=abc>", "<url_text=abc>", DEFAULT_COLOR, 0, 14},
        {"<url_load=a,b>", "<url_load=a,b>", DEFAULT_COLOR, 0, 14},
        {"<z=>x", "<z=>x", DEFAULT_COLOR, 0, 14},
        // Escapes mean nothing inside a tag: its first '>' ends it.
        {"<c=25#>5>x", "5>x", 25, 0, 14},
        // A lone lead byte at the end makes nothing.
        {"ab\xC4", "ab", DEFAULT_COLOR, 0, 14},
        {"\xC4", "", DEFAULT_COLOR, 0, 14},
    };
    for (const Case& c : cases)
    {
        const std::vector<ElementView> views = Parse(c.text);
        EXPECT_EQ(Shown(views), c.shown) << c.text;
        // The single lead byte makes no element at all, so there is nothing to index. The
        // comparison of the shown text above has already run for that case.
        if (views.empty())
        {
            continue;
        }
        EXPECT_EQ(views[0].color, c.color) << c.text;
        EXPECT_EQ(views[0].flags & STYLE_BITS, c.styleBits) << c.text;
        EXPECT_EQ(views[0].height, c.height) << c.text;
    }
}

TEST_F(RichTextMarkupTest, CharactersAreSizedByTheFontSizeAndCarryTheirKind)
{
    // The text gives three elements: the double-byte character, the letter, and one newline for
    // the pair "\r\n", whose carriage return makes no element of its own.
    const std::vector<ElementView> views = Parse("<size=12>字a\r\n");
    ASSERT_EQ(views.size(), 3U);
    EXPECT_EQ(views[0].width, 12);
    EXPECT_EQ(views[0].flags & (RTE_SINGLE_BYTE | RTE_DOUBLE_BYTE), RTE_DOUBLE_BYTE);
    // A single-byte character is half as wide as the font size: 12 / 2 = 6, against the full 12 of
    // the double-byte character before it. The height is 12 for both.
    EXPECT_EQ(views[1].width, 6);
    EXPECT_EQ(views[1].height, 12);
    // The newline bit is part of the mask so that the comparison also proves it is absent here;
    // the next line expects it together with the single-byte kind.
    EXPECT_EQ(views[1].flags & (RTE_SINGLE_BYTE | RTE_DOUBLE_BYTE | RTE_NEWLINE), RTE_SINGLE_BYTE);
    EXPECT_EQ(views[2].flags & (RTE_SINGLE_BYTE | RTE_NEWLINE), RTE_SINGLE_BYTE | RTE_NEWLINE);
}

TEST_F(RichTextMarkupTest, StylesLastForTheRestOfOneTextOrUntilAnEmptyTag)
{
    // The empty tag "<>" returns to the default style in the middle of a text, so the second
    // character is no longer bold.
    std::vector<ElementView> views = Parse("<e=b>字<>字");
    ASSERT_EQ(views.size(), 2U);
    EXPECT_EQ(views[0].flags & RTE_BOLD, RTE_BOLD);
    EXPECT_EQ(views[1].flags & RTE_BOLD, 0U);

    RichText* pBox = Box();
    pBox->Clear();
    // AddText is called directly because Parse would clear the box between the two texts. Both
    // elements must stay, so that the second text can be seen to start without the red of the
    // first.
    pBox->AddText("<c=255>a");
    pBox->AddText("b");
    views = ViewElements(*pBox);
    ASSERT_EQ(views.size(), 2U);
    EXPECT_EQ(views[0].color, RED);
    EXPECT_EQ(views[1].color, DEFAULT_COLOR) << "a new text starts in the default style";
}

TEST_F(RichTextMarkupTest, FaceNamesRunToASemicolonOrTheTagsEndAndAreCutWhole)
{
    struct Case
    {
        const char* text;
        std::string face;
        i32 height;
    };
    // The order matters for the checks after the loop: the first case puts its face right behind
    // the default one, at index 1, where Clear keeps it. In the third case the comma does not end
    // the name, so ",size=12" becomes part of it, yet the size key inside still acts and the
    // height is 12.
    const Case cases[] = {
        {"<face=黑体;>x", "黑体", 14},
        {"<face=黑体>x", "黑体", 14},
        {"<face=黑体,size=12>x", "黑体,size=12", 12},
        // 31 bytes fit: fifteen double-byte characters and a half are cut to fifteen.
        {"<face=一二三四五六七八九十一二三四五六>x", "一二三四五六七八九十一二三四五", 14},
        // A text without a face takes the first face.
        {"x", DEFAULT_FONT_FACE, 14},
    };
    for (const Case& c : cases)
    {
        const std::vector<ElementView> views = Parse(c.text);
        ASSERT_EQ(views.size(), 1U) << c.text;
        const RichTextElement* e = Box()->GetFirstElement();
        // Copied into a string so that the characters are compared and not two addresses.
        EXPECT_EQ(std::string(e->pFace), c.face) << c.text;
        EXPECT_EQ(views[0].height, c.height) << c.text;
    }
    Box()->Clear();
    EXPECT_EQ(Box()->GetFaceCount(), 2U) << "Clear keeps the first two faces";
    EXPECT_EQ(std::string(Box()->GetFace(1)), "黑体");
}

TEST_F(RichTextMarkupTest, AFullFaceTableGivesTheFirstFace)
{
    RichText* pBox = Box();
    // The default face holds the first entry, so F0 to F23 bring the table to 25 names and F24
    // would be the 26th. The test needs MAX_FACES to be at most 25; with a larger table the last
    // text would still get its own face and the second check would fail.
    for (int i = 0; i < 25; ++i)
    {
        pBox->AddText("<face=F" + std::to_string(i) + ">x");
    }
    EXPECT_EQ(pBox->GetFaceCount(), RichText::MAX_FACES);
    EXPECT_EQ(std::string(pBox->GetLastElement()->pFace), DEFAULT_FONT_FACE);
}

TEST_F(RichTextMarkupTest, LinkTextsAreBlueUnderlinedAndMarkedAtBothEnds)
{
    // The elements are 0 "a", 1 and 2 the two characters of the link text, 3 "b". The tag's
    // arguments are the address, the shown text and the hover picture; neither the address nor the
    // picture name appears among the elements.
    const std::vector<ElementView> views =
        Parse("<c=255>a<url_text=http://a.cn/x,链接,HoverPic>b", RTO_LINKS);
    ASSERT_EQ(Shown(views), "a链接b");
    EXPECT_EQ(views[1].color, BLUE);
    EXPECT_EQ(views[2].color, BLUE);
    // Both end bits are in the mask, so the first character is also shown not to be the link's
    // end, and the second below not to be its start.
    EXPECT_EQ(views[1].flags & (RTE_LINK | RTE_UNDERLINE | RTE_LINK_START | RTE_LINK_END),
              RTE_LINK | RTE_UNDERLINE | RTE_LINK_START);
    EXPECT_EQ(views[2].flags & (RTE_LINK | RTE_UNDERLINE | RTE_LINK_START | RTE_LINK_END),
              RTE_LINK | RTE_UNDERLINE | RTE_LINK_END);
    EXPECT_EQ(views[3].color, RED) << "the colour before the link comes back";
    EXPECT_EQ(views[3].flags & STYLE_BITS, 0U);

    const RichText& box = *Box();
    ASSERT_EQ(box.GetLinks().size(), 1U);
    // Element 2 is the second character of the link, so the search is shown to work from inside a
    // link and not just from its first element.
    const LinkElement* pLink = box.FindLinkForElement(box.GetElementAt(2));
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink->GetUrl(), "http://a.cn/x");
    EXPECT_EQ(pLink->GetOwnerId(), box.GetId());
    ASSERT_NE(pLink->GetHoverPicture(), nullptr);
    EXPECT_FALSE(pLink->GetHoverPicture()->IsShown());
    EXPECT_EQ(box.FindLinkForElement(box.GetElementAt(0)), nullptr);
}

TEST_F(RichTextMarkupTest, LinkTagsWithoutLinksAnAddressOrAShownTextMakeNoLink)
{
    struct Case
    {
        const char* text;
        u32 options;
        const char* shown;
        u32 firstColor;
        std::size_t links;
        u32 firstLinkBits;
    };
    constexpr u32 BOTH_ENDS = RTE_LINK | RTE_LINK_START | RTE_LINK_END;
    const Case cases[] = {
        {"<url_text=a.htm,字>", RTO_LINKS, "字", BLUE, 1, BOTH_ENDS},
        {"<url=http://a.cn>", RTO_LINKS, "http://a.cn", BLUE, 1, RTE_LINK | RTE_LINK_START},
        {"<url_text=a.htm,字>", 0, "字", DEFAULT_COLOR, 0, 0},
        {"<url_text=,字>", RTO_LINKS, "字", DEFAULT_COLOR, 0, 0},
        {"<url_text=a.htm,,HoverPic>x", RTO_LINKS, "x", DEFAULT_COLOR, 0, 0},
        {"<url_text=a.htm,\xC4>x", RTO_LINKS, "x", DEFAULT_COLOR, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Options are given to Create, and Box would keep those of its first call, so each case
        // gets a box of its own.
        RichText* pBox = Add(std::make_unique<RichText>());
        pBox->Create(300, 50, c.options, 0);
        pBox->AddText(c.text);
        const std::vector<ElementView> views = ViewElements(*pBox);
        EXPECT_EQ(Shown(views), c.shown) << c.text;
        EXPECT_EQ(pBox->GetLinks().size(), c.links) << c.text;
        ASSERT_FALSE(views.empty()) << c.text;
        EXPECT_EQ(views[0].color, c.firstColor) << c.text;
        EXPECT_EQ(views[0].flags & BOTH_ENDS, c.firstLinkBits) << c.text;
    }
}

TEST_F(RichTextMarkupTest, PicturesEmotesAndLinkButtonsBecomeEmbeddedHolders)
{
    struct Case
    {
        const char* text;
        u32 options;
        std::size_t elements;
        i32 width;
        i32 height;
        const char* description;
        // The frame expected of the picture, or -1 where the frame is not looked at, as for the
        // emotes.
        i32 frame;
    };
    // A size takes effect when both numbers are present: "0,40,20" gives 40 x 20, but "0,40" lacks
    // the height and leaves the picture at its own 30 x 30. For a picture the number after the
    // name is the frame, so "Pic3,2" shows frame 2 at 10 x 10. The style tag before a picture
    // makes no element, which keeps the count at 1.
    const Case cases[] = {
        {"<z=Pic30>", 0, 1, 30, 30, "[图片]", 0},
        {"<z=Pic3,2>", 0, 1, 10, 10, "[图片]", 2},
        {"<z=Pic30,0,40,20>", 0, 1, 40, 20, "[图片]", 0},
        {"<z=Pic30,0,40>", 0, 1, 30, 30, "[图片]", 0},
        {"<m=Emote,1,30,30>", 0, 1, 30, 30, "[图片]", -1},
        {"<m=Emote,1>", 0, 1, 16, 16, "[图片]", -1},
        {"<c=255><z=Pic30>", 0, 1, 30, 30, "[图片]", 0},
        {"<url_btn=http://a.cn/b,LinkButton>", RTO_LINKS, 1, 20, 10, "http://a.cn/b", 0},
        {"<url_btn=http://a.cn/b,LinkButton,30,15>", RTO_LINKS, 1, 30, 15, "http://a.cn/b", 0},
    };
    for (const Case& c : cases)
    {
        RichText* pBox = Add(std::make_unique<RichText>());
        pBox->Create(300, 50, c.options, 0);
        pBox->AddText(c.text);
        ASSERT_EQ(static_cast<std::size_t>(pBox->GetElementCount()), c.elements) << c.text;
        const RichTextElement* e = pBox->GetFirstElement();
        EXPECT_TRUE(e->Has(RTE_OBJECT)) << c.text;
        EXPECT_EQ(e->nWidth, c.width) << c.text;
        EXPECT_EQ(e->nHeight, c.height) << c.text;
        ObjectHolder* pHolder = HolderOf(e);
        ASSERT_NE(pHolder, nullptr) << c.text;
        EXPECT_EQ(pHolder->GetDescription(), c.description) << c.text;
        if (c.frame >= 0)
        {
            // The cast is not checked at run time, so a new case whose body is not an
            // ImagePrimitive must set its frame to -1.
            EXPECT_EQ(static_cast<ImagePrimitive*>(pHolder->GetBody())->GetFrame(), c.frame) << c.text;
        }
        // In this table the link option is set for the url_btn cases and no others, so it doubles
        // as the expectation of a button. A picture case with RTO_LINKS would need a field of its
        // own.
        EXPECT_EQ(e->Has(RTE_BUTTON), (c.options & RTO_LINKS) != 0) << c.text;
    }
}

TEST_F(RichTextMarkupTest, MissingPicturesConsumeTheirTagAndLinkKeysWaitForStyleKeys)
{
    // Named before any text is parsed, since the first three cases ask for this resource.
    ExpectMissingResource("Missing");
    struct Case
    {
        const char* text;
        u32 options;
        const char* shown;
        u32 firstColor;
    };
    const Case cases[] = {
        {"<z=Missing>x", 0, "x", DEFAULT_COLOR},
        {"<m=Missing>x", 0, "x", DEFAULT_COLOR},
        {"<url_btn=http://a.cn,Missing>x", RTO_LINKS, "x", DEFAULT_COLOR},
        // Without links a button tag is no tag.
        {"<url_btn=a,LinkButton>", 0, "<url_btn=a,LinkButton>", DEFAULT_COLOR},
        // Once a style key was understood the picture key is never looked at.
        {"<c=255,z=Pic30>x", 0, "x", RED},
    };
    for (const Case& c : cases)
    {
        RichText* pBox = Add(std::make_unique<RichText>());
        pBox->Create(300, 50, c.options, 0);
        pBox->AddText(c.text);
        EXPECT_EQ(ElementText(*pBox), c.shown) << c.text;
        EXPECT_EQ(pBox->GetFirstElement()->nColor, c.firstColor) << c.text;
    }
}

// A box whose load hook answers as told and keeps what it was handed.
class UrlLoadBox : public RichText
{
public:
    // Joins one call into a single string, text first, although the tag names the address first:
    // "url_load=a,b" is recorded as "b|a|0|none". A null pExtra is written as "none", so a missing
    // fourth argument differs from an empty one. The views are copied into the string, so the
    // record does not depend on the parsed text staying alive.
    int UrlLoadHook(std::string_view text, std::string_view address, int nFlag, const char* pExtra) override
    {
        m_calls.push_back(std::string(text) + "|" + std::string(address) + "|" + std::to_string(nFlag) + "|" +
                          (pExtra != nullptr ? pExtra : "none"));
        return m_nAnswer;
    }

    // With 0 the hook refuses the tag, which is then shown as text; the cases that answer 1 see it
    // consumed. It must be set before AddText, because the hook runs during parsing.
    int m_nAnswer = 0;
    std::vector<std::string> m_calls;
};

TEST_F(RichTextMarkupTest, ALoadTagHandedToTheHookIsShownAsTextUnlessTheHookTakesIt)
{
    struct Case
    {
        const char* text;
        u32 options;
        int answer;
        const char* shown;
        std::vector<std::string> calls;
    };
    // The third argument becomes the flag: TRUE arrives as 1, 7 as 7, and a missing one as 0. The
    // colour is red in each case, even where the tag is refused, so there the first red element is
    // the "<" of the tag itself.
    const Case cases[] = {
        // The keys before it keep their effect, yet the refused tag stays text.
        {"<c=255,url_load=a,b>x", RTO_URL_LOAD, 0, "<c=255,url_load=a,b>x", {"b|a|0|none"}},
        {"<c=255,url_load=a,b,TRUE,more>x", RTO_URL_LOAD, 1, "x", {"b|a|1|more"}},
        {"<c=255,url_load=a,b,7>x", RTO_URL_LOAD, 1, "x", {"b|a|7|none"}},
        // No hook: without the option, or with one argument, the other keys decide.
        {"<c=255,url_load=a,b>x", 0, 0, "x", {}},
        {"<c=255,url_load=a>x", RTO_URL_LOAD, 0, "x", {}},
    };
    for (const Case& c : cases)
    {
        auto* pBox = Add(std::make_unique<UrlLoadBox>());
        pBox->m_nAnswer = c.answer;
        pBox->Create(300, 50, c.options, 0);
        pBox->AddText(c.text);
        EXPECT_EQ(ElementText(*pBox), c.shown) << c.text;
        EXPECT_EQ(pBox->GetFirstElement()->nColor, RED) << c.text;
        EXPECT_EQ(pBox->m_calls, c.calls) << c.text;
    }
}

TEST_F(RichTextMarkupTest, TheEscapeHelperKeepsOutsideTextLiteral)
{
    struct Case
    {
        // A std::string and not a C string, because one case holds a NUL in the middle. That case
        // also gives its length of 3, as the constructor would otherwise stop after "a".
        std::string outside;
        std::string escaped;
    };
    // '#', '<' and '>' each get a '#' in front, while '/' passes unchanged, as it means nothing
    // without one. A lead byte is dropped when the byte after it cannot be a trail byte: in
    // "\xC4#" the '#' is kept and doubled.
    const Case cases[] = {
        {"a<c=255>b", "a#<c=255#>b"},
        {"#r", "##r"},
        {"<>", "#<#>"},
        {"名字", "名字"},
        {"a/b", "a/b"},
        // A lead byte without its trail byte would take the producer's next byte.
        {"名\xC4", "名"},
        {"\xC4<c=255>", "#<c=255#>"},
        {"\xC4#", "##"},
        {std::string("a\0b", 3), "ab"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(EscapeRichText(c.outside), c.escaped) << c.outside;
    }
    // Inside a producer's format the nickname stays one name in the producer's style.
    const std::vector<ElementView> views =
        Parse("<e=b>" + EscapeRichText("\xC4<c=255>x\xC4") + "<>y", RTO_LINKS);
    // The nickname's tag is shown letter by letter and the unpaired lead bytes on both sides of it
    // are gone, with the producer's "y" following directly.
    EXPECT_EQ(Shown(views), "<c=255>xy");
    EXPECT_EQ(views.back().flags & RTE_BOLD, 0U) << "the producer's '<>' still ends the bold name";
    EXPECT_EQ(views[0].color, DEFAULT_COLOR);
}

// What the parser must show of escaped outside bytes: every byte but a NUL, a carriage return and
// a lead byte without a trail byte.
std::string ShownCharacters(const std::string& bytes)
{
    // Works on the raw bytes without calling the escape helper, so it is an independent
    // expectation. A byte above 0x80 is a lead byte, and the next byte completes it when it is
    // 0x40 or more and neither 0x7F nor 0xFF. C4 E3 is kept as a pair; in C4 3C the C4 is dropped
    // and the 3C is then judged on its own as '<'.
    std::string shown;
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        // Plain char may be signed, in which case 0xC4 would be negative and never pass as a lead
        // byte.
        const auto nByte = static_cast<unsigned char>(bytes[i]);
        if (nByte > 0x80)
        {
            const bool bTrail = i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) >= 0x40 &&
                                static_cast<unsigned char>(bytes[i + 1]) != 0x7F &&
                                static_cast<unsigned char>(bytes[i + 1]) != 0xFF;
            if (bTrail)
            {
                shown += bytes.substr(i, 2);
                // Steps over the trail byte, which could otherwise be taken for a lead byte or a
                // character itself.
                ++i;
            }
            continue;
        }
        if (nByte != 0 && nByte != '\r')
        {
            shown += bytes[i];
        }
    }
    return shown;
}

TEST_F(RichTextMarkupTest, RandomBytesOnceEscapedGiveOnlyTheirCharacters)
{
    // The fixed seed makes the sequence repeat from run to run, so a round number printed by a
    // failure can be found again.
    std::mt19937 random(20260512);
    std::uniform_int_distribution<int> length(0, 60);
    // Markup bytes are made frequent, so that tags, escapes and shortcuts are tried often.
    const std::string alphabet = "<>#/=,;czmeurlbis_tx0123456789 \r\n";
    std::uniform_int_distribution<int> pick(0, 511);
    // Links and load tags are both switched on, so that a tag which slipped through the escaping
    // would have an effect the checks below can see.
    RichText* pBox = Box(RTO_LINKS | RTO_URL_LOAD);
    for (int nRound = 0; nRound < 400; ++nRound)
    {
        std::string bytes;
        // The length is drawn once, before the loop, and may be 0; an empty text must then give no
        // elements.
        for (int i = length(random); i > 0; --i)
        {
            const int n = pick(random);
            // Values below 256 are used as raw bytes, the other half pick from the alphabet: 300 %
            // 33 = 3, for example, gives '/'.
            bytes += n < 256 ? static_cast<char>(n) : alphabet[static_cast<std::size_t>(n) % alphabet.size()];
        }
        pBox->Clear();
        pBox->AddText(EscapeRichText(bytes));
        EXPECT_EQ(ElementText(*pBox), ShownCharacters(bytes)) << nRound;
        for (const ElementView& view : ViewElements(*pBox))
        {
            // An embedded object or a style would mean that some of the bytes were still read as
            // markup.
            EXPECT_NE(view.flags & (RTE_SINGLE_BYTE | RTE_DOUBLE_BYTE), 0U) << nRound;
            EXPECT_EQ(view.flags & STYLE_BITS, 0U) << nRound;
            EXPECT_EQ(view.color, DEFAULT_COLOR) << nRound;
            EXPECT_EQ(view.height, 14) << nRound;
        }
        EXPECT_TRUE(pBox->GetLinks().empty()) << nRound;
    }
}

} // namespace
} // namespace engine::test
