#pragma once

#include "engine/core/PackageReader.h"

#include <span>

namespace engine
{

// Reads a package image held in memory (not owned): header at its first byte, data offsets
// counted from there. An image whose directory or entries reach past its length is refused.
class MemoryPackageReader : public PackageReader
{
public:
    explicit MemoryPackageReader(std::span<const u8> image);
    ~MemoryPackageReader() override = default;

    [[nodiscard]] bool ReadEntry(u32 nIndex, std::span<u8> buffer) const override;
    [[nodiscard]] bool LoadEntry(u32 nIndex, std::vector<u8>& out) const override;
    [[nodiscard]] bool IsOpen() const override { return m_image.data() != nullptr; }

private:
    // The bytes of entry index, when a buffer of nBufferSize bytes holds them.
    [[nodiscard]] bool ViewEntry(u32 nIndex, std::size_t nBufferSize, std::span<const u8>& out) const;

    std::span<const u8> m_image;
};

} // namespace engine
