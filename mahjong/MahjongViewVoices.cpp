/*
 * Gives the table its voices, sounds and win effect. Tile and action names go through PlayVoice,
 * which puts the player's voice prefix before them and sets the volume on the channel that playing
 * returns, so the volume can only follow the start. PlaySound plays a name as it stands; both do
 * nothing while the app keeps silence. ShowWinEffect places one reused picture at the seat's
 * anchor and has LaunchWinParticle scatter particles about it, each with its own queued actions
 * that end in its removal.
 */
#include "engine/core/MusicModule.h"
#include "engine/core/Rect.h"
#include "engine/objects/ImagePrimitive.h"
#include "frame_ui/stage/GameFrameView.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/PlayerRecords.h"

#include <array>
#include <string>

namespace
{

constexpr u32 VOICE_VOLUME_ATTRIBUTE = 2;
constexpr double WIN_MARK_DEPTH = 5000.0;
constexpr double WIN_PARTICLE_DEPTH = 5001.0;
constexpr i32 WIN_WAVES = 5;
constexpr i32 WIN_WAVE_PARTICLES = 10;
constexpr u32 WIN_MAX_LIFE = 30;
constexpr u32 WIN_MAX_SPEED = 4;

// By index: own and other seats' claims, then the wins and the flower replacements.
constexpr std::array<std::string_view, 14> ACTION_VOICES = {"peng0", "peng1", "gang0", "gang1", "gang0",
                                                            "gang2", "gang0", "gang2", "chi0",  "chi1",
                                                            "hu0",   "hu1",   "hua0",  "hua1"};

[[nodiscard]] bool KeepsSilence()
{
    // With no app to ask, nothing is silenced.
    const CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr && pApp->IsKeepSilence();
}

// An empty record, like a missing one, speaks in the male voice.
[[nodiscard]] std::string_view VoicePrefix(i32 nChair)
{
    CGameFrameApp* pApp = GetFrameApp();
    const PlayerRecord* pPlayer = pApp != nullptr ? pApp->GetSeatRecord(nChair) : nullptr;
    return pPlayer != nullptr && pPlayer->nUserId != 0 && pPlayer->nSex != 0 ? "female_" : "male_";
}

} // namespace

// Draws an offset centred on zero: size 10 gives -5 to 4, size 5 gives -2 to 2. A size of 0 or
// less gives 0, which also keeps the remainder from dividing by zero.
i32 CMahjongView::RandomSpread(i32 nSize)
{
    return nSize > 0 ? static_cast<i32>(m_random() % static_cast<u32>(nSize)) - nSize / 2 : 0;
}

void CMahjongView::PlaySound(std::string_view name)
{
    if (!KeepsSilence())
        static_cast<void>(EngineObject::PlaySound(name, 1, nullptr));
}

void CMahjongView::PlayVoice(i32 nSeat, std::string_view name)
{
    if (KeepsSilence())
        return;
    // Player records go by chair, so the seat is turned into a chair first. The action "peng0"
    // becomes "male_peng0.wav" or "female_peng0.wav".
    std::string file(VoicePrefix(SeatToChair(nSeat)));
    file.append(name).append(".wav");
    const u32 nChannel = EngineObject::PlaySound(file, 1, nullptr);
    static_cast<void>(engine::MusicModule::SetChannelAttribute(GetMusicModule(), nChannel,
                                                               VOICE_VOLUME_ATTRIBUTE, m_effectVolume));
}

void CMahjongView::PlayTileVoice(i32 nSeat, i32 nTileId)
{
    PlayVoice(nSeat, std::to_string(GetTileVoiceNumber(nTileId)));
}

void CMahjongView::PlayActionVoice(i32 nSeat, std::string_view action)
{
    PlayVoice(nSeat, action);
}

// An index outside the table gives an empty name instead of reading past the array.
std::string_view CMahjongView::GetActionVoiceName(i32 nIndex) const
{
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < ACTION_VOICES.size()
               ? ACTION_VOICES[static_cast<std::size_t>(nIndex)]
               : std::string_view();
}

void CMahjongView::ShowWinEffect(i32 nSeat)
{
    engine::Point anchor;
    GetSeatAnchor(anchor, nSeat);
    const engine::ResourceRecord mark = FindResource("bit_hu", 0);
    // The picture is made once and only moved for later wins. If it cannot be made, the particles
    // still fly and the next call tries again.
    if (m_pHuPicture == nullptr)
    {
        m_pHuPicture = CreateImage(mark);
        if (m_pHuPicture != nullptr)
            m_pHuPicture->SetZ(WIN_MARK_DEPTH);
    }
    if (m_pHuPicture != nullptr)
    {
        m_pHuPicture->MoveTo(anchor.x, anchor.y);
        m_pHuPicture->Show();
        m_pHuPicture->Invalidate();
    }
    // The strip holds one cell per wave.
    const engine::ResourceRecord strip = FindResource("bit_particular", 0);
    engine::ResourceRecord cell = strip;
    // A strip 100 wide gives cells of 20, starting 0, 20, 40, 60 and 80 into it; at ten particles
    // a cell, 50 are launched.
    cell.width = strip.width / WIN_WAVES;
    for (i32 nWave = 0; nWave < WIN_WAVES; ++nWave)
    {
        cell.srcX = strip.srcX + nWave * cell.width;
        for (i32 i = 0; i < WIN_WAVE_PARTICLES; ++i)
            LaunchWinParticle(cell, anchor, mark);
    }
    PlaySound("SndWin");
}

void CMahjongView::LaunchWinParticle(const engine::ResourceRecord& cell, const engine::Point& anchor,
                                     const engine::ResourceRecord& mark)
{
    engine::ImagePrimitive* pParticle = CreateImage(cell);
    if (pParticle == nullptr)
        return;
    const i32 x = anchor.x + RandomSpread(mark.width);
    const i32 y = anchor.y + RandomSpread(mark.height);
    pParticle->MoveTo(x, y);
    pParticle->SetZ(WIN_PARTICLE_DEPTH);
    // The added 1 keeps the life off zero, by which the fade divides. Life 20 and speed 3 give a
    // rise of 60 at speed 3 and a fade rate of -0.05, so both take the same 20 units of time.
    const u32 nLife = 1 + static_cast<u32>(m_random() % WIN_MAX_LIFE);
    const u32 nSpeed = 1 + static_cast<u32>(m_random() % WIN_MAX_SPEED);
    // It rises and fades over its life, then leaves the table.
    static_cast<void>(BeginGroup());
    static_cast<void>(StartShowHide(pParticle, engine::Toggle::On, nullptr));
    static_cast<void>(StartMove(pParticle, x, y - static_cast<i32>(nSpeed * nLife),
                                static_cast<double>(nSpeed), 0.0, 0.0, nullptr));
    static_cast<void>(StartFade(pParticle, -1.0 / static_cast<double>(nLife), 0.0, 0, nullptr));
    // The removal stands in a group of its own, so that it follows the move and the fade instead
    // of running beside them.
    static_cast<void>(NextGroup());
    static_cast<void>(StartRemove(pParticle, nullptr));
    EndGroup();
}
