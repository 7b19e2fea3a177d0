#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

#include <string_view>

namespace engine
{

// A small text tip for one owner: while the mouse is over the owner it stands just above the
// owner's top edge, from the owner's centre rightwards, and fades in; when the mouse leaves,
// it goes at once. Black 12-pixel "宋体" on white in a thin light frame, wrapped to a maximum
// width. Made by: construct, register under the creator (which makes the canvas), Attach.
class Tooltip : public Control
{
public:
    enum class AfterFade
    {
        Stay,
        Hide
    };

    static constexpr i32 FONT_SIZE = 12;
    static constexpr i32 FONT_WEIGHT = 400;
    static constexpr u32 BACK_COLOR = 0xFFFFFF;
    static constexpr u32 TEXT_COLOR = 0x000000;
    static constexpr u32 FRAME_COLOR = 0xE7BFC8;
    static constexpr i32 TEXT_MARGIN = 3;
    static constexpr i32 INITIAL_SIZE = 10;
    static constexpr double FADE_STEP = 0.2;

    void Create() override;
    int OnEvent(const EngineEvent& event) override;

    // Lays the text out at most that many pixels wide and draws it.
    virtual void SetText(std::string_view text, i32 nMaxWidth);
    // Sets the text and binds the owner's mouse enter and leave to the tip; nothing without an
    // owner.
    virtual void Attach(EngineNode* pOwner, std::string_view text, i32 nMaxWidth);
    // Shows the tip from alpha 0 when it is hidden and fades it in by the step.
    virtual void FadeIn(double fStep, AfterFade after);
    virtual void HideNow();
    virtual void DrawFrame();
    virtual void PlaceNear(const EngineNode& owner);
    // Sizes the canvas for the text; answers the text margin (0 without a canvas). The
    // control's own Layout stays beside it.
    using Control::Layout;
    virtual i32 Layout(std::string_view text, i32 nMaxWidth);
    [[nodiscard]] virtual TextPrimitive* GetCanvas();
};

} // namespace engine
