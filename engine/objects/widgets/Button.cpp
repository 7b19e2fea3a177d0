/*
 * Runs a clickable picture with an optional text caption, where the state is shown by the frame
 * number of the body image. Mouse and key input arrives through the pressable base or the event
 * handler, which change the frame, play the sound of that slot and send the stored click event.
 * Option bits in the shared flags decide whether the click goes out on press or on release,
 * whether Enter counts as a click and whether the button is held checked. Create has to run first,
 * because without a body there is no frame to change and no caption can be made.
 */
#include "engine/objects/widgets/Button.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/WidgetCursor.h"
#include "host/media/VirtualKeys.h"

#include <cmath>

namespace engine
{

namespace
{

// The shared steps show a look as the frame of the same number.
static_assert(Button::FRAME_NORMAL == static_cast<i32>(PressLook::Normal));
static_assert(Button::FRAME_HOVER == static_cast<i32>(PressLook::Hover));
static_assert(Button::FRAME_PRESSED == static_cast<i32>(PressLook::Pressed));
static_assert(Button::FRAME_DISABLED == static_cast<i32>(PressLook::Disabled));

} // namespace

ImagePrimitive* Button::GetImage()
{
    // The cast yields null when there is no body or it is not an image, so callers test the
    // result.
    return dynamic_cast<ImagePrimitive*>(GetBody());
}

TextPrimitive* Button::GetCaption() const
{
    return FindChild<TextPrimitive>(m_nCaptionId);
}

void Button::Create(const ResourceRecord* pRecord, const EngineEvent* pClickEvent, u32 nOptions,
                    u32 nBodyFlags)
{
    // A null record makes a body with an empty one, which SetPicture can fill later. If no image
    // can be made, the options and the click event are not stored either.
    ImagePrimitive* pBody = CreateImage(pRecord != nullptr ? *pRecord : ResourceRecord{});
    if (pBody == nullptr)
    {
        return;
    }
    pBody->SetFrame(FRAME_NORMAL);
    pBody->SetTopLayer();
    pBody->AddFlags(nBodyFlags);
    SetBody(pBody, LINK_ALL);
    BindPressInput(*pBody);
    if ((nOptions & BUTTON_ENTER_KEY) != 0)
    {
        SetFocusable(Toggle::On);
        BindEvent(EV_KEY_DOWN, GetId(), EV_KEY_DOWN, 0, 0);
    }
    // Options are added to the flags already set; none are cleared.
    m_nFlags |= nOptions;
    SetClickEvent(pClickEvent);
}

void Button::SetClickEvent(const EngineEvent* pEvent)
{
    KeepClickEvent(pEvent);
}

void Button::SetPicture(const ResourceRecord& record, ImagePrimitive::SizeMode mode)
{
    if (ImagePrimitive* pBody = GetImage())
    {
        pBody->SetPicture(record, mode);
        pBody->Invalidate();
    }
}

int Button::OnEvent(const EngineEvent& event)
{
    // Key presses end here and do not reach the base class, whichever key it was; every other
    // event is passed on.
    if (event.nCode != EV_KEY_DOWN)
    {
        return PressableControl::OnEvent(event);
    }
    const InputState* pInput = InputOf(event);
    if (pInput != nullptr && pInput->keyDown == host::VK_RETURN && IsInteractive())
    {
        OnClick();
    }
    return 0;
}

void Button::ShowStateLook(PressLook look)
{
    if (ImagePrimitive* pBody = GetImage())
    {
        pBody->SetFrame(static_cast<u32>(look));
    }
}

bool Button::FollowsTheMouse() const
{
    // A checked button keeps its pressed frame, so the mouse entering or leaving must not change
    // it, nor play a sound or switch the cursor. Pressing is still possible, since OnMouseDown
    // asks only whether the button is interactive.
    return IsInteractive() && !IsChecked();
}

void Button::PlayButtonSound(u32 nIndex)
{
    if (!m_soundNames[nIndex].empty())
    {
        PlaySound(m_soundNames[nIndex], 1, nullptr);
    }
}

void Button::OnMouseEnter()
{
    if (!FollowsTheMouse())
    {
        return;
    }
    SetFrame(FRAME_HOVER);
    PlayButtonSound(SOUND_ENTER);
    FollowWithCursor(WidgetCursor::Hand);
}

void Button::OnMouseLeave()
{
    if (!FollowsTheMouse())
    {
        return;
    }
    SetFrame(FRAME_NORMAL);
    PlayButtonSound(SOUND_LEAVE);
    FollowWithCursor(WidgetCursor::Arrow);
}

void Button::OnMouseDown()
{
    if (!IsInteractive())
    {
        return;
    }
    ShowPressedFrame();
    PlayButtonSound(SOUND_PRESS);
    // This test and the opposite one in OnClick share one flag, so a press and its release send
    // one event between them.
    if ((m_nFlags & BUTTON_CLICK_ON_PRESS) != 0 && HasClickEvent())
    {
        SendClickEvent();
    }
}

void Button::OnClick()
{
    // The hover frame is set before the event goes out, so a handler that runs during the send and
    // calls SetChecked has the last word on the look.
    SetFrame(FRAME_HOVER);
    if ((m_nFlags & BUTTON_CLICK_ON_PRESS) == 0 && HasClickEvent())
    {
        SendClickEvent();
    }
}

void Button::ShowPressedFrame()
{
    SetFrame(FRAME_PRESSED);
}

void Button::ShowNormalFrame()
{
    SetFrame(FRAME_NORMAL);
}

bool Button::HitTestBody(i32 x, i32 y)
{
    ImagePrimitive* pBody = GetImage();
    // Without a body no point hits.
    return pBody != nullptr && pBody->HitTest(x, y) > 0;
}

void Button::SetFrame(i32 nFrame)
{
    if (ImagePrimitive* pBody = GetImage())
    {
        pBody->SetFrame(static_cast<u32>(nFrame));
        pBody->Invalidate();
    }
}

i32 Button::GetFrame()
{
    const ImagePrimitive* pBody = GetImage();
    return pBody != nullptr ? pBody->GetFrame() : 0;
}

void Button::SendClickEvent()
{
    // No check is made here for a stored event; callers ask HasClickEvent first.
    SendEvent(GetClickEvent());
}

void Button::SetSound(u32 nIndex, std::string_view name)
{
    // Only the four slots exist; any other index would write past them.
    if (nIndex < SOUND_COUNT)
    {
        m_soundNames[nIndex] = name;
    }
}

TextPrimitive* Button::CreateCaption()
{
    // A second call returns the existing caption, so a button has at most one and SetCaption can
    // be called repeatedly.
    if (TextPrimitive* pCaption = GetCaption())
    {
        return pCaption;
    }
    ImagePrimitive* pBody = GetImage();
    if (pBody == nullptr)
    {
        return nullptr;
    }
    // The canvas takes the body's size at this moment in whole pixels: a body 80.7 wide gives a
    // caption of 80.
    TextPrimitive* pCaption =
        CreateText(static_cast<i32>(std::trunc(pBody->GetWidth())),
                   static_cast<i32>(std::trunc(pBody->GetHeight())), TextPrimitive::TRANSPARENT_COLOR);
    if (pCaption == nullptr)
    {
        return nullptr;
    }
    pCaption->SetTopLayer();
    pCaption->MoveTo(pBody->GetX(), pBody->GetY());
    pCaption->SetZ(pBody->GetZ() + CAPTION_Z_OFFSET);
    // A caption made after the button was shown would otherwise wait for the next show.
    if (pBody->IsShown())
    {
        pCaption->Show();
    }
    pBody->AttachChild(pCaption, LINK_ALL);
    // The caption is remembered by id, and GetCaption looks it up again each time instead of
    // holding a pointer.
    m_nCaptionId = pCaption->GetId();
    return pCaption;
}

void Button::SetCaption(std::string_view text, u32 nColor, i32 nFontSize)
{
    TextPrimitive* pCaption = CreateCaption();
    if (pCaption == nullptr)
    {
        return;
    }
    // Pen and font have to be set before drawing, because the text is drawn with whatever the
    // caption holds then.
    pCaption->SetPenColor(nColor, 1.0);
    pCaption->SetFont(nFontSize, CAPTION_WEIGHT, DEFAULT_FONT_FACE);
    // The centre is cut to a whole pixel: a width of 101 gives 50.
    pCaption->DrawTextCentered(static_cast<i32>(std::trunc(pCaption->GetWidth() * 0.5)),
                               static_cast<i32>(std::trunc(pCaption->GetHeight() * 0.5)), text);
    pCaption->Invalidate();
}

void Button::SetClickOnPress()
{
    // Change this only while no press is under way. Set between a press and its release, neither
    // would send the event; cleared there, both would.
    m_nFlags |= BUTTON_CLICK_ON_PRESS;
}

void Button::ClearClickOnPress()
{
    m_nFlags &= ~BUTTON_CLICK_ON_PRESS;
}

void Button::SetChecked(Toggle on)
{
    // The flag changes even when the button is disabled or has no body; only the picture update is
    // skipped. No click event is sent.
    if (on == Toggle::On)
    {
        m_nFlags |= BUTTON_CHECKED;
    }
    else
    {
        m_nFlags &= ~BUTTON_CHECKED;
    }
    ImagePrimitive* pBody = GetImage();
    // A disabled button keeps its disabled look; enabling it shows the state again.
    if (pBody == nullptr || !IsInteractive())
    {
        return;
    }
    i32 nFrame = FRAME_PRESSED;
    if (on == Toggle::Off)
    {
        // An unchecked button takes its look from where the mouse is now, since enter and leave
        // were ignored while it was checked. With the pointer over the body it shows hover,
        // otherwise normal.
        InputState state;
        GetInputState(state);
        nFrame = HitTestBody(state.mouseX, state.mouseY) ? FRAME_HOVER : FRAME_NORMAL;
    }
    pBody->SetFrame(static_cast<u32>(nFrame));
    pBody->Invalidate();
}

bool Button::IsChecked() const
{
    return (m_nFlags & BUTTON_CHECKED) != 0;
}

bool Button::GetHandCursor() const
{
    return IsHandCursorOn();
}

void Button::SetHandCursor(Toggle on)
{
    KeepHandCursor(on);
}

void Button::ShowHandCursor()
{
    // The request is made directly, without consulting the setting that GetHandCursor reports.
    RequestCursor(*this, WidgetCursor::Hand);
}

void Button::ShowArrowCursor()
{
    RequestCursor(*this, WidgetCursor::Arrow);
}

} // namespace engine
