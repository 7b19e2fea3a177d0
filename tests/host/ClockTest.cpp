#include "host/Clock.h"

#include <gtest/gtest.h>
#include <thread>

TEST(ClockTest, TickAdvancesByUnsignedDifference)
{
    const u32 nStart = host::GetTickCount32();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const u32 nElapsed = host::GetTickCount32() - nStart;
    EXPECT_GE(nElapsed, 15u);
    EXPECT_LT(nElapsed, 10'000u);
}

TEST(ClockTest, LocalTimeFieldsAreInRange)
{
    const host::LocalTime now = host::GetLocalTime();
    EXPECT_GE(now.nYear, 2000);
    EXPECT_GE(now.nMonth, 1);
    EXPECT_LE(now.nMonth, 12);
    EXPECT_GE(now.nDay, 1);
    EXPECT_LE(now.nDay, 31);
    EXPECT_LT(now.nHour, 24);
    EXPECT_LT(now.nMilliseconds, 1000);
}

// While a test clock stands, the process clock moves only as it is advanced; the steady clock of
// the system waits goes on, and the process clock takes up the real one again after it.
TEST(TestClockTest, TheProcessClockMovesOnlyAsTheTestAdvancesIt)
{
    const u32 nSteadyStart = host::GetSteadyTickCount32();
    u32 nStart = 0;
    {
        host::TestClock clock;
        nStart = host::GetTickCount32();
        const i64 nCounterStart = host::GetPerformanceCounter();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(host::GetTickCount32(), nStart);
        EXPECT_EQ(host::GetPerformanceCounter(), nCounterStart);
        EXPECT_GE(host::GetSteadyTickCount32() - nSteadyStart, 15u);

        clock.Advance(90'000);
        EXPECT_EQ(host::GetTickCount32() - nStart, 90'000u);
        EXPECT_EQ(clock.Now(), host::GetTickCount32());
        EXPECT_EQ(host::GetPerformanceCounter() - nCounterStart,
                  90'000 * host::GetPerformanceFrequency() / 1000);
    }
    const u32 nAfter = host::GetTickCount32() - nStart;
    EXPECT_GE(nAfter, 15u);
    EXPECT_LT(nAfter, 10'000u);
}
