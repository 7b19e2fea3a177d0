/*
 * Tests how a mahjong view answers the notices of a table: throws, draws, claims, melds, kongs,
 * flowers, wins, shown hands, offline players and the game end. A test lays out rows, turn state
 * and countdown, calls a reaction on the view, then compares the view's own state, the call lines
 * that ReactionsView recorded and the chat lines that ReactionChatPanel caught. Both recorders are
 * emptied when read, so a comparison covers just what happened since the last reading. Notices
 * name chairs while rows, boards and voices go by seat, and ChairOf turns a seat into its chair.
 */
#include "engine/core/EngineEvent.h"
#include "frame_ui/panel/SidePanel.h"
#include "mahjong/MahjongClockText.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/SidePanelCommands.h"
#include "tests/mahjong/MahjongRowsFixture.h"
#include "tests/support/mahjong/StandInTableData.h"

#include <array>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using Ids = std::vector<i32>;
using Lines = std::vector<std::string>;

// The side panel as the reactions' chat lines reach it.
class ReactionChatPanel : public engine::EngineObject
{
public:
    // Copies the text at once, since p1 carries only a raw pointer to a C string. An event with a
    // null text is not recorded and goes to the base class like the other codes.
    int OnEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode == CSidePanelCommands::CMD_PANEL_ADD_CHAT && event.p1 != 0)
        {
            lines.emplace_back(reinterpret_cast<const char*>(event.p1));
            return 1;
        }
        return engine::EngineObject::OnEvent(event);
    }

    Lines lines;
};

// A rows view that writes a line for each operation of another part the reactions hand on to
// (claim buttons, voices, sounds, the clock's and the claims' state, requests, auto-play marks),
// with the arguments given, and does nothing more there.
class ReactionsView : public RowsView
{
public:
    // Button numbers run from 1 while the claim blocks run from 0, so block k appears here as
    // button k + 1.
    void ShowClaimButton(i32 nKind, i32 bEnable) override
    {
        Add("button " + std::to_string(nKind) + " " + std::to_string(bEnable));
    }
    void PlayTileVoice(i32 nSeat, i32 nTileId) override
    {
        Add("tile voice " + std::to_string(nSeat) + " " + std::to_string(nTileId));
    }
    void PlayActionVoice(i32 nSeat, std::string_view action) override
    {
        Add("voice " + std::to_string(nSeat) + " " + std::string(action));
    }
    // Gives two indices a recognisable name, so the win chance test can tell which index was
    // looked up. The literals live for the whole program, which keeps the returned view valid.
    [[nodiscard]] std::string_view GetActionVoiceName(i32 nIndex) const override
    {
        return nIndex == 5 ? "five" : (nIndex == 7 ? "seven" : "");
    }
    void PlaySound(std::string_view name) override { Add("sound " + std::string(name)); }
    void ShowWinEffect(i32 nSeat) override { Add("win effect " + std::to_string(nSeat)); }
    void SortHand() override { Add("sort"); }
    // Records the size of the data rather than its bytes, so a test sees that a message was sent
    // and how long it was, not what it held.
    u32 SendGameMessage(u32 nMessageId, std::span<const u8> data, i32 bWait) override
    {
        Add("message " + std::to_string(nMessageId) + " " + std::to_string(data.size()) + " " +
            std::to_string(bWait));
        return 10;
    }
    void MarkGameStopped() override { Add("game stopped"); }
    void StopClock() override { Add("stop clock"); }
    void ShowClaimBar(i32 bShow) override { Add("claim bar " + std::to_string(bShow)); }
    void ShowGameInfoPanel(i32 bShow) override { Add("info panel " + std::to_string(bShow)); }
    void CancelPendingClaim() override { Add("cancel claim"); }
    void OnCountdownExpired() override { Add("expired"); }
    void OnAutoPlayOn(i32 nChair) override { Add("auto play on " + std::to_string(nChair)); }
    void OnAutoPlayOff(i32 nChair) override { Add("auto play off " + std::to_string(nChair)); }
    void AnswerHandViewAsk(u32 nAsker, i32 bAllow) override
    {
        Add("answer " + std::to_string(nAsker) + " " + std::to_string(bAllow));
    }

    // Write access to the turn state, so that a test can first set a field to something other than
    // the expected result and so prove that the reaction wrote it.
    [[nodiscard]] TurnState& Turn() { return m_turnState; }
    void SetAutoPlayTicks(i32 nTicks) { m_autoPlayTicks = nTicks; }
    [[nodiscard]] i32 GetAutoPlayTicks() const { return m_autoPlayTicks; }
    // Hands over the recorded lines and leaves the list empty. A round that skips this call would
    // leak its lines into the next comparison.
    [[nodiscard]] Lines Take()
    {
        Lines taken;
        taken.swap(calls);
        return taken;
    }

    Lines calls;

private:
    void Add(std::string line) { calls.push_back(std::move(line)); }
};

// The rows fixture (me at chair 0: chair c sits at seat (c + 3) mod 4) with the recording view,
// the clock, a side panel that keeps the chat and the game state's two waits.
class MahjongViewReactionsTest : public MahjongRowsFixtureOf<ReactionsView>
{
protected:
    // The two waits differ from each other and from the values the tests pass to StartCountdown
    // (3, 4, 5 and 7), so a countdown check shows both whether the clock was restarted and with
    // which wait.
    static constexpr i32 THROW_WAIT = 20;
    static constexpr i32 CLAIM_WAIT = 10;
    static constexpr std::size_t WORD_THROW_WAIT = 18;
    static constexpr std::size_t WORD_27 = 27;
    static constexpr std::size_t WORD_CLAIM_WAIT = 39;

    // Replaces the fixture's side panel with the recording one. SetUp relies on this when it casts
    // the stage's panel back.
    std::unique_ptr<engine::EngineObject> MakeSidePanel() override
    {
        return std::make_unique<ReactionChatPanel>();
    }

    // The base SetUp has to run first, because the view, the game-state words and the stage's
    // panel are used right after it. If the cast fails, the assertion ends the set-up before a
    // test can read chat through a null pointer.
    void SetUp() override
    {
        MahjongRowsFixtureOf::SetUp();
        View().MakeClock();
        SetWord(WORD_THROW_WAIT, THROW_WAIT);
        SetWord(WORD_CLAIM_WAIT, CLAIM_WAIT);
        m_pPanel = dynamic_cast<ReactionChatPanel*>(GetStage().GetSidePanel());
        ASSERT_NE(m_pPanel, nullptr);
    }

    // The inverse of the fixture's seating: seat 3 gives chair 0, which is me, and seat 0 gives
    // chair 1. Going back, (1 + 3) mod 4 is seat 0 again.
    static i32 ChairOf(i32 nSeat) { return (nSeat + 1) % 4; }

    // A throw of the seat's chair with each chair's claim flags.
    static ThrownNotice Throw(i32 nSeat, i32 nTile, std::array<u32, 4> flags = {})
    {
        ThrownNotice notice;
        notice.nChair = ChairOf(nSeat);
        // The flags are indexed by chair, not by seat: entry 0 is mine, and entry 3 belongs to
        // seat 2.
        std::copy(flags.begin(), flags.end(), std::begin(notice.aClaimFlags));
        notice.nTileCount = 1;
        notice.aTiles[0] = nTile;
        return notice;
    }
    // Fills in the chair alone. Tests that need a replacement tile or a wall place set those
    // fields themselves.
    static ClaimRecord Meld(i32 nSeat)
    {
        ClaimRecord record;
        record.head.nChair = static_cast<u32>(ChairOf(nSeat));
        return record;
    }
    // The first wall place that holds a sprite, once the wall is built.
    i32 FirstWallPlace()
    {
        // Scans afresh on each call, because a draw, kong or flower replacement takes a sprite out
        // of the wall and the place found earlier is then empty.
        for (i32 i = 0; i < static_cast<i32>(CMahjongView::POOL_SIZE); ++i)
            if (View().GetWallTile(i) != nullptr)
                return i;
        // ADD_FAILURE marks the test as failed but does not leave the function, so a value still
        // has to be returned.
        ADD_FAILURE() << "no wall";
        return -1;
    }
    // Works like ReactionsView::Take for the chat: the lines are swapped out, so the next call
    // sees only newer ones.
    [[nodiscard]] Lines TakeChat()
    {
        Lines taken;
        taken.swap(m_pPanel->lines);
        return taken;
    }
    [[nodiscard]] i32 Countdown() { return View().GetCountdown(); }

private:
    ReactionChatPanel* m_pPanel = nullptr; // owned by the object module
};

TEST_F(MahjongViewReactionsTest, MyOwnThrowsEchoIsIgnoredOnceTheThrowWasShown)
{
    // This hand has neither a tile 5 nor a drawn tile, which is how the row looks once my throw of
    // 5 has already been shown. The notice's peng flag is there to prove that even an offered
    // claim is dropped with the echo.
    PutHand(3, {0, 9, 18});
    View().StartCountdown(7);
    View().OnTileThrown(Throw(3, 5, {CLAIM_FLAG_PENG, 0, 0, 0}));
    EXPECT_EQ(View().Take(), Lines{}) << "no sound, no voice, no button";
    EXPECT_EQ(View().GetThrownTile(3), nullptr);
    EXPECT_EQ(Countdown(), 7);
    // RowIds reports an empty place as -2. Place 0 is the drawn place and the hand starts at place
    // 1.
    EXPECT_EQ(RowIds(3, 0, 4), (Ids{-2, 0, 9, 18}));

    // A throw the server made for me (the drawn tile still in its place) is shown.
    CMahjongTile* pDrawn = Put(3, 0, 5);
    View().OnTileThrown(Throw(3, 5));
    EXPECT_EQ(View().Take(), (Lines{"sound SndThrow", "tile voice 3 5"})) << "no claim on my own tile";
    EXPECT_EQ(View().GetThrownTile(3), pDrawn);
    EXPECT_EQ(pDrawn->m_nState, CMahjongTile::STATE_FLIGHT);
    EXPECT_EQ(View().GetHandTile(3, 0), nullptr);
    EXPECT_EQ(Countdown(), CLAIM_WAIT);
    // The direction is twice the seat number, so 4 means seat 2. Play runs down the seats: 3, 2,
    // 1, 0 and back to 3.
    EXPECT_EQ(View().GetClockDirection(), 4) << "on to the seat that plays after mine";
}

TEST_F(MahjongViewReactionsTest, AThrowBecomesTheSeatsThrownTileAndOpensTheClaimWindow)
{
    // A row of backs gives its drawn sprite the thrown face.
    CMahjongTile* pDrawn = Put(1, 0, CMahjongTile::NO_TILE);
    PutHand(1, {CMahjongTile::NO_TILE, CMahjongTile::NO_TILE});
    // Both fields start at values the throw has to clear, so the zeros checked below cannot be
    // leftovers of the set-up.
    View().Turn().bJustDrew = 1;
    View().Turn().nPendingClaim = 2;
    View().OnTileThrown(Throw(1, 7));
    ASSERT_EQ(View().GetThrownTile(1), pDrawn);
    EXPECT_EQ(pDrawn->m_nTileId, 7);
    EXPECT_EQ(pDrawn->m_nState, CMahjongTile::STATE_FLIGHT);
    EXPECT_EQ(pDrawn->m_nZOrder, 3000);
    EXPECT_EQ(pDrawn->m_bFaceUp, 1);
    EXPECT_EQ(View().GetHandTile(1, 0), nullptr);
    // Only the drawn sprite leaves the row; the two backs keep their places and stay unknown.
    EXPECT_EQ(RowIds(1, 1, 3), (Ids{CMahjongTile::NO_TILE, CMahjongTile::NO_TILE}));
    const CMahjongView::TurnState& turn = View().GetTurnState();
    EXPECT_EQ(turn.bJustDrew, 0);
    EXPECT_EQ(turn.bClaimWindow, 1);
    EXPECT_EQ(turn.nPendingClaim, 0);
    EXPECT_EQ(turn.nClockDirection, 0) << "seat 0 plays after seat 1";
    EXPECT_EQ(Countdown(), CLAIM_WAIT);
    // The five buttons are updated even when the server offers nothing: each gets an explicit 0,
    // which also clears what an earlier throw may have lit.
    EXPECT_EQ(View().Take(), (Lines{"sound SndThrow", "tile voice 1 7", "button 1 0", "button 2 0",
                                    "button 3 0", "button 4 0", "button 5 0"}));

    // A row of faces gives up the tile of that id and sorts its drawn tile in.
    PutHand(0, {5, 2});
    // PutHand fills from place 1, so the tile with id 2 stands in place 2.
    CMahjongTile* pThrown = View().GetHandTile(0, 2);
    Put(0, 0, 4);
    View().OnTileThrown(Throw(0, 2));
    EXPECT_EQ(View().GetThrownTile(0), pThrown);
    EXPECT_EQ(pThrown->m_nState, CMahjongTile::STATE_FLIGHT);
    // The drawn place is empty again, 5 has stayed in place 1, and the drawn 4 now stands where
    // the thrown 2 was.
    EXPECT_EQ(RowIds(0, 0, 3), (Ids{-2, 5, 4}));
    EXPECT_EQ(View().GetClockDirection(), 6) << "my turn after seat 0";
}

// Me at seat 3 after seat 0 only: the peng and gang candidates are listed for every thrower, the
// chi candidates only for seat 0's tile, with the flags of seat 2's chair beside them.
TEST_F(MahjongViewReactionsTest, ChiCandidatesOnlyForTheSeatRightAfterTheThrower)
{
    // The tile is the third of the first suit: three more of it, and the two runs around it.
    PutHand(3, {11, 20, 29, 0, 1, 3});
    // Chair 3 is seat 2, and my own entry is 0. The candidate counts below are still not zero, so
    // they come from the hand and not from the server's flags.
    constexpr std::array<u32, 4> FLAGS{0, 0, 0, CLAIM_FLAG_GANG | CLAIM_FLAG_PASS};
    // Seat 0 has to come first: it leaves chi candidates in the block, and the rounds for seats 1
    // and 2 then prove that the old entries are wiped.
    for (const i32 nThrower : {0, 1, 2})
    {
        SCOPED_TRACE(nThrower);
        View().OnTileThrown(Throw(nThrower, 2, FLAGS));
        for (std::size_t k = 0; k < CMahjongView::CLAIM_KINDS; ++k)
        {
            const CMahjongView::ClaimOption& block = View().GetClaimOption(k);
            EXPECT_EQ(block.nSourceChair, ChairOf(nThrower));
            EXPECT_EQ(block.nTile, 2);
        }
        // Tiles 11, 20 and 29 match the thrown 2. Peng takes two of them and gang all three, hence
        // the counts 2 and 3.
        EXPECT_EQ(View().GetClaimOption(0).nCandidateCount, 2);
        EXPECT_EQ(View().GetClaimOption(1).nCandidateCount, 3);
        const CMahjongView::ClaimOption& chi = View().GetClaimOption(2);
        if (nThrower == 0)
        {
            EXPECT_GT(chi.nCandidateCount, 0);
            EXPECT_EQ(chi.nOtherClaim, static_cast<i32>(FLAGS[3]));
        }
        else
        {
            EXPECT_EQ(chi.nCandidateCount, 0);
            // The whole list has to read -1, not just its first entry, so no tile of the previous
            // round can remain behind a count of 0.
            EXPECT_EQ(chi.candidates, CMahjongView::TileList{[]
                                                             {
                                                                 CMahjongView::TileList empty;
                                                                 empty.fill(-1);
                                                                 return empty;
                                                             }()});
            EXPECT_EQ(chi.nOtherClaim, 0);
        }
        // Block 4 is the pass, which has no tiles to choose from.
        EXPECT_EQ(View().GetClaimOption(4).candidates[0], -1);
        (void)View().Take();
    }
}

// Whatever the hand allows, the buttons are the server's flags for my chair; another seat's hu
// flag marks every block, the thrower's own does not.
TEST_F(MahjongViewReactionsTest, ClaimButtonsComeFromTheServersFlagsOnly)
{
    struct Case
    {
        const char* pWhat;
        std::initializer_list<i32> hand;
        std::array<u32, 4> flags;
        // Expected offers in block order: peng, gang, chi, hu, pass.
        std::array<i32, 5> offered;
        // Expected mark for the blocks other than chi: 1 when a chair that is neither mine nor the
        // thrower's has the hu flag. In the first case the flag is on chair 1, the thrower itself,
        // so it stays 0.
        i32 nOtherHu;
    };
    const Case cases[] = {
        {"candidates without flags", {11, 20, 29}, {0, CLAIM_FLAG_HU, 0, 0}, {0, 0, 0, 0, 0}, 0},
        {"peng and pass", {11, 20}, {CLAIM_FLAG_PENG | CLAIM_FLAG_PASS, 0, 0, 0}, {1, 0, 0, 0, 1}, 0},
        {"flags without candidates",
         {40, 50},
         {CLAIM_FLAG_GANG | CLAIM_FLAG_HU, 0, 0, 0},
         {0, 1, 0, 1, 0},
         0},
        {"chi offered to the next seat", {0, 1}, {CLAIM_FLAG_CHI, 0, CLAIM_FLAG_HU, 0}, {0, 0, 1, 0, 0}, 1},
        {"another seat may win", {40}, {CLAIM_FLAG_PASS, 0, 0, CLAIM_FLAG_HU}, {0, 0, 0, 0, 1}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pWhat);
        // Clears the rows, so that each case is judged with its own hand only.
        View().ResetSeatTiles();
        PutHand(3, c.hand);
        View().OnTileThrown(Throw(0, 2, c.flags));
        Lines buttons;
        for (std::size_t k = 0; k < CMahjongView::CLAIM_KINDS; ++k)
        {
            EXPECT_EQ(View().GetClaimOption(k).bOffered, c.offered[k]) << "block " << k;
            // The chi block follows another rule than the rest: it looks at whatever flags chair 3
            // has. In the fourth case the hu flag is on chair 2, so blocks 0, 1, 3 and 4 are
            // marked and chi is not; in the last one it is on chair 3 and marks all five.
            EXPECT_EQ(View().GetClaimOption(k).nOtherClaim == 0 ? 0 : 1,
                      k == 2 ? (c.flags[3] != 0 ? 1 : 0) : c.nOtherHu)
                << "block " << k;
            buttons.push_back("button " + std::to_string(k + 1) + " " + std::to_string(c.offered[k]));
        }
        Lines calls = View().Take();
        // Two lines for the throw's sound and voice, then one per button. The first two are cut
        // off so that the rest can be compared with the buttons alone.
        ASSERT_EQ(calls.size(), 7U);
        calls.erase(calls.begin(), calls.begin() + 2);
        EXPECT_EQ(calls, buttons);
    }
}

// Game-state word 27 with nobody able to claim: on my turn the countdown runs out at once and the
// blocks keep what they held; another seat's turn goes on to fill them.
TEST_F(MahjongViewReactionsTest, Word27ShortcutOnlyWhenNobodyClaimsAndThePointerIsAtMe)
{
    struct Case
    {
        const char* pWhat;
        i32 nWord27;
        i32 nThrower;
        std::array<u32, 4> flags;
        bool bShortcut;
        i32 bClaimWindow;
    };
    // The thrower is seat 0 where the turn would pass to me, and seat 1 where it would pass to
    // seat 0. Chair 1 is seat 0's, so the flag in the fourth case is the thrower's own and the
    // shortcut is still taken.
    const Case cases[] = {
        {"my turn, nobody claims", 1, 0, {}, true, 0},
        {"another seat's turn", 1, 1, {}, false, 0},
        {"another seat may claim", 1, 0, {0, 0, CLAIM_FLAG_PENG, 0}, false, 1},
        {"the thrower's flags do not count", 1, 0, {0, CLAIM_FLAG_PENG, 0, 0}, true, 0},
        {"I may pass", 1, 0, {CLAIM_FLAG_PASS, 0, 0, 0}, false, 1},
        {"word 27 clear", 0, 0, {}, false, 1},
    };
    PutHand(3, {11, 20});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pWhat);
        SetWord(WORD_27, c.nWord27);
        // A value that no throw here carries. It survives only if the reaction leaves the block
        // alone; a refill replaces it with 2.
        View().ClaimBlock(0).nTile = 99;
        View().OnTileThrown(Throw(c.nThrower, 2, c.flags));
        // The claim window is not simply the opposite of the shortcut: in the second case it stays
        // closed, yet the countdown is the full claim wait and the blocks are filled.
        EXPECT_EQ(View().GetTurnState().bClaimWindow, c.bClaimWindow);
        const Lines calls = View().Take();
        if (c.bShortcut)
        {
            // One tick is left rather than none, so this reaction itself does not report the
            // expiry: the recorded calls are just the sound and the voice.
            EXPECT_EQ(Countdown(), 1);
            EXPECT_EQ(View().GetClaimOption(0).nTile, 99) << "the blocks are left alone";
            EXPECT_EQ(calls.size(), 2U) << "no button";
        }
        else
        {
            EXPECT_EQ(Countdown(), CLAIM_WAIT);
            EXPECT_EQ(View().GetClaimOption(0).nTile, 2);
            EXPECT_EQ(View().GetClaimOption(0).nCandidateCount, 2);
            EXPECT_EQ(calls.size(), 7U);
        }
    }
}

TEST_F(MahjongViewReactionsTest, AnOnlookerSeesTheThrowButIsOfferedNothing)
{
    app.SitAt(ME, 0, engine::Toggle::On);
    PutHand(3, {11, 20});
    View().ClaimBlock(0).nTile = 99;
    View().OnTileThrown(Throw(0, 2, {CLAIM_FLAG_PENG, 0, 0, 0}));
    EXPECT_EQ(View().Take(), (Lines{"sound SndThrow", "tile voice 0 2"}));
    EXPECT_EQ(View().GetClaimOption(0).nTile, 99);
    // The watched chair's throw is shown: its row never held my own throw.
    Put(3, 0, 5);
    View().OnTileThrown(Throw(3, 5));
    EXPECT_NE(View().GetThrownTile(3), nullptr);
}

TEST_F(MahjongViewReactionsTest, ADrawDiscardsThePreviousThrowAndPointsAtTheDrawer)
{
    View().BuildWall();
    const i32 nAt = FirstWallPlace();
    CMahjongTile* pWall = View().GetWallTile(nAt);
    // Put is used only to get a sprite with id 33. It is taken out of the row again and registered
    // as seat 1's thrown tile, the state a real throw leaves behind.
    CMahjongTile* pThrown = Put(1, 20, 33);
    View().PutInRow(1, 20, nullptr);
    View().SetThrown(1, pThrown);
    PutHand(0, {CMahjongTile::NO_TILE});
    // Direction 2 is seat 1, the previous player, so the 0 checked below shows that the pointer
    // really moved to the drawer.
    View().Turn().nClockDirection = 2;

    DrawnNotice drawn{ChairOf(0), 17, static_cast<u32>(nAt)};
    View().OnTileDrawn(drawn);
    EXPECT_EQ(View().GetThrownTile(1), nullptr);
    EXPECT_EQ(View().GetDiscardTile(1, 0), pThrown) << "seat 1 played before seat 0";
    EXPECT_EQ(View().GetHandTile(0, 0), pWall);
    // The notice names tile 17, but the row of another player holds backs, so the id is not shown
    // there.
    EXPECT_EQ(pWall->m_nTileId, CMahjongTile::NO_TILE) << "a row of backs gets a back";
    EXPECT_EQ(View().GetTurnState().bJustDrew, 1);
    EXPECT_EQ(View().GetClockDirection(), 0);
    EXPECT_EQ(Countdown(), THROW_WAIT);
    EXPECT_EQ(View().Take(), (Lines{"sound SndCatch", "cancel claim"}));

    // My own draw was placed when its reply came: its notice changes nothing.
    Put(3, 0, 9);
    View().StartCountdown(4);
    // The notice gives a wall place different from the one used above. With tile 9 already in my
    // drawn place, neither sound, countdown nor pointer may react.
    View().OnTileDrawn(DrawnNotice{0, 9, static_cast<u32>(nAt + 1)});
    EXPECT_EQ(View().Take(), Lines{});
    EXPECT_EQ(Countdown(), 4);
    EXPECT_EQ(View().GetClockDirection(), 0);
}

TEST_F(MahjongViewReactionsTest, ClaimsMeldsAndPassAnnounceAndRestartTheClock)
{
    View().OnPengClaimed(Meld(1));
    View().StartCountdown(3);
    View().OnChiClaimed(Meld(0));
    // The countdown stood at 3 just before the chi claim, so the 10 found here can only come from
    // that call.
    EXPECT_EQ(Countdown(), CLAIM_WAIT) << "a chi announcement restarts the claim wait";
    EXPECT_EQ(View().Take(), (Lines{"voice 1 peng1", "voice 0 chi1"}));

    // A finished peng and a finished chi are held to the same result: the draw flag falls, the
    // clock restarts with the throw wait and points at the claimer, seat 2 (direction 4). No voice
    // is recorded, as that belongs to the claim.
    for (const bool bPeng : {true, false})
    {
        View().Turn().bJustDrew = 1;
        View().StartCountdown(3);
        if (bPeng)
            View().OnPengDone(Meld(2));
        else
            View().OnChiDone(Meld(2));
        EXPECT_EQ(View().GetTurnState().bJustDrew, 0);
        EXPECT_EQ(Countdown(), THROW_WAIT);
        EXPECT_EQ(View().GetClockDirection(), 4);
        EXPECT_EQ(View().Take(), Lines{"cancel claim"});
    }

    // A pass clears the auto-play ticks and runs the countdown out at once, so the expiry is
    // handled within the same call. Starting at 1 tick and 5 seconds makes both zeros meaningful.
    View().SetAutoPlayTicks(1);
    View().StartCountdown(5);
    View().OnPassDone({});
    EXPECT_EQ(View().GetAutoPlayTicks(), 0);
    EXPECT_EQ(Countdown(), 0);
    EXPECT_EQ(View().Take(), Lines{"expired"});
}

// The three kongs: the exposed one ends the draw, the concealed one adds 3 s to what is left;
// each points at its seat and gives it the replacement tile from the wall.
TEST_F(MahjongViewReactionsTest, KongsRestartOrExtendTheClockAndGiveTheReplacementTile)
{
    struct Case
    {
        u32 nCode;
        i32 nCountdown;
        i32 bJustDrew;
        Lines calls;
    };
    // The second kong restarts the clock like the first but keeps the draw flag. The third keeps
    // it too and goes from 5 to 8 instead of to the throw wait of 20; it is also the only one that
    // speaks here.
    const Case cases[] = {
        {NTF_MING_GANG_DONE, THROW_WAIT, 0, {"cancel claim"}},
        {NTF_BU_GANG_DONE, THROW_WAIT, 1, {"cancel claim"}},
        {NTF_AN_GANG_DONE, 5 + 3, 1, {"voice 1 gang1", "cancel claim"}},
    };
    View().BuildWall();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nCode);
        View().ResetSeatTiles();
        PutHand(1, {CMahjongTile::NO_TILE});
        // Looked up in each round, since the kong before has taken its sprite out of the wall.
        const i32 nAt = FirstWallPlace();
        CMahjongTile* pWall = View().GetWallTile(nAt);
        View().StartCountdown(5);
        View().Turn().bJustDrew = 1;
        // Direction 6 is my seat. The expected 2 is seat 1, so the pointer has to move in each
        // case.
        View().Turn().nClockDirection = 6;
        ClaimRecord record = Meld(1);
        record.nReplacementTile = 44;
        record.nPlacement = static_cast<u32>(nAt);
        View().OnGangDone(c.nCode, record);
        EXPECT_EQ(Countdown(), c.nCountdown);
        EXPECT_EQ(View().GetTurnState().bJustDrew, c.bJustDrew);
        EXPECT_EQ(View().GetClockDirection(), 2);
        EXPECT_EQ(View().GetHandTile(1, 0), pWall);
        EXPECT_EQ(View().Take(), c.calls);
    }
}

TEST_F(MahjongViewReactionsTest, AFlowerWithoutReplacementPassesTheTurnOn)
{
    View().CreatePlayerBoards(4);
    View().BuildWall();
    // The same flower is played without and with a replacement. The round without one comes first
    // and leaves the wall place filled.
    for (const bool bReplaced : {false, true})
    {
        SCOPED_TRACE(bReplaced);
        View().ResetSeatTiles();
        CMahjongTile* pFlower = Put(0, 0, CMahjongTile::NO_TILE);
        PutHand(0, {CMahjongTile::NO_TILE});
        const i32 nAt = FirstWallPlace();
        View().Turn().bJustDrew = 1;
        FlowerRecord record;
        record.head.nChair = static_cast<u32>(ChairOf(0));
        record.nFlowerTile = 136;
        // A replacement of -1 means there is none. The wall place is filled in all the same, so
        // the test shows that it is the tile id that decides and not the place.
        record.nReplacementTile = bReplaced ? 45 : -1;
        record.nPlacement = static_cast<u32>(nAt);
        View().OnFlowerReplaced(record);
        // The flower stood in the drawn place and leaves the row in both rounds; it is counted on
        // the board instead.
        EXPECT_EQ(pFlower->m_nState, CMahjongTile::STATE_POOL) << "the flower back in the pool";
        EXPECT_EQ(View().GetBoard(0)->GetFlowerCount(), 1);
        EXPECT_EQ(View().GetTurnState().bJustDrew, 0);
        if (bReplaced)
        {
            EXPECT_NE(View().GetHandTile(0, 0), nullptr);
            EXPECT_EQ(View().GetWallTile(nAt), nullptr);
            EXPECT_EQ(Countdown(), THROW_WAIT);
            EXPECT_EQ(View().GetClockDirection(), 0);
            EXPECT_EQ(View().Take(), (Lines{"voice 0 hua1", "cancel claim"}));
        }
        else
        {
            EXPECT_EQ(View().GetHandTile(0, 0), nullptr);
            EXPECT_NE(View().GetWallTile(nAt), nullptr);
            // Without a new tile the seat has nothing to throw, so the shorter claim wait runs and
            // the pending claim is not cancelled.
            EXPECT_EQ(Countdown(), CLAIM_WAIT);
            EXPECT_EQ(View().GetClockDirection(), 6) << "on to me, who plays after seat 0";
            EXPECT_EQ(View().Take(), Lines{"voice 0 hua1"});
        }
    }
}

// The action kind picks the voice, and here also the clock: kind 1 looks up index 5 and leaves the
// countdown at 3, kind 2 looks up index 7 and restarts the claim wait. My hu flag alone decides
// about the buttons.
TEST_F(MahjongViewReactionsTest, AWinChanceOffersHuAndPassWhenMyFlagSaysSo)
{
    struct Case
    {
        u32 nActionKind;
        u32 nMyFlags;
        i32 nCountdown;
        Lines calls;
    };
    // In the first case the pass button is lit although my flags hold only hu, while a pass flag
    // without hu lights nothing.
    const Case cases[] = {
        {1, CLAIM_FLAG_HU, 3, {"voice 2 five", "button 4 1", "button 5 1"}},
        {2, CLAIM_FLAG_HU | CLAIM_FLAG_PASS, CLAIM_WAIT, {"voice 2 seven", "button 4 1", "button 5 1"}},
        {2, CLAIM_FLAG_PASS, CLAIM_WAIT, {"voice 2 seven"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nActionKind);
        // An emptied block reads 0 in the fields checked below, so a case without an offer proves
        // that nothing was written into it.
        View().ClaimBlock(3) = {};
        View().StartCountdown(3);
        View().OnWinChance(WinChanceNotice{ChairOf(2), ChairOf(1), 30, c.nActionKind, {c.nMyFlags, 0, 0, 0}});
        EXPECT_EQ(Countdown(), c.nCountdown);
        EXPECT_EQ(View().Take(), c.calls);
        const CMahjongView::ClaimOption& hu = View().GetClaimOption(3);
        const bool bOffered = (c.nMyFlags & CLAIM_FLAG_HU) != 0;
        EXPECT_EQ(hu.bOffered, bOffered ? 1 : 0);
        EXPECT_EQ(hu.nTile, bOffered ? 30 : 0);
        // The source is the second chair of the notice, seat 1's, and not that of the player who
        // announced the win.
        EXPECT_EQ(hu.nSourceChair, bOffered ? ChairOf(1) : 0);
        EXPECT_EQ(hu.nActionKind, bOffered ? static_cast<i32>(c.nActionKind) : 0);
    }
}

TEST_F(MahjongViewReactionsTest, AShownHandIsMineOnly)
{
    PutHand(3, {CMahjongTile::NO_TILE, CMahjongTile::NO_TILE, CMahjongTile::NO_TILE});
    ShowHandNotice notice;
    notice.nChair = 1;
    notice.nTileCount = 3;
    notice.aTiles[0] = 5;
    notice.aTiles[1] = 6;
    notice.aTiles[2] = 7;
    View().OnShowHand(notice);
    EXPECT_EQ(View().Take(), Lines{});
    // The notice for chair 1 leaves my row as it was: 200 is the id of a back.
    EXPECT_EQ(RowIds(3, 1, 4), (Ids{200, 200, 200}));

    notice.nChair = 0;
    View().OnShowHand(notice);
    EXPECT_EQ(View().Take(), Lines{"sort"});
    // The ids stand in the notice's order, because SortHand is only recorded here and moves
    // nothing.
    EXPECT_EQ(RowIds(3, 1, 4), (Ids{5, 6, 7}));
}

// The offline notice and the return: my own drop goes to the server as a game message and to
// nobody's chat; another player's drop and return write their lines with the name escaped and
// mark the board; a user who sits nowhere changes nothing.
TEST_F(MahjongViewReactionsTest, OfflinePlayersAndTheirReturn)
{
    View().CreatePlayerBoards(4);
    (void)app.Seat(0, ME, "我");
    (void)app.Seat(1, 601, "<b>乙");
    View().OnPlayerOffline(ME);
    // The message goes out without data and without waiting. My own board stays unmarked.
    EXPECT_EQ(View().Take(), Lines{"message 19840325 0 0"});
    EXPECT_EQ(TakeChat(), Lines{});
    EXPECT_EQ(View().GetBoard(3)->IsOffline(), 0);

    View().OnPlayerOffline(999);
    EXPECT_EQ(View().Take(), Lines{});
    EXPECT_EQ(TakeChat(), Lines{});

    View().OnPlayerOffline(601);
    // A # is put before each angle bracket of the name, so that <b> reaches the panel as text and
    // not as markup. The tags around it are the line's own.
    EXPECT_EQ(TakeChat(), Lines{" <z=kv系统通知> <c=0>#<b#>乙掉线了!\r\n"});
    EXPECT_EQ(View().GetBoard(0)->IsOffline(), 1);

    // Builds a message whose head states the real length of its bytes. The chair is sent as a
    // little-endian 32-bit number, so 1, 0, 0, 0 means chair 1.
    const auto message = [](u32 nId, std::vector<u8> bytes)
    {
        GameMessageHead head;
        head.nMessageId = nId;
        head.nLength = static_cast<u32>(bytes.size());
        return std::pair{head, bytes};
    };
    const auto send = [this](const std::pair<GameMessageHead, std::vector<u8>>& m)
    { View().OnGameMessage(m.first, m.second); };
    // Hidden first, so that finding it shown later proves that the player's return brought it
    // back.
    View().GetClockText()->Hide();
    send(message(GAME_MESSAGE_PLAYER_BACK, {1, 0}));
    EXPECT_EQ(TakeChat(), Lines{}) << "a chair needs its four bytes";
    send(message(GAME_MESSAGE_PLAYER_BACK, {1, 0, 0, 0}));
    const std::string color = std::to_string(View().GetIntProperty(CSidePanel::PROPERTY_NAME_COLOR));
    EXPECT_EQ(TakeChat(), Lines{" <z=kv系统通知> <c=" + color + ">#<b#>乙重新回到了游戏!\r\n"});
    EXPECT_EQ(View().GetBoard(0)->IsOffline(), 0);
    EXPECT_TRUE(View().GetClockText()->IsShown());
    send(message(GAME_MESSAGE_PLAYER_BACK, {1, 0, 0, 0}));
    EXPECT_EQ(TakeChat(), Lines{}) << "only a board shown offline";

    send(message(GAME_MESSAGE_AUTO_PLAY_ON, {2, 0, 0, 0}));
    send(message(GAME_MESSAGE_AUTO_PLAY_OFF, {3, 0, 0, 0}));
    send(message(GAME_MESSAGE_TIME_OUT, {1, 0, 0, 0}));
    send(message(GAME_MESSAGE_EXTRA_FIRST, {1, 0, 0, 0}));
    send(message(19840400, {1, 0, 0, 0}));
    // Nothing was taken since the notice for user 999, so this list also proves that the other
    // player's drop and return called no recorded operation, and neither did the last three
    // messages.
    EXPECT_EQ(View().Take(), (Lines{"auto play on 2", "auto play off 3"}));
}

TEST_F(MahjongViewReactionsTest, ReadyAndSeatsRefreshMarkTheBoards)
{
    View().CreatePlayerBoards(4);
    (void)app.Seat(1, 601, "<乙>");
    // A chair number, not a seat: chair 0 is board 3 and chair 1 is board 0. My own start is
    // marked on the board like the other's and only its chat line is left out.
    View().OnPlayerReady(0);
    EXPECT_EQ(TakeChat(), Lines{}) << "my own start";
    View().OnPlayerReady(1);
    EXPECT_EQ(TakeChat(), Lines{"<c=8421504> #<乙#> 已经开始\r\n"});
    for (const i32 nSeat : {3, 0})
        EXPECT_TRUE(View().GetBoard(nSeat)->GetMark()->IsShown()) << nSeat;
    View().OnSeatsRefresh();
    for (const i32 nSeat : {3, 0})
        EXPECT_FALSE(View().GetBoard(nSeat)->GetMark()->IsShown()) << nSeat;
}

// A table of three chairs has no seat for chair 3: every record naming it changes nothing.
TEST_F(MahjongViewReactionsTest, AChairWithoutASeatChangesNothing)
{
    View().SetTable(3, 4);
    View().CreatePlayerBoards(3);
    View().BuildWall();
    // The premise of the whole test: with three chairs, chair 3 has no seat. If it had one, the
    // checks below would prove nothing.
    ASSERT_EQ(View().ChairToSeat(3), -1);
    View().StartCountdown(5);
    View().Turn().nClockDirection = 2;
    const i32 nAt = FirstWallPlace();
    ClaimRecord meld;
    meld.head.nChair = 3;
    // A real, filled wall place, so that a kong handled by mistake would show as a hole in the
    // wall.
    meld.nPlacement = static_cast<u32>(nAt);
    FlowerRecord flower;
    flower.head.nChair = 3;
    // Built as a valid throw that offers me a win, then moved to chair 3. If it were handled in
    // spite of its chair, the buttons and the hu block would give it away.
    ThrownNotice thrown = Throw(0, 2, {CLAIM_FLAG_HU, 0, 0, 0});
    thrown.nChair = 3;
    const std::vector<std::pair<const char*, std::function<void()>>> reactions = {
        {"ready", [&] { View().OnPlayerReady(3); }},
        {"throw", [&] { View().OnTileThrown(thrown); }},
        {"draw",
         [&] {
             View().OnTileDrawn(DrawnNotice{3, 5, static_cast<u32>(nAt)});
         }},
        {"peng claimed", [&] { View().OnPengClaimed(meld); }},
        {"chi claimed", [&] { View().OnChiClaimed(meld); }},
        {"peng", [&] { View().OnPengDone(meld); }},
        {"chi", [&] { View().OnChiDone(meld); }},
        {"win chance",
         [&] {
             View().OnWinChance(WinChanceNotice{3, 1, 5, 2, {CLAIM_FLAG_HU, 0, 0, 0}});
         }},
        {"kong", [&] { View().OnGangDone(NTF_AN_GANG_DONE, meld); }},
        {"flower", [&] { View().OnFlowerReplaced(flower); }},
        {"auto play",
         [&] {
             View().OnSeatGameMessage(GAME_MESSAGE_AUTO_PLAY_ON, std::vector<u8>{3, 0, 0, 0});
         }},
    };
    // The countdown, pointer and wall are set once and not restored between reactions, as none may
    // change them. The trace names the reaction that does.
    for (const auto& [pWhat, react] : reactions)
    {
        SCOPED_TRACE(pWhat);
        react();
        EXPECT_EQ(View().Take(), Lines{});
        EXPECT_EQ(Countdown(), 5);
        EXPECT_EQ(View().GetClockDirection(), 2);
        EXPECT_NE(View().GetWallTile(nAt), nullptr);
        EXPECT_EQ(View().GetClaimOption(3).bOffered, 0);
        EXPECT_EQ(TakeChat(), Lines{});
    }
}

// The game end lays every hand down; the winner's hand without its winning tile when the end
// says so (bit 0x2000000), which then lies once, in the drawn place.
TEST_F(MahjongViewReactionsTest, TheGameEndLaysTheHandsDownAndStopsTheGame)
{
    constexpr i32 WINNING_TILE = 20;
    // Builds a full end record as 32-bit words and returns it as bytes. The last hand ends at word
    // 176 + 4 * 32 = 304, so END_BYTES has to cover at least 1216 bytes for these writes to stay
    // inside the vector.
    const auto endRecord = [](u32 nFlags, u32 nWord139)
    {
        std::vector<u32> words(StandInTableData::END_BYTES / 4);
        words[0] = nFlags;
        words[129 + 1] = 1;
        words[133] = 2;
        words[135] = WINNING_TILE;
        words[139] = nWord139;
        // Unused hand places hold -1, so a hand shorter than 32 tiles ends visibly instead of
        // going on with zeros, which would read as tile 0.
        std::fill_n(words.begin() + 176, 4 * 32, static_cast<u32>(-1));
        // Listed by chair: the winner, chair 1, holds 3, 20 and 5 and sits at seat 0, and chair 3
        // with tile 9 sits at seat 2.
        const std::array<std::vector<i32>, 4> hands{{{1}, {3, WINNING_TILE, 5}, {7, 8}, {9}}};
        for (std::size_t c = 0; c < hands.size(); ++c)
            for (std::size_t i = 0; i < hands[c].size(); ++i)
                words[176 + 32 * c + i] = static_cast<u32>(hands[c][i]);
        std::vector<u8> bytes(words.size() * 4);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        return bytes;
    };
    struct Case
    {
        u32 nFlags;
        u32 nWord139;
        Ids winner;
        Lines calls;
    };
    const Lines stop{"stop clock", "claim bar 0", "info panel 0", "win effect 0", "game stopped"};
    // With the bit set, 20 is taken from the hand and lies only in the drawn place, leaving 5 and
    // 3. Without it the drawn place still shows 20, and the two hand sprites take the record's
    // first two tiles, 3 and 20. The third case differs only in word 139: at 0 it adds a sound
    // before the other calls.
    const Case cases[] = {
        {0x2000000, 1, {WINNING_TILE, 5, 3}, stop},
        {0, 1, {WINNING_TILE, 3, WINNING_TILE}, stop},
        {0,
         0,
         {WINNING_TILE, 3, WINNING_TILE},
         [&]
         {
             Lines calls{"sound SndTanPai"};
             calls.insert(calls.end(), stop.begin(), stop.end());
             return calls;
         }()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nFlags);
        View().ResetSeatTiles();
        // Every sprite is reset, so that faces and shown states from the previous case cannot
        // satisfy the checks of this one.
        for (CMahjongTile* pTile : View().GetTilePool())
            pTile->Reset();
        Put(0, 0, CMahjongTile::NO_TILE);
        PutHand(0, {CMahjongTile::NO_TILE, CMahjongTile::NO_TILE});
        Put(1, 0, CMahjongTile::NO_TILE);
        PutHand(1, {CMahjongTile::NO_TILE});
        PutHand(2, {CMahjongTile::NO_TILE});
        const std::vector<u8> record = endRecord(c.nFlags, c.nWord139);
        // The game data gets the record before the view does, so the view finds it already stored
        // when it reacts.
        app.gameData.OnGameEnd(record);
        View().OnGameEnd(record);
        EXPECT_EQ(View().Take(), c.calls);
        EXPECT_EQ(RowIds(0, 0, 3), c.winner);
        for (i32 i = 0; i < 3; ++i)
            EXPECT_EQ(View().GetHandTile(0, i)->m_nState, CMahjongTile::STATE_SHOWN) << i;
        // A loser with a drawn tile shows the winning tile where he holds it, one without shows
        // his hand.
        EXPECT_EQ(View().GetHandTile(1, 0)->m_nState, CMahjongTile::STATE_SHOWN);
        EXPECT_EQ(RowIds(2, 1, 2), Ids{9});
        EXPECT_EQ(View().GetHandTile(2, 1)->m_nState, CMahjongTile::STATE_SHOWN);
    }

    // A record too short for the words read still ends the game, and lays no hand down.
    View().ResetSeatTiles();
    PutHand(2, {CMahjongTile::NO_TILE});
    // 100 bytes are 25 words, far short of the winner and hand words. The clock, bars and game are
    // still stopped, but there is no win effect and the row stays in the hand state.
    View().OnGameEnd(std::vector<u8>(100));
    EXPECT_EQ(View().Take(), (Lines{"stop clock", "claim bar 0", "info panel 0", "game stopped"}));
    EXPECT_EQ(View().GetHandTile(2, 1)->m_nState, CMahjongTile::STATE_HAND);
}

TEST_F(MahjongViewReactionsTest, AWithdrawnPermissionTurnsTheWatchedHandDown)
{
    app.SitAt(ME, 0, engine::Toggle::On);
    (void)app.Seat(0, 601, "甲");
    PutHand(3, {5, 6});
    ViewHandAnswerNotice answer;
    answer.head.nUserId = 601;
    answer.head.nChair = 0;
    answer.nOnlookerUserId = ME;
    answer.nAllow = 1;
    View().OnHandViewAnswer(answer);
    EXPECT_EQ(RowIds(3, 1, 3), (Ids{5, 6}));
    answer.nAllow = 0;
    answer.head.nChair = 1;
    View().OnHandViewAnswer(answer);
    EXPECT_EQ(RowIds(3, 1, 3), (Ids{5, 6})) << "about another chair";
    answer.head.nChair = 0;
    View().OnHandViewAnswer(answer);
    // Only a refusal for the watched chair turns the row to backs, which report id 200.
    EXPECT_EQ(RowIds(3, 1, 3), (Ids{200, 200}));
    const Lines chat = TakeChat();
    // The answer about chair 1 also wrote a chat line, though it left the row alone. That is why
    // the refusal for chair 0 is the third line and not the second.
    ASSERT_EQ(chat.size(), 3U);
    EXPECT_EQ(chat[0], " <c=2906200>甲允许看牌 \r\n");
    EXPECT_EQ(chat[2], " <c=2906200>甲禁止看牌 \r\n");
}

TEST_F(MahjongViewReactionsTest, AnAskToSeeTheHandNeedsAKnownAsker)
{
    // Nobody with this id is seated, so the request is dropped without a sound.
    View().OnHandViewAsk(777);
    EXPECT_EQ(View().Take(), Lines{});
    (void)app.Seat(1, 601, "乙");
    View().OnHandViewAsk(601);
    // A seated asker is announced with a sound, and no answer is recorded: the request is not
    // settled within this call.
    EXPECT_EQ(View().Take(), Lines{"sound SndHi"});
}

} // namespace
