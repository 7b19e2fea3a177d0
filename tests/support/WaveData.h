#pragma once

#include "host/Types.h"

#include <vector>

// A mono 16-bit PCM WAVE file of a sine tone, for the sound tests.
[[nodiscard]] std::vector<u8> MakeWaveFile(int nMilliseconds, int nFrequency = 22050);
