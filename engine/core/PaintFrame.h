#pragma once

#include "engine/core/NodeState.h"
#include "engine/core/Rect.h"
#include "host/Types.h"

#include <memory>

namespace engine
{

class MemoryPool;
class Picture;

// One object to draw in a paint frame; items live in the object module's draw-item pool.
struct DrawItem
{
    NodeState state; // x and y in surface coordinates
    Picture* picture = nullptr;
    DrawItem* next = nullptr;
};
static_assert(std::is_trivially_copyable_v<DrawItem>);

// The object module's hand-off to the paint module: the areas to repaint and what to draw
// in them, back to front. The paint module owns it once received.
struct FrameRecord
{
    i32 viewCentreX = 0;
    i32 viewCentreY = 0;
    MemoryPool* itemPool = nullptr;
    std::unique_ptr<Rect[]> rects; // surface coordinates
    u32 rectCount = 0;
    DrawItem* firstItem = nullptr;
};

// Returns every draw item of the frame to its pool and frees the record.
void FreeFrameRecord(std::unique_ptr<FrameRecord> pFrame);

} // namespace engine
