/*
 * Checks the parsing of standard MIDI files, from the header and track chunks down to single track
 * events. Load verifies the chunk structure and the first delta time of a track, while faults
 * deeper inside a track show up when ReadTrackEvent reaches them. The input comes from
 * MakeMidiFile and MidiTrackBytes, and ReadAll drains a track into plain values that can be
 * compared as a list.
 */
#include "engine/core/MidiFile.h"

#include "tests/support/MidiData.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using engine::MidiFile;
using engine::MidiTrack;
using engine::MidiTrackEvent;

// Comparable copy of the fields of a MidiTrackEvent. nTick counts from the start of the track, not
// from the previous event. For a meta event nData1 holds its type. nLength is the number of data
// bytes of a SysEx or meta event and 0 for a channel message.
struct ReadEvent
{
    u32 nTick;
    u8 nStatus;
    u8 nData1;
    u8 nData2;
    u32 nLength;
    bool operator==(const ReadEvent&) const = default;
};

// Reads a track to its end; stops at the first error, whose text lands in error.
std::vector<ReadEvent> ReadAll(MidiFile& file, std::size_t nTrack, std::string& error)
{
    std::vector<ReadEvent> events;
    error.clear();
    // Reading the end-of-track event sets FLAG_ENDED, so a complete track leaves the loop with
    // error still empty.
    while ((file.GetTracks()[nTrack].m_nFlags & MidiTrack::FLAG_ENDED) == 0)
    {
        MidiTrackEvent event;
        const char* pError = nullptr;
        if (!file.ReadTrackEvent(nTrack, event, pError))
        {
            error = pError;
            break;
        }
        events.push_back({event.m_nTick, event.m_nStatus, event.m_nData1, event.m_nData2, event.m_nLength});
    }
    return events;
}

} // namespace

TEST(MidiFileTest, BrokenHeadersAndChunksAreRefused)
{
    // The patches below rely on this layout: a 14-byte header with its length in bytes 4 to 7 and
    // the track count in 10 and 11, then the MTrk chunk at 14 with its length in 18 to 21 and its
    // data from 22.
    const std::vector<u8> good = MakeMidiFile(1, 96, {MidiTrackBytes().Event(0, {0x90, 60, 100}).End()});
    struct Case
    {
        const char* pName;
        std::vector<u8> bytes;
        const char* pError;
    };
    std::vector<Case> cases = {
        {"empty", {}, "no MThd header"},
        {"short", std::vector<u8>(good.begin(), good.begin() + 13), "no MThd header"},
        {"not MThd", good, "no MThd header"},
        {"header length 7", good, "header length is not 6"},
        {"chunk not MTrk", good, "a track is no MTrk chunk"},
        {"track count beyond the file", good, "a track is no MTrk chunk"},
        {"track longer than the file", good, "a track runs past the end of the file"},
        {"one byte short", std::vector<u8>(good.begin(), good.end() - 1),
         "a track runs past the end of the file"},
        {"first delta cut", {}, "a track's first delta time is truncated"},
    };
    // The indices follow the order of the list above; a case inserted there shifts them.
    cases[2].bytes[3] = 'x';
    cases[3].bytes[7] = 7;
    cases[4].bytes[14] = 'X';
    // Two tracks are announced but one chunk is present, so the search for the second finds no
    // MTrk.
    cases[5].bytes[11] = 2;
    // The low byte of the track length now claims 64 bytes, more than the file has left.
    cases[6].bytes[21] = 0x40;
    // A track of one byte that starts a longer delta time.
    cases[8].bytes = MakeMidiFile(0, 96, {});
    cases[8].bytes[11] = 1;
    // 0x81 has its top bit set, which means another delta byte follows, but the chunk length of 1
    // ends the track there.
    cases[8].bytes.insert(cases[8].bytes.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 1, 0x81});
    for (Case& item : cases)
    {
        MidiFile file;
        std::string error;
        EXPECT_FALSE(file.Load(item.bytes, error)) << item.pName;
        EXPECT_EQ(error, item.pError) << item.pName;
        EXPECT_FALSE(file.IsLoaded()) << item.pName;
    }
    MidiFile file;
    std::string error;
    ASSERT_TRUE(file.Load(good, error)) << error;
    // A file object loads once; a second Load fails even with good bytes.
    EXPECT_FALSE(file.Load(good, error));
}

TEST(MidiFileTest, EventsOfEveryKindAreRead)
{
    const std::vector<u8> bytes = MakeMidiFile(0, 480,
                                               {MidiTrackBytes()
                                                    .Tempo(0, 500000)
                                                    .Event(0, {0xC2, 5}) // program change: one data byte
                                                    .Event(10, {0x92, 60, 100}) // note on
                                                    .Event(0x81, {61, 90}) // running status, two-byte delta
                                                    .Event(5, {0xF0, 0x02, 1, 2}) // SysEx with its data
                                                    .Event(0, {0xD2, 7}) // channel pressure: one data byte
                                                    .Event(0, {33}) // running status of a one-byte message
                                                    .Event(200, {0xFF, 0x01, 0x02, 'h', 'i'})
                                                    .End(3)});
    MidiFile file;
    std::string error;
    ASSERT_TRUE(file.Load(bytes, error)) << error;
    EXPECT_EQ(file.GetFormat(), 0);
    EXPECT_EQ(file.GetTrackCount(), 1);
    EXPECT_EQ(file.GetDivision(), 480);
    // The deltas add up to absolute ticks: 10, then 10 + 129 = 139, 139 + 5 = 144, 144 + 200 = 344
    // and 344 + 3 = 347. Messages sent under running status come out with the full status byte
    // filled in.
    const std::vector<ReadEvent> expected = {
        {0, 0xFF, 0x51, 0, 3},  {0, 0xC2, 5, 0, 0},      {10, 0x92, 60, 100, 0},
        {139, 0x92, 61, 90, 0}, {144, 0xF0, 0, 0, 2},    {144, 0xD2, 7, 0, 0},
        {144, 0xD2, 33, 0, 0},  {344, 0xFF, 0x01, 0, 2}, {347, 0xFF, 0x2F, 0, 0},
    };
    EXPECT_EQ(ReadAll(file, 0, error), expected);
    EXPECT_EQ(error, "");

    // Rewinding starts over from the first event.
    file.RewindTracks();
    // An end flag left over from the first pass would make this list empty.
    EXPECT_EQ(ReadAll(file, 0, error).size(), expected.size());
}

TEST(MidiFileTest, BrokenEventsStopTheReadWithTheirText)
{
    struct Case
    {
        const char* pName;
        MidiTrackBytes track;
        const char* pError;
    };
    // These tracks have intact chunk lengths and a readable first delta, so Load accepts them and
    // the error has to come from reading. A missing meta type and a missing meta length share one
    // text. The overlong delta takes five bytes, while the MIDI file format allows four.
    const std::vector<Case> cases = {
        {"no running status", MidiTrackBytes().Event(0, {60, 100}), "Reference to missing running status."},
        {"SysEx length", MidiTrackBytes().Event(0, {0xF0, 0x85}), "SysEx event truncated (length)"},
        {"SysEx data", MidiTrackBytes().Event(0, {0xF0, 0x05, 1, 2}), "SysEx event truncated"},
        {"meta type", MidiTrackBytes().Event(0, {0xFF}), "Meta event truncated (length)"},
        {"meta length", MidiTrackBytes().Event(0, {0xFF, 0x01}), "Meta event truncated (length)"},
        {"meta data", MidiTrackBytes().Event(0, {0xFF, 0x01, 0x09, 'a'}), "Meta event truncated"},
        {"system common", MidiTrackBytes().Event(0, {0xF2, 1, 2}), "Unknown event status."},
        {"channel data", MidiTrackBytes().Event(0, {0x90, 60}), "Channel message truncated."},
        {"no end of track", MidiTrackBytes().Event(0, {0x90, 60, 1}), "Delta time truncated."},
        {"overlong delta", MidiTrackBytes().Event(0, {0x90, 60, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         "Delta time truncated."},
    };
    for (const Case& item : cases)
    {
        MidiFile file;
        std::string error;
        ASSERT_TRUE(file.Load(MakeMidiFile(0, 96, {item.track}), error)) << item.pName;
        ReadAll(file, 0, error);
        EXPECT_EQ(error, item.pError) << item.pName;
    }
}

TEST(MidiFileTest, EmptyTracksHaveEndedAtOnce)
{
    MidiFile file;
    std::string error;
    ASSERT_TRUE(file.Load(MakeMidiFile(1, 96, {MidiTrackBytes(), MidiTrackBytes().End()}), error)) << error;
    // A track without bytes is already marked as ended by Load, whereas the second one still has
    // its end-of-track event to deliver.
    EXPECT_NE(file.GetTracks()[0].m_nFlags & MidiTrack::FLAG_ENDED, 0u);
    EXPECT_EQ(file.GetTracks()[1].m_nFlags & MidiTrack::FLAG_ENDED, 0u);
    MidiTrackEvent event;
    const char* pError = nullptr;
    EXPECT_FALSE(file.ReadTrackEvent(0, event, pError));
    // Index 7 lies beyond the two tracks and is refused like a track that has ended.
    EXPECT_FALSE(file.ReadTrackEvent(7, event, pError));
}
