#pragma once

#include "engine/objects/widgets/TextButton.h"

namespace engine
{

// A row of an item list: a one-line text button drawn in the list's looks (a bold, reddened
// caption under the mouse, the shown look inverted while pressed, a faded one when disabled).
class ListItem : public TextButton
{
public:
    static constexpr i32 NORMAL_WEIGHT = 400;
    static constexpr i32 HOVER_WEIGHT = 700;
    static constexpr u32 HOVER_TINT = 0xFF0000;
    static constexpr double HOVER_TINT_AMOUNT = 0.2;
    static constexpr u32 HOVER_BORDER = 0xBB5B6C;
    static constexpr double DISABLED_ALPHA = 0.3;

    ~ListItem() override;

    void Redraw(Look look) override;

private:
    void DrawCaption(TextPrimitive& canvas, i32 nWeight);
};

} // namespace engine
