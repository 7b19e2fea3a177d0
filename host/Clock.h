#pragma once

#include "host/Types.h"

namespace host
{

// Milliseconds since an arbitrary start, wrapping at 2^32 as the platform's tick
// count does: callers compare ticks by unsigned difference, never by order. The process clock:
// the monotonic clock, or a TestClock while one stands.
[[nodiscard]] u32 GetTickCount32();

// A high-resolution counter of the process clock and its ticks per second.
[[nodiscard]] i64 GetPerformanceCounter();
[[nodiscard]] i64 GetPerformanceFrequency();

// The monotonic clock itself, for how long a thread really blocked in a wait on the system
// (sockets, events, polls): a test clock stands still while such a wait runs out.
[[nodiscard]] u32 GetSteadyTickCount32();

// The process clock moved by a test: while one stands, the tick count, the performance
// counter and so the host timers, the engine's clock and the rules' waits read it, and it moves
// only when the test advances it, so that a minute of play costs frames, not a minute. It starts
// where the monotonic clock stands; one at a time, and never while another thread still relies
// on the clock it replaced.
class TestClock
{
public:
    TestClock();
    ~TestClock();
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    void Advance(u32 nMs);
    [[nodiscard]] u32 Now() const;
};

struct LocalTime
{
    int nYear = 0;
    int nMonth = 0; // 1..12
    int nDay = 0;   // 1..31
    int nHour = 0;
    int nMinute = 0;
    int nSecond = 0;
    int nMilliseconds = 0;
    int nDayOfWeek = 0; // 0 = Sunday
};

[[nodiscard]] LocalTime GetLocalTime();

// Seconds since 1970-01-01 UTC.
[[nodiscard]] i64 GetUnixTime();

} // namespace host
