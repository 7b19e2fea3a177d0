#pragma once

#include "frame_ui/replay/ReplayBase.h"
#include "host/Types.h"

#include <cstdlib>
#include <span>

// A loaded file played as the board plays it: every event to the end (the final block after
// each game start), a step back, and a seek to the middle.
inline void PlayAllReplayEvents(CReplayBase& player)
{
    const u32 nEvents = player.GetReplayStream().GetEventCount();
    player.SeekStep(nEvents);
    if (player.GetPlayedCount() != nEvents)
        std::abort(); // a loaded stream holds every event it counts
    player.StepBack();
    player.SeekTime(player.GetReplayStream().GetLastEventTime() / 2);
    for (u32 i = 0; i <= player.GetReplayStream().GetPlayerCount(); ++i)
        (void)player.GetPlayerRecord(i);
}

// The file refused, with nothing kept of it, or loaded and played.
inline void LoadAndPlayReplay(CReplayBase& player, std::span<const u8> file)
{
    if (player.Load(file))
        PlayAllReplayEvents(player);
    else if (!player.GetStream().empty())
        std::abort();
}
