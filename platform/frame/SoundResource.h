#pragma once

#include "host/Types.h"

// Play flags of a resource sound. The caller's flags may ask for the sound to play on while the
// call returns at once; the other two are added to every call: the sound comes from memory,
// and a missing one plays no default sound in its place.
constexpr u32 SOUND_FLAG_ASYNC = 0x0001;
constexpr u32 SOUND_FLAG_NO_DEFAULT = 0x0002;
constexpr u32 SOUND_FLAG_MEMORY = 0x0004;

// Plays the program's sound resource nId (the WAVE "sound<id>.wav" of its resource package),
// stopping whatever such sound plays; without SOUND_FLAG_ASYNC it returns when the sound has
// ended. A missing resource only stops the sound that plays. 1 when the sound played, 0 when
// it is missing or could not be played.
int PlaySoundResource(u32 nId, u32 nFlags);
