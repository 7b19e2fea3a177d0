// Drives the hu check with arbitrary hands, joker tiles and rule words: every face it reads
// must lie inside the counts and every record it writes inside the HuResult.
#include "rules/tiles/HandDecomposition.h"
#include "rules/tiles/HuCheck.h"
#include "rules/tiles/HuResultHelpers.h"
#include "rules/tiles/HuWaitChecks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{

// A hand of the largest rule (16 tiles) plus the winning tile.
constexpr i32 MAX_HAND_TILES = 17;
constexpr std::size_t HEADER_SIZE = 13;

u32 ReadWord(const std::uint8_t* data)
{
    u32 word = 0;
    std::memcpy(&word, data, sizeof(word));
    return word;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < HEADER_SIZE)
    {
        return 0;
    }
    const u32 ruleFlags = ReadWord(data);
    const u32 patternFlags = ReadWord(data + 4);
    const u32 context = data[8];
    const TileId tile = static_cast<TileId>(data[9]) - 1;
    const TileId joker1 = static_cast<TileId>(data[10]) - 1;
    const TileId joker2 = static_cast<TileId>(data[11]) - 1;
    const u32 shapeAllow = data[12] & 3u;

    TileCounts counts{};
    i32 nTiles = 0;
    for (std::size_t i = HEADER_SIZE; i < size && nTiles < MAX_HAND_TILES; ++i)
    {
        // Each byte adds one tile of a face 1..63, four copies at most.
        const std::size_t face = 1 + data[i] % (TILE_FACE_SLOTS - 1);
        if (counts[face] < 4)
        {
            ++counts[face];
            ++nTiles;
        }
    }

    using Checker = i32 (*)(const TileCounts&, TileId, TileId, TileId, u32, u32, HuResult&, u32);
    constexpr Checker CHECKERS[] = {
        CheckHuShape,          CheckHuWithJokerPairWait, CheckHuWithPairWait,     CheckHuWithPungWait,
        CheckHuWithClosedWait, CheckHuWithEdgeWait,      CheckHuWithTwoSidedWait, CheckHuSevenPairs,
        CheckHuAllSeparate,    CheckHuSevenHonours};
    HuResult result;
    for (const Checker check : CHECKERS)
    {
        check(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context);
        if (result.nMeldCount < 0 || result.nMeldCount > HU_MAX_MELDS)
        {
            __builtin_trap();
        }
        (void)ValidateJokerMelds(result, joker1, joker2, ruleFlags);
        (void)CountJokerFilledSlots(result, joker1, joker2, ruleFlags);
    }
    (void)CheckHu(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context, shapeAllow);
    (void)DecomposeHand(counts, data[12] >> 4, data[12] & 0xF, joker1, joker2, 0, ruleFlags, patternFlags,
                        result, context);
    return 0;
}
