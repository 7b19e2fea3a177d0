// The test game server as a program of its own, for playing the client by hand: it answers the
// frame's requests (the table entry with an idle table), prints its port (and writes it to the
// file after --port-file) and runs until SIGTERM or SIGINT. Its table has three computer seats
// around the test hall's player: each time the player is ready a hand is dealt, and the computer
// seats take their turns at a person's pace while the player plays his. It prints a line when a
// hand is dealt, when the player throws and when a hand is over, for a run that watches it.
// For such runs: --folder names the folder its VohqSvr.ini (the rules' waits) is read from,
// --pace the computer seats' milliseconds a move, and --deal-on-entry deals the first hand as
// soon as the player has sat; after --test-ini every hand is the debug deal of that file
// (tests/peers/mahjong/walls holds the kept ones).
#include "host/Paths.h"
#include "host/Types.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/mahjong/ComputerSeats.h"
#include "tests/peers/mahjong/MahjongWire.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace
{

// A person's pace for the computer seats.
constexpr u32 COMPUTER_PACE_MS = 700;
// How often the table is looked at for the lines it prints.
constexpr long WATCH_NS = 20'000'000;

struct Options
{
    std::string portFile;
    u32 nPaceMs = COMPUTER_PACE_MS;
    bool bDealOnEntry = false;
    ComputerSeats::FixedDeal deal;
};

Options ReadOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const bool bValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--deal-on-entry") == 0)
            options.bDealOnEntry = true;
        else if (bValue && std::strcmp(argv[i], "--test-ini") == 0)
            options.deal.testIni = argv[++i];
        else if (bValue && std::strcmp(argv[i], "--port-file") == 0)
            options.portFile = argv[++i];
        else if (bValue && std::strcmp(argv[i], "--folder") == 0)
            host::SetProgramFolder(argv[++i]);
        else if (bValue && std::strcmp(argv[i], "--pace") == 0)
            options.nPaceMs = static_cast<u32>(std::max(1L, std::strtol(argv[++i], nullptr, 10)));
    }
    return options;
}

// What the table has come to since it was last looked at, one line each.
class TableWatch
{
public:
    TableWatch(TestGameServer& server, const ComputerSeats& seats) : m_server(server), m_seats(seats) {}

    void Report()
    {
        const std::size_t nDealt = m_seats.GetHandsDealt();
        if (nDealt != m_nDealt)
        {
            m_nDealt = nDealt;
            m_bOverShown = false;
            Print("hand %zu dealt", nDealt);
        }
        const std::vector<TestGameServer::Request> requests = m_server.GetRequests();
        const auto nThrows = static_cast<std::size_t>(std::count_if(
            requests.begin(), requests.end(), [](const auto& r) { return r.nCode == mahjong_wire::THROW; }));
        for (; m_nThrows < nThrows; ++m_nThrows)
            Print("the player threw (%zu)", m_nThrows + 1);
        if (m_nDealt == 0 || m_bOverShown || !m_seats.IsHandOver())
            return;
        m_bOverShown = true;
        const auto scores = m_seats.GetScores();
        Print("hand %zu over: scores %d %d %d %d, %u refused, %u malformed", m_nDealt, scores[0], scores[1],
              scores[2], scores[3], m_seats.GetRefusedCount(), m_seats.GetMalformedCount());
    }

private:
    template <class... Args>
    static void Print(const char* pszFormat, Args... args)
    {
        std::printf("test game server: ");
        std::printf(pszFormat, args...);
        std::printf("\n");
        std::fflush(stdout);
    }

    TestGameServer& m_server;
    const ComputerSeats& m_seats;
    std::size_t m_nDealt = 0;
    std::size_t m_nThrows = 0;
    bool m_bOverShown = false;
};

} // namespace

int main(int argc, char** argv)
{
    const Options options = ReadOptions(argc, argv);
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
    if (!options.portFile.empty())
    {
        const std::string partial = options.portFile + ".partial";
        std::ofstream(partial) << server.GetPort() << '\n';
        std::rename(partial.c_str(), options.portFile.c_str());
    }
    ComputerSeats seats(server, options.nPaceMs);
    seats.DealFrom(options.deal);
    if (options.bDealOnEntry)
        seats.DealFirstHandOnEntry();
    seats.Start();
    TableWatch watch(server, seats);
    const timespec watchPeriod{0, WATCH_NS};
    while (sigtimedwait(&stops, nullptr, &watchPeriod) < 0)
        watch.Report();
    seats.Stop();
    server.Stop();
    return 0;
}
