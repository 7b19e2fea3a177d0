#pragma once

#include "host/Types.h"

#include <functional>
#include <memory>

namespace host
{

// One buffer of stream events handed to a MIDI stream, as the multimedia interface has it.
struct MidiHeader
{
    u8* pData = nullptr;
    u32 nBufferLength = 0;
    u32 nBytesRecorded = 0;
    uintptr_t nUser = 0;
    u32 nFlags = 0;
    // Offset of the event being reported to a position callback.
    u32 nOffset = 0;
};

constexpr u32 MIDI_HEADER_DONE = 1;
constexpr u32 MIDI_HEADER_PREPARED = 2;
constexpr u32 MIDI_HEADER_QUEUED = 4;

// A stream event: delta ticks, stream id, and the event word (a short message in the low three
// bytes, the type in the top byte; a tempo event carries microseconds per quarter note).
struct MidiStreamEvent
{
    u32 nDeltaTime;
    u32 nStreamId;
    u32 nEvent;
};
static_assert(sizeof(MidiStreamEvent) == 12);

constexpr u32 MIDI_EVENT_SHORT = 0x00;
constexpr u32 MIDI_EVENT_TEMPO = 0x01;
constexpr u32 MIDI_EVENT_NOP = 0x02;
constexpr u32 MIDI_EVENT_CALLBACK = 0x40000000;
constexpr u32 MIDI_EVENT_LONG = 0x80000000;

// Results of the stream operations.
constexpr u32 MIDI_OK = 0;
constexpr u32 MIDI_ERROR = 1;
constexpr u32 MIDI_INVALID_PARAMETER = 11;
constexpr u32 MIDI_UNPREPARED = 64;
constexpr u32 MIDI_STILL_PLAYING = 65;

constexpr u32 MIDI_DEFAULT_TEMPO = 500000;

enum class MidiStreamMessage
{
    Open,
    Close,
    Done,
    Position
};

// Called on the stream's own thread (Open and Close on the caller's). For Position the header's
// nOffset is the offset of the event that asked for the callback.
using MidiStreamCallback = void (*)(MidiStreamMessage message, void* pInstance, MidiHeader* pHeader);

// A MIDI output stream onto the General MIDI synthesizer. Queued buffers play in order on a
// thread of the stream's own, timed by their delta ticks, the time division and the tempo
// events; a buffer that has been played, or is flushed by Stop, comes back through the
// callback. A new stream is paused until Restart. Without an audio device the synthesizer
// renders into nothing at the pace of the music.
class MidiStream
{
public:
    // Called on the stream's thread for every short message sent to the synthesizer, with the
    // stream time it was due at, in microseconds from the start.
    using Monitor = std::function<void(u32 nMessage, u64 nMicroseconds)>;

    ~MidiStream();
    MidiStream(const MidiStream&) = delete;
    MidiStream& operator=(const MidiStream&) = delete;

    [[nodiscard]] static u32 Open(std::unique_ptr<MidiStream>& out, MidiStreamCallback callback,
                                  void* pInstance);

    [[nodiscard]] u32 SetTimeDivision(u32 nDivision);
    [[nodiscard]] u32 Prepare(MidiHeader& header);
    [[nodiscard]] u32 Unprepare(MidiHeader& header);
    [[nodiscard]] u32 Out(MidiHeader& header);
    [[nodiscard]] u32 Restart();
    [[nodiscard]] u32 Pause();
    // Returns every queued buffer (on the stream's thread), silences the notes and goes back
    // to stream time 0, paused.
    [[nodiscard]] u32 Stop();
    // Turns every note off on every channel.
    [[nodiscard]] u32 Reset();

    void SetMonitor(Monitor monitor);
    // The synthesizer's output volume, 0.0 (silent) to 1.0 (its full gain); values outside are
    // clamped. All streams play through the one synthesizer, so the last volume set holds.
    void SetVolume(float fVolume);
    [[nodiscard]] float GetVolume() const;
    // Whether the synthesizer plays to a device rather than into nothing.
    [[nodiscard]] bool HasAudioDevice() const;
    // Sample frames the synthesizer has produced without a device.
    [[nodiscard]] u64 GetRenderedFrames() const;

private:
    struct State;
    explicit MidiStream(std::unique_ptr<State> pState);

    std::unique_ptr<State> m_pState;
};

} // namespace host
