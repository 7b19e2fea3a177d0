/*
 * Paints a picture band across a text canvas and keeps the finished pixels for reuse. Draw looks
 * for kept pixels under a matching key and copies them into the canvas; failing that, it paints
 * through the canvas and stores a copy of the rows just written.
 */
#include "engine/objects/PictureBands.h"

#include "engine/objects/TextPrimitive.h"

#include <cstring>

namespace engine
{

namespace
{

void DrawBandDirectly(TextPrimitive& canvas, const ResourceRecord& record, i32 y, i32 w, i32 h)
{
    canvas.FillRect(0, y, w, y + h);
    canvas.DrawPicture(record, 0, y, w, h);
}

} // namespace

bool PictureBands::Key::Matches(const Key& other) const
{
    // The image is the paint module's and may be given up and another made in its place: the
    // name tells them apart.
    return record.kind == other.record.kind && record.image == other.record.image &&
           record.srcX == other.record.srcX && record.srcY == other.record.srcY &&
           record.width == other.record.width && record.height == other.record.height &&
           record.frame == other.record.frame && record.colorKey == other.record.colorKey &&
           record.key == other.record.key && nFillPixel == other.nFillPixel && nImageKey == other.nImageKey &&
           nWidth == other.nWidth && nHeight == other.nHeight;
}

void PictureBands::Draw(TextPrimitive& canvas, const ResourceRecord& record, i32 y, i32 h)
{
    const i32 w = canvas.GetCanvasWidth();
    u8* pPixels = canvas.GetPixels();
    // Past this check the code works on raw rows, so a band reaching over an edge of the canvas is
    // left to the canvas calls and is not kept.
    if (record.image == nullptr || pPixels == nullptr || y < 0 || h <= 0 || y + h > canvas.GetCanvasHeight())
    {
        DrawBandDirectly(canvas, record, y, w, h);
        return;
    }
    const Key key{record, TextPrimitive::ColorToPixel(canvas.GetBackColor(), canvas.GetImageColorKey()),
                  canvas.GetImageColorKey(), w, h};
    // Four bytes a pixel: with w 200, y 40 and h 20 the band starts at byte 32000 and is 16000
    // bytes long.
    const std::size_t nRowBytes = static_cast<std::size_t>(w) * 4;
    u8* pBand = pPixels + static_cast<std::size_t>(y) * nRowBytes;
    const std::size_t nBytes = nRowBytes * static_cast<std::size_t>(h);
    for (const Band& band : m_bands)
    {
        if (band.key.Matches(key))
        {
            // The copy bypasses the canvas's drawing calls, so the change has to be announced by
            // hand.
            std::memcpy(pBand, band.pixels.data(), nBytes);
            canvas.GetPicture()->MarkImageChanged();
            canvas.Invalidate();
            return;
        }
    }
    DrawBandDirectly(canvas, record, y, w, h);
    // A hit does not move its band to the back, so the one dropped is the earliest drawn, not the
    // least recently used.
    if (m_bands.size() >= MAX_KEPT_BANDS)
        m_bands.pop_front();
    m_bands.push_back({key, std::vector<u8>(pBand, pBand + nBytes)});
}

} // namespace engine
