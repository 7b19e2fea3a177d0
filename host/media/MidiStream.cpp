/*
 * Plays queued buffers of timed MIDI events through one FluidSynth instance shared by the whole
 * process. Each stream has a worker thread that takes the buffer at the front of its queue, sleeps
 * until the next event is due, sends it to the synthesizer and reports finished buffers through
 * the client's callback. The public methods change the shared state under its lock and wake the
 * worker, which then looks at everything afresh. A new stream is stopped: buffers must be prepared
 * before they are queued, and nothing sounds until Restart. The worker calls the client with the
 * lock released, so a callback may queue more buffers.
 */
#include "host/media/MidiStream.h"

#include "host/SharedLibrary.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fluidsynth.h>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace host
{

namespace
{

using Clock = std::chrono::steady_clock;

// The parts of the General MIDI synthesizer used here, reached through the library loaded when the
// first stream plays rather than with the program: a table shows before any music plays.
struct SynthLibrary
{
    // The pointer types come from the header's declarations, so a call with wrong arguments fails
    // to compile. They are usable only after Load has succeeded.
    decltype(&fluid_set_log_function) pfnSetLogFunction = nullptr;
    decltype(&new_fluid_settings) pfnNewSettings = nullptr;
    decltype(&delete_fluid_settings) pfnDeleteSettings = nullptr;
    decltype(&fluid_settings_setnum) pfnSettingsSetNum = nullptr;
    decltype(&fluid_settings_getnum) pfnSettingsGetNum = nullptr;
    decltype(&new_fluid_synth) pfnNewSynth = nullptr;
    decltype(&delete_fluid_synth) pfnDeleteSynth = nullptr;
    decltype(&fluid_synth_sfload) pfnSfLoad = nullptr;
    decltype(&new_fluid_audio_driver) pfnNewAudioDriver = nullptr;
    decltype(&delete_fluid_audio_driver) pfnDeleteAudioDriver = nullptr;
    decltype(&fluid_synth_set_gain) pfnSetGain = nullptr;
    decltype(&fluid_synth_get_gain) pfnGetGain = nullptr;
    decltype(&fluid_synth_noteon) pfnNoteOn = nullptr;
    decltype(&fluid_synth_noteoff) pfnNoteOff = nullptr;
    decltype(&fluid_synth_key_pressure) pfnKeyPressure = nullptr;
    decltype(&fluid_synth_cc) pfnControlChange = nullptr;
    decltype(&fluid_synth_program_change) pfnProgramChange = nullptr;
    decltype(&fluid_synth_channel_pressure) pfnChannelPressure = nullptr;
    decltype(&fluid_synth_pitch_bend) pfnPitchBend = nullptr;
    decltype(&fluid_synth_all_notes_off) pfnAllNotesOff = nullptr;
    decltype(&fluid_synth_write_float) pfnWriteFloat = nullptr;
};

// The name the library's interface version goes by on the system.
constexpr const char* SYNTH_SONAME = "libfluidsynth.so.3";

// The chain stops at the first name that does not resolve and answers false, which leaves the
// later pointers null.
bool Load(SynthLibrary& synth)
{
    void* pLibrary = OpenLibrary(SYNTH_SONAME);
    return pLibrary != nullptr &&
           ResolveFunction(pLibrary, "fluid_set_log_function", synth.pfnSetLogFunction) &&
           ResolveFunction(pLibrary, "new_fluid_settings", synth.pfnNewSettings) &&
           ResolveFunction(pLibrary, "delete_fluid_settings", synth.pfnDeleteSettings) &&
           ResolveFunction(pLibrary, "fluid_settings_setnum", synth.pfnSettingsSetNum) &&
           ResolveFunction(pLibrary, "fluid_settings_getnum", synth.pfnSettingsGetNum) &&
           ResolveFunction(pLibrary, "new_fluid_synth", synth.pfnNewSynth) &&
           ResolveFunction(pLibrary, "delete_fluid_synth", synth.pfnDeleteSynth) &&
           ResolveFunction(pLibrary, "fluid_synth_sfload", synth.pfnSfLoad) &&
           ResolveFunction(pLibrary, "new_fluid_audio_driver", synth.pfnNewAudioDriver) &&
           ResolveFunction(pLibrary, "delete_fluid_audio_driver", synth.pfnDeleteAudioDriver) &&
           ResolveFunction(pLibrary, "fluid_synth_set_gain", synth.pfnSetGain) &&
           ResolveFunction(pLibrary, "fluid_synth_get_gain", synth.pfnGetGain) &&
           ResolveFunction(pLibrary, "fluid_synth_noteon", synth.pfnNoteOn) &&
           ResolveFunction(pLibrary, "fluid_synth_noteoff", synth.pfnNoteOff) &&
           ResolveFunction(pLibrary, "fluid_synth_key_pressure", synth.pfnKeyPressure) &&
           ResolveFunction(pLibrary, "fluid_synth_cc", synth.pfnControlChange) &&
           ResolveFunction(pLibrary, "fluid_synth_program_change", synth.pfnProgramChange) &&
           ResolveFunction(pLibrary, "fluid_synth_channel_pressure", synth.pfnChannelPressure) &&
           ResolveFunction(pLibrary, "fluid_synth_pitch_bend", synth.pfnPitchBend) &&
           ResolveFunction(pLibrary, "fluid_synth_all_notes_off", synth.pfnAllNotesOff) &&
           ResolveFunction(pLibrary, "fluid_synth_write_float", synth.pfnWriteFloat);
}

// The library, loaded once for the process (any thread); null when it is not on the system, and
// streams then open without a synthesizer.
const SynthLibrary* GetSynthLibrary()
{
    return LoadLibraryOnce<SynthLibrary>(Load);
}

constexpr const char* SOUND_FONT_PATH = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Given to the synthesizer and also used to turn elapsed time into frames; the two uses must
// agree.
constexpr double SAMPLE_RATE = 44100.0;
constexpr int RENDER_CHUNK_FRAMES = 512;
// Keeps the low six bits of an event's top byte, so the two bits above them do not disturb the
// comparison of types.
constexpr u32 EVENT_TYPE_MASK = 0x3F;
constexpr int MIDI_CHANNELS = 16;

// The General MIDI synthesizer every stream plays into; it is built on first use and kept,
// since loading the sound font takes a while and a song's end reopens its stream.
class Synthesizer
{
public:
    // The static is built once even when several threads arrive together; the first caller waits
    // while the sound font loads.
    static Synthesizer& Get()
    {
        static Synthesizer synthesizer;
        return synthesizer;
    }

    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;

    // Needs no lock, since the driver pointer is set in the constructor and not changed
    // afterwards.
    [[nodiscard]] bool HasAudioDevice() const { return m_pDriver != nullptr; }

    // The volume scales the synthesizer's own gain, the loudness its settings give at full volume.
    void SetVolume(float fVolume)
    {
        const std::lock_guard guard(m_lock);
        // Stored even without a synthesizer, so that GetVolume can still answer with it.
        m_fVolume = std::clamp(fVolume, 0.0f, 1.0f);
        if (m_pSynth == nullptr)
            return;
        // The time already passed is rendered at the old gain before the new one applies.
        RenderUntilNow();
        m_pLibrary->pfnSetGain(m_pSynth, static_cast<float>(m_dFullGain) * m_fVolume);
    }

    [[nodiscard]] float GetVolume()
    {
        const std::lock_guard guard(m_lock);
        if (m_pSynth == nullptr || m_dFullGain <= 0.0)
            return m_fVolume;
        // Undoes the scaling of SetVolume: with a full gain of 0.2, a volume of 0.5 sets the gain
        // to 0.1, and 0.1 / 0.2 reads back as 0.5. A full gain of zero is caught above, as it
        // cannot be divided by.
        return static_cast<float>(m_pLibrary->pfnGetGain(m_pSynth) / m_dFullGain);
    }

    [[nodiscard]] u64 GetRenderedFrames()
    {
        const std::lock_guard guard(m_lock);
        return m_nRenderedFrames;
    }

    // Unpacks a short message, status in the lowest byte and the two data bytes above it. 0x7F3C90
    // is a note-on (0x90) on channel 0 for key 60 (0x3C) with velocity 127 (0x7F).
    void Send(u32 nMessage)
    {
        const std::lock_guard guard(m_lock);
        if (m_pSynth == nullptr)
            return;
        // Without a device, the voices must first advance to the present, or this message would
        // take effect too early in the sound.
        RenderUntilNow();
        const int nChannel = static_cast<int>(nMessage & 0x0F);
        const int nData1 = static_cast<int>((nMessage >> 8) & 0x7F);
        const int nData2 = static_cast<int>((nMessage >> 16) & 0x7F);
        switch (nMessage & 0xF0)
        {
        case 0x80:
            m_pLibrary->pfnNoteOff(m_pSynth, nChannel, nData1);
            break;
        case 0x90:
            // MIDI defines a note-on with velocity 0 as a note-off.
            if (nData2 == 0)
                m_pLibrary->pfnNoteOff(m_pSynth, nChannel, nData1);
            else
                m_pLibrary->pfnNoteOn(m_pSynth, nChannel, nData1, nData2);
            break;
        case 0xA0:
            m_pLibrary->pfnKeyPressure(m_pSynth, nChannel, nData1, nData2);
            break;
        case 0xB0:
            m_pLibrary->pfnControlChange(m_pSynth, nChannel, nData1, nData2);
            break;
        case 0xC0:
            m_pLibrary->pfnProgramChange(m_pSynth, nChannel, nData1);
            break;
        case 0xD0:
            m_pLibrary->pfnChannelPressure(m_pSynth, nChannel, nData1);
            break;
        case 0xE0:
            // The bend is a 14-bit value with its low seven bits first: data bytes 0 and 64 give
            // 8192, the centre.
            m_pLibrary->pfnPitchBend(m_pSynth, nChannel, nData1 | (nData2 << 7));
            break;
        // System messages (0xF0 and up) have no channel to play on and are dropped.
        default:
            break;
        }
    }

    void AllNotesOff()
    {
        const std::lock_guard guard(m_lock);
        if (m_pSynth == nullptr)
            return;
        RenderUntilNow();
        // The channels are released one by one; their voices then fade out as rendering goes on.
        for (int nChannel = 0; nChannel < MIDI_CHANNELS; ++nChannel)
            m_pLibrary->pfnAllNotesOff(m_pSynth, nChannel);
    }

private:
    // Each failed step returns early and leaves the later pointers null. The other methods test
    // for that, so a missing library or synthesizer means silence rather than an error.
    Synthesizer()
    {
        if (m_pLibrary == nullptr)
            return;
        // A null handler silences a level; the library's more serious levels keep their default
        // handlers.
        m_pLibrary->pfnSetLogFunction(FLUID_WARN, nullptr, nullptr);
        m_pLibrary->pfnSetLogFunction(FLUID_INFO, nullptr, nullptr);
        m_pLibrary->pfnSetLogFunction(FLUID_DBG, nullptr, nullptr);
        m_pSettings = m_pLibrary->pfnNewSettings();
        if (m_pSettings == nullptr)
            return;
        // Must come before the synthesizer is created, which takes its sample rate from the
        // settings.
        m_pLibrary->pfnSettingsSetNum(m_pSettings, "synth.sample-rate", SAMPLE_RATE);
        // Read once as the gain of volume 1.0; SetVolume scales this fixed value, so repeated
        // changes do not build on each other.
        m_pLibrary->pfnSettingsGetNum(m_pSettings, "synth.gain", &m_dFullGain);
        m_pSynth = m_pLibrary->pfnNewSynth(m_pSettings);
        if (m_pSynth == nullptr)
            return;
        m_pLibrary->pfnSfLoad(m_pSynth, SOUND_FONT_PATH, 1);
        // The dummy audio driver of headless runs means there is no device to play to.
        const char* pDriver = std::getenv("SDL_AUDIODRIVER");
        // When no driver is made here, or its creation fails, the pointer stays null and
        // RenderUntilNow takes over.
        if (pDriver == nullptr || std::string_view(pDriver) != "dummy")
            m_pDriver = m_pLibrary->pfnNewAudioDriver(m_pSettings, m_pSynth);
        // Set last, so the time spent loading the font is not rendered as playing time.
        m_lastRender = Clock::now();
    }

    // Users go before what they use: the driver pulls from the synthesizer, and both were made
    // from the settings.
    ~Synthesizer()
    {
        if (m_pDriver != nullptr)
            m_pLibrary->pfnDeleteAudioDriver(m_pDriver);
        if (m_pSynth != nullptr)
            m_pLibrary->pfnDeleteSynth(m_pSynth);
        if (m_pSettings != nullptr)
            m_pLibrary->pfnDeleteSettings(m_pSettings);
    }

    // Without a device nothing pulls samples from the synthesizer, so it is run here for the
    // time that has passed, its output thrown away.
    void RenderUntilNow()
    {
        // With a device, the driver renders; rendering here as well would take samples away from
        // what is heard.
        if (m_pDriver != nullptr)
            return;
        const Clock::time_point now = Clock::now();
        const double dSeconds = std::chrono::duration<double>(now - m_lastRender).count();
        // Half a second gives 22050 frames. Less than one frame's time gives 0, and the early
        // return then leaves m_lastRender alone, so very short gaps add up instead of being lost.
        u64 nFrames = static_cast<u64>(dSeconds * SAMPLE_RATE);
        if (nFrames == 0)
            return;
        m_lastRender = now;
        std::vector<float> left(RENDER_CHUNK_FRAMES);
        std::vector<float> right(RENDER_CHUNK_FRAMES);
        // A long silence needs no more than a second of rendering to let the voices end.
        nFrames = std::min<u64>(nFrames, static_cast<u64>(SAMPLE_RATE));
        while (nFrames > 0)
        {
            const int nChunk = static_cast<int>(std::min<u64>(nFrames, RENDER_CHUNK_FRAMES));
            // Left and right go to separate buffers, each from index 0 in steps of 1; every pass
            // overwrites the last.
            m_pLibrary->pfnWriteFloat(m_pSynth, nChunk, left.data(), 0, 1, right.data(), 0, 1);
            nFrames -= static_cast<u64>(nChunk);
            m_nRenderedFrames += static_cast<u64>(nChunk);
        }
    }

    // Guards the synthesizer calls, the volume and the frame count, since the workers and the
    // callers of several streams all come here.
    std::mutex m_lock;
    const SynthLibrary* m_pLibrary = GetSynthLibrary();
    fluid_settings_t* m_pSettings = nullptr;
    fluid_synth_t* m_pSynth = nullptr;
    fluid_audio_driver_t* m_pDriver = nullptr;
    Clock::time_point m_lastRender;
    // Counts only frames rendered by RenderUntilNow, so it stays 0 while a device plays.
    u64 m_nRenderedFrames = 0;
    double m_dFullGain = 0.0;
    float m_fVolume = 1.0f;
};

} // namespace

// What the worker and the public methods share. The lock guards all that changes after Open;
// callback and pInstance are set before the worker starts and then only read.
struct MidiStream::State
{
    MidiStreamCallback callback = nullptr;
    void* pInstance = nullptr;

    std::mutex lock;
    std::condition_variable wake;
    // The queue holds the client's headers by pointer, the one being played in front. Stop moves
    // them to flushed, from where the worker still reports each as done.
    std::deque<MidiHeader*> queue;
    std::deque<MidiHeader*> flushed;
    Monitor monitor;
    bool bQuit = false;
    bool bRunning = false;
    // A delta of d ticks lasts d × nTempo / nDivision microseconds, so the division must not be
    // zero.
    u32 nDivision = 96;
    u32 nTempo = MIDI_DEFAULT_TEMPO;
    // Read offset in the buffer at the front of the queue.
    u32 nCursor = 0;
    // Stream time of the last event sent, as microseconds × division, so that tempo changes
    // add up without rounding.
    u64 nTimeScaled = 0;
    // Wall-clock time at stream time 0, and the stream time at which the stream was paused.
    Clock::time_point start;
    Clock::duration paused{};
    std::thread worker;

    void Run();
    void Finish(std::unique_lock<std::mutex>& held, MidiHeader* pHeader);
    void Dispatch(std::unique_lock<std::mutex>& held, MidiHeader* pHeader, u32 nOffset, u32 nEvent);
};

// Hands a buffer back. The flags change before the lock is released, so the callback may queue the
// same header again at once. Afterwards the header may be gone and the state changed, so callers
// go back to the top of their loop.
void MidiStream::State::Finish(std::unique_lock<std::mutex>& held, MidiHeader* pHeader)
{
    pHeader->nFlags = (pHeader->nFlags & ~MIDI_HEADER_QUEUED) | MIDI_HEADER_DONE;
    held.unlock();
    callback(MidiStreamMessage::Done, pInstance, pHeader);
    held.lock();
}

// Carries out one event whose time has come. Expects the lock held and returns with it held, but
// releases it in between.
void MidiStream::State::Dispatch(std::unique_lock<std::mutex>& held, MidiHeader* pHeader, u32 nOffset,
                                 u32 nEvent)
{
    const u32 nType = (nEvent >> 24) & EVENT_TYPE_MASK;
    const u32 nValue = nEvent & 0xFFFFFF;
    // A new tempo counts from the next event on, since this one's time is already worked out.
    if (nType == MIDI_EVENT_TEMPO && nValue != 0)
        nTempo = nValue;
    const bool bShort = nType == MIDI_EVENT_SHORT && (nEvent & MIDI_EVENT_LONG) == 0;
    // Copied while the lock is held, so SetMonitor may replace the original during the call.
    const Monitor watcher = bShort ? monitor : Monitor();
    const u64 nMicroseconds = nTimeScaled / nDivision;
    // Sending may render sound and the monitor is foreign code; neither should keep the stream's
    // other callers waiting.
    held.unlock();
    if (bShort)
    {
        Synthesizer::Get().Send(nValue);
        if (watcher)
            watcher(nValue, nMicroseconds);
    }
    held.lock();
    // A Stop in the unlocked stretch may have taken the buffer off the queue; the comparison comes
    // first so that its header is then left untouched.
    if ((nEvent & MIDI_EVENT_CALLBACK) != 0 && !queue.empty() && queue.front() == pHeader)
    {
        pHeader->nOffset = nOffset;
        held.unlock();
        callback(MidiStreamMessage::Position, pInstance, pHeader);
        held.lock();
    }
}

// The worker's loop. Each pass does one thing, either returning a flushed buffer, waiting,
// finishing a buffer or playing an event, and then tests the state again, because the lock may
// have been released on the way.
void MidiStream::State::Run()
{
    std::unique_lock held(lock);
    while (!bQuit)
    {
        // Comes before the running test, since Stop also clears bRunning and its buffers must
        // still be reported.
        if (!flushed.empty())
        {
            MidiHeader* pHeader = flushed.front();
            flushed.pop_front();
            Finish(held, pHeader);
            continue;
        }
        if (!bRunning || queue.empty())
        {
            wake.wait(held);
            continue;
        }
        MidiHeader* pHeader = queue.front();
        const u32 nRecorded = std::min(pHeader->nBytesRecorded, pHeader->nBufferLength);
        // The first test keeps the unsigned subtraction from wrapping. A remainder too short for
        // an event ends the buffer.
        if (nRecorded < nCursor || nRecorded - nCursor < sizeof(MidiStreamEvent))
        {
            queue.pop_front();
            // Only the cursor starts over; the stream time runs on, so the next buffer's first
            // delta counts from this one's last event.
            nCursor = 0;
            Finish(held, pHeader);
            continue;
        }
        MidiStreamEvent event{};
        // Copied out because the bytes at the cursor need not be aligned for the struct.
        std::memcpy(&event, pHeader->pData + nCursor, sizeof(event));
        // With a division of 96 and a tempo of 500000, a delta of 48 adds 24000000, which divided
        // by 96 is 250000 microseconds, a quarter of a second. An event already overdue is played
        // at once.
        const u64 nDueScaled = nTimeScaled + static_cast<u64>(event.nDeltaTime) * nTempo;
        const Clock::time_point due = start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::microseconds(nDueScaled / nDivision));
        if (Clock::now() < due)
        {
            // Woken early by a pause, a stop or a new buffer: everything is looked at again.
            wake.wait_until(held, due);
            continue;
        }
        const u32 nOffset = nCursor;
        u32 nLength = sizeof(MidiStreamEvent);
        if ((event.nEvent & MIDI_EVENT_LONG) != 0)
        {
            // A long event's low 24 bits give its parameter length, padded to a multiple of four:
            // 5 bytes take up 8. When the buffer holds fewer, the rest of it is skipped and the
            // next pass finishes it.
            const u32 nParameters = ((event.nEvent & 0xFFFFFF) + 3) & ~3u;
            nLength = nRecorded - nCursor - sizeof(MidiStreamEvent) < nParameters ? nRecorded - nCursor
                                                                                  : nLength + nParameters;
        }
        // Cursor and time move on before Dispatch releases the lock; done afterwards, they would
        // overwrite the zeros of a Stop made meanwhile.
        nCursor += nLength;
        nTimeScaled = nDueScaled;
        Dispatch(held, pHeader, nOffset, event.nEvent);
    }
}

MidiStream::MidiStream(std::unique_ptr<State> pState) : m_pState(std::move(pState)) {}

// The worker is joined before the notes are released and Close is reported, so it can neither
// start a new note nor call back after that. It must not run on the worker itself, which cannot
// join itself.
MidiStream::~MidiStream()
{
    {
        // Set under the lock, so the worker cannot miss it between its test and its wait.
        const std::lock_guard guard(m_pState->lock);
        m_pState->bQuit = true;
    }
    m_pState->wake.notify_all();
    if (m_pState->worker.joinable())
        m_pState->worker.join();
    Synthesizer::Get().AllNotesOff();
    m_pState->callback(MidiStreamMessage::Close, m_pState->pInstance, nullptr);
}

u32 MidiStream::Open(std::unique_ptr<MidiStream>& out, MidiStreamCallback callback, void* pInstance)
{
    out.reset();
    if (callback == nullptr)
        return MIDI_INVALID_PARAMETER;
    // Builds the synthesizer now, so that loading it does not delay the first note. The stream
    // opens even when there is none.
    Synthesizer::Get();
    auto pState = std::make_unique<State>();
    pState->callback = callback;
    pState->pInstance = pInstance;
    // The State object stays at this address when its owning pointer moves into the stream.
    State* pRaw = pState.get();
    pState->worker = std::thread([pRaw] { pRaw->Run(); });
    out.reset(new MidiStream(std::move(pState)));
    // Called on the opening thread, with out already set.
    callback(MidiStreamMessage::Open, pInstance, nullptr);
    return MIDI_OK;
}

u32 MidiStream::SetTimeDivision(u32 nDivision)
{
    // Zero would be a divisor in the timing; above 0x7FFF, bit 15 marks a frame-based division in
    // MIDI files, not ticks per quarter note.
    if (nDivision == 0 || nDivision > 0x7FFF)
        return MIDI_INVALID_PARAMETER;
    const std::lock_guard guard(m_pState->lock);
    m_pState->nDivision = nDivision;
    return MIDI_OK;
}

u32 MidiStream::Prepare(MidiHeader& header)
{
    if (header.pData == nullptr || header.nBufferLength == 0)
        return MIDI_INVALID_PARAMETER;
    header.nFlags |= MIDI_HEADER_PREPARED;
    return MIDI_OK;
}

u32 MidiStream::Unprepare(MidiHeader& header)
{
    // The worker changes the same flags under this lock.
    const std::lock_guard guard(m_pState->lock);
    if ((header.nFlags & MIDI_HEADER_QUEUED) != 0)
        return MIDI_STILL_PLAYING;
    header.nFlags &= ~MIDI_HEADER_PREPARED;
    return MIDI_OK;
}

// Queues the header itself, not a copy, so it and its data must stay in place until Done is
// reported. A stopped or paused stream accepts buffers too and plays them after Restart.
u32 MidiStream::Out(MidiHeader& header)
{
    if ((header.nFlags & MIDI_HEADER_PREPARED) == 0)
        return MIDI_UNPREPARED;
    {
        const std::lock_guard guard(m_pState->lock);
        if ((header.nFlags & MIDI_HEADER_QUEUED) != 0)
            return MIDI_STILL_PLAYING;
        header.nFlags = (header.nFlags | MIDI_HEADER_QUEUED) & ~MIDI_HEADER_DONE;
        m_pState->queue.push_back(&header);
    }
    m_pState->wake.notify_all();
    return MIDI_OK;
}

u32 MidiStream::Restart()
{
    {
        const std::lock_guard guard(m_pState->lock);
        if (!m_pState->bRunning)
        {
            // Moves the start back by the time already played: paused at 2 seconds, the stream
            // starts as if it had begun 2 seconds ago. A running stream is left as it is.
            m_pState->start = Clock::now() - m_pState->paused;
            m_pState->bRunning = true;
        }
    }
    m_pState->wake.notify_all();
    return MIDI_OK;
}

u32 MidiStream::Pause()
{
    {
        const std::lock_guard guard(m_pState->lock);
        if (m_pState->bRunning)
        {
            m_pState->paused = Clock::now() - m_pState->start;
            m_pState->bRunning = false;
        }
    }
    // Ends a wait for the next event, so the worker sees the pause at once.
    m_pState->wake.notify_all();
    Synthesizer::Get().AllNotesOff();
    return MIDI_OK;
}

u32 MidiStream::Stop()
{
    {
        const std::lock_guard guard(m_pState->lock);
        State& state = *m_pState;
        // Appended in queue order behind buffers of an earlier Stop. They keep their queued flag
        // until the worker reports them, so Unprepare may still refuse one just after Stop
        // returns.
        state.flushed.insert(state.flushed.end(), state.queue.begin(), state.queue.end());
        state.queue.clear();
        // Position, tempo and pause time go back to their starting values, so the next Restart
        // begins at stream time 0. The division is kept.
        state.nCursor = 0;
        state.nTimeScaled = 0;
        state.nTempo = MIDI_DEFAULT_TEMPO;
        state.paused = {};
        state.bRunning = false;
    }
    m_pState->wake.notify_all();
    Synthesizer::Get().AllNotesOff();
    return MIDI_OK;
}

// Only silences the notes; the queue, the position and the running state stay as they are.
u32 MidiStream::Reset()
{
    Synthesizer::Get().AllNotesOff();
    return MIDI_OK;
}

void MidiStream::SetMonitor(Monitor monitor)
{
    const std::lock_guard guard(m_pState->lock);
    m_pState->monitor = std::move(monitor);
}

// Acts on the shared synthesizer, so it changes the volume of every open stream.
void MidiStream::SetVolume(float fVolume)
{
    Synthesizer::Get().SetVolume(fVolume);
}

float MidiStream::GetVolume() const
{
    return Synthesizer::Get().GetVolume();
}

bool MidiStream::HasAudioDevice() const
{
    return Synthesizer::Get().HasAudioDevice();
}

u64 MidiStream::GetRenderedFrames() const
{
    return Synthesizer::Get().GetRenderedFrames();
}

} // namespace host
