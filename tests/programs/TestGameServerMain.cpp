// The test game server as a program of its own, for playing the client by hand: it answers the
// frame's requests (the table entry with an idle table), prints its port (and writes it to the
// file after --port-file) and runs until SIGTERM or SIGINT. Its table has three computer seats
// around the test hall's player: each time the player is ready a hand is dealt, and the computer
// seats take their turns at a person's pace while the player plays his.
#include "host/Clock.h"
#include "host/SyncEvent.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/peers/mahjong/TestMahjongTable.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The test hall's player and table (tests/programs/TestHallMain.cpp, its sample enter data).
constexpr u32 HALL_TABLE = 3;
constexpr u32 HALL_USER_ID = 501;
constexpr i32 HALL_CHAIR = 1;
constexpr u32 COMPUTER_PACE_MS = 600;

// Deals a hand for every ready request of the player and steps the computer seats.
class ComputerSeats
{
public:
    explicit ComputerSeats(TestGameServer& server) : m_server(server) {}

    // Until the stop is set.
    void Run(host::SyncEvent& stop)
    {
        while (!stop.Wait(COMPUTER_PACE_MS))
        {
            const std::size_t nReady = CountReadyRequests();
            if ((!m_pTable || m_pTable->IsHandOver()) && nReady > m_nHandsDealt)
                Deal();
            else if (m_pTable && !m_pTable->IsHandOver() && !m_pTable->IsClientToAct())
                static_cast<void>(m_pTable->Step());
        }
        if (m_pTable)
            m_pTable->Detach();
    }

private:
    [[nodiscard]] std::size_t CountReadyRequests()
    {
        const std::vector<TestGameServer::Request> requests = m_server.GetRequests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(),
                                                      [](const auto& r) { return r.nCode == REQ_READY; }));
    }

    void Deal()
    {
        if (m_pTable)
            m_pTable->Detach();
        TestMahjongTable::Config config;
        config.nRoomId = TestHall::SAMPLE_ROOM;
        config.nTableNumber = HALL_TABLE;
        config.userIds[static_cast<std::size_t>(HALL_CHAIR)] = HALL_USER_ID;
        config.nClientChair = HALL_CHAIR;
        config.play = TestMahjongTable::ComputerPlay::Claiming;
        config.bTianJiao = true;
        config.nSeed = host::GetTickCount32();
        m_pTable = std::make_unique<TestMahjongTable>(config);
        m_pTable->Attach(m_server);
        ++m_nHandsDealt;
        if (!m_pTable->StartHand())
            std::fprintf(stderr, "test game server: no hand dealt\n");
    }

    TestGameServer& m_server;
    std::unique_ptr<TestMahjongTable> m_pTable;
    std::size_t m_nHandsDealt = 0;
};

} // namespace

int main(int argc, char** argv)
{
    std::string portFile;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--port-file") == 0)
            portFile = argv[++i];
    }
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    // Blocked before the server's threads start, so that only sigwait takes them.
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    TestGameServer server;
    server.SetAnswer(REQ_ENTER_TABLE_GAME, {ERR_ENTERED_IDLE_TABLE, {}, 0, false});
    if (!server.Start())
    {
        std::fprintf(stderr, "test game server: no port\n");
        return 1;
    }
    std::printf("test game server on 127.0.0.1:%u\n", static_cast<unsigned>(server.GetPort()));
    std::fflush(stdout);
    if (!portFile.empty())
    {
        const std::string partial = portFile + ".partial";
        std::ofstream(partial) << server.GetPort() << '\n';
        std::rename(partial.c_str(), portFile.c_str());
    }
    host::SyncEvent stop(host::EventReset::Manual);
    ComputerSeats seats(server);
    std::thread pacer([&] { seats.Run(stop); });
    int nSignal = 0;
    sigwait(&stops, &nSignal);
    stop.Set();
    pacer.join();
    server.Stop();
    return 0;
}
