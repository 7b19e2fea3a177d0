/*
 * Runs the controls around the table: the auto play switch, the hand sort with its sparkles, the
 * skill panel, the music and effect volumes, and the requests to see a hand. Sorting, sliding the
 * skill panel and toggling the volume panel first ask the server to end auto play if it is on.
 * Moves and effects run on after the call that started them and report their end by an event, so
 * flags such as m_sortRunning stay set in between. Music and effects each pair an on flag with a
 * volume, and moving a slider switches a muted one back on.
 */
#include "engine/core/MusicModule.h"
#include "engine/core/Rect.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "host/TextFormat.h"
#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongConnection.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "mahjong/MahjongVolumeSlider.h"
#include "mahjong/SortParticleEmitter.h"
#include "platform/frame/GameConnection.h"
#include "rules/table/TableRandom.h"

#include <array>
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>

namespace
{

constexpr u32 AUTO_PLAY_COOLDOWN_MS = 5000;
constexpr u32 MS_PER_SECOND = 1000;
// The placeholder takes the seconds left, as worked out in ToggleAutoPlay.
constexpr const char* AUTO_PLAY_COOLDOWN_TEXT = " <z=kv系统通知> #b您还需要%d秒才能再次开启托管功能!\r\n";

constexpr double SORT_PICTURE_RISE = 10000.0;
constexpr i32 SORT_PICTURE_TILES = 3;
constexpr double SORT_START_SPEED = 5.0;
constexpr double SORT_ACCELERATION = 3.0;
constexpr double MOVE_WITHOUT_LIMIT = 0.0;
// Cells side by side in the sparkle picture; its width is divided by this to get one cell.
constexpr i32 SPARKLE_CELLS = 5;

constexpr double SKILL_START_SPEED = 10.0;
constexpr double SKILL_ACCELERATION = 1.0;
// Width of the strip that stays in view when the skill panel is slid out.
constexpr double SKILL_HIDDEN_SHOWS = 40.0;
constexpr double SKILL_SLID_BELOW = 2.0;

constexpr u32 MUSIC_VOLUME_ATTRIBUTE = 2;
constexpr int MUSIC_PLAYS = 10000;

constexpr u32 ASK_BUTTON_PAUSE_MS = 15000;
constexpr u32 ASK_LINE_COLOR = 0x2C5858;
// The colour goes in first, as a decimal number, then the name of the player who is asked to show
// the hand.
constexpr const char* ASK_LINE_TEXT = " <c=%d>请求%s给我看牌\r\n";

// Lowest byte first, whatever the machine's own order: chair 2 becomes 2, 0, 0, 0.
[[nodiscard]] std::array<u8, 4> ChairBytes(i32 nChair)
{
    const u32 nWord = static_cast<u32>(nChair);
    return {static_cast<u8>(nWord), static_cast<u8>(nWord >> 8), static_cast<u8>(nWord >> 16),
            static_cast<u8>(nWord >> 24)};
}

void SetToggleLook(engine::Button& button, CMahjongView& view, i32 bOn)
{
    button.SetPicture(view.FindResource(bOn != 0 ? "btn_VolumeOn" : "btn_VolumeOff", 0),
                      engine::ImagePrimitive::SizeMode::FromRecord);
}

// A null node is skipped, so a button or panel the view lacks needs no test by the caller.
void ShowOrHide(engine::EngineNode* pNode, engine::Toggle shown)
{
    if (pNode == nullptr)
        return;
    if (shown == engine::Toggle::On)
        pNode->Show();
    else
        pNode->Hide();
    pNode->Invalidate();
}

} // namespace

u32 CMahjongView::FreshRandomSeed()
{
    return static_cast<u32>(RandomBelow(INT_MAX));
}

// Only sends a request. The flag changes when OnAutoPlayOn or OnAutoPlayOff runs for my chair, so
// a second call before then repeats the same request.
void CMahjongView::ToggleAutoPlay()
{
    const CMahjongTableData* pData = GetTableData();
    if (pData == nullptr || !pData->IsGameRunning())
        return;
    const std::array<u8, 4> chair = ChairBytes(MyChair());
    // The flag follows the server's relay, not the request.
    if (m_autoPlay != 0)
    {
        static_cast<void>(SendGameMessage(GAME_MESSAGE_AUTO_PLAY_OFF, chair, 0));
        return;
    }
    const u32 nNow = GetTime();
    // Zero means auto play has not been released yet. The unsigned difference stays right when the
    // clock value wraps round.
    if (m_autoPlayReleasedAt != 0 && nNow - m_autoPlayReleasedAt < AUTO_PLAY_COOLDOWN_MS)
    {
        // With 2500 ms left this gives 2 + 1 = 3, and the added second keeps the notice from
        // showing 0.
        const u32 nSeconds = (m_autoPlayReleasedAt + AUTO_PLAY_COOLDOWN_MS - nNow) / MS_PER_SECOND + 1;
        if (CGameFrameApp* pApp = GetFrameApp())
            static_cast<void>(pApp->AddChatMessage(host::FormatText(AUTO_PLAY_COOLDOWN_TEXT, nSeconds)));
        return;
    }
    static_cast<void>(SendGameMessage(GAME_MESSAGE_AUTO_PLAY_ON, chair, 0));
}

// Sends a picture sliding across the hand with sparkles beside it. The call only starts both:
// CMD_MJ_SORT_MOVE_DONE reports the end of the slide and CMD_MJ_SORT_PARTICLES_DONE the end of the
// sparkles.
void CMahjongView::SortHand()
{
    if (m_autoPlay != 0)
        ToggleAutoPlay();
    const CMahjongTableData* pData = GetTableData();
    // A sort under way, a pending claim or a dimmed tile blocks a new sort.
    if (pData == nullptr || !pData->IsGameRunning() || m_sortRunning != 0 || GetPendingClaim() != 0 ||
        HasMarkedHandTile() != 0 || m_pSortHandPicture == nullptr)
        return;
    const CMahjongTile* pLast = GetHandTile(OWN_SEAT, GetLastRowIndex(OWN_SEAT));
    if (pLast == nullptr || !pLast->IsShown())
        return;
    // With no drawn tile, place 0 is outside the sorted range and the slide ends at place 1.
    const i32 nTarget = HasDrawnTile(OWN_SEAT) != 0 ? 0 : 1;
    const CMahjongTile* pTarget = GetHandTile(OWN_SEAT, nTarget);
    if (pTarget == nullptr)
        return;
    PlaySound("SndSort");
    const i32 nTileWidth = m_tileMetrics[0];
    const i32 nTileHeight = m_tileMetrics[1];
    m_pSortHandPicture->SetAlpha(1.0);
    m_pSortHandPicture->AddZ(SORT_PICTURE_RISE);
    m_pSortHandPicture->Resize(SORT_PICTURE_TILES * nTileWidth, nTileHeight);
    // Starts one tile to the right of the last tile. The quarter height is added at the target
    // too, so the slide is level when both tiles are.
    m_pSortHandPicture->MoveTo(pLast->GetLeft() + nTileWidth, pLast->GetTop() + nTileHeight / 4);
    m_pSortHandPicture->Show();
    m_pSortHandPicture->Invalidate();
    // Holds off further sorts until OnSortSparklesDone or ClearTable resets it.
    m_sortRunning = 1;
    engine::ResourceRecord sparkle = FindResource("bit_particular", 0);
    // Changes the local record only: a picture 100 wide gives a cell of 20.
    sparkle.width /= SPARKLE_CELLS;
    // Sparkles of an effect the table's clearing cut short end with the new one's start.
    RemoveSortSparkles();
    // Without an effect no end would clear the flag: the sort then only moves and sorts.
    if (StartParticleEffect(*this, sparkle, SortParticleEmitter::Shared(),
                            engine::MakeEngineEvent(GetId(), CMD_MJ_SORT_PARTICLES_DONE),
                            m_sortSparkleCarrier) == 0)
        m_sortRunning = 0;
    const engine::EngineEvent arrived = engine::MakeEngineEvent(GetId(), CMD_MJ_SORT_MOVE_DONE);
    static_cast<void>(StartMove(m_pSortHandPicture, Truncated(pTarget->GetLeft()),
                                Truncated(pTarget->GetTop() + nTileHeight / 4), SORT_START_SPEED,
                                SORT_ACCELERATION, MOVE_WITHOUT_LIMIT, &arrived));
}

// Leaves m_sortSparkleCarrier as it is, and does nothing when the carrier is already gone.
void CMahjongView::RemoveSortSparkles()
{
    // The effect keeps its carrier's id: its end is still this sort's.
    if (engine::EngineNode* pCarrier = FindObjectById(m_sortSparkleCarrier))
        RemoveObject(pCarrier, Removal::Now);
}

// Clears the running flag only for the sort that is still current, recognised by the carrier id in
// the event's block. An event without a block is taken as the current sort's end.
void CMahjongView::OnSortSparklesDone(const engine::EngineEvent& event)
{
    // The block is owned from here on and freed on every way out, the early return included.
    const std::unique_ptr<u8[]> pBlock = event.TakeBlockP1(GetEventBlocks());
    if (pBlock)
    {
        u32 nCarrierId = 0;
        // Copied byte by byte, as the block is a plain byte array with no promise of alignment.
        std::memcpy(&nCarrierId, pBlock.get() + offsetof(SortSparkleState, nCarrierId), sizeof(nCarrierId));
        // An effect that the table's clearing cut short may end after a newer sort has begun.
        if (nCarrierId != m_sortSparkleCarrier)
            return;
    }
    m_sortSparkleCarrier = 0;
    m_sortRunning = 0;
}

void CMahjongView::SlideSkillPanel(i32 bShow)
{
    if (m_autoPlay != 0)
        ToggleAutoPlay();
    if (m_pSkillPanel == nullptr)
        return;
    engine::Rect area;
    GetRect(area);
    const double fHalfWidth = m_pSkillPanel->GetWidth() * 0.5;
    // Positions are centres. For a panel 200 wide, shown puts the centre at left + 100; hidden
    // puts it at left - 100 + 40, so the right edge stays 40 inside the view.
    const double x = bShow != 0 ? area.left + fHalfWidth : area.left - fHalfWidth + SKILL_HIDDEN_SHOWS;
    const double y = area.bottom - m_pSkillPanel->GetHeight() * 0.5 + SKILL_SLID_BELOW;
    const engine::EngineEvent arrived =
        engine::MakeEngineEvent(GetId(), bShow != 0 ? CMD_MJ_SKILL_SHOWN : CMD_MJ_SKILL_HIDDEN);
    static_cast<void>(StartMove(m_pSkillPanel, Truncated(x), Truncated(y), SKILL_START_SPEED,
                                SKILL_ACCELERATION, MOVE_WITHOUT_LIMIT, &arrived));
}

// The two buttons are always opposites: a hidden panel offers the show button, a visible one the
// hide button.
void CMahjongView::OnSkillPanelSlid(i32 bHidden)
{
    ShowOrHide(m_buttons[BTN_SHOW_SKILL], bHidden != 0 ? engine::Toggle::On : engine::Toggle::Off);
    ShowOrHide(m_buttons[BTN_HIDE_SKILL], bHidden != 0 ? engine::Toggle::Off : engine::Toggle::On);
}

void CMahjongView::ToggleVolumePanel()
{
    if (m_autoPlay != 0)
        ToggleAutoPlay();
    engine::Button* pButton = m_buttons[BTN_VOLUME];
    if (pButton == nullptr)
        return;
    // The button's checked state is the record of whether the panel is open;
    // HideVolumePanelOnClick must clear it along with the panel.
    const bool bOpen = !pButton->IsChecked();
    pButton->SetChecked(bOpen ? engine::Toggle::On : engine::Toggle::Off);
    // The panel holds the focus while open, so that a click elsewhere closes it.
    SetFocusObject(bOpen && m_pVolumePanel != nullptr ? m_pVolumePanel->GetId() : 0);
    if (m_pVolumePanel == nullptr)
        return;
    if (bOpen)
        m_pVolumePanel->Show();
    else
        m_pVolumePanel->Hide();
    m_pVolumePanel->Invalidate();
}

// Closing the panel here on a click that also reaches the volume button would uncheck it first,
// and ToggleVolumePanel would then open the panel again.
void CMahjongView::HideVolumePanelOnClick(i32 x, i32 y)
{
    engine::Button* pButton = m_buttons[BTN_VOLUME];
    // A click on the volume button is the button's own: it toggles the panel.
    if (pButton == nullptr || !pButton->IsShown() || pButton->HitTest(x, y) != 0)
        return;
    pButton->SetChecked(engine::Toggle::Off);
    ShowOrHide(m_pVolumePanel, engine::Toggle::Off);
}

// Every change of the music volume goes through here, because the channel decides which of two
// interfaces takes it.
void CMahjongView::SetMusicChannelVolume(float fVolume)
{
    engine::MusicModule* pMusic = GetMusicModule();
    // The skins' song plays on the MIDI player, whose volume no mixer channel holds.
    if (m_musicChannel == engine::MusicModule::CHANNEL_MIDI)
    {
        if (pMusic != nullptr)
            pMusic->SetMidiVolume(fVolume);
        return;
    }
    static_cast<void>(
        engine::MusicModule::SetChannelAttribute(pMusic, m_musicChannel, MUSIC_VOLUME_ATTRIBUTE, fVolume));
}

void CMahjongView::ToggleMusic()
{
    m_musicOn = m_musicOn != 0 ? 0 : 1;
    engine::Button* pToggle = m_buttons[BTN_MUSIC];
    if (pToggle == nullptr)
        return;
    SetToggleLook(*pToggle, *this, m_musicOn);
    // Off plays on silently; on restores the volume the slider last set.
    SetMusicChannelVolume(m_musicOn != 0 ? m_musicVolume : 0.0F);
}

// Unlike the music, muting overwrites the stored volume with 0, so switching on has to read the
// slider again.
void CMahjongView::ToggleSoundEffects()
{
    m_effectsOn = m_effectsOn != 0 ? 0 : 1;
    engine::Button* pToggle = m_buttons[BTN_EFFECT];
    if (pToggle == nullptr)
        return;
    if (m_effectsOn == 0)
        m_effectVolume = 0.0F;
    else if (m_pEffectSlider != nullptr)
        m_effectVolume = static_cast<float>(m_pEffectSlider->GetPosition());
    SetToggleLook(*pToggle, *this, m_effectsOn);
}

// The volume is stored before ToggleMusic runs, since that call applies m_musicVolume when it
// switches the music on.
void CMahjongView::ApplyMusicVolume()
{
    if (m_pMusicSlider == nullptr)
        return;
    m_musicVolume = static_cast<float>(m_pMusicSlider->GetPosition());
    SetMusicChannelVolume(m_musicVolume);
    if (m_musicOn == 0)
        ToggleMusic();
}

void CMahjongView::ApplyEffectVolume()
{
    if (m_pEffectSlider == nullptr)
        return;
    m_effectVolume = static_cast<float>(m_pEffectSlider->GetPosition());
    // The flag is 0 here, so the toggle can only switch the effects on.
    if (m_effectsOn == 0)
        ToggleSoundEffects();
}

void CMahjongView::PlayBackgroundMusic()
{
    // The channel is kept because SetMusicChannelVolume needs it for later changes.
    m_musicChannel = EngineObject::PlaySound("SndBKMusic", MUSIC_PLAYS, nullptr);
}

// For onlookers only, during a running game and while the watched seat shows no tiles of its own.
void CMahjongView::AskToViewHand()
{
    CMahjongApp* pApp = GetApp();
    const CMahjongTableData* pData = GetTableData();
    if (pApp == nullptr || !pApp->IsLookOn() || pApp->IsRoomConfig8() || pData == nullptr ||
        !pData->IsGameRunning() || HasTileInSeat(OWN_SEAT) != 0)
        return;
    // Fire and forget: no reply is awaited.
    if (auto* pConnection = dynamic_cast<CMahjongConnection*>(pApp->GetConnection()))
        static_cast<void>(pConnection->SendHandViewAsk());
    PlaySound("SndHitButton");
    if (engine::Button* pAsk = m_buttons[BTN_ASK_CARD_VIEW])
    {
        // The button comes back through the delayed event sent to its own id 15 seconds later,
        // which limits how often a player can be asked.
        pAsk->Enable(engine::Toggle::Off);
        // A delay left from an earlier request would enable the button before the full pause is
        // over.
        CancelObjectActions(pAsk->GetId());
        const engine::EngineEvent enable = engine::MakeEngineEvent(pAsk->GetId(), engine::EV_ENABLED);
        static_cast<void>(StartDelay(ASK_BUTTON_PAUSE_MS, &enable));
    }
    // Escaped so that markup characters in a name appear as text and do not format the chat line.
    const std::string name = engine::EscapeRichText(pApp->GetSeatDisplayName(MyChair()));
    static_cast<void>(pApp->AddChatMessage(host::FormatText(ASK_LINE_TEXT, ASK_LINE_COLOR, name.c_str())));
}

// Sets the permission for one onlooker, then hands OnHandViewAnswer a notice built here, so my own
// view handles the answer too.
void CMahjongView::AnswerHandViewAsk(u32 nAskerUserId, i32 bAllow)
{
    CGameFrameApp* pApp = GetFrameApp();
    CGameConnection* pConnection = pApp != nullptr ? pApp->GetConnection() : nullptr;
    const u32 nAllow = static_cast<u32>(bAllow);
    // The answer is the player's only once the server has it.
    if (pConnection == nullptr || !pConnection->SetLookOnPermission(static_cast<i32>(nAskerUserId), nAllow))
        return;
    // The app is not null from here on: without it there would be no connection and the call would
    // have returned.
    ViewHandAnswerNotice notice;
    notice.head.nUserId = static_cast<u32>(pApp->GetMyUserId());
    notice.head.nRoomId = pApp->GetRoomId();
    notice.head.nTableNo = pApp->GetTableNo();
    notice.head.nChair = static_cast<u32>(MyChair());
    notice.nOnlookerUserId = nAskerUserId;
    notice.nAllow = nAllow;
    OnHandViewAnswer(notice);
}
