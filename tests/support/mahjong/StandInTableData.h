#pragma once

#include "host/Types.h"
#include "mahjong/MahjongTableData.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

// The table data of the stand-in game, shaped as the variant's: it keeps the last game start,
// table snapshot and game end as the server sent them, each copy bounded by its record's size
// (a game end by its seat entries too, at most four), the per-chair ready marks, and the game
// state its getters read: the snapshot, or the game head of the last start.
class StandInTableData : public CMahjongTableData
{
public:
    static constexpr std::size_t START_BYTES = 2316;
    static constexpr std::size_t STATE_BYTES = 7476;
    static constexpr std::size_t END_BYTES = 2276;
    static constexpr std::size_t SEAT_RESULT_BYTES = 172;
    static constexpr std::size_t MAX_SEAT_RESULTS = 4;
    // The start's game head, which becomes the game state's.
    static constexpr std::size_t HEAD_BYTES = 196;
    // The end's count of the seat entries that follow it.
    static constexpr std::size_t END_WORD_SEAT_RESULTS = 145;
    static constexpr std::size_t READY_CHAIRS = 8;
    static constexpr std::size_t WORD_HAND_COUNTS = 1213;
    static constexpr std::size_t WORD_OWN_TILES = 1217;
    static constexpr std::size_t HAND_CHAIRS = 4;
    // The end's 32 hand slots of each chair, chair after chair.
    static constexpr std::size_t END_WORD_HANDS = 176;

    [[nodiscard]] bool IsChairReady(i32 nChair) const override;
    void ClearGameState() override;
    void SetSeatReady(std::span<const u8> record) override;
    // Clears the ready marks; the start is kept and copied piece by piece into the state, as the
    // game's table data lays it out (its game head, the hand counts and my tiles among them).
    void OnGameStart(std::span<const u8> record) override;
    // No game runs; the end and its seat entries are kept.
    void OnGameEnd(std::span<const u8> record) override;
    // The snapshot becomes the game state.
    void OnTableSnapshot(std::span<const u8> record);

    [[nodiscard]] std::span<u32> GetGameState() const override { return m_state; }
    // The snapshot's parts as the game's state record lays them out: the meld block behind the
    // game head, each chair's hand count, then my 32 hand slots.
    [[nodiscard]] const MeldBlock* GetMeldRecords() const override;
    [[nodiscard]] i32 GetSeatTileCount(i32 nChair) const override;
    [[nodiscard]] i32 GetOwnTiles(std::span<i32, 32> tiles) const override;
    // The chair's hand slots of the last game end and how many come before the first empty one;
    // a chair the end has no hand for gets every slot empty.
    [[nodiscard]] i32 GetSeatTiles(i32 nChair, std::span<i32, 32> tiles) const override;
    [[nodiscard]] std::span<const u32> GetGameEnd() const override { return m_end; }

    // The records as kept, each at most its size.
    [[nodiscard]] const std::vector<u8>& GetStartRecord() const { return m_start; }
    [[nodiscard]] const std::vector<u8>& GetSnapshot() const { return m_snapshot; }
    [[nodiscard]] const std::vector<u8>& GetEndRecord() const { return m_endRecord; }
    [[nodiscard]] const std::vector<std::vector<u8>>& GetSeatResults() const { return m_seatResults; }

private:
    std::vector<u8> m_start;
    std::vector<u8> m_snapshot;
    std::vector<u8> m_endRecord;
    std::vector<std::vector<u8>> m_seatResults;
    // The state's and the end's words, as their getters hand them out.
    mutable std::vector<u32> m_state = std::vector<u32>(STATE_BYTES / 4);
    std::vector<u32> m_end = std::vector<u32>(END_BYTES / 4);
    std::array<bool, READY_CHAIRS> m_ready{};
};
