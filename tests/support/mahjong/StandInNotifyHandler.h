#pragma once

#include "host/Types.h"
#include "mahjong/MahjongNotifyHandler.h"

#include <span>

class StandInTableData;

// The stand-in game's first link of the notification chain: it takes the game start (211040),
// the game end (211080) and the table snapshot (211160) as the variant does, and hands every
// other code to the mahjong dispatcher.
class StandInNotifyHandler : public CMahjongNotifyHandler
{
public:
    static constexpr u32 NTF_GAME_START = 211040;
    static constexpr u32 NTF_GAME_END = 211080;
    static constexpr u32 NTF_TABLE_SNAPSHOT = 211160;

    explicit StandInNotifyHandler(StandInTableData& data) : m_data(data) {}

    bool OnNotify(u32 nCode, std::span<const u8> data) override;

    // The game is being played, the table data keeps the start, and the view hears of it.
    virtual void OnGameStart(std::span<const u8> record);
    // The game is over: the table data keeps the end, the frame takes its results, the view
    // hears of it.
    virtual void OnGameEnd(std::span<const u8> record);
    // The view's seats emptied, the snapshot made the game state, the seats restored from it.
    virtual void OnTableSnapshot(std::span<const u8> record);

private:
    StandInTableData& m_data;
};
