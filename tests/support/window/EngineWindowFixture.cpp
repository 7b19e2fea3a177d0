/*
 * Runs an engine window on a clock that is the fixture's own m_nNow: UpdateAt sets it, ticks the
 * window once and looks at the frame drawn. The input helpers inject an event, pump messages until
 * the input module's state shows it, then run one Pass. OpenWindow comes first and StartEngine
 * second, since the module getters find their modules in the window's core. TearDown draws and
 * judges the last frame, reports failed lookups and then takes the window down.
 */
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
#include "tests/support/window/FrameShots.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace engine::test
{

void EngineWindowFixture::SetUp()
{
    OpenWindow();
}

void EngineWindowFixture::OpenWindow()
{
    // The log makes itself the text primitives' draw observer when built, so it exists before the
    // window and hears of the first text drawn. A second OpenWindow keeps the same log.
    if (!m_pTexts && IsLegibilityChecked())
        m_pTexts = std::make_unique<DrawnTextLog>();
    m_pWindow = NewWindow(std::make_unique<ManualTimer>(m_nNow));
    // A failure here leaves m_pWindow set but no engine started. TearDown still runs then, which
    // is why FindBackBuffer asks for the object module first.
    ASSERT_TRUE(m_pWindow->Create("engine", m_nWindowClass, {0, 0, m_nWindowWidth, m_nWindowHeight}, false));
}

std::unique_ptr<CQuarvelWnd> EngineWindowFixture::NewWindow(std::unique_ptr<EngineTimer> pTimer)
{
    return std::make_unique<CQuarvelWnd>(std::move(pTimer));
}

bool EngineWindowFixture::IsLegibilityChecked() const
{
    // A setting that is not empty overrides the fixture's own wish: "0" turns the look off, any
    // other text turns it on. Unset or empty leaves the choice to CheckTextLegibility.
    const char* pSetting = std::getenv("QV_LEGIBILITY");
    if (pSetting != nullptr && *pSetting != '\0')
        return std::string_view(pSetting) != "0";
    return m_bLegibilityAsked;
}

const host::PixelSection* EngineWindowFixture::FindBackBuffer()
{
    // The object module stands for a started engine: a test that only opened its window has no
    // frame to look at.
    if (!m_pWindow || GetCore().FindModule(MODULE_ID_OBJECT) == nullptr)
        return nullptr;
    const auto* pPaint = dynamic_cast<GdiPaintModule*>(GetCore().FindModule(MODULE_ID_PAINT));
    const host::PixelSection* pFrame = pPaint != nullptr ? pPaint->GetBackBuffer() : nullptr;
    return pFrame != nullptr && pFrame->GetPixels() != nullptr ? pFrame : nullptr;
}

void EngineWindowFixture::Look(const host::PixelSection& frame)
{
    if (!m_pTexts)
        return;
    // The lambda calls the virtual IsBox, so a derived fixture's own answer decides what counts as
    // a box.
    LegibilityReport report = CheckLegibility(GetObjects(), frame, *m_pTexts,
                                              [this](const EngineNode& node) { return IsBox(node); });
    ++m_nFramesLookedAt;
    m_nTextsLookedAt += report.nTexts;
    // A fault that shows in thirty frames gives the same string thirty times and is kept once. It
    // is reported only by LookAtLastFrame.
    for (std::string& failure : report.failures)
        if (std::find(m_legibilityFailures.begin(), m_legibilityFailures.end(), failure) ==
            m_legibilityFailures.end())
            m_legibilityFailures.push_back(std::move(failure));
}

void EngineWindowFixture::LookAtFrame()
{
    FrameShots* pShots = FrameShots::Get();
    if (pShots == nullptr)
        return;
    // Take comes first and answers false for a frame like the one before, so an unchanged frame is
    // neither saved nor checked again. Without shots only the last frame is checked.
    if (const host::PixelSection* pFrame = FindBackBuffer(); pFrame != nullptr && pShots->Take(*pFrame))
        Look(*pFrame);
}

void EngineWindowFixture::LookAtLastFrame()
{
    FrameShots* pShots = FrameShots::Get();
    if ((pShots == nullptr && !m_pTexts) || FindBackBuffer() == nullptr)
        return;
    // What changed since the last frame is drawn, so that the frame shows the objects as they are.
    GetObjects().Repaint();
    // Asked for again after the repaint, so that no pointer from before the drawing is used.
    const host::PixelSection* pFrame = FindBackBuffer();
    if (pFrame == nullptr)
        return;
    if (pShots != nullptr)
        pShots->EndTest(*pFrame);
    Look(*pFrame);
    for (const std::string& failure : m_legibilityFailures)
        ADD_FAILURE() << "illegible: " << failure;
    // The counts are of looks, not of distinct frames: a last frame that UpdateAt already looked
    // at is counted again.
    if (pShots != nullptr && m_pTexts)
        pShots->Note(std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                     "." + ::testing::UnitTest::GetInstance()->current_test_info()->name() + " frames " +
                     std::to_string(m_nFramesLookedAt) + " texts " + std::to_string(m_nTextsLookedAt) +
                     " failures " + std::to_string(m_legibilityFailures.size()));
}

void EngineWindowFixture::TearDown()
{
    // The look needs the window and the text log, so it precedes both resets. Its repaint may look
    // up resources too, and those names are still in time for the report below.
    LookAtLastFrame();
    for (const std::string& name : m_lookups.GetMissing())
        ADD_FAILURE() << "\"" << name
                      << "\" was looked up, and neither the test's packages nor the game's skins hold it";
    if (m_pWindow)
        m_pWindow->GetCore().SetResourceLookupObserver(nullptr);
    // The window goes before the text log, so the log is still there as observer while the
    // window's canvases are destroyed.
    m_pWindow.reset();
    m_pTexts.reset();
}

EngineNode* EngineWindowFixture::StartEngine(std::unique_ptr<EngineNode> pRoot)
{
    if (!pRoot)
        pRoot = std::make_unique<Container>();
    // Set before Init, so that lookups made while the engine starts are recorded as well.
    m_pWindow->GetCore().SetResourceLookupObserver(&m_lookups);
    m_pWindow->Init(std::move(pRoot), std::make_unique<ResourceModule>());
    // Passes count on from the engine's own start: with a last tick at 0, the first Pass runs at
    // 20 and the second at 40.
    m_nPassTime = GetObjects().GetLastTickTime();
    return m_pWindow->GetRootObject();
}

void EngineWindowFixture::UpdateAt(u32 nTime)
{
    // The time is set before the tick that reads it. m_nPassTime stays as it is, so after passes
    // up to 40 and an UpdateAt(500), the next Pass asks for 60.
    m_nNow = nTime;
    m_pWindow->OnTick();
    LookAtFrame();
    // Catches a time too close to the last update, at which the object module would skip its turn
    // and the test would go on with stale objects.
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
    // Compares blue, green and red in turn and ignores the top byte: 0xFF8000 is near 0xFE8101,
    // but not 0xFD8000, whose red is 2 away.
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
    // The pass must wait until the input has arrived, or it would deliver nothing. When the wait
    // runs out the test is marked failed, yet the pass still runs and the clock moves on.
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
    // The move has a pass of its own, so the pointer is at the point before the button goes down.
    // From 100 ms the three passes run at 120, 140 and 160.
    MouseTo(x, y);
    Press(x, y);
    Release(x, y);
}

void EngineWindowFixture::TypeKey(std::string_view name, u32 nVirtualKey)
{
    host::InjectKey(*GetWindow().GetWindow(), name, true);
    host::InjectKey(*GetWindow().GetWindow(), name, false);
    // Down and up are both injected before the wait, so one pass covers the whole stroke. The name
    // and the virtual key must mean the same key, or the condition is not met.
    PumpThenPass([&](const InputState& s) { return s.keyUp == nVirtualKey; });
}

const host::PixelSection& EngineWindowFixture::Present()
{
    GetCore().SendEvent(MODULE_ID_PAINT, MC_PAINT_PRESENT);
    // Read into one member, so the reference returned shows the newer frame after the next Present
    // or PresentedPixel.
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
    // Pixels are four bytes, blue first. At a width of 320 the point (10, 2) starts at byte (2 *
    // 320 + 10) * 4 = 2600, and bytes 10 20 30 give 0x302010.
    const u8* p = pShot->GetPixels() + (static_cast<std::size_t>(y) * pShot->GetWidth() + x) * 4;
    return (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0];
}

u32 EngineWindowFixture::PresentedPixel(i32 x, i32 y)
{
    // Presents and reads the whole frame for each pixel asked; a test that wants many calls
    // Present once. The point must lie within the frame.
    const host::PixelSection& shot = Present();
    const u8* p = shot.GetPixels() + (static_cast<std::size_t>(y) * shot.GetWidth() + x) * 4;
    return (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0];
}

} // namespace engine::test
