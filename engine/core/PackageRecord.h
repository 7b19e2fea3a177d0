#pragma once

#include "engine/core/NameKey.h"
#include "host/Types.h"

#include <cstddef>
#include <type_traits>

namespace engine
{

// The layout of a resource package (.qvr), little-endian: a 176-byte header whose words at 100
// and 104 are the entry count N and the directory record count D, then D records of 32 bytes,
// then the data of each entry at the offset its record gives from the start of the package.
constexpr u32 PACKAGE_HEADER_SIZE = 176;
constexpr u32 PACKAGE_ENTRY_COUNT_OFFSET = 100;
constexpr u32 PACKAGE_RECORD_COUNT_OFFSET = 104;
constexpr u32 PACKAGE_RECORD_SIZE = 32;

// One directory record, read and written as it lies (host::ByteReader::ReadRecord).
struct PackageRecord
{
    u32 nRs = 0;
    u32 nJs = 0;
    u32 nBkdr = 0;
    u32 nOffset = 0;
    u32 nSize = 0;
    u32 nTypeCode = 0; // RSHash of the packed file's extension
    u32 nReserved1 = 0;
    u32 nReserved2 = 0;

    [[nodiscard]] NameKey GetKey() const { return {nRs, nJs, nBkdr}; }
};
static_assert(sizeof(PackageRecord) == PACKAGE_RECORD_SIZE);
static_assert(offsetof(PackageRecord, nOffset) == 12 && offsetof(PackageRecord, nTypeCode) == 20);
static_assert(std::is_trivially_copyable_v<PackageRecord>);

} // namespace engine
