#pragma once

#include "engine/core/PackageReader.h"
#include "engine/core/PackageRecord.h"
#include "host/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace tools
{

// One file to pack: its name (base name and extension give the key and type code) and bytes.
struct PackageSource
{
    std::string fileName;
    std::vector<u8> data;
};

// A package image: the header with both counts set to the number of sources, one record per
// source in the given order, then the data of each source in the same order. Empty when the
// data would not fit the 32-bit offsets.
[[nodiscard]] std::vector<u8> BuildPackageImage(const std::vector<PackageSource>& sources);

// The regular files of a folder, in name order; its subfolders are passed over. Anything else
// in it (a FIFO, a socket, a device) is refused before it is opened, with the reason in error.
[[nodiscard]] bool CollectPackageSources(std::string_view folder, std::vector<PackageSource>& out,
                                         std::string& error);

// Packs the files of a folder into a package file.
[[nodiscard]] bool BuildPackageFile(std::string_view folder, std::string_view output, std::string& error);

// The records of the entries of a package file, as the engine's reader sees them; when the
// reader refuses the package, error says why.
[[nodiscard]] bool ListPackage(std::string_view path, std::vector<engine::PackageRecord>& out,
                               std::string& error);

// Why a package was refused, in words.
[[nodiscard]] std::string DescribePackageRefusal(engine::PackageRefusal refusal, u32 nEntry);

} // namespace tools
