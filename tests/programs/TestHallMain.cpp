// The test hall as a program of its own: it publishes its window, starts the client named by
// --client with the hall's command line for the game server on --server-port, answers it as the
// platform's hall does, prints every message and record it gets, and ends when the client has
// ended (with the client's exit code) or on SIGTERM or SIGINT, which leaves the client without
// its hall.
#include "host/Process.h"
#include "host/StartupMarks.h"
#include "platform/frame/HallCommandLine.h"
#include "platform/frame/RecordFields.h"
#include "tests/peers/frame/TestHall.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

constexpr u32 EXIT_POLL_MS = 200;

std::atomic<bool> g_bStop{false};

void OnStopSignal(int)
{
    g_bStop = true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string client;
    int nPort = 0;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--client") == 0)
            client = argv[++i];
        else if (std::strcmp(argv[i], "--server-port") == 0)
            nPort = std::atoi(argv[++i]);
    }
    if (client.empty() || nPort <= 0)
    {
        std::fprintf(stderr, "usage: %s --client <program> --server-port <port>\n", argv[0]);
        return 2;
    }
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);

    TestHall hall;
    hall.SetObserver(
        [](const TestHall::Received& received)
        {
            std::printf("hall: message 0x%X wParam %u lParam %u kind %u, %zu bytes\n", received.nMessage,
                        received.wParam, received.lParam, received.nKind, received.bytes.size());
            std::fflush(stdout);
        });
    if (!hall.Start())
    {
        std::fprintf(stderr, "test hall: its window could not be published\n");
        return 1;
    }
    hall.SetEnterData(TestHall::BuildSampleEnterData(TestHall::SAMPLE_USER_ID, TestHall::SAMPLE_CHAIR,
                                                     TestHall::SAMPLE_TABLE));
    HallCommandLine fields = TestHall::TableFields(static_cast<i32>(TestHall::SAMPLE_USER_ID),
                                                   static_cast<i32>(TestHall::SAMPLE_TABLE),
                                                   static_cast<i32>(TestHall::SAMPLE_CHAIR), nPort);
    SetTextField(fields.szGameName, TestHall::SAMPLE_GAME_NAME);
    // Where the client's start is measured from (scripts/startup.sh).
    host::NoteStartupMark("start");
    const host::ProcessId pid = hall.Launch(client, hall.BuildCommandLine(fields));
    if (pid == 0)
    {
        std::fprintf(stderr, "test hall: %s not started\n", client.c_str());
        return 1;
    }
    int nExitCode = 0;
    while (!g_bStop)
    {
        if (host::WaitProcessExit(pid, EXIT_POLL_MS, nExitCode))
        {
            std::printf("hall: the client ended with %d\n", nExitCode);
            return nExitCode;
        }
    }
    hall.Stop();
    return 0;
}
