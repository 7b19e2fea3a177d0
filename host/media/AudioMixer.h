#pragma once

#include "host/Types.h"

#include <map>
#include <memory>
#include <span>
#include <vector>

namespace host
{

struct MixerLibrary;

// What a channel is doing, in the sound library's numbering: a paused channel is still active.
enum class ChannelActivity : u32
{
    Stopped = 0,
    Playing = 1,
    Paused = 3
};

// The channel attribute of a channel's own volume (0.0 .. 1.0).
constexpr u32 CHANNEL_ATTRIBUTE_VOLUME = 2;

// Loads the libraries of sampled sound and MIDI music now, on the calling thread (any), so that
// opening sound later finds them in; opening sound loads them itself when nothing did before.
void LoadSoundLibraries();

// Sampled sound on the default audio device: wave, mp3 and ogg data played from memory, each
// stream on a channel of its own, with a global volume. One mixer may be open per process.
class AudioMixer
{
public:
    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Opens the default device at the given rate; false when there is none.
    [[nodiscard]] bool Init(int nFrequency);
    [[nodiscard]] bool IsOpen() const { return m_bOpen; }
    // Resumes and pauses the output as a whole.
    void Start();
    void Stop();
    // Closes the device and frees every stream.
    void Free();

    // A stream over WAVE, Ogg or MP3 data (decoded at once, so the data need not stay); 0 for
    // data of any other kind and on failure.
    [[nodiscard]] u32 CreateStream(std::span<const u8> data);
    bool FreeStream(u32 nStream);

    // Restart false resumes a paused stream and leaves a playing one alone; a stopped stream
    // starts from its beginning either way.
    bool Play(u32 nStream, bool bRestart);
    bool Pause(u32 nStream);
    bool StopChannel(u32 nStream);
    [[nodiscard]] ChannelActivity GetActivity(u32 nStream) const;
    // Seconds of the stream played since it was last started from its beginning.
    [[nodiscard]] double GetPosition(u32 nStream) const;
    // Length of the stream in seconds.
    [[nodiscard]] double GetLength(u32 nStream) const;

    bool SetAttribute(u32 nStream, u32 nAttribute, float fValue);
    // False, leaving the value alone, for an unknown stream or attribute.
    bool GetAttribute(u32 nStream, u32 nAttribute, float& fValue) const;
    bool SetVolume(float fVolume);
    [[nodiscard]] float GetVolume() const;

private:
    struct Stream;

    [[nodiscard]] Stream* Find(u32 nStream) const;
    [[nodiscard]] int TakeChannel();
    void ApplyVolume(const Stream& stream) const;

    // The mixer's library, once sound is open.
    const MixerLibrary* m_pMixer = nullptr;
    bool m_bOpen = false;
    int m_nFrequency = 0;
    int m_nBytesPerSecond = 0;
    float m_fVolume = 1.0f;
    u32 m_nNextHandle = 1;
    std::map<u32, std::unique_ptr<Stream>> m_streams;
    std::vector<bool> m_channelsInUse;
};

} // namespace host
