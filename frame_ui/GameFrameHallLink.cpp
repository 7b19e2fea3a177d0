#include "frame_ui/GameFrameView.h"
#include "host/Browser.h"

// What the stage asks of the hall link and the application's opener.

void CGameFrameView::RequestHallPage(std::string_view /*text*/)
{
    // The page request travels over the hall link (kind 11 with the page code); nothing goes
    // in stand-alone mode or without a hall window.
}

void CGameFrameView::OpenInBrowser(std::string_view url)
{
    static_cast<void>(host::OpenUrlInBrowser(url));
}

void CGameFrameView::LoadPlayAreaIdleLeaveSeconds()
{
    // The play area's idle-leave seconds are read by the play area base.
}
