/*
 * Draws into a 32-bit canvas owned by m_pCanvas, to which the record in m_picture points: fills,
 * lines, stretched pictures and text. Init or ResizeCanvas puts a canvas in place through
 * SetCanvas, and drawing has an effect only after that. Pixels lie in memory as blue, green, red,
 * alpha, and a colour equal to the canvas key is stored with alpha 0; picture drawing restores
 * that rule afterwards through MakeKeyTransparent. Text methods take the renderer through a
 * RendererSession, and the inner helpers DrawTextLocked and DrawLineCentred rely on that session
 * being open. One observer, shared by all canvases, can be told of canvas resets and of the pixels
 * that a text changed.
 */
#include "engine/objects/TextPrimitive.h"

#include "engine/core/Blitter.h"
#include "engine/core/DrawParams.h"
#include "engine/core/ImageFrames.h"
#include "engine/core/TextRenderer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

namespace
{

// SetCanvas stores the sides as u16, so this is the largest side that survives the cast; 65536
// would turn into 0.
constexpr i32 MAX_CANVAS_SIDE = 0xFFFF;
constexpr i32 DEFAULT_WEIGHT = 400;
constexpr u8 DOUBLE_BYTE_LEAD = 0x80; // a byte above it starts a two-byte character
// Longest content between '<' and '>' that DrawTextLines offers to the renderer as markup; a
// longer one is laid out as ordinary characters.
constexpr std::size_t MAX_TAG_BYTES = 255;

// Not owned, and null when nobody listens. The atomic covers the pointer alone, so the observer
// has to stay alive for as long as it is set.
std::atomic<TextDrawObserver*> g_pDrawObserver{nullptr};

// Colours carry red in the low byte, then green, then blue: 0x00112233 has red 0x33, green 0x22
// and blue 0x11. This is the reverse of the byte order in a pixel.
u8 RedOf(u32 nColor)
{
    return static_cast<u8>(nColor & 0xFF);
}

u8 GreenOf(u32 nColor)
{
    return static_cast<u8>((nColor >> 8) & 0xFF);
}

u8 BlueOf(u32 nColor)
{
    return static_cast<u8>((nColor >> 16) & 0xFF);
}

// The text up to its terminating NUL.
std::string_view UpToNul(std::string_view text)
{
    // Without a NUL, find gives npos, and the minimum turns that into the full length.
    return text.substr(0, std::min(text.find('\0'), text.size()));
}

u32 RendererFlags(TextPrimitive::Markup markup)
{
    return markup == TextPrimitive::Markup::Plain ? TextRenderer::TEXT_NO_MARKUP : 0;
}

// The cast matters where char is signed: bytes from 0x80 up would compare as negative and never
// count as lead bytes. The comparison is strict, so 0x80 itself is a single character and 0x81
// leads a pair.
bool IsLeadByte(char c)
{
    return static_cast<u8>(c) > DOUBLE_BYTE_LEAD;
}

// Restores the renderer's style and releases it when the scope ends.
class RendererSession
{
public:
    RendererSession(TextRenderer& renderer, const FontStyle& font) : m_renderer(renderer)
    {
        // Locked before the style is read, so the style saved is the one in force when this
        // session took its turn.
        m_renderer.Lock();
        m_renderer.GetFontStyle(m_saved);
        m_renderer.SetFontStyle(font);
    }
    ~RendererSession()
    {
        // The style goes back while the lock is still held; after Unlock the next holder could
        // already have set its own.
        m_renderer.SetFontStyle(m_saved);
        m_renderer.Unlock();
    }
    // A copy would restore the style and unlock a second time.
    RendererSession(const RendererSession&) = delete;
    RendererSession& operator=(const RendererSession&) = delete;

private:
    // The renderer must outlive the session.
    TextRenderer& m_renderer;
    FontStyle m_saved;
};

} // namespace

// The body runs before the members are destroyed, so the observer still receives a whole canvas
// object.
TextPrimitive::~TextPrimitive()
{
    ReportReset(*this);
}

// Replaces the former observer for all canvases; null switches the reports off.
void TextPrimitive::SetDrawObserver(TextDrawObserver* pObserver)
{
    g_pDrawObserver.store(pObserver);
}

void TextPrimitive::ReportReset(const TextPrimitive& canvas)
{
    // Loaded once into a local, so the pointer tested is the pointer called even if another thread
    // changes the observer in between.
    if (TextDrawObserver* pObserver = g_pDrawObserver.load())
        pObserver->OnCanvasReset(canvas);
}

// Starts over with a blank canvas in the background colour and a fresh font style: pen colour,
// margins and spacing set earlier are lost. Sides outside the range are clamped, whereas
// ResizeCanvas ignores them.
void TextPrimitive::Init(i32 nWidth, i32 nHeight, u32 nBackColor, TextRenderer* pRenderer)
{
    m_pRenderer = pRenderer;
    // Has to be set before Clear below, which fills with it.
    m_nBackColor = nBackColor;
    m_font = FontStyle{};
    // Half of the height as passed, before clamping: a height of 20 gives a size of 10.
    m_font.m_nSize = nHeight / 2;
    m_font.m_nAdvance = m_font.m_nSize;
    m_font.m_nWeight = DEFAULT_WEIGHT;
    m_font.m_nWrap = 1;
    m_font.m_nAlpha = 255;
    nWidth = std::clamp(nWidth, 0, MAX_CANVAS_SIDE);
    nHeight = std::clamp(nHeight, 0, MAX_CANVAS_SIDE);
    // Clear() below writes every byte of the new canvas.
    SetCanvas(std::make_unique_for_overwrite<u8[]>(static_cast<std::size_t>(nWidth) * nHeight * 4), nWidth,
              nHeight);
    SetOwnSize(nWidth, nHeight);
    Clear();
    Invalidate();
}

// Wraps the pixels in a new one-frame image and makes m_picture show it. The buffer must hold
// nWidth * nHeight * 4 bytes, or be null when the caller supplies the pixels right after, as
// ResizeCanvas does with Defer. Callers check the sides first.
void TextPrimitive::SetCanvas(std::unique_ptr<u8[]> pPixels, i32 nWidth, i32 nHeight)
{
    auto pCanvas = std::make_unique<ImageRecord>();
    pCanvas->id = CANVAS_KIND;
    pCanvas->width = static_cast<u16>(nWidth);
    pCanvas->height = static_cast<u16>(nHeight);
    pCanvas->pixels = std::move(pPixels);
    pCanvas->size = static_cast<u32>(nWidth) * static_cast<u32>(nHeight) * 4;
    // A new canvas, also a resized one, starts over with the transparent key.
    pCanvas->colorKey = TRANSPARENT_COLOR;
    pCanvas->frameCount = 1;
    pCanvas->flags = CANVAS_IMAGE_FLAGS;
    pCanvas->frameColumns = 1;
    ResourceRecord record = m_picture.GetRecord();
    record.kind = CANVAS_KIND;
    // A borrowed pointer; m_pCanvas becomes the owner at the end.
    record.image = pCanvas.get();
    record.srcX = 0;
    record.srcY = 0;
    record.width = nWidth;
    record.height = nHeight;
    record.frame = 0;
    // Only the first canvas sets the key in the picture's record; later ones keep the key that the
    // record has by then, although the image's own key starts over.
    if (!m_pCanvas)
    {
        record.colorKey = TRANSPARENT_COLOR;
    }
    // The picture is pointed at the new image before the assignment below frees the old one; the
    // other way round its record would refer to a dead image for a moment.
    m_picture.SetRecord(record);
    m_pCanvas = std::move(pCanvas);
}

// Turns a red-first colour into a pixel with blue in the low byte and alpha in the high one. Pure
// red, 0x000000FF, becomes 0xFFFF0000, or 0x00FF0000 when it is the key.
u32 TextPrimitive::ColorToPixel(u32 nColor, u32 nKey)
{
    const u32 nAlpha = nColor == nKey ? 0 : 255;
    return BlueOf(nColor) | (u32{GreenOf(nColor)} << 8) | (u32{RedOf(nColor)} << 16) | (nAlpha << 24);
}

// The bounds check that the single-pixel methods rely on for clipping: null means outside the
// canvas, or no canvas at all. Callers that use the result unchecked must have clipped their
// coordinates already.
u8* TextPrimitive::PixelAt(i32 x, i32 y) const
{
    if (!m_pCanvas || x < 0 || y < 0 || x >= m_pCanvas->width || y >= m_pCanvas->height)
    {
        return nullptr;
    }
    // Widened before multiplying, since the offset in a large canvas exceeds 32 bits. On a canvas
    // 100 wide, (3, 2) lies at (2 * 100 + 3) * 4 = 812.
    return m_pCanvas->pixels.get() + (static_cast<std::size_t>(y) * m_pCanvas->width + x) * 4;
}

// Calls visit with the four bytes of each pixel in the rectangle, row by row. Right and bottom are
// exclusive, and parts outside the canvas are cut off. The caller marks the picture as changed.
template <typename TVisit>
void TextPrimitive::ForEachPixel(i32 nLeft, i32 nTop, i32 nRight, i32 nBottom, TVisit visit)
{
    nLeft = std::max(nLeft, 0);
    nTop = std::max(nTop, 0);
    nRight = std::min(nRight, GetCanvasWidth());
    nBottom = std::min(nBottom, GetCanvasHeight());
    // The row loop stops only when it meets pEnd exactly, so a negative length would run past it.
    if (nLeft >= nRight)
    {
        return;
    }
    for (i32 y = nTop; y < nBottom; ++y)
    {
        u8* pPixel = PixelAt(nLeft, y);
        for (u8* pEnd = pPixel + static_cast<std::size_t>(nRight - nLeft) * 4; pPixel != pEnd; pPixel += 4)
        {
            visit(pPixel);
        }
    }
}

void TextPrimitive::WritePixel(i32 x, i32 y, u32 nPixel)
{
    if (u8* pPixel = PixelAt(x, y))
    {
        // Copied as bytes because the buffer is a u8 array and is not accessed through a u32
        // pointer.
        std::memcpy(pPixel, &nPixel, 4);
    }
}

// Fills with the background colour, right and bottom exclusive. A background equal to the key
// yields pixels with alpha 0 that still carry the key's colour bytes.
void TextPrimitive::FillRect(i32 nLeft, i32 nTop, i32 nRight, i32 nBottom)
{
    const u32 nPixel = ColorToPixel(m_nBackColor, GetImageColorKey());
    nLeft = std::max(nLeft, 0);
    nTop = std::max(nTop, 0);
    nRight = std::min(nRight, GetCanvasWidth());
    nBottom = std::min(nBottom, GetCanvasHeight());
    // Once this holds, the corner is inside the canvas and PixelAt cannot return null below.
    if (nLeft < nRight && nTop < nBottom)
    {
        // One row is written pixel by pixel and copied to the others: a canvas is filled at every
        // layout, and its rows are many.
        u8* pFirst = PixelAt(nLeft, nTop);
        const auto nRowBytes = static_cast<std::size_t>(nRight - nLeft) * 4;
        for (std::size_t i = 0; i < nRowBytes; i += 4)
        {
            std::memcpy(pFirst + i, &nPixel, 4);
        }
        for (i32 y = nTop + 1; y < nBottom; ++y)
        {
            std::memcpy(PixelAt(nLeft, y), pFirst, nRowBytes);
        }
    }
    m_picture.MarkImageChanged();
}

void TextPrimitive::Clear()
{
    if (!m_pCanvas)
    {
        return;
    }
    // Reported before the pixels are overwritten.
    ReportReset(*this);
    // Every byte is written below: a resampling not made yet is not needed.
    if (m_pCanvas->pixels.IsDeferred())
        m_pCanvas->pixels = std::make_unique_for_overwrite<u8[]>(m_pCanvas->size);
    // A transparent background is written as plain zeros, colour bytes included, which needs no
    // pixel pattern. The picture is marked here because this path does not reach FillRect.
    if (m_nBackColor == GetImageColorKey())
    {
        std::fill_n(m_pCanvas->pixels.get(), m_pCanvas->size, u8{0});
        m_picture.MarkImageChanged();
        return;
    }
    FillRect(0, 0, GetCanvasWidth(), GetCanvasHeight());
}

// Pixels outside the canvas are ignored, and drawing in the key colour makes a pixel transparent.
// The picture is not marked as changed here; the shape methods do that once after their loops.
void TextPrimitive::SetPixel(i32 x, i32 y, u32 nColor)
{
    WritePixel(x, y, ColorToPixel(nColor, GetImageColorKey()));
}

// Changes the alpha byte alone. fAlpha runs from 0 to 1 and the product is truncated, so 0.5 is
// stored as 127.
void TextPrimitive::SetPixelAlpha(i32 x, i32 y, double fAlpha)
{
    if (u8* pPixel = PixelAt(x, y))
    {
        pPixel[3] = static_cast<u8>(std::clamp(fAlpha * 255.0, 0.0, 255.0));
    }
}

void TextPrimitive::DrawBorder(u32 nColor, i32 nThickness)
{
    const i32 w = GetCanvasWidth();
    const i32 h = GetCanvasHeight();
    // Thickness 0 or less draws nothing, and the upper limit keeps the subtractions below in
    // range. On a 10 by 10 canvas, thickness 2 sets columns and rows 0, 1, 8 and 9; from 5 up the
    // whole canvas is covered.
    nThickness = std::clamp(nThickness, 0, std::max(w, h));
    for (i32 y = 0; y < h; ++y)
    {
        for (i32 x = 0; x < w; ++x)
        {
            if (y < nThickness || y >= h - nThickness || x < nThickness || x >= w - nThickness)
            {
                SetPixel(x, y, nColor);
            }
        }
    }
    m_picture.MarkImageChanged();
}

// Sets every second pixel, counted from the top left corner on all four sides. With a width of 6
// the top row gets x = 0, 2 and 4, and the corner at x = 5 comes from the right column, which
// starts at y = 0.
void TextPrimitive::DrawDottedBorder(u32 nColor)
{
    const i32 w = GetCanvasWidth();
    const i32 h = GetCanvasHeight();
    for (i32 x = 0; x < w; x += 2)
    {
        SetPixel(x, 0, nColor);
        SetPixel(x, h - 1, nColor);
    }
    for (i32 y = 0; y < h; y += 2)
    {
        SetPixel(0, y, nColor);
        SetPixel(w - 1, y, nColor);
    }
    m_picture.MarkImageChanged();
}

// Draws in the pen colour, stepping along the longer axis so that the line has no gaps. Horizontal
// and vertical lines include both ends; a sloping one stops before the end with the larger
// coordinate on that axis. From (0, 0) to (4, 2) the slope is 0.5 and the pixels are (0, 0), (1,
// 0), (2, 1) and (3, 1).
void TextPrimitive::DrawLine(i32 x1, i32 y1, i32 x2, i32 y2)
{
    const u32 nColor = m_font.m_nColour;
    if (x1 == x2)
    {
        for (i32 y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        {
            SetPixel(x1, y, nColor);
        }
    }
    else if (y1 == y2)
    {
        for (i32 x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
        {
            SetPixel(x, y1, nColor);
        }
    }
    else if (std::abs(x2 - x1) > std::abs(y2 - y1))
    {
        // The loop counts upward from the left end, so both coordinates are swapped together; the
        // direction in which a line is given does not change its pixels.
        if (x1 > x2)
        {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const double fSlope = static_cast<double>(y2 - y1) / (x2 - x1);
        for (i32 i = 0; i < x2 - x1; ++i)
        {
            SetPixel(x1 + i, static_cast<i32>(y1 + i * fSlope), nColor);
        }
    }
    else
    {
        // Steep lines and exact diagonals come here. Equal y was handled above, so the division by
        // y2 - y1 is never by zero.
        if (y1 > y2)
        {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const double fSlope = static_cast<double>(x2 - x1) / (y2 - y1);
        for (i32 i = 0; i < y2 - y1; ++i)
        {
            SetPixel(static_cast<i32>(x1 + i * fSlope), y1 + i, nColor);
        }
    }
    m_picture.MarkImageChanged();
    Invalidate();
}

// Sorts the corners and pulls them onto the canvas, both ends inclusive. A span wholly outside
// collapses onto the border: x from 120 to 150 on a width of 100 becomes 99 to 99.
bool TextPrimitive::OrderAndClamp(i32& x1, i32& y1, i32& x2, i32& y2) const
{
    const i32 w = GetCanvasWidth();
    const i32 h = GetCanvasHeight();
    // With an empty canvas the upper bound would be -1, below the lower one, which std::clamp does
    // not allow. The arguments are left as they were.
    if (w <= 0 || h <= 0)
    {
        return false;
    }
    const i32 nLeft = std::clamp(std::min(x1, x2), 0, w - 1);
    const i32 nRight = std::clamp(std::max(x1, x2), 0, w - 1);
    const i32 nTop = std::clamp(std::min(y1, y2), 0, h - 1);
    const i32 nBottom = std::clamp(std::max(y1, y2), 0, h - 1);
    x1 = nLeft;
    x2 = nRight;
    y1 = nTop;
    y2 = nBottom;
    return true;
}

// Both corners belong to the rectangle: (2, 2) to (5, 4) covers 4 by 3 pixels, and the outline
// leaves out only (3, 3) and (4, 3). When the rectangle is cut off by the canvas, its edge is
// drawn along the border.
void TextPrimitive::DrawRect(i32 x1, i32 y1, i32 x2, i32 y2, Fill fill)
{
    // Drops rectangles without extent on either axis, among them those that clamping has collapsed
    // onto a border.
    if (!OrderAndClamp(x1, y1, x2, y2) || x1 == x2 || y1 == y2)
    {
        return;
    }
    const u32 nColor = m_font.m_nColour;
    for (i32 y = y1; y <= y2; ++y)
    {
        for (i32 x = x1; x <= x2; ++x)
        {
            const bool bEdge = x == x1 || x == x2 || y == y1 || y == y2;
            if (fill == Fill::Solid || bEdge)
            {
                SetPixel(x, y, nColor);
            }
        }
    }
    m_picture.MarkImageChanged();
    Invalidate();
}

// Opposite sides share the same pattern, starting at the left or top corner. With x from 2 to 7,
// both horizontal sides get 2, 4 and 6, and the column at 7 is left to the vertical loop.
void TextPrimitive::DrawDottedRect(i32 x1, i32 y1, i32 x2, i32 y2)
{
    if (!OrderAndClamp(x1, y1, x2, y2) || x1 == x2 || y1 == y2)
    {
        return;
    }
    const u32 nColor = m_font.m_nColour;
    for (i32 x = x1; x <= x2; x += 2)
    {
        SetPixel(x, y1, nColor);
        SetPixel(x, y2, nColor);
    }
    for (i32 y = y1; y <= y2; y += 2)
    {
        SetPixel(x1, y, nColor);
        SetPixel(x2, y, nColor);
    }
    m_picture.MarkImageChanged();
    Invalidate();
}

// Scales a part of the record's current frame into a rectangle of the canvas. The source position
// is relative to the record's own srcX and srcY. Empty parts are skipped, which lets callers pass
// slices of zero length. Marking the change and restoring key transparency are left to the caller.
void TextPrimitive::BlitRecordPart(const ResourceRecord& record, i32 srcX, i32 srcY, i32 srcW, i32 srcH,
                                   i32 dstX, i32 dstY, i32 dstW, i32 dstH)
{
    if (record.image == nullptr || !m_pCanvas || srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0)
    {
        return;
    }
    const ImageRecord& image = *record.image;
    const i32 nFrame = std::max(record.frame, 0);
    std::unique_ptr<ImageRecord> pFrame;
    const ImageRecord* pSource = &image;
    i32 nFrameTop = 0;
    // In an image with several columns the frame is copied out, and pFrame keeps it alive until it
    // is drawn. Otherwise frames lie one below the other: frame 2 of an image 30 high starts at
    // row 60.
    if (image.frameColumns >= 2)
    {
        pFrame = ExtractImageFrame(image, static_cast<u32>(nFrame));
        pSource = pFrame.get();
    }
    else
    {
        nFrameTop = nFrame * image.height;
    }
    if (pSource == nullptr)
    {
        return;
    }
    const SurfaceInfo surface{m_pCanvas->pixels.get(), m_pCanvas->width, m_pCanvas->height, 4,
                              GetImageColorKey()};
    DrawParams params;
    // The target is given by its centre, rounded up for odd sizes: a width of 5 at x = 10 gives
    // 13, a width of 4 gives 12.
    params.centerX = dstX + (dstW + 1) / 2;
    params.centerY = dstY + (dstH + 1) / 2;
    params.width = dstW;
    params.height = dstH;
    DrawImage(surface, params, *pSource, record.srcX + srcX, nFrameTop + record.srcY + srcY, srcW, srcH, 1.0,
              record.colorKey);
}

void TextPrimitive::DrawPicture(const ResourceRecord& record, i32 x, i32 y, i32 w, i32 h)
{
    if (record.image == nullptr)
    {
        return;
    }
    // A size of 0 means the whole canvas side, a negative one the record's own size. This is
    // settled before the blit because the transparency pass below needs the real extent.
    w = w == 0 ? GetCanvasWidth() : (w < 0 ? record.width : w);
    h = h == 0 ? GetCanvasHeight() : (h < 0 ? record.height : h);
    BlitRecordPart(record, 0, 0, record.width, record.height, x, y, w, h);
    // Only the pixels just drawn can have taken the key: a row of a tall list canvas costs its
    // own band, not the whole canvas.
    MakeKeyTransparentIn(x, y, x + w, y + h);
}

void TextPrimitive::DrawThreeParts(const ResourceRecord& top, const ResourceRecord& middle,
                                   const ResourceRecord& bottom)
{
    const auto h = static_cast<i32>(GetHeight());
    const i32 w = GetCanvasWidth();
    // The ends keep their height and the middle is stretched over what is left: with ends of 10
    // each and a height of 50 it starts at 10 and takes 30. At exactly 20 nothing is left, and the
    // other branch runs.
    if (h > top.height + bottom.height)
    {
        BlitRecordPart(top, 0, 0, top.width, top.height, 0, 0, w, top.height);
        BlitRecordPart(middle, 0, 0, middle.width, middle.height, 0, top.height, w,
                       h - top.height - bottom.height);
        BlitRecordPart(bottom, 0, 0, bottom.width, bottom.height, 0, h - bottom.height, w, bottom.height);
    }
    else
    {
        // Too short for both ends: each takes half of the height.
        const i32 nHalf = h / 2;
        BlitRecordPart(top, 0, 0, top.width, top.height, 0, 0, w, nHalf);
        BlitRecordPart(bottom, 0, 0, bottom.width, bottom.height, 0, h - nHalf, w, nHalf);
    }
    MakeKeyTransparent();
}

// Stretches a picture along one axis without distorting its ends: a cap at each end keeps its
// length, and the strip between the caps fills the rest. The hot spot moves the cut away from the
// picture's middle. Across the axis the picture is scaled to the canvas side.
void TextPrimitive::DrawStretched(const ResourceRecord& record, bool bVertical)
{
    if (record.image == nullptr)
    {
        return;
    }
    // Along: the axis the slices run along; across: the full canvas side they span.
    const i32 nAlong = static_cast<i32>(bVertical ? GetHeight() : GetWidth());
    const i32 nAcross = bVertical ? GetCanvasWidth() : GetCanvasHeight();
    const i32 nSource = bVertical ? record.height : record.width;
    const i32 nSourceAcross = bVertical ? record.width : record.height;
    // The cast to i16 lets the hot spot be negative, which shortens the caps.
    const i32 nHot = bVertical ? static_cast<i16>(record.image->hotY) : static_cast<i16>(record.image->hotX);
    if (nSource <= 0 || nAlong <= 0)
    {
        return;
    }
    // A hot spot beyond the picture would make the caps read outside it.
    const i32 nCap = std::clamp((nSource + 1) / 2 + nHot, 0, nSource);
    // Maps a stretch on the long axis to the x or y arguments of the blit, so the layout below is
    // written once for both directions.
    auto slice = [&](i32 nSrcStart, i32 nSrcLength, i32 nDstStart, i32 nDstLength)
    {
        if (bVertical)
        {
            BlitRecordPart(record, 0, nSrcStart, nSourceAcross, nSrcLength, 0, nDstStart, nAcross,
                           nDstLength);
        }
        else
        {
            BlitRecordPart(record, nSrcStart, 0, nSrcLength, nSourceAcross, nDstStart, 0, nDstLength,
                           nAcross);
        }
    };
    if (nAlong > 2 * nCap)
    {
        // The caps may use up the whole source; the middle then still takes one line, kept inside
        // the picture by the limit nSource - 1.
        const i32 nMiddleStart = std::min(nCap, nSource - 1);
        const i32 nMiddleLength = std::max(nSource - 2 * nCap, 1);
        slice(0, nCap, 0, nCap);
        slice(nMiddleStart, nMiddleLength, nCap, nAlong - 2 * nCap);
        slice(nSource - nCap, nCap, nAlong - nCap, nCap);
    }
    else
    {
        const i32 nHalf = std::min((nAlong + 1) / 2, nSource);
        const i32 nRest = std::min(nAlong - (nAlong + 1) / 2, nSource);
        slice(0, nHalf, 0, nHalf);
        slice(nSource - nRest, nRest, nRest, nRest);
    }
    MakeKeyTransparent();
}

void TextPrimitive::DrawStretchedVertical(const ResourceRecord& record)
{
    DrawStretched(record, true);
}

void TextPrimitive::DrawStretchedHorizontal(const ResourceRecord& record)
{
    DrawStretched(record, false);
}

void TextPrimitive::InvertRect(i32 x1, i32 y1, i32 x2, i32 y2)
{
    // Unlike DrawRect, a rectangle of a single pixel or line is accepted.
    if (!OrderAndClamp(x1, y1, x2, y2))
    {
        return;
    }
    // The corners are inside the rectangle.
    ForEachPixel(x1, y1, x2 + 1, y2 + 1,
                 [](u8* pPixel)
                 {
                     // Transparent pixels keep their colour bytes; the others are inverted with
                     // their alpha unchanged.
                     if (pPixel[3] != 0)
                     {
                         pPixel[0] = static_cast<u8>(255 - pPixel[0]);
                         pPixel[1] = static_cast<u8>(255 - pPixel[1]);
                         pPixel[2] = static_cast<u8>(255 - pPixel[2]);
                     }
                 });
    // Inverting can produce the key colour, and such pixels have to become transparent as well.
    MakeKeyTransparent();
}

// Sets the object and its canvas to the height the text needs at this width. If the measured
// height is 0, as without a renderer, ResizeCanvas keeps the old canvas.
void TextPrimitive::FitToText(std::string_view text, i32 nWidth)
{
    const i32 nHeight = MeasureTextHeight(text, nWidth);
    Resize(nWidth, nHeight);
    ResizeCanvas(nWidth, nHeight);
}

// Gives the canvas a new size and scales its content to it. Sizes out of range are ignored and
// leave everything as it was.
void TextPrimitive::ResizeCanvas(i32 nWidth, i32 nHeight)
{
    if (nWidth <= 0 || nHeight <= 0 || nWidth > MAX_CANVAS_SIDE || nHeight > MAX_CANVAS_SIDE)
    {
        return;
    }
    std::unique_ptr<u8[]> pPixels;
    if (m_pCanvas && m_pCanvas->width == nWidth && m_pCanvas->height == nHeight)
    {
        // A canvas resampled to its own size is the same pixels: a list sized at every refresh
        // keeps them without a copy.
        pPixels = m_pCanvas->pixels.Take();
    }
    else if (m_pCanvas && m_pCanvas->width > 0 && m_pCanvas->height > 0)
    {
        // Only a real change of size is reported; the branch above keeps the pixels and stays
        // silent.
        ReportReset(*this);
        // Resampled only when the pixels are read: most canvases are cleared or drawn anew first,
        // which needs none of the old ones.
        auto pOld = std::make_shared<ImagePixels>(std::move(m_pCanvas->pixels));
        // Copied now because SetCanvas replaces the record they come from, while the deferred step
        // runs later.
        const i32 nOldWidth = m_pCanvas->width;
        const i32 nOldHeight = m_pCanvas->height;
        // The canvas has its new size but no pixels until Defer on the next statement supplies the
        // way to make them.
        SetCanvas(nullptr, nWidth, nHeight);
        m_pCanvas->pixels.Defer(
            [pOld, nOldWidth, nOldHeight, nWidth, nHeight]
            {
                const u8* pFrom = pOld->get();
                return pFrom != nullptr
                           ? ResampleImage32(pFrom, nOldWidth, nOldHeight, 0, 0, nOldWidth, nOldHeight,
                                             nWidth, nHeight)
                           : std::make_unique<u8[]>(static_cast<std::size_t>(nWidth) * nHeight * 4);
            });
        m_picture.MarkImageChanged();
        Invalidate();
        return;
    }
    // Reached with null when there was no usable canvas before; the zeroed buffer is fully
    // transparent.
    if (!pPixels)
    {
        pPixels = std::make_unique<u8[]>(static_cast<std::size_t>(nWidth) * nHeight * 4);
    }
    SetCanvas(std::move(pPixels), nWidth, nHeight);
    m_picture.MarkImageChanged();
    Invalidate();
}

void TextPrimitive::MakeKeyTransparent()
{
    MakeKeyTransparentIn(0, 0, GetCanvasWidth(), GetCanvasHeight());
}

// Clears the alpha of pixels whose three colour bytes match the key, whatever their alpha was. It
// never makes a pixel opaque again. Right and bottom are exclusive.
void TextPrimitive::MakeKeyTransparentIn(i32 nLeft, i32 nTop, i32 nRight, i32 nBottom)
{
    const u32 nKey = GetImageColorKey();
    const u8 nBlue = BlueOf(nKey);
    const u8 nGreen = GreenOf(nKey);
    const u8 nRed = RedOf(nKey);
    ForEachPixel(nLeft, nTop, nRight, nBottom,
                 [=](u8* pPixel)
                 {
                     if (pPixel[0] == nBlue && pPixel[1] == nGreen && pPixel[2] == nRed)
                     {
                         pPixel[3] = 0;
                     }
                 });
    m_picture.MarkImageChanged();
    Invalidate();
}

void TextPrimitive::Tint(u32 nColor, double fAmount)
{
    const u32 a = static_cast<u32>(std::clamp(fAmount * 255.0, 0.0, 255.0));
    const std::array<u8, 3> channels{BlueOf(nColor), GreenOf(nColor), RedOf(nColor)};
    ForEachPixel(0, 0, GetCanvasWidth(), GetCanvasHeight(),
                 [&](u8* pPixel)
                 {
                     if (pPixel[3] == 0)
                     {
                         return;
                     }
                     for (std::size_t c = 0; c < channels.size(); ++c)
                     {
                         pPixel[c] = static_cast<u8>((pPixel[c] * (255 - a) + channels[c] * a) >> 8);
                     }
                 });
    m_picture.MarkImageChanged();
}

// Cuts the canvas to the shape of the record's frame, laid unscaled at the top left corner. It
// only takes pixels away: where the mask is opaque the canvas keeps its own alpha, and where the
// mask has no pixel the canvas becomes transparent.
void TextPrimitive::MaskAlpha(const ResourceRecord& record)
{
    if (record.image == nullptr)
    {
        return;
    }
    const ImageRecord& image = *record.image;
    const u32 nFrame = static_cast<u32>(std::max(record.frame, 0));
    for (i32 y = 0; y < GetCanvasHeight(); ++y)
    {
        for (i32 x = 0; x < GetCanvasWidth(); ++x)
        {
            const u8* pMask = FindFramePixel(image, nFrame, record.srcX + x, record.srcY + y);
            bool bOpaque = false;
            if (pMask != nullptr)
            {
                // The alpha sits in the fourth byte of a direct-colour pixel and in the second
                // byte of an indexed one; an indexed image without alpha is opaque throughout.
                bOpaque = !image.IsIndexed() ? pMask[3] != 0 : (image.HasAlpha() ? pMask[1] != 0 : true);
            }
            if (!bOpaque)
            {
                PixelAt(x, y)[3] = 0;
            }
        }
    }
    m_picture.MarkImageChanged();
}

// Each channel is shifted down, so 201 becomes 100; alpha stays and transparent pixels are
// skipped.
void TextPrimitive::HalveBrightness()
{
    ForEachPixel(0, 0, GetCanvasWidth(), GetCanvasHeight(),
                 [](u8* pPixel)
                 {
                     if (pPixel[3] != 0)
                     {
                         pPixel[0] >>= 1;
                         pPixel[1] >>= 1;
                         pPixel[2] >>= 1;
                     }
                 });
    m_picture.MarkImageChanged();
}

// Pixels already in the new key colour turn transparent at once, while those cleared under the old
// key stay transparent. The key lasts until SetCanvas installs another canvas.
void TextPrimitive::SetImageColorKey(u32 nKey)
{
    if (m_pCanvas)
    {
        m_pCanvas->colorKey = nKey;
    }
    MakeKeyTransparent();
}

// The colour serves both text and shapes, but the alpha goes into the font style alone: lines and
// rectangles are drawn through SetPixel, which writes full opacity.
void TextPrimitive::SetPenColor(u32 nColor, double fAlpha)
{
    m_font.m_nColour = nColor;
    m_font.m_nAlpha = static_cast<i32>(std::clamp(fAlpha * 255.0, 0.0, 255.0));
}

void TextPrimitive::SetFont(i32 nSize, i32 nWeight, std::string_view face)
{
    m_font.m_nSize = nSize;
    // The renderer advances a double-byte character by this word of the style.
    m_font.m_nAdvance = nSize;
    m_font.m_nWeight = nWeight;
    // One byte is kept back for the terminating NUL. The array is zeroed before the copy, so
    // nothing of a longer earlier name remains behind the new one.
    face = UpToNul(face).substr(0, FontStyle::FACE_NAME_SIZE - 1);
    std::fill(std::begin(m_font.m_szFaceName), std::end(m_font.m_szFaceName), '\0');
    std::copy(face.begin(), face.end(), m_font.m_szFaceName);
}

// A negative value leaves that setting alone: (-1, 4) changes only the row space.
void TextPrimitive::SetSpacing(i32 nPitch, i32 nRowSpace)
{
    if (nPitch >= 0)
    {
        m_font.m_nPitch = nPitch;
    }
    if (nRowSpace >= 0)
    {
        m_font.m_nRowSpace = nRowSpace;
    }
}

// In DrawTextLines both margins narrow the room a line may fill; lines are still centred on the
// full canvas width.
void TextPrimitive::SetMargins(i32 nLeft, i32 nRight)
{
    m_font.m_nLeftMargin = nLeft;
    m_font.m_nRightMargin = nRight;
}

// Needs an open RendererSession, a renderer and a canvas; its callers check all three. The text is
// drawn in the style the renderer holds at that moment.
void TextPrimitive::DrawTextLocked(i32 x, i32 y, std::string_view text, Markup markup)
{
    // Loaded once, so the snapshot taken before drawing and the report made after it belong to the
    // same observer. Without one, neither is paid for.
    TextDrawObserver* pObserver = g_pDrawObserver.load();
    Rect band;
    std::vector<u8> before;
    if (pObserver != nullptr)
    {
        band = ReachOf(x, y, UpToNul(text), markup);
        before = CopyPixels(band);
    }
    m_pRenderer->DrawText(reinterpret_cast<u32*>(m_pCanvas->pixels.get()), m_pCanvas->width,
                          m_pCanvas->height, x, y, UpToNul(text), RendererFlags(markup));
    m_picture.MarkImageChanged();
    if (pObserver != nullptr)
        ReportText(*pObserver, band, before, UpToNul(text));
}

// Estimates which part of the canvas a text can touch, so that the snapshot stays small. It must
// err on the large side, since changes outside it would go unreported; in doubt it returns the
// whole canvas.
Rect TextPrimitive::ReachOf(i32 x, i32 y, std::string_view text, Markup markup) const
{
    const Rect whole{0, 0, GetCanvasWidth(), GetCanvasHeight()};
    const FontStyle font = TextRenderer::ClampStyle(m_font);
    // Padding for glyphs that reach beyond their cell: an overhang of 3 and a row space of 2 give
    // 8. The sums are 64-bit so that extreme positions cannot overflow before they are clamped.
    const i64 nReach = 2 * i64{TextRenderer::GlyphOverhang(font.m_nSize)} + font.m_nRowSpace;
    const i64 nRight = i64{x} + MeasureCenteredWidth(text) + nReach;
    // Markup may grow the glyphs and a line may wrap or break: such a text may reach anywhere.
    if ((markup == Markup::Apply && text.find('<') != std::string_view::npos) ||
        text.find('\n') != std::string_view::npos || nRight > whole.right - font.m_nRightMargin)
        return whole;
    Rect reach;
    const Rect line{TextRenderer::ClampLayout(i64{x} - nReach), TextRenderer::ClampLayout(i64{y} - nReach),
                    TextRenderer::ClampLayout(nRight),
                    TextRenderer::ClampLayout(i64{y} + font.m_nSize + nReach)};
    return IntersectRect(reach, whole, line) ? reach : Rect{};
}

// Copies the area into tightly packed rows. The area must lie inside the canvas, as the one from
// ReachOf does, because PixelAt is used without a null check.
std::vector<u8> TextPrimitive::CopyPixels(const Rect& area) const
{
    std::vector<u8> pixels;
    if (area.IsEmpty())
        return pixels;
    const std::size_t nRowBytes = static_cast<std::size_t>(area.right - area.left) * 4;
    pixels.resize(nRowBytes * (area.bottom - area.top));
    for (i32 py = area.top; py < area.bottom; ++py)
        std::memcpy(pixels.data() + (py - area.top) * nRowBytes, PixelAt(area.left, py), nRowBytes);
    return pixels;
}

// Compares the canvas with the snapshot of the same band and reports the smallest rectangle around
// the changed pixels, with one byte per pixel, row by row, set to 1 where it changed.
void TextPrimitive::ReportText(TextDrawObserver& observer, const Rect& band, std::span<const u8> before,
                               std::string_view text) const
{
    if (band.IsEmpty())
        return;
    const std::size_t nRowBytes = static_cast<std::size_t>(band.right - band.left) * 4;
    const auto beforeAt = [&](i32 px, i32 py)
    { return before.data() + (py - band.top) * nRowBytes + static_cast<std::size_t>(px - band.left) * 4; };
    const auto changedAt = [&](i32 px, i32 py)
    {
        const u8* pAfter = PixelAt(px, py);
        const u8* pBefore = beforeAt(px, py);
        return pAfter[0] != pBefore[0] || pAfter[1] != pBefore[1] || pAfter[2] != pBefore[2] ||
               pAfter[3] != pBefore[3];
    };
    // Starts inside out, so the first changed pixel sets all four sides; right and bottom are
    // exclusive, hence the + 1 below.
    Rect inked{band.right, band.bottom, band.left, band.top};
    for (i32 py = band.top; py < band.bottom; ++py)
    {
        // Whole rows first: a text changes a few rows of a tall canvas.
        if (std::memcmp(PixelAt(band.left, py), beforeAt(band.left, py), nRowBytes) == 0)
            continue;
        for (i32 px = band.left; px < band.right; ++px)
            if (changedAt(px, py))
                inked = {std::min(inked.left, px), std::min(inked.top, py), std::max(inked.right, px + 1),
                         std::max(inked.bottom, py + 1)};
    }
    // A text that leaves the pixels as they were, for example one in the colour of its background,
    // is not reported.
    if (inked.IsEmpty())
        return;
    std::vector<u8> changed;
    changed.reserve(static_cast<std::size_t>(inked.right - inked.left) * (inked.bottom - inked.top));
    for (i32 py = inked.top; py < inked.bottom; ++py)
        for (i32 px = inked.left; px < inked.right; ++px)
            changed.push_back(changedAt(px, py) ? 1 : 0);
    observer.OnTextDrawn(*this, inked, m_font.m_nColour, changed, text);
}

void TextPrimitive::DrawText(i32 x, i32 y, std::string_view text, Markup markup)
{
    if (m_pRenderer == nullptr || !m_pCanvas || text.data() == nullptr)
    {
        return;
    }
    const RendererSession session(*m_pRenderer, m_font);
    DrawTextLocked(x, y, text, markup);
}

// Width of the text as a single line: a double-byte character takes the size plus two pitches,
// another one half the size, rounded up, plus one pitch. With size 12 and pitch 1, one of each
// gives 14 + 7 = 21.
i32 TextPrimitive::MeasureCenteredWidth(std::string_view text) const
{
    text = UpToNul(text);
    const FontStyle font = TextRenderer::ClampStyle(m_font);
    i64 nWidth = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (IsLeadByte(text[i]))
        {
            nWidth += font.m_nSize + 2 * i64{font.m_nPitch};
            ++i; // the trail byte; a lone lead byte at the end stops the walk here
        }
        else
        {
            nWidth += (font.m_nSize + 1) / 2 + font.m_nPitch;
        }
    }
    return TextRenderer::ClampLayout(nWidth);
}

void TextPrimitive::DrawTextCentered(i32 cx, i32 cy, std::string_view text, Markup markup)
{
    if (text.data() == nullptr)
    {
        return;
    }
    // The clamped style is used because the width is measured with it too. A width of 21 and a
    // size of 12 centred on (100, 50) start at (90, 44).
    const i32 nSize = TextRenderer::ClampStyle(m_font).m_nSize;
    DrawText(TextRenderer::ClampLayout(i64{cx} - MeasureCenteredWidth(text) / 2),
             TextRenderer::ClampLayout(i64{cy} - nSize / 2), text, markup);
}

void TextPrimitive::DrawLineCentred(i64 cy, std::string_view line, Markup markup)
{
    // DrawTextLines has already run ApplyMarkup over the tags of this line while measuring;
    // setting the style again makes the line start from the canvas font.
    m_pRenderer->SetFontStyle(m_font);
    const i32 nSize = TextRenderer::ClampStyle(m_font).m_nSize;
    DrawTextLocked(GetCanvasWidth() / 2 - MeasureCenteredWidth(line) / 2,
                   TextRenderer::ClampLayout(cy - nSize / 2), line, markup);
}

// Breaks a text into centred lines by width, with y as the top of the first line. A line is drawn
// when the next character no longer fits, and the last line with room ends in dots if text
// remains.
void TextPrimitive::DrawTextLines(std::string_view text, i32 y, Markup markup)
{
    if (m_pRenderer == nullptr || !m_pCanvas || text.data() == nullptr)
    {
        return;
    }
    text = UpToNul(text);
    const RendererSession session(*m_pRenderer, m_font);
    // Lines are measured as the renderer draws them; the running sums are wide enough for any
    // spacing over any text.
    const FontStyle font = TextRenderer::ClampStyle(m_font);
    const i64 nSize = font.m_nSize;
    const i64 nHeight = GetCanvasHeight();
    const i64 nAvail = GetCanvasWidth() - i64{font.m_nRightMargin};
    // Centre of the lowest line that still fits: a height of 50 and a size of 12 give 44, a line
    // from 38 to 50.
    const i64 nLastCentre = nHeight - nSize + nSize / 2;
    i64 nRunning = font.m_nLeftMargin;
    i64 nCentre = y + nSize / 2;
    std::string line;
    std::vector<std::size_t> leadOffsets; // where double-byte characters start in the line
    std::size_t i = 0;
    while (i < text.size())
    {
        if (text[i] == '<' && markup == Markup::Apply)
        {
            // A tag the renderer accepts goes into the line whole but adds no width. One that is
            // unclosed, too long or refused falls through and is measured as text.
            const std::size_t nClose = text.find('>', i + 1);
            if (nClose != std::string_view::npos && nClose - i - 1 <= MAX_TAG_BYTES &&
                m_pRenderer->ApplyMarkup(text.substr(i + 1, nClose - i - 1)) != 0)
            {
                line.append(text.substr(i, nClose - i + 1));
                i = nClose + 1;
                continue;
            }
        }
        // A lead byte at the very end has no partner and is taken as a single character.
        const bool bDouble = IsLeadByte(text[i]) && i + 1 < text.size();
        const std::size_t nBytes = bDouble ? 2 : 1;
        const i64 nCharWidth = bDouble ? nSize + 2 * i64{font.m_nPitch} : (nSize + 1) / 2 + font.m_nPitch;
        // A character wider than the whole line is still placed when the line is empty; otherwise
        // the loop would make no progress.
        if (nRunning + nCharWidth > nAvail && !line.empty())
        {
            // True when a further line below this one would pass the bottom. With height 30, size
            // 12 and row space 2 the limit is 4: the first line, with its top at 0, has a
            // successor, the second, at 14, has not.
            const bool bNextDoesNotFit = nHeight - 2 * nSize - font.m_nRowSpace < nCentre - nSize / 2;
            if (bNextDoesNotFit && line.size() > 2)
            {
                const std::size_t n = line.size();
                // Three dots would split a double-byte character that starts two or four bytes
                // before the end, so two bytes are replaced there instead.
                const bool bKeepDouble = std::any_of(leadOffsets.begin(), leadOffsets.end(),
                                                     [&](std::size_t o) { return o + 2 == n || o + 4 == n; });
                if (bKeepDouble)
                {
                    line.replace(n - 2, 2, "..");
                }
                else
                {
                    line.replace(n - 3, 3, "...");
                }
                DrawLineCentred(nCentre, line, markup);
                return;
            }
            DrawLineCentred(nCentre, line, markup);
            nCentre += nSize + font.m_nRowSpace;
            if (nCentre > nLastCentre)
            {
                return;
            }
            // The character that did not fit is still pending and opens the new line below. The
            // offsets count from the start of a line, so they are dropped with it.
            line.clear();
            leadOffsets.clear();
            nRunning = font.m_nLeftMargin;
        }
        if (bDouble)
        {
            leadOffsets.push_back(line.size());
        }
        line.append(text.substr(i, nBytes));
        nRunning += nCharWidth;
        i += nBytes;
    }
    if (!line.empty())
    {
        DrawLineCentred(nCentre, line, markup);
    }
}

// Draws the text with the style and position that FitTextToBox finds for the canvas. It works on
// copies of text and style, so m_font is the same afterwards.
void TextPrimitive::DrawFittedText(std::string_view text, i32 nSize, i32 nMarginX, i32 nMarginY)
{
    if (m_pRenderer == nullptr || !m_pCanvas || text.data() == nullptr)
    {
        return;
    }
    const RendererSession session(*m_pRenderer, m_font);
    std::string fitted(UpToNul(text));
    FontStyle font = m_font;
    const TextOffset offset = m_pRenderer->FitTextToBox(GetCanvasWidth(), GetCanvasHeight(), fitted, font,
                                                        nMarginX, nMarginY, nSize);
    // The session installed m_font; the fitted style has to replace it before drawing.
    m_pRenderer->SetFontStyle(font);
    DrawTextLocked(offset.nX, offset.nY, fitted, Markup::Apply);
}

// Needs a renderer but no canvas, so it can be used before the canvas has its size; without a
// renderer or text the height is 0.
i32 TextPrimitive::MeasureTextHeight(std::string_view text, i32 nWidth, Markup markup)
{
    if (m_pRenderer == nullptr || text.data() == nullptr)
    {
        return 0;
    }
    const RendererSession session(*m_pRenderer, m_font);
    return m_pRenderer->MeasureTextHeight(nWidth, UpToNul(text), RendererFlags(markup));
}

// Puts the bytes back into red-first order, without the alpha. Outside the canvas the answer is 0,
// the same as for black.
u32 TextPrimitive::GetPixelColor(i32 x, i32 y) const
{
    const u8* pPixel = PixelAt(x, y);
    return pPixel != nullptr ? pPixel[2] | (u32{pPixel[1]} << 8) | (u32{pPixel[0]} << 16) : 0;
}

// Outside the canvas the answer is 0, as for a transparent pixel.
u32 TextPrimitive::GetPixelAlpha(i32 x, i32 y) const
{
    const u8* pPixel = PixelAt(x, y);
    return pPixel != nullptr ? pPixel[3] : 0;
}

} // namespace engine
