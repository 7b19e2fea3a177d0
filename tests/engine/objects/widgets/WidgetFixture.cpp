/*
 * Prepares a running engine with a ready-made package of button and check pictures and sounds, and
 * lets tests add packages of their own. The package images are built in memory and handed to the
 * root object, so no files are needed. The picture loaders both go through LoadFiles, and Record
 * then looks a picture up by its name without the extension.
 */
#include "tests/engine/objects/widgets/WidgetFixture.h"

#include "engine/core/ImageRecord.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/PaintModule.h"
#include "tests/support/WaveData.h"
#include "tests/support/engine/TestPictures.h"
#include "tools/PackageBuilder.h"

#include <array>
#include <memory>
#include <string>

namespace engine::test
{

void WidgetFixture::SetUp()
{
    // The window must exist before the engine starts, and the engine must run before its root can
    // load a package.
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
    // The extension is added here, so callers pass the bare name they later give to Record.
    LoadFiles({{std::string(name) + ".pps", MakePps(nWidth, nHeight, nFrames, FRAME_DELAY_MS, argb)}});
}

void WidgetFixture::LoadPictures(const std::vector<PictureSpec>& pictures)
{
    std::vector<tools::PackageSource> sources;
    for (const PictureSpec& spec : pictures)
        sources.push_back(
            {spec.name + ".pps", MakeFramesPps(spec.width, spec.height, spec.frames, 0, FRAME_DELAY_MS)});
    LoadFiles(sources);
    // Unlike the other loaders, this one runs a pass, so engine time moves on before the test
    // continues.
    Pass();
}

ResourceRecord WidgetFixture::Record(std::string_view name, i32 nFrame)
{
    ResourceRecord record;
    static_cast<PaintModule*>(GetCore().FindModule(MODULE_ID_PAINT))->GetResourceRecord(record, name, nFrame);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failure the caller still gets the record, with a null image.
    EXPECT_NE(record.image, nullptr) << name << " is not in the package";
    return record;
}

} // namespace engine::test
