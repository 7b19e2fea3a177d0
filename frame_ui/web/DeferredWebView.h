#pragma once

#include "frame_ui/web/WebView.h"

#include <memory>
#include <optional>
#include <string>

namespace engine
{
class EngineObject;
}

namespace host
{
class HostWindow;
}

// The browser for a window that can host one, made once the window has shown the frame that
// follows the first page asked of it: starting the toolkit and the browser takes longer than the
// rest of the table, and the first page is asked once the table is entered, so the entered table
// is on the screen first. Until then the placeholder's picture stands at the rectangle and a
// navigation waits for the browser, which takes the rectangle, the last navigation and the
// showing over; where no browser can be made the placeholder stays, the waiting navigation going
// to it.
class CDeferredWebView : public IWebView
{
public:
    CDeferredWebView(engine::EngineObject& owner, host::HostWindow& window, WebViewEvents events);
    ~CDeferredWebView() override;
    CDeferredWebView(const CDeferredWebView&) = delete;
    CDeferredWebView& operator=(const CDeferredWebView&) = delete;

    void Move(const host::HostRect& rect) override;
    [[nodiscard]] host::HostRect GetRect() const override { return m_pCurrent->GetRect(); }
    void Show() override;
    void Hide() override;
    [[nodiscard]] bool IsShown() const override { return m_pCurrent->IsShown(); }
    void Navigate(std::string_view url, std::string_view headers) override;
    void Reload() override;
    void ClickLinkByText(std::string_view text) override;

    // The placeholder before the browser is made (or when none can be), then the browser.
    [[nodiscard]] IWebView* GetCurrent() const { return m_pCurrent.get(); }
    [[nodiscard]] bool IsWaiting() const { return m_bWaiting; }

private:
    struct Navigation
    {
        std::string url;
        std::string headers;
    };

    // The browser after the window's next frame, which a present asked of the window makes sure comes.
    void MakeBrowserAfterNextFrame();
    // The browser in the placeholder's place, or the placeholder for good.
    void MakeBrowser();

    host::HostWindow& m_window;
    WebViewEvents m_events;
    std::unique_ptr<IWebView> m_pCurrent;
    bool m_bWaiting = true;
    bool m_bBrowserAsked = false;
    std::optional<Navigation> m_waiting;
    // Gone with the view: the window's task then finds nothing to do.
    std::shared_ptr<CDeferredWebView*> m_pSelf;
};
