/*
 * Converts a directory record to and from its 32 little-endian bytes. Both directions must keep
 * the same field order, or a record would not survive a round trip.
 */
#include "engine/core/PackageRecord.h"

namespace engine
{

PackageRecord DecodePackageRecord(std::span<const u8, PACKAGE_RECORD_SIZE> bytes)
{
    // Word 3 covers bytes 12 to 15, the offset.
    const auto word = [&](std::size_t nIndex)
    { return ReadLittleEndian32(bytes.subspan(nIndex * 4).first<4>()); };
    return {word(0), word(1), word(2), word(3), word(4), word(5), word(6), word(7)};
}

void EncodePackageRecord(const PackageRecord& record, std::span<u8, PACKAGE_RECORD_SIZE> bytes)
{
    const u32 words[] = {record.nRs,   record.nJs,       record.nBkdr,      record.nOffset,
                         record.nSize, record.nTypeCode, record.nReserved1, record.nReserved2};
    for (std::size_t i = 0; i < 8; ++i)
        WriteLittleEndian32(bytes.subspan(i * 4).first<4>(), words[i]);
}

} // namespace engine
