#pragma once

#include "host/Types.h"
#include "mahjong/MahjongNotifyHandler.h"

#include <span>

class CVariantGameData;
class CVariantMainView;

// The first link of the variant's notification chain: the game's start, end and snapshot, its
// kongs, wins and tian-jiao answers, the buffered record and the lottery go to operations of
// their own; every other code to the mahjong dispatcher. A record shorter than what is read of
// it is dropped with a log line, unseen by the table data and the view. It also replaces five
// of the frame's handlers: a player's leave, the QR-code text, the start inside a random-table
// assignment, the table change, and the ready mark.
class CVariantNotifyHandler : public CMahjongNotifyHandler
{
public:
    explicit CVariantNotifyHandler(CVariantGameData& data) : m_data(data) {}

    bool OnNotify(u32 nCode, std::span<const u8> data) override;

    // The frame's handling, then a box that names the leaver and, for a forced exit, what he lost.
    void OnDropConnection(std::span<const u8> data) override;
    void OnQrCodeText(std::span<const u8> data) override;
    // Exactly as 211040.
    void OnRandomTableStartData(std::span<const u8> data) override;
    // Nothing at all while a game is played.
    void OnTableUpdate(std::span<const u8> data) override;

    virtual void OnGameStart(std::span<const u8> record);
    virtual void OnGameEnd(std::span<const u8> record);
    virtual void OnTableSnapshot(std::span<const u8> record);
    virtual void OnBufferedRecord(std::span<const u8> record);
    virtual void OnHuDone(std::span<const u8> record);
    void OnGangDone(u32 nCode, std::span<const u8> record) override;
    // The throw and the draw read with what the variant sends behind the mahjong records.
    void OnTileThrown(std::span<const u8> data) override;
    void OnTileDrawn(std::span<const u8> data) override;
    virtual void OnTianJiaoChance(std::span<const u8> record);
    virtual void OnLotteryNotice(u32 nCode, std::span<const u8> record);

protected:
    // The play area, when it is the variant's.
    [[nodiscard]] static CVariantMainView* GetMainView();

private:
    // True when the code is the variant's and was handled or dropped here.
    [[nodiscard]] bool Dispatch(u32 nCode, std::span<const u8> data);
    // A dance thrown by another chair carries the dancer's tiles behind the throw.
    [[nodiscard]] static bool IsShortDanceThrow(u32 nCode, std::span<const u8> data);

    CVariantGameData& m_data;
};
