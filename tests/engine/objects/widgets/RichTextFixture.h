#pragma once

#include "engine/objects/widgets/RichText.h"
#include "host/Types.h"
#include "tests/engine/objects/widgets/WidgetFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::test
{

// The elements of a box as a test compares them.
struct ElementView
{
    std::string text; // the character's bytes; "[obj]" for an object
    i32 x = 0;
    i32 y = 0;
    i32 width = 0;
    i32 height = 0;
    i32 lineTop = 0;
    u32 flags = 0;
    u32 color = 0;
};

[[nodiscard]] std::vector<ElementView> ViewElements(const RichText& box);
// The characters of the box's elements in chain order, "[obj]" for each object.
[[nodiscard]] std::string ElementText(const RichText& box);

// The widgets' window with the pictures rich text embeds and the scroll bars it dresses, and
// boxes made, placed and shown in it.
class RichTextFixture : public WidgetFixture
{
protected:
    static constexpr i32 BAR_WIDTH = 12;
    // The boxes' top left corner in the window.
    static constexpr i32 BOX_LEFT = 10;
    static constexpr i32 BOX_TOP = 20;

    void SetUp() override;

    // Made, placed with its top left corner at (BOX_LEFT, BOX_TOP) and shown.
    template <class T = RichText>
    T* MakeBox(i32 nWidth, i32 nHeight, u32 nOptions)
    {
        auto* pBox = Add(std::make_unique<T>());
        pBox->Create(nWidth, nHeight, nOptions, 0);
        Place(*pBox, nWidth, nHeight);
        return pBox;
    }
    void Place(RichText& box, i32 nWidth, i32 nHeight);
    // Runs updates until the deferred repaint has been done.
    void Settle();

    // The user's keys and text, through the window system to the focus object.
    void HoldKey(std::string_view name, bool bDown);
    void TapKey(std::string_view name);
    void TapCtrlKey(std::string_view name);
    void Type(std::u8string_view text);
    // Where a document point of the box is in the window.
    [[nodiscard]] static Point ScreenPoint(const RichText& box, i32 x, i32 y);
    void PressAt(const RichText& box, i32 x, i32 y);
    void ClickAt(const RichText& box, i32 x, i32 y);
    void DoubleClickAt(const RichText& box, i32 x, i32 y);
    // One engine pass, as the widgets' helpers run it.
    void Step() { Pass(); }
    [[nodiscard]] ResourceRecord Picture(std::string_view name, i32 nFrame = 0)
    {
        return Record(name, nFrame);
    }
};

} // namespace engine::test
