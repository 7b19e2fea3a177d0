/*
 * Opens the protected state of a variant table, so that a test can set up a position without
 * playing up to it. A test first builds the identity wall, where a tile's id is also its wall
 * slot, and then hands out tiles by face with GiveHand and AddPung. Both draw from TakeTile, whose
 * m_taken marks keep one tile from going to two places. The remaining setters and getters mostly
 * reach single words of the table directly, and seats are used as array indices without a check.
 */
#pragma once

#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/TileFunctions.h"
#include "rules/variant/VariantTable.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <numeric>
#include <vector>

// A variant table opened up for tests: hands, melds, declarations and the words a driver
// sets can be placed directly on a wall in id order.
class CTestVariantTable : public CVariantTable
{
public:
    // A tile of a face: suit face / 10, value face % 10, the given copy.
    static constexpr TileId Tile(TileFace face, i32 nCopy)
    {
        // Each suit takes 36 ids, nine for each copy. Face 12, copy 2 gives 1 * 36 + 2 * 9 + 2 - 1
        // = 55, and face 29, copy 3 gives the last id, 107. The value digit must be 1 to 9, or the
        // id falls into a neighbouring copy.
        return (face / 10) * 36 + nCopy * 9 + face % 10 - 1;
    }

    explicit CTestVariantTable(i32 nTableNumber = -1)
        : CVariantTable(nTableNumber, -1, 1, 4, MJ_OPTIONS_VARIANT, 0, 3, 108, 4, 32, 0, 49, 10, 49, 0, 20,
                        0x7fffffff, 2, 400, 0, 100, 10, 100, MJ_FAN_OPTIONS_VARIANT, 0, VariantGetTileShape,
                        VariantGetTileValue, IsFlowerFace, IsHonourFace, IsJokerFace,
                        DefaultJokerSubstituteFace)
    {
    }

    void BuildIdentityWall()
    {
        // Slot i holds tile i. GiveHand and AddPung rely on this when they index the wall with a
        // tile id, so the wall is built before either is called.
        std::vector<i32> order(108);
        std::iota(order.begin(), order.end(), 0);
        BuildWall(order);
    }

    // The next unused copy of a face, taken out of the wall for the seat.
    TileId TakeTile(TileFace face)
    {
        // Copies go out in the order 0 to 3, so the ids a test gets are predictable. The four
        // copies are shared by all seats, hands and pungs together. After the fourth the result is
        // -1, which is no wall index, so callers must not ask for a fifth.
        for (i32 nCopy = 0; nCopy < 4; ++nCopy)
        {
            const TileId tile = Tile(face, nCopy);
            if (!m_taken[static_cast<std::size_t>(tile)])
            {
                m_taken[static_cast<std::size_t>(tile)] = true;
                return tile;
            }
        }
        return -1;
    }

    // Adds to what the seat already holds and returns the ids in the order of the faces, so a test
    // can name a certain tile later, for instance as a throw.
    std::vector<TileId> GiveHand(i32 nSeat, const std::vector<TileFace>& faces)
    {
        std::vector<TileId> tiles;
        for (TileFace face : faces)
        {
            const TileId tile = TakeTile(face);
            WallSlot& slot = m_wall[static_cast<std::size_t>(tile)];
            slot.nState = TILE_HELD;
            slot.nOwner = nSeat;
            // Keeps the seat's counts in step with the wall; setting the slot's owner and state
            // alone would leave them behind.
            AddWallSlotToCounts(nSeat, tile);
            tiles.push_back(tile);
        }
        return tiles;
    }

    // The first two tiles are marked as coming from the hand and the third as the claimed one.
    // Unlike GiveHand it makes no call to add the tiles to the seat's counts, so the hand passed
    // to GiveHand should list only the faces outside the pung.
    void AddPung(i32 nSeat, TileFace face, i32 nFrom)
    {
        MeldRecord pung;
        for (int k = 0; k < 3; ++k)
        {
            pung.aTiles[k] = TakeTile(face);
            m_wall[static_cast<std::size_t>(pung.aTiles[k])].nOwner = nSeat;
            m_wall[static_cast<std::size_t>(pung.aTiles[k])].nState =
                k < 2 ? TILE_PUNG_HAND : TILE_PUNG_CLAIMED;
        }
        pung.nFrom = nFrom;
        m_aPungs[nSeat].push_back(pung);
    }

    // Sets all three words at once, so a value left from an earlier step is overwritten too; the
    // single setters below change one and leave the others.
    void SetDeclarations(i32 nSeat, i32 nTianJiao, i32 nSing, i32 nDance)
    {
        m_aTianJiao[nSeat] = nTianJiao;
        m_aSing[nSeat] = nSing;
        m_aDance[nSeat] = nDance;
    }
    void SetHuRestriction(i32 nSeat, i32 nValue) { m_aHuRestriction[nSeat] = nValue; }
    void SetTianJiaoOf(i32 nSeat, i32 nValue) { m_aTianJiao[nSeat] = nValue; }
    void SetSingOf(i32 nSeat, i32 nValue) { m_aSing[nSeat] = nValue; }
    void SetDanceOf(i32 nSeat, i32 nValue) { m_aDance[nSeat] = nValue; }
    void SetDefaultThrowTile(i32 nSeat, TileId tile) { m_aDefaultThrowTile[nSeat] = tile; }
    void SetProtectedTiles(const std::array<TileId, VARIANT_PROTECTED_TILES>& tiles)
    {
        std::copy(tiles.begin(), tiles.end(), m_aProtectedTiles);
    }
    [[nodiscard]] i32 GetTianJiaoOf(i32 nSeat) const { return m_aTianJiao[nSeat]; }
    [[nodiscard]] i32 GetSingOf(i32 nSeat) const { return m_aSing[nSeat]; }
    [[nodiscard]] i32 GetDanceOf(i32 nSeat) const { return m_aDance[nSeat]; }
    [[nodiscard]] i32 GetHuRestrictionOf(i32 nSeat) const { return m_aHuRestriction[nSeat]; }
    [[nodiscard]] TileId GetDefaultThrowTile(i32 nSeat) const { return m_aDefaultThrowTile[nSeat]; }
    [[nodiscard]] const TileCounts& GetReadyCountsOf(i32 nSeat) const { return m_aReadyCounts[nSeat]; }
    [[nodiscard]] std::array<TileId, VARIANT_PROTECTED_TILES> GetProtectedTiles() const
    {
        std::array<TileId, VARIANT_PROTECTED_TILES> tiles{};
        std::copy(std::begin(m_aProtectedTiles), std::end(m_aProtectedTiles), tiles.begin());
        return tiles;
    }
    void SetKongPayShift(i32 nShift) { m_nKongPayShift = nShift; }
    void SetAddedKongTile(TileId tile) { m_nAddedKongTile = tile; }
    void SetWinStateOf(i32 nSeat, i32 nState) { m_aWinState[nSeat] = nState; }
    void SetWinFanOf(i32 nSeat, i32 nFan) { m_aWinFan[nSeat] = nFan; }
    void SetRoundScores(std::array<i32, 4> scores) { std::copy(scores.begin(), scores.end(), m_aRoundScore); }
    void SetBanker(i32 nSeat) { m_nBanker = nSeat; }
    void SetDice(i32 d1, i32 d2)
    {
        m_aDice[0] = d1;
        m_aDice[1] = d2;
    }
    // Goes through the table's own SetStatus, while GetStatusWord reads the member itself.
    void SetStatusWord(u32 nStatus) { SetStatus(nStatus); }
    void SetWallStart(i32 nStart) { m_nWallStart = nStart; }
    void SetDealStartSeat(i32 nSeat) { m_nDealStartSeat = nSeat; }
    void SetFrontDraws(i32 nDraws) { m_nFrontDraws = nDraws; }
    void SetFrontPos(i32 nPos) { m_nFrontPos = nPos; }
    void SetClaimWordOf(i32 nSeat, i32 nWord) { m_aClaimWord[nSeat] = nWord; }
    void SetDiscardTick(u32 nTick) { m_nDiscardTick = nTick; }
    // The whole claim wait has passed since the last discard, on the process clock.
    [[nodiscard]] bool HasClaimWaitRunOut() const
    {
        // A tick of 0 stands for no discard, and then the wait never runs out. The comparison is
        // strict: with a claim wait of 10, 10000 ticks are not enough and 10001 are. The product
        // is taken in 64 bits so that a long wait can't overflow.
        return m_nDiscardTick != 0 && static_cast<i64>(TicksSince(m_nDiscardTick)) > i64{m_nClaimWait} * 1000;
    }
    void SetClaimPriorityOf(i32 nSeat, i32 nPriority) { m_aClaimPriority[nSeat] = nPriority; }
    void SetWinTileOf(i32 nSeat, TileId tile) { m_aWinTile[nSeat] = tile; }
    void SetSeatFlagsOf(i32 nSeat, i32 nFlags) { m_nSeatFlags[nSeat] = nFlags; }
    [[nodiscard]] i32 GetSeatFlagsOf(i32 nSeat) const { return m_nSeatFlags[nSeat]; }
    void SeatPlayers()
    {
        // Fills chairs 0 to 3 with users 1000 to 1003, all with equal score and silver, so that
        // later differences come from the play.
        for (int nSeat = 0; nSeat < 4; ++nSeat)
        {
            auto pPlayer = std::make_unique<CTablePlayer>();
            pPlayer->m_nUserId = 1000 + nSeat;
            pPlayer->m_nChair = nSeat;
            pPlayer->m_nScore = 500;
            pPlayer->m_nSilver = 100000;
            (void)SitDown(pPlayer);
        }
    }
    [[nodiscard]] i32 GetWinFanOf(i32 nSeat) const { return m_aWinFan[nSeat]; }
    [[nodiscard]] i32 GetClaimWordOf(i32 nSeat) const { return m_aClaimWord[nSeat]; }
    [[nodiscard]] i32 GetDeclarationAtWin(i32 nWinner, i32 nSeat) const
    {
        return m_aDeclarationsAtWin[nWinner][nSeat];
    }
    [[nodiscard]] i32 GetLastKongPayment(i32 nSeat) const { return m_aLastKongPayment[nSeat]; }
    [[nodiscard]] i32 GetLoser() const { return m_nLoserSeat; }
    [[nodiscard]] i32 GetWallStartPos() const { return m_nWallStart; }
    [[nodiscard]] const HuResult& GetWinResult(i32 nSeat) const { return m_aWinResult[nSeat]; }
    [[nodiscard]] u32 GetStatusWord() const { return m_nStatus; }
    [[nodiscard]] bool HasPassedKong(i32 nSeat, TileId tile) const
    {
        // Seat and tile must match in the same entry; the same tile passed by another seat does
        // not count.
        for (const PassedKong& kong : m_aPassedKongs)
        {
            if (kong.nSeat == nSeat && kong.tile == tile)
                return true;
        }
        return false;
    }

private:
    // Indexed by tile id. Nothing here clears it, so building the wall again does not make taken
    // tiles available; a fresh table does.
    std::array<bool, 108> m_taken{};
};

// A hand's counts from faces.
inline TileCounts CountsOf(const std::vector<TileFace>& faces)
{
    // Indexed by the face itself, not by tile id: faces 11, 11, 15 give 2 at index 11 and 1 at
    // index 15.
    TileCounts counts{};
    for (TileFace face : faces)
        ++counts[static_cast<std::size_t>(face)];
    return counts;
}
