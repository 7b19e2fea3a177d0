#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/widgets/ScrollBar.h"
#include "host/Types.h"

// The user list's scroll bar: the engine's scroll bar whose position report says in p2 which
// bar it comes from (1 vertical, 0 horizontal), with the whole-pixel position and the largest
// position. When the content fits the page there is nothing to scroll: the thumb fills the
// track from its start, drags change nothing and a press on the track goes to position 0.
class CUserListScrollBar : public engine::ScrollBar
{
public:
    // The engine string properties naming the skin's scroll-bar pictures, five from each: back,
    // thumb, pattern, and the up and down (or left and right) buttons.
    static constexpr int VERTICAL_IMAGE_KEYS = 22;
    static constexpr int HORIZONTAL_IMAGE_KEYS = 27;
    static constexpr i32 INITIAL_LENGTH = 100;

    // The picture the property nKey names (an empty record when it names none).
    [[nodiscard]] static engine::ResourceRecord SkinImage(engine::EngineObject& owner, int nKey);
    // A bar registered under the owner, reporting to it, nThickness thick and INITIAL_LENGTH
    // long until laid out, with the five pictures named from nFirstImageKey on; null when it
    // cannot be registered.
    [[nodiscard]] static CUserListScrollBar* MakeSkinned(engine::EngineObject& owner, Orientation orientation,
                                                         int nFirstImageKey, i32 nThickness);

    void SetScrollInfo(double fPosition, double fPage, double fTotal, double fUnit) override;
    // EV_SCROLL_CHANGED to the owner at once: p1 {position, page, content}, p2 the orientation.
    void SendScrollEvent() override;
    int OnEvent(const engine::EngineEvent& event) override;

    // Content minus page, truncated (0 or below when everything fits).
    [[nodiscard]] i32 GetMaxPos() const { return static_cast<i32>(GetTotal() - GetPage()); }
    [[nodiscard]] i32 GetPos() const { return GetPosition(); }
    [[nodiscard]] bool IsVertical() const { return GetOrientation() == Orientation::Vertical; }

private:
    [[nodiscard]] bool ContentFits() const { return GetTotal() - GetPage() <= 0.0; }
    // The thumb, at most as long as the track, from the track's start.
    void PlaceThumbAtStart();
};
