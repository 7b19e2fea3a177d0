#include "frame_ui/replay/FtpUploadJob.h"
#include "host/Messages.h"
#include "variant/StandInApp.h"

#include <memory>

// The client: started by the hall with its command line as the one argument.
int main(int argc, char** argv)
{
    // Its constructor starts the window system: this thread is the UI thread.
    auto pApp = std::make_unique<CStandInApp>();
    pApp->SetCommandLine(argc > 1 ? argv[1] : "");
    const int nLoopCode = pApp->InitInstance() ? host::RunMessageLoop() : 0;
    // A replay still on its way to the server is given up, its thread waited for.
    StopFtpUploads();
    const int nExitCode = pApp->ExitInstance();
    pApp.reset();
    return nLoopCode != 0 ? nLoopCode : nExitCode;
}
