#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/EngineModule.h"
#include "engine/core/MemoryPool.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/NameKey.h"
#include "host/Types.h"

#include <map>
#include <memory>
#include <string_view>

namespace host
{
class AudioMixer;
}

namespace engine
{

class MidiStreamPlayer;
class ResourceModule;

// Plays the game's sounds: wave, mp3 and ogg resources from memory through the audio mixer,
// MIDI files through a MIDI stream player. A sound plays a given number of times (0 = until
// stopped), and an event can be attached that is delivered when its last play has ended.
class MusicModule : public EngineModule
{
public:
    static constexpr u32 EVENT_QUEUE_LIMIT = 8096;
    static constexpr u32 TICK_INTERVAL = 100;
    static constexpr int OUTPUT_FREQUENCY = 44100;
    static constexpr u32 CHANNEL_MIDI = 0;

    MusicModule();
    ~MusicModule() override;

    [[nodiscard]] int Load() override;
    int Unload() override;
    int Update() override;
    [[nodiscard]] u32 GetModuleID() const override { return MODULE_ID_MUSIC; }
    [[nodiscard]] const char* GetModuleName() const override { return "MusicModule"; }
    int OnEvent(u32 nCode, std::uintptr_t p1, std::uintptr_t p2) override;
    [[nodiscard]] u32 GetEventQueueLimit() const override { return EVENT_QUEUE_LIMIT; }

    virtual void SetMuted(int nMuted);
    [[nodiscard]] bool IsMuted() const { return m_nMuted != 0; }
    // The channel of the sound, or 0 (a MIDI sound, or nothing played).
    virtual u32 PlayByKey(const NameKey& key, int nPlays, const EngineEvent* pEvent);
    virtual u32 PlaySound(std::string_view name, int nPlays, const EngineEvent* pEvent);
    // The mixer's volume: sampled sounds only.
    virtual void SetVolume(float fVolume);
    [[nodiscard]] virtual float GetVolume() const;
    // The volume of the MIDI songs (0.0 to 1.0), kept for every song played later.
    virtual void SetMidiVolume(float fVolume);
    [[nodiscard]] virtual float GetMidiVolume() const { return m_fMidiVolume; }
    virtual void StopSound(std::string_view name);
    virtual void PauseChannel(u32 nChannel);
    virtual void StopChannel(u32 nChannel, u32 nUnused);
    virtual void RestartChannel(u32 nChannel, int nRestart);
    virtual void StopAll();
    // 0 stopped, 1 playing, 3 paused (still active).
    [[nodiscard]] virtual u32 GetChannelState(u32 nChannel);
    // 1 loaded (stream 0 for a MIDI sound), 0 not found or not playable.
    [[nodiscard]] virtual int LoadSound(const NameKey& key, u32& nStream);
    virtual u32 PlayChannel(u32 nChannel, int nPlays, const EngineEvent* pEvent);
    virtual int PlayMidi(int nPlays, const EngineEvent* pEvent);
    virtual void PostCompletionEvent(const EngineEvent* pEvent);

    // Sets a channel attribute (2 = its volume); 0 when there is no mixer.
    static int SetChannelAttribute(MusicModule* pModule, u32 nChannel, u32 nAttribute, float fValue);
    // Reads one back into fValue; 0, leaving it alone, where SetChannelAttribute would do nothing.
    static int GetChannelAttribute(const MusicModule* pModule, u32 nChannel, u32 nAttribute, float& fValue);

    // False when no audio device could be opened: the game then goes on without sound. Asking
    // opens the device when nothing did before.
    [[nodiscard]] bool HasSound() const;
    [[nodiscard]] MidiStreamPlayer* GetMidiPlayer() const { return m_pMidiPlayer.get(); }
    [[nodiscard]] std::size_t GetSampleCount() const { return m_samples.size(); }
    [[nodiscard]] std::size_t GetPlayingCount() const;

private:
    struct PlayRecord
    {
        u32 nChannel = 0;
        i32 nRemainingPlays = 0;
        EngineEvent event;
        PlayRecord* pNext = nullptr;
    };

    // Sound opens when it is first asked for, not with the module: a table shows before it plays
    // anything, and opening the device and its libraries would hold its first frame up.
    [[nodiscard]] bool OpenSound() const;
    [[nodiscard]] bool CanPlay() const;
    void AppendRecord(u32 nChannel, int nPlays, const EngineEvent* pEvent);
    // Unlinks every record of the channel, posting its completion event.
    void FinishRecordsOf(u32 nChannel);
    void FreeRecord(PlayRecord* pRecord);
    void FreeAllRecords();
    void DeleteMidiPlayer();

    int m_nMuted = 0;
    float m_fVolume = 1.0f;
    float m_fMidiVolume = 1.0f;
    std::unique_ptr<host::AudioMixer> m_pMixer;
    mutable bool m_bSoundOpened = false;
    mutable bool m_bHasSound = false;
    PlayRecord* m_pPlaying = nullptr;
    MemoryPool m_recordPool{sizeof(PlayRecord), 32};
    ResourceModule* m_pResources = nullptr;
    std::map<NameKey, u32> m_samples;
    std::unique_ptr<MidiStreamPlayer> m_pMidiPlayer;
};

} // namespace engine
