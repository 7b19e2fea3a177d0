#include "tests/engine/objects/widgets/WidgetFixture.h"

#include "engine/core/ImageRecord.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/PaintModule.h"
#include "engine/core/PpsCodec.h"
#include "tests/support/WaveData.h"
#include "tools/PackageBuilder.h"

#include <array>
#include <memory>
#include <string>

namespace engine::test
{
namespace
{

// A .pps picture of frames stacked one under another, each pixel of the colour the function
// gives (0xAARRGGBB), each frame lasting nDelay ms.
std::vector<u8> MakePps(u16 nWidth, u16 nHeight, u16 nFrames, u32 nDelay,
                        const std::function<u32(u32, i32, i32)>& argb)
{
    ImageRecord image;
    image.width = nWidth;
    image.height = nHeight;
    image.frameCount = nFrames;
    image.colorKey = 0x00FF00FF;
    image.flags = IMG_ALPHA | (nFrames > 1 ? IMG_DELAYS : 0);
    image.size = u32{nWidth} * nHeight * 4 * nFrames;
    image.pixels = std::make_unique<u8[]>(image.size);
    image.delays = std::make_unique<u32[]>(nFrames);
    for (u32 f = 0; f < nFrames; ++f)
    {
        image.delays[f] = nDelay;
        for (i32 y = 0; y < nHeight; ++y)
        {
            for (i32 x = 0; x < nWidth; ++x)
            {
                const u32 nColour = argb(f, x, y);
                u8* p = image.pixels.get() + ((f * nHeight + y) * nWidth + x) * 4;
                p[0] = static_cast<u8>(nColour);
                p[1] = static_cast<u8>(nColour >> 8);
                p[2] = static_cast<u8>(nColour >> 16);
                p[3] = static_cast<u8>(nColour >> 24);
            }
        }
    }
    constexpr std::array<u8, IMG_FORMAT_BLOCK_SIZE> NO_BLOCK{};
    return EncodePps(image, NO_BLOCK, 1);
}

// Frame f all of colour rgb[f] (0xRRGGBB), opaque but for a transparent corner of nCorner pixels
// at its top left.
std::vector<u8> MakeFramesPps(u16 nWidth, u16 nHeight, const std::vector<u32>& rgb, i32 nCorner, u32 nDelay)
{
    return MakePps(nWidth, nHeight, static_cast<u16>(rgb.size()), nDelay,
                   [&](u32 f, i32 x, i32 y)
                   { return x < nCorner && y < nCorner ? 0u : 0xFF000000u | rgb[f]; });
}

} // namespace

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

ResourceRecord WidgetFixture::Record(std::string_view name, i32 nFrame)
{
    ResourceRecord record;
    static_cast<PaintModule*>(GetCore().FindModule(MODULE_ID_PAINT))->GetResourceRecord(record, name, nFrame);
    EXPECT_NE(record.image, nullptr) << name << " is not in the package";
    return record;
}

} // namespace engine::test
