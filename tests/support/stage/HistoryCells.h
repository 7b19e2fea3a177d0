#pragma once

#include "host/Types.h"

#include <string>

namespace engine
{
class EngineObject;
class TextPrimitive;
} // namespace engine

// A text the advert bar's round history should show, centred on a point of its canvas.
struct HistoryCell
{
    i32 cx = 0;
    i32 cy = 0;
    std::string text;
    u32 nPen = 0;
    i32 nWeight = 400;
};

// Whether the history canvas shows the cell's text as a canvas of the same size and background
// (nBackColor under the title picture, the row and title heights and column width the stage's
// properties) draws it: every inked pixel of that drawing, within the cell around the point, is
// the table's too, and there is ink.
[[nodiscard]] bool HistoryCellShows(engine::EngineObject& stage, const engine::TextPrimitive& table,
                                    u32 nBackColor, const HistoryCell& cell);
