#pragma once

#include "engine/core/TextRenderer.h"
#include "tools/skingen/Canvas.h"

#include <string_view>

namespace skingen
{

struct TextStyle
{
    std::string_view face = "黑体"; // GBK
    int nSize = 12;
    int nWeight = 400;
    Argb colour = MakeRgb(0x000000);
    Argb outline = 0; // a one-pixel rim round the glyphs; 0 for none
};

// Writes GBK text onto canvases with the engine's glyph renderer and the system's fonts.
class TextPainter
{
public:
    TextPainter();

    // Width of one line as the renderer advances it: a two-byte character the size, any other
    // byte half of it.
    [[nodiscard]] static int MeasureWidth(std::string_view text, int nSize);
    // The largest size, at most nSize, at which the text fits the width.
    [[nodiscard]] static int FitSize(std::string_view text, int nSize, double fWidth);

    // The text with its cell's top-left corner at (x, y).
    void Draw(Canvas& canvas, u32 nFrame, double x, double y, std::string_view text, const TextStyle& style);
    // The text centred in the box, on one line.
    void DrawCentred(Canvas& canvas, u32 nFrame, const Box& box, std::string_view text,
                     const TextStyle& style);

private:
    void DrawOnce(Canvas& canvas, u32 nFrame, int x, int y, std::string_view text, const TextStyle& style,
                  Argb colour);

    engine::TextRenderer m_renderer;
};

} // namespace skingen
