// Sound resources of any content, as the mixer loads them from memory (WAVE above all): a clear
// refusal, or a stream of a sane length that plays, stops and goes.
#include "host/media/AudioMixer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The sound library's decoders ask for whatever size a damaged header yields and handle a null
// answer; in the program that answer is what a failed allocation gives.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    static host::AudioMixer s_mixer;
    static const bool s_bOpen = (setenv("SDL_AUDIODRIVER", "dummy", 0), s_mixer.Init(44100));
    if (!s_bOpen)
        return 0;
    const u32 nStream = s_mixer.CreateStream({pData, nSize});
    if (nStream == 0)
        return 0;
    const double fLength = s_mixer.GetLength(nStream);
    if (!std::isfinite(fLength) || fLength < 0)
        std::abort();
    static_cast<void>(s_mixer.Play(nStream, true));
    static_cast<void>(s_mixer.StopChannel(nStream));
    if (!s_mixer.FreeStream(nStream))
        std::abort();
    return 0;
}
