/*
 * Keeps the steps that paint a background, tiled areas and scaled pictures, and replays them into
 * a band of rows of a 32-bit buffer. The steps own their pixels, so they can be replayed without
 * the caller's images. A picture found unchanged in a previous recipe takes over its copies
 * instead of being copied and stretched again. Render draws the steps in the order they were
 * added, so later ones lie on top, and cuts each to the clip.
 */
#include "engine/core/BackgroundRecipe.h"

#include "engine/core/Blitter.h"
#include "engine/core/DrawParams.h"
#include "engine/core/ImageFrames.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine
{

// pRow is column 0 of the buffer row for y. The pattern is anchored at area, not at target, so
// separately drawn parts join up. y must not lie above area.top, and w and h must be positive.
void CopyTileRow(u32* pRow, const std::vector<u32>& tile, i32 w, i32 h, const Rect& area, const Rect& target,
                 i32 y)
{
    const u32* pTileRow =
        tile.data() + static_cast<std::size_t>((y - area.top) % h) * static_cast<std::size_t>(w);
    // The row repeats every tile width: one period from where the target starts, then the row
    // so far copied after itself until the target is full.
    const i32 nSpan = target.right - target.left;
    // The second remainder lifts a negative offset into the tile: with w 8, an offset of 19 gives
    // 3 and one of -3 gives 5.
    const i32 nInTile = ((target.left - area.left) % w + w) % w;
    const i32 nPeriod = std::min(w, nSpan);
    // The pixels up to the tile's right edge; the rest of the period comes from its left edge.
    // With w 8 and nInTile 3 that is 5, then 3.
    const i32 nHead = std::min(w - nInTile, nPeriod);
    u32* pStart = pRow + target.left;
    std::copy_n(pTileRow + nInTile, nHead, pStart);
    std::copy_n(pTileRow, nPeriod - nHead, pStart + nHead);
    // The finished part doubles each time, so a span of 20 with a period of 8 grows 8, 16, 20.
    // Copies land on whole periods, which keeps the pattern in step.
    for (i32 nDone = nPeriod; nDone < nSpan;)
    {
        const i32 nCopy = std::min(nDone, nSpan - nDone);
        std::copy_n(pStart, nCopy, pStart + nDone);
        nDone += nCopy;
    }
}

void BackgroundRecipe::AddTiles(std::vector<u32> tile, const ResourceRecord& record, const Rect& area,
                                const Rect& target)
{
    Step step;
    step.tile = std::move(tile);
    step.record = record;
    // The pixels live in step.tile and Render needs just the record's size. The tile must not be
    // empty, as Render takes such a step for a picture.
    step.record.image = nullptr;
    step.area = area;
    step.target = target;
    m_steps.push_back(std::move(step));
}

namespace
{

bool SameBytes(const u8* a, const u8* b, std::size_t n)
{
    return n == 0 || (a != nullptr && b != nullptr && std::memcmp(a, b, n) == 0);
}

// Two images that every draw gives the same pixels.
bool SameImage(const ImageRecord& a, const ImageRecord& b)
{
    // The cheap fields come first, so bytes are compared only when the sizes agree and a.size
    // bounds both reads.
    return a.width == b.width && a.height == b.height && a.size == b.size && a.colorKey == b.colorKey &&
           a.frameCount == b.frameCount && a.flags == b.flags && a.paletteCount == b.paletteCount &&
           (a.pixels != nullptr) == (b.pixels != nullptr) &&
           (a.palette != nullptr) == (b.palette != nullptr) &&
           SameBytes(a.pixels.get(), b.pixels.get(), a.size) &&
           SameBytes(a.palette.get(), b.palette.get(), std::size_t{a.paletteCount} * 3);
}

bool SamePart(const ResourceRecord& a, const ResourceRecord& b)
{
    return a.srcX == b.srcX && a.srcY == b.srcY && a.width == b.width && a.height == b.height &&
           a.frame == b.frame && a.colorKey == b.colorKey;
}

} // namespace

BackgroundRecipe::Step* BackgroundRecipe::FindSamePicture(const ResourceRecord& record, const Rect& place)
{
    for (Step& step : m_steps)
    {
        // A step without pCopy is a tile step or has already given its copy away. The test uses
        // source because record may describe the widened picture. Position is left out, so a
        // picture that merely moved still matches; the byte comparison comes last as the dearest.
        if (step.pCopy && SamePart(step.source, record) &&
            step.area.right - step.area.left == place.right - place.left &&
            step.area.bottom - step.area.top == place.bottom - place.top &&
            SameImage(*step.pCopy, *record.image))
            return &step;
    }
    return nullptr;
}

// Scales the columns alone and keeps the rows as they are. On null the caller draws from the
// unstretched copy.
std::unique_ptr<ImageRecord> BackgroundRecipe::StretchInWidth(const ResourceRecord& copy, i32 nWidth)
{
    const ImageRecord& image = *copy.image;
    if (image.IsIndexed() || !image.pixels || nWidth <= 0 || nWidth > 0xFFFF || image.width == 0)
        return nullptr;
    // The rows the blitter would read, and the part it would scale, cut to the buffer as it cuts it.
    const i32 nFrameRows =
        image.frameCount > 1 ? static_cast<u16>(image.height * image.frameCount) : image.height;
    const u32 nRowBytes = static_cast<u32>(image.width) * 4;
    const i32 nRows = std::min<i32>(nFrameRows, static_cast<i32>(image.size / nRowBytes));
    // Frames lie one below another: frame 2 of a 40-row image with srcY 5 starts at row 85.
    const i32 srcY = copy.frame * image.height + copy.srcY;
    const i32 srcW = std::min(copy.width, image.width - copy.srcX);
    const i32 srcH = std::min(copy.height, nRows - srcY);
    if (srcH <= 0 || srcH > 0xFFFF)
        return nullptr;
    auto pScaled =
        ResampleImage32(image.pixels.get(), image.width, nRows, copy.srcX, srcY, srcW, srcH, nWidth, srcH);
    if (!pScaled)
        return nullptr;
    auto pWide = std::make_unique<ImageRecord>();
    pWide->width = static_cast<u16>(nWidth);
    pWide->height = static_cast<u16>(srcH);
    pWide->pixels = std::move(pScaled);
    pWide->size = static_cast<u32>(nWidth) * static_cast<u32>(srcH) * 4;
    pWide->colorKey = image.colorKey;
    pWide->frameCount = 1;
    pWide->flags = image.flags & ~IMG_DELAYS;
    return pWide;
}

void BackgroundRecipe::AddPicture(const ResourceRecord& record, const Rect& place, const Rect& target,
                                  BackgroundRecipe* pPrevious)
{
    Step step;
    step.area = place;
    step.target = target;
    step.source = record;
    if (Step* pSame = pPrevious != nullptr ? pPrevious->FindSamePicture(record, place) : nullptr)
    {
        // Ownership moves here, so the old step cannot match twice. Its record still points at
        // these images, so the previous recipe must not be rendered once this one is gone.
        step.pCopy = std::move(pSame->pCopy);
        step.pWide = std::move(pSame->pWide);
    }
    else
    {
        step.pCopy = std::make_unique<ImageRecord>();
        CopyImageRecord(record.image, step.pCopy.get(), CopyPixels::Yes);
        ResourceRecord copy = record;
        copy.image = step.pCopy.get();
        const i32 nWidth = place.right - place.left;
        if (nWidth != record.width)
            step.pWide = StretchInWidth(copy, nWidth);
    }
    step.record = record;
    // Points at the heap object, not at the step, so it stays valid when the step is moved into
    // m_steps.
    step.record.image = step.pCopy.get();
    // Stretched in width already, the picture is drawn stretched in height from its own rows.
    if (step.pWide)
        step.record =
            ResourceRecord{record.kind, step.pWide.get(), 0,         0, step.pWide->width, step.pWide->height,
                           0,           record.colorKey,  record.key};
    m_steps.push_back(std::move(step));
}

// pRows holds the rows from nTop on, so y 130 with nTop 100 is its row 30. The clip must lie
// within those rows and the buffer's width.
void BackgroundRecipe::Render(u8* pRows, i32 nTop, const Rect& clip) const
{
    const std::size_t nRowPixels = static_cast<std::size_t>(m_nWidth);
    for (const Step& step : m_steps)
    {
        Rect part;
        if (!IntersectRect(part, step.target, clip))
            continue;
        if (step.tile.empty())
        {
            RenderPicture(step, pRows, nTop, part);
            continue;
        }
        for (i32 y = part.top; y < part.bottom; ++y)
            CopyTileRow(reinterpret_cast<u32*>(pRows) + static_cast<std::size_t>(y - nTop) * nRowPixels,
                        step.tile, step.record.width, step.record.height, step.area, part, y);
    }
}

void BackgroundRecipe::RenderPicture(const Step& step, u8* pRows, i32 nTop, const Rect& part) const
{
    // The part's rows as a surface of their own, its columns as the draw's own clip: the draw
    // gives them what it gives them on the whole surface.
    const SurfaceInfo rows{pRows + static_cast<std::size_t>(part.top - nTop) *
                                       static_cast<std::size_t>(m_nWidth) * 4,
                           m_nWidth, part.bottom - part.top, m_nBytesPerPixel, DRAW_NO_MATTE};
    const Rect& place = step.area;
    const i32 nWidth = place.right - place.left;
    const i32 nHeight = place.bottom - place.top;
    DrawParams params;
    // The centre and size are those of the whole place, so the scaling is the same in any band. A
    // place from 100 to 300 drawn from row 150 has its centre at 50.
    params.centerX = place.left + nWidth / 2;
    params.centerY = place.top - part.top + nHeight / 2;
    params.width = nWidth;
    params.height = nHeight;
    // The surface's own height already bounds the rows, so a clip is needed only when the part is
    // narrower than the buffer.
    if (part.left > 0 || part.right < m_nWidth)
    {
        params.drawFlags = DRAW_OWN_CLIP;
        params.x = params.centerX;
        params.y = params.centerY;
        params.clip = Rect{part.left, 0, part.right, part.bottom - part.top};
    }
    const ResourceRecord& record = step.record;
    DrawImage(rows, params, *record.image, record.srcX, record.frame * record.image->height + record.srcY,
              record.width, record.height, 1.0, record.colorKey);
}

} // namespace engine
