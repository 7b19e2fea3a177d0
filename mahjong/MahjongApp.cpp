/*
 * Ties mahjong start-up, sound and network failure into the frame's application. The start-up hook
 * runs first, and its caller gets the frame's result unchanged.
 */
#include "mahjong/MahjongApp.h"

#include "engine/objects/NodeFlags.h"
#include "frame_ui/stage/MainGameView.h"
#include "platform/frame/SoundResource.h"

CMahjongApp::CMahjongApp(std::string_view gameCode)
    : CGameFrameApp(gameCode, DEFAULT_PORT, VERSION_MAJOR, VERSION_MINOR)
{
}

bool CMahjongApp::InitInstance()
{
    BeforeInitInstance();
    return CGameFrameApp::InitInstance();
}

void CMahjongApp::PlaySound(u32 nSoundId, u32 nFlags)
{
    if (!IsKeepSilence())
        (void)PlaySoundResource(nSoundId, nFlags);
}

void CMahjongApp::OnNetworkError()
{
    if (IsStandAlone())
        return;
    // Another kind of main view, or none, skips the clearing; the relaunch request and the message
    // still follow.
    if (auto* pView = dynamic_cast<CMainGameView*>(GetMainGame()))
    {
        pView->ClearTable();
        pView->RefreshTable();
    }
    // Set before the box, which leads out of the game.
    SetRelaunchOnExit(engine::Toggle::On);
    (void)ShowMessageBox(NETWORK_ERROR_TEXT, NETWORK_ERROR_COUNTDOWN, 0, "");
}

CMahjongApp* GetMahjongApp()
{
    return dynamic_cast<CMahjongApp*>(GetFrameApp());
}
