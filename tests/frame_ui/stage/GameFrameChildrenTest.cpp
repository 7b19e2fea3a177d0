/*
 * Drives the game stage through its public calls and commands and checks what reaches its play
 * area and side panel, which pictures and notice boxes it produces, and how it shows, pins and
 * fades the player board. Most board and command tests put a recording stage inside an ordinary
 * one, point app.pView at it and read the codes its children kept. Fades and slides advance only
 * while a test runs passes, so such checks first let a stretch of passes go by. The last two tests
 * need no stage: they check the layout and the length rules of the player detail record.
 */
#include "engine/core/InputState.h"
#include "engine/objects/Container.h"
#include "engine/objects/TextPrimitive.h"
#include "frame_ui/match/MatchPlayerDetailRecord.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/MainGameView.h"
#include "host/Files.h"
#include "tests/support/TestImageFiles.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/support/stage/StagePictures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using stage_pictures::Chrome;
using stage_pictures::Package;

// A container that keeps the commands handed to it.
class RecordingChild : public engine::Container
{
public:
    int OnEvent(const engine::EngineEvent& event) override
    {
        // The code is kept before the container handles the event, so the list is in order of
        // arrival even if handling one event leads to another.
        codes.push_back(event.nCode);
        return Container::OnEvent(event);
    }
    // Only counts: the container's own Start is not called.
    void Start() override { ++nStarts; }
    std::vector<u32> codes;
    int nStarts = 0;
};

// A stage whose play area and side panel keep what they are sent, and whose player board the
// test sets.
class RecordingChildrenStage : public TestStage
{
public:
    using CGameFrameView::SetPlayerBoard;
    using TestStage::TestStage;

    // The raw pointers are taken before the children are moved into the stage, as the unique_ptrs
    // are empty afterwards. The stage owns the children, so the pointers hold only as long as it
    // keeps them.
    void CreateChildren() override
    {
        auto pPanel = std::make_unique<RecordingChild>();
        pPanelChild = pPanel.get();
        SetSubSystem(std::move(pPanel));
        auto pPlay = std::make_unique<RecordingChild>();
        pPlayChild = pPlay.get();
        SetMainGame(std::move(pPlay));
    }

    RecordingChild* pPanelChild = nullptr;
    RecordingChild* pPlayChild = nullptr;
};

// A stage whose play area and side panel come with names of their own.
class OwnNamesStage : public TestStage
{
public:
    using TestStage::TestStage;

    void CreateChildren() override
    {
        auto pPanel = std::make_unique<engine::Container>();
        // The name is set before the child is handed over, so a test can tell whether the stage
        // replaces it.
        pPanel->SetName("Panel");
        SetSubSystem(std::move(pPanel));
        auto pPlay = std::make_unique<engine::Container>();
        pPlay->SetName("Board");
        SetMainGame(std::move(pPlay));
    }
};

// Puts the hall in a folder under the test's config folder before a test makes its stage, so that
// character pictures can be written there as files.
class StageChildrenTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        PlaceHall(HallFolder());
    }

    [[nodiscard]] std::string HallFolder() const { return GetConfigFolder() + "/hall/"; }
    // The hall's picture of the character in that size, in a folder spelt as given.
    void PutCharacterFile(i32 nId, std::string_view fileName,
                          std::string_view folderPath = "Share/Image/Character/")
    {
        const std::string folder = HallFolder() + std::string(folderPath) + std::to_string(nId) + "/";
        ASSERT_TRUE(host::MakeFolders(folder));
        ASSERT_TRUE(host::WriteWholeFile(folder + std::string(fileName), test::INDEXED_PNG));
    }

    RecordingChildrenStage& StartRecordingStage(i32 w = 1000, i32 h = 768)
    {
        // The ordinary stage comes first, with the chrome package, and then takes the recording
        // stage as a child object. The recording stage is given no package of its own.
        StartStage(w, h, {{Package(Chrome())}, false, false});
        auto pStage = std::make_unique<RecordingChildrenStage>(TestStageOptions{{}, false, true});
        RecordingChildrenStage* pRaw = pStage.get();
        EXPECT_NE(GetStage().AddObject(std::move(pStage)), nullptr);
        // Code that asks the app for its view now gets the recording stage instead of the outer
        // one. The reference returned is not owned by the caller and ends with the outer stage.
        app.pView = pRaw;
        return *pRaw;
    }
};

TEST_F(StageChildrenTest, ChildrenAreNamedAndRegistered)
{
    TestStage& stage = StartStage(1000, 700, {{Package(Chrome())}, false, true});
    EXPECT_STREQ(stage.GetName(), "GameFrame");
    EXPECT_STREQ(stage.GetMainGame()->GetName(), "MainGame");
    EXPECT_STREQ(stage.GetSidePanel()->GetName(), "SubSystem");
    EXPECT_EQ(stage.FindObjectByName("MainGame"), stage.GetMainGame());
    EXPECT_EQ(stage.FindObjectByName("SubSystem"), stage.GetSidePanel());
}

TEST_F(StageChildrenTest, ChildrenTakeTheStagesNamesWhateverTheyCameWith)
{
    StartStage(1000, 700, {{Package(Chrome())}, false, false});
    // Nothing may bear the name yet, or the lookups below could find a child of the outer stage
    // instead of the new one's.
    ASSERT_EQ(GetStage().FindObjectByName("MainGame"), nullptr);
    auto pStage = std::make_unique<OwnNamesStage>(TestStageOptions{{}, false, true});
    OwnNamesStage* pRaw = pStage.get();
    ASSERT_NE(GetStage().AddObject(std::move(pStage)), nullptr);
    ASSERT_NE(pRaw->GetMainGame(), nullptr);
    ASSERT_NE(pRaw->GetSidePanel(), nullptr);
    EXPECT_STREQ(pRaw->GetMainGame()->GetName(), "MainGame");
    EXPECT_STREQ(pRaw->GetSidePanel()->GetName(), "SubSystem");
    // The search starts at the outer stage, so the new names must be known beyond the stage that
    // gave them. The old names must be gone too, and the lookup by id must lead to the same
    // object.
    EXPECT_EQ(GetStage().FindObjectByName("MainGame"), pRaw->GetMainGame());
    EXPECT_EQ(GetStage().FindObjectByName("SubSystem"), pRaw->GetSidePanel());
    EXPECT_EQ(GetStage().FindObjectByName("Board"), nullptr);
    EXPECT_EQ(GetStage().FindObjectByName("Panel"), nullptr);
    EXPECT_EQ(GetStage().FindObjectById(pRaw->GetMainGame()->GetId()), pRaw->GetMainGame());
}

TEST_F(StageChildrenTest, LoginRepliesAndGameStartReachTheChildrenInOrder)
{
    RecordingChildrenStage& stage = StartRecordingStage();
    stage.OnLoginReply210200();
    stage.OnLoginReply210210();
    stage.OnLoginReply210220();
    stage.OnGameStartClicked();
    const std::vector<u32> entered = {CMainGameView::CMD_ENTERED_IDLE_TABLE,
                                      CMainGameView::CMD_ENTERED_RUNNING_GAME,
                                      CMainGameView::CMD_ENTERED_RUNNING_GAME_PLAIN};
    EXPECT_EQ(stage.pPanelChild->codes, entered);
    std::vector<u32> play = entered;
    // The three login replies go to both children, but the game start goes to the play area alone:
    // three codes for the panel, four for the play area.
    play.push_back(CMainGameView::CMD_PLAY_GAME_START);
    EXPECT_EQ(stage.pPlayChild->codes, play);
}

TEST_F(StageChildrenTest, StartOpensBothChildren)
{
    RecordingChildrenStage& stage = StartRecordingStage();
    // Stand-alone: entering the game asks nothing of a server.
    app.SetStandAloneFlag(engine::Toggle::On);
    stage.Start();
    EXPECT_EQ(stage.pPlayChild->nStarts, 1);
    EXPECT_EQ(stage.pPanelChild->nStarts, 1);
}

TEST_F(StageChildrenTest, SettingsButtonAsksThePlayAreaForItsBoard)
{
    RecordingChildrenStage& stage = StartRecordingStage();
    stage.OnSettingsButton();
    // The whole list is compared, so one press must send the play area this command once and
    // nothing else.
    EXPECT_EQ(stage.pPlayChild->codes, std::vector<u32>{CMainGameView::CMD_GAMEVIEW_SHOW_SETTINGS});
}

TEST_F(StageChildrenTest, CharacterImageComesFromTheHallAndFallsBackOnCharacterZero)
{
    TestStage& stage = StartStage(640, 480, {{Package(Chrome())}, false, false});
    for (const char* pName : {"Character17Type2", "Character17Type1", "Character0Type1", "Character0Type2",
                              "Character0Type5", "Character3Type5"})
        ExpectMissingResource(pName);
    // The type picks the file by its size: type 2 is 48x48.png, type 1 is 32x32.png and type 5 is
    // 135x270.png. Character 17 therefore has a picture for type 2 only, and character 0 for type
    // 1 only.
    PutCharacterFile(17, "48x48.png");
    PutCharacterFile(0, "32x32.png");
    // The hall's files are found whatever the case of their names.
    PutCharacterFile(3, "135X270.PNG", "share/IMAGE/character/");
    struct Case
    {
        i32 nId;
        i32 nType;
        const char* result;
    };
    const Case cases[] = {
        {17, 2, "Character17Type2"}, // its own file
        {17, 1, "Character0Type1"},  // no file of that size: the default figure
        {0, 2, ""},                  // the default figure has none either
        {3, 5, "Character3Type5"},   // any other type is the large figure
    };
    for (const Case& c : cases)
    {
        // Starts with text in it, so that the case without a picture shows the name being emptied
        // and not merely left alone.
        std::string name = "stale";
        stage.LoadCharacterImage(name, c.nId, c.nType);
        EXPECT_EQ(name, c.result) << c.nId << " " << c.nType;
    }
    // Once loaded the picture is found without its file.
    ASSERT_TRUE(host::RemoveFile(HallFolder() + "Share/Image/Character/17/48x48.png"));
    std::string name;
    // The file is gone, so the right name can only come from the picture loaded in the loop above.
    GetCharacterImageName(name, 17, 2);
    EXPECT_EQ(name, "Character17Type2");
    // The screens ask through the game view, which is the stage.
    EXPECT_EQ(static_cast<CGameViewBase&>(stage).GetCharacterImageName(17, 2), "Character17Type2");
    EXPECT_EQ(static_cast<CGameViewBase&>(stage).GetCharacterImageName(17, 1), "Character0Type1");
    // The name still holds the result of the earlier call, so the empty string below shows that it
    // is cleared when there is no view.
    app.pView = nullptr;
    GetCharacterImageName(name, 17, 2);
    EXPECT_EQ(name, "") << "no stage, no name";
}

TEST_F(StageChildrenTest, SlideInBoxesRiseFromBelowTheBottomRightCorner)
{
    TestStage& stage = StartStage(1000, 768, {{Package(Chrome())}, false, false});
    std::vector<engine::TextPrimitive*> boxes;
    for (int i = 0; i < 3; ++i)
        boxes.push_back(stage.CreateText(152, 100, engine::TextPrimitive::TRANSPARENT_COLOR));
    stage.SlideInNoticeBox(boxes[0]);
    EXPECT_EQ(boxes[0]->GetZ(), 90020.0);
    // The numbers fit a position measured at the middle of the 152 by 100 box: 920 is 1000 - 76 -
    // 4, a gap of 4 at the right, and 818 is 768 + 50, so the top edge lies on the stage's bottom
    // edge and the box starts out of sight.
    EXPECT_EQ(boxes[0]->GetX(), 920);
    EXPECT_EQ(boxes[0]->GetY(), 818);
    stage.SlideInNoticeBox(boxes[1]);
    stage.SlideInNoticeBox(boxes[2]);
    EXPECT_EQ(boxes[1]->GetZ(), 90030.0);
    EXPECT_EQ(boxes[2]->GetZ(), 90040.0);
    // A null box must be taken without harm. The counter is read after it, so both the three real
    // boxes and this call stand behind the 4.
    stage.SlideInNoticeBox(nullptr);
    EXPECT_EQ(stage.GetIntProperty(CGameFrameView::PROPERTY_BOX_COUNTER), 4);
    // Stops as soon as the box arrives, and after 100 passes at the latest, so a box that does not
    // move fails the check instead of hanging the test. The way is 104 up, from 818 to 714, which
    // leaves the gap of 4 below the box: 768 - 50 - 4.
    for (int i = 0; i < 100 && boxes[0]->GetY() != 714; ++i)
        Pass();
    EXPECT_EQ(boxes[0]->GetX(), 920);
    EXPECT_EQ(boxes[0]->GetY(), 714);
}

class StageBoardTest : public StageChildrenTest
{
protected:
    // Gives the stage a visible board that belongs to nUserId, as if it had been opened for that
    // player. The stage creates the text itself, so the pointer returned is only for looking at
    // it. SetPlayerBoard can be called here because RecordingChildrenStage makes it public.
    engine::TextPrimitive* MakeBoard(RecordingChildrenStage& stage, i32 nUserId)
    {
        engine::TextPrimitive* pBoard = stage.CreateText(100, 100, 0x808080);
        pBoard->MoveTo(500, 400);
        pBoard->Show();
        stage.SetPlayerBoard(pBoard, nUserId, 12);
        return pBoard;
    }
    // Rounds up to whole passes: with a pass of 30 ms, 400 would take 14 passes, or 420 ms. A fade
    // that needs no more than nMs is therefore over on return.
    void RunFor(u32 nMs)
    {
        for (u32 t = 0; t < nMs; t += PASS_MS)
            Pass();
    }
};

TEST_F(StageBoardTest, RoomConfig8LetsASeatOpenOnlyItsOwnBoard)
{
    RecordingChildrenStage& stage = StartRecordingStage();
    app.bMatchMode = true;
    app.GetCommandLineFields().nUserId = 5;
    engine::TextPrimitive* pBoard = MakeBoard(stage, 5);
    app.GetRoomRecord().nConfig = 0x8;
    // User 9 has no match record: were the press taken, the board would go.
    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_PLAYER_PRESS, 9));
    EXPECT_EQ(stage.GetBoardUser(), 5);
    EXPECT_TRUE(pBoard->IsShown());
    // The same press is sent again with only the config changed, so the bit alone made the
    // difference. This time the board is hidden and both ids fall back to -1, the value for no
    // board.
    app.GetRoomRecord().nConfig = 0;
    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_PLAYER_PRESS, 9));
    EXPECT_EQ(stage.GetBoardUser(), -1);
    EXPECT_EQ(stage.GetBoardClothesId(), -1);
    EXPECT_FALSE(pBoard->IsShown());
}

TEST_F(StageBoardTest, PinnedBoardIgnoresFadeInUntilClosed)
{
    RecordingChildrenStage& stage = StartRecordingStage();
    engine::TextPrimitive* pBoard = MakeBoard(stage, 7);
    MatchPlayerDetailRecord record;
    record.nUserId = 7;
    // The record goes in as plain bytes, the form in which the stage takes it, and names the same
    // user as the board. Taking it pins the board.
    stage.OnMatchPlayerInfo(std::span(reinterpret_cast<const u8*>(&record), sizeof(record)));
    ASSERT_EQ(stage.IsBoardPinned(), 1);
    // Placed beside the list, shown; a faded-out board stays faded while pinned.
    EXPECT_TRUE(pBoard->IsShown());
    // The board is made invisible by hand, so a fade that starts in spite of the pin would show in
    // the alpha. The 400 ms waited are enough for a full fade, as the second half of the test
    // shows.
    pBoard->SetAlpha(0.0);
    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_BOARD_FADE_IN));
    RunFor(400);
    EXPECT_EQ(pBoard->GetAlpha(), 0.0);

    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_BOARD_CLOSE));
    EXPECT_EQ(stage.IsBoardPinned(), 0);
    EXPECT_FALSE(pBoard->IsShown());
    // Closing has hidden the board as well as unpinned it, so it is shown again before the fade.
    // Its alpha is still the 0.0 set above, and the rise to 1.0 comes from the fade alone.
    pBoard->Show();
    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_BOARD_FADE_IN));
    RunFor(400);
    EXPECT_EQ(pBoard->GetAlpha(), 1.0);
}

TEST_F(StageBoardTest, ShortPlayerDetailIsDropped)
{
    RecordingChildrenStage& stage = StartRecordingStage();
    // One byte short of the 160 that the forty words of the detail record take up.
    const std::vector<u8> shortRecord(159, 0);
    stage.OnMatchPlayerInfo(shortRecord);
    EXPECT_EQ(stage.IsBoardPinned(), 0);
}

TEST_F(StageBoardTest, PlacingAtTheListBeforeAnyBoardPinsNothing)
{
    RecordingChildrenStage& stage = StartRecordingStage();
    // There is no board to place, so the call must leave no pin behind. A pin kept from here would
    // hold back the fade of the board made next, as in the test of the pinned board.
    stage.PlacePlayerBoardAtList(7, 1);
    EXPECT_EQ(stage.IsBoardPinned(), 0);
    // The board made afterwards fades in under the cursor as an unpinned board does.
    engine::TextPrimitive* pBoard = MakeBoard(stage, 7);
    pBoard->SetAlpha(0.0);
    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_BOARD_FADE_IN));
    RunFor(400);
    EXPECT_EQ(pBoard->GetAlpha(), 1.0);
}

TEST_F(StageBoardTest, BoardFadesOutOnlyForItsOwnUser)
{
    RecordingChildrenStage& stage = StartRecordingStage();
    engine::TextPrimitive* pBoard = MakeBoard(stage, 7);
    stage.HidePlayerBoardOf(8);
    // The wait gives a fade begun for the wrong user time to show. The board belongs to user 7, so
    // the call for user 8 must leave it fully visible.
    RunFor(400);
    EXPECT_TRUE(pBoard->IsShown());
    EXPECT_EQ(pBoard->GetAlpha(), 1.0);
    stage.HidePlayerBoardOf(7);
    RunFor(400);
    EXPECT_EQ(pBoard->GetAlpha(), 0.0);
    // At the end of the fade the board is also hidden, not just left transparent.
    EXPECT_FALSE(pBoard->IsShown());
}

TEST_F(StageBoardTest, RightPressOverTheBoardKeepsIt)
{
    RecordingChildrenStage& stage = StartRecordingStage();
    engine::TextPrimitive* pBoard = MakeBoard(stage, 7);
    engine::InputState input;
    // The command carries the address of the input state as its last argument, and the stage reads
    // from it what lies under the cursor. The state has to live until OnEvent returns.
    input.hoverId = pBoard->GetId();
    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_PLAYER_RPRESS, 7,
                                          reinterpret_cast<std::uintptr_t>(&input)));
    RunFor(400);
    EXPECT_EQ(pBoard->GetAlpha(), 1.0);
    // With nothing under the cursor the same press, for the same user, fades the board out. What
    // is hovered decides, not whose board it is.
    input.hoverId = 0;
    stage.OnEvent(engine::MakeEngineEvent(stage.GetId(), CGameFrameView::CMD_VIEW_PLAYER_RPRESS, 7,
                                          reinterpret_cast<std::uintptr_t>(&input)));
    RunFor(400);
    EXPECT_FALSE(pBoard->IsShown());
}

TEST_F(StageBoardTest, BoardActionAsksForTheShownUser)
{
    RecordingChildrenStage& stage = StartRecordingStage();
    stage.OnPlayerBoardAction();
    EXPECT_TRUE(connection.listActions.empty()) << "no board, no request";
    MakeBoard(stage, 7);
    stage.OnPlayerBoardAction();
    // The whole list is compared: the call before the board was made must have left nothing in it,
    // and this one adds a single request for user 7.
    EXPECT_EQ(connection.listActions, std::vector<u32>{7});
}

// Reads the converted record as raw four-byte words instead of by its fields, so a field that
// moves or changes size is noticed even when the code still compiles.
TEST(MatchPlayerDetailRecordTest, TakesTheServerRecordsWordsInTheirPlaces)
{
    ServerPlayerRecord server;
    server.nUserId = 11;
    server.nCharacterId = 17;
    // Copies letters over the whole field with no closing zero, the longest nickname the server's
    // record can hold. The converted record keeps the first 31 of the 32 letters and ends with a
    // zero.
    std::memcpy(server.szNickname, "abcdefghijklmnopqrstuvwxyz012345", sizeof(server.szNickname));
    std::strcpy(server.szMark, "mark");
    server.nRankLevel = 3;
    server.nRatingPoints = 440;
    server.nShownAfterRating = 500;
    server.nUnused104[1] = 21; // word 27: games won
    server.nUnused104[5] = 25; // word 31
    server.nWon = 4;           // word 49: this match's wins
    server.nDrawn = 6;
    const MatchPlayerDetailRecord record = MakeMatchPlayerDetail(server);
    u32 words[40];
    std::memcpy(words, &record, sizeof(words));
    EXPECT_EQ(words[0], 11u);
    EXPECT_EQ(words[4], 17u);
    EXPECT_EQ(words[17], 3u);
    EXPECT_EQ(words[18], 440u);
    EXPECT_EQ(words[19], 500u);
    // The words do not all move by the same distance: the server's words 27 and 31 arrive in 20
    // and 24, seven lower, while word 49 arrives in 29, twenty lower. The fields are thus placed
    // one by one and not copied as a block.
    EXPECT_EQ(words[20], 21u);
    EXPECT_EQ(words[24], 25u);
    EXPECT_EQ(words[25], 0u);
    EXPECT_EQ(words[29], 4u);
    EXPECT_EQ(words[31], 6u);
    // A nickname that fills its field is cut to end within it.
    EXPECT_EQ(std::string(record.szNickname), "abcdefghijklmnopqrstuvwxyz01234");
    EXPECT_STREQ(record.szMark, "mark");
}

TEST(MatchPlayerDetailRecordTest, ServerRecordIsReadWhole)
{
    MatchPlayerDetailRecord source;
    source.nUserId = 9;
    // Leaves no zero in the nickname, so the length checked below shows that reading puts one in
    // the last place of the field.
    std::memset(source.szNickname, 'x', sizeof(source.szNickname));
    // Four bytes more than the record needs: longer data is accepted and the rest is ignored.
    std::vector<u8> bytes(sizeof(source) + 4, 0);
    std::memcpy(bytes.data(), &source, sizeof(source));
    MatchPlayerDetailRecord record;
    ASSERT_TRUE(ReadMatchPlayerDetail(bytes, record));
    EXPECT_EQ(record.nUserId, 9u);
    EXPECT_EQ(std::strlen(record.szNickname), sizeof(record.szNickname) - 1);
    EXPECT_FALSE(ReadMatchPlayerDetail(std::span(bytes).first(159), record));
    // A refused read also clears the record. It held user 9 from the read before, so a caller that
    // overlooks the result finds user 0 and not the previous player.
    EXPECT_EQ(record.nUserId, 0u);
    EXPECT_FALSE(ReadMatchPlayerDetail({}, record));
}

} // namespace
