/*
 * Sorts a url by its scheme and carries platform links through a message, so that they run after
 * the browser's callback. Handle posts the command itself as wParam; from then on the receiver or
 * ReleaseCommand deletes it. Execute turns the url into an http address and sends it to the
 * desktop or back into the owner's view.
 */
#include "frame_ui/web/LinkCommand.h"

#include "engine/objects/NodeFlags.h"
#include "frame_ui/web/GameWebView.h"
#include "host/Browser.h"
#include "host/MessageIds.h"
#include "host/Messages.h"
#include "host/Paths.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/GameFrameApp.h"

namespace
{

// Goes with the post, for a message dropped before HandleMessage takes it, as when the view
// destroys its handle; without it the command would leak.
void ReleaseCommand(const host::Message& message)
{
    delete reinterpret_cast<CLinkCommand*>(message.wParam);
}

} // namespace

CLinkCommand::CLinkCommand(CGameWebView* pOwner, std::string_view url) : m_url(url), m_pOwner(pOwner) {}

bool CLinkCommand::HasPrefix(std::string_view prefix) const
{
    // Case is ignored, and the prefixes include the colon, so "KVYNEW:x" matches "kvynew:" but
    // "kvynewer:x" does not.
    return m_url.size() >= prefix.size() &&
           host::EqualsNoCase(std::string_view(m_url).substr(0, prefix.size()), prefix);
}

i32 CLinkCommand::IsOldScheme() const
{
    return HasPrefix("kvyold:") ? 1 : 0;
}

i32 CLinkCommand::IsNewScheme() const
{
    return HasPrefix("kvynew:") ? 1 : 0;
}

i32 CLinkCommand::IsAboutBlank() const
{
    return host::EqualsNoCase(m_url, "about:blank") ? 1 : 0;
}

i32 CLinkCommand::IsHttp() const
{
    return HasPrefix("http:") ? 1 : 0;
}

i32 CLinkCommand::IsAppScheme() const
{
    return HasPrefix("kvyapp:") ? 1 : 0;
}

i32 CLinkCommand::Handle()
{
    if (IsOldScheme() == 0 && IsNewScheme() == 0)
        return 0;
    // Without an owner nothing is posted, which counts as a failed post, and the caller keeps the
    // command.
    m_bPosted =
        m_pOwner != nullptr && host::PostMessage(m_pOwner->GetHandle(), host::WM_RUN_URL_COMMAND,
                                                 reinterpret_cast<std::uintptr_t>(this), 0, ReleaseCommand);
    if (!m_bPosted)
        CommLog("web view: a link command could not be posted (%s)", host::UrlWithoutQuery(m_url).c_str());
    return 1;
}

i32 CLinkCommand::Execute()
{
    const std::string url = GetHttpUrl();
    CGameFrameApp* pApp = GetFrameApp();
    const engine::Toggle sign =
        pApp != nullptr && !pApp->IsStandAlone() ? engine::Toggle::On : engine::Toggle::Off;
    if (IsNewScheme() != 0)
    {
        if (pApp != nullptr)
            pApp->OpenUrl(url, sign);
        else
            (void)host::OpenUrlInBrowser(url);
    }
    else if (IsOldScheme() != 0 && m_pOwner != nullptr)
    {
        const std::string address = pApp != nullptr ? pApp->BuildWebUrl(url, sign) : url;
        m_pOwner->NavigateEx(address, 0, "", "", nullptr, 0);
    }
    return 1;
}

std::string CLinkCommand::GetHttpUrl() const
{
    const std::size_t nColon = m_url.find(':');
    // For "kvyold:x" the colon is at index 6, so ":x" is kept and the result is "http:x".
    return nColon == std::string::npos ? std::string("http") : "http" + m_url.substr(nColon);
}
