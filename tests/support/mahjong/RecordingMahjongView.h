#pragma once

#include "host/Types.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongView.h"

#include <span>
#include <string>
#include <vector>

// The play area as a test double: a line per reaction, in the order they came, with the fields
// each was given as the handler decoded them.
class RecordingMahjongView : public CMahjongView
{
public:
    void OnPlayerReady(i32 nChair) override;
    void OnGameStart() override;
    void OnSeatsRefresh() override;
    void OnHandViewAsk(u32 nUserId) override;
    void OnHandViewAnswer(const ViewHandAnswerNotice& notice) override;
    void OnTileThrown(const ThrownNotice& notice) override;
    void OnTileDrawn(const DrawnNotice& notice) override;
    void OnPassDone(std::span<const u8> record) override;
    void OnPengClaimed(const ClaimRecord& notice) override;
    void OnChiClaimed(const ClaimRecord& notice) override;
    void OnPengDone(const ClaimRecord& notice) override;
    void OnChiDone(const ClaimRecord& notice) override;
    void OnWinChance(const WinChanceNotice& notice) override;
    void OnGangDone(u32 nCode, const ClaimRecord& notice) override;
    void OnFlowerReplaced(const FlowerRecord& notice) override;
    void OnShowHand(const ShowHandNotice& notice) override;
    void OnGameEnd(std::span<const u8> record) override;
    void OnGameMessage(const GameMessageHead& head, std::span<const u8> bytes) override;
    void OnPlayerOffline(u32 nUserId) override;
    void ResetSeatTiles() override;
    void RestoreSeats() override;
    void ClearTable() override;
    void RefreshTable() override;

    std::vector<std::string> calls;

private:
    void Add(std::string line) { calls.push_back(std::move(line)); }
};

// The line of a meld notice: the claimer's chair, the source chair and the tile.
[[nodiscard]] std::string MeldLine(const ClaimRecord& notice);
