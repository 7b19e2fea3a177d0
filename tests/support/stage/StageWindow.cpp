/*
 * Counts WM_CLOSE and answers it here, so CQuarvelWnd never sees it; other messages pass through.
 */
#include "tests/support/stage/StageWindow.h"

#include "host/Messages.h"

std::intptr_t StageWindow::WindowProc(u32 message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (message == host::WM_CLOSE)
    {
        ++nCloseRequests;
        return 0;
    }
    return CQuarvelWnd::WindowProc(message, wParam, lParam);
}
