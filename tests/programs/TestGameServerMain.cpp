// The test game server as a program of its own, for playing the client by hand: it answers the
// frame's requests (the table entry with an idle table), prints its port (and writes it to the
// file after --port-file) and runs until SIGTERM or SIGINT. Its table has three computer seats
// around the test hall's player: each time the player is ready a hand is dealt, and the computer
// seats take their turns at a person's pace while the player plays his. With --replays <folder>
// (the client's replays folder) each hand the player plays is saved there as his replay.
#include "host/Types.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/mahjong/ComputerSeats.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace
{

// A person's pace for the computer seats.
constexpr u32 COMPUTER_PACE_MS = 700;

} // namespace

int main(int argc, char** argv)
{
    std::string portFile;
    std::string replayFolder;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--port-file") == 0)
            portFile = argv[++i];
        else if (std::strcmp(argv[i], "--replays") == 0)
            replayFolder = argv[++i];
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
    ComputerSeats seats(server, COMPUTER_PACE_MS);
    seats.SetReplayFolder(replayFolder);
    seats.Start();
    int nSignal = 0;
    sigwait(&stops, &nSignal);
    seats.Stop();
    server.Stop();
    return 0;
}
