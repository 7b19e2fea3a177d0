#include "tests/support/window/EngineWindowFixture.h"

#include "engine/core/GdiPaintModule.h"
#include "engine/core/InputState.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/MusicModule.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/Container.h"
#include "host/Messages.h"
#include "host/media/InputInjection.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/engine/ManualTimer.h"

namespace engine::test
{

void EngineWindowFixture::SetUp()
{
    OpenWindow();
}

void EngineWindowFixture::OpenWindow()
{
    m_pWindow = NewWindow(std::make_unique<ManualTimer>(m_nNow));
    ASSERT_TRUE(m_pWindow->Create("engine", m_nWindowClass, {0, 0, m_nWindowWidth, m_nWindowHeight}, false));
}

std::unique_ptr<CQuarvelWnd> EngineWindowFixture::NewWindow(std::unique_ptr<EngineTimer> pTimer)
{
    return std::make_unique<CQuarvelWnd>(std::move(pTimer));
}

void EngineWindowFixture::TearDown()
{
    for (const std::string& name : m_lookups.GetMissing())
        ADD_FAILURE() << "\"" << name
                      << "\" was looked up, and neither the test's packages nor the game's skins hold it";
    if (m_pWindow)
        m_pWindow->GetCore().SetResourceLookupObserver(nullptr);
    m_pWindow.reset();
}

EngineNode* EngineWindowFixture::StartEngine(std::unique_ptr<EngineNode> pRoot)
{
    if (!pRoot)
        pRoot = std::make_unique<Container>();
    m_pWindow->GetCore().SetResourceLookupObserver(&m_lookups);
    m_pWindow->Init(std::move(pRoot), std::make_unique<ResourceModule>());
    m_nPassTime = GetObjects().GetLastTickTime();
    return m_pWindow->GetRootObject();
}

void EngineWindowFixture::UpdateAt(u32 nTime)
{
    m_nNow = nTime;
    m_pWindow->OnTick();
    EXPECT_EQ(GetObjects().GetLastTickTime(), nTime) << "the object module did not update at " << nTime;
}

ObjectModule& EngineWindowFixture::GetObjects()
{
    return *static_cast<ObjectModule*>(GetCore().FindModule(MODULE_ID_OBJECT));
}

EngineObject& EngineWindowFixture::GetRoot()
{
    auto* pRoot = dynamic_cast<EngineObject*>(m_pWindow->GetRootObject());
    EXPECT_NE(pRoot, nullptr) << "the root is no engine object";
    return *pRoot;
}

bool IsNear(u32 nRgb, u32 nExpected)
{
    for (int nShift = 0; nShift < 24; nShift += 8)
    {
        const int nDiff =
            static_cast<int>((nRgb >> nShift) & 0xFF) - static_cast<int>((nExpected >> nShift) & 0xFF);
        if (nDiff < -1 || nDiff > 1)
            return false;
    }
    return true;
}

u32 EngineWindowFixture::Pass(u32 nStepMs)
{
    m_nPassTime += nStepMs;
    UpdateAt(m_nPassTime);
    return m_nPassTime;
}

InputModule& EngineWindowFixture::GetInput()
{
    return *static_cast<InputModule*>(GetCore().FindModule(MODULE_ID_INPUT));
}

MusicModule& EngineWindowFixture::GetMusic()
{
    return *static_cast<MusicModule*>(GetCore().FindModule(MODULE_ID_MUSIC));
}

InputState EngineWindowFixture::GetInputState()
{
    InputState state;
    GetInput().GetInputState(state);
    return state;
}

void EngineWindowFixture::PumpThenPass(const std::function<bool(const InputState&)>& condition)
{
    const bool bSeen = WaitUntil(
        [&]
        {
            host::PumpMessages();
            return condition(GetInputState());
        });
    EXPECT_TRUE(bSeen) << "the input never reached the input module";
    Pass();
}

void EngineWindowFixture::MouseTo(i32 x, i32 y)
{
    host::InjectMouseMove(*GetWindow().GetWindow(), x, y);
    PumpThenPass([&](const InputState& s) { return s.mouseX == x && s.mouseY == y; });
}

void EngineWindowFixture::Press(i32 x, i32 y)
{
    host::InjectMouseButton(*GetWindow().GetWindow(), host::MouseButton::Left, true, x, y);
    PumpThenPass([&](const InputState& s) { return (s.flags & INPUT_LBUTTON) != 0; });
}

void EngineWindowFixture::PressRight(i32 x, i32 y)
{
    host::InjectMouseButton(*GetWindow().GetWindow(), host::MouseButton::Right, true, x, y);
    PumpThenPass([&](const InputState& s) { return (s.flags & INPUT_RBUTTON) != 0; });
}

void EngineWindowFixture::ReleaseRight(i32 x, i32 y)
{
    host::InjectMouseButton(*GetWindow().GetWindow(), host::MouseButton::Right, false, x, y);
    PumpThenPass([&](const InputState& s) { return (s.flags & INPUT_RBUTTON) == 0; });
}

void EngineWindowFixture::Release(i32 x, i32 y)
{
    host::InjectMouseButton(*GetWindow().GetWindow(), host::MouseButton::Left, false, x, y);
    PumpThenPass([&](const InputState& s) { return (s.flags & INPUT_LBUTTON) == 0; });
}

void EngineWindowFixture::Click(i32 x, i32 y)
{
    MouseTo(x, y);
    Press(x, y);
    Release(x, y);
}

void EngineWindowFixture::TypeKey(std::string_view name, u32 nVirtualKey)
{
    host::InjectKey(*GetWindow().GetWindow(), name, true);
    host::InjectKey(*GetWindow().GetWindow(), name, false);
    PumpThenPass([&](const InputState& s) { return s.keyUp == nVirtualKey; });
}

const host::PixelSection& EngineWindowFixture::Present()
{
    GetCore().SendEvent(MODULE_ID_PAINT, MC_PAINT_PRESENT);
    EXPECT_TRUE(GetWindow().GetWindow()->ReadPresented(m_presented));
    return m_presented;
}

u32 EngineWindowFixture::ScreenPixel(i32 x, i32 y)
{
    const auto* pPaint = static_cast<GdiPaintModule*>(GetCore().FindModule(MODULE_ID_PAINT));
    const host::PixelSection* pShot = pPaint->GetBackBuffer();
    if (pShot == nullptr || x < 0 || y < 0 || x >= pShot->GetWidth() || y >= pShot->GetHeight())
    {
        ADD_FAILURE() << "no back buffer pixel at " << x << ", " << y;
        return 0;
    }
    const u8* p = pShot->GetPixels() + (static_cast<std::size_t>(y) * pShot->GetWidth() + x) * 4;
    return (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0];
}

u32 EngineWindowFixture::PresentedPixel(i32 x, i32 y)
{
    const host::PixelSection& shot = Present();
    const u8* p = shot.GetPixels() + (static_cast<std::size_t>(y) * shot.GetWidth() + x) * 4;
    return (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0];
}

} // namespace engine::test
