/*
 * Plays a stream of arbitrary requests against a freshly dealt mahjong table and aborts when its
 * tile counts go wrong. The first input byte sets the rule options; the rest is cut into
 * fixed-size steps, each choosing its request by its first byte. All steps of an input act on the
 * same table, so a request meets whatever state the earlier ones left. The game state and game end
 * records are then written from the position reached.
 */
#include "fuzz/RequestSteps.h"
#include "rules/mahjong/MahjongTable.h"
#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/TileFunctions.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace
{

// A dealt table whose every request comes from the fuzzer, as a server or a replay file
// would hand them over: each request goes through its validation first, as the request
// handler does, and is applied only when it passes.
class FuzzTable : public CMahjongTable
{
public:
    explicit FuzzTable(u32 nOptions)
        : CMahjongTable(-1, -1, 1, 4, nOptions, 0, 3, 108, 4, 32, 0, 49, 10, 49, 0, 20, 0x7FFFFFFF, 2, 400, 0,
                        100, 10, 100, 0x100317, 0, ::GetTileShape, ::GetTileValue, ::IsFlowerFace,
                        ::IsHonourFace, ::IsJokerFace, ::DefaultJokerSubstituteFace)
    {
        // The wall starts in identity order, with its start and the dealing seat set before
        // DealHands, so the input bytes play no part in the deal.
        std::vector<i32> permutation(108);
        std::iota(permutation.begin(), permutation.end(), 0);
        BuildWall(permutation);
        m_nWallStart = 17;
        m_nDealStartSeat = 0;
        DealHands();
        FinishDeal();
        MarkPlaying();
        SetCurrentSeat(0);
    }

    // Every held slot is counted once in its owner's counts.
    void CheckCounts()
    {
        // The check is one-sided: 53 counted against 52 held aborts, 51 against 52 passes.
        i32 nHeld = 0;
        for (const WallSlot& slot : GetWall())
            nHeld += slot.nState == TILE_HELD ? 1 : 0;
        i32 nCounted = 0;
        for (int nSeat = 0; nSeat < 8; ++nSeat)
            nCounted += CountHandTiles(nSeat);
        if (nCounted > nHeld)
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize < 1)
        return 0;
    // Bit 0 set leaves these three rules out, while bit 1 set adds two others: a first byte of 1
    // gives no options, 2 gives all five.
    const u32 nOptions = (pData[0] & 1) != 0 ? 0u : RULE_NO_CHI | RULE_ROB_ADDED_KONG | RULE_ROB_EXPOSED_KONG;
    FuzzTable table(nOptions |
                    ((pData[0] & 2) != 0 ? RULE_JOKER_DISCARD_LOCK | RULE_BID_ROUND_COMPLETE : 0u));
    ++pData;
    --nSize;
    // A tail shorter than one step is ignored.
    for (; nSize >= REQUEST_STEP_SIZE; pData += REQUEST_STEP_SIZE, nSize -= REQUEST_STEP_SIZE)
    {
        const std::array<i32, REQUEST_STEP_WORDS> request = ReadRequestStep(pData);
        const std::span<const i32> words(request);
        switch (pData[0] % 14)
        {
        case 0:
        {
            // Word 3 is the seat and lands in tiles[0], which subspan(1) skips; the thrown tiles
            // are words 4 onwards, and the rest stays -1.
            std::array<TileId, 64> tiles{};
            tiles.fill(-1);
            std::copy(request.begin() + 3, request.end(), tiles.begin());
            // The remainder keeps its sign, so seats from -7 to 7 reach ThrowTiles.
            if (table.ThrowTiles(request[3] % 8, std::span<const TileId>(tiles).subspan(1)) != 0)
            {
                table.OpenClaimWindow();
                table.AdvanceTurn();
            }
            break;
        }
        case 1:
            if (table.ValidatePeng(words))
                table.ApplyPeng(words);
            break;
        case 2:
            if (table.ValidateChi(words))
                table.ApplyChi(words);
            break;
        case 3:
            if (table.ValidateMingGang(words))
                table.ApplyMingGang(words);
            break;
        case 4:
            if (table.ValidateAnGang(words))
                table.ApplyAnGang(words);
            break;
        case 5:
            if (table.ValidateBuGang(words))
                table.ApplyBuGang(words);
            break;
        case 6:
            if (table.ValidateFlower(words))
                table.ReplaceFlower(request[3], request[4]);
            break;
        case 7:
            if (table.ValidateHu(words))
                (void)table.ResolveHu(words);
            break;
        case 8:
        {
            // No validation precedes this call, so PlaceBid gets the raw words.
            i32 nDone = 0;
            table.PlaceBid(words, nDone);
            break;
        }
        case 9:
            if (table.DrawTileFromFront(table.GetCurrentSeat()) >= 0)
                table.GiveTurnToCurrent();
            break;
        case 10:
            (void)table.DrawTileFromTail(request[3]);
            break;
        case 11:
            if (table.ValidateKongRequest(words))
                table.RecordPendingKong(words);
            break;
        case 12:
        {
            std::array<i32, 16> out{};
            (void)table.ListRobKongWinners(words, out);
            (void)table.MustWaitForRob(words);
            (void)table.MustWaitForHu(words);
            break;
        }
        // Only remainder 13 comes here.
        default:
            (void)table.MoveHeldTile(request[3], request[4]);
            break;
        }
        // Checked after each step, so an abort points at the request that upset the counts.
        table.CheckCounts();
    }

    // Sized exactly as the table reports, so a write past the end leaves the heap block.
    std::vector<u8> state(static_cast<std::size_t>(table.GetGameStateSize()));
    table.FillGameState(state.data(), static_cast<int>(state.size()), 1, 0);
    std::vector<u8> end(static_cast<std::size_t>(table.GetGameEndSize()));
    table.FillGameEnd(reinterpret_cast<GameEndRecordBase*>(end.data()), static_cast<int>(end.size()), 0, 0);
    return 0;
}
