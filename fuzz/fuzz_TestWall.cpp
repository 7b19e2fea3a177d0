/*
 * Writes the input into a test.ini as the value of "Total", has a table load its test wall from
 * it, and aborts unless the result is still a permutation of the tiles 0 to 107.
 */
#include "fuzz/FuzzScratch.h"
#include "host/Files.h"
#include "host/Paths.h"
#include "rules/mahjong/MahjongTable.h"
#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/TileFunctions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace
{

class WallTable : public CMahjongTable
{
public:
    WallTable()
        : CMahjongTable(-1, -1, 1, 4, RULE_NO_CHI, 0, 3, 108, 4, 32, 0, 49, 10, 49, 0, 20, 0x7FFFFFFF, 2, 400,
                        0, 100, 10, 100, 0x100317, 0, ::GetTileShape, ::GetTileValue, ::IsFlowerFace,
                        ::IsHonourFace, ::IsJokerFace, ::DefaultJokerSubstituteFace)
    {
    }
};

} // namespace

// The fixed deal of a hand-edited test.ini: whatever "Total" holds, the wall handed back
// must still be every tile once.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    // The comma expression yields true, so a static can hold it and the folder is set once, before
    // the first write.
    static const bool s_bFolderSet = (host::SetProgramFolder(GetFuzzScratchFolder()), true);
    (void)s_bFolderSet;
    // The bytes go in raw, so a line break among them ends the value and starts further ini lines.
    std::string ini = "[Card]\r\nMade=1\r\nTotal=";
    ini.append(reinterpret_cast<const char*>(pData), nSize);
    ini += "\r\n";
    if (!host::WriteWholeFile("test.ini", std::span(reinterpret_cast<const u8*>(ini.data()), ini.size())))
        return 0;
    WallTable table;
    std::vector<i32> permutation(108);
    std::iota(permutation.begin(), permutation.end(), 0);
    table.LoadTestWall(permutation);
    std::vector<bool> seen(108, false);
    for (i32 tile : permutation)
    {
        // The range tests come first to keep the index into seen valid.
        if (tile < 0 || tile >= 108 || seen[static_cast<std::size_t>(tile)])
            std::abort();
        seen[static_cast<std::size_t>(tile)] = true;
    }
    return 0;
}
