#include "tests/support/stage/StageFixture.h"

#include "engine/core/GdiPaintModule.h"
#include "engine/core/InputState.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectModule.h"
#include "host/Messages.h"
#include "host/media/HostWindow.h"
#include "host/media/InputInjection.h"
#include "host/media/PixelSection.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/engine/ManualTimer.h"

std::intptr_t StageWindow::WindowProc(u32 message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (message == host::WM_CLOSE)
    {
        ++nCloseRequests;
        return 0;
    }
    return CQuarvelWnd::WindowProc(message, wParam, lParam);
}

void StageFixture::SetUp()
{
    host::SetWorkArea(DEFAULT_WORK_AREA);
    pApp = std::make_unique<TestStageApp>();
}

void StageFixture::TearDown()
{
    for (const std::string& name : m_lookups.GetMissing())
        ADD_FAILURE() << "\"" << name
                      << "\" was looked up, and neither the test's packages nor the game's skins hold it";
    if (m_pWindow)
        m_pWindow->GetCore().SetResourceLookupObserver(nullptr);
    m_pWindow.reset();
    pApp.reset();
    host::SetWorkArea({});
    host::ClearCursorPos();
}

TestStage& StageFixture::StartStage(i32 nWidth, i32 nHeight, TestStageOptions options)
{
    m_pWindow = std::make_unique<StageWindow>(std::make_unique<engine::test::ManualTimer>(m_nNow));
    EXPECT_TRUE(m_pWindow->Create("stage", host::WINDOW_CLASS_DBLCLKS, {0, 0, nWidth, nHeight}, false));
    auto pStage = std::make_unique<TestStage>(std::move(options));
    m_pStage = pStage.get();
    pApp->pStage = m_pStage;
    m_pWindow->GetCore().SetResourceLookupObserver(&m_lookups);
    m_pWindow->Init(std::move(pStage), std::make_unique<engine::ResourceModule>());
    Pass();
    return *m_pStage;
}

void StageFixture::ResizeTo(i32 nWidth, i32 nHeight)
{
    GetHostWindow().SetClientSize(nWidth, nHeight);
}

void StageFixture::Pass()
{
    m_nNow += PASS_MS;
    m_pWindow->OnTick();
}

engine::ObjectModule& StageFixture::GetObjects()
{
    return *static_cast<engine::ObjectModule*>(m_pWindow->GetCore().FindModule(engine::MODULE_ID_OBJECT));
}

void StageFixture::PumpUntilInput(bool (*condition)(u32, i32, i32, i32, i32), i32 x, i32 y)
{
    auto* pInput =
        static_cast<engine::InputModule*>(m_pWindow->GetCore().FindModule(engine::MODULE_ID_INPUT));
    const bool bSeen = WaitUntil(
        [&]
        {
            static_cast<void>(host::PumpMessages());
            engine::InputState state;
            pInput->GetInputState(state);
            return condition(state.flags, state.mouseX, state.mouseY, x, y);
        });
    EXPECT_TRUE(bSeen) << "the input never reached the input module";
    Pass();
}

void StageFixture::MouseTo(i32 x, i32 y)
{
    host::InjectMouseMove(GetHostWindow(), x, y);
    PumpUntilInput([](u32, i32 mx, i32 my, i32 wx, i32 wy) { return mx == wx && my == wy; }, x, y);
}

void StageFixture::Press(i32 x, i32 y)
{
    host::InjectMouseButton(GetHostWindow(), host::MouseButton::Left, true, x, y);
    PumpUntilInput([](u32 nFlags, i32, i32, i32, i32) { return (nFlags & engine::INPUT_LBUTTON) != 0; }, x,
                   y);
}

void StageFixture::Release(i32 x, i32 y)
{
    host::InjectMouseButton(GetHostWindow(), host::MouseButton::Left, false, x, y);
    PumpUntilInput([](u32 nFlags, i32, i32, i32, i32) { return (nFlags & engine::INPUT_LBUTTON) == 0; }, x,
                   y);
}

void StageFixture::Click(i32 x, i32 y)
{
    MouseTo(x, y);
    Press(x, y);
    Release(x, y);
}

u32 StageFixture::ScreenPixel(i32 x, i32 y)
{
    auto* pPaint =
        static_cast<engine::GdiPaintModule*>(m_pWindow->GetCore().FindModule(engine::MODULE_ID_PAINT));
    const host::PixelSection* pShot = pPaint->GetBackBuffer();
    if (pShot == nullptr || x < 0 || y < 0 || x >= pShot->GetWidth() || y >= pShot->GetHeight())
    {
        ADD_FAILURE() << "no back buffer pixel at " << x << ", " << y;
        return 0;
    }
    const u8* p = pShot->GetPixels() + (static_cast<std::size_t>(y) * pShot->GetWidth() + x) * 4;
    return (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0];
}
