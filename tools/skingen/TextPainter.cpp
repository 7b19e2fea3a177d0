/*
 * Turns a line of text into pixels on one canvas frame, using a font renderer that the constructor
 * creates before the first draw. Widths come from byte counts alone, so a size can be fitted and a
 * line centred without touching a font. Centring ends in the plain draw, which rounds to whole
 * pixels and writes straight onto the frame, or through a mask if a rim is asked for.
 */
#include "tools/skingen/TextPainter.h"

#include "engine/core/FontStyle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace skingen
{

namespace
{

constexpr u8 FIRST_LEAD_BYTE = 0x81;

// The engine's colour words are 0x00BBGGRR.
u32 ToEngineColour(Argb colour)
{
    // Swaps red and blue and drops alpha, which DrawOnce passes on separately: 0xFF1B2A6B becomes
    // 0x006B2A1B.
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

} // namespace

TextPainter::TextPainter()
{
    m_renderer.Create();
}

int TextPainter::MeasureWidth(std::string_view text, int nSize)
{
    int nWidth = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // A lead byte at the very end has no partner and counts as a single byte.
        const bool bWide = static_cast<u8>(text[i]) >= FIRST_LEAD_BYTE && i + 1 < text.size();
        // The half rounds up: at size 13 a single byte takes 7.
        nWidth += bWide ? nSize : (nSize + 1) / 2;
        i += bWide ? 1 : 0;
    }
    return nWidth;
}

int TextPainter::FitSize(std::string_view text, int nSize, double fWidth)
{
    // Four wide characters in a width of 30 go from 12 down to 7 (28). At 6 the loop stops even if
    // the text is still too wide.
    while (nSize > 6 && MeasureWidth(text, nSize) > fWidth)
        --nSize;
    return nSize;
}

void TextPainter::DrawOnce(Canvas& canvas, u32 nFrame, int x, int y, std::string_view text,
                           const TextStyle& style, Argb colour)
{
    engine::FontStyle font;
    const std::size_t nFace = std::min<std::size_t>(style.face.size(), engine::FontStyle::FACE_NAME_SIZE - 1);
    std::copy_n(style.face.begin(), nFace, font.m_szFaceName);
    font.m_nColour = ToEngineColour(colour);
    font.m_nSize = style.nSize;
    font.m_nAdvance = style.nSize;
    font.m_nWeight = style.nWeight;
    font.m_nAlpha = static_cast<i32>(colour >> 24);
    m_renderer.SetFontStyle(font);
    m_renderer.DrawText(canvas.Frame(nFrame).data(), canvas.GetWidth(), canvas.GetHeight(), x, y, text, 0);
}

void TextPainter::Draw(Canvas& canvas, u32 nFrame, double x, double y, std::string_view text,
                       const TextStyle& style)
{
    const int nX = static_cast<int>(std::lround(x));
    const int nY = static_cast<int>(std::lround(y));
    if (style.outline == 0)
    {
        DrawOnce(canvas, nFrame, nX, nY, text, style, style.colour);
        return;
    }
    // The glyphs are drawn once as a mask; the rim is that mask laid round them.
    Canvas mask(canvas.GetWidth(), canvas.GetHeight());
    DrawOnce(mask, 0, nX, nY, text, style, MakeRgb(0xFFFFFF));
    constexpr std::array<std::pair<int, int>, 8> RIM = {
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
    for (const auto& [dx, dy] : RIM)
        canvas.Stamp(nFrame, mask, dx, dy, style.outline);
    // Stamped last, so the fill covers the rim copies that fall inside the glyphs.
    canvas.Stamp(nFrame, mask, 0, 0, style.colour);
}

void TextPainter::DrawCentred(Canvas& canvas, u32 nFrame, const Box& box, std::string_view text,
                              const TextStyle& style)
{
    const double fWidth = MeasureWidth(text, style.nSize);
    // Text wider than the box sticks out equally on both sides, so fit the size first.
    Draw(canvas, nFrame, box.CentreX() - fWidth / 2, box.CentreY() - style.nSize / 2.0, text, style);
}

} // namespace skingen
