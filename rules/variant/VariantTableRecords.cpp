// The variant's records of a game's start, of the whole table and of a game's end.

#include "rules/variant/FanTable.h"
#include "rules/variant/VariantTable.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{

// Packs the table's live state into fixed-layout byte records in a buffer the caller supplies. The
// start and state records are built alike: the buffer is zeroed, FillGameStartData fills the head,
// the bytes are read into a local record, the variant's fields are set there and the whole is
// copied back. The end record instead starts from what the buffer already holds, and the base
// class gets its turn only after the variant's part is in. Start and state records carry the
// asking seat's tiles only when bLookOn is 0, while the end record carries every playing seat's
// hand.
constexpr i32 BANKER_CAN_WIN = 8;
// Values for aClaimMark. Each goes with a display word cleared to 0, so the mark is what tells
// that seat apart from one with no claim.
constexpr i32 CLAIM_MARK_ROB_EXPOSED = 1;
constexpr i32 CLAIM_MARK_PENG = 2;

std::span<u8> Bytes(void* pRecord, int nSize)
{
    // A negative size has to stop here, because the cast below would turn it into a huge length.
    // The empty span then fails the size checks of the callers.
    if (pRecord == nullptr || nSize <= 0)
        return {};
    return {static_cast<u8*>(pRecord), static_cast<std::size_t>(nSize)};
}

// Writes the whole record or nothing. The bytes are copied raw, so T must be trivially copyable.
template <typename T>
bool PutRecord(std::span<u8> out, const T& record)
{
    if (out.size() < sizeof(T))
        return false;
    std::memcpy(out.data(), &record, sizeof(T));
    return true;
}

} // namespace

int CVariantTable::GetGameStartSize() const
{
    return sizeof(VariantStartRecord);
}

int CVariantTable::GetGameStateSize() const
{
    return sizeof(VariantStateRecord);
}

int CVariantTable::GetGameEndSize() const
{
    // The fixed part is followed by one result entry per seat. FillGameEnd writes as many entries
    // as the buffer has room for, so a buffer of this size decides how many are sent.
    return VARIANT_END_FIXED_SIZE + VARIANT_END_ENTRY_SIZE * SeatCount();
}

i32 CVariantTable::GetEndRecordWord()
{
    return 0;
}

// Lets the base class fill the head first, then reads it back and replaces only the variant's
// words. Returns 0 without touching a buffer shorter than a GameHead.
i32 CVariantTable::FillGameStartData(void* pRecord, int nSize)
{
    const std::span<u8> out = Bytes(pRecord, nSize);
    if (out.size() < sizeof(GameHead))
        return 0;
    CMahjongTable::FillGameStartData(pRecord, nSize);
    GameHead head{};
    std::memcpy(&head, out.data(), sizeof head);
    // The status and winner tests come first, so the banker's hand is tested only while the game
    // is running and nobody has won yet.
    head.nBankerCanWin =
        HasStatus(TS_PLAYING) && m_nWinnerCount == 0 && TestHu(Banker(), GetFirstTileHeldBy(Banker())) != 0
            ? BANKER_CAN_WIN
            : 0;
    std::fill(std::begin(head.aZero), std::end(head.aZero), 0);
    // Slot 0 of the cleared words carries a real value, so it must be set after the fill.
    head.aZero[0] = m_nTianJiaoWait;
    return PutRecord(out, head) ? 1 : 0;
}

int CVariantTable::FillGameStart(void* pRecord, int nSize, int nSeat, int bLookOn)
{
    const std::span<u8> out = Bytes(pRecord, nSize);
    // Cleared before the size check, so a buffer that is too short comes back as zeros and not as
    // stale bytes.
    std::fill(out.begin(), out.end(), u8{0});
    if (out.size() < sizeof(VariantStartRecord))
        return 0;
    FillGameStartData(pRecord, nSize);
    auto pStart = std::make_unique<VariantStartRecord>();
    VariantStartRecord& start = *pStart;
    // Picks up the head just written to the buffer. Without this the final copy would overwrite it
    // with an empty one.
    std::memcpy(&start, out.data(), sizeof start);
    for (i32 s = 0; s < Seats(); ++s)
        start.aHandSizes[s] = CountHandTiles(s);
    // -1 marks an empty slot, since 0 could be read as a tile. For an onlooker the whole hand
    // stays at -1.
    std::fill(std::begin(start.aOwnHand), std::end(start.aOwnHand), -1);
    if (bLookOn == 0)
        GetHeldTiles(nSeat, start.aOwnHand);
    for (i32 s = 0; s < Seats(); ++s)
    {
        std::fill(std::begin(start.aFlowers[s]), std::end(start.aFlowers[s]), -1);
        const std::vector<TileId>& flowers = m_aFlowers[s];
        // Flowers beyond the record's list are dropped, and the count stored is the number copied,
        // so a reader never runs past the list.
        const std::size_t nFlowers = std::min<std::size_t>(flowers.size(), MJ_RECORD_TILE_LIST);
        std::copy_n(flowers.begin(), nFlowers, start.aFlowers[s]);
        start.aFlowerCounts[s] = static_cast<i32>(nFlowers);
    }
    if (!m_wall.empty())
    {
        // TailPosition gets a local copy, so the table's own draw count cannot change while a
        // record is being made.
        i32 nDraws = m_nTailDraws;
        const i32 nIndex = IsWallExhausted(-1) ? -1 : TailPosition(nDraws);
        start.nTailIndex = nIndex;
        start.nTailTile = nIndex < 0 ? -1 : m_wall[static_cast<std::size_t>(nIndex)].nTile;
    }
    std::copy(m_aWinState, m_aWinState + SEATS, start.aWinState);
    std::copy(m_aWinTile, m_aWinTile + SEATS, start.aWinTile);
    std::fill(std::begin(start.aMinusOnes), std::end(start.aMinusOnes), -1);
    (void)PutRecord(out, start);
    return 0;
}

// Fills the claim words for one viewer. While a seat is to act, only a viewer who may rob an added
// kong gets anything, and only in that viewer's own slot. In a claim window every playing seat's
// word is shown.
void CVariantTable::FillClaimDisplay(VariantStateRecord& state, i32 nSeat) const
{
    if (HasStatus(TS_TO_ACT))
    {
        if (nSeat == GetCurrentSeat())
            return; // the head's banker-can-win word is set by the caller
        // Words from index 4 on hold one set of claim bits per seat. IsSeat must come before the
        // lookup, as nSeat is used as an index.
        if (HasStatus(TS_ROB_ADDED_KONG) && IsSeat(nSeat) && (m_aLastClaimRecord[4 + nSeat] & MJ_HU) != 0)
        {
            state.aClaimDisplay[nSeat] = m_aLastClaimRecord[3];
            state.aClaimMark[nSeat] = m_aLastClaimRecord[2];
        }
        return;
    }
    if (!HasStatus(TS_CLAIM_WINDOW))
        return;
    // Runs before the special cases below, which clear the word of one seat again and set its mark
    // instead.
    for (i32 s = 0; s < Seats(); ++s)
        state.aClaimDisplay[s] = m_aClaimWord[s] | m_aClaimFlag[s];
    if (HasStatus(TS_ROB_EXPOSED_KONG))
    {
        const i32 nKongSeat = m_aLastClaimRecord[0];
        if (IsSeat(nKongSeat))
        {
            state.aClaimDisplay[nKongSeat] = 0;
            state.aClaimMark[nKongSeat] = CLAIM_MARK_ROB_EXPOSED;
        }
    }
    else if (IsSeat(m_nPengClaimSeat))
    {
        state.aClaimDisplay[m_nPengClaimSeat] = 0;
        state.aClaimMark[m_nPengClaimSeat] = CLAIM_MARK_PENG;
    }
}

int CVariantTable::FillGameState(void* pRecord, int nSize, int nSeat, int bLookOn)
{
    const std::span<u8> out = Bytes(pRecord, nSize);
    std::fill(out.begin(), out.end(), u8{0});
    if (out.size() < sizeof(VariantStateRecord))
        return 0;
    FillGameStartData(pRecord, nSize);
    // The meld records lie directly behind the head, so this call gets the rest of the buffer and
    // its remaining size. It must precede the read into the local record, or the melds would be
    // lost in the final copy.
    FillMeldRecords(out.data() + sizeof(GameHead), nSize - static_cast<int>(sizeof(GameHead)));
    auto pState = std::make_unique<VariantStateRecord>();
    VariantStateRecord& state = *pState;
    std::memcpy(&state, out.data(), sizeof state);

    // Only raises the word for a viewer whose turn it is and never clears it, so a value set by
    // FillGameStartData for the banker stays.
    if (HasStatus(TS_TO_ACT) && nSeat == GetCurrentSeat() && TestHu(nSeat, GetFirstTileHeldBy(nSeat)) != 0)
        state.head.nBankerCanWin = BANKER_CAN_WIN;
    FillClaimDisplay(state, nSeat);
    for (i32 s = 0; s < Seats(); ++s)
        state.aHandSizes[s] = CountHandTiles(s);
    std::fill(std::begin(state.aOwnHand), std::end(state.aOwnHand), -1);
    state.nTailIndex = -1;
    state.nTailTile = -1;
    state.nTilesLeft = 0;
    if (!m_wall.empty())
    {
        i32 nDraws = m_nTailDraws;
        const i32 nIndex = IsWallExhausted(-1) ? -1 : TailPosition(nDraws);
        state.nTailIndex = nIndex;
        state.nTailTile = nIndex < 0 ? -1 : m_wall[static_cast<std::size_t>(nIndex)].nTile;
        // Tiles are drawn from both ends of the wall: of 136 tiles with 3 taken from the tail and
        // 60 from the front, 73 are left. The result is held at 0 or above.
        state.nTilesLeft = std::max(m_nTileCount - m_nTailDraws - m_nFrontDraws, 0);
    }
    if (bLookOn == 0)
        GetHeldTiles(nSeat, state.aOwnHand);
    state.nReplacementChain = m_nReplacementChain;
    std::copy(m_nSittingOutCounters, m_nSittingOutCounters + VARIANT_SEATS, state.aSittingOut);
    // The byte count is that of the record's array, so the table's results must be at least as
    // large and have the same layout.
    std::memcpy(state.aHistory, m_history.aResults, sizeof state.aHistory);
    std::copy(std::begin(m_history.aTotals), std::end(m_history.aTotals), state.aHistoryTotals);
    std::copy(std::begin(m_nSeatFlags), std::end(m_nSeatFlags), state.aSeatFlags);
    std::copy(m_aWinState, m_aWinState + SEATS, state.aWinState);
    std::copy(m_aWinTile, m_aWinTile + SEATS, state.aWinTile);
    std::copy(m_aTianJiao, m_aTianJiao + SEATS, state.aTianJiao);
    std::copy(m_aHuRestriction, m_aHuRestriction + SEATS, state.aHuRestriction);
    std::copy(m_aSing, m_aSing + SEATS, state.aSing);
    std::copy(m_aDance, m_aDance + SEATS, state.aDance);
    std::copy(std::begin(m_aProtectedTiles), std::end(m_aProtectedTiles), state.aProtectedTiles);
    for (i32 s = 0; s < SEATS; ++s)
        std::copy(m_aReadyCounts[s].begin(), m_aReadyCounts[s].end(), state.aReadyCounts[s]);
    return PutRecord(out, state) ? 1 : 0;
}

// Builds one seat's entry from scratch, so nothing from an earlier use survives, and returns the
// seat's GetFedBy value, which is also stored in the entry.
i32 CVariantTable::FillSeatResultEntry(i32 nSeat, SeatResultEntry& entry, const HuResult& result)
{
    entry = SeatResultEntry{};
    entry.nSeat = nSeat;
    entry.nShape = static_cast<i32>(result.dwShape);
    entry.nWait = static_cast<i32>(result.dwWait);
    std::copy(std::begin(result.nFan), std::end(result.nFan), entry.aFans);
    entry.nFanPoints = SumFanPoints(result.nFan);
    entry.nExposedKongScore = GetExposedKongScore(nSeat);
    entry.nConcealedKongScore = GetConcealedKongScore(nSeat);
    entry.nWinOrder = GetWinOrder(nSeat);
    entry.nFedBy = GetFedBy(nSeat);
    return entry.nFedBy;
}

int CVariantTable::FillGameEnd(GameEndRecordBase* pRecord, int nSize, int nArgA, int nArgB)
{
    const std::span<u8> out = Bytes(pRecord, nSize);
    // Only the fixed part is required. The copies below move sizeof(VariantEndRecord) bytes, so
    // that size must not exceed VARIANT_END_FIXED_SIZE.
    if (out.size() < static_cast<std::size_t>(VARIANT_END_FIXED_SIZE))
        return 0;
    auto pEnd = std::make_unique<VariantEndRecord>();
    VariantEndRecord& end = *pEnd;
    std::memcpy(&end, out.data(), sizeof end);
    for (i32 s = 0; s < Seats(); ++s)
    {
        end.aHandSizes[s] = CountHandTiles(s);
        GetHeldTiles(s, end.aHands[s]);
    }
    std::fill(std::begin(end.szFanNames), std::end(end.szFanNames), '\0');
    std::size_t nText = 0;
    for (int nRow = 0; nRow < FAN_ROWS; ++nRow)
    {
        const auto& name = FAN_TABLE.aNames[static_cast<std::size_t>(nRow)];
        // The length is bounded by the array, so a name that fills it without a terminator is
        // still read correctly.
        const std::size_t nName = strnlen(name.data(), name.size());
        const std::size_t nSeparator = nRow + 1 < FAN_ROWS ? 1 : 0;
        // A name goes in whole or not at all, and >= keeps one byte for the terminator: with 10
        // bytes, 6 used, a name of 3 and a separator make 10, so the list stops there. A list cut
        // short ends in '|', a full one does not.
        if (nText + nName + nSeparator >= sizeof end.szFanNames)
            break;
        std::memcpy(end.szFanNames + nText, name.data(), nName);
        nText += nName;
        if (nSeparator != 0)
            end.szFanNames[nText++] = '|';
    }
    std::copy(m_aWinState, m_aWinState + SEATS, end.aWinState);
    end.nSeatCount = SeatCount();
    end.nEndWord = GetEndRecordWord();
    std::memcpy(out.data(), &end, sizeof end);

    // Only the entries the caller's buffer has room for.
    for (i32 s = 0; s < SEATS; ++s)
    {
        const std::size_t nOffset =
            VARIANT_END_FIXED_SIZE + static_cast<std::size_t>(s) * VARIANT_END_ENTRY_SIZE;
        // With room for two entries, seat 2 would end one entry past the buffer, so the loop stops
        // after seats 0 and 1.
        if (nOffset + VARIANT_END_ENTRY_SIZE > out.size())
            break;
        SeatResultEntry entry{};
        FillSeatResultEntry(s, entry, m_aWinResult[s]);
        std::memcpy(out.data() + nOffset, &entry, sizeof entry);
    }

    const int nResult = CMahjongTable::FillGameEnd(pRecord, nSize, nArgA, nArgB);
    const i32 nSeats = Seats();
    for (i32 i = 0; i < nSeats; ++i)
    {
        for (i32 j = 0; j < nSeats; ++j)
        {
            // The matrix is packed by the number of playing seats, not by the array's width: with
            // 3 seats, row 1 column 2 is word 5, with 4 seats word 6. It is written after the base
            // call, so nothing that call stores can replace it.
            const std::size_t nOffset = offsetof(VariantEndRecord, aDeclarations) +
                                        static_cast<std::size_t>(nSeats * i + j) * sizeof(i32);
            std::memcpy(out.data() + nOffset, &m_aDeclarationsAtWin[i][j], sizeof(i32));
        }
    }
    return nResult;
}
