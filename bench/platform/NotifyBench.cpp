// Server notifications from the test game server to the frame's handler, the whole way: the
// socket's worker, the communication thread's relay, the frame window's WM_COMM_DATA under the
// frame lock. Figures: notifications per second and the median latency from the server's send
// to the handler.
#include "bench/Budgets.h"
#include "host/Clock.h"
#include "host/Messages.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameFrameWnd.h"
#include "platform/frame/GameNotifyHandler.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/RecordFields.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/frame/TestHall.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

constexpr u32 BATCH = 200;
constexpr std::size_t PAYLOAD_BYTES = 64;

// Counts what arrives and how long each took since the server stamped it.
class TimingHandler : public CGameNotifyHandler
{
public:
    bool OnNotify(u32 nCode, std::span<const u8> data) override
    {
        i64 nSent = 0;
        if (data.size() >= sizeof(nSent))
            std::memcpy(&nSent, data.data(), sizeof(nSent));
        latencies.push_back(host::GetPerformanceCounter() - nSent);
        return CGameNotifyHandler::OnNotify(nCode, data);
    }

    std::vector<i64> latencies;
};

class BenchApp : public CGameFrameApp
{
public:
    BenchApp() : CGameFrameApp("vohq", 21376, 6, 0) {}
    [[nodiscard]] u32 GetSeatCount() const override { return 4; }
    [[nodiscard]] CGameConnection* GetConnection() override { return &connection; }
    [[nodiscard]] CGameNotifyHandler* GetNotifyHandler() override { return &handler; }

    CGameConnection connection{nullptr, 0, 0, 0};
    TimingHandler handler;

protected:
    [[nodiscard]] std::unique_ptr<engine::CQuarvelWnd> NewMainWindow() override
    {
        return std::make_unique<CGameFrameWnd>();
    }
};

double MedianMicroseconds(std::vector<i64> ticks)
{
    if (ticks.empty())
        return 0.0;
    const auto middle = ticks.begin() + static_cast<std::ptrdiff_t>(ticks.size() / 2);
    std::nth_element(ticks.begin(), middle, ticks.end());
    return static_cast<double>(*middle) * 1e6 / static_cast<double>(host::GetPerformanceFrequency());
}

// The client connected to the test game server and announced to the test hall.
class ConnectedClient
{
public:
    ConnectedClient()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!server.Start() || !hall.Start())
            return;
        HallCommandLine fields;
        fields.nGameId = 7;
        SetTextField(fields.szServerHost, "127.0.0.1");
        fields.nUserId = 501;
        fields.nChair = 1;
        fields.nServerPort = server.GetPort();
        app.SetCommandLine(hall.BuildCommandLine(fields));
        m_bStarted = app.InitInstance() && app.CreateMainWindow();
    }

    [[nodiscard]] bool IsStarted() const { return m_bStarted; }

    // Sends n stamped notifications and pumps until the handler has them all.
    void SendAndWait(u32 n)
    {
        const std::size_t nTarget = app.handler.latencies.size() + n;
        for (u32 i = 0; i < n; ++i)
        {
            const i64 nNow = host::GetPerformanceCounter();
            std::memcpy(m_payload.data(), &nNow, sizeof(nNow));
            server.SendNotification(NTF_MATCH_GAME_NOTICE, m_payload);
        }
        while (app.handler.latencies.size() < nTarget)
            (void)host::PumpMessages();
    }

    TestGameServer server;
    TestHall hall;
    BenchApp app;

private:
    std::vector<u8> m_payload = std::vector<u8>(PAYLOAD_BYTES, 0x5A);
    bool m_bStarted = false;
};

// A notification's way to the handler is a reaction the player waits for, as an input's is.
void ReportLatency(benchmark::State& state, const ConnectedClient& client)
{
    const double fMicroseconds = MedianMicroseconds(client.app.handler.latencies);
    state.counters["median_latency_us"] = fMicroseconds;
    state.counters["latency_of_1ms"] = fMicroseconds / (bench::INPUT_REACTION_MS * 1000.0);
}

// Bursts of notifications, as a busy table sends them.
void BM_NotificationsToTheHandler(benchmark::State& state)
{
    ConnectedClient client;
    if (!client.IsStarted())
    {
        state.SkipWithError("the client did not start");
        return;
    }
    for (auto _ : state)
        client.SendAndWait(BATCH);
    state.SetItemsProcessed(static_cast<i64>(state.iterations()) * BATCH);
    ReportLatency(state, client);
    // A burst handled within a frame shows at once.
    state.counters["of_frame"] = bench::ShareOf(state, bench::FRAME_MS);
}
BENCHMARK(BM_NotificationsToTheHandler)->Unit(benchmark::kMillisecond)->UseRealTime();

// One notification at a time: the latency of the way itself.
void BM_OneNotificationLatency(benchmark::State& state)
{
    ConnectedClient client;
    if (!client.IsStarted())
    {
        state.SkipWithError("the client did not start");
        return;
    }
    for (auto _ : state)
        client.SendAndWait(1);
    state.SetItemsProcessed(static_cast<i64>(state.iterations()));
    ReportLatency(state, client);
}
BENCHMARK(BM_OneNotificationLatency)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
