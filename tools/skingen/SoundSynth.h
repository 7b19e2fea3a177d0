#pragma once

#include "tools/skingen/SkinRow.h"

#include <span>
#include <vector>

namespace skingen
{

// Makes the game's sounds: short 16-bit mono PCM WAVE files of clicks, chimes, tone sweeps,
// noise bursts and spoken-like voices. Every parameter is drawn from the row's name, so no two
// names sound the same and every build makes the same bytes.
class SoundSynth
{
public:
    static constexpr int SAMPLE_RATE = 22050;

    [[nodiscard]] static std::vector<u8> Synthesise(const SkinRow& row);
    // A WAVE file of the samples (-1..1).
    [[nodiscard]] static std::vector<u8> EncodeWave(std::span<const float> samples);
};

} // namespace skingen
