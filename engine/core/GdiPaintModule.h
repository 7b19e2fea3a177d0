#pragma once

#include "engine/core/DrawParams.h"
#include "engine/core/PaintModule.h"
#include "engine/core/Rect.h"
#include "host/SharedWork.h"
#include "host/Types.h"
#include "host/media/PixelSection.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace host
{
class HostWindow;
class PixelSection;
} // namespace host

namespace engine
{

class BackgroundRecipe;

// The software painter: draws through the blitter into 32-bit buffers, converts the
// finished frame to the screen depth into the window's back buffer, and presents that.
class GdiPaintModule : public PaintModule
{
public:
    GdiPaintModule();
    ~GdiPaintModule() override;

    int Load() override;
    int Unload() override;
    int OnEvent(u32 nCode, std::uintptr_t p1, std::uintptr_t p2) override;

    void CreateSurface(i32 nWidth, i32 nHeight) override;
    void RenderFrame(std::unique_ptr<FrameRecord> pFrame) override;
    void DrawItem(const engine::DrawItem& item, Picture* pPicture) override;
    [[nodiscard]] int LoadImage(const NameKey& key) override;
    void DrawImageScaled(const ResourceRecord& record, i32 x, i32 y, i32 nWidth, i32 nHeight,
                         double fAngle) override;
    // A picture that covers what lies under it is drawn once and its pixels copied over the area.
    void DrawImageTiled(const ResourceRecord& record, const Rect& area) override;
    // Draws that begin with tiles over the whole surface are kept as they are, and each frame
    // draws the parts of them it repaints (BackgroundRecipe.h); others are drawn at once.
    void DrawBackground(std::span<const BackgroundDraw> draws) override;
    void Clear(u32 nColour) override;
    void GetSurfaceInfo(SurfaceInfo& out) override;
    void CopyImage(ImageRecord& target, const ImageRecord& source) override;
    void FreeImageRecord(ImageRecord* pRecord) override;

    virtual void DrawPicture(const engine::DrawItem& item, Picture* pPicture);
    // How many threads draw a frame of the whole surface (each a band of rows at a time): 1 draws
    // it on the calling thread alone.
    void SetFrameThreads(u32 nThreads) { m_nFrameThreads = std::max<u32>(1, nThreads); }
    // Copies the back buffer to the window (null: the engine window).
    virtual void Present(host::HostWindow* pWindow);
    virtual void CommitSurface();

    // The finished frame (B, G, R, A): at 32 bits the back buffer's own pixels, at a smaller
    // depth the frame the back buffer is converted from.
    [[nodiscard]] const u8* GetWorkBuffer() const;
    [[nodiscard]] const u8* GetCompositionBuffer() const { return m_pComposition.get(); }
    [[nodiscard]] const host::PixelSection* GetBackBuffer() const { return m_pBitmap.get(); }
    // Replaces the display's depth (for displays of 16 or 24 bits).
    void SetScreenDepth(i32 nBits);

protected:
    [[nodiscard]] i32 ReadScreenDepth() const override;

private:
    [[nodiscard]] host::HostWindow* GetEngineWindow() const;
    void FreeBuffers();
    // A rectangle cut to the surface (empty when nothing of it is on the surface).
    [[nodiscard]] Rect ClipToSurface(Rect rect) const;
    // Where a frame's finished area goes: the work buffer, or the back buffer at 32 bits.
    [[nodiscard]] u8* GetWorkPixels(const Rect& rect);
    // A frame that drew the whole surface hands its composition on without a copy.
    void TakeWholeComposition();
    // A picture drawn alone at its own size over a clear ground (alpha 0) and over an opaque one.
    struct TileDraw
    {
        std::vector<u32> onClear;
        std::vector<u32> onOpaque;
        // Drawn over a clear ground it leaves nothing clear.
        [[nodiscard]] bool CoversClear() const;
    };
    // A surface larger than the caches is drawn from the kept draws a band of rows at a time,
    // the band then written out past the caches.
    static constexpr std::size_t CACHED_SURFACE_BYTES = 8 * 1024 * 1024;
    static constexpr std::size_t BACKGROUND_BAND_BYTES = 128 * 1024;
    static constexpr u32 OPAQUE_BLACK = 0xFF000000;
    static constexpr u32 OPAQUE_WHITE = 0xFFFFFFFF;
    // None when two opaque grounds show through it differently.
    [[nodiscard]] std::optional<TileDraw> DrawTileAlone(const ResourceRecord& record) const;
    // The area grown to the whole copies that cover it.
    [[nodiscard]] static Rect WholeTilesOver(const ResourceRecord& record, const Rect& area);
    // The tile's pixels over the target part of the area, from the area's top left.
    void CopyTiles(const std::vector<u32>& tile, const ResourceRecord& record, const Rect& area,
                   const Rect& target);
    // A tiled draw made by copies of one draw's pixels over the target: the pixels, none when
    // it is drawn at each place; either way bOpaque follows what it leaves.
    struct TileCopies
    {
        std::vector<u32> tile;
        Rect target;
    };
    // Whether every pixel of the ground a draw lands on is clear.
    enum class ClearGround
    {
        No,
        Yes,
    };
    [[nodiscard]] std::optional<TileCopies> TiledCopies(const ResourceRecord& record, const Rect& area,
                                                        ClearGround clear, bool& bOpaque) const;
    // The draws kept, with the background's opaqueness after them; none when they do not begin
    // with tiles over the whole surface or one of them cannot be kept.
    [[nodiscard]] std::unique_ptr<BackgroundRecipe> MakeRecipe(std::span<const BackgroundDraw> draws,
                                                               bool& bOpaque);
    // The kept draws over the whole of a surface buffer.
    void RenderWholeRecipe(u8* pTarget);
    // The background's pixels made from the kept draws, before something else uses them.
    void ApplyRecipe();
    // One of the frame's areas is the whole surface.
    [[nodiscard]] bool CoversSurface(const FrameRecord& frame) const;
    void CopyArea(u8* pTarget, const u8* pSource, const Rect& rect) const;
    // The background's pixels in rect into the composition.
    void PutBackground(const Rect& rect);
    // A band of rows of the whole surface's background: from the kept draws, or copied.
    void PutBandBackground(const Rect& band);
    // A draw with its place on the whole surface; placed is what it may change.
    struct PlacedDraw
    {
        const engine::DrawItem* pItem = nullptr;
        const Picture* pPicture = nullptr;
        DrawParams params;
        Rect placed;
    };
    [[nodiscard]] DrawParams MakeDrawParams(const engine::DrawItem& item) const;
    // The draw's pixels in the rows nTop to nBottom of the composition.
    void DrawInRows(const PlacedDraw& draw, i32 nTop, i32 nBottom);
    // A frame of the whole surface: its pictures made ready, then its bands drawn side by side.
    void RenderWholeFrame(const FrameRecord& frame);
    // A band's rows fit the caches while everything of the band is drawn into them.
    static constexpr std::size_t FRAME_BAND_BYTES = 256 * 1024;
    // The work buffer's pixels in `rect` into the back buffer, at the screen depth.
    void CommitArea(const Rect& rect);

    host::PixelMemory m_pBackground;
    host::PixelMemory m_pComposition;
    host::PixelMemory m_pWork;
    host::PixelMemory m_pConverted;
    std::unique_ptr<host::PixelSection> m_pBitmap;
    // The areas of the work buffer changed since the last commit; the first commit of a
    // new surface takes all of it. The back buffer then equals a commit of the whole.
    std::vector<Rect> m_uncommitted;
    bool m_bCommitWhole = false;
    // No pixel of the background is clear: a clear surface is made, and a draw only ever adds
    // to a pixel's alpha.
    bool m_bBackgroundOpaque = false;
    // Nothing has been drawn into the background since the surface was made (its memory comes
    // zeroed): a first tiled draw over it is the picture drawn over clear, whatever its alpha.
    bool m_bBackgroundClear = false;
    // The background as the draws that made it; the background's own pixels are then not kept.
    std::unique_ptr<BackgroundRecipe> m_pRecipe;
    // The areas frames have drawn from it.
    i64 m_nRecipeArea = 0;
    u32 m_nFrameThreads = host::GetScreenWorkThreads();
};

} // namespace engine
