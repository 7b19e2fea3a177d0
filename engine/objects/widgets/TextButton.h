#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/widgets/PressableControl.h"
#include "host/Types.h"

#include <string>
#include <string_view>

namespace engine
{

// A button without a picture: its body is a canvas on which it draws its caption and a
// one-pixel border, redrawn for each look instead of switching frames. It has no sounds, no
// keyboard click and no checked state.
class TextButton : public PressableControl<TextButton>
{
public:
    using Look = PressLook;

    static constexpr double PRESSED_DARKENING = 0.5;
    static constexpr double DISABLED_DARKENING = 0.2;

    using EngineNode::Create;

    // Makes the canvas (the background colour clears it; 0xFF00FF leaves it transparent),
    // binds the mouse and draws the normal look. Font size 0 lets the layout choose.
    virtual TextPrimitive* Create(std::string_view caption, i32 nWidth, i32 nHeight, i32 nFontSize,
                                  u32 nBackColor, u32 nBorderColor, const EngineEvent* pClickEvent);
    [[nodiscard]] virtual TextPrimitive* GetTextPrimitive();
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnMouseDown();
    virtual void OnClick();
    virtual void Redraw(Look look);
    virtual void SetClickEvent(const EngineEvent* pEvent);
    // A point as the input state carries it, tested as the input module tests its clicks.
    [[nodiscard]] virtual bool HitTestText(i32 x, i32 y);
    // The caption's colour; the normal look is drawn again.
    virtual void SetTextColor(u32 nColor);
    [[nodiscard]] virtual std::string GetCaption() const;
    // The normal look is drawn again, also under the mouse.
    virtual void SetCaption(std::string_view text);
    [[nodiscard]] virtual bool GetHandCursor() const;
    virtual void SetHandCursor(Toggle on);
    virtual void ShowHandCursor();
    virtual void ShowArrowCursor();

    [[nodiscard]] u32 GetBackColor() const { return m_nBackColor; }
    [[nodiscard]] u32 GetBorderColor() const { return m_nBorderColor; }
    [[nodiscard]] i32 GetFontSize() const { return m_nFontSize; }
    // The border colour with each channel inverted: the hover and pressed borders.
    [[nodiscard]] static u32 InverseColor(u32 nColor) { return ~nColor & 0xFFFFFF; }

private:
    friend PressableControl<TextButton>;

    // What the shared press steps ask of the button: the canvas, a hit on it, and the enabled
    // or disabled look, drawn again.
    [[nodiscard]] EngineNode* PressBody();
    [[nodiscard]] bool HitsPress(i32 x, i32 y) { return HitTestText(x, y); }
    void ShowStateLook(Look look) { Redraw(look); }

    u32 m_nBackColor = 0;
    u32 m_nBorderColor = 0;
    std::string m_caption;
    i32 m_nFontSize = 0;
};

} // namespace engine
