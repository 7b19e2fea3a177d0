/*
 * Builds a stage whose children write what they receive into one shared log, so a test can check
 * the order across both. The children hold a pointer to the stage's log, so the stage must outlive
 * them.
 */
#include "tests/support/stage/RecordingStage.h"

#include "platform/frame/SidePanelCommands.h"

#include <memory>
#include <utility>

int RecordingChild::OnEvent(const engine::EngineEvent& event)
{
    // Logged before the base class handles the event, so anything that handling sets off comes
    // later in the log.
    if (pLog != nullptr)
        pLog->push_back({name, event.nCode, event.p1});
    if (event.nCode == CSidePanelCommands::CMD_PANEL_ADD_CHAT)
        chat.emplace_back(reinterpret_cast<const char*>(event.p1));
    return Container::OnEvent(event);
}

RecordingStage::RecordingStage(bool bPlayArea, bool bSidePanel, TestStageOptions options)
    : TestStage(std::move(options)), m_bPlay(bPlayArea), m_bPanel(bSidePanel)
{
}

void RecordingStage::CreateChildren()
{
    if (m_bPanel)
    {
        auto pPanel = std::make_unique<RecordingChild>();
        pPanel->name = "panel";
        pPanel->pLog = &log;
        // Taken before the move below hands the child over and empties pPanel.
        pPanelChild = pPanel.get();
        SetSubSystem(std::move(pPanel));
    }
    if (m_bPlay)
    {
        auto pPlay = std::make_unique<RecordingChild>();
        pPlay->name = "play";
        pPlay->pLog = &log;
        pPlayChild = pPlay.get();
        SetMainGame(std::move(pPlay));
    }
}

std::vector<u32> RecordingStage::CodesOf(const std::string& child) const
{
    std::vector<u32> codes;
    for (const RecordingChild::Received& received : log)
        if (received.child == child)
            codes.push_back(received.nCode);
    return codes;
}
