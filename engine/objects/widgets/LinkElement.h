#pragma once

#include "engine/objects/Control.h"
#include "host/Types.h"

#include <string>
#include <string_view>

namespace engine
{

// The engine object behind one link text of a rich-text box: its address, an optional hover
// picture shown over the box while the mouse is on the link, and the box that made it. A click
// posts the address to the box, which opens it.
class LinkElement : public Control
{
public:
    // The hover picture fades in by this much per step.
    static constexpr double HOVER_FADE_STEP = 0.1;

    ~LinkElement() override;

    // Keeps the address and the box; a picture name that is not empty makes the hover picture,
    // not shown.
    virtual void Init(std::string_view url, std::string_view pictureName, u32 nOwnerId);
    // Posts {owner, CMD_HOLDER_CLICKED, event block with a copy of the address, 0} when there is
    // an address; the box frees the block.
    virtual void Click(i32 x, i32 y);
    // The hover picture, when there is one and the box exists, fades in over the box's text.
    virtual void Enter(i32 x, i32 y);
    virtual void Leave(i32 x, i32 y);
    virtual void ShowHandCursor(i32 x, i32 y);

    [[nodiscard]] const std::string& GetUrl() const { return m_url; }
    [[nodiscard]] u32 GetOwnerId() const { return m_nOwnerId; }
    // Null without a hover picture, or once it is gone.
    [[nodiscard]] ImagePrimitive* GetHoverPicture() const;

private:
    std::string m_url;
    // By id: the object module may remove the picture before this object.
    u32 m_nHoverPictureId = 0;
    u32 m_nOwnerId = 0;
};

} // namespace engine
