// A frame handed to the window system: the whole of a 1920 x 1080 frame (the first frame, or one
// after a resize) and a 64 x 64 change of it (a clock tick, a hover), beside a memcpy of the same
// bytes and as a share of a 60 Hz frame. On SDL's offscreen driver the window system's own copy
// to the screen is left out: the figures are the program's.
#include "bench/Budgets.h"
#include "host/Clock.h"
#include "host/media/HostWindow.h"
#include "host/media/PixelSection.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr i32 WIDTH = 1920;
constexpr i32 HEIGHT = 1080;

double SecondsSince(i64 nStart)
{
    return static_cast<double>(host::GetPerformanceCounter() - nStart) /
           static_cast<double>(host::GetPerformanceFrequency());
}

void BM_Present(benchmark::State& state)
{
    const i32 nSide = static_cast<i32>(state.range(0));
    const host::WindowParams params{.title = "present", .width = WIDTH, .height = HEIGHT, .shown = false};
    const auto pWindow = host::HostWindow::Create(
        params, [](u32, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
    if (!pWindow)
    {
        state.SkipWithError("no window system");
        return;
    }
    host::PixelSection frame(WIDTH, HEIGHT);
    pWindow->Present(frame);
    // What the engine commits: the packed pixels cover the frame, the change only its square.
    const std::vector<u8> drawn(static_cast<std::size_t>(WIDTH) * HEIGHT * 4, 0x5A);
    std::vector<u8> copy(static_cast<std::size_t>(nSide) * WIDTH * 4);
    double fPresent = 0;
    double fCopy = 0;
    for (auto _ : state)
    {
        if (nSide >= HEIGHT)
            static_cast<void>(frame.GetPixels());
        else
            static_cast<void>(frame.SetBitsInRect(drawn.data(), static_cast<u32>(drawn.size()), 32,
                                                  {100, 100, 100 + nSide, 100 + nSide}));
        i64 nStart = host::GetPerformanceCounter();
        pWindow->Present(frame);
        const double fSeconds = SecondsSince(nStart);
        fPresent += fSeconds;
        state.SetIterationTime(fSeconds);
        // The anchor: the changed rows' bytes copied once.
        nStart = host::GetPerformanceCounter();
        const u8* pFrom = std::as_const(frame).GetPixels();
        for (i32 y = 0; y < std::min(nSide, HEIGHT); ++y)
            std::memcpy(copy.data() + static_cast<std::size_t>(y % nSide) * nSide * 4,
                        pFrom + (static_cast<std::size_t>(y) * WIDTH + 100) * 4,
                        static_cast<std::size_t>(std::min(nSide, WIDTH - 100)) * 4);
        benchmark::DoNotOptimize(copy.data());
        fCopy += SecondsSince(nStart);
    }
    state.counters["memcpy_ratio"] = fPresent > 0 ? fCopy / fPresent : 0;
    state.counters["of_a_frame"] = bench::ShareOf(state, bench::FRAME_MS);
}

// Arguments: the side of the changed square; the screen's height or more for the whole frame.
BENCHMARK(BM_Present)->Arg(64)->Arg(HEIGHT)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
