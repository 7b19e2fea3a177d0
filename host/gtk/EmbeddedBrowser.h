#pragma once

#include "host/HostRect.h"
#include "host/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace host
{

enum class ReloadMode
{
    Normal,
    BypassCache
};

// Who started a navigation: the player's click (the browser's navigation action says it came
// of a user gesture and is no redirect), the program (its own Navigate), or the page itself
// (a script, a form, a redirect).
enum class NavigationCause
{
    PlayerClick,
    Program,
    Page
};

// What the browser tells its owner, on the UI thread, while GTK is pumped.
struct EmbeddedBrowserEvents
{
    // A navigation (or a page's request for a new window) to the address: true lets it go. A
    // new-window request never opens a window: when allowed, the address loads in this view.
    std::function<bool(const std::string& url, NavigationCause cause)> beforeNavigate;
    // The page's own load started (top-level navigations only).
    std::function<void(const std::string& url)> navigationStarted;
    // The page finished loading (also after a failure, following navigationError).
    std::function<void(const std::string& url)> documentComplete;
    // The load failed; the browser shows its own error page.
    std::function<void(const std::string& url, i32 nCode)> navigationError;
};

// A web view in a borderless GTK window laid into another X11 window at a rectangle of it, so
// that it moves and minimises with it. Made hidden; GTK is pumped by the UI loop while one
// exists. Addresses are ASCII; texts given to it are GBK.
class EmbeddedBrowser
{
public:
    // Null when GTK cannot start, the display is not X11 or nParentWindow is 0.
    [[nodiscard]] static std::unique_ptr<EmbeddedBrowser> Create(u64 nParentWindow,
                                                                 EmbeddedBrowserEvents events);
    ~EmbeddedBrowser();
    EmbeddedBrowser(const EmbeddedBrowser&) = delete;
    EmbeddedBrowser& operator=(const EmbeddedBrowser&) = delete;

    // The rectangle in the parent window's coordinates.
    void Move(i32 x, i32 y, i32 nWidth, i32 nHeight);
    void Show();
    void Hide();
    [[nodiscard]] bool IsVisible() const;
    // Loads the address with the extra header lines ("Name: value", separated by CR LF).
    void Navigate(std::string_view url, std::string_view headers);
    void Reload(ReloadMode mode);
    // Clicks, in document order, every link of the loaded page whose inner text is the text.
    void ClickLinksByText(std::string_view gbkText);
    // Where the window system has it, for checks: the window it stands in (0 when that cannot
    // be asked), its rectangle there and on the screen, and whether it is mapped.
    [[nodiscard]] u64 GetParentWindowId() const;
    [[nodiscard]] HostRect GetPlacedRect() const;
    [[nodiscard]] HostRect GetScreenRect() const;
    [[nodiscard]] bool IsMapped() const;
    // The address of the last load that finished.
    [[nodiscard]] const std::string& GetFinishedUrl() const;

    struct Impl;

private:
    explicit EmbeddedBrowser(std::unique_ptr<Impl> pImpl);

    std::unique_ptr<Impl> m_pImpl;
};

} // namespace host
