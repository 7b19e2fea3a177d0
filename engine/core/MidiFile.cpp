#include "engine/core/MidiFile.h"

#include <cstring>

namespace engine
{

namespace
{

constexpr u32 HEADER_SIZE = 14;
constexpr u32 HEADER_LENGTH = 6;
constexpr u32 CHUNK_HEAD_SIZE = 8;
// A variable-length quantity of a standard file has at most four bytes (28 bits).
constexpr int MAX_QUANTITY_BYTES = 4;

u32 ReadBigEndian(const u8* pBytes, int nCount)
{
    u32 nValue = 0;
    for (int nIndex = 0; nIndex < nCount; ++nIndex)
        nValue = (nValue << 8) | pBytes[nIndex];
    return nValue;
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
    if (image.size() < HEADER_SIZE || std::memcmp(image.data(), "MThd", 4) != 0)
    {
        error = "no MThd header";
        return false;
    }
    if (ReadBigEndian(&image[4], 4) != HEADER_LENGTH)
    {
        error = "header length is not 6";
        return false;
    }
    const u16 nFormat = static_cast<u16>(ReadBigEndian(&image[8], 2));
    const u16 nTrackCount = static_cast<u16>(ReadBigEndian(&image[10], 2));
    const u16 nDivision = static_cast<u16>(ReadBigEndian(&image[12], 2));
    std::vector<MidiTrack> tracks(nTrackCount);
    std::size_t nChunk = HEADER_SIZE;
    for (MidiTrack& track : tracks)
    {
        if (image.size() - nChunk < CHUNK_HEAD_SIZE || std::memcmp(&image[nChunk], "MTrk", 4) != 0)
        {
            error = "a track is no MTrk chunk";
            return false;
        }
        const u32 nLength = ReadBigEndian(&image[nChunk + 4], 4);
        const std::size_t nStart = nChunk + CHUNK_HEAD_SIZE;
        if (image.size() - nStart < nLength)
        {
            error = "a track runs past the end of the file";
            return false;
        }
        track.m_nLength = nLength;
        track.m_nStart = static_cast<u32>(nStart);
        nChunk = nStart + nLength;
    }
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

bool MidiFile::StartTrack(MidiTrack& track) const
{
    track.m_nPosition = track.m_nStart;
    track.m_nRunningStatus = 0;
    track.m_nNextTick = 0;
    track.m_nFlags = 0;
    if (track.m_nLength == 0)
    {
        track.m_nFlags |= MidiTrack::FLAG_ENDED;
        return true;
    }
    return ReadVariableLength(track, track.m_nNextTick);
}

void MidiFile::RewindTracks()
{
    for (MidiTrack& track : m_tracks)
        if (!StartTrack(track))
            track.m_nFlags |= MidiTrack::FLAG_ENDED;
}

bool MidiFile::ReadVariableLength(MidiTrack& track, u32& nOut) const
{
    const u32 nEnd = track.m_nStart + track.m_nLength;
    u32 nValue = 0;
    for (int nCount = 0; nCount < MAX_QUANTITY_BYTES; ++nCount)
    {
        if (track.m_nPosition >= nEnd)
            return false;
        const u8 nByte = m_image[track.m_nPosition++];
        nValue = (nValue << 7) | (nByte & 0x7F);
        if ((nByte & 0x80) == 0)
        {
            nOut = nValue;
            return true;
        }
    }
    return false;
}

bool MidiFile::ReadData(MidiTrack& track, u32 nLength, std::vector<u8>& out) const
{
    const u32 nEnd = track.m_nStart + track.m_nLength;
    if (nEnd - track.m_nPosition < nLength)
        return false;
    out.assign(m_image.begin() + track.m_nPosition, m_image.begin() + track.m_nPosition + nLength);
    track.m_nPosition += nLength;
    return true;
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
    const u32 nEnd = track.m_nStart + track.m_nLength;
    if ((track.m_nFlags & MidiTrack::FLAG_ENDED) != 0 || track.m_nPosition >= nEnd)
    {
        pError = "Track data truncated.";
        return false;
    }
    out.m_nTick = track.m_nNextTick;
    u8 nStatus = m_image[track.m_nPosition];
    if (nStatus < 0x80)
    {
        if (track.m_nRunningStatus == 0)
        {
            pError = "Reference to missing running status.";
            return false;
        }
        nStatus = track.m_nRunningStatus;
    }
    else
    {
        ++track.m_nPosition;
        if (nStatus < 0xF0)
            track.m_nRunningStatus = nStatus;
    }
    out.m_nStatus = nStatus;

    if (nStatus < 0xF0)
    {
        const u32 nDataBytes = (nStatus & 0xE0) == 0xC0 ? 1 : 2;
        if (nEnd - track.m_nPosition < nDataBytes)
        {
            pError = "Channel message truncated.";
            return false;
        }
        out.m_nData1 = m_image[track.m_nPosition++];
        if (nDataBytes == 2)
            out.m_nData2 = m_image[track.m_nPosition++];
    }
    else if (nStatus == 0xF0 || nStatus == 0xF7)
    {
        if (!ReadVariableLength(track, out.m_nLength))
        {
            pError = "SysEx event truncated (length)";
            return false;
        }
        if (!ReadData(track, out.m_nLength, out.m_data))
        {
            pError = "SysEx event truncated";
            return false;
        }
    }
    else if (nStatus == 0xFF)
    {
        if (track.m_nPosition < nEnd)
            out.m_nData1 = m_image[track.m_nPosition++];
        if (!ReadVariableLength(track, out.m_nLength))
        {
            pError = "Meta event truncated (length)";
            return false;
        }
        if (!ReadData(track, out.m_nLength, out.m_data))
        {
            pError = "Meta event truncated";
            return false;
        }
        if (out.m_nData1 == MidiTrackEvent::META_END_OF_TRACK)
            track.m_nFlags |= MidiTrack::FLAG_ENDED;
    }
    else
    {
        pError = "Unknown event status.";
        return false;
    }

    if ((track.m_nFlags & MidiTrack::FLAG_ENDED) == 0)
    {
        u32 nDelta = 0;
        if (!ReadVariableLength(track, nDelta))
        {
            pError = "Delta time truncated.";
            return false;
        }
        track.m_nNextTick += nDelta;
    }
    return true;
}

} // namespace engine
