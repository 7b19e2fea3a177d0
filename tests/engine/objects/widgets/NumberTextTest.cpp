/*
 * Checks a number drawn with picture digits and its animated counting. StartCount moves the value
 * by a step as passes run, stops exactly on the target and sends an event to m_pOwner, while
 * StopCount ends the count without one. ValuesUntilDone runs the passes and collects the values
 * shown, using the arrival of that event as its end.
 */
#include "engine/objects/widgets/NumberText.h"

#include "engine/objects/TextPrimitive.h"
#include "tests/engine/objects/widgets/WidgetFixture.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace engine::test
{
namespace
{

constexpr u32 CMD_COUNTED = 80000001;

// Provides a number that has glyphs for the ten digits only. The picture for the minus sign is
// loaded but not yet assigned to a character.
class NumberTextTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        std::vector<u32> digits;
        for (u32 i = 0; i < 10; ++i)
            digits.push_back(0x000010 * (i + 1));
        LoadPictures({{"digits", 12, 16, digits}, {"minus", 12, 16, {0xFFFFFF}}});
        m_pOwner = Add(std::make_unique<OwnerRecorder>());
        m_pNumber = Add(std::make_unique<NumberText>());
        m_pNumber->CreateDigits("digits", 0);
    }

    // The values shown after each pass until the count's event arrives (at most nPasses).
    std::vector<i32> ValuesUntilDone(int nPasses)
    {
        std::vector<i32> values;
        // Ends early once the owner has received anything, so received must be empty when a count
        // starts.
        for (int i = 0; i < nPasses && m_pOwner->received.empty(); ++i)
        {
            Pass();
            // Passes that leave the value unchanged add nothing. The start value would show up if
            // the first pass did not count yet.
            if (values.empty() || values.back() != m_pNumber->GetValue())
                values.push_back(m_pNumber->GetValue());
        }
        return values;
    }

    OwnerRecorder* m_pOwner = nullptr;
    NumberText* m_pNumber = nullptr;
};

TEST_F(NumberTextTest, ADigitTakesOneFrameWidthAndOtherCharactersOnlyTheirRoom)
{
    // A digit takes half a cell, so the cell is twice the frame width of 12.
    EXPECT_EQ(m_pNumber->GetCellWidth(), 24);
    m_pNumber->SetValue(-5);
    const TextPrimitive* pCanvas = m_pNumber->GetCanvas();
    ASSERT_EQ(pCanvas->GetCanvasWidth(), 24);
    EXPECT_EQ(pCanvas->GetPixelAlpha(3, 3), 0u) << "no glyph for the minus sign";
    // The digit is the second character and covers columns 12 to 23. Frame 5 has the colour
    // 0x000010 x 6 = 0x000060.
    EXPECT_EQ(pCanvas->GetPixelColor(15, 3), CanvasColor(0x000060));
    m_pNumber->AddGlyph("-", Record("minus"));
    m_pNumber->Refresh();
    EXPECT_EQ(m_pNumber->GetCanvas()->GetPixelColor(3, 3), CanvasColor(0xFFFFFF));
}

TEST_F(NumberTextTest, TheSuffixShowsFromTheNextRefresh)
{
    m_pNumber->SetValue(42);
    ASSERT_EQ(m_pNumber->GetCanvas()->GetCanvasWidth(), 24);
    m_pNumber->SetSuffix("s");
    // Still the width of "42", 2 x 12; Refresh then draws "42s" with 36. ClearSuffix needs no
    // Refresh and takes effect at once.
    EXPECT_EQ(m_pNumber->GetCanvas()->GetCanvasWidth(), 24);
    m_pNumber->Refresh();
    EXPECT_EQ(m_pNumber->GetCanvas()->GetCanvasWidth(), 36);
    m_pNumber->ClearSuffix();
    EXPECT_EQ(m_pNumber->GetCanvas()->GetCanvasWidth(), 24);
    // The value wraps rather than overflowing.
    m_pNumber->SetValue(std::numeric_limits<i32>::max());
    m_pNumber->AddValue(1);
    EXPECT_EQ(m_pNumber->GetValue(), std::numeric_limits<i32>::min());
}

TEST_F(NumberTextTest, CountingMovesByTheStepAndEndsOnTheTargetWithItsEvent)
{
    struct Case
    {
        i32 nFrom;
        i32 nTarget;
        i32 nStep;
        std::vector<i32> shown;
    };
    std::vector<i32> upBySeven;
    for (i32 v = 7; v <= 98; v += 7)
        upBySeven.push_back(v);
    upBySeven.push_back(100);
    // The last step is cut short at the target: 98 + 7 would pass 100, and 100 - 7 would pass 95.
    // The direction comes from the target and not from the step's sign, so -2 counts 3, 1, -1, -3,
    // and a step of 0 counts as 1.
    const Case cases[] = {
        {0, 100, 7, upBySeven},
        {100, 95, 7, {95}},
        {10, 7, 0, {9, 8, 7}},
        {3, -3, -2, {1, -1, -3}},
    };
    for (const Case& c : cases)
    {
        m_pNumber->SetValue(c.nFrom);
        // Removes the event of the previous case, which would otherwise end ValuesUntilDone before
        // its first pass.
        m_pOwner->received.clear();
        const EngineEvent done = MakeEngineEvent(m_pOwner->GetId(), CMD_COUNTED);
        ASSERT_NE(m_pNumber->StartCount(c.nTarget, c.nStep, 0, &done), 0u);
        EXPECT_EQ(ValuesUntilDone(200), c.shown) << c.nFrom << " to " << c.nTarget;
        ASSERT_EQ(m_pOwner->Codes(), std::vector<u32>{CMD_COUNTED});
        // A finished count leaves no action behind, so the next case starts clean.
        EXPECT_EQ(GetObjects().GetActionCount(), 0u);
    }
}

TEST_F(NumberTextTest, StopCountLeavesTheValueWhereItIsWithoutTheEvent)
{
    const EngineEvent done = MakeEngineEvent(m_pOwner->GetId(), CMD_COUNTED);
    m_pNumber->StartCount(1000, 1, 100, &done);
    for (int i = 0; i < 12; ++i)
        Pass();
    // Twelve passes are enough for at least one step but leave the value far from 1000, so the
    // count is stopped midway.
    const i32 nStopped = m_pNumber->GetValue();
    EXPECT_GT(nStopped, 0);
    m_pNumber->StopCount();
    // More passes than it took to see a step before, so a count that was still running would show.
    for (int i = 0; i < 20; ++i)
        Pass();
    EXPECT_EQ(m_pNumber->GetValue(), nStopped);
    EXPECT_TRUE(m_pOwner->received.empty());
    EXPECT_EQ(GetObjects().GetActionCount(), 0u);
}

} // namespace
} // namespace engine::test
