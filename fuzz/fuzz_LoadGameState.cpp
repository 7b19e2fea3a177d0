#include "rules/table/TableRecords.h"
#include "rules/variant/VariantTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

// A variant table with four players that has played a game, as the table stands when the
// last hand's game-end record comes back to prepare the next one.
class FuzzStateTable : public CVariantTable
{
public:
    FuzzStateTable()
    {
        for (int nSeat = 0; nSeat < SEATS; ++nSeat)
        {
            auto pPlayer = std::make_unique<CTablePlayer>();
            pPlayer->m_nUserId = 1000 + nSeat;
            pPlayer->m_nChair = nSeat;
            pPlayer->m_nScore = 500;
            pPlayer->m_nSilver = 100000;
            (void)SitDown(pPlayer);
        }
        m_startParams.nMaxScore = 1000000;
        m_startParams.nGameLimit = 100;
        m_startParams.nRoundLimit = 100;
        (void)Start();
    }

    int Start()
    {
        int nFailed = 0;
        return StartGame(nFailed, m_startParams);
    }

    // The hand dealt from a loaded state has a banker and a seat to act that are seats of the
    // table.
    void CheckSeats()
    {
        if (!IsSeat(GetBanker()) || !IsSeat(GetCurrentSeat()))
            std::abort();
    }

    // A few turns of default throws and front draws: every step leans on the banker and the
    // deal that the loaded state chose.
    void PlayTurns()
    {
        for (int nTurn = 0; nTurn < 8 && IsPlaying() != 0; ++nTurn)
        {
            const i32 nSeat = GetCurrentSeat();
            std::array<i32, REQ_THROW_WORDS> request{};
            request[REQ_WORD_SEAT] = nSeat;
            if (FillDefaultThrow(request) == 0)
                return;
            std::array<TileId, 64> tiles{};
            tiles.fill(-1);
            tiles[0] = request[REQ_WORD_THROW_TILES];
            if (ThrowTiles(nSeat, tiles) == 0)
                return;
            OpenClaimWindow();
            AdvanceTurn();
            if (DrawTileFromFront(GetCurrentSeat()) < 0)
                return;
            GiveTurnToCurrent();
        }
    }

private:
    StartGameParams m_startParams;
};

} // namespace

// Any bytes as the last hand's game-end record: the table refuses it or deals the next hand
// from it, and that hand plays and reports within its records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    // Exactly the bytes that came, so that a read past them is caught.
    auto pRecord = std::make_unique<u8[]>(nSize);
    if (nSize != 0)
        std::memcpy(pRecord.get(), pData, nSize);
    FuzzStateTable table;
    if (table.LoadGameState(reinterpret_cast<const GameEndRecordBase*>(pRecord.get()),
                            static_cast<int>(nSize)) == 0)
        return 0;
    if (table.Start() == START_GAME_OK)
    {
        table.CheckSeats();
        table.PlayTurns();
    }
    auto pState = std::make_unique<u8[]>(static_cast<std::size_t>(table.GetGameStateSize()));
    (void)table.FillGameState(pState.get(), table.GetGameStateSize(), 1, 0);
    auto pEnd = std::make_unique<u8[]>(static_cast<std::size_t>(table.GetGameEndSize()));
    (void)table.FillGameEnd(reinterpret_cast<GameEndRecordBase*>(pEnd.get()), table.GetGameEndSize(), 0, 0);
    return 0;
}
