#pragma once

#include "engine/core/ResourceRecord.h"
#include "host/Types.h"

namespace engine
{

// An object's handle on one image: a copy of its resource record plus the time the painter
// last tried to load the image. It never owns or frees the image.
class Picture
{
public:
    Picture() = default;
    virtual ~Picture() = default;

    // The painter draws a picture only when this answers false.
    [[nodiscard]] virtual bool SkipDraw() const { return false; }

    // 1 when the pixel (x, y) of the shown part is opaque.
    [[nodiscard]] int HitTestPixel(i32 x, i32 y) const;
    [[nodiscard]] bool IsRecordValid() const;
    [[nodiscard]] bool IsImageCurrent() const;

    void SetRecord(const ResourceRecord& record) { m_record = record; }
    [[nodiscard]] const ResourceRecord& GetRecord() const { return m_record; }
    [[nodiscard]] ImageRecord* GetImage() const { return m_record.image; }
    void SetImage(ImageRecord* pImage) { m_record.image = pImage; }
    [[nodiscard]] u32 GetRecordId() const { return m_record.kind; }
    [[nodiscard]] u32 GetKind() const { return m_record.kind; }
    [[nodiscard]] const NameKey& GetNameKey() const { return m_record.key; }

    void MarkImageChanged();
    void ClearImageChanged();
    [[nodiscard]] u32 GetImageColorKey() const;

    [[nodiscard]] i32 GetSourceX() const { return m_record.srcX; }
    [[nodiscard]] i32 GetSourceY() const { return m_record.srcY; }
    [[nodiscard]] i32 GetWidth() const { return m_record.width; }
    [[nodiscard]] i32 GetHeight() const { return m_record.height; }
    void SetSize(i32 nWidth, i32 nHeight);

    [[nodiscard]] u32 GetFrameCount() const;
    [[nodiscard]] i32 GetFrame() const { return m_record.frame; }
    [[nodiscard]] u32 GetFrameDelay(u32 nFrame) const;
    [[nodiscard]] u32 GetTotalDuration() const;
    // Each answers the delay of the frame now shown, or 0 when nothing changed.
    u32 SetFrame(u32 nFrame);
    u32 SetFrameByTime(u32 nTime, u32 nStartFrame);
    u32 NextFrame();

    [[nodiscard]] u32 GetColorKey() const { return m_record.colorKey; }
    void SetColorKey(u32 nKey) { m_record.colorKey = nKey; }
    [[nodiscard]] i32 GetHotSpotX() const;
    [[nodiscard]] i32 GetHotSpotY() const;

    // The current frame's pixel at (x, y) of the image (no source offset); 0 outside it.
    [[nodiscard]] u32 GetPixelColor(i32 x, i32 y) const;
    [[nodiscard]] u32 GetPixelAlpha(i32 x, i32 y) const;

    [[nodiscard]] u32 GetRefreshTime() const { return m_nRefreshTime; }
    void SetRefreshTime(u32 nTime) { m_nRefreshTime = nTime; }

private:
    static constexpr ResourceRecord EMPTY_RECORD = {0, nullptr, 0, 0, 0, 0, 0, 0, {}};

    u32 m_nRefreshTime = 0;
    ResourceRecord m_record = EMPTY_RECORD;
};

} // namespace engine
