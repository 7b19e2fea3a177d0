/*
 * Checks a package's header and directory against the length of its file, then serves entries by
 * index. The constructor reads only those two parts and sets m_path once ParseDirectory has
 * accepted them, so a refused package leaves the path empty and IsOpen false. ReadEntry opens the
 * file again by that path and seeks to the record's offset; LoadEntry sizes a vector from the
 * record and reads through ReadEntry. Indexes are checked against both the header's entry count
 * and the directory held in memory.
 */
#include "engine/core/PackageReader.h"

#include "host/ByteReader.h"
#include "host/Files.h"

#include <algorithm>
#include <cstdio>

namespace engine
{

namespace
{

// Gives 0 when the word lies outside the header.
u32 HeaderWord(std::span<const u8> header, u32 nOffset)
{
    host::ByteReader reader(header);
    u32 nValue = 0;
    return reader.Seek(nOffset) && reader.ReadU32(nValue) ? nValue : 0;
}

// Reads exactly the bytes the buffer holds from the file's position.
[[nodiscard]] bool ReadExactly(std::FILE* pFile, std::span<u8> buffer)
{
    return std::fread(buffer.data(), 1, buffer.size(), pFile) == buffer.size();
}

} // namespace

PackageReader::PackageReader(std::string_view path)
{
    std::string systemPath(path);
    std::replace(systemPath.begin(), systemPath.end(), '/', '\\');
    const host::FilePointer pFile = host::OpenFileForReading(systemPath);
    if (!pFile)
    {
        const bool bOther = host::FileExists(systemPath) && !host::IsRegularFile(systemPath);
        Refuse(bOther ? PackageRefusal::NotRegularFile : PackageRefusal::CannotOpen);
        return;
    }
    // Stays -1 when the seek fails, so the test below covers a failed seek and a failed ftell
    // alike.
    long nLength = -1;
    if (std::fseek(pFile.get(), 0, SEEK_END) == 0)
        nLength = std::ftell(pFile.get());
    if (nLength < 0 || std::fseek(pFile.get(), 0, SEEK_SET) != 0)
    {
        Refuse(PackageRefusal::CannotOpen);
        return;
    }
    // The header, then as much of the directory it announces as the file holds.
    const u64 nFileLength = static_cast<u64>(nLength);
    // A file under 176 bytes gives a shorter prefix, which ParseDirectory refuses as ShortHeader.
    std::vector<u8> prefix(std::min<u64>(nFileLength, PACKAGE_HEADER_SIZE));
    bool bRead = ReadExactly(pFile.get(), prefix);
    if (bRead && prefix.size() == PACKAGE_HEADER_SIZE)
    {
        // Computed in 64 bits, as a large record count times 32 would wrap in 32. Three records
        // end at 176 + 96 = 272.
        const u64 nDirectoryEnd =
            PACKAGE_HEADER_SIZE + u64{HeaderWord(prefix, PACKAGE_RECORD_COUNT_OFFSET)} * PACKAGE_RECORD_SIZE;
        // Capped by the file's length, so a false count in the header cannot force a huge
        // allocation; a directory cut short here is refused by ParseDirectory.
        prefix.resize(std::min(nDirectoryEnd, nFileLength));
        bRead = ReadExactly(pFile.get(), std::span(prefix).subspan(PACKAGE_HEADER_SIZE));
    }
    if (!bRead)
        Refuse(PackageRefusal::CannotOpen);
    else if (ParseDirectory(prefix, nFileLength))
        m_path = std::move(systemPath);
}

PackageReader::~PackageReader()
{
    Close();
}

bool PackageReader::Refuse(PackageRefusal refusal, u32 nEntry)
{
    m_refusal = refusal;
    m_nRefusedEntry = nEntry;
    return false;
}

bool PackageReader::ParseDirectory(std::span<const u8> prefix, u64 nLength)
{
    host::ByteReader reader(prefix);
    u32 nEntries = 0;
    u32 nRecords = 0;
    // The record count directly follows the entry count, so one seek serves both reads.
    if (nLength < PACKAGE_HEADER_SIZE || !reader.CanRead(PACKAGE_HEADER_SIZE) ||
        !reader.Seek(PACKAGE_ENTRY_COUNT_OFFSET) || !reader.ReadU32(nEntries) || !reader.ReadU32(nRecords))
        return Refuse(PackageRefusal::ShortHeader);
    if (nEntries > nRecords)
        return Refuse(PackageRefusal::MoreEntriesThanRecords);
    const u64 nDirectorySize = u64{nRecords} * PACKAGE_RECORD_SIZE;
    // The subtraction cannot wrap, because shorter packages were refused above.
    if (nDirectorySize > nLength - PACKAGE_HEADER_SIZE || !reader.Seek(PACKAGE_HEADER_SIZE) ||
        !reader.CanRead(nDirectorySize))
        return Refuse(PackageRefusal::DirectoryPastEnd);
    std::vector<PackageRecord> directory(nRecords);
    for (u32 i = 0; i < nRecords; ++i)
    {
        const PackageRecord& record = directory[i];
        if (!reader.ReadRecord(directory[i]))
            return Refuse(PackageRefusal::DirectoryPastEnd);
        // Added in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 and pass. Records
        // from nEntries on are not checked, and no index reaches them.
        if (i < nEntries && u64{record.nOffset} + record.nSize > nLength)
            return Refuse(PackageRefusal::EntryPastEnd, i);
    }
    // Members are replaced only after every check has passed.
    std::copy_n(prefix.begin(), PACKAGE_HEADER_SIZE, m_header.begin());
    m_directory = std::move(directory);
    m_nIndex = 0;
    m_refusal = PackageRefusal::None;
    return true;
}

u32 PackageReader::GetEntryCount() const
{
    return HeaderWord(m_header, PACKAGE_ENTRY_COUNT_OFFSET);
}

bool PackageReader::HasEntry(u32 nIndex, std::size_t nBufferSize) const
{
    return nIndex < GetEntryCount() && nIndex < m_directory.size() &&
           nBufferSize >= m_directory[nIndex].nSize;
}

PackageRecord PackageReader::GetRecord(u32 nIndex) const
{
    if (nIndex >= GetEntryCount() || nIndex >= m_directory.size())
        return {};
    return m_directory[nIndex];
}

bool PackageReader::NextEntry(u32 nTypeCode)
{
    const u32 nCount = std::min<u32>(GetEntryCount(), static_cast<u32>(m_directory.size()));
    // The search starts after the current index, so entry 0 is never returned here; callers take
    // it from GetCurrentEntry before the first call.
    for (u32 i = m_nIndex + 1; i < nCount; ++i)
    {
        if (nTypeCode == 0 || m_directory[i].nTypeCode == nTypeCode)
        {
            m_nIndex = i;
            return true;
        }
    }
    return false;
}

bool PackageReader::ReadEntry(u32 nIndex, std::span<u8> buffer) const
{
    if (!IsOpen() || !HasEntry(nIndex, buffer.size()))
        return false;
    const PackageRecord& record = m_directory[nIndex];
    const host::FilePointer pFile = host::OpenFileForReading(m_path);
    if (!pFile || std::fseek(pFile.get(), static_cast<long>(record.nOffset), SEEK_SET) != 0)
        return false;
    // A larger buffer is filled only up to the entry's size.
    return ReadExactly(pFile.get(), buffer.first(record.nSize));
}

bool PackageReader::LoadEntry(u32 nIndex, std::vector<u8>& out) const
{
    out.clear();
    // SIZE_MAX satisfies the size test, leaving only the index to check.
    if (!IsOpen() || !HasEntry(nIndex, SIZE_MAX))
        return false;
    out.resize(m_directory[nIndex].nSize);
    if (!ReadEntry(nIndex, out))
    {
        out.clear();
        return false;
    }
    // An entry of size 0 also succeeds with an empty vector, so only the result tells it from a
    // failure.
    return true;
}

void PackageReader::Close()
{
    // With the header zeroed the entry count is 0, so every index is refused from here on.
    m_directory.clear();
    m_header.fill(0);
    m_nIndex = 0;
}

} // namespace engine
