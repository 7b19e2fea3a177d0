#include "frame_ui/ReplayRecords.h"
#include "frame_ui/ReplayStream.h"
#include "host/ByteWriter.h"

#include <benchmark/benchmark.h>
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
    WriteReplayRecord(writer, table);
    for (u32 i = 0; i < table.nPlayerCount; ++i)
        WriteReplayRecord(writer, ReplayPlayerRecord{});
    stream.Append(records);
    for (u32 i = 0; i < EVENTS; ++i)
        stream.AppendEvent(1000 * i, 211050 + i % 7, std::vector<u8>(40 + i % 100, static_cast<u8>(i)));
    stream.StampSave(20240305, 90705);
    return stream.BuildFile();
}

void BM_LoadReplayOf5000Events(benchmark::State& state)
{
    const std::vector<u8> file = MakeReplayFile();
    CReplayStream stream(ReplayLayout::Room);
    for (auto _ : state)
    {
        const ReplayLoadResult result = stream.Load(file, GAME_CODE);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(std::to_string(file.size()) + " bytes");
}
BENCHMARK(BM_LoadReplayOf5000Events)->Unit(benchmark::kMillisecond);

} // namespace
