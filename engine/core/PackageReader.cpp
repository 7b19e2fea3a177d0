#include "engine/core/PackageReader.h"

#include "host/Paths.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace engine
{

namespace
{

struct FileCloser
{
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

FilePointer OpenForReading(const std::string& path)
{
    return FilePointer(std::fopen(host::ToHostPath(path).c_str(), "rb"));
}

u32 HeaderWord(std::span<const u8> header, u32 nOffset)
{
    return ReadLittleEndian32(header.subspan(nOffset).first<4>());
}

} // namespace

u32 ReadPackageRecordCount(std::span<const u8, PACKAGE_HEADER_SIZE> header)
{
    return HeaderWord(header, PACKAGE_RECORD_COUNT_OFFSET);
}

PackageReader::PackageReader(std::string_view path)
{
    std::string systemPath(path);
    std::replace(systemPath.begin(), systemPath.end(), '/', '\\');
    FilePointer pFile = OpenForReading(systemPath);
    if (!pFile || std::fseek(pFile.get(), 0, SEEK_END) != 0)
        return;
    const long nLength = std::ftell(pFile.get());
    if (nLength < static_cast<long>(PACKAGE_HEADER_SIZE) || std::fseek(pFile.get(), 0, SEEK_SET) != 0)
        return;
    std::vector<u8> prefix(PACKAGE_HEADER_SIZE);
    if (std::fread(prefix.data(), 1, prefix.size(), pFile.get()) != prefix.size())
        return;
    const u64 nDirectoryEnd =
        PACKAGE_HEADER_SIZE +
        static_cast<u64>(ReadPackageRecordCount(std::span(prefix).first<PACKAGE_HEADER_SIZE>())) *
            PACKAGE_RECORD_SIZE;
    if (nDirectoryEnd > static_cast<u64>(nLength))
        return;
    prefix.resize(nDirectoryEnd);
    const std::size_t nRecordBytes = prefix.size() - PACKAGE_HEADER_SIZE;
    if (std::fread(prefix.data() + PACKAGE_HEADER_SIZE, 1, nRecordBytes, pFile.get()) != nRecordBytes)
        return;
    if (ParseDirectory(prefix, static_cast<u64>(nLength)))
        m_path = std::move(systemPath);
}

PackageReader::~PackageReader()
{
    Close();
}

bool PackageReader::ParseDirectory(std::span<const u8> prefix, u64 nLength)
{
    if (prefix.size() < PACKAGE_HEADER_SIZE || nLength < PACKAGE_HEADER_SIZE)
        return false;
    const u32 nEntries = HeaderWord(prefix, PACKAGE_ENTRY_COUNT_OFFSET);
    const u32 nRecords = HeaderWord(prefix, PACKAGE_RECORD_COUNT_OFFSET);
    const u64 nDirectoryEnd = PACKAGE_HEADER_SIZE + static_cast<u64>(nRecords) * PACKAGE_RECORD_SIZE;
    if (nEntries > nRecords || nDirectoryEnd > nLength || nDirectoryEnd > prefix.size())
        return false;
    std::vector<PackageRecord> directory;
    directory.reserve(nRecords);
    for (u32 i = 0; i < nRecords; ++i)
    {
        const auto bytes =
            prefix.subspan(PACKAGE_HEADER_SIZE + static_cast<std::size_t>(i) * PACKAGE_RECORD_SIZE)
                .first<PACKAGE_RECORD_SIZE>();
        directory.push_back(DecodePackageRecord(bytes));
        const PackageRecord& record = directory.back();
        if (i<nEntries&& static_cast<u64>(record.nOffset) + record.nSize> nLength)
            return false;
    }
    std::copy_n(prefix.begin(), PACKAGE_HEADER_SIZE, m_header.begin());
    m_directory = std::move(directory);
    m_nIndex = 0;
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
    FilePointer pFile = OpenForReading(m_path);
    if (!pFile || std::fseek(pFile.get(), static_cast<long>(record.nOffset), SEEK_SET) != 0)
        return false;
    return std::fread(buffer.data(), 1, record.nSize, pFile.get()) == record.nSize;
}

bool PackageReader::LoadEntry(u32 nIndex, std::vector<u8>& out) const
{
    out.clear();
    if (!IsOpen() || !HasEntry(nIndex, SIZE_MAX))
        return false;
    out.resize(m_directory[nIndex].nSize);
    if (!ReadEntry(nIndex, out))
    {
        out.clear();
        return false;
    }
    return true;
}

void PackageReader::Close()
{
    m_directory.clear();
    m_header.fill(0);
    m_nIndex = 0;
}

} // namespace engine
