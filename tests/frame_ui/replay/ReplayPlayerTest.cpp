/*
 * Builds replay files in memory, opens them in a replay player on a test stage and checks what the
 * player passes on and when. Events leave the player through the application's notify handler,
 * here replaced by one that notes code, data, engine time and muting. Opening a file already plays
 * its first event, so the expected counts start from 1. Time moves on only with the stage's
 * passes, so waits are checked with a tolerance of a pass or two. The files go to a "replays"
 * folder and are opened by path, as a user's would be.
 */
#include "engine/core/MusicModule.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/SliderControl.h"
#include "frame_ui/replay/MatchReplayRecorder.h"
#include "frame_ui/replay/ReplayRecorder.h"
#include "frame_ui/replay/ReplayRecords.h"
#include "host/ByteWriter.h"
#include "host/Files.h"
#include "host/gtk/FileChooser.h"
#include "host/gtk/GtkSession.h"
#include "platform/frame/GameNotifyHandler.h"
#include "platform/frame/MainGameViewCommands.h"
#include "platform/frame/MatchRecords.h"
#include "platform/frame/RecordFields.h"
#include "tests/frame_ui/replay/RefusedReplayFiles.h"
#include "tests/support/stage/StageFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace frame::test
{
namespace
{

constexpr u32 FILE_USER = 77;
constexpr u32 FILE_CHAIR = 3;
// The longest pause the player keeps between two events.
constexpr u32 STEP_TIME = 5000;

// nTime is the engine time at which the event arrived, not the time written in the file.
struct RecordedEvent
{
    u32 nTime = 0;
    u32 nCode = 0;
    std::vector<u8> data;
};

// A recorded game as a file: who recorded it, its events (time, code) with a byte of data each
// and an optional final block.
struct ReplayFile
{
    ReplayLayout layout = ReplayLayout::Room;
    i32 nVersionMajor = 6;
    std::vector<std::pair<u32, u32>> events;
    // Left empty, the file has no final block.
    std::optional<u32> finalCode;

    // The order is fixed: header, then the table and four players in the records of the layout,
    // then the events, the final block and the save stamp. The records are gathered in one buffer
    // and appended together.
    [[nodiscard]] std::vector<u8> Build() const
    {
        CReplayStream stream(layout);
        ReplayHeaderFields fields;
        fields.gameCode = "vohq";
        fields.nVersionMajor = nVersionMajor;
        fields.nUserId = FILE_USER;
        fields.nChair = FILE_CHAIR;
        stream.Start(fields);
        std::vector<u8> records;
        host::ByteWriter writer(records);
        if (layout == ReplayLayout::Room)
        {
            ReplayTableRecord table;
            table.nRoomId = 31;
            table.nTableNo = 12;
            table.nPlayerCount = 4;
            WriteReplayRecord(writer, table);
            for (u32 i = 0; i < 4; ++i)
            {
                ReplayPlayerRecord player;
                player.player.nUserId = 500 + i;
                player.player.nChair = i;
                SetTextField(player.player.szNickname, "录像" + std::to_string(i));
                WriteReplayRecord(writer, player);
            }
        }
        else
        {
            MatchReplayTableRecord table;
            // These two words come back as table number 14 and player count 4 when a match file is
            // opened.
            table.enterWords0[2] = 14; // the table
            table.enterWords0[3] = 4;
            WriteReplayRecord(writer, table);
            for (u32 i = 0; i < 4; ++i)
            {
                MatchReplayPlayerRecord player;
                // Word 0 is read back as the user id, so the player at index 1 is 601.
                player.serverWords0[0] = 600 + i;
                SetTextField(player.szNickname, "比赛" + std::to_string(i));
                WriteReplayRecord(writer, player);
            }
        }
        stream.Append(records);
        // The data byte is the event's index cut to 8 bits, so it starts again at 0 after 256
        // events.
        for (std::size_t i = 0; i < events.size(); ++i)
            stream.AppendEvent(events[i].first, events[i].second, std::vector<u8>{static_cast<u8>(i)});
        // Time 0 and no data, which lets a test tell the final block from an event by its empty
        // data.
        if (finalCode)
            stream.AppendFinal(MakeReplayEventBlock(0, *finalCode, {}));
        stream.StampSave(20240305, 90705);
        return stream.BuildFile();
    }
};

ReplayFile RoomFile(std::vector<std::pair<u32, u32>> events)
{
    ReplayFile file;
    file.events = std::move(events);
    return file;
}

ReplayFile MatchFile(std::vector<std::pair<u32, u32>> events)
{
    ReplayFile file = RoomFile(std::move(events));
    file.layout = ReplayLayout::Match;
    return file;
}

// Events at the times given, codes 211050 on.
std::vector<std::pair<u32, u32>> EventsAt(std::initializer_list<u32> times)
{
    std::vector<std::pair<u32, u32>> events;
    // The size before the insertion is the index, so {0, 12000} gives code 211050 at 0 and 211051
    // at 12000.
    for (const u32 nTime : times)
        events.emplace_back(nTime, 211050 + static_cast<u32>(events.size()));
    return events;
}

// The end of the notification chain: keeps what each notification brought, at which engine
// time, and whether sounds were muted meanwhile.
class RecordingHandler : public CGameNotifyHandler
{
public:
    explicit RecordingHandler(engine::EngineObject& clock) : m_clock(clock) {}

    bool OnNotify(u32 nCode, std::span<const u8> data) override
    {
        // Muting is read during the notification because the player lifts it again when it has
        // caught up.
        engine::MusicModule* pMusic = m_clock.GetMusicModule();
        // One entry for each event, in the same order. The two lists are cleared separately, so a
        // test that compares both has to clear both.
        muted.push_back(pMusic != nullptr && pMusic->IsMuted());
        events.push_back({m_clock.GetTime(), nCode, {data.begin(), data.end()}});
        return true;
    }

    [[nodiscard]] std::vector<u32> Codes() const
    {
        std::vector<u32> codes;
        for (const RecordedEvent& event : events)
            codes.push_back(event.nCode);
        return codes;
    }

    std::vector<RecordedEvent> events;
    std::vector<bool> muted;

private:
    engine::EngineObject& m_clock;
};

// A missing button counts as disabled, so a test that expects a disabled button has to check for
// null itself.
bool IsEnabled(engine::Button* pButton)
{
    return pButton != nullptr && pButton->GetFrame() != engine::Button::FRAME_DISABLED;
}

// The player on the play view's terms (step time 5000 ms), the notifications going to a
// recording handler, files written below the program's "replays" folder.
class ReplayPlayerTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
        m_pHandler = std::make_unique<RecordingHandler>(GetRoot());
        // The application gets a plain pointer; the fixture owns the handler and keeps it until
        // after TearDown.
        app.pNotifyHandler = m_pHandler.get();
        ASSERT_TRUE(host::MakeFolders("replays"));
    }

    void TearDown() override
    {
        // A hook may hold references to locals of the test that set it, so it is taken out before
        // anything else happens.
        host::SetFileChooserHook({});
        StageFixture::TearDown();
    }

    template <class Player = CReplayRecorder>
    Player* AddPlayer()
    {
        auto* pPlayer = AddScreen(std::make_unique<Player>());
        // As the play view shows it in replay mode.
        pPlayer->SetStepTime(STEP_TIME);
        pPlayer->Show();
        pPlayer->Invalidate();
        return pPlayer;
    }

    // The file's system path.
    std::string Write(const std::string& name, const std::vector<u8>& bytes)
    {
        // The path keeps the backslash form, and the same string is handed to OpenFile.
        const std::string path = "replays\\" + name;
        EXPECT_TRUE(host::WriteWholeFile(path, bytes));
        return path;
    }

    // The name is fixed, so a second file written this way in one test replaces the first.
    std::string Write(const ReplayFile& file) { return Write("game.kvrep", file.Build()); }

    void Send(CReplayBase& player, u32 nCode, uintptr_t p1 = 0)
    {
        (void)player.SendEvent(engine::MakeEngineEvent(player.GetId(), nCode, p1));
    }

    // Passes until the handler holds n notifications, at most for the milliseconds.
    bool RunUntilCount(std::size_t n, u32 nMs)
    {
        // The count is looked at between passes, and one pass may deliver several events. Asking
        // for 2 can therefore end with 4, which the tests of simultaneous events rely on.
        const u32 nEnd = Now() + nMs;
        while (m_pHandler->events.size() < n && Now() < nEnd)
            Pass();
        return m_pHandler->events.size() >= n;
    }

    RecordingHandler& Handler() { return *m_pHandler; }

private:
    std::unique_ptr<RecordingHandler> m_pHandler;
};

TEST_F(ReplayPlayerTest, TheBoardHoldsItsPartsInOrderAndOnlyOpenWorksEmpty)
{
    CReplayBase* pPlayer = AddPlayer();
    engine::TextPrimitive* pBoard = pPlayer->GetBoard();
    ASSERT_NE(pBoard, nullptr);
    engine::Button* parts[] = {pPlayer->GetPlayButton(), pPlayer->GetResetButton(), pPlayer->GetPrevButton(),
                               pPlayer->GetNextButton()};
    double fLeft = pBoard->GetLeft();
    // Each part has to begin exactly where the one before it ends, and the progress bar takes up
    // the chain after the last button.
    for (engine::Button* pButton : parts)
    {
        ASSERT_NE(pButton, nullptr);
        EXPECT_EQ(pButton->GetLeft(), fLeft);
        EXPECT_FALSE(IsEnabled(pButton));
        EXPECT_NEAR(pButton->GetZ(), pBoard->GetZ() + CReplayBase::PART_Z, 1e-9);
        fLeft = pButton->GetRight();
    }
    ASSERT_NE(pPlayer->GetProgressBar(), nullptr);
    EXPECT_EQ(pPlayer->GetProgressBar()->GetLeft(), fLeft);
    EXPECT_EQ(pPlayer->GetOpenButton()->GetX(), pBoard->GetRight() - CReplayBase::OPEN_BUTTON_INSET);
    EXPECT_TRUE(IsEnabled(pPlayer->GetOpenButton()));
    EXPECT_EQ(pPlayer->GetCounterText(), "");

    // The buttons' commands do nothing without a file; the bar does not take the mouse.
    for (const u32 nCode : {CReplayBase::CMD_REPLAY_PLAY, CReplayBase::CMD_REPLAY_RESET,
                            CReplayBase::CMD_REPLAY_NEXT, CReplayBase::CMD_REPLAY_PREV})
        Send(*pPlayer, nCode);
    ClickCentre(*pPlayer->GetProgressBar());
    EXPECT_TRUE(Handler().events.empty());
    EXPECT_FALSE(pPlayer->IsPlaying());
    EXPECT_EQ(pPlayer->GetProgressBar()->GetValue(), 0.0);
}

TEST_F(ReplayPlayerTest, OpeningAFileSwitchesReplayModeOnAppliesTheRecorderAndPlaysTheFirstEvent)
{
    // The recorder stands in for the main game view, so the view commands sent during opening can
    // be looked up afterwards.
    GetScreenStage().SetMainGame(&GetRecorder());
    CReplayBase* pPlayer = AddPlayer();
    const std::string path = Write(RoomFile(EventsAt({0, 12000})));
    ASSERT_TRUE(pPlayer->OpenFile(path));
    EXPECT_TRUE(app.IsReplayMode());
    EXPECT_EQ(app.GetMyUserId(), static_cast<i32>(FILE_USER));
    EXPECT_EQ(app.GetMyChair(), static_cast<i32>(FILE_CHAIR));
    EXPECT_EQ(app.GetRoomRecord().nRoomId, 31u);
    EXPECT_EQ(app.GetTableNo(), 12u);
    EXPECT_EQ(GetTextField(app.GetSeatRecord(2)->szNickname), "录像2");
    EXPECT_EQ(app.GetSeatRecord(2)->nUserId, 502u);
    // Codes() makes a new list at each call, so it is kept here for the search and its end to
    // belong to the same one.
    const std::vector<u32> viewCodes = GetRecorder().Codes();
    EXPECT_NE(std::ranges::find(viewCodes, CMainGameViewCommands::CMD_PLAY_GAME_START), viewCodes.end())
        << "the table screen starts";
    // Only the event at 0 has played. The one at 12000 gives the length in the counter, 00:12.
    EXPECT_EQ(Handler().Codes(), std::vector<u32>{211050});
    EXPECT_EQ(pPlayer->GetPlayedCount(), 1u);
    EXPECT_FALSE(pPlayer->IsPlaying());
    EXPECT_EQ(pPlayer->GetCounterText(), "00:00/00:12");
}

TEST_F(ReplayPlayerTest, AMatchFileGivesTheEnterRecordAndServerRecordsBack)
{
    CMatchReplayRecorder* pPlayer = AddPlayer<CMatchReplayRecorder>();
    ASSERT_TRUE(pPlayer->OpenFile(Write(MatchFile(EventsAt({0})))));
    EXPECT_EQ(app.GetEnterRecord().nPlayerCount, 4u);
    EXPECT_EQ(app.GetTableNo(), 14u);
    EXPECT_EQ(app.GetServerRecord(1)->nUserId, 601u);
    EXPECT_EQ(GetTextField(app.GetSeatRecord(1)->szNickname), "比赛1");
    // The table number of the enter record reaches the seats too: the player records in the file
    // do not set it.
    EXPECT_EQ(app.GetSeatRecord(1)->nTableNo, 14u);
    EXPECT_EQ(Handler().Codes(), std::vector<u32>{211050});
}

TEST_F(ReplayPlayerTest, PlayWaitsTheRecordedPauseCutToTheStepTime)
{
    CReplayBase* pPlayer = AddPlayer();
    // The pauses are 12000, 12000 and 2000 ms. The first two are cut to 5000 and the last is short
    // enough to be kept.
    ASSERT_TRUE(pPlayer->OpenFile(Write(RoomFile(EventsAt({0, 12000, 24000, 26000})))));
    ASSERT_EQ(Handler().events.size(), 1u) << "opening plays the first event at once";

    ClickCentre(*pPlayer->GetPlayButton());
    // Taken after the click, which itself runs passes, so the wait may have begun slightly
    // earlier. The lower bound below allows one pass for that.
    const u32 nPressed = Now();
    EXPECT_TRUE(pPlayer->IsPlaying());
    EXPECT_EQ(Handler().events.size(), 1u) << "play waits for the next event";
    ASSERT_TRUE(RunUntilCount(2, 2 * STEP_TIME));
    const u32 nFirst = Handler().events[1].nTime;
    EXPECT_GE(nFirst - nPressed, STEP_TIME - PASS_MS);
    EXPECT_LE(nFirst - nPressed, STEP_TIME + 2 * PASS_MS);
    ASSERT_TRUE(RunUntilCount(3, 2 * STEP_TIME));
    const u32 nSecond = Handler().events[2].nTime;
    // Measured from arrival to arrival, so here the full step time must have gone by.
    EXPECT_GE(nSecond - nFirst, STEP_TIME);
    EXPECT_LE(nSecond - nFirst, STEP_TIME + 2 * PASS_MS);
    ASSERT_TRUE(RunUntilCount(4, 2 * STEP_TIME));
    EXPECT_GE(Handler().events[3].nTime - nSecond, 2000u) << "a shorter pause is kept";
    EXPECT_LE(Handler().events[3].nTime - nSecond, 2000u + 2 * PASS_MS);

    // At the end nothing more is scheduled; playing stays on until the button is pressed.
    EXPECT_TRUE(pPlayer->IsPlaying());
    // A delay action of 0 means that no timer is waiting.
    EXPECT_EQ(pPlayer->GetDelayAction(), 0u);
    EXPECT_FALSE(IsEnabled(pPlayer->GetNextButton()));
    EXPECT_TRUE(IsEnabled(pPlayer->GetPrevButton()));
    EXPECT_EQ(pPlayer->GetCounterText(), "00:26/00:26");
}

TEST_F(ReplayPlayerTest, EventsOfOneMillisecondPlayTogetherAlsoAfterAResume)
{
    CReplayBase* pPlayer = AddPlayer();
    ASSERT_TRUE(pPlayer->OpenFile(Write(RoomFile(EventsAt({0, 3000, 3000, 3000, 7000})))));
    Send(*pPlayer, CReplayBase::CMD_REPLAY_PLAY);
    ASSERT_TRUE(RunUntilCount(2, 2 * STEP_TIME));
    // The pass that brings the first event of 3000 ms brings the other two as well: one from
    // opening and three together make 4.
    ASSERT_EQ(Handler().events.size(), 4u);
    EXPECT_EQ(Handler().events[1].nTime, Handler().events[3].nTime);

    // Back one step and on again: the rest of that millisecond plays at once.
    Send(*pPlayer, CReplayBase::CMD_REPLAY_PREV);
    EXPECT_FALSE(pPlayer->IsPlaying());
    // Going back from 4 to 3 leaves one event of 3000 ms still to play.
    EXPECT_EQ(pPlayer->GetPlayedCount(), 3u);
    // Stepping back replayed the earlier events into the handler, so they are dropped before the
    // resume is looked at.
    Handler().events.clear();
    Send(*pPlayer, CReplayBase::CMD_REPLAY_PLAY);
    // The last played and the next event share a time, so the pause is 0 and the event comes
    // within the command itself.
    ASSERT_EQ(Handler().Codes(), std::vector<u32>{211053});
    const u32 nResumed = Now();
    ASSERT_TRUE(RunUntilCount(2, 2 * STEP_TIME));
    // The next pause is 7000 - 3000 = 4000 ms, below the step time and so not cut.
    EXPECT_GE(Handler().events[1].nTime - nResumed, 4000u - PASS_MS);
    EXPECT_LE(Handler().events[1].nTime - nResumed, 4000u + 2 * PASS_MS);
}

TEST_F(ReplayPlayerTest, PausingCancelsTheWaitAndResetWhilePlayingRewinds)
{
    CReplayBase* pPlayer = AddPlayer();
    ASSERT_TRUE(pPlayer->OpenFile(Write(RoomFile(EventsAt({0, 1000, 2000})))));
    Send(*pPlayer, CReplayBase::CMD_REPLAY_PLAY);
    // The same command starts and pauses, so the second one has to remove the timer of the first.
    Send(*pPlayer, CReplayBase::CMD_REPLAY_PLAY);
    EXPECT_FALSE(pPlayer->IsPlaying());
    EXPECT_EQ(pPlayer->GetDelayAction(), 0u);
    // 3000 ms is longer than either recorded pause, so a timer left over would show itself here.
    RunUntil(Now() + 3000);
    EXPECT_EQ(Handler().events.size(), 1u) << "a paused board plays nothing";

    Send(*pPlayer, CReplayBase::CMD_REPLAY_PLAY);
    ASSERT_TRUE(RunUntilCount(2, 2000));
    Handler().events.clear();
    Send(*pPlayer, CReplayBase::CMD_REPLAY_RESET);
    EXPECT_FALSE(pPlayer->IsPlaying());
    // Reset plays the first event again at once and then stops, just as opening does. The run
    // below shows that the earlier wait is gone.
    EXPECT_EQ(Handler().Codes(), std::vector<u32>{211050});
    EXPECT_EQ(pPlayer->GetPlayedCount(), 1u);
    RunUntil(Now() + 3000);
    EXPECT_EQ(Handler().events.size(), 1u);
}

TEST_F(ReplayPlayerTest, StepsMoveOneEventAndKeepTheButtonsInStep)
{
    CReplayBase* pPlayer = AddPlayer();
    ASSERT_TRUE(pPlayer->OpenFile(Write(RoomFile(EventsAt({0, 10, 20})))));
    struct Step
    {
        u32 nCommand;
        u32 nPlayed;
        bool bPrev;
        bool bNext;
    };
    // Opening leaves one event played, so the first step back goes to 0, where only "previous" is
    // off. At 3 of 3 "next" goes off, and one more "next" changes nothing.
    const Step steps[] = {
        {CReplayBase::CMD_REPLAY_PREV, 0, false, true}, {CReplayBase::CMD_REPLAY_NEXT, 1, true, true},
        {CReplayBase::CMD_REPLAY_NEXT, 2, true, true},  {CReplayBase::CMD_REPLAY_NEXT, 3, true, false},
        {CReplayBase::CMD_REPLAY_NEXT, 3, true, false}, {CReplayBase::CMD_REPLAY_PREV, 2, true, true},
    };
    for (const Step& step : steps)
    {
        Send(*pPlayer, step.nCommand);
        SCOPED_TRACE(testing::Message() << "command " << step.nCommand << " to " << step.nPlayed);
        EXPECT_EQ(pPlayer->GetPlayedCount(), step.nPlayed);
        EXPECT_EQ(IsEnabled(pPlayer->GetPrevButton()), step.bPrev);
        EXPECT_EQ(IsEnabled(pPlayer->GetNextButton()), step.bNext);
        EXPECT_TRUE(IsEnabled(pPlayer->GetPlayButton()));
        EXPECT_TRUE(IsEnabled(pPlayer->GetResetButton()));
    }

    // Stepping back may be forbidden in a room's file.
    pPlayer->AllowStepBack(engine::Toggle::Off);
    // The ban takes effect at once and outlasts a further step, although two and then three events
    // have been played. Lifting it needs no step either.
    EXPECT_FALSE(IsEnabled(pPlayer->GetPrevButton()));
    Send(*pPlayer, CReplayBase::CMD_REPLAY_NEXT);
    EXPECT_FALSE(IsEnabled(pPlayer->GetPrevButton()));
    pPlayer->AllowStepBack(engine::Toggle::On);
    EXPECT_TRUE(IsEnabled(pPlayer->GetPrevButton()));
}

TEST_F(ReplayPlayerTest, PreviousReplaysAllButTheLastFromTheFirstMuted)
{
    CReplayBase* pPlayer = AddPlayer();
    ASSERT_TRUE(pPlayer->OpenFile(Write(RoomFile(EventsAt({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})))));
    // Opening played one of the eleven events, and nine steps bring the count to 10. Steps forward
    // are never muted.
    for (int i = 0; i < 9; ++i)
        Send(*pPlayer, CReplayBase::CMD_REPLAY_NEXT);
    ASSERT_EQ(pPlayer->GetPlayedCount(), 10u);
    EXPECT_EQ(std::ranges::count(Handler().muted, true), 0);
    Handler().events.clear();
    Handler().muted.clear();

    Send(*pPlayer, CReplayBase::CMD_REPLAY_PREV);
    EXPECT_EQ(pPlayer->GetPlayedCount(), 9u);
    // State cannot be undone, so the player goes back to the start and plays events 1 to 9 again.
    // They are muted so that the sounds of nine events are not heard at once.
    ASSERT_EQ(Handler().events.size(), 9u);
    for (u32 i = 0; i < 9; ++i)
        EXPECT_EQ(Handler().events[i].nCode, 211050 + i);
    EXPECT_EQ(Handler().muted, std::vector<bool>(9, true));
    // The muting must not outlast the replay of the earlier events.
    EXPECT_FALSE(GetMusic().IsMuted());
}

TEST_F(ReplayPlayerTest, TheFinalBlockFollowsEveryGameStart)
{
    CReplayBase* pPlayer = AddPlayer();
    // Code 211040 is the one the final block follows. It occurs first and last here, with another
    // event in between.
    ReplayFile file = RoomFile({{0, 211040}, {5, 211050}, {9, 211040}});
    file.finalCode = 229999;
    ASSERT_TRUE(pPlayer->OpenFile(Write(file)));
    Send(*pPlayer, CReplayBase::CMD_REPLAY_NEXT);
    Send(*pPlayer, CReplayBase::CMD_REPLAY_NEXT);
    // Opening and two steps produce five notifications: the final block goes out together with its
    // game start and does not count as a step.
    EXPECT_EQ(Handler().Codes(), (std::vector<u32>{211040, 229999, 211050, 211040, 229999}));
    EXPECT_EQ(Handler().events[0].data, std::vector<u8>{0});
    EXPECT_TRUE(Handler().events[1].data.empty());
}

TEST_F(ReplayPlayerTest, DraggingTheBarPlaysEverythingBeforeThatTimeMuted)
{
    std::vector<u32> times;
    // 61 events, one for each second from 0 to 60.
    for (u32 nTime = 0; nTime <= 60000; nTime += 1000)
        times.push_back(nTime);
    ReplayFile file;
    for (const u32 nTime : times)
        file.events.emplace_back(nTime, 211050);
    CReplayBase* pPlayer = AddPlayer();
    ASSERT_TRUE(pPlayer->OpenFile(Write(file)));
    Handler().events.clear();
    Handler().muted.clear();

    double fMiddle = 0.5;
    // The value is a share of the whole length, passed by address: 0.5 of 60000 ms is 30000.
    Send(*pPlayer, engine::EV_SLIDER_SET, reinterpret_cast<uintptr_t>(&fMiddle));
    // Events strictly before 30 s are played, so the one at 30 s waits although the counter
    // already shows 00:30.
    EXPECT_EQ(pPlayer->GetPlayedCount(), 30u) << "0 to 29 s";
    EXPECT_EQ(Handler().events.size(), 29u) << "from the one after the first, which had played";
    EXPECT_EQ(std::ranges::count(Handler().muted, false), 0);
    EXPECT_EQ(pPlayer->GetCounterText(), "00:30/01:00");

    // Back to a quarter: from the first again.
    Handler().events.clear();
    double fQuarter = 0.25;
    Send(*pPlayer, engine::EV_SLIDER_SET, reinterpret_cast<uintptr_t>(&fQuarter));
    EXPECT_EQ(pPlayer->GetPlayedCount(), 15u);
    // The target lies behind the events already played, so nothing can be skipped and all 15 from
    // 0 to 14 s are sent again.
    EXPECT_EQ(Handler().events.size(), 15u);
    EXPECT_EQ(pPlayer->GetCounterText(), "00:15/01:00");

    // A press on the bar seeks where it was pressed.
    const engine::SliderControl& bar = *pPlayer->GetProgressBar();
    Click(static_cast<i32>(bar.GetLeft() + bar.GetWidth() * 0.75), static_cast<i32>(bar.GetY()));
    // Three quarters is 45 s. The click falls on a whole pixel, which shifts the time a little, so
    // counts from 45 to 47 pass.
    EXPECT_NEAR(pPlayer->GetPlayedCount(), 46.0, 1.0);
}

TEST_F(ReplayPlayerTest, AHundredThousandEventsOfOneMillisecondPlayInOneStep)
{
    ReplayFile file;
    file.events.emplace_back(0, 211050);
    for (int i = 0; i < 100000; ++i)
        file.events.emplace_back(1000, 211051);
    CReplayBase* pPlayer = AddPlayer();
    ASSERT_TRUE(pPlayer->OpenFile(Write(file)));
    Send(*pPlayer, CReplayBase::CMD_REPLAY_PLAY);
    ASSERT_TRUE(RunUntilCount(2, 2000));
    // The wait above ends after the first pass that delivers anything, so the full count shows
    // that one pass played them all. Setting a timer or nesting a call for every event would not
    // do here.
    EXPECT_EQ(Handler().events.size(), 100001u);
    EXPECT_EQ(pPlayer->GetPlayedCount(), 100001u);
}

TEST_F(ReplayPlayerTest, RefusedFilesLeaveTheBoardEmptyAndTheApplicationAlone)
{
    CReplayBase* pPlayer = AddPlayer();
    const std::vector<u8> good = RoomFile(EventsAt({0, 1})).Build();
    // Cuts 4 bytes off the body and, for the last case, leaves 60 bytes of the header.
    std::vector<RefusedReplayFile> cases = SpoiltReplayFiles(good, 4, 60);
    // A match file is well formed, but this player reads the room layout, so it is refused as
    // another game's file.
    cases.push_back({"other layout", MatchFile(EventsAt({0})).Build(), CReplayBase::OTHER_GAME_TEXT});
    for (const RefusedReplayFile& test : cases)
    {
        SCOPED_TRACE(test.name);
        // A good file is opened first in each round, so that the refusal has something loaded to
        // clear.
        ASSERT_TRUE(pPlayer->OpenFile(Write("good.kvrep", good)));
        // Opening the good file switched replay mode on and set user 77. Both are set to other
        // values here, so that anything the refused file wrote would show below.
        app.SetReplayMode(engine::Toggle::Off);
        app.GetCommandLineFields().nUserId = 5;
        Handler().events.clear();
        GetScreenStage().boxes.clear();
        EXPECT_FALSE(pPlayer->OpenFile(Write("bad.kvrep", test.file)));
        ASSERT_EQ(GetScreenStage().boxes.size(), 1u);
        EXPECT_EQ(GetScreenStage().boxes[0].text, test.text);
        EXPECT_TRUE(pPlayer->GetStream().empty());
        EXPECT_TRUE(Handler().events.empty());
        EXPECT_FALSE(app.IsReplayMode());
        EXPECT_EQ(app.GetMyUserId(), 5);
        EXPECT_EQ(pPlayer->GetPlayedCount(), 0u);
        EXPECT_FALSE(IsEnabled(pPlayer->GetPlayButton()));
        EXPECT_FALSE(IsEnabled(pPlayer->GetNextButton()));
        EXPECT_EQ(pPlayer->GetCounterText(), "");
    }

    // A file that cannot be read changes nothing.
    ASSERT_TRUE(pPlayer->OpenFile(Write("good.kvrep", good)));
    GetScreenStage().boxes.clear();
    EXPECT_FALSE(pPlayer->OpenFile("replays\\missing.kvrep"));
    EXPECT_TRUE(GetScreenStage().boxes.empty());
    // Unlike a refused file, one that cannot be read gives no notice and leaves the loaded game
    // ready to go on.
    EXPECT_FALSE(pPlayer->GetStream().empty());
    EXPECT_TRUE(IsEnabled(pPlayer->GetNextButton()));

    // Another version warns and plays.
    GetScreenStage().boxes.clear();
    Handler().events.clear();
    ReplayFile old = RoomFile(EventsAt({0}));
    old.nVersionMajor = 5;
    // The notice gives both versions, 6 of the game and 5 of the file, and the first event still
    // plays.
    EXPECT_TRUE(pPlayer->OpenFile(Write("old.kvrep", old.Build())));
    ASSERT_EQ(GetScreenStage().boxes.size(), 1u);
    EXPECT_EQ(GetScreenStage().boxes[0].text, "当前游戏版本:6,0，录像版本:5,0,可能出现无法预料的观看错误!");
    EXPECT_EQ(Handler().events.size(), 1u);
}

TEST_F(ReplayPlayerTest, AHoveredButtonShowsItsCaption)
{
    CReplayBase* pPlayer = AddPlayer();
    // p1 carries the id of the object under the cursor. The board is none of the buttons, so no
    // tooltip is made.
    Send(*pPlayer, CReplayBase::CMD_REPLAY_TIP_SHOW, pPlayer->GetBoard()->GetId());
    EXPECT_EQ(pPlayer->GetTooltip(), nullptr) << "not a button";
    struct Case
    {
        const engine::Button* pButton;
        i32 nWidth;
    };
    // Both widths follow the same rule of 6 for each unit of the caption and 6 more: 30 and 54.
    const Case cases[] = {{pPlayer->GetPlayButton(), 4 * 6 + 6}, {pPlayer->GetOpenButton(), 8 * 6 + 6}};
    for (const Case& test : cases)
    {
        Send(*pPlayer, CReplayBase::CMD_REPLAY_TIP_SHOW, test.pButton->GetId());
        const engine::TextPrimitive* pTip = pPlayer->GetTooltip();
        ASSERT_NE(pTip, nullptr);
        EXPECT_TRUE(pTip->IsShown());
        EXPECT_EQ(pTip->GetWidth(), test.nWidth);
        EXPECT_EQ(pTip->GetHeight(), CReplayBase::TOOLTIP_HEIGHT);
        EXPECT_EQ(pTip->GetX(), test.pButton->GetX());
        EXPECT_LE(pTip->GetBottom(), test.pButton->GetTop());
    }
    Send(*pPlayer, CReplayBase::CMD_REPLAY_TIP_HIDE);
    // Hiding keeps the tooltip object, so the pointer may still be used and is checked for being
    // shown.
    EXPECT_FALSE(pPlayer->GetTooltip()->IsShown());

    // The cursor resting on the open button (the one enabled without a file), then moving on.
    const engine::Button& open = *pPlayer->GetOpenButton();
    MouseTo(static_cast<i32>(open.GetX()), static_cast<i32>(open.GetY()));
    // Twice the hover delay, so the tip has had time to appear by the end of the run.
    RunUntil(Now() + 2 * engine::InputModule::DEFAULT_HOVER_DELAY_MS);
    EXPECT_TRUE(pPlayer->GetTooltip()->IsShown());
    EXPECT_EQ(pPlayer->GetTooltip()->GetX(), open.GetX());
    // A move of 3 pixels is enough to hide the tip, without any further wait.
    MouseTo(static_cast<i32>(open.GetX()) + 3, static_cast<i32>(open.GetY()));
    EXPECT_FALSE(pPlayer->GetTooltip()->IsShown());
}

// On a display the real dialog opens (the test runs on the X server the display tests share).
class ReplayChooserTest : public ReplayPlayerTest
{
};

TEST_F(ReplayChooserTest, OpenAsksTheChooserForAReplayBesideTheProgram)
{
    CReplayBase* pPlayer = AddPlayer();
    Write(RoomFile(EventsAt({0, 5})));
    std::vector<host::FileChooserView> asked;
    host::SetFileChooserHook(
        [&](const host::FileChooserView& view) -> std::optional<std::string>
        {
            // The request is kept for the checks below, and the answer names the file written
            // above in the folder the player itself asked for.
            asked.push_back(view);
            return view.folder + "/game.kvrep";
        });
    Send(*pPlayer, CReplayBase::CMD_REPLAY_OPEN);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].folder, GetProgramFolder() + "/replays");
    EXPECT_EQ(asked[0].pattern, "*.kvrep");
    // StartGtk tells whether there is a display, so the same check holds on machines with and
    // without one.
    EXPECT_EQ(asked[0].bDialog, host::StartGtk()) << "a dialog only on a display";
    EXPECT_EQ(Handler().events.size(), 1u) << "the chosen file plays";
    EXPECT_TRUE(app.IsReplayMode());

    // Cancelled: nothing changes.
    host::SetFileChooserHook([](const host::FileChooserView&) { return std::optional<std::string>(); });
    // An empty answer stands for a cancelled choice, and the game opened before keeps its one
    // played event.
    Send(*pPlayer, CReplayBase::CMD_REPLAY_OPEN);
    EXPECT_EQ(pPlayer->GetPlayedCount(), 1u);
}

} // namespace
} // namespace frame::test
