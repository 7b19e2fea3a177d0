#pragma once

#include "host/Types.h"
#include "platform/frame/GameTableData.h"

#include <span>

// The root of a mahjong game's table data: the frame's two leave-flow fields (the forced-exit
// requests made, the tick of the last leave request) and the game-state operations the views
// call, which the mahjong table data and the game's fill in.
class IMahjongData : public CGameTableData
{
public:
    // The status word has bit 0x1: a game is running.
    [[nodiscard]] virtual bool IsGameRunning() const = 0;
    [[nodiscard]] virtual i32 GetStateWord22() const = 0;
    // The chair's ready mark; only the game's table data keeps them.
    [[nodiscard]] virtual bool IsChairReady(i32 nChair) const = 0;
    // Game-state word 14, the table's status bits.
    [[nodiscard]] virtual u32 GetStatus() const = 0;
    virtual void SetStatus(u32 nValue) = 0;
    // Game-state word 8, the number of the current game at the table.
    [[nodiscard]] virtual i32 GetRound() const = 0;
    [[nodiscard]] virtual i32 GetBaseSilver() const = 0;
    [[nodiscard]] virtual i32 GetBaseScore() const = 0;
    // Game-state word 13, the chair to move.
    [[nodiscard]] virtual i32 GetCurrentChair() const = 0;
    // Game-state word 11, the banker's chair.
    [[nodiscard]] virtual i32 GetBanker() const = 0;
    // Zeroes the kept game state; only the game's table data keeps it.
    virtual void ClearGameState() = 0;
    virtual void SetCurrentChair(i32 nChair) = 0;
    // Marks ready the chair of a 201160 record; only the game's table data keeps the marks.
    virtual void SetSeatReady(std::span<const u8> record) = 0;
    // Both leave-flow fields to 0.
    virtual i32 ResetTableState();
};
