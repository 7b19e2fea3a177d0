/*
 * Checks the ready-made boxes that hang under the root object: the message box, the details box,
 * the board and the note, and also an event sent to a target named by a root property. Each test
 * gets a fresh OwnerRecorder that collects the answers; it has to exist before the OK and Cancel
 * events are made, because they carry its id. PassFor moves engine time on, so fades, countdowns,
 * hide delays and refreshes are looked at just before and after they fall due.
 */
#include "engine/objects/widgets/SystemBoxes.h"

#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/EngineMessageBox.h"
#include "engine/objects/widgets/SystemBoard.h"
#include "engine/objects/widgets/TextButton.h"
#include "tests/engine/objects/widgets/WidgetFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace engine::test
{
namespace
{

constexpr u32 CMD_OK = 80000001;
constexpr u32 CMD_CANCEL = 80000002;

class SystemBoxesTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_pOwner = Add(std::make_unique<OwnerRecorder>());
        m_ok = MakeEngineEvent(m_pOwner->GetId(), CMD_OK);
        m_cancel = MakeEngineEvent(m_pOwner->GetId(), CMD_CANCEL);
    }

    // Stops at the first pass that reaches the end time, so it can overrun by part of a pass. The
    // tests leave a margin for this, such as 3200 ms for a delay of 3 seconds.
    void PassFor(u32 nMilliseconds)
    {
        const u32 nEnd = Now() + nMilliseconds;
        while (Now() < nEnd)
            Pass();
    }

    // The height ShowSystemMessage gives its lines at a width, measured with the box's own font.
    static i32 HeightAt(TextPrimitive& panel, const std::vector<std::string>& lines, i32 w)
    {
        // The 70 pixels are added once, however many lines there are. Each line is measured at the
        // width because a narrower one wraps it into more rows.
        i32 h = 70;
        for (const std::string& line : lines)
            h += panel.MeasureTextHeight(line, w);
        return h;
    }

    OwnerRecorder* m_pOwner = nullptr;
    EngineEvent m_ok;
    EngineEvent m_cancel;
};

TEST_F(SystemBoxesTest, MessageTextsSplitAtLineFeedsIntoLinesOfAnyLength)
{
    const std::string longLine(5000, 'x');
    struct Case
    {
        std::string text;
        std::vector<std::string> lines;
    };
    // Empty lines are dropped wherever they stand, so a lone line feed gives no lines at all. A
    // lead byte at the very end is kept although no second byte follows it.
    const Case cases[] = {
        {"one", {"one"}},
        {"a\n\nb\n", {"a", "b"}},
        {"\n", {}},
        {longLine + "\nend", {longLine, "end"}},
        {"ends in a lead byte \xB1", {"ends in a lead byte \xB1"}},
    };
    // A failure names the length, not the text, which may be 5000 characters long.
    for (const Case& c : cases)
        EXPECT_EQ(SplitMessageLines(c.text), c.lines) << c.text.size();
}

TEST_F(SystemBoxesTest, TheMessageBoxWidensWhileItIsTallerThanWide)
{
    std::string thirty;
    for (int i = 0; i < 30; ++i)
        thirty += "line " + std::to_string(i) + "\n";
    // The second text grows tall by its number of lines, the third by wrapping a single line.
    const std::string texts[] = {"A one-line message", thirty, std::string(5000, 'x')};
    for (const std::string& text : texts)
    {
        EngineMessageBox* pBox = ShowSystemMessage(GetRoot(), text, &m_ok, nullptr, 0);
        ASSERT_NE(pBox, nullptr);
        TextPrimitive* pPanel = pBox->GetPanel();
        const std::vector<std::string> lines = SplitMessageLines(text);
        const i32 w = pPanel->GetCanvasWidth();
        const i32 h = pPanel->GetCanvasHeight();
        EXPECT_EQ(h, HeightAt(*pPanel, lines, w)) << text.size();
        EXPECT_EQ(w % 50, 0);
        // The width goes up from 200 in steps of 50 until it is at least the height. At the limit
        // of 500 the box may stay taller than wide.
        EXPECT_TRUE(w >= h || w == 500) << w << " x " << h;
        if (w > 200)
        {
            // Makes sure that the widening did not go a step too far: a box 250 wide, for example,
            // must have been taller than 200 when measured at 200.
            EXPECT_LT(w - 50, HeightAt(*pPanel, lines, w - 50))
                << "one step narrower it was taller than wide";
        }
        EXPECT_DOUBLE_EQ(pPanel->GetX(), WINDOW_WIDTH / 2);
        EXPECT_DOUBLE_EQ(pPanel->GetY(), WINDOW_HEIGHT / 2);
    }
    EngineMessageBox* pOne = ShowSystemMessage(GetRoot(), "A one-line message", &m_ok, nullptr, 0);
    EXPECT_EQ(pOne->GetPanel()->GetCanvasWidth(), 200);
}

TEST_F(SystemBoxesTest, ButtonsAndCountdownTakeTheirPlacesInTheThreeLayouts)
{
    struct Case
    {
        bool bOk;
        bool bCancel;
    };
    for (const Case& c : {Case{true, false}, Case{true, true}, Case{false, true}})
    {
        EngineMessageBox* pBox = ShowSystemMessage(GetRoot(), "Placed", c.bOk ? &m_ok : nullptr,
                                                   c.bCancel ? &m_cancel : nullptr, 150);
        ASSERT_NE(pBox, nullptr);
        const TextPrimitive* pPanel = pBox->GetPanel();
        const double x = pPanel->GetX();
        // The panel's y is its middle, so this is 20 pixels above its bottom edge, the row shared
        // by the buttons in the three layouts.
        const double fRow = pPanel->GetY() + pPanel->GetCanvasHeight() / 2 - 20;
        const TextPrimitive* pCountdown = pBox->GetCountdownText();
        ASSERT_NE(pCountdown, nullptr);
        // The 150 seconds asked for are cut to 99.
        EXPECT_EQ(pBox->GetSeconds(), 99);
        TextButton* pOk = pBox->GetOkButton();
        TextButton* pCancel = pBox->GetCancelButton();
        if (c.bOk && c.bCancel)
        {
            EXPECT_DOUBLE_EQ(pOk->GetX(), x - 50);
            EXPECT_DOUBLE_EQ(pCancel->GetX(), x + 50);
            EXPECT_DOUBLE_EQ(pOk->GetY(), fRow);
            EXPECT_DOUBLE_EQ(pCancel->GetY(), fRow);
            // With both buttons the countdown moves up to 10 pixels above the top of OK; beside a
            // single button it stays in the button row.
            EXPECT_DOUBLE_EQ(pCountdown->GetX(), pPanel->GetRight() - 10);
            EXPECT_DOUBLE_EQ(pCountdown->GetY(), pOk->GetTop() - 10);
        }
        else if (c.bOk)
        {
            EXPECT_DOUBLE_EQ(pOk->GetX(), x);
            EXPECT_DOUBLE_EQ(pOk->GetY(), fRow);
            EXPECT_DOUBLE_EQ(pCountdown->GetX(), pPanel->GetRight() - 10);
            EXPECT_DOUBLE_EQ(pCountdown->GetY(), fRow);
        }
        else
        {
            EXPECT_DOUBLE_EQ(pCancel->GetX(), x) << "a lone Cancel button stands where a lone OK would";
            EXPECT_DOUBLE_EQ(pCancel->GetY(), fRow);
            EXPECT_DOUBLE_EQ(pCountdown->GetX(), x + 10);
            EXPECT_DOUBLE_EQ(pCountdown->GetY(), fRow);
        }
        // No pass has run since the box was made, so its fade has not begun.
        EXPECT_DOUBLE_EQ(pPanel->GetAlpha(), 0.0);
        pBox->Close();
    }
    // Closing a box is no answer: neither Close nor the countdowns that were running may send the
    // owner anything.
    PassFor(1000);
    EXPECT_TRUE(m_pOwner->received.empty());
}

TEST_F(SystemBoxesTest, TheMessageFadesInAndItsAnswerArrives)
{
    EngineMessageBox* pBox = ShowSystemMessage(GetRoot(), "Fade", &m_ok, &m_cancel, 1);
    PassFor(500);
    EXPECT_DOUBLE_EQ(pBox->GetPanel()->GetAlpha(), 1.0);
    // With the 500 ms before, 3 seconds go by, which is enough for the one-second countdown to run
    // out and send exactly one answer.
    PassFor(2500);
    EXPECT_EQ(m_pOwner->Codes(), std::vector<u32>{CMD_CANCEL}) << "the countdown answers Cancel";

    EngineMessageBox* pDetails = ShowSystemDetails(GetRoot());
    ASSERT_NE(pDetails, nullptr);
    EXPECT_EQ(pDetails->GetOkButton(), nullptr);
    EXPECT_EQ(pDetails->GetCountdownText(), nullptr);
    EXPECT_EQ(pDetails->GetPanel()->GetCanvasWidth(), 300);
    EXPECT_EQ(pDetails->GetPanel()->GetPixelColor(150, 199), 0u) << "its black border";
    EXPECT_EQ(pDetails->GetPanel()->GetPixelColor(290, 190), 0x008000u);
}

TEST_F(SystemBoxesTest, AnEarlierDelayStillHidesTheBoardAtItsOwnTime)
{
    EXPECT_EQ(FindSystemBoard(GetRoot()), nullptr);
    ShowSystemBoard(GetRoot(), "first", 3);
    SystemBoard* pBoard = FindSystemBoard(GetRoot());
    ASSERT_NE(pBoard, nullptr);
    // Five letters give 15 x 5 / 2 = 37 in whole numbers, and 20 more make 57.
    EXPECT_EQ(pBoard->GetCanvasWidth(), 15 * 5 / 2 + 20);
    PassFor(1000);
    ShowSystemBoard(GetRoot(), "second, meant to stay", 0);
    const i32 nSecondWidth = pBoard->GetCanvasWidth();
    PassFor(1000);
    EXPECT_TRUE(pBoard->IsShown()) << "the new text is up before the first delay ends";
    EXPECT_DOUBLE_EQ(pBoard->GetAlpha(), 1.0);
    // About 3200 ms have passed since the first call. Its delay of 3 seconds hides whatever text
    // is up by then, although the second call asked for no delay of its own.
    PassFor(1200);
    EXPECT_FALSE(pBoard->IsShown()) << "the first call's delay hides it at its own time";
    EXPECT_EQ(pBoard->GetCanvasWidth(), nSecondWidth);

    ShowSystemBoard(GetRoot(), "hidden first", 2);
    HideSystemBoard(GetRoot());
    EXPECT_FALSE(pBoard->IsShown());
    const i32 nWidth = pBoard->GetCanvasWidth();
    // An empty text brings the board back as it was. The 2-second delay started before it was
    // hidden still runs, so the board is up after 1000 ms and gone after 2200.
    ShowSystemBoard(GetRoot(), {}, 0);
    EXPECT_EQ(pBoard->GetCanvasWidth(), nWidth) << "no text: the same content";
    PassFor(1000);
    EXPECT_TRUE(pBoard->IsShown());
    PassFor(1200);
    EXPECT_FALSE(pBoard->IsShown()) << "hiding did not stop the delay either";
    EXPECT_EQ(GetObjects().GetActionCount(), 0u);
}

TEST_F(SystemBoxesTest, TheNoteRefreshesEverySecondWithOneRefreshRunning)
{
    ShowSystemNote(GetRoot(), Toggle::On);
    ShowSystemNote(GetRoot(), Toggle::On);
    Pass();
    auto* pNote = GetRoot().FindChildNamed<TextPrimitive>(SYSTEM_NOTE_NAME);
    ASSERT_NE(pNote, nullptr);
    EXPECT_TRUE(pNote->IsShown());
    // Two calls to show the note must share one refresh action.
    EXPECT_EQ(GetObjects().GetActionCount(), 1u);
    const auto drawn = [&]
    {
        for (i32 y = 0; y < pNote->GetCanvasHeight(); ++y)
            for (i32 x = 0; x < pNote->GetCanvasWidth(); ++x)
                if (pNote->GetPixelAlpha(x, y) != 0)
                    return true;
        return false;
    };
    EXPECT_TRUE(drawn());
    // Wiping the canvas by hand makes the next refresh visible: still blank after 600 ms, drawn
    // again by 1100.
    pNote->Clear();
    PassFor(600);
    EXPECT_FALSE(drawn()) << "not yet a second";
    PassFor(500);
    EXPECT_TRUE(drawn());
    ShowSystemNote(GetRoot(), Toggle::Off);
    Pass();
    EXPECT_FALSE(pNote->IsShown());
    EXPECT_EQ(GetObjects().GetActionCount(), 0u);
}

TEST_F(SystemBoxesTest, TheSystemEventGoesToTheNamedTargetOnly)
{
    // Counted before the block is made, so an equal count at the end means that the block was
    // freed.
    const std::size_t nBlocks = GetObjects().GetEventBlockCount();
    u8* pBlock = GetObjects().NewEventBlock(16);
    // Property 16 of the root names nobody yet, so the block is not consumed and can be sent again
    // below.
    SendSystemEvent(GetRoot(), reinterpret_cast<uintptr_t>(pBlock), 7);
    EXPECT_TRUE(m_pOwner->received.empty()) << "no target named";
    GetRoot().SetIntProperty(16, static_cast<int>(m_pOwner->GetId()));
    SendSystemEvent(GetRoot(), reinterpret_cast<uintptr_t>(pBlock), 7);
    ASSERT_EQ(m_pOwner->Codes(), std::vector<u32>{EV_FREE_PARAM});
    // Only the address is compared; the block is already freed here and must not be read.
    EXPECT_EQ(m_pOwner->received[0].event.p1, reinterpret_cast<uintptr_t>(pBlock));
    EXPECT_EQ(m_pOwner->received[0].event.p2, 7u);
    EXPECT_EQ(GetObjects().GetEventBlockCount(), nBlocks) << "the base handler freed the block";
}

} // namespace
} // namespace engine::test
