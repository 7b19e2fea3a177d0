#pragma once

#include "host/Types.h"

namespace host
{

// Milliseconds since an arbitrary start, wrapping at 2^32 as the platform's tick
// count does: callers compare ticks by unsigned difference, never by order.
[[nodiscard]] u32 GetTickCount32();

// A high-resolution monotonic counter and its ticks per second.
[[nodiscard]] i64 GetPerformanceCounter();
[[nodiscard]] i64 GetPerformanceFrequency();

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
