/*
 * Chooses the web view once, at creation: a missing core, a missing window or an X11 id of 0 gives
 * the placeholder, so the caller gets a view in either case.
 */
#include "frame_ui/web/WebView.h"

#include "engine/core/GameCore.h"
#include "engine/objects/EngineObject.h"
#include "frame_ui/web/DeferredWebView.h"
#include "frame_ui/web/PlaceholderWebView.h"
#include "host/media/HostWindow.h"

std::unique_ptr<IWebView> CreateWebView(engine::EngineObject& owner, WebViewEvents events)
{
    engine::GameCore* pCore = owner.GetCore();
    auto* pWindow = pCore != nullptr ? static_cast<host::HostWindow*>(pCore->GetWindow()) : nullptr;
    if (pWindow != nullptr && pWindow->GetX11WindowId() != 0)
        return std::make_unique<CDeferredWebView>(owner, *pWindow, std::move(events));
    return std::make_unique<CPlaceholderWebView>(owner, std::move(events));
}
