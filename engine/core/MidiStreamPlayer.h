#pragma once

#include "engine/core/MidiFile.h"
#include "host/Types.h"
#include "host/media/MidiStream.h"

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace engine
{

// Who hears of a song's channel volume changes: message 1047 goes to its window.
class MidiPlayerOwner
{
public:
    virtual ~MidiPlayerOwner() = default;
    // False when its window no longer exists.
    virtual bool PostToWindow(u32 nMessage, uintptr_t nFirst, uintptr_t nSecond) = 0;
};

// Plays a Standard MIDI File held in memory through a MIDI output stream: the tracks' events
// are merged in time order into two alternating buffers of 1024 bytes, which are refilled on
// the stream's thread as they come back. The end of the song drains the buffers; the engine
// thread then stops the stream and opens it again at the top, ready to play once more.
class MidiStreamPlayer
{
public:
    static constexpr u32 BUFFER_SIZE = 1024;
    static constexpr u32 STATE_PLAYING = 0;
    static constexpr u32 STATE_STOPPING = 100;
    static constexpr u32 STATE_STOPPED = 200;
    static constexpr u32 STATE_DRAINING = 300;
    static constexpr u32 ACTIVITY_STOPPED = 0;
    static constexpr u32 ACTIVITY_PLAYING = 1;
    static constexpr u32 ACTIVITY_PAUSED = 3;
    static constexpr int CHANNEL_COUNT = 16;

    MidiStreamPlayer();
    virtual ~MidiStreamPlayer();
    MidiStreamPlayer(const MidiStreamPlayer&) = delete;
    MidiStreamPlayer& operator=(const MidiStreamPlayer&) = delete;

    // Takes the image over; true when it was parsed and the stream opened with its first two
    // buffers queued.
    [[nodiscard]] bool LoadFromMemory(std::vector<u8> image, MidiPlayerOwner* pOwner);
    // 1 started, 0 on a stream error.
    int Play(int nLoop);
    // 1, or 0 on a stream error.
    int Stop(int nReopen);
    int Pause();
    int Resume();

    // What the song is doing, as the sound library numbers a channel's activity. A song whose
    // end has drained is stopped and reopened here, on the caller's thread.
    [[nodiscard]] u32 PollActivity();
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] u32 GetState() const;
    [[nodiscard]] int GetChannelVolume(int nChannel) const;
    [[nodiscard]] bool IsOpen() const;
    // The largest span of ticks one buffer holds: about 60 ms of music at the last tempo.
    [[nodiscard]] u32 GetBufferSpan() const;
    // Every short message the stream sends, with its stream time (kept across reopening).
    void SetMonitor(host::MidiStream::Monitor monitor);
    // The song's output volume (0.0 to 1.0), kept across reopening; read back from the stream
    // while one is open.
    void SetVolume(float fVolume);
    [[nodiscard]] float GetVolume() const;

protected:
    virtual void OnStreamError(u32 nError);
    virtual void OnParseError(int nTrack, const char* pText);
    virtual void OnOpen() {}
    virtual void OnClose() {}
    virtual void OnBufferDone(host::MidiHeader* pHeader);
    virtual void OnPositionCallback(host::MidiHeader* pHeader, const host::MidiStreamEvent& event);

private:
    struct MidiBuffer
    {
        host::MidiHeader m_header;
        std::vector<u8> m_bytes;
        u32 m_nCapacity = BUFFER_SIZE;
        u32 m_nBytesUsed = 0;
        u32 m_nFirstTick = 0;
        bool m_bClosing = false;
    };

    enum class FillResult
    {
        Filled,
        EndOfSong,
        ReadError
    };

    static constexpr u32 FILL_ALL_ENDED = 1;
    static constexpr u32 FILL_READ_ERROR = 2;
    static constexpr u32 FILL_EVENT_WAITING = 4;

    static void StreamCallback(host::MidiStreamMessage message, void* pInstance, host::MidiHeader* pHeader);

    // The callers hold m_lock.
    [[nodiscard]] bool OpenStream();
    [[nodiscard]] FillResult FillBuffer(MidiBuffer& buffer);
    // False when the buffer is full.
    [[nodiscard]] bool AddEvent(MidiBuffer& buffer, const MidiTrackEvent& event);
    void WriteStreamEvent(MidiBuffer& buffer, u32 nDelta, u32 nEvent);
    [[nodiscard]] u32 ScaledTempo() const;
    void RewindSong();
    // Reports a stream error; true when there was none.
    bool Check(u32 nError);
    int StopLocked(std::unique_lock<std::mutex>& held, int nReopen);
    int ResumeLocked();

    mutable std::mutex m_lock;
    std::condition_variable m_buffersBack;
    MidiFile m_file;
    bool m_bPlaying = false;
    std::unique_ptr<host::MidiStream> m_pStream;
    u32 m_nBytesPlayed = 0;
    bool m_bLoop = false;
    u32 m_nCurrentTick = 0;
    u32 m_nMaxSpan = 0;
    u32 m_nTempo = 0;
    u32 m_nTempoPercent = 100;
    bool m_bTempoDue = false;
    bool m_bHeadersPrepared = false;
    int m_nCurrentBuffer = 0;
    u32 m_nReturnedCount = 0;
    u32 m_nBuffersQueued = 0;
    bool m_bPaused = false;
    u32 m_nState = STATE_PLAYING;
    // The song's end has drained on the stream's thread; the engine thread stops and reopens.
    bool m_bSongEnded = false;
    MidiPlayerOwner* m_pOwner = nullptr;
    std::array<int, CHANNEL_COUNT> m_channelVolumes{};
    std::array<MidiBuffer, 2> m_buffers;
    u32 m_nFillFlags = 0;
    MidiTrackEvent m_waitingEvent;
    host::MidiStream::Monitor m_monitor;
    float m_fVolume = 1.0f;
};

} // namespace engine
