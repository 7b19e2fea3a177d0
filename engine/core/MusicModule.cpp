/*
 * Plays sounds by name, sampled ones as mixer streams and MIDI songs through a single player that
 * is replaced with each song loaded. A name becomes a key, the key a cached stream or a resource
 * read and decoded on demand, and each start adds a record to the m_pPlaying list. Update polls
 * those records, restarts a sound that has plays left and posts the completion event of one that
 * has none. Load must find the resource module first, and Update must keep running, since it is
 * also what lets a finished MIDI song stop and reopen.
 */
#include "engine/core/MusicModule.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FileNames.h"
#include "engine/core/GameCore.h"
#include "engine/core/MidiStreamPlayer.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ResourceModule.h"
#include "host/media/AudioMixer.h"

#include <algorithm>
#include <new>
#include <vector>

namespace engine
{

namespace
{

// Handed to PostEvent along with the copy made in PostCompletionEvent, whose address travels in
// p1.
void ReleaseEventCopy(const ModuleEvent& event)
{
    delete reinterpret_cast<EngineEvent*>(event.p1);
}

// Keys end in ".sound" for both kinds, so the type code of the stored entry is what tells a song
// from a sample.
bool IsMidiType(u32 nTypeCode)
{
    return nTypeCode == MakeTypeCode(".mid") || nTypeCode == MakeTypeCode(".midi");
}

} // namespace

MusicModule::MusicModule() = default;

// The list head is cleared before the pool that holds its records is reset, and the streams'
// handles go before their mixer.
MusicModule::~MusicModule()
{
    m_pMidiPlayer.reset();
    m_pPlaying = nullptr;
    m_recordPool.Reset();
    m_samples.clear();
    m_pMixer.reset();
}

// Creates the mixer but opens no audio device; OpenSound does that when sound is first needed.
// Fails without a resource module.
int MusicModule::Load()
{
    m_pResources = dynamic_cast<ResourceModule*>(FindModule(MODULE_ID_RESOURCE));
    if (m_pResources == nullptr)
        return 0;
    m_pMixer = std::make_unique<host::AudioMixer>();
    m_fVolume = m_pMixer->GetVolume();
    SetTickInterval(TICK_INTERVAL);
    return 1;
}

int MusicModule::Unload()
{
    // Records go first and silently: DeleteMidiPlayer would otherwise find the song's record and
    // post its completion event.
    FreeAllRecords();
    DeleteMidiPlayer();
    if (m_pMixer != nullptr)
    {
        m_pMixer->Stop();
        m_pMixer->Free();
    }
    m_samples.clear();
    m_pMixer.reset();
    // Cleared so that a later Load tries the device again.
    m_bHasSound = false;
    m_bSoundOpened = false;
    return 1;
}

int MusicModule::OnEvent(u32, std::uintptr_t, std::uintptr_t)
{
    return 1;
}

// Not a plain query: the first call opens the device.
bool MusicModule::HasSound() const
{
    return OpenSound();
}

// Tries the device once and remembers the outcome, failure included, so a machine without audio is
// not asked again at each sound.
bool MusicModule::OpenSound() const
{
    if (m_bSoundOpened || m_pMixer == nullptr)
        return m_bHasSound;
    m_bSoundOpened = true;
    m_bHasSound = m_pMixer->Init(OUTPUT_FREQUENCY);
    if (m_bHasSound)
        m_pMixer->Start();
    else
        EngineLog("MusicModule: no audio device could be opened, the game goes on without sound");
    return m_bHasSound;
}

// Muting is tested before OpenSound, so a muted play opens no device. MIDI songs have to pass this
// test too.
bool MusicModule::CanPlay() const
{
    return m_pMixer != nullptr && m_nMuted == 0 && OpenSound();
}

// Blocks new sounds and StopSound while non-zero; what is already playing goes on.
void MusicModule::SetMuted(int nMuted)
{
    m_nMuted = nMuted;
}

// Returns the mixer channel, or 0 both for a failure and for a MIDI song, which is addressed as
// CHANNEL_MIDI instead.
u32 MusicModule::PlaySound(std::string_view name, int nPlays, const EngineEvent* pEvent)
{
    const NameKey key = MakeNameKey(GetFileBaseName(name) + ".sound");
    // Reported whether or not a device plays it: a missing sound is missing on every machine.
    if (GameCore* pCore = GetCore())
        pCore->ReportResourceLookup(name, key,
                                    m_samples.contains(key) ||
                                        (m_pResources != nullptr && m_pResources->HasResource(key)));
    if (!CanPlay())
        return 0;
    return PlayByKey(key, nPlays, pEvent);
}

u32 MusicModule::PlayByKey(const NameKey& key, int nPlays, const EngineEvent* pEvent)
{
    if (!CanPlay())
        return 0;
    const auto found = m_samples.find(key);
    if (found != m_samples.end())
        return PlayChannel(found->second, nPlays, pEvent);
    u32 nStream = 0;
    if (LoadSound(key, nStream) == 0)
        return 0;
    if (nStream != 0)
        return PlayChannel(nStream, nPlays, pEvent);
    PlayMidi(nPlays, pEvent);
    return 0;
}

// Three outcomes: 0 is a failure, 1 with a stream is a sample now cached in m_samples, and 1 with
// nStream at 0 is a song waiting in m_pMidiPlayer. Songs are not cached, so each play builds a new
// player.
int MusicModule::LoadSound(const NameKey& key, u32& nStream)
{
    nStream = 0;
    if (m_pResources == nullptr || m_pMixer == nullptr || !m_pResources->HasResource(key))
        return 0;
    const ResourceEntry* pEntry = m_pResources->ReadEntryData(key);
    if (pEntry == nullptr || pEntry->pData == nullptr)
        return 0;
    // The resource module keeps its bytes: a sound stopped and played again is read anew.
    std::vector<u8> data(pEntry->pData.get(), pEntry->pData.get() + pEntry->nSize);
    if (IsMidiType(pEntry->nTypeCode))
    {
        DeleteMidiPlayer();
        // A song that cannot be read keeps its player all the same: its record then ends as any
        // silent one does, and the event waiting for its end is still delivered.
        m_pMidiPlayer = std::make_unique<MidiStreamPlayer>();
        // Set before loading, so the stream is opened at this volume.
        m_pMidiPlayer->SetVolume(m_fMidiVolume);
        static_cast<void>(m_pMidiPlayer->LoadFromMemory(std::move(data), nullptr));
        return 1;
    }
    if (!OpenSound())
        return 0;
    // Data the mixer cannot decode is no sound; it must not fall through to the MIDI player.
    nStream = m_pMixer->CreateStream(data);
    if (nStream == 0)
        return 0;
    m_samples[key] = nStream;
    return 1;
}

// The record is added even if the mixer could not start the channel; Update then finds it idle and
// still delivers the event.
u32 MusicModule::PlayChannel(u32 nChannel, int nPlays, const EngineEvent* pEvent)
{
    if (m_pMixer != nullptr)
        m_pMixer->Play(nChannel, false);
    AppendRecord(nChannel, nPlays, pEvent);
    return nChannel;
}

int MusicModule::PlayMidi(int nPlays, const EngineEvent* pEvent)
{
    if (m_pMidiPlayer == nullptr)
        return 0;
    m_pMidiPlayer->Play(0);
    AppendRecord(CHANNEL_MIDI, nPlays, pEvent);
    return 1;
}

// nPlays counts total plays: 1 plays once, and 0 keeps repeating until stopped, because Update
// decrements before it compares with zero. If the pool has no room, the sound plays without
// repeats or a completion event.
void MusicModule::AppendRecord(u32 nChannel, int nPlays, const EngineEvent* pEvent)
{
    void* pBlock = m_recordPool.Alloc(sizeof(PlayRecord));
    if (pBlock == nullptr)
        return;
    auto* pRecord = new (pBlock) PlayRecord{};
    pRecord->nChannel = nChannel;
    pRecord->nRemainingPlays = nPlays;
    if (pEvent != nullptr)
        pRecord->event = *pEvent;
    // Walking the links rather than the records lets an empty list need no case of its own.
    // Records stay in the order they were started.
    PlayRecord** ppLink = &m_pPlaying;
    while (*ppLink != nullptr)
        ppLink = &(*ppLink)->pNext;
    *ppLink = pRecord;
}

// The record was built in pool memory with placement new, so its destructor is called by hand and
// delete must not be used.
void MusicModule::FreeRecord(PlayRecord* pRecord)
{
    pRecord->~PlayRecord();
    m_recordPool.Free(pRecord);
}

// Ends the channel's records early, whatever plays they had left, and still posts their events so
// that whoever waits for the end is not left waiting. The sound itself is not touched.
void MusicModule::FinishRecordsOf(u32 nChannel)
{
    PlayRecord** ppLink = &m_pPlaying;
    while (*ppLink != nullptr)
    {
        PlayRecord* pRecord = *ppLink;
        if (pRecord->nChannel != nChannel)
        {
            ppLink = &pRecord->pNext;
            continue;
        }
        *ppLink = pRecord->pNext;
        PostCompletionEvent(&pRecord->event);
        FreeRecord(pRecord);
    }
}

// Drops the records without posting events, unlike StopAll.
void MusicModule::FreeAllRecords()
{
    while (m_pPlaying != nullptr)
    {
        PlayRecord* pRecord = m_pPlaying;
        m_pPlaying = pRecord->pNext;
        FreeRecord(pRecord);
    }
}

void MusicModule::DeleteMidiPlayer()
{
    // A record of the MIDI channel would otherwise ask the next player for this one's song.
    FinishRecordsOf(CHANNEL_MIDI);
    m_pMidiPlayer.reset();
}

std::size_t MusicModule::GetPlayingCount() const
{
    std::size_t nCount = 0;
    for (const PlayRecord* pRecord = m_pPlaying; pRecord != nullptr; pRecord = pRecord->pNext)
        ++nCount;
    return nCount;
}

// With nPlays at 2, the first end takes the count to 1 and restarts the channel; the second takes
// it to 0, and the record is unlinked, its event posted and its memory freed. A paused song
// reports a non-zero state, so its record waits.
int MusicModule::Update()
{
    PlayRecord** ppLink = &m_pPlaying;
    while (*ppLink != nullptr)
    {
        PlayRecord* pRecord = *ppLink;
        if (GetChannelState(pRecord->nChannel) != 0)
        {
            ppLink = &pRecord->pNext;
            continue;
        }
        if (--pRecord->nRemainingPlays == 0)
        {
            *ppLink = pRecord->pNext;
            PostCompletionEvent(&pRecord->event);
            FreeRecord(pRecord);
            continue;
        }
        RestartChannel(pRecord->nChannel, 1);
        ppLink = &pRecord->pNext;
    }
    return 1;
}

// An event code of 0 means nobody asked to be told. The event is copied to the heap because the
// record holding it is freed right after this call, before the posted event is delivered.
void MusicModule::PostCompletionEvent(const EngineEvent* pEvent)
{
    if (pEvent == nullptr || pEvent->nCode == 0)
        return;
    auto* pCopy = new EngineEvent(*pEvent);
    PostEvent(MODULE_ID_OBJECT, MC_SEND_EVENT_RELEASE, reinterpret_cast<std::uintptr_t>(pCopy), 0,
              ReleaseEventCopy);
}

void MusicModule::RestartChannel(u32 nChannel, int nRestart)
{
    if (nChannel == CHANNEL_MIDI)
    {
        if (m_pMidiPlayer != nullptr)
            m_pMidiPlayer->Play(0);
        return;
    }
    if (m_pMixer != nullptr)
        m_pMixer->Play(nChannel, nRestart != 0);
}

void MusicModule::PauseChannel(u32 nChannel)
{
    if (nChannel == CHANNEL_MIDI)
    {
        if (m_pMidiPlayer != nullptr)
            m_pMidiPlayer->Pause();
        return;
    }
    if (m_pMixer != nullptr)
        m_pMixer->Pause(nChannel);
}

void MusicModule::StopChannel(u32 nChannel, u32)
{
    // Done first, so that Update has no record left with which to restart the channel.
    FinishRecordsOf(nChannel);
    if (nChannel == CHANNEL_MIDI)
    {
        // Stopping with 1 reopens the stream, so the same player can be started again.
        if (m_pMidiPlayer != nullptr)
            m_pMidiPlayer->Stop(1);
        return;
    }
    if (m_pMixer != nullptr)
        m_pMixer->StopChannel(nChannel);
}

void MusicModule::StopAll()
{
    while (m_pPlaying != nullptr)
    {
        PlayRecord* pRecord = m_pPlaying;
        // Unlinked before anything is called, and freed last because the event is read from the
        // record.
        m_pPlaying = pRecord->pNext;
        if (pRecord->nChannel == CHANNEL_MIDI)
        {
            if (m_pMidiPlayer != nullptr)
                m_pMidiPlayer->Stop(1);
        }
        else if (m_pMixer != nullptr)
            m_pMixer->StopChannel(pRecord->nChannel);
        PostCompletionEvent(&pRecord->event);
        FreeRecord(pRecord);
    }
}

// 0 means the channel has stopped. For MIDI the poll also does work: it stops and reopens a song
// that has drained.
u32 MusicModule::GetChannelState(u32 nChannel)
{
    if (nChannel == CHANNEL_MIDI)
        return m_pMidiPlayer != nullptr ? m_pMidiPlayer->PollActivity() : 0;
    return m_pMixer != nullptr ? static_cast<u32>(m_pMixer->GetActivity(nChannel)) : 0;
}

void MusicModule::StopSound(std::string_view name)
{
    if (m_pMixer == nullptr || m_nMuted != 0)
        return;
    const NameKey key = MakeNameKey(GetFileBaseName(name) + ".sound");
    const auto found = m_samples.find(key);
    // Songs are not in m_samples, so a name without a sample ends the current MIDI song.
    if (found == m_samples.end())
    {
        DeleteMidiPlayer();
        return;
    }
    // Its records would otherwise restart a stream that no longer exists.
    FinishRecordsOf(found->second);
    m_pMixer->FreeStream(found->second);
    // The stream is gone, so its entry must go too; the next PlaySound then loads the sound
    // afresh.
    m_samples.erase(found);
}

void MusicModule::SetVolume(float fVolume)
{
    m_fVolume = fVolume;
    if (m_pMixer != nullptr)
        m_pMixer->SetVolume(fVolume);
}

float MusicModule::GetVolume() const
{
    return m_pMixer != nullptr ? m_pMixer->GetVolume() : m_fVolume;
}

// With no module or no mixer this returns 0 and leaves fValue as it was.
int MusicModule::GetChannelAttribute(const MusicModule* pModule, u32 nChannel, u32 nAttribute, float& fValue)
{
    if (pModule == nullptr || pModule->m_pMixer == nullptr)
        return 0;
    return pModule->m_pMixer->GetAttribute(nChannel, nAttribute, fValue) ? 1 : 0;
}

// Kept clamped, so 1.5 is stored as 1.0, and applied by LoadSound to the players it creates later.
void MusicModule::SetMidiVolume(float fVolume)
{
    m_fMidiVolume = std::clamp(fVolume, 0.0f, 1.0f);
    if (m_pMidiPlayer != nullptr)
        m_pMidiPlayer->SetVolume(m_fMidiVolume);
}

int MusicModule::SetChannelAttribute(MusicModule* pModule, u32 nChannel, u32 nAttribute, float fValue)
{
    if (pModule == nullptr || pModule->m_pMixer == nullptr)
        return 0;
    return pModule->m_pMixer->SetAttribute(nChannel, nAttribute, fValue) ? 1 : 0;
}

} // namespace engine
