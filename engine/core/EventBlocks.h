#pragma once

#include "host/Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine
{

// The heap blocks that travel in events (texts, records). A block belongs to the registry until
// its receiver takes or frees it, so an event that is dropped can free its own, and only blocks
// made here are ever freed: any other pointer is left alone.
class EventBlocks
{
public:
    [[nodiscard]] u8* New(std::size_t nSize);
    bool Free(std::uintptr_t pBlock);
    // The block handed to whoever takes it; null when pBlock is none of ours (absent, taken
    // already, or a pointer lent by the sender).
    [[nodiscard]] std::unique_ptr<u8[]> Take(std::uintptr_t pBlock);
    // The bytes the block was made with; 0 when pBlock is none of ours.
    [[nodiscard]] std::size_t SizeOf(std::uintptr_t pBlock) const;
    [[nodiscard]] std::size_t GetCount() const { return m_blocks.size(); }

private:
    struct Block
    {
        std::unique_ptr<u8[]> pBytes;
        std::size_t nSize = 0;
    };
    std::unordered_map<std::uintptr_t, Block> m_blocks;
};

} // namespace engine
