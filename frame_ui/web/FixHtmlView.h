#pragma once

#include "frame_ui/web/WebView.h"
#include "host/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class EngineObject;
}

// A web view that can hold its navigations to the hosts of an allowed-host list and navigates
// with extra headers.
class CFixHtmlView
{
public:
    using ViewMaker = std::function<std::unique_ptr<IWebView>(WebViewEvents)>;

    CFixHtmlView() = default;
    virtual ~CFixHtmlView();
    CFixHtmlView(const CFixHtmlView&) = delete;
    CFixHtmlView& operator=(const CFixHtmlView&) = delete;

    // Makes the view, hidden, over the owner's window (CreateWebView); false when it has one.
    bool Create(engine::EngineObject& owner);
    // The same with the view the maker gives for the view's events.
    bool CreateWith(const ViewMaker& make);
    [[nodiscard]] IWebView* GetView() const { return m_pView.get(); }

    void EnableUrlFilter(i32 nEnabled) { m_nFilter = nEnabled; }
    [[nodiscard]] i32 IsUrlFilterEnabled() const { return m_nFilter; }
    void SetHostListFile(std::string_view path) { m_hostListPath = path; }
    [[nodiscard]] const std::string& GetHostListFile() const { return m_hostListPath; }

    // Loads the url with the headers. The flags and target frame have no meaning here; POST
    // data is refused (logged, nothing loads): no caller sends any.
    void NavigateEx(std::string_view url, i32 nFlags, std::string_view frame, std::string_view headers,
                    const u8* pPostData, u32 nPostLength);

    // Every navigation the view starts: true cancels it. With the filter on, a url the list
    // does not allow is cancelled.
    [[nodiscard]] virtual bool OnBeforeNavigate2(const std::string& url, host::NavigationCause cause);
    // 1 when the list read now allows the url (see IsUrlAllowedByHosts).
    [[nodiscard]] virtual i32 IsUrlAllowed(std::string_view url);
    // Appends the hosts of the list file to hosts; the number of hosts then in it, 0 without a file.
    virtual i32 LoadAllowedHosts(std::vector<std::string>& hosts);

protected:
    virtual void OnNavigationStarted(const std::string&) {}
    virtual void OnDocumentComplete(const std::string&) {}
    virtual void OnNavigateError(const std::string&, i32) {}

private:
    std::unique_ptr<IWebView> m_pView;
    i32 m_nFilter = 0;
    std::string m_hostListPath;
};
