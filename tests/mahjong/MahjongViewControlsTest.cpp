/*
 * Builds the whole view on a test application and checks its controls: pictures, depths,
 * positions, links to panels and the slots their commands reach. StartView makes the view, and
 * state that decides how it is built has to be set before it. The slots log their calls as short
 * strings; TakeCalls returns the log and empties it, so tests call it once to drop earlier entries
 * and again to check an action. Input goes in as widget events, commands or mouse presses, with
 * Pass run before results that need a turn of the loop are read.
 */
#include "engine/core/Rect.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/stage/GameFrameView.h"
#include "mahjong/MahjongClockText.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongVolumeSlider.h"
#include "tests/mahjong/MahjongSlotViewFixture.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace
{

using Calls = std::vector<std::string>;

class MahjongViewControlsTest : public MahjongSlotViewFixture
{
protected:
    // Compares the node's image with the one the skin gives for that name, not the pixels or the
    // name itself. A missing node or picture counts as not showing it, so callers need no null
    // check of their own.
    [[nodiscard]] bool Shows(engine::EngineNode* pNode, const char* pPicture)
    {
        return pNode != nullptr && pNode->GetPicture() != nullptr &&
               pNode->GetPicture()->GetRecord().image == GetRoot().FindResource(pPicture, 0).image;
    }
};

// Each button is made from its picture at the buttons' depth, with both sounds (a name the skins
// lack would fail the test as it is looked up), and its click reaches its slot.
TEST_F(MahjongViewControlsTest, EveryButtonHasItsPictureDepthAndCommand)
{
    StartView();
    struct Case
    {
        CMahjongView::ViewButton button;
        const char* pPicture;
        Calls calls;
    };
    // The music and effect toggles share one picture, so their commands are what tells them apart
    // here. Hide and show reach the same slot with 0 and 1.
    const Case cases[] = {
        {CMahjongView::BTN_START, "btn_StartGame", {"start"}},
        {CMahjongView::BTN_ASK_CARD_VIEW, "btn_AskCardView", {"ask to view"}},
        {CMahjongView::BTN_CHI, "btn_Chi_big", {"chi"}},
        {CMahjongView::BTN_PENG, "btn_Peng_big", {"peng"}},
        {CMahjongView::BTN_GANG, "btn_Gang_big", {"gang"}},
        {CMahjongView::BTN_HU, "btn_Hu_big", {"hu"}},
        {CMahjongView::BTN_PASS, "btn_Guo_big", {"pass"}},
        {CMahjongView::BTN_VOLUME, "btn_Volume", {"volume panel"}},
        // Both toggles start "on", whatever the settings.
        {CMahjongView::BTN_MUSIC, "btn_VolumeOn", {"music"}},
        {CMahjongView::BTN_EFFECT, "btn_VolumeOn", {"effects"}},
        {CMahjongView::BTN_SORT, "btn_Sort", {"sort"}},
        {CMahjongView::BTN_AUTOPLAY, "btn_AutoPlay", {"autoplay"}},
        {CMahjongView::BTN_HIDE_SKILL, "btn_HideSkill", {"slide 0"}},
        {CMahjongView::BTN_SHOW_SKILL, "btn_ShowSkill", {"slide 1"}},
    };
    // Drops what building the view has logged, such as the music start; otherwise the first button
    // would be blamed for it.
    TakeCalls();
    for (const Case& c : cases)
    {
        engine::Button* pButton = View().GetButton(c.button);
        // Stops the test here, since the lines below dereference the button.
        ASSERT_NE(pButton, nullptr) << c.pPicture;
        EXPECT_TRUE(Shows(pButton->GetImage(), c.pPicture)) << c.pPicture;
        EXPECT_DOUBLE_EQ(pButton->GetState().z, 10000.0) << c.pPicture;
        // Goes through enter, press and click as a mouse would, then runs a pass before the log is
        // read. Taking the log empties it for the next button.
        pButton->OnMouseEnter();
        pButton->OnMouseDown();
        pButton->SendClickEvent();
        Pass();
        EXPECT_EQ(TakeCalls(), c.calls) << c.pPicture;
    }
}

// The pool, the dice, the clock, the slogan and the sort picture; the skill panel carries its
// buttons (the hide and show buttons keep their own visibility), the volume panel its toggles
// and sliders.
TEST_F(MahjongViewControlsTest, TheTablesPartsAndPanelsAreBuilt)
{
    StartView();
    CMahjongView& view = View();
    // Pool tiles exist from the start but carry no tile id and stay hidden until they are given a
    // place.
    for (CMahjongTile* pTile : view.GetTilePool())
    {
        ASSERT_NE(pTile, nullptr);
        EXPECT_EQ(pTile->m_nState, CMahjongTile::STATE_POOL);
        EXPECT_EQ(pTile->m_nTileId, CMahjongTile::NO_TILE);
        EXPECT_FALSE(pTile->IsShown());
    }
    for (i32 i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(Shows(view.GetDie(i), "dice1_00")) << i;
        EXPECT_DOUBLE_EQ(view.GetDie(i)->GetZ(), 5000.0);
    }
    ASSERT_NE(view.GetClockText(), nullptr);
    EXPECT_EQ(view.GetClockText()->GetZeroPad(), 1);
    EXPECT_DOUBLE_EQ(view.GetClockText()->GetState().z, 10500.0);
    EXPECT_TRUE(Shows(View().GetClockHand(), "clock_hand_big"));
    EXPECT_TRUE(Shows(View().GetSortPicture(), "bit_SortHand"));
    EXPECT_DOUBLE_EQ(View().GetSortPicture()->GetZ(), 3000.0);
    ASSERT_NE(view.GetSlogan(), nullptr);
    // Sizes are compared with the skin's own record rather than fixed numbers, so a skin with
    // other measures still passes.
    EXPECT_EQ(view.GetSlogan()->GetCanvasWidth(), GetRoot().FindResource("bit_slogan", 0).width);
    EXPECT_DOUBLE_EQ(view.GetSlogan()->GetZ(), 10000.0);

    engine::TextPrimitive* pSkill = view.GetSkillPanel();
    ASSERT_NE(pSkill, nullptr);
    EXPECT_EQ(pSkill->GetCanvasWidth(), GetRoot().FindResource("bit_skillbk", 0).width);
    EXPECT_DOUBLE_EQ(pSkill->GetZ(), 9999.0);
    for (CMahjongView::ViewButton b :
         {CMahjongView::BTN_AUTOPLAY, CMahjongView::BTN_VOLUME, CMahjongView::BTN_SORT})
        EXPECT_EQ(pSkill->GetLinkFlags(view.GetButton(b)->GetId()), 0x1BC0EBu) << b;
    // This mask lacks the 0x180000 that the links above have; the rest of the bits are the same.
    for (CMahjongView::ViewButton b : {CMahjongView::BTN_HIDE_SKILL, CMahjongView::BTN_SHOW_SKILL})
        EXPECT_EQ(pSkill->GetLinkFlags(view.GetButton(b)->GetId()), 0x3C0EBu) << b;

    engine::TextPrimitive* pVolume = view.GetVolumePanel();
    ASSERT_NE(pVolume, nullptr);
    EXPECT_EQ(pVolume->GetCanvasWidth(), GetRoot().FindResource("bit_volumebk", 0).width);
    EXPECT_DOUBLE_EQ(pVolume->GetZ(), 9998.0);
    EXPECT_TRUE(pVolume->IsFocusable());
    for (CMahjongView::ViewButton b : {CMahjongView::BTN_MUSIC, CMahjongView::BTN_EFFECT})
        EXPECT_EQ(pVolume->GetLinkFlags(view.GetButton(b)->GetId()), 0x1BC0EBu) << b;
    // Both sliders sit on one line, 151 below the panel's top. Their offsets are taken from the
    // panel's corner, so the check holds wherever the panel stands.
    const std::pair<CMahjongVolumeSlider*, double> sliders[] = {{View().GetMusicSlider(), 56.0},
                                                                {View().GetEffectSlider(), 160.0}};
    for (const auto& [pSlider, fX] : sliders)
    {
        ASSERT_NE(pSlider, nullptr);
        EXPECT_EQ(pVolume->GetLinkFlags(pSlider->GetId()), 0x1BC0EBu);
        EXPECT_DOUBLE_EQ(pSlider->GetX() - pVolume->GetLeft(), fX);
        EXPECT_DOUBLE_EQ(pSlider->GetY() - pVolume->GetTop(), 151.0);
        EXPECT_DOUBLE_EQ(pSlider->GetPosition(), 0.5);
    }
}

// The sliders' values become the volumes; a slider moved while its sound is off switches it on.
TEST_F(MahjongViewControlsTest, TheSlidersSetTheVolumesAndSwitchTheirSoundOn)
{
    StartView();
    View().GetMusicSlider()->SetValue(80);
    View().GetEffectSlider()->SetValue(20);
    // Clears the log, so that the check below sees just what the two slider commands cause.
    TakeCalls();
    Send(CMahjongView::CMD_MJ_VOLUME_SLIDER_1);
    Send(CMahjongView::CMD_MJ_VOLUME_SLIDER_2);
    // A slider value is a percentage: 80 becomes 0.8 and 20 becomes 0.2.
    EXPECT_FLOAT_EQ(View().GetMusicVolume(), 0.8F);
    EXPECT_FLOAT_EQ(View().GetEffectVolume(), 0.2F);
    EXPECT_EQ(TakeCalls(), (Calls{"music volume", "effect volume"})) << "both were on";
    // Both sounds are on at this point, so these toggles switch them off. Their log entries are
    // dropped, leaving the next two commands to show the switching on.
    Send(CMahjongView::CMD_MJ_VOLUME_ON);
    Send(CMahjongView::CMD_MJ_VOLUME_ON_2);
    TakeCalls();
    Send(CMahjongView::CMD_MJ_VOLUME_SLIDER_1);
    Send(CMahjongView::CMD_MJ_VOLUME_SLIDER_2);
    // The volume is set first and the toggle follows, for the music and then for the effects.
    EXPECT_EQ(TakeCalls(), (Calls{"music volume", "music", "effect volume", "effects"}));
}

// At an idle table the view is made with empty seats and wall; in a running game the snapshot
// rebuilds them instead. The music starts last either way.
TEST_F(MahjongViewControlsTest, AnIdleTableIsResetAsTheViewIsMade)
{
    StartView();
    EXPECT_EQ(TakeCalls(), (Calls{"reset seats", "reset wall", "music start"}));
    EXPECT_EQ(View().GetChairCount(), 4);
}

TEST_F(MahjongViewControlsTest, ARunningGameKeepsItsTable)
{
    // A nonzero word 14 marks a running game. It must be set before StartView, because the choice
    // between resetting the table and keeping it is made while the view is built.
    app.gameData.GetGameState()[14] = 1;
    app.nSeats = 3;
    StartView();
    EXPECT_EQ(TakeCalls(), Calls{"music start"});
    EXPECT_EQ(View().GetChairCount(), 3) << "the application's seat count";
}

// While auto-play is on, a press on the bare table inside the play area releases it; a press on
// an object, outside the play area, or with auto-play off does not.
TEST_F(MahjongViewControlsTest, APressOnTheBareTableReleasesAutoPlay)
{
    StartView();
    const engine::Rect area = GetMainGameRect();
    ASSERT_FALSE(area.IsEmpty());
    engine::Button* pStart = View().GetButton(CMahjongView::BTN_START);
    // Puts the button near the top left corner, well away from the bare point used below, which is
    // in the middle and 20 above the bottom edge.
    pStart->MoveTo(area.left + 100, area.top + 100);
    pStart->Show();
    pStart->Invalidate();
    Pass();
    TakeCalls();
    const i32 nBareX = (area.left + area.right) / 2;
    const i32 nBareY = area.bottom - 20;
    struct Case
    {
        const char* pWhere;
        i32 bAutoPlay;
        i32 x;
        i32 y;
        Calls calls;
    };
    const Case cases[] = {
        {"bare table", 1, nBareX, nBareY, {"autoplay"}},
        {"bare table, auto-play off", 0, nBareX, nBareY, {}},
        {"start button", 1, area.left + 100, area.top + 100, {}},
        {"side panel", 1, area.right + 40, (area.top + area.bottom) / 2, {}},
    };
    for (const Case& c : cases)
    {
        // Set afresh for each case, so that what an earlier press did to auto-play cannot carry
        // over.
        View().SetAutoPlayFlag(c.bAutoPlay);
        MouseTo(c.x, c.y);
        Press(c.x, c.y);
        Pass();
        // Lets the button go again, so that the next case starts with a new press.
        Release(c.x, c.y);
        Pass();
        Calls calls = TakeCalls();
        // The press on the start button may log its own "start". It is removed because the cases
        // compare only what happens to auto-play.
        std::erase(calls, "start");
        EXPECT_EQ(calls, c.calls) << c.pWhere;
    }
    View().SetAutoPlayFlag(1);
    MouseTo(nBareX, nBareY);
    PressRight(nBareX, nBareY);
    Pass();
    ReleaseRight(nBareX, nBareY);
    EXPECT_EQ(TakeCalls(), Calls{"autoplay"}) << "the right button as the left";
}

// The panel's size follows the screen: small up to 600 pixels high, big above; the joker's
// label and tile show only with a joker in play.
TEST_F(MahjongViewControlsTest, TheGameInfoPanelIsSmallUpTo600PixelsHigh)
{
    StartView();
    app.gameData.GetGameState()[9] = 250;
    struct Case
    {
        i32 nHeight;
        i32 nJokerIndicator;
        const char* pBackground;
        bool bJokerShown;
    };
    // 600 and 601 are the two sides of the size limit. An indicator of -1 means that no joker is
    // in play.
    const Case cases[] = {{600, -1, "gameinfo_bk_small", false},
                          {601, -1, "gameinfo_bk_big", false},
                          {600, 7, "gameinfo_bk_small", true},
                          {768, 7, "gameinfo_bk_big", true}};
    for (const Case& c : cases)
    {
        ResizeTo(800, c.nHeight);
        ASSERT_EQ(GetRoot().GetScreenHeight(), c.nHeight);
        // The words of the state are unsigned, so -1 is stored as 0xFFFFFFFF. Word 34 is the same
        // in every case, which leaves word 36 to decide whether the joker shows.
        app.gameData.GetGameState()[36] = static_cast<u32>(c.nJokerIndicator);
        app.gameData.GetGameState()[34] = 3;
        View().ShowGameInfoPanel(1);
        engine::TextPrimitive* pPanel = View().GetInfoPanel();
        ASSERT_NE(pPanel, nullptr);
        const engine::ResourceRecord background = GetRoot().FindResource(c.pBackground, 0);
        EXPECT_EQ(pPanel->GetCanvasWidth(), background.width) << c.nHeight;
        EXPECT_EQ(pPanel->GetCanvasHeight(), background.height) << c.nHeight;
        EXPECT_TRUE(pPanel->IsShown());
        EXPECT_DOUBLE_EQ(pPanel->GetZ(), 10500.0);
        const engine::Rect area = GetMainGameRect();
        // The x position lies half a panel width to the right of the area's middle: a background
        // 300 wide in an area from 0 to 800 gives 400 + 150 = 550. The y position is 35 above the
        // middle.
        EXPECT_DOUBLE_EQ(pPanel->GetX(), area.left + (area.right - area.left) / 2 + background.width / 2);
        EXPECT_DOUBLE_EQ(pPanel->GetY(), area.top + (area.bottom - area.top) / 2 - 35);
        // The joker's tile exists in every case; without a joker it is merely hidden.
        ASSERT_NE(View().GetInfoJokerTile(), nullptr);
        EXPECT_EQ(View().GetInfoJokerTile()->IsShown(), c.bJokerShown)
            << c.nHeight << " " << c.nJokerIndicator;
        const u32 nStart = Now();
        // The limit of 2000 ends the wait if the fade never completes, so the test fails at the
        // next check instead of hanging.
        while (pPanel->GetAlpha() < 1.0 && Now() - nStart < 2000)
            Pass();
        EXPECT_DOUBLE_EQ(pPanel->GetAlpha(), 1.0) << "faded in";
    }
    View().ShowGameInfoPanel(0);
    // Hiding takes effect at once; no pass is run in between.
    EXPECT_FALSE(View().GetInfoPanel()->IsShown());
}

TEST_F(MahjongViewControlsTest, EachSeatHasItsAnchor)
{
    StartView();
    // The 1024 class: own tile 78 high; the left, top and right metrics 18, 36 and 18.
    CMahjongView::TileMetrics metrics{};
    metrics[1] = 78;
    metrics[21] = 18;
    metrics[23] = 36;
    metrics[27] = 18;
    // Setting the words by hand makes the anchors independent of the tile sizes that the screen
    // would give.
    View().SetTileMetricWords(metrics);
    const engine::Rect area = GetMainGameRect();
    const i32 w = area.right - area.left;
    const i32 h = area.bottom - area.top;
    // The left anchor is 35 + 78 + 18 + 26 = 157 in from the left edge, and the right one mirrors
    // it. The top one is 35 + 36 + 39 = 110 down, the own one 35 + 78 = 113 up from the bottom.
    const engine::Point expected[] = {{area.left + 35 + 78 + 18 + 26, area.top + h / 2},
                                      {area.left + w / 2, area.top + 35 + 36 + 39},
                                      {area.left + w - 35 - 78 - 18 - 26, area.top + h / 2},
                                      {area.left + w / 2, area.top + h - 35 - 78},
                                      {0, 0},
                                      {0, 0}};
    const i32 seats[] = {0, 1, 2, 3, 4, -1};
    for (std::size_t i = 0; i < std::size(seats); ++i)
    {
        // Starts at -1, -1, so that 0, 0 for the seats 4 and -1 proves the point was written and
        // not left as it was.
        engine::Point point{-1, -1};
        View().GetSeatAnchor(point, seats[i]);
        EXPECT_EQ(point.x, expected[i].x) << seats[i];
        EXPECT_EQ(point.y, expected[i].y) << seats[i];
    }
}

// Seated, the skill panel opens with the show button in place of the hide button; an onlooker
// gets the ask-to-see button instead, unless the room forbids it.
TEST_F(MahjongViewControlsTest, TheSkillPanelOpensForAPlayerAndTheAskButtonForAnOnlooker)
{
    StartView();
    TakeCalls();
    View().ShowSkillPanel();
    EXPECT_TRUE(View().GetSkillPanel()->IsShown());
    EXPECT_FALSE(View().GetButton(CMahjongView::BTN_HIDE_SKILL)->IsShown());
    EXPECT_TRUE(View().GetButton(CMahjongView::BTN_SHOW_SKILL)->IsShown());
    // Opening the panel starts the slide itself; nobody has clicked the show button.
    EXPECT_EQ(TakeCalls(), Calls{"slide 1"});
    View().ShowSkillPanel();
    EXPECT_TRUE(TakeCalls().empty()) << "open already";

    // From here on the player is an onlooker. Bit 0x8 of the room's configuration is the one that
    // forbids asking to see the cards.
    app.SitAt(ME, 0, engine::Toggle::On);
    app.SetRoomConfig(0x8);
    View().ShowSkillPanel();
    EXPECT_FALSE(View().GetButton(CMahjongView::BTN_ASK_CARD_VIEW)->IsShown());
    app.SetRoomConfig(0);
    // The room's configuration is read again on every call, so lifting the ban shows the button
    // without a new view.
    View().ShowSkillPanel();
    EXPECT_TRUE(View().GetButton(CMahjongView::BTN_ASK_CARD_VIEW)->IsShown());
    // For an onlooker neither call starts a slide.
    EXPECT_TRUE(TakeCalls().empty());
}

} // namespace

namespace
{

// The banker's board shows the first pair of the game's dice; a banker chair of no seat marks
// nobody.
TEST_F(MahjongViewControlsTest, TheBankersBoardShowsTheDice)
{
    StartView(0);
    std::array<CMahjongPlayerBoard*, 4> boards{};
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
    {
        // AddScreen takes over the board and hands back a plain pointer. The array and the view
        // work with that pointer and do not free the board.
        boards[static_cast<std::size_t>(nSeat)] = AddScreen(std::make_unique<CMahjongPlayerBoard>());
        ASSERT_NE(boards[static_cast<std::size_t>(nSeat)], nullptr);
        boards[static_cast<std::size_t>(nSeat)]->Create(nSeat);
        View().SetBoard(nSeat, boards[static_cast<std::size_t>(nSeat)]);
    }
    std::span<u32> state = State();
    state[23] = 3;
    state[24] = 5;
    // The table has four chairs, so 9 matches none. This is tried first, while no dice canvas has
    // been shown yet.
    state[11] = 9;
    View().ShowBankerDice();
    for (CMahjongPlayerBoard* pBoard : boards)
        EXPECT_FALSE(pBoard->GetDiceCanvas()->IsShown()) << "no such chair";
    // The dice stay as they were; a valid banker chair alone makes the canvas appear, and on one
    // board only.
    state[11] = 2;
    View().ShowBankerDice();
    // Chair 2 is opposite mine, the top seat.
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        EXPECT_EQ(boards[static_cast<std::size_t>(nSeat)]->GetDiceCanvas()->IsShown(), nSeat == 1) << nSeat;
}

} // namespace
