// The table's records for a hand's start, a seat's reconnect or look-on, and the game end;
// the score steps after a hand and the score history.

#include "rules/mahjong/MahjongTable.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{

// Sent as nVersion in the start record's head.
constexpr i32 START_RECORD_VERSION = 2;
// The nonzero value of nBankerCanWin; a record that says no carries 0.
constexpr i32 BANKER_CAN_WIN = 8;
// These are indexes of 32-bit words, not byte offsets: GetWord and PutWord multiply them by 4, so
// word 14 starts at byte 56, word 40 at 160 and word 48 at 192. A seat number is added to the
// index. The point and silver results lie eight words apart, so a ninth seat's points would land
// on the first seat's silver.
constexpr int END_WORD_SCORES = 14;
constexpr int END_WORD_POINT_RESULTS = 40;
constexpr int END_WORD_SILVER_RESULTS = 48;

// A view that owns nothing. A null pointer or a size of zero or less becomes an empty span, so the
// callers need a single size test instead of separate checks for pointer and size.
std::span<u8> Bytes(void* pRecord, int nSize)
{
    if (pRecord == nullptr || nSize <= 0)
        return {};
    return {static_cast<u8*>(pRecord), static_cast<std::size_t>(nSize)};
}

std::span<const u8> Bytes(const void* pRecord, int nSize)
{
    if (pRecord == nullptr || nSize <= 0)
        return {};
    return {static_cast<const u8*>(pRecord), static_cast<std::size_t>(nSize)};
}

// The per-seat scores of a scoring step: the base hands over eight.
std::span<i32> SeatScores(i32* pScores)
{
    // A null array becomes an empty span; loops bounded by its size then do nothing. For a pointer
    // that is not null the length is taken on trust from the caller's contract, as the array
    // itself does not carry it.
    return pScores == nullptr ? std::span<i32>() : std::span<i32>(pScores, MAX_TABLE_SEATS);
}

// A record goes to the caller's buffer only when the buffer can hold it whole.
template <typename Record>
bool PutRecord(std::span<u8> buffer, const Record& record)
{
    // A buffer that is too small is left untouched, so the reader never gets half a record. The
    // copy is bytewise, which requires Record to be trivially copyable.
    if (buffer.size() < sizeof(Record))
        return false;
    std::memcpy(buffer.data(), &record, sizeof(Record));
    return true;
}

// An index outside the record reads as 0, the same as a stored zero, so a caller cannot tell a
// short or null record from a zero word. A 60-byte record has words 0 to 14: word 14 ends at (14 +
// 1) * 4 = 60 and is read, word 15 gives 0. memcpy is used because the bytes may not be aligned
// for an i32.
i32 GetWord(std::span<const u8> record, int nWord)
{
    i32 nValue = 0;
    if (nWord >= 0 && static_cast<std::size_t>(nWord + 1) * 4 <= record.size())
        std::memcpy(&nValue, record.data() + static_cast<std::size_t>(nWord) * 4, 4);
    return nValue;
}

// Uses the same bounds as GetWord. A word that does not fit is dropped without a sign to the
// caller, so code that must know checks the record's size first, as FillGameEnd does.
void PutWord(std::span<u8> record, int nWord, i32 nValue)
{
    if (nWord >= 0 && static_cast<std::size_t>(nWord + 1) * 4 <= record.size())
        std::memcpy(record.data() + static_cast<std::size_t>(nWord) * 4, &nValue, 4);
}

// A list longer than the record's row is cut to its first MJ_RECORD_MELDS entries. The count is
// that of the entries carried, not of the entries held, so a reader looping up to it stays inside
// the row. Places after the count keep what they held before the call.
void FillMelds(MeldRecord (&places)[MJ_RECORD_SEATS][MJ_RECORD_MELDS], i32 (&counts)[MJ_RECORD_SEATS],
               int nSeat, const std::vector<MeldRecord>& list)
{
    const std::size_t nCarried = std::min<std::size_t>(list.size(), MJ_RECORD_MELDS);
    std::copy_n(list.begin(), nCarried, places[nSeat]);
    counts[nSeat] = static_cast<i32>(nCarried);
}

// Cuts and counts as FillMelds does. The unused places keep the -1 that FillMeldBlock put there.
void FillTiles(i32 (&places)[MJ_RECORD_SEATS][MJ_RECORD_TILE_LIST], i32 (&counts)[MJ_RECORD_SEATS], int nSeat,
               const std::vector<TileId>& list)
{
    const std::size_t nCarried = std::min<std::size_t>(list.size(), MJ_RECORD_TILE_LIST);
    std::copy_n(list.begin(), nCarried, places[nSeat]);
    counts[nSeat] = static_cast<i32>(nCarried);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Game start

int CMahjongTable::GetGameStartSize() const
{
    return sizeof(MahjongStartRecord);
}

// The seat and the look-on flag play no part: all receivers get the same record. The whole buffer
// is zeroed first, even if it then proves too small, so no old bytes stay in it.
int CMahjongTable::FillGameStart(void* pRecord, int nSize, int /*nSeat*/, int /*bLookOn*/)
{
    const std::span<u8> record = Bytes(pRecord, nSize);
    std::fill(record.begin(), record.end(), u8{0});
    return FillGameStartData(pRecord, nSize);
}

// Builds the head in a local and copies it out in one step at the end, so a short buffer gets
// nothing and the result is 0. Just a GameHead is written; the bytes of the start record that
// follow it are zero because FillGameStart cleared them, and a direct call leaves them as they
// were.
i32 CMahjongTable::FillGameStartData(void* pRecord, int nSize)
{
    GameHead head{};
    // One place is kept for the closing zero, which the zero-initialised head supplies. A longer
    // id is cut, but still ends properly.
    const std::size_t nId = std::min(sizeof(head.szGameId) - 1, GameId().size());
    std::memcpy(head.szGameId, GameId().data(), nId);
    head.nRound = Round();
    head.nStake = Stake();
    head.nStakeBase = StakeBase();
    head.nBanker = Banker();
    head.nBankerRepeat = m_nBankerRepeat;
    head.nCurrentSeat = GetCurrentSeat();
    head.nStatus = static_cast<i32>(Status());
    // The status is tested first, so TestHu does not run outside play. The tile handed to it is
    // one the banker already holds, since the banker may win on the dealt hand without drawing.
    head.nBankerCanWin =
        HasStatus(TS_PLAYING) && TestHu(Banker(), GetFirstTileHeldBy(Banker())) != 0 ? BANKER_CAN_WIN : 0;
    head.nDealStartSeat = m_nDealStartSeat;
    head.nSecondStartSeat = m_nSecondStartSeat;
    head.nThrowWait = m_nThrowWait;
    head.nLimitA = m_nLimitA;
    head.nLimitB = m_nLimitB;
    head.nAllMoney = DerivedFlag(1);
    head.nAll4000 = DerivedFlag(2);
    std::copy(std::begin(m_aDice), std::end(m_aDice), head.aDice);
    head.nAnySeatFlag = m_nAnySeatFlag;
    // The option forbids while the field allows, so the value is inverted.
    head.nChiAllowed = HasOption(RULE_NO_CHI) ? 0 : 1;
    head.nOption20000000 = HasOption(0x20000000) ? 1 : 0;
    head.nOption40000000 = HasOption(0x40000000) ? 1 : 0;
    head.nOption80000000 = HasOption(0x80000000) ? 1 : 0;
    head.nWallStart = m_nWallStart;
    head.nJokerIndicatorPos = m_nJokerIndicatorPos;
    head.nJoker1 = m_nJoker1;
    head.nJoker2 = m_nJoker2;
    // A negative position means there is no joker indicator. The tile is then -1, as 0 is a valid
    // tile id, and the wall is not asked for a negative position.
    head.nJokerIndicatorTile = m_nJokerIndicatorPos < 0 ? -1 : GetWallTile(m_nJokerIndicatorPos);
    head.nTailDraws = m_nTailDraws;
    head.nFrontPos = m_nFrontPos;
    head.nClaimWait = m_nClaimWait;
    head.nVersion = START_RECORD_VERSION;
    return PutRecord(Bytes(pRecord, nSize), head) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Meld lists and the whole-table state

void CMahjongTable::FillMeldBlock(MeldBlock& block) const
{
    // Clears the places of all record seats, including those beyond the table's seat count. Tile
    // places get -1 because 0 is a real tile. The counts are not reset here: the callers must pass
    // a zero-initialised block, as both do, or the counts of unused seats would be garbage. Each
    // fill treats the two-dimensional array as one flat run.
    std::fill_n(&block.aPungs[0][0], MJ_RECORD_SEATS * MJ_RECORD_MELDS, MeldRecord{});
    std::fill_n(&block.aRuns[0][0], MJ_RECORD_SEATS * MJ_RECORD_MELDS, MeldRecord{});
    std::fill_n(&block.aExposedKongs[0][0], MJ_RECORD_SEATS * MJ_RECORD_MELDS, MeldRecord{});
    std::fill_n(&block.aConcealedKongs[0][0], MJ_RECORD_SEATS * MJ_RECORD_MELDS, MeldRecord{});
    std::fill_n(&block.aAddedKongs[0][0], MJ_RECORD_SEATS * MJ_RECORD_MELDS, MeldRecord{});
    std::fill_n(&block.aDiscards[0][0], MJ_RECORD_SEATS * MJ_RECORD_TILE_LIST, -1);
    std::fill_n(&block.aFlowers[0][0], MJ_RECORD_SEATS * MJ_RECORD_TILE_LIST, -1);
    // The smaller of both limits keeps the loop inside the record's rows and inside the seats in
    // play.
    const int nSeats = std::min<int>(SeatCount(), MJ_RECORD_SEATS);
    for (int nSeat = 0; nSeat < nSeats; ++nSeat)
    {
        FillMelds(block.aPungs, block.aPungCounts, nSeat, m_aPungs[nSeat]);
        FillMelds(block.aRuns, block.aRunCounts, nSeat, m_aRuns[nSeat]);
        FillMelds(block.aExposedKongs, block.aExposedKongCounts, nSeat, m_aExposedKongs[nSeat]);
        FillMelds(block.aConcealedKongs, block.aConcealedKongCounts, nSeat, m_aConcealedKongs[nSeat]);
        FillMelds(block.aAddedKongs, block.aAddedKongCounts, nSeat, m_aAddedKongs[nSeat]);
        FillTiles(block.aDiscards, block.aDiscardCounts, nSeat, m_aDiscards[nSeat]);
        FillTiles(block.aFlowers, block.aFlowerCounts, nSeat, m_aFlowers[nSeat]);
    }
}

// The block is filled in a local first, so a buffer too small for it stays unchanged and the
// result is 0.
i32 CMahjongTable::FillMeldRecords(void* pRecord, int nSize)
{
    MeldBlock block{};
    FillMeldBlock(block);
    return PutRecord(Bytes(pRecord, nSize), block) ? 1 : 0;
}

int CMahjongTable::GetGameStateSize() const
{
    return sizeof(MahjongStateRecord);
}

// Gives a seat that returns or looks on the whole state of the hand. The shared fields are the
// same for all receivers; nSeat and bLookOn decide about the private parts. Returns 1 when the
// record was written, or 0 with a zeroed buffer when it did not fit.
int CMahjongTable::FillGameState(void* pRecord, int nSize, int nSeat, int bLookOn)
{
    const std::span<u8> record = Bytes(pRecord, nSize);
    std::fill(record.begin(), record.end(), u8{0});
    // PutRecord would refuse a short buffer as well, but only after the large record had been
    // allocated and filled.
    if (record.size() < sizeof(MahjongStateRecord))
        return 0;
    // Built on the heap: the record is larger than a frame should carry.
    auto pState = std::make_unique<MahjongStateRecord>();
    MahjongStateRecord& state = *pState;
    FillStateBaseHead(state);
    state.nTileCount = m_nTileCount;
    state.nCopiesPerFace = m_nCopiesPerFace;
    state.nHandSlots = m_nHandSlots;
    state.nSpare0 = m_nSpare0;
    state.nFaceCount = m_nFaceCount;
    state.nShapeMultiplier = m_nShapeMultiplier;
    state.nFaceCount2 = m_nFaceCount2;
    state.nThrowWait = m_nThrowWait;
    state.nLimitA = m_nLimitA;
    state.nLimitB = m_nLimitB;
    state.nMinBid = m_nMinBid;
    state.nMaxBid = m_nMaxBid;
    state.nDefaultBid = m_nDefaultBid;
    state.nDealStartSeat = m_nDealStartSeat;
    state.nSecondStartSeat = m_nSecondStartSeat;

    // The banker's own block and each seat's hand go only to that seat.
    std::fill(std::begin(state.aBankerBlock), std::end(state.aBankerBlock), -1);
    if (nSeat == Banker())
        std::copy(std::begin(m_aBankerBlock), std::end(m_aBankerBlock), state.aBankerBlock);
    // All rows start at -1, and at most one is then filled: the receiver's own. A player in seat 2
    // gets row 2 and sees -1 in the other rows; an onlooker at seat 2 gets -1 in all of them. The
    // range test comes before the row is indexed, so a seat with no row gets no hand.
    std::fill_n(&state.aHands[0][0], MJ_RECORD_HAND_SEATS * MJ_RECORD_HAND_TILES, -1);
    if (bLookOn == 0 && nSeat >= 0 && nSeat < MJ_RECORD_HAND_SEATS)
        GetHeldTiles(nSeat, state.aHands[nSeat]);

    state.nBidCount = m_nBidCount;
    std::copy(std::begin(m_aBids), std::end(m_aBids), state.aBids);
    state.nCurrentBid = m_nCurrentBid;
    state.nWallStart = m_nWallStart;
    state.nJokerIndicatorPos = m_nJokerIndicatorPos;
    state.nJoker1 = m_nJoker1;
    state.nVariantWord = m_nVariantWord;
    state.nClaimWait = m_nClaimWait;
    state.nLimitC = m_nLimitC;
    state.nPatternWord = static_cast<i32>(m_nPatternWord);
    state.nPatternWord2 = static_cast<i32>(m_nPatternWord2);
    state.nSpare1 = m_nSpare1;
    state.nSpare2 = m_nSpare2;
    state.nAnySeatFlag = m_nAnySeatFlag;
    state.nBankerRepeat = m_nBankerRepeat;
    state.nJoker2 = m_nJoker2;
    state.nFrontDraws = m_nFrontDraws;
    state.nTailDraws = m_nTailDraws;
    state.nFrontPos = m_nFrontPos;
    std::copy(std::begin(m_aClaimWord), std::end(m_aClaimWord), state.aClaimWord);
    std::copy(std::begin(m_aClaimFlag), std::end(m_aClaimFlag), state.aClaimFlag);
    state.nPendingKongTile = m_nPendingKongTile;
    state.nPendingKongClaimer = m_nPendingKongClaimer;
    state.nPendingKongSource = m_nPendingKongSource;
    std::copy(std::begin(m_aJokersDiscarded), std::end(m_aJokersDiscarded), state.aJokersDiscarded);
    state.nJokerStreakSeat = m_nJokerStreakSeat;
    state.nJokerStreakCount = m_nJokerStreakCount;
    state.nReplacementChain = m_nReplacementChain;
    std::copy(std::begin(m_aPungClaims), std::end(m_aPungClaims), state.aPungClaims);
    std::copy(std::begin(m_aRunClaims), std::end(m_aRunClaims), state.aRunClaims);
    std::copy(std::begin(m_aKongClaims), std::end(m_aKongClaims), state.aKongClaims);
    FillMeldBlock(state.melds);
    // The score history travels as a whole, so a client that joins late gets the earlier rounds
    // too.
    state.history = m_history;
    return PutRecord(record, state) ? 1 : 0;
}

// Puts the banker in team 0 and the others in team 1: with four seats and banker 2 the teams are
// 1, 1, 0, 1. The result is the constant 2, whatever the seat count.
i32 CMahjongTable::FlagNonBankerSeats()
{
    for (i32 nSeat = 0; nSeat < std::min<i32>(SeatCount(), 8); ++nSeat)
        SetTeam(nSeat, nSeat == Banker() ? 0 : 1);
    return 2;
}

// ---------------------------------------------------------------------------------------------
// Game end

int CMahjongTable::GetGameEndSize() const
{
    return MJ_GAME_END_SIZE;
}

// Refuses a short record before it writes a word. Otherwise the mahjong words go in first, and
// then the base class gets the same record; its result is the one returned.
int CMahjongTable::FillGameEnd(GameEndRecordBase* pRecord, int nSize, int nArgA, int nArgB)
{
    const std::span<u8> record = Bytes(pRecord, nSize);
    if (record.size() < static_cast<std::size_t>(MJ_GAME_END_SIZE))
        return 0;
    for (int nSeat = 0; nSeat < MJ_RECORD_SEATS; ++nSeat)
    {
        // These are the full list sizes, not cut to the places a meld record offers, so they can
        // exceed the counts that FillMelds writes.
        PutWord(record, END_WORD_EXPOSED_KONGS + nSeat, static_cast<i32>(m_aExposedKongs[nSeat].size()));
        PutWord(record, END_WORD_CONCEALED_KONGS + nSeat, static_cast<i32>(m_aConcealedKongs[nSeat].size()));
        PutWord(record, END_WORD_ADDED_KONGS + nSeat, static_cast<i32>(m_aAddedKongs[nSeat].size()));
        PutWord(record, END_WORD_FLOWERS + nSeat, static_cast<i32>(m_aFlowers[nSeat].size()));
    }
    for (int nSeat = 0; nSeat < MJ_RECORD_SEATS; ++nSeat)
    {
        PutWord(record, END_WORD_WIN_FAN + nSeat, m_aWinFan[nSeat]);
        // The won flag is derived from the fan: any fan above zero counts as a win.
        PutWord(record, END_WORD_WON + nSeat, m_aWinFan[nSeat] > 0 ? 1 : 0);
    }
    PutWord(record, END_WORD_LOSER, m_nLoserSeat);
    PutWord(record, END_WORD_FIRST_WINNER, m_nFirstWinner);
    PutWord(record, END_WORD_WINNER_COUNT, m_nWinnerCount);
    PutWord(record, END_WORD_WINNING_TILE, m_nWinningTile);
    PutWord(record, END_WORD_BANKER_REPEAT, m_nBankerRepeat);
    // Has to follow the winner count above: GetNextBanker reads that word back from the record,
    // and an older value there could pick the wrong seat.
    PutWord(record, END_WORD_NEXT_BANKER, GetNextBanker(pRecord, nSize));
    return CGameTableBase::FillGameEnd(pRecord, nSize, nArgA, nArgB);
}

// A draw passes the banker on, a win by the banker keeps the seat, and a win by others passes it
// on. The end kind and the fans come from the table, but the winner count comes from the record,
// so the record must already hold it.
i32 CMahjongTable::GetNextBanker(const GameEndRecordBase* pRecord, int nSize)
{
    const std::span<const u8> record = Bytes(pRecord, nSize);
    // Tested before the winner count, because a draw without winners would otherwise end in the
    // seat 0 answer below.
    if ((EndKind() & END_KIND_DRAW) != 0)
        return GetNextTurnSeat(Banker());
    // A null or short record also reads as no winners and so gives seat 0.
    if (GetWord(record, END_WORD_WINNER_COUNT) == 0)
        return 0;
    const i32 nBanker = Banker();
    if (HasWinFan(nBanker))
        return nBanker;
    return GetNextTurnSeat(nBanker);
}

// Compares the record's next banker with the present one, so it must run before the banker's seat
// changes. With a count of 2, the same banker makes it 3 and another banker sets it back to 1: the
// count includes the current hand.
i32 CMahjongTable::UpdateBankerRepeat(const GameEndRecordBase* pRecord, int nSize)
{
    if (GetWord(Bytes(pRecord, nSize), END_WORD_NEXT_BANKER) != Banker())
        m_nBankerRepeat = 1;
    else
        ++m_nBankerRepeat;
    return m_nBankerRepeat;
}

int CMahjongTable::LoadGameState(const GameEndRecordBase* pRecord, int nSize)
{
    // The next banker comes with the record and every later step indexes by it: a word that
    // names no seat of the table refuses the record before anything changes.
    if (!IsListSeat(GetWord(Bytes(pRecord, nSize), END_WORD_NEXT_BANKER)))
        return 0;
    // Both seats are set before the base class loads the record, so Banker() here is still the
    // seat from before the load. The deal's start seat is drawn at random.
    m_nDealStartSeat = PickDealStartSeat();
    m_nSecondStartSeat = Banker();
    return CGameTableBase::LoadGameState(pRecord, nSize);
}

// The repeat count is updated before the new seat is returned. If the caller set the banker first,
// the comparison would find the two equal and the count would go on rising after a change of
// banker.
int CMahjongTable::PickBankerForState(const GameEndRecordBase* pRecord, int nSize)
{
    UpdateBankerRepeat(pRecord, nSize);
    return GetWord(Bytes(pRecord, nSize), END_WORD_NEXT_BANKER);
}

// Not a plain read: a nonzero step in the record is added to the serial on each call, so two calls
// with the same record add it twice. A record too short for the word reads as step 0 and leaves
// the serial alone.
int CMahjongTable::GetGameSerialRaw(const GameEndRecordBase* pRecord, int nSize)
{
    const i32 nStep = GetWord(Bytes(pRecord, nSize), END_WORD_SERIAL_STEP);
    if (nStep != 0)
        AddToGameSerial(nStep);
    return GameSerial();
}

// ---------------------------------------------------------------------------------------------
// Scores

int CMahjongTable::CalcScores(GameEndRecordBase* pRecord, int nSize, int nArg, i32* pScores)
{
    // A draw or a hand without winners skips the win scores and goes straight to the extra scores.
    // The order matters otherwise: the liability step moves the losses that CalcHuScores left in
    // pScores, so it cannot run before it.
    if ((EndKind() & END_KIND_DRAW) == 0 && m_nWinnerCount != 0)
    {
        CalcHuScores(pRecord, nSize, nArg, pScores);
        if (HasOption(RULE_THREE_CLAIM_LIABILITY))
            ApplyThreeClaimLiability(pRecord, nSize, nArg, pScores);
    }
    CalcExtraScores(pRecord, nSize, nArg, pScores);
    return 0;
}

// Scores nothing in this class: the array stays as the caller passed it.
i32 CMahjongTable::CalcHuScores(GameEndRecordBase* /*pRecord*/, int /*nSize*/, int /*nArg*/, i32* /*pScores*/)
{
    return 0;
}

// Makes one seat pay for all losers when three or more claims link it with the first winner. With
// winner 0, liable seat 2 and scores 24, -8, -8, -8, the result is 24, 0, -24, 0: the sum stays
// the same. Returns the liable seat, or -1 with scores and record unchanged.
i32 CMahjongTable::ApplyThreeClaimLiability(GameEndRecordBase* pRecord, int nSize, int /*nArg*/, i32* pScores)
{
    const std::span<u8> record = Bytes(pRecord, nSize);
    const std::span<i32> scores = SeatScores(pScores);
    if (m_nWinnerCount == 0 || !IsListSeat(m_nFirstWinner))
        return -1;
    const i32 nWinner = m_nFirstWinner;
    // The claim tables are flat, one entry for each ordered pair of seats: the first seat plus
    // LIST_SEATS times the second. Pungs, runs and kongs count alike.
    const auto claims = [this](int nIndex)
    { return m_aPungClaims[nIndex] + m_aRunClaims[nIndex] + m_aKongClaims[nIndex]; };
    i32 nLiable = -1;
    i32 nSeat = GetNextTurnSeat(nWinner);
    // Goes round from the seat after the winner, so the nearest in turn order is taken if several
    // qualify. The step limit ends the loop even if the turn order does not lead back to the
    // winner. Claims are tested in both directions of the pair, and three in either one are
    // enough.
    for (int nSteps = 0; nSeat != nWinner && nSteps < LIST_SEATS; ++nSteps)
    {
        if (IsListSeat(nSeat) &&
            (claims(nWinner + LIST_SEATS * nSeat) >= 3 || claims(nSeat + LIST_SEATS * nWinner) >= 3))
        {
            nLiable = nSeat;
            break;
        }
        nSeat = GetNextTurnSeat(nSeat);
    }
    if (nLiable < 0)
        return -1;
    // With a null pScores this is 0 and no score moves, yet the liable player is still recorded
    // and returned.
    const std::size_t nSeats =
        std::min<std::size_t>(scores.size(), static_cast<std::size_t>(std::max(SeatCount(), 0)));
    // The losses are summed before any score is overwritten. Positive scores are left out, or the
    // winner's gain would cancel them.
    i32 nLoss = 0;
    for (std::size_t i = 0; i < nSeats; ++i)
    {
        if (scores[i] < 0)
            nLoss += scores[i];
    }
    for (std::size_t i = 0; i < nSeats; ++i)
    {
        if (static_cast<i32>(i) == nLiable)
            scores[i] = nLoss;
        else if (static_cast<i32>(i) != nWinner)
            scores[i] = 0;
    }
    // The record names the player, not the seat.
    PutWord(record, END_WORD_LIABLE_PLAYER, PlayerIdentity(nLiable));
    return nLiable;
}

// Adds nothing in this class; CalcScores does not look at the result.
i32 CMahjongTable::CalcExtraScores(GameEndRecordBase* /*pRecord*/, int /*nSize*/, int /*nArg*/,
                                   i32* /*pScores*/)
{
    return 1;
}

// The answer does not depend on the arguments: it is 1 for all seats when the banker is among the
// winners, and 0 otherwise, including after a draw.
int CMahjongTable::IsTeammate(int /*nArgA*/, int /*nArgB*/, int /*nSeat*/) const
{
    if ((EndKind() & END_KIND_DRAW) != 0 || m_nWinnerCount == 0)
        return 0;
    return HasWinFan(Banker()) ? 1 : 0;
}

// Turns the record's score units into points and silver. With 12 units, a stake base of 5 and a
// stake of 100, a seat gets 60 points and 1200 silver. The values replace what the arrays held.
// With a stake of 0 the silver array is left untouched, and a null array is skipped.
int CMahjongTable::ApplyLossReliefIfOn(GameEndRecordBase* pRecord, int nSize, i32* pPoints, i32* pSilver)
{
    const std::span<const u8> record = Bytes(static_cast<const void*>(pRecord), nSize);
    const std::span<i32> points = SeatScores(pPoints);
    const std::span<i32> silver = SeatScores(pSilver);
    const i32 nStakeBase = StakeBase();
    const i32 nStake = Stake();
    // At most eight seats, the length of the score arrays, so the words read are 14 to 21.
    const std::size_t nSeats = static_cast<std::size_t>(std::clamp<i32>(SeatCount(), 0, 8));
    for (std::size_t nSeat = 0; nSeat < nSeats; ++nSeat)
    {
        const i32 nUnits = GetWord(record, END_WORD_SCORES + static_cast<int>(nSeat));
        if (nSeat < points.size())
            points[nSeat] = nUnits * nStakeBase;
        if (nStake != 0 && nSeat < silver.size())
            silver[nSeat] = nStake * nUnits;
    }
    return 0;
}

int CMahjongTable::NegateScore(int /*nValue*/) const
{
    return -8;
}

// Derives the end kind from the winners' results, so the fans and win results must be set first.
// The shape comes from the highest winning seat alone: if seats 1 and 3 won on a discard, seat 3's
// shape gives the discard bit and the second winner adds the several-winners bit.
i32 CMahjongTable::SetHuEndKind()
{
    i32 nLast = -1;
    i32 nWinners = 0;
    for (i32 nSeat = 0; nSeat < LIST_SEATS; ++nSeat)
    {
        if (m_aWinFan[nSeat] > 0)
        {
            nLast = nSeat;
            ++nWinners;
        }
    }
    // Without a winner the present end kind stays, so a draw already set is kept.
    if (nLast < 0)
        return EndKind();
    // Built up from zero, so no bit of the former end kind is carried over.
    i32 nKind = 0;
    const u32 nShape = m_aWinResult[nLast].dwShape;
    if ((nShape & HU_ON_DISCARD) != 0)
        nKind |= END_KIND_ON_DISCARD;
    if ((nShape & HU_SELF_DRAWN) != 0)
        nKind |= END_KIND_SELF_DRAWN;
    if ((nShape & HU_ROB_KONG) != 0)
        nKind |= END_KIND_ROB_KONG;
    if (nWinners > 1)
        nKind |= END_KIND_SEVERAL_WINNERS;
    SetEndKindWord(nKind);
    return nKind;
}

i32 CMahjongTable::ClearEndKind()
{
    SetEndKindWord(0);
    return 0;
}

// The seat is checked before it indexes the fans; a seat outside the list counts as normal.
i32 CMahjongTable::GetSeatResultCode(i32 nSeat)
{
    return IsListSeat(nSeat) && m_aWinFan[nSeat] == WIN_FAN_MARK ? SEAT_RESULT_MARKED : SEAT_RESULT_NORMAL;
}

// ---------------------------------------------------------------------------------------------
// Score history

void CMahjongTable::AddRoundToHistory(GameEndRecordBase* pRecord, int nSize)
{
    // The base class adds its own part first, even for a round number that the mahjong history
    // below refuses.
    CGameTableBase::AddRoundToHistory(pRecord, nSize);
    const std::span<const u8> record = Bytes(static_cast<const void*>(pRecord), nSize);
    const i32 nRound = Round();
    // Rounds count from 1, so a table that has not begun a round has nothing to add.
    if (nRound < 1)
        return;
    // A table with a stake keeps its silver results, one without keeps points. Seat 2 is thus read
    // from word 50 or word 42. A word missing from a short record is added as 0.
    const int nFirst = Stake() != 0 ? END_WORD_SILVER_RESULTS : END_WORD_POINT_RESULTS;
    for (int nSeat = 0; nSeat < HISTORY_SEATS; ++nSeat)
        m_history.AddResult(nRound, nSeat, GetWord(record, nFirst + nSeat));
}

int CMahjongTable::GetTableInfoSize() const
{
    return sizeof(MahjongTableInfoRecord);
}

// A buffer that is too small comes back zeroed with the result 0.
int CMahjongTable::FillTableInfo(TableInfoRecord* pRecord, int nSize)
{
    const std::span<u8> record = Bytes(static_cast<void*>(pRecord), nSize);
    std::fill(record.begin(), record.end(), u8{0});
    if (record.size() < sizeof(MahjongTableInfoRecord))
        return 0;
    MahjongTableInfoRecord info{};
    // The base class gets just the head and its size, so it cannot write into the history that
    // follows.
    CGameTableBase::FillTableInfo(&info.head, sizeof info.head);
    info.history = m_history;
    return PutRecord(record, info) ? 1 : 0;
}
