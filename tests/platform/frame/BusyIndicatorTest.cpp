/*
 * Drives CBusyIndicator through its colours, its drawing and its timer. Most tests need no message
 * loop: they set two colours, read the block colours back, and either draw into a PixelSection and
 * sample pixels or call OnTimer directly. The last test starts the real timer and pumps messages
 * until the step callback has run. Colours have to be set before they are read or drawn, since the
 * expected values all derive from the foreground and background pair.
 */
#include "platform/frame/BusyIndicator.h"

#include "host/media/PixelSection.h"
#include "tests/platform/frame/FrameTestSupport.h"
#include "tests/support/WaitUntil.h"

#include <array>
#include <gtest/gtest.h>

namespace
{

using Colors = std::array<u32, CBusyIndicator::BLOCK_COUNT>;

// One colour pair and the six block colours it must give. Block 3 holds the foreground and the
// others fade away from it on both sides, so blocks 2 and 4 match, as do 1 and 5.
struct ColorCase
{
    const char* pszName;
    u32 nForeground;
    u32 nBackground;
    Colors expected;
};

// Worked out by hand: each channel's step is a third of the distance, cut toward zero.
const ColorCase COLOR_CASES[] = {
    {"dark on white", 0x1A462E, 0xFFFFFF, {0xFEFDFD, 0xB2C0B8, 0x668373, 0x1A462E, 0x668373, 0xB2C0B8}},
    {"the skin's defaults", 0x1A462E, 0x429473, {0x419473, 0x347A5C, 0x276045, 0x1A462E, 0x276045, 0x347A5C}},
    {"bright on black", 0xFFFFFF, 0x000000, {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF, 0xAAAAAA, 0x555555}},
    {"equal colours", 0x808080, 0x808080, {0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080}},
    // Less than three apart: no step, and a value below the background is the background.
    {"one below the background",
     0xFEFEFE,
     0xFFFFFF,
     {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFEFEFE, 0xFFFFFF, 0xFFFFFF}},
};

// For 0x1A on 0xFF the step is 229 / 3 = 76, so blocks 2, 1 and 0 get 0x66, 0xB2 and 0xFE. The cut
// remainder is why block 0 ends just short of the background.
TEST(BusyIndicatorTest, TheBlocksFadeFromTheForegroundTowardTheBackground)
{
    for (const ColorCase& test : COLOR_CASES)
    {
        CBusyIndicator indicator(nullptr);
        indicator.SetColors(test.nForeground, test.nBackground);
        EXPECT_EQ(indicator.GetColors(), test.expected) << test.pszName;
    }
}

TEST(BusyIndicatorTest, SixBlocksOf49PixelsAndTheLastToTheEdge)
{
    CBusyIndicator indicator(nullptr);
    indicator.SetColors(0x1A462E, 0x429473);
    const Colors colors = indicator.GetColors();
    // The bar is 304 - 8 = 296 pixels wide, and 296 / 6 is 49 with 2 left over. The last block
    // starts at 8 + 5 * 49 = 253 and takes those 2 as well.
    host::PixelSection section(311, 68);
    const host::HostRect bar{8, 48, 304, 62};
    indicator.Draw(section, bar);

    struct Edge
    {
        i32 x;
        u32 nBlock;
    };
    // The first and last pixel of blocks, since an error of one in the width shows there.
    const Edge EDGES[] = {{8, 0},   {56, 0},  {57, 1},  {105, 1}, {106, 2},
                          {203, 3}, {204, 4}, {252, 4}, {253, 5}, {303, 5}};
    for (const Edge& edge : EDGES)
    {
        EXPECT_EQ(SectionColor(section, edge.x, 48), colors[edge.nBlock]) << edge.x;
        EXPECT_EQ(SectionColor(section, edge.x, 61), colors[edge.nBlock]) << edge.x;
    }
    // Nothing outside the bar.
    EXPECT_EQ(SectionColor(section, 7, 50), 0u);
    // The right and bottom edges of the bar are exclusive, so column 304 and row 62 stay
    // untouched.
    EXPECT_EQ(SectionColor(section, 304, 50), 0u);
    EXPECT_EQ(SectionColor(section, 100, 47), 0u);
    EXPECT_EQ(SectionColor(section, 100, 62), 0u);
}

TEST(BusyIndicatorTest, EachStepMovesEveryColourOneBlockOn)
{
    int nSteps = 0;
    CBusyIndicator indicator([&] { ++nSteps; });
    indicator.SetColors(0xFFFFFF, 0x000000);
    const Colors before = indicator.GetColors();
    indicator.OnTimer(CBusyIndicator::TIMER_ANIMATE);
    EXPECT_EQ(nSteps, 1);
    const Colors after = indicator.GetColors();
    // The colour of the last block wraps round to the first.
    EXPECT_EQ(after[0], before[5]);
    for (u32 i = 1; i < CBusyIndicator::BLOCK_COUNT; ++i)
        EXPECT_EQ(after[i], before[i - 1]) << i;

    // Another timer's tick is none of the indicator's business.
    indicator.OnTimer(CBusyIndicator::TIMER_ANIMATE + 1);
    EXPECT_EQ(indicator.GetColors(), after);
    EXPECT_EQ(nSteps, 1);
    // Six steps bring the band round.
    for (int i = 0; i < 5; ++i)
        indicator.OnTimer(CBusyIndicator::TIMER_ANIMATE);
    EXPECT_EQ(indicator.GetColors(), before);
}

TEST(BusyIndicatorTest, ItsTimerStepsItUntilStopped)
{
    int nSteps = 0;
    CBusyIndicator indicator([&] { ++nSteps; });
    indicator.Start(1);
    EXPECT_TRUE(indicator.IsRunning());
    // The ticks arrive as messages of this thread, so the wait has to pump.
    EXPECT_TRUE(PumpUntil([&] { return nSteps >= 2; }));
    indicator.Stop();
    EXPECT_FALSE(indicator.IsRunning());
    const int nStopped = nSteps;
    for (int i = 0; i < 20; ++i)
        (void)host::PumpMessages();
    EXPECT_EQ(nSteps, nStopped);
}

} // namespace
