#pragma once

#include "engine/objects/EngineObject.h"

#include <string>
#include <string_view>

// One of the stage's two big children until the game's own are built: the play area
// ("MainGame") or the side panel ("SubSystem"). It takes every command sent to it and writes
// one day-log line for each, with the text or the record's length it carries.
class CStandInChild : public engine::EngineObject
{
public:
    explicit CStandInChild(std::string_view name);

    int OnEvent(const engine::EngineEvent& event) override;

private:
    std::string m_name;
};
