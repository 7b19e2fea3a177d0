/*
 * Builds the web view behind gtk::Browser: a GTK popup window holding a WebKit view, reparented
 * into an X11 window the caller names. CreateModuleBrowser makes the window and its state and
 * connects three WebKit signals, whose handlers get a raw pointer to that state and pass events on
 * to the owner's callbacks. Navigate and allowed new-window requests leave a mark in the state,
 * from which the policy handler tells the cause of the navigation that follows. The state must
 * outlive the signal connections, so the destructor disconnects them before it destroys the
 * window.
 */
#include "host/gtk/module/ModuleParts.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <string>
#include <webkit2/webkit2.h>

namespace host::gtk
{

namespace
{

// Clicks the page's links whose innerText is the text, in document order. The text travels as
// an escaped string literal, so no quote or backslash in it ends the string.
std::string ClickScript(const std::string& utf8Text)
{
    std::string literal = "\"";
    // Read as unsigned, so UTF-8 bytes of 0x80 and up are not negative and do not fall into the
    // control character branch.
    for (const unsigned char c : utf8Text)
    {
        if (c == '"' || c == '\\')
        {
            literal += '\\';
            literal += static_cast<char>(c);
        }
        else if (c < 0x20)
        {
            static constexpr char DIGITS[] = "0123456789abcdef";
            literal += "\\u00";
            literal += DIGITS[c >> 4];
            literal += DIGITS[c & 0xF];
        }
        else
            literal += static_cast<char>(c);
    }
    literal += '"';
    // Array.from copies the live link list first, so a click that changes the page does not
    // disturb the loop.
    return "(function(t){var n=0;for(const a of "
           "Array.from(document.links)){if(a.innerText===t){a.click();++n;}}"
           "return n;})(" +
           literal + ")";
}

} // namespace

// What the signal handlers and ModuleBrowser share. The handlers keep its address, so it stays in
// one heap object while its unique_ptr is moved.
struct BrowserState
{
    EmbeddedBrowserEvents events;
    GtkWidget* pWindow = nullptr;
    WebKitWebView* pView = nullptr;
    Display* pDisplay = nullptr;
    Window nWindow = 0;
    Window nParent = 0;
    // What Show or Hide last asked for; IsMapped asks the X server instead.
    bool bVisible = false;
    // The address of the last failed load: the browser's error page for it loads next, and is
    // no navigation of its own.
    std::string failedUrl;
    std::string finishedUrl;
    // A load of the program's own (or one it makes for a page's new-window request) is on its
    // way: the next navigation that is no redirect is it, with this cause.
    bool bOwnLoadPending = false;
    NavigationCause ownLoadCause = NavigationCause::Program;

    // Without a callback every navigation is allowed.
    bool Allows(const std::string& url, NavigationCause cause) const
    {
        return !events.beforeNavigate || events.beforeNavigate(url, cause);
    }
};

namespace
{

// Tells the cause by elimination, and the order matters: a redirect counts as the page's even if a
// click began it, and a user gesture comes before the own-load mark. Reading the mark clears it,
// so it serves one navigation, and CauseOf should be called once per decision.
NavigationCause CauseOf(BrowserState& impl, WebKitNavigationPolicyDecision* pDecision)
{
    WebKitNavigationAction* pAction = webkit_navigation_policy_decision_get_navigation_action(pDecision);
    if (pAction == nullptr || webkit_navigation_action_is_redirect(pAction))
        return NavigationCause::Page;
    if (webkit_navigation_action_is_user_gesture(pAction))
        return NavigationCause::PlayerClick;
    if (!impl.bOwnLoadPending)
        return NavigationCause::Page;
    impl.bOwnLoadPending = false;
    return impl.ownLoadCause;
}

// Call this before the WebKit load call, so the mark is in place when the policy decision arrives.
void StartOwnLoad(BrowserState& impl, NavigationCause cause)
{
    impl.bOwnLoadPending = true;
    impl.ownLoadCause = cause;
}

// Each step may yield null; the result is then an empty address.
std::string RequestUri(WebKitNavigationPolicyDecision* pDecision)
{
    WebKitNavigationAction* pAction = webkit_navigation_policy_decision_get_navigation_action(pDecision);
    WebKitURIRequest* pRequest = pAction != nullptr ? webkit_navigation_action_get_request(pAction) : nullptr;
    const gchar* pUri = pRequest != nullptr ? webkit_uri_request_get_uri(pRequest) : nullptr;
    return pUri != nullptr ? pUri : "";
}

gboolean OnDecidePolicy(WebKitWebView* pView, WebKitPolicyDecision* pDecision, WebKitPolicyDecisionType type,
                        gpointer pData)
{
    auto& impl = *static_cast<BrowserState*>(pData);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
    {
        WebKitNavigationPolicyDecision* pNavigation = WEBKIT_NAVIGATION_POLICY_DECISION(pDecision);
        // The two arguments may be evaluated in either order; only CauseOf changes the state, and
        // RequestUri does not read it.
        if (impl.Allows(RequestUri(pNavigation), CauseOf(impl, pNavigation)))
            webkit_policy_decision_use(pDecision);
        else
            webkit_policy_decision_ignore(pDecision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    {
        WebKitNavigationPolicyDecision* pNavigation = WEBKIT_NAVIGATION_POLICY_DECISION(pDecision);
        const std::string url = RequestUri(pNavigation);
        const NavigationCause cause = CauseOf(impl, pNavigation);
        webkit_policy_decision_ignore(pDecision);
        if (!impl.Allows(url, cause))
            return TRUE;
        // The load below brings a navigation decision of its own, so the owner is asked about this
        // address again. The mark passes on the cause found here, such as PlayerClick, where
        // CauseOf would otherwise answer Page.
        StartOwnLoad(impl, cause);
        webkit_web_view_load_uri(pView, url.c_str());
        return TRUE;
    }
    // Other decisions, such as those on responses, are left to WebKit's default handling.
    return FALSE;
}

void OnLoadChanged(WebKitWebView* pView, WebKitLoadEvent event, gpointer pData)
{
    auto& impl = *static_cast<BrowserState*>(pData);
    const gchar* pUri = webkit_web_view_get_uri(pView);
    const std::string url = pUri != nullptr ? pUri : "";
    if (event == WEBKIT_LOAD_STARTED)
    {
        // After a failed load of an address, the next start of that same address is taken for the
        // error page and not reported. The mark is cleared either way, so a later retry is
        // reported as usual.
        if (!impl.failedUrl.empty() && url == impl.failedUrl)
        {
            impl.failedUrl.clear();
            return;
        }
        impl.failedUrl.clear();
        if (impl.events.navigationStarted)
            impl.events.navigationStarted(url);
    }
    else if (event == WEBKIT_LOAD_FINISHED)
    {
        impl.finishedUrl = url;
        if (impl.events.documentComplete)
            impl.events.documentComplete(url);
    }
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* pUri, GError* pError, gpointer pData)
{
    auto& impl = *static_cast<BrowserState*>(pData);
    impl.failedUrl = pUri != nullptr ? pUri : "";
    // Only the error's code is passed on, without its domain; 0 stands for no error object.
    if (impl.events.navigationError)
        impl.events.navigationError(pUri != nullptr ? pUri : "", pError != nullptr ? pError->code : 0);
    return FALSE; // the browser shows its own error page
}

// Runs the X11 calls with their errors caught: the parent may be gone before the browser.
template <typename Calls>
void WithErrorsIgnored(Calls calls)
{
    // Without the trap, GDK's X error handler would end the program on an error such as a vanished
    // window. Popping this way does not wait for the server: errors of these requests that arrive
    // later are dropped too.
    GdkDisplay* pDisplay = gdk_display_get_default();
    gdk_x11_display_error_trap_push(pDisplay);
    calls();
    gdk_x11_display_error_trap_pop_ignored(pDisplay);
}

// The browser the program holds through EmbeddedBrowser.
class ModuleBrowser : public Browser
{
public:
    explicit ModuleBrowser(std::unique_ptr<BrowserState> pImpl) : m_pImpl(std::move(pImpl)) {}
    ~ModuleBrowser() override;
    ModuleBrowser(const ModuleBrowser&) = delete;
    ModuleBrowser& operator=(const ModuleBrowser&) = delete;

    void Move(i32 x, i32 y, i32 nWidth, i32 nHeight) override;
    void Show() override;
    void Hide() override;
    [[nodiscard]] bool IsVisible() const override;
    void Navigate(std::string_view url, std::string_view headers) override;
    void Reload(ReloadMode mode) override;
    void ClickLinksByText(std::string_view utf8Text) override;
    [[nodiscard]] u64 GetParentWindowId() const override;
    [[nodiscard]] HostRect GetPlacedRect() const override;
    [[nodiscard]] HostRect GetScreenRect() const override;
    [[nodiscard]] bool IsMapped() const override;
    [[nodiscard]] const std::string& GetFinishedUrl() const override;

private:
    std::unique_ptr<BrowserState> m_pImpl;
};

} // namespace

// Refuses before anything is made, so a null answer leaves no window behind. Otherwise the new
// browser is the caller's to delete.
Browser* CreateModuleBrowser(u64 nParentWindow, EmbeddedBrowserEvents events)
{
    if (nParentWindow == 0 || !StartModuleGtk() || !GDK_IS_X11_DISPLAY(gdk_display_get_default()))
        return nullptr;
    auto pImpl = std::make_unique<BrowserState>();
    pImpl->events = std::move(events);
    // A popup is not managed by the window manager, which therefore does not interfere with the
    // reparenting.
    pImpl->pWindow = gtk_window_new(GTK_WINDOW_POPUP);
    pImpl->pView = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(pImpl->pWindow), GTK_WIDGET(pImpl->pView));
    gtk_window_set_default_size(GTK_WINDOW(pImpl->pWindow), 10, 10);
    // Realizing creates the X window without showing it; its id is needed below.
    gtk_widget_realize(pImpl->pWindow);
    GdkWindow* pGdkWindow = gtk_widget_get_window(pImpl->pWindow);
    pImpl->pDisplay = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(pGdkWindow));
    pImpl->nWindow = GDK_WINDOW_XID(pGdkWindow);
    pImpl->nParent = static_cast<Window>(nParentWindow);
    BrowserState& impl = *pImpl;
    WithErrorsIgnored(
        [&]
        {
            XReparentWindow(impl.pDisplay, impl.nWindow, impl.nParent, 0, 0);
            // Waits until the server has handled the reparenting, still inside the trap.
            XSync(impl.pDisplay, False);
        });
    g_signal_connect(impl.pView, "decide-policy", G_CALLBACK(OnDecidePolicy), &impl);
    g_signal_connect(impl.pView, "load-changed", G_CALLBACK(OnLoadChanged), &impl);
    g_signal_connect(impl.pView, "load-failed", G_CALLBACK(OnLoadFailed), &impl);
    return new ModuleBrowser(std::move(pImpl));
}

ModuleBrowser::~ModuleBrowser()
{
    BrowserState& impl = *m_pImpl;
    // Must come before the window is destroyed: the view may go with it, and signals sent while it
    // is torn down must not reach the owner's callbacks.
    g_signal_handlers_disconnect_by_data(impl.pView, &impl);
    WithErrorsIgnored(
        [&]
        {
            gtk_widget_destroy(impl.pWindow);
            XSync(impl.pDisplay, False);
        });
}

void ModuleBrowser::Move(i32 x, i32 y, i32 nWidth, i32 nHeight)
{
    BrowserState& impl = *m_pImpl;
    // X11 rejects a window of zero width or height, so a request for 0 by 20 becomes 1 by 20.
    const i32 w = nWidth > 0 ? nWidth : 1;
    const i32 h = nHeight > 0 ? nHeight : 1;
    // GTK needs the size to lay out the view; the X11 call below also sets the position inside the
    // parent, which GTK does not know about.
    gtk_window_resize(GTK_WINDOW(impl.pWindow), w, h);
    WithErrorsIgnored(
        [&]
        {
            XMoveResizeWindow(impl.pDisplay, impl.nWindow, x, y, static_cast<unsigned>(w),
                              static_cast<unsigned>(h));
            // Sends the buffered request now, without waiting for an answer.
            XFlush(impl.pDisplay);
        });
}

void ModuleBrowser::Show()
{
    BrowserState& impl = *m_pImpl;
    impl.bVisible = true;
    WithErrorsIgnored(
        [&]
        {
            gtk_widget_show_all(impl.pWindow);
            XFlush(impl.pDisplay);
        });
}

void ModuleBrowser::Hide()
{
    BrowserState& impl = *m_pImpl;
    impl.bVisible = false;
    WithErrorsIgnored(
        [&]
        {
            gtk_widget_hide(impl.pWindow);
            XFlush(impl.pDisplay);
        });
}

bool ModuleBrowser::IsVisible() const
{
    return m_pImpl->bVisible;
}

void ModuleBrowser::Navigate(std::string_view url, std::string_view headers)
{
    // A string_view need not end in a NUL, which the C call requires.
    const std::string address(url);
    WebKitURIRequest* pRequest = webkit_uri_request_new(address.c_str());
    SoupMessageHeaders* pHeaders = webkit_uri_request_get_http_headers(pRequest);
    std::string_view rest = headers;
    // Takes one header per turn. "A: 1\r\nB:2" gives the line "A: 1" and the rest "B:2"; the last
    // line has no CR LF, so the rest becomes empty and the loop ends. The rest is advanced before
    // a line can be skipped, so a malformed line cannot stall the loop.
    while (!rest.empty() && pHeaders != nullptr)
    {
        const std::size_t nEnd = rest.find("\r\n");
        const std::string_view line = rest.substr(0, nEnd);
        rest = nEnd == std::string_view::npos ? std::string_view() : rest.substr(nEnd + 2);
        const std::size_t nColon = line.find(':');
        // Lines without a colon or without a name before it are skipped.
        if (nColon == std::string_view::npos || nColon == 0)
            continue;
        std::string_view value = line.substr(nColon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        // Appending keeps earlier values, so a repeated name is sent with each of them.
        soup_message_headers_append(pHeaders, std::string(line.substr(0, nColon)).c_str(),
                                    std::string(value).c_str());
    }
    StartOwnLoad(*m_pImpl, NavigationCause::Program);
    webkit_web_view_load_request(m_pImpl->pView, pRequest);
    // Drops the reference made by webkit_uri_request_new; the load does not depend on it.
    g_object_unref(pRequest);
}

// Leaves no own-load mark, unlike Navigate: with none pending and no gesture, CauseOf answers
// Page.
void ModuleBrowser::Reload(ReloadMode mode)
{
    if (mode == ReloadMode::BypassCache)
        webkit_web_view_reload_bypass_cache(m_pImpl->pView);
    else
        webkit_web_view_reload(m_pImpl->pView);
}

void ModuleBrowser::ClickLinksByText(std::string_view utf8Text)
{
    const std::string script = ClickScript(std::string(utf8Text));
    // Runs asynchronously and without a callback, so the clicks may come after this returns, and
    // the script's count and any error are dropped.
    webkit_web_view_evaluate_javascript(m_pImpl->pView, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Asks the server instead of returning the stored nParent, so it shows where the window really is.
u64 ModuleBrowser::GetParentWindowId() const
{
    const BrowserState& impl = *m_pImpl;
    Window nRoot = 0;
    Window nParent = 0;
    Window* pChildren = nullptr;
    unsigned nChildren = 0;
    u64 nAnswer = 0;
    WithErrorsIgnored(
        [&]
        {
            if (XQueryTree(impl.pDisplay, impl.nWindow, &nRoot, &nParent, &pChildren, &nChildren) != 0)
                nAnswer = nParent;
        });
    // Xlib allocates the list of children even though only the parent is wanted.
    if (pChildren != nullptr)
        XFree(pChildren);
    return nAnswer;
}

// Right and bottom are exclusive edges: x 20 and width 300 give right 320. If the query fails, the
// rectangle stays as HostRect's default.
HostRect ModuleBrowser::GetPlacedRect() const
{
    const BrowserState& impl = *m_pImpl;
    XWindowAttributes attributes{};
    HostRect rect;
    WithErrorsIgnored(
        [&]
        {
            if (XGetWindowAttributes(impl.pDisplay, impl.nWindow, &attributes) != 0)
                rect = {attributes.x, attributes.y, attributes.x + attributes.width,
                        attributes.y + attributes.height};
        });
    return rect;
}

HostRect ModuleBrowser::GetScreenRect() const
{
    const BrowserState& impl = *m_pImpl;
    const HostRect placed = GetPlacedRect();
    int x = 0;
    int y = 0;
    Window nChild = 0;
    WithErrorsIgnored(
        [&]
        {
            (void)XTranslateCoordinates(impl.pDisplay, impl.nWindow, DefaultRootWindow(impl.pDisplay), 0, 0,
                                        &x, &y, &nChild);
        });
    // Takes the screen position of the window's corner and adds the placed size: corner 120, 60
    // with a placed rectangle of 20, 10, 320, 210 gives 120, 60, 420, 260.
    return {x, y, x + placed.right - placed.left, y + placed.bottom - placed.top};
}

const std::string& ModuleBrowser::GetFinishedUrl() const
{
    return m_pImpl->finishedUrl;
}

bool ModuleBrowser::IsMapped() const
{
    const BrowserState& impl = *m_pImpl;
    XWindowAttributes attributes{};
    bool bMapped = false;
    WithErrorsIgnored(
        [&]
        {
            // Also true for a mapped window whose ancestor is unmapped, which X11 reports as
            // IsUnviewable.
            bMapped = XGetWindowAttributes(impl.pDisplay, impl.nWindow, &attributes) != 0 &&
                      attributes.map_state != IsUnmapped;
        });
    return bMapped;
}

} // namespace host::gtk
