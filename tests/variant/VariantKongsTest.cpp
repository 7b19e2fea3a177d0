// The variant's draw, claims and kongs on its view, on the game's skins inside the mahjong stage,
// their requests read at the test game server: the kongs' 80-byte records byte for byte with the
// payments of their replies, the draw's reply that turns a wall tile face up, the claims the
// server holds until 229165 names my chair, the last discard given back after a snapshot, the
// gang button with an empty wall and with several kong groups, the added kong of a forbidden
// face, the auto-play's kong choice and the claim row with the declarations' buttons.
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "mahjong/MahjongClockText.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/ResultCodes.h"
#include "tests/mahjong/MahjongScreenFixture.h"
#include "tests/support/mahjong/MahjongTestStage.h"
#include "tests/support/mahjong/TilePlacingView.h"
#include "tests/variant/VariantStageFixture.h"
#include "tests/variant/VariantWindowApp.h"
#include "variant/VariantGameData.h"
#include "variant/VariantMainView.h"
#include "variant/VariantRecords.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Named apart: the suite's unity batches share their anonymous namespace.
namespace kongs_test
{

constexpr u32 ROOM = 33;
constexpr u32 TABLE = 7;
constexpr i32 ME = 1;
constexpr i32 THROW_WAIT = 20;
constexpr i32 CLAIM_WAIT = 10;
constexpr std::size_t STATE_WORD_THROW_WAIT = 18;
constexpr std::size_t STATE_WORD_CLAIM_WAIT = 39;
constexpr i32 NO_TILE = CMahjongTile::NO_TILE;
constexpr i32 OWN = CMahjongView::OWN_SEAT;
constexpr i32 OWN_DIRECTION = 6;

// The first copy of a face, and another.
constexpr i32 T(i32 nFace, i32 nCopy = 0)
{
    return (nFace / 10) * 36 + nCopy * 9 + nFace % 10 - 1;
}

// The view with its claim blocks, turn and the countdown's end opened to the test.
class KongsView : public TilePlacingView<CVariantMainView>
{
public:
    void OnCountdownExpired() override
    {
        ++nExpiries;
        CVariantMainView::OnCountdownExpired();
    }

    // The seat's thrown tile, face up, claimable.
    void PutThrown(i32 nSeat, i32 nTileId)
    {
        CMahjongTile* pTile = GetFreeTile();
        ASSERT_NE(pTile, nullptr);
        pTile->m_nState = CMahjongTile::STATE_FLIGHT;
        pTile->m_nTileId = nTileId;
        pTile->m_bShown = 1;
        pTile->m_bFaceUp = 1;
        pTile->m_nSide = nSeat;
        m_thrownTiles[static_cast<std::size_t>(nSeat)] = pTile;
    }
    ClaimOption& Block(ClaimBlock block) { return m_claimOptions[block]; }
    void SetPending(i32 nKind) { m_turnState.nPendingClaim = nKind; }
    void SetClock(i32 nDirection) { m_turnState.nClockDirection = nDirection; }
    void SetAwaiting(i32 bAwaiting) { m_bAwaitingClaimResult = bAwaiting; }
    [[nodiscard]] i32 PendingTile() const { return m_nPendingTile; }
    // Only the first n wall tiles lie in the wall.
    void KeepWallTiles(i32 n)
    {
        for (i32 i = 0; i < GetWallTileCount(); ++i)
            if (CMahjongTile* pTile = GetWallTile(i))
                pTile->m_bShown = i < n ? 1 : 0;
    }

    int nExpiries = 0;
};

class VariantKongsTest : public VariantStageFixture
{
protected:
    void SetUp() override
    {
        MahjongScreenFixtureOf::SetUp();
        TestMahjongTable::Config config;
        app.SitAt(config, ME, ROOM, TABLE);
        m_pView = OpenVariantStage<KongsView>(1366, 768);
        ASSERT_NE(m_pView, nullptr);
        ASSERT_TRUE(ConnectToServer());
        Data().GetGameState()[STATE_WORD_THROW_WAIT] = THROW_WAIT;
        Data().GetGameState()[STATE_WORD_CLAIM_WAIT] = CLAIM_WAIT;
        // As a game's start leaves them: nobody dances.
        std::ranges::fill(Data().ForbiddenTiles(), -1);
    }

    [[nodiscard]] KongsView& View() { return *m_pView; }
    [[nodiscard]] CVariantGameData& Data() { return app.GetVariantData(); }

    // Requests the server got of the code, in order.
    [[nodiscard]] std::vector<TestGameServer::Request> RequestsOf(u32 nCode)
    {
        std::vector<TestGameServer::Request> found;
        for (TestGameServer::Request& request : server.GetRequests())
            if (request.nCode == nCode)
                found.push_back(std::move(request));
        return found;
    }
    [[nodiscard]] static std::vector<u8> WordBytes(std::initializer_list<i32> words, std::size_t nBytes)
    {
        std::vector<u8> bytes(nBytes, 0);
        std::size_t nOffset = 0;
        for (const i32 nWord : words)
        {
            std::memcpy(bytes.data() + nOffset, &nWord, 4);
            nOffset += 4;
        }
        return bytes;
    }
    // A kong's 48-byte reply: the replacement tile at the wall position, the payments.
    [[nodiscard]] static std::vector<u8> KongReply(i32 nTile, i32 nPosition, std::array<i32, 4> payments)
    {
        return WordBytes({0, nTile, nPosition, 0, payments[0], payments[1], payments[2], payments[3], -1, -1},
                         sizeof(VariantGangReply));
    }
    // 229165 with each chair's flag.
    [[nodiscard]] static std::vector<u8> PassDone(std::array<i32, 4> flags)
    {
        return WordBytes({0, 0, 0, 0, 0, 0, flags[0], flags[1], flags[2], flags[3]}, 40);
    }
    [[nodiscard]] bool IsGangPicture(const char* pName)
    {
        engine::ImagePrimitive* pBody = View().GetButton(CMahjongView::BTN_GANG)->GetImage();
        return pBody != nullptr &&
               pBody->GetPicture()->GetRecord().image == View().FindResource(pName, 0).image;
    }
    [[nodiscard]] std::vector<i32> DimmedPlaces()
    {
        std::vector<i32> places;
        for (i32 i = 0; i < CMahjongView::ROW_PLACES; ++i)
            if (const CMahjongTile* pTile = View().GetHandTile(OWN, i);
                pTile != nullptr && pTile->m_bDimmed != 0)
                places.push_back(i);
        return places;
    }

private:
    KongsView* m_pView = nullptr; // owned by the object module
};

// ---------------------------------------------------------------------------------------------
// The records at the server

struct KongCase
{
    const char* pszName;
    u32 nCode;
    // Words 4-8 of the record as the server reads it.
    std::array<i32, 5> words;
};

// Each kind of kong goes as its 80-byte record: my head, the source chair and tile, the other
// three tiles, words 9-15 zero and no payments; the reply's payments come back in the caller's
// record, words 16-19.
TEST_F(VariantKongsTest, EachKongGoesAsItsRecordAndBringsThePaymentsBack)
{
    // Four 5s of the second suit: 40 and the three others, 49, 58 and 67.
    const std::vector<KongCase> cases = {
        {"exposed, on chair 2's discard", REQ_MING_GANG, {2, 40, 49, 58, 67}},
        {"added to my pung", REQ_BU_GANG, {ME, 40, 49, 58, 67}},
        {"concealed", REQ_AN_GANG, {ME, 40, 49, 58, 67}},
    };
    const std::array<i32, 4> payments = {-1, 3, -1, -1};
    for (const KongCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        View().ClearTable();
        View().DealOwn(40, {49, 58, 67, T(1)});
        View().Block(CMahjongView::CLAIM_BLOCK_GANG) = {};
        View().Block(CMahjongView::CLAIM_BLOCK_GANG).nSourceChair = 2;
        View().Block(CMahjongView::CLAIM_BLOCK_GANG).nTile = 40;
        View().Block(CMahjongView::CLAIM_BLOCK_GANG).candidates = {49, 58, 67, -1};
        server.QueueAnswer(c.nCode, {ERR_OK, KongReply(T(7), 100, payments), 0, false});
        const std::size_t nBefore = RequestsOf(c.nCode).size();
        VariantGangRecord record;
        VariantGangReply reply;
        u32 nResult = 0;
        if (c.nCode == REQ_MING_GANG)
            nResult = View().SendMingGangRequest(record, reply);
        else if (c.nCode == REQ_BU_GANG)
            nResult = View().SendBuGangRequest(std::array<i32, 3>{49, 58, 67}, record, reply);
        else
            nResult = View().SendAnGangRequest(40, record, reply) ? ERR_OK : ERR_SEND_FAILED;
        EXPECT_EQ(nResult, ERR_OK);
        const std::vector<TestGameServer::Request> sent = RequestsOf(c.nCode);
        ASSERT_EQ(sent.size(), nBefore + 1);
        std::vector<u8> expected(80, 0);
        for (const auto& [nWord, nValue] : std::initializer_list<std::pair<std::size_t, i32>>{
                 {0, 1001}, {1, static_cast<i32>(ROOM)}, {2, static_cast<i32>(TABLE)}, {3, ME}})
            std::memcpy(expected.data() + nWord * 4, &nValue, 4);
        std::memcpy(expected.data() + 16, c.words.data(), sizeof(c.words));
        EXPECT_EQ(sent.back().data, expected);
        EXPECT_TRUE(sent.back().bWantsReply);
        EXPECT_TRUE(std::equal(std::begin(record.aPayments), std::end(record.aPayments), payments.begin()));
        EXPECT_EQ(std::memcmp(&record, expected.data(), 64), 0) << "words 0-15 as sent";
        EXPECT_EQ(reply.nReplacementTile, T(7));
    }
}

// A refused kong keeps the record's payments at 0; one that never went answers ERR_SEND_FAILED.
TEST_F(VariantKongsTest, ARefusedKongBringsNoPayments)
{
    View().Block(CMahjongView::CLAIM_BLOCK_GANG).candidates = {49, 58, 67, -1};
    server.QueueAnswer(REQ_MING_GANG, {1010, KongReply(T(7), 100, {5, -5, 0, 0}), 0, false});
    VariantGangRecord record;
    VariantGangReply reply;
    EXPECT_EQ(View().SendMingGangRequest(record, reply), 1010u);
    EXPECT_TRUE(
        std::all_of(std::begin(record.aPayments), std::end(record.aPayments), [](i32 n) { return n == 0; }));
    server.QueueAnswer(REQ_MING_GANG, {1010, {}, 0, false});
    EXPECT_EQ(View().DoMingGang(), 0);
    EXPECT_EQ(View().IsAwaitingClaimResult(), 0);
}

// ---------------------------------------------------------------------------------------------
// The draw

// The 8-word reply of the mahjong table turns nothing up; the variant's 12 words do, with words 8
// and 9 naming the tile and its wall place.
TEST_F(VariantKongsTest, TheDrawsTwelveWordReplyTurnsAWallTileUp)
{
    View().SetClock(OWN_DIRECTION);
    View().DealOwn(-1, {T(1), T(2)});
    CMahjongTile* pShown = View().GetWallTile(40);
    ASSERT_NE(pShown, nullptr);
    pShown->m_bFaceUp = 0;
    const i32 nBefore = pShown->m_nTileId;
    server.QueueAnswer(REQ_DRAW_TILE, {ERR_OK, WordBytes({0, T(3), 100, 0}, sizeof(DrawReply)), 0, false});
    ASSERT_EQ(View().OnDraw(), 1);
    EXPECT_EQ(pShown->m_bFaceUp, 0);
    EXPECT_EQ(pShown->m_nTileId, nBefore);
    ASSERT_NE(View().GetHandTile(OWN, 0), nullptr);
    EXPECT_EQ(View().GetHandTile(OWN, 0)->m_nTileId, T(3));

    View().ClearTable();
    View().DealOwn(-1, {T(1), T(2)});
    pShown = View().GetWallTile(40);
    ASSERT_NE(pShown, nullptr);
    server.QueueAnswer(
        REQ_DRAW_TILE,
        {ERR_OK, WordBytes({0, T(4), 99, 0, 0, 0, 0, 0, 77, 40}, sizeof(VariantDrawReply)), 0, false});
    ASSERT_EQ(View().OnDraw(), 1);
    EXPECT_EQ(pShown->m_nTileId, 77);
    EXPECT_EQ(pShown->m_bFaceUp, 1);
    EXPECT_EQ(View().GetHandTile(OWN, 0)->m_nTileId, T(4));

    // A refused draw changes nothing.
    View().ClearTable();
    server.QueueAnswer(REQ_DRAW_TILE, {ERR_NO_TILE, {}, 0, false});
    EXPECT_EQ(View().OnDraw(), 0);
    EXPECT_EQ(View().HasDrawnTile(OWN), 0);
}

// ---------------------------------------------------------------------------------------------
// The claims the server holds

// 229165 restarts the claim countdown for every chair still deciding; only when the last of them
// is mine is my held claim made.
TEST_F(VariantKongsTest, ThePassDoneMakesMyHeldClaimOnlyWhenIAmTheLastToDecide)
{
    View().SetAwaiting(1);
    View().SetPending(CMahjongView::CLAIM_PENG);
    View().StartCountdown(3);
    View().OnPassDone(PassDone({0, 1, 0, 1}));
    EXPECT_EQ(View().GetCountdown(), CLAIM_WAIT);
    EXPECT_EQ(View().nExpiries, 0);
    Pass();
    EXPECT_TRUE(RequestsOf(REQ_PENG).empty()) << "chair 3 decides after me";
    EXPECT_EQ(View().GetPendingClaim(), CMahjongView::CLAIM_PENG);

    View().OnPassDone(PassDone({0, 1, 0, 0}));
    Pass();
    EXPECT_EQ(RequestsOf(REQ_PENG).size(), 1u);
    EXPECT_EQ(View().GetPendingClaim(), 0);
}

// A kong answered 210050 dims the hand and waits; 229165 naming only my chair sends it again and
// makes it, one naming nobody runs the countdown's end instead.
TEST_F(VariantKongsTest, AHeldKongIsMadeWhenThePassDoneNamesMyChair)
{
    for (const bool bMine : {true, false})
    {
        SCOPED_TRACE(bMine ? "my chair named" : "nobody named");
        View().ClearTable();
        View().nExpiries = 0;
        View().SetClock(2);
        View().DealOwn(-1, {T(5), T(5, 1), T(5, 2), T(1), T(2)});
        // Chair 0 at seat 2 threw the fourth 5.
        View().PutThrown(2, T(5, 3));
        CMahjongView::ClaimOption& gang = View().Block(CMahjongView::CLAIM_BLOCK_GANG);
        gang.nSourceChair = 0;
        gang.nTile = T(5, 3);
        gang.candidates = {T(5), T(5, 1), T(5, 2), -1};
        server.QueueAnswer(REQ_MING_GANG, {ERR_CLAIM_PENDING, {}, 0, false});
        EXPECT_EQ(View().DoMingGang(), 0);
        EXPECT_EQ(View().IsAwaitingClaimResult(), 1);
        EXPECT_EQ(View().GetPendingClaim(), CMahjongView::CLAIM_GANG);
        EXPECT_EQ(DimmedPlaces(), (std::vector<i32>{1, 2, 3, 4, 5}));
        const std::size_t nSent = RequestsOf(REQ_MING_GANG).size();

        server.QueueAnswer(REQ_MING_GANG, {ERR_OK, KongReply(T(9), 107, {-2, 2, 0, 0}), 0, false});
        View().OnPassDone(PassDone(bMine ? std::array<i32, 4>{0, 1, 0, 0} : std::array<i32, 4>{}));
        EXPECT_EQ(View().nExpiries, bMine ? 0 : 1);
        EXPECT_EQ(RequestsOf(REQ_MING_GANG).size(), nSent + 1);
        EXPECT_EQ(View().IsAwaitingClaimResult(), 0);
        i32 nInKong = 0;
        for (i32 i = 0; i < CMahjongView::ROW_PLACES; ++i)
            if (const CMahjongTile* pTile = View().GetHandTile(OWN, i);
                pTile != nullptr && pTile->m_nMeldKind == 2)
                ++nInKong;
        EXPECT_EQ(nInKong, 4) << "the kong is laid down";
    }
}

// A held added kong remembers its tile; the repeat is the kong alone, without its announcement.
TEST_F(VariantKongsTest, AHeldAddedKongIsRepeatedWithItsTile)
{
    View().SetClock(OWN_DIRECTION);
    View().DealOwn(T(5, 3), {T(1), T(2)});
    for (i32 nCopy = 0; nCopy < 3; ++nCopy)
        View().PutOwn(3 + nCopy, T(5, nCopy), false);
    server.QueueAnswer(REQ_CLAIM_GANG, {ERR_OK, std::vector<u8>(48, 0), 0, false});
    server.QueueAnswer(REQ_BU_GANG, {ERR_CLAIM_PENDING, {}, 0, false});
    EXPECT_EQ(View().DoBuGang(View().GetHandTile(OWN, 0)), 0);
    EXPECT_EQ(View().PendingTile(), T(5, 3));
    EXPECT_EQ(View().IsAwaitingClaimResult(), 1);
    EXPECT_EQ(View().GetCountdown(), CLAIM_WAIT);
    EXPECT_EQ(RequestsOf(REQ_CLAIM_GANG).size(), 1u);

    server.QueueAnswer(REQ_BU_GANG, {ERR_OK, KongReply(T(9), 107, {0, 3, -1, -2}), 0, false});
    View().OnPassDone(PassDone({0, 1, 0, 0}));
    EXPECT_EQ(RequestsOf(REQ_CLAIM_GANG).size(), 1u) << "announced once";
    EXPECT_EQ(RequestsOf(REQ_BU_GANG).size(), 2u);
    EXPECT_EQ(View().PendingTile(), -1);
    EXPECT_EQ(View().IsAwaitingClaimResult(), 0);
}

// A win answered 210050 waits as pending 4; a refusal past the send still closes the choice.
TEST_F(VariantKongsTest, AHeldWinWaitsAndAnyAnswerButAFailedSendEndsTheChoice)
{
    View().DealOwn(-1, {T(1), T(2)});
    View().Block(CMahjongView::CLAIM_BLOCK_HU).bOffered = 1;
    server.QueueAnswer(REQ_HU, {ERR_CLAIM_PENDING, {}, 0, false});
    EXPECT_EQ(View().DoHu(), 0);
    EXPECT_EQ(View().GetPendingClaim(), CMahjongView::CLAIM_HU);
    EXPECT_EQ(View().IsAwaitingClaimResult(), 1);

    server.QueueAnswer(REQ_HU, {1010, {}, 0, false});
    View().Block(CMahjongView::CLAIM_BLOCK_HU).bOffered = 1;
    EXPECT_EQ(View().DoHu(), 1);
    // Without the offer nothing goes.
    View().Block(CMahjongView::CLAIM_BLOCK_HU).bOffered = 0;
    const std::size_t nSent = RequestsOf(REQ_HU).size();
    EXPECT_EQ(View().DoHu(), 0);
    EXPECT_EQ(RequestsOf(REQ_HU).size(), nSent);
}

// The turn coming to me checks my hand's options without a flower check, which would light every
// tile the declarations dimmed: a hand of four 5s is offered its kong and keeps its marks.
TEST_F(VariantKongsTest, MyTurnOffersTheKongAndKeepsTheHandsMarks)
{
    Data().SetCurrentChair(ME);
    View().DealOwn(T(5, 3), {T(5), T(5, 1), T(5, 2), T(1), T(2)});
    View().GetHandTile(OWN, 4)->m_bDimmed = 1;
    View().OnTurnChanged();
    EXPECT_EQ(View().IsClaimButtonEnabled(CMahjongView::CLAIM_GANG), 1);
    EXPECT_EQ(DimmedPlaces(), (std::vector<i32>{4}));
}

// ---------------------------------------------------------------------------------------------
// The table after a snapshot

// The chair to move has not drawn: the nearest chair before it with a discard gives its last one
// back as its thrown tile, past a chair that has none.
TEST_F(VariantKongsTest, TheLastDiscardComesFromTheNearestChairBeforeWithOne)
{
    // Chair 0 moves; chair 1 (me, seat 3) threw nothing, chair 2 (seat 0) threw two.
    Data().SetCurrentChair(0);
    Data().SetStatus(0);
    View().PutDiscard(0, 0, T(3), true);
    CMahjongTile* pLast = View().PutDiscard(0, 1, T(4), true);
    View().RestoreLastDiscard();
    EXPECT_EQ(View().GetThrownTile(0), pLast);
    EXPECT_EQ(View().GetDiscardTile(0, 1), nullptr);
    EXPECT_NE(View().GetDiscardTile(0, 0), nullptr);
    EXPECT_EQ(pLast->m_nState, CMahjongTile::STATE_FLIGHT);
    EXPECT_EQ(View().GetThrownTile(OWN), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The gang button

TEST_F(VariantKongsTest, TheGangButtonNeverShowsWithTheWallEmpty)
{
    View().HideClaimButtons(0);
    View().KeepWallTiles(0);
    View().ShowClaimButton(CMahjongView::CLAIM_GANG, 1);
    EXPECT_EQ(View().IsClaimButtonEnabled(CMahjongView::CLAIM_GANG), 0);
    View().ShowClaimButton(CMahjongView::CLAIM_HU, 1);
    EXPECT_EQ(View().IsClaimButtonEnabled(CMahjongView::CLAIM_HU), 1)
        << "only the gang button waits on the wall";
    View().KeepWallTiles(1);
    View().ShowClaimButton(CMahjongView::CLAIM_GANG, 1);
    EXPECT_EQ(View().IsClaimButtonEnabled(CMahjongView::CLAIM_GANG), 1);
}

// With two kong groups the gang button becomes the choice: the first press shows "btn_Xiao_big"
// and highlights the groups, the second brings "btn_Gang_big" back and clears the marks.
TEST_F(VariantKongsTest, WithTwoKongGroupsTheGangButtonOpensAndClosesTheChoice)
{
    View().SetClock(OWN_DIRECTION);
    View().DealOwn(T(5, 3), {T(5), T(5, 1), T(5, 2), T(7), T(7, 1), T(7, 2), T(7, 3), T(1)});
    View().ShowClaimBar(1);
    View().ShowClaimButton(CMahjongView::CLAIM_GANG, 1);
    View().OnGangButton();
    EXPECT_TRUE(IsGangPicture("btn_Xiao_big"));
    EXPECT_EQ(View().GetPendingClaim(), CMahjongView::CLAIM_GANG);
    EXPECT_EQ(DimmedPlaces(), (std::vector<i32>{8})) << "all but the single 1 highlighted";
    View().OnGangButton();
    EXPECT_TRUE(IsGangPicture("btn_Gang_big"));
    EXPECT_EQ(View().GetPendingClaim(), 0);
    EXPECT_TRUE(DimmedPlaces().empty());
    EXPECT_TRUE(RequestsOf(REQ_AN_GANG).empty());
}

// A refused concealed kong of the only group is not asked again: the press ends with it.
TEST_F(VariantKongsTest, ARefusedConcealedKongIsAskedOnce)
{
    View().SetClock(OWN_DIRECTION);
    View().DealOwn(T(5, 3), {T(5), T(5, 1), T(5, 2), T(1)});
    View().ShowClaimBar(1);
    View().ShowClaimButton(CMahjongView::CLAIM_GANG, 1);
    server.QueueAnswer(REQ_AN_GANG, {1010, {}, 0, false});
    View().OnGangButton();
    EXPECT_EQ(RequestsOf(REQ_AN_GANG).size(), 1u);
    EXPECT_TRUE(IsGangPicture("btn_Gang_big"));
}

// A face a dancer waits on is added to a pung only by a player who sang or danced.
TEST_F(VariantKongsTest, AnAddedKongOfAForbiddenFaceNeedsASing)
{
    for (const bool bSang : {false, true})
    {
        SCOPED_TRACE(bSang ? "after a sing" : "undeclared");
        View().ClearTable();
        View().SetClock(OWN_DIRECTION);
        View().DealOwn(T(5, 3), {T(1), T(2)});
        for (i32 nCopy = 0; nCopy < 3; ++nCopy)
            View().PutOwn(3 + nCopy, T(5, nCopy), false);
        std::ranges::fill(Data().ForbiddenTiles(), -1);
        Data().ForbiddenTiles()[1] = T(5, 1);
        Data().SangFlags()[ME] = bSang ? 1 : 0;
        if (bSang)
        {
            server.QueueAnswer(REQ_CLAIM_GANG, {ERR_OK, std::vector<u8>(48, 0), 0, false});
            server.QueueAnswer(REQ_BU_GANG, {ERR_OK, KongReply(T(9), 107, {0, 3, -1, -2}), 0, false});
        }
        EXPECT_EQ(View().DoBuGang(View().GetHandTile(OWN, 0)), bSang ? 1 : 0);
        EXPECT_EQ(RequestsOf(REQ_CLAIM_GANG).size(), bSang ? 1u : 0u) << "refused before any request";
        EXPECT_EQ(RequestsOf(REQ_BU_GANG).size(), bSang ? 1u : 0u);
    }
}

// ---------------------------------------------------------------------------------------------
// The auto-play's kong

// One kong group is the gang button's; with two the first tile whose kong keeps the waits goes.
TEST_F(VariantKongsTest, AutoKongChoosesOnlyAmongSeveralGroups)
{
    View().SetClock(OWN_DIRECTION);
    View().DealOwn(T(5, 3), {T(5), T(5, 1), T(5, 2), T(1), T(2)});
    EXPECT_EQ(View().AutoKong(), 0);
    Pass();
    EXPECT_TRUE(RequestsOf(REQ_AN_GANG).empty());

    View().ClearTable();
    View().DealOwn(T(7, 3), {T(5), T(5, 1), T(5, 2), T(5, 3), T(7), T(7, 1), T(7, 2), T(1)});
    server.QueueAnswer(REQ_AN_GANG, {ERR_OK, KongReply(T(9), 107, {-2, 6, -2, -2}), 0, false});
    EXPECT_EQ(View().AutoKong(), 1);
    const std::vector<TestGameServer::Request> sent = RequestsOf(REQ_AN_GANG);
    ASSERT_EQ(sent.size(), 1u);
    i32 nTile = -1;
    std::memcpy(&nTile, sent[0].data.data() + 20, 4);
    EXPECT_EQ(nTile, T(7, 3)) << "the drawn tile's group comes first";
}

// The kong test of a tile already in the row adds nothing to the hand: a 5-5-5-5 beside complete
// sets keeps the 19's wait, unless one of the 5s is shown.
TEST_F(VariantKongsTest, AKongOfATileInTheRowKeepsTheWaits)
{
    View().DealOwn(-1, {T(5), T(5, 1), T(5, 2), T(5, 3), T(1), T(2), T(3), T(11), T(12), T(13), T(14), T(15),
                        T(16), T(19)});
    EXPECT_EQ(View().KongTileKeepsWaits(T(5)), 1);
    EXPECT_EQ(View().KongTileKeepsWaits(T(1)), 0) << "a single 1 makes no kong";
    View().ClearTable();
    // 2-2-2-2-3 waits on 1, 3 and 4; the kong of the 2s leaves only the 3.
    View().DealOwn(-1, {T(2), T(2, 1), T(2, 2), T(2, 3), T(3), T(11), T(12), T(13), T(14), T(15), T(16),
                        T(17), T(18), T(19)});
    EXPECT_EQ(View().KongTileKeepsWaits(T(2)), 0);
}

// ---------------------------------------------------------------------------------------------
// The claim row

// The declarations' buttons stand on the claim row around the middle of the play area, wherever
// its left edge lies.
TEST_F(VariantKongsTest, TheDeclarationButtonsCentreOnTheMiddleOfThePlayArea)
{
    View().SetRect({300, 0, 1300, 700});
    View().LayoutClaimButtons();
    const i32 m = 300 + 1000 / 2;
    const engine::Button* pPass = View().GetButton(CMahjongView::BTN_PASS);
    ASSERT_NE(pPass, nullptr);
    const auto width = [this](CVariantMainView::DeclareButton button)
    { return static_cast<i32>(View().GetDeclareButton(button)->GetWidth()); };
    const i32 nAuto = width(CVariantMainView::DECLARE_DANCE_AUTO);
    const i32 nHand = width(CVariantMainView::DECLARE_DANCE_HAND);
    const std::vector<std::pair<CVariantMainView::DeclareButton, i32>> centres = {
        {CVariantMainView::DECLARE_TIAN_JIAO, m - 20 - width(CVariantMainView::DECLARE_TIAN_JIAO) / 2},
        {CVariantMainView::DECLARE_TIAN_JIAO_PASS,
         m + 20 + width(CVariantMainView::DECLARE_TIAN_JIAO_PASS) / 2},
        {CVariantMainView::DECLARE_DANCE_AUTO, m - 20 - nAuto / 2},
        {CVariantMainView::DECLARE_SING, m - 20 - nAuto - 40 - width(CVariantMainView::DECLARE_SING) / 2},
        {CVariantMainView::DECLARE_DANCE_HAND, m + 20 + nHand / 2},
        {CVariantMainView::DECLARE_PASS, m + 20 + nHand + 40 + width(CVariantMainView::DECLARE_PASS) / 2},
    };
    for (const auto& [button, nX] : centres)
    {
        const engine::Button* pButton = View().GetDeclareButton(button);
        ASSERT_NE(pButton, nullptr) << button;
        EXPECT_EQ(static_cast<i32>(pButton->GetX()), nX) << button;
        EXPECT_EQ(pButton->GetY(), pPass->GetY()) << button;
    }
}

} // namespace kongs_test
