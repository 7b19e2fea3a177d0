/*
 * Exercises the life of a replay recording: it is started, filled with the table and events, saved
 * below the hall's folder, read back from disk and loaded into a second recorder. The recorder
 * tests share a fixture that seats four players and puts the hall in a scratch folder, so results
 * are checked both in memory and as files. Match recordings are also followed to a local FTP
 * server, where the tests wait for the upload count to fall to zero before looking. The last tests
 * cover path names, and when the main view makes a recorder and where its board stands.
 */
#include "frame_ui/replay/ReplayRecorder.h"

#include "engine/core/ImageRecord.h"
#include "engine/core/PpsCodec.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/SliderControl.h"
#include "frame_ui/replay/FtpUploadJob.h"
#include "frame_ui/replay/MatchReplayRecorder.h"
#include "frame_ui/replay/ReplayRecords.h"
#include "frame_ui/stage/MainGameView.h"
#include "host/Clock.h"
#include "host/Files.h"
#include "host/GbkText.h"
#include "host/Profile.h"
#include "platform/frame/GameTableData.h"
#include "platform/frame/RecordFields.h"
#include "tests/frame_ui/replay/RefusedReplayFiles.h"
#include "tests/peers/TestFtpServer.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/stage/StageFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace frame::test
{
namespace
{

constexpr i32 MY_USER = 88;
constexpr i32 MY_CHAIR = 2;
// The recorder handles names as GBK bytes, while the folders and files on disk carry UTF-8 names.
// The tests therefore compare paths from Save with this text as it is, and pass it through
// GbkToUtf8 before they touch the disk.
constexpr const char* GAME_NAME = "四川麻将";
constexpr const char* NICKNAME = "张三";

// Binary mode keeps the bytes exact, which the offset and upload comparisons rely on. A file that
// can't be opened gives an empty vector rather than an error, so callers that need the file check
// for emptiness or let Load fail.
std::vector<u8> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the four bytes out, so nOffset needs no alignment. There is no bounds check: nOffset + 4
// must not pass the end of the span.
u32 WordAt(std::span<const u8> bytes, std::size_t nOffset)
{
    u32 nWord = 0;
    std::memcpy(&nWord, bytes.data() + nOffset, 4);
    return nWord;
}

// Gives the recorder known game state. The first eight words equal their own index and the last
// four are distinct, so a test can tell which word landed at which offset of the table record.
class StateTableData : public CGameTableData
{
public:
    // The span points into the member vector, so it holds only while this object lives and words
    // is not resized.
    [[nodiscard]] std::span<const u32> GetGameStateWords() const override { return words; }
    std::vector<u32> words = {0, 1, 2, 3, 4, 5, 6, 7, 808, 909, 1010, 1111};
};

// A recorder screen with the hall's folder in a scratch folder of its own (through the hall's
// settings file in the configuration folder), me seated at chair 2 with my nickname, and the
// game's display name.
class ReplayRecorderTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
        m_hall = m_halls.GetPath() + "/hall/";
        PlaceHall(m_hall);
        HallCommandLine& fields = app.GetCommandLineFields();
        fields.nUserId = MY_USER;
        fields.nChair = MY_CHAIR;
        SetTextField(fields.szGameName, GAME_NAME);
        for (i32 nChair = 0; nChair < 4; ++nChair)
        {
            PlayerRecord& seat = *app.GetSeatRecord(nChair);
            // The seats get user ids 100, 101, 88 and 103, so my own record can be told from the
            // others by its id alone.
            seat.nUserId = nChair == MY_CHAIR ? MY_USER : 100 + nChair;
            seat.nChair = static_cast<u32>(nChair);
            SetTextField(seat.szNickname, nChair == MY_CHAIR ? NICKNAME : "其他");
        }
    }

    void TearDown() override
    {
        // An upload can still be running after Save has returned, so uploads are stopped before
        // the stage they were started from is taken down. The scratch folder is a member and goes
        // later, with the fixture itself.
        StopFtpUploads();
        StageFixture::TearDown();
    }

    // The folder of my replays on disk, its names in UTF-8.
    [[nodiscard]] std::filesystem::path GetGameFolder() const
    {
        return std::filesystem::path(m_hall) / "replays" / std::to_string(MY_USER) /
               host::GbkToUtf8(GAME_NAME);
    }

    // The screen is handed over to AddScreen, so the pointer returned here does not own it and
    // must not be deleted by the test.
    template <class Recorder>
    Recorder* AddRecorder()
    {
        return AddScreen(std::make_unique<Recorder>());
    }

    // A room recording of the table with two 10-byte events and a final block, saved.
    [[nodiscard]] std::string SaveRoomRecording(CReplayRecorder& recorder)
    {
        // The order matters to the expected offsets: the table comes first, then the events, then
        // the final block. Each 10-byte payload takes 22 bytes in the stream, 12 of them in front
        // of the data.
        recorder.StartRecord();
        recorder.WriteTable();
        const std::vector<u8> data(10, 0x33);
        recorder.AppendEvent(211040, data);
        recorder.AppendEvent(211050, data);
        recorder.AppendFinal(MakeReplayEventBlock(0, 211060, data));
        std::string path;
        // A GoogleTest ASSERT can only be used in a function returning void, so a failed save is
        // reported here and the test carries on with whatever path it got.
        EXPECT_TRUE(recorder.Save(path, engine::Toggle::On));
        return path;
    }

    std::string m_hall;

private:
    ScratchFolder m_halls;
};

TEST_F(ReplayRecorderTest, ASavedRoomRecordingLiesBelowTheHallAndLoadsBack)
{
    StateTableData tableData;
    app.pTableData = &tableData;
    app.GetRoomRecord().nRoomId = 31;
    app.GetTableRecord().nTableNo = 12;
    auto* pRecorder = AddRecorder<CReplayRecorder>();
    const std::string path = SaveRoomRecording(*pRecorder);
    // Save ends the recording and empties the stream, so the recorder holds nothing of it
    // afterwards and the checks below must work from the file.
    EXPECT_FALSE(pRecorder->IsRecording());
    EXPECT_TRUE(pRecorder->GetStream().empty());

    const std::string prefix = m_hall + "replays\\88\\" + GAME_NAME + "\\" + GAME_NAME + "_";
    ASSERT_TRUE(path.starts_with(prefix)) << path;
    EXPECT_TRUE(path.ends_with("秒.kvrep")) << path;
    // Save joins its folders with backslashes, so the bare file name starts after the last one. It
    // is converted to UTF-8 and looked up in the folder built by GetGameFolder.
    const std::filesystem::path onDisk = GetGameFolder() / host::GbkToUtf8(path.substr(path.rfind('\\') + 1));
    const std::vector<u8> file = ReadFile(onDisk);
    ASSERT_FALSE(file.empty()) << onDisk;
    // The nickname is stored as its plain bytes, with no conversion to UTF-8 and no terminator, so
    // the whole file must equal NICKNAME.
    const std::vector<u8> user = ReadFile(std::filesystem::path(m_hall) / "replays" / "88" / "user.text");
    EXPECT_EQ(std::string(user.begin(), user.end()), NICKNAME);
    const std::vector<u8> icon = ReadFile(std::filesystem::path(m_hall) / "replays" / "skins" /
                                          ("ico_" + host::GbkToUtf8(GAME_NAME) + ".pps"));
    engine::ImageRecord iconImage;
    EXPECT_NE(engine::DecodePps(icon, iconImage), 0u);

    auto* pReader = AddRecorder<CReplayRecorder>();
    // The reader's user and chair are made different from the recorded 88 and 2, so that a Load
    // that copied the recorded ones into the application would show.
    app.GetCommandLineFields().nUserId = 5;
    app.GetCommandLineFields().nChair = 0;
    ASSERT_TRUE(pReader->Load(file));
    EXPECT_TRUE(GetScreenStage().boxes.empty());
    EXPECT_EQ(app.GetMyUserId(), 5) << "only opening the file takes the recording user";
    EXPECT_EQ(app.GetMyChair(), 0);
    const ReplayHeaderFields header = pReader->GetReplayStream().GetHeader();
    // The final block is not counted as an event, though its 22 bytes do count in the body length:
    // 984 + 44 + 22 = 1050. Its offset lies after both events, and 1136 - 44 - 984 leaves 108
    // bytes ahead of the body.
    EXPECT_EQ(header.nEventCount, 2u);
    EXPECT_EQ(header.nBodyLength, 984u + 2 * 22 + 22);
    EXPECT_EQ(header.nFinalOffset, 1136);
    EXPECT_EQ(header.gameCode, "vohq");
    const std::span<const u8> table = pReader->GetTableRecord();
    EXPECT_EQ(WordAt(table, 0), 31u);
    EXPECT_EQ(WordAt(table, 4), 12u);
    EXPECT_EQ(WordAt(table, 8), 4u);
    // The last four state words are not stored in their own order: word 8 (808) is at offset 28,
    // word 11 (1111) at 32, word 10 (1010) at 56 and word 9 (909) at 60. Changing this layout
    // would make existing recordings read wrongly.
    EXPECT_EQ(WordAt(table, 28), 808u);
    EXPECT_EQ(WordAt(table, 32), 1111u);
    EXPECT_EQ(WordAt(table, 56), 1010u);
    EXPECT_EQ(WordAt(table, 60), 909u);
    EXPECT_EQ(WordAt(pReader->GetPlayerRecord(MY_CHAIR), 0), static_cast<u32>(MY_USER));
    ReplayEvent event;
    u32 nNext = 0;
    ASSERT_TRUE(pReader->GetReplayStream().ReadEvent(pReader->GetEventsOffset(), event, nNext));
    EXPECT_EQ(event.nCode, 211040u);

    // A loaded file is not recorded into.
    const std::vector<u8> loaded(pReader->GetStream().begin(), pReader->GetStream().end());
    pReader->AppendEvent(211050, std::vector<u8>(4, 1));
    pReader->AppendFinal(MakeReplayEventBlock(0, 1, {}));
    pReader->WritePlayer(0);
    EXPECT_TRUE(std::ranges::equal(pReader->GetStream(), loaded));
}

// With the toggle off, Save still picks a path, makes the game's folder, writes the user and icon
// files and ends the recording. Only the replay file itself is left out, so the folder must be
// empty.
TEST_F(ReplayRecorderTest, SavingWithoutWriteChoosesThePathAndWritesOnlyUserAndIcon)
{
    auto* pRecorder = AddRecorder<CReplayRecorder>();
    pRecorder->StartRecord();
    pRecorder->WriteTable();
    EXPECT_TRUE(pRecorder->IsRecording());
    std::string path;
    ASSERT_TRUE(pRecorder->Save(path, engine::Toggle::Off));
    EXPECT_TRUE(path.ends_with(".kvrep"));
    EXPECT_TRUE(pRecorder->GetStream().empty());
    EXPECT_FALSE(pRecorder->IsRecording());
    EXPECT_TRUE(std::filesystem::is_directory(GetGameFolder()));
    EXPECT_TRUE(std::filesystem::is_empty(GetGameFolder()));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(m_hall) / "replays" / "88" / "user.text"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(m_hall) / "replays" / "skins" /
                                        ("ico_" + host::GbkToUtf8(GAME_NAME) + ".pps")));
}

// File names are only as fine as one second, so two quick saves get the same path and the later
// one must replace the earlier.
TEST_F(ReplayRecorderTest, TwoSavesInOneSecondLeaveTheSecondFile)
{
    auto* pRecorder = AddRecorder<CReplayRecorder>();
    // The clock may tick between the two saves and give them different names. Such a try proves
    // nothing, so up to three are made before the test fails.
    for (int nTry = 0; nTry < 3; ++nTry)
    {
        const std::string first = SaveRoomRecording(*pRecorder);
        pRecorder->StartRecord();
        pRecorder->WriteTable();
        std::string second;
        ASSERT_TRUE(pRecorder->Save(second, engine::Toggle::On));
        if (first != second)
            continue; // a second ended between them
        const auto entries = std::distance(std::filesystem::directory_iterator(GetGameFolder()),
                                           std::filesystem::directory_iterator());
        // Earlier tries may have left files of their own, so the count is only a lower bound. The
        // proof is in the content: the first recording has two events and the second none, so zero
        // events means the second file won.
        EXPECT_GE(entries, 1);
        CReplayRecorder reader;
        const std::vector<u8> file =
            ReadFile(GetGameFolder() / host::GbkToUtf8(second.substr(second.rfind('\\') + 1)));
        ASSERT_TRUE(reader.Load(file));
        EXPECT_EQ(reader.GetReplayStream().GetEventCount(), 0u);
        return;
    }
    ADD_FAILURE() << "no two saves in one second";
}

TEST_F(ReplayRecorderTest, AFailedWriteAnswersFailureWithNoPath)
{
    std::filesystem::create_directories(GetGameFolder().parent_path());
    // A plain file now holds the name the game's folder needs, so the folder can't be created and
    // the write must fail. The temporary stream closes at the end of the statement, leaving the
    // file in place before Save runs.
    std::ofstream(GetGameFolder()) << "a file where the folder should be";
    auto* pRecorder = AddRecorder<CReplayRecorder>();
    pRecorder->StartRecord();
    pRecorder->WriteTable();
    // Starts with text in it to show that a failed Save clears the path instead of leaving the
    // caller with a stale one. The stream is dropped as well, so the recording can't be saved
    // again.
    std::string path = "old";
    EXPECT_FALSE(pRecorder->Save(path, engine::Toggle::On));
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(pRecorder->GetStream().empty());
}

TEST_F(ReplayRecorderTest, RefusedFilesGiveTheirNoticeAndLeaveTheApplicationAlone)
{
    auto* pWriter = AddRecorder<CReplayRecorder>();
    pWriter->StartRecord();
    pWriter->WriteTable();
    pWriter->AppendEvent(211040, std::vector<u8>(4, 1));
    std::string path;
    ASSERT_TRUE(pWriter->Save(path, engine::Toggle::On));
    const std::vector<u8> good =
        ReadFile(GetGameFolder() / host::GbkToUtf8(path.substr(path.rfind('\\') + 1)));
    ASSERT_FALSE(good.empty());

    const std::vector<RefusedReplayFile> cases = SpoiltReplayFiles(good, 3, 40);
    auto* pReader = AddRecorder<CReplayRecorder>();
    auto* pMatchReader = AddRecorder<CMatchReplayRecorder>();
    for (const RefusedReplayFile& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The same reader serves all the cases, so the boxes and the user id are set afresh each
        // time. Otherwise a notice or a changed id from one case would be counted against the
        // next.
        GetScreenStage().boxes.clear();
        app.GetCommandLineFields().nUserId = 5;
        EXPECT_FALSE(pReader->Load(test.file));
        EXPECT_TRUE(pReader->GetStream().empty());
        EXPECT_EQ(app.GetMyUserId(), 5);
        ASSERT_EQ(GetScreenStage().boxes.size(), 1u);
        EXPECT_EQ(GetScreenStage().boxes[0].text, test.text);
        EXPECT_EQ(GetScreenStage().boxes[0].nCountdown, CReplayBase::NOTICE_COUNTDOWN);
        EXPECT_FALSE(GetScreenStage().boxes[0].okEvent.has_value());
    }
    GetScreenStage().boxes.clear();
    // A good room recording is still refused by the match recorder, with the notice for another
    // game: the two kinds of file are not interchangeable.
    EXPECT_FALSE(pMatchReader->Load(good));
    ASSERT_EQ(GetScreenStage().boxes.size(), 1u);
    EXPECT_EQ(GetScreenStage().boxes[0].text, CReplayBase::OTHER_GAME_TEXT);

    std::vector<u8> otherVersion = good;
    // Byte 20 holds the first number of the version shown in the notice, so 9 here reads as 9,0
    // against the running 6,0. A different version only warns: Load succeeds and keeps the stream.
    otherVersion[20] = 9;
    GetScreenStage().boxes.clear();
    EXPECT_TRUE(pReader->Load(otherVersion));
    ASSERT_EQ(GetScreenStage().boxes.size(), 1u);
    EXPECT_EQ(GetScreenStage().boxes[0].text, "当前游戏版本:6,0，录像版本:9,0,可能出现无法预料的观看错误!");
    EXPECT_FALSE(pReader->GetStream().empty());
}

TEST_F(ReplayRecorderTest, ASavedMatchFileGoesToTheReplayServerWhenTheRoomAsks)
{
    TestFtpServer ftp;
    ASSERT_TRUE(ftp.Start());
    ASSERT_TRUE(host::WriteProfileString(CMatchReplayRecorder::SETTINGS_SECTION,
                                         CMatchReplayRecorder::UPLOAD_URL_KEY, ftp.GetHost(),
                                         app.GetGameIniPath()));
    EnterRecord& enter = app.GetEnterRecord();
    enter.nPlayerCount = 4;
    enter.nReplayUpload = 1;
    // The seat record of chair 1 has user id 101, so finding 4242 in the loaded player record
    // shows that a match recording takes its players from the server records.
    app.GetServerRecord(1)->nUserId = 4242;
    auto* pRecorder = AddRecorder<CMatchReplayRecorder>();
    pRecorder->StartRecord();
    pRecorder->WriteTable();
    pRecorder->AppendEvent(211040, std::vector<u8>(3, 7));
    std::string path;
    ASSERT_TRUE(pRecorder->Save(path, engine::Toggle::On));
    // Save returns without waiting for the transfer, so the server's files may be read only once
    // no upload is running.
    ASSERT_TRUE(WaitUntil([] { return GetRunningFtpUploadCount() == 0; }));
    const std::vector<u8> saved =
        ReadFile(GetGameFolder() / host::GbkToUtf8(path.substr(path.rfind('\\') + 1)));
    const auto files = ftp.GetFiles();
    ASSERT_EQ(files.size(), 1u);
    // The server receives the bare file name with the bytes Save gave it, not the UTF-8 form used
    // on disk.
    EXPECT_EQ(files.begin()->first, path.substr(path.rfind('\\') + 1));
    EXPECT_TRUE(files.begin()->second == std::string(saved.begin(), saved.end()));

    auto* pReader = AddRecorder<CMatchReplayRecorder>();
    ASSERT_TRUE(pReader->Load(saved));
    // A room recording's events start at 1136 - 44 = 1092, so those of a match recording start 52
    // bytes later. Readers must ask GetEventsOffset rather than assume one start for both.
    EXPECT_EQ(pReader->GetEventsOffset(), 1144u);
    EXPECT_EQ(WordAt(pReader->GetPlayerRecord(1), 0), 4242u);
}

TEST_F(ReplayRecorderTest, TheReplayServerConnectsBackForTheDataUnlessTheSettingsAskPassive)
{
    struct Case
    {
        const char* setting; // nullptr: the key is not written
        const char* dataCommand;
    };
    // With EPRT the server opens the data connection to the client, with EPSV the client opens it
    // to the server. The unset case must stay first: the settings file is shared by the whole
    // loop, and a key written once would still be there.
    const Case cases[] = {{nullptr, "EPRT"}, {"0", "EPSV"}, {"1", "EPRT"}};
    EnterRecord& enter = app.GetEnterRecord();
    enter.nPlayerCount = 4;
    enter.nReplayUpload = 1;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.setting != nullptr ? test.setting : "unset");
        // Each case has its own server, so its address is written to the settings again and
        // exactly one file is expected on it.
        TestFtpServer ftp;
        ASSERT_TRUE(ftp.Start());
        ASSERT_TRUE(host::WriteProfileString(CMatchReplayRecorder::SETTINGS_SECTION,
                                             CMatchReplayRecorder::UPLOAD_URL_KEY, ftp.GetHost(),
                                             app.GetGameIniPath()));
        if (test.setting != nullptr)
        {
            ASSERT_TRUE(host::WriteProfileString(CMatchReplayRecorder::SETTINGS_SECTION,
                                                 CMatchReplayRecorder::FTP_ACTIVE_KEY, test.setting,
                                                 app.GetGameIniPath()));
        }
        auto* pRecorder = AddRecorder<CMatchReplayRecorder>();
        pRecorder->StartRecord();
        pRecorder->WriteTable();
        std::string path;
        ASSERT_TRUE(pRecorder->Save(path, engine::Toggle::On));
        ASSERT_TRUE(WaitUntil([] { return GetRunningFtpUploadCount() == 0; }));
        EXPECT_EQ(ftp.GetFiles().size(), 1u);
        const auto commands = ftp.GetCommands();
        // A command line carries arguments after its name, so only the start is compared.
        EXPECT_TRUE(std::any_of(commands.begin(), commands.end(),
                                [&](const std::string& line) { return line.starts_with(test.dataCommand); }));
    }
}

TEST(ReplayPathNameTest, NamesCannotLeaveTheirFolder)
{
    struct Case
    {
        std::string name;
        std::string component;
    };
    // A pair of dots becomes one underscore and a single dot stays, so three dots give "_." and
    // "../..\x" gives four underscores and x. Separators, colons and control characters are
    // replaced one for one. A lone lead byte at the end is kept. The literal with \x01 is split
    // because the following "de" would be read as more hex digits.
    const Case cases[] = {
        {"四川麻将", "四川麻将"},
        {"a/b\\c:d", "a_b_c_d"},
        {"../..\\x", "____x"},
        {"...", "_."},
        {"a.b", "a.b"},
        {"tab\tnul\x01"
         "del\x7F",
         "tab_nul_del_"},
        // A GBK character whose trail byte is '\\' stays whole.
        {"\xD0\x5C室", "\xD0\x5C室"},
        {"x\xD0", "x\xD0"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(MakePathComponent(test.name), test.component) << test.name;

    host::LocalTime time;
    time.nYear = 2024;
    time.nMonth = 3;
    time.nDay = 5;
    time.nHour = 9;
    time.nMinute = 7;
    time.nSecond = 5;
    // The numbers are not padded with zeros, so file names do not sort by time as text. The game
    // name goes through the same replacement as a path component, as the next line shows with a
    // slash.
    EXPECT_EQ(MakeReplayFileStem("四川麻将", time), "四川麻将_2024年3月5日9时7分5秒");
    EXPECT_EQ(MakeReplayFileStem("a/b", time), "a_b_2024年3月5日9时7分5秒");
}

// One combination of room flags and replay mode with the outcome expected of CreateReplay. The
// name becomes part of the test's name, so it may hold only letters, digits and underscores.
// bShown counts only when bMade is true.
struct CreateCase
{
    const char* name;
    u32 nManage;
    engine::Toggle replayMode;
    bool bMade;
    bool bShown;
};

class CreateReplayTest : public StageFixture, public testing::WithParamInterface<CreateCase>
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
    }
};

TEST_P(CreateReplayTest, TheRecorderIsMadeForRecordingRoomsAndReplayModeAndShownOnlyInReplayMode)
{
    const CreateCase& test = GetParam();
    app.GetRoomRecord().nManage = test.nManage;
    app.SetReplayMode(test.replayMode);
    auto* pView = AddScreen(std::make_unique<CMainGameView>());
    pView->CreateReplay();
    CReplayBase* pReplay = pView->GetReplay();
    // Comparing against bMade first covers the cases where no recorder is wanted. The return after
    // it keeps those cases from reaching the checks that dereference the pointer.
    ASSERT_EQ(pReplay != nullptr, test.bMade);
    if (pReplay == nullptr)
        return;
    EXPECT_NE(dynamic_cast<CReplayRecorder*>(pReplay), nullptr);
    EXPECT_EQ(pReplay->IsShown(), test.bShown);
    EXPECT_EQ(pReplay->GetZ(), CMainGameView::REPLAY_DEPTH);
    EXPECT_EQ(pReplay->GetStepTime(), CMainGameView::REPLAY_STEP_TIME);
}

// The board stands at the bottom of the play area, inside it, whatever its size and wherever
// the stage puts it; its buttons, bar and open button go with it.
TEST_F(CreateReplayTest, TheBoardStaysInsideThePlayAreaAtItsBottom)
{
    // This test shares the parameterised fixture but runs without a parameter, so it must not call
    // GetParam.
    app.SetReplayMode(engine::Toggle::On);
    auto* pView = AddScreen(std::make_unique<CMainGameView>());
    pView->SetRect({4, 30, 544, 596});
    pView->CreateReplay();
    CReplayBase* pReplay = pView->GetReplay();
    ASSERT_NE(pReplay, nullptr);
    // The first area is the one the recorder was created in. The second enlarges the view
    // afterwards, which shows that the board follows a resize and is not placed just once.
    for (const engine::Rect& area : {engine::Rect{4, 30, 544, 596}, engine::Rect{4, 30, 1300, 960}})
    {
        SCOPED_TRACE(testing::Message() << area.right << " x " << area.bottom);
        pView->SetRect(area);
        // The positions are read only after a pass of the stage, which gives the replay its chance
        // to follow the new rectangle.
        Pass();
        const engine::TextPrimitive* pBoard = pReplay->GetBoard();
        ASSERT_NE(pBoard, nullptr);
        EXPECT_GE(pBoard->GetLeft(), area.left);
        EXPECT_LE(pBoard->GetRight(), area.right);
        EXPECT_DOUBLE_EQ(pBoard->GetBottom(), area.bottom - CReplayBase::BOARD_BOTTOM_GAP);
        // The board is centred across the area: for the first one, (4 + 544) / 2 = 274.
        EXPECT_DOUBLE_EQ(pBoard->GetX(), (area.left + area.right) / 2.0);
        EXPECT_DOUBLE_EQ(pReplay->GetPlayButton()->GetLeft(), pBoard->GetLeft());
        EXPECT_DOUBLE_EQ(pReplay->GetOpenButton()->GetX(),
                         pBoard->GetRight() - CReplayBase::OPEN_BUTTON_INSET);
        EXPECT_DOUBLE_EQ(pReplay->GetProgressBar()->GetY(), pBoard->GetY());
    }
}

// The flag 0x20000 alone makes a recorder but keeps it hidden. Replay mode makes and shows one
// with or without the flag, and with neither none is made.
INSTANTIATE_TEST_SUITE_P(Rooms, CreateReplayTest,
                         testing::Values(CreateCase{"Plain", 0, engine::Toggle::Off, false, false},
                                         CreateCase{"Recording", 0x20000, engine::Toggle::Off, true, false},
                                         CreateCase{"Replay", 0, engine::Toggle::On, true, true},
                                         CreateCase{"RecordingReplay", 0x20000, engine::Toggle::On, true,
                                                    true}),
                         [](const testing::TestParamInfo<CreateCase>& info)
                         { return std::string(info.param.name); });

} // namespace
} // namespace frame::test
