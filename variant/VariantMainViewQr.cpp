// The main view's mobile-app panel: the button that opens it, the QR code of the text the server
// sends as a bitmap that never leaves memory, and the button to the app's page.
#include "engine/core/NameKey.h"
#include "engine/core/PaintModule.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/NodeVisibility.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/Browser.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/RecordFields.h"
#include "variant/QrCodeBitmap.h"
#include "variant/VariantMainView.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr const char* QR_BUTTON_PICTURE = "手机二维码_按钮";
constexpr const char* QR_CLOSE_PICTURE = "手机二维码_关闭";
constexpr const char* QR_SITE_PICTURE = "手机二维码_前去官网";
constexpr const char* QR_RESOURCE_FILE = "QRCode_Image.bmp";
constexpr const char* APP_PAGE_PATH = "/vohq.html";
constexpr double QR_PART_DEPTH = 52002.0;
constexpr i32 QR_PICTURE_SIZE = 115;
// The close button's and the site button's centres from the background's.
constexpr i32 QR_CLOSE_DX = 76;
constexpr i32 QR_CLOSE_DY = -109;
constexpr i32 QR_SITE_DX = 44;
constexpr i32 QR_SITE_DY = 109;
constexpr u32 QR_BUTTON_USER_VALUE = 1;

// The view's game stage, when it has one.
[[nodiscard]] CGameFrameView* FindGameView()
{
    CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr ? dynamic_cast<CGameFrameView*>(pApp->GetGameView()) : nullptr;
}

} // namespace

void CVariantMainView::CreateQrPanel()
{
    m_pQrButton = CreateButton(QR_BUTTON_PICTURE, engine::MakeEngineEvent(GetId(), CMD_VAR_QRCODE), nullptr,
                               QR_BUTTON_USER_VALUE, 0, 0);
    HideAndInvalidate(m_pQrButton);
    if (m_pQrBackground == nullptr)
        return;
    const auto x = static_cast<i32>(m_pQrBackground->GetX());
    const auto y = static_cast<i32>(m_pQrBackground->GetY());
    const auto makePanelButton = [&](const char* pName, u32 nCommand, i32 cx, i32 cy)
    {
        engine::Button* pButton = CreateButton(pName, engine::MakeEngineEvent(GetId(), nCommand), nullptr,
                                               QR_BUTTON_USER_VALUE, 0, 0);
        if (pButton == nullptr)
            return pButton;
        pButton->MoveTo(cx, cy);
        pButton->SetTopLayer();
        pButton->SetZ(QR_PART_DEPTH);
        static_cast<void>(m_pQrBackground->AttachChild(pButton, engine::LINK_STANDARD));
        return pButton;
    };
    m_pQrCloseButton =
        makePanelButton(QR_CLOSE_PICTURE, CMD_VAR_QRCODE_CLOSE, x + QR_CLOSE_DX, y + QR_CLOSE_DY);
    m_pQrSiteButton = makePanelButton(QR_SITE_PICTURE, CMD_VAR_QRCODE_SITE, x + QR_SITE_DX, y + QR_SITE_DY);
    HideAndInvalidate(m_pQrBackground);
}

void CVariantMainView::OnQrCodeText(std::span<const u8> record)
{
    if (record.size() <= TEXT_RECORD_TEXT_OFFSET)
        return;
    const std::span<const u8> field = record.subspan(TEXT_RECORD_TEXT_OFFSET);
    const auto* pText = reinterpret_cast<const char*>(field.data());
    std::string_view text(pText, std::min(field.size(), QR_TEXT_MAX));
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    MakeQrCodeImage(text);
    const bool bNewPicture = m_pQrCodeImage == nullptr;
    if (bNewPicture)
        CreateQrCodePicture();
    Layout();
    // A panel open as its code changes shows the new one where the layout put it.
    if (bNewPicture && m_pQrBackground != nullptr && m_pQrBackground->IsShown())
        ShowAndInvalidate(m_pQrCodeImage);
}

void CVariantMainView::MakeQrCodeImage(std::string_view text)
{
    std::vector<u8> bitmap = MakeQrCodeBitmap(text);
    engine::ResourceModule* pResources = GetResourceModule();
    if (bitmap.empty() || pResources == nullptr)
        return;
    // One code at a time: the earlier picture goes, and so does the image decoded from the
    // earlier bitmap, so that the resource replaced below is decoded anew.
    if (m_pQrCodeImage != nullptr)
    {
        RemoveObject(m_pQrCodeImage, Removal::Now);
        m_pQrCodeImage = nullptr;
    }
    if (auto* pPaint = dynamic_cast<engine::PaintModule*>(GetPaintModule()))
        pPaint->RemoveImage(QR_RESOURCE_NAME);
    engine::NameKey key;
    pResources->AddResource(key, QR_RESOURCE_FILE, std::move(bitmap));
}

void CVariantMainView::CreateQrCodePicture()
{
    const engine::ResourceModule* pResources = GetResourceModule();
    // Until a text has been encoded there is no code to show, and none is looked for.
    if (pResources == nullptr || !pResources->HasResource(engine::MakeResourceName(QR_RESOURCE_FILE).key))
        return;
    m_pQrCodeImage = CreateImage(FindResource(QR_RESOURCE_NAME, 0));
    if (m_pQrCodeImage == nullptr)
        return;
    m_pQrCodeImage->Hide();
    m_pQrCodeImage->SetTopLayer();
    m_pQrCodeImage->SetZ(QR_PART_DEPTH);
    m_pQrCodeImage->Resize(QR_PICTURE_SIZE, QR_PICTURE_SIZE);
    m_pQrCodeImage->Invalidate();
}

void CVariantMainView::ToggleQrPanel()
{
    if (m_pQrBackground == nullptr)
        return;
    if (m_pQrBackground->IsShown())
    {
        CloseQrPanel();
        return;
    }
    ShowAndInvalidate(m_pQrBackground);
    if (CGameFrameView* pView = FindGameView(); pView != nullptr && pView->UpdateFitState() == 0)
        HideAndInvalidate(m_pQrButton);
    ShowAndInvalidate(m_pQrCodeImage);
}

void CVariantMainView::CloseQrPanel()
{
    HideAndInvalidate(m_pQrBackground);
    HideAndInvalidate(m_pQrCodeImage);
    ShowAndInvalidate(m_pQrButton);
}

void CVariantMainView::OpenAppPage()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    // The app's page lies on the room's web host; without one there is no page to open. It goes
    // straight to the desktop's browser: the panel shows no opening tip, and a failure is ignored.
    const std::string_view webHost = GetTextField(pApp->GetRoomRecord().szWebHost);
    if (webHost.empty())
        return;
    static_cast<void>(host::OpenUrlInBrowser("http://" + std::string(webHost) + APP_PAGE_PATH));
}
