#pragma once

#include "engine/objects/Control.h"

#include <array>

// An optional strip of the side panel holding up to three equally wide controls, spread with
// four equal gaps. The game that wants it fills the controls; the bar does not own them.
class COperateBar : public engine::Control
{
public:
    static constexpr const char* PICTURE_NAME = "SystemOperateBar";
    static constexpr double CONTROL_RISE = 2.0;

    using EngineNode::Create;

    void Create() override;
    void Layout() override;

    // The three controls; the first one's width stands for all three.
    void SetControls(engine::EngineNode* pFirst, engine::EngineNode* pSecond, engine::EngineNode* pThird);
    [[nodiscard]] engine::EngineNode* GetControl(std::size_t nIndex) const { return m_controls.at(nIndex); }

private:
    std::array<engine::EngineNode*, 3> m_controls{};
};
