#pragma once

#include "engine/core/Picture.h"
#include "engine/objects/EngineNode.h"
#include "host/Types.h"

namespace engine
{

// A node that shows one picture of the paint module's image cache.
class ImagePrimitive : public EngineNode
{
public:
    enum class SizeMode
    {
        Keep,
        FromRecord
    };

    [[nodiscard]] u32 GetType() const override { return NODE_TYPE_IMAGE; }
    [[nodiscard]] Picture* GetPicture() override { return &m_picture; }

    // Shows another record; with SizeMode::FromRecord the node takes the record's size.
    void SetPicture(const ResourceRecord& record, SizeMode mode);
    void SetColorKey(u32 nKey) { m_picture.SetColorKey(nKey); }

    [[nodiscard]] u32 GetFrameCount() const { return m_picture.GetFrameCount(); }
    [[nodiscard]] i32 GetFrame() const { return m_picture.GetFrame(); }
    [[nodiscard]] u32 GetTotalDuration() const { return m_picture.GetTotalDuration(); }
    [[nodiscard]] u32 GetFrameDelay(u32 nFrame) const { return m_picture.GetFrameDelay(nFrame & 0xFFFF); }
    u32 SetFrame(u32 nFrame) { return m_picture.SetFrame(nFrame & 0xFFFF); }
    u32 SetFrameByTime(u32 nTime, u32 nStartFrame) { return m_picture.SetFrameByTime(nTime, nStartFrame); }
    u32 NextFrame() { return m_picture.NextFrame(); }
    // The delays of frames a up to (not including) b, wrapping past the last frame.
    [[nodiscard]] u32 GetFramesDuration(u32 a, u32 b) const;

private:
    Picture m_picture;
};

} // namespace engine
