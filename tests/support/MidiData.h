#pragma once

#include "host/Types.h"

#include <initializer_list>
#include <vector>

// Builds Standard MIDI Files for the tests: a track is a list of delta times and event bytes.
class MidiTrackBytes
{
public:
    MidiTrackBytes& Event(u32 nDelta, std::initializer_list<u8> bytes);
    MidiTrackBytes& Tempo(u32 nDelta, u32 nMicroseconds);
    MidiTrackBytes& End(u32 nDelta = 0);
    [[nodiscard]] const std::vector<u8>& GetBytes() const { return m_bytes; }

private:
    std::vector<u8> m_bytes;
};

[[nodiscard]] std::vector<u8> MakeMidiFile(u16 nFormat, u16 nDivision,
                                           const std::vector<MidiTrackBytes>& tracks);

// A variable-length quantity.
void PutVariableLength(std::vector<u8>& out, u32 nValue);
