#include "engine/core/MemoryPackageReader.h"

#include <algorithm>
#include <cstdint>

namespace engine
{

MemoryPackageReader::MemoryPackageReader(std::span<const u8> image)
{
    if (image.data() != nullptr && ParseDirectory(image, image.size()))
        m_image = image;
}

bool MemoryPackageReader::ReadEntry(u32 nIndex, std::span<u8> buffer) const
{
    if (!IsOpen() || !HasEntry(nIndex, buffer.size()))
        return false;
    const PackageRecord record = GetRecord(nIndex);
    std::copy_n(m_image.begin() + record.nOffset, record.nSize, buffer.begin());
    return true;
}

bool MemoryPackageReader::LoadEntry(u32 nIndex, std::vector<u8>& out) const
{
    out.clear();
    if (!IsOpen() || !HasEntry(nIndex, SIZE_MAX))
        return false;
    const PackageRecord record = GetRecord(nIndex);
    out.assign(m_image.begin() + record.nOffset, m_image.begin() + record.nOffset + record.nSize);
    return true;
}

} // namespace engine
