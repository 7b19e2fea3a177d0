#pragma once

#include "host/Types.h"

#include <string>
#include <vector>

// The pictures of the stage figures: title buttons 30 wide and text buttons 40 wide, a title
// strip 25 high, side borders 4 wide, a bottom border 8 high, corners of 20 x 20 and a splitter
// 6 wide, each of its own colour (0xRRGGBB) so that a screen pixel tells which one lies there.
namespace stage_pictures
{

constexpr u32 TITLE_RGB = 0x206040;
constexpr u32 BORDER_RGB = 0x303080;
constexpr u32 BOTTOM_RGB = 0x803030;
constexpr u32 PATTERN_RGB = 0x105010;
constexpr u32 HALO_RGB = 0x80C080;
constexpr u32 CORNER_RGB = 0xE0C020;
constexpr u32 SPLITTER_RGB = 0x404040;
constexpr u32 ARROW_RIGHT_RGB = 0xF0F0F0;
constexpr u32 ARROW_LEFT_RGB = 0x0000F0;
constexpr i32 TITLE_BUTTON_WIDTH = 30;
constexpr i32 TEXT_BUTTON_WIDTH = 40;
constexpr i32 BOTTOM_HEIGHT = 8;
constexpr i32 CORNER_SIZE = 20;
constexpr i32 SPLITTER_WIDTH = 6;

struct Picture
{
    std::string name;
    u16 width = 0;
    u16 height = 0;
    std::vector<u32> frames;
};

// Every picture of the chrome, the table and the splitter.
[[nodiscard]] std::vector<Picture> Chrome();
// Chrome() without the pictures named.
[[nodiscard]] std::vector<Picture> ChromeWithout(const std::vector<std::string>& names);
[[nodiscard]] std::vector<u8> Package(const std::vector<Picture>& pictures);

} // namespace stage_pictures
