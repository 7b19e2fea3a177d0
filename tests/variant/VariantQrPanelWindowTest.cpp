// The mobile-app panel of the variant's view in a real window with the generated skins, the texts
// sent by the test server over real sockets: the code shown at the panel's size, top row first;
// one code at a time; the QR button as the window fills the work area or not; the close button;
// and the site button opening the app's page in the desktop's browser.
#include "engine/core/ResourceModule.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "host/Types.h"
#include "host/media/HostWindow.h"
#include "platform/comm/MessageTarget.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/RecordFields.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/support/FakeBrowser.h"
#include "tests/support/WaitUntil.h"
#include "tests/variant/PanelTestView.h"
#include "tests/variant/VariantStageFixture.h"
#include "tests/variant/VariantWindowApp.h"
#include "variant/QrCodeBitmap.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <memory>
#include <qrencode.h>
#include <span>
#include <string>
#include <vector>

namespace variant_qr_panel_window
{
namespace
{

constexpr i32 WIDTH = 1366;
constexpr i32 HEIGHT = 768;
constexpr i32 QR_SIZE = 115;
constexpr const char* SMALL_TEXT = "hello";                     // version 1, 21 modules
constexpr const char* LARGER_TEXT = "https://m.example.cn/app"; // version 2, 25 modules

class VariantQrPanelWindowTest : public VariantStageFixture
{
protected:
    // The table in a window of the screen's size on a work area of that size; the client
    // connected to the test server.
    void Open(host::HostRect workArea)
    {
        host::SetWorkArea(workArea);
        app.SitAt(TestMahjongTable::Config{}, 1, 33, 7);
        m_pView = OpenVariantStage<PanelTestView>(WIDTH, HEIGHT);
        ASSERT_NE(m_pView, nullptr);
        ASSERT_TRUE(ConnectToServer());
    }

    // The server's text, through the handler chain as the frame window hands it on.
    void ReceiveText(std::string_view text)
    {
        server.SendQrCodeText(text);
        MessageQueueTarget::Delivery delivery;
        ASSERT_TRUE(owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
        ASSERT_EQ(delivery.pRecord->head.nCode, NTF_QR_CODE_TEXT);
        const std::span<const u8> data(delivery.pRecord->pData.get(), delivery.pRecord->nLength);
        CGameNotifyHandler& handler = *app.GetNotifyHandler();
        static_cast<void>(handler.OnNotify(NTF_QR_CODE_TEXT, data));
        handler.AfterNotify(NTF_QR_CODE_TEXT, data);
        Pass();
    }

    [[nodiscard]] u32 ResourceCount() { return GetRoot().GetResourceModule()->GetResourceCount(); }
    void Command(u32 nCode)
    {
        static_cast<void>(m_pView->OnEvent(engine::MakeEngineEvent(m_pView->GetId(), nCode)));
        Pass();
    }

    // The screen shows the text's code on the picture: each module's centre dark or light as
    // the encoder made it, top row first.
    void ExpectTheCode(const std::string& text)
    {
        const engine::ImagePrimitive* pCode = m_pView->GetQrCodeImage();
        ASSERT_NE(pCode, nullptr);
        ASSERT_TRUE(pCode->IsShown());
        EXPECT_DOUBLE_EQ(pCode->GetWidth(), QR_SIZE);
        EXPECT_DOUBLE_EQ(pCode->GetHeight(), QR_SIZE);
        QRcode* pSymbol = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
        ASSERT_NE(pSymbol, nullptr);
        const i32 n = pSymbol->width;
        const double fModule = static_cast<double>(QR_SIZE) / n;
        int nWrong = 0;
        for (i32 y = 0; y < n; ++y)
            for (i32 x = 0; x < n; ++x)
            {
                const bool bDark = (pSymbol->data[y * n + x] & 1) != 0;
                const u32 nShown = ScreenPixel(static_cast<i32>(pCode->GetLeft() + (x + 0.5) * fModule),
                                               static_cast<i32>(pCode->GetTop() + (y + 0.5) * fModule));
                if (!IsNearWithin(nShown, bDark ? 0x000000 : 0xFFFFFF, 40))
                    ++nWrong;
            }
        QRcode_free(pSymbol);
        EXPECT_EQ(nWrong, 0) << text;
        // The finder's dark corner at the picture's top left, its light ring inside it.
        EXPECT_TRUE(IsNearWithin(
            ScreenPixel(static_cast<i32>(pCode->GetLeft()) + 1, static_cast<i32>(pCode->GetTop()) + 1),
            0x000000, 40));
        EXPECT_TRUE(IsNearWithin(ScreenPixel(static_cast<i32>(pCode->GetLeft() + 1.5 * fModule),
                                             static_cast<i32>(pCode->GetTop() + 1.5 * fModule)),
                                 0xFFFFFF, 40));
    }

    PanelTestView* m_pView = nullptr; // owned by the object module
};

// The communication thread as far as its wait window goes: it counts the texts posted to it.
class WaitTextCounter final : public IMessageTarget
{
public:
    bool PostMessage(u32 nMessage, uintptr_t wParam, uintptr_t lParam, host::MessageRelease release) override
    {
        if (release != nullptr)
            release({0, nMessage, wParam, static_cast<std::intptr_t>(lParam)});
        ++nPosts;
        return true;
    }

    int nPosts = 0;
};

// In a window that fills the work area the server's code is a picture of 115 x 115 pixels
// showing the code's modules top row first; the QR button stays while the panel is open. A second
// text replaces the resource and the picture; a text that does not encode changes nothing; the
// close button closes the panel and the site button opens the app's page.
TEST_F(VariantQrPanelWindowTest, TheServersTextsBecomeOneCodeOnThePanel)
{
    Open({0, 0, WIDTH, HEIGHT});
    ASSERT_FALSE(HasFatalFailure());
    const u32 nResources = ResourceCount();
    ReceiveText("");
    EXPECT_EQ(m_pView->GetQrCodeImage(), nullptr) << "an empty text adds nothing";
    EXPECT_EQ(ResourceCount(), nResources);

    ReceiveText(SMALL_TEXT);
    ASSERT_NE(m_pView->GetQrCodeImage(), nullptr);
    EXPECT_EQ(ResourceCount(), nResources + 1);
    EXPECT_FALSE(m_pView->GetQrCodeImage()->IsShown()) << "the panel opens with its button";
    EXPECT_FALSE(m_pView->GetQrBackground()->IsShown());
    ASSERT_TRUE(m_pView->GetQrButton()->IsShown());
    ClickCentre(*m_pView->GetQrButton());
    EXPECT_TRUE(m_pView->GetQrBackground()->IsShown());
    EXPECT_TRUE(m_pView->GetQrButton()->IsShown()) << "the window fills the work area";
    ExpectTheCode(SMALL_TEXT);
    EXPECT_DOUBLE_EQ(m_pView->GetQrCodeImage()->GetY(), m_pView->GetQrBackground()->GetY() - 30);

    const u32 nFirst = m_pView->GetQrCodeImage()->GetId();
    ReceiveText(LARGER_TEXT);
    ASSERT_NE(m_pView->GetQrCodeImage(), nullptr);
    EXPECT_EQ(GetRoot().FindObjectById(nFirst), nullptr) << "the earlier picture went";
    EXPECT_EQ(ResourceCount(), nResources + 1) << "one resource for the code";
    EXPECT_EQ(m_pView->GetQrCodeImage()->GetPicture()->GetRecord().width, 200);
    ExpectTheCode(LARGER_TEXT);
    const u32 nSecond = m_pView->GetQrCodeImage()->GetId();
    ReceiveText("");
    EXPECT_EQ(m_pView->GetQrCodeImage()->GetId(), nSecond) << "a text that does not encode keeps the code";

    ClickCentre(*m_pView->GetQrCloseButton());
    EXPECT_FALSE(m_pView->GetQrBackground()->IsShown());
    EXPECT_FALSE(m_pView->GetQrCodeImage()->IsShown());
    EXPECT_TRUE(m_pView->GetQrButton()->IsShown());

    const FakeBrowser browser;
    SetTextField(app.GetRoomRecord().szWebHost, "www.example.cn");
    ClickCentre(*m_pView->GetQrButton());
    ClickCentre(*m_pView->GetQrSiteButton());
    ASSERT_TRUE(browser.WaitForCalls(1));
    EXPECT_EQ(browser.GetArgumentLists(),
              (std::vector<std::vector<std::string>>{{"http://www.example.cn/vohq.html"}}));
}

// In a window smaller than the work area the layout keeps the panel and its button away; the
// panel opened by its command hides the QR button, and closing it brings the button back.
TEST_F(VariantQrPanelWindowTest, AWindowSmallerThanTheWorkAreaHidesTheQrButtonWhileThePanelIsOpen)
{
    Open({0, 0, 1920, 1080});
    ASSERT_FALSE(HasFatalFailure());
    ReceiveText(SMALL_TEXT);
    ASSERT_NE(m_pView->GetQrCodeImage(), nullptr);
    EXPECT_FALSE(m_pView->GetQrButton()->IsShown());
    m_pView->GetQrButton()->Show();
    Command(CVariantMainView::CMD_VAR_QRCODE);
    EXPECT_TRUE(m_pView->GetQrBackground()->IsShown());
    EXPECT_TRUE(m_pView->GetQrCodeImage()->IsShown());
    EXPECT_FALSE(m_pView->GetQrButton()->IsShown());
    Command(CVariantMainView::CMD_VAR_QRCODE);
    EXPECT_FALSE(m_pView->GetQrBackground()->IsShown());
    EXPECT_FALSE(m_pView->GetQrCodeImage()->IsShown());
    EXPECT_TRUE(m_pView->GetQrButton()->IsShown());
    Command(CVariantMainView::CMD_VAR_QRCODE);
    Command(CVariantMainView::CMD_VAR_QRCODE_CLOSE);
    EXPECT_FALSE(m_pView->GetQrBackground()->IsShown());
    EXPECT_TRUE(m_pView->GetQrButton()->IsShown());
}

// The site button hands the app's page to the desktop's browser and nothing else: no opening
// tip goes up in the wait window.
TEST_F(VariantQrPanelWindowTest, TheSiteButtonOpensTheAppPageWithoutATip)
{
    Open({0, 0, WIDTH, HEIGHT});
    ASSERT_FALSE(HasFatalFailure());
    ReceiveText(SMALL_TEXT);
    ASSERT_EQ(app.GetCommThread(), nullptr);
    WaitTextCounter waitWindow;
    CGameFrameApp::SetCommThread(&waitWindow);
    const FakeBrowser browser;
    SetTextField(app.GetRoomRecord().szWebHost, "www.example.cn");
    Command(CVariantMainView::CMD_VAR_QRCODE);
    Command(CVariantMainView::CMD_VAR_QRCODE_SITE);
    const bool bOpened = browser.WaitForCalls(1);
    CGameFrameApp::SetCommThread(nullptr);
    ASSERT_TRUE(bOpened);
    EXPECT_EQ(browser.GetArgumentLists(),
              (std::vector<std::vector<std::string>>{{"http://www.example.cn/vohq.html"}}));
    EXPECT_EQ(waitWindow.nPosts, 0) << "a tip went up";
}

} // namespace
} // namespace variant_qr_panel_window
