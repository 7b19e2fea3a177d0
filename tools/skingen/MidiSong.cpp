/*
 * Composes a short looping song and returns it as the bytes of a MIDI file. Compose fills one
 * TrackEvents per track with events at absolute ticks, and Encode later turns those ticks into the
 * delta times the format stores. Bass and harp follow a fixed four-bar chord pattern, while the
 * melody is a random walk driven by a generator with a constant seed. Every draw from that
 * generator shifts the ones after it, so adding, removing or reordering a draw changes the rest of
 * the tune.
 */
#include "tools/skingen/MidiSong.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>

namespace skingen
{

namespace
{

constexpr u32 EIGHTH = MidiSong::DIVISION / 2;
constexpr u32 BAR = MidiSong::DIVISION * 4;
constexpr u8 PROGRAM_FLUTE = 73;
constexpr u8 PROGRAM_KOTO = 107;
constexpr u8 PROGRAM_BASS = 32;

// Events of one track by tick; events of one tick keep their order.
class TrackEvents
{
public:
    void Add(u32 nTick, std::initializer_list<u8> bytes)
    {
        std::vector<u8>& at = m_events[nTick];
        at.insert(at.end(), bytes);
    }
    // When one note ends on the tick where the next begins, adding them in playing order puts the
    // note-off first, so a repeated pitch is not cut short.
    void Note(u8 nChannel, u32 nTick, u32 nLength, u8 nNote, u8 nVelocity)
    {
        Add(nTick, {static_cast<u8>(0x90 | nChannel), nNote, nVelocity});
        Add(nTick + nLength, {static_cast<u8>(0x80 | nChannel), nNote, 0});
    }
    // The track chunk: each tick's events, the first after the delta time, the others after 0.
    [[nodiscard]] std::vector<u8> Encode(u32 nEnd) const;

private:
    std::map<u32, std::vector<u8>> m_events;
};

// Length of the event at nAt: a meta event, a program change or another channel message.
std::size_t EventLength(const std::vector<u8>& bytes, std::size_t nAt)
{
    const u8 nStatus = bytes[nAt];
    // A meta event is 0xFF, a type, a length byte and its data, so the six-byte tempo event gives
    // 3 + 3. The length is read as one byte, which limits the data to 127 bytes.
    if (nStatus == 0xFF)
        return 3u + bytes[nAt + 2];
    // The mask matches 0xC0 to 0xDF, the channel messages with a single data byte.
    return (nStatus & 0xE0) == 0xC0 ? 2 : 3;
}

// Seven bits a byte, highest group first, with the top bit set on all but the last: 192 becomes
// 0x81 0x40. Five bytes are enough for 32 bits, and zero still yields one byte.
void PutVariableLength(std::vector<u8>& out, u32 nValue)
{
    std::array<u8, 5> bytes{};
    int n = 0;
    do
    {
        bytes[static_cast<std::size_t>(n++)] = static_cast<u8>(nValue & 0x7F);
        nValue >>= 7;
    } while (nValue != 0);
    while (n > 0)
    {
        --n;
        out.push_back(static_cast<u8>(bytes[static_cast<std::size_t>(n)] | (n > 0 ? 0x80 : 0)));
    }
}

void PutBigEndian(std::vector<u8>& out, u32 nValue, int nBytes)
{
    for (int i = nBytes - 1; i >= 0; --i)
        out.push_back(static_cast<u8>(nValue >> (8 * i)));
}

std::vector<u8> TrackEvents::Encode(u32 nEnd) const
{
    std::vector<u8> body;
    u32 nLast = 0;
    for (const auto& [nTick, bytes] : m_events)
    {
        std::size_t nAt = 0;
        bool bFirst = true;
        while (nAt < bytes.size())
        {
            const std::size_t nLength = EventLength(bytes, nAt);
            PutVariableLength(body, bFirst ? nTick - nLast : 0);
            body.insert(body.end(), bytes.begin() + static_cast<std::ptrdiff_t>(nAt),
                        bytes.begin() + static_cast<std::ptrdiff_t>(nAt + nLength));
            nAt += nLength;
            bFirst = false;
        }
        nLast = nTick;
    }
    // Every track is stretched to the same end, so the tempo track, whose only event is at tick 0,
    // waits the full 6144 ticks.
    PutVariableLength(body, nEnd > nLast ? nEnd - nLast : 0);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    std::vector<u8> chunk = {'M', 'T', 'r', 'k'};
    PutBigEndian(chunk, static_cast<u32>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

} // namespace

std::vector<u8> MidiSong::Compose()
{
    // I - vi - IV - V in C, four times round.
    static constexpr std::array<u8, 4> ROOTS = {48, 45, 41, 43};
    static constexpr std::array<std::array<u8, 3>, 4> CHORDS = {
        {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
    static constexpr std::array<u8, 10> MELODY_NOTES = {67, 69, 72, 74, 76, 79, 81, 84, 86, 88};

    TrackEvents tempo;
    tempo.Add(0, {0xFF, 0x51, 0x03, static_cast<u8>(TEMPO >> 16), static_cast<u8>(TEMPO >> 8),
                  static_cast<u8>(TEMPO)});
    TrackEvents melody;
    TrackEvents harp;
    TrackEvents bass;
    // Program changes go in before any note, so at tick 0 each instrument is chosen before it
    // sounds.
    melody.Add(0, {0xC0, PROGRAM_FLUTE});
    harp.Add(0, {0xC1, PROGRAM_KOTO});
    bass.Add(0, {0xC2, PROGRAM_BASS});
    u32 nState = 20240611u;
    const auto next = [&nState](u32 nRange)
    {
        nState = nState * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after short
        // cycles.
        return (nState >> 16) % nRange;
    };
    int nPlace = 4;
    for (int nBar = 0; nBar < BARS; ++nBar)
    {
        const std::size_t nChord = static_cast<std::size_t>(nBar % 4);
        const u32 nBarStart = static_cast<u32>(nBar) * BAR;
        // Each beat lasts 88 of its 96 ticks, which leaves a gap between strikes of the same root;
        // the first beat is louder.
        for (u32 q = 0; q < 4; ++q)
            bass.Note(2, nBarStart + q * DIVISION, DIVISION - 8, ROOTS[nChord], q == 0 ? 92 : 72);
        for (u32 e = 0; e < 8; ++e)
        {
            // The middle three eighths rise an octave, so the C chord runs 60, 64, 67, 72, 76, 79,
            // 60, 64.
            const u8 nNote = CHORDS[nChord][e % 3] + (e >= 3 && e < 6 ? 12 : 0);
            harp.Note(1, nBarStart + e * EIGHTH, EIGHTH, nNote, e % 2 == 0 ? 70 : 55);
        }
        const bool bLast = nBar == BARS - 1;
        for (u32 e = 0; e < 8; e += 1)
        {
            if (bLast && e > 0)
                break;
            if (!bLast && next(5) == 0)
                continue;
            // Moves up to two places either way and stops at the ends of the scale.
            nPlace = std::clamp(nPlace + static_cast<int>(next(5)) - 2, 0,
                                static_cast<int>(MELODY_NOTES.size()) - 1);
            const u32 nLength = (bLast ? 8 : 1 + next(2)) * EIGHTH;
            const u8 nNote = bLast ? 72 : MELODY_NOTES[static_cast<std::size_t>(nPlace)];
            melody.Note(0, nBarStart + e * EIGHTH, nLength - 6, nNote, static_cast<u8>(84 + next(20)));
            // The loop adds one itself, so a note of two eighths skips just one more step.
            e += nLength / EIGHTH - 1;
        }
    }

    const u32 nEnd = BARS * BAR;
    std::vector<u8> file = {'M', 'T', 'h', 'd'};
    PutBigEndian(file, 6, 4);
    PutBigEndian(file, 1, 2);
    // Must equal the number of tracks in the list below.
    PutBigEndian(file, 4, 2);
    PutBigEndian(file, DIVISION, 2);
    for (const TrackEvents* pTrack : {&tempo, &melody, &harp, &bass})
    {
        const std::vector<u8> chunk = pTrack->Encode(nEnd);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

} // namespace skingen
