#pragma once

#include "engine/core/Rect.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

#include <string>
#include <string_view>

namespace engine
{

// A control that holds one picture-like body: a still picture, an endless animation, or a
// picture button that notifies a target when clicked. Rich text embeds pictures, emotes and link
// buttons as holders; its description is the plain-text form of what it holds.
class ObjectHolder : public Control
{
public:
    // What the holder sends: to a button holder's target, when it is clicked. p1 is an event
    // block (ObjectModule::NewEventBlock) with a NUL-terminated copy of the data text, which the
    // receiver frees with ObjectModule::FreeEventBlock; a notification that reaches no one frees
    // its own.
    enum Command : u32
    {
        CMD_HOLDER_CLICKED = 80000007
    };

    // The makers answer the holder's id. A width or height of 0 takes the picture's own. A
    // second maker call replaces the body: the new one takes its place, the old one is removed.
    u32 CreatePicture(const ResourceRecord& record, i32 nWidth, i32 nHeight);
    u32 CreateAnimation(std::string_view imageName, i32 nWidth, i32 nHeight);
    // The picture's frames: 0 normal, 1 hover, 2 pressed, 3 disabled.
    u32 CreateButton(std::string_view imageName, u32 nTargetId, i32 nWidth, i32 nHeight);

    // The view the holder is embedded in has this size; rows derived from the holder fit it.
    virtual void OnViewSize(i32 /*nViewWidth*/, i32 /*nViewHeight*/) {}

    void SetDataText(std::string_view text) { m_dataText = text; }
    void SetDescription(std::string_view text) { m_description = text; }
    [[nodiscard]] const std::string& GetDescription() const { return m_description; }

    virtual void ShowObject();
    void HideObject();
    // The hit and clip rectangle of the holder and its body.
    void SetRect(const Rect& rect);

    // The body's id; the holder's own while it has no body.
    [[nodiscard]] u32 GetBodyId();
    [[nodiscard]] i32 GetWidthInt() const;
    [[nodiscard]] virtual i32 GetHeightInt() const;

    int OnEvent(const EngineEvent& event) override;

private:
    // Makes the body from the record at the given size (0: the record's) and links it.
    ImagePrimitive* MakeBody(const ResourceRecord& record, i32 nWidth, i32 nHeight);
    void SetBodyFrame(u32 nFrame);
    void PostClick();

    std::string m_description = "[未知物体]";
    std::string m_dataText;
    u32 m_nTargetId = 0;
};

} // namespace engine
