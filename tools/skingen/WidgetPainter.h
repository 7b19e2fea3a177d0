#pragma once

#include "tools/skingen/Canvas.h"
#include "tools/skingen/SkinRow.h"
#include "tools/skingen/TextPainter.h"

namespace skingen
{

// Draws the screens' furniture: buttons in their four looks, boards and dialog templates,
// frame chrome and table decoration, the tracks and thumbs of scroll bars and sliders, list rows,
// check boxes, labels, digit and glyph strips.
class WidgetPainter
{
public:
    explicit WidgetPainter(TextPainter& text) : m_text(text) {}

    [[nodiscard]] static bool Handles(Art art);
    [[nodiscard]] Canvas Paint(const SkinRow& row);

    // One look of a button face (state 0 normal, 1 hover, 2 pressed, 3 disabled) in the box;
    // returns the box its content goes into.
    static Box DrawButtonFace(Canvas& canvas, u32 nFrame, const Box& box, Argb colour, u32 nState);
    static void DrawIcon(Canvas& canvas, u32 nFrame, const Box& box, Icon icon, Argb colour);
    // A board: a rounded panel with a rim and, when the text is given, a title band.
    enum class Body
    {
        Cream,
        Dark // the colour's own dark shades, for pale texts drawn on the board
    };
    void DrawBoard(Canvas& canvas, u32 nFrame, const Box& box, Argb colour, std::string_view title,
                   Body body = Body::Cream);

private:
    void PaintButton(Canvas& canvas, const SkinRow& row);
    void PaintPanel(Canvas& canvas, const SkinRow& row);
    void PaintStrip(Canvas& canvas, const SkinRow& row);
    void PaintTemplate(Canvas& canvas, const SkinRow& row);
    void PaintLabel(Canvas& canvas, const SkinRow& row);
    void PaintGlyphs(Canvas& canvas, const SkinRow& row);
    void PaintRows(Canvas& canvas, const SkinRow& row);
    static void PaintPattern(Canvas& canvas, const SkinRow& row);
    static void PaintCorner(Canvas& canvas, const SkinRow& row);
    static void PaintScrollBar(Canvas& canvas, const SkinRow& row);
    static void PaintCheck(Canvas& canvas, const SkinRow& row);
    static void PaintSlider(Canvas& canvas, const SkinRow& row);

    TextPainter& m_text;
};

} // namespace skingen
