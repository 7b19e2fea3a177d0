#pragma once

#include "engine/core/ResourceRecord.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine
{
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

class CNumberField : public engine::Control
{
public:
    ~CNumberField() override;

    virtual void Focus();
    virtual void Clear();
    // Added to what the field holds, within its cap; the field then takes the focus.
    virtual void SetText(std::string_view text);
    [[nodiscard]] virtual std::string GetText() const;
    void SetMaxLength(i32 nLength);

    [[nodiscard]] i32 GetBoxWidth() const { return m_nWidth; }
    [[nodiscard]] CInputEdit* GetEdit() const;
    [[nodiscard]] engine::TextPrimitive* GetCanvas() const;

protected:
    // The body (the background picture's size), the background canvas with the picture and the
    // edit, focused unless told otherwise, all registered under the box.
    void CreateParts(engine::Toggle focusEdit = engine::Toggle::On);
    // The width set (the picture's when 0), the body and the canvas sized to it, the canvas
    // painted and centred on the box; null without a canvas.
    engine::TextPrimitive* LayoutBackground(bool bClearBody);
    // The field's background picture and the kind of its edit: "InputBoxBkg" and the digit edit
    // unless a field of another look says otherwise.
    [[nodiscard]] virtual std::string GetBackgroundName() const { return INPUT_FIELD_PICTURE; }
    [[nodiscard]] virtual std::unique_ptr<CInputEdit> NewEdit() const;
    void StoreWidth(i32 nWidth) { m_nWidth = nWidth; }

private:
    i32 m_nWidth = 0;
    u32 m_nEditId = 0;
    u32 m_nCanvasId = 0;
};

// The picture across a canvas of the width: wider than the picture, both ends at half its
// width and two middle columns stretched between them; otherwise its left and right halves
// squeezed to meet in the middle.
void PaintInputBackground(engine::TextPrimitive& canvas, const engine::ResourceRecord& picture, i32 nWidth);
