#pragma once

#include "host/Types.h"
#include "mahjong/MahjongTableData.h"
#include "variant/VariantRecords.h"

#include <array>
#include <span>
#include <string>

// The variant's table data: the table-information area of the login reply, the whole-table
// game state (a snapshot replaces it, a game start patches it, a game end marks it idle), the
// last game end with its seat entries, the ready marks of eight chairs (value 2 of each
// chair's status word in the table area), the last buffered record, and the round's lines of the
// chat. A record shorter than its size is refused whole: its sender logs it.
class CVariantGameData : public CMahjongTableData
{
public:
    static constexpr std::size_t READY_CHAIRS = 8;
    static constexpr std::size_t MAX_SEAT_RESULTS = 4;
    // Words of the game state.
    static constexpr std::size_t STATE_WORD_41 = 41;
    static constexpr std::size_t STATE_WORD_START_VALUES = 1213;
    static constexpr std::size_t STATE_WORD_OWN_TILES = 1217;
    static constexpr std::size_t MELD_BLOCK_OFFSET = 196;
    // Words of the game end.
    static constexpr std::size_t END_WORD_WINS = 129;
    static constexpr std::size_t END_WORD_SEAT_RESULTS = 145;
    static constexpr std::size_t END_WORD_HANDS = 176;
    // A seat entry's order of winning (1 first).
    static constexpr std::size_t SEAT_RESULT_WIN_ORDER = 152;
    static constexpr u32 HU_LINE_COLOR = 16711680;

    using StateWords = std::array<u32, GAME_STATE_BYTES / 4>;
    using EndWords = std::array<u32, GAME_END_BYTES / 4>;
    using SeatResult = std::array<u8, SEAT_RESULT_BYTES>;

    [[nodiscard]] bool IsChairReady(i32 nChair) const override;
    void ClearGameState() override;
    void SetSeatReady(std::span<const u8> record) override;
    // Whole records only: false, keeping everything, for a short one.
    [[nodiscard]] bool ApplyGameStart(std::span<const u8> record);
    [[nodiscard]] bool ApplyGameEnd(std::span<const u8> record);
    [[nodiscard]] bool ApplySnapshot(std::span<const u8> record);
    void OnGameStart(std::span<const u8> record) override { static_cast<void>(ApplyGameStart(record)); }
    void OnGameEnd(std::span<const u8> record) override { static_cast<void>(ApplyGameEnd(record)); }
    // The first 512 bytes of a 229700 record.
    void KeepBufferedRecord(std::span<const u8> record);

    [[nodiscard]] std::span<u32> GetGameState() const override { return m_state; }
    [[nodiscard]] const MeldBlock* GetMeldRecords() const override;
    [[nodiscard]] std::span<const u32> GetGameEnd() const override { return m_end; }
    // My 32 hand slots, and how many come before the first empty one.
    [[nodiscard]] i32 GetOwnTiles(std::span<i32, 32> tiles) const override;
    // The chair's 32 hand slots of the game end, and how many come before the first empty one.
    [[nodiscard]] i32 GetSeatTiles(i32 nChair, std::span<i32, 32> tiles) const override;
    // Game-state word 1213 + chair.
    [[nodiscard]] i32 GetSeatTileCount(i32 nChair) const override;
    // Every chair's ready mark; the frame's leave-flow fields are the frame's to keep.
    i32 ResetTableState() override;
    // The round's banker line and outcome line of the chat.
    [[nodiscard]] std::string FormatRoundHistory() const override;
    [[nodiscard]] std::string FormatRoundResult() const override;

    // Chairs outside 0-7 are ignored.
    void ClearChairReady(i32 nChair);
    void ClearAllReady();
    [[nodiscard]] i32 GetStateWord41() const { return static_cast<i32>(m_state[STATE_WORD_41]); }
    // The frame's copies of the login reply's table bytes and of the game state.
    [[nodiscard]] std::span<u8> GetTableInfoBytes();
    [[nodiscard]] std::span<u8> GetGameStateBytes();
    [[nodiscard]] std::span<const SeatResult> GetSeatResults() const
    {
        return {m_seatResults.data(), m_nSeatResults};
    }
    [[nodiscard]] std::span<const u8> GetBufferedRecord() const { return {m_buffered.data(), m_nBuffered}; }

    // The declarations' words of the game state, by chair, and the faces they concern; the
    // game's start and snapshot overwrite them, the views' reactions write them.
    [[nodiscard]] std::span<i32, MJ_CHAIRS> SangFlags() const
    {
        return SignedStateWords<MJ_CHAIRS>(STATE_BYTE_SANG);
    }
    [[nodiscard]] std::span<i32, MJ_CHAIRS> DanceFlags() const
    {
        return SignedStateWords<MJ_CHAIRS>(STATE_BYTE_DANCE);
    }
    [[nodiscard]] std::span<i32, MJ_CHAIRS> TianJiaoFlags() const
    {
        return SignedStateWords<MJ_CHAIRS>(STATE_BYTE_TIAN_JIAO);
    }
    // Tile ids a dancer waits on, -1 empty.
    [[nodiscard]] std::span<i32, VARIANT_FACES> ForbiddenTiles() const
    {
        return SignedStateWords<VARIANT_FACES>(STATE_BYTE_FORBIDDEN);
    }
    // 64 face counts per chair, chair after chair.
    [[nodiscard]] std::span<i32, MJ_CHAIRS * VARIANT_FACES> ShownTileCounts() const
    {
        return SignedStateWords<MJ_CHAIRS * VARIANT_FACES>(STATE_BYTE_SHOWN_COUNTS);
    }

private:
    static constexpr std::size_t STATE_BYTE_TIAN_JIAO = 6132;
    static constexpr std::size_t STATE_BYTE_SANG = 6164;
    static constexpr std::size_t STATE_BYTE_DANCE = 6180;
    static constexpr std::size_t STATE_BYTE_FORBIDDEN = 6196;
    static constexpr std::size_t STATE_BYTE_SHOWN_COUNTS = 6452;
    static_assert(STATE_BYTE_SHOWN_COUNTS + MJ_CHAIRS * VARIANT_FACES * 4 == GAME_STATE_BYTES);

    // Signed words of the state from that byte: a signed and an unsigned word may alias.
    template <std::size_t N>
    [[nodiscard]] std::span<i32, N> SignedStateWords(std::size_t nByte) const
    {
        return std::span<i32, N>(reinterpret_cast<i32*>(m_state.data() + nByte / 4), N);
    }
    [[nodiscard]] u32* ChairStatus(i32 nChair);
    [[nodiscard]] const u32* ChairStatus(i32 nChair) const;
    // Counts the entries before the first empty one.
    [[nodiscard]] static i32 CopyTiles(std::span<const u32> slots, std::span<i32, 32> tiles);

    // Kept as words, so that each chair's status word is read in place.
    std::array<u32, TABLE_INFO_BYTES / 4> m_tableInfo{};
    // The getters hand the state out for writing too, as the views write its words.
    mutable StateWords m_state{};
    EndWords m_end{};
    std::array<SeatResult, MAX_SEAT_RESULTS> m_seatResults{};
    std::size_t m_nSeatResults = 0;
    std::array<u8, BUFFERED_RECORD_BYTES> m_buffered{};
    std::size_t m_nBuffered = 0;
};
