// The variant's rule table: construction, the server-rule file, the game's set-up, the wall
// and its tail, the next banker.

#include "rules/variant/VariantTable.h"

#include "host/Clock.h"
#include "host/Paths.h"
#include "host/Profile.h"
#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/RuleFlags.h"
#include "rules/tiles/TileFunctions.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr const char* SERVER_RULE_FILE = "VohqSvr";
constexpr const char* SERVER_RULE_EXT = ".ini";
// Each section holds one line per table, with the table number as its key.
constexpr const char* SECTION_THROW_WAIT = "throwwaittime";
constexpr const char* SECTION_CLAIM_WAIT = "pgchwaittime";
constexpr const char* SECTION_TIANJIAO_WAIT = "tianjiaowaittime";
// A wait outside these seconds is a typo in the file, not a rule: the default stands.
constexpr int WAIT_SECONDS_MIN = 1;
constexpr int WAIT_SECONDS_MAX = 300;

// The default serves twice, as the reader's fallback and for a value out of range: 0 and 301 give
// nDefault, while 1 and 300 stand.
int ReadWaitSeconds(const std::string& file, const char* pszSection, const std::string& key, int nDefault)
{
    const int nValue = host::GetProfileInt(pszSection, key, nDefault, file);
    return nValue >= WAIT_SECONDS_MIN && nValue <= WAIT_SECONDS_MAX ? nValue : nDefault;
}

} // namespace

// A free function because the table model takes its tile callbacks as plain function pointers. The
// member GetTileShape comes through here too, so both ways agree for the same flags.
TileShape VariantGetTileShape(TileId id, u32 ruleFlags)
{
    return ::GetTileShape(id, ruleFlags);
}

i32 VariantGetTileValue(TileId id, u32 ruleFlags)
{
    return ::GetTileValue(id, ruleFlags);
}

std::string GetServerRulePath()
{
    return host::GetProgramFolder() + "\\" + SERVER_RULE_FILE + SERVER_RULE_EXT;
}

// Appends the numbers 0 to n + nExtra - 1 to out in random order, each once; what out already
// holds stays in front. A number drawn before is thrown away and drawn again, so 108 tiles take
// some 570 draws on average. It ends only if rand can reach every number, which RAND_MAX, at least
// 32767, allows for up to 32768 tiles.
i32 ShuffleTiles(std::vector<i32>& out, i32 n, i32 nSeed, i32 nExtra)
{
    // A negative total would turn into a huge size in the vector below.
    const i32 nTotal = std::max(n + nExtra, 0);
    std::vector<bool> taken(static_cast<std::size_t>(nTotal), false);
    // Widened to 64 bits before the multiplication, so that a large seed can't overflow.
    std::srand(static_cast<unsigned>(host::GetUnixTime() + static_cast<i64>(nSeed) * 1000));
    i32 nPlaced = 0;
    while (nPlaced < nTotal)
    {
        const i32 r = std::rand() % nTotal;
        if (taken[static_cast<std::size_t>(r)])
            continue;
        taken[static_cast<std::size_t>(r)] = true;
        out.push_back(r);
        ++nPlaced;
    }
    return 1;
}

CVariantTable::CVariantTable(i32 nTableNumber, i32 nTableWord2, i32 nLevelUnit, i32 nSeatCount, u32 nOptions,
                             i32 nFurther, i32 nLast, i32 nTileCount, i32 nCopiesPerFace, i32 nHandSlots,
                             i32 nSpare0, i32 nFaceCount, i32 nShapeMultiplier, i32 nFaceCount2, i32 nIgnored,
                             i32 nThrowWait, i32 nLimitA, i32 nLimitB, i32 nMinBid, i32 nMaxBid,
                             i32 nDefaultBid, i32 nClaimWait, i32 nLimitC, u32 nPatternWord,
                             u32 nPatternWord2, PfnTileShape pfnShape, PfnTileValue pfnValue,
                             PfnFaceTest pfnIsFlower, PfnFaceTest pfnIsHonour, PfnFaceTest pfnIsJoker,
                             PfnSubstituteFace pfnSubstitute)
    : CMahjongTable(nTableNumber, nTableWord2, nLevelUnit, nSeatCount, nOptions, nFurther, nLast, nTileCount,
                    nCopiesPerFace, nHandSlots, nSpare0, nFaceCount, nShapeMultiplier, nFaceCount2, nIgnored,
                    nThrowWait, nLimitA, nLimitB, nMinBid, nMaxBid, nDefaultBid, nClaimWait, nLimitC,
                    nPatternWord, nPatternWord2, pfnShape, pfnValue, pfnIsFlower, pfnIsHonour, pfnIsJoker,
                    pfnSubstitute),
      m_nHandsLogCapacity(HANDS_LOG_INITIAL), m_pHandsLog(std::make_unique<u8[]>(HANDS_LOG_INITIAL))
{
    // Named with its class because virtual calls don't reach further down during construction. The
    // table model's constructor can't clear the variant's own fields, so they get their empty
    // values here.
    CVariantTable::ResetTable(1);
    // ClearVariantFields leaves these two alone, so they are given their values here.
    m_nFanMinimum = 0;
    m_nFanCap = FAN_CAP_DEFAULT;
}

// The set-up of the process-wide tables: no table number yet (-1), four seats, and 108 tiles in
// four copies, which makes 27 faces.
CVariantTable::CVariantTable()
    : CVariantTable(-1, -1, 1, 4, MJ_OPTIONS_VARIANT, 0, 3, 108, 4, 32, 0, 49, 10, 49, 0, THROW_WAIT_DEFAULT,
                    0x7fffffff, 2, 400, 0, 100, CLAIM_WAIT_DEFAULT, 100, MJ_FAN_OPTIONS_VARIANT, 0,
                    VariantGetTileShape, VariantGetTileValue, IsFlowerFace, IsHonourFace, IsJokerFace,
                    DefaultJokerSubstituteFace)
{
}

CVariantTable::~CVariantTable()
{
    // Runs while the members and the table model's part still exist; the log's buffer is freed
    // after it.
    CVariantTable::ResetTable(1);
}

void CVariantTable::SetSeatCounts(i32 nSeat, const TileCounts& counts)
{
    if (IsSeat(nSeat))
        m_aCounts[nSeat] = counts;
}

void CVariantTable::SetSeatReadyCounts(i32 nSeat, const TileCounts& counts)
{
    if (IsSeat(nSeat))
        m_aReadyCounts[nSeat] = counts;
}

// A seat or face out of range reads as 0, the same as a face with nothing recorded.
i32 CVariantTable::GetPassedFace(i32 nSeat, TileFace face) const
{
    return IsSeat(nSeat) && face >= 0 && face < PASSED_FACES ? m_aPassedFaces[nSeat][face] : 0;
}

// A view of the table's own buffer, not a copy. It covers the bytes in use, not the whole
// capacity.
std::span<const u8> CVariantTable::GetHandsLog() const
{
    return {m_pHandsLog.get(), m_nHandsLogLength};
}

// SeatCount comes from the table's settings, while the arrays here have SEATS places; loops over
// seats use this clamped count so that they stay inside them.
i32 CVariantTable::Seats() const
{
    return std::clamp<i32>(SeatCount(), 0, SEATS);
}

// ---------------------------------------------------------------------------------------------
// Reset

void CVariantTable::ClearGameFields()
{
    std::fill(std::begin(m_aTianJiao), std::end(m_aTianJiao), 0);
    std::fill(std::begin(m_aSing), std::end(m_aSing), 0);
    std::fill(std::begin(m_aDance), std::end(m_aDance), 0);
    // The two-dimensional array is filled as one run of SEATS * SEATS words from its first
    // element.
    std::fill_n(&m_aDeclarationsAtWin[0][0], SEATS * SEATS, 0);
    std::fill(std::begin(m_aHuRestriction), std::end(m_aHuRestriction), -1);
    // Tile fields are emptied to -1, as a negative number is what stands for no tile here.
    std::fill(std::begin(m_aDefaultThrowTile), std::end(m_aDefaultThrowTile), -1);
    std::fill(std::begin(m_aProtectedTiles), std::end(m_aProtectedTiles), -1);
    for (TileCounts& counts : m_aReadyCounts)
        counts.fill(0);
    std::fill_n(&m_aPassedFaces[0][0], SEATS * PASSED_FACES, 0);
    m_nKongPayShift = -1;
    m_nAddedKongTile = -1;
}

// The full clearing: what ends with a game, and on top of it the wins, the scores and the kong
// records. A new field belongs in ClearGameFields if ResetGame must clear it too, otherwise here.
void CVariantTable::ClearVariantFields()
{
    ClearGameFields();
    std::fill(std::begin(m_aClaimAnswered), std::end(m_aClaimAnswered), 0);
    std::fill(std::begin(m_aClaimPriority), std::end(m_aClaimPriority), 0);
    // Only the length goes back to 0; the buffer and its capacity are kept for reuse.
    m_nHandsLogLength = 0;
    std::fill(std::begin(m_aWinState), std::end(m_aWinState), 0);
    m_nWinOrderCounter = 0;
    std::fill(std::begin(m_aWinOrder), std::end(m_aWinOrder), 0);
    std::fill(std::begin(m_aWinTile), std::end(m_aWinTile), -1);
    m_nAfterKong = 0;
    std::fill(std::begin(m_aRoundScore), std::end(m_aRoundScore), 0);
    std::fill(std::begin(m_aConcealedKongScore), std::end(m_aConcealedKongScore), 0);
    std::fill(std::begin(m_aExposedKongScore), std::end(m_aExposedKongScore), 0);
    std::fill(std::begin(m_aFedBy), std::end(m_aFedBy), 0);
    std::fill(std::begin(m_aPassedKongs), std::end(m_aPassedKongs), PassedKong{});
    std::fill_n(&m_aKongTally[0][0], SEATS * SEATS, 0);
}

void CVariantTable::ResetTable(int bFull)
{
    CMahjongTable::ResetTable(bFull);
    ClearVariantFields();
}

// Clears less than ResetTable: this override doesn't touch the win states, the win order, the
// round scores or the kong tally.
int CVariantTable::ResetGame()
{
    CMahjongTable::ResetGame();
    ClearGameFields();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Set-up of a game

int CVariantTable::PrepareRound()
{
    // The file is read again for each round, so an edited wait takes effect from the next one
    // without a restart.
    const std::string file = GetServerRulePath();
    const std::string key = std::to_string(static_cast<long>(GetTableNumber()));
    // The waits are set before the table model prepares the round, so that its preparation already
    // finds the new ones.
    m_nThrowWait = ReadWaitSeconds(file, SECTION_THROW_WAIT, key, THROW_WAIT_DEFAULT);
    m_nClaimWait = ReadWaitSeconds(file, SECTION_CLAIM_WAIT, key, CLAIM_WAIT_DEFAULT);
    m_nTianJiaoWait = ReadWaitSeconds(file, SECTION_TIANJIAO_WAIT, key, TIANJIAO_WAIT_DEFAULT);
    return CMahjongTable::PrepareRound();
}

void CVariantTable::ShuffleWall()
{
    std::vector<i32> order;
    // Clamped because a negative count would become a huge size when cast.
    order.reserve(static_cast<std::size_t>(std::max(m_nTileCount, 0)));
    const i32 nSeed = PlayerSeedWord(0, 0) + 10 * PlayerSeedWord(0, 1);
    ShuffleTiles(order, m_nTileCount, nSeed, 0);
    BuildWall(order);
}

// Finds the wall position where dealing starts. The first two dice choose a seat relative to the
// banker, and all four choose how far in. With 4 seats, 108 tiles, banker 0 and dice 3, 4, 2, 3: 7
// % 4 = 3 keeps seat 0, t is 12, and 3 * 27 + 24 = 105 is rounded up to 106.
i32 CVariantTable::CalcWallStartPosition()
{
    const i32 nSeats = SeatCount();
    const i32 nTiles = m_nTileCount;
    if (nSeats <= 0 || nTiles <= 0)
        return 0;
    const i32 nBanker = Banker();
    const i32 nDice = m_aDice[0] + m_aDice[1];
    // Remainder 0 moves to the seat after the banker and 2 to the seat before; any other stays
    // with the banker.
    const i32 r = nDice % nSeats;
    i32 nStartSeat = nBanker;
    if (r == 0)
        nStartSeat = (nBanker + 1) % nSeats;
    else if (r == 2)
        nStartSeat = (nBanker + nSeats - 1) % nSeats;
    const i32 q = nTiles / nSeats;
    const i32 t = nDice + m_aDice[2] + m_aDice[3];
    i32 nPos = 2 * t;
    if (nStartSeat == 0)
        nPos = 3 * q + 2 * t;
    else if (nStartSeat == 2)
        nPos = q + 2 * t;
    // The start must be even, since TailPosition steps through the wall in pairs counted from it.
    // An odd q, such as 27, is what makes the sum odd.
    if (nPos % 2 != 0)
        ++nPos;
    return nPos % nTiles;
}

// Gives 1 when every face looked at occurs exactly m_nCopiesPerFace times. Faces are built as
// shape times multiplier plus value, so with a multiplier of 10, shape 2 and value 5 count as face
// 25.
i32 CVariantTable::CheckWall()
{
    TileCounts faces{};
    for (const WallSlot& slot : m_wall)
    {
        const TileFace face = slot.nShape * m_nShapeMultiplier + slot.nValue;
        // A face outside the counts is passed over, as it would index past the array.
        if (IsCountsFace(face))
            ++faces[static_cast<std::size_t>(face)];
    }
    for (TileFace face = 1; face <= FACE_HONOUR_FIRST; ++face)
    {
        // Multiples of ten would be a value of 0, which no suit has.
        if (face % 10 == 0)
            continue;
        if (faces[static_cast<std::size_t>(face)] != m_nCopiesPerFace)
            return 0;
    }
    return 1;
}

int CVariantTable::FinishDeal()
{
    // The table model finishes first, so that the hands are complete when they are searched for
    // flowers.
    CMahjongTable::FinishDeal();
    for (i32 nSeat = 0; nSeat < Seats(); ++nSeat)
    {
        // Each replacement takes one tile from the wall, so the wall bounds the loop.
        for (i32 nGuard = 0; nGuard < m_nTileCount; ++nGuard)
        {
            // Searched anew each time, because the tile drawn as a replacement may be a flower
            // itself.
            const TileId flower = FindFlowerHeldBy(nSeat);
            if (flower < 0)
                break;
            ReplaceFlower(nSeat, flower);
        }
    }
    return 1;
}

TileShape CVariantTable::GetTileShape(TileId tile)
{
    return VariantGetTileShape(tile, Options());
}

i32 CVariantTable::GetTileValue(TileId tile)
{
    return VariantGetTileValue(tile, Options());
}

// ---------------------------------------------------------------------------------------------
// Flowers and the tail of the wall

i32 CVariantTable::ApplyFlower(std::span<const i32> request)
{
    // A request too short to hold the source word is refused before anything is read from it.
    if (request.size() <= static_cast<std::size_t>(REQ_WORD_SOURCE))
        return 0;
    const i32 nSeat = request[REQ_WORD_SEAT];
    const TileId flower = request[REQ_WORD_SOURCE];
    if (!IsSeat(nSeat) || flower < 0)
        return 0;
    // Unlike the table model's, the variant's flower does not lengthen the replacement chain.
    return PutFlowerAside(nSeat, flower, request);
}

// Gives the wall index of the next tail tile, or -1 when there is none. nDraws goes in as the
// tiles drawn so far and may come back one higher; the table itself isn't changed, so the caller
// decides whether to keep the new count.
i32 CVariantTable::TailPosition(i32& nDraws) const
{
    const i32 nTiles = m_nTileCount;
    if (nTiles <= 0)
        return -1;
    const i32 d = nDraws;
    // Goes backwards from the start pair by pair, the lower place of each pair first. With a start
    // of 0 and 108 tiles, draws 0 to 3 give -2, -1, -4 and -3, which wrap to 106, 107, 104 and
    // 105.
    i32 nPos = m_nWallStart - 2 + (d % 2) - 2 * (d / 2);
    while (nPos < 0)
        nPos += nTiles;
    if (nPos == m_nJokerIndicatorPos)
    {
        nPos = (nPos + 1) % nTiles;
        // The indicator's place counts as a draw. With the indicator at 106, draw 0 takes 107 and
        // the count becomes 1; the drawing itself makes it 2, so the next tile comes from 104.
        ++nDraws;
    }
    // Steps forward once at most; if that place is taken as well, the last check gives -1.
    if (nPos < static_cast<i32>(m_wall.size()) &&
        m_wall[static_cast<std::size_t>(nPos)].nState != TILE_IN_WALL)
        nPos = (nPos + 1) % nTiles;
    if (nPos >= static_cast<i32>(m_wall.size()))
        return -1;
    const WallSlot& slot = m_wall[static_cast<std::size_t>(nPos)];
    return slot.nTile < 0 || slot.nState != TILE_IN_WALL ? -1 : nPos;
}

TileId CVariantTable::DrawTileFromTail(i32 nSeat)
{
    if (IsWallExhausted(nSeat) || !IsSeat(nSeat))
        return -1;
    // A copy, stored back only once a tile is found, so that a failed draw leaves the table as it
    // was.
    i32 nDraws = m_nTailDraws;
    const i32 nIndex = TailPosition(nDraws);
    if (nIndex < 0)
        return -1;
    m_nTailDraws = nDraws;
    WallSlot& slot = m_wall[static_cast<std::size_t>(nIndex)];
    slot.nState = TILE_HELD;
    slot.nOwner = nSeat;
    AddWallSlotToCounts(nSeat, nIndex);
    ++m_nTailDraws;
    ++m_aDrawCount[nSeat];
    return slot.nTile;
}

TileId CVariantTable::PeekTailTile(i32 nSeat)
{
    if (IsWallExhausted(nSeat))
        return -1;
    // The same walk as DrawTileFromTail with a count that is thrown away, so it shows the tile the
    // next draw will take without moving the tail.
    i32 nDraws = m_nTailDraws;
    const i32 nIndex = TailPosition(nDraws);
    return nIndex < 0 ? -1 : m_wall[static_cast<std::size_t>(nIndex)].nTile;
}

// ---------------------------------------------------------------------------------------------
// The next banker

i32 CVariantTable::GetNextBanker(const GameEndRecordBase* pRecord, int nSize)
{
    i32 nNext = Banker();
    // Only a record at least as long as the fixed part may be read as the variant's; with a
    // shorter one or none, just the table's own win states count.
    const bool bWhole = pRecord != nullptr && nSize >= VARIANT_END_FIXED_SIZE;
    const auto* pEnd = bWhole ? reinterpret_cast<const VariantEndRecord*>(pRecord) : nullptr;
    // A seat that is merely ready has a state other than 0 too, but hasn't won.
    const bool bSomeoneWon = std::any_of(std::begin(m_aWinState), std::end(m_aWinState),
                                         [](i32 n) { return n != 0 && n != WIN_STATE_READY; });
    if (bSomeoneWon)
    {
        // Seat 0 stands if no readable entry is marked as the first winner.
        nNext = 0;
        const auto* pEntries = reinterpret_cast<const u8*>(pRecord) + VARIANT_END_FIXED_SIZE;
        for (i32 nSeat = 0; pEnd != nullptr && nSeat < Seats(); ++nSeat)
        {
            // The whole entry must fit: the first one needs a size of at least 2276 + 172 = 2448.
            if (VARIANT_END_FIXED_SIZE + (nSeat + 1) * VARIANT_END_ENTRY_SIZE > nSize)
                break;
            SeatResultEntry entry{};
            // Copied out rather than read in place, so the bytes need no particular alignment.
            std::memcpy(&entry, pEntries + nSeat * VARIANT_END_ENTRY_SIZE, sizeof entry);
            if (entry.nWinOrder == 1)
            {
                nNext = entry.nSeat;
                break;
            }
        }
    }
    else if (pEnd != nullptr)
    {
        const i32 nReady = static_cast<i32>(
            std::count(std::begin(pEnd->aWinState), std::begin(pEnd->aWinState) + Seats(), WIN_STATE_READY));
        if (nReady == 3)
        {
            for (i32 nSeat = 0; nSeat < Seats(); ++nSeat)
            {
                // The table and the record must agree that the seat was neither a winner nor
                // ready.
                if (m_aWinState[nSeat] == 0 && pEnd->aWinState[nSeat] != WIN_STATE_READY)
                    nNext = nSeat;
            }
        }
    }
    m_nStoredNextBanker = nNext;
    return nNext;
}

i32 CVariantTable::PickDealStartSeat()
{
    // A negative stored value means that no next banker has been settled, so the present one
    // starts the deal.
    return m_nStoredNextBanker >= 0 ? m_nStoredNextBanker : Banker();
}
