/*
 * Drives one dealt table with a byte string cut into fixed-size steps. The first input byte sets
 * up the table, and each step's own first byte picks the operation it performs. Claims pass their
 * Validate call and, where there is one, a MustWait check before the matching Apply. When the
 * steps run out, the round is closed as a draw and the state, start and end records are written
 * out.
 */
#include "fuzz/RequestSteps.h"
#include "rules/variant/VariantTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace
{

// A dealt variant table whose every request comes from the fuzzer, as a server or a replay
// would hand them over: validated first and applied only when it passes. Whatever arrives,
// the points moved between seats must always sum to zero.
class FuzzVariantTable : public CVariantTable
{
public:
    explicit FuzzVariantTable(i32 nKongShift)
    {
        // The tiles go in as 0 to 107 in order, so the wall passed to BuildWall is the same on
        // every run.
        std::vector<i32> permutation(108);
        std::iota(permutation.begin(), permutation.end(), 0);
        BuildWall(permutation);
        m_nWallStart = 17;
        m_nDealStartSeat = 0;
        m_nKongPayShift = nKongShift;
        DealHands();
        FinishDeal();
        MarkPlaying();
        SetCurrentSeat(0);
    }

    void CheckBalance() const
    {
        i32 nSum = 0;
        for (i32 nSeat = 0; nSeat < SEATS; ++nSeat)
            nSum += GetRoundScore(nSeat);
        // The abort is a crash to the fuzzer, which then keeps the input that led to it.
        if (nSum != 0)
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize < 1)
        return 0;
    // The remainder 0 to 3 less one gives a shift from -1 to 2; a first byte of 6 gives 6 % 4 - 1
    // = 1.
    FuzzVariantTable table(pData[0] % 4 - 1);
    ++pData;
    --nSize;
    // A tail shorter than one step is dropped, so ReadRequestStep has a full step behind its
    // pointer.
    for (; nSize >= REQUEST_STEP_SIZE; pData += REQUEST_STEP_SIZE, nSize -= REQUEST_STEP_SIZE)
    {
        const std::array<i32, REQUEST_STEP_WORDS> request = ReadRequestStep(pData);
        const std::span<const i32> words(request);
        // Remainders 0 to 10 have their own case and 11 falls to the default; a byte of 23 gives
        // 11.
        switch (pData[0] % 12)
        {
        case 0:
        {
            std::array<TileId, 4> tiles{request[4], -1, -1, -1};
            // The remainder keeps the sign of the word, so the seat can be anything from -7 to 7;
            // -9 gives -1.
            if (table.ThrowTiles(request[3] % 8, tiles) != 0)
            {
                table.OpenClaimWindow();
                table.AdvanceTurn();
            }
            break;
        }
        case 1:
            // The wait is asked about only once the request has validated, and a claim that must
            // wait is dropped, not kept for a later step.
            if (table.ValidatePeng(words) && !table.MustWaitForHu(words))
                table.ApplyPeng(words);
            break;
        case 2:
            if (table.ValidateMingGang(words) && !table.MustWaitForRobOnClaim(words))
                table.ApplyMingGang(words);
            break;
        case 3:
            if (table.ValidateAnGang(words))
                table.ApplyAnGang(words);
            break;
        case 4:
            if (table.ValidateBuGang(words) && !table.MustWaitForRob(words))
                table.ApplyBuGang(words);
            break;
        case 5:
            if (table.ValidateHu(words) && table.ResolveHu(words) > 0)
            {
                // PayWin takes words 3 and 4 in that order, while ApplyWinners takes them the
                // other way round.
                table.PayWin(request[3], request[4]);
                table.ApplyWinners(request[4], request[3], request[5]);
                table.RemoveClaimedTile(words, 1);
                (void)table.SetHuEndKind();
            }
            break;
        case 6:
            if (table.DrawTileFromFront(table.GetCurrentSeat()) >= 0)
                table.GiveTurnToCurrent();
            break;
        case 7:
            (void)table.DrawTileFromTail(request[3]);
            break;
        case 8:
            (void)table.PassClaim(request[3], 0);
            (void)table.MustWaitForOtherWinners(words);
            break;
        case 9:
        {
            std::array<i32, 12> out{};
            (void)table.ListRobKongWinners(words, out);
            if (table.ValidateKongRequest(words))
                table.RecordPendingKong(words);
            break;
        }
        case 10:
            (void)table.LogHands();
            break;
        default:
            (void)table.ClearPassedBetween(request[3], request[4]);
            break;
        }
        // Checking after each step stops at the one that broke the sum, before a later step could
        // cancel the error out.
        table.CheckBalance();
    }

    table.SetEndKindDraw(0);
    table.CheckBalance();
    // Each buffer is exactly as long as the table reports, so under AddressSanitizer a longer
    // write is caught at once.
    std::vector<u8> state(static_cast<std::size_t>(table.GetGameStateSize()));
    table.FillGameState(state.data(), static_cast<int>(state.size()), 1, 0);
    std::vector<u8> start(static_cast<std::size_t>(table.GetGameStartSize()));
    table.FillGameStart(start.data(), static_cast<int>(start.size()), 2, 0);
    std::vector<u8> end(static_cast<std::size_t>(table.GetGameEndSize()));
    table.FillGameEnd(reinterpret_cast<GameEndRecordBase*>(end.data()), static_cast<int>(end.size()), 0, 0);
    return 0;
}
