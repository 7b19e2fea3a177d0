#pragma once

#include "engine/core/ResourceRecord.h"
#include "host/Types.h"

namespace engine
{
class Control;
class TextPrimitive;
} // namespace engine

class CInputEdit;

// What the plain and the history number fields share: the field picture, a body and a
// background canvas of its height, and the digit edit on them.

constexpr const char* INPUT_FIELD_PICTURE = "InputBoxBkg";
constexpr u32 INPUT_FIELD_KEY = 0xFF00FF;
constexpr u32 INPUT_EDIT_OPTIONS = 0x42000;
constexpr u32 INPUT_EDIT_BACK_COLOR = 0xDCF0E6;
constexpr i32 INPUT_EDIT_INSET = 4;
constexpr double INPUT_CANVAS_Z = 0.1;
constexpr double INPUT_EDIT_Z = 0.2;

struct InputFieldParts
{
    u32 nCanvasId = 0;
    u32 nEditId = 0;
};

// The body (the picture's size), the background canvas with the picture and the focused edit,
// all registered under the box.
[[nodiscard]] InputFieldParts CreateInputField(engine::Control& box, const engine::ResourceRecord& picture);

// The picture across a canvas of the width: wider than the picture, both ends at half its
// width and two middle columns stretched between them; otherwise its left and right halves
// squeezed to meet in the middle.
void PaintInputBackground(engine::TextPrimitive& canvas, const engine::ResourceRecord& picture, i32 nWidth);

// Sizes the body and the canvas to the width, paints the canvas and centres it on the box.
void LayoutInputBackground(engine::Control& box, engine::TextPrimitive& canvas,
                           const engine::ResourceRecord& picture, i32 nWidth, bool bClearBody);
