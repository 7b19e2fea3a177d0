#include "host/media/WavePlayer.h"

#include "host/Clock.h"
#include "host/media/RiffData.h"

#include <SDL.h>
#include <algorithm>
#include <vector>

namespace host
{

namespace
{

// How often a call that waits for its sound looks whether the device has played it all.
constexpr u32 WAIT_STEP_MS = 5;
constexpr Uint16 DEVICE_BUFFER_FRAMES = 512;

// The sound that plays: its device (0 when none plays), when it started and how long it lasts.
// The device takes a short sound in one piece, so its queue empties before the sound has ended.
struct Playing
{
    SDL_AudioDeviceID nDevice = 0;
    u32 nStart = 0;
    u32 nLengthMs = 0;
};

Playing& Current()
{
    static Playing playing;
    return playing;
}

bool StartAudio()
{
    static const bool s_bStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return s_bStarted;
}

// Opens a device for the sound's own format and queues its samples, paused; nLengthMs is how
// long they play.
SDL_AudioDeviceID OpenWithSamples(std::span<const u8> wave, u32& nLengthMs)
{
    const std::vector<u8> sound = CutRiffLengths(wave);
    SDL_RWops* pSource = SDL_RWFromConstMem(sound.data(), static_cast<int>(sound.size()));
    if (pSource == nullptr)
        return 0;
    SDL_AudioSpec spec{};
    Uint8* pSamples = nullptr;
    Uint32 nLength = 0;
    if (SDL_LoadWAV_RW(pSource, 1, &spec, &pSamples, &nLength) == nullptr)
        return 0;
    spec.callback = nullptr;
    // Short buffers: a sound starts and stops promptly.
    spec.samples = DEVICE_BUFFER_FRAMES;
    const u64 nBytesPerSecond =
        static_cast<u64>(std::max(spec.freq, 0)) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    nLengthMs = nBytesPerSecond != 0 ? static_cast<u32>(u64{nLength} * 1000 / nBytesPerSecond) : 0;
    const SDL_AudioDeviceID nDevice = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    if (nDevice != 0 && SDL_QueueAudio(nDevice, pSamples, nLength) != 0)
    {
        SDL_CloseAudioDevice(nDevice);
        SDL_FreeWAV(pSamples);
        return 0;
    }
    SDL_FreeWAV(pSamples);
    return nDevice;
}

} // namespace

bool PlayWave(std::span<const u8> wave, u32 nFlags)
{
    StopWave();
    if (!IsRiffForm(wave, "WAVE") || wave.size() > 0x7FFFFFFF || !StartAudio())
        return false;
    Playing& playing = Current();
    playing.nDevice = OpenWithSamples(wave, playing.nLengthMs);
    if (playing.nDevice == 0)
        return false;
    playing.nStart = GetTickCount32();
    SDL_PauseAudioDevice(playing.nDevice, 0);
    if ((nFlags & WAVE_PLAY_ASYNC) == 0)
    {
        while (IsWavePlaying())
            SDL_Delay(WAIT_STEP_MS);
        StopWave();
    }
    return true;
}

void StopWave()
{
    Playing& playing = Current();
    if (playing.nDevice == 0)
        return;
    SDL_CloseAudioDevice(playing.nDevice);
    playing = Playing{};
}

bool IsWavePlaying()
{
    const Playing& playing = Current();
    return playing.nDevice != 0 && (SDL_GetQueuedAudioSize(playing.nDevice) > 0 ||
                                    GetTickCount32() - playing.nStart < playing.nLengthMs);
}

} // namespace host
