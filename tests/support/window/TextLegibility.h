#pragma once

#include "engine/core/Rect.h"
#include "engine/core/TextContrast.h"
#include "engine/objects/TextPrimitive.h"
#include "host/Types.h"

#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host
{
class PixelSection;
}

namespace engine
{
class EngineNode;
class ObjectModule;
} // namespace engine

namespace engine::test
{

// One text as its canvas holds it: the rectangle it inked, its colour (the one most of its fully
// covered pixels have, which is the pen's unless markup changed it) and, a byte a pixel of that
// rectangle, where the text left its full colour (CORE), blended its edges (EDGE) or nothing.
struct DrawnText
{
    static constexpr u8 NONE = 0;
    static constexpr u8 EDGE = 1;
    static constexpr u8 CORE = 2;

    Rect inked;
    u32 nRgb = 0;
    std::vector<u8> mask;
    std::string text;

    [[nodiscard]] u8 At(i32 x, i32 y) const;
};

// Every text the canvases drew while it stands and that their canvases still hold: a new
// drawing of a text at the same place replaces the old, a cleared, remade or destroyed canvas
// forgets its texts.
class DrawnTextLog : public TextDrawObserver
{
public:
    DrawnTextLog();
    ~DrawnTextLog() override;
    DrawnTextLog(const DrawnTextLog&) = delete;
    DrawnTextLog& operator=(const DrawnTextLog&) = delete;

    void OnTextDrawn(const TextPrimitive& canvas, const Rect& inked, u32 nPenColour,
                     std::span<const u8> changed, std::string_view text) override;
    void OnCanvasReset(const TextPrimitive& canvas) override;

    // The texts of the canvas, oldest first (a copy: canvases draw on other threads too).
    [[nodiscard]] std::vector<DrawnText> TextsOf(const TextPrimitive& canvas) const;

private:
    mutable std::mutex m_lock;
    std::map<const TextPrimitive*, std::vector<DrawnText>> m_texts;
};

// What a look at one frame found.
struct LegibilityReport
{
    int nTexts = 0;
    std::vector<std::string> failures;
};

// Whether an object is a box of its own (a dialog, a notice): a box covers what lies behind it as
// a window covers what is behind it, so neither its pictures nor its texts count as lying on the
// texts behind it.
using BoxTest = std::function<bool(const EngineNode&)>;

// Looks at every text the log holds on a canvas the frame shows whole (unturned, unscaled,
// opaque) and that is not hidden behind what is drawn after it: its contrast with the frame's
// pixels around its strokes (the median of theirs) is at least LEAST_TEXT_CONTRAST, no other
// text's strokes lie on its strokes (an exact copy over it aside), and no picture drawn after it
// covers a part of them.
[[nodiscard]] LegibilityReport CheckLegibility(const ObjectModule& objects, const host::PixelSection& frame,
                                               const DrawnTextLog& log, const BoxTest& isBox = {});

} // namespace engine::test
