#pragma once

#include "frame_ui/web/WebView.h"

namespace engine
{
class TextPrimitive;
}

// Stands in for the browser where no display can host one: the picture "AdvertPlaceholder"
// stretched over the rectangle, and every navigation asked and, when allowed, opened in the
// desktop's browser. Clicking links does nothing: there is no page.
class CPlaceholderWebView : public IWebView
{
public:
    static constexpr const char* PICTURE_NAME = "AdvertPlaceholder";

    CPlaceholderWebView(engine::EngineObject& owner, WebViewEvents events);
    ~CPlaceholderWebView() override;
    CPlaceholderWebView(const CPlaceholderWebView&) = delete;
    CPlaceholderWebView& operator=(const CPlaceholderWebView&) = delete;

    void Move(const host::HostRect& rect) override;
    [[nodiscard]] host::HostRect GetRect() const override { return m_rect; }
    void Show() override;
    void Hide() override;
    [[nodiscard]] bool IsShown() const override { return m_bShown; }
    void Navigate(std::string_view url, std::string_view headers) override;
    void Reload() override {}
    void ClickLinkByText(std::string_view) override {}

    [[nodiscard]] engine::TextPrimitive* GetCanvas() const { return m_pCanvas; }

private:
    void Draw();

    engine::EngineObject& m_owner;
    WebViewEvents m_events;
    engine::TextPrimitive* m_pCanvas = nullptr; // owned by the object module
    u32 m_nCanvasId = 0;
    host::HostRect m_rect;
    bool m_bShown = false;
};
