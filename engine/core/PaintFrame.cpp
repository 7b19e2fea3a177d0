/*
 * Hands a frame's draw items back to their pool; the record itself is freed on return.
 */
#include "engine/core/PaintFrame.h"

#include "engine/core/MemoryPool.h"

namespace engine
{

void FreeFrameRecord(std::unique_ptr<FrameRecord> pFrame)
{
    if (!pFrame)
    {
        return;
    }
    DrawItem* pItem = pFrame->firstItem;
    while (pItem != nullptr)
    {
        // Read before Free, after which the item must not be touched.
        DrawItem* pNext = pItem->next;
        pFrame->itemPool->Free(pItem);
        pItem = pNext;
    }
    pFrame->firstItem = nullptr;
}

} // namespace engine
