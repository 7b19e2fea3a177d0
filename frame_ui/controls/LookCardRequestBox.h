#pragma once

#include "frame_ui/controls/SystemInfoBox.h"

// Another player asks to see my hand: "name 请求看牌!" on the notice template with agree and
// refuse buttons and the requester's figure; no close button, no countdown.
class CLookCardRequestBox : public CSystemInfoBox
{
public:
    static constexpr u32 STYLE =
        INFOBOX_STYLE_TWO_BUTTONS | INFOBOX_STYLE_TIMEOUT_CANCELS | INFOBOX_STYLE_EMOTE;

    using CSystemInfoBox::Show;

    void CreateCloseButton() override {}
    void CreateEmote(std::string_view picture) override { CreateAvatar(picture); }
    int MeasureText(engine::TextPrimitive& text, std::string_view content, i32 nFontSize) override;
    void DrawText(engine::TextPrimitive& text, std::string_view content) override;
    [[nodiscard]] std::string GetTemplateName() const override;
    [[nodiscard]] std::string GetTitle() const override { return {}; }

    virtual void Show(std::string_view name, std::string_view avatarPicture,
                      const engine::EngineEvent* pOkEvent, const engine::EngineEvent* pCancelEvent);
    // Buttons of the notice picture with their captions; the box's Show makes its buttons
    // from the pictures "同意" and "拒绝" instead.
    virtual engine::Button* CreateAcceptButton();
    virtual engine::Button* CreateRefuseButton();

    [[nodiscard]] i32 GetNameLength() const { return m_nNameLength; }

protected:
    void CreateAvatar(std::string_view picture);

private:
    i32 m_nNameLength = 0;
};
