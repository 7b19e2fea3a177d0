#include "host/media/AudioMixer.h"

#include "host/ByteReader.h"
#include "host/SharedLibrary.h"
#include "host/media/RiffData.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>

namespace host
{

// The parts of the sound mixer used here, reached through the library loaded when sound is first
// opened rather than with the program: it and the decoders and synthesizer it brings are a fifth
// of the libraries a start would load, and a table needs none of them to show.
struct MixerLibrary
{
    decltype(&Mix_Init) pfnInit = nullptr;
    decltype(&Mix_Quit) pfnQuit = nullptr;
    decltype(&Mix_OpenAudio) pfnOpenAudio = nullptr;
    decltype(&Mix_CloseAudio) pfnCloseAudio = nullptr;
    decltype(&Mix_QuerySpec) pfnQuerySpec = nullptr;
    decltype(&Mix_AllocateChannels) pfnAllocateChannels = nullptr;
    decltype(&Mix_MasterVolume) pfnMasterVolume = nullptr;
    decltype(&Mix_Volume) pfnVolume = nullptr;
    decltype(&Mix_LoadWAV_RW) pfnLoadWavRw = nullptr;
    decltype(&Mix_FreeChunk) pfnFreeChunk = nullptr;
    decltype(&Mix_PlayChannel) pfnPlayChannel = nullptr;
    decltype(&Mix_HaltChannel) pfnHaltChannel = nullptr;
    decltype(&Mix_Pause) pfnPause = nullptr;
    decltype(&Mix_Resume) pfnResume = nullptr;
    decltype(&Mix_Playing) pfnPlaying = nullptr;
    decltype(&Mix_Paused) pfnPaused = nullptr;
    decltype(&Mix_RegisterEffect) pfnRegisterEffect = nullptr;
    decltype(&Mix_UnregisterAllEffects) pfnUnregisterAllEffects = nullptr;
};

namespace
{

// The name the library's interface version goes by on the system.
constexpr const char* MIXER_SONAME = "libSDL2_mixer-2.0.so.0";

bool Load(MixerLibrary& mixer)
{
    void* pLibrary = OpenLibrary(MIXER_SONAME);
    return pLibrary != nullptr && ResolveFunction(pLibrary, "Mix_Init", mixer.pfnInit) &&
           ResolveFunction(pLibrary, "Mix_Quit", mixer.pfnQuit) &&
           ResolveFunction(pLibrary, "Mix_OpenAudio", mixer.pfnOpenAudio) &&
           ResolveFunction(pLibrary, "Mix_CloseAudio", mixer.pfnCloseAudio) &&
           ResolveFunction(pLibrary, "Mix_QuerySpec", mixer.pfnQuerySpec) &&
           ResolveFunction(pLibrary, "Mix_AllocateChannels", mixer.pfnAllocateChannels) &&
           ResolveFunction(pLibrary, "Mix_MasterVolume", mixer.pfnMasterVolume) &&
           ResolveFunction(pLibrary, "Mix_Volume", mixer.pfnVolume) &&
           ResolveFunction(pLibrary, "Mix_LoadWAV_RW", mixer.pfnLoadWavRw) &&
           ResolveFunction(pLibrary, "Mix_FreeChunk", mixer.pfnFreeChunk) &&
           ResolveFunction(pLibrary, "Mix_PlayChannel", mixer.pfnPlayChannel) &&
           ResolveFunction(pLibrary, "Mix_HaltChannel", mixer.pfnHaltChannel) &&
           ResolveFunction(pLibrary, "Mix_Pause", mixer.pfnPause) &&
           ResolveFunction(pLibrary, "Mix_Resume", mixer.pfnResume) &&
           ResolveFunction(pLibrary, "Mix_Playing", mixer.pfnPlaying) &&
           ResolveFunction(pLibrary, "Mix_Paused", mixer.pfnPaused) &&
           ResolveFunction(pLibrary, "Mix_RegisterEffect", mixer.pfnRegisterEffect) &&
           ResolveFunction(pLibrary, "Mix_UnregisterAllEffects", mixer.pfnUnregisterAllEffects);
}

// The library, loaded once for the process (any thread); null when it is not on the system, and
// the game then goes on without sound.
const MixerLibrary* GetMixerLibrary()
{
    return LoadLibraryOnce<MixerLibrary>(Load);
}

constexpr int OUTPUT_CHANNELS = 2;
constexpr int OUTPUT_CHUNK_FRAMES = 1024;

int ToMixerVolume(float fVolume)
{
    return static_cast<int>(std::clamp(fVolume, 0.0f, 1.0f) * MIX_MAX_VOLUME);
}

// The kinds of sound the game's resources hold (WAVE, Ogg, MP3 with its tag or its first frame),
// told by their first bytes. Anything else is refused rather than guessed at: the library takes
// unknown bytes for a tracker module and renders its loops into memory without end.
[[nodiscard]] bool IsPlayableSound(std::span<const u8> data)
{
    if (IsRiffForm(data, "WAVE") || HasTagAt(data, 0, "OggS") || HasTagAt(data, 0, "ID3"))
        return true;
    constexpr u8 FRAME_SYNC_HIGH = 0xE0;
    ByteReader reader(data);
    u8 nFirst = 0;
    u8 nSecond = 0;
    return reader.ReadU8(nFirst) && reader.ReadU8(nSecond) && nFirst == 0xFF &&
           (nSecond & FRAME_SYNC_HIGH) == FRAME_SYNC_HIGH;
}

} // namespace

struct AudioMixer::Stream
{
    const MixerLibrary* pMixer = nullptr;
    Mix_Chunk* pChunk = nullptr;
    int nChannel = -1;
    float fVolume = 1.0f;
    // Bytes the mixer has taken from the channel since its last start; written on the
    // audio thread.
    std::atomic<u64> nBytesPlayed = 0;

    ~Stream()
    {
        if (pChunk != nullptr)
            pMixer->pfnFreeChunk(pChunk);
    }
};

namespace
{

// Counts what the mixer consumed of a channel, which is the channel's position.
void CountPlayed(int, void*, int nLength, void* pData)
{
    static_cast<std::atomic<u64>*>(pData)->fetch_add(static_cast<u64>(nLength), std::memory_order_relaxed);
}

} // namespace

// The synthesizer's library comes in with the mixer's, which depends on it.
void LoadSoundLibraries()
{
    static_cast<void>(GetMixerLibrary());
}

AudioMixer::AudioMixer() = default;

AudioMixer::~AudioMixer()
{
    Free();
}

bool AudioMixer::Init(int nFrequency)
{
    if (m_bOpen)
        return true;
    m_pMixer = GetMixerLibrary();
    if (m_pMixer == nullptr || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    m_pMixer->pfnInit(MIX_INIT_OGG | MIX_INIT_MP3);
    if (m_pMixer->pfnOpenAudio(nFrequency, AUDIO_S16SYS, OUTPUT_CHANNELS, OUTPUT_CHUNK_FRAMES) != 0)
    {
        m_pMixer->pfnQuit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int nFormatFrequency = 0;
    Uint16 nFormat = 0;
    int nChannels = 0;
    m_pMixer->pfnQuerySpec(&nFormatFrequency, &nFormat, &nChannels);
    m_nFrequency = nFormatFrequency;
    m_nBytesPerSecond = nFormatFrequency * nChannels * static_cast<int>(SDL_AUDIO_BITSIZE(nFormat) / 8);
    m_pMixer->pfnAllocateChannels(0);
    m_channelsInUse.clear();
    m_bOpen = true;
    m_pMixer->pfnMasterVolume(ToMixerVolume(m_fVolume));
    return true;
}

void AudioMixer::Start()
{
    if (m_bOpen)
        m_pMixer->pfnResume(-1);
}

void AudioMixer::Stop()
{
    if (m_bOpen)
        m_pMixer->pfnPause(-1);
}

void AudioMixer::Free()
{
    if (!m_bOpen)
        return;
    m_pMixer->pfnHaltChannel(-1);
    m_streams.clear();
    m_channelsInUse.clear();
    m_pMixer->pfnCloseAudio();
    m_pMixer->pfnQuit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_bOpen = false;
}

AudioMixer::Stream* AudioMixer::Find(u32 nStream) const
{
    const auto found = m_streams.find(nStream);
    return found == m_streams.end() ? nullptr : found->second.get();
}

int AudioMixer::TakeChannel()
{
    const auto free = std::find(m_channelsInUse.begin(), m_channelsInUse.end(), false);
    if (free != m_channelsInUse.end())
    {
        *free = true;
        return static_cast<int>(free - m_channelsInUse.begin());
    }
    m_channelsInUse.push_back(true);
    m_pMixer->pfnAllocateChannels(static_cast<int>(m_channelsInUse.size()));
    return static_cast<int>(m_channelsInUse.size()) - 1;
}

u32 AudioMixer::CreateStream(std::span<const u8> data)
{
    if (!m_bOpen || data.size() > 0x7FFFFFFF || !IsPlayableSound(data))
        return 0;
    const std::vector<u8> sound = CutRiffLengths(data);
    SDL_RWops* pSource = SDL_RWFromConstMem(sound.data(), static_cast<int>(sound.size()));
    if (pSource == nullptr)
        return 0;
    // The source is closed here: the mixer does not free it on every failure path.
    Mix_Chunk* pChunk = m_pMixer->pfnLoadWavRw(pSource, 0);
    SDL_RWclose(pSource);
    if (pChunk == nullptr)
        return 0;
    auto pStream = std::make_unique<Stream>();
    pStream->pMixer = m_pMixer;
    pStream->pChunk = pChunk;
    pStream->nChannel = TakeChannel();
    const u32 nHandle = m_nNextHandle++;
    m_streams.emplace(nHandle, std::move(pStream));
    return nHandle;
}

bool AudioMixer::FreeStream(u32 nStream)
{
    Stream* pStream = Find(nStream);
    if (pStream == nullptr)
        return false;
    m_pMixer->pfnHaltChannel(pStream->nChannel);
    m_pMixer->pfnUnregisterAllEffects(pStream->nChannel);
    m_channelsInUse[static_cast<std::size_t>(pStream->nChannel)] = false;
    m_streams.erase(nStream);
    return true;
}

void AudioMixer::ApplyVolume(const Stream& stream) const
{
    m_pMixer->pfnVolume(stream.nChannel, ToMixerVolume(stream.fVolume));
}

bool AudioMixer::Play(u32 nStream, bool bRestart)
{
    Stream* pStream = Find(nStream);
    if (pStream == nullptr)
        return false;
    const bool bPlaying = m_pMixer->pfnPlaying(pStream->nChannel) != 0;
    if (bPlaying && !bRestart)
    {
        m_pMixer->pfnResume(pStream->nChannel);
        return true;
    }
    m_pMixer->pfnHaltChannel(pStream->nChannel);
    // The counter goes on before the sound does: a sound shorter than one mix could end
    // before it was registered, and a counter left on an idle channel outlives its stream.
    m_pMixer->pfnUnregisterAllEffects(pStream->nChannel);
    pStream->nBytesPlayed = 0;
    ApplyVolume(*pStream);
    m_pMixer->pfnRegisterEffect(pStream->nChannel, CountPlayed, nullptr, &pStream->nBytesPlayed);
    if (m_pMixer->pfnPlayChannel(pStream->nChannel, pStream->pChunk, 0) < 0)
    {
        m_pMixer->pfnUnregisterAllEffects(pStream->nChannel);
        return false;
    }
    return true;
}

bool AudioMixer::Pause(u32 nStream)
{
    const Stream* pStream = Find(nStream);
    if (pStream == nullptr || m_pMixer->pfnPlaying(pStream->nChannel) == 0)
        return false;
    m_pMixer->pfnPause(pStream->nChannel);
    return true;
}

bool AudioMixer::StopChannel(u32 nStream)
{
    const Stream* pStream = Find(nStream);
    if (pStream == nullptr)
        return false;
    m_pMixer->pfnHaltChannel(pStream->nChannel);
    return true;
}

ChannelActivity AudioMixer::GetActivity(u32 nStream) const
{
    const Stream* pStream = Find(nStream);
    if (pStream == nullptr || m_pMixer->pfnPlaying(pStream->nChannel) == 0)
        return ChannelActivity::Stopped;
    return m_pMixer->pfnPaused(pStream->nChannel) != 0 ? ChannelActivity::Paused : ChannelActivity::Playing;
}

double AudioMixer::GetPosition(u32 nStream) const
{
    const Stream* pStream = Find(nStream);
    if (pStream == nullptr || m_nBytesPerSecond == 0)
        return 0.0;
    const u64 nPlayed = std::min<u64>(pStream->nBytesPlayed.load(), pStream->pChunk->alen);
    return static_cast<double>(nPlayed) / m_nBytesPerSecond;
}

double AudioMixer::GetLength(u32 nStream) const
{
    const Stream* pStream = Find(nStream);
    if (pStream == nullptr || m_nBytesPerSecond == 0)
        return 0.0;
    return static_cast<double>(pStream->pChunk->alen) / m_nBytesPerSecond;
}

bool AudioMixer::SetAttribute(u32 nStream, u32 nAttribute, float fValue)
{
    Stream* pStream = Find(nStream);
    if (pStream == nullptr || nAttribute != CHANNEL_ATTRIBUTE_VOLUME)
        return false;
    pStream->fVolume = fValue;
    ApplyVolume(*pStream);
    return true;
}

bool AudioMixer::GetAttribute(u32 nStream, u32 nAttribute, float& fValue) const
{
    const Stream* pStream = Find(nStream);
    if (pStream == nullptr || nAttribute != CHANNEL_ATTRIBUTE_VOLUME)
        return false;
    fValue = pStream->fVolume;
    return true;
}

bool AudioMixer::SetVolume(float fVolume)
{
    if (fVolume < 0.0f || fVolume > 1.0f)
        return false;
    m_fVolume = fVolume;
    if (m_bOpen)
        m_pMixer->pfnMasterVolume(ToMixerVolume(fVolume));
    return true;
}

float AudioMixer::GetVolume() const
{
    return m_fVolume;
}

} // namespace host
