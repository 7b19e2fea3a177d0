#pragma once

#include "host/Types.h"

#include <functional>

// Sleeps the calling thread for nSleepMs (host::Sleep, which does the thread's blocked-wait
// work), while another thread, once the sleep has begun, runs act() and then waits for seen().
// True when seen() held while the sleep still lasted.
[[nodiscard]] bool SeenDuringSleep(u32 nSleepMs, const std::function<void()>& act,
                                   const std::function<bool()>& seen);
