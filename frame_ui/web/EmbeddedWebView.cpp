/*
 * Fits the host's embedded browser to IWebView by handing calls on to it, with the rectangle kept
 * on this side.
 */
#include "frame_ui/web/EmbeddedWebView.h"

#include "host/gtk/EmbeddedBrowser.h"

std::unique_ptr<CEmbeddedWebView> CEmbeddedWebView::Create(u64 nX11Window, WebViewEvents events)
{
    // Filled by position, so the order here must match the fields of the host's struct.
    host::EmbeddedBrowserEvents browserEvents{
        std::move(events.beforeNavigate), std::move(events.navigationStarted),
        std::move(events.documentComplete), std::move(events.navigationError)};
    auto pBrowser = host::EmbeddedBrowser::Create(nX11Window, std::move(browserEvents));
    if (pBrowser == nullptr)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<CEmbeddedWebView>(new CEmbeddedWebView(std::move(pBrowser)));
}

CEmbeddedWebView::CEmbeddedWebView(std::unique_ptr<host::EmbeddedBrowser> pBrowser)
    : m_pBrowser(std::move(pBrowser))
{
}

CEmbeddedWebView::~CEmbeddedWebView() = default;

void CEmbeddedWebView::Move(const host::HostRect& rect)
{
    m_rect = rect;
    // The browser takes a width and height, not edges: left 10 and right 110 give a width of 100.
    m_pBrowser->Move(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void CEmbeddedWebView::Show()
{
    m_pBrowser->Show();
}

void CEmbeddedWebView::Hide()
{
    m_pBrowser->Hide();
}

bool CEmbeddedWebView::IsShown() const
{
    return m_pBrowser->IsVisible();
}

void CEmbeddedWebView::Navigate(std::string_view url, std::string_view headers)
{
    m_pBrowser->Navigate(url, headers);
}

void CEmbeddedWebView::Reload()
{
    // Loads the page afresh instead of from the cache.
    m_pBrowser->Reload(host::ReloadMode::BypassCache);
}

void CEmbeddedWebView::ClickLinkByText(std::string_view text)
{
    m_pBrowser->ClickLinksByText(text);
}
