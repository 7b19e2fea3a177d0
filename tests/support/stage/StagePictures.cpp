/*
 * Describes the stage's pictures as plain coloured frames and packs them into a package image in
 * memory. Chrome gives the full list, ChromeWithout drops some of it so that a test can see the
 * stage lacking them, and Package turns either list, or a test's own, into bytes that
 * TestStageOptions::packages can take.
 */
#include "tests/support/stage/StagePictures.h"

#include "tests/support/engine/TestPictures.h"
#include "tools/PackageBuilder.h"

#include <algorithm>

namespace stage_pictures
{

std::vector<Picture> Chrome()
{
    // The title and text buttons share these four frames, so a pixel tells which frame is shown
    // but not which button; the button's place must tell that.
    const std::vector<u32> button = {0xA00000, 0x00A000, 0x0000A0, 0x808080};
    return {
        {"Frame_Top", 64, 25, {TITLE_RGB}},
        {"FramePatternLeft", 20, 25, {TITLE_RGB}},
        {"FramePatternMiddle", 40, 25, {TITLE_RGB}},
        {"FramePatternRight", 20, 25, {TITLE_RGB}},
        {"GameIcon", 16, 16, {0xFFFF00}},
        {"Frame_Left", 4, 64, {BORDER_RGB}},
        {"Frame_Right", 4, 64, {BORDER_RGB}},
        {"Frame_Bottom", 64, BOTTOM_HEIGHT, {BOTTOM_RGB}},
        {"TablePatten", 64, 64, {PATTERN_RGB}},
        {"TableHalo", 32, 32, {HALO_RGB}},
        {"TableCornerLT", CORNER_SIZE, CORNER_SIZE, {CORNER_RGB}},
        {"TableCornerRT", CORNER_SIZE, CORNER_SIZE, {CORNER_RGB}},
        {"TableCornerLB", CORNER_SIZE, CORNER_SIZE, {CORNER_RGB}},
        {"TableCornerRB", CORNER_SIZE, CORNER_SIZE, {CORNER_RGB}},
        {"btnFrameClose", TITLE_BUTTON_WIDTH, 20, button},
        {"btnFrameFit", TITLE_BUTTON_WIDTH, 20, button},
        {"btnFrameMax", TITLE_BUTTON_WIDTH, 20, button},
        {"btnFrameMin", TITLE_BUTTON_WIDTH, 20, button},
        {"btnSet2", TEXT_BUTTON_WIDTH, 20, button},
        {"btnHelp2", TEXT_BUTTON_WIDTH, 20, button},
        {"btnShop2", TEXT_BUTTON_WIDTH, 20, button},
        {"左右分隔条_bg", SPLITTER_WIDTH, 64, {SPLITTER_RGB}},
        {"箭头右", SPLITTER_WIDTH, 60, {ARROW_RIGHT_RGB, 0xC0C0C0}},
        {"箭头左", SPLITTER_WIDTH, 60, {ARROW_LEFT_RGB, 0x0000C0}},
    };
}

std::vector<Picture> ChromeWithout(const std::vector<std::string>& names)
{
    std::vector<Picture> pictures = Chrome();
    // Names are compared whole and with case; one that Chrome does not hold removes nothing.
    std::erase_if(pictures,
                  [&](const Picture& p) { return std::ranges::find(names, p.name) != names.end(); });
    return pictures;
}

std::vector<u8> Package(const std::vector<Picture>& pictures)
{
    std::vector<tools::PackageSource> sources;
    // The list's order is kept, and the file ending is added here, so Picture names go without it.
    for (const Picture& picture : pictures)
        sources.push_back({picture.name + ".pps", engine::test::MakeFramesPps(picture.width, picture.height,
                                                                              picture.frames, 0, 50)});
    return tools::BuildPackageImage(sources);
}

} // namespace stage_pictures
