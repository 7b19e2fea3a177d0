/*
 * Sets up the variant's stage by loading its packages and building its side panel and play area.
 * It also logs who enters or leaves before the mahjong stage handles the event.
 */
#include "variant/VariantTableFrame.h"

#include "engine/core/EngineFiles.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"
#include "variant/VariantMainView.h"
#include "variant/VariantSidePanel.h"

#include <memory>
#include <string>
#include <string_view>

namespace
{

void LogPlayer(const char* pszName, const PlayerRecord& record)
{
    // The copy into a string gives %s terminated text.
    const std::string nickname(GetTextField(record.szNickname));
    CommLog("stage: %s %u %s chair %u", pszName, record.nUserId, nickname.c_str(), record.nChair);
}

} // namespace

void CVariantTableFrame::LoadResources()
{
    // A package that fails to load is passed over, and the rest are still tried.
    for (const std::string_view package : RESOURCE_PACKAGES)
        static_cast<void>(LoadPackageFile(engine::MakeExePath(package)));
}

void CVariantTableFrame::CreateChildren()
{
    SetSubSystem(std::make_unique<CVariantSidePanel>());
    // One width serves both the panel and the space kept for it, so the two match.
    const i32 nWidth = GetDefaultSidePanelWidth();
    SetSidePanelWidth(nWidth);
    SetSidePanelSpace(nWidth);
    SetMainGame(std::make_unique<CVariantMainView>());
}

void CVariantTableFrame::OnLoginReply210200()
{
    CommLog("stage: entered an idle table");
    CMahjongGameStage::OnLoginReply210200();
}

void CVariantTableFrame::OnPlayerEnter(PlayerRecord& record)
{
    // Logged first because the base takes the record by non-const reference and may change it.
    LogPlayer("OnPlayerEnter", record);
    CMahjongGameStage::OnPlayerEnter(record);
}

void CVariantTableFrame::OnPlayerLeave(PlayerRecord& record)
{
    LogPlayer("OnPlayerLeave", record);
    CMahjongGameStage::OnPlayerLeave(record);
}

void CVariantTableFrame::OnLookerEnter(PlayerRecord& record)
{
    LogPlayer("OnLookerEnter", record);
    CMahjongGameStage::OnLookerEnter(record);
}

void CVariantTableFrame::OnLookerLeave(PlayerRecord& record)
{
    LogPlayer("OnLookerLeave", record);
    CMahjongGameStage::OnLookerLeave(record);
}
