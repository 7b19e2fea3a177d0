// Package images and files of any content: the readers must refuse or read them within bounds.
#include "engine/core/MemoryPackageReader.h"
#include "engine/core/PackageReader.h"
#include "engine/core/ResourceModule.h"
#include "fuzz/FuzzScratch.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

void Walk(const engine::PackageReader& reader)
{
    std::vector<u8> data;
    for (u32 i = 0; i <= reader.GetEntryCount() && i < 4096; ++i)
        static_cast<void>(reader.LoadEntry(i, data));
}

// The file each input is written to.
const std::string& FilePath()
{
    static const std::string path = GetFuzzScratchFolder() + "/package.qvr";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::span<const u8> image(pData, nSize);
    engine::MemoryPackageReader memoryReader(image);
    Walk(memoryReader);
    while (memoryReader.NextEntry(0))
        static_cast<void>(memoryReader.GetCurrentEntry());

    if (std::FILE* pFile = std::fopen(FilePath().c_str(), "wb"))
    {
        std::fwrite(pData, 1, nSize, pFile);
        std::fclose(pFile);
        const engine::PackageReader fileReader(FilePath());
        Walk(fileReader);

        // Refused packages are logged by the module; only accepted ones go on to it, so that the
        // run does not fill a log.
        if (!memoryReader.IsOpen())
            return 0;
        engine::ResourceModule module;
        static_cast<void>(module.LoadPackage(FilePath()));
        static_cast<void>(module.LoadPackageFromMemory(image));
        for (u32 i = 0; i < memoryReader.GetEntryCount() && i < 4096; ++i)
            static_cast<void>(module.GetResource(memoryReader.GetRecord(i).GetKey()));
    }
    return 0;
}
