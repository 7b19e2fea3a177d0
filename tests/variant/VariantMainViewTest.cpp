/*
 * Drives the variant's main view on a test stage and checks what it passes to its surroundings:
 * the tiles and boards it creates, the round history it copies, the voice files it asks for, the
 * volume and music state, and what an opened replay leaves in the application. The fixture builds
 * a new view for each test, registers it as the main game and resets the settings; a derived view
 * records voices instead of playing them. View and test share the application object, so a test
 * writes seats and settings there first and then calls the view.
 */
#include "variant/VariantMainView.h"

#include "engine/core/MusicModule.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/replay/ReplayRecords.h"
#include "frame_ui/replay/ReplayStream.h"
#include "host/ByteWriter.h"
#include "host/Files.h"
#include "mahjong/MahjongVolumeSlider.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/RecordFields.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/stage/StageFixture.h"
#include "variant/VariantApp.h"
#include "variant/VariantPlayerBoard.h"
#include "variant/VariantReplay.h"
#include "variant/VariantTile.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The view with its voices' sounds kept instead of played: a voice plays on the channel the
// test gives (0: it could not play).
class VoiceView : public CVariantMainView
{
public:
    u32 PlayVoice(const std::string& name) override
    {
        played.push_back(name);
        // The channel number moves on even when the voice fails: the first call returns 5, the
        // next 6, and with bVoicesPlay off the result is 0 while the counter still advances. No
        // two successful voices share a number, so a test can tell which one was stopped.
        return nNextChannel++ * (bVoicesPlay ? 1 : 0);
    }
    void StopVoice(u32 nChannel) override { stopped.push_back(nChannel); }
    [[nodiscard]] CMahjongVolumeSlider* MusicSlider() const { return m_pMusicSlider; }
    [[nodiscard]] CMahjongVolumeSlider* EffectSlider() const { return m_pEffectSlider; }

    std::vector<std::string> played;
    std::vector<u32> stopped;
    u32 nNextChannel = 5;
    bool bVoicesPlay = true;
};

class VariantViewApp : public TestAppOf<CVariantApp>
{
public:
    // Clears the whole record before filling it, so nothing from an earlier seating survives. The
    // returned reference is the application's own record, through which a test sets further fields
    // such as nSex. The chair must be one that has a record, as the pointer is not checked.
    PlayerRecord& Seat(i32 nChair, u32 nUserId, std::string_view nickname)
    {
        PlayerRecord& record = *GetSeatRecord(nChair);
        record = {};
        record.nUserId = nUserId;
        record.nChair = static_cast<u32>(nChair);
        SetTextField(record.szNickname, nickname);
        return record;
    }
};

constexpr i32 VIEW_CHAIR = 1;

class VariantMainViewTest : public StageFixtureOf<VariantViewApp>
{
protected:
    void SetUp() override
    {
        StageFixtureOf::SetUp();
        ScreenStage& stage = StartScreen();
        // The own chair is in place before the view is built, so the view never exists with
        // another one.
        app.GetCommandLineFields().nChair = VIEW_CHAIR;
        // The stage may already hold an object with the main game's name. Taking that name away
        // first leaves the new view as the one a lookup by name finds.
        if (engine::EngineNode* pOld = stage.FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        m_pView = AddScreen(std::make_unique<VoiceView>());
        ASSERT_NE(m_pView, nullptr);
        m_pView->SetName(FRAME_NAME_MAIN_GAME);
        stage.SetMainGame(m_pView);
        // Stage and application each keep their own pointer to the main game; both have to name
        // this view.
        app.pMainGame = m_pView;
        // Starts every test from default settings with sound effects on; with nSoundEffect at 0
        // the view plays no voice and the voice tests would record nothing.
        Settings() = {};
        Settings().nSoundEffect = 1;
    }

    [[nodiscard]] VoiceView& View() { return *m_pView; }
    [[nodiscard]] VariantGameSettings& Settings() { return app.GetGameSettings(); }

private:
    VoiceView* m_pView = nullptr; // owned by the object module
};

TEST_F(VariantMainViewTest, AnswersTheGamesSizesAndMakesItsOwnTilesAndBoards)
{
    CVariantMainView& view = View();
    EXPECT_EQ(view.GetTileIdCount(), 108);
    EXPECT_EQ(view.GetWallTileCount(), 108);
    EXPECT_EQ(view.GetHandSlotCount(), 19);
    EXPECT_EQ(view.GetMaxHandTiles(), 14);
    EXPECT_EQ(view.GetRuleFlags(), 0xa0042100u);
    // The pool and the boards are handed out as base class pointers, so the casts prove that the
    // view created the variant's own types.
    for (CMahjongTile* pTile : view.GetTilePool())
        ASSERT_NE(dynamic_cast<CVariantTile*>(pTile), nullptr);
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        EXPECT_NE(dynamic_cast<CVariantPlayerBoard*>(view.GetBoard(nSeat)), nullptr) << nSeat;
    for (const engine::TextPrimitive* pBack : view.GetDepositBacks())
    {
        ASSERT_NE(pBack, nullptr);
        EXPECT_DOUBLE_EQ(pBack->GetZ(), 10500.0);
    }
    ASSERT_NE(view.GetQrBackground(), nullptr);
    EXPECT_DOUBLE_EQ(view.GetQrBackground()->GetZ(), 52001.0);
    EXPECT_NE(view.GetCursorObject(), nullptr);

    view.Layout();
    EXPECT_EQ(view.GetIntProperty(CVariantMainView::PROPERTY_CHAT_COLOR_1), 0x408000);
    EXPECT_EQ(view.GetIntProperty(CVariantMainView::PROPERTY_CHAT_COLOR_2), 0xF67130);
    EXPECT_EQ(view.GetIntProperty(CVariantMainView::PROPERTY_CHAT_COLOR_3), 0x404040);
}

// Stand-alone, every chair's board shows its player, and the start button and slogan show.
TEST_F(VariantMainViewTest, StandAloneStartShowsEveryBoardTheStartAndTheSlogan)
{
    app.SetStandAloneFlag(engine::Toggle::On);
    for (i32 nChair = 0; nChair < 4; ++nChair)
        app.Seat(nChair, 10 + static_cast<u32>(nChair), "demo");
    View().Start();
    for (i32 nChair = 0; nChair < 4; ++nChair)
    {
        // Boards are indexed by seat, not by chair. Converting the chair and then asking the board
        // for its chair checks the round trip for all four players.
        const CMahjongPlayerBoard* pBoard = View().GetBoard(View().ChairToSeat(nChair));
        ASSERT_NE(pBoard, nullptr);
        EXPECT_EQ(pBoard->GetChair(), nChair);
    }
    EXPECT_TRUE(View().GetButton(CMahjongView::BTN_START)->IsShown());
    EXPECT_TRUE(View().GetSlogan()->IsShown());
}

// The history the stand-alone table keeps is not overwritten by the empty table information;
// after a login the information's history is the application's.
TEST_F(VariantMainViewTest, BoardsRestoreTheRoundHistoryOnlyFromALogin)
{
    // A reference to the application's live record, so the checks below see what the view writes
    // without fetching it again.
    RoundHistory& history = app.GetRoundHistoryRecord();
    history = {};
    history.nGameCount = 100;
    history.nTotals[2] = 505;
    app.SetStandAloneFlag(engine::Toggle::On);
    View().UpdatePlayerBoards();
    EXPECT_EQ(history.nGameCount, 100u);
    EXPECT_EQ(history.nTotals[2], 505);

    // With the flag off, the same call has to take the history from the table information and
    // replace the 100 and 505 set above.
    app.SetStandAloneFlag(engine::Toggle::Off);
    std::span<u8> area = app.GetVariantData().GetTableInfoBytes();
    const u32 nCount = 7;
    const i32 nScore = -40;
    const i32 nTotal = 1234;
    std::memcpy(area.data() + 52, &nCount, 4);
    // Scores start at byte 88 as 4-byte words, 30 to a chair: chair 2, game 6 is word 66, so byte
    // 88 + 264 = 352. The totals begin at byte 1048, which puts chair 2 at 1056. The copies go
    // through memcpy because the area is plain bytes without a promised alignment.
    std::memcpy(area.data() + 88 + 4 * (2 * 30 + 6), &nScore, 4);
    std::memcpy(area.data() + 1048 + 4 * 2, &nTotal, 4);
    View().UpdatePlayerBoards();
    EXPECT_EQ(history.nGameCount, 7u);
    EXPECT_EQ(history.nScores[2][6], -40);
    EXPECT_EQ(history.nTotals[2], 1234);
}

// Voices are named by the player's sex and the game's voice set; a tile voice cuts an action voice
// off, action voices do not cut each other, and one that could not play leaves no channel.
TEST_F(VariantMainViewTest, VoicesTakeTheSetAndSexAndCutActionVoicesOff)
{
    VoiceView& view = View();
    const i32 nOwnSeat = CMahjongView::OWN_SEAT;
    app.Seat(VIEW_CHAIR, 501, "me").nSex = 1;
    app.Seat(view.SeatToChair(0), 502, "left").nSex = 0;
    Settings().nVoice = 1;
    view.PlayTileVoice(nOwnSeat, 74);
    ASSERT_EQ(view.played.size(), 1u);
    EXPECT_EQ(view.played.back(), "female1_" + std::to_string(view.GetTileVoiceNumber(74)) + ".wav");
    EXPECT_EQ(view.GetTileVoiceNumber(74), 23);

    // Clearing the table drops the voice set chosen for the game; the next voice then goes by the
    // changed setting.
    view.ClearTable();
    Settings().nVoice = 0;
    view.PlayActionVoice(0, "zimo");
    EXPECT_EQ(view.played.back(), "male0_zimo.wav");
    EXPECT_EQ(view.IsActionVoicePlaying(), 1);
    const u32 nFirst = view.GetActionVoiceChannel();
    view.PlayActionVoice(0, "gangkai");
    EXPECT_TRUE(view.stopped.empty()) << "an action voice does not stop another";
    EXPECT_NE(view.GetActionVoiceChannel(), nFirst);
    view.PlayTileVoice(0, 5);
    ASSERT_EQ(view.stopped.size(), 1u);
    // The tile voice took channel 5, zimo 6 and gangkai 7. The view remembers the latest action
    // voice alone, so nFirst is 6 and the one stopped is 7.
    EXPECT_EQ(view.stopped[0], nFirst + 1);
    EXPECT_EQ(view.IsActionVoicePlaying(), 0);
    EXPECT_EQ(view.GetActionVoiceChannel(), 0u);

    // A voice that could not play: the next tile voice stops nothing, the music least of all.
    view.bVoicesPlay = false;
    // PlayVoice answers 0 here, which must not be remembered as a playing channel; otherwise the
    // following tile voice would add a second entry to the stopped list.
    view.PlayActionVoice(0, "peng0");
    EXPECT_EQ(view.IsActionVoicePlaying(), 0);
    view.PlayTileVoice(0, 5);
    EXPECT_EQ(view.stopped.size(), 1u);
}

// The record's sex word is a man's only at 0: every other value the server may send is a woman's.
TEST_F(VariantMainViewTest, EverySexWordButZeroSpeaksWithTheFemaleVoice)
{
    VoiceView& view = View();
    Settings().nVoice = 0;
    // The value 2 would expose a test of the lowest bit, and 0xFFFFFFFF a signed comparison such
    // as "greater than 0".
    const struct
    {
        u32 nSex;
        const char* pExpected;
    } cases[] = {{0, "male0_hu0.wav"},
                 {1, "female0_hu0.wav"},
                 {2, "female0_hu0.wav"},
                 {0xFFFFFFFF, "female0_hu0.wav"}};
    for (const auto& c : cases)
    {
        app.Seat(view.SeatToChair(0), 502, "left").nSex = c.nSex;
        view.PlayActionVoice(0, "hu0");
        ASSERT_FALSE(view.played.empty());
        EXPECT_EQ(view.played.back(), c.pExpected) << c.nSex;
    }
}

TEST_F(VariantMainViewTest, VoicesKeepOneSetAGameAndStaySilentWhenAsked)
{
    VoiceView& view = View();
    // With this setting the view draws the set itself, 0 or 1, once a game. The fixed seed makes
    // the twelve draws repeatable, so the check that both sets turn up cannot fail by chance.
    Settings().nVoice = 2;
    view.SeedRandom(7);
    std::vector<i32> sets;
    for (int nGame = 0; nGame < 12; ++nGame)
    {
        // The first voice of a game settles the set; the four action voices after it, one for each
        // seat, must leave it unchanged.
        view.PlayTileVoice(0, 5);
        const i32 nSet = view.GetVoiceDialect();
        for (int k = 0; k < 4; ++k)
        {
            view.PlayActionVoice(k % 4, "hu0");
            EXPECT_EQ(view.GetVoiceDialect(), nSet);
        }
        sets.push_back(nSet);
        view.ClearTable();
        EXPECT_EQ(view.GetVoiceDialect(), CVariantMainView::NO_DIALECT);
    }
    EXPECT_NE(std::count(sets.begin(), sets.end(), 0), 0);
    EXPECT_NE(std::count(sets.begin(), sets.end(), 1), 0);

    const std::size_t nPlayed = view.played.size();
    // Each switch is tried while the other would allow sound: first KeepSilence with effects on,
    // then effects off without KeepSilence. One count at the end covers all three calls, since
    // none may reach PlayVoice.
    Settings().nKeepSilence = 1;
    view.PlayTileVoice(0, 5);
    view.PlayActionVoice(0, "hu0");
    Settings().nKeepSilence = 0;
    Settings().nSoundEffect = 0;
    view.PlayTileVoice(0, 5);
    EXPECT_EQ(view.played.size(), nPlayed);
}

// The volume panel turns auto-play off and shows the settings, clamped; a slider's value is the
// setting and its position the volume.
TEST_F(VariantMainViewTest, TheVolumePanelAndItsSlidersFollowTheSettings)
{
    VoiceView& view = View();
    // Lies above the slider's top, so the panel must show 100, while 40 passes unchanged.
    Settings().nBKVolume = 150;
    Settings().nSoundVolume = 40;
    view.SetAutoPlayState(1);
    view.ToggleVolumePanel();
    EXPECT_EQ(view.IsAutoPlay(), 0);
    EXPECT_TRUE(view.GetButton(CMahjongView::BTN_VOLUME)->IsChecked());
    EXPECT_TRUE(view.GetVolumePanel()->IsShown());
    ASSERT_NE(view.MusicSlider(), nullptr);
    ASSERT_NE(view.EffectSlider(), nullptr);
    EXPECT_EQ(view.MusicSlider()->GetValue(), 100);
    EXPECT_EQ(view.EffectSlider()->GetValue(), 40);

    view.MusicSlider()->SetValue(35);
    // Carries the slider over to both places: value 35 becomes the setting 35 and the volume 0.35.
    view.ApplyMusicVolume();
    EXPECT_EQ(Settings().nBKVolume, 35);
    EXPECT_FLOAT_EQ(view.GetMusicVolume(), 0.35F);
    view.EffectSlider()->SetValue(35);
    view.ApplyEffectVolume();
    EXPECT_EQ(Settings().nSoundVolume, 35);
    EXPECT_FLOAT_EQ(view.GetEffectVolume(), 0.35F);

    view.ToggleVolumePanel();
    EXPECT_FALSE(view.GetButton(CMahjongView::BTN_VOLUME)->IsChecked());
    EXPECT_FALSE(view.GetVolumePanel()->IsShown());
}

// Under KeepSilence the music module is muted but for the music's own start and stop.
TEST_F(VariantMainViewTest, BackgroundMusicPlaysThroughSilenceAndLeavesTheModuleMuted)
{
    engine::MusicModule& music = GetMusic();
    // Silence comes first, so the second round starts with a muted module and also proves that the
    // mute is lifted again.
    for (const i32 nKeepSilence : {1, 0})
    {
        for (const i32 nBKMusic : {1, 0})
        {
            Settings().nKeepSilence = nKeepSilence;
            Settings().nBKMusic = nBKMusic;
            View().PlayBackgroundMusic();
            EXPECT_EQ(music.IsMuted(), nKeepSilence != 0) << nKeepSilence << nBKMusic;
            if (nBKMusic == 0)
            {
                EXPECT_EQ(View().GetMusicChannel(), engine::MusicModule::CHANNEL_MIDI);
            }
        }
    }
}

// A replay's file opened by the game's recorder: the header's game and chair and the table
// record's round, dealer, base score and base silver are in place, the server host is the local one
// and the game has its replay caption, and every board has its chair.
TEST_F(VariantMainViewTest, AnOpenedReplayGivesItsHeaderAndTableWords)
{
    CReplayStream stream(ReplayLayout::Room);
    ReplayHeaderFields fields;
    // Game code and version are copied from the running application so that the file matches the
    // program that opens it.
    fields.gameCode = app.GetGameCode();
    fields.nVersionMajor = app.GetVersionMajor();
    fields.nVersionMinor = app.GetVersionMinor();
    fields.nGameId = 30;
    fields.nUserId = 77;
    fields.nChair = 2;
    stream.Start(fields);
    std::vector<u8> records;
    host::ByteWriter writer(records);
    ReplayTableRecord table;
    table.nPlayerCount = 4;
    // The four state words get different values, so two of them exchanged on the way would show.
    table.nStateWord8 = 3;
    table.nStateWord11 = 2;
    table.nStateWord10 = 50;
    table.nStateWord9 = 800;
    WriteReplayRecord(writer, table);
    for (u32 i = 0; i < 4; ++i)
    {
        ReplayPlayerRecord player;
        player.player.nUserId = 500 + i;
        player.player.nChair = i;
        WriteReplayRecord(writer, player);
    }
    // The table and player records go in ahead of the event, and the save stamp is set before
    // BuildFile produces the bytes.
    stream.Append(records);
    stream.AppendEvent(0, 211050, std::vector<u8>{1});
    stream.StampSave(20240305, 90705);
    const ScratchFolder folder;
    const std::string path = folder.GetPath() + "/one.kvrep";
    ASSERT_TRUE(host::WriteWholeFile(path, stream.BuildFile()));

    auto* pReplay = View().AddObject(std::make_unique<CVariantReplay>());
    ASSERT_NE(pReplay, nullptr);
    // Set to some other host beforehand, so the local one found afterwards can only come from
    // opening the replay.
    SetTextField(app.GetCommandLineFields().szServerHost, "10.1.2.3");
    ASSERT_TRUE(pReplay->OpenFile(path));
    EXPECT_EQ(app.GetGameId(), 30);
    // The fixture seated the view at chair 1; the 2 comes from the replay's header.
    EXPECT_EQ(app.GetMyChair(), 2);
    EXPECT_EQ(app.GetServerHost(), "127.0.0.1");
    EXPECT_EQ(app.GetGameName(), CVariantApp::REPLAY_GAME_NAME);
    const std::span<const u8> state = app.GetVariantData().GetGameStateBytes();
    // Reads the n-th 4-byte word of the state bytes, so word 8 starts at byte 32. There is no
    // range check; the highest word asked for is 11, ending at byte 48.
    const auto word = [&](std::size_t n)
    {
        u32 nValue = 0;
        std::memcpy(&nValue, state.data() + 4 * n, 4);
        return nValue;
    };
    EXPECT_EQ(word(8), 3u);
    EXPECT_EQ(word(11), 2u);
    EXPECT_EQ(word(10), 50u);
    EXPECT_EQ(word(9), 800u);
    for (i32 nChair = 0; nChair < 4; ++nChair)
        EXPECT_EQ(View().GetBoard(View().ChairToSeat(nChair))->GetSeat(), View().ChairToSeat(nChair));

    // A file that does not open changes nothing.
    app.GetCommandLineFields().nGameId = 0;
    // The game id was put back to 0 just before, so a failed opening that wrote the earlier file's
    // 30 again would be noticed.
    EXPECT_FALSE(pReplay->OpenFile(folder.GetPath() + "/none.kvrep"));
    EXPECT_EQ(app.GetGameId(), 0);
}

} // namespace
