#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/ObjectModule.h"
#include "host/Types.h"
#include "tests/support/window/EngineWindowFixture.h"
#include "tests/support/window/EventRecorder.h"
#include "tools/PackageBuilder.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::test
{

// A picture of solid frames for a package of the test's own.
struct PictureSpec
{
    std::string name;
    u16 width = 0;
    u16 height = 0;
    std::vector<u32> frames; // one 0xRRGGBB colour each, opaque
};

// An event as its receiver saw it, with the engine time of the pass it arrived in.
struct Received
{
    u32 time = 0;
    EngineEvent event;
};

// Keeps every event it receives; a hook, when set, runs inside the handler.
class OwnerRecorder : public EngineObject
{
public:
    int OnEvent(const EngineEvent& event) override
    {
        received.push_back({GetTime(), event});
        if (onEvent)
            onEvent(event);
        return EngineObject::OnEvent(event);
    }
    [[nodiscard]] std::vector<u32> Codes() const
    {
        std::vector<u32> codes;
        for (const Received& r : received)
            codes.push_back(r.event.nCode);
        return codes;
    }
    [[nodiscard]] std::vector<Arrival> Arrivals() const
    {
        std::vector<Arrival> arrivals;
        for (const Received& r : received)
            arrivals.push_back({r.time, r.event.nCode});
        return arrivals;
    }

    std::vector<Received> received;
    std::function<void(const EngineEvent&)> onEvent;
};

// Widgets in a real engine window on SDL's offscreen driver (input and passes as the window
// fixture drives them), with pictures and sounds from a package the builder made and any the
// test packs.
class WidgetFixture : public EngineWindowFixture
{
protected:
    // "btn": four frames of 40 x 20, each one colour, its top-left 6 x 6 transparent.
    static constexpr i32 BUTTON_W = 40;
    static constexpr i32 BUTTON_H = 20;
    static constexpr i32 CORNER = 6;
    static constexpr u32 BUTTON_FRAME_RGB[4] = {0xC02010, 0x10C020, 0x2010C0, 0x808080};
    // "chk": two frames of 16 x 16.
    static constexpr i32 CHECK_SIZE = 16;
    // Sound names of the package.
    static constexpr std::string_view SOUND_LEAVE = "SndLeaveButton";
    static constexpr std::string_view SOUND_ENTER = "SndTouchButton";
    static constexpr std::string_view SOUND_PRESS = "SndHitButton";
    // Every frame of a picture LoadPictures packs lasts this long.
    static constexpr u32 FRAME_DELAY_MS = 50;

    void SetUp() override;
    // Loads a package of solid pictures, then runs one pass.
    void LoadPictures(const std::vector<PictureSpec>& pictures);
    // Loads one picture of nFrames stacked frames whose pixels the function colours (0xAARRGGBB).
    void LoadPixelPicture(std::string_view name, u16 nWidth, u16 nHeight, u16 nFrames,
                          const std::function<u32(u32 nFrame, i32 x, i32 y)>& argb);
    // Loads a package of the given files.
    void LoadFiles(const std::vector<tools::PackageSource>& files);

    [[nodiscard]] ResourceRecord Record(std::string_view name, i32 nFrame = 0);
};

} // namespace engine::test
