#pragma once

#include "engine/objects/widgets/CheckBox.h"

namespace engine
{

// A check box that a press only turns on: one of a group, whose owner unchecks the others
// with SetChecked(0).
class RadioBox : public CheckBox
{
public:
    void Toggle() override;
};

} // namespace engine
