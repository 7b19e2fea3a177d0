#pragma once

#include "engine/objects/Container.h"

#include <string>
#include <string_view>

// One of the stage's two big children until the game's own is built (the side panel,
// "SubSystem"): a container the stage lays out and starts, which takes every command sent to it
// and writes one day-log line for each, with the text or the record's length it carries.
class CStandInChild : public engine::Container
{
public:
    explicit CStandInChild(std::string_view name);

    int OnEvent(const engine::EngineEvent& event) override;

private:
    std::string m_name;
};
