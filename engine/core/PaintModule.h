#pragma once

#include "engine/core/EngineModule.h"
#include "engine/core/NameKey.h"
#include "engine/core/Rect.h"
#include "engine/core/ResourceRecord.h"
#include "host/Types.h"

#include <map>
#include <memory>
#include <span>
#include <string_view>

namespace engine
{

class MemoryPool;
class Picture;
class ResourceModule;
struct DrawItem;
struct FrameRecord;
struct ImageRecord;
struct SurfaceInfo;

// One draw of a background made in one go: a picture stretched over `place`, or tiled over
// it from its top left corner.
struct BackgroundDraw
{
    ResourceRecord record;
    Rect place;
    bool bTiled = false;
};

// The module that turns the object module's draw lists into pixels. It owns the image
// cache: every picture shows a decoded image kept here under its name key, loaded from the
// resource module on first use.
class PaintModule : public EngineModule
{
public:
    static constexpr u32 EVENT_QUEUE_LIMIT = 999999;
    static constexpr u32 IMAGE_POOL_CHUNK_BLOCKS = 64;
    static constexpr u32 RETRY_INTERVAL_MS = 1000;
    static constexpr double FPS_NO_TIME_SAMPLE = 999.99;
    static constexpr u32 FPS_AVERAGE_FRAMES = 100;
    // Frame delays of an animation whose decoder gave none.
    static constexpr u32 DEFAULT_FRAME_DELAY_MS = 40;

    PaintModule();
    ~PaintModule() override;

    int Load() override;
    int Unload() override;
    int Update() override;
    [[nodiscard]] u32 GetModuleID() const override;
    [[nodiscard]] const char* GetModuleName() const override { return "PaintModule"; }
    [[nodiscard]] u32 GetEventQueueLimit() const override { return EVENT_QUEUE_LIMIT; }

    [[nodiscard]] virtual double GetFPS() const;
    virtual void CreateSurface(i32 nWidth, i32 nHeight) = 0;
    virtual void RenderFrame(std::unique_ptr<FrameRecord> pFrame) = 0;
    virtual void DrawItem(const engine::DrawItem& item, Picture* pPicture) = 0;
    // Fills the record for frame nFrame of the named picture; a zero record without the image.
    virtual void GetResourceRecord(ResourceRecord& out, std::string_view name, i32 nFrame);
    [[nodiscard]] virtual ImageRecord* GetImage(std::string_view normalisedName);
    [[nodiscard]] virtual int LoadImage(const NameKey& key) = 0;
    [[nodiscard]] virtual int LoadImageByName(std::string_view normalisedName);
    virtual void AddImageByName(const ImageRecord& source, std::string_view name);
    virtual void DrawImageScaled(const ResourceRecord& record, i32 x, i32 y, i32 nWidth, i32 nHeight,
                                 double fAngle) = 0;
    // The picture at its own size again and again from the area's top left corner, until the
    // whole copies cover the area.
    virtual void DrawImageTiled(const ResourceRecord& record, const Rect& area);
    // The draws in order, each as DrawImageScaled (unturned) or DrawImageTiled makes it.
    virtual void DrawBackground(std::span<const BackgroundDraw> draws);
    virtual void Clear(u32 nColour) = 0;
    virtual void GetSurfaceInfo(SurfaceInfo& out) = 0;
    [[nodiscard]] virtual i32 GetSurfaceWidth() const { return m_nSurfaceWidth; }
    [[nodiscard]] virtual i32 GetSurfaceHeight() const { return m_nSurfaceHeight; }
    // 1 when decoded; the type code is that of the resource's stored format.
    [[nodiscard]] virtual int DecodeImage(std::span<const u8> data, u32 nTypeCode, ImageRecord& out);
    [[nodiscard]] virtual int DecodePpsImage(std::span<const u8> data, ImageRecord& out);
    // As DecodeImage for a resource's bytes, which it takes: a .pps image's pixels are decoded
    // from them when first drawn or read, the other formats' now.
    [[nodiscard]] int DecodeImageOnFirstUse(std::unique_ptr<u8[]> pData, u32 nSize, u32 nTypeCode,
                                            ImageRecord& out);
    virtual void CopyImage(ImageRecord& target, const ImageRecord& source) = 0;
    [[nodiscard]] virtual u32 GetLastImageId() const { return m_nLastImageId; }
    // Takes the record's buffers into the cache under the key (unless the key is cached).
    virtual void AddImage(const NameKey& key, ImageRecord& record);
    virtual void RemoveImage(std::string_view name);
    // Points a picture whose record is not current at its cached (or newly loaded) image;
    // 1 when it can be drawn now.
    [[nodiscard]] virtual int PrepareImage(Picture& picture);
    virtual void FreeImageRecord(ImageRecord* pRecord) = 0;

    [[nodiscard]] i32 GetScreenDepth() const { return m_nScreenDepth; }
    // The cached image under the key, or null; no load is tried.
    [[nodiscard]] ImageRecord* FindCachedImage(const NameKey& key) const;
    [[nodiscard]] u32 GetCachedImageCount() const { return static_cast<u32>(m_cache.size()); }

protected:
    [[nodiscard]] ResourceModule* GetResourceModule() const { return m_pResourceModule; }
    void SetSurfaceSize(i32 nWidth, i32 nHeight)
    {
        m_nSurfaceWidth = nWidth;
        m_nSurfaceHeight = nHeight;
    }
    void SetScreenDepthBits(i32 nBits) { m_nScreenDepth = nBits; }
    [[nodiscard]] i32 GetViewCentreX() const { return m_nViewCentreX; }
    [[nodiscard]] i32 GetViewCentreY() const { return m_nViewCentreY; }
    void SetViewCentre(i32 x, i32 y)
    {
        m_nViewCentreX = x;
        m_nViewCentreY = y;
    }
    // The screen depth of the display the main window is on (32 without one).
    [[nodiscard]] virtual i32 ReadScreenDepth() const { return 32; }

private:
    struct KeyLess
    {
        bool operator()(const NameKey& a, const NameKey& b) const { return NameKeyLess(a, b); }
    };

    void StepFps();
    void PointAtImage(Picture& picture, ImageRecord* pImage) const;

    i32 m_nScreenDepth = 32;
    i32 m_nSurfaceWidth = 0;
    i32 m_nSurfaceHeight = 0;
    ResourceModule* m_pResourceModule = nullptr;
    u32 m_nPreviousUpdate = 0;
    double m_fFpsSum = 0.0;
    u32 m_nFrameCount = 0;
    i32 m_nViewCentreX = 0;
    i32 m_nViewCentreY = 0;
    u32 m_nLastImageId = 1;
    std::map<NameKey, ImageRecord*, KeyLess> m_cache;
    ImageRecord* m_pLastLookup = nullptr;
    std::unique_ptr<MemoryPool> m_pImagePool;
};

} // namespace engine
