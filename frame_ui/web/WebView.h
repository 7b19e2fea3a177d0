#pragma once

#include "host/HostRect.h"
#include "host/Types.h"
#include "host/gtk/EmbeddedBrowser.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine
{
class EngineObject;
}

// What a web view tells its owner about navigations, on the UI thread.
struct WebViewEvents
{
    // Every navigation the view starts, the owner's own included, and who started it: true lets
    // it go.
    std::function<bool(const std::string& url, host::NavigationCause cause)> beforeNavigate;
    // A top-level navigation has started.
    std::function<void(const std::string& url)> navigationStarted;
    std::function<void(const std::string& url)> documentComplete;
    std::function<void(const std::string& url, i32 nCode)> navigationError;
};

// A web page shown at a rectangle of the main window, made hidden.
class IWebView
{
public:
    virtual ~IWebView() = default;

    // The rectangle in the main window's client coordinates.
    virtual void Move(const host::HostRect& rect) = 0;
    [[nodiscard]] virtual host::HostRect GetRect() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    [[nodiscard]] virtual bool IsShown() const = 0;
    // Extra header lines, "Name: value" separated by CR LF.
    virtual void Navigate(std::string_view url, std::string_view headers) = 0;
    // Reloads completely, bypassing the cache.
    virtual void Reload() = 0;
    // Clicks every link of the loaded page whose inner text is the (GBK) text, in document order.
    virtual void ClickLinkByText(std::string_view text) = 0;
};

// Where the owner's window is an X11 window, the embedded browser once that window has shown its
// first frame (CDeferredWebView), the placeholder until then and where GTK cannot reach the
// window; else the placeholder, which shows the picture "AdvertPlaceholder" and opens allowed
// pages outside.
[[nodiscard]] std::unique_ptr<IWebView> CreateWebView(engine::EngineObject& owner, WebViewEvents events);
