/*
 * Tests the play area's view: the timer that asks an idle player to leave, the text records it
 * hands to a hook, and the silver check it sends to the server. The timer depends on two steps in
 * order: LoadIdleLeaveSeconds reads the seconds from the login reply if the room's configuration
 * allows it, and StartIdleLeaveTimer then starts a delay if they are above zero. The tests write
 * the configuration and the reply straight into the application, and move the clock with RunUntil.
 * Boxes recorded by the stage show whether the player was asked.
 */
#include "frame_ui/stage/MainGameView.h"

#include "engine/objects/ObjectEvents.h"
#include "frame_ui/controls/FrameAccessors.h"
#include "platform/frame/RequestCodes.h"
#include "tests/support/stage/StageFixture.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace frame::test
{
namespace
{

// Both bits are needed; the first test shows that 0x40 or 0x80 alone loads nothing.
constexpr u32 IDLE_ROOM = 0x40 | 0x80;

// Keeps a copy of each record that reaches the hook, so that a test can count and compare them
// after the event is done.
class TextRecordingView : public CMainGameView
{
public:
    void OnQrCodeText(std::span<const u8> record) override
    {
        // The span only refers to the sender's bytes, so they are copied.
        texts.emplace_back(record.begin(), record.end());
    }

    std::vector<std::vector<u8>> texts;
};

class MainGameViewTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
        m_pView = AddScreen(std::make_unique<TextRecordingView>());
        // Makes this view the stage's play area, whose timer a passed silver check has to stop.
        GetScreenStage().SetMainGame(m_pView);
    }

    // The login reply's idle seconds at byte 56.
    void SetReplySeconds(i32 nSeconds)
    {
        // Copies the four bytes as they are, so the buffer must reach at least four bytes past the
        // offset.
        std::memcpy(app.bufferA.data() + CMainGameView::IDLE_SECONDS_OFFSET, &nSeconds, sizeof(nSeconds));
    }

    [[nodiscard]] std::size_t IdleBoxes() const
    {
        std::size_t n = 0;
        // The cast is needed because GetScreenStage is not const; the loop only reads the boxes.
        for (const ShownBox& box : const_cast<MainGameViewTest*>(this)->GetScreenStage().boxes)
            n += box.kind == "gameover" ? 1 : 0;
        return n;
    }

    TextRecordingView* m_pView = nullptr;
};

TEST_F(MainGameViewTest, TheIdleTimerRunsOnlyInRoomsWithBothBitsAndSecondsAboveZero)
{
    struct Case
    {
        u32 nConfig;
        i32 nReplySeconds;
        i32 nLoaded;
        bool bStarts;
    };
    // A loaded value of -1 means that nothing was read, as in the rooms with one bit or none. With
    // both bits set, zero and negative seconds are loaded as they stand, but start no timer.
    const std::vector<Case> cases = {
        {IDLE_ROOM, 30, 30, true},  {IDLE_ROOM | 0x2, 30, 30, true},
        {0x40, 30, -1, false},      {0x80, 30, -1, false},
        {0, 30, -1, false},         {IDLE_ROOM, 0, 0, false},
        {IDLE_ROOM, -1, -1, false}, {IDLE_ROOM, -30, -30, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "config " << c.nConfig << " seconds " << c.nReplySeconds);
        // Each case needs a fresh view, because seconds loaded once stay when a later room does
        // not allow loading.
        auto* pView = AddScreen(std::make_unique<CMainGameView>());
        EXPECT_EQ(pView->GetIdleSeconds(), -1) << "not loaded yet";
        app.SetRoomConfig(c.nConfig);
        SetReplySeconds(c.nReplySeconds);
        pView->StartIdleLeaveTimer();
        EXPECT_EQ(pView->GetIdleActionKey(), 0u) << "nothing before the seconds are loaded";
        pView->LoadIdleLeaveSeconds();
        EXPECT_EQ(pView->GetIdleSeconds(), c.nLoaded);
        pView->StartIdleLeaveTimer();
        EXPECT_EQ(pView->GetIdleActionKey() != 0, c.bStarts);
        pView->StopIdleLeaveTimer();
        EXPECT_EQ(pView->GetIdleActionKey(), 0u);
    }
    Pass();
    // One second beyond the longest delay of 30, so a timer that survived its stop would have
    // shown its box by now.
    RunUntil(Now() + 31000);
    EXPECT_EQ(IdleBoxes(), 0u) << "every timer was stopped";
}

TEST_F(MainGameViewTest, ARoomWithoutBothBitsOrAShortReplyKeepsTheSecondsAlreadyLoaded)
{
    app.SetRoomConfig(IDLE_ROOM);
    SetReplySeconds(30);
    m_pView->LoadIdleLeaveSeconds();
    app.SetRoomConfig(0x40);
    // If this room were allowed to load, the 5 would replace the 30.
    SetReplySeconds(5);
    m_pView->LoadIdleLeaveSeconds();
    EXPECT_EQ(m_pView->GetIdleSeconds(), 30);

    // A login reply too short to hold the word changes nothing either.
    app.SetRoomConfig(IDLE_ROOM);
    // Leaves three of the word's four bytes, the longest reply that is still too short.
    app.bufferA.resize(CMainGameView::IDLE_SECONDS_OFFSET + 3);
    m_pView->LoadIdleLeaveSeconds();
    EXPECT_EQ(m_pView->GetIdleSeconds(), 30);
}

TEST_F(MainGameViewTest, TheIdleTimerAsksThePlayerToLeaveOnceWhenItRunsOut)
{
    app.SetRoomConfig(IDLE_ROOM);
    SetReplySeconds(2);
    m_pView->LoadIdleLeaveSeconds();
    const u32 nActions = GetObjects().GetActionCount();
    m_pView->StartIdleLeaveTimer();
    m_pView->StartIdleLeaveTimer();
    const u32 nStart = Now();
    Pass();
    EXPECT_EQ(GetObjects().GetActionCount(), nActions + 1) << "started twice, one action";
    // One pass before the two seconds are over, nothing may have appeared; two passes after, the
    // box must be there. The margin allows for the delay being noticed only when a pass runs.
    RunUntil(nStart + 2000 - PASS_MS);
    EXPECT_EQ(IdleBoxes(), 0u);
    RunUntil(nStart + 2000 + 2 * PASS_MS);
    ASSERT_EQ(IdleBoxes(), 1u);
    const ShownBox& box = GetScreenStage().boxes.back();
    EXPECT_EQ(box.text, "由于您长时间没有开始游戏，系统请您离开游戏");
    EXPECT_EQ(box.nCountdown, 10);
    EXPECT_EQ(box.nStyle, 0x30u);
    EXPECT_EQ(box.emote, "qvf抱歉");
    RunUntil(Now() + 5000);
    EXPECT_EQ(IdleBoxes(), 1u);
    // The key of the finished delay is kept; stopping it later is harmless.
    EXPECT_NE(m_pView->GetIdleActionKey(), 0u);
    m_pView->StopIdleLeaveTimer();
    Pass();

    // The two seconds loaded earlier still apply, so the timer can start again without another
    // load.
    m_pView->StartIdleLeaveTimer();
    m_pView->StopIdleLeaveTimer();
    RunUntil(Now() + 3000);
    EXPECT_EQ(IdleBoxes(), 1u) << "a stopped timer asks nothing";
}

TEST_F(MainGameViewTest, OnlyATextRecordWithATextReachesTheHookAndEveryEventIsSwallowed)
{
    struct Case
    {
        std::size_t nSize;
        u8 nFirstTextByte;
        bool bReaches;
    };
    // The text decides, not the length: 33 bytes with a letter reach the hook, while 64 bytes
    // whose first text byte is zero do not.
    for (const Case& c : {Case{64, 'h', true}, Case{64, 0, false}, Case{33, 'h', true}, Case{32, 0, false},
                          Case{0, 0, false}})
    {
        std::vector<u8> record(c.nSize);
        // Shorter records have no text byte, and writing one would go past the end of the vector.
        if (c.nSize > CMainGameView::TEXT_RECORD_TEXT_OFFSET)
            record[CMainGameView::TEXT_RECORD_TEXT_OFFSET] = c.nFirstTextByte;
        m_pView->texts.clear();
        // The event carries the record's address and size; an empty record is sent as a null
        // address with size 0. The vector outlives the call to OnEvent.
        const engine::EngineEvent event =
            engine::MakeEngineEvent(m_pView->GetId(), CMainGameView::CMD_GAMEVIEW_TEXT,
                                    c.nSize != 0 ? reinterpret_cast<uintptr_t>(record.data()) : 0, c.nSize);
        EXPECT_EQ(m_pView->OnEvent(event), 1);
        EXPECT_EQ(m_pView->texts.size(), c.bReaches ? 1u : 0u) << c.nSize;
        if (c.bReaches)
        {
            EXPECT_EQ(m_pView->texts[0], record);
        }
    }

    m_pView->Show();
    Pass();
    ASSERT_TRUE(m_pView->IsShown());
    EXPECT_EQ(m_pView->OnEvent(engine::MakeEngineEvent(m_pView->GetId(), engine::EV_HIDE)), 1);
    // The hide event is tried both ways, handed directly to OnEvent and sent through SendEvent,
    // and the pass after it gives a late hide the chance to show.
    EXPECT_EQ(m_pView->SendEvent(engine::MakeEngineEvent(m_pView->GetId(), engine::EV_HIDE)), 1);
    Pass();
    EXPECT_TRUE(m_pView->IsShown()) << "a hide event leaves the view shown";
    EXPECT_EQ(m_pView->OnEvent(engine::MakeEngineEvent(m_pView->GetId(), 12345)), 1);
}

TEST_F(MainGameViewTest, TheFreeAccessorsReachTheApplicationsParts)
{
    EXPECT_EQ(GetFrameApp(), &app);
    EXPECT_EQ(GetGameView(), &GetStage());
    EXPECT_EQ(GetTableData(), nullptr);
    EXPECT_EQ(GetGameViewSequencer(), nullptr) << "no match, no sequencer";
}

TEST_F(MainGameViewTest, TheRoomSilverCheckReachesTheServerOnlyWithBit2)
{
    ASSERT_TRUE(ConnectToServer());
    app.SetRoomConfig(0x80);
    m_pView->CheckSilverLimitRoom();
    app.SetRoomConfig(0x80 | 0x2);
    m_pView->CheckSilverLimitRoom();
    std::vector<u32> codes;
    for (const TestGameServer::Request& request : server.GetRequests())
        codes.push_back(request.nCode);
    // Two checks were made but one request arrived: the room with 0x80 alone asks nothing, and the
    // one with 0x2 added does.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), REQ_CHECK_SILVER_LIMIT_ROOM), 1);
}

TEST_F(MainGameViewTest, ASilverCheckTheServerPassesStopsThePlayAreasIdleTimer)
{
    ASSERT_TRUE(ConnectToServer());
    // The room needs the two idle bits for the timer and 0x2 for the silver check.
    app.SetRoomConfig(IDLE_ROOM | 0x2);
    SetReplySeconds(2);
    m_pView->LoadIdleLeaveSeconds();
    m_pView->StartIdleLeaveTimer();
    ASSERT_NE(m_pView->GetIdleActionKey(), 0u);
    // Queued before the check, because the timer must already be stopped when CheckSilverLimitRoom
    // returns.
    server.QueueAnswer(REQ_CHECK_SILVER_LIMIT_ROOM, TestGameServer::Answer{});
    m_pView->CheckSilverLimitRoom();
    EXPECT_EQ(m_pView->GetIdleActionKey(), 0u);
    // Runs past the two seconds of the delay, so a box would have appeared if only the key had
    // been cleared.
    RunUntil(Now() + 3000);
    EXPECT_EQ(IdleBoxes(), 0u) << "the player is not asked to leave";
}

} // namespace
} // namespace frame::test
