#pragma once

#include "engine/core/ResourceRecord.h"
#include "host/Types.h"
#include "tests/support/window/EngineWindowFixture.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::test
{

// A picture of solid frames for the package the widgets' tests load.
struct PictureSpec
{
    std::string name;
    u16 width = 0;
    u16 height = 0;
    std::vector<u32> frames; // one 0xRRGGBB colour each, opaque
};

// Whether two 0xRRGGBB colours differ by at most 1 in each channel: an opaque pixel drawn over
// another opaque one comes out as (s x 255) >> 8.
[[nodiscard]] bool IsNear(u32 nRgb, u32 nExpected);

// The engine window with the widgets' pictures in a package, and the user's mouse: each input
// goes through the window system and reaches the bound objects at the update that follows it.
class WidgetWindowFixture : public EngineWindowFixture
{
protected:
    // Every frame of an animated picture lasts this long.
    static constexpr u32 FRAME_DELAY_MS = 50;
    // Between two updates of the object module.
    static constexpr u32 UPDATE_STEP_MS = 20;

    // Starts the engine with the pictures packed and loaded.
    void StartWithPictures(const std::vector<PictureSpec>& pictures);
    [[nodiscard]] ResourceRecord Picture(std::string_view name, i32 nFrame = 0);

    void MoveMouse(i32 x, i32 y);
    void PressLeft(i32 x, i32 y);
    void ReleaseLeft(i32 x, i32 y);
    // One update of the object module, UPDATE_STEP_MS after the last.
    void Step();
    [[nodiscard]] u32 Now() const { return m_nTime; }
    // The back buffer's pixel as 0xRRGGBB.
    [[nodiscard]] u32 ScreenPixel(i32 x, i32 y);
    // A picture's 0xRRGGBB as a canvas answers it (0x00BBGGRR).
    [[nodiscard]] static constexpr u32 CanvasColor(u32 nRgb)
    {
        return ((nRgb >> 16) & 0xFF) | (nRgb & 0xFF00) | ((nRgb & 0xFF) << 16);
    }

private:
    void DeliverInput();

    u32 m_nTime = 0;
};

} // namespace engine::test
