// The main view's background music, the volume panel and sliders, and the voices in the game's
// dialect and the player's sex.
#include "engine/core/MusicModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "host/TextFormat.h"
#include "mahjong/MahjongVolumeSlider.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/PlayerRecords.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"

#include <algorithm>

namespace
{

constexpr u32 VOLUME_ATTRIBUTE = 2;
constexpr i32 VOLUME_SETTING_MAX = 100;
// A random number modulo this gives set 0 or 1, the same two values ChooseDialect accepts from the
// setting.
constexpr u32 VOICE_RANDOM_SETS = 2;

[[nodiscard]] i32 ClampedVolume(i32 nVolume)
{
    return std::clamp(nVolume, 0, VOLUME_SETTING_MAX);
}

} // namespace

// Runs the step with the sound unmuted and mutes again afterwards only if the app keeps silence.
// The silence flag is read before the step, so a change made inside it does not count.
template <class Step>
void CVariantMainView::AroundSilence(Step step)
{
    engine::MusicModule* pMusic = GetMusicModule();
    const CGameFrameApp* pApp = GetFrameApp();
    const bool bSilent = pApp != nullptr && pApp->IsKeepSilence();
    if (pMusic != nullptr)
        pMusic->SetMuted(0);
    step();
    if (pMusic != nullptr && bSilent)
        pMusic->SetMuted(1);
}

void CVariantMainView::PlayBackgroundMusic()
{
    const CVariantApp* pApp = GetVariantApp();
    engine::MusicModule* pMusic = GetMusicModule();
    if (pApp == nullptr || pMusic == nullptr)
        return;
    const bool bSilent = pApp->IsKeepSilence();
    pMusic->SetMuted(bSilent ? 1 : 0);
    // With the music switched off the channel is forgotten as well, so later volume changes do not
    // reach for a stopped one.
    if (pApp->GetGameSettings().nBKMusic == 0)
    {
        AroundSilence([&] { StopSound(MUSIC_SOUND); });
        m_musicChannel = 0;
        return;
    }
    // A channel that is already in use is left alone, so calling this again does not start the
    // music from the beginning.
    if (pMusic->GetChannelState(engine::MusicModule::CHANNEL_MIDI) != 0)
        return;
    AroundSilence(
        [&]
        {
            // The volume can be set only once the start has returned a channel, so both belong to
            // the same step.
            m_musicChannel = EngineObject::PlaySound(MUSIC_SOUND, MUSIC_PLAYS, nullptr);
            static_cast<void>(engine::MusicModule::SetChannelAttribute(pMusic, m_musicChannel,
                                                                       VOLUME_ATTRIBUTE, m_musicVolume));
        });
}

void CVariantMainView::ToggleVolumePanel()
{
    // Opening or closing the panel ends the automatic play, even when the button itself is
    // missing.
    if (m_autoPlay != 0)
        SetAutoPlayState(0);
    engine::Button* pButton = GetButton(BTN_VOLUME);
    if (pButton == nullptr)
        return;
    engine::TextPrimitive* pPanel = GetVolumePanel();
    // The button's checked state is the record of whether the panel is open.
    if (pButton->IsChecked())
    {
        pButton->SetChecked(engine::Toggle::Off);
        SetFocusObject(0);
        if (pPanel != nullptr)
        {
            pPanel->Hide();
            pPanel->Invalidate();
        }
        return;
    }
    pButton->SetChecked(engine::Toggle::On);
    SetFocusObject(pButton->GetId());
    if (pPanel != nullptr)
    {
        pPanel->Show();
        pPanel->Invalidate();
    }
    if (const CVariantApp* pApp = GetVariantApp())
    {
        // The sliders are loaded from the settings at each opening. A stored 130 is shown as 100
        // and a negative value as 0.
        const VariantGameSettings& settings = pApp->GetGameSettings();
        if (m_pMusicSlider != nullptr)
            m_pMusicSlider->SetValue(ClampedVolume(settings.nBKVolume));
        if (m_pEffectSlider != nullptr)
            m_pEffectSlider->SetValue(ClampedVolume(settings.nSoundVolume));
    }
}

void CVariantMainView::ApplyMusicVolume()
{
    if (m_pMusicSlider == nullptr)
        return;
    // The slider is read twice: its position is the level for the channel, its value, held to 0 to
    // 100, is what the settings keep.
    m_musicVolume = static_cast<float>(m_pMusicSlider->GetPosition());
    if (CVariantApp* pApp = GetVariantApp())
        pApp->GetGameSettings().nBKVolume = ClampedVolume(m_pMusicSlider->GetValue());
    static_cast<void>(engine::MusicModule::SetChannelAttribute(GetMusicModule(), m_musicChannel,
                                                               VOLUME_ATTRIBUTE, m_musicVolume));
    // Moving the slider while the music is off turns it on.
    if (m_musicOn == 0)
        ToggleMusic();
}

void CVariantMainView::ApplyEffectVolume()
{
    if (m_pEffectSlider == nullptr)
        return;
    // No channel is touched here; PlayVoice gives this level to each voice it starts, so a voice
    // already sounding keeps its own.
    m_effectVolume = static_cast<float>(m_pEffectSlider->GetPosition());
    if (CVariantApp* pApp = GetVariantApp())
        pApp->GetGameSettings().nSoundVolume = ClampedVolume(m_pEffectSlider->GetValue());
    if (m_effectsOn == 0)
        ToggleSoundEffects();
}

bool CVariantMainView::AreVoicesOn()
{
    const CVariantApp* pApp = GetVariantApp();
    return pApp != nullptr && pApp->IsSoundEffectOn() && !pApp->IsKeepSilence();
}

// The choice is made once and holds while m_nVoiceDialect differs from NO_DIALECT. A setting of 0
// or 1 is taken as it is, any other value draws one of the two at random, and a missing app counts
// as 0.
void CVariantMainView::ChooseDialect()
{
    if (m_nVoiceDialect != NO_DIALECT)
        return;
    const CVariantApp* pApp = GetVariantApp();
    const i32 nVoice = pApp != nullptr ? pApp->GetVoice() : 0;
    m_nVoiceDialect =
        nVoice == 0 || nVoice == 1 ? nVoice : static_cast<i32>(GetRandom()() % VOICE_RANDOM_SETS);
}

std::string CVariantMainView::VoiceName(i32 nSeat, std::string_view rest)
{
    // The dialect must be settled before the name is built. For a woman with dialect 1 and the
    // rest "5.wav" the result is "female1_5.wav"; a seat without a player record gets the male
    // voice.
    ChooseDialect();
    CGameFrameApp* pApp = GetFrameApp();
    const PlayerRecord* pPlayer = pApp != nullptr ? pApp->GetSeatRecord(SeatToChair(nSeat)) : nullptr;
    // Any sex word but 0 is a woman's, as the mahjong view's own voices read it.
    const bool bFemale = pPlayer != nullptr && pPlayer->nSex != 0;
    return host::FormatText(bFemale ? "female%d_" : "male%d_", m_nVoiceDialect) + std::string(rest);
}

u32 CVariantMainView::PlayVoice(const std::string& name)
{
    const u32 nChannel = EngineObject::PlaySound(name, 1, nullptr);
    if (nChannel != 0)
        static_cast<void>(engine::MusicModule::SetChannelAttribute(GetMusicModule(), nChannel,
                                                                   VOLUME_ATTRIBUTE, m_effectVolume));
    return nChannel;
}

void CVariantMainView::StopVoice(u32 nChannel)
{
    StopChannel(nChannel);
}

void CVariantMainView::PlayTileVoice(i32 nSeat, i32 nTileId)
{
    if (!AreVoicesOn())
        return;
    const std::string name = VoiceName(nSeat, host::FormatText("%d.wav", GetTileVoiceNumber(nTileId)));
    // A tile's voice cuts off an action voice still on record. Its own channel is not recorded, so
    // the next tile's voice does not stop it.
    if (m_bActionVoicePlaying != 0)
    {
        StopVoice(m_nActionVoiceChannel);
        m_bActionVoicePlaying = 0;
        m_nActionVoiceChannel = 0;
    }
    static_cast<void>(PlayVoice(name));
}

void CVariantMainView::PlayActionVoice(i32 nSeat, std::string_view action)
{
    if (!AreVoicesOn())
        return;
    const u32 nChannel = PlayVoice(VoiceName(nSeat, std::string(action) + ".wav"));
    // A voice that did not play has no channel to stop later: channel 0 is the music's.
    if (nChannel == 0)
        return;
    // The channel is kept so that PlayTileVoice can stop this voice. A later action voice replaces
    // the record without stopping the earlier one.
    m_nActionVoiceChannel = nChannel;
    m_bActionVoicePlaying = 1;
}
