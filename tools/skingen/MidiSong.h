#pragma once

#include "host/Types.h"

#include <vector>

namespace skingen
{

// The background music: a Standard MIDI File (format 1, a tempo track and three instrument
// tracks) of a pentatonic tune over an arpeggiated accompaniment and a bass line, composed by a
// fixed rule so that every build makes the same song. It loops seamlessly when played again.
class MidiSong
{
public:
    static constexpr u16 DIVISION = 96;  // ticks per quarter note
    static constexpr u32 TEMPO = 600000; // microseconds per quarter note (100 per minute)
    static constexpr int BARS = 16;

    [[nodiscard]] static std::vector<u8> Compose();
};

} // namespace skingen
