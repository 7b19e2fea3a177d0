#include "frame_ui/web/GameWebView.h"

#include "frame_ui/web/LinkCommand.h"
#include "host/MessageIds.h"
#include "host/Paths.h"

#include <memory>

CGameWebView::CGameWebView()
    : m_hHandle(host::CreateMessageHandle([this](u32 message, std::uintptr_t wParam, std::intptr_t)
                                          { return HandleMessage(message, wParam); }))
{
}

CGameWebView::~CGameWebView()
{
    // Commands still queued are released (deleted) with the handle.
    host::DestroyMessageHandle(m_hHandle);
}

std::intptr_t CGameWebView::HandleMessage(u32 message, std::uintptr_t wParam)
{
    if (message != host::WM_RUN_URL_COMMAND)
        return 0;
    const std::unique_ptr<CLinkCommand> pCommand(reinterpret_cast<CLinkCommand*>(wParam));
    if (pCommand != nullptr)
        (void)pCommand->Execute();
    return 0;
}

bool CGameWebView::OnBeforeNavigate2(const std::string& url)
{
    auto pCommand = std::make_unique<CLinkCommand>(this, url);
    if (pCommand->Handle() != 0)
    {
        if (pCommand->IsPosted())
            (void)pCommand.release(); // the message owns it now
        return true;
    }
    if (host::LowerAscii(url).find("navcancl.") != std::string::npos)
        m_nFailed = 1;
    return CFixHtmlView::OnBeforeNavigate2(url);
}

void CGameWebView::OnNavigationStarted(const std::string&)
{
    m_nFailed = 0;
    m_nLoaded = 0;
}

void CGameWebView::OnDocumentComplete(const std::string& url)
{
    if (!url.empty() && host::LowerAscii(url).find("about:blank") == std::string::npos && m_nFailed == 0)
        m_nLoaded = 1;
}

void CGameWebView::ClickLinkByText(std::string_view text)
{
    if (IWebView* pView = GetView())
        pView->ClickLinkByText(text);
}

void CGameWebView::OnNavigateError(const std::string&, std::string_view, i32, i32& nCancel)
{
    nCancel = 0;
    m_nFailed = 1;
}

void CGameWebView::OnNavigateError(const std::string& url, i32 nCode)
{
    i32 nCancel = 0;
    OnNavigateError(url, "", nCode, nCancel);
}
