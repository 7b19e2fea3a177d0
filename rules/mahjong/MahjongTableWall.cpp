// The wall, the dice and the deal of the mahjong table, and the fixed deal of test.ini.

#include "host/Profile.h"
#include "platform/comm/CommUtils.h"
#include "rules/mahjong/MahjongTable.h"
#include "rules/table/TableRandom.h"
#include "rules/table/TableUtils.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{

constexpr const char* TEST_SECTION = "Card";
// Upper limits for the list that LoadTestWall reads: longer text is cut, and the field array has a
// fixed size.
constexpr std::size_t TEST_TOTAL_CHARS = 4095;
constexpr int TEST_TOTAL_FIELDS = 514;

// Sizes without the extra tile: the seat that starts the deal gets one more, 14 or 17.
constexpr int HAND_SIZE_SHORT = 13;
constexpr int HAND_SIZE_LONG = 16;

} // namespace

// Without the second throw its dice are set to 0, so the start record does not carry those of an
// earlier round.
void CMahjongTable::ThrowDice()
{
    RollDice(m_aDice[0], m_aDice[1], 0);
    if (HasOption(RULE_SECOND_DICE))
    {
        RollDice(m_aDice[2], m_aDice[3], 1);
    }
    else
    {
        m_aDice[2] = 0;
        m_aDice[3] = 0;
    }
}

// The order is fixed by what each step reads. The banker sets the wall start, the wall start sets
// the deal and the indicator's position, and the joker is read from the shuffled wall at that
// position. The dice must have been thrown before, as both position formulas use them.
i32 CMahjongTable::PrepareRound()
{
    ShuffleWall();
    SetBankerSeat(GetFirstBanker());
    m_nWallStart = CalcWallStartPosition();
    m_nDealStartSeat = GetBanker();
    DealHands();
    m_nJokerIndicatorPos = CalcJokerIndicatorPosition();
    m_nJoker1 = GetJokerTile();
    m_nSecondStartSeat = GetSecondStartSeat();
    return m_nSecondStartSeat;
}

i32 CMahjongTable::GetFirstBanker()
{
    // Only the first game of a table draws the banker; later games keep the one the last
    // game's end chose.
    if (Round() == 1)
        return RandomBelow(SeatCount());
    return Banker();
}

// The dice choose a section of the wall, counted back from the banker, and then a point two tiles
// per pip into it. With 4 seats, 136 tiles, banker 1 and a throw of 7: (1 - 3 + 4) * 34 + 14 = 82.
// With banker 0 and a throw of 4 the sum is 4 * 34 + 8 = 144, which wraps to 8.
i32 CMahjongTable::CalcWallStartPosition()
{
    const i32 nSeats = SeatCount();
    if (nSeats <= 0 || m_nTileCount <= 0)
        return 0;
    const i32 nDice = m_aDice[0] + m_aDice[1];
    const i32 nPos = (Banker() - nDice % nSeats + nSeats) * (m_nTileCount / nSeats) + 2 * nDice;
    return ((nPos % m_nTileCount) + m_nTileCount) % m_nTileCount;
}

// Takes the two tiles per pip off again and so lands on the first tile of the section: from start
// 82 with a throw of 7, 82 - 14 + 136 = 204 wraps to 68. The added tile count keeps the sum from
// going negative near the wall's beginning. Without jokers the result is -1, which no front
// position matches.
i32 CMahjongTable::CalcJokerIndicatorPosition()
{
    if (!HasOption(RULE_JOKERS) || m_nTileCount <= 0)
        return -1;
    const i32 nDice = m_aDice[0] + m_aDice[1];
    const i32 nPos = m_nWallStart - 2 * nDice + m_nTileCount;
    return ((nPos % m_nTileCount) + m_nTileCount) % m_nTileCount;
}

// Needs the indicator's position, so it is called after that is set. The joker is the indicator
// itself or, with the option, the tile after it; -1 means there is none.
TileId CMahjongTable::GetJokerTile()
{
    if (!HasOption(RULE_JOKERS) || m_nJokerIndicatorPos < 0)
        return -1;
    const TileId indicator = GetWallTile(m_nJokerIndicatorPos);
    if (indicator < 0)
        return -1;
    return HasOption(RULE_NEXT_TILE_JOKER) ? GetNextTileId(indicator) : indicator;
}

i32 CMahjongTable::GetBanker()
{
    return Banker();
}

i32 CMahjongTable::GetSecondStartSeat()
{
    return Banker();
}

// Used when a finished game is loaded; PrepareRound sets the deal's start to the banker instead.
i32 CMahjongTable::PickDealStartSeat()
{
    return RandomBelow(SeatCount());
}

i32 CMahjongTable::PickSecondStartSeat()
{
    return Banker();
}

bool CMahjongTable::IsStatusFlag200Clear()
{
    return !HasStatus(TS_FLAG_200);
}

// Does not consider nSeat itself: if no other seat has tiles, the result is -1. The step limit
// guards against a turn order that does not come back to nSeat.
i32 CMahjongTable::GetNextSeatWithTiles(i32 nSeat)
{
    i32 nNext = GetNextTurnSeat(nSeat);
    for (i32 nSteps = 0; nNext != nSeat && nSteps < COUNT_SEATS; ++nSteps)
    {
        if (CountHandTiles(nNext) != 0)
            return nNext;
        nNext = GetNextTurnSeat(nNext);
    }
    return -1;
}

void CMahjongTable::ShuffleWall()
{
    // A negative tile count is taken as 0, since converted to an unsigned size it would ask for a
    // huge vector.
    std::vector<i32> permutation(static_cast<std::size_t>(std::max(m_nTileCount, 0)));
    const i32 nSeed = PlayerSeedWord(0, 0) + 10 * PlayerSeedWord(0, 1);
    RandomPermutation(permutation.data(), static_cast<int>(permutation.size()), nSeed);
    BuildWall(permutation);
}

// Slots are appended, so m_wall must be empty before the call or the wall would hold two sets. A
// tile's place in the permutation becomes its place in the wall.
void CMahjongTable::BuildWall(std::span<const i32> permutation)
{
    for (i32 tile : permutation)
    {
        WallSlot slot;
        slot.nTile = tile;
        slot.nShape = GetTileShape(tile);
        slot.nValue = GetTileValue(tile);
        slot.nState = TILE_IN_WALL;
        slot.nOwner = -1;
        slot.nReserved1 = -1;
        slot.nReserved2 = 0;
        m_wall.push_back(slot);
    }
}

std::string CMahjongTable::GetTestIniPath() const
{
    return "test.ini";
}

// Works in two ways, by the Made value. At 0 it saves the current shuffle to the file and leaves
// it in use; otherwise it replaces the shuffle with the saved list. So a deal can be saved once
// and then repeated by setting Made.
void CMahjongTable::LoadTestWall(std::span<i32> permutation)
{
    const std::string testIni = GetTestIniPath();
    const std::size_t nTiles =
        std::min(permutation.size(), static_cast<std::size_t>(std::max(m_nTileCount, 0)));
    if (host::GetProfileInt(TEST_SECTION, "Made", 0, testIni) == 0)
    {
        std::string total;
        for (std::size_t i = 0; i < nTiles; ++i)
            total += std::to_string(permutation[i]) + "|";
        (void)host::WriteProfileString(TEST_SECTION, "Total", total, testIni);
        return;
    }

    std::string total = host::GetProfileString(TEST_SECTION, "Total", "", testIni);
    if (total.size() > TEST_TOTAL_CHARS)
        total.resize(TEST_TOTAL_CHARS);
    // SplitPipeFields takes a writable, zero-terminated text, hence the copy.
    std::vector<char> text(total.begin(), total.end());
    text.push_back('\0');
    char* apFields[TEST_TOTAL_FIELDS] = {};
    char* pRest = nullptr;
    const int nFields = SplitPipeFields(text.data(), apFields, TEST_TOTAL_FIELDS, &pRest);

    // The fixed deal replaces the shuffle only when it still is a deal: every tile id in
    // range and none twice. A hand-edited file with a typo must not build a broken wall.
    std::vector<i32> candidate(permutation.begin(),
                               permutation.begin() + static_cast<std::ptrdiff_t>(nTiles));
    // Every field ends with the separator, so the text ends with an empty field: it is the
    // end of the list, not a tile.
    for (std::size_t i = 0;
         i < nTiles && static_cast<int>(i) < nFields && apFields[i] != nullptr && *apFields[i] != '\0'; ++i)
        candidate[i] = std::atoi(apFields[i]);
    // A short list keeps the shuffle's tiles in the remaining places, and the check covers the
    // mix. With the shuffle 2, 0, 3, 1 the text "0|2|" gives 0, 2, 3, 1 and passes, while "3|2|"
    // gives 3, 2, 3, 1 and is refused for the second 3. A field that is no number reads as 0.
    std::vector<bool> seen(nTiles, false);
    for (i32 tile : candidate)
    {
        if (tile < 0 || tile >= m_nTileCount || static_cast<std::size_t>(tile) >= nTiles ||
            seen[static_cast<std::size_t>(tile)])
            return;
        seen[static_cast<std::size_t>(tile)] = true;
    }
    // Reached only after the full check, so a refused list leaves the shuffle as it was.
    std::copy(candidate.begin(), candidate.end(), permutation.begin());
}

// With Made set, the file's value replaces nValue, and a missing key makes it 0. Otherwise nValue
// is written out and stays.
i32 CMahjongTable::TestIniValue(std::string_view key, i32& nValue)
{
    const std::string testIni = GetTestIniPath();
    if (host::GetProfileInt(TEST_SECTION, "Made", 0, testIni) != 0)
    {
        nValue = host::GetProfileInt(TEST_SECTION, key, 0, testIni);
        return nValue;
    }
    (void)host::WriteProfileInt(TEST_SECTION, key, nValue, testIni);
    return nValue;
}

i32 CMahjongTable::GetHandSize()
{
    return HasOption(RULE_SIXTEEN_TILES) ? HAND_SIZE_LONG : HAND_SIZE_SHORT;
}

// The position moves on even if no tile could be taken, so the tiles of the seats that follow do
// not shift.
void CMahjongTable::TakeTileForSeat(i32 nSeat, i32& nPos)
{
    const i32 nIndex = WallIndex(nPos);
    ++nPos;
    if (nIndex < 0 || !IsCountSeat(nSeat))
        return;
    WallSlot& slot = m_wall[static_cast<std::size_t>(nIndex)];
    slot.nState = TILE_HELD;
    slot.nOwner = nSeat;
    AddWallSlotToCounts(nSeat, nIndex);
}

// Deals blocks of four, then the rest. For 13 tiles, three rounds give 12 each, then the start
// seat takes two and the others one. For 16, four rounds complete the hands and the start seat
// takes one more. Four seats thus use 53 or 65 tiles.
void CMahjongTable::DealHands()
{
    const i32 nHandSize = GetHandSize();
    const i32 nSeats = SeatCount();
    i32 nRounds = 0;
    if (nHandSize == HAND_SIZE_SHORT)
        nRounds = 3;
    else if (nHandSize == HAND_SIZE_LONG)
        nRounds = 4;
    else
        return;

    // A local position: the table's front position is not set until FinishDeal.
    i32 nPos = m_nWallStart;
    for (i32 nRound = 0; nRound < nRounds; ++nRound)
    {
        i32 nSeat = m_nDealStartSeat;
        for (i32 k = 0; k < nSeats; ++k)
        {
            for (int nTile = 0; nTile < 4; ++nTile)
                TakeTileForSeat(nSeat, nPos);
            nSeat = GetNextTurnSeat(nSeat);
        }
    }
    if (nHandSize == HAND_SIZE_SHORT)
    {
        TakeTileForSeat(m_nDealStartSeat, nPos);
        TakeTileForSeat(m_nDealStartSeat, nPos);
        i32 nSeat = GetNextTurnSeat(m_nDealStartSeat);
        for (i32 k = 0; k < nSeats - 1; ++k)
        {
            TakeTileForSeat(nSeat, nPos);
            nSeat = GetNextTurnSeat(nSeat);
        }
    }
    else
    {
        TakeTileForSeat(m_nDealStartSeat, nPos);
    }
}

i32 CMahjongTable::FinishDeal()
{
    // Must agree with what DealHands took: a full hand for each seat plus the start seat's extra
    // tile. Four seats with 13 tiles make 53; from wall start 82 in 136 tiles the front is then at
    // 135. With 16 tiles it is 65, and 147 wraps to 11.
    m_nFrontDraws = SeatCount() * GetHandSize() + 1;
    m_nFrontPos = m_nTileCount > 0 ? (m_nFrontDraws + m_nWallStart) % m_nTileCount : 0;
    return 1;
}

// Counts all slots, held and discarded ones included, so it can also run after the deal. Returns 0
// at the first face with a wrong number of copies.
i32 CMahjongTable::CheckWall()
{
    TileCounts faces{};
    for (const WallSlot& slot : m_wall)
    {
        const TileFace face = slot.nShape * m_nShapeMultiplier + slot.nValue;
        if (IsCountsFace(face))
            ++faces[static_cast<std::size_t>(face)];
    }
    const i32 nFaces = std::min<i32>(m_nFaceCount, TILE_FACE_SLOTS);
    for (i32 face = 0; face < nFaces; ++face)
    {
        // Multiples of the multiplier are faces with value 0, which are not checked: with a
        // multiplier of 10, faces 0, 10 and 20 are skipped.
        if (m_nShapeMultiplier != 0 && face % m_nShapeMultiplier == 0)
            continue;
        if (faces[static_cast<std::size_t>(face)] != m_nCopiesPerFace)
            return 0;
    }
    return 1;
}

// Draws from both ends share one wall, so their sum counts. The front draws include the dealt
// tiles once FinishDeal has run.
bool CMahjongTable::IsWallExhausted(i32 /*nSeat*/)
{
    return m_nFrontDraws + m_nTailDraws >= m_nTileCount;
}

// Returns a wall index, whereas DrawTileFromTail returns a tile id. Open claims and the
// replacement chain are cleared first, even if no tile can then be drawn.
i32 CMahjongTable::DrawTileFromFront(i32 nSeat)
{
    m_nReplacementChain = 0;
    ClearPendingClaims();
    ClearClaimIntents();
    if (IsWallExhausted(nSeat) || !IsListSeat(nSeat))
        return -1;
    // The joker indicator stays in place: the front steps over it rather than hand it out.
    if (m_nFrontPos == m_nJokerIndicatorPos)
        m_nFrontPos = (m_nFrontPos + 1) % m_nTileCount;
    i32 nIndex = WallIndex(m_nFrontPos);
    if (nIndex < 0)
        return -1;
    // Steps over a single taken slot; if the next one is taken too, the check below ends the draw
    // with -1.
    if (m_wall[static_cast<std::size_t>(nIndex)].nState != TILE_IN_WALL)
    {
        m_nFrontPos = (m_nFrontPos + 1) % m_nTileCount;
        // The step past a taken slot may land on the indicator: it is stepped over as well.
        if (m_nFrontPos == m_nJokerIndicatorPos)
            m_nFrontPos = (m_nFrontPos + 1) % m_nTileCount;
        nIndex = WallIndex(m_nFrontPos);
        if (nIndex < 0)
            return -1;
    }
    WallSlot& slot = m_wall[static_cast<std::size_t>(nIndex)];
    if (slot.nTile < 0 || slot.nState != TILE_IN_WALL || nIndex == m_nJokerIndicatorPos)
        return -1;
    // State, owner, seat counts and draw counts change together, after the last refusal, so a
    // failed draw marks no tile as held.
    slot.nState = TILE_HELD;
    slot.nOwner = nSeat;
    AddWallSlotToCounts(nSeat, nIndex);
    ++m_nFrontDraws;
    ++m_aDrawCount[nSeat];
    m_nFrontPos = (m_nFrontPos + 1) % m_nTileCount;
    return nIndex;
}

TileId CMahjongTable::DrawTileFromTail(i32 nSeat)
{
    if (IsWallExhausted(nSeat) || !IsListSeat(nSeat) || m_wall.empty())
        return -1;
    i32 nSkipped = 0;
    i32 nIndex = WallIndex(
        GetTailWallPosition(m_nWallStart, m_nJokerIndicatorPos, m_nTileCount, m_nTailDraws, nSkipped));
    if (nIndex < 0)
        return -1;
    // Here too just one taken slot is passed over, towards higher wall indexes.
    if (m_wall[static_cast<std::size_t>(nIndex)].nState != TILE_IN_WALL)
    {
        nIndex = WallIndex(nIndex + 1);
        // As at the front, the joker indicator stays in the wall.
        if (nIndex >= 0 && nIndex == m_nJokerIndicatorPos)
            nIndex = WallIndex(nIndex + 1);
    }
    // A slot that someone already holds is never taken over.
    if (nIndex < 0 || m_wall[static_cast<std::size_t>(nIndex)].nState != TILE_IN_WALL)
        return -1;
    WallSlot& slot = m_wall[static_cast<std::size_t>(nIndex)];
    AddWallSlotToCounts(nSeat, nIndex);
    slot.nState = TILE_HELD;
    slot.nOwner = nSeat;
    ++m_aDrawCount[nSeat];
    return slot.nTile;
}

// The tile goes out of play without entering a hand, yet counts as a front draw, so the wall is
// exhausted one tile sooner. Returns the new front position, or the unchanged one if there is no
// slot.
i32 CMahjongTable::BurnFrontTile()
{
    const i32 nIndex = WallIndex(m_nFrontPos);
    if (nIndex < 0)
        return m_nFrontPos;
    m_wall[static_cast<std::size_t>(nIndex)].nState = TILE_DISCARDED;
    ++m_nFrontDraws;
    m_nFrontPos = (m_nFrontPos + 1) % m_nTileCount;
    return m_nFrontPos;
}
