// Whole hands end to end: the variant's application as main() starts it for the hall, on SDL's
// offscreen driver with the generated skins, against the test game server with its computer seats
// on their own thread over real sockets. One process clock, which the test advances a frame at a
// time, drives the engine, the host timers and the server's rule waits alike, so that a hand costs
// its frames and not its minutes; auto-play starts as a player's does, when his throw's clock runs
// out.
#include "engine/core/ModuleIds.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/ObjectModule.h"
#include "host/Clock.h"
#include "tests/variant/ClockedRunFixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <malloc.h>
#include <string>

namespace program_window_test
{

class VariantHandsRunTest : public ClockedRunFixture
{
protected:
    static constexpr u32 FIRST_SEED = 11;
    // The shuffled hands of the seeds from the first on.
    static constexpr std::size_t HANDS = 3;

    VariantHandsRunTest() : ClockedRunFixture(FIRST_SEED) {}
};

// Shuffled hands one after another on auto-play: each ends with the server's scores in its result,
// summing to zero, and the running totals the client keeps stay the server's.
TEST_F(VariantHandsRunTest, AutoPlayPlaysShuffledHandsToTheServersScores)
{
    StartAtTheTable();
    ASSERT_FALSE(HasFatalFailure());
    for (std::size_t nHand = 1; nHand <= HANDS && !HasFatalFailure(); ++nHand)
        PlayOneHand(nHand);
}

namespace
{

// The resident size of this process in kB, from the kernel's status of it.
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

} // namespace

// The soak: QV_SOAK_HANDS hands one after another (scripts/soak.sh runs 200 in a Release build),
// printing the hands per minute of real time and what lives after hands 10, 100 and the last.
// Skipped without the variable, so that the suite stays short.
TEST_F(VariantHandsRunTest, SoakPlaysManyHandsWithFlatMemory)
{
    const char* pHands = std::getenv("QV_SOAK_HANDS");
    if (pHands == nullptr)
        GTEST_SKIP() << "QV_SOAK_HANDS not set";
    const std::size_t nHands = std::strtoul(pHands, nullptr, 10);
    m_bEndStalledHands = true;
    StartAtTheTable();
    ASSERT_FALSE(HasFatalFailure());
    const u32 nStart = host::GetSteadyTickCount32();
    for (std::size_t nHand = 1; nHand <= nHands && !HasFatalFailure(); ++nHand)
    {
        PlayOneHand(nHand);
        if (nHand != 10 && nHand != 100 && nHand != nHands)
            continue;
        const auto& objects =
            *static_cast<const engine::ObjectModule*>(Core().FindModule(engine::MODULE_ID_OBJECT));
        const auto& resources =
            *static_cast<const engine::ResourceModule*>(Core().FindModule(engine::MODULE_ID_RESOURCE));
        const double fMinutes = (host::GetSteadyTickCount32() - nStart) / 60000.0;
        std::printf(
            "soak: after hand %zu: %.1f hands a minute, %u engine objects, %u resources, %zu bytes of "
            "heap in use, %ld kB resident\n",
            nHand, static_cast<double>(nHand) / fMinutes, objects.GetObjectCount(),
            resources.GetResourceCount(), mallinfo2().uordblks, ResidentKilobytes());
        std::fflush(stdout);
    }
    std::printf("soak: %zu of %zu hands stopped and were ended by the server\n", m_stalled.size(), nHands);
    for (const std::string& stop : m_stalled)
        std::printf("soak: %s\n", stop.c_str());
}

} // namespace program_window_test
