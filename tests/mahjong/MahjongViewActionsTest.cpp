#include "engine/objects/widgets/Button.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/ResultCodes.h"
#include "tests/mahjong/MahjongRowsFixture.h"
#include "tests/mahjong/MahjongTableFixture.h"
#include "tests/peers/MessageQueueTarget.h"
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireWords.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace view_actions_test
{

constexpr u32 ME = 501;
constexpr u32 NONE = 0xFFFFFFFF;
constexpr i32 THROW_WAIT = 20;
constexpr i32 CLAIM_WAIT = 10;
constexpr i32 WALL_PLACE = 30;

// The rows view that keeps the claim buttons' calls and the action events with their time, and
// hands the action events on to the view's own handling.
class ActionsView : public RowsView
{
public:
    int OnEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode >= ACTION_EVENTS.first && event.nCode <= ACTION_EVENTS.second)
            arrivals.push_back({event.nCode, event.p1, GetTime()});
        return CMahjongView::OnEvent(event);
    }
    void ShowClaimButton(i32 nKind, i32 bEnable) override { buttons.emplace_back(nKind, bEnable); }
    void HideClaimButtons(i32 bEnable) override { hidden.push_back(bEnable); }
    void PutInWall(i32 nIndex, CMahjongTile* pTile) { m_wall[static_cast<std::size_t>(nIndex)] = pTile; }
    i32 DiscardTile(i32 nPlace) override
    {
        discarded.push_back(nPlace);
        return 1;
    }
    void ToggleAutoPlay() override { ++nAutoPlayToggles; }
    [[nodiscard]] i32 IsClaimButtonEnabled(i32 /*nKind*/) const override { return 1; }
    [[nodiscard]] i32 CountKongGroups() override { return nKongGroups; }
    void SetAutoPlayFlag(i32 bOn) { m_autoPlay = bOn; }
    void SetAwaiting(i32 bAwaiting) { m_bAwaitingClaimResult = bAwaiting; }
    // The claim buttons, shown, from their pictures.
    void MakeClaimButtons()
    {
        for (const auto& [button, pName] : {std::pair{BTN_CHI, "btn_Chi_big"}, {BTN_GANG, "btn_Gang_big"}})
        {
            auto* pButton = AddObject(std::make_unique<engine::Button>());
            ASSERT_NE(pButton, nullptr);
            const engine::ResourceRecord record = FindResource(pName, 0);
            const engine::EngineEvent click = engine::MakeEngineEvent(GetId(), CMD_MJ_CHI);
            pButton->Create(&record, &click, 0, 0);
            pButton->Show();
            m_buttons[button] = pButton;
        }
    }

    std::vector<std::pair<i32, i32>> buttons;
    std::vector<i32> hidden;
    std::vector<i32> discarded;
    int nAutoPlayToggles = 0;
    i32 nKongGroups = 0;
};

// My client seated at chair 0 with the rows view, connected to the test game server, which
// answers each request as the test queues; the game state's waits are 20 and 10 seconds.
class MahjongViewActionsTest : public StageFixtureOf<StandInMahjongApp>
{
protected:
    void SetUp() override
    {
        StageFixtureOf::SetUp();
        m_pView = MakeStandInMainGame(StartScreen(), app, std::make_unique<ActionsView>());
        ASSERT_NE(m_pView, nullptr);
        app.SitAt(ME, 0);
        m_pView->SetTable(4, 4);
        m_pView->SetTileMetricWords(METRICS_1366);
        m_pView->MakeTiles(CMahjongView::POOL_SIZE);
        m_pView->MakeClock();
        app.gameData.GetGameState()[18] = THROW_WAIT;
        app.gameData.GetGameState()[39] = CLAIM_WAIT;
        ASSERT_TRUE(ConnectToServer());
    }

    [[nodiscard]] ActionsView& View() { return *m_pView; }

    CMahjongTile* Put(i32 nPlace, i32 nTileId, i32 bStanding = 1, i32 nMeldKind = 0)
    {
        return View().PutFaceUp(CMahjongView::OWN_SEAT, nPlace, nTileId, bStanding, nMeldKind);
    }
    void Answer(u32 nCode, u32 nResult, std::vector<u8> data = {})
    {
        TestGameServer::Answer answer;
        answer.nResult = nResult;
        answer.data = std::move(data);
        server.QueueAnswer(nCode, answer);
    }
    // The requests the server got since the last call, codes and records.
    std::vector<TestGameServer::Request> Requests()
    {
        std::vector<TestGameServer::Request> requests;
        TestGameServer::Request request;
        while (server.WaitRequest(request, 0))
            requests.push_back(request);
        return requests;
    }
    [[nodiscard]] static std::vector<u8> Claim(std::initializer_list<u32> body)
    {
        std::vector<u8> bytes = LittleWords({ME, StandInMahjongApp::ROOM, StandInMahjongApp::TABLE, 0});
        const std::vector<u8> words = LittleWords(body);
        bytes.insert(bytes.end(), words.begin(), words.end());
        bytes.resize(sizeof(ClaimRecord), 0);
        return bytes;
    }
    // The kong's replacement tile 77 from the wall place.
    [[nodiscard]] static std::vector<u8> TileReply()
    {
        return LittleWords({0, 77, static_cast<u32>(WALL_PLACE), 0, 0, 0, 0, 0});
    }
    [[nodiscard]] std::vector<i32> MeldKinds(i32 nFrom, i32 nTo) const
    {
        std::vector<i32> kinds;
        for (i32 i = nFrom; i < nTo; ++i)
        {
            const CMahjongTile* pTile = m_pView->GetHandTile(CMahjongView::OWN_SEAT, i);
            kinds.push_back(pTile != nullptr ? pTile->m_nMeldKind : -1);
        }
        return kinds;
    }

private:
    ActionsView* m_pView = nullptr; // owned by the object module
};

// A peng the server holds (210050) stays chosen and draws nothing; when 229165 closes the
// window the same request goes again as a new one, and its 10 draws the meld.
TEST_F(MahjongViewActionsTest, AHeldPengIsAskedAgainOnThePassDoneAndThenDrawsTheMeld)
{
    CMahjongTile* pThrown = View().GetFreeTile();
    ASSERT_NE(pThrown, nullptr);
    pThrown->m_nTileId = 4;
    pThrown->m_nState = CMahjongTile::STATE_FLIGHT;
    View().SetThrown(0, pThrown);
    for (const auto& [nPlace, nId] : {std::pair{1, 13}, {2, 22}, {3, 8}, {4, 30}})
        Put(nPlace, nId);
    CMahjongView::ClaimOption& peng = View().ClaimBlock(CMahjongView::CLAIM_BLOCK_PENG);
    peng.nSourceChair = 1;
    peng.nTile = 4;
    peng.candidates.fill(-1);
    peng.candidates[0] = 13;
    peng.candidates[1] = 22;
    Answer(REQ_PENG, ERR_CLAIM_PENDING);
    Answer(REQ_PENG, ERR_OK);

    EXPECT_EQ(View().DoPeng(), 0);
    EXPECT_EQ(View().IsAwaitingClaimResult(), 1);
    EXPECT_EQ(View().GetPendingClaim(), 1);
    EXPECT_EQ(MeldKinds(1, 5), (std::vector<i32>{0, 0, 0, 0})) << "nothing drawn while held";

    server.SendNotification(NTF_PASS_DONE, LittleWords({0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    MessageQueueTarget::Delivery delivery;
    ASSERT_TRUE(owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
    const std::span<const u8> data(delivery.pRecord->pData.get(), delivery.pRecord->nLength);
    (void)app.GetNotifyHandler()->OnNotify(delivery.pRecord->head.nCode, data);
    EXPECT_EQ(View().IsAwaitingClaimResult(), 0);
    EXPECT_EQ(View().GetPendingClaim(), 0);
    EXPECT_EQ(View().GetCountdown(), THROW_WAIT);
    EXPECT_EQ(View().GetClockDirection(), CMahjongView::OWN_DIRECTION);
    EXPECT_EQ(MeldKinds(15, 18), (std::vector<i32>{1, 1, 1})) << "the peng's group";
    EXPECT_EQ(View().GetThrownTile(0), nullptr);

    const std::vector<TestGameServer::Request> requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const TestGameServer::Request& request : requests)
    {
        EXPECT_EQ(request.nCode, REQ_PENG);
        EXPECT_EQ(request.data, Claim({1, 4, 13, 22, NONE}));
    }
}

// A chi goes with the two tiles chosen, or with one chosen and only one run possible, with the
// run's two candidates; otherwise nothing goes.
TEST_F(MahjongViewActionsTest, AChiSendsTheChosenPairOrTheOnlyRunsCandidates)
{
    struct Case
    {
        const char* pName;
        std::vector<i32> selected;
        std::vector<i32> candidates;
        bool bSent;
        std::vector<u32> pair;
    };
    const Case cases[] = {
        {"two chosen", {1, 3}, {0, 1, 3}, true, {1, 3}},
        {"one chosen, one run", {3}, {0, 1}, true, {0, 1}},
        {"one chosen, two runs", {1}, {0, 1, 3}, false, {}},
        {"none chosen", {}, {0, 1}, false, {}},
    };
    for (const Case& c : cases)
    {
        for (CMahjongTile* pTile : View().GetTilePool())
            pTile->Reset();
        for (i32 i = 0; i < CMahjongView::ROW_PLACES; ++i)
            View().PutInRow(CMahjongView::OWN_SEAT, i, nullptr);
        CMahjongTile* pThrown = View().GetFreeTile();
        pThrown->m_nTileId = 2;
        pThrown->m_nState = CMahjongTile::STATE_FLIGHT;
        View().SetThrown(0, pThrown);
        i32 nPlace = 1;
        for (const i32 nId : {0, 1, 3, 20})
        {
            CMahjongTile* pTile = Put(nPlace++, nId);
            pTile->m_bRaisedB = std::ranges::find(c.selected, nId) != c.selected.end() ? 1 : 0;
        }
        CMahjongView::ClaimOption& chi = View().ClaimBlock(CMahjongView::CLAIM_BLOCK_CHI);
        chi.nSourceChair = 1;
        chi.nTile = 2;
        chi.candidates.fill(-1);
        std::ranges::copy(c.candidates, chi.candidates.begin());
        chi.nCandidateCount = static_cast<i32>(c.candidates.size() == 3 ? 3 : 2);
        View().hidden.clear();
        if (c.bSent)
            Answer(REQ_CHI, ERR_OK);

        EXPECT_EQ(View().DoChi() != 0, c.bSent) << c.pName;
        const std::vector<TestGameServer::Request> requests = Requests();
        ASSERT_EQ(requests.size(), c.bSent ? 1u : 0u) << c.pName;
        if (!c.bSent)
            continue;
        EXPECT_EQ(requests[0].data, Claim({1, 2, c.pair[0], c.pair[1], NONE})) << c.pName;
        EXPECT_EQ(MeldKinds(15, 18), (std::vector<i32>{3, 3, 3})) << c.pName;
        EXPECT_EQ(View().GetCountdown(), THROW_WAIT) << c.pName;
        EXPECT_EQ(View().hidden, (std::vector<i32>{0})) << c.pName << ": every claim button disabled";
    }
}

// A concealed kong adds three seconds to what the clock shows and draws the kong; its
// replacement tile reaches the view 200 ms of engine time later and stands in the drawn place.
TEST_F(MahjongViewActionsTest, AConcealedKongAddsThreeSecondsAndItsReplacementComes200MsLater)
{
    CMahjongTile* pWall = View().GetFreeTile();
    pWall->m_nState = CMahjongTile::STATE_WALL;
    View().PutInWall(WALL_PLACE, pWall);
    CMahjongTile* pKong = nullptr;
    i32 nPlace = 0;
    for (const i32 nId : {30, 3, 12, 21, 7})
    {
        CMahjongTile* pTile = Put(nPlace++, nId);
        pKong = nId == 30 ? pTile : pKong;
    }
    View().StartCountdown(7);
    Answer(REQ_AN_GANG, ERR_OK, TileReply());

    const u32 nStart = Now();
    EXPECT_EQ(View().DoAnGang(pKong), 1);
    EXPECT_EQ(View().GetCountdown(), 10);
    EXPECT_EQ(MeldKinds(14, 18), (std::vector<i32>{2, 2, 2, 2}));
    const std::vector<TestGameServer::Request> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].nCode, REQ_AN_GANG);
    EXPECT_EQ(requests[0].data, Claim({0, 30, 3, 12, 21}));
    EXPECT_EQ(View().buttons, (std::vector<std::pair<i32, i32>>{{2, 0}})) << "Gang disabled";

    RunUntil(nStart + CMahjongView::REPLACEMENT_DELAY_MS - 20);
    EXPECT_TRUE(View().arrivals.empty());
    EXPECT_NE(View().GetHandTile(CMahjongView::OWN_SEAT, 0), pWall);
    for (int i = 0; i < 50 && View().arrivals.empty(); ++i)
        Pass();
    ASSERT_FALSE(View().arrivals.empty());
    EXPECT_EQ(View().arrivals[0].nCode, CMahjongView::CMD_MJ_KONG_TILE);
    EXPECT_GE(View().arrivals[0].nTime, nStart + CMahjongView::REPLACEMENT_DELAY_MS);
    EXPECT_EQ(View().GetHandTile(CMahjongView::OWN_SEAT, 0), pWall);
    EXPECT_EQ(pWall->m_nTileId, 77);
    EXPECT_EQ(View().GetObjectModule()->GetEventBlockCount(), 0u) << "the tile record freed";
}

// An added kong is announced, then asked; held (210050) while another seat may rob it, Hu goes
// off and the claim wait runs. Asked again it is not announced again, and its 10 draws the kong
// with the replacement to follow.
TEST_F(MahjongViewActionsTest, AHeldAddedKongDisablesHuAndItsRepeatGoesWithoutTheAnnouncement)
{
    for (const i32 nPlace : {17, 16, 15})
        Put(nPlace, nPlace == 17 ? 5 : (nPlace == 16 ? 14 : 23), 0, 1);
    Put(1, 9);
    CMahjongTile* pFourth = Put(2, 32);
    Put(3, 11);
    Answer(REQ_BU_GANG, ERR_CLAIM_PENDING);

    EXPECT_EQ(View().DoBuGang(pFourth), 0);
    EXPECT_EQ(View().IsAwaitingClaimResult(), 1);
    EXPECT_EQ(View().GetPendingClaim(), 2);
    EXPECT_EQ(View().GetCountdown(), CLAIM_WAIT);
    EXPECT_EQ(View().buttons, (std::vector<std::pair<i32, i32>>{{4, 0}})) << "Hu disabled";
    std::vector<TestGameServer::Request> requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].nCode, REQ_CLAIM_GANG);
    EXPECT_EQ(requests[0].data, Claim({0, 32, 23, 14, 5, GANG_CLAIM_FROM_HAND}));
    EXPECT_EQ(requests[1].nCode, REQ_BU_GANG);
    EXPECT_EQ(requests[1].data, Claim({0, 32, 23, 14, 5}));
    EXPECT_EQ(MeldKinds(14, 18), (std::vector<i32>{-1, 1, 1, 1}));

    View().buttons.clear();
    Answer(REQ_BU_GANG, ERR_OK, TileReply());
    EXPECT_EQ(View().DoBuGang(pFourth), 1);
    requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].nCode, REQ_BU_GANG);
    EXPECT_EQ(View().IsAwaitingClaimResult(), 0);
    EXPECT_EQ(View().GetPendingClaim(), 0);
    EXPECT_EQ(View().GetCountdown(), THROW_WAIT);
    EXPECT_EQ(MeldKinds(14, 18), (std::vector<i32>{2, 2, 2, 2}));
    EXPECT_EQ(View().buttons, (std::vector<std::pair<i32, i32>>{{2, 0}})) << "Gang disabled";
}

// A refused request changes nothing on the table, and a refused concealed kong is not asked again.
TEST_F(MahjongViewActionsTest, ARefusedActionLeavesTheTableAsItWas)
{
    CMahjongTile* pKong = nullptr;
    i32 nPlace = 1;
    for (const i32 nId : {30, 3, 12, 21})
    {
        CMahjongTile* pTile = Put(nPlace++, nId);
        pKong = nId == 30 ? pTile : pKong;
    }
    View().StartCountdown(7);
    Answer(REQ_AN_GANG, 1010);
    Answer(REQ_PENG, 1010);
    EXPECT_EQ(View().DoAnGang(pKong), 0);
    EXPECT_EQ(View().DoPeng(), 0);
    EXPECT_EQ(Requests().size(), 2u);
    EXPECT_EQ(View().GetCountdown(), 7);
    EXPECT_EQ(View().IsAwaitingClaimResult(), 0);
    EXPECT_EQ(MeldKinds(1, 5), (std::vector<i32>{0, 0, 0, 0}));
    EXPECT_EQ(View().GetObjectModule()->GetEventBlockCount(), 0u);
}

// A click on an own tile: auto-play ends first; a dimmed or lying tile does nothing, a flower is
// replaced, any other tile thrown from its place.
TEST_F(MahjongViewActionsTest, AHandClickThrowsOrReplacesAFlowerAndIgnoresDimmedAndLyingTiles)
{
    i32 nFlower = -1;
    for (i32 nId = 0; nId < CMahjongTile::FACE_ID_END && nFlower < 0; ++nId)
        nFlower = View().IsFlowerTile(nId) != 0 ? nId : -1;
    ASSERT_GE(nFlower, 0);
    CMahjongTile* pPlain = Put(1, 3);
    CMahjongTile* pDimmed = Put(2, 4);
    pDimmed->m_bDimmed = 1;
    CMahjongTile* pLying = Put(16, 5, 0, 1);
    CMahjongTile* pFlower = Put(0, nFlower);
    View().SetAutoPlayFlag(1);

    View().OnHandTileClicked(pDimmed);
    View().OnHandTileClicked(pLying);
    View().OnHandTileClicked(nullptr);
    EXPECT_TRUE(View().discarded.empty());
    EXPECT_EQ(View().nAutoPlayToggles, 3);
    View().SetAutoPlayFlag(0);
    View().OnHandTileClicked(pPlain);
    EXPECT_EQ(View().discarded, (std::vector<i32>{1}));
    EXPECT_TRUE(Requests().empty());

    // The wall has nothing to give for the flower: the turn goes on with the claim wait.
    View().SetClockDirection(CMahjongView::OWN_DIRECTION);
    Answer(REQ_REPLACE_FLOWER, ERR_OK, LittleWords({0, NONE, NONE, 0, 0, 0, 0, 0}));
    View().OnHandTileClicked(pFlower);
    const std::vector<TestGameServer::Request> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].nCode, REQ_REPLACE_FLOWER);
    EXPECT_EQ(GetWordAt(requests[0].data, 16), static_cast<u32>(nFlower));
    EXPECT_EQ(pFlower->m_nState, CMahjongTile::STATE_POOL) << "the flower back in the pool";
    EXPECT_EQ(View().GetHandTile(CMahjongView::OWN_SEAT, 0), nullptr);
    EXPECT_EQ(View().GetCountdown(), CLAIM_WAIT);
    EXPECT_EQ(View().GetClockDirection(), 4);
    for (int i = 0; i < 20; ++i)
        Pass();
    EXPECT_TRUE(View().arrivals.empty()) << "no replacement follows";
}

// The chi button on the own turn opens the choice: the chi is announced, only its candidates
// stay bright and the other claims go off; pressed again it closes the choice and gives back
// the offers the server made.
TEST_F(MahjongViewActionsTest, TheChiButtonOpensAndClosesTheChoice)
{
    View().MakeClaimButtons();
    View().SetClockDirection(CMahjongView::OWN_DIRECTION);
    for (const auto& [nPlace, nId] : {std::pair{1, 0}, {2, 1}, {3, 20}})
        Put(nPlace, nId);
    CMahjongView::ClaimOption& chi = View().ClaimBlock(CMahjongView::CLAIM_BLOCK_CHI);
    chi.nSourceChair = 1;
    chi.nTile = 2;
    chi.candidates.fill(-1);
    chi.candidates[0] = 0;
    chi.candidates[1] = 1;
    chi.nCandidateCount = 2;
    View().ClaimBlock(CMahjongView::CLAIM_BLOCK_PENG).bOffered = 1;

    View().OnChiButton();
    EXPECT_EQ(View().IsChiButtonChi(), 0);
    EXPECT_EQ(View().GetPendingClaim(), 3);
    EXPECT_EQ(View().buttons, (std::vector<std::pair<i32, i32>>{{2, 0}, {1, 0}, {5, 0}}));
    ASSERT_TRUE(WaitUntil([&] { return server.GetRequests().size() == 1; }));
    const std::vector<TestGameServer::Request> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].nCode, REQ_CLAIM_CHI);
    EXPECT_EQ(requests[0].data, Claim({1, 2, 0, 1, NONE}));
    EXPECT_EQ(View().GetHandTile(3, 3)->m_bDimmed, 1);
    EXPECT_EQ(View().GetHandTile(3, 1)->m_bDimmed, 0);

    View().buttons.clear();
    View().OnChiButton();
    EXPECT_EQ(View().IsChiButtonChi(), 1);
    EXPECT_EQ(View().GetPendingClaim(), 0);
    EXPECT_EQ(View().buttons, (std::vector<std::pair<i32, i32>>{{5, 1}, {1, 1}})) << "no gang was offered";
    EXPECT_EQ(View().GetHandTile(3, 3)->m_bDimmed, 0);

    // Off the own turn the button does nothing.
    View().SetClockDirection(0);
    View().OnChiButton();
    EXPECT_EQ(View().IsChiButtonChi(), 1);
}

// With kongs of several faces the gang button opens a choice; pressed again it closes it, but
// a kong the server holds keeps the tile it was chosen with.
TEST_F(MahjongViewActionsTest, TheGangButtonTogglesAChoiceAmongSeveralKongs)
{
    View().MakeClaimButtons();
    View().SetClockDirection(CMahjongView::OWN_DIRECTION);
    View().nKongGroups = 2;
    i32 nPlace = 0;
    for (const i32 nId : {7, 3, 12, 21, 30, 4, 13, 22, 31})
        Put(nPlace++, nId);

    View().OnGangButton();
    EXPECT_EQ(View().IsGangButtonGang(), 0);
    EXPECT_EQ(View().GetPendingClaim(), 2);
    EXPECT_EQ(View().GetHandTile(3, 0)->m_bDimmed, 1) << "7 makes no kong";
    EXPECT_EQ(View().GetHandTile(3, 1)->m_bDimmed, 0);
    View().OnGangButton();
    EXPECT_EQ(View().IsGangButtonGang(), 1);
    EXPECT_EQ(View().GetPendingClaim(), 0);
    EXPECT_EQ(View().GetHandTile(3, 0)->m_bDimmed, 0);

    View().OnGangButton();
    View().GetHandTile(3, 2)->m_bRaisedB = 1;
    View().SetAwaiting(1);
    View().OnGangButton();
    EXPECT_EQ(View().IsGangButtonGang(), 1);
    EXPECT_EQ(View().GetPendingClaim(), 2);
    EXPECT_EQ(View().GetHandTile(3, 2)->m_bRaisedB, 1) << "the held kong's tile stays chosen";
    EXPECT_TRUE(Requests().empty());
}

// A draw: the tile seat 0 threw goes to its discards, the drawn tile takes the drawn place from
// above and slides down to it; no tile given leaves the table alone.
TEST_F(MahjongViewActionsTest, ADrawPlacesTheTileAndMovesSeatZerosThrowToItsDiscards)
{
    CMahjongTile* pWall = View().GetFreeTile();
    pWall->m_nState = CMahjongTile::STATE_WALL;
    View().PutInWall(WALL_PLACE, pWall);
    CMahjongTile* pThrown = View().GetFreeTile();
    pThrown->m_nTileId = 8;
    pThrown->m_nState = CMahjongTile::STATE_FLIGHT;
    View().SetThrown(0, pThrown);
    Put(1, 3);
    View().SetAwaiting(1);

    Answer(REQ_DRAW_TILE, ERR_NO_TILE);
    EXPECT_EQ(View().OnDraw(), 0);
    EXPECT_EQ(View().GetThrownTile(0), pThrown);
    EXPECT_EQ(View().IsAwaitingClaimResult(), 1);

    Answer(REQ_DRAW_TILE, ERR_OK, TileReply());
    EXPECT_EQ(View().OnDraw(), 1);
    EXPECT_EQ(View().IsAwaitingClaimResult(), 0);
    EXPECT_EQ(View().GetThrownTile(0), nullptr);
    EXPECT_EQ(View().GetDiscardTile(0, 0), pThrown);
    EXPECT_EQ(View().GetHandTile(CMahjongView::OWN_SEAT, 0), pWall);
    EXPECT_EQ(pWall->m_nTileId, 77);
    const double fTop = pWall->GetY();
    for (int i = 0; i < 40; ++i)
        Pass();
    EXPECT_NEAR(pWall->GetY(), fTop + 10.0, 0.5) << "slid down to its place";
}

// The same with the test server's table of the variant's rules: three computer seats that pass
// up their wins, and my client at chair 0, which draws, throws and passes through the view's
// requests until a computer seat's throw offers it a peng that a win of another seat outranks.
class MahjongViewActionsTableTest : public MahjongViewActionsTest
{
protected:
    void TearDown() override
    {
        if (m_pTable)
            m_pTable->Detach();
        MahjongViewActionsTest::TearDown();
    }

    // Every notification sent so far taken from the queue; only 229165 reaches the handler.
    void Drain(bool bPassDone)
    {
        while (m_nSeen < m_pTable->GetSentCount())
        {
            MessageQueueTarget::Delivery delivery;
            ASSERT_TRUE(owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
            ++m_nSeen;
            const u32 nCode = delivery.pRecord->head.nCode;
            if (bPassDone && nCode == NTF_PASS_DONE)
                (void)app.GetNotifyHandler()->OnNotify(
                    nCode, std::span<const u8>(delivery.pRecord->pData.get(), delivery.pRecord->nLength));
        }
    }

    // The hand of the seed played until the offer; false when it ends first.
    bool PlayToHeldPengChance(u32 nSeed)
    {
        TestMahjongTable::Config config;
        config.nRoomId = StandInMahjongApp::ROOM;
        config.nTableNumber = StandInMahjongApp::TABLE;
        config.userIds = {ME, 1001, 1002, 1003};
        config.nClientChair = 0;
        config.play = TestMahjongTable::ComputerPlay::Claiming;
        config.bComputersPassWins = true;
        config.nSeed = nSeed;
        if (m_pTable)
        {
            Drain(false);
            m_pTable->Detach();
        }
        m_pTable = std::make_unique<TestMahjongTable>(config);
        m_pTable->Attach(server);
        m_nSeen = 0;
        if (!m_pTable->StartHand())
            return false;
        TestMahjongTable& table = *m_pTable;
        for (int nMove = 0; nMove < 200; ++nMove)
        {
            for (int i = 0; i < 4000 && !table.IsClientToAct() && table.Step(); ++i)
            {
            }
            if (table.IsHandOver() || !table.IsClientToAct())
                return false;
            if (table.IsClientToAnswer())
            {
                if (IsHeldPengChance())
                    return true;
                CMahjongView::ClaimOption& pass = View().ClaimBlock(CMahjongView::CLAIM_BLOCK_PASS);
                pass.nSourceChair = table.GetThrower();
                pass.nTile = table.GetLastThrown();
                EXPECT_TRUE(View().SendPass());
                EXPECT_TRUE(WaitUntil([&] { return !table.IsClientToAnswer(); }));
            }
            else if (table.IsClientToDraw())
            {
                DrawReply reply;
                if (!View().SendDraw(reply))
                    return false;
            }
            else
                EXPECT_EQ(View().SendThrow(table.SuggestThrow(0)), ERR_OK);
        }
        return false;
    }

    [[nodiscard]] bool IsHeldPengChance() const
    {
        const TestMahjongTable& table = *m_pTable;
        const i32 nThrower = table.GetThrower();
        bool bOutranked = false;
        for (i32 nChair = 1; nChair < 4; ++nChair)
            bOutranked = bOutranked ||
                         (nChair != nThrower && (table.GetClaimFlags(nChair) & mahjong_wire::FLAG_HU) != 0);
        return bOutranked && (table.GetClaimFlags(0) & mahjong_wire::FLAG_PENG) != 0 &&
               SameFaceHeld().size() >= 2;
    }

    [[nodiscard]] std::vector<i32> SameFaceHeld() const
    {
        const i32 nTile = m_pTable->GetLastThrown();
        std::vector<i32> same;
        for (const i32 nHeld : m_pTable->GetHeldTiles(0))
            if (nHeld / 36 == nTile / 36 && nHeld % 9 == nTile % 9)
                same.push_back(nHeld);
        return same;
    }

    std::unique_ptr<TestMahjongTable> m_pTable;
    std::size_t m_nSeen = 0;
};

TEST_F(MahjongViewActionsTableTest, APengHeldForAWinIsMadeWhenThePassDoneNamesMe)
{
    u32 nSeed = 1;
    for (; nSeed <= 200 && !PlayToHeldPengChance(nSeed); ++nSeed)
        ASSERT_FALSE(HasFailure());
    ASSERT_LE(nSeed, 200u) << "no seed offered a peng under a win";
    TestMahjongTable& table = *m_pTable;
    Drain(false);
    // The own row as the table holds it, and the thrown tile at the thrower's seat.
    i32 nPlace = 1;
    for (const i32 nHeld : table.GetHeldTiles(0))
        Put(nPlace++, nHeld);
    CMahjongTile* pThrown = View().GetFreeTile();
    pThrown->m_nTileId = table.GetLastThrown();
    pThrown->m_nState = CMahjongTile::STATE_FLIGHT;
    View().SetThrown(View().ChairToSeat(table.GetThrower()), pThrown);
    const std::vector<i32> same = SameFaceHeld();
    CMahjongView::ClaimOption& peng = View().ClaimBlock(CMahjongView::CLAIM_BLOCK_PENG);
    peng.nSourceChair = table.GetThrower();
    peng.nTile = table.GetLastThrown();
    peng.candidates.fill(-1);
    peng.candidates[0] = same[0];
    peng.candidates[1] = same[1];

    EXPECT_EQ(View().DoPeng(), 0);
    EXPECT_EQ(View().IsAwaitingClaimResult(), 1);
    for (int i = 0; i < 8 && !table.IsClientToRepeat() && table.Step(); ++i)
    {
    }
    ASSERT_TRUE(table.IsClientToRepeat()) << "seed " << nSeed;
    Drain(true);
    EXPECT_EQ(View().IsAwaitingClaimResult(), 0);
    EXPECT_EQ(MeldKinds(15, 18), (std::vector<i32>{1, 1, 1}));
    EXPECT_EQ(table.GetPungs(0).size(), 1u);
    EXPECT_EQ(table.GetMalformedCount(), 0u);
    EXPECT_EQ(table.GetRefusedCount(), 0u);
}

} // namespace view_actions_test
