#include "tests/engine/objects/widgets/WidgetFixture.h"

#include "engine/core/GdiPaintModule.h"
#include "engine/core/ImageRecord.h"
#include "engine/core/InputState.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/MusicModule.h"
#include "engine/core/PaintModule.h"
#include "host/Messages.h"
#include "host/media/InputInjection.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WaveData.h"
#include "tests/support/engine/TestPictures.h"
#include "tools/PackageBuilder.h"

#include <array>
#include <memory>
#include <string>

namespace engine::test
{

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

void WidgetFixture::SetUp()
{
    EngineWindowFixture::SetUp();
    StartEngine();
    const std::vector<u32> buttonFrames(std::begin(BUTTON_FRAME_RGB), std::end(BUTTON_FRAME_RGB));
    const std::vector<u8> package = tools::BuildPackageImage(
        {{"btn.pps", MakeFramesPps(BUTTON_W, BUTTON_H, buttonFrames, CORNER, 0)},
         {"chk.pps", MakeFramesPps(CHECK_SIZE, CHECK_SIZE, {0x000000, 0xFFFFFF}, 0, 0)},
         {std::string(SOUND_LEAVE) + ".wav", MakeWaveFile(30)},
         {std::string(SOUND_ENTER) + ".wav", MakeWaveFile(30)},
         {std::string(SOUND_PRESS) + ".wav", MakeWaveFile(30)}});
    ASSERT_FALSE(package.empty());
    ASSERT_TRUE(GetRoot().LoadPackageFromMemory(package));
    m_nTime = GetObjects().GetLastTickTime();
}

void WidgetFixture::LoadFiles(const std::vector<tools::PackageSource>& files)
{
    const std::vector<u8> package = tools::BuildPackageImage(files);
    ASSERT_FALSE(package.empty());
    ASSERT_TRUE(GetRoot().LoadPackageFromMemory(package));
}

void WidgetFixture::LoadPixelPicture(std::string_view name, u16 nWidth, u16 nHeight, u16 nFrames,
                                     const std::function<u32(u32, i32, i32)>& argb)
{
    LoadFiles({{std::string(name) + ".pps", MakePps(nWidth, nHeight, nFrames, FRAME_DELAY_MS, argb)}});
}

void WidgetFixture::LoadPictures(const std::vector<PictureSpec>& pictures)
{
    std::vector<tools::PackageSource> sources;
    for (const PictureSpec& spec : pictures)
        sources.push_back(
            {spec.name + ".pps", MakeFramesPps(spec.width, spec.height, spec.frames, 0, FRAME_DELAY_MS)});
    LoadFiles(sources);
    Pass();
}

u32 WidgetFixture::Pass()
{
    m_nTime += PASS_MS;
    UpdateAt(m_nTime);
    return m_nTime;
}

InputModule& WidgetFixture::GetInput()
{
    return *static_cast<InputModule*>(GetCore().FindModule(MODULE_ID_INPUT));
}

MusicModule& WidgetFixture::GetMusic()
{
    return *static_cast<MusicModule*>(GetCore().FindModule(MODULE_ID_MUSIC));
}

InputState WidgetFixture::GetInputState()
{
    InputState state;
    GetInput().GetInputState(state);
    return state;
}

void WidgetFixture::PumpThenPass(const std::function<bool(const InputState&)>& condition)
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

void WidgetFixture::MouseTo(i32 x, i32 y)
{
    host::InjectMouseMove(*GetWindow().GetWindow(), x, y);
    PumpThenPass([&](const InputState& s) { return s.mouseX == x && s.mouseY == y; });
}

void WidgetFixture::Press(i32 x, i32 y)
{
    host::InjectMouseButton(*GetWindow().GetWindow(), host::MouseButton::Left, true, x, y);
    PumpThenPass([&](const InputState& s) { return (s.flags & INPUT_LBUTTON) != 0; });
}

void WidgetFixture::Release(i32 x, i32 y)
{
    host::InjectMouseButton(*GetWindow().GetWindow(), host::MouseButton::Left, false, x, y);
    PumpThenPass([&](const InputState& s) { return (s.flags & INPUT_LBUTTON) == 0; });
}

void WidgetFixture::TypeKey(std::string_view name, u32 nVirtualKey)
{
    host::InjectKey(*GetWindow().GetWindow(), name, true);
    host::InjectKey(*GetWindow().GetWindow(), name, false);
    PumpThenPass([&](const InputState& s) { return s.keyUp == nVirtualKey; });
}

ResourceRecord WidgetFixture::Record(std::string_view name, i32 nFrame)
{
    ResourceRecord record;
    static_cast<PaintModule*>(GetCore().FindModule(MODULE_ID_PAINT))->GetResourceRecord(record, name, nFrame);
    EXPECT_NE(record.image, nullptr) << name << " is not in the package";
    return record;
}

const host::PixelSection& WidgetFixture::Present()
{
    GetCore().SendEvent(MODULE_ID_PAINT, MC_PAINT_PRESENT);
    EXPECT_TRUE(GetWindow().GetWindow()->ReadPresented(m_presented));
    return m_presented;
}

u32 WidgetFixture::ScreenPixel(i32 x, i32 y)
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

u32 WidgetFixture::PresentedPixel(i32 x, i32 y)
{
    const host::PixelSection& shot = Present();
    const u8* p = shot.GetPixels() + (static_cast<std::size_t>(y) * shot.GetWidth() + x) * 4;
    return (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0];
}

} // namespace engine::test
