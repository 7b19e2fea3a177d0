#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/MainGameView.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/HallRecords.h"

// What the stage asks of the hall link, the application's opener and the play area.

void CGameFrameView::RequestHallPage(std::string_view text)
{
    // Nothing goes in stand-alone mode or without a hall window.
    if (CGameFrameApp* pApp = GetFrameApp(); pApp != nullptr)
        static_cast<void>(pApp->SendHallRequest(text, HALL_REQUEST_OPEN_URL));
}

void CGameFrameView::OpenInBrowser(std::string_view url)
{
    if (CGameFrameApp* pApp = GetFrameApp(); pApp != nullptr)
        pApp->OpenUrl(url, engine::Toggle::Off);
}

void CGameFrameView::LoadPlayAreaIdleLeaveSeconds()
{
    if (auto* pPlayArea = dynamic_cast<CMainGameView*>(GetMainGame()); pPlayArea != nullptr)
        pPlayArea->LoadIdleLeaveSeconds();
}

void CGameFrameView::StopIdleLeaveTimer()
{
    if (auto* pPlayArea = dynamic_cast<CMainGameView*>(GetMainGame()); pPlayArea != nullptr)
        pPlayArea->StopIdleLeaveTimer();
}
