#pragma once

#include "host/Types.h"

#include <span>

namespace host
{

// Play flags of a WAVE sound: return at once and let it play on; otherwise the call returns
// when the sound has ended.
constexpr u32 WAVE_PLAY_ASYNC = 0x0001;

// The system's one sound of the moment, apart from the game's mixed sound: a WAVE file held in
// memory, played on the default audio device. A new sound stops the one that plays.
// False when the bytes are no WAVE or no device could be opened; what played is stopped anyway.
[[nodiscard]] bool PlayWave(std::span<const u8> wave, u32 nFlags);
// Stops the sound that plays, if any.
void StopWave();
// Whether a sound is still playing.
[[nodiscard]] bool IsWavePlaying();

} // namespace host
