#pragma once

#include "engine/core/PackageRecord.h"
#include "host/Types.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// Why a package was refused.
enum class PackageRefusal
{
    None,
    CannotOpen,
    NotRegularFile,         // a folder, FIFO or device is never opened
    ShortHeader,            // fewer than 176 bytes
    MoreEntriesThanRecords, // N above D in the header
    DirectoryPastEnd,       // the D records do not fit in the package
    EntryPastEnd,           // an entry's data reaches past the end (GetRefusedEntry names it)
};

// Reads the directory of a package file at once and each entry's bytes on request, opening
// the file anew for every read. A package whose counts, directory or entries do not fit in the
// file is refused: the reader stays closed and says why.
class PackageReader
{
public:
    explicit PackageReader(std::string_view path);
    virtual ~PackageReader();
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    // Copies entry index into the buffer, which must hold the whole entry.
    [[nodiscard]] virtual bool ReadEntry(u32 nIndex, std::span<u8> buffer) const;
    // The bytes of entry index.
    [[nodiscard]] virtual bool LoadEntry(u32 nIndex, std::vector<u8>& out) const;
    [[nodiscard]] virtual bool IsOpen() const { return !m_path.empty(); }

    void ResetIteration() { m_nIndex = 0; }
    // Moves to the next entry, or to the next one of that type code unless it is 0; false at
    // the end, where the index stays.
    [[nodiscard]] bool NextEntry(u32 nTypeCode);
    [[nodiscard]] u32 GetCurrentIndex() const { return m_nIndex; }
    // The record at the index; a zero record when there is none.
    [[nodiscard]] PackageRecord GetCurrentEntry() const { return GetRecord(m_nIndex); }
    [[nodiscard]] PackageRecord GetRecord(u32 nIndex) const;

    // N: the entries that are walked and the bound of every index.
    [[nodiscard]] u32 GetEntryCount() const;
    [[nodiscard]] const std::string& GetPath() const { return m_path; }
    [[nodiscard]] PackageRefusal GetRefusal() const { return m_refusal; }
    [[nodiscard]] u32 GetRefusedEntry() const { return m_nRefusedEntry; }
    // Drops the directory and zeroes the header.
    void Close();

protected:
    PackageReader() = default;

    // Takes the header and directory from the first bytes of a package of nLength bytes
    // (prefix holds the header and, as far as they fit, the records) after checking that the
    // counts, the directory and every entry lie within the package.
    [[nodiscard]] bool ParseDirectory(std::span<const u8> prefix, u64 nLength);
    bool Refuse(PackageRefusal refusal, u32 nEntry = 0);
    [[nodiscard]] bool HasEntry(u32 nIndex, std::size_t nBufferSize) const;

private:
    std::string m_path;
    u32 m_nIndex = 0;
    std::array<u8, PACKAGE_HEADER_SIZE> m_header{};
    std::vector<PackageRecord> m_directory;
    PackageRefusal m_refusal = PackageRefusal::None;
    u32 m_nRefusedEntry = 0;
};

} // namespace engine
