/*
 * Reads the shop's host from the ini file at each call, because the file's path comes from the
 * application.
 */
#include "frame_ui/controls/FrameSettings.h"

#include "host/Profile.h"
#include "platform/frame/GameFrameApp.h"

std::string GetShopHost()
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return std::string(DEFAULT_SHOP_HOST);
    return host::GetProfileString("SHOP", "Host", DEFAULT_SHOP_HOST, pApp->GetGameIniPath());
}
