#include "frame_ui/web/WebView.h"

#include "engine/core/GameCore.h"
#include "engine/objects/EngineObject.h"
#include "frame_ui/web/EmbeddedWebView.h"
#include "frame_ui/web/PlaceholderWebView.h"
#include "host/media/HostWindow.h"

std::unique_ptr<IWebView> CreateWebView(engine::EngineObject& owner, WebViewEvents events)
{
    engine::GameCore* pCore = owner.GetCore();
    const auto* pWindow = pCore != nullptr ? static_cast<host::HostWindow*>(pCore->GetWindow()) : nullptr;
    const u64 nX11Window = pWindow != nullptr ? pWindow->GetX11WindowId() : 0;
    if (nX11Window != 0)
    {
        if (auto pEmbedded = CEmbeddedWebView::Create(nX11Window, events))
            return pEmbedded;
    }
    return std::make_unique<CPlaceholderWebView>(owner, std::move(events));
}
