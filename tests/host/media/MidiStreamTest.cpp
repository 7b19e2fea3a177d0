/*
 * Plays short buffers of events through a MIDI stream and checks when each message goes out, how
 * buffers come back and how the volume behaves. The stream reports to a Listener through a
 * callback, and the tests wait on its condition variable instead of sleeping. A buffer must be
 * prepared before it is queued, and Restart sets the queue playing. The monitor receives stream
 * times, so the expected times can be compared exactly.
 */
#include "host/media/MidiStream.h"

#include "tests/support/WaitUntil.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using host::MidiHeader;
using host::MidiStreamEvent;
using host::MidiStreamMessage;

// Collects what a stream reports, for the test thread to wait on.
struct Listener
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<MidiHeader*> done;
    std::vector<std::pair<MidiHeader*, u32>> positions;
    int nOpened = 0;

    // Gets the listener back from the instance pointer handed to Open, and records under the lock
    // because the waiting test thread reads the same fields. Position copies nOffset at the moment
    // of the call, so later changes to the header cannot alter the record.
    static void Callback(MidiStreamMessage message, void* pInstance, MidiHeader* pHeader)
    {
        auto& self = *static_cast<Listener*>(pInstance);
        const std::lock_guard guard(self.lock);
        if (message == MidiStreamMessage::Open)
            ++self.nOpened;
        else if (message == MidiStreamMessage::Done)
            self.done.push_back(pHeader);
        else if (message == MidiStreamMessage::Position)
            self.positions.emplace_back(pHeader, pHeader->nOffset);
        self.changed.notify_all();
    }

    // Checks the count under the lock before sleeping and again after a wake-up, so buffers
    // returned before the call count as well; false means the time ran out.
    bool WaitForDone(std::size_t nCount)
    {
        std::unique_lock held(lock);
        return changed.wait_for(held, std::chrono::milliseconds(CONDITION_WAIT_MS),
                                [&] { return done.size() >= nCount; });
    }
};

struct Buffer
{
    explicit Buffer(const std::vector<MidiStreamEvent>& events)
        : bytes(reinterpret_cast<const u8*>(events.data()),
                reinterpret_cast<const u8*>(events.data()) + events.size() * sizeof(MidiStreamEvent))
    {
        // Resizing may move the storage, so pData is taken only afterwards. The events must fit in
        // 1024 bytes, as this call would cut a longer list.
        bytes.resize(1024);
        header.pData = bytes.data();
        header.nBufferLength = 1024;
        header.nBytesRecorded = static_cast<u32>(events.size() * sizeof(MidiStreamEvent));
    }
    std::vector<u8> bytes;
    MidiHeader header;
};

// Packs the event kind into the top byte and the microseconds per quarter note into the low 24
// bits, so the value must stay below 16777216.
constexpr u32 Tempo(u32 nMicroseconds)
{
    return (host::MIDI_EVENT_TEMPO << 24) | nMicroseconds;
}

} // namespace

TEST(MidiStreamTest, EventsAreSentAtTheirStreamTimes)
{
    // Declared before the stream so that it is destroyed after it, which keeps the callback's
    // pointer valid while the stream closes.
    Listener listener;
    std::unique_ptr<host::MidiStream> pStream;
    ASSERT_EQ(host::MidiStream::Open(pStream, Listener::Callback, &listener), host::MIDI_OK);
    EXPECT_EQ(listener.nOpened, 1);
    EXPECT_FALSE(pStream->HasAudioDevice());
    ASSERT_EQ(pStream->SetTimeDivision(96), host::MIDI_OK);
    std::mutex lock;
    std::vector<std::pair<u32, u64>> sent;
    pStream->SetMonitor(
        [&](u32 nMessage, u64 nMicroseconds)
        {
            const std::lock_guard guard(lock);
            sent.emplace_back(nMessage, nMicroseconds);
        });

    // 20 ms a quarter note, then 10 ms after the first beat; the tempo carries into the
    // second buffer.
    Buffer first({{0, 0, Tempo(20000)}, {0, 0, 0x643C90}, {96, 0, 0x003C80}, {0, 0, Tempo(10000)}});
    // The first 96 ticks, at 20000 microseconds a quarter, end at 20000; these 96 at 10000 end at
    // 30000, and 48 more at 35000. The callback flag must not show up in the message the monitor
    // receives.
    Buffer second({{96, 0, 0x644090 | host::MIDI_EVENT_CALLBACK}, {48, 0, 0x004080}});
    for (Buffer* pBuffer : {&first, &second})
    {
        ASSERT_EQ(pStream->Out(pBuffer->header), host::MIDI_UNPREPARED);
        ASSERT_EQ(pStream->Prepare(pBuffer->header), host::MIDI_OK);
        ASSERT_EQ(pStream->Out(pBuffer->header), host::MIDI_OK);
        EXPECT_EQ(pStream->Unprepare(pBuffer->header), host::MIDI_STILL_PLAYING);
    }
    ASSERT_EQ(pStream->Restart(), host::MIDI_OK);
    ASSERT_TRUE(listener.WaitForDone(2));

    EXPECT_EQ(listener.done, (std::vector<MidiHeader*>{&first.header, &second.header}));
    ASSERT_EQ(listener.positions.size(), 1u);
    EXPECT_EQ(listener.positions[0], std::make_pair(&second.header, 0u));
    const std::vector<std::pair<u32, u64>> expected = {
        {0x643C90, 0}, {0x003C80, 20000}, {0x644090, 30000}, {0x004080, 35000}};
    const std::lock_guard guard(lock);
    EXPECT_EQ(sent, expected);
    EXPECT_GT(pStream->GetRenderedFrames(), 0u);
    EXPECT_EQ(pStream->Unprepare(first.header), host::MIDI_OK);
}

TEST(MidiStreamTest, StopReturnsEveryQueuedBufferAndStartsOver)
{
    Listener listener;
    std::unique_ptr<host::MidiStream> pStream;
    ASSERT_EQ(host::MidiStream::Open(pStream, Listener::Callback, &listener), host::MIDI_OK);
    ASSERT_EQ(pStream->SetTimeDivision(96), host::MIDI_OK);
    EXPECT_EQ(pStream->SetTimeDivision(0), host::MIDI_INVALID_PARAMETER);
    // A minute of silence before the note: only a stop brings the buffers back.
    Buffer first({{96 * 120, 0, 0x643C90}});
    Buffer second({{0, 0, 0x003C80}});
    for (Buffer* pBuffer : {&first, &second})
    {
        ASSERT_EQ(pStream->Prepare(pBuffer->header), host::MIDI_OK);
        ASSERT_EQ(pStream->Out(pBuffer->header), host::MIDI_OK);
    }
    ASSERT_EQ(pStream->Restart(), host::MIDI_OK);
    ASSERT_EQ(pStream->Pause(), host::MIDI_OK);
    ASSERT_EQ(pStream->Stop(), host::MIDI_OK);
    ASSERT_TRUE(listener.WaitForDone(2));
    EXPECT_NE(first.header.nFlags & host::MIDI_HEADER_DONE, 0u);
    EXPECT_EQ(first.header.nFlags & host::MIDI_HEADER_QUEUED, 0u);
    EXPECT_EQ(pStream->Reset(), host::MIDI_OK);
}

// The volume scales the synthesizer's gain: read back from the synthesizer, clamped to 0 .. 1, and
// the same for every stream, since all play through it.
TEST(MidiStreamTest, TheVolumeIsTheSynthesizersGain)
{
    Listener listener;
    std::unique_ptr<host::MidiStream> pStream;
    ASSERT_EQ(host::MidiStream::Open(pStream, &Listener::Callback, &listener), host::MIDI_OK);
    pStream->SetVolume(0.25f);
    EXPECT_NEAR(pStream->GetVolume(), 0.25f, 1e-6);
    pStream->SetVolume(0.0f);
    EXPECT_FLOAT_EQ(pStream->GetVolume(), 0.0f);
    pStream->SetVolume(3.0f);
    EXPECT_NEAR(pStream->GetVolume(), 1.0f, 1e-6);
    pStream->SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(pStream->GetVolume(), 0.0f);
    std::unique_ptr<host::MidiStream> pOther;
    ASSERT_EQ(host::MidiStream::Open(pOther, &Listener::Callback, &listener), host::MIDI_OK);
    pOther->SetVolume(0.5f);
    EXPECT_NEAR(pStream->GetVolume(), 0.5f, 1e-6);
    // The gain is shared between streams, so it is put back to full for whatever plays next.
    pStream->SetVolume(1.0f);
}
