/*
 * Keeps the table's records as word arrays that incoming records overwrite by byte offset. A game
 * start is scattered over the state piece by piece, a snapshot replaces the state in one copy, and
 * a game end fills an array of its own plus the seat entries that follow it. The readers pick
 * words at fixed positions from these arrays. The outcome line is built from the last game end, so
 * ApplyGameEnd has to run before FormatRoundResult. The ready marks live in the table area, apart
 * from the state.
 */
#include "variant/VariantGameData.h"

#include "engine/objects/widgets/RichTextEscape.h"
#include "host/TextFormat.h"
#include "platform/frame/GameFrameApp.h"

#include <algorithm>
#include <cstring>

namespace
{

// A piece of the game start and where it goes in the game state, in bytes.
struct StartPiece
{
    std::size_t nFrom;
    std::size_t nTo;
    std::size_t nLength;
};

// Every byte of the start is used; the state's other ranges (the meld block, the history, the
// hu restrictions among them) keep their values.
constexpr StartPiece START_PIECES[] = {
    {0x000, 0x0000, 196}, {0x0C4, 0x12F4, 16},   {0x0D4, 0x1304, 128}, {0x154, 0x1084, 576},
    {0x394, 0x12C4, 16},  {0x3A4, 0x17A8, 16},   {0x3B4, 0x17B8, 16},  {0x3C4, 0x17D8, 8},
    {0x3CC, 0x17E4, 16},  {0x3DC, 0x17F4, 16},   {0x3EC, 0x1814, 16},  {0x3FC, 0x1824, 16},
    {0x40C, 0x1834, 256}, {0x50C, 0x1934, 1024},
};

// Checks at compile time what the copies in ApplyGameStart rely on: no piece reads past the record
// or writes past the state. The lengths must also add up to the whole record, 2316 bytes. In the
// record each piece begins where the one before it ends, as 0x0C4 is 196, so changing one length
// moves every later nFrom.
constexpr bool PiecesFit()
{
    std::size_t nUsed = 0;
    for (const StartPiece& piece : START_PIECES)
    {
        if (piece.nFrom + piece.nLength > GAME_START_BYTES || piece.nTo + piece.nLength > GAME_STATE_BYTES)
            return false;
        nUsed += piece.nLength;
    }
    return nUsed == GAME_START_BYTES;
}
static_assert(PiecesFit());

// The chairs' status words in the table area, the ready mark among their bits.
constexpr std::size_t TABLE_WORD_CHAIR_STATUS = 5;
constexpr u32 READY_MARK = 2;
// Must equal the fixed extent of the spans CopyTiles fills, which it indexes without a check.
constexpr std::size_t HAND_SLOTS = 32;

constexpr std::size_t STATE_WORD_STATUS = 14;

std::string InChat(const std::string& text)
{
    // The chat lines carry markup such as <c=255>, so a player's name is escaped before it is put
    // among the tags.
    return engine::SafeOutsideText(text, engine::TextPath::RichText);
}

} // namespace

u32* CVariantGameData::ChairStatus(i32 nChair)
{
    // Null outside 0-7 is what the ready methods test for, so they need no range check of their
    // own. Chair 3's status is word 5 + 3 = 8 of the table area.
    if (nChair < 0 || static_cast<std::size_t>(nChair) >= READY_CHAIRS)
        return nullptr;
    return reinterpret_cast<u32*>(m_tableInfo.data()) + TABLE_WORD_CHAIR_STATUS +
           static_cast<std::size_t>(nChair);
}

const u32* CVariantGameData::ChairStatus(i32 nChair) const
{
    // Shares the lookup with the const side; the result is const again, so nothing is written
    // through the cast.
    return const_cast<CVariantGameData*>(this)->ChairStatus(nChair);
}

bool CVariantGameData::IsChairReady(i32 nChair) const
{
    const u32* pStatus = ChairStatus(nChair);
    return pStatus != nullptr && (*pStatus & READY_MARK) != 0;
}

void CVariantGameData::ClearGameState()
{
    // The ready marks, the last game end and the buffered record are held elsewhere and stay.
    m_state.fill(0);
}

void CVariantGameData::SetSeatReady(std::span<const u8> record)
{
    // The chair comes from the record and may be any number; outside 0-7 the notice changes
    // nothing.
    if (u32* pStatus = ChairStatus(static_cast<i32>(ReadNotice<PlayerReadyNotice>(record).head.nChair)))
        *pStatus |= READY_MARK;
}

void CVariantGameData::ClearChairReady(i32 nChair)
{
    // Only the mark's bit goes: a status word of 7 becomes 5.
    if (u32* pStatus = ChairStatus(nChair))
        *pStatus &= ~READY_MARK;
}

void CVariantGameData::ClearAllReady()
{
    for (i32 nChair = 0; nChair < static_cast<i32>(READY_CHAIRS); ++nChair)
        ClearChairReady(nChair);
}

i32 CVariantGameData::ResetTableState()
{
    ClearAllReady();
    return 0;
}

bool CVariantGameData::ApplyGameStart(std::span<const u8> record)
{
    if (record.size() < GAME_START_BYTES)
        return false;
    // Comes after the size check, so that a refused start clears no ready mark either.
    ClearAllReady();
    u8* pState = GetGameStateBytes().data();
    for (const StartPiece& piece : START_PIECES)
        std::memcpy(pState + piece.nTo, record.data() + piece.nFrom, piece.nLength);
    return true;
}

bool CVariantGameData::ApplyGameEnd(std::span<const u8> record)
{
    if (record.size() < GAME_END_BYTES)
        return false;
    // Only this word of the state is cleared; the round's other words stay readable after the end.
    m_state[STATE_WORD_STATUS] = 0;
    std::memcpy(m_end.data(), record.data(), GAME_END_BYTES);
    // Only the entries that came: never more than four, nor more than the bytes hold.
    const std::size_t nCame = (record.size() - GAME_END_BYTES) / SEAT_RESULT_BYTES;
    // With 4 entries announced and bytes for two and a half, this gives min(4, 4, 2) = 2, so half
    // an entry is not copied.
    m_nSeatResults =
        std::min({static_cast<std::size_t>(m_end[END_WORD_SEAT_RESULTS]), MAX_SEAT_RESULTS, nCame});
    // Entries past the new count keep their old bytes; readers must stop at m_nSeatResults.
    for (std::size_t i = 0; i < m_nSeatResults; ++i)
        std::memcpy(m_seatResults[i].data(), record.data() + GAME_END_BYTES + i * SEAT_RESULT_BYTES,
                    SEAT_RESULT_BYTES);
    return true;
}

bool CVariantGameData::ApplySnapshot(std::span<const u8> record)
{
    if (record.size() < GAME_STATE_BYTES)
        return false;
    std::memcpy(m_state.data(), record.data(), GAME_STATE_BYTES);
    return true;
}

void CVariantGameData::KeepBufferedRecord(std::span<const u8> record)
{
    // Bytes of an earlier, longer record remain behind the new count, which bounds what
    // GetBufferedRecord shows.
    m_nBuffered = std::min(record.size(), m_buffered.size());
    std::copy_n(record.begin(), m_nBuffered, m_buffered.begin());
}

std::span<u8> CVariantGameData::GetTableInfoBytes()
{
    return {reinterpret_cast<u8*>(m_tableInfo.data()), TABLE_INFO_BYTES};
}

std::span<u8> CVariantGameData::GetGameStateBytes()
{
    return {reinterpret_cast<u8*>(m_state.data()), GAME_STATE_BYTES};
}

const MeldBlock* CVariantGameData::GetMeldRecords() const
{
    return reinterpret_cast<const MeldBlock*>(reinterpret_cast<const u8*>(m_state.data()) +
                                              MELD_BLOCK_OFFSET);
}

i32 CVariantGameData::CopyTiles(std::span<const u32> slots, std::span<i32, 32> tiles)
{
    // -1 means no empty slot was met yet. The loop runs on after the first one, so slots 5, 9, -1,
    // 7 give a count of 2 although the 7 is copied too.
    i32 nCount = -1;
    for (std::size_t i = 0; i < HAND_SLOTS; ++i)
    {
        tiles[i] = static_cast<i32>(slots[i]);
        if (tiles[i] == -1 && nCount < 0)
            nCount = static_cast<i32>(i);
    }
    return nCount < 0 ? static_cast<i32>(HAND_SLOTS) : nCount;
}

i32 CVariantGameData::GetOwnTiles(std::span<i32, 32> tiles) const
{
    return CopyTiles(std::span<const u32>(m_state).subspan(STATE_WORD_OWN_TILES, HAND_SLOTS), tiles);
}

i32 CVariantGameData::GetSeatTiles(i32 nChair, std::span<i32, 32> tiles) const
{
    if (nChair < 0 || nChair >= static_cast<i32>(MJ_CHAIRS))
    {
        // Filled with the empty mark, so that a caller who ignores the count finds no stale tiles.
        std::fill(tiles.begin(), tiles.end(), -1);
        return 0;
    }
    // Chair 2's hand begins at word 176 + 32 * 2 = 240.
    const std::size_t nFirst = END_WORD_HANDS + HAND_SLOTS * static_cast<std::size_t>(nChair);
    return CopyTiles(std::span<const u32>(m_end).subspan(nFirst, HAND_SLOTS), tiles);
}

i32 CVariantGameData::GetSeatTileCount(i32 nChair) const
{
    if (nChair < 0 || nChair >= static_cast<i32>(MJ_CHAIRS))
        return 0;
    return static_cast<i32>(m_state[STATE_WORD_START_VALUES + static_cast<std::size_t>(nChair)]);
}

std::string CVariantGameData::FormatRoundHistory() const
{
    // Chooses the format here and the number below, which must stay in step: 两 goes with the base
    // silver, 分 with the base score.
    const bool bSilver = IsSilverGame();
    const char* pszFormat = bSilver ? "【第%d局】庄：<c=255>%s <>\r\n     %s：<c=255>%d<> 两\r\n"
                                    : "【第%d局】庄：<c=255>%s <>\r\n     %s：<c=255>%d<> 分\r\n";
    const std::string banker = InChat(GetFrameApp()->GetSeatPlayerName(GetBanker()));
    return host::FormatText(pszFormat, GetRound(), banker.c_str(), GetBaseLabel().c_str(),
                            bSilver ? GetBaseSilver() : GetBaseScore());
}

std::string CVariantGameData::FormatRoundResult() const
{
    // A negative chair count is raised to 0 before the cast would make it a huge unsigned number.
    const std::size_t nChairs =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(GetChairCount(), 0)), MJ_CHAIRS);
    i32 nWinners = 0;
    for (std::size_t c = 0; c < nChairs; ++c)
        nWinners += static_cast<i32>(m_end[END_WORD_WINS + c]) > 0 ? 1 : 0;
    if (nWinners == 0)
        return host::FormatText("【第%d局】流局！<>\r\n", GetRound());
    std::string names;
    // Names follow the order of winning, not the chairs: if chair 2 holds order 1 and chair 0
    // order 2, chair 2 comes first. Entry i is taken as chair i's, and an order that no entry
    // holds adds no name.
    for (i32 nOrder = 1; nOrder <= nWinners; ++nOrder)
    {
        for (std::size_t i = 0; i < m_nSeatResults; ++i)
        {
            // Copied out, as a byte array promises no alignment for an i32.
            i32 nEntryOrder = 0;
            std::memcpy(&nEntryOrder, m_seatResults[i].data() + SEAT_RESULT_WIN_ORDER, sizeof(nEntryOrder));
            if (nEntryOrder != nOrder)
                continue;
            // The first entry with this order ends the search even when its chair has no win, and
            // then adds no name.
            if (static_cast<i32>(m_end[END_WORD_WINS + i]) > 0)
                names += InChat(GetFrameApp()->GetSeatPlayerName(static_cast<i32>(i))) + ",";
            break;
        }
    }
    // Drops the last comma. The names can be empty despite counted winners, when no seat entries
    // came, and pop_back on an empty string is undefined.
    if (!names.empty())
        names.pop_back();
    return host::FormatText("【第%d局】胡：<c=%d>%s <>\r\n", GetRound(), HU_LINE_COLOR, names.c_str());
}
