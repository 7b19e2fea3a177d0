/*
 * Shows a still picture in place of a page and passes allowed navigations to the desktop's
 * browser. The canvas is made hidden and belongs to the object module; Move sizes and paints it,
 * while Show and Hide change only its visibility. If it could not be made, the view still keeps
 * its rectangle and shown state.
 */
#include "frame_ui/web/PlaceholderWebView.h"

#include "engine/objects/EngineObject.h"
#include "engine/objects/TextPrimitive.h"
#include "host/Browser.h"

CPlaceholderWebView::CPlaceholderWebView(engine::EngineObject& owner, WebViewEvents events)
    : m_owner(owner), m_events(std::move(events))
{
    m_pCanvas = owner.CreateText(1, 1, engine::TextPrimitive::TRANSPARENT_COLOR);
    if (m_pCanvas != nullptr)
    {
        m_nCanvasId = m_pCanvas->GetId();
        m_pCanvas->Hide();
    }
}

CPlaceholderWebView::~CPlaceholderWebView()
{
    // The canvas may have gone with the object module before its owner.
    if (engine::EngineNode* pCanvas = m_owner.FindObjectById(m_nCanvasId);
        pCanvas == m_pCanvas && pCanvas != nullptr)
        m_owner.RemoveObject(pCanvas, engine::EngineObject::Removal::Now);
}

void CPlaceholderWebView::Move(const host::HostRect& rect)
{
    m_rect = rect;
    Draw();
}

void CPlaceholderWebView::Show()
{
    m_bShown = true;
    if (m_pCanvas != nullptr)
    {
        m_pCanvas->Show();
        m_pCanvas->Invalidate();
    }
}

void CPlaceholderWebView::Hide()
{
    m_bShown = false;
    if (m_pCanvas != nullptr)
    {
        m_pCanvas->Hide();
        m_pCanvas->Invalidate();
    }
}

void CPlaceholderWebView::Navigate(std::string_view url, std::string_view)
{
    const std::string address(url);
    // An unset callback counts as permission; a refusal ends here, before navigationStarted is
    // told.
    if (m_events.beforeNavigate && !m_events.beforeNavigate(address, host::NavigationCause::Program))
        return;
    if (m_events.navigationStarted)
        m_events.navigationStarted(address);
    (void)host::OpenUrlInBrowser(address);
}

void CPlaceholderWebView::Draw()
{
    // An empty rectangle leaves the last drawn picture and size in place.
    if (m_pCanvas == nullptr || m_rect.IsEmpty())
        return;
    const i32 w = m_rect.right - m_rect.left;
    const i32 h = m_rect.bottom - m_rect.top;
    m_pCanvas->Invalidate();
    m_pCanvas->ResizeCanvas(w, h);
    m_pCanvas->Resize(w, h);
    // MoveTo gets the centre: left 100 and right 300 give w 200 and x 200.
    m_pCanvas->MoveTo(m_rect.left + w * 0.5, m_rect.top + h * 0.5);
    m_pCanvas->Clear();
    m_pCanvas->DrawPicture(m_owner.FindResource(PICTURE_NAME, 0), 0, 0, w, h);
    m_pCanvas->Invalidate();
}
