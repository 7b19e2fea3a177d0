#include "engine/objects/NodeFlags.h"
#include "engine/objects/QuarvelWnd.h"
#include "frame_ui/replay/FtpUploadJob.h"
#include "host/Messages.h"
#include "host/StartupMarks.h"
#include "host/media/AudioMixer.h"
#include "host/media/HostWindow.h"
#include "platform/frame/HallCommandLine.h"
#include "rules/tiles/PlainHuTable.h"
#include "rules/tiles/SuitSplits.h"
#include "rules/variant/PlainWinSearch.h"
#include "rules/variant/VariantRuleObjects.h"
#include "variant/VariantApp.h"

#include <memory>
#include <span>
#include <string_view>
#include <thread>

namespace
{

// The hall's command line (every argument), or "--standalone", or "--replay" with the file in argv[2].
void ReadArguments(CVariantApp& app, int argc, char** argv)
{
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--standalone")
        app.SetStandAloneFlag(engine::Toggle::On);
    else if (first == "--replay" && argc > 2)
    {
        app.SetReplayMode(engine::Toggle::On);
        app.SetReplayPath(argv[2]);
    }
    else if (argc > 1)
        app.SetCommandLine(
            JoinCommandLineArguments(std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1))));
}

} // namespace

// The client: started by the hall with its command line as its arguments.
int main(int argc, char** argv)
{
    host::NoteStartupMark("client-main");
    // The judgements' tables, the suit tables and then the plain judgements' (the largest), wait
    // for the window's first frame, which needs none of them: built beside the start, even the
    // suit tables' few milliseconds held the window system's start up by more than twice as long
    // (their new memory against its loading of libraries). By the first hint they are there, and
    // what asks for them sooner builds or waits for them. The sound libraries, which the program
    // does not link, come after them: loaded beside the start or the sit that follows the first
    // frame, they held those up; by the first sound of a hand they are in.
    std::jthread afterFirstFrame;
    // The two process-wide rule tables are the rules' library's: naming them links them into the
    // program, and, built before main, they come before the application.
    const CVariantTable* volatile ruleTables[] = {&g_ruleTableFirst, &g_ruleTableSecond};
    static_cast<void>(ruleTables);
    // Its constructor starts the window system: this thread is the UI thread.
    auto pApp = std::make_unique<CVariantApp>();
    ReadArguments(*pApp, argc, argv);
    const bool bStarted = pApp->InitInstance();
    if (const engine::CQuarvelWnd* pMain = pApp->GetMainWindow(); bStarted && pMain != nullptr)
        if (host::HostWindow* pWindow = pMain->GetWindow())
            pWindow->RunAfterNextFrame(
                [&afterFirstFrame]
                {
                    afterFirstFrame = std::jthread(
                        []
                        {
                            BuildSuitSplitTables();
                            (void)GetPlainHuTable();
                            PlainWinSearch::BuildTables();
                            host::LoadSoundLibraries();
                        });
                });
    const int nLoopCode = bStarted ? host::RunMessageLoop() : 0;
    // A replay still on its way to the server is given up, its thread waited for.
    StopFtpUploads();
    const int nExitCode = pApp->ExitInstance();
    pApp.reset();
    return nLoopCode != 0 ? nLoopCode : nExitCode;
}
