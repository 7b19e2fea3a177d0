/*
 * Declares a web view that owns its host browser and is made through Create, which gives no view
 * without a browser, so the methods use it unchecked.
 */
#pragma once

#include "frame_ui/web/WebView.h"

namespace host
{
class EmbeddedBrowser;
}

// The real browser, laid into the main window.
class CEmbeddedWebView : public IWebView
{
public:
    // Null when no browser can be made for the window.
    [[nodiscard]] static std::unique_ptr<CEmbeddedWebView> Create(u64 nX11Window, WebViewEvents events);
    // Defined in the source file, where the browser's type is complete, as its unique_ptr needs
    // for deletion.
    ~CEmbeddedWebView() override;

    void Move(const host::HostRect& rect) override;
    [[nodiscard]] host::HostRect GetRect() const override { return m_rect; }
    void Show() override;
    void Hide() override;
    [[nodiscard]] bool IsShown() const override;
    void Navigate(std::string_view url, std::string_view headers) override;
    void Reload() override;
    void ClickLinkByText(std::string_view text) override;

    [[nodiscard]] host::EmbeddedBrowser& GetBrowser() const { return *m_pBrowser; }

private:
    explicit CEmbeddedWebView(std::unique_ptr<host::EmbeddedBrowser> pBrowser);

    std::unique_ptr<host::EmbeddedBrowser> m_pBrowser;
    // The rectangle last given to Move, not one asked of the browser.
    host::HostRect m_rect;
};
