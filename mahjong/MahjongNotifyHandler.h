#pragma once

#include "host/Types.h"
#include "mahjong/MahjongRecords.h"
#include "platform/frame/GameNotifyHandler.h"

#include <span>

class CMahjongView;

// The mahjong table's link of the notification chain: each table code goes to an operation of
// its own, which hands the record to one reaction of the play area; every other code, those
// between the table's included, goes to the frame's handler. A table record shorter than the
// fields read from it, or with a chair or count out of range, is dropped with a log line.
class CMahjongNotifyHandler : public CGameNotifyHandler
{
public:
    bool OnNotify(u32 nCode, std::span<const u8> data) override;

    virtual void OnPlayerReady(std::span<const u8> data);
    virtual void OnTileThrown(std::span<const u8> data);
    virtual void OnTileDrawn(std::span<const u8> data);
    virtual void OnPassDone(std::span<const u8> data);
    virtual void OnPengClaimed(std::span<const u8> data);
    virtual void OnPengDone(std::span<const u8> data);
    virtual void OnChiClaimed(std::span<const u8> data);
    virtual void OnChiDone(std::span<const u8> data);
    virtual void OnWinChance(std::span<const u8> data);
    virtual void OnGangDone(u32 nCode, std::span<const u8> data);
    virtual void OnFlowerReplaced(std::span<const u8> data);
    virtual void OnGameMessage(std::span<const u8> data);
    virtual void OnPlayerOffline(std::span<const u8> data);
    virtual void OnHandViewAsk(std::span<const u8> data);
    virtual void OnHandViewAnswer(std::span<const u8> data);
    virtual void OnShowHand(std::span<const u8> data);
    // Only while no game is played at my table.
    virtual void OnSeatsRefresh();

protected:
    // A relayed game message's id is remembered with the last notification.
    [[nodiscard]] u32 GetMessageWord(u32 nCode, std::span<const u8> data) const override;
    // The play area, when it is the mahjong table's.
    [[nodiscard]] static CMahjongView* GetMahjongView();

private:
    // True when the code is the table's and was handled or dropped here.
    [[nodiscard]] bool Dispatch(u32 nCode, std::span<const u8> data);
};
