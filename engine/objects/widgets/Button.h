#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/widgets/PressableControl.h"
#include "host/Types.h"

#include <array>
#include <string>
#include <string_view>

namespace engine
{

// Button flags.
constexpr u32 BUTTON_CHECKED = 0x1;
// The click event goes out on the press instead of on the release over the button.
constexpr u32 BUTTON_CLICK_ON_PRESS = 0x2;
// The button takes the focus, and Enter clicks it.
constexpr u32 BUTTON_ENTER_KEY = 0x4;

// The engine's push button: a picture body whose frame shows the state (BUTTON_FRAME_*), up
// to three sounds, an optional hand cursor and caption, and one click event sent to whoever
// gave it. Made by: construct, register under the owner, Create, then set up and show.
class Button : public PressableControl<Button>
{
public:
    static constexpr i32 FRAME_NORMAL = 0;
    static constexpr i32 FRAME_HOVER = 1;
    static constexpr i32 FRAME_PRESSED = 2; // also the look of a checked button
    static constexpr i32 FRAME_DISABLED = 3;
    // Sound indexes: leave, enter, press, and one that is kept but never played.
    static constexpr u32 SOUND_LEAVE = 0;
    static constexpr u32 SOUND_ENTER = 1;
    static constexpr u32 SOUND_PRESS = 2;
    static constexpr u32 SOUND_COUNT = 4;
    static constexpr double CAPTION_Z_OFFSET = 0.01;
    static constexpr i32 CAPTION_WEIGHT = 400;

    using EngineNode::Create;

    [[nodiscard]] u32 GetType() const override { return NODE_TYPE_BUTTON; }
    int OnEvent(const EngineEvent& event) override;

    // Makes the body from the record (frame 0, top layer, the body flags added: 4 hit-tests
    // the picture's pixels) and binds the mouse to the button; the options join the flags.
    virtual void Create(const ResourceRecord* pRecord, const EngineEvent* pClickEvent, u32 nOptions,
                        u32 nBodyFlags);
    virtual void SetClickEvent(const EngineEvent* pEvent);
    virtual void SetPicture(const ResourceRecord& record, ImagePrimitive::SizeMode mode);
    // The label canvas over the picture, made on the first call.
    virtual TextPrimitive* CreateCaption();
    // Index 0 to 3 (others are ignored); an empty name plays nothing.
    virtual void SetSound(u32 nIndex, std::string_view name);
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnMouseDown();
    virtual void OnClick();
    virtual void ShowPressedFrame();
    virtual void ShowNormalFrame();
    // A point as the input state carries it, tested as the input module tests its clicks.
    [[nodiscard]] virtual bool HitTestBody(i32 x, i32 y);
    virtual void SetFrame(i32 nFrame);
    [[nodiscard]] virtual i32 GetFrame();
    virtual void SendClickEvent();
    // Draws the text centred over what the caption holds, in "宋体" of that size.
    virtual void SetCaption(std::string_view text, u32 nColor, i32 nFontSize);
    virtual void SetClickOnPress();
    virtual void ClearClickOnPress();
    virtual void SetChecked(Toggle on);
    [[nodiscard]] virtual bool IsChecked() const;
    [[nodiscard]] virtual bool GetHandCursor() const;
    virtual void SetHandCursor(Toggle on);
    virtual void ShowHandCursor();
    virtual void ShowArrowCursor();

    [[nodiscard]] u32 GetButtonFlags() const { return m_nFlags; }
    // The picture body; null before Create.
    [[nodiscard]] ImagePrimitive* GetImage();
    // The caption; null before CreateCaption and after it went away.
    [[nodiscard]] TextPrimitive* GetCaption() const;

private:
    friend PressableControl<Button>;

    // What the shared press steps ask of the button: the picture, a hit on it, and the frame of
    // the enabled or disabled look, written straight to the picture.
    [[nodiscard]] EngineNode* PressBody() { return GetImage(); }
    [[nodiscard]] bool HitsPress(i32 x, i32 y) { return HitTestBody(x, y); }
    void ShowStateLook(PressLook look);
    // Enter and leave both stop for a disabled or checked button.
    [[nodiscard]] bool FollowsTheMouse() const;
    void PlayButtonSound(u32 nIndex);

    u32 m_nCaptionId = 0;
    std::array<std::string, SOUND_COUNT> m_soundNames;
    u32 m_nFlags = 0;
};

} // namespace engine
