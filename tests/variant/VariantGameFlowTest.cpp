#include "engine/core/EngineEvent.h"
#include "engine/objects/Control.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/MainGameViewCommands.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RoomRecords.h"
#include "platform/frame/SidePanelCommands.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/stage/ChatLineRecorder.h"
#include "tests/support/stage/StageFixture.h"
#include "variant/NumberToChineseText.h"
#include "variant/ResultDialog.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"
#include "variant/VariantRecords.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr i32 FLOW_CHAIR = 1;
constexpr u32 FLOW_USER = 501;

// The view with its sounds, the later parts' slots and the start request kept instead of done,
// and the fields a game's start and end work on open to the test.
class GameFlowView : public CVariantMainView
{
public:
    struct Mark
    {
        i32 nSeat = 0;
        i32 nStatus = 0;
        bool operator==(const Mark&) const = default;
    };

    void PlaySound(std::string_view name) override { sounds.emplace_back(name); }
    void ShowSeatEndMark(i32 nSeat, i32 nStatus) override { marks.push_back({nSeat, nStatus}); }
    void ShowGameResult(std::span<const u8> record) override
    {
        slots.push_back("result " + std::to_string(record.size()));
    }
    void StartAutoCloseCountdown() override { slots.emplace_back("auto-close on"); }
    void StopAutoCloseCountdown() override { slots.emplace_back("auto-close off"); }
    void SetLotteryButtonVisible(i32 bShow) override { slots.push_back("lottery " + std::to_string(bShow)); }
    void HideDeclareChoice() override { slots.emplace_back("declare choice off"); }
    void OnStartGame() override { slots.emplace_back("start pressed"); }
    void ClearTable() override
    {
        slots.emplace_back("table cleared");
        CVariantMainView::ClearTable();
    }

    void SetWon(i32 nChair, i32 nKind, i32 nTile)
    {
        m_nChairHuState.at(static_cast<std::size_t>(nChair)) = nKind;
        m_nChairHuTile.at(static_cast<std::size_t>(nChair)) = nTile;
    }
    [[nodiscard]] engine::Control* GetResultDialog() { return ResultDialog(); }
    // A stand-in for the settings dialog the view has not made.
    void GiveSetDialog(engine::Control* pDialog) { m_pSetDialog = pDialog; }
    void SetLotteryOn() { m_bLotteryEnabled = 1; }
    void SelectToShow(std::size_t nPlace) { m_bShowSelected.at(nPlace) = 1; }
    [[nodiscard]] bool IsAnySelectedToShow() const
    {
        return std::ranges::any_of(m_bShowSelected, [](i32 b) { return b != 0; });
    }
    [[nodiscard]] std::pair<i32, i32> GetShownWallTile() const
    {
        return {m_shownWallTile[0], m_shownWallTile[1]};
    }
    // A drawn tile standing in the seat's place 0.
    void GiveDrawnTile(i32 nSeat)
    {
        CMahjongTile* pTile = GetFreeTile();
        ASSERT_NE(pTile, nullptr);
        pTile->m_nState = CMahjongTile::STATE_HAND;
        pTile->m_bShown = 1;
        pTile->m_bOccupied = 1;
        pTile->m_nSide = nSeat;
        pTile->m_nIndex = 0;
        m_handRows.at(static_cast<std::size_t>(nSeat))[0] = pTile;
    }

    std::vector<std::string> sounds;
    std::vector<Mark> marks;
    std::vector<std::string> slots;
};

class GameFlowApp : public TestAppOf<CVariantApp>
{
};

// The game's view on four chairs, me at chair 1, the chat kept, the game state the variant's own.
class VariantGameFlowTest : public StageFixtureOf<GameFlowApp>
{
protected:
    void SetUp() override
    {
        StageFixtureOf::SetUp();
        ScreenStage& stage = StartScreen();
        SitAt(FLOW_CHAIR, false);
        if (engine::EngineNode* pOld = stage.FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        m_pView = AddScreen(std::make_unique<GameFlowView>());
        ASSERT_NE(m_pView, nullptr);
        m_pView->SetName(FRAME_NAME_MAIN_GAME);
        stage.SetMainGame(m_pView);
        app.pMainGame = m_pView;
        m_pChat = AddScreen(std::make_unique<ChatLineRecorder>());
        app.pSidePanel = m_pChat;
        app.GetGameSettings() = {};
        // Stand-alone throws its own dice into the chat.
        app.SetStandAloneFlag(engine::Toggle::Off);
    }

    void SitAt(i32 nChair, bool bLookOn)
    {
        HallCommandLine& line = app.GetCommandLineFields();
        line.nUserId = FLOW_USER;
        line.nChair = nChair;
        line.nLookOn = bLookOn ? 1 : 0;
    }
    [[nodiscard]] GameFlowView& View() { return *m_pView; }
    [[nodiscard]] std::vector<std::string>& Chat() { return m_pChat->lines; }
    [[nodiscard]] std::span<u32> State() { return app.GetVariantData().GetGameState(); }
    void SetRunning(bool bRunning) { State()[14] = bRunning ? 1 : 0; }
    // A plain control over the table, hidden as the dialogs start.
    engine::Control* MakeDialog()
    {
        auto* pDialog = View().AddObject(std::make_unique<engine::Control>());
        EXPECT_NE(pDialog, nullptr);
        return pDialog;
    }

private:
    GameFlowView* m_pView = nullptr;     // owned by the object module
    ChatLineRecorder* m_pChat = nullptr; // owned by the object module
};

TEST(NumberToChineseTextTest, CountsUpToTwentyInCharactersAndAnyOtherAsN)
{
    const std::vector<std::pair<i32, std::string>> cases = {
        {0, "零"},    {1, "一"},    {2, "二"},    {3, "三"}, {10, "十"}, {11, "十一"},
        {15, "十五"}, {19, "十九"}, {20, "二十"}, {21, "N"}, {-1, "N"},  {100, "N"}};
    for (const auto& [nNumber, text] : cases)
        EXPECT_EQ(NumberToChineseText(nNumber), text) << nNumber;
}

// The hand's one chat line: the match round in a match, else the game's number with the stake of
// the room's kind; none in replay mode.
TEST_F(VariantGameFlowTest, TheStartWritesTheHandsChatLine)
{
    struct Case
    {
        const char* pszName;
        bool bSilverRoom;
        bool bMatch;
        u32 nMatchRound;
        bool bReplay;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"silver room", true, false, 0, false, {"\r\n<size=12>【第5局】基础银：<c=255>200<>两\r\n"}},
        {"score room", false, false, 0, false, {"\r\n<size=12>【第5局】基础分：<c=255>30<>分\r\n"}},
        {"match round 3", true, true, 3, false, {" <c=255><size=16>淘汰赛第三轮\r\n"}},
        {"match before its first round",
         false,
         true,
         0,
         false,
         {"\r\n<size=12>【第5局】基础分：<c=255>30<>分\r\n"}},
        {"replay", true, false, 0, true, {}},
    };
    State()[8] = 5;
    State()[9] = 200;
    State()[10] = 30;
    for (const Case& c : cases)
    {
        app.GetRoomRecord().nOptions = c.bSilverRoom ? ROOM_OPTION_SILVER : 0;
        app.bMatchMode = c.bMatch;
        app.GetEnterRecord().nEliminationRound = c.nMatchRound;
        app.SetReplayMode(c.bReplay ? engine::Toggle::On : engine::Toggle::Off);
        app.SetStandAloneFlag(c.bReplay ? engine::Toggle::On : engine::Toggle::Off);
        Chat().clear();
        View().OnGameStart();
        EXPECT_EQ(Chat(), c.lines) << c.pszName;
    }
}

// Nobody is out, nothing is chosen to show and the start controls go; the shown wall tile is the
// game state's; an onlooker still looking at the last result gets the table cleared.
TEST_F(VariantGameFlowTest, TheStartResetsWhoHasWonAndTakesTheShownWallTile)
{
    GameFlowView& view = View();
    for (i32 nChair = 0; nChair < 4; ++nChair)
        view.SetWon(nChair, 2, 40 + nChair);
    view.SelectToShow(4);
    view.GetButton(CMahjongView::BTN_START)->Show();
    view.GetSlogan()->Show();
    State()[6104 / 4] = 77;
    State()[6108 / 4] = 12;
    engine::Control* pResult = view.GetResultDialog();
    ASSERT_NE(pResult, nullptr);
    pResult->Show();

    view.OnGameStart();
    for (i32 nChair = 0; nChair < 4; ++nChair)
    {
        EXPECT_EQ(view.GetChairHuState(nChair), 0) << nChair;
        EXPECT_EQ(view.GetChairHuTile(nChair), -1) << nChair;
    }
    EXPECT_FALSE(view.IsAnySelectedToShow());
    EXPECT_EQ(view.GetShownWallTile(), std::make_pair(77, 12));
    EXPECT_FALSE(view.GetButton(CMahjongView::BTN_START)->IsShown());
    EXPECT_FALSE(view.GetSlogan()->IsShown());
    EXPECT_EQ(view.IsGameRunning(), 1);
    EXPECT_EQ(view.slots, (std::vector<std::string>{"lottery 0", "auto-close off"}))
        << "a seated player's result stays";

    SitAt(FLOW_CHAIR, true);
    view.slots.clear();
    view.OnGameStart();
    EXPECT_EQ(view.slots, (std::vector<std::string>{"lottery 0", "auto-close off", "table cleared"}));
    pResult->Hide();
    view.slots.clear();
    view.OnGameStart();
    EXPECT_EQ(std::ranges::count(view.slots, "table cleared"), 0);
}

// The game end of chairs 0-3: words 129 + c (won), 140 + c (the chair's result) and each chair's
// hand of 32 slots from word 176.
class GameEndRecord
{
public:
    GameEndRecord() : m_bytes(GAME_END_BYTES, 0)
    {
        for (std::size_t nWord = 176; nWord < 176 + 4 * 32; ++nWord)
            Put(nWord, -1);
    }
    void SetWon(i32 nChair) { Put(129 + static_cast<std::size_t>(nChair), 1); }
    void SetResult(i32 nChair, i32 nResult) { Put(140 + static_cast<std::size_t>(nChair), nResult); }
    void SetHand(i32 nChair, const std::vector<i32>& ids)
    {
        for (std::size_t i = 0; i < ids.size(); ++i)
            Put(176 + 32 * static_cast<std::size_t>(nChair) + i, ids[i]);
    }
    [[nodiscard]] std::span<const u8> Bytes() const { return m_bytes; }

private:
    void Put(std::size_t nWord, i32 nValue) { std::memcpy(m_bytes.data() + 4 * nWord, &nValue, 4); }
    std::vector<u8> m_bytes;
};

[[nodiscard]] std::vector<i32> Ids(i32 nFirst, i32 nCount)
{
    std::vector<i32> ids(static_cast<std::size_t>(nCount));
    for (i32 i = 0; i < nCount; ++i)
        ids[static_cast<std::size_t>(i)] = nFirst + i;
    return ids;
}

// The ids of the seat's places from .. to, each laid down face up; -1 where a place is not.
[[nodiscard]] std::vector<i32> LaidOpenIds(const CMahjongView& view, i32 nSeat, i32 nFrom, i32 nTo)
{
    std::vector<i32> ids;
    for (i32 i = nFrom; i <= nTo; ++i)
    {
        const CMahjongTile* pTile = view.GetHandTile(nSeat, i);
        const bool bOpen =
            pTile != nullptr && pTile->m_bFaceUp != 0 && pTile->m_nState == CMahjongTile::STATE_SHOWN;
        ids.push_back(bOpen ? pTile->m_nTileId : -1);
    }
    return ids;
}

// Two chairs won, two still play: every hand lies open; my self-drawn winning tile only in the
// drawn place, the discard winner's tile there too; the others with their end marks, one with its
// drawn tile; the hands-shown sound, the outcome line, the idle countdown and the lottery button.
TEST_F(VariantGameFlowTest, TheEndLaysEveryHandOpenWithItsWinningTileOrEndMark)
{
    GameFlowView& view = View();
    view.BuildHandRows();
    const i32 nOther = 3;
    const i32 nHuazhu = 0;
    const i32 nReady = 2;
    view.GiveDrawnTile(view.ChairToSeat(nReady));
    view.SetWon(FLOW_CHAIR, 2, 5);
    view.SetWon(nOther, 1, 60);
    view.SetLotteryOn();
    view.SelectToShow(2);
    GameEndRecord record;
    record.SetWon(FLOW_CHAIR);
    record.SetWon(nOther);
    record.SetHand(FLOW_CHAIR, Ids(0, 14));
    record.SetHand(nOther, Ids(20, 13));
    record.SetHand(nHuazhu, Ids(40, 13));
    record.SetHand(nReady, Ids(80, 14));
    record.SetResult(nHuazhu, 16);
    record.SetResult(nReady, 32);
    record.SetResult(nOther, 32);
    ASSERT_TRUE(app.GetVariantData().ApplyGameEnd(record.Bytes()));
    view.MarkGameRunning();

    view.OnGameEnd(record.Bytes());
    std::vector<i32> mine = Ids(0, 14);
    std::erase(mine, 5);
    mine.insert(mine.begin(), 5);
    const auto Sorted = [](std::vector<i32> ids, std::size_t nFrom)
    {
        std::sort(ids.begin() + static_cast<std::ptrdiff_t>(nFrom), ids.end());
        return ids;
    };
    EXPECT_EQ(Sorted(LaidOpenIds(view, CMahjongView::OWN_SEAT, 0, 13), 1), mine);
    std::vector<i32> other = Ids(20, 13);
    other.insert(other.begin(), 60);
    EXPECT_EQ(Sorted(LaidOpenIds(view, view.ChairToSeat(nOther), 0, 13), 1), other);
    EXPECT_EQ(Sorted(LaidOpenIds(view, view.ChairToSeat(nHuazhu), 1, 13), 0), Ids(40, 13));
    EXPECT_EQ(Sorted(LaidOpenIds(view, view.ChairToSeat(nReady), 0, 13), 0), Ids(80, 14));
    EXPECT_EQ(view.marks, (std::vector<GameFlowView::Mark>{{view.ChairToSeat(nHuazhu), 16},
                                                           {view.ChairToSeat(nReady), 32}}))
        << "a chair that won has no end mark";
    EXPECT_EQ(std::ranges::count(view.sounds, "SndTanPai"), 1);
    ASSERT_FALSE(Chat().empty());
    EXPECT_EQ(Chat().back(), app.GetVariantData().FormatRoundResult());
    EXPECT_EQ(view.slots,
              (std::vector<std::string>{"declare choice off", "result 2276", "auto-close on", "lottery 1"}));
    EXPECT_FALSE(view.IsAnySelectedToShow());
    EXPECT_EQ(view.IsGameRunning(), 0);
}

// With one chair still playing the hands are not announced by the sound. A record too short for
// the table data lays no hand open and announces no outcome: the data still holds the last game's.
TEST_F(VariantGameFlowTest, TheEndOfThreeWinsIsSilentAndAShortRecordLaysNoHandOpen)
{
    GameFlowView& view = View();
    view.SetWon(0, 1, 3);
    view.SetWon(2, 4, 4);
    view.SetWon(3, 2, 5);
    view.OnGameEnd(GameEndRecord().Bytes());
    EXPECT_EQ(std::ranges::count(view.sounds, "SndTanPai"), 0);

    GameEndRecord last;
    last.SetHand(0, Ids(40, 13));
    last.SetResult(0, 16);
    ASSERT_TRUE(app.GetVariantData().ApplyGameEnd(last.Bytes()));
    view.ResetSeatTiles();
    view.BuildHandRows();
    view.sounds.clear();
    Chat().clear();
    const std::vector<u8> shortRecord(last.Bytes().begin(), last.Bytes().end() - 4);
    ASSERT_FALSE(app.GetVariantData().ApplyGameEnd(shortRecord));
    view.MarkGameRunning();
    view.OnGameEnd(shortRecord);
    EXPECT_EQ(std::ranges::count(view.sounds, "SndTanPai"), 1);
    EXPECT_TRUE(view.marks.empty());
    EXPECT_EQ(LaidOpenIds(view, view.ChairToSeat(0), 1, 13), std::vector<i32>(13, -1));
    EXPECT_TRUE(Chat().empty());
    EXPECT_EQ(view.IsGameRunning(), 0);
}

// The next game: the result goes; outside a game the table is cleared (not in a match), a seated
// player gets the start button and the slogan, and every ready chair its mark. Auto-start does
// all that and presses start, only for a seated player outside a game and outside a replay.
TEST_F(VariantGameFlowTest, PrepareAndAutoStartKeepTheirGuards)
{
    GameFlowView& view = View();
    const auto MarkReady = [&](i32 nChair)
    {
        PlayerReadyNotice notice;
        notice.head.nChair = static_cast<u32>(nChair);
        app.GetVariantData().SetSeatReady(RecordBytes(notice));
    };
    MarkReady(0);
    MarkReady(2);
    const auto ReadyShown = [&](i32 nChair)
    {
        const CMahjongPlayerBoard* pBoard = view.GetBoard(view.ChairToSeat(nChair));
        return pBoard != nullptr && pBoard->GetMark() != nullptr && pBoard->GetMark()->IsShown();
    };
    struct Case
    {
        const char* pszName;
        bool bPlaying;
        bool bMatch;
        bool bLookOn;
        bool bCleared;
        bool bStartShown;
        bool bReadyShown;
    };
    const std::vector<Case> cases = {
        {"seated", false, false, false, true, true, true},
        {"looking on", false, false, true, true, false, true},
        {"in a match", false, true, false, false, false, true},
        {"during a game", true, false, false, false, false, false},
    };
    engine::Control* pResult = view.GetResultDialog();
    ASSERT_NE(pResult, nullptr);
    pResult->Show();
    for (const Case& c : cases)
    {
        view.ClearTable();
        view.slots.clear();
        pResult->Show();
        view.GetButton(CMahjongView::BTN_START)->Hide();
        view.GetSlogan()->Hide();
        c.bPlaying ? app.SetGamePlaying() : app.ClearGamePlaying();
        app.bMatchMode = c.bMatch;
        SitAt(FLOW_CHAIR, c.bLookOn);
        view.PrepareNextGame();
        EXPECT_FALSE(pResult->IsShown()) << c.pszName;
        EXPECT_EQ(std::ranges::count(view.slots, "table cleared"), c.bCleared ? 1 : 0) << c.pszName;
        EXPECT_EQ(view.GetButton(CMahjongView::BTN_START)->IsShown(), c.bStartShown) << c.pszName;
        EXPECT_EQ(view.GetSlogan()->IsShown(), c.bStartShown) << c.pszName;
        EXPECT_EQ(ReadyShown(0) && ReadyShown(2), c.bReadyShown) << c.pszName;
        EXPECT_FALSE(ReadyShown(1)) << c.pszName;
    }

    struct AutoCase
    {
        const char* pszName;
        bool bPlaying;
        bool bLookOn;
        bool bReplay;
        bool bStarts;
    };
    const std::vector<AutoCase> autoCases = {
        {"seated", false, false, false, true},
        {"looking on", false, true, false, false},
        {"during a game", true, false, false, false},
        {"in a replay", false, false, true, false},
    };
    app.bMatchMode = false;
    for (const AutoCase& c : autoCases)
    {
        view.ClearTable();
        view.slots.clear();
        pResult->Show();
        c.bPlaying ? app.SetGamePlaying() : app.ClearGamePlaying();
        SitAt(FLOW_CHAIR, c.bLookOn);
        app.SetReplayMode(c.bReplay ? engine::Toggle::On : engine::Toggle::Off);
        view.AutoStartGame();
        const std::vector<std::string> started = {"table cleared", "start pressed"};
        EXPECT_EQ(view.slots, c.bStarts ? started : std::vector<std::string>{}) << c.pszName;
        EXPECT_EQ(pResult->IsShown(), !c.bStarts) << c.pszName;
        EXPECT_EQ(ReadyShown(0) && ReadyShown(2), c.bStarts) << c.pszName;
    }
}

// The settings command shows the dialog over everything and hides it again.
TEST_F(VariantGameFlowTest, TheSettingsCommandTogglesTheDialogAtItsDepth)
{
    GameFlowView& view = View();
    const engine::EngineEvent command =
        engine::MakeEngineEvent(view.GetId(), CMainGameViewCommands::CMD_GAMEVIEW_SHOW_SETTINGS);
    view.OnEvent(command);
    engine::Control* pDialog = MakeDialog();
    view.GiveSetDialog(pDialog);
    view.OnEvent(command);
    EXPECT_TRUE(pDialog->IsShown());
    EXPECT_DOUBLE_EQ(pDialog->GetZ(), 80000.0);
    view.OnEvent(command);
    EXPECT_FALSE(pDialog->IsShown());
}

// An onlooker asks the server to see the watched hand while that chair plays on and its row shows
// no faces; the button rests 20 s, and the chat names the watched player in markup.
TEST_F(VariantGameFlowTest, AnOnlookerAsksToSeeTheWatchedHand)
{
    GameFlowView& view = View();
    app.pConnection = &app.GetVariantConnection();
    ASSERT_TRUE(ConnectToServer());
    app.Seat(FLOW_CHAIR, 700, "Zhang<3#");
    engine::Button* pAsk = view.GetButton(CMahjongView::BTN_ASK_CARD_VIEW);
    ASSERT_NE(pAsk, nullptr);
    SetRunning(true);
    view.AskToViewHand();
    SitAt(FLOW_CHAIR, true);
    view.SetWon(FLOW_CHAIR, 1, 9);
    view.AskToViewHand();
    view.SetWon(FLOW_CHAIR, 0, -1);
    SetRunning(false);
    view.AskToViewHand();
    EXPECT_TRUE(Chat().empty()) << "a seated player, a watched winner and a game not running ask nothing";

    SetRunning(true);
    const u32 nAsked = Pass();
    view.AskToViewHand();
    // The pause starts with the next frame after the ask.
    static_cast<void>(Pass());
    const auto CountAsks = [&]
    {
        const auto requests = server.GetRequests();
        return std::ranges::count_if(requests, [](const auto& r) { return r.nCode == REQ_ASK_VIEW_HAND; });
    };
    ASSERT_TRUE(WaitUntil([&] { return CountAsks() > 0; }));
    EXPECT_EQ(CountAsks(), 1);
    EXPECT_EQ(Chat(), std::vector<std::string>{" <c=2906200>请求Zhang#<3##给我看牌\r\n"});
    EXPECT_EQ(std::ranges::count(view.sounds, "SndHitButton"), 1);
    EXPECT_FALSE(pAsk->IsInteractive());
    UpdateAt(nAsked + 15100);
    EXPECT_FALSE(pAsk->IsInteractive());
    UpdateAt(nAsked + 19900);
    EXPECT_FALSE(pAsk->IsInteractive());
    UpdateAt(nAsked + 20100);
    EXPECT_TRUE(pAsk->IsInteractive());
}

} // namespace
