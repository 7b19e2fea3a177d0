#pragma once

#include "frame_ui/controls/SystemInfoBox.h"

#include <string>

// Another player asks to leave the running game: "name 请求退出!" with the reason the player
// gave, agree and refuse buttons, the requester's figure and a countdown without a text that
// refuses when nobody answers. The reason is drawn as plain text.
class CExitRequestBox : public CSystemInfoBox
{
public:
    static constexpr u32 STYLE =
        INFOBOX_STYLE_TWO_BUTTONS | INFOBOX_STYLE_TIMEOUT_CANCELS | INFOBOX_STYLE_EMOTE;

    using CSystemInfoBox::Show;

    void CreateCloseButton() override {}
    void StartCountdown(i32 nSeconds) override;
    void CreateEmote(std::string_view picture) override;
    int MeasureText(engine::TextPrimitive& text, std::string_view content, i32 nFontSize) override;
    void DrawText(engine::TextPrimitive& text, std::string_view content) override;
    [[nodiscard]] std::string GetTemplateName() const override;
    [[nodiscard]] std::string GetTitle() const override { return {}; }
    void OnCountdown() override;

    virtual void Show(std::string_view name, std::string_view reason, std::string_view avatarPicture,
                      const engine::EngineEvent* pOkEvent, const engine::EngineEvent* pCancelEvent,
                      i32 nCountdownSeconds);
    virtual engine::Button* CreateAgreeButton();
    virtual engine::Button* CreateRefuseButton();

    [[nodiscard]] i32 GetNameLength() const { return m_nNameLength; }
    [[nodiscard]] const std::string& GetReason() const { return m_reason; }

private:
    i32 m_nNameLength = 0;
    std::string m_reason;
};
