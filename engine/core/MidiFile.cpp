/*
 * Reads a standard MIDI file: Load checks the header, notes where each track's bytes lie and keeps
 * the image, then ReadTrackEvent takes one event at a time from a track. Each track carries its
 * own position, running status and next tick, so tracks can be read in any interleaving. The delta
 * time before an event is read ahead, by StartTrack for the first and by ReadEvent for the
 * following ones, so an event's absolute tick is known before its bytes are read.
 */
#include "engine/core/MidiFile.h"

#include "host/ByteReader.h"

#include <cstring>

namespace engine
{

namespace
{

// 4 bytes of tag, 4 of length and three 16-bit fields, the 6 bytes that HEADER_LENGTH counts.
constexpr u32 HEADER_SIZE = 14;
constexpr u32 HEADER_LENGTH = 6;
constexpr u32 CHUNK_HEAD_SIZE = 8;
constexpr std::size_t TAG_SIZE = 4;
// A variable-length quantity of a standard file has at most four bytes (28 bits).
constexpr int MAX_QUANTITY_BYTES = 4;

[[nodiscard]] bool ReadTag(host::ByteReader& reader, const char* pTag)
{
    std::span<const u8> tag;
    return reader.ReadView(TAG_SIZE, tag) && std::memcmp(tag.data(), pTag, TAG_SIZE) == 0;
}

// 7 bits a byte, most significant first; a set top bit means another byte follows.
[[nodiscard]] bool ReadQuantity(host::ByteReader& reader, u32& nOut)
{
    nOut = 0;
    u32 nValue = 0;
    for (int nCount = 0; nCount < MAX_QUANTITY_BYTES; ++nCount)
    {
        u8 nByte = 0;
        if (!reader.ReadU8(nByte))
            return false;
        // 0x81 0x48 gives (1 << 7) | 0x48 = 200.
        nValue = (nValue << 7) | (nByte & 0x7F);
        if ((nByte & 0x80) == 0)
        {
            nOut = nValue;
            return true;
        }
    }
    // The fourth byte still announced another; nOut stays 0.
    return reader.Fail();
}

[[nodiscard]] bool ReadEventData(host::ByteReader& reader, u32 nLength, std::vector<u8>& out)
{
    std::span<const u8> data;
    if (!reader.ReadView(nLength, data))
        return false;
    out.assign(data.begin(), data.end());
    return true;
}

} // namespace

bool MidiFile::Load(std::vector<u8> image, std::string& error)
{
    error.clear();
    if (IsLoaded())
    {
        error = "a file is already loaded";
        return false;
    }
    host::ByteReader reader(image);
    u32 nHeaderLength = 0;
    u16 nFormat = 0;
    u16 nTrackCount = 0;
    u16 nDivision = 0;
    if (!reader.CanRead(HEADER_SIZE) || !ReadTag(reader, "MThd"))
    {
        error = "no MThd header";
        return false;
    }
    // The 14 bytes are there: only the length can be wrong.
    if (!reader.ReadU32BigEndian(nHeaderLength) || nHeaderLength != HEADER_LENGTH ||
        !reader.ReadU16BigEndian(nFormat) || !reader.ReadU16BigEndian(nTrackCount) ||
        !reader.ReadU16BigEndian(nDivision))
    {
        error = "header length is not 6";
        return false;
    }
    std::vector<MidiTrack> tracks(nTrackCount);
    for (MidiTrack& track : tracks)
    {
        u32 nLength = 0;
        if (!reader.CanRead(CHUNK_HEAD_SIZE) || !ReadTag(reader, "MTrk") || !reader.ReadU32BigEndian(nLength))
        {
            error = "a track is no MTrk chunk";
            return false;
        }
        const std::size_t nStart = reader.GetOffset();
        if (!reader.Skip(nLength))
        {
            error = "a track runs past the end of the file";
            return false;
        }
        track.m_nLength = nLength;
        track.m_nStart = static_cast<u32>(nStart);
    }
    // The chunks are checked before any member changes, so a refusal above leaves the object as it
    // was. StartTrack reads from m_image, so the image has to be in place first.
    m_image = std::move(image);
    m_tracks = std::move(tracks);
    for (MidiTrack& track : m_tracks)
    {
        if (!StartTrack(track))
        {
            Unload();
            error = "a track's first delta time is truncated";
            return false;
        }
    }
    m_nFormat = nFormat;
    m_nTrackCount = nTrackCount;
    m_nDivision = nDivision;
    return true;
}

void MidiFile::Unload()
{
    m_image.clear();
    m_tracks.clear();
    m_nFormat = 0;
    m_nTrackCount = 0;
    m_nDivision = 0;
}

host::ByteReader MidiFile::GetTrackReader(const MidiTrack& track) const
{
    // The reader sees only the track's bytes, so no event runs into the next chunk. Its offsets
    // count from the track's start while m_nPosition counts from the image's: position 30 in a
    // track starting at 22 becomes offset 8.
    host::ByteReader reader(std::span<const u8>(m_image).subspan(track.m_nStart, track.m_nLength));
    (void)reader.Seek(track.m_nPosition - track.m_nStart);
    return reader;
}

bool MidiFile::StartTrack(MidiTrack& track) const
{
    track.m_nPosition = track.m_nStart;
    track.m_nRunningStatus = 0;
    track.m_nNextTick = 0;
    track.m_nFlags = 0;
    // An empty track has no delta time to read; it is ended at once and is no error.
    if (track.m_nLength == 0)
    {
        track.m_nFlags |= MidiTrack::FLAG_ENDED;
        return true;
    }
    host::ByteReader reader = GetTrackReader(track);
    const bool bOk = ReadQuantity(reader, track.m_nNextTick);
    track.m_nPosition = track.m_nStart + static_cast<u32>(reader.GetOffset());
    return bOk;
}

void MidiFile::RewindTracks()
{
    for (MidiTrack& track : m_tracks)
        if (!StartTrack(track))
            track.m_nFlags |= MidiTrack::FLAG_ENDED;
}

bool MidiFile::ReadTrackEvent(std::size_t nTrack, MidiTrackEvent& out, const char*& pError)
{
    out = MidiTrackEvent{};
    pError = nullptr;
    if (nTrack >= m_tracks.size())
    {
        pError = "No such track.";
        return false;
    }
    MidiTrack& track = m_tracks[nTrack];
    host::ByteReader reader = GetTrackReader(track);
    pError = ReadEvent(reader, track, out);
    // Stored after an error too, so the track is left where reading stopped.
    track.m_nPosition = track.m_nStart + static_cast<u32>(reader.GetOffset());
    return pError == nullptr;
}

const char* MidiFile::ReadEvent(host::ByteReader& reader, MidiTrack& track, MidiTrackEvent& out)
{
    if ((track.m_nFlags & MidiTrack::FLAG_ENDED) != 0 || reader.GetRemaining() == 0)
        return "Track data truncated.";
    out.m_nTick = track.m_nNextTick;
    // A byte below 0x80 is the first data byte of a message that repeats the running status.
    host::ByteReader afterStatus = reader;
    u8 nStatus = 0;
    (void)afterStatus.ReadU8(nStatus);
    if (nStatus < 0x80)
    {
        // 0 means no status yet; real ones start at 0x80.
        if (track.m_nRunningStatus == 0)
            return "Reference to missing running status.";
        // reader has not moved past the byte, so it is read again as data: after 90 3C 40, an
        // event of 3E 40 means 90 3E 40.
        nStatus = track.m_nRunningStatus;
    }
    else
    {
        reader = afterStatus;
        // SysEx and meta events leave the running status as it was.
        if (nStatus < 0xF0)
            track.m_nRunningStatus = nStatus;
    }
    out.m_nStatus = nStatus;

    if (nStatus < 0xF0)
    {
        // 0xC0 to 0xDF, program change and channel pressure, carry one data byte, and m_nData2
        // stays as the reset left it. 0xC5 & 0xE0 is 0xC0, while 0xE5 gives 0xE0.
        const bool bOneDataByte = (nStatus & 0xE0) == 0xC0;
        if (!reader.ReadU8(out.m_nData1) || (!bOneDataByte && !reader.ReadU8(out.m_nData2)))
            return "Channel message truncated.";
    }
    else if (nStatus == 0xF0 || nStatus == 0xF7)
    {
        if (!ReadQuantity(reader, out.m_nLength))
            return "SysEx event truncated (length)";
        if (!ReadEventData(reader, out.m_nLength, out.m_data))
            return "SysEx event truncated";
    }
    else if (nStatus == 0xFF)
    {
        if (!reader.ReadU8(out.m_nData1) || !ReadQuantity(reader, out.m_nLength))
            return "Meta event truncated (length)";
        if (!ReadEventData(reader, out.m_nLength, out.m_data))
            return "Meta event truncated";
        // Once the flag is set nothing more is read, not even a delta time.
        if (out.m_nData1 == MidiTrackEvent::META_END_OF_TRACK)
            track.m_nFlags |= MidiTrack::FLAG_ENDED;
    }
    else
    {
        return "Unknown event status.";
    }

    if ((track.m_nFlags & MidiTrack::FLAG_ENDED) == 0)
    {
        u32 nDelta = 0;
        if (!ReadQuantity(reader, nDelta))
            return "Delta time truncated.";
        // Ticks add up from the start of the track: 96 and a delta of 200 make 296.
        track.m_nNextTick += nDelta;
    }
    return nullptr;
}

} // namespace engine
