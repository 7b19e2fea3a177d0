#pragma once

#include "engine/core/NameKey.h"
#include "host/Types.h"

#include <cstdio>
#include <memory>

namespace engine
{

// Where one resource's bytes are: in a package file, in its own loose file, or in memory.
// The bytes are read on first use and kept, with one 0 byte behind them.
struct ResourceEntry
{
    static constexpr u32 RESOURCE_FLAG_PRESENT = 0x01;
    static constexpr u32 RESOURCE_FLAG_OWNS_FILE = 0x10;
    static constexpr u32 RESOURCE_FLAG_SHARES_FILE = 0x20;
    static constexpr u32 RESOURCE_FLAGS_LOOSE = RESOURCE_FLAG_PRESENT | RESOURCE_FLAG_OWNS_FILE;     // 17
    static constexpr u32 RESOURCE_FLAGS_PACKAGE = RESOURCE_FLAG_PRESENT | RESOURCE_FLAG_SHARES_FILE; // 33

    NameKey key;
    u32 nTypeCode = 0;
    u32 nCategory = 0;
    std::FILE* pFile = nullptr; // owned by the module's open-file list; null for memory resources
    u32 nFlags = 0;
    u32 nOffset = 0;
    u32 nSize = 0; // 0 for a loose file until it is first read
    // Readers may free the bytes once they have decoded them; a later read takes them from
    // the file again.
    std::unique_ptr<u8[]> pData;

    [[nodiscard]] bool OwnsFile() const
    {
        return (nFlags & RESOURCE_FLAG_PRESENT) != 0 && (nFlags & RESOURCE_FLAG_OWNS_FILE) != 0;
    }
};

} // namespace engine
