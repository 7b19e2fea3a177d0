#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/InputState.h"
#include "engine/objects/EngineObject.h"
#include "host/Types.h"

#include <cstdint>
#include <vector>

// Keeps the values a slider reports with the event code it was given.
class SliderValueRecorder : public engine::EngineObject
{
public:
    explicit SliderValueRecorder(u32 nCode) : m_nCode(nCode) {}

    int OnEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode == m_nCode)
            values.push_back(*reinterpret_cast<const i32*>(event.p1));
        return EngineObject::OnEvent(event);
    }
    std::vector<i32> values;

private:
    u32 m_nCode;
};

// Hands a slider one of its bar's events with the mouse at (x, y), as the engine's input does.
class SliderInput
{
public:
    int Send(engine::EngineObject& slider, u32 nCode, i32 x = 0, i32 y = 0)
    {
        m_input.mouseX = x;
        m_input.mouseY = y;
        return slider.OnEvent(
            engine::MakeEngineEvent(slider.GetId(), nCode, 0, reinterpret_cast<std::uintptr_t>(&m_input)));
    }

private:
    engine::InputState m_input;
};
