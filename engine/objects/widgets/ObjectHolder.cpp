/*
 * Gives a control an image as its body and turns the input on that body into frames and a click
 * notification. The three makers share MakeBody, which sizes and places the image before linking
 * it. A button's body relays its mouse events to the holder's id, so they arrive in OnEvent, which
 * sets the matching frame and on a click posts the data text to the target.
 */
#include "engine/objects/widgets/ObjectHolder.h"

#include "engine/core/InputEvents.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TweenActions.h"
#include "engine/objects/widgets/WidgetCursor.h"

#include <cstring>

namespace engine
{

namespace
{

constexpr u32 FRAME_NORMAL = 0;
constexpr u32 FRAME_HOVER = 1;
constexpr u32 FRAME_PRESSED = 2;
constexpr u32 FRAME_DISABLED = 3;

// The input a button holder's body relays to the holder, each under its own code.
constexpr u32 BUTTON_INPUT[] = {EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN, EV_LBUTTON_CLICK};

} // namespace

// If no image can be made, this returns null before touching the existing body, so a failed
// replacement leaves the old one in place.
ImagePrimitive* ObjectHolder::MakeBody(const ResourceRecord& record, i32 nWidth, i32 nHeight)
{
    ImagePrimitive* pBody = CreateImage(record);
    if (pBody == nullptr)
    {
        return nullptr;
    }
    // Each side falls back on its own: asking for 0 by 20 from a 64 by 32 record gives 64 by 20.
    pBody->Resize(nWidth != 0 ? nWidth : record.width, nHeight != 0 ? nHeight : record.height);
    // The new body takes the place of the holder: where it was moved to and shown before.
    pBody->MoveTo(EngineNode::GetX(), EngineNode::GetY());
    // The shown state is read before SetBody swaps the bodies, so a replacement made while the
    // holder is visible appears at once.
    if (IsShown())
    {
        pBody->Show();
    }
    pBody->Invalidate();
    // A body made before is owned: SetBody takes it out of the object module.
    SetBody(pBody, LINK_ALL);
    return pBody;
}

u32 ObjectHolder::CreatePicture(const ResourceRecord& record, i32 nWidth, i32 nHeight)
{
    MakeBody(record, nWidth, nHeight);
    m_description = "[图片]";
    // The holder's id is returned even when no body could be made, so the id is no sign of
    // success.
    return GetId();
}

u32 ObjectHolder::CreateAnimation(std::string_view imageName, i32 nWidth, i32 nHeight)
{
    if (ImagePrimitive* pBody = MakeBody(FindResource(imageName, 0), nWidth, nHeight))
    {
        StartFrameAnimation(pBody, FRAME_PLAY, -1, 0, 0, nullptr);
    }
    m_description = "[动画]";
    return GetId();
}

u32 ObjectHolder::CreateButton(std::string_view imageName, u32 nTargetId, i32 nWidth, i32 nHeight)
{
    m_nTargetId = nTargetId;
    if (ImagePrimitive* pBody = MakeBody(FindResource(imageName, 0), nWidth, nHeight))
    {
        for (const u32 nCode : BUTTON_INPUT)
        {
            pBody->BindEvent(nCode, GetId(), nCode, 0, 0);
        }
    }
    m_description = "[按钮]";
    return GetId();
}

void ObjectHolder::ShowObject()
{
    Show();
    Invalidate();
}

void ObjectHolder::HideObject()
{
    Hide();
    Invalidate();
}

void ObjectHolder::SetRect(const Rect& rect)
{
    EngineNode::SetRect(rect);
    Invalidate();
}

u32 ObjectHolder::GetBodyId()
{
    return GetBody()->GetId();
}

i32 ObjectHolder::GetWidthInt() const
{
    return static_cast<i32>(GetWidth());
}

i32 ObjectHolder::GetHeightInt() const
{
    return static_cast<i32>(GetHeight());
}

void ObjectHolder::SetBodyFrame(u32 nFrame)
{
    // Without a body the cast gives null, since what GetBody then returns is no image, and the
    // frame change is skipped.
    if (auto* pBody = dynamic_cast<ImagePrimitive*>(GetBody()))
    {
        pBody->SetFrame(nFrame);
        pBody->Invalidate();
    }
}

void ObjectHolder::PostClick()
{
    // The receiver gets its own copy: rich text may drop the line, and this holder with it,
    // before the notification is delivered.
    ObjectModule* pModule = GetObjectModule();
    // With no object module there is nowhere to get an event block from, so the click is dropped.
    if (pModule == nullptr)
    {
        return;
    }
    // The extra byte carries the terminating NUL: the text "abc" takes 4 bytes, and an empty text
    // still sends a block of 1.
    u8* pCopy = pModule->NewEventBlock(m_dataText.size() + 1);
    std::memcpy(pCopy, m_dataText.c_str(), m_dataText.size() + 1);
    PostEvent(MakeEngineEvent(m_nTargetId, CMD_HOLDER_CLICKED, reinterpret_cast<uintptr_t>(pCopy), 0));
}

int ObjectHolder::OnEvent(const EngineEvent& event)
{
    switch (event.nCode)
    {
    case EV_MOUSE_ENTER:
        RequestCursor(*this, WidgetCursor::Hand);
        SetBodyFrame(FRAME_HOVER);
        return 0;
    case EV_MOUSE_LEAVE:
        RequestCursor(*this, WidgetCursor::Arrow);
        SetBodyFrame(FRAME_NORMAL);
        return 0;
    case EV_LBUTTON_DOWN:
        SetBodyFrame(FRAME_PRESSED);
        return 0;
    case EV_LBUTTON_CLICK:
        // After a click the mouse is still over the body, so it goes back to the hover frame
        // rather than the normal one.
        SetBodyFrame(FRAME_HOVER);
        PostClick();
        return 0;
    case EV_ENABLED:
        SetBodyFrame(FRAME_HOVER);
        SetInteractive(Toggle::On);
        Invalidate();
        return 0;
    case EV_DISABLED:
        SetBodyFrame(FRAME_DISABLED);
        SetInteractive(Toggle::Off);
        Invalidate();
        return 0;
    case CMD_FIT_TO_VIEW:
        // The view's width comes in p1 and its height in p2. The call is virtual, so a derived row
        // gets its resize through this case.
        OnViewSize(static_cast<i32>(event.p1), static_cast<i32>(event.p2));
        return 0;
    default:
        return Control::OnEvent(event);
    }
}

} // namespace engine
