#pragma once

#include "engine/core/PaintModule.h"
#include "engine/core/Rect.h"
#include "host/Types.h"

#include <memory>
#include <vector>

namespace host
{
class HostWindow;
class PixelSection;
} // namespace host

namespace engine
{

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
    void Clear(u32 nColour) override;
    void GetSurfaceInfo(SurfaceInfo& out) override;
    void CopyImage(ImageRecord& target, const ImageRecord& source) override;
    void FreeImageRecord(ImageRecord* pRecord) override;

    virtual void DrawPicture(const engine::DrawItem& item, Picture* pPicture);
    // Copies the back buffer to the window (null: the engine window).
    virtual void Present(host::HostWindow* pWindow);
    virtual void CommitSurface();

    // The finished frame (B, G, R, A) and the back buffer the window is filled from.
    [[nodiscard]] const u8* GetWorkBuffer() const { return m_pWork.get(); }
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
    void CopyArea(u8* pTarget, const u8* pSource, const Rect& rect) const;
    // The work buffer's pixels in `rect` into the back buffer, at the screen depth.
    void CommitArea(const Rect& rect);

    std::unique_ptr<u8[]> m_pBackground;
    std::unique_ptr<u8[]> m_pComposition;
    std::unique_ptr<u8[]> m_pWork;
    std::unique_ptr<u8[]> m_pConverted;
    std::unique_ptr<host::PixelSection> m_pBitmap;
    // The areas of the work buffer changed since the last commit; the first commit of a
    // new surface takes all of it. The back buffer then equals a commit of the whole.
    std::vector<Rect> m_uncommitted;
    bool m_bCommitWhole = false;
};

} // namespace engine
