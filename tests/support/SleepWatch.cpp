/*
 * Runs a watcher thread beside the caller's sleep, the two meeting through a pair of atomic flags.
 */
#include "tests/support/SleepWatch.h"

#include "host/BlockedWait.h"
#include "tests/support/WaitUntil.h"

#include <atomic>
#include <thread>

bool SeenDuringSleep(u32 nSleepMs, const std::function<void()>& act, const std::function<bool()>& seen)
{
    std::atomic<bool> bSleeping{false};
    std::atomic<bool> bSeenWhileSleeping{false};
    std::thread watcher(
        [&]
        {
            while (!bSleeping.load())
                std::this_thread::yield();
            act();
            // The limit outlasts the sleep (200 ms gives 5200), so a late seen() still ends the
            // wait but then normally finds bSleeping false.
            if (WaitUntil(seen, nSleepMs + 5000))
                bSeenWhileSleeping = bSleeping.load();
        });
    bSleeping = true;
    host::Sleep(nSleepMs);
    bSleeping = false;
    watcher.join();
    return bSeenWhileSleeping.load();
}
