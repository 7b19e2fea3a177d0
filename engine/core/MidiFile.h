#pragma once

#include "host/ByteReader.h"
#include "host/Types.h"

#include <span>
#include <string>
#include <vector>

namespace engine
{

// One track of a Standard MIDI File, read in place from the file image.
struct MidiTrack
{
    static constexpr u32 FLAG_ENDED = 1;

    u32 m_nFlags = 0;
    u32 m_nLength = 0;
    u32 m_nStart = 0;
    u32 m_nPosition = 0;
    u32 m_nNextTick = 0;
    u8 m_nRunningStatus = 0;
};

// One event read from a track. A meta event keeps its type in the first data byte; SysEx and
// meta events carry their data.
struct MidiTrackEvent
{
    static constexpr u8 META_END_OF_TRACK = 0x2F;
    static constexpr u8 META_TEMPO = 0x51;

    u32 m_nTick = 0;
    u8 m_nStatus = 0;
    u8 m_nData1 = 0;
    u8 m_nData2 = 0;
    u32 m_nLength = 0;
    std::vector<u8> m_data;
};

// A Standard MIDI File held in memory: its header, its tracks and a reader of their events.
// Every read is checked against the track's own length, so a broken file is refused and never
// read past its end.
class MidiFile
{
public:
    // Takes the image over; false, with the reason in error, when it is no MIDI file.
    [[nodiscard]] bool Load(std::vector<u8> image, std::string& error);
    void Unload();
    [[nodiscard]] bool IsLoaded() const { return !m_image.empty(); }

    [[nodiscard]] u16 GetFormat() const { return m_nFormat; }
    [[nodiscard]] u16 GetTrackCount() const { return m_nTrackCount; }
    [[nodiscard]] u16 GetDivision() const { return m_nDivision; }
    [[nodiscard]] std::vector<MidiTrack>& GetTracks() { return m_tracks; }
    [[nodiscard]] const std::vector<MidiTrack>& GetTracks() const { return m_tracks; }

    // Every track back at its first event.
    void RewindTracks();
    // Reads the next event of a track that has not ended and the delta time behind it; false,
    // with the reason in pError, when the track's data is broken.
    [[nodiscard]] bool ReadTrackEvent(std::size_t nTrack, MidiTrackEvent& out, const char*& pError);

private:
    // A reader of the track's own bytes, at its read position.
    [[nodiscard]] host::ByteReader GetTrackReader(const MidiTrack& track) const;
    [[nodiscard]] bool StartTrack(MidiTrack& track) const;
    // The event at the reader; null, or the reason the track's data is broken.
    [[nodiscard]] static const char* ReadEvent(host::ByteReader& reader, MidiTrack& track,
                                               MidiTrackEvent& out);

    std::vector<u8> m_image;
    u16 m_nFormat = 0;
    u16 m_nTrackCount = 0;
    u16 m_nDivision = 0;
    std::vector<MidiTrack> m_tracks;
};

} // namespace engine
