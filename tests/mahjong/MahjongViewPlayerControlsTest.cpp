#include "engine/core/MidiStreamPlayer.h"
#include "engine/core/MusicModule.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/NodeFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongVolumeSlider.h"
#include "platform/frame/ResultCodes.h"
#include "platform/frame/SidePanelCommands.h"
#include "tests/mahjong/MahjongRowsFixture.h"
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/peers/mahjong/SentNotifications.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/stage/ChatLineRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr u32 PLAYER = 501;
constexpr u32 ACTION_STEP_MS = 30;
constexpr i32 PLAYER_CHAIR = 2;

// The rows view with the real controls, its game messages and hand-view answers kept, and the
// fields the switches read open to the test.
class PlayerControlsView : public RowsView
{
public:
    struct Message
    {
        u32 nId = 0;
        std::vector<u8> bytes;
        bool operator==(const Message&) const = default;
    };

    u32 SendGameMessage(u32 nMessageId, std::span<const u8> data, i32 bWait) override
    {
        messages.push_back({nMessageId, {data.begin(), data.end()}});
        return bSendMessages ? CMahjongView::SendGameMessage(nMessageId, data, bWait) : ERR_OK;
    }
    void OnHandViewAsk(u32 nOnlookerUserId) override { asks.push_back(nOnlookerUserId); }
    void OnHandViewAnswer(const ViewHandAnswerNotice& notice) override { answers.push_back(notice); }

    void SetAutoPlayFlag(i32 bOn) { m_autoPlay = bOn; }
    void SetReleasedAt(u32 nTime) { m_autoPlayReleasedAt = nTime; }
    [[nodiscard]] i32 IsSortRunning() const { return m_sortRunning; }
    [[nodiscard]] u32 GetMusicChannel() const { return m_musicChannel; }
    [[nodiscard]] float GetMusicVolume() const { return m_musicVolume; }
    [[nodiscard]] float GetEffectVolume() const { return m_effectVolume; }
    [[nodiscard]] CMahjongVolumeSlider* GetMusicSlider() const { return m_pMusicSlider; }
    [[nodiscard]] CMahjongVolumeSlider* GetEffectSlider() const { return m_pEffectSlider; }

    // Kept only, or sent on as well.
    bool bSendMessages = false;
    std::vector<Message> messages;
    std::vector<u32> asks;
    std::vector<ViewHandAnswerNotice> answers;
};

// The controls view on four chairs, me at chair 2 of a running game, its controls, claim buttons
// and sort picture made as the view makes them, the chat kept, the generator at a fixed start.
class MahjongViewPlayerControlsTest : public StageFixtureOf<StandInMahjongApp>
{
protected:
    void SetUp() override
    {
        StageFixtureOf::SetUp();
        m_pView = MakeStandInMainGame(StartScreen(), app, std::make_unique<PlayerControlsView>());
        ASSERT_NE(m_pView, nullptr);
        app.SitAt(PLAYER, PLAYER_CHAIR);
        m_pChat = AddScreen(std::make_unique<ChatLineRecorder>());
        app.pSidePanel = m_pChat;
        PlayerControlsView& view = View();
        view.SetTable(4, 4);
        view.MakeTiles(CMahjongView::POOL_SIZE);
        view.CreateClaimButtons();
        view.CreateControls();
        view.CreateSloganAndSortHand();
        view.SeedRandom(46);
        ResizeTo(1366, 768);
        view.SetRect({0, 0, 1100, 728});
        SetRunning(true);
        UpdateAt(m_nNow);
    }

    void SetRunning(bool bRunning) { app.gameData.GetGameState()[14] = bRunning ? 1 : 0; }
    // One engine frame a step of the actions later.
    void Step()
    {
        m_nNow += ACTION_STEP_MS;
        UpdateAt(m_nNow);
    }
    void StepUntil(const std::function<bool()>& condition, int nMaxSteps = 400)
    {
        for (int i = 0; i < nMaxSteps && !condition(); ++i)
            Step();
        ASSERT_TRUE(condition());
    }

    // Standing tiles of these ids from that place on, laid out in the own row.
    void PutOwnRow(i32 nFirst, std::initializer_list<i32> ids)
    {
        i32 nPlace = nFirst;
        for (const i32 nId : ids)
        {
            CMahjongTile* pTile = View().GetFreeTile();
            ASSERT_NE(pTile, nullptr);
            pTile->m_nState = CMahjongTile::STATE_HAND;
            pTile->m_nTileId = nId;
            pTile->m_bShown = 1;
            pTile->m_bFaceUp = 1;
            pTile->m_bOccupied = 1;
            pTile->m_nSide = CMahjongView::OWN_SEAT;
            pTile->m_nIndex = nPlace;
            pTile->m_nRowCount = CMahjongView::MAX_HAND_TILES;
            View().PutInRow(CMahjongView::OWN_SEAT, nPlace++, pTile);
        }
        View().RedrawSeatTiles(CMahjongView::OWN_SEAT);
    }
    [[nodiscard]] std::vector<i32> OwnIds(i32 nFrom, i32 nTo) const
    {
        std::vector<i32> ids;
        for (i32 i = nFrom; i < nTo; ++i)
            ids.push_back(m_pView->GetHandTile(CMahjongView::OWN_SEAT, i)->m_nTileId);
        return ids;
    }
    // The sort's sparkles on the table now: their depth of 1000000 is above the engine's highest,
    // which they get.
    [[nodiscard]] std::vector<engine::ImagePrimitive*> Sparkles()
    {
        std::vector<engine::ImagePrimitive*> sparkles;
        for (u32 nId = 1; nId <= m_nLastId; ++nId)
            if (auto* pImage = GetObjects().FindChild<engine::ImagePrimitive>(nId);
                pImage != nullptr && pImage->GetZ() == engine::NODE_Z_MAX)
                sparkles.push_back(pImage);
        return sparkles;
    }
    // The highest id given so far, for the searches above.
    void NoteLastId()
    {
        engine::EngineNode* pProbe = GetRoot().CreateNode();
        ASSERT_NE(pProbe, nullptr);
        m_nLastId = pProbe->GetId();
        GetRoot().RemoveObject(pProbe, engine::EngineObject::Removal::Now);
    }
    [[nodiscard]] static std::vector<u8> ChairBytes(u32 nChair) { return {static_cast<u8>(nChair), 0, 0, 0}; }

    [[nodiscard]] PlayerControlsView& View() { return *m_pView; }
    [[nodiscard]] std::vector<std::string>& Chat() { return m_pChat->lines; }

    u32 m_nNow = 10000;

private:
    PlayerControlsView* m_pView = nullptr; // owned by the object module
    ChatLineRecorder* m_pChat = nullptr;   // owned by the object module
    u32 m_nLastId = 0;
};

using Message = PlayerControlsView::Message;

// On: refused with the seconds still to wait for 5 s after a release, then asked for; off asked
// for at once. The flag waits for the server's relay. Nothing without a game.
TEST_F(MahjongViewPlayerControlsTest, AutoPlaySwitchesWithItsCoolDown)
{
    PlayerControlsView& view = View();
    const u32 nReleased = m_nNow;
    view.SetReleasedAt(nReleased);
    struct Case
    {
        u32 nAfter;
        const char* pLine;
    };
    for (const Case& c : {Case{200, " <z=kv系统通知> #b您还需要5秒才能再次开启托管功能!\r\n"},
                          Case{4200, " <z=kv系统通知> #b您还需要1秒才能再次开启托管功能!\r\n"},
                          Case{4999, " <z=kv系统通知> #b您还需要1秒才能再次开启托管功能!\r\n"}})
    {
        SetTime(nReleased + c.nAfter);
        Chat().clear();
        view.ToggleAutoPlay();
        EXPECT_EQ(Chat(), std::vector<std::string>{c.pLine}) << c.nAfter;
        EXPECT_TRUE(view.messages.empty()) << c.nAfter;
    }
    SetTime(nReleased + 5000);
    Chat().clear();
    view.ToggleAutoPlay();
    EXPECT_TRUE(Chat().empty());
    EXPECT_EQ(view.messages, (std::vector<Message>{{GAME_MESSAGE_AUTO_PLAY_ON, ChairBytes(PLAYER_CHAIR)}}));
    EXPECT_EQ(view.IsAutoPlay(), 0) << "the relay sets it";

    view.messages.clear();
    view.SetAutoPlayFlag(1);
    view.ToggleAutoPlay();
    EXPECT_EQ(view.messages, (std::vector<Message>{{GAME_MESSAGE_AUTO_PLAY_OFF, ChairBytes(PLAYER_CHAIR)}}));

    view.messages.clear();
    SetRunning(false);
    view.ToggleAutoPlay();
    view.SetAutoPlayFlag(0);
    view.ToggleAutoPlay();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(Chat().empty());
}

// The sort, volume and skill buttons and every claim button release auto-play before their work.
TEST_F(MahjongViewPlayerControlsTest, TheOtherControlsReleaseAutoPlayFirst)
{
    PlayerControlsView& view = View();
    for (const u32 nCode :
         {CMahjongView::CMD_MJ_SORT, CMahjongView::CMD_MJ_VOLUME, CMahjongView::CMD_MJ_HIDE_SKILL,
          CMahjongView::CMD_MJ_SHOW_SKILL, CMahjongView::CMD_MJ_CHI, CMahjongView::CMD_MJ_PENG,
          CMahjongView::CMD_MJ_GANG, CMahjongView::CMD_MJ_HU, CMahjongView::CMD_MJ_GUO})
    {
        view.messages.clear();
        view.SetAutoPlayFlag(1);
        view.OnEvent(engine::MakeEngineEvent(view.GetId(), nCode));
        ASSERT_FALSE(view.messages.empty()) << nCode;
        EXPECT_EQ(view.messages.front(), (Message{GAME_MESSAGE_AUTO_PLAY_OFF, ChairBytes(PLAYER_CHAIR)}))
            << nCode;
    }
}

// The picture covers the row's end, then travels 8, 11, 14, ... pixels a step to the first
// sortable place: 1 without a drawn tile, 0 with one. Its arrival sorts the row by falling face.
TEST_F(MahjongViewPlayerControlsTest, TheSortPictureTravelsToTheFirstSortablePlace)
{
    for (const bool bDrawn : {false, true})
    {
        SCOPED_TRACE(bDrawn ? "drawn tile" : "no drawn tile");
        PlayerControlsView& view = View();
        view.ClearTable();
        view.ResetSeatTiles();
        for (CMahjongTile* pTile : view.GetTilePool())
            pTile->Reset();
        PutOwnRow(bDrawn ? 0 : 1, {3, 40, 0, 80, 21, 7, 100, 60, 2, 45, 11, 90, 30});
        const i32 nFirst = bDrawn ? 0 : 1;
        const i32 nLast = view.GetLastRowIndex(CMahjongView::OWN_SEAT);
        const CMahjongTile* pLast = view.GetHandTile(CMahjongView::OWN_SEAT, nLast);
        const CMahjongTile* pTarget = view.GetHandTile(CMahjongView::OWN_SEAT, nFirst);
        const auto& metrics = view.GetTileMetrics();
        engine::ImagePrimitive* pPicture = view.GetSortHandPicture();
        ASSERT_NE(pPicture, nullptr);
        const double fDepth = pPicture->GetZ();
        pPicture->SetAlpha(0.3);

        view.SortHand();
        EXPECT_EQ(view.IsSortRunning(), 1);
        EXPECT_DOUBLE_EQ(pPicture->GetAlpha(), 1.0);
        EXPECT_DOUBLE_EQ(pPicture->GetZ(), fDepth + 10000.0);
        EXPECT_DOUBLE_EQ(pPicture->GetWidth(), 3.0 * metrics[0]);
        EXPECT_DOUBLE_EQ(pPicture->GetHeight(), metrics[1]);
        EXPECT_DOUBLE_EQ(pPicture->GetX(), pLast->GetLeft() + metrics[0]);
        EXPECT_DOUBLE_EQ(pPicture->GetY(), pLast->GetTop() + metrics[1] / 4);
        EXPECT_TRUE(pPicture->IsShown());
        // A second press while it runs changes nothing.
        view.SortHand();
        EXPECT_DOUBLE_EQ(pPicture->GetZ(), fDepth + 10000.0);

        const double fTargetX = static_cast<i32>(pTarget->GetLeft());
        std::vector<double> steps;
        double fLastX = pPicture->GetX();
        for (int i = 0; i < 40 && pPicture->GetX() != fTargetX; ++i)
        {
            Step();
            if (pPicture->GetX() != fLastX)
                steps.push_back(std::abs(fLastX - pPicture->GetX()));
            fLastX = pPicture->GetX();
        }
        ASSERT_GE(steps.size(), 4u);
        EXPECT_EQ(std::vector<double>(steps.begin(), steps.begin() + 3), (std::vector<double>{8, 11, 14}));
        EXPECT_DOUBLE_EQ(pPicture->GetX(), fTargetX);
        EXPECT_DOUBLE_EQ(pPicture->GetY(), static_cast<i32>(pTarget->GetTop() + metrics[1] / 4));
        Step();
        std::vector<i32> faces;
        for (const i32 nId : OwnIds(nFirst, nLast + 1))
            faces.push_back(view.GetTileVoiceNumber(nId));
        EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end(), std::greater<>()))
            << ::testing::PrintToString(faces);
        StepUntil([&] { return view.IsSortRunning() == 0; });
    }
}

// Nothing sorts without a game, with a claim pending or a hand tile marked, or without a shown
// tile in the row.
TEST_F(MahjongViewPlayerControlsTest, TheSortIsRefusedWhereTheHandIsBusy)
{
    PlayerControlsView& view = View();
    engine::ImagePrimitive* pPicture = view.GetSortHandPicture();
    const double fDepth = pPicture->GetZ();
    view.SortHand();
    EXPECT_EQ(view.IsSortRunning(), 0) << "empty row";
    PutOwnRow(1, {3, 40, 0});
    SetRunning(false);
    view.SortHand();
    EXPECT_EQ(view.IsSortRunning(), 0) << "no game";
    SetRunning(true);
    view.SetPendingClaim(1);
    view.SortHand();
    EXPECT_EQ(view.IsSortRunning(), 0) << "a claim pending";
    view.SetPendingClaim(0);
    view.GetHandTile(CMahjongView::OWN_SEAT, 2)->m_bDimmed = 1;
    view.SortHand();
    EXPECT_EQ(view.IsSortRunning(), 0) << "a tile marked";
    view.GetHandTile(CMahjongView::OWN_SEAT, 2)->m_bDimmed = 0;
    view.GetHandTile(CMahjongView::OWN_SEAT, 3)->Hide();
    view.SortHand();
    EXPECT_EQ(view.IsSortRunning(), 0) << "the last tile hidden";
    EXPECT_DOUBLE_EQ(pPicture->GetZ(), fDepth);
}

// With a fixed start: sparkles for every 5 ms elapsed, never brighter than the picture, all gone
// once it has faded below 0.9; the effect's end clears the running flag, and the table has as
// many objects as before.
TEST_F(MahjongViewPlayerControlsTest, SparklesFollowThePictureAndLeaveNothingBehind)
{
    PlayerControlsView& view = View();
    PutOwnRow(1, {3, 40, 0, 80, 21, 7, 100, 60, 2, 45, 11, 90, 30});
    Step();
    const u32 nObjects = GetObjects().GetObjectCount();
    const std::size_t nBlocks = GetObjects().GetEventBlockCount();
    engine::ImagePrimitive* pPicture = view.GetSortHandPicture();
    view.SortHand();
    ASSERT_NE(view.GetSortSparkleCarrier(), 0u);
    Step();
    NoteLastId();
    EXPECT_TRUE(Sparkles().empty()) << "the first step comes at 0 ms";
    Step();
    NoteLastId();
    EXPECT_EQ(Sparkles().size(), ACTION_STEP_MS / 5);
    // The sparkles' step comes before the picture's fade in a frame: it sees the alpha the
    // frame began with. A sparkle being removed is hidden at once and goes two frames later.
    bool bFading = false;
    for (int i = 0; i < 200 && !Sparkles().empty(); ++i)
    {
        const double fBefore = pPicture->GetAlpha();
        Step();
        NoteLastId();
        for (const engine::ImagePrimitive* pSparkle : Sparkles())
        {
            if (!pSparkle->IsShown())
                continue;
            ASSERT_LE(pSparkle->GetAlpha(), fBefore + 1e-9);
            ASSERT_GE(fBefore, 0.9) << "shown once the picture is below 0.9";
        }
        bFading = bFading || fBefore < 1.0;
    }
    EXPECT_TRUE(bFading);
    EXPECT_TRUE(Sparkles().empty());
    StepUntil([&] { return view.IsSortRunning() == 0; });
    EXPECT_EQ(view.GetSortSparkleCarrier(), 0u);
    StepUntil([&] { return GetObjects().GetObjectCount() == nObjects; });
    EXPECT_EQ(GetObjects().GetEventBlockCount(), nBlocks) << "the state block was freed";
}

// The table's clearing takes the sparkles with it; the effect then ends, and a new sort can run.
TEST_F(MahjongViewPlayerControlsTest, ClearedSparklesEndTheirEffect)
{
    PlayerControlsView& view = View();
    PutOwnRow(1, {3, 40, 0, 80, 21});
    Step();
    const u32 nObjects = GetObjects().GetObjectCount();
    view.SortHand();
    Step();
    Step();
    Step();
    NoteLastId();
    ASSERT_FALSE(Sparkles().empty());
    view.ClearTable();
    EXPECT_TRUE(Sparkles().empty());
    StepUntil([&] { return view.IsSortRunning() == 0; });
    StepUntil([&] { return GetObjects().GetObjectCount() == nObjects; });
}

// Showing slides the panel in by 11, 12, 13, ... pixels a step and swaps the show and hide
// buttons on arrival; hiding slides it back and swaps them again.
TEST_F(MahjongViewPlayerControlsTest, TheSkillPanelSlidesAndSwapsItsButtons)
{
    PlayerControlsView& view = View();
    engine::TextPrimitive* pPanel = view.GetSkillPanel();
    ASSERT_NE(pPanel, nullptr);
    engine::Button* pShow = view.GetButton(CMahjongView::BTN_SHOW_SKILL);
    engine::Button* pHide = view.GetButton(CMahjongView::BTN_HIDE_SKILL);
    const double fHalf = pPanel->GetWidth() * 0.5;
    const double fY = 728 - pPanel->GetHeight() * 0.5 + 2.0;
    const double fHiddenX = static_cast<i32>(-fHalf + 40.0);
    const double fShownX = static_cast<i32>(fHalf);
    pPanel->MoveTo(fHiddenX, static_cast<i32>(fY));
    pPanel->Show();
    pShow->Show();
    pHide->Hide();
    struct Case
    {
        i32 bShow;
        double fTarget;
        bool bShowButton;
    };
    for (const Case& c : {Case{1, fShownX, false}, Case{0, fHiddenX, true}})
    {
        view.OnEvent(engine::MakeEngineEvent(view.GetId(), c.bShow != 0 ? CMahjongView::CMD_MJ_SHOW_SKILL
                                                                        : CMahjongView::CMD_MJ_HIDE_SKILL));
        std::vector<double> steps;
        double fLast = pPanel->GetX();
        for (int i = 0; i < 60 && pPanel->GetX() != c.fTarget; ++i)
        {
            Step();
            steps.push_back(std::abs(pPanel->GetX() - fLast));
            fLast = pPanel->GetX();
        }
        ASSERT_GE(steps.size(), 3u) << c.bShow;
        EXPECT_EQ(std::vector<double>(steps.begin(), steps.begin() + 3), (std::vector<double>{11, 12, 13}));
        EXPECT_DOUBLE_EQ(pPanel->GetY(), static_cast<i32>(fY));
        Step();
        EXPECT_EQ(pShow->IsShown(), c.bShowButton) << c.bShow;
        EXPECT_EQ(pHide->IsShown(), !c.bShowButton) << c.bShow;
    }
}

// The panel follows the volume button's check and holds the focus while open; a click elsewhere
// closes it, a click on the button is the button's.
TEST_F(MahjongViewPlayerControlsTest, TheVolumePanelFollowsItsButton)
{
    PlayerControlsView& view = View();
    engine::Button* pButton = view.GetButton(CMahjongView::BTN_VOLUME);
    engine::TextPrimitive* pPanel = view.GetVolumePanel();
    ASSERT_NE(pButton, nullptr);
    ASSERT_NE(pPanel, nullptr);
    pButton->MoveTo(100, 600);
    pButton->Show();
    const auto Focus = [&]
    {
        engine::InputState state;
        GetRoot().GetInputState(state);
        return state.focusId;
    };
    view.ToggleVolumePanel();
    EXPECT_TRUE(pButton->IsChecked());
    EXPECT_TRUE(pPanel->IsShown());
    EXPECT_EQ(Focus(), pPanel->GetId());
    view.ToggleVolumePanel();
    EXPECT_FALSE(pButton->IsChecked());
    EXPECT_FALSE(pPanel->IsShown());
    EXPECT_EQ(Focus(), 0u);

    view.ToggleVolumePanel();
    view.HideVolumePanelOnClick(100, 600);
    EXPECT_TRUE(pPanel->IsShown()) << "a click on the button";
    view.HideVolumePanelOnClick(600, 200);
    EXPECT_FALSE(pPanel->IsShown());
    EXPECT_FALSE(pButton->IsChecked());
}

// The skins' song plays on the MIDI player: music off plays on at volume 0, on restores the
// volume last set, not the slider's place; the slider sets it. Effects on take the slider's place.
TEST_F(MahjongViewPlayerControlsTest, MusicAndEffectsSwitchTheirVolumes)
{
    PlayerControlsView& view = View();
    view.PlayBackgroundMusic();
    EXPECT_EQ(view.GetMusicChannel(), engine::MusicModule::CHANNEL_MIDI);
    engine::MidiStreamPlayer* pPlayer = GetMusic().GetMidiPlayer();
    ASSERT_NE(pPlayer, nullptr);
    const auto Shows = [&](CMahjongView::ViewButton button, const char* pPicture)
    {
        engine::EngineNode* pImage = view.GetButton(button)->GetImage();
        return pImage->GetPicture()->GetRecord().image == GetRoot().FindResource(pPicture, 0).image;
    };

    view.ToggleMusic();
    EXPECT_NEAR(pPlayer->GetVolume(), 0.0F, 1e-6);
    EXPECT_NE(GetMusic().GetChannelState(engine::MusicModule::CHANNEL_MIDI), 0u) << "it plays on";
    EXPECT_TRUE(Shows(CMahjongView::BTN_MUSIC, "btn_VolumeOff"));
    view.GetMusicSlider()->SetValue(80);
    view.ToggleMusic();
    EXPECT_NEAR(pPlayer->GetVolume(), view.GetMusicVolume(), 1e-6);
    EXPECT_FLOAT_EQ(view.GetMusicVolume(), 0.5F);
    EXPECT_TRUE(Shows(CMahjongView::BTN_MUSIC, "btn_VolumeOn"));
    view.OnEvent(engine::MakeEngineEvent(view.GetId(), CMahjongView::CMD_MJ_VOLUME_SLIDER_1));
    EXPECT_NEAR(pPlayer->GetVolume(), 0.8F, 1e-6);

    view.ToggleSoundEffects();
    EXPECT_FLOAT_EQ(view.GetEffectVolume(), 0.0F);
    EXPECT_TRUE(Shows(CMahjongView::BTN_EFFECT, "btn_VolumeOff"));
    view.GetEffectSlider()->SetValue(30);
    view.ToggleSoundEffects();
    EXPECT_FLOAT_EQ(view.GetEffectVolume(), 0.3F);
    EXPECT_TRUE(Shows(CMahjongView::BTN_EFFECT, "btn_VolumeOn"));
}

// The hand view over real sockets, against the test server's table.
class MahjongViewHandViewTest : public MahjongViewPlayerControlsTest
{
protected:
    static constexpr u32 ONLOOKER = 2000;

    void TearDown() override
    {
        if (m_pTable)
            m_pTable->Detach();
        MahjongViewPlayerControlsTest::TearDown();
    }

    // The client at the table: seated at chair 1, or looking on at it as the onlooker.
    void Join(bool bLookOn)
    {
        TestMahjongTable::Config config;
        config.nRoomId = StandInMahjongApp::ROOM;
        config.nTableNumber = StandInMahjongApp::TABLE;
        config.nOnlookerUserId = ONLOOKER;
        config.userIds[1] = PLAYER;
        (bLookOn ? config.nLookOnChair : config.nClientChair) = 1;
        app.SitAt(bLookOn ? ONLOOKER : PLAYER, 1, bLookOn ? engine::Toggle::On : engine::Toggle::Off);
        app.Seat(1, PLAYER, "Zhang<3#");
        m_pTable = std::make_unique<TestMahjongTable>(config);
        m_pTable->Attach(server);
        ASSERT_TRUE(ConnectToServer());
    }
    [[nodiscard]] std::size_t CountRequests(u32 nCode)
    {
        const auto requests = server.GetRequests();
        return static_cast<std::size_t>(
            std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.nCode == nCode; }));
    }

    // What the table has told the client since the last call, through the client's handlers.
    void DeliverTold()
    {
        ASSERT_TRUE(WaitUntil([&] { return m_pTable->GetSentCount() > m_nDelivered; }));
        ASSERT_TRUE(DeliverSentNotifications(*m_pTable, owner, *app.GetNotifyHandler(), m_nDelivered));
    }

    std::unique_ptr<TestMahjongTable> m_pTable;
    std::size_t m_nDelivered = 0;
};

// Over the table: the switch's message goes out with my chair, the server's relay switches the
// view, and the release's relay starts the cool-down.
TEST_F(MahjongViewHandViewTest, AutoPlaySwitchesByTheServersRelay)
{
    Join(false);
    PlayerControlsView& view = View();
    view.bSendMessages = true;
    view.ToggleAutoPlay();
    DeliverTold();
    EXPECT_EQ(view.IsAutoPlay(), 1);
    const std::vector<TestGameServer::Request> requests = server.GetRequests();
    const auto sent = std::find_if(requests.begin(), requests.end(),
                                   [](const auto& r) { return r.nCode == mahjong_wire::SEND_GAME_MESSAGE; });
    ASSERT_NE(sent, requests.end());
    ASSERT_EQ(sent->data.size(), mahjong_wire::GAME_MESSAGE_HEAD_BYTES + 4);
    u32 nMessageId = 0;
    std::memcpy(&nMessageId, sent->data.data() + 4 * mahjong_wire::W_MESSAGE_ID, sizeof(nMessageId));
    EXPECT_EQ(nMessageId, GAME_MESSAGE_AUTO_PLAY_ON);
    EXPECT_EQ(std::vector<u8>(sent->data.end() - 4, sent->data.end()), (std::vector<u8>{1, 0, 0, 0}));

    view.ToggleAutoPlay();
    DeliverTold();
    EXPECT_EQ(view.IsAutoPlay(), 0);
    Chat().clear();
    const std::size_t nMessages = view.messages.size();
    // At once: (5000 - 0) / 1000 + 1 seconds.
    view.ToggleAutoPlay();
    EXPECT_EQ(view.messages.size(), nMessages);
    EXPECT_EQ(Chat(), std::vector<std::string>{" <z=kv系统通知> #b您还需要6秒才能再次开启托管功能!\r\n"});
}

// Only an onlooker, outside rooms with bit 0x8, during a game and while the watched row shows no
// faces asks; the button then rests 15 s, and the chat names the watched player.
TEST_F(MahjongViewHandViewTest, AnOnlookerAsksToSeeTheHand)
{
    Join(true);
    PlayerControlsView& view = View();
    engine::Button* pAsk = view.GetButton(CMahjongView::BTN_ASK_CARD_VIEW);
    ASSERT_NE(pAsk, nullptr);
    pAsk->Show();
    // The refusals first: the one ask that goes out comes after them on the one connection.
    app.SetRoomConfig(0x8);
    view.AskToViewHand();
    app.SetRoomConfig(0);
    SetRunning(false);
    view.AskToViewHand();
    SetRunning(true);
    PutOwnRow(1, {3, 40});
    view.AskToViewHand();
    view.ResetSeatTiles();
    app.SitAt(PLAYER, 1);
    view.AskToViewHand();
    EXPECT_TRUE(Chat().empty());
    app.SitAt(ONLOOKER, 1, engine::Toggle::On);

    view.AskToViewHand();
    ASSERT_TRUE(WaitUntil([&] { return CountRequests(mahjong_wire::ASK_VIEW_HAND) > 0; }));
    EXPECT_EQ(CountRequests(mahjong_wire::ASK_VIEW_HAND), 1u);
    EXPECT_EQ(server.GetMalformedCount(), 0u);
    EXPECT_EQ(m_pTable->GetMalformedCount(), 0u);
    EXPECT_EQ(Chat(), std::vector<std::string>{" <c=2906200>请求Zhang#<3##给我看牌\r\n"});
    EXPECT_FALSE(pAsk->IsInteractive());
    const u32 nAsked = m_nNow;
    Step();
    UpdateAt(nAsked + 14000);
    EXPECT_FALSE(pAsk->IsInteractive());
    UpdateAt(nAsked + 15100);
    EXPECT_TRUE(pAsk->IsInteractive());
}

// The player's answer to the scripted onlooker goes out, and then the view applies it as the
// server's notice would; with the connection cut nothing is applied.
TEST_F(MahjongViewHandViewTest, TheAnswerGoesOutBeforeItIsApplied)
{
    Join(false);
    PlayerControlsView& view = View();
    m_pTable->AskToViewHand();
    ASSERT_TRUE(DeliverSentNotifications(*m_pTable, owner, *app.GetNotifyHandler(), m_nDelivered));
    ASSERT_EQ(view.asks, std::vector<u32>{ONLOOKER});
    view.OnEvent(engine::MakeEngineEvent(view.GetId(), CMahjongView::CMD_MJ_HAND_VIEW_ANSWER, ONLOOKER, 1));
    ASSERT_TRUE(WaitUntil([&] { return !m_pTable->GetOnlookerNotices().empty(); }));
    const std::vector<TestMahjongTable::Notice> notices = m_pTable->GetOnlookerNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].nCode, mahjong_wire::VIEW_HAND_ANSWERED);
    ViewHandAnswerNotice sent;
    ASSERT_EQ(notices[0].data.size(), sizeof(sent));
    std::memcpy(&sent, notices[0].data.data(), sizeof(sent));
    ASSERT_EQ(view.answers.size(), 1u);
    const ViewHandAnswerNotice& applied = view.answers[0];
    EXPECT_EQ(std::memcmp(&applied, &sent, sizeof(sent)), 0) << "the record as the server has it";
    EXPECT_EQ(applied.head.nUserId, PLAYER);
    EXPECT_EQ(applied.head.nRoomId, StandInMahjongApp::ROOM);
    EXPECT_EQ(applied.head.nTableNo, StandInMahjongApp::TABLE);
    EXPECT_EQ(applied.head.nChair, 1u);
    EXPECT_EQ(applied.nOnlookerUserId, ONLOOKER);
    EXPECT_EQ(applied.nAllow, 1u);

    app.gameConnection.Close();
    view.OnEvent(engine::MakeEngineEvent(view.GetId(), CMahjongView::CMD_MJ_HAND_VIEW_ANSWER, ONLOOKER, 0));
    EXPECT_EQ(view.answers.size(), 1u);
}

} // namespace
