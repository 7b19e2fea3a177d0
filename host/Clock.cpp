#include "host/Clock.h"

#include <atomic>
#include <cassert>
#include <ctime>

// <chrono> cannot be compiled with the GBK execution character set (its "µs" suffix
// has no GBK byte), so the clocks are read through the C library.
namespace host
{

namespace
{

i64 ReadClockNanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<i64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

constexpr i64 NO_TEST_CLOCK = -1;

// The standing test clock's time in nanoseconds of the monotonic clock, or NO_TEST_CLOCK.
std::atomic<i64> g_nTestClockNanoseconds{NO_TEST_CLOCK};

i64 ReadProcessClock()
{
    const i64 nTest = g_nTestClockNanoseconds.load(std::memory_order_acquire);
    return nTest != NO_TEST_CLOCK ? nTest : ReadClockNanoseconds(CLOCK_MONOTONIC);
}

} // namespace

u32 GetTickCount32()
{
    return static_cast<u32>(ReadProcessClock() / 1'000'000);
}

i64 GetPerformanceCounter()
{
    return ReadProcessClock();
}

u32 GetSteadyTickCount32()
{
    return static_cast<u32>(ReadClockNanoseconds(CLOCK_MONOTONIC) / 1'000'000);
}

TestClock::TestClock()
{
    [[maybe_unused]] const i64 nPrevious =
        g_nTestClockNanoseconds.exchange(ReadClockNanoseconds(CLOCK_MONOTONIC), std::memory_order_acq_rel);
    assert(nPrevious == NO_TEST_CLOCK);
}

TestClock::~TestClock()
{
    g_nTestClockNanoseconds.store(NO_TEST_CLOCK, std::memory_order_release);
}

void TestClock::Advance(u32 nMs)
{
    g_nTestClockNanoseconds.fetch_add(static_cast<i64>(nMs) * 1'000'000, std::memory_order_acq_rel);
}

u32 TestClock::Now() const
{
    return GetTickCount32();
}

i64 GetPerformanceFrequency()
{
    return 1'000'000'000;
}

LocalTime GetLocalTime()
{
    const i64 nNow = ReadClockNanoseconds(CLOCK_REALTIME);
    const std::time_t seconds = static_cast<std::time_t>(nNow / 1'000'000'000);
    std::tm parts{};
    localtime_r(&seconds, &parts);

    LocalTime time;
    time.nYear = parts.tm_year + 1900;
    time.nMonth = parts.tm_mon + 1;
    time.nDay = parts.tm_mday;
    time.nHour = parts.tm_hour;
    time.nMinute = parts.tm_min;
    time.nSecond = parts.tm_sec;
    time.nMilliseconds = static_cast<int>((nNow / 1'000'000) % 1000);
    time.nDayOfWeek = parts.tm_wday;
    return time;
}

i64 GetUnixTime()
{
    return ReadClockNanoseconds(CLOCK_REALTIME) / 1'000'000'000;
}

} // namespace host
