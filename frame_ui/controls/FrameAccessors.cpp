/*
 * Looks the application up again at every call and keeps no pointer, so a result reflects the
 * application's state at that moment.
 */
#include "frame_ui/controls/FrameAccessors.h"

#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameViewBase.h"

CGameConnection* GetConnection()
{
    CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr ? pApp->GetConnection() : nullptr;
}

CGameTableData* GetTableData()
{
    CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr ? pApp->GetTableData() : nullptr;
}

CGameViewBase* GetGameView()
{
    CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr ? pApp->GetGameView() : nullptr;
}

engine::EventSequencer* GetGameViewSequencer()
{
    // Going through GetGameView covers a missing application and a missing view with one null
    // check.
    const CGameViewBase* pView = GetGameView();
    return pView != nullptr ? pView->GetEventSequencer() : nullptr;
}
