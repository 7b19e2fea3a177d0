/*
 * Shows the look-card, exit and input request boxes on the test stage and checks their size, their
 * drawn text and the events they answer with. The Show helpers build a box with the events m_ok
 * and m_cancel, then Place puts it mid-screen and runs one pass. A test then sends the box a
 * command, calls OnOk or lets time run, and reads the answer from the recorder. Colours of drawn
 * text are judged by counting ink over chosen rows of the text block, as the heading lies above
 * the rest.
 */
#include "engine/core/DefaultFont.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/RichEdit.h"
#include "frame_ui/controls/ExitRequestBox.h"
#include "frame_ui/controls/InputMessageBox.h"
#include "frame_ui/controls/LookCardRequestBox.h"
#include "frame_ui/controls/NoticeBoxParts.h"
#include "frame_ui/controls/SystemInfoBox.h"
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

using engine::test::CountInk;
using engine::test::Ink;

// The codes the caller hears. They differ from the box's own CMD_INFOBOX commands, so a recorded
// code proves that the box turned its command into the caller's event.
constexpr u32 CODE_OK = 7101;
constexpr u32 CODE_CANCEL = 7102;
// The font size of the notice text in pixels; the expected sizes below are multiples of it.
constexpr i32 F = 14;
constexpr const char* FIGURE = "qvf微笑";

// Counts its ticks instead of deciding.
class TickCountingExitBox : public CExitRequestBox
{
public:
    // The base is not called, so this box never answers by itself and its ticks can run to their
    // full number.
    void OnCountdown() override { ++nTicks; }

    int nTicks = 0;
};

class RequestBoxesTest : public StageFixture
{
protected:
    // Hands back the box in its own type, so the helpers can return it directly. It runs after the
    // box's own Show with the texts, which has to build the content first.
    template <class Box>
    Box* Place(Box* pBox)
    {
        pBox->MoveTo(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
        pBox->Show();
        pBox->Invalidate();
        Pass();
        return pBox;
    }

    CLookCardRequestBox* ShowLookCard(std::string_view name)
    {
        auto* pBox = AddScreen(std::make_unique<CLookCardRequestBox>());
        pBox->Show(name, FIGURE, &m_ok, &m_cancel);
        return Place(pBox);
    }

    CExitRequestBox* ShowExit(std::string_view name, std::string_view reason, i32 nSeconds)
    {
        auto* pBox = AddScreen(std::make_unique<CExitRequestBox>());
        pBox->Show(name, reason, FIGURE, &m_ok, &m_cancel, nSeconds);
        return Place(pBox);
    }

    // The OK event is a parameter, unlike the cancel event, so that a test can pass one that
    // reaches nobody.
    CInputMessageBox* ShowInput(const engine::EngineEvent* pOk)
    {
        auto* pBox = AddScreen(std::make_unique<CInputMessageBox>());
        pBox->Show("请输入强退的理由", pOk, &m_cancel, 3);
        return Place(pBox);
    }

    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
        // The helpers pass these by address, so they are members filled before a test builds its
        // first box.
        m_ok = EventToRecorder(CODE_OK);
        m_cancel = EventToRecorder(CODE_CANCEL);
    }

    engine::EngineEvent m_ok;
    engine::EngineEvent m_cancel;
};

// Twenty bytes give (20 + 10) / 2 = 15 characters. Fifteen give 25 / 2 = 12 after rounding down,
// which is just the minimum that the short name falls back to.
TEST_F(RequestBoxesTest, NoticeTextBlocksAreSizedByTheNameLength)
{
    struct Case
    {
        std::string name;
        i32 nWidth;
    };
    // max(12, (bytes + 10) / 2) characters.
    for (const Case& c :
         {Case{"张三", 12 * F}, Case{std::string(20, 'n'), 15 * F}, Case{std::string(15, 'n'), 12 * F}})
    {
        SCOPED_TRACE(c.name);
        CLookCardRequestBox* pLook = ShowLookCard(c.name);
        EXPECT_EQ(pLook->GetTextWidth(), c.nWidth);
        EXPECT_EQ(pLook->GetTextHeight(), 2 * F);
        EXPECT_EQ(pLook->GetTextBlock()->GetCanvasWidth(), c.nWidth);
        CExitRequestBox* pExit = ShowExit(c.name, "有事", 0);
        EXPECT_EQ(pExit->GetTextWidth(), c.nWidth);
        // The heading takes two rows as in the look-card box; the exit box adds one more for the
        // reason.
        EXPECT_EQ(pExit->GetTextHeight(), F + 2 * F);
    }
}

TEST_F(RequestBoxesTest, TheLookCardBoxHasAgreeAndRefuseButtonsTheFigureAndNoCloseOrCountdown)
{
    CLookCardRequestBox* pBox = ShowLookCard("张三");
    EXPECT_EQ(pBox->GetStyle(), 0x15u);
    EXPECT_EQ(pBox->GetTemplateName(), "系统通知框模板");
    EXPECT_EQ(pBox->GetTitle(), "");
    EXPECT_EQ(pBox->GetCloseButton(), nullptr);
    // A key of 0 stands for no running countdown; the exit box below has another value.
    EXPECT_EQ(pBox->GetCountdownKey(), 0u);
    ASSERT_NE(pBox->GetOkButton(), nullptr);
    ASSERT_NE(pBox->GetCancelButton(), nullptr);
    EXPECT_EQ(pBox->GetOkButton()->GetWidth(), pBox->FindResource("同意", 0).width);
    const engine::ImagePrimitive* pFigure = pBox->GetEmote();
    ASSERT_NE(pFigure, nullptr);
    EXPECT_EQ(pFigure->GetChildCount(), 1u) << "the figure stands on its background";

    // The captioned notice buttons send the box's own commands.
    EXPECT_EQ(pBox->CreateAcceptButton()->GetClickEvent().nCode, CSystemInfoBox::CMD_INFOBOX_OK);
    EXPECT_EQ(pBox->CreateRefuseButton()->GetClickEvent().nCode, CSystemInfoBox::CMD_INFOBOX_CANCEL);
    EXPECT_NE(pBox->CreateRefuseButton()->GetCaption(), nullptr);

    // The command goes in as a button would send it, and the caller's cancel event must come out,
    // once.
    pBox->OnEvent(engine::MakeEngineEvent(pBox->GetId(), CSystemInfoBox::CMD_INFOBOX_CANCEL));
    EXPECT_EQ(GetRecorder().Codes(), std::vector<u32>{CODE_CANCEL});
}

TEST_F(RequestBoxesTest, ANicknameHoldingMarkupShowsAsTextInTheBoxsColours)
{
    // Were the tag applied, the name would be drawn blue.
    CLookCardRequestBox* pBox = ShowLookCard("<rgb=0,0,255>蓝");
    // Only the top F + 4 rows are counted, which hold the heading with the name.
    const Ink ink = CountInk(*pBox->GetTextBlock(), 0, F + 4);
    EXPECT_GT(ink.nRed, 0) << "the name in the notice's red";
    EXPECT_EQ(ink.nBlue, 0);
    EXPECT_GT(ink.nDark, 0) << "the rest of the heading in black";

    // Colours keep red in the low byte, so 16711680, or 0xFF0000, is blue. Any blue ink would mean
    // that the tag in the name was applied.
    CExitRequestBox* pExit = ShowExit("<c=16711680>x<size=40>", "", 0);
    EXPECT_EQ(CountInk(*pExit->GetTextBlock(), 0, F + 4).nBlue, 0);
}

TEST_F(RequestBoxesTest, ANameInTheHeadingShowsExactlyAsItIsWritten)
{
    struct Case
    {
        std::string name;
        std::string heading;
    };
    // A '<' in the name is followed by '<//>' so that it no longer opens a tag; the '>' stays as
    // it is. The lone lead byte and the zero byte are dropped, and the string with the zero needs
    // its length of 5 because a plain literal would end there. An empty name leaves both colour
    // tags around nothing.
    const std::vector<Case> cases = {
        {"<rgb=255,0,0>", "<c=255><<//>rgb=255,0,0><c=0> 请求看牌!"},
        {"张三", "<c=255>张三<c=0> 请求看牌!"},
        {"a\xB0", "<c=255>a<c=0> 请求看牌!"}, // a lone lead byte would swallow the next tag's '<'
        {std::string("ab\0<c", 5), "<c=255>ab<<//>c<c=0> 请求看牌!"},
        {"", "<c=255><c=0> 请求看牌!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNoticeHeading(c.name, " 请求看牌!"), c.heading) << c.name;

    // In the box the name is drawn in the notice's red with every character it holds: as much
    // red ink as the same characters drawn plainly in that font.
    const std::string name = "<b>#1<>";
    CLookCardRequestBox* pBox = ShowLookCard(name);
    engine::TextPrimitive* pPlain =
        GetStage().CreateText(300, F + 4, engine::TextPrimitive::TRANSPARENT_COLOR);
    ASSERT_NE(pPlain, nullptr);
    // Size, weight and face must equal those of the notice, or the two ink counts could not be
    // compared.
    pPlain->SetFont(F, CSystemInfoBox::BOLD_WEIGHT, engine::DEFAULT_FONT_FACE);
    pPlain->SetPenColor(255, 1.0);
    pPlain->DrawText(0, 0, name, engine::TextPrimitive::Markup::Plain);
    const Ink plain = CountInk(*pPlain);
    ASSERT_GT(plain.nRed, 0);
    // The rest of the heading is black and adds no red, so a lost or added character of the name
    // would change this count.
    EXPECT_EQ(CountInk(*pBox->GetTextBlock(), 0, F + 4).nRed, plain.nRed);
}

TEST_F(RequestBoxesTest, TheExitReasonIsPlainTextInBlack)
{
    EXPECT_EQ(ShowExit("张三", "<size=60>急", 0)->GetTextHeight(), 2 * F + F) << "a size tag changes nothing";
    CExitRequestBox* pBox = ShowExit("张三", "<rgb=255,0,0>有急事", 0);
    const engine::TextPrimitive* pText = pBox->GetTextBlock();
    // Counting starts below the heading's two rows, because the name there is red by design and
    // would hide a coloured reason.
    const Ink reason = CountInk(*pText, 2 * F, pText->GetCanvasHeight());
    EXPECT_GT(reason.nDark, 0);
    EXPECT_EQ(reason.nRed, 0);
}

TEST_F(RequestBoxesTest, TheExitBoxCountsDownWithoutATextAndRefusesAtTheEnd)
{
    CExitRequestBox* pLong = ShowExit("张三", "有事", 30);
    EXPECT_NE(pLong->GetCountdownKey(), 0u);
    EXPECT_EQ(pLong->GetCountdownText(), nullptr);
    EXPECT_EQ(pLong->GetCloseButton(), nullptr);
    EXPECT_EQ(pLong->GetCountdown(), 30);
    // Answered and cleared here, so that what the recorder holds below comes from the boxes that
    // follow.
    pLong->OnOk();
    GetRecorder().sent.clear();

    CExitRequestBox* pBox = ShowExit("张三", "有事", 2);
    const u32 nStart = Now();
    // A box of 2 seconds reaches 0 after two ticks and refuses only on the third, at 3000 ms. One
    // pass before that nothing has been sent; one pass after it the cancel event is there.
    RunUntil(nStart + 3000 - PASS_MS);
    EXPECT_TRUE(GetRecorder().sent.empty());
    EXPECT_EQ(pBox->GetCountdown(), 0);
    RunUntil(nStart + 3000 + PASS_MS);
    EXPECT_EQ(GetRecorder().Codes(), std::vector<u32>{CODE_CANCEL});

    GetRecorder().sent.clear();
    ShowExit("张三", "有事", 0);
    RunUntil(Now() + 5000);
    EXPECT_TRUE(GetRecorder().sent.empty()) << "no countdown, no answer";

    // A countdown of 30 seconds repeats its tick 33 times.
    auto* pCounting = AddScreen(std::make_unique<TickCountingExitBox>());
    // Built by hand, because ShowExit makes the plain box, which would refuse instead of counting
    // on.
    pCounting->Show("张三", "有事", FIGURE, &m_ok, &m_cancel, 30);
    Place(pCounting);
    for (u32 nTime = Now() + 500; nTime <= Now() + 40000; nTime += 500)
        UpdateAt(nTime);
    EXPECT_EQ(pCounting->nTicks, 33);
}

TEST_F(RequestBoxesTest, TheInputBoxHasAnEditUnderItsText)
{
    CInputMessageBox* pBox = ShowInput(&m_ok);
    EXPECT_EQ(pBox->GetStyle(), 0x5u);
    EXPECT_EQ(pBox->GetTextWidth(), 17 * F);
    // The text block keeps room for the edit at its bottom: 4 * 14 = 56 for the text and 3 * 14 +
    // 6 = 48 for the edit make 104. That is why the bottom edges of both meet below.
    EXPECT_EQ(pBox->GetTextHeight(), 4 * F + 3 * F + 6);
    const engine::RichEdit* pEdit = pBox->GetEdit();
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->GetWidth(), 17 * F + 6);
    EXPECT_EQ(pEdit->GetHeight(), 3 * F + 6);
    EXPECT_DOUBLE_EQ(pEdit->GetX(), pBox->GetTextBlock()->GetX());
    EXPECT_DOUBLE_EQ(pEdit->GetBottom(), pBox->GetTextBlock()->GetBottom());
    EXPECT_NE(pBox->GetCancelButton(), nullptr);
    EXPECT_EQ(GetInputState().focusId, pEdit->GetId()) << "the player types at once";
    pBox->SetMaxLength(20);
    EXPECT_EQ(pBox->GetEdit()->GetMaxLength(), 20);
}

TEST_F(RequestBoxesTest, TheInputBoxSendsACopyOfTheTextThatNothingLeaks)
{
    engine::ObjectModule& objects = GetObjects();
    // Tells the recorder that this code carries a block of text, which it reads and frees; it must
    // be set before the event arrives.
    GetRecorder().blockCodes = {CODE_OK};

    CInputMessageBox* pBox = ShowInput(&m_ok);
    pBox->GetEdit()->AddText("家里有事");
    const std::size_t nBlocks = objects.GetEventBlockCount();
    pBox->OnEvent(engine::MakeEngineEvent(pBox->GetId(), CSystemInfoBox::CMD_INFOBOX_OK));
    // A second OK must not send the answer again, so one event is expected for both.
    pBox->OnEvent(engine::MakeEngineEvent(pBox->GetId(), CSystemInfoBox::CMD_INFOBOX_OK));
    ASSERT_EQ(GetRecorder().sent.size(), 1u);
    EXPECT_EQ(GetRecorder().sent[0].blockText, "家里有事");
    EXPECT_TRUE(GetRecorder().sent[0].bFreed) << "the copy is the receiver's block";
    // Back at the count from before the answer: the box made a block and nothing of it is left.
    EXPECT_EQ(objects.GetEventBlockCount(), nBlocks);

    struct Case
    {
        const char* pWhat;
        engine::EngineEvent ok;
    };
    engine::EngineObject* pGone = AddScreen(std::make_unique<engine::EngineObject>());
    // The id is read before the removal, since the pointer may not be used afterwards. It then
    // names no object, which gives the case of a vanished receiver.
    const u32 nGone = pGone->GetId();
    GetRoot().RemoveObject(pGone, engine::EngineObject::Removal::Now);
    for (const Case& c : {Case{"no event", {}}, Case{"no target", engine::MakeEngineEvent(0, CODE_OK)},
                          Case{"receiver gone", engine::MakeEngineEvent(nGone, CODE_OK)}})
    {
        CInputMessageBox* pQuiet = ShowInput(&c.ok);
        pQuiet->GetEdit()->AddText("abc");
        const std::size_t nBefore = objects.GetEventBlockCount();
        pQuiet->OnOk();
        // With nobody to take the block over, the count must not grow, whichever way the event
        // fails to arrive.
        EXPECT_EQ(objects.GetEventBlockCount(), nBefore) << c.pWhat;
    }
    EXPECT_EQ(GetRecorder().sent.size(), 1u);
}

} // namespace
} // namespace frame::test
