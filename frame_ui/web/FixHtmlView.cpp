/*
 * Routes a web view's events to overridable handlers and decides which navigations go on.
 * NavigateEx sends a page to the view, whose beforeNavigate event comes back to OnBeforeNavigate2.
 * With the filter on, that reads the host list for the url in question.
 */
#include "frame_ui/web/FixHtmlView.h"

#include "engine/objects/EngineObject.h"
#include "host/Browser.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/CryptKeys.h"
#include "platform/comm/HostList.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/UrlFilter.h"

CFixHtmlView::~CFixHtmlView() = default;

bool CFixHtmlView::Create(engine::EngineObject& owner)
{
    return CreateWith([&owner](WebViewEvents events) { return CreateWebView(owner, std::move(events)); });
}

bool CFixHtmlView::CreateWith(const ViewMaker& make)
{
    // A second call leaves the existing view alone and does not run the maker.
    if (m_pView != nullptr)
        return false;
    WebViewEvents events;
    // The event answers true to go on while the handler answers true to cancel, hence the
    // negation.
    events.beforeNavigate = [this](const std::string& url, host::NavigationCause cause)
    { return !OnBeforeNavigate2(url, cause); };
    events.navigationStarted = [this](const std::string& url) { OnNavigationStarted(url); };
    events.documentComplete = [this](const std::string& url) { OnDocumentComplete(url); };
    events.navigationError = [this](const std::string& url, i32 nCode) { OnNavigateError(url, nCode); };
    m_pView = make(std::move(events));
    return m_pView != nullptr;
}

void CFixHtmlView::NavigateEx(std::string_view url, i32, std::string_view, std::string_view headers,
                              const u8* pPostData, u32 nPostLength)
{
    if (m_pView == nullptr)
        return;
    // A pointer or a length alone is enough to refuse.
    if (pPostData != nullptr || nPostLength != 0)
    {
        CommLog("web view: a navigation with POST data refused (%s)", host::UrlWithoutQuery(url).c_str());
        return;
    }
    m_pView->Navigate(url, headers);
}

bool CFixHtmlView::OnBeforeNavigate2(const std::string& url, host::NavigationCause)
{
    // With the filter off the list is not read at all.
    return m_nFilter != 0 && IsUrlAllowed(url) == 0;
}

i32 CFixHtmlView::IsUrlAllowed(std::string_view url)
{
    // Read anew for each url, so a changed list file counts from the next check.
    std::vector<std::string> hosts;
    (void)LoadAllowedHosts(hosts);
    return IsUrlAllowedByHosts(url, hosts) ? 1 : 0;
}

i32 CFixHtmlView::LoadAllowedHosts(std::vector<std::string>& hosts)
{
    const CGameFrameApp* pApp = GetFrameApp();
    const CryptKey key = pApp != nullptr ? LoadCryptKey(pApp->GetGameIniPath(), CryptKeyKind::HostList)
                                         : GetDefaultCryptKey(CryptKeyKind::HostList);
    // The leading :: picks the free function; without it the name would mean this method.
    return ::LoadAllowedHosts(m_hostListPath, key, hosts);
}
