#pragma once

#include "engine/objects/widgets/CheckBox.h"

// A voice choice of the settings board: a check box that a press only turns on; the board
// turns the other choices off.
class CGameSetRadioBox : public engine::CheckBox
{
public:
    ~CGameSetRadioBox() override;

    [[nodiscard]] u32 GetType() const override { return engine::NODE_TYPE_CHECKBOX; }
    void Toggle() override;
};
