#include "engine/core/EngineEvent.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/panel/AdvertBar.h"
#include "host/MessageBox.h"
#include "host/TextFormat.h"
#include "host/Types.h"
#include "mahjong/MahjongClockText.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongRecords.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/FrameRequestRecords.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "platform/frame/RoomRecords.h"
#include "platform/frame/SidePanelCommands.h"
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireWords.h"
#include "tests/support/mahjong/StandInMahjongApp.h"
#include "tests/support/mahjong/StandInMainView.h"
#include "tests/support/stage/StageFixture.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// Ticks run at clock value 0. With reminders expected at ticks 3, 13 and 23, 25 ticks cover the
// first one and two repeats ten ticks apart, and end before a fourth would be due at 33.
constexpr i32 REMINDER_TICKS = 25;

// The side panel as the chat sees it: the lines the application adds.
class ChatPanel : public engine::EngineObject
{
public:
    // Takes only the add-chat command that carries a text; a null p1 or another code goes on to
    // the base class.
    int OnEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode == CSidePanelCommands::CMD_PANEL_ADD_CHAT && event.p1 != 0)
        {
            // p1 carries the address of a C string. The text is copied into a string here, so the
            // kept lines do not depend on how long the sender's buffer lives.
            lines.emplace_back(reinterpret_cast<const char*>(event.p1));
            return 1;
        }
        return engine::EngineObject::OnEvent(event);
    }

    std::vector<std::string> lines;
};

// An advert bar without a browser that keeps the captions of the links it is asked to click.
class LinkAdvertBar : public CAdvertBar
{
public:
    // Calls the Control version directly and so skips CAdvertBar's own creation, which is what
    // keeps the browser out.
    void Create() override { engine::Control::Create(); }
    void ClickPageLink(std::string_view text) override { links.emplace_back(text); }

    std::vector<std::string> links;
};

// The stand-in's main view, counting what the flow hands on to the operations of later parts.
class FlowView : public StandInMainView
{
public:
    // The expiry and the auto-play step are only counted and not passed to the base class, so a
    // tick has no further effect through them. Sounds and game messages are recorded and then
    // passed on.
    void OnCountdownExpired() override { ++nExpired; }
    void AutoPlayStep() override { ++nAutoPlaySteps; }
    void PlaySound(std::string_view name) override
    {
        // The name is kept before the base class decides whether to play it, so this list shows
        // what was asked for, not what was heard.
        sounds.emplace_back(name);
        StandInMainView::PlaySound(name);
    }

    // A game's view may replace the sender; what it is handed goes on to the table as well.
    u32 SendGameMessage(u32 nMessageId, std::span<const u8> data, i32 bWait) override
    {
        // Keeps the id and the wait flag but not the data; a test that needs the data reads it
        // from the server's request.
        messages.push_back({nMessageId, bWait});
        return StandInMainView::SendGameMessage(nMessageId, data, bWait);
    }

    void SetAutoPlayFlag(i32 bOn) { m_autoPlay = bOn; }
    [[nodiscard]] engine::ImagePrimitive* GetWaitSolo() const { return m_pWaitSolo; }

    struct Message
    {
        u32 nId = 0;
        i32 bWait = 0;
        // Lets a test compare whole message lists with one EXPECT_EQ.
        bool operator==(const Message&) const = default;
    };

    std::vector<Message> messages;
    int nExpired = 0;
    int nAutoPlaySteps = 0;
    std::vector<std::string> sounds;
};

TablePlayerRecord Player(u32 nUserId, i32 nChair)
{
    TablePlayerRecord record;
    record.nUserId = nUserId;
    record.nTableNo = StandInMahjongApp::TABLE;
    record.nChair = static_cast<u32>(nChair);
    SetTextField(record.szNickname, "玩家" + std::to_string(nChair));
    return record;
}

// The seat list of a new table (211028): the table, the count, the user ids, from byte 64 the
// seat records in chair order.
std::vector<u8> SeatList(const std::vector<u32>& userIds)
{
    // The first 64 bytes are the head and the user ids, followed by one record for each player.
    // Three players need 64 plus three records.
    std::vector<u8> record(64 + userIds.size() * sizeof(TablePlayerRecord));
    // Three words fill bytes 0 to 11, which is why the user ids start at byte 12.
    const std::vector<u8> head = LittleWords({0, StandInMahjongApp::TABLE, static_cast<u32>(userIds.size())});
    std::memcpy(record.data(), head.data(), head.size());
    for (std::size_t i = 0; i < userIds.size(); ++i)
    {
        // Id i goes to byte 12 + 4 * i, so three ids fill bytes 12 to 23. Up to 13 ids fit before
        // byte 64; a longer list would run into the seat records.
        std::memcpy(record.data() + 12 + 4 * i, &userIds[i], 4);
        // The position in the list is the chair, so the order in which the caller gives the ids
        // decides who sits where.
        const TablePlayerRecord seat = Player(userIds[i], static_cast<i32>(i));
        std::memcpy(record.data() + 64 + i * sizeof(seat), &seat, sizeof(seat));
    }
    return record;
}

// Only the chair is filled in; the other fields keep their defaults. The result owns its bytes, so
// it can outlive the local record.
std::vector<u8> ReadyNotice(i32 nChair)
{
    PlayerReadyNotice notice;
    notice.head.nChair = static_cast<u32>(nChair);
    const auto bytes = RecordBytes(notice);
    return {bytes.begin(), bytes.end()};
}

// The stand-in game's main view as the play area of the screen stage, its client at the test
// server's mahjong table over real sockets. Notifications go through the handler chain as the
// frame window hands them on; message boxes are kept.
class MahjongViewFlowTest : public StageFixtureOf<StandInMahjongApp>
{
protected:
    // Puts the recording panel in the stage; StartTable relies on this when it casts the side
    // panel to ChatPanel.
    std::unique_ptr<engine::EngineObject> MakeSidePanel() override { return std::make_unique<ChatPanel>(); }

    void SetUp() override
    {
        StageFixtureOf::SetUp();
        // The presenter answers Ok at once, so a message box cannot hold up a test. It captures
        // this fixture, so TearDown has to put the previous one back before the fixture is gone.
        m_previousPresenter = host::SetMessageBoxPresenter(
            [this](const host::MessageBoxRequest& request)
            {
                boxes.push_back(request);
                return host::MessageBoxAnswer::Ok;
            });
    }

    void TearDown() override
    {
        host::SetMessageBoxPresenter(m_previousPresenter);
        // The table is detached from the server while the stage still stands. It is null in a test
        // that opens none, such as the one with three chairs.
        if (m_pTable)
            m_pTable->Detach();
        StageFixtureOf::TearDown();
    }

    // Me seated at the chair, or looking on at it; then the view, made for it.
    FlowView& MakeView(i32 nChair, engine::Toggle lookOn = engine::Toggle::Off)
    {
        // One of the two chair fields is -1: playing at chair 1 gives client chair 1 and look-on
        // chair -1, looking on at chair 1 gives the reverse.
        m_config.nRoomId = StandInMahjongApp::ROOM;
        m_config.nTableNumber = StandInMahjongApp::TABLE;
        m_config.nClientChair = lookOn == engine::Toggle::On ? -1 : nChair;
        m_config.nLookOnChair = lookOn == engine::Toggle::On ? nChair : -1;
        // The user is seated before the view is made, because the view takes its chair from the
        // application. An onlooker uses his own user id, a player the id listed for his chair.
        app.SitAt(lookOn == engine::Toggle::On ? m_config.nOnlookerUserId
                                               : m_config.userIds[static_cast<std::size_t>(nChair)],
                  nChair, lookOn);
        m_pView = MakeStandInMainGame(GetScreenStage(), app, std::make_unique<FlowView>());
        // EXPECT rather than ASSERT, since ASSERT can only be used in a function that returns
        // void.
        EXPECT_NE(m_pView, nullptr);
        Pass();
        return *m_pView;
    }

    // The screen, the view and the client connected to a new table of the server.
    FlowView& StartTable(i32 nChair, engine::Toggle lookOn = engine::Toggle::Off)
    {
        StartScreen();
        // The panel exists only once the screen has been started.
        m_pPanel = dynamic_cast<ChatPanel*>(GetStage().GetSidePanel());
        EXPECT_NE(m_pPanel, nullptr);
        FlowView& view = MakeView(nChair, lookOn);
        EXPECT_TRUE(ConnectToServer());
        // Comes after MakeView, which writes the chairs into the m_config that the table is built
        // from.
        OpenTable();
        return view;
    }

    void OpenTable()
    {
        // A test may open several tables in turn. The old one is detached first, so that two
        // tables are not attached to the server at the same time.
        if (m_pTable)
            m_pTable->Detach();
        m_pTable = std::make_unique<TestMahjongTable>(m_config);
        m_pTable->Attach(server);
    }

    // The next notification from the server through the handler chain.
    void DeliverNext(u32 nCode)
    {
        // The delivery owns the record that the data span below points into, so it has to live
        // until both handler calls are done.
        MessageQueueTarget::Delivery delivery;
        ASSERT_TRUE(owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
        // The next delivery must have this code; others are not skipped. A test therefore has to
        // take its notices in the order the server sends them. A failure here leaves only this
        // helper, not the test that called it.
        ASSERT_EQ(delivery.pRecord->head.nCode, nCode);
        const std::span<const u8> data(delivery.pRecord->pData.get(), delivery.pRecord->nLength);
        CGameNotifyHandler& handler = *app.GetNotifyHandler();
        (void)handler.OnNotify(nCode, data);
        // The second stage gets the same data after the first has run; Pass then lets the stage
        // take up the changes before the test looks at them.
        handler.AfterNotify(nCode, data);
        Pass();
    }

    // The chair a board shows, -1 for none or no board.
    [[nodiscard]] i32 ShownChair(i32 nSeat) const
    {
        // Boards are indexed by seat on the screen, not by chair at the table. A hidden board
        // counts as empty, whatever chair it still holds.
        const CMahjongPlayerBoard* pBoard = m_pView->GetBoard(nSeat);
        return pBoard != nullptr && pBoard->IsShown() ? pBoard->GetChair() : -1;
    }

    [[nodiscard]] bool HasReadyMark(i32 nChair) const
    {
        // The chair is turned into a seat first, so callers name the chair that the ready notice
        // carries.
        const CMahjongPlayerBoard* pBoard = m_pView->GetBoard(m_pView->ChairToSeat(nChair));
        return pBoard != nullptr && pBoard->GetMark() != nullptr && pBoard->GetMark()->IsShown();
    }

    [[nodiscard]] bool IsStartShown() const
    {
        const engine::Button* pStart = m_pView->GetButton(CMahjongView::BTN_START);
        const engine::TextPrimitive* pSlogan = m_pView->GetSlogan();
        EXPECT_NE(pStart, nullptr);
        EXPECT_NE(pSlogan, nullptr);
        const bool bStart = pStart != nullptr && pStart->IsShown();
        // Compares both ways: a slogan without the button fails just as a button without the
        // slogan does.
        EXPECT_EQ(bStart, pSlogan != nullptr && pSlogan->IsShown()) << "the slogan goes with the button";
        return bStart;
    }

    [[nodiscard]] bool IsWaitShown() const
    {
        return m_pView->GetWaitSolo() != nullptr && m_pView->GetWaitSolo()->IsShown();
    }

    // Waits for the server's next request of the code and answers it.
    [[nodiscard]] bool WaitRequestOf(u32 nCode, TestGameServer::Request& out)
    {
        // Requests with other codes are taken from the queue and dropped, so a later wait will not
        // find them. The time limit holds for each single wait, not for the whole search.
        while (server.WaitRequest(out, CONDITION_WAIT_MS))
            if (out.nCode == nCode)
                return true;
        return false;
    }

    std::vector<host::MessageBoxRequest> boxes;
    TestMahjongTable::Config m_config;
    std::unique_ptr<TestMahjongTable> m_pTable;
    FlowView* m_pView = nullptr;   // owned by the object module
    ChatPanel* m_pPanel = nullptr; // owned by the object module

private:
    host::MessageBoxPresenter m_previousPresenter;
};

TEST_F(MahjongViewFlowTest, BoardsShowThePlayersWhoEnterLeaveAndAreArrangedAnew)
{
    FlowView& view = StartTable(1);
    // Connecting alone shows no board; my own appears with Start below.
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        EXPECT_EQ(ShownChair(nSeat), -1) << "seat " << nSeat;
    view.Start();
    EXPECT_EQ(ShownChair(3), 1) << "my own board";

    // Chair 2 plays after mine (seat 0), chair 3 sits opposite, chair 0 plays before mine.
    for (i32 nChair : {2, 3, 0})
    {
        server.SendPlayerSeated(Player(m_config.userIds[static_cast<std::size_t>(nChair)], nChair));
        DeliverNext(NTF_PLAYER_SEATED);
    }
    // My board is at seat 3, and the others follow as (chair - mine + 3) mod 4. With mine at 1,
    // chair 2 gives 4 mod 4 = 0, chair 3 gives 1 and chair 0 gives 2.
    EXPECT_EQ(ShownChair(0), 2);
    EXPECT_EQ(ShownChair(1), 3);
    EXPECT_EQ(ShownChair(2), 0);

    // Word 0 is the leaver's id, word 1 his chair and word 7 the table.
    server.SendNotification(
        NTF_PLAYER_LEFT, LittleWords({m_config.userIds[2], 2, 0, 0, 0, 0, 0, StandInMahjongApp::TABLE, 0}));
    DeliverNext(NTF_PLAYER_LEFT);
    EXPECT_EQ(ShownChair(0), -1) << "the leaver's board is cleared";
    EXPECT_EQ(ShownChair(1), 3);

    // A new table of three players, where I sit at chair 0: the boards follow my new chair.
    EXPECT_TRUE(view.sounds.empty());
    // My id comes first in the list, which moves me from chair 1 to chair 0. Chairs 1 and 2 then
    // belong at seats 0 and 1.
    server.SendNotification(NTF_RANDOM_TABLE_ASSIGNED, SeatList({m_config.userIds[1], 1005, 1006}));
    DeliverNext(NTF_RANDOM_TABLE_ASSIGNED);
    EXPECT_EQ(app.GetMyChair(), 0);
    EXPECT_EQ(ShownChair(3), 0);
    EXPECT_EQ(ShownChair(0), 1);
    EXPECT_EQ(ShownChair(1), 2);
    // The list was empty before the notice, so this one sound comes from the new arrangement.
    EXPECT_EQ(view.sounds, (std::vector<std::string>{"snd_ArrageTable"}));

    // A ready notice marks the chair's board.
    EXPECT_FALSE(HasReadyMark(1));
    server.SendNotification(NTF_PLAYER_READY, ReadyNotice(1));
    DeliverNext(NTF_PLAYER_READY);
    EXPECT_TRUE(HasReadyMark(1));
    EXPECT_FALSE(HasReadyMark(2));
}

TEST_F(MahjongViewFlowTest, TheTableSnapshotPutsEverySeatedPlayerOnHisBoard)
{
    StartTable(1);
    for (i32 nChair : {0, 1, 3})
        (void)app.Seat(nChair, m_config.userIds[static_cast<std::size_t>(nChair)], "玩家");
    // Starting the hand sends its own notice, which has to be taken before the snapshot's.
    ASSERT_TRUE(m_pTable->StartHand());
    DeliverNext(mahjong_wire::GAME_START);
    m_pTable->SendSnapshot();
    DeliverNext(mahjong_wire::TABLE_SNAPSHOT);
    EXPECT_EQ(ShownChair(3), 1);
    EXPECT_EQ(ShownChair(1), 3);
    EXPECT_EQ(ShownChair(2), 0);
    EXPECT_EQ(ShownChair(0), -1) << "chair 2 is empty";
}

TEST_F(MahjongViewFlowTest, ThreeChairsGetThreeBoardsAndTheOppositeSeatNone)
{
    // Set before the screen and the view are made, since the view takes its chair count from the
    // application.
    app.nSeats = 3;
    StartScreen();
    for (i32 nMine = 0; nMine < 3; ++nMine)
    {
        SCOPED_TRACE(testing::Message() << "my chair " << nMine);
        FlowView& view = MakeView(nMine);
        EXPECT_EQ(view.GetChairCount(), 3);
        EXPECT_EQ(view.GetBoard(1), nullptr);
        std::set<i32> seats;
        for (i32 nChair = 0; nChair < 3; ++nChair)
        {
            const i32 nSeat = view.ChairToSeat(nChair);
            const CMahjongPlayerBoard* pBoard = view.GetBoard(nSeat);
            ASSERT_NE(pBoard, nullptr) << "chair " << nChair;
            EXPECT_EQ(pBoard->GetSeat(), nSeat);
            seats.insert(nSeat);
        }
        // A set drops duplicates, so three different seats also prove that no two chairs share a
        // board. Seat 1, opposite mine, stays out for each of my chairs.
        EXPECT_EQ(seats, (std::set<i32>{0, 2, 3}));
    }
}

TEST_F(MahjongViewFlowTest, EnteringAnIdleTableOffersTheStartButtonOrTheWaitPicture)
{
    StartTable(1);
    // This result code tells the client that no game is running at the table; the logins below are
    // still expected to succeed with it.
    server.SetAnswer(REQ_ENTER_TABLE_GAME, {ERR_ENTERED_IDLE_TABLE, {}, 0, false});
    // My record enters; chair 2 is taken and ready.
    (void)app.Seat(1, m_config.userIds[1], "我");
    (void)app.Seat(2, m_config.userIds[2], "下家");
    // Only the game data learns of this; no ready notice is delivered. The mark checked below must
    // therefore come from entering the table.
    app.gameData.SetSeatReady(ReadyNotice(2));
    struct Case
    {
        const char* what;
        u32 nConfig;
        bool bRelaunched;
        engine::Toggle lookOn;
        bool bStart;
        bool bWait;
    };
    // Bit 0x2 replaces the start button with the wait picture, a relaunch brings the button back,
    // and an onlooker gets neither, whatever the room's bit says.
    const Case cases[] = {
        {"an ordinary room", 0, false, engine::Toggle::Off, true, false},
        {"a room with bit 0x2", ROOM_CONFIG_2, false, engine::Toggle::Off, false, true},
        {"relaunched in a room with bit 0x2", ROOM_CONFIG_2, true, engine::Toggle::Off, true, false},
        {"an onlooker", 0, false, engine::Toggle::On, false, false},
        {"an onlooker in a room with bit 0x2", ROOM_CONFIG_2, false, engine::Toggle::On, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one view, so what the last one showed is hidden first; otherwise a
        // leftover button or picture could pass for this case's result.
        m_pView->GetButton(CMahjongView::BTN_START)->Hide();
        m_pView->GetSlogan()->Hide();
        m_pView->HideWaitSolo();
        app.SetRoomConfig(c.nConfig);
        app.GetCommandLineFields().nRelaunched = c.bRelaunched ? 1 : 0;
        app.GetCommandLineFields().nLookOn = c.lookOn == engine::Toggle::On ? 1 : 0;
        std::string text;
        ASSERT_TRUE(app.gameConnection.Login(text)) << text;
        Pass();
        EXPECT_EQ(ShownChair(0), 2);
        EXPECT_TRUE(HasReadyMark(2));
        EXPECT_EQ(IsStartShown(), c.bStart);
        EXPECT_EQ(IsWaitShown(), c.bWait);
    }
}

TEST_F(MahjongViewFlowTest, TheWaitPictureLoopsItsFramesUntilHidden)
{
    FlowView& view = StartTable(1);
    view.ShowWaitSolo();
    engine::ImagePrimitive* pWait = view.GetWaitSolo();
    ASSERT_NE(pWait, nullptr);
    EXPECT_TRUE(pWait->IsShown());
    EXPECT_EQ(pWait->GetZ(), 52000.0);
    engine::Rect rect;
    view.GetRect(rect);
    // Centred across the play area and 35 above its middle: an area from top 0 to bottom 600 gives
    // y = 265.
    EXPECT_EQ(pWait->GetX(), rect.left + (rect.right - rect.left) / 2);
    EXPECT_EQ(pWait->GetY(), rect.top + (rect.bottom - rect.top) / 2 - 35);
    // With a single frame the check for looping would prove nothing.
    ASSERT_GT(pWait->GetFrameCount(), 1u);
    std::set<i32> frames;
    // Two full rounds, but at least 1000: frames lasting 300 in all give 1000, frames lasting 800
    // give 1600.
    const u32 nLoop = std::max(2 * pWait->GetFramesDuration(0, pWait->GetFrameCount()), 1000u);
    for (const u32 nEnd = Now() + nLoop; Now() < nEnd;)
    {
        Pass();
        frames.insert(pWait->GetFrame());
    }
    EXPECT_EQ(frames.size(), pWait->GetFrameCount()) << "every frame, in a loop";

    view.HideWaitSolo();
    EXPECT_FALSE(pWait->IsShown());
    // The picture is already hidden, so its frame must stay the same for as long as the loop took
    // above.
    const i32 nFrame = pWait->GetFrame();
    RunUntil(Now() + nLoop);
    EXPECT_EQ(pWait->GetFrame(), nFrame) << "its loop is cancelled";

    // No picture while a game is played.
    app.SetGamePlaying();
    view.ShowWaitSolo();
    EXPECT_FALSE(pWait->IsShown());
}

TEST_F(MahjongViewFlowTest, StartSendsTheReadyRequestAndARefusalShowsItsTextAndCloses)
{
    FlowView& view = StartTable(1);
    // Written to the game data only; the boards take up the mark in UpdatePlayerBoards.
    app.gameData.SetSeatReady(ReadyNotice(3));
    view.UpdatePlayerBoards();
    ASSERT_TRUE(IsStartShown());
    view.OnStartGame();
    EXPECT_FALSE(IsStartShown());
    EXPECT_TRUE(HasReadyMark(3)) << "the ready chairs' marks";
    TestGameServer::Request request;
    ASSERT_TRUE(WaitRequestOf(REQ_READY, request));
    ASSERT_EQ(request.data.size(), sizeof(TableRequest));
    // The request's words are the user id, the room, the table and the chair, at bytes 0, 4, 8 and
    // 12.
    EXPECT_EQ(GetWordAt(request.data, 0), m_config.userIds[1]);
    EXPECT_EQ(GetWordAt(request.data, 4), StandInMahjongApp::ROOM);
    EXPECT_EQ(GetWordAt(request.data, 8), StandInMahjongApp::TABLE);
    EXPECT_EQ(GetWordAt(request.data, 12), 1u);
    // The window is asked to close through posted work, so the count means something only after
    // that work has run.
    RunPosted();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(GetWindow().nCloseRequests, 0);

    // The connection is gone: the request fails, its text is shown and the window closes.
    app.gameConnection.Close();
    view.OnStartGame();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "与服务器连接断开。");
    EXPECT_EQ(boxes[0].icon, host::MessageBoxIcon::Information);
    EXPECT_EQ(boxes[0].buttons, host::MessageBoxButtons::Ok);
    RunPosted();
    EXPECT_EQ(GetWindow().nCloseRequests, 1);

    // Stand-alone the failure is ignored.
    app.SetStandAloneFlag(engine::Toggle::On);
    view.OnStartGame();
    RunPosted();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(GetWindow().nCloseRequests, 1);
}

TEST_F(MahjongViewFlowTest, AnOnlookerOrARunningGameSendsNoReadyRequest)
{
    FlowView& view = StartTable(1);
    engine::Button* pStart = view.GetButton(CMahjongView::BTN_START);
    ASSERT_NE(pStart, nullptr);
    pStart->Show();
    // A status other than 0 stands for a running game here; it is set back to 0 below so that the
    // onlooker check is tested by itself.
    app.gameData.SetStatus(1);
    view.OnStartGame();
    EXPECT_TRUE(pStart->IsShown()) << "a game is running";
    app.gameData.SetStatus(0);
    app.GetCommandLineFields().nLookOn = 1;
    view.OnStartGame();
    EXPECT_TRUE(pStart->IsShown()) << "an onlooker";
    // The marker request shows that no ready request went before it.
    ASSERT_TRUE(app.gameConnection.CallPlayer(static_cast<i32>(m_config.userIds[0])));
    TestGameServer::Request request;
    while (server.WaitRequest(request, CONDITION_WAIT_MS) && request.nCode != REQ_CALL_PLAYER)
        EXPECT_NE(request.nCode, REQ_READY);
    // The loop also ends when a wait times out; this check tells that apart from the marker's
    // arrival.
    EXPECT_EQ(request.nCode, REQ_CALL_PLAYER);
}

TEST_F(MahjongViewFlowTest, TheGameStartWritesTheRoundAndItsBaseStakeAndRefreshesTheRanking)
{
    StartTable(1);
    auto* pAdvert = AddScreen(std::make_unique<LinkAdvertBar>());
    ASSERT_NE(pAdvert, nullptr);
    // The bar is given the frame's name for the advert bar, under which the view's code can find
    // it.
    pAdvert->SetName(FRAME_NAME_ADVERT_BAR);
    struct Case
    {
        const char* what;
        u32 nOptions;
        const char* advertUrl;
        const char* baseFormat;
        std::size_t nBaseWord;
    };
    // The room's option picks both the wording and the word with the stake: word 9 (byte 36) for
    // silver, word 10 (byte 40) for score. An empty advert address means no link is clicked.
    const Case cases[] = {
        {"a silver room", ROOM_OPTION_SILVER, "http://ad.example/rank",
         "\r\n<size=12>【第%d局】基础银：<c=255>%d<>两\r\n", 9},
        {"a score room", 0, "", "\r\n<size=12>【第%d局】基础分：<c=255>%d<>分\r\n", 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        app.GetRoomRecord().nOptions = c.nOptions;
        app.SetAdvertUrlText(c.advertUrl);
        m_pPanel->lines.clear();
        pAdvert->links.clear();
        m_pView->sounds.clear();
        // The previous case left a game playing, and ShowWaitSolo shows nothing during a game.
        app.ClearGamePlaying();
        m_pView->ShowWaitSolo();
        ASSERT_TRUE(IsWaitShown());
        // A new table for each case, so the first notice it has sent is this case's game start.
        OpenTable();
        ASSERT_TRUE(m_pTable->StartHand());
        DeliverNext(mahjong_wire::GAME_START);
        const std::vector<u8> start = m_pTable->GetSentNotices().front().data;
        // The expected numbers come from the notice itself, so the check holds whatever round and
        // stake the table picks. The round is word 8, at byte 32.
        const auto nRound = static_cast<i32>(GetWordAt(start, 4 * 8));
        const auto nBase = static_cast<i32>(GetWordAt(start, 4 * c.nBaseWord));
        ASSERT_GE(m_pPanel->lines.size(), 2u);
        // The colour is written in decimal: 0xFF0000 appears as 16711680.
        EXPECT_EQ(m_pPanel->lines[0], host::FormatText("\r\n<c=%d><size=16><第%d桌,第%d局>\r\n", 0xFF0000,
                                                       static_cast<int>(StandInMahjongApp::TABLE), nRound));
        EXPECT_EQ(m_pPanel->lines[1], host::FormatText(c.baseFormat, nRound, nBase));
        EXPECT_FALSE(IsWaitShown());
        EXPECT_NE(std::ranges::find(m_pView->sounds, "SndDice"), m_pView->sounds.end())
            << "the stand-in game throws the dice";
        EXPECT_EQ(pAdvert->links, std::string_view(c.advertUrl).empty()
                                      ? std::vector<std::string>{}
                                      : std::vector<std::string>{"刷新排名"});
    }
}

TEST_F(MahjongViewFlowTest, TwentyFiveTicksAtZeroRemindTheServerThreeTimesAndExpireOnce)
{
    FlowView& view = StartTable(1);
    CMahjongClockText* pClock = view.GetClockText();
    ASSERT_NE(pClock, nullptr);
    pClock->SetValue(0);
    // A marker request after every tick tells at which ticks the reminders went.
    std::string text;
    for (i32 nTick = 1; nTick <= REMINDER_TICKS; ++nTick)
    {
        view.OnTimerTick();
        // Used only as a marker: one ready request follows each tick, on the same connection as
        // the reminders.
        ASSERT_TRUE(app.gameConnection.Ready(text)) << text;
    }
    std::vector<i32> reminded;
    i32 nMarkers = 0;
    TestGameServer::Request request;
    while (nMarkers < REMINDER_TICKS && server.WaitRequest(request, CONDITION_WAIT_MS))
    {
        if (request.nCode == REQ_READY)
            ++nMarkers;
        else if (request.nCode == REQ_SEND_GAME_MESSAGE)
        {
            EXPECT_EQ(GetWordAt(request.data, 8), GAME_MESSAGE_TIME_OUT);
            EXPECT_EQ(GetWordAt(request.data, 16), 0u) << "no data";
            // A reminder from tick t arrives before that tick's marker, when t - 1 markers have
            // been counted. After two markers this gives tick 3.
            reminded.push_back(nMarkers + 1);
        }
    }
    EXPECT_EQ(nMarkers, REMINDER_TICKS);
    EXPECT_EQ(reminded, (std::vector<i32>{3, 13, 23}));
    const FlowView::Message reminder{GAME_MESSAGE_TIME_OUT, 0};
    EXPECT_EQ(view.messages, (std::vector<FlowView::Message>{reminder, reminder, reminder}))
        << "each reminder goes through the view's sender, without waiting";
    // Twenty-five ticks at 0 run the expiry once, although the overtime count goes on.
    EXPECT_EQ(view.nExpired, 1);
    EXPECT_EQ(view.GetOvertimeTicks(), REMINDER_TICKS);
    EXPECT_EQ(m_pTable->GetMalformedCount(), 0u);
    EXPECT_EQ(pClock->GetValue(), 0);

    // A stopped clock (below 0) counts nothing.
    pClock->SetValue(-1);
    view.OnTimerTick();
    EXPECT_EQ(pClock->GetValue(), -1);
    EXPECT_EQ(view.GetOvertimeTicks(), REMINDER_TICKS);
    EXPECT_EQ(view.nExpired, 1);
}

TEST_F(MahjongViewFlowTest, TheRunningClockCountsDownAndStepsAutoPlayOnlyForASeatedPlayer)
{
    FlowView& view = StartTable(1);
    CMahjongClockText* pClock = view.GetClockText();
    ASSERT_NE(pClock, nullptr);
    // Two ticks at 0 build up an overtime count and one expiry, so the restart below has something
    // to clear.
    pClock->SetValue(0);
    view.OnTimerTick();
    view.OnTimerTick();
    ASSERT_EQ(view.GetOvertimeTicks(), 2);
    ASSERT_EQ(view.nExpired, 1);

    pClock->SetValue(3);
    view.OnTimerTick();
    EXPECT_EQ(pClock->GetValue(), 2);
    EXPECT_EQ(view.GetOvertimeTicks(), 0) << "the overtime count restarts";
    EXPECT_EQ(view.nAutoPlaySteps, 0) << "auto-play is off";

    view.SetAutoPlayFlag(1);
    view.OnTimerTick();
    EXPECT_EQ(pClock->GetValue(), 1);
    EXPECT_EQ(view.nAutoPlaySteps, 1);

    // The auto-play flag stays on, so only looking on can stop the step while the clock goes on
    // from 1 to 0.
    app.GetCommandLineFields().nLookOn = 1;
    view.OnTimerTick();
    EXPECT_EQ(pClock->GetValue(), 0);
    EXPECT_EQ(view.nAutoPlaySteps, 1) << "an onlooker's ticks never play";

    // At 0 again the expiry runs again, once.
    view.OnTimerTick();
    view.OnTimerTick();
    // The count was 1 before the clock ran from 3. Several ticks at 0 add just one more, so a
    // running clock makes the expiry ready again.
    EXPECT_EQ(view.nExpired, 2);
}

TEST_F(MahjongViewFlowTest, SoundsStaySilentWhileTheGameKeepsSilence)
{
    FlowView& view = StartTable(1);
    // A name no package holds shows whether the sound was looked up at all.
    view.PlaySound("NoPackageHoldsThisSound");
    // Taking the list also empties it, so the second check sees only what the silent call adds.
    // The view's own sound list could not tell the two apart, since it keeps names in both cases.
    EXPECT_EQ(TakeMissingResources(), (std::vector<std::string>{"NoPackageHoldsThisSound"}));
    app.bKeepSilence = true;
    view.PlaySound("NoPackageHoldsThisSound");
    EXPECT_TRUE(TakeMissingResources().empty());
}

} // namespace
