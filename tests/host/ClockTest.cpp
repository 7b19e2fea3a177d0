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
