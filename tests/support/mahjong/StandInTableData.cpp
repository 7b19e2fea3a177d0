/*
 * Keeps bounded copies of the start, snapshot and end records and answers the getters from two
 * word arrays, m_state and m_end. A snapshot replaces the whole state, while a start overwrites
 * only the parts listed in START_PIECES. The end fills m_end, which holds the hands shown after a
 * game. Records may be shorter than their full size.
 */
#include "tests/support/mahjong/StandInTableData.h"

#include "mahjong/MahjongRecords.h"

#include <algorithm>
#include <cstring>

namespace
{

// The record's first bytes, at most nMax.
std::vector<u8> BoundedCopy(std::span<const u8> record, std::size_t nMax)
{
    const std::span<const u8> kept = record.first(std::min(record.size(), nMax));
    return {kept.begin(), kept.end()};
}

// The bytes over the words from the first, the rest of them zero.
void CopyIntoWords(std::span<const u8> bytes, std::span<u32> words)
{
    // Cleared first, so that a short record leaves no words of the one before it.
    std::fill(words.begin(), words.end(), 0u);
    std::memcpy(words.data(), bytes.data(), std::min(bytes.size(), words.size_bytes()));
}

// Where the game's table data copies each piece of the start record into its game state: the
// start's offset, the state's and the length, in bytes.
struct StartPiece
{
    std::size_t nFrom;
    std::size_t nTo;
    std::size_t nBytes;
};
// The pieces follow one another in the start without gaps and end at 0x50C + 1024 = 2316, its full
// size; the last one also ends the state, at 0x1934 + 1024 = 7476. The second lands on word 0x12F4
// / 4 = 1213, the hand counts, and the third on word 1217, the own tiles.
constexpr StartPiece START_PIECES[] = {{0x000, 0x0000, 196}, {0x0C4, 0x12F4, 16},  {0x0D4, 0x1304, 128},
                                       {0x154, 0x1084, 576}, {0x394, 0x12C4, 16},  {0x3A4, 0x17A8, 16},
                                       {0x3B4, 0x17B8, 16},  {0x3C4, 0x17D8, 8},   {0x3CC, 0x17E4, 16},
                                       {0x3DC, 0x17F4, 16},  {0x3EC, 0x1814, 16},  {0x3FC, 0x1824, 16},
                                       {0x40C, 0x1834, 256}, {0x50C, 0x1934, 1024}};

} // namespace

bool StandInTableData::IsChairReady(i32 nChair) const
{
    return nChair >= 0 && static_cast<std::size_t>(nChair) < READY_CHAIRS &&
           m_ready[static_cast<std::size_t>(nChair)];
}

void StandInTableData::ClearGameState()
{
    std::fill(m_state.begin(), m_state.end(), 0u);
}

void StandInTableData::SetSeatReady(std::span<const u8> record)
{
    const auto notice = ReadNotice<PlayerReadyNotice>(record);
    if (notice.head.nChair < READY_CHAIRS)
        m_ready[notice.head.nChair] = true;
}

void StandInTableData::OnGameStart(std::span<const u8> record)
{
    m_ready.fill(false);
    m_start = BoundedCopy(record, START_BYTES);
    const std::span<u8> state(reinterpret_cast<u8*>(m_state.data()), m_state.size() * sizeof(u32));
    for (const StartPiece& piece : START_PIECES)
    {
        // The offsets ascend, so the first piece beyond the record ends the copy. A start of 200
        // bytes gives the whole head and 4 bytes of the second piece, then stops at offset 212.
        // State that no piece reaches keeps its old content.
        if (piece.nFrom >= m_start.size())
            break;
        const std::size_t nBytes = std::min(piece.nBytes, m_start.size() - piece.nFrom);
        std::memcpy(state.subspan(piece.nTo, nBytes).data(), m_start.data() + piece.nFrom, nBytes);
    }
}

void StandInTableData::OnGameEnd(std::span<const u8> record)
{
    SetStatus(0);
    m_endRecord = BoundedCopy(record, END_BYTES);
    CopyIntoWords(m_endRecord, m_end);
    m_seatResults.clear();
    // A record too short to reach this word reads as announcing none, as m_end was zeroed.
    const std::size_t nAnnounced = std::min<std::size_t>(m_end[END_WORD_SEAT_RESULTS], MAX_SEAT_RESULTS);
    std::span<const u8> rest = record.subspan(m_endRecord.size());
    // A last entry that is cut off is dropped: three announced with 272 bytes left keeps one.
    for (std::size_t i = 0; i < nAnnounced && rest.size() >= SEAT_RESULT_BYTES; ++i)
    {
        m_seatResults.push_back(BoundedCopy(rest, SEAT_RESULT_BYTES));
        rest = rest.subspan(SEAT_RESULT_BYTES);
    }
}

void StandInTableData::OnTableSnapshot(std::span<const u8> record)
{
    m_snapshot = BoundedCopy(record, STATE_BYTES);
    CopyIntoWords(m_snapshot, m_state);
}

const MeldBlock* StandInTableData::GetMeldRecords() const
{
    return reinterpret_cast<const MeldBlock*>(reinterpret_cast<const u8*>(m_state.data()) + HEAD_BYTES);
}

i32 StandInTableData::GetSeatTileCount(i32 nChair) const
{
    if (nChair < 0 || static_cast<std::size_t>(nChair) >= HAND_CHAIRS)
        return 0;
    return static_cast<i32>(m_state[WORD_HAND_COUNTS + static_cast<std::size_t>(nChair)]);
}

i32 StandInTableData::GetOwnTiles(std::span<i32, 32> tiles) const
{
    i32 nCount = 0;
    for (std::size_t i = 0; i < tiles.size(); ++i)
    {
        tiles[i] = static_cast<i32>(m_state[WORD_OWN_TILES + i]);
        // Counts only while no gap has come: 5, 9, -1, 7 gives 2, though all slots are copied.
        if (tiles[i] != -1 && nCount == static_cast<i32>(i))
            ++nCount;
    }
    return nCount;
}

// 176 + 4 * 32 = 304 words fit in the end's 569, so GetSeatTiles needs to check only the chair.
static_assert(StandInTableData::END_WORD_HANDS + StandInTableData::HAND_CHAIRS * 32 <=
              StandInTableData::END_BYTES / 4);

i32 StandInTableData::GetSeatTiles(i32 nChair, std::span<i32, 32> tiles) const
{
    std::fill(tiles.begin(), tiles.end(), -1);
    if (nChair < 0 || static_cast<std::size_t>(nChair) >= HAND_CHAIRS)
        return 0;
    const std::size_t nFirst = END_WORD_HANDS + static_cast<std::size_t>(nChair) * tiles.size();
    for (std::size_t i = 0; i < tiles.size(); ++i)
        tiles[i] = static_cast<i32>(m_end[nFirst + i]);
    // Only -1 ends the hand; a zero slot counts as a tile.
    const auto it = std::find(tiles.begin(), tiles.end(), -1);
    return static_cast<i32>(it - tiles.begin());
}
