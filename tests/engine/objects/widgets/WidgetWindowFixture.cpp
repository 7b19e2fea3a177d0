/*
 * Gives widget tests an engine loaded with solid-colour pictures, a mouse driven through the
 * window system and a way to read the back buffer. StartWithPictures has to come first, as it
 * starts the engine and loads the package. Each mouse call injects one event, pumps the messages
 * and runs one update, so its effects can be checked on return. All updates share one clock that
 * moves in fixed steps.
 */
#include "tests/engine/objects/widgets/WidgetWindowFixture.h"

#include "engine/core/GdiPaintModule.h"
#include "engine/core/ImageRecord.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/PpsCodec.h"
#include "host/Messages.h"
#include "host/media/InputInjection.h"
#include "host/media/PixelSection.h"
#include "tools/PackageBuilder.h"

#include <array>
#include <memory>

namespace engine::test
{

namespace
{

std::vector<u8> MakeFramesPps(const PictureSpec& spec, u32 nDelay)
{
    ImageRecord image;
    image.width = spec.width;
    image.height = spec.height;
    image.frameCount = static_cast<u16>(spec.frames.size());
    image.colorKey = 0x00FF00FF;
    image.flags = spec.frames.size() > 1 ? IMG_DELAYS : 0;
    // Sizes follow from here: a 40 x 20 picture has 800 pixels a frame, and four frames at 4 bytes
    // a pixel take 12800 bytes.
    const u32 nFramePixels = u32{spec.width} * spec.height;
    image.size = nFramePixels * image.frameCount * 4;
    image.pixels = std::make_unique<u8[]>(image.size);
    image.delays = std::make_unique<u32[]>(image.frameCount);
    for (u32 nFrame = 0; nFrame < image.frameCount; ++nFrame)
    {
        image.delays[nFrame] = nDelay;
        const u32 nColour = spec.frames[nFrame];
        for (u32 i = 0; i < nFramePixels; ++i)
        {
            // Frames lie one after another without gaps, so frame 1 of that 40 x 20 picture starts
            // at byte 3200. The bytes go blue, green, red, alpha, which is why the low byte of
            // 0xRRGGBB is written first.
            u8* p = image.pixels.get() + (nFrame * nFramePixels + i) * 4;
            p[0] = static_cast<u8>(nColour);
            p[1] = static_cast<u8>(nColour >> 8);
            p[2] = static_cast<u8>(nColour >> 16);
            p[3] = 0xFF;
        }
    }
    constexpr std::array<u8, IMG_FORMAT_BLOCK_SIZE> NO_BLOCK{};
    return EncodePps(image, NO_BLOCK, 1);
}

} // namespace

bool IsNear(u32 nRgb, u32 nExpected)
{
    for (int nShift = 0; nShift < 24; nShift += 8)
    {
        // Signed values let the difference go below zero. 0x80 against 0x81 passes and against
        // 0x82 fails; bits above the lowest 24 are ignored.
        const int nDiff =
            static_cast<int>((nRgb >> nShift) & 0xFF) - static_cast<int>((nExpected >> nShift) & 0xFF);
        if (nDiff < -1 || nDiff > 1)
        {
            return false;
        }
    }
    return true;
}

void WidgetWindowFixture::StartWithPictures(const std::vector<PictureSpec>& pictures)
{
    std::vector<tools::PackageSource> sources;
    for (const PictureSpec& spec : pictures)
    {
        sources.push_back({spec.name + ".pps", MakeFramesPps(spec, FRAME_DELAY_MS)});
    }
    StartEngine();
    ASSERT_TRUE(GetRoot().LoadPackageFromMemory(tools::BuildPackageImage(sources)));
    // A first update, so that the engine has run once before the test creates its widgets.
    Step();
}

ResourceRecord WidgetWindowFixture::Picture(std::string_view name, i32 nFrame)
{
    const ResourceRecord record = GetRoot().FindResource(name, nFrame);
    // A missing picture fails the test but does not stop it; the caller receives a record with a
    // null image.
    EXPECT_NE(record.image, nullptr) << name << " is not in the package";
    return record;
}

void WidgetWindowFixture::DeliverInput()
{
    // The window system's events reach the input module here; what it fires, the next update.
    host::PumpMessages();
    Step();
}

void WidgetWindowFixture::MoveMouse(i32 x, i32 y)
{
    host::InjectMouseMove(*GetWindow().GetWindow(), x, y);
    DeliverInput();
}

void WidgetWindowFixture::PressLeft(i32 x, i32 y)
{
    host::InjectMouseButton(*GetWindow().GetWindow(), host::MouseButton::Left, true, x, y);
    DeliverInput();
}

void WidgetWindowFixture::ReleaseLeft(i32 x, i32 y)
{
    host::InjectMouseButton(*GetWindow().GetWindow(), host::MouseButton::Left, false, x, y);
    DeliverInput();
}

u32 WidgetWindowFixture::ScreenPixel(i32 x, i32 y)
{
    const auto* pPaint = static_cast<GdiPaintModule*>(GetCore().FindModule(MODULE_ID_PAINT));
    const host::PixelSection* pShot = pPaint->GetBackBuffer();
    // Reading outside the buffer would be undefined, so it is reported as a failure and answered
    // with 0, which is also the value of black.
    if (pShot == nullptr || x < 0 || y < 0 || x >= pShot->GetWidth() || y >= pShot->GetHeight())
    {
        ADD_FAILURE() << "no back buffer pixel at " << x << ", " << y;
        return 0;
    }
    // Rows are taken as width * 4 bytes with no padding. The buffer stores blue first, so the
    // channels are swapped into 0xRRGGBB below.
    const u8* p = pShot->GetPixels() + (static_cast<std::size_t>(y) * pShot->GetWidth() + x) * 4;
    return (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0];
}

void WidgetWindowFixture::Step()
{
    // The clock advances before the update, so the first one runs at 20 and Now() gives the time
    // of the latest update.
    m_nTime += UPDATE_STEP_MS;
    UpdateAt(m_nTime);
}

} // namespace engine::test
