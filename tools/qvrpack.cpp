// qvrpack: builds a resource package from the files of a folder, or lists a package.
//   qvrpack build <folder> <package.qvr>
//   qvrpack list <package.qvr>
#include "tools/PackageBuilder.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// The host layer reads relative paths under the program folder; the tool takes them from
// the working folder, as a command line does.
std::string Absolute(const char* pPath)
{
    return std::filesystem::absolute(pPath).string();
}

int Build(const char* pFolder, const char* pOutput)
{
    std::string error;
    if (!tools::BuildPackageFile(Absolute(pFolder), Absolute(pOutput), error))
    {
        std::fprintf(stderr, "qvrpack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int List(const char* pPackage)
{
    std::vector<engine::PackageRecord> records;
    std::string error;
    if (!tools::ListPackage(Absolute(pPackage), records, error))
    {
        std::fprintf(stderr, "qvrpack: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu entries\n", records.size());
    std::printf("index        rs         js       bkdr     offset       size       type\n");
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const engine::PackageRecord& record = records[i];
        std::printf("%5zu %10u %10u %10u %10u %10u %10u\n", i, record.nRs, record.nJs, record.nBkdr,
                    record.nOffset, record.nSize, record.nTypeCode);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "build" && argc == 4)
        return Build(argv[2], argv[3]);
    if (command == "list" && argc == 3)
        return List(argv[2]);
    std::fprintf(stderr, "usage: qvrpack build <folder> <package.qvr>\n       qvrpack list <package.qvr>\n");
    return 2;
}
