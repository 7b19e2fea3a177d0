/*
 * Times two costs of a recorded game: parsing the whole file, and stepping back once from its end.
 * MakeReplayFile writes the recording in memory through CReplayStream, so no disk access is
 * measured. The load benchmark parses those bytes again and again, while the step benchmark loads
 * them into a CReplayRecorder and uses an app whose notify handler only counts bytes, which keeps
 * game logic out of the figure.
 */
#include "bench/Budgets.h"
#include "frame_ui/replay/ReplayRecorder.h"
#include "frame_ui/replay/ReplayRecords.h"
#include "frame_ui/replay/ReplayStream.h"
#include "host/ByteWriter.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameNotifyHandler.h"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <vector>

namespace
{

constexpr u32 EVENTS = 5000;
constexpr const char* GAME_CODE = "vohq";

// A room recording of four players and 5000 notifications of 40 to 140 bytes, a second apart.
std::vector<u8> MakeReplayFile()
{
    CReplayStream stream(ReplayLayout::Room);
    ReplayHeaderFields fields;
    fields.gameCode = GAME_CODE;
    stream.Start(fields);
    std::vector<u8> records;
    host::ByteWriter writer(records);
    ReplayTableRecord table;
    table.nPlayerCount = 4;
    // The table record goes first, and its nPlayerCount also sets how many player records follow,
    // so the two cannot disagree.
    WriteReplayRecord(writer, table);
    for (u32 i = 0; i < table.nPlayerCount; ++i)
        WriteReplayRecord(writer, ReplayPlayerRecord{});
    stream.Append(records);
    // Payloads run from 40 bytes at i = 0 to 139 at i = 99, then start over at 40, which makes
    // 447,500 payload bytes in all. The codes cycle through seven values, 211050 to 211056.
    for (u32 i = 0; i < EVENTS; ++i)
        stream.AppendEvent(1000 * i, 211050 + i % 7, std::vector<u8>(40 + i % 100, static_cast<u8>(i)));
    stream.StampSave(20240305, 90705);
    return stream.BuildFile();
}

void BM_LoadReplayOf5000Events(benchmark::State& state)
{
    const std::vector<u8> file = MakeReplayFile();
    // One stream takes every load, so passes after the first load over the contents of the
    // previous one.
    CReplayStream stream(ReplayLayout::Room);
    for (auto _ : state)
    {
        const ReplayLoadResult result = stream.Load(file, GAME_CODE);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(std::to_string(file.size()) + " bytes");
    // A file opened between two frames.
    state.counters["of_frame"] = bench::ShareOf(state, bench::FRAME_MS);
}
BENCHMARK(BM_LoadReplayOf5000Events)->Unit(benchmark::kMillisecond);

// The end of the notification chain: counts what it is handed.
class CountingHandler : public CGameNotifyHandler
{
public:
    bool OnNotify(u32 /*nCode*/, std::span<const u8> data) override
    {
        nBytes += data.size();
        return true;
    }

    // Never reset; it is read after the loop so that the counting has a visible use.
    std::size_t nBytes = 0;
};

class BenchApp : public CGameFrameApp
{
public:
    BenchApp() : CGameFrameApp(GAME_CODE, 21376, 0, 0) { SetStandAloneFlag(engine::Toggle::On); }
    [[nodiscard]] u32 GetSeatCount() const override { return 4; }
    [[nodiscard]] CGameNotifyHandler* GetNotifyHandler() override { return &handler; }

    CountingHandler handler;
};

// A step back from the last of the 5000 events: the first 4999 replayed, muted, from the first.
void BM_StepBackFromTheLastOf5000Events(benchmark::State& state)
{
    BenchApp app;
    CReplayRecorder player;
    if (!player.Load(MakeReplayFile()))
    {
        state.SkipWithError("the file did not load");
        return;
    }
    // Puts the player at the end before timing starts; the loop returns it there, untimed, after
    // each step, so every measured step back starts from the same position.
    player.SeekStep(EVENTS);
    for (auto _ : state)
    {
        player.StepBack();
        state.PauseTiming();
        player.SeekStep(EVENTS);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(app.handler.nBytes);
    // A press of the step-back button.
    state.counters["of_1ms"] = bench::ShareOf(state, bench::INPUT_REACTION_MS);
}
BENCHMARK(BM_StepBackFromTheLastOf5000Events)->Unit(benchmark::kMillisecond);

} // namespace
