/*
 * Runs the timed and interactive parts of the table view: the dice throw, the game-info panel, the
 * joker effect, and the hover, raising and dragging of the player's own tiles. Timed work is
 * queued as actions that send an event when they end, and the action, effect, button and tile
 * handlers pick the next step from the event's code. ShowDice, for example, only queues its
 * stages, and AfterDice follows when the closing event arrives. The methods share the tile pool,
 * the own hand row, the pending claim and pictures that may be null until first needed.
 */
#include "engine/core/GameCore.h"
#include "engine/core/InputState.h"
#include "engine/core/Rect.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/TweenActions.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/NumberText.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/MessageIds.h"
#include "host/Messages.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "rules/table/TableRandom.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace
{

constexpr i32 DIE_LOW = 1;
constexpr i32 DIE_HIGH = 6;
constexpr u32 DICE_PAUSE_MS = 1000;
constexpr u32 DELAYED_STEP_MS = 300;
constexpr double HOVER_ALPHA = 0.8;
constexpr double FULL_ALPHA = 1.0;
// A tile lifted while the right button moves it is drawn above its neighbours.
constexpr double DRAG_DEPTH_RISE = 2900.0;
constexpr i32 DRAG_ROW_GAP = 10;
// Negative because the fade runs down to 0.0: from full alpha that is twenty steps.
constexpr double SORT_FADE_STEP = -0.05;
constexpr double INFO_FADE_STEP = 0.1;
// The panel lies one unit below the joker surface, so that its background never covers the tile
// face drawn there.
constexpr double INFO_PANEL_DEPTH = 10500.0;
constexpr double INFO_JOKER_DEPTH = 10501.0;
constexpr i32 INFO_JOKER_WIDTH = 26;
constexpr i32 INFO_JOKER_HEIGHT = 38;
constexpr i32 INFO_PANEL_RISE = 35;
// The joker surface follows the panel's moves and hiding, but shows only with a joker in play.
constexpr u32 INFO_JOKER_LINK = engine::LINK_MOVE | engine::LINK_HIDE | engine::LINK_INVALIDATE;
// The comparison includes this height: a screen exactly 600 high still takes the small panel.
constexpr i32 SMALL_SCREEN_HEIGHT = 600;
constexpr double JOKER_EFFECT_DEPTH = 5000.0;
constexpr i32 ANCHOR_EDGE = 35;
// The length of a replacement-tile record in i32 words, 32 bytes in all. OnReplacementTile reads
// words 1 to 3 of it.
constexpr std::size_t TILE_RECORD_WORDS = 8;

// The two sizes of the game-info panel.
struct InfoLook
{
    const char* pBackground;
    const char* pDepositLabel;
    const char* pJokerLabel;
    const char* pDigits;
    const char* pLiang;
    // The plain points hold when the stake stands alone, the "WithJoker" ones when a joker row
    // lies below it. In the big look the deposit label moves from y 28 up to y 5, which leaves
    // room for the joker label at y 50.
    engine::Point deposit;
    engine::Point depositWithJoker;
    engine::Point jokerLabel;
    engine::Point text;
    engine::Point textWithJoker;
    engine::Point jokerTile; // from the panel's left edge and centre
};

constexpr InfoLook SMALL_INFO{"gameinfo_bk_small",
                              "info_deposite_small",
                              "info_joker_small",
                              "digit_basesdeposit_small",
                              "deposit_liang_small",
                              {1, 15},
                              {1, 3},
                              {1, 25},
                              {60, 21},
                              {60, 10},
                              {75, 10}};
constexpr InfoLook BIG_INFO{"gameinfo_bk_big",
                            "info_deposite_big",
                            "info_joker_big",
                            "digit_basesdeposit_big",
                            "deposit_liang_big",
                            {5, 28},
                            {5, 5},
                            {5, 50},
                            {75, 37},
                            {75, 15},
                            {95, 20}};

// The joker effect's picture and its rise above the tile by the screen's class.
struct JokerEffectLook
{
    const char* pPicture;
    i32 nRise;
};

// The tests run from narrow to wide and the first match wins, so their order matters. The view's
// width counts only for the smallest look: a 1920 screen with a 790 wide view takes "800_caishen",
// while a 1366 screen with a 1000 wide view passes two tests and takes "1366_caishen".
JokerEffectLook ChooseJokerEffect(i32 nScreenWidth, i32 nViewWidth)
{
    if (nScreenWidth < 1024 || nViewWidth < 800)
        return {"800_caishen", 12};
    if (nScreenWidth < 1366)
        return {"1024_caishen", 10};
    if (nScreenWidth < 1600)
        return {"1366_caishen", 10};
    return {"1600_caishen", 10};
}

// Null is accepted, so callers can pass optional parts of the view unchecked.
void HideAndInvalidate(engine::EngineNode* pNode)
{
    if (pNode == nullptr)
        return;
    pNode->Hide();
    pNode->Invalidate();
}

void ShowAndInvalidate(engine::EngineNode* pNode)
{
    if (pNode == nullptr)
        return;
    pNode->Show();
    pNode->Invalidate();
}

} // namespace

// Picks the pictures for four dice, then queues one or two throws and returns before they have
// played. The rest happens in OnActionEvent, which hides each pair when its pause ends and goes on
// to the deal after the last.
void CMahjongView::ShowDice()
{
    // Zeros stand for no throw: without table data no picture is changed and only the first pair
    // is played.
    std::array<i32, 4> dice{};
    if (const CMahjongTableData* pData = GetTableData())
        pData->GetDice(dice);
    CGameFrameApp* pApp = GetFrameApp();
    // A standalone game rolls its own dice in place of the table's and writes them to the chat. A
    // replay keeps the recorded values, or it would show another throw than the one played.
    if (pApp != nullptr && !pApp->IsReplayMode() && pApp->IsStandAlone())
    {
        for (i32& nDie : dice)
            nDie = RandomInRange(DIE_LOW, DIE_HIGH);
        static_cast<void>(
            pApp->AddChatMessage(host::FormatText("%d,%d,%d,%d\r\n", dice[0], dice[1], dice[2], dice[3])));
    }
    for (std::size_t i = 0; i < dice.size(); ++i)
    {
        // A value from the server outside a die's faces has no picture: the die keeps its own.
        if (m_pDice[i] == nullptr || dice[i] < DIE_LOW || dice[i] > DIE_HIGH)
            continue;
        // The two dice of a pair use different picture series: values 3 and 5 in the first pair
        // give "dice3_00" and "dice5_01".
        const char* pFormat = i % 2 == 0 ? "dice%d_00" : "dice%d_01";
        m_pDice[i]->SetPicture(FindResource(host::FormatText(pFormat, dice[i]), 0),
                               engine::ImagePrimitive::SizeMode::FromRecord);
    }
    PlaySound("SndDice");
    // Both dice of the second pair must have a value: {3, 5, 0, 0} is one throw, {3, 5, 2, 6} is
    // two.
    const bool bTwoThrows = dice[2] > 0 && dice[3] > 0;
    // Each NextGroup closes a stage, so the pause starts after the dice have played and the second
    // pair waits for the first pause. Without these breaks the pairs and the pauses would run
    // together.
    static_cast<void>(BeginGroup());
    PlayDicePair(0);
    static_cast<void>(NextGroup());
    if (bTwoThrows)
    {
        const engine::EngineEvent first = engine::MakeEngineEvent(GetId(), CMD_MJ_DICE_FIRST_DONE);
        static_cast<void>(StartDelay(DICE_PAUSE_MS, &first));
        static_cast<void>(NextGroup());
        PlayDicePair(2);
        static_cast<void>(NextGroup());
    }
    // The number of throws travels in p1, since the handler must know which pair is still on
    // screen: 2 hides the pair starting at index 2, 1 hides the pair starting at index 0.
    const engine::EngineEvent done = engine::MakeEngineEvent(GetId(), CMD_MJ_DICE_DONE, bTwoThrows ? 2 : 1);
    static_cast<void>(StartDelay(DICE_PAUSE_MS, &done));
    EndGroup();
}

// nFirst is the index of a pair's first die, 0 or 2, as the next index is used too. If either die
// is missing, neither is played. Showing and animating are both queued, so a die appears only when
// its stage comes up.
void CMahjongView::PlayDicePair(std::size_t nFirst)
{
    engine::ImagePrimitive* pFirst = m_pDice[nFirst];
    engine::ImagePrimitive* pSecond = m_pDice[nFirst + 1];
    if (pFirst == nullptr || pSecond == nullptr)
        return;
    for (engine::ImagePrimitive* pDie : {pFirst, pSecond})
    {
        static_cast<void>(StartShowHide(pDie, engine::Toggle::On, nullptr));
        static_cast<void>(StartFrameAnimation(pDie, engine::FRAME_PLAY_STAY, -1, 0, 0, nullptr));
    }
}

void CMahjongView::HideDicePair(std::size_t nFirst)
{
    HideAndInvalidate(m_pDice[nFirst]);
    HideAndInvalidate(m_pDice[nFirst + 1]);
}

void CMahjongView::AfterDice()
{
    ArrangeDealtHands();
}

// Returns at once; the step itself arrives as an event to this view after the delay.
void CMahjongView::PostDelayedStep()
{
    const engine::EngineEvent step = engine::MakeEngineEvent(GetId(), CMD_MJ_DELAYED_STEP);
    static_cast<void>(StartDelay(DELAYED_STEP_MS, &step));
}

// Builds the panel once, in the big look. That size is provisional: DrawGameInfoBoard resizes and
// redraws the canvas for the actual screen each time the panel is shown. When the panel can't be
// made, the joker surface and the number are not made either.
void CMahjongView::CreateGameInfoPanel()
{
    const engine::ResourceRecord background = FindResource(BIG_INFO.pBackground, 0);
    m_pInfoPanel = CreateText(background.width, background.height, engine::TextPrimitive::TRANSPARENT_COLOR);
    if (m_pInfoPanel == nullptr)
        return;
    m_pInfoPanel->DrawPicture(background, 0, 0, 0, 0);
    m_pInfoPanel->SetZ(INFO_PANEL_DEPTH);
    m_pInfoJokerTile =
        CreateText(INFO_JOKER_WIDTH, INFO_JOKER_HEIGHT, engine::TextPrimitive::TRANSPARENT_COLOR);
    if (m_pInfoJokerTile != nullptr)
    {
        m_pInfoJokerTile->SetZ(INFO_JOKER_DEPTH);
        // The link carries moves, hiding and invalidation but not showing, so ShowGameInfo must
        // show the joker surface itself.
        static_cast<void>(m_pInfoPanel->AttachChild(m_pInfoJokerTile, INFO_JOKER_LINK));
    }
    m_pInfoNumber = AddObject(std::make_unique<engine::NumberText>());
    if (m_pInfoNumber != nullptr)
    {
        // Its own canvas stays hidden: the number is drawn onto the panel.
        m_pInfoNumber->CreateDigits(BIG_INFO.pDigits, engine::IMAGEFONT_GLYPH_SIZE);
        m_pInfoNumber->Hide();
    }
}

// Draws the board first and the joker face second. The order matters, because the face is placed
// from the panel's position, which DrawGameInfoBoard has just set.
void CMahjongView::ShowGameInfo()
{
    if (m_pInfoPanel == nullptr)
        return;
    const CMahjongTableData* pData = GetTableData();
    const bool bJoker = pData != nullptr && pData->HasJokerIndicator();
    DrawGameInfoBoard(bJoker ? engine::Toggle::On : engine::Toggle::Off);
    if (m_pInfoJokerTile == nullptr)
        return;
    const i32 nJoker = pData != nullptr ? pData->GetJokerTile1() : -1;
    // Any pool tile would do here: it serves only to turn the joker's id into a picture index. The
    // first one is taken, and without it no face is shown.
    CMahjongTile* pFace = m_tilePool[0];
    // The id must lie from 0 up to but not including FACE_ID_END. The -1 used when there is no
    // table data fails this test as well.
    if (!bJoker || pFace == nullptr || nJoker < 0 || nJoker >= CMahjongTile::FACE_ID_END)
    {
        HideAndInvalidate(m_pInfoJokerTile);
        return;
    }
    // The surface is transparent and reused, so the last game's face is cleared before the new one
    // is drawn.
    m_pInfoJokerTile->Clear();
    m_pInfoJokerTile->DrawPicture(FindResource("800_middle3", pFace->GetImageIndex(nJoker)), 0, 0, 0, 0);
    const engine::Point joker = GetInfoJokerPoint();
    m_pInfoJokerTile->MoveTo(joker.x, joker.y);
    ShowAndInvalidate(m_pInfoJokerTile);
}

// Repaints the whole panel for the current screen height: background, labels, then the stake. The
// background must come first, since everything after it is drawn onto the same canvas.
void CMahjongView::DrawGameInfoBoard(engine::Toggle jokerLayout)
{
    if (m_pInfoPanel == nullptr)
        return;
    const InfoLook& look = GetScreenHeight() <= SMALL_SCREEN_HEIGHT ? SMALL_INFO : BIG_INFO;
    const engine::ResourceRecord background = FindResource(look.pBackground, 0);
    m_pInfoPanel->ResizeCanvas(background.width, background.height);
    m_pInfoPanel->Resize(background.width, background.height);
    m_pInfoPanel->DrawPicture(background, 0, 0, 0, 0);
    const bool bJoker = jokerLayout == engine::Toggle::On;
    const engine::Point deposit = bJoker ? look.depositWithJoker : look.deposit;
    m_pInfoPanel->DrawPicture(FindResource(look.pDepositLabel, 0), deposit.x, deposit.y, -1, -1);
    if (bJoker)
        m_pInfoPanel->DrawPicture(FindResource(look.pJokerLabel, 0), look.jokerLabel.x, look.jokerLabel.y, -1,
                                  -1);
    if (m_pInfoNumber != nullptr)
    {
        // The glyphs are set again on each draw because the small and big looks have different
        // digit pictures. The unit sign needs its own glyph, as the stake is written like "500两".
        for (i32 d = 0; d < 10; ++d)
            m_pInfoNumber->AddGlyph(std::to_string(d), FindResource(look.pDigits, d));
        m_pInfoNumber->AddGlyph("两", FindResource(look.pLiang, 0));
        const engine::Point text = bJoker ? look.textWithJoker : look.text;
        const CMahjongTableData* pData = GetTableData();
        const i32 nStake = pData != nullptr ? pData->GetBaseSilver() : 0;
        m_pInfoNumber->DrawString(*m_pInfoPanel, text.x, text.y, host::FormatText("%d两", nStake),
                                  engine::IMAGEFONT_DRAW_FROM_X);
    }
    const engine::Rect area = GetMainGameRect();
    const i32 nWidth = area.right - area.left;
    const i32 nHeight = area.bottom - area.top;
    // The panel is put half its own width to the right of the area's centre: in an area from 0 to
    // 1000 with a panel 120 wide, x is 560.
    m_pInfoPanel->MoveTo(area.left + nWidth / 2 + background.width / 2,
                         area.top + nHeight / 2 - INFO_PANEL_RISE);
    m_pInfoPanel->Invalidate();
}

// Gives the joker face's place relative to where the panel stands now, so it is valid only after
// the panel has been moved. For the big look that is 95 right of the panel's left edge and 20
// below its y.
engine::Point CMahjongView::GetInfoJokerPoint() const
{
    if (m_pInfoPanel == nullptr)
        return {};
    const InfoLook& look = GetScreenHeight() <= SMALL_SCREEN_HEIGHT ? SMALL_INFO : BIG_INFO;
    return {static_cast<i32>(m_pInfoPanel->GetLeft()) + look.jokerTile.x,
            static_cast<i32>(m_pInfoPanel->GetY()) + look.jokerTile.y};
}

// Showing creates the panel on first use, refreshes its contents and fades it in; hiding takes
// effect at once, without a fade.
void CMahjongView::ShowGameInfoPanel(i32 bShow)
{
    if (m_pInfoPanel == nullptr)
        CreateGameInfoPanel();
    if (m_pInfoPanel == nullptr)
        return;
    if (bShow == 0)
    {
        HideAndInvalidate(m_pInfoPanel);
        return;
    }
    ShowGameInfo();
    // Alpha goes to 0 before the panel is shown, otherwise it would flash at full strength before
    // the fade begins.
    m_pInfoPanel->SetAlpha(0.0);
    ShowAndInvalidate(m_pInfoPanel);
    static_cast<void>(StartFade(m_pInfoPanel, INFO_FADE_STEP, FULL_ALPHA, 0, nullptr));
}

// Someone looking on gets no skill panel, only the button that asks to see a hand, and not even
// that when IsRoomConfig8 holds. For a player an already shown panel is left alone, so a repeated
// call does not start the slide again.
void CMahjongView::ShowSkillPanel()
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp != nullptr && pApp->IsLookOn())
    {
        if (!pApp->IsRoomConfig8())
            ShowAndInvalidate(m_buttons[BTN_ASK_CARD_VIEW]);
        return;
    }
    if (m_pSkillPanel == nullptr || m_pSkillPanel->IsShown())
        return;
    ShowAndInvalidate(m_pSkillPanel);
    HideAndInvalidate(m_buttons[BTN_HIDE_SKILL]);
    ShowAndInvalidate(m_buttons[BTN_SHOW_SKILL]);
    SlideSkillPanel(1);
}

void CMahjongView::ShowBankerDice()
{
    const CMahjongTableData* pData = GetTableData();
    if (pData == nullptr)
        return;
    // Only the first throw goes to the board: the span covers the first two of the four values.
    std::array<i32, 4> dice{};
    pData->GetDice(dice);
    if (CMahjongPlayerBoard* pBoard = GetBoard(ChairToSeat(pData->GetBanker())))
        pBoard->ShowBankerDice(std::span<const i32, 2>(dice.data(), 2));
}

// Marks the drawn tile at place 0 of the own row and plays the effect above it. With no drawn tile
// in the row it does nothing.
void CMahjongView::ShowJokerEffect()
{
    CMahjongTile* pTile = HasDrawnTile(OWN_SEAT) != 0 ? GetHandTile(OWN_SEAT, 0) : nullptr;
    if (pTile == nullptr)
        return;
    pTile->m_bAlpha07 = 1;
    // The layout is brought up to date before the tile's position is read for the effect below.
    pTile->UpdateLayout();
    if (m_pJokerEffect == nullptr)
    {
        m_pJokerEffect = CreateImage(FindResource("1366_caishen", 0));
        if (m_pJokerEffect == nullptr)
            return;
        m_pJokerEffect->SetZ(JOKER_EFFECT_DEPTH);
    }
    const engine::Rect area = GetMainGameRect();
    const JokerEffectLook look = ChooseJokerEffect(GetScreenWidth(), area.right - area.left);
    // The image object is kept between effects, but its picture is chosen anew each time, so a
    // changed screen or view width is followed.
    m_pJokerEffect->SetPicture(FindResource(look.pPicture, 0), engine::ImagePrimitive::SizeMode::FromRecord);
    m_pJokerEffect->MoveTo(pTile->GetX(), pTile->GetY() - look.nRise);
    ShowAndInvalidate(m_pJokerEffect);
    const engine::EngineEvent done = engine::MakeEngineEvent(GetId(), CMD_MJ_JOKER_EFFECT_DONE);
    static_cast<void>(StartFrameAnimation(m_pJokerEffect, engine::FRAME_PLAY_STAY, -1, 0, 0, &done));
}

int CMahjongView::OnActionEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case CMD_MJ_DICE_FIRST_DONE:
        HideDicePair(0);
        PlaySound("SndDice");
        break;
    case CMD_MJ_DICE_DONE:
        HideDicePair(event.p1 == 2 ? 2 : 0);
        AfterDice();
        break;
    case CMD_MJ_DEAL_SEAT:
        PlayThrowAndRedraw(static_cast<i32>(event.p1));
        break;
    case CMD_MJ_DEAL_DONE:
        ResetControls();
        break;
    case CMD_MJ_KONG_TILE:
    case CMD_MJ_FLOWER_TILE:
        OnReplacementTile(event);
        break;
    default:
        break;
    }
    return 1;
}

// Takes in the tile drawn after a kong or a flower. Word 1 of the record is the tile, word 2 goes
// to PlaceDrawnTile and word 3 is the status word for the win offer. The kong and win options are
// worked out only if CheckHandFlowers returns 0.
void CMahjongView::OnReplacementTile(const engine::EngineEvent& event)
{
    // The record is the receiver's: copied and freed here, whatever it holds.
    const std::unique_ptr<u8[]> pBlock = event.TakeBlockP1(GetEventBlocks());
    if (!pBlock)
        return;
    std::array<i32, TILE_RECORD_WORDS> words{};
    // The copy has a fixed length, so the block must hold at least the eight words of the record.
    std::memcpy(words.data(), pBlock.get(), sizeof(words));
    const i32 nTile = words[1];
    if (IsJokerTile(nTile) != 0 && HasJokerEffect() != 0)
        ShowJokerEffect();
    PlaceDrawnTile(OWN_SEAT, words[2], nTile);
    RefreshHandTileActions();
    if (CheckHandFlowers() == 0)
    {
        OnOwnHandChanged();
        CheckOwnHandOptions();
        // OfferBankerWin tests a single bit, value 8: a status word of 12 offers the win, a word
        // of 4 does not.
        OfferBankerWin(words[3]);
    }
    RedrawSeatTiles(OWN_SEAT);
}

int CMahjongView::OnButtonEvent(const engine::EngineEvent& event)
{
    const u32 nCode = event.nCode;
    // A claim or pass pressed by hand ends auto-play before it is handled. The test is a range, so
    // the claim commands must stay numbered together between CMD_MJ_CHI and CMD_MJ_GUO, with no
    // unrelated command among them.
    if (nCode >= CMD_MJ_CHI && nCode <= CMD_MJ_GUO && m_autoPlay != 0)
        ToggleAutoPlay();
    switch (nCode)
    {
    case CMD_MJ_START:
        OnStartGame();
        break;
    case CMD_MJ_ASK_CARD_VIEW:
        AskToViewHand();
        break;
    case CMD_MJ_CHI:
        OnChiButton();
        break;
    case CMD_MJ_PENG:
        OnPengButton();
        break;
    case CMD_MJ_GANG:
        OnGangButton();
        break;
    case CMD_MJ_HU:
        OnHuButton();
        break;
    case CMD_MJ_GUO:
        OnPassButton();
        break;
    case CMD_MJ_VOLUME:
        ToggleVolumePanel();
        break;
    case CMD_MJ_VOLUME_ON:
        ToggleMusic();
        break;
    case CMD_MJ_VOLUME_ON_2:
        ToggleSoundEffects();
        break;
    case CMD_MJ_SORT:
        SortHand();
        break;
    case CMD_MJ_AUTOPLAY:
        ToggleAutoPlay();
        break;
    case CMD_MJ_HIDE_SKILL:
        SlideSkillPanel(0);
        break;
    case CMD_MJ_SHOW_SKILL:
        SlideSkillPanel(1);
        break;
    case CMD_MJ_FRAME_CLOSE:
        // The frame window's close handler decides, as when its close box is used.
        if (const engine::GameCore* pCore = GetCore())
            if (const auto* pWindow = static_cast<const host::HostWindow*>(pCore->GetWindow()))
                static_cast<void>(host::PostMessage(pWindow->GetHandle(), host::WM_CLOSE));
        break;
    case CMD_MJ_RESULT_OK:
        PrepareNextGame();
        break;
    case CMD_MJ_AUTO_START:
        AutoStartGame();
        break;
    case CMD_MJ_VOLUME_PANEL_LOST_FOCUS:
        // The cursor's place decides whether the panel closes; an event without input leaves it
        // open.
        if (const engine::InputState* pInput = event.BorrowInput())
            HideVolumePanelOnClick(pInput->mouseX, pInput->mouseY);
        break;
    case CMD_MJ_VOLUME_SLIDER_1:
        ApplyMusicVolume();
        break;
    case CMD_MJ_VOLUME_SLIDER_2:
        ApplyEffectVolume();
        break;
    default:
        break;
    }
    return 1;
}

int CMahjongView::OnEffectEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case CMD_MJ_CLOCK_STEP:
        StepClockHand(static_cast<std::intptr_t>(event.p1));
        break;
    case CMD_MJ_SKILL_SHOWN:
        OnSkillPanelSlid(0);
        break;
    case CMD_MJ_SKILL_HIDDEN:
        OnSkillPanelSlid(1);
        break;
    case CMD_MJ_DRAWN_LANDED:
        // The event comes when the flight ends, and the tile may have left the hand by then.
        if (HasDrawnTile(OWN_SEAT) != 0)
        {
            RedrawSeatTiles(OWN_SEAT);
            const CMahjongTile* pDrawn = GetHandTile(OWN_SEAT, 0);
            if (pDrawn != nullptr && IsJokerTile(pDrawn->m_nTileId) != 0 && HasJokerEffect() != 0)
                ShowJokerEffect();
        }
        break;
    case CMD_MJ_SORT_PARTICLES_DONE:
        OnSortSparklesDone(event);
        break;
    case CMD_MJ_SORT_MOVE_DONE:
        // Place 0 belongs to the drawn tile. It is sorted in with the others when there is one;
        // otherwise the range starts at 1 and passes over the empty place.
        SortTileRange(m_handRows[OWN_SEAT], HasDrawnTile(OWN_SEAT) != 0 ? 0 : 1, GetLastRowIndex(OWN_SEAT));
        RedrawSeatTiles(OWN_SEAT);
        if (m_pSortHandPicture != nullptr)
            static_cast<void>(StartFade(m_pSortHandPicture, SORT_FADE_STEP, 0.0, 0, nullptr));
        break;
    case CMD_MJ_JOKER_EFFECT_DONE:
        HideAndInvalidate(m_pJokerEffect);
        break;
    default:
        break;
    }
    return 1;
}

// Compares the event's value with the pool's pointers instead of casting it, so a value that
// matches no pool tile gives null and is never followed.
CMahjongTile* CMahjongView::FindPoolTile(std::uintptr_t pTile) const
{
    const auto it = std::ranges::find_if(m_tilePool, [pTile](const CMahjongTile* pEntry)
                                         { return pEntry != nullptr && engine::PayloadOf(pEntry) == pTile; });
    return it != m_tilePool.end() ? *it : nullptr;
}

bool CMahjongView::IsFreeOwnStandingTile(const CMahjongTile& tile)
{
    return tile.m_nMeldKind == 0 && tile.m_nSide == CMahjongTile::SIDE_BOTTOM &&
           tile.m_nState == CMahjongTile::STATE_HAND;
}

// Returns 0 when the event is not taken: the tile is not in the pool, is not a free standing tile
// of the own hand, or its raise state does not change. Entering a tile comes in two kinds, one
// that only dims it and one that raises it.
int CMahjongView::OnTileEvent(const engine::EngineEvent& event)
{
    CMahjongTile* pTile = FindPoolTile(event.p1);
    if (pTile == nullptr || !IsFreeOwnStandingTile(*pTile))
        return 0;
    const engine::InputState* pInput = event.BorrowInput();
    switch (event.nCode)
    {
    case CMahjongTile::CMD_MJ_TILE_ENTER:
        pTile->SetAlpha(HOVER_ALPHA);
        pTile->Invalidate();
        PlaySound("SndDe");
        break;
    case CMahjongTile::CMD_MJ_TILE_LEAVE:
        pTile->SetAlpha(FULL_ALPHA);
        pTile->Invalidate();
        break;
    case CMahjongTile::CMD_MJ_TILE2_ENTER:
        return RaiseHandTile(*pTile);
    case CMahjongTile::CMD_MJ_TILE2_LEAVE:
        // A raised tile moving away from under a still cursor stays raised.
        if (pInput == nullptr || (pInput->dx == 0 && pInput->dy == 0))
            return 0;
        pTile->m_bRaisedA = 0;
        pTile->UpdateLayout();
        PlaySound("SndDe");
        break;
    case CMD_MJ_TILE_GANG_CHOICE:
        OnGangChoiceClicked(pTile);
        break;
    case CMD_MJ_TILE_CHI_CHOICE:
        OnChiChoiceClicked(pTile);
        break;
    case CMD_MJ_TILE_CLICK:
        OnHandTileClicked(pTile);
        break;
    case CMahjongTile::CMD_MJ_TILE_RDOWN:
        OnHandTileRightDown(pTile);
        break;
    case CMahjongTile::CMD_MJ_TILE_RDRAG:
        if (pInput != nullptr)
            OnHandTileRightDrag(pTile, *pInput);
        break;
    case CMahjongTile::CMD_MJ_TILE_RUP:
        OnHandTileRightUp(pTile);
        break;
    default:
        break;
    }
    return 1;
}

// Keeps at most one tile raised by hovering: the others are lowered before this one goes up.
// Laid-down tiles are passed over and keep their state. A tile already raised returns 0 and plays
// no sound.
int CMahjongView::RaiseHandTile(CMahjongTile& tile)
{
    if (tile.m_bRaisedA != 0)
        return 0;
    // The bound is held between 0 and the row's size, so that the loop stays within the row
    // whatever the table's hand size is.
    const i32 nPlaces = std::clamp(GetMaxHandTiles(), 0, static_cast<i32>(ROW_SIZE));
    for (i32 i = 0; i < nPlaces; ++i)
    {
        CMahjongTile* pOther = GetHandTile(OWN_SEAT, i);
        if (pOther == nullptr || pOther == &tile || pOther->m_bRaisedA == 0 || pOther->m_bLaidDown != 0)
            continue;
        pOther->m_bRaisedA = 0;
        pOther->UpdateLayout();
    }
    tile.m_bRaisedA = 1;
    tile.UpdateLayout();
    PlaySound("SndDe");
    return 1;
}

// All three right-button handlers ask this anew, because a claim may become pending between press
// and release. Without an app the player counts as not looking on.
bool CMahjongView::CanRearrange(const CMahjongTile& tile) const
{
    const CGameFrameApp* pApp = GetFrameApp();
    return (pApp == nullptr || !pApp->IsLookOn()) && GetPendingClaim() == 0 && tile.m_bDimmed == 0 &&
           tile.m_bLaidDown == 0;
}

void CMahjongView::OnHandTileRightDown(CMahjongTile* pTile)
{
    if (pTile == nullptr || !CanRearrange(*pTile))
        return;
    pTile->AddZ(DRAG_DEPTH_RISE);
    pTile->Invalidate();
}

void CMahjongView::OnHandTileRightUp(CMahjongTile* pTile)
{
    if (pTile == nullptr || !CanRearrange(*pTile))
        return;
    // A drop past the row's last tile (-1) puts the tile after it, at the row's end.
    MoveHandTile(pTile->m_nIndex,
                 HitTestHandRow(pTile->m_nIndex, Truncated(pTile->GetLeft()), Truncated(pTile->GetTop())));
    PlaySound("SndDe");
}

// The tile follows the cursor sideways only, at a fixed height in the row. Leaving the row's
// rectangle counts as a release: the tile is dropped where it last stood.
void CMahjongView::OnHandTileRightDrag(CMahjongTile* pTile, const engine::InputState& input)
{
    if (pTile == nullptr || !CanRearrange(*pTile))
        return;
    engine::Rect row;
    GetOwnRowRect(OWN_SEAT, row);
    if (!engine::PtInRect(row, input.mouseX, input.mouseY))
    {
        OnHandTileRightUp(pTile);
        return;
    }
    // With the row's bottom at 700 and a tile metric of 60, y is 700 - 30 - 10 = 660.
    pTile->MoveTo(input.mouseX, row.bottom - m_tileMetrics[1] / 2 - DRAG_ROW_GAP);
    pTile->Invalidate();
}

// Gives a point in front of a seat's tiles: 0 is left, 1 top, 2 right and 3 bottom. The side seats
// are centred in height, the other two in width, and any other number gives a default point.
void CMahjongView::GetSeatAnchor(engine::Point& point, i32 nSeat) const
{
    const engine::Rect area = GetMainGameRect();
    const i32 nWidth = area.right - area.left;
    const i32 nHeight = area.bottom - area.top;
    const i32 t = m_tileMetrics[1];
    const i32 a = m_tileMetrics[21];
    const i32 b = m_tileMetrics[23];
    const i32 c = m_tileMetrics[27];
    switch (nSeat)
    {
    case 0:
        // All divisions drop the remainder. With area.left 0, t = 60 and a = 40, x is 35 + 60 + 40
        // + 20 = 155.
        point = {area.left + ANCHOR_EDGE + t + a + t / 3, area.top + nHeight / 2};
        break;
    case 1:
        point = {area.left + nWidth / 2, area.top + ANCHOR_EDGE + b + t / 2};
        break;
    case 2:
        point = {area.left + nWidth - ANCHOR_EDGE - t - c - t / 3, area.top + nHeight / 2};
        break;
    case 3:
        point = {area.left + nWidth / 2, area.top + nHeight - ANCHOR_EDGE - t};
        break;
    default:
        point = {};
        break;
    }
}
