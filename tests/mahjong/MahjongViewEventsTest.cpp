#include "engine/core/EngineEvent.h"
#include "engine/core/InputState.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/ObjectModule.h"
#include "host/Messages.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/SidePanelCommands.h"
#include "tests/mahjong/MahjongSlotViewFixture.h"
#include "tests/support/WaitUntil.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using Calls = std::vector<std::string>;

// Keeps the chat lines the application adds, as the side panel's chat box would show them.
class ChatCatcher : public engine::EngineObject
{
public:
    int OnEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode == CSidePanelCommands::CMD_PANEL_ADD_CHAT && event.BorrowText() != nullptr)
            lines.emplace_back(event.BorrowText());
        return 1;
    }
    std::vector<std::string> lines;
};

class MahjongViewEventsTest : public MahjongSlotViewFixture
{
protected:
    // A 32-byte replacement-tile record in an event block, as the kong and flower steps send it.
    std::uintptr_t TileRecordBlock(i32 nTile, i32 nWallPosition, i32 nWord3)
    {
        u8* pBlock = GetObjects().NewEventBlock(32);
        const std::array<i32, 8> words{0, nTile, nWallPosition, nWord3, 0, 0, 0, 0};
        std::memcpy(pBlock, words.data(), sizeof(words));
        return engine::PayloadOf(pBlock);
    }

    // Passes until the slot's line came, or five engine seconds went by; answers the time.
    u32 RunUntilCall(const std::string& line)
    {
        const u32 nStart = Now();
        while (std::ranges::find(View().calls, line) == View().calls.end() && Now() - nStart < 5000)
            Pass();
        return Now();
    }

    [[nodiscard]] bool ShowsPicture(i32 nDie, const std::string& name)
    {
        engine::ImagePrimitive* pDie = View().GetDie(nDie);
        return pDie != nullptr &&
               pDie->GetPicture()->GetRecord().image == GetRoot().FindResource(name, 0).image;
    }
};

struct DispatchCase
{
    u32 nCode;
    std::uintptr_t p1;
    Calls calls;
};

// Every id of the view's own bands and of the frame's commands reaches its slot, with its
// arguments; the ids the tables leave out reach nothing. The dispatcher answers 1 throughout.
TEST_F(MahjongViewEventsTest, EachIdReachesItsSlot)
{
    StartView();
    PlayerRecord player;
    player.nUserId = 9;
    const std::uintptr_t pPlayer = engine::PayloadOf(&player);
    const DispatchCase cases[] = {
        // Buttons and sliders.
        {80001120, 0, {"start"}},
        {80001121, 0, {"ask to view"}},
        {80001122, 0, {"chi"}},
        {80001123, 0, {"peng"}},
        {80001124, 0, {"gang"}},
        {80001125, 0, {"hu"}},
        {80001126, 0, {"pass"}},
        {80001127, 0, {"volume panel"}},
        {80001128, 0, {"music"}},
        {80001128, 0, {"music"}},
        {80001129, 0, {"effects"}},
        {80001129, 0, {"effects"}},
        {80001131, 0, {"sort"}},
        {80001132, 0, {"autoplay"}},
        {80001132, 0, {"autoplay"}},
        {80001133, 0, {"slide 0"}},
        {80001134, 0, {"slide 1"}},
        {80001136, 0, {"next game"}},
        {80001137, 0, {"auto start"}},
        // Without its input state the focus loss has no point to test.
        {80001142, 0, {}},
        {80001143, 0, {"music volume"}},
        {80001144, 0, {"effect volume"}},
        {80001130, 0, {}},
        {80001138, 0, {}},
        {80001141, 0, {}},
        {80001145, 0, {}},
        // Effect ends.
        {80001147, 5, {"clock step 5"}},
        {80001149, 0, {"slid 0"}},
        {80001150, 0, {"slid 1"}},
        {80001151, 0, {}},
        {80001154, 0, {"sort range 32 1 -1", "redraw 3"}},
        {80001156, 0, {}},
        {80001146, 0, {}},
        {80001148, 0, {}},
        {80001152, 0, {}},
        {80001155, 0, {}},
        {80001157, 0, {}},
        // Action ends.
        {80001098, 0, {"sound SndDice"}},
        {80001099, 1, {"arrange hands"}},
        {80001099, 2, {"arrange hands"}},
        {80001100, 2, {"deal 2"}},
        {80001101, 0, {"reset controls"}},
        {80001104, 0, {}},
        {80001105, 0, {}},
        {80001097, 0, {}},
        {80001102, 0, {}},
        {80001103, 0, {}},
        {80001106, 0, {}},
        // The frame's commands.
        {80000002, 0, {"box ok"}},
        {80000011, 0, {"boards"}},
        {80000012, 0, {"restore seats"}},
        {80000014, pPlayer, {"enter 9"}},
        {80000015, pPlayer, {"look on 9"}},
        {80000016, pPlayer, {"left 9"}},
        {80000017, pPlayer, {"look on ended 9"}},
        {80000016, 0, {"left none"}},
        {80000018, 0, {"arrange table"}},
        {80000053, 0, {"stop clock"}},
        {80000076, 0, {"settings"}},
        {80000077, 0, {"music start"}},
        {80000098, 0, {"tick"}},
        {80000100, 0, {"reset after game"}},
        // Auto-play is off: the press on the table changes nothing.
        {80000101, 0, {}},
        {80000013, 0, {}},
        {80000099, 0, {}},
        {80001096, 0, {}},
        {80001158, 0, {}},
    };
    TakeCalls();
    for (const DispatchCase& c : cases)
    {
        EXPECT_EQ(Send(c.nCode, c.p1), 1) << c.nCode;
        EXPECT_EQ(TakeCalls(), c.calls) << c.nCode;
    }
    EXPECT_EQ(Send(80000007, 77, 1), 1);
    EXPECT_EQ(TakeCalls(), Calls{"answer 77 1"});
    engine::InputState input;
    input.mouseX = 12;
    input.mouseY = 34;
    EXPECT_EQ(Send(80001142, 0, engine::PayloadOf(&input)), 1);
    EXPECT_EQ(TakeCalls(), Calls{"hide volume 12 34"});
}

TEST_F(MahjongViewEventsTest, TheTablesAnswerOneForTheIdsTheyLeaveOut)
{
    StartView();
    for (u32 nCode : {80001097u, 80001102u, 80001106u, 80001120u + 100})
        EXPECT_EQ(View().OnActionEvent(engine::MakeEngineEvent(View().GetId(), nCode)), 1) << nCode;
    for (u32 nCode : {80001130u, 80001138u, 80001139u, 80001140u, 80001141u, 80001145u})
        EXPECT_EQ(View().OnButtonEvent(engine::MakeEngineEvent(View().GetId(), nCode)), 1) << nCode;
    for (u32 nCode : {80001146u, 80001148u, 80001152u, 80001155u, 80001157u})
        EXPECT_EQ(View().OnEffectEvent(engine::MakeEngineEvent(View().GetId(), nCode)), 1) << nCode;
}

// The sort's end clears the running mark; its step sorts from the drawn tile's place when there
// is one, and fades the sort picture out.
TEST_F(MahjongViewEventsTest, TheSortsStepAndEnd)
{
    StartView();
    View().SetSortRunning(1);
    EXPECT_EQ(Send(80001153), 1);
    EXPECT_EQ(View().IsSortRunning(), 0);
    ASSERT_NE(View().PutOwnTile(0, 5), nullptr);
    View().nLastRowIndex = 13;
    TakeCalls();
    View().GetSortPicture()->SetAlpha(1.0);
    View().GetSortPicture()->Show();
    Send(80001154);
    EXPECT_EQ(TakeCalls(), (Calls{"sort range 32 0 13", "redraw 3"}));
    const u32 nStart = Now();
    while (View().GetSortPicture()->GetAlpha() > 0.0 && Now() - nStart < 2000)
        Pass();
    EXPECT_DOUBLE_EQ(View().GetSortPicture()->GetAlpha(), 0.0);
}

TEST_F(MahjongViewEventsTest, TheBaseKeepsItsOwnCodes)
{
    StartView();
    TakeCalls();
    Send(CMainGameView::CMD_GAMEVIEW_IDLE_TIMEOUT);
    ASSERT_EQ(GetScreenStage().boxes.size(), 1u);
    EXPECT_EQ(GetScreenStage().boxes[0].text, CMainGameView::IDLE_LEAVE_TEXT);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(MahjongViewEventsTest, ClaimButtonsReleaseAutoPlayFirst)
{
    StartView();
    const std::pair<u32, const char*> claims[] = {
        {80001122, "chi"}, {80001123, "peng"}, {80001124, "gang"}, {80001125, "hu"}, {80001126, "pass"}};
    TakeCalls();
    for (const auto& [nCode, pName] : claims)
    {
        View().SetAutoPlayFlag(1);
        Send(nCode);
        EXPECT_EQ(TakeCalls(), (Calls{"autoplay", pName})) << nCode;
        EXPECT_EQ(View().IsAutoPlay(), 0);
        Send(nCode);
        EXPECT_EQ(TakeCalls(), Calls{pName}) << "auto-play off: the button alone";
    }
    View().SetAutoPlayFlag(1);
    Send(80001120);
    EXPECT_EQ(TakeCalls(), Calls{"start"}) << "only the claim buttons release it";
    EXPECT_EQ(View().IsAutoPlay(), 1);
}

TEST_F(MahjongViewEventsTest, TheCloseCommandAsksTheWindowToClose)
{
    StartView();
    Send(80001135);
    EXPECT_TRUE(PumpUntil([&] { return GetWindow().nCloseRequests == 1; }));
}

// The replacement tile's record is the view's to free: copied, then released, whatever path the
// handler takes; a pointer lent instead is left alone.
TEST_F(MahjongViewEventsTest, TheReplacementTileIsPlacedAndItsRecordFreed)
{
    StartView();
    const std::size_t nBlocks = GetObjects().GetEventBlockCount();
    struct Case
    {
        u32 nCode;
        i32 nFlowers;
        i32 nJoker;
        i32 bJokerEffect;
        Calls calls;
    };
    const Case cases[] = {
        {80001104,
         0,
         -1,
         1,
         {"place 3 40 25", "tile actions", "flowers", "hand changed", "hand options", "banker win 7",
          "redraw 3"}},
        {80001105,
         0,
         -1,
         1,
         {"place 3 40 25", "tile actions", "flowers", "hand changed", "hand options", "banker win 7",
          "redraw 3"}},
        // A flower to replace again: no options yet.
        {80001104, 1, -1, 1, {"place 3 40 25", "tile actions", "flowers", "redraw 3"}},
        {80001105, 1, 25, 1, {"joker effect", "place 3 40 25", "tile actions", "flowers", "redraw 3"}},
        {80001105, 1, 25, 0, {"place 3 40 25", "tile actions", "flowers", "redraw 3"}},
    };
    TakeCalls();
    for (const Case& c : cases)
    {
        View().nFlowers = c.nFlowers;
        View().nJokerTile = c.nJoker;
        View().bJokerEffect = c.bJokerEffect;
        Send(c.nCode, TileRecordBlock(25, 40, 7));
        EXPECT_EQ(TakeCalls(), c.calls) << c.nCode;
        EXPECT_EQ(GetObjects().GetEventBlockCount(), nBlocks);
    }
    std::array<i32, 8> lent{0, 25, 40, 7};
    Send(80001104, engine::PayloadOf(lent.data()));
    EXPECT_TRUE(TakeCalls().empty()) << "not one of the object module's blocks";
}

TEST_F(MahjongViewEventsTest, ACancelledDelayFreesTheRecordItCarries)
{
    StartView();
    const std::size_t nBlocks = GetObjects().GetEventBlockCount();
    const engine::EngineEvent later =
        engine::MakeEngineEvent(View().GetId(), CMahjongView::CMD_MJ_KONG_TILE, TileRecordBlock(25, 40, 7));
    const u64 nKey = View().StartDelay(200, &later);
    ASSERT_NE(nKey, 0u);
    Pass();
    View().CancelAction(nKey);
    TakeCalls();
    for (int i = 0; i < 20; ++i)
        Pass();
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(GetObjects().GetEventBlockCount(), nBlocks);
}

// Stand-alone, the dice are thrown here: four values of 1 to 6 in the chat and on the dice,
// both pairs thrown, the deal two seconds of pauses later.
TEST_F(MahjongViewEventsTest, StandAloneDiceAreRandomAndTellTheChat)
{
    StartView();
    auto* pChat = AddScreen(std::make_unique<ChatCatcher>());
    app.pSidePanel = pChat;
    TakeCalls();
    const u32 nStart = Now();
    View().ShowDice();
    ASSERT_EQ(pChat->lines.size(), 1u);
    std::array<int, 4> dice{};
    char tail[3] = {};
    ASSERT_EQ(
        std::sscanf(pChat->lines[0].c_str(), "%d,%d,%d,%d%2c", &dice[0], &dice[1], &dice[2], &dice[3], tail),
        5);
    EXPECT_STREQ(tail, "\r\n");
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_GE(dice[i], 1);
        EXPECT_LE(dice[i], 6);
        const std::string name = "dice" + std::to_string(dice[i]) + (i % 2 == 0 ? "_00" : "_01");
        EXPECT_TRUE(ShowsPicture(i, name)) << i << " " << name;
    }
    const u32 nDone = RunUntilCall("arrange hands");
    EXPECT_EQ(TakeCalls(), (Calls{"sound SndDice", "sound SndDice", "arrange hands"}));
    EXPECT_GE(nDone - nStart, 2000u);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(View().GetDie(i)->IsShown()) << i;
}

struct DiceCase
{
    std::array<u32, 4> values;
    u32 nPauses; // the deal waits this many seconds after the throws
    u32 nThrows; // pairs thrown
};

class MahjongViewDiceTest : public MahjongViewEventsTest, public testing::WithParamInterface<DiceCase>
{
};

// With the game's dice, a 0 leaves its die's picture as it was; one pair is thrown when the
// second pair has a 0, and the deal waits one pause per throw.
TEST_P(MahjongViewDiceTest, TheDealFollowsOnePausePerThrow)
{
    const DiceCase c = GetParam();
    StartView();
    app.SetStandAloneFlag(engine::Toggle::Off);
    std::ranges::copy(c.values, State().begin() + 23);
    TakeCalls();
    const u32 nStart = Now();
    View().ShowDice();
    for (int i = 0; i < 4; ++i)
    {
        const u32 v = c.values[static_cast<std::size_t>(i)];
        const std::string name =
            v == 0 ? std::string("dice1_00") : "dice" + std::to_string(v) + (i % 2 == 0 ? "_00" : "_01");
        EXPECT_TRUE(ShowsPicture(i, name)) << i;
    }
    Pass();
    EXPECT_TRUE(View().GetDie(0)->IsShown());
    EXPECT_EQ(View().GetDie(2)->IsShown(), false);
    const u32 nDone = RunUntilCall("arrange hands");
    // The dice's frames play before each pause: the deal comes after the pauses, and before
    // the pauses and every throw's frames are over by more than a pass.
    const u32 nFrames = View().GetDie(0)->GetTotalDuration();
    EXPECT_GE(nDone - nStart, 1000 * c.nPauses);
    EXPECT_LE(nDone - nStart, (1000 + nFrames) * c.nPauses + 3 * PASS_MS);
    Calls expected{"sound SndDice"};
    if (c.nThrows == 2)
        expected.emplace_back("sound SndDice");
    expected.emplace_back("arrange hands");
    EXPECT_EQ(TakeCalls(), expected);
}

INSTANTIATE_TEST_SUITE_P(Throws, MahjongViewDiceTest,
                         testing::Values(DiceCase{{3, 5, 0, 0}, 1, 1}, DiceCase{{3, 5, 2, 0}, 1, 1},
                                         DiceCase{{3, 5, 2, 6}, 2, 2}, DiceCase{{0, 4, 1, 1}, 2, 2}));

class MahjongViewTileTest : public MahjongViewEventsTest
{
protected:
    // A free own tile at place 1 and the input state its events carry.
    CMahjongTile* StartWithOwnTile()
    {
        StartView();
        View().SetTileMetricWords({54, 78});
        CMahjongTile* pTile = View().PutOwnTile(1, 5);
        EXPECT_NE(pTile, nullptr);
        TakeCalls();
        return pTile;
    }

    int SendTile(u32 nCode, const CMahjongTile* pTile, const engine::InputState* pInput = nullptr)
    {
        return View().OnTileEvent(engine::MakeEngineEvent(View().GetId(), nCode, engine::PayloadOf(pTile),
                                                          engine::PayloadOf(pInput)));
    }
};

// Only a free tile standing in the own row is handled: for any other tile, or a pointer that is
// none of the pool's, the table answers 0 and nothing happens.
TEST_F(MahjongViewTileTest, TilesThatAreNotFreeOwnStandingTilesAnswerZero)
{
    CMahjongTile* pTile = StartWithOwnTile();
    ASSERT_NE(pTile, nullptr);
    engine::InputState moved;
    moved.dx = 3;
    const auto handled = [&](const CMahjongTile* pWhich)
    {
        int nAnswers = 0;
        for (u32 nCode = 80001108; nCode <= 80001118; ++nCode)
            nAnswers += SendTile(nCode, pWhich, &moved);
        return nAnswers;
    };
    struct Case
    {
        const char* pWhat;
        i32 nMeldKind;
        i32 nSide;
        i32 nState;
    };
    const Case cases[] = {{"in a peng", 1, 3, 2},  {"in a chi", 3, 3, 2},  {"left seat's", 0, 0, 2},
                          {"top seat's", 0, 1, 2}, {"discarded", 0, 3, 5}, {"in the pool", 0, 3, 0}};
    for (const Case& c : cases)
    {
        pTile->m_nMeldKind = c.nMeldKind;
        pTile->m_nSide = c.nSide;
        pTile->m_nState = c.nState;
        EXPECT_EQ(handled(pTile), 0) << c.pWhat;
        EXPECT_TRUE(TakeCalls().empty()) << c.pWhat;
    }
    const CMahjongTile stranger;
    EXPECT_EQ(handled(&stranger), 0) << "not one of the pool's tiles";
    EXPECT_EQ(handled(nullptr), 0);
    EXPECT_EQ(Send(80001115, engine::PayloadOf(&stranger)), 1) << "the view's dispatcher answers 1";
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(MahjongViewTileTest, OwnTileEventsReachTheirSlots)
{
    CMahjongTile* pTile = StartWithOwnTile();
    ASSERT_NE(pTile, nullptr);
    const DispatchCase cases[] = {
        {80001113, 0, {"gang choice 1"}},
        {80001114, 0, {"chi choice 1"}},
        {80001115, 0, {"tile click 1"}},
        {80001116, 0, {"right down 1"}},
        {80001118, 0, {"right up 1", "hit test 1", "move 1 -1", "sound SndDe"}},
        {80001112, 0, {}},
        {80001119, 0, {}},
        // Without the input state the drag has no point.
        {80001117, 0, {}},
    };
    for (const DispatchCase& c : cases)
    {
        EXPECT_EQ(SendTile(c.nCode, pTile), 1) << c.nCode;
        EXPECT_EQ(TakeCalls(), c.calls) << c.nCode;
    }
    View().nHitPlace = 4;
    SendTile(80001118, pTile);
    EXPECT_EQ(TakeCalls(), (Calls{"right up 1", "hit test 1", "move 1 4", "sound SndDe"}));
}

// Under the mouse the tile rises and the one raised before goes down; a leave lowers it only
// when the mouse moved. An onlooker's mouse dims it instead.
TEST_F(MahjongViewTileTest, TheMouseRaisesOneOwnTileAtATime)
{
    CMahjongTile* pTile = StartWithOwnTile();
    CMahjongTile* pOther = View().PutOwnTile(2, 6);
    ASSERT_NE(pTile, nullptr);
    ASSERT_NE(pOther, nullptr);
    pOther->m_bRaisedA = 1;
    EXPECT_EQ(SendTile(CMahjongTile::CMD_MJ_TILE2_ENTER, pTile), 1);
    EXPECT_EQ(pTile->m_bRaisedA, 1);
    EXPECT_EQ(pOther->m_bRaisedA, 0);
    EXPECT_EQ(TakeCalls(), Calls{"sound SndDe"});
    EXPECT_EQ(SendTile(CMahjongTile::CMD_MJ_TILE2_ENTER, pTile), 0) << "raised already";
    engine::InputState still;
    EXPECT_EQ(SendTile(CMahjongTile::CMD_MJ_TILE2_LEAVE, pTile, &still), 0);
    EXPECT_EQ(pTile->m_bRaisedA, 1) << "the tile moved away from a still cursor";
    engine::InputState moved;
    moved.dy = -2;
    EXPECT_EQ(SendTile(CMahjongTile::CMD_MJ_TILE2_LEAVE, pTile, &moved), 1);
    EXPECT_EQ(pTile->m_bRaisedA, 0);
    TakeCalls();
    SendTile(CMahjongTile::CMD_MJ_TILE_ENTER, pTile);
    EXPECT_DOUBLE_EQ(pTile->GetAlpha(), 0.8);
    EXPECT_EQ(TakeCalls(), Calls{"sound SndDe"});
    SendTile(CMahjongTile::CMD_MJ_TILE_LEAVE, pTile);
    EXPECT_DOUBLE_EQ(pTile->GetAlpha(), 1.0);
}

// The right button lifts the tile above its neighbours and drags it along the own row; leaving
// the row drops it at once. While the own row's rectangle is empty every drag leaves it.
TEST_F(MahjongViewTileTest, ARightDragLeavingTheOwnRowDropsTheTile)
{
    CMahjongTile* pTile = StartWithOwnTile();
    ASSERT_NE(pTile, nullptr);
    const double fDepth = pTile->GetZ();
    SendTile(CMahjongTile::CMD_MJ_TILE_RDOWN, pTile);
    EXPECT_DOUBLE_EQ(pTile->GetZ(), fDepth + 2900.0);
    TakeCalls();
    engine::InputState input;
    input.mouseX = 100;
    input.mouseY = 500;
    SendTile(CMahjongTile::CMD_MJ_TILE_RDRAG, pTile, &input);
    EXPECT_EQ(TakeCalls(),
              (Calls{"right drag 1 100 500", "right up 1", "hit test 1", "move 1 -1", "sound SndDe"}));

    View().ownRow = {0, 480, 560, 600};
    SendTile(CMahjongTile::CMD_MJ_TILE_RDRAG, pTile, &input);
    EXPECT_EQ(TakeCalls(), Calls{"right drag 1 100 500"});
    EXPECT_DOUBLE_EQ(pTile->GetX(), 100.0);
    EXPECT_DOUBLE_EQ(pTile->GetY(), 600.0 - 78 / 2 - 10);
    input.mouseY = 470;
    SendTile(CMahjongTile::CMD_MJ_TILE_RDRAG, pTile, &input);
    EXPECT_EQ(TakeCalls(),
              (Calls{"right drag 1 100 470", "right up 1", "hit test 1", "move 1 -1", "sound SndDe"}));
}

// Looking on, with a choice pending, or for a dimmed or lying tile, the right button moves
// nothing.
TEST_F(MahjongViewTileTest, TheRightButtonLeavesTilesThatMayNotMove)
{
    CMahjongTile* pTile = StartWithOwnTile();
    ASSERT_NE(pTile, nullptr);
    View().ownRow = {0, 480, 560, 600};
    engine::InputState input;
    input.mouseX = 100;
    input.mouseY = 500;
    const double fDepth = pTile->GetZ();
    const double fX = pTile->GetX();
    const auto expectStill = [&](const char* pWhy)
    {
        SendTile(CMahjongTile::CMD_MJ_TILE_RDOWN, pTile);
        SendTile(CMahjongTile::CMD_MJ_TILE_RDRAG, pTile, &input);
        SendTile(CMahjongTile::CMD_MJ_TILE_RUP, pTile);
        EXPECT_DOUBLE_EQ(pTile->GetZ(), fDepth) << pWhy;
        EXPECT_DOUBLE_EQ(pTile->GetX(), fX) << pWhy;
        EXPECT_EQ(TakeCalls(), (Calls{"right down 1", "right drag 1 100 500", "right up 1"})) << pWhy;
    };
    View().nPendingClaim = 3;
    expectStill("a choice is pending");
    View().nPendingClaim = 0;
    pTile->m_bDimmed = 1;
    expectStill("dimmed");
    pTile->m_bDimmed = 0;
    pTile->m_bLaidDown = 1;
    expectStill("lying");
    pTile->m_bLaidDown = 0;
    app.SitAt(ME, 0, engine::Toggle::On);
    expectStill("looking on");
}

} // namespace

namespace
{

// The drawn joker is marked and laid out again, and the effect over it is the screen class's
// picture, played once and hidden at its end; without a drawn tile nothing shows.
TEST_F(MahjongViewEventsTest, TheJokerEffectFollowsTheScreenClass)
{
    StartView();
    View().ShowJokerEffect();
    EXPECT_EQ(View().GetJokerEffect(), nullptr) << "no drawn tile";
    CMahjongTile* pDrawn = View().PutOwnTile(0, 9);
    ASSERT_NE(pDrawn, nullptr);
    struct Case
    {
        i32 nScreenWidth;
        i32 nViewWidth;
        const char* pPicture;
        i32 nRise;
    };
    const Case cases[] = {{800, 780, "800_caishen", 12},    {1024, 799, "800_caishen", 12},
                          {1024, 800, "1024_caishen", 10},  {1365, 1000, "1024_caishen", 10},
                          {1366, 1000, "1366_caishen", 10}, {1600, 1200, "1600_caishen", 10}};
    for (const Case& c : cases)
    {
        ResizeTo(c.nScreenWidth, 700);
        ASSERT_EQ(GetRoot().GetScreenWidth(), c.nScreenWidth);
        View().SetRect({0, 0, c.nViewWidth, 600});
        pDrawn->m_bAlpha07 = 0;
        View().ShowJokerEffect();
        EXPECT_EQ(pDrawn->m_bAlpha07, 1);
        engine::ImagePrimitive* pEffect = View().GetJokerEffect();
        ASSERT_NE(pEffect, nullptr);
        EXPECT_EQ(pEffect->GetPicture()->GetRecord().image, GetRoot().FindResource(c.pPicture, 0).image)
            << c.nScreenWidth << " " << c.nViewWidth;
        EXPECT_DOUBLE_EQ(pEffect->GetX(), pDrawn->GetX());
        EXPECT_DOUBLE_EQ(pEffect->GetY(), pDrawn->GetY() - c.nRise);
        EXPECT_DOUBLE_EQ(pEffect->GetZ(), 5000.0);
        EXPECT_TRUE(pEffect->IsShown());
        const u32 nStart = Now();
        while (pEffect->IsShown() && Now() - nStart < 5000)
            Pass();
        EXPECT_FALSE(pEffect->IsShown()) << "hidden when its frames end";
    }
}

// A drawn tile that landed redraws the own row, with the joker effect when the tile is a joker
// and the game shows it.
TEST_F(MahjongViewEventsTest, ALandedDrawnJokerGetsTheEffect)
{
    StartView();
    ASSERT_NE(View().PutOwnTile(0, 9), nullptr);
    View().nJokerTile = 9;
    TakeCalls();
    Send(CMahjongView::CMD_MJ_DRAWN_LANDED);
    EXPECT_EQ(TakeCalls(), (Calls{"redraw 3"})) << "the game shows no joker effect";
    View().bJokerEffect = 1;
    Send(CMahjongView::CMD_MJ_DRAWN_LANDED);
    EXPECT_EQ(TakeCalls(), (Calls{"redraw 3", "joker effect"}));
    View().nJokerTile = 10;
    Send(CMahjongView::CMD_MJ_DRAWN_LANDED);
    EXPECT_EQ(TakeCalls(), (Calls{"redraw 3"})) << "not a joker";
}

} // namespace
