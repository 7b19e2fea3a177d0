#include "host/media/AudioMixer.h"

#include "host/ByteReader.h"
#include "host/media/RiffData.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>

namespace host
{

namespace
{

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
    Mix_Chunk* pChunk = nullptr;
    int nChannel = -1;
    float fVolume = 1.0f;
    // Bytes the mixer has taken from the channel since its last start; written on the
    // audio thread.
    std::atomic<u64> nBytesPlayed = 0;

    ~Stream()
    {
        if (pChunk != nullptr)
            Mix_FreeChunk(pChunk);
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

AudioMixer::AudioMixer() = default;

AudioMixer::~AudioMixer()
{
    Free();
}

bool AudioMixer::Init(int nFrequency)
{
    if (m_bOpen)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(nFrequency, AUDIO_S16SYS, OUTPUT_CHANNELS, OUTPUT_CHUNK_FRAMES) != 0)
    {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int nFormatFrequency = 0;
    Uint16 nFormat = 0;
    int nChannels = 0;
    Mix_QuerySpec(&nFormatFrequency, &nFormat, &nChannels);
    m_nFrequency = nFormatFrequency;
    m_nBytesPerSecond = nFormatFrequency * nChannels * static_cast<int>(SDL_AUDIO_BITSIZE(nFormat) / 8);
    Mix_AllocateChannels(0);
    m_channelsInUse.clear();
    m_bOpen = true;
    Mix_MasterVolume(ToMixerVolume(m_fVolume));
    return true;
}

void AudioMixer::Start()
{
    if (m_bOpen)
        Mix_Resume(-1);
}

void AudioMixer::Stop()
{
    if (m_bOpen)
        Mix_Pause(-1);
}

void AudioMixer::Free()
{
    if (!m_bOpen)
        return;
    Mix_HaltChannel(-1);
    m_streams.clear();
    m_channelsInUse.clear();
    Mix_CloseAudio();
    Mix_Quit();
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
    Mix_AllocateChannels(static_cast<int>(m_channelsInUse.size()));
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
    Mix_Chunk* pChunk = Mix_LoadWAV_RW(pSource, 0);
    SDL_RWclose(pSource);
    if (pChunk == nullptr)
        return 0;
    auto pStream = std::make_unique<Stream>();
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
    Mix_HaltChannel(pStream->nChannel);
    Mix_UnregisterAllEffects(pStream->nChannel);
    m_channelsInUse[static_cast<std::size_t>(pStream->nChannel)] = false;
    m_streams.erase(nStream);
    return true;
}

void AudioMixer::ApplyVolume(const Stream& stream) const
{
    Mix_Volume(stream.nChannel, ToMixerVolume(stream.fVolume));
}

bool AudioMixer::Play(u32 nStream, bool bRestart)
{
    Stream* pStream = Find(nStream);
    if (pStream == nullptr)
        return false;
    const bool bPlaying = Mix_Playing(pStream->nChannel) != 0;
    if (bPlaying && !bRestart)
    {
        Mix_Resume(pStream->nChannel);
        return true;
    }
    Mix_HaltChannel(pStream->nChannel);
    // The counter goes on before the sound does: a sound shorter than one mix could end
    // before it was registered, and a counter left on an idle channel outlives its stream.
    Mix_UnregisterAllEffects(pStream->nChannel);
    pStream->nBytesPlayed = 0;
    ApplyVolume(*pStream);
    Mix_RegisterEffect(pStream->nChannel, CountPlayed, nullptr, &pStream->nBytesPlayed);
    if (Mix_PlayChannel(pStream->nChannel, pStream->pChunk, 0) < 0)
    {
        Mix_UnregisterAllEffects(pStream->nChannel);
        return false;
    }
    return true;
}

bool AudioMixer::Pause(u32 nStream)
{
    const Stream* pStream = Find(nStream);
    if (pStream == nullptr || Mix_Playing(pStream->nChannel) == 0)
        return false;
    Mix_Pause(pStream->nChannel);
    return true;
}

bool AudioMixer::StopChannel(u32 nStream)
{
    const Stream* pStream = Find(nStream);
    if (pStream == nullptr)
        return false;
    Mix_HaltChannel(pStream->nChannel);
    return true;
}

ChannelActivity AudioMixer::GetActivity(u32 nStream) const
{
    const Stream* pStream = Find(nStream);
    if (pStream == nullptr || Mix_Playing(pStream->nChannel) == 0)
        return ChannelActivity::Stopped;
    return Mix_Paused(pStream->nChannel) != 0 ? ChannelActivity::Paused : ChannelActivity::Playing;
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
        Mix_MasterVolume(ToMixerVolume(fVolume));
    return true;
}

float AudioMixer::GetVolume() const
{
    return m_fVolume;
}

} // namespace host
