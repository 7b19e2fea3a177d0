/*
 * Keeps each block in a map under its own address, so a pointer from an event is only looked up,
 * never followed, before its block is freed or handed over.
 */
#include "engine/core/EventBlocks.h"

#include <algorithm>

namespace engine
{

u8* EventBlocks::New(std::size_t nSize)
{
    // Size 0 still allocates one byte, while SizeOf reports 0.
    auto pBlock = std::make_unique<u8[]>(std::max<std::size_t>(nSize, 1));
    // The address is read before the move empties pBlock.
    u8* pRaw = pBlock.get();
    m_blocks.emplace(reinterpret_cast<std::uintptr_t>(pRaw), Block{std::move(pBlock), nSize});
    return pRaw;
}

bool EventBlocks::Free(std::uintptr_t pBlock)
{
    return pBlock != 0 && m_blocks.erase(pBlock) != 0;
}

std::unique_ptr<u8[]> EventBlocks::Take(std::uintptr_t pBlock)
{
    const auto found = m_blocks.find(pBlock);
    if (pBlock == 0 || found == m_blocks.end())
        return nullptr;
    // Ownership leaves the entry first, so erasing it frees nothing.
    std::unique_ptr<u8[]> pTaken = std::move(found->second.pBytes);
    m_blocks.erase(found);
    return pTaken;
}

std::size_t EventBlocks::SizeOf(std::uintptr_t pBlock) const
{
    const auto found = m_blocks.find(pBlock);
    return found != m_blocks.end() ? found->second.nSize : 0;
}

} // namespace engine
