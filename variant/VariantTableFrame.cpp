#include "variant/VariantTableFrame.h"

#include "engine/core/EngineFiles.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/stage/MainGameView.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace
{

// Beside the program, loaded in this order; a missing one only leaves its pictures and sounds
// missing.
constexpr std::array<std::string_view, 10> RESOURCE_PACKAGES = {
    "skins\\frame.qvr",           "skins\\common.qvr",           "skins\\gameresult.qvr",
    "skins\\malesound.qvr",       "skins\\femalesound.qvr",      "skins\\聊天框资源包.qvr",
    "skins\\qvface_nuvinuvi.qvr", "skins\\qvfaces_nuvinuvi.qvr", "skins\\replay.qvr",
    "skins\\huodong.qvr"};

void LogPlayer(const char* pszName, const PlayerRecord& record)
{
    const std::string nickname(GetTextField(record.szNickname));
    CommLog("stage: %s %u %s chair %u", pszName, record.nUserId, nickname.c_str(), record.nChair);
}

} // namespace

void CVariantTableFrame::LoadResources()
{
    for (const std::string_view package : RESOURCE_PACKAGES)
        static_cast<void>(LoadPackageFile(engine::MakeExePath(package)));
}

void CVariantTableFrame::CreateChildren()
{
    SetSubSystem(std::make_unique<CSidePanel>());
    const i32 nWidth = GetDefaultSidePanelWidth();
    SetSidePanelWidth(nWidth);
    SetSidePanelSpace(nWidth);
    SetMainGame(std::make_unique<CMainGameView>());
}

void CVariantTableFrame::OnLoginReply210200()
{
    CommLog("stage: entered an idle table");
    CGameFrameView::OnLoginReply210200();
}

void CVariantTableFrame::OnPlayerEnter(PlayerRecord& record)
{
    LogPlayer("OnPlayerEnter", record);
    CGameFrameView::OnPlayerEnter(record);
}

void CVariantTableFrame::OnPlayerLeave(PlayerRecord& record)
{
    LogPlayer("OnPlayerLeave", record);
    CGameFrameView::OnPlayerLeave(record);
}

void CVariantTableFrame::OnLookerEnter(PlayerRecord& record)
{
    LogPlayer("OnLookerEnter", record);
    CGameFrameView::OnLookerEnter(record);
}

void CVariantTableFrame::OnLookerLeave(PlayerRecord& record)
{
    LogPlayer("OnLookerLeave", record);
    CGameFrameView::OnLookerLeave(record);
}
