#pragma once

#include "frame_ui/replay/ReplayBase.h"

// The recorder of normal rooms: the room layout, its table record from the room and the table
// data, a player record per chair of the table.
class CReplayRecorder : public CReplayBase
{
public:
    CReplayRecorder() : CReplayBase(ReplayLayout::Room) {}

    void WriteTable() override;
    void WritePlayer(u32 nChair) override;
    // The room and table head and the seated players, then the table screen starts its game.
    void StartPlayback() override;
};
