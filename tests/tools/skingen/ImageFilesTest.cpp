#include "tools/skingen/ImageFiles.h"

#include "host/media/ImageDecoder.h"
#include "tests/tools/skingen/GeneratedSkins.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using namespace skingen;

std::vector<u8> ProgramResource(std::string_view name)
{
    const SkinRow* pRow = GeneratedSkins::FindRow(name);
    EXPECT_NE(pRow, nullptr) << name;
    if (pRow == nullptr)
        return {};
    EXPECT_EQ(pRow->package, SkinPackage::Program);
    const std::span<const u8> bytes = GeneratedSkins::Get().GetBytes(*pRow);
    return {bytes.begin(), bytes.end()};
}

u32 AlphaAt(const host::DecodedImage& image, u32 x, u32 y)
{
    return image.pixels[(y * image.width + x) * 4 + 3];
}

// A cursor file is an icon file of type 2 with the hot spot where an icon keeps its planes and
// bits: read as an icon, it shows the picture the window system makes the cursor of (the
// offscreen video driver the tests run on makes no cursors).
TEST(ImageFilesTest, ProgramCursorsHoldTheirPictureAndHotSpot)
{
    struct Expected
    {
        const char* pName;
        u32 nHotX;
        u32 nHotY;
    };
    for (const Expected& expected : {Expected{"cursor288", 1, 1}, Expected{"cursor291", 11, 2}})
    {
        std::vector<u8> cursor = ProgramResource(expected.pName);
        ASSERT_GT(cursor.size(), 22u) << expected.pName;
        EXPECT_EQ(cursor[2], 2) << expected.pName;
        EXPECT_EQ(cursor[10] | (cursor[11] << 8), static_cast<int>(expected.nHotX)) << expected.pName;
        EXPECT_EQ(cursor[12] | (cursor[13] << 8), static_cast<int>(expected.nHotY)) << expected.pName;
        cursor[2] = 1;
        host::DecodedImage image;
        std::string error;
        ASSERT_EQ(host::DecodeImage(cursor, host::ImageFormat::Ico, image, error), host::DecodeStatus::Ok)
            << error;
        ASSERT_EQ(image.width, 32u);
        ASSERT_EQ(image.height, 32u);
        EXPECT_EQ(AlphaAt(image, expected.nHotX, expected.nHotY + 2), 255u) << expected.pName;
        EXPECT_EQ(AlphaAt(image, 31, 31), 0u) << expected.pName;
    }
}

TEST(ImageFilesTest, ProgramIconIsAPngWithAlpha)
{
    const std::vector<u8> icon = ProgramResource("icon128");
    host::DecodedImage image;
    std::string error;
    ASSERT_EQ(host::DecodeImage(icon, host::ImageFormat::Png, image, error), host::DecodeStatus::Ok) << error;
    EXPECT_EQ(image.width, 48u);
    EXPECT_EQ(image.height, 48u);
    EXPECT_TRUE(image.hasAlpha);
    EXPECT_EQ(AlphaAt(image, 0, 0), 0u);
    EXPECT_EQ(AlphaAt(image, 24, 24), 255u);
}

} // namespace
