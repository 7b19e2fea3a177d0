/*
 * Draws frames in memory and shows them through a bitmap. RenderFrame puts the background into a
 * composition buffer, draws the frame's items over it, and hands the result on: straight to the
 * bitmap at 32 bits, or through a work buffer that CommitSurface converts at 24 and 16 bits. A
 * frame covering the surface is drawn in bands on several threads, others area by area. The
 * background exists either as pixels in m_pBackground or as a recipe of draws; while a recipe is
 * set it is the valid one, so code touching the pixels must first apply or drop it.
 */
#include "engine/core/GdiPaintModule.h"

#include "engine/core/BackgroundRecipe.h"
#include "engine/core/Blitter.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameCore.h"
#include "engine/core/ImageFrames.h"
#include "engine/core/ImageRecord.h"
#include "engine/core/MemoryPool.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/PaintFrame.h"
#include "engine/core/Picture.h"
#include "engine/core/ResourceModule.h"
#include "engine/core/SurfaceConvert.h"
#include "host/SharedWork.h"
#include "host/media/HostWindow.h"
#include "host/media/PixelSection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace engine
{

GdiPaintModule::GdiPaintModule() = default;

GdiPaintModule::~GdiPaintModule() = default;

host::HostWindow* GdiPaintModule::GetEngineWindow() const
{
    const GameCore* pCore = GetCore();
    // The core keeps its window as a void pointer, so what is passed to GameCore::Init has to be a
    // host::HostWindow.
    return pCore != nullptr ? static_cast<host::HostWindow*>(pCore->GetWindow()) : nullptr;
}

i32 GdiPaintModule::ReadScreenDepth() const
{
    // The back buffer is a 32-bit section, whatever the display.
    return 32;
}

void GdiPaintModule::SetScreenDepth(i32 nBits)
{
    SetScreenDepthBits(nBits);
    const i32 nWidth = GetSurfaceWidth();
    const i32 nHeight = GetSurfaceHeight();
    // Without this, CreateSurface would see an unchanged size and return, leaving the buffers laid
    // out for the old depth.
    SetSurfaceSize(0, 0);
    if (nWidth > 0 && nHeight > 0)
        CreateSurface(nWidth, nHeight);
}

int GdiPaintModule::Load()
{
    const int nResult = PaintModule::Load();
    // Non-zero means success here; GameCore::LoadModule takes zero for a failed load.
    if (nResult != 0)
        WriteRunLog("GDI PaintModule Load!");
    return nResult;
}

int GdiPaintModule::Unload()
{
    FreeBuffers();
    m_pBitmap.reset();
    return PaintModule::Unload();
}

int GdiPaintModule::OnEvent(u32 nCode, std::uintptr_t p1, std::uintptr_t /*p2*/)
{
    switch (nCode)
    {
    case MC_PAINT_FRAME:
        // The event hands over the frame record: RenderFrame frees it, so the sender must not
        // touch it afterwards.
        RenderFrame(std::unique_ptr<FrameRecord>(reinterpret_cast<FrameRecord*>(p1)));
        break;
    case MC_PAINT_PRESENT:
        Present(reinterpret_cast<host::HostWindow*>(p1));
        break;
    case MC_PAINT_RELEASE:
    {
        // The record must come from new. What it holds is freed first, then the record itself.
        auto* pRecord = reinterpret_cast<ImageRecord*>(p1);
        FreeImageRecord(pRecord);
        delete pRecord;
        break;
    }
    default:
        break;
    }
    return 0;
}

// Leaves the bitmap alone; callers that are done with that too reset it themselves.
void GdiPaintModule::FreeBuffers()
{
    m_pRecipe.reset();
    m_pBackground.reset();
    m_pComposition.reset();
    m_pWork.reset();
    m_pConverted.reset();
}

void GdiPaintModule::CreateSurface(i32 nWidth, i32 nHeight)
{
    if (nWidth == GetSurfaceWidth() && nHeight == GetSurfaceHeight())
        return;
    SetSurfaceSize(nWidth, nHeight);
    FreeBuffers();
    m_pBitmap.reset();
    // An empty surface keeps no buffers. RenderFrame then draws nothing but still frees its frame.
    if (nWidth <= 0 || nHeight <= 0)
        return;
    const std::size_t nPixels = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight);
    // The buffers' pages come in as the first frame writes them, its bands on a few threads:
    // brought in beside the building of the stage, on a thread of their own, they held that
    // building up for longer than they saved.
    m_pBackground = host::AllocatePixels(nPixels * 4);
    m_pComposition = host::AllocatePixels(nPixels * 4);
    // At 32 bits the back buffer is the work buffer: a frame's areas go there at once.
    if (GetScreenDepth() != 32)
    {
        m_pWork = host::AllocatePixels(nPixels * 4);
        // Packed without row padding: a 16-bit surface takes two bytes for each pixel, a 24-bit
        // one three.
        m_pConverted = host::AllocatePixels(nPixels * static_cast<std::size_t>(GetScreenDepth()) / 8);
    }
    m_pBitmap = std::make_unique<host::PixelSection>(nWidth, nHeight);
    m_uncommitted.clear();
    // The new bitmap holds nothing of the frame yet, so the first conversion has to cover all of
    // it.
    m_bCommitWhole = true;
    // A new background counts as clear everywhere and not opaque; TiledCopies chooses its tile
    // pixels by these two flags.
    m_bBackgroundOpaque = false;
    m_bBackgroundClear = true;
    m_pRecipe.reset();
}

Rect GdiPaintModule::ClipToSurface(Rect rect) const
{
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, GetSurfaceWidth());
    rect.bottom = std::min(rect.bottom, GetSurfaceHeight());
    // Collapses a rectangle lying outside to an empty one instead of a negative size: on a surface
    // 800 wide, columns 900 to 950 become 800 to 800.
    rect.left = std::min(rect.left, rect.right);
    rect.top = std::min(rect.top, rect.bottom);
    return rect;
}

// Copies four-byte pixels between two buffers of the surface's size. The rectangle must already be
// clipped, as nothing is checked here.
void GdiPaintModule::CopyArea(u8* pTarget, const u8* pSource, const Rect& rect) const
{
    const std::size_t nRowBytes = static_cast<std::size_t>(rect.right - rect.left) * 4;
    if (nRowBytes == 0)
        return;
    // Rows as wide as the surface lie back to back.
    if (rect.left == 0 && rect.right == GetSurfaceWidth())
    {
        const std::size_t nOffset = static_cast<std::size_t>(rect.top) * nRowBytes;
        std::memcpy(pTarget + nOffset, pSource + nOffset,
                    nRowBytes * static_cast<std::size_t>(rect.bottom - rect.top));
        return;
    }
    for (i32 y = rect.top; y < rect.bottom; ++y)
    {
        const std::size_t nOffset = (static_cast<std::size_t>(y) * GetSurfaceWidth() + rect.left) * 4;
        std::memcpy(pTarget + nOffset, pSource + nOffset, nRowBytes);
    }
}

// One rectangle has to cover the surface by itself; two halves that cover it together still take
// the path by areas.
bool GdiPaintModule::CoversSurface(const FrameRecord& frame) const
{
    const Rect whole{0, 0, GetSurfaceWidth(), GetSurfaceHeight()};
    for (u32 i = 0; i < frame.rectCount; ++i)
    {
        if (ClipToSurface(frame.rects[i]) == whole)
            return true;
    }
    return false;
}

// Both branches must give the start of the whole surface, not of rect, because CopyArea adds the
// rectangle's offset itself.
u8* GdiPaintModule::GetWorkPixels(const Rect& rect)
{
    if (m_pWork)
        return m_pWork.get();
    return m_pBitmap->GetPixelsToChange({rect.left, rect.top, rect.right, rect.bottom});
}

void GdiPaintModule::TakeWholeComposition()
{
    // The whole composition is the finished frame: it becomes the work buffer, and the old work
    // buffer the next composition, which a frame draws again from the background wherever it
    // changes it before anything of it is read.
    if (m_pWork)
    {
        std::swap(m_pWork, m_pComposition);
        m_bCommitWhole = true;
        return;
    }
    // With no conversion to do, the bitmap takes the composition's pixels and gives its own in
    // exchange, so no area is left to copy.
    m_pBitmap->SwapPixels(m_pComposition);
    m_uncommitted.clear();
}

const u8* GdiPaintModule::GetWorkBuffer() const
{
    // Null when there is neither a work buffer nor a bitmap.
    if (m_pWork || !m_pBitmap)
        return m_pWork.get();
    return m_pBitmap->GetPixels();
}

void GdiPaintModule::RenderFrame(std::unique_ptr<FrameRecord> pFrame)
{
    if (!pFrame)
        return;
    // Set before any drawing, since MakeDrawParams places each item relative to it.
    SetViewCentre(pFrame->viewCentreX, pFrame->viewCentreY);
    if (m_pComposition && m_pBitmap)
    {
        // A frame of the whole surface needs the background once, whatever else it lists.
        const bool bWhole = CoversSurface(*pFrame);
        if (bWhole)
        {
            RenderWholeFrame(*pFrame);
            TakeWholeComposition();
        }
        else
        {
            // All backgrounds come before the first item. Put down one area at a time with its
            // items, the background of an overlapping area would wipe out what was already drawn.
            for (u32 i = 0; i < pFrame->rectCount; ++i)
                PutBackground(ClipToSurface(pFrame->rects[i]));
            // Items are drawn once and not clipped to the listed areas. What they leave outside
            // stays in the composition, and only the listed areas are copied on.
            for (const engine::DrawItem* pItem = pFrame->firstItem; pItem != nullptr; pItem = pItem->next)
                DrawItem(*pItem, pItem->picture);
            for (u32 i = 0; i < pFrame->rectCount; ++i)
            {
                const Rect rect = ClipToSurface(pFrame->rects[i]);
                if (rect.IsEmpty())
                    continue;
                CopyArea(GetWorkPixels(rect), m_pComposition.get(), rect);
                m_uncommitted.push_back(rect);
            }
        }
        CommitSurface();
        if (host::HostWindow* pWindow = GetEngineWindow())
        {
            for (u32 i = 0; i < pFrame->rectCount; ++i)
            {
                const Rect& rect = pFrame->rects[i];
                pWindow->Invalidate({rect.left, rect.top, rect.right, rect.bottom});
            }
        }
    }
    // Reached without buffers too, so the record and what it holds are freed in every case.
    FreeFrameRecord(std::move(pFrame));
}

void GdiPaintModule::PutBackground(const Rect& rect)
{
    const i64 nSurfaceArea = i64{GetSurfaceWidth()} * GetSurfaceHeight();
    // Areas drawn from the kept draws cost more than copies: once they have added up to the
    // surface, the background's pixels are made and copied from then on.
    m_nRecipeArea += m_pRecipe ? i64{rect.right - rect.left} * (rect.bottom - rect.top) : 0;
    if (m_nRecipeArea > nSurfaceArea)
        ApplyRecipe();
    // Tested after ApplyRecipe, which clears m_pRecipe, so the area that went over the limit is
    // already copied.
    if (!m_pRecipe)
        return CopyArea(m_pComposition.get(), m_pBackground.get(), rect);
    // The second argument is the surface row at which the target buffer begins; the composition
    // begins at row 0.
    m_pRecipe->Render(m_pComposition.get(), 0, rect);
}

void GdiPaintModule::DrawItem(const engine::DrawItem& item, Picture* pPicture)
{
    if (pPicture == nullptr)
        return;
    // The image is looked up again only when the picture's own is out of date; an image that
    // cannot be prepared leaves the item out of this frame.
    if (!pPicture->IsImageCurrent() && PrepareImage(*pPicture) == 0)
        return;
    if (!pPicture->SkipDraw())
        DrawPicture(item, pPicture);
}

void GdiPaintModule::DrawPicture(const engine::DrawItem& item, Picture* pPicture)
{
    if (pPicture->GetRecord().image != nullptr)
        DrawInRows(PlacedDraw{&item, pPicture, MakeDrawParams(item), {}}, 0, GetSurfaceHeight());
}

DrawParams GdiPaintModule::MakeDrawParams(const engine::DrawItem& item) const
{
    const NodeState& state = item.state;
    DrawParams params;
    params.angle = state.angle;
    // Moves the view centre to the middle of the surface: x 1000 with the view at 900 on a surface
    // 800 wide lands at column 500. The plain x and y below stay unshifted.
    params.centerX = static_cast<i32>(state.x - GetViewCentreX() + GetSurfaceWidth() / 2);
    params.centerY = static_cast<i32>(state.y - GetViewCentreY() + GetSurfaceHeight() / 2);
    params.x = static_cast<i32>(state.x);
    params.y = static_cast<i32>(state.y);
    params.width = static_cast<i32>(state.width);
    params.height = static_cast<i32>(state.height);
    // Half the diagonal, the reach of the rectangle at any angle: 30 by 40 gives 25. Without a
    // positive size the radius keeps its default.
    if (state.width > 0 && state.height > 0)
        params.radius = static_cast<i32>(
            std::sqrt(state.width * 0.5 * state.width * 0.5 + state.height * 0.5 * state.height * 0.5));
    params.drawFlags = state.flags;
    params.clip = state.rect;
    return params;
}

void GdiPaintModule::DrawInRows(const PlacedDraw& draw, i32 nTop, i32 nBottom)
{
    if (!m_pComposition)
        return;
    // The rows as a surface of their own, everything the draw places moved up by nTop with them:
    // the draw gives them what it gives them on the whole surface.
    const SurfaceInfo rows{m_pComposition.get() + static_cast<std::size_t>(nTop) * GetSurfaceWidth() * 4,
                           GetSurfaceWidth(), nBottom - nTop, GetScreenDepth() / 8, DRAW_NO_MATTE};
    // Changed on a copy, since several bands may read the same PlacedDraw at once. In a band
    // starting at row 100, a centre at row 130 becomes 30.
    DrawParams params = draw.params;
    params.centerY -= nTop;
    params.y -= nTop;
    params.clip.top -= nTop;
    params.clip.bottom -= nTop;
    const ResourceRecord& record = draw.pPicture->GetRecord();
    const ImageRecord& image = *record.image;
    // Frames lie below one another in the image: frame 2 of height 64 with srcY 5 starts reading
    // at row 133.
    DrawImage(rows, params, image, record.srcX, record.frame * image.height + record.srcY, record.width,
              record.height, draw.pItem->state.alpha, record.colorKey);
}

void GdiPaintModule::RenderWholeFrame(const FrameRecord& frame)
{
    // Everything a draw reads is made first, on this thread: the pictures' images looked up and
    // loaded; then the images decoded only when first read are decoded, each on one thread.
    std::vector<PlacedDraw> draws;
    std::vector<const ImageRecord*> deferred;
    for (const engine::DrawItem* pItem = frame.firstItem; pItem != nullptr; pItem = pItem->next)
    {
        Picture* pPicture = pItem->picture;
        if (pPicture == nullptr || (!pPicture->IsImageCurrent() && PrepareImage(*pPicture) == 0) ||
            pPicture->SkipDraw() || pPicture->GetRecord().image == nullptr)
            continue;
        PlacedDraw& draw = draws.emplace_back(PlacedDraw{pItem, pPicture, MakeDrawParams(*pItem), {}});
        // The geometry is computed from a copy, so that draw.params stays as MakeDrawParams made
        // it for DrawInRows.
        DrawParams params = draw.params;
        ComputeDrawGeometry(draw.placed, params);
        if (const ImageRecord* pImage = pPicture->GetRecord().image; pImage->pixels.IsDeferred())
            deferred.push_back(pImage);
    }
    // Several pictures can share one image. Sorting brings equal pointers together for unique, so
    // that no image is handed to two threads for decoding.
    std::sort(deferred.begin(), deferred.end());
    deferred.erase(std::unique(deferred.begin(), deferred.end()), deferred.end());
    host::ShareOutWork(static_cast<u32>(deferred.size()), m_nFrameThreads,
                       [&deferred](u32 i) { (void)deferred[i]->pixels.get(); });
    // Then bands of rows, each drawn whole (its background and every draw that meets it) while
    // the caches hold it; the bands share no pixel, so that threads draw them side by side.
    const i32 nHeight = GetSurfaceHeight();
    const std::size_t nRowBytes = static_cast<std::size_t>(GetSurfaceWidth()) * 4;
    // At least one row, even when a single row is larger than the band size. With 64 rows to a
    // band, 600 rows make 10 bands, the last of 24 rows.
    const i32 nBandRows = static_cast<i32>(std::max<std::size_t>(1, FRAME_BAND_BYTES / nRowBytes));
    host::ShareOutWork(static_cast<u32>((nHeight + nBandRows - 1) / nBandRows), m_nFrameThreads,
                       [&](u32 nBand)
                       {
                           const i32 nTop = static_cast<i32>(nBand) * nBandRows;
                           const i32 nBottom = std::min(nHeight, nTop + nBandRows);
                           PutBandBackground(Rect{0, nTop, GetSurfaceWidth(), nBottom});
                           // Each band goes through the draws in list order, so overlapping
                           // pictures cover one another the same way in every band. The test looks
                           // at rows only.
                           for (const PlacedDraw& draw : draws)
                               if (draw.placed.bottom > nTop && draw.placed.top < nBottom)
                                   DrawInRows(draw, nTop, nBottom);
                       });
}

// Unlike PutBackground, this neither counts areas nor applies the recipe: bands run on several
// threads, and none may change the recipe while another renders from it.
void GdiPaintModule::PutBandBackground(const Rect& band)
{
    if (m_pRecipe)
        return m_pRecipe->Render(m_pComposition.get(), 0, band);
    CopyArea(m_pComposition.get(), m_pBackground.get(), band);
}

void GdiPaintModule::CommitSurface()
{
    if (!m_pComposition || !m_pBitmap)
        return;
    const i32 nDepth = GetScreenDepth();
    if (nDepth != 32 && nDepth != 24 && nDepth != 16)
    {
        // The areas are dropped, not kept for later; the error event reports the unsupported
        // depth.
        m_uncommitted.clear();
        SendEvent(MODULE_ID_ERROR, MC_ERR_DISPLAY_DEPTH, 0, 0);
        return;
    }
    // At 32 bits the frame's areas were written into the back buffer itself.
    if (!m_pWork)
    {
        m_bCommitWhole = false;
        m_uncommitted.clear();
        return;
    }
    // Only what changed since the last commit is converted and copied.
    if (m_bCommitWhole)
        CommitArea(Rect{0, 0, GetSurfaceWidth(), GetSurfaceHeight()});
    else
        for (const Rect& rect : m_uncommitted)
            CommitArea(rect);
    m_bCommitWhole = false;
    m_uncommitted.clear();
}

void GdiPaintModule::CommitArea(const Rect& rect)
{
    const i32 nWidth = GetSurfaceWidth();
    const u32 nPixels = static_cast<u32>(nWidth) * static_cast<u32>(GetSurfaceHeight());
    const u32 nDepth = static_cast<u32>(GetScreenDepth());
    const u32 nOutBytes = nDepth / 8;
    for (i32 y = rect.top; y < rect.bottom; ++y)
    {
        // An index in pixels, scaled for each buffer: row 2, column 10 of a surface 800 wide is
        // pixel 1610, which is byte 6440 in the work buffer and byte 4830 in the 24-bit one.
        const std::size_t nFirst = static_cast<std::size_t>(y) * nWidth + rect.left;
        const u32 nRun = static_cast<u32>(rect.right - rect.left);
        if (nDepth == 24)
            PackPixels24(m_pWork.get() + nFirst * 4, m_pConverted.get() + nFirst * nOutBytes, nRun);
        else
            PackPixels16(m_pWork.get() + nFirst * 4, m_pConverted.get() + nFirst * nOutBytes, nRun);
    }
    // The whole converted buffer is passed along with the rectangle; outside the areas converted
    // so far it holds older pixels.
    static_cast<void>(m_pBitmap->SetBitsInRect(m_pConverted.get(), nPixels * nOutBytes, nDepth,
                                               {rect.left, rect.top, rect.right, rect.bottom}));
}

void GdiPaintModule::Present(host::HostWindow* pWindow)
{
    host::HostWindow* pTarget = pWindow != nullptr ? pWindow : GetEngineWindow();
    if (pTarget != nullptr && m_pBitmap)
        pTarget->Present(*m_pBitmap);
}

int GdiPaintModule::LoadImage(const NameKey& key)
{
    // Returns 1 once the image has been added under the key and 0 otherwise. A key without a
    // resource is passed over silently, while unreadable or undecodable data is logged.
    ResourceModule* pResources = GetResourceModule();
    if (pResources == nullptr || !pResources->HasResource(key))
        return 0;
    ResourceEntry* pEntry = pResources->ReadEntryData(key);
    if (pEntry == nullptr || !pEntry->pData)
    {
        EngineLog("image resource %08X-%08X-%08X cannot be read", key.rs, key.js, key.bkdr);
        return 0;
    }
    ImageRecord record;
    // The entry's bytes are handed over to the record's side, as the pixels may be decoded only
    // when something first reads them.
    const int nDecoded =
        DecodeImageOnFirstUse(std::move(pEntry->pData), pEntry->nSize, pEntry->nTypeCode, record);
    if (nDecoded == 0)
    {
        EngineLog("image resource %08X-%08X-%08X cannot be decoded", key.rs, key.js, key.bkdr);
        return 0;
    }
    record.id = 0;
    record.frameColumns = 1;
    AddImage(key, record);
    return 1;
}

void GdiPaintModule::Clear(u32 nColour)
{
    if (!m_pBackground)
        return;
    // Dropped without being rendered, since every pixel is overwritten below.
    m_pRecipe.reset();
    // The colour's third-lowest byte goes first and the lowest last: 0x112233 is stored as 11 22
    // 33 FF.
    const u8 pixel[4] = {static_cast<u8>((nColour >> 16) & 0xFF), static_cast<u8>((nColour >> 8) & 0xFF),
                         static_cast<u8>(nColour & 0xFF), 255};
    const std::size_t nPixels = static_cast<std::size_t>(GetSurfaceWidth()) * GetSurfaceHeight();
    u8* pOut = m_pBackground.get();
    for (std::size_t i = 0; i < nPixels; ++i, pOut += 4)
        std::memcpy(pOut, pixel, 4);
    m_bBackgroundOpaque = true;
    m_bBackgroundClear = false;
}

namespace
{

// A background draw's placement: its top left corner and size.
DrawParams PlaceOf(i32 x, i32 y, i32 nWidth, i32 nHeight, double fAngle)
{
    DrawParams params;
    params.angle = fAngle;
    params.centerX = x + nWidth / 2;
    params.centerY = y + nHeight / 2;
    params.width = nWidth;
    params.height = nHeight;
    return params;
}

void DrawRecord(const SurfaceInfo& surface, const DrawParams& params, const ResourceRecord& record)
{
    DrawImage(surface, params, *record.image, record.srcX, record.frame * record.image->height + record.srcY,
              record.width, record.height, 1.0, record.colorKey);
}

} // namespace

void GdiPaintModule::DrawImageScaled(const ResourceRecord& record, i32 x, i32 y, i32 nWidth, i32 nHeight,
                                     double fAngle)
{
    if (record.image == nullptr || !m_pBackground)
        return;
    // The picture goes on top of what is there, so a recipe's draws have to become pixels first.
    ApplyRecipe();
    m_bBackgroundClear = false;
    const SurfaceInfo surface{m_pBackground.get(), GetSurfaceWidth(), GetSurfaceHeight(),
                              GetScreenDepth() / 8, DRAW_NO_MATTE};
    DrawRecord(surface, PlaceOf(x, y, nWidth, nHeight, fAngle), record);
}

// Draws one tile over clear, opaque black and opaque white grounds. If black and white give
// different pixels, the ground shows through somewhere and no fixed tile can stand for the draw,
// so the result is empty. The caller must have checked the image and the size.
std::optional<GdiPaintModule::TileDraw> GdiPaintModule::DrawTileAlone(const ResourceRecord& record) const
{
    const std::size_t nBytes =
        static_cast<std::size_t>(record.width) * static_cast<std::size_t>(record.height) * 4;
    const auto drawOver = [&](u32 nGround)
    {
        std::vector<u32> pixels(nBytes / 4, nGround);
        DrawParams params;
        params.centerX = record.width / 2;
        params.centerY = record.height / 2;
        params.width = record.width;
        params.height = record.height;
        const SurfaceInfo tile{reinterpret_cast<u8*>(pixels.data()), record.width, record.height, 4,
                               DRAW_NO_MATTE};
        DrawImage(tile, params, *record.image, record.srcX, record.frame * record.image->height + record.srcY,
                  record.width, record.height, 1.0, record.colorKey);
        return pixels;
    };
    TileDraw draw{drawOver(0), drawOver(OPAQUE_BLACK)};
    if (draw.onOpaque != drawOver(OPAQUE_WHITE))
        return std::nullopt;
    return draw;
}

bool GdiPaintModule::TileDraw::CoversClear() const
{
    // The top byte is the alpha: the tile covers a clear ground when each of its pixels comes out
    // fully opaque.
    return std::ranges::all_of(onClear, [](u32 nPixel) { return (nPixel >> 24) == 0xFF; });
}

// Decides whether tiling the area can be done by copying one finished tile, and returns that tile
// with the clipped target. On return bOpaque also tells whether the background is opaque after the
// draw, including when copying is refused at the end and the caller draws the tiles in the
// ordinary way.
std::optional<GdiPaintModule::TileCopies> GdiPaintModule::TiledCopies(const ResourceRecord& record,
                                                                      const Rect& area, ClearGround clear,
                                                                      bool& bOpaque) const
{
    const Rect target = ClipToSurface(WholeTilesOver(record, area));
    // An odd size lands a pixel left of and above its corner (its centre rounds down), which
    // the copies would not follow.
    const bool bTileFits = record.width > 0 && record.height > 0 && record.width % 2 == 0 &&
                           record.height % 2 == 0 && record.width <= GetSurfaceWidth() &&
                           record.height <= GetSurfaceHeight();
    if (record.image == nullptr || !m_pBackground || target.IsEmpty() || !bTileFits)
        return std::nullopt;
    std::optional<TileDraw> draw = DrawTileAlone(record);
    if (!draw)
        return std::nullopt;
    // The blend copies a picture onto a clear pixel and mixes it into any other: over a ground
    // of both kinds the copies would not be the draws.
    const bool bGroundFree = draw->onClear == draw->onOpaque;
    // Over a ground that is clear everywhere each copy lands on clear pixels, as the draw alone did.
    const bool bOverClear = clear == ClearGround::Yes && !bOpaque;
    const bool bCopies = bGroundFree || bOpaque || bOverClear;
    if (target == Rect{0, 0, GetSurfaceWidth(), GetSurfaceHeight()} && draw->CoversClear())
        bOpaque = true;
    if (!bCopies)
        return std::nullopt;
    // The tile drawn on clear pixels serves a clear ground or one that makes no difference;
    // otherwise the ground is opaque and the other one is right.
    return TileCopies{bGroundFree || bOverClear ? std::move(draw->onClear) : std::move(draw->onOpaque),
                      target};
}

void GdiPaintModule::DrawImageTiled(const ResourceRecord& record, const Rect& area)
{
    ApplyRecipe();
    // Read before the flag is reset: this draw still lands on the ground as it was, later ones do
    // not.
    const ClearGround clear = m_bBackgroundClear ? ClearGround::Yes : ClearGround::No;
    m_bBackgroundClear = false;
    const std::optional<TileCopies> copies = TiledCopies(record, area, clear, m_bBackgroundOpaque);
    if (copies)
        CopyTiles(copies->tile, record, area, copies->target);
    else
        PaintModule::DrawImageTiled(record, area);
}

// Returns null when the draws cannot be kept as a recipe. The opacity is written to the caller's
// variable while tiles are still being tested, so DrawBackground passes a copy and stores it only
// on success.
std::unique_ptr<BackgroundRecipe> GdiPaintModule::MakeRecipe(std::span<const BackgroundDraw> draws,
                                                             bool& bOpaque)
{
    const Rect surface{0, 0, GetSurfaceWidth(), GetSurfaceHeight()};
    if (draws.empty() || !draws.front().bTiled || !m_pBackground)
        return nullptr;
    // Every tiled draw is made by copies, the first over the whole surface, so that what came
    // before shows nowhere; only then are the previous draws' pictures taken over.
    std::vector<TileCopies> tiles;
    for (const BackgroundDraw& draw : draws)
    {
        if (!draw.bTiled)
            continue;
        // Only the first lands on the ground as it was; it covers all of it.
        const ClearGround clear = tiles.empty() && m_bBackgroundClear ? ClearGround::Yes : ClearGround::No;
        std::optional<TileCopies> copies = TiledCopies(draw.record, draw.place, clear, bOpaque);
        if (!copies || (tiles.empty() && copies->target != surface))
            return nullptr;
        tiles.push_back(std::move(*copies));
    }
    auto pRecipe = std::make_unique<BackgroundRecipe>(surface.right, GetScreenDepth() / 8);
    // The second pass meets the tiled draws in the same order as the first, so stepping this
    // iterator gives each its own tile.
    auto nextTiles = tiles.begin();
    for (const BackgroundDraw& draw : draws)
    {
        const Rect& place = draw.place;
        if (draw.bTiled)
        {
            pRecipe->AddTiles(std::move(nextTiles->tile), draw.record, place, nextTiles->target);
            ++nextTiles;
            continue;
        }
        if (draw.record.image == nullptr)
            continue;
        DrawParams params =
            PlaceOf(place.left, place.top, place.right - place.left, place.bottom - place.top, 0.0);
        Rect placed;
        Rect target;
        ComputeDrawGeometry(placed, params);
        // Pictures entirely off the surface are left out. The previous recipe is passed in for its
        // pictures, so it has to stay alive until the new one is finished.
        if (IntersectRect(target, placed, surface))
            pRecipe->AddPicture(draw.record, place, target, m_pRecipe.get());
    }
    return pRecipe;
}

void GdiPaintModule::DrawBackground(std::span<const BackgroundDraw> draws)
{
    bool bOpaque = m_bBackgroundOpaque;
    std::unique_ptr<BackgroundRecipe> pRecipe = MakeRecipe(draws, bOpaque);
    if (!pRecipe)
        return PaintModule::DrawBackground(draws);
    m_pRecipe = std::move(pRecipe);
    // The count starts again, so the new recipe may serve a surface's worth of areas before it is
    // turned into pixels.
    m_nRecipeArea = 0;
    m_bBackgroundOpaque = bOpaque;
    m_bBackgroundClear = false;
}

void GdiPaintModule::RenderWholeRecipe(u8* pTarget)
{
    const Rect surface{0, 0, GetSurfaceWidth(), GetSurfaceHeight()};
    const std::size_t nRowBytes = static_cast<std::size_t>(surface.right) * 4;
    // A small surface is rendered in place, without the detour through a band.
    if (nRowBytes * static_cast<std::size_t>(surface.bottom) <= CACHED_SURFACE_BYTES)
        return m_pRecipe->Render(pTarget, 0, surface);
    // Each band is made where the cache keeps it, then written out without being read in.
    const i32 nBandRows = static_cast<i32>(std::max<std::size_t>(1, BACKGROUND_BAND_BYTES / nRowBytes));
    // Left uninitialised: a recipe's first tiles cover the whole surface, so each row of the band
    // is written before it is streamed out.
    const auto pBand = std::make_unique_for_overwrite<u8[]>(static_cast<std::size_t>(nBandRows) * nRowBytes);
    for (i32 nTop = 0; nTop < surface.bottom; nTop += nBandRows)
    {
        const i32 nBottom = std::min(surface.bottom, nTop + nBandRows);
        // The band buffer begins at surface row nTop, so Render is told that row while the
        // rectangle stays in surface coordinates.
        m_pRecipe->Render(pBand.get(), nTop, Rect{0, nTop, surface.right, nBottom});
        StreamPixels(pTarget + static_cast<std::size_t>(nTop) * nRowBytes, pBand.get(),
                     static_cast<std::size_t>(nBottom - nTop) * nRowBytes);
    }
}

// Afterwards m_pBackground holds the background itself and no recipe is set, so calling it again
// does nothing.
void GdiPaintModule::ApplyRecipe()
{
    if (!m_pRecipe)
        return;
    if (m_pBackground)
        RenderWholeRecipe(m_pBackground.get());
    m_pRecipe.reset();
    m_nRecipeArea = 0;
}

Rect GdiPaintModule::WholeTilesOver(const ResourceRecord& record, const Rect& area)
{
    if (record.width <= 0 || record.height <= 0 || area.IsEmpty())
        return area;
    // Rounds up to whole tiles: a span of 100 with tiles of 32 becomes 128. The overhang past the
    // surface is clipped by TiledCopies.
    const auto wholeSpan = [](i32 nSpan, i32 nTile) { return (nSpan + nTile - 1) / nTile * nTile; };
    return Rect{area.left, area.top, area.left + wholeSpan(area.right - area.left, record.width),
                area.top + wholeSpan(area.bottom - area.top, record.height)};
}

void GdiPaintModule::CopyTiles(const std::vector<u32>& tile, const ResourceRecord& record, const Rect& area,
                               const Rect& target)
{
    const std::size_t nStride = static_cast<std::size_t>(GetSurfaceWidth());
    auto* pBase = reinterpret_cast<u32*>(m_pBackground.get());
    // The first band of tile rows from the tile, every later row a copy of the one a tile above.
    const i32 nBandEnd = std::min(target.bottom, target.top + record.height);
    // Rows must go from top to bottom, as each later one reads a row finished before it: with
    // tiles 32 high from row 0, row 40 copies row 8.
    for (i32 y = target.top; y < target.bottom; ++y)
    {
        u32* pRow = pBase + static_cast<std::size_t>(y) * nStride;
        if (y >= nBandEnd)
        {
            const u32* pAbove = pRow - static_cast<std::size_t>(record.height) * nStride;
            std::copy(pAbove + target.left, pAbove + target.right, pRow + target.left);
            continue;
        }
        CopyTileRow(pRow, tile, record.width, record.height, area, target, y);
    }
}

void GdiPaintModule::GetSurfaceInfo(SurfaceInfo& out)
{
    // Whoever asks reads or draws the background's own pixels.
    ApplyRecipe();
    // The caller may draw through the pointer it gets, so the background can no longer be taken
    // for clear.
    m_bBackgroundClear = false;
    out = {m_pBackground.get(), GetSurfaceWidth(), GetSurfaceHeight(), GetScreenDepth(), DRAW_NO_MATTE};
}

void GdiPaintModule::CopyImage(ImageRecord& target, const ImageRecord& source)
{
    CopyImageRecord(&source, &target, CopyPixels::Yes);
}

void GdiPaintModule::FreeImageRecord(ImageRecord* pRecord)
{
    // The namespace is needed: without it the method would call itself.
    engine::FreeImageRecord(pRecord);
}

} // namespace engine
