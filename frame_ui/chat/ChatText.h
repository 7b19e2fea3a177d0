#pragma once

#include "engine/core/ResourceRecord.h"
#include "engine/objects/widgets/RichText.h"
#include "host/Types.h"

#include <string>
#include <string_view>

// The chat area's rich text. Besides the engine's markup it reads emote codes ('#' and a
// two-character name) as animated pictures, sizes in twips ("s="), a bold run that grows a
// pixel at each tag, and "e=l"/"url=l" links whose target is their own text. A link opens the
// screenshot folder on the desktop, a web address through the application, and nothing else.
// Stretched background pictures are drawn in three slices.
class CChatText : public engine::RichText
{
public:
    static constexpr i32 DEFAULT_SIZE = 12;
    static constexpr u32 LINK_COLOR = 0xFF0000; // blue
    static constexpr i32 SCROLL_BAR_SHIFT = 5;
    static constexpr i32 TWIPS_PER_INCH = 1440;
    static constexpr i32 PIXELS_PER_INCH = 96;

    // The chat's coloured names and figures stand on pale rows beside dark text: a colour that
    // does not read there is drawn on a ground of its own.
    CChatText() { SetCarryingGrounds(engine::Toggle::On); }
    ~CChatText() override;

    void SetViewSize(i32 nWidth, i32 nHeight) override;
    // Background pictures go through DrawBar.
    void DrawBackgroundPicture(const engine::ResourceRecord& record, i32 x, i32 y, i32 nWidth,
                               i32 nHeight) override;
    int ParseTag(std::string tag) override;
    int ParseLinkTag(std::string tag) override;
    void OpenUrl(std::string_view address) override;
    void OnFocusLost() override;

    // The style the next appended text starts with: black, 宋体 12, not bold, italic or underlined.
    virtual void ResetStyle();
    // A picture narrower than the width keeps its two halves' ends and stretches a 2-pixel
    // column of its middle; any other is stretched whole.
    void DrawBar(engine::ResourceRecord record, i32 x, i32 y, i32 nWidth, i32 nHeight);

private:
    // "s=": a size in twips, taken unless the tag also holds "size=".
    void ApplyTwipSize(std::string_view tag);
    // "e=l" or "url=l": the text up to the next "<>" becomes a link to itself.
    void MakeSelfLink();
};
