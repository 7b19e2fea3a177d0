/*
 * Packs a folder's files into one package image and reads a package's directory back.
 * BuildPackageFile runs the whole path: the sources are collected into memory, laid out as header,
 * records and data, then written out in one go. Listing goes through the engine's own reader, so
 * it shows what the engine would see. Failures come back as false with a sentence in error, which
 * is cleared before collecting or listing starts.
 */
#include "tools/PackageBuilder.h"

#include "engine/core/NameKey.h"
#include "host/ByteWriter.h"
#include "host/Files.h"

#include <limits>

namespace tools
{

std::vector<u8> BuildPackageImage(const std::vector<PackageSource>& sources)
{
    using namespace engine;
    // The sum is kept in 64 bits, so an oversized total is seen below rather than wrapping.
    const u64 nDataStart = PACKAGE_HEADER_SIZE + static_cast<u64>(sources.size()) * PACKAGE_RECORD_SIZE;
    u64 nTotal = nDataStart;
    for (const PackageSource& source : sources)
        nTotal += source.data.size();
    // Past this check the narrowing casts of the count, sizes and offsets lose nothing. An empty
    // image can only mean refusal, as even no sources give a header.
    if (nTotal > std::numeric_limits<u32>::max())
        return {};
    std::vector<u8> image;
    image.reserve(nTotal);
    host::ByteWriter writer(image);
    const u32 nCount = static_cast<u32>(sources.size());
    writer.WriteZeros(PACKAGE_ENTRY_COUNT_OFFSET);
    writer.WriteU32(nCount);
    writer.WriteU32(nCount);
    // Fills the header after the second count; the 4 is that count's own size.
    writer.WriteZeros(PACKAGE_HEADER_SIZE - PACKAGE_RECORD_COUNT_OFFSET - 4);
    // Offsets count from the start of the file, not of the data: sources of 10 and 5 bytes lie at
    // nDataStart and nDataStart + 10.
    u32 nOffset = static_cast<u32>(nDataStart);
    for (const PackageSource& source : sources)
    {
        const ResourceName name = MakeResourceName(source.fileName);
        PackageRecord record;
        record.nRs = name.key.rs;
        record.nJs = name.key.js;
        record.nBkdr = name.key.bkdr;
        record.nOffset = nOffset;
        record.nSize = static_cast<u32>(source.data.size());
        record.nTypeCode = name.nTypeCode;
        writer.WriteRecord(record);
        nOffset += record.nSize;
    }
    // The data must follow in the order of the records, since their offsets were summed in that
    // order.
    for (const PackageSource& source : sources)
        writer.WriteBytes(source.data);
    return image;
}

bool CollectPackageSources(std::string_view folder, std::vector<PackageSource>& out, std::string& error)
{
    out.clear();
    error.clear();
    if (!host::IsFolder(folder))
    {
        error = "cannot read the folder " + std::string(folder);
        return false;
    }
    const std::string prefix = std::string(folder) + "/";
    for (const std::string& name : host::ListFolder(folder))
    {
        const std::string path = prefix + name;
        if (host::IsFolder(path))
            continue;
        PackageSource source{name, {}};
        if (!host::IsRegularFile(path))
            error = path + " is not a regular file";
        else if (!host::ReadWholeFile(path, source.data))
            error = "cannot read " + path;
        // A single bad file fails the whole folder, and out is emptied so that no partial list is
        // left.
        if (!error.empty())
        {
            out.clear();
            return false;
        }
        out.push_back(std::move(source));
    }
    return true;
}

bool BuildPackageFile(std::string_view folder, std::string_view output, std::string& error)
{
    std::vector<PackageSource> sources;
    if (!CollectPackageSources(folder, sources, error))
        return false;
    const std::vector<u8> image = BuildPackageImage(sources);
    if (image.empty())
    {
        error = "the files do not fit in one package (4 GiB)";
        return false;
    }
    if (!host::WriteWholeFile(output, image))
    {
        error = "cannot write " + std::string(output);
        return false;
    }
    return true;
}

bool ListPackage(std::string_view path, std::vector<engine::PackageRecord>& out, std::string& error)
{
    out.clear();
    error.clear();
    const engine::PackageReader reader(path);
    if (!reader.IsOpen())
    {
        error =
            std::string(path) + ": " + DescribePackageRefusal(reader.GetRefusal(), reader.GetRefusedEntry());
        return false;
    }
    for (u32 i = 0; i < reader.GetEntryCount(); ++i)
        out.push_back(reader.GetRecord(i));
    return true;
}

std::string DescribePackageRefusal(engine::PackageRefusal refusal, u32 nEntry)
{
    using engine::PackageRefusal;
    switch (refusal)
    {
    case PackageRefusal::None:
        break;
    case PackageRefusal::CannotOpen:
        return "cannot be opened";
    case PackageRefusal::NotRegularFile:
        return "not a regular file";
    case PackageRefusal::ShortHeader:
        return "bad header: shorter than " + std::to_string(engine::PACKAGE_HEADER_SIZE) + " bytes";
    case PackageRefusal::MoreEntriesThanRecords:
        return "bad header: more entries than directory records";
    case PackageRefusal::DirectoryPastEnd:
        return "directory past the end of the file";
    case PackageRefusal::EntryPastEnd:
        return "entry " + std::to_string(nEntry) + " past the end of the file";
    }
    // Reached for None, which breaks out of the switch, and for a value no case names.
    return "not refused";
}

} // namespace tools
