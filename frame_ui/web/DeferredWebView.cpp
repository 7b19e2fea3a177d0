/*
 * Passes calls on to the current view and replaces the placeholder by a browser at most once. The
 * first Navigate stores its page and asks the window for a task after its next frame. That task,
 * MakeBrowser, swaps the views and sends the stored page on.
 */
#include "frame_ui/web/DeferredWebView.h"

#include "engine/objects/EngineObject.h"
#include "frame_ui/web/EmbeddedWebView.h"
#include "frame_ui/web/PlaceholderWebView.h"
#include "host/media/HostWindow.h"

// m_events is declared before m_pCurrent, so the browser's copy is taken before the events are
// moved into the placeholder.
CDeferredWebView::CDeferredWebView(engine::EngineObject& owner, host::HostWindow& window,
                                   WebViewEvents events)
    : m_window(window), m_events(events),
      m_pCurrent(std::make_unique<CPlaceholderWebView>(owner, std::move(events))),
      m_pSelf(std::make_shared<CDeferredWebView*>(this))
{
}

CDeferredWebView::~CDeferredWebView() = default;

void CDeferredWebView::MakeBrowserAfterNextFrame()
{
    if (m_bBrowserAsked)
        return;
    m_bBrowserAsked = true;
    m_window.RunAfterNextFrame(
        [self = std::weak_ptr<CDeferredWebView*>(m_pSelf)]
        {
            if (const std::shared_ptr<CDeferredWebView*> pView = self.lock())
                (*pView)->MakeBrowser();
        });
    // A present of what is drawn is enough to bring that frame: drawing the whole screen again
    // for it cost a second full repaint and copy as the table was entered.
    m_window.Invalidate(m_window.GetClientRect());
}

void CDeferredWebView::MakeBrowser()
{
    // Cleared whether or not a browser comes, so later navigations go straight to the current
    // view.
    m_bWaiting = false;
    std::unique_ptr<IWebView> pBrowser = CEmbeddedWebView::Create(m_window.GetX11WindowId(), m_events);
    if (pBrowser != nullptr)
    {
        // The rectangle and shown state must be read before the placeholder is replaced, which
        // destroys it.
        pBrowser->Move(m_pCurrent->GetRect());
        const bool bShown = m_pCurrent->IsShown();
        m_pCurrent->Hide();
        m_pCurrent = std::move(pBrowser);
        if (bShown)
            m_pCurrent->Show();
    }
    if (m_waiting)
        m_pCurrent->Navigate(m_waiting->url, m_waiting->headers);
    m_waiting.reset();
}

void CDeferredWebView::Move(const host::HostRect& rect)
{
    m_pCurrent->Move(rect);
}

void CDeferredWebView::Show()
{
    m_pCurrent->Show();
}

void CDeferredWebView::Hide()
{
    m_pCurrent->Hide();
}

void CDeferredWebView::Navigate(std::string_view url, std::string_view headers)
{
    if (m_bWaiting)
    {
        // Only the latest page is kept; an earlier one still waiting is overwritten.
        m_waiting = Navigation{std::string(url), std::string(headers)};
        MakeBrowserAfterNextFrame();
    }
    else
        m_pCurrent->Navigate(url, headers);
}

void CDeferredWebView::Reload()
{
    // A page that waits loads afresh anyway.
    if (!m_bWaiting)
        m_pCurrent->Reload();
}

void CDeferredWebView::ClickLinkByText(std::string_view text)
{
    // A click asked for while waiting is dropped, not stored.
    if (!m_bWaiting)
        m_pCurrent->ClickLinkByText(text);
}
