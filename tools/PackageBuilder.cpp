#include "tools/PackageBuilder.h"

#include "engine/core/NameKey.h"
#include "engine/core/PackageReader.h"
#include "host/Files.h"

#include <algorithm>
#include <limits>

namespace tools
{

std::vector<u8> BuildPackageImage(const std::vector<PackageSource>& sources)
{
    using namespace engine;
    u64 nTotal = PACKAGE_HEADER_SIZE + static_cast<u64>(sources.size()) * PACKAGE_RECORD_SIZE;
    for (const PackageSource& source : sources)
        nTotal += source.data.size();
    if (nTotal > std::numeric_limits<u32>::max())
        return {};
    std::vector<u8> image(PACKAGE_HEADER_SIZE + sources.size() * PACKAGE_RECORD_SIZE, 0);
    const u32 nCount = static_cast<u32>(sources.size());
    WriteLittleEndian32(std::span(image).subspan(PACKAGE_ENTRY_COUNT_OFFSET).first<4>(), nCount);
    WriteLittleEndian32(std::span(image).subspan(PACKAGE_RECORD_COUNT_OFFSET).first<4>(), nCount);
    for (std::size_t i = 0; i < sources.size(); ++i)
    {
        const ResourceName name = MakeResourceName(sources[i].fileName);
        PackageRecord record;
        record.nRs = name.key.rs;
        record.nJs = name.key.js;
        record.nBkdr = name.key.bkdr;
        record.nOffset = static_cast<u32>(image.size());
        record.nSize = static_cast<u32>(sources[i].data.size());
        record.nTypeCode = name.nTypeCode;
        EncodePackageRecord(record, std::span(image)
                                        .subspan(PACKAGE_HEADER_SIZE + i * PACKAGE_RECORD_SIZE)
                                        .first<PACKAGE_RECORD_SIZE>());
        image.insert(image.end(), sources[i].data.begin(), sources[i].data.end());
    }
    return image;
}

bool CollectPackageSources(std::string_view folder, std::vector<PackageSource>& out)
{
    out.clear();
    if (!host::IsFolder(folder))
        return false;
    const std::string prefix = std::string(folder) + "/";
    for (const std::string& name : host::ListFolder(folder))
    {
        if (host::IsFolder(prefix + name))
            continue;
        PackageSource source{name, {}};
        if (!host::ReadWholeFile(prefix + name, source.data))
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
    error.clear();
    std::vector<PackageSource> sources;
    if (!CollectPackageSources(folder, sources))
    {
        error = "cannot read the folder " + std::string(folder);
        return false;
    }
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

bool ListPackage(std::string_view path, std::vector<engine::PackageRecord>& out)
{
    out.clear();
    const engine::PackageReader reader(path);
    if (!reader.IsOpen())
        return false;
    for (u32 i = 0; i < reader.GetEntryCount(); ++i)
        out.push_back(reader.GetRecord(i));
    return true;
}

} // namespace tools
