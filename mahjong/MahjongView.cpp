/*
 * Builds the objects of the mahjong table once and routes the events that come back to them.
 * Create runs the virtual factories in a fixed order, and the view's fields keep plain pointers to
 * the results, any of which may be null after a failed creation. Buttons, sliders and the press
 * listener are bound to the view's own id plus a command, so their actions return through OnEvent.
 * That method passes whole code ranges to four table handlers, settles single codes itself and
 * leaves the rest to the base view. The getters at the end answer null for a bad index as well as
 * for an empty place.
 */
#include "mahjong/MahjongView.h"

#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/core/Rect.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/Tooltip.h"
#include "frame_ui/stage/GameFrameView.h"
#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongClockText.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongVolumeSlider.h"
#include "platform/frame/SidePanelCommands.h"

#include <memory>

namespace
{

// The depths are chosen against each other: the volume panel has 9998, its sliders and the skill
// panel 9999, the buttons 10000 and the clock 10500. Changing one of them means checking its
// neighbours.
constexpr double BUTTON_DEPTH = 10000.0;
constexpr double DICE_DEPTH = 5000.0;
constexpr double CLOCK_DEPTH = 10500.0;
constexpr double SLOGAN_DEPTH = 10000.0;
constexpr double SORT_PICTURE_DEPTH = 3000.0;
constexpr double SKILL_PANEL_DEPTH = 9999.0;
constexpr double VOLUME_PANEL_DEPTH = 9998.0;
constexpr double SLIDER_DEPTH = 9999.0;
constexpr i32 TIP_WIDTH = 120;
constexpr u32 CLOCK_DIGIT_FLAGS = 2;
// The hide and show buttons follow the skill panel everywhere but in its showing and hiding.
constexpr u32 SKILL_TOGGLE_LINK = engine::LINK_OWN_VISIBILITY;
// The sliders' centres in the volume panel: music left, effects right, on one line.
constexpr i32 MUSIC_SLIDER_X = 56;
constexpr i32 EFFECT_SLIDER_X = 160;
constexpr i32 SLIDER_Y = 151;
constexpr i32 SLIDER_VERTICAL = 1;
constexpr i32 SLIDER_START_VALUE = 50;
// CreateButton below ignores this value, but it is part of the virtual signature, so an override
// receives it.
constexpr u32 BUTTON_USER_VALUE = 1;

// One row of a button table. The slot alone decides where the button is kept, independently of the
// row's position: BTN_HU is the fourth claim button made but sits at index 10 of m_buttons.
struct ButtonSpec
{
    CMahjongView::ViewButton slot;
    const char* pPicture;
    u32 nCommand;
};

// In the order they are made.
constexpr ButtonSpec CLAIM_BUTTONS[] = {
    {CMahjongView::BTN_START, "btn_StartGame", CMahjongView::CMD_MJ_START},
    {CMahjongView::BTN_ASK_CARD_VIEW, "btn_AskCardView", CMahjongView::CMD_MJ_ASK_CARD_VIEW},
    {CMahjongView::BTN_PASS, "btn_Guo_big", CMahjongView::CMD_MJ_GUO},
    {CMahjongView::BTN_HU, "btn_Hu_big", CMahjongView::CMD_MJ_HU},
    {CMahjongView::BTN_GANG, "btn_Gang_big", CMahjongView::CMD_MJ_GANG},
    {CMahjongView::BTN_PENG, "btn_Peng_big", CMahjongView::CMD_MJ_PENG},
    {CMahjongView::BTN_CHI, "btn_Chi_big", CMahjongView::CMD_MJ_CHI},
};
// Both toggles start with the "on" picture, whatever the settings say.
constexpr ButtonSpec SKILL_BUTTONS[] = {
    {CMahjongView::BTN_AUTOPLAY, "btn_AutoPlay", CMahjongView::CMD_MJ_AUTOPLAY},
    {CMahjongView::BTN_VOLUME, "btn_Volume", CMahjongView::CMD_MJ_VOLUME},
    {CMahjongView::BTN_MUSIC, "btn_VolumeOn", CMahjongView::CMD_MJ_VOLUME_ON},
    {CMahjongView::BTN_EFFECT, "btn_VolumeOn", CMahjongView::CMD_MJ_VOLUME_ON_2},
    {CMahjongView::BTN_SORT, "btn_Sort", CMahjongView::CMD_MJ_SORT},
    {CMahjongView::BTN_HIDE_SKILL, "btn_HideSkill", CMahjongView::CMD_MJ_HIDE_SKILL},
    {CMahjongView::BTN_SHOW_SKILL, "btn_ShowSkill", CMahjongView::CMD_MJ_SHOW_SKILL},
};

// Both ends belong to the band: 80001145 is still a button event, while 80001146 is already an
// effect event.
bool InBand(u32 nCode, std::pair<u32, u32> band)
{
    return nCode >= band.first && nCode <= band.second;
}

// A missing panel or child is passed over, so one failed creation does not stop the rest of a
// panel from being linked.
void Attach(engine::EngineNode* pPanel, engine::EngineNode* pChild, u32 nLink)
{
    if (pPanel != nullptr && pChild != nullptr)
        static_cast<void>(pPanel->AttachChild(pChild, nLink));
}

} // namespace

CMahjongView::~CMahjongView() = default;

// The steps are virtual calls, so they belong here and not in a constructor, where a derived
// view's overrides would not be reached.
void CMahjongView::Create()
{
    CreateClock();
    CreateExtraObjects();
    const CGameFrameApp* pApp = GetFrameApp();
    // Without an application the boards are made for all four screen seats.
    CreatePlayerBoards(pApp != nullptr ? static_cast<i32>(pApp->GetSeatCount()) : SEAT_COUNT);
    CreateDice();
    CreateTiles();
    CreateClaimButtons();
    CreateControls();
    CreateReplay();
    CreateSloganAndSortHand();
    CreateGameParts();
    LoadAIWeights();
    const CMahjongTableData* pData = GetTableData();
    // With a game already running, the rows and the wall are left as they stand. Missing table
    // data counts as no running game.
    if (pData == nullptr || !pData->IsGameRunning())
    {
        ResetSeatTiles();
        ResetWall();
    }
    PlayBackgroundMusic();
}

// The four bands join without overlapping, from 80001097 to 80001157, so the order of the tests
// does not matter. A code inside them never reaches the switch or the base, and the answer is 1
// whatever the table handler returned. For example, CMD_MJ_TILE_CLICK, 80001115, ends in
// OnTileEvent. A new command in that range therefore needs handling in its table; a case added
// below would never run.
int CMahjongView::OnEvent(const engine::EngineEvent& event)
{
    const u32 nCode = event.nCode;
    if (InBand(nCode, EFFECT_EVENTS))
    {
        static_cast<void>(OnEffectEvent(event));
        return 1;
    }
    if (InBand(nCode, BUTTON_EVENTS))
    {
        static_cast<void>(OnButtonEvent(event));
        return 1;
    }
    if (InBand(nCode, ACTION_EVENTS))
    {
        static_cast<void>(OnActionEvent(event));
        return 1;
    }
    if (InBand(nCode, TILE_EVENTS))
    {
        static_cast<void>(OnTileEvent(event));
        return 1;
    }
    // Only the four cases of players entering, leaving and looking on use this pointer. For other
    // codes p1 means something else, such as the asker's user id in CMD_MJ_HAND_VIEW_ANSWER.
    const auto* pPlayer = event.BorrowP1<PlayerRecord>();
    switch (nCode)
    {
    case CMD_MATCH_ROUND_STARTED:
        OnBoxOk();
        break;
    case CMD_MJ_HAND_VIEW_ANSWER:
        AnswerHandViewAsk(static_cast<u32>(event.p1), static_cast<i32>(event.p2));
        break;
    case CMD_ENTERED_IDLE_TABLE:
        UpdatePlayerBoards();
        break;
    case CMD_ENTERED_RUNNING_GAME:
        RestoreSeats();
        break;
    case CSidePanelCommands::CMD_PANEL_USER_ENTERED:
        OnPlayerEnter(pPlayer);
        break;
    case CSidePanelCommands::CMD_PANEL_LOOKON_STARTED:
        OnLookOnStarted(pPlayer);
        break;
    case CSidePanelCommands::CMD_PANEL_USER_LEFT:
        OnPlayerLeft(pPlayer);
        break;
    case CSidePanelCommands::CMD_PANEL_LOOKON_ENDED:
        OnLookOnEnded(pPlayer);
        break;
    case CSidePanelCommands::CMD_PANEL_RANDOM_TABLE:
        OnArrangeTable();
        break;
    case CMD_MATCH_RESULT_OPENING:
        StopClock();
        break;
    case CMD_GAMEVIEW_SHOW_SETTINGS:
        ShowSettings();
        break;
    case CMD_GAMESET_CHANGED:
        PlayBackgroundMusic();
        break;
    case CMD_MJ_CLOCK_TICK:
        OnTimerTick();
        break;
    case CMD_MJ_RESET_AFTER_GAME:
        ResetAfterGame();
        break;
    case CMD_MJ_TABLE_PRESS:
        OnTablePress(event);
        break;
    default:
        // The base's own codes (a server's text, the idle-leave timeout); it swallows the rest.
        return CMainGameView::OnEvent(event);
    }
    return 1;
}

// Receives the presses bound in CreateExtraObjects, from either mouse button. Because it returns
// at once while auto-play is off, a press on the table can end auto-play but never start it.
void CMahjongView::OnTablePress(const engine::EngineEvent& event)
{
    if (m_autoPlay == 0)
        return;
    // A press on a tile, a button or a board is that object's; only the bare table releases.
    const engine::InputState* pInput = event.BorrowInput();
    if (pInput == nullptr || pInput->hoverId != 0)
        return;
    // The listener hears presses anywhere, so those outside the play area have to be dropped here.
    if (engine::PtInRect(GetMainGameRect(), pInput->mouseX, pInput->mouseY))
        ToggleAutoPlay();
}

void CMahjongView::CreateDice()
{
    const engine::ResourceRecord record = FindResource("dice1_00", 0);
    // The loop variable is a reference to the array's entry, so the assignment fills m_pDice
    // itself. All four dice start with the same picture, and a die that could not be made stays
    // null.
    for (engine::ImagePrimitive*& pDie : m_pDice)
    {
        pDie = CreateImage(record);
        if (pDie == nullptr)
            continue;
        pDie->SetZ(DICE_DEPTH);
        pDie->Invalidate();
    }
}

// Makes all 168 sprites in advance and hides them. Later placements draw on this pool through
// GetFreeTile, which skips an entry whose creation failed.
void CMahjongView::CreateTiles()
{
    for (CMahjongTile*& pTile : m_tilePool)
    {
        pTile = AddObject(std::make_unique<CMahjongTile>());
        if (pTile == nullptr)
            continue;
        pTile->Reset();
        pTile->Hide();
        pTile->Invalidate();
    }
}

void CMahjongView::CreateClaimButtons()
{
    // Each click event carries the view's id and a command inside BUTTON_EVENTS, so a click
    // arrives in OnButtonEvent. The null tip means that no tooltip is made.
    for (const ButtonSpec& spec : CLAIM_BUTTONS)
        m_buttons[spec.slot] = CreateButton(spec.pPicture, engine::MakeEngineEvent(GetId(), spec.nCommand),
                                            nullptr, BUTTON_USER_VALUE, 0, 0);
}

// The order matters: the buttons come first because the panels link them, and the sliders last
// because they take their place from the volume panel.
void CMahjongView::CreateControls()
{
    for (const ButtonSpec& spec : SKILL_BUTTONS)
        m_buttons[spec.slot] = CreateButton(spec.pPicture, engine::MakeEngineEvent(GetId(), spec.nCommand),
                                            nullptr, BUTTON_USER_VALUE, 0, 0);
    // A panel that already exists is kept, and its buttons are then not linked again.
    if (m_pSkillPanel == nullptr)
    {
        m_pSkillPanel = CreatePictureCanvas("bit_skillbk", SKILL_PANEL_DEPTH);
        for (ViewButton button : {BTN_AUTOPLAY, BTN_VOLUME, BTN_SORT})
            Attach(m_pSkillPanel, m_buttons[button], engine::LINK_STANDARD);
        for (ViewButton button : {BTN_HIDE_SKILL, BTN_SHOW_SKILL})
            Attach(m_pSkillPanel, m_buttons[button], SKILL_TOGGLE_LINK);
    }
    // Without the volume button no volume panel is made here. The music and effect buttons then
    // stay unlinked.
    if (m_buttons[BTN_VOLUME] != nullptr && m_pVolumePanel == nullptr)
    {
        m_pVolumePanel = CreatePictureCanvas("bit_volumebk", VOLUME_PANEL_DEPTH);
        if (m_pVolumePanel != nullptr)
        {
            // The panel must be able to hold the focus, or there would be no loss of focus to
            // report to the view.
            m_pVolumePanel->SetFocusable(engine::Toggle::On);
            m_pVolumePanel->BindEvent(engine::EV_FOCUS_LOST, GetId(), CMD_MJ_VOLUME_PANEL_LOST_FOCUS, 0, 0);
        }
        for (ViewButton button : {BTN_MUSIC, BTN_EFFECT})
            Attach(m_pVolumePanel, m_buttons[button], engine::LINK_STANDARD);
    }
    m_pMusicSlider = CreateVolumeSlider(CMD_MJ_VOLUME_SLIDER_1, MUSIC_SLIDER_X);
    m_pEffectSlider = CreateVolumeSlider(CMD_MJ_VOLUME_SLIDER_2, EFFECT_SLIDER_X);
}

engine::TextPrimitive* CMahjongView::CreatePictureCanvas(std::string_view name, double fDepth)
{
    const engine::ResourceRecord record = FindResource(name, 0);
    engine::TextPrimitive* pCanvas =
        CreateText(record.width, record.height, engine::TextPrimitive::TRANSPARENT_COLOR);
    if (pCanvas == nullptr)
        return nullptr;
    pCanvas->DrawPicture(record, 0, 0, 0, 0);
    pCanvas->SetTopLayer();
    pCanvas->SetZ(fDepth);
    return pCanvas;
}

CMahjongVolumeSlider* CMahjongView::CreateVolumeSlider(u32 nCommand, i32 nOffsetX)
{
    auto* pSlider = AddObject(std::make_unique<CMahjongVolumeSlider>());
    if (pSlider == nullptr)
        return nullptr;
    const engine::EngineEvent change = engine::MakeEngineEvent(GetId(), nCommand);
    pSlider->Create(FindResource("slider_bk", 0), FindResource("slider_bar", 0), SLIDER_VERTICAL, &change,
                    SLIDER_START_VALUE, engine::Toggle::On);
    pSlider->SetZ(SLIDER_DEPTH);
    if (m_pVolumePanel != nullptr)
    {
        // The position is the panel's corner plus the offset, and it is set before the slider is
        // linked. With the panel at (200, 300), the music slider goes to (256, 451) and the effect
        // slider to (360, 451). Without a panel the slider is still returned, but not placed.
        pSlider->MoveTo(m_pVolumePanel->GetLeft() + nOffsetX, m_pVolumePanel->GetTop() + SLIDER_Y);
        Attach(m_pVolumePanel, pSlider, engine::LINK_STANDARD);
    }
    return pSlider;
}

void CMahjongView::CreateClock()
{
    // The pointer picture is made before the digits, so it remains even when the text object fails
    // and the method returns early.
    m_pClockHand = CreateImage(FindResource("clock_hand_big", 0));
    m_pClockText = AddObject(std::make_unique<CMahjongClockText>());
    if (m_pClockText == nullptr)
        return;
    m_pClockText->CreateDigits("digit_Clock_big", CLOCK_DIGIT_FLAGS);
    static_cast<void>(m_pClockText->SetZeroPad(1));
    m_pClockText->SetZ(CLOCK_DEPTH);
    m_pClockText->Invalidate();
}

void CMahjongView::CreateSloganAndSortHand()
{
    const engine::ResourceRecord slogan = FindResource("bit_slogan", 0);
    // These steps resemble CreatePictureCanvas, but that helper would also move the slogan to the
    // top layer.
    m_pSlogan = CreateText(slogan.width, slogan.height, engine::TextPrimitive::TRANSPARENT_COLOR);
    if (m_pSlogan != nullptr)
    {
        m_pSlogan->DrawPicture(slogan, 0, 0, 0, 0);
        m_pSlogan->SetZ(SLOGAN_DEPTH);
    }
    m_pSortHandPicture = CreateImage(FindResource("bit_SortHand", 0));
    if (m_pSortHandPicture != nullptr)
    {
        m_pSortHandPicture->SetZ(SORT_PICTURE_DEPTH);
        m_pSortHandPicture->Invalidate();
    }
}

// Sets up the path by which a press reaches OnTablePress: the input module is given a plain node
// as listener, and that node forwards the press to the view. If either is missing nothing is
// bound, and auto-play cannot be ended by pressing the table.
void CMahjongView::CreateExtraObjects()
{
    engine::EngineNode* pListener = CreateNode();
    auto* pInput = dynamic_cast<engine::InputModule*>(GetInputModule());
    if (pListener == nullptr || pInput == nullptr)
        return;
    static_cast<void>(pInput->SetListenerObject(pListener->GetId()));
    // The input module attaches its state, which tells whether the press hit an object.
    pListener->BindEvent(engine::EV_LBUTTON_DOWN, GetId(), CMD_MJ_TABLE_PRESS, 0, 0);
    pListener->BindEvent(engine::EV_RBUTTON_DOWN, GetId(), CMD_MJ_TABLE_PRESS, 0, 0);
}

// Null both when there is no application and when the application is of another type, so callers
// have to check.
CMahjongApp* CMahjongView::GetApp() const
{
    return dynamic_cast<CMahjongApp*>(GetFrameApp());
}

CMahjongTableData* CMahjongView::GetTableData() const
{
    CMahjongApp* pApp = GetApp();
    return pApp != nullptr ? pApp->GetMahjongData() : nullptr;
}

engine::Button* CMahjongView::CreateButton(std::string_view name, const engine::EngineEvent& clickEvent,
                                           const char* pTip, u32 /*nUserValue*/, u32 nFlags, u32 nBodyFlags)
{
    // The engine's button keeps no user value: nothing of the view's would read one.
    auto* pButton = AddObject(std::make_unique<engine::Button>());
    if (pButton == nullptr)
        return nullptr;
    const engine::ResourceRecord record = FindResource(name, 0);
    pButton->Create(&record, &clickEvent, nFlags, nBodyFlags);
    pButton->SetSound(engine::Button::SOUND_ENTER, "SndTouchButton");
    pButton->SetSound(engine::Button::SOUND_PRESS, "SndHitButton");
    pButton->SetZ(BUTTON_DEPTH);
    // The tooltip is an object of its own beside the button. If it cannot be made, the button is
    // still returned without one.
    if (pTip != nullptr)
        if (auto* pTooltip = AddObject(std::make_unique<engine::Tooltip>()))
            pTooltip->Attach(pButton, pTip, TIP_WIDTH);
    return pButton;
}

i32 CMahjongView::MyChair()
{
    const CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr ? pApp->GetMyChair() : 0;
}

bool CMahjongView::IsLookingOn()
{
    const CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr && pApp->IsLookOn();
}

bool CMahjongView::IsStandingShown(const CMahjongTile* pTile)
{
    return pTile != nullptr && pTile->m_bOccupied != 0 && pTile->m_bShown != 0;
}

// Searches from the start of the pool and does not reserve what it finds. Until the caller changes
// the sprite's state, a second call returns the same one.
CMahjongTile* CMahjongView::GetFreeTile() const
{
    for (CMahjongTile* pTile : m_tilePool)
        if (pTile != nullptr && pTile->m_nState == CMahjongTile::STATE_POOL)
            return pTile;
    return nullptr;
}

// The sign is tested before the cast, since -1 would become a huge unsigned index.
CMahjongPlayerBoard* CMahjongView::GetBoard(i32 nSeat) const
{
    return nSeat >= 0 && nSeat < SEAT_COUNT ? m_boards[static_cast<std::size_t>(nSeat)] : nullptr;
}

// The limit is the array's 168 entries, not the number of wall tiles in use, so an index past the
// wall in play is accepted and answers whatever that entry holds.
CMahjongTile* CMahjongView::GetWallTile(i32 nIndex) const
{
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_wall.size()
               ? m_wall[static_cast<std::size_t>(nIndex)]
               : nullptr;
}

// Seats 0 to 3 and places 0 to 31 are valid. Null can mean a bad index or an empty place, and the
// caller cannot tell which.
CMahjongTile* CMahjongView::GetHandTile(i32 nSeat, i32 nIndex) const
{
    if (nSeat < 0 || nSeat >= SEAT_COUNT || nIndex < 0 || static_cast<std::size_t>(nIndex) >= ROW_SIZE)
        return nullptr;
    return m_handRows[static_cast<std::size_t>(nSeat)][static_cast<std::size_t>(nIndex)];
}

engine::ImagePrimitive* CMahjongView::GetDie(i32 nIndex) const
{
    return nIndex >= 0 && nIndex < 4 ? m_pDice[static_cast<std::size_t>(nIndex)] : nullptr;
}
