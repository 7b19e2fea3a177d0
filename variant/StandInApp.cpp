/*
 * Starts the frame first and opens the main window only when that succeeded, and supplies the
 * frame window and the variant's table screen as new objects owned by the caller.
 */
#include "variant/StandInApp.h"

#include "platform/comm/CommLog.h"
#include "platform/frame/GameFrameWnd.h"
#include "variant/VariantTableFrame.h"

CStandInApp::CStandInApp() : CGameFrameApp("vohq", DEFAULT_PORT, VERSION_MAJOR, VERSION_MINOR) {}

bool CStandInApp::InitInstance()
{
    if (!CGameFrameApp::InitInstance())
        return false;
    CommLog("app: connected, version checked");
    return CreateMainWindow();
}

std::unique_ptr<CGameViewBase> CStandInApp::CreateGameView()
{
    return std::make_unique<CVariantTableFrame>();
}

std::unique_ptr<engine::CQuarvelWnd> CStandInApp::NewMainWindow()
{
    return std::make_unique<CGameFrameWnd>();
}
