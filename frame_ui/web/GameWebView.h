#pragma once

#include "frame_ui/web/FixHtmlView.h"
#include "host/Messages.h"

#include <cstdint>

// The advert bar's browser: links of the platform's schemes become link commands run from the
// view's own handle; it notes failed navigations and completed pages and clicks links by text.
class CGameWebView : public CFixHtmlView
{
public:
    CGameWebView();
    ~CGameWebView() override;

    [[nodiscard]] bool OnBeforeNavigate2(const std::string& url, host::NavigationCause cause) override;
    void OnDocumentComplete(const std::string& url) override;
    virtual void ClickLinkByText(std::string_view text);
    // The browser's error report: the cancel answer is 0 (the browser shows its error page) and
    // the failed flag is set.
    virtual void OnNavigateError(const std::string& url, std::string_view frame, i32 nStatus, i32& nCancel);

    // The handle link commands are posted to (WM_RUN_URL_COMMAND).
    [[nodiscard]] host::MessageHandle GetHandle() const { return m_hHandle; }
    [[nodiscard]] i32 IsFailed() const { return m_nFailed; }
    [[nodiscard]] i32 IsLoaded() const { return m_nLoaded; }

protected:
    void OnNavigationStarted(const std::string& url) override;
    void OnNavigateError(const std::string& url, i32 nCode) override;

private:
    std::intptr_t HandleMessage(u32 message, std::uintptr_t wParam);

    i32 m_nFailed = 0;
    i32 m_nLoaded = 0;
    host::MessageHandle m_hHandle = 0;
};
