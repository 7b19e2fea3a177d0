/*
 * Assembles Standard MIDI File bytes in memory. Each track call appends a delta time and its event
 * bytes and returns the track, so calls can be chained. MakeMidiFile then writes the header and
 * puts each track behind its byte length. It adds no end-of-track event, so a track needs its own
 * End call, made last.
 */
#include "tests/support/MidiData.h"

namespace
{

void PutBigEndian(std::vector<u8>& out, u32 nValue, int nBytes)
{
    for (int nIndex = nBytes - 1; nIndex >= 0; --nIndex)
        out.push_back(static_cast<u8>(nValue >> (8 * nIndex)));
}

} // namespace

void PutVariableLength(std::vector<u8>& out, u32 nValue)
{
    // Five groups of 7 bits hold any u32. They are collected lowest first and written in reverse,
    // with 0x80 on all but the last: 200 becomes 0x81 0x48.
    u8 groups[5];
    int nCount = 0;
    do
    {
        groups[nCount++] = static_cast<u8>(nValue & 0x7F);
        nValue >>= 7;
    } while (nValue != 0);
    while (nCount > 0)
    {
        --nCount;
        out.push_back(static_cast<u8>(groups[nCount] | (nCount > 0 ? 0x80 : 0)));
    }
}

MidiTrackBytes& MidiTrackBytes::Event(u32 nDelta, std::initializer_list<u8> bytes)
{
    PutVariableLength(m_bytes, nDelta);
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

MidiTrackBytes& MidiTrackBytes::Tempo(u32 nDelta, u32 nMicroseconds)
{
    // 500000 is 0x07A120 and is stored as 07 A1 20; bits above the low 24 are dropped.
    return Event(nDelta, {0xFF, 0x51, 0x03, static_cast<u8>(nMicroseconds >> 16),
                          static_cast<u8>(nMicroseconds >> 8), static_cast<u8>(nMicroseconds)});
}

MidiTrackBytes& MidiTrackBytes::End(u32 nDelta)
{
    return Event(nDelta, {0xFF, 0x2F, 0x00});
}

std::vector<u8> MakeMidiFile(u16 nFormat, u16 nDivision, const std::vector<MidiTrackBytes>& tracks)
{
    std::vector<u8> out = {'M', 'T', 'h', 'd'};
    PutBigEndian(out, 6, 4);
    PutBigEndian(out, nFormat, 2);
    PutBigEndian(out, static_cast<u32>(tracks.size()), 2);
    PutBigEndian(out, nDivision, 2);
    for (const MidiTrackBytes& track : tracks)
    {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        PutBigEndian(out, static_cast<u32>(track.GetBytes().size()), 4);
        out.insert(out.end(), track.GetBytes().begin(), track.GetBytes().end());
    }
    return out;
}
