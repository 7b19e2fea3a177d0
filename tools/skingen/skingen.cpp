// skingen: draws and synthesises every picture and sound of the game into its packages.
//   skingen <program folder>   writes skins/*.qvr, skins/skin.ini, skins/CommDlgBK.bmp and res/program.qvr
//   skingen --table            prints the table of resources (UTF-8, tab-separated)
#include "host/GbkText.h"
#include "tools/skingen/SkinGenerator.h"
#include "tools/skingen/SkinTable.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace
{

int PrintTable()
{
    std::printf("name\tpackage\tkind\twidth\theight\tframes\tsize from\tscreen\n");
    for (const skingen::SkinRow& row : skingen::GetSkinTable())
    {
        const std::string name = host::GbkToUtf8(row.name);
        const std::string package = host::GbkToUtf8(skingen::GetPackagePath(row.package));
        const std::string note = host::GbkToUtf8(row.note);
        std::printf("%s\t%s\t%s\t%d\t%d\t%u\t%s\t%s\n", name.c_str(), package.c_str(),
                    std::string(skingen::GetKindName(row.kind)).c_str(), row.nWidth, row.nHeight, row.nFrames,
                    row.sizeFrom == skingen::SizeFrom::Screen ? "screen" : "tool", note.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string argument = argc == 2 ? argv[1] : "";
    if (argument == "--table")
        return PrintTable();
    if (argument.empty() || argument.starts_with("-"))
    {
        std::fprintf(stderr, "usage: skingen <program folder>\n       skingen --table\n");
        return 2;
    }
    // A few threads: the build runs other jobs beside this one.
    constexpr unsigned MAX_THREADS = 4;
    const unsigned nThreads = std::min(MAX_THREADS, std::max(1u, std::thread::hardware_concurrency()));
    std::string error;
    if (!skingen::SkinGenerator::WriteAll(std::filesystem::absolute(argument).string(), nThreads, error))
    {
        std::fprintf(stderr, "skingen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
