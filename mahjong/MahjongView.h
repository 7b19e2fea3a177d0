#pragma once

#include "frame_ui/stage/MainGameView.h"
#include "host/Types.h"
#include "mahjong/MahjongRecords.h"

#include <array>
#include <span>

// The mahjong table's play area. Its reactions to the table's notifications come here through
// the notification handler, each with the record checked and read; the table's drawing fills
// them in.
class CMahjongView : public CMainGameView
{
public:
    static constexpr std::size_t TILE_METRIC_COUNT = 28;
    // The tile sizes and gaps of the screen's class: entry 0 the width and entry 1 the height of
    // an own standing tile, the others what the tiles' placement reads.
    using TileMetrics = std::array<i32, TILE_METRIC_COUNT>;
    static constexpr i32 MAX_HAND_TILES = 14;

    [[nodiscard]] const TileMetrics& GetTileMetrics() const { return m_tileMetrics; }
    void SetTileMetricWords(const TileMetrics& metrics) { m_tileMetrics = metrics; }
    // The places of a hand row; the laid-down groups of a side are placed from it.
    [[nodiscard]] virtual i32 GetMaxHandTiles() const { return MAX_HAND_TILES; }

    // The player in that chair has started.
    virtual void OnPlayerReady(i32 /*nChair*/) {}
    // A game has started; the table data holds its start.
    virtual void OnGameStart() {}
    // Every seat's board again.
    virtual void OnSeatsRefresh() {}
    // An onlooker (the user id at record offset 0) asks to see the hand.
    virtual void OnHandViewAsk(u32 /*nOnlookerUserId*/) {}
    virtual void OnHandViewAnswer(const ViewHandAnswerNotice& /*notice*/) {}
    virtual void OnTileThrown(const ThrownNotice& /*notice*/) {}
    virtual void OnTileDrawn(const DrawnNotice& /*notice*/) {}
    virtual void OnPassDone(std::span<const u8> /*record*/) {}
    virtual void OnPengClaimed(const ClaimRecord& /*notice*/) {}
    virtual void OnChiClaimed(const ClaimRecord& /*notice*/) {}
    virtual void OnPengDone(const ClaimRecord& /*notice*/) {}
    virtual void OnChiDone(const ClaimRecord& /*notice*/) {}
    virtual void OnWinChance(const WinChanceNotice& /*notice*/) {}
    // The gang's kind is its code: exposed, concealed or added.
    virtual void OnGangDone(u32 /*nCode*/, const ClaimRecord& /*notice*/) {}
    virtual void OnFlowerReplaced(const FlowerRecord& /*notice*/) {}
    virtual void OnShowHand(const ShowHandNotice& /*notice*/) {}
    // The game's end record, with the seat entries that follow it.
    virtual void OnGameEnd(std::span<const u8> /*record*/) {}
    // A relayed game message: the head and its bytes.
    virtual void OnGameMessage(const GameMessageHead& /*head*/, std::span<const u8> /*bytes*/) {}
    virtual void OnPlayerOffline(u32 /*nUserId*/) {}
    // Empties the seat rows, tile arrays and counters.
    virtual void ResetSeatTiles() {}
    // After a snapshot: the players on their boards and the table rebuilt from the stored state.
    virtual void RestoreSeats() {}

private:
    TileMetrics m_tileMetrics{};
};
