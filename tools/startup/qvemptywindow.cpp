// The yardstick of the client's start: a window of the client's size on the same window system
// through the same host layer, with one empty frame presented, and nothing else. With
// QV_STARTUP_MARKS set it notes "window-frame" as the client does (host/StartupMarks.h), then
// ends.
#include "host/Messages.h"
#include "host/media/HostWindow.h"
#include "host/media/PixelSection.h"

#include <cstdio>

int main()
{
    const host::ScreenMetrics screen = host::GetScreenMetrics();
    const host::WindowParams params{
        .title = "empty", .width = screen.nWidth, .height = screen.nHeight - 2 * screen.nCaptionHeight};
    auto pWindow = host::HostWindow::Create(
        params, [](u32, std::uintptr_t, std::intptr_t) -> std::intptr_t { return 0; });
    if (!pWindow)
    {
        std::fprintf(stderr, "qvemptywindow: no window system\n");
        return 1;
    }
    host::PixelSection frame;
    if (!frame.Resize(params.width, params.height))
        return 1;
    static_cast<void>(host::PumpMessages());
    pWindow->Present(frame);
    return 0;
}
