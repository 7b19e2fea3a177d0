/*
 * Builds a WAVE file in memory: a 44-byte header of tags and little-endian numbers, then the
 * samples of a 440 Hz sine, all appended in file order to one vector.
 */
#include "tests/support/WaveData.h"

#include <cmath>
#include <string_view>

namespace
{

void PutTag(std::vector<u8>& out, std::string_view tag)
{
    for (const char ch : tag)
        out.push_back(static_cast<u8>(ch));
}

void PutLittleEndian(std::vector<u8>& out, u32 nValue, int nBytes)
{
    for (int nIndex = 0; nIndex < nBytes; ++nIndex)
        out.push_back(static_cast<u8>(nValue >> (8 * nIndex)));
}

} // namespace

std::vector<u8> MakeWaveFile(int nMilliseconds, int nFrequency)
{
    // The product must fit in 32 bits. 100 ms at 22050 Hz give 2205 samples, so 4410 data bytes.
    const u32 nSamples = static_cast<u32>(nFrequency) * static_cast<u32>(nMilliseconds) / 1000;
    const u32 nDataBytes = nSamples * 2;
    std::vector<u8> out;
    out.reserve(44 + nDataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36.
    PutLittleEndian(out, 36 + nDataBytes, 4);
    PutTag(out, "WAVEfmt ");
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, static_cast<u32>(nFrequency), 4);
    PutLittleEndian(out, static_cast<u32>(nFrequency) * 2, 4);
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, 16, 2);
    PutTag(out, "data");
    PutLittleEndian(out, nDataBytes, 4);
    for (u32 nIndex = 0; nIndex < nSamples; ++nIndex)
    {
        const double dValue = std::sin(2.0 * 3.14159265 * 440.0 * nIndex / nFrequency) * 8000.0;
        // Through i32 first, since a negative double has no defined conversion to u32; -1 is then
        // written as 0xFFFF.
        PutLittleEndian(out, static_cast<u32>(static_cast<i32>(dValue)) & 0xFFFF, 2);
    }
    return out;
}
