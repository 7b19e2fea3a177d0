/*
 * Feeds a parsed MIDI song to an output stream from two buffers that are refilled while it plays.
 * Loading parses the image, rewinds the tracks, opens the stream and queues the buffers, so Play
 * only has to start it. The stream's thread then hands finished buffers through StreamCallback to
 * OnBufferDone, which refills them with FillBuffer and AddEvent until the song ends and drains.
 * m_lock guards what both threads share; StopLocked and a failed load give it up while they close
 * the stream. A drained song is stopped and reopened by PollActivity, so a caller has to keep
 * polling.
 */
#include "engine/core/MidiStreamPlayer.h"

#include "engine/core/EngineLog.h"
#include "host/MessageIds.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace engine
{

namespace
{

constexpr u32 SPAN_MILLISECONDS_TIMES_1000 = 60000;
constexpr int STOP_WAIT_MILLISECONDS = 2000;
constexpr u8 CONTROLLER_VOLUME = 7;
constexpr int FULL_VOLUME = 100;

// Ticks that pass in 60 ms, with the tempo in microseconds per quarter note: a division of 480 at
// tempo 500000 gives 60000 * 480 / 500000 = 57. The tempo must not be zero; AddEvent drops a zero
// tempo before it gets here.
u32 SpanFor(u32 nDivision, u32 nTempo)
{
    return static_cast<u32>(static_cast<u64>(SPAN_MILLISECONDS_TIMES_1000) * nDivision / nTempo);
}

} // namespace

MidiStreamPlayer::MidiStreamPlayer()
{
    m_channelVolumes.fill(FULL_VOLUME);
}

// Stops without reopening. StopLocked wants the lock held, since it waits on it and releases it to
// close the stream.
MidiStreamPlayer::~MidiStreamPlayer()
{
    std::unique_lock held(m_lock);
    StopLocked(held, 0);
}

void MidiStreamPlayer::OnStreamError(u32 nError)
{
    EngineLog("MIDI stream error %u", nError);
}

void MidiStreamPlayer::OnParseError(int nTrack, const char* pText)
{
    EngineLog("MIDI track %d: %s", nTrack, pText);
}

bool MidiStreamPlayer::Check(u32 nError)
{
    if (nError == host::MIDI_OK)
        return true;
    OnStreamError(nError);
    return false;
}

// Runs for the stream, with the player passed to Open as its instance pointer. The lock is not
// held here; the handlers that need it take it themselves.
void MidiStreamPlayer::StreamCallback(host::MidiStreamMessage message, void* pInstance,
                                      host::MidiHeader* pHeader)
{
    auto* pPlayer = static_cast<MidiStreamPlayer*>(pInstance);
    switch (message)
    {
    case host::MidiStreamMessage::Open:
        pPlayer->OnOpen();
        break;
    case host::MidiStreamMessage::Close:
        pPlayer->OnClose();
        break;
    case host::MidiStreamMessage::Done:
        pPlayer->OnBufferDone(pHeader);
        break;
    case host::MidiStreamMessage::Position:
        // The offset is compared first so that the unsigned subtraction cannot wrap; what remains
        // must hold a whole event. The event is copied out because the byte buffer promises no
        // alignment for it.
        if (pHeader != nullptr && pHeader->nOffset <= pHeader->nBytesRecorded &&
            pHeader->nBytesRecorded - pHeader->nOffset >= sizeof(host::MidiStreamEvent))
        {
            host::MidiStreamEvent event{};
            std::memcpy(&event, pHeader->pData + pHeader->nOffset, sizeof(event));
            pPlayer->OnPositionCallback(pHeader, event);
        }
        break;
    }
}

// A player holds one song: a second load is refused while the first is in memory. The tracks must
// be rewound before OpenStream, which already reads events to fill the buffers.
bool MidiStreamPlayer::LoadFromMemory(std::vector<u8> image, MidiPlayerOwner* pOwner)
{
    std::unique_lock held(m_lock);
    if (m_file.IsLoaded())
        return false;
    std::string error;
    if (!m_file.Load(std::move(image), error))
    {
        EngineLog("MIDI file refused: %s", error.c_str());
        return false;
    }
    m_pOwner = pOwner;
    m_channelVolumes.fill(FULL_VOLUME);
    m_nTempo = 0;
    m_nMaxSpan = SpanFor(m_file.GetDivision(), host::MIDI_DEFAULT_TEMPO);
    RewindSong();
    if (OpenStream())
        return true;
    EngineLog("MIDI file refused: its stream could not be opened");
    // The stream is moved out and closed without the lock, because its thread may be waiting for
    // that lock in a callback. Unloading the file afterwards lets a later load be tried.
    auto pClosing = std::move(m_pStream);
    held.unlock();
    pClosing.reset();
    held.lock();
    m_file.Unload();
    m_pOwner = nullptr;
    return false;
}

// Opens a stream if there is none, then fills and queues the buffers before anything plays. Volume
// and monitor are handed over again here because each new stream starts without them. A track that
// breaks within these first buffers makes the open fail.
bool MidiStreamPlayer::OpenStream()
{
    if (m_pStream == nullptr)
    {
        std::unique_ptr<host::MidiStream> pStream;
        if (!Check(host::MidiStream::Open(pStream, StreamCallback, this)))
            return false;
        m_pStream = std::move(pStream);
        if (m_monitor)
            m_pStream->SetMonitor(m_monitor);
        m_pStream->SetVolume(m_fVolume);
        if (!Check(m_pStream->SetTimeDivision(m_file.GetDivision())))
            return false;
    }
    m_nReturnedCount = 0;
    m_nBuffersQueued = 0;
    m_nCurrentBuffer = 0;
    for (MidiBuffer& buffer : m_buffers)
    {
        buffer.m_bytes.assign(BUFFER_SIZE, 0);
        buffer.m_nBytesUsed = 0;
        buffer.m_nFirstTick = 0;
        buffer.m_bClosing = false;
        const FillResult result = FillBuffer(buffer);
        if (result == FillResult::ReadError)
            return false;
        buffer.m_header = host::MidiHeader{};
        buffer.m_header.pData = buffer.m_bytes.data();
        buffer.m_header.nBufferLength = buffer.m_nCapacity;
        buffer.m_header.nBytesRecorded = buffer.m_nBytesUsed;
        if (!Check(m_pStream->Prepare(buffer.m_header)) || !Check(m_pStream->Out(buffer.m_header)))
            return false;
        ++m_nBuffersQueued;
        // The buffer that met the end is queued too, empty, and is counted, so that draining waits
        // for the right number of returns.
        if (result == FillResult::EndOfSong)
            break;
    }
    m_bHeadersPrepared = true;
    m_nCurrentBuffer = 0;
    return true;
}

void MidiStreamPlayer::RewindSong()
{
    m_file.RewindTracks();
    m_nCurrentTick = 0;
    m_nBytesPlayed = 0;
    m_nFillFlags = 0;
    m_waitingEvent = MidiTrackEvent{};
}

// Merges the tracks into one buffer in time order, until the buffer takes no more or the tracks
// run out. The call that reaches the end still returns Filled; the next one reports EndOfSong, or
// rewinds when the song loops.
MidiStreamPlayer::FillResult MidiStreamPlayer::FillBuffer(MidiBuffer& buffer)
{
    if ((m_nFillFlags & FILL_ALL_ENDED) != 0)
    {
        if (!m_bLoop)
            return FillResult::EndOfSong;
        m_file.RewindTracks();
        m_nCurrentTick = 0;
        m_nFillFlags &= ~FILL_ALL_ENDED;
    }
    // The event the last buffer refused goes first. Its track has already moved past it, so
    // dropping it here would lose it.
    if ((m_nFillFlags & FILL_EVENT_WAITING) != 0)
    {
        m_nFillFlags &= ~FILL_EVENT_WAITING;
        if (!AddEvent(buffer, m_waitingEvent))
        {
            m_nFillFlags |= FILL_EVENT_WAITING;
            return FillResult::Filled;
        }
    }
    std::vector<MidiTrack>& tracks = m_file.GetTracks();
    for (;;)
    {
        std::size_t nChosen = tracks.size();
        for (std::size_t nTrack = 0; nTrack < tracks.size(); ++nTrack)
        {
            if ((tracks[nTrack].m_nFlags & MidiTrack::FLAG_ENDED) != 0)
                continue;
            // The strict comparison lets the lower track win a tie: with tracks 0 and 2 both at
            // tick 480, track 0 is read first.
            if (nChosen == tracks.size() || tracks[nTrack].m_nNextTick < tracks[nChosen].m_nNextTick)
                nChosen = nTrack;
        }
        if (nChosen == tracks.size())
        {
            m_nFillFlags |= FILL_ALL_ENDED;
            return FillResult::Filled;
        }
        MidiTrackEvent event;
        const char* pError = nullptr;
        if (!m_file.ReadTrackEvent(nChosen, event, pError))
        {
            m_nFillFlags |= FILL_READ_ERROR;
            OnParseError(static_cast<int>(nChosen), pError);
            return FillResult::ReadError;
        }
        // The end marker is not sent and adds no time. What takes the track out of the merge is
        // its FLAG_ENDED, tested above.
        if (event.m_nStatus == 0xFF && event.m_nData1 == MidiTrackEvent::META_END_OF_TRACK)
            continue;
        if (!AddEvent(buffer, event))
        {
            m_waitingEvent = std::move(event);
            m_nFillFlags |= FILL_EVENT_WAITING;
            return FillResult::Filled;
        }
    }
}

// A higher percentage shortens the quarter note: tempo 500000 at 200 percent becomes 250000. The
// result is capped at 24 bits because the top byte of the stream word holds the event type, and a
// percentage of zero counts as 1.
u32 MidiStreamPlayer::ScaledTempo() const
{
    const u64 nScaled = static_cast<u64>(m_nTempo) * 100 / std::max<u32>(m_nTempoPercent, 1);
    return static_cast<u32>(std::min<u64>(nScaled, 0xFFFFFF));
}

// The caller must have checked that the event fits; nothing is tested here.
void MidiStreamPlayer::WriteStreamEvent(MidiBuffer& buffer, u32 nDelta, u32 nEvent)
{
    const host::MidiStreamEvent event{nDelta, 0, nEvent};
    std::memcpy(buffer.m_bytes.data() + buffer.m_nBytesUsed, &event, sizeof(event));
    buffer.m_nBytesUsed += sizeof(event);
}

// Converts one event and appends it. A refusal changes neither m_nCurrentTick nor the bytes
// written, so the same event can be offered to the next buffer and still gets its full delta.
bool MidiStreamPlayer::AddEvent(MidiBuffer& buffer, const MidiTrackEvent& event)
{
    const bool bChannel = event.m_nStatus < 0xF0;
    u32 nTempo = 0;
    // The three bytes are big-endian microseconds per quarter note: 07 A1 20 gives 500000. Shorter
    // data leaves the tempo at zero, and the event is then skipped.
    if (event.m_nStatus == 0xFF && event.m_nData1 == MidiTrackEvent::META_TEMPO && event.m_data.size() >= 3)
        nTempo = (static_cast<u32>(event.m_data[0]) << 16) | (event.m_data[1] << 8) | event.m_data[2];
    // Other meta events and SysEx are not sent; their time is carried by the next event that is.
    if (!bChannel && nTempo == 0)
        return true;
    if (buffer.m_nBytesUsed == 0)
        buffer.m_nFirstTick = m_nCurrentTick;
    // The tick tested is that of the last event written, and one more event is let in after it
    // passes the span. With a span of 57 and events at 0, 50, 60, 70 and 80, the one at 70 sets
    // m_bClosing and is written; the one at 80 is refused.
    if (m_nCurrentTick >= buffer.m_nFirstTick && m_nCurrentTick - buffer.m_nFirstTick > m_nMaxSpan)
    {
        if (buffer.m_bClosing)
            return false;
        buffer.m_bClosing = true;
    }
    // A due tempo goes in front of a buffer's first event, so room for two events is needed then.
    const bool bTempoFirst = buffer.m_nBytesUsed == 0 && m_bTempoDue && m_nTempo != 0;
    const u32 nNeeded = sizeof(host::MidiStreamEvent) * (bTempoFirst ? 2 : 1);
    if (buffer.m_nCapacity - buffer.m_nBytesUsed < nNeeded)
        return false;
    const u32 nDelta = event.m_nTick - m_nCurrentTick;
    m_nCurrentTick = event.m_nTick;
    if (bTempoFirst)
    {
        WriteStreamEvent(buffer, 0, (host::MIDI_EVENT_TEMPO << 24) | ScaledTempo());
        m_bTempoDue = false;
    }
    if (bChannel)
    {
        // Status in the low byte, then the two data bytes: 90 3C 40 becomes 0x00403C90.
        u32 nWord = event.m_nStatus | (static_cast<u32>(event.m_nData1) << 8) |
                    (static_cast<u32>(event.m_nData2) << 16);
        // The flag asks the stream for a position callback when the event is reached, which is how
        // OnPositionCallback learns of volume changes on the 16 channels.
        if ((event.m_nStatus & 0xF0) == 0xB0 && event.m_nData1 == CONTROLLER_VOLUME)
            nWord |= host::MIDI_EVENT_CALLBACK;
        WriteStreamEvent(buffer, nDelta, nWord);
        return true;
    }
    // m_nTempo is set first because ScaledTempo reads it. The new span counts from the next event
    // on, even in this buffer.
    m_nTempo = nTempo;
    WriteStreamEvent(buffer, nDelta, (host::MIDI_EVENT_TEMPO << 24) | ScaledTempo());
    m_nMaxSpan = SpanFor(m_file.GetDivision(), nTempo);
    return true;
}

// A paused song is only resumed, and nLoop is then ignored. A playing one is stopped and its
// stream reopened first. The buffers were queued when the stream was opened, so Restart is enough
// to begin.
int MidiStreamPlayer::Play(int nLoop)
{
    std::unique_lock held(m_lock);
    if (m_bPaused)
    {
        ResumeLocked();
        return 1;
    }
    if (m_bPlaying)
        StopLocked(held, 1);
    m_nState = STATE_PLAYING;
    if (!m_bLoop)
        m_bTempoDue = true;
    if (m_pStream == nullptr || !Check(m_pStream->Restart()))
        return 0;
    m_bPlaying = true;
    m_bLoop = nLoop != 0;
    return 1;
}

int MidiStreamPlayer::Stop(int nReopen)
{
    std::unique_lock held(m_lock);
    return StopLocked(held, nReopen);
}

// Gets the buffers back, releases them, closes the stream and, if asked, opens a new one. The lock
// is released on the way, both in the wait and while closing, so callers must not rely on state
// they read before the call.
int MidiStreamPlayer::StopLocked(std::unique_lock<std::mutex>& held, int nReopen)
{
    // A stream that was opened but never started has queued buffers as well, so m_bPlaying alone
    // would not do. A drained song is already in STATE_STOPPED, and the wait below ends at once.
    if (m_bPlaying || m_nState != STATE_STOPPED)
    {
        m_bPaused = false;
        m_bPlaying = false;
        if (m_nState != STATE_STOPPED && m_nState != STATE_DRAINING)
            m_nState = STATE_STOPPING;
        if (m_pStream != nullptr)
        {
            if (!Check(m_pStream->Stop()) || !Check(m_pStream->Reset()))
                return 0;
            // The buffers come back on the stream's thread, which needs the lock this wait gives up.
            if (!m_buffersBack.wait_for(held, std::chrono::milliseconds(STOP_WAIT_MILLISECONDS),
                                        [this] { return m_nState == STATE_STOPPED; }))
                m_nState = STATE_STOPPED;
        }
        else
            m_nState = STATE_STOPPED;
    }
    // STATE_PLAYING is also the resting state: m_bPlaying tells whether a song runs. Left at
    // STATE_STOPPED, OnBufferDone would ignore the buffers of the next stream.
    m_nState = STATE_PLAYING;
    m_bSongEnded = false;
    // Headers are unprepared while the stream still exists and before the bytes they point to are
    // cleared.
    if (m_bHeadersPrepared && m_pStream != nullptr)
        for (MidiBuffer& buffer : m_buffers)
            Check(m_pStream->Unprepare(buffer.m_header));
    m_bHeadersPrepared = false;
    for (MidiBuffer& buffer : m_buffers)
    {
        buffer.m_header = host::MidiHeader{};
        buffer.m_bytes.clear();
    }
    // Closing joins the stream's thread, which may be waiting for this lock.
    auto pClosing = std::move(m_pStream);
    held.unlock();
    pClosing.reset();
    held.lock();
    // A stopped song starts again at its top, so the tracks are rewound before the new
    // stream's buffers are filled.
    if (!m_bLoop)
        RewindSong();
    if (nReopen != 0 && m_file.IsLoaded() && !OpenStream())
        return 0;
    return 1;
}

int MidiStreamPlayer::Pause()
{
    const std::lock_guard guard(m_lock);
    if (m_bPlaying && !m_bPaused && m_file.IsLoaded() && m_pStream != nullptr)
    {
        Check(m_pStream->Pause());
        m_bPaused = true;
    }
    return 0;
}

int MidiStreamPlayer::Resume()
{
    const std::lock_guard guard(m_lock);
    return ResumeLocked();
}

// Apart from Resume because Play calls it with m_lock already held, and a std::mutex cannot be
// locked twice by one thread.
int MidiStreamPlayer::ResumeLocked()
{
    if (m_bPaused && m_bPlaying && m_file.IsLoaded() && m_pStream != nullptr)
    {
        Check(m_pStream->Restart());
        m_bPaused = false;
    }
    return 0;
}

// m_nReturnedCount is the number of buffers back and not queued again. In mid-song it goes to 1
// and back to 0; at the end the first return leaves it at 1, the second makes it 2 of 2 and the
// song has drained.
void MidiStreamPlayer::OnBufferDone(host::MidiHeader* pHeader)
{
    const std::lock_guard guard(m_lock);
    if (m_nState == STATE_STOPPED)
        return;
    ++m_nReturnedCount;
    if (m_nState == STATE_DRAINING || m_nState == STATE_STOPPING)
    {
        if (m_nReturnedCount >= m_nBuffersQueued)
        {
            // Only a song that ran out by itself is marked as ended. After a requested stop,
            // PollActivity must not stop it again.
            m_bSongEnded = m_nState == STATE_DRAINING;
            m_nState = STATE_STOPPED;
            m_buffersBack.notify_all();
        }
        return;
    }
    m_nBytesPlayed += pHeader->nBytesRecorded;
    if (!m_bPlaying)
        return;
    const auto found =
        std::find_if(m_buffers.begin(), m_buffers.end(),
                     [pHeader](const MidiBuffer& buffer) { return &buffer.m_header == pHeader; });
    if (found == m_buffers.end())
        return;
    MidiBuffer& buffer = *found;
    buffer.m_nBytesUsed = 0;
    buffer.m_nFirstTick = 0;
    buffer.m_bClosing = false;
    // What was read before a broken event is still played.
    const FillResult result = FillBuffer(buffer);
    // With a read error, the events before the broken one are queued, then draining starts instead
    // of returning. A failed Out ends the song in the same way.
    if (result == FillResult::Filled || (result == FillResult::ReadError && buffer.m_nBytesUsed > 0))
    {
        pHeader->nBytesRecorded = buffer.m_nBytesUsed;
        if (m_pStream != nullptr && Check(m_pStream->Out(*pHeader)))
        {
            m_nCurrentBuffer = (m_nCurrentBuffer + 1) % 2;
            --m_nReturnedCount;
            if (result == FillResult::Filled)
                return;
        }
    }
    // The end of the song, or a song that cannot be read any further: the rest drains. The
    // stop itself is left to the engine thread, since it closes this thread's stream.
    m_nState = STATE_DRAINING;
    // If no other buffer is still out, no further callback will come to finish the drain, so it is
    // finished here.
    if (m_nReturnedCount >= m_nBuffersQueued)
    {
        m_nState = STATE_STOPPED;
        m_bSongEnded = true;
        m_buffersBack.notify_all();
    }
}

void MidiStreamPlayer::OnPositionCallback(host::MidiHeader*, const host::MidiStreamEvent& event)
{
    const u32 nStatus = event.nEvent & 0xFF;
    if ((nStatus & 0xF0) != 0xB0 || ((event.nEvent >> 8) & 0xFF) != CONTROLLER_VOLUME)
        return;
    const int nChannel = static_cast<int>(nStatus & 0x0F);
    // Scales 0 to 127 into percent, rounding down: 127 gives 100 and 64 gives 50.
    const int nVolume = static_cast<int>((event.nEvent >> 16) & 0xFF) * 100 / 127;
    MidiPlayerOwner* pOwner = nullptr;
    {
        // The lock covers only the shared fields, so the owner's code runs without it. The owner
        // must outlive the stream's callbacks.
        const std::lock_guard guard(m_lock);
        m_channelVolumes[static_cast<std::size_t>(nChannel)] = nVolume;
        pOwner = m_pOwner;
    }
    // Volume goes in the high word and channel in the low: volume 100 on channel 3 is sent as
    // 6553603.
    if (pOwner != nullptr)
        pOwner->PostToWindow(host::WM_MIDI_VOLUME, reinterpret_cast<uintptr_t>(this),
                             static_cast<uintptr_t>(nVolume) * 65536 + static_cast<uintptr_t>(nChannel));
}

// Must not be called on the stream's thread, since the stop joins it. A draining song still counts
// as playing, because m_bPlaying is cleared only by the stop.
u32 MidiStreamPlayer::PollActivity()
{
    std::unique_lock held(m_lock);
    if (m_bSongEnded)
        StopLocked(held, 1);
    if (!m_bPlaying)
        return ACTIVITY_STOPPED;
    return m_bPaused ? ACTIVITY_PAUSED : ACTIVITY_PLAYING;
}

bool MidiStreamPlayer::IsPlaying() const
{
    const std::lock_guard guard(m_lock);
    return m_bPlaying;
}

// After a stop this gives STATE_PLAYING again; IsPlaying tells whether a song runs.
u32 MidiStreamPlayer::GetState() const
{
    const std::lock_guard guard(m_lock);
    return m_nState;
}

// The last volume reached in playback, in percent; 100 until the song sets one, and 0 for a
// channel outside 0 to 15.
int MidiStreamPlayer::GetChannelVolume(int nChannel) const
{
    const std::lock_guard guard(m_lock);
    if (nChannel < 0 || nChannel >= CHANNEL_COUNT)
        return 0;
    return m_channelVolumes[static_cast<std::size_t>(nChannel)];
}

bool MidiStreamPlayer::IsOpen() const
{
    const std::lock_guard guard(m_lock);
    return m_pStream != nullptr;
}

u32 MidiStreamPlayer::GetBufferSpan() const
{
    const std::lock_guard guard(m_lock);
    return m_nMaxSpan;
}

void MidiStreamPlayer::SetMonitor(host::MidiStream::Monitor monitor)
{
    const std::lock_guard guard(m_lock);
    m_monitor = std::move(monitor);
    if (m_pStream != nullptr)
        m_pStream->SetMonitor(m_monitor);
}

void MidiStreamPlayer::SetVolume(float fVolume)
{
    const std::lock_guard guard(m_lock);
    m_fVolume = std::clamp(fVolume, 0.0f, 1.0f);
    if (m_pStream != nullptr)
        m_pStream->SetVolume(m_fVolume);
}

float MidiStreamPlayer::GetVolume() const
{
    const std::lock_guard guard(m_lock);
    return m_pStream != nullptr ? m_pStream->GetVolume() : m_fVolume;
}

} // namespace engine
