/*
 * Checks how the mahjong view plays by itself and how it clears up between games. The first
 * fixture's view logs its actions as strings, so a test runs a tick or a call and compares the
 * log, while board counters and a side panel that collects chat lines show the other effects. The
 * second fixture lets the real discard run and replaces just the throw request, whose answer the
 * test chooses. Tests often set the awaiting flag first and read it afterwards as a sign of
 * whether the table was cleared.
 */
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/MatchRecords.h"
#include "platform/frame/SidePanelCommands.h"
#include "rules/tiles/RuleFlags.h"
#include "tests/mahjong/MahjongClaimViewFixture.h"
#include "tests/support/mahjong/StandInMainView.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{

using StepCalls = std::vector<std::string>;

// Indexes of words in the game state, written through SetWord to set up a case.
constexpr std::size_t STATE_WORD_STATUS = 14;
constexpr std::size_t STATE_WORD_JOKER_1 = 34;
constexpr std::size_t STATE_WORD_JOKER_2 = 35;
constexpr std::size_t STATE_WORD_ROUND = 8;
// The four copies of one face (the first a joker's face in the joker cases), a plain tile and
// a flower.
constexpr i32 FACE_COPY_1 = 4;
// Copies of a face are nine ids apart: 4, 13, 22, 31. Naming 4 as the joker therefore makes the
// other three jokers too.
constexpr i32 FACE_COPY_2 = 13;
constexpr i32 FACE_COPY_3 = 22;
constexpr i32 FACE_COPY_4 = 31;
constexpr i32 PLAIN_TILE = 50;
constexpr i32 FLOWER_ID = 136;
// Notices are compared as whole strings, so the markup and the closing line break must match as
// well.
constexpr const char* ON_NOTICE = " <m=kv系统通知> #r游戏托管已启动,单击鼠标解除!\r\n";
constexpr const char* OFF_NOTICE = " <z=kv系统通知> #b游戏托管已解除!\r\n";

// The side panel as the chat sees it: the lines the application adds.
class NoticePanel : public engine::EngineObject
{
public:
    int OnEvent(const engine::EngineEvent& event) override
    {
        // p1 carries the address of the text. The line is copied into a string, so it outlives the
        // sender's buffer; an event without text goes on to the base class.
        if (event.nCode == CSidePanelCommands::CMD_PANEL_ADD_CHAT && event.p1 != 0)
        {
            lines.emplace_back(reinterpret_cast<const char*>(event.p1));
            return 1;
        }
        return engine::EngineObject::OnEvent(event);
    }

    std::vector<std::string> lines;
};

class MahjongViewAutoPlayTest : public MahjongClaimViewFixture
{
protected:
    std::unique_ptr<engine::EngineObject> MakeSidePanel() override { return std::make_unique<NoticePanel>(); }

    // The base SetUp has to run first, because the panel is fetched from the stage it builds. The
    // cast yields null if the stage holds some other panel, and the assertion then stops the test.
    void SetUp() override
    {
        MahjongClaimViewFixture::SetUp();
        m_pPanel = dynamic_cast<NoticePanel*>(GetStage().GetSidePanel());
        ASSERT_NE(m_pPanel, nullptr);
        app.GetTableRecord().nPlayerCount = 4;
    }

    // One tick of auto-play; answers the lines it wrote.
    StepCalls Step()
    {
        // Emptied before the tick, so the answer holds this tick's actions and none from earlier
        // ones.
        View().calls.clear();
        View().AutoPlayStep();
        return View().calls;
    }
    // The chair goes in as a 32-bit word at byte 12 of a 16-byte record whose other bytes are
    // zero; chair 3 fills bytes 12 to 15.
    void MarkReady(i32 nChair)
    {
        std::array<u8, 16> record{};
        const auto nWord = static_cast<u32>(nChair);
        std::memcpy(record.data() + 12, &nWord, sizeof(nWord));
        app.gameData.SetSeatReady(record);
    }
    // The board counts by seat: how often each was cleared.
    [[nodiscard]] std::vector<int> ClearedBoards()
    {
        // The counts add up over a whole test, so a later check must include the clearings seen
        // before it.
        std::vector<int> counts;
        for (i32 nSeat = 0; nSeat < 4; ++nSeat)
            counts.push_back(Board(nSeat).nCleared);
        return counts;
    }
    [[nodiscard]] bool IsStartShown() { return View().GetButton(CMahjongView::BTN_START)->IsShown(); }

    NoticePanel* m_pPanel = nullptr; // owned by the object module
};

// Auto-play acts on every second tick that counts. With an offer open the first tick raises the
// count to 1, the second passes and sets it back to 0, and the third starts a new count.
TEST_F(MahjongViewAutoPlayTest, FirstTickCountsTheSecondActsOnAnOfferOrTheOwnTurnOnly)
{
    // An offer: the pass button is enabled.
    View().HideClaimButtons(1);
    EXPECT_EQ(Step(), StepCalls{});
    EXPECT_EQ(View().GetAutoPlayTicks(), 1);
    EXPECT_EQ(Step(), StepCalls{"pass"}) << "an offer is passed, never claimed";
    EXPECT_EQ(View().GetAutoPlayTicks(), 0);
    EXPECT_EQ(Step(), StepCalls{}) << "the count starts again after an action";

    // My turn with the drawn tile.
    View().HideClaimButtons(0);
    // The third step above already began a new count; without this reset the next tick would act
    // at once.
    View().SetAutoPlayTicks(0);
    View().SetClockDirection(6);
    // Place 0 holds the drawn tile. Both places are filled, so the expected "discard 0" shows that
    // the drawn tile is thrown rather than one from the row.
    Put(3, 0, PLAIN_TILE);
    Put(3, 1, FACE_COPY_1);
    EXPECT_EQ(Step(), StepCalls{});
    EXPECT_EQ(Step(), StepCalls{"discard 0"});

    // Neither an offer nor my turn, or an onlooker: nothing is counted.
    View().SetClockDirection(2);
    EXPECT_EQ(Step(), StepCalls{});
    EXPECT_EQ(Step(), StepCalls{});
    EXPECT_EQ(View().GetAutoPlayTicks(), 0);
    View().SetClockDirection(6);
    // The clock still points at me, so being an onlooker is the one thing that keeps the tick from
    // counting.
    app.SitAt(ME, 0, engine::Toggle::On);
    EXPECT_EQ(Step(), StepCalls{});
    EXPECT_EQ(View().GetAutoPlayTicks(), 0);

    // My turn before the draw: the ticks count, nothing is thrown.
    app.SitAt(ME, 0);
    // Place 0 must be empty here. Two ticks bring the count back to 0 as an action would, yet no
    // call is logged because there is no drawn tile to throw.
    View().ClearTable();
    View().SetClockDirection(6);
    Put(3, 1, FACE_COPY_1);
    EXPECT_EQ(Step(), StepCalls{});
    EXPECT_EQ(Step(), StepCalls{});
    EXPECT_EQ(View().GetAutoPlayTicks(), 0);
}

TEST_F(MahjongViewAutoPlayTest, ADrawnJokerIsKeptAndTheFirstOtherTileGoes)
{
    View().nRuleFlags = RULE_JOKERS;
    // Just the first joker word names a face. Tile 13 counts as a joker because it is another copy
    // of 4, while 50 has a different face.
    SetWord(STATE_WORD_JOKER_1, FACE_COPY_1);
    SetWord(STATE_WORD_JOKER_2, -1);
    ASSERT_NE(View().IsJokerTile(FACE_COPY_2), 0);
    ASSERT_EQ(View().IsJokerTile(PLAIN_TILE), 0);
    // With the pass button disabled there is no offer, so the step takes the way of the own turn
    // instead of passing.
    View().HideClaimButtons(0);
    constexpr i32 EMPTY = -1;
    struct Case
    {
        const char* pName;
        std::vector<i32> row; // ids from place 0, EMPTY for an empty place
        StepCalls calls;
    };
    // The search starts at place 0 and skips jokers and empty places. In the first row 13 and 22
    // are jokers, so 50 at place 2 goes; a flower found first is replaced instead of thrown, and a
    // row of jokers alone gives up its last one.
    const Case cases[] = {
        {"two jokers, then a plain tile",
         {FACE_COPY_2, FACE_COPY_3, PLAIN_TILE, FACE_COPY_1 + 1},
         {"discard 2"}},
        {"a flower after the joker is replaced", {FACE_COPY_2, FLOWER_ID, PLAIN_TILE}, {"flower 1"}},
        {"an empty place is passed over", {FACE_COPY_2, EMPTY, PLAIN_TILE, PLAIN_TILE + 1}, {"discard 2"}},
        {"nothing but jokers: the last place", {FACE_COPY_2, FACE_COPY_3, FACE_COPY_4}, {"discard 2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        // Rows differ in length, so tiles left from a longer case would otherwise stand behind a
        // shorter one.
        View().ClearTable();
        View().SetClockDirection(6);
        for (std::size_t i = 0; i < c.row.size(); ++i)
            if (c.row[i] != EMPTY)
                Put(3, static_cast<i32>(i), c.row[i]);
        // Starting at 1 makes the single step below the second tick, the one that acts.
        View().SetAutoPlayTicks(1);
        EXPECT_EQ(Step(), c.calls);
    }
}

TEST_F(MahjongViewAutoPlayTest, NoticesGoToTheOwnClientAndEveryClientMarksTheBoard)
{
    struct Case
    {
        const char* pName;
        i32 nChair;
        bool bLookOn;
        i32 nSeat;
        std::vector<std::string> onLines;
        std::vector<std::string> offLines;
        i32 bAutoPlay;
    };
    // With me at chair 0, chair 0 maps to seat 3 and chair 2 to seat 1. The board is marked in all
    // three cases, but the chat line and the view's own auto-play flag belong to a seated player's
    // own chair.
    const Case cases[] = {
        {"my chair", 0, false, 3, {ON_NOTICE}, {OFF_NOTICE}, 1},
        {"another chair", 2, false, 1, {}, {}, 0},
        {"the chair I watch", 0, true, 3, {}, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        app.SitAt(ME, 0, c.bLookOn ? engine::Toggle::On : engine::Toggle::Off);
        m_pPanel->lines.clear();
        View().OnAutoPlayOn(c.nChair);
        EXPECT_EQ(m_pPanel->lines, c.onLines);
        EXPECT_EQ(View().IsAutoPlay(), c.bAutoPlay);
        EXPECT_EQ(Board(c.nSeat).bAutoPlayMark, 1);

        m_pPanel->lines.clear();
        // Moves the clock on after the switch-on, so a release time equal to Now() can come just
        // from the switch-off.
        RunUntil(Now() + 100);
        View().OnAutoPlayOff(c.nChair);
        EXPECT_EQ(m_pPanel->lines, c.offLines);
        EXPECT_EQ(View().IsAutoPlay(), 0);
        EXPECT_EQ(Board(c.nSeat).bAutoPlayMark, 0);
        // Only the case that turned my own auto-play on has a release to time.
        if (c.bAutoPlay != 0)
        {
            EXPECT_EQ(View().GetAutoPlayReleasedAt(), Now()) << "the switch-off is timed";
        }
    }
    std::vector<i32> marks;
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        marks.push_back(Board(nSeat).bAutoPlayMark);
    // Chairs run from 0 to 3, so these three have no seat; the marks saved above must come through
    // unchanged.
    for (i32 nChair : {-1, 4, 7})
        View().OnAutoPlayOn(nChair);
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        EXPECT_EQ(Board(nSeat).bAutoPlayMark, marks[static_cast<std::size_t>(nSeat)])
            << "a chair without a seat marks no board";
}

TEST_F(MahjongViewAutoPlayTest, ClearingTheTableReturnsEverySpriteInUseAndEmptiesItsPlaces)
{
    View().MakeControls();
    // Keeps the sprite pointers in order, so the later comparison also notices a sprite that was
    // replaced or moved within the pool.
    const std::vector<CMahjongTile*> pool(View().GetTilePool().begin(), View().GetTilePool().end());
    View().BuildWall();
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        for (i32 i = 0; i < 5; ++i)
            Put(nSeat, i, PLAIN_TILE + i);
    Put(3, 11, FACE_COPY_1, 0, 1);
    CMahjongTile* pThrown = Throw(0, FACE_COPY_2);
    CMahjongTile* pDiscard = View().GetFreeTile();
    pDiscard->m_nState = CMahjongTile::STATE_DISCARD;
    View().PutDiscard(1, 0, pDiscard);
    // This sprite is given no place on the table, so clearing has to find it by its state in the
    // pool and not by walking the rows.
    View().GetFreeTile()->m_nState = CMahjongTile::STATE_SHOWN;
    View().SetAwaiting(1);
    View().GetHuPicture()->Show();
    View().ShowClaimBar(1);

    View().ClearTable();

    std::map<i32, int> states;
    for (const CMahjongTile* pTile : View().GetTilePool())
        ++states[pTile->m_nState];
    // The pool has 168 sprites: 108 form the new wall and 60 are free. Comparing the whole map
    // also proves that no sprite is left in the hand, flight, discard or shown state.
    EXPECT_EQ(states,
              (std::map<i32, int>{{CMahjongTile::STATE_POOL, 168 - 108}, {CMahjongTile::STATE_WALL, 108}}))
        << "every sprite is free again but the rebuilt wall's";
    EXPECT_EQ(std::vector<CMahjongTile*>(View().GetTilePool().begin(), View().GetTilePool().end()), pool)
        << "the pool keeps its sprites";
    EXPECT_EQ(pThrown->m_nTileId, CMahjongTile::NO_TILE);
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
    {
        for (i32 i = 0; i < 32; ++i)
            EXPECT_EQ(View().GetHandTile(nSeat, i), nullptr) << nSeat << " " << i;
        EXPECT_EQ(View().GetThrownTile(nSeat), nullptr);
        EXPECT_EQ(View().GetDiscard(nSeat, 0), nullptr);
        // Counts of 1 mean that clearing reached each board once, not merely at some time.
        const MarkBoard& board = Board(nSeat);
        EXPECT_EQ(board.nMarksHidden, 1);
        EXPECT_EQ(board.bAutoPlayMark, 0);
        EXPECT_EQ(board.nDiceHidden, 1);
        EXPECT_EQ(board.nCountersReset, 1);
    }
    EXPECT_EQ(View().IsAwaiting(), 0);
    EXPECT_FALSE(View().GetHuPicture()->IsShown());
    EXPECT_FALSE(ButtonOf(CMahjongView::BTN_PASS).IsShown());
}

TEST_F(MahjongViewAutoPlayTest, NextGameAndAutomaticStartWaitForTheGameToEnd)
{
    View().MakeControls();
    // Hidden first, so that seeing it later proves PrepareNextGame showed it.
    View().GetButton(CMahjongView::BTN_START)->Hide();
    MarkReady(1);
    MarkReady(3);

    app.SetGamePlaying();
    // The flag serves as a marker: clearing the table sets it to 0, so a 1 afterwards means the
    // table was left alone.
    View().SetAwaiting(1);
    View().PrepareNextGame();
    View().AutoStartGame();
    EXPECT_EQ(View().IsAwaiting(), 1) << "a running game's table is not cleared";
    EXPECT_FALSE(IsStartShown());
    EXPECT_EQ(View().calls, StepCalls{});

    app.ClearGamePlaying();
    app.bMatchMode = true;
    View().PrepareNextGame();
    EXPECT_EQ(View().IsAwaiting(), 1) << "a match prepares no next game here";
    // Drops the forced match mode, so that the cases below are not stopped by it.
    app.bMatchMode.reset();

    app.SitAt(ME, 0, engine::Toggle::On);
    View().PrepareNextGame();
    // The table is cleared for an onlooker too; it is the start button that is withheld.
    EXPECT_EQ(View().IsAwaiting(), 0);
    EXPECT_FALSE(IsStartShown()) << "an onlooker has no start button";
    View().AutoStartGame();
    EXPECT_EQ(View().calls, StepCalls{}) << "an onlooker does not start";

    app.SitAt(ME, 0);
    View().SetAwaiting(1);
    View().PrepareNextGame();
    EXPECT_EQ(View().IsAwaiting(), 0);
    EXPECT_TRUE(IsStartShown());

    app.SetReplayMode(engine::Toggle::On);
    View().AutoStartGame();
    EXPECT_EQ(View().calls, StepCalls{}) << "a replay does not start";
    app.SetReplayMode(engine::Toggle::Off);

    // Raised again to show that the automatic start clears the table itself before it starts.
    View().SetAwaiting(1);
    View().AutoStartGame();
    EXPECT_EQ(View().IsAwaiting(), 0);
    // The log is not emptied in this test, so a single entry also confirms that none of the
    // earlier calls started a game.
    EXPECT_EQ(View().calls, StepCalls{"start"});
    // Chairs 1 and 3 sit at seats 0 and 2.
    EXPECT_EQ(Board(0).nReadyShown, 1);
    EXPECT_EQ(Board(2).nReadyShown, 1);
    EXPECT_EQ(Board(1).nReadyShown, 0);
}

TEST_F(MahjongViewAutoPlayTest, AfterTheGameEveryBoardButMineIsClearedUnlessAMatchRuns)
{
    // I sit at chair 2: chair 0's board is another player's.
    app.SitAt(ME, 2);
    ASSERT_EQ(View().ChairToSeat(2), 3);
    // A round other than 0, so that the later check for 0 shows the game state was really cleared.
    SetWord(STATE_WORD_ROUND, 5);
    SetWord(STATE_WORD_STATUS, 1);
    View().SetAwaiting(1);
    View().ResetAfterGame();
    EXPECT_EQ(View().IsAwaiting(), 1) << "a running game is left alone";
    EXPECT_EQ(ClearedBoards(), (std::vector<int>{0, 0, 0, 0}));

    SetWord(STATE_WORD_STATUS, 0);
    View().ResetAfterGame();
    EXPECT_EQ(View().IsAwaiting(), 0);
    EXPECT_EQ(app.gameData.GetRound(), 0) << "the game state is cleared";
    // Chairs 0, 1 and 3 sit at seats 0 to 2 and are cleared once; seat 3 is mine and keeps its
    // board.
    EXPECT_EQ(ClearedBoards(), (std::vector<int>{1, 1, 1, 0}));

    app.GetTableRecord().nPlayerCount = 2;
    View().ResetAfterGame();
    std::vector<int> expected{1, 1, 1, 0};
    for (i32 nChair = 0; nChair < 2; ++nChair)
        if (View().ChairToSeat(nChair) != 3)
            ++expected[static_cast<std::size_t>(View().ChairToSeat(nChair))];
    EXPECT_EQ(ClearedBoards(), expected) << "only the table's players";

    app.GetTableRecord().nPlayerCount = 4;
    // Everything else would allow a clearing, so unchanged counts come from the running match.
    app.GetMatchRecord().nState = MATCH_STATE_STARTED;
    View().ResetAfterGame();
    EXPECT_EQ(ClearedBoards(), expected) << "a running match keeps its boards";
}

TEST_F(MahjongViewAutoPlayTest, TheGameStartAndEnteringARunningGameMarkItRunning)
{
    View().OnGameStart();
    EXPECT_EQ(View().IsGameRunning(), 1);
    // Takes back the mark set by the game start, so the next check sees what RefreshTable does by
    // itself.
    View().MarkGameStopped();
    View().calls.clear();

    View().RefreshTable();
    EXPECT_EQ(View().calls, StepCalls{"message " + std::to_string(GAME_MESSAGE_RETURNED) + " 0 0"})
        << "a seated player says he is back";
    EXPECT_EQ(View().IsGameRunning(), 1);
    EXPECT_TRUE(View().GetClockHand()->IsShown());
    View().MarkGameStopped();
    EXPECT_EQ(View().IsGameRunning(), 0);
    View().StopClock();

    app.SitAt(ME, 0, engine::Toggle::On);
    View().calls.clear();
    View().RefreshTable();
    EXPECT_EQ(View().calls, StepCalls{}) << "an onlooker sends nothing";
    View().StopClock();
}

// The stand-in game's view whose throw request answers what the test sets and keeps its tile.
class ThrowAnsweringView : public StandInMainView
{
public:
    // Noting the tile before answering lets a test tell a throw that was refused from one that was
    // never sent.
    u32 SendThrow(i32 nTileId) override
    {
        sentTiles.push_back(nTileId);
        return nAnswer;
    }
    void PutInRow(i32 nPlace, CMahjongTile* pTile)
    {
        // Writes the row directly, without any of the view's own handling; nullptr empties the
        // place.
        m_handRows[OWN_SEAT][static_cast<std::size_t>(nPlace)] = pTile;
    }

    // 10 is the answer that accepts a throw; DiscardTile leaves the table alone on the other
    // answers tried below.
    u32 nAnswer = 10;
    std::vector<i32> sentTiles;
};

// The stand-in's view made as the game makes it, me at chair 0, my row standing from place 0
// (the drawn tile) with the ids given.
class StandInDiscardTest : public StageFixtureOf<StandInMahjongApp>
{
protected:
    // Stands for an empty place both in the ids dealt and in the row read back, so the two lists
    // can be compared directly.
    static constexpr i32 NO_PLACE = -2;

    void SetUp() override
    {
        StageFixtureOf::SetUp();
        app.SitAt(501, 0);
        // Word 39 is the claim wait, which the countdown must show after an accepted throw.
        app.gameData.GetGameState()[39] = 10;
        m_pView = MakeStandInMainGame(StartScreen(), app, std::make_unique<ThrowAnsweringView>());
        ASSERT_NE(m_pView, nullptr);
        m_pView->SetClockDirection(6);
    }

    void DealOwnRow(const std::vector<i32>& ids)
    {
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            // Skipping does not empty the place: a tile from an earlier deal stays there until
            // PutInRow clears it.
            if (ids[i] == NO_PLACE)
                continue;
            CMahjongTile* pTile = m_pView->GetFreeTile();
            ASSERT_NE(pTile, nullptr);
            pTile->m_nState = CMahjongTile::STATE_HAND;
            pTile->m_nTileId = ids[i];
            pTile->m_bShown = 1;
            pTile->m_bFaceUp = 1;
            pTile->m_bOccupied = 1;
            pTile->m_nSide = 3;
            // The sprite carries its own side and index, which have to agree with the row place it
            // is put in below.
            pTile->m_nIndex = static_cast<i32>(i);
            pTile->m_nRowCount = CMahjongView::MAX_HAND_TILES;
            m_pView->PutInRow(static_cast<i32>(i), pTile);
        }
    }
    [[nodiscard]] std::vector<i32> OwnRow(i32 nPlaces) const
    {
        std::vector<i32> ids;
        for (i32 i = 0; i < nPlaces; ++i)
        {
            const CMahjongTile* pTile = m_pView->GetHandTile(3, i);
            ids.push_back(pTile != nullptr ? pTile->m_nTileId : NO_PLACE);
        }
        return ids;
    }

    ThrowAnsweringView* m_pView = nullptr; // owned by the object module
};

TEST_F(StandInDiscardTest, TheAcceptedThrowShowsTheTileAndSortsTheDrawnTileIn)
{
    // Falling faces: 6 of the second suit, then the first suit's 6, 4 and 1; the drawn 3 of the
    // second suit goes after the 6 of its suit.
    DealOwnRow({38, 58, 5, 3, 0});
    EXPECT_EQ(m_pView->DiscardTile(2), 1);
    EXPECT_EQ(m_pView->sentTiles, std::vector<i32>{5});
    // The 5 leaves place 2 and the drawn 38 moves there from place 0. Both 38 and 58 give 1 when
    // divided by 36, and 38 % 9 is 2 against 4 for 58, so 38 stands right after 58 and ahead of 3
    // and 0.
    EXPECT_EQ(OwnRow(6), (std::vector<i32>{NO_PLACE, 58, 38, 3, 0, NO_PLACE}));
    const CMahjongTile* pThrown = m_pView->GetThrownTile(3);
    ASSERT_NE(pThrown, nullptr);
    EXPECT_EQ(pThrown->m_nTileId, 5);
    EXPECT_EQ(pThrown->m_nState, CMahjongTile::STATE_FLIGHT);
    EXPECT_EQ(m_pView->HasThrownTile(3), 1);
    EXPECT_EQ(m_pView->GetCountdown(), 10) << "the others' claim wait";
    EXPECT_EQ(m_pView->GetClockDirection(), 4) << "the seat after mine is seat 2";
    EXPECT_EQ(m_pView->IsJustDrew(), 0);
    EXPECT_EQ(m_pView->HasDrawnTile(3), 0) << "the echo of the throw then finds it done";
}

TEST_F(StandInDiscardTest, ARefusedOrUnsentThrowChangesNothing)
{
    // Three different answers other than 10, each of which must leave the row, the clock and the
    // thrown place as they were.
    for (u32 nAnswer : {10100U, 229450U, 210050U})
    {
        SCOPED_TRACE(nAnswer);
        m_pView->nAnswer = nAnswer;
        DealOwnRow({38, 58, 5, 3, 0});
        // 20 differs from the claim wait of 10, so a countdown restarted by mistake would show.
        m_pView->StartCountdown(20);
        EXPECT_EQ(m_pView->DiscardTile(2), 0);
        EXPECT_EQ(OwnRow(6), (std::vector<i32>{38, 58, 5, 3, 0, NO_PLACE}));
        EXPECT_EQ(m_pView->GetThrownTile(3), nullptr);
        EXPECT_EQ(m_pView->GetCountdown(), 20);
        EXPECT_EQ(m_pView->GetClockDirection(), 6);
    }
    m_pView->sentTiles.clear();
    m_pView->nAnswer = 10;
    DealOwnRow({NO_PLACE, 58, 5, 3, 0});
    // The last deal of the loop left 38 at place 0 and NO_PLACE does not remove it, so the drawn
    // place is emptied by hand.
    m_pView->PutInRow(0, nullptr);
    EXPECT_EQ(m_pView->DiscardTile(2), 0) << "no drawn tile, no throw";
    EXPECT_EQ(m_pView->DiscardTile(9), 0) << "an empty place";
    // Both throws are turned down before any request goes out, although the answer is set to
    // accept.
    EXPECT_TRUE(m_pView->sentTiles.empty());
}

} // namespace
