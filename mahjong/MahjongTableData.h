#pragma once

#include "host/Types.h"
#include "mahjong/MahjongDataBase.h"

#include <span>
#include <string>

struct MeldBlock;

// The typed getters over a table's game state (GS n: word n of the game-state record, whose
// first 49 words are the game head) and its game end (GE n), the seat arithmetic around my
// chair, and the texts and panel sizes made of them. It keeps no record: the game's table data
// stores the records it receives and hands them out through GetGameState and GetGameEnd; a word
// the record does not hold reads 0 and is not written.
class CMahjongTableData : public CMahjongDataBase
{
public:
    [[nodiscard]] bool IsGameRunning() const override;
    [[nodiscard]] i32 GetStateWord22() const override { return StateWord(22); }
    [[nodiscard]] u32 GetStatus() const override { return static_cast<u32>(StateWord(14)); }
    void SetStatus(u32 nValue) override { SetStateWord(14, static_cast<i32>(nValue)); }
    [[nodiscard]] i32 GetRound() const override { return StateWord(8); }
    [[nodiscard]] i32 GetBaseSilver() const override { return StateWord(9); }
    [[nodiscard]] i32 GetBaseScore() const override { return StateWord(10); }
    // The chair to move (the turn chair).
    [[nodiscard]] i32 GetCurrentChair() const override { return StateWord(13); }
    [[nodiscard]] i32 GetBanker() const override { return StateWord(11); }
    void SetCurrentChair(i32 nChair) override { SetStateWord(13, nChair); }
    [[nodiscard]] i32 SeatToChair(i32 nSeat) const override;
    [[nodiscard]] i32 ChairToSeat(i32 nChair) const override;
    [[nodiscard]] i32 GetPrevChair(i32 nChair) const override;
    [[nodiscard]] i32 GetNextChair(i32 nChair) const override;

    // The game copies the game-start and game-end records; nothing here.
    virtual void OnGameStart(std::span<const u8> /*record*/) {}
    virtual void OnGameEnd(std::span<const u8> /*record*/) {}
    // The game's records; none here.
    [[nodiscard]] virtual std::span<u32> GetGameState() const { return {}; }
    // The snapshot's meld block, right behind the game head.
    [[nodiscard]] virtual const MeldBlock* GetMeldRecords() const { return nullptr; }
    [[nodiscard]] virtual std::span<const u32> GetGameEnd() const { return {}; }
    [[nodiscard]] virtual i32 GetStateWord28() const { return StateWord(28); }
    [[nodiscard]] virtual bool HasJokerIndicator() const { return StateWord(36) != -1; }
    // The chair to move has drawn (status bit 0x100).
    [[nodiscard]] virtual bool HasStatusFlag100() const { return (GetStatus() & 0x100) != 0; }
    [[nodiscard]] virtual i32 GetStateWord27() const { return StateWord(27); }
    // The fourth tile of a concealed gang is shown to everybody.
    [[nodiscard]] virtual i32 GetStateWord29() const { return StateWord(29); }
    [[nodiscard]] virtual bool IsSilverGame() const { return StateWord(21) != 0; }
    // A drawn joker is sorted by face like the other tiles.
    [[nodiscard]] virtual i32 GetStateWord30() const { return StateWord(30); }
    [[nodiscard]] virtual i32 GetStateWord31() const { return StateWord(31); }
    [[nodiscard]] virtual bool HasEndFlag2() const { return HasEndFlag(0x2); }
    [[nodiscard]] virtual bool HasEndFlag2000000() const { return HasEndFlag(0x2000000); }
    [[nodiscard]] virtual bool HasEndFlag1000000() const { return HasEndFlag(0x1000000); }
    [[nodiscard]] virtual bool HasEndFlag4000000() const { return HasEndFlag(0x4000000); }
    [[nodiscard]] virtual i32 GetEndWord134() const;
    [[nodiscard]] virtual i32 GetStateWord12() const { return StateWord(12); }
    [[nodiscard]] virtual i32 GetStateWord38() const { return StateWord(38); }
    [[nodiscard]] virtual i32 GetStateWord32() const { return StateWord(32); }
    [[nodiscard]] virtual i32 GetStateWord37() const { return StateWord(37); }
    // GS 23 to 26.
    virtual void GetDice(std::span<i32, 4> dice) const;
    [[nodiscard]] virtual i32 GetJokerIndicator() const { return StateWord(36); }
    [[nodiscard]] virtual i32 GetStateWord33() const { return StateWord(33); }
    // The joker tiles, -1 none.
    [[nodiscard]] virtual i32 GetJokerTile1() const { return StateWord(34); }
    [[nodiscard]] virtual i32 GetJokerTile2() const { return StateWord(35); }
    [[nodiscard]] virtual i32 GetStateWord15() const { return StateWord(15); }
    // My tiles (a 32-entry list) and their count; none here.
    [[nodiscard]] virtual i32 GetOwnTiles(std::span<i32, 32> /*tiles*/) const { return 0; }
    // A chair's tiles at the game end (a 32-entry list) and their count; none here.
    [[nodiscard]] virtual i32 GetSeatTiles(i32 /*nChair*/, std::span<i32, 32> /*tiles*/) const { return 0; }
    // A chair's hand count; none here.
    [[nodiscard]] virtual i32 GetSeatTileCount(i32 /*nChair*/) const { return 0; }
    [[nodiscard]] virtual i32 GetStateWord19() const { return StateWord(19); }
    [[nodiscard]] virtual i32 GetThrowWaitSeconds() const { return StateWord(18); }
    [[nodiscard]] virtual i32 GetClaimWaitSeconds() const { return StateWord(39); }
    [[nodiscard]] virtual i32 GetStateWord40() const { return StateWord(40); }
    [[nodiscard]] virtual std::string GetBaseLabel() const;
    [[nodiscard]] virtual std::string GetGangText() const { return "杠"; }
    [[nodiscard]] virtual std::string FormatHistoryHeader() const { return {}; }
    // The round's line of the round history: round, banker (shown as text), base stake.
    [[nodiscard]] virtual std::string FormatRoundHistory() const;
    [[nodiscard]] virtual std::string FormatRoundResult() const { return {}; }
    [[nodiscard]] virtual i32 GetPanelWidth() const { return 250; }
    [[nodiscard]] virtual i32 GetRowHeight() const { return 24; }
    [[nodiscard]] virtual i32 GetWideWidth() const;
    [[nodiscard]] virtual i32 GetSixthHeight() const;
    [[nodiscard]] virtual i32 GetHeaderHeight() const;
    [[nodiscard]] virtual i32 GetListHeight() const;
    [[nodiscard]] virtual i32 GetTableHeight() const;

    // What the frame's replay recorder and side panel read.
    [[nodiscard]] std::span<const u32> GetGameStateWords() const override { return GetGameState(); }

private:
    [[nodiscard]] i32 StateWord(std::size_t nWord) const;
    void SetStateWord(std::size_t nWord, i32 nValue);
    [[nodiscard]] bool HasEndFlag(u32 nBit) const;
    [[nodiscard]] static bool IsSmallScreen();
};
