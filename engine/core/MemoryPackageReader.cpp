/*
 * Checks the directory once in the constructor and then serves entries from the caller's bytes,
 * which must outlive the reader. ReadEntry and LoadEntry both go through ViewEntry and copy what
 * it finds.
 */
#include "engine/core/MemoryPackageReader.h"

#include "host/ByteReader.h"

#include <algorithm>
#include <cstdint>

namespace engine
{

MemoryPackageReader::MemoryPackageReader(std::span<const u8> image)
{
    // m_image is set only on success, so IsOpen stays false for a refused image.
    if (image.data() == nullptr)
        Refuse(PackageRefusal::CannotOpen);
    else if (ParseDirectory(image, image.size()))
        m_image = image;
}

bool MemoryPackageReader::ViewEntry(u32 nIndex, std::size_t nBufferSize, std::span<const u8>& out) const
{
    out = {};
    if (!IsOpen() || !HasEntry(nIndex, nBufferSize))
        return false;
    const PackageRecord record = GetRecord(nIndex);
    host::ByteReader reader(m_image);
    return reader.Seek(record.nOffset) && reader.ReadView(record.nSize, out);
}

bool MemoryPackageReader::ReadEntry(u32 nIndex, std::span<u8> buffer) const
{
    std::span<const u8> entry;
    if (!ViewEntry(nIndex, buffer.size(), entry))
        return false;
    std::copy(entry.begin(), entry.end(), buffer.begin());
    return true;
}

bool MemoryPackageReader::LoadEntry(u32 nIndex, std::vector<u8>& out) const
{
    out.clear();
    std::span<const u8> entry;
    // SIZE_MAX stands for no limit, as the vector grows to fit.
    if (!ViewEntry(nIndex, SIZE_MAX, entry))
        return false;
    out.assign(entry.begin(), entry.end());
    return true;
}

} // namespace engine
