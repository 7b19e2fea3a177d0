#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/EngineObject.h"
#include "platform/frame/SidePanelCommands.h"

#include <string>
#include <vector>

// The side panel as the chat reaches it: every line a view writes, markup and all.
class ChatLineRecorder : public engine::EngineObject
{
public:
    int OnEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode == CSidePanelCommands::CMD_PANEL_ADD_CHAT && event.p1 != 0)
            lines.emplace_back(reinterpret_cast<const char*>(event.p1));
        return 1;
    }

    std::vector<std::string> lines;
};
