#include "tests/support/stage/TestStage.h"

#include "engine/objects/Container.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/stage/MainGameView.h"
#include "tests/support/engine/SkinLookupCheck.h"

#include <algorithm>

std::unique_ptr<engine::EngineObject> MakePlainSidePanel()
{
    return std::make_unique<engine::Container>();
}

void TestStage::LoadResources()
{
    for (const std::vector<u8>& package : m_options.packages)
        static_cast<void>(LoadPackageFromMemory(package));
    if (m_options.bGameSkins)
        for (const std::string& path : engine::test::SkinLookupCheck::GetGameSkinPackages())
            static_cast<void>(LoadPackageFile(path));
}

void TestStage::CreateChildren()
{
    if (!m_options.bChildren)
        return;
    std::unique_ptr<engine::EngineObject> pSidePanel =
        m_options.makeSidePanel ? m_options.makeSidePanel() : nullptr;
    SetSubSystem(pSidePanel ? std::move(pSidePanel) : std::make_unique<CSidePanel>());
    const i32 nWidth = GetDefaultSidePanelWidth();
    SetSidePanelWidth(nWidth);
    SetSidePanelSpace(nWidth);
    SetMainGame(std::make_unique<CMainGameView>());
}

int TestStage::OnEvent(const engine::EngineEvent& event)
{
    codes.push_back(event.nCode);
    return CGameFrameView::OnEvent(event);
}

engine::Container* TestStage::GetPlayArea() const
{
    return dynamic_cast<engine::Container*>(GetMainGame());
}

engine::Container* TestStage::GetPanel() const
{
    return dynamic_cast<engine::Container*>(GetSidePanel());
}

bool TestStage::Received(u32 nCode) const
{
    return std::find(codes.begin(), codes.end(), nCode) != codes.end();
}
