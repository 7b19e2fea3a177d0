/*
 * Watches the advert browser's navigations and keeps its failed and loaded flags.
 * OnBeforeNavigate2 wraps each url in a CLinkCommand; platform links are posted to m_hHandle and
 * run later by HandleMessage, and the rest go on to the base class. A navigation start clears both
 * flags, and a completed page counts as loaded only while the failed flag is clear.
 */
#include "frame_ui/web/GameWebView.h"

#include "frame_ui/web/LinkCommand.h"
#include "host/Browser.h"
#include "host/MessageIds.h"
#include "host/Paths.h"
#include "platform/comm/CommLog.h"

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
    // Takes back the ownership that OnBeforeNavigate2 released, so the command is deleted once,
    // after it has run.
    const std::unique_ptr<CLinkCommand> pCommand(reinterpret_cast<CLinkCommand*>(wParam));
    if (pCommand != nullptr)
        (void)pCommand->Execute();
    return 0;
}

bool CGameWebView::OnBeforeNavigate2(const std::string& url, host::NavigationCause cause)
{
    auto pCommand = std::make_unique<CLinkCommand>(this, url);
    // A page that sends itself to the desktop's browser, by a redirect or a script, is neither
    // the player nor the program asking for it.
    if (pCommand->IsNewScheme() != 0 && cause == host::NavigationCause::Page)
    {
        CommLog("web view: a desktop-browser link that no click started refused (%s)",
                host::UrlWithoutQuery(url).c_str());
        return true;
    }
    // Handle gives 1 even when the post failed: the link still stops here, and pCommand deletes
    // the command itself.
    if (pCommand->Handle() != 0)
    {
        if (pCommand->IsPosted())
            (void)pCommand.release(); // the message owns it now
        return true;
    }
    if (host::LowerAscii(url).find("navcancl.") != std::string::npos)
        m_nFailed = 1;
    return CFixHtmlView::OnBeforeNavigate2(url, cause);
}

void CGameWebView::OnNavigationStarted(const std::string&)
{
    m_nFailed = 0;
    m_nLoaded = 0;
}

void CGameWebView::OnDocumentComplete(const std::string& url)
{
    // An empty or blank page leaves the loaded flag as it was.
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
    // The cancel answer is dropped; forwarding keeps the flag logic in the one virtual overload.
    i32 nCancel = 0;
    OnNavigateError(url, "", nCode, nCancel);
}
