/*
 * Checks the advert and operate bars at the top of the side panel. The panel stands at 500, 40
 * rather than in the screen's corner, so a bar placed without the panel's offset would be noticed.
 * One test compares the bars and the advert bar's browser view with the panel's rectangle; the
 * other sends the panel an address and follows it to the system browser, whose place a fake takes.
 */
#include "frame_ui/controls/FrameProperties.h"
#include "frame_ui/panel/AdvertBar.h"
#include "frame_ui/panel/OperateBar.h"
#include "frame_ui/panel/SidePanel.h"
#include "host/Messages.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/FakeBrowser.h"
#include "tests/support/stage/StageFixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace frame::test
{
namespace
{

// The frame's side panel, and a game's that asks for the operate bar.
class OperatePanel : public CSidePanel
{
public:
    void Create() override
    {
        // A panel that wants the operate bar has to ask for it; here that happens before the
        // base's Create makes the other parts.
        CreateOperateBar();
        CSidePanel::Create();
    }
};

class SidePanelBarsTest : public StageFixture
{
protected:
    std::unique_ptr<engine::EngineObject> MakeSidePanel() override
    {
        return std::make_unique<OperatePanel>();
    }

    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
        m_pPanel = dynamic_cast<CSidePanel*>(GetStage().GetSidePanel());
        ASSERT_NE(m_pPanel, nullptr);
        m_pPanel->SetRect({500, 40, 750, 640});
        Pass();
    }

    CSidePanel* m_pPanel = nullptr;
};

TEST_F(SidePanelBarsTest, ThePanelMakesAndLaysOutTheAdvertAndOperateBars)
{
    auto* pAdvert = GetRoot().FindChildNamed<CAdvertBar>(FRAME_NAME_ADVERT_BAR);
    auto* pOperate = GetRoot().FindChildNamed<COperateBar>(FRAME_NAME_OPERATE_BAR);
    ASSERT_NE(pAdvert, nullptr);
    ASSERT_NE(pOperate, nullptr);
    EXPECT_EQ(m_pPanel->GetAdvertBar(), pAdvert);

    // The panel's layout places the bars at its top (centred by whole pixels) and the advert bar
    // then places its browser under its tabs.
    const i32 nOperate = m_pPanel->GetOperateBarHeight();
    EXPECT_GT(nOperate, 0);
    EXPECT_EQ(pOperate->GetTop(), 40);
    EXPECT_NEAR(pAdvert->GetTop(), 40, 0.5);
    // The view has whole-pixel edges while the bar may stand on a half pixel, so the expected
    // values are cut to integers too.
    const host::HostRect rect = pAdvert->GetBrowser().GetView()->GetRect();
    EXPECT_EQ(rect.left, static_cast<i32>(pAdvert->GetLeft()));
    EXPECT_EQ(rect.top,
              static_cast<i32>(pAdvert->GetTop()) + GetRoot().GetIntProperty(PROP_LIST_HEADER_HEIGHT));
    EXPECT_EQ(rect.right - rect.left, static_cast<i32>(pAdvert->GetWidth()));
}

TEST_F(SidePanelBarsTest, AnAddressTheServerSendsGoesToTheAdvertBar)
{
    app.SetStandAloneFlag(engine::Toggle::Off);
    const FakeBrowser browser;
    const std::string url = "kvynew://www.example.cn/notice";
    // The receiver of this event frees the address. It therefore gets a heap copy of its own, with
    // the closing zero, and release() gives up the ownership here.
    auto pCopy = std::make_unique<char[]>(url.size() + 1);
    std::memcpy(pCopy.get(), url.c_str(), url.size() + 1);
    m_pPanel->SendEvent(engine::MakeEngineEvent(m_pPanel->GetId(), CSidePanel::CMD_PANEL_ADVERT_URL,
                                                reinterpret_cast<std::uintptr_t>(pCopy.release())));
    for (int i = 0; i < 3; ++i)
        (void)host::PumpMessages();
    ASSERT_TRUE(browser.WaitForCalls(1));
    // The address arrives as a single argument, with http in place of the kvynew scheme.
    EXPECT_EQ(browser.GetArgumentLists(),
              std::vector<std::vector<std::string>>{{"http://www.example.cn/notice"}});
}

} // namespace
} // namespace frame::test
