/*
 * Plays one whole game on a table with a fixed wall, dice and banker, twice over, and demands
 * byte-identical start, state and end records. The test writes test.ini into a scratch folder; the
 * table subclass reads its shuffle, dice and banker back from there through overridden hooks. A
 * play loop then drives the table's turn calls in order: throw, open the claim window, advance the
 * turn, and either apply a pung or draw for the next seat. Bytes that come from the clock are
 * zeroed before the records are compared.
 */
#include "host/Files.h"
#include "host/Paths.h"
#include "tests/rules/mahjong/MahjongTableFixture.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// A table that deals the fixed wall of test.ini and takes its dice and banker from there,
// as a debugging build of a variant does.
class CSeededTable : public CTestMahjongTable
{
public:
    void ShuffleWall() override
    {
        // The identity order is just the starting value: LoadTestWall overwrites it with the Total
        // list, so the first wall tile becomes 7 instead of 0.
        std::vector<i32> permutation = IdentityPermutation();
        LoadTestWall(permutation);
        BuildWall(permutation);
    }
    void ThrowDice() override
    {
        for (int i = 0; i < 2; ++i)
        {
            i32 nDie = 1;
            TestIniValue(i == 0 ? "Die1" : "Die2", nDie);
            m_aDice[i] = nDie;
        }
    }
    int GetFirstBanker() override
    {
        i32 nBanker = 0;
        return TestIniValue("Banker", nBanker);
    }
};

struct GameRecords
{
    std::vector<u8> start;
    std::vector<u8> state;
    std::vector<u8> end;
    i32 nWallStart = 0;
    TileId firstWallTile = -1;
    int nTurns = 0;
    int nPungs = 0;
};

// Every seat throws its first held tile; a pung is taken whenever one is offered.
GameRecords PlaySeededGame()
{
    CSeededTable table;
    table.SeatPlayers();
    // A generated id differs from start to start, so a constant one is set before StartGame.
    table.SetGameId("5eed");
    StartGameParams params;
    params.nMaxScore = 1000000;
    params.nGameLimit = 100;
    params.nRoundLimit = 100;
    int nFailed = 0;
    EXPECT_EQ(table.StartGame(nFailed, params), START_GAME_OK);

    GameRecords records;
    records.nWallStart = table.GetWallStart();
    records.firstWallTile = table.GetWallTile(0);
    // resize zeroes the buffer, so bytes that FillGameStart leaves alone still compare equal
    // between the two runs.
    records.start.resize(196);
    table.FillGameStart(records.start.data(), 196, 0, 0);

    // The bound of 200 turns stops a runaway loop; the normal way out is a draw that returns a
    // negative tile once the wall is spent.
    for (int nTurn = 0; nTurn < 200; ++nTurn)
    {
        const i32 nSeat = table.GetCurrentSeat();
        std::array<i32, REQ_THROW_WORDS> request{};
        request[REQ_WORD_SEAT] = nSeat;
        EXPECT_EQ(table.FillDefaultThrow(request), 1);
        const TileId discard = request[REQ_WORD_THROW_TILES];
        EXPECT_EQ(table.ThrowTiles(nSeat, std::span<const TileId>(request).subspan(REQ_WORD_THROW_TILES, 64)),
                  1);
        table.OpenClaimWindow();
        table.AdvanceTurn();
        ++records.nTurns;

        bool bClaimed = false;
        for (i32 nOther = 0; nOther < 4 && !bClaimed; ++nOther)
        {
            if ((table.GetClaimWord(nOther) & MJ_PENG) == 0)
                continue;
            std::array<TileId, 64> held{};
            const int nHeld = table.GetHeldTiles(nOther, held);
            std::vector<TileId> same;
            for (int i = 0; i < nHeld; ++i)
                if (table.IsSameFace(held[static_cast<std::size_t>(i)], discard) != 0)
                    same.push_back(held[static_cast<std::size_t>(i)]);
            // at() throws if fewer than two held tiles match the discard, so an offer without a
            // pair behind it cannot pass unnoticed.
            const auto peng = Request({nOther, nSeat, discard, same.at(0), same.at(1)});
            if (table.ValidatePeng(peng))
            {
                table.ApplyPeng(peng);
                bClaimed = true;
                ++records.nPungs;
            }
        }
        // After a pung nobody draws: the next pass goes straight to a throw by whichever seat is
        // then current.
        if (bClaimed)
            continue;
        if (table.DrawTileFromFront(table.GetCurrentSeat()) < 0)
            break;
        table.GiveTurnToCurrent();
    }

    records.state.resize(9436);
    table.FillGameState(records.state.data(), 9436, 1, 0);
    // Turn times and the time since the turn began are the clock's, not the game's.
    std::fill(records.state.begin() + 184, records.state.begin() + 216, u8{0});
    std::fill(records.state.begin() + 324, records.state.begin() + 328, u8{0});
    table.SetEndKindValue(END_KIND_DRAW);
    records.end.resize(688);
    table.FillGameEnd(reinterpret_cast<GameEndRecordBase*>(records.end.data()), 688, 0, 0);
    return records;
}

TEST(MahjongTableReplayTest, ASeededGameReplaysToTheSameRecords)
{
    ScratchFolder folder;
    const std::string savedFolder = host::GetProgramFolder();
    host::SetProgramFolder(folder.GetPath());

    // A fixed shuffle: a stride through the 108 tiles.
    std::string total;
    // 41 shares no factor with 108, so each id from 0 to 107 appears once: 7, 48, 89, 22 and so
    // on.
    for (int i = 0; i < 108; ++i)
        total += std::to_string((i * 41 + 7) % 108) + "|";
    const std::string ini = "[Card]\r\nMade=1\r\nTotal=" + total + "\r\nDie1=5\r\nDie2=2\r\nBanker=1\r\n";
    ASSERT_TRUE(
        host::WriteWholeFile("test.ini", std::span(reinterpret_cast<const u8*>(ini.data()), ini.size())));

    const GameRecords first = PlaySeededGame();
    const GameRecords second = PlaySeededGame();
    host::SetProgramFolder(savedFolder);

    // Banker 1 and dice 5 and 2 give (1 - 3 + 4) * 27 + 14 = 68.
    EXPECT_EQ(first.nWallStart, ((1 - 7 % 4 + 4) * 27 + 14) % 108);
    EXPECT_EQ(first.firstWallTile, 7); // the wall of test.ini, not a shuffle
    EXPECT_GT(first.nTurns, 20);
    EXPECT_EQ(first.nTurns, second.nTurns);
    EXPECT_EQ(first.nPungs, second.nPungs);
    EXPECT_EQ(first.start, second.start);
    EXPECT_EQ(first.state, second.state);
    EXPECT_EQ(first.end, second.end);
    // The wall ran out: front and tail took all 108 tiles.
    i32 nFrontDraws = 0;
    std::memcpy(&nFrontDraws, first.state.data() + 3528, 4);
    EXPECT_EQ(nFrontDraws, 108);
}

} // namespace
