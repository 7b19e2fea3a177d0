#pragma once

#include "frame_ui/replay/ReplayRecorder.h"

// The replay of the variant's rooms: the room's recorder, whose opened file's header and table
// record the play area takes before the first event plays.
class CVariantReplay : public CReplayRecorder
{
public:
    void OnReplayLoaded() override;
};
