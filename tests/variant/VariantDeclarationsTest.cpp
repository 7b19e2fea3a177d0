// The declarations in the variant's view, on the game's skins inside the mahjong stage, its
// requests read at the test game server: the seat anchors and label points, the tian-jiao, dance
// and confirming throws byte for byte, the hand judgements (a ready discard, the tiles a sung
// hand may throw, the kong a declared player may make, the tiles a dancer shows), and the
// routing of the result's confirmation, the drawn tile's landing, a kong's replacement tile, the
// hand-view prompts, the table clear and the auto-play guard.
#include "engine/core/EventBlocks.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/widgets/Button.h"
#include "host/ByteReader.h"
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

#include <algorithm>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Named apart: the suite's unity batches share their anonymous namespace.
namespace declarations_test
{

constexpr u32 ROOM = 33;
constexpr u32 TABLE = 7;
constexpr i32 ME = 1;
constexpr u32 MY_USER = 1001;
constexpr u32 TIAN_JIAO_SECONDS = 10;
constexpr std::size_t STATE_WORD_TIAN_JIAO_SECONDS = 41;
constexpr i32 NO_TILE = CMahjongTile::NO_TILE;

// The first copy of a face, and another.
constexpr i32 T(i32 nFace, i32 nCopy = 0)
{
    return (nFace / 10) * 36 + nCopy * 9 + nFace % 10 - 1;
}

// The view with its fields opened to the test and the calls it hands on counted.
class DeclareView : public TilePlacingView<CVariantMainView>
{
public:
    void PrepareNextGame() override
    {
        ++nPrepares;
        CVariantMainView::PrepareNextGame();
    }
    int OnEffectEvent(const engine::EngineEvent& event) override
    {
        effectCodes.push_back(event.nCode);
        return CVariantMainView::OnEffectEvent(event);
    }
    void AnswerHandViewAsk(u32 nAskerUserId, i32 bAllow) override
    {
        answers.emplace_back(nAskerUserId, bAllow);
    }
    u32 SendThrow(i32 nTileId) override
    {
        plainThrows.push_back(nTileId);
        return CVariantMainView::SendThrow(nTileId);
    }
    u32 SendGameMessage(u32 nMessageId, std::span<const u8> data, i32 bWait) override
    {
        gameMessages.push_back(nMessageId);
        return CVariantMainView::SendGameMessage(nMessageId, data, bWait);
    }

    void SetPending(i32 nKind) { m_turnState.nPendingClaim = nKind; }
    void SetClock(i32 nDirection) { m_turnState.nClockDirection = nDirection; }
    void SetSelected(i32 nPlace) { m_bShowSelected[static_cast<std::size_t>(nPlace)] = 1; }
    void SetTianJiaoDone() { m_bTianJiaoDone = 1; }
    void SetDanceTile(i32 nTile) { m_nDanceTile = nTile; }
    void SetWon(i32 nChair, i32 nTile) { m_nChairHuTile[static_cast<std::size_t>(nChair)] = nTile; }
    // Only the first n wall tiles lie in the wall.
    void KeepWallTiles(i32 n)
    {
        for (i32 i = 0; i < GetWallTileCount(); ++i)
            if (CMahjongTile* pTile = GetWallTile(i))
                pTile->m_bShown = i < n ? 1 : 0;
    }
    void SetClearedFields()
    {
        m_nPendingTile = 17;
        m_askViewTime = {3, 4};
        m_nVoiceDialect = 1;
        m_bActionVoicePlaying = 1;
        m_nActionVoiceChannel = 9;
        m_pSeatMarks[1] = CreateImage(FindResource("bit_hu", 0));
    }
    [[nodiscard]] i32 PendingTile() const { return m_nPendingTile; }
    [[nodiscard]] std::array<i32, 2> AskViewTime() const { return m_askViewTime; }
    [[nodiscard]] engine::EngineNode* SeatMark(i32 nSeat) const
    {
        return m_pSeatMarks[static_cast<std::size_t>(nSeat)];
    }

    int nPrepares = 0;
    std::vector<u32> effectCodes;
    std::vector<std::pair<u32, i32>> answers;
    std::vector<i32> plainThrows;
    std::vector<u32> gameMessages;
};

class VariantDeclarationsTest : public VariantStageFixture
{
protected:
    void SetUp() override
    {
        MahjongScreenFixtureOf::SetUp();
        TestMahjongTable::Config config;
        app.SitAt(config, ME, ROOM, TABLE);
        m_pView = OpenVariantStage<DeclareView>(1366, 768);
        ASSERT_NE(m_pView, nullptr);
        ASSERT_TRUE(ConnectToServer());
        Data().GetGameState()[STATE_WORD_TIAN_JIAO_SECONDS] = TIAN_JIAO_SECONDS;
    }

    [[nodiscard]] DeclareView& View() { return *m_pView; }
    [[nodiscard]] CVariantGameData& Data() { return app.GetVariantData(); }
    [[nodiscard]] std::span<i32> MyShownCounts()
    {
        return Data().ShownTileCounts().subspan(static_cast<std::size_t>(ME) * VARIANT_FACES, VARIANT_FACES);
    }

    // The next request of the code the server got; the ones before it are passed over.
    [[nodiscard]] TestGameServer::Request NextRequest(u32 nCode)
    {
        TestGameServer::Request request;
        while (server.WaitRequest(request, CONDITION_WAIT_MS))
            if (request.nCode == nCode)
                return request;
        ADD_FAILURE() << "no request " << nCode;
        return {};
    }
    [[nodiscard]] std::size_t CountRequests(u32 nCode)
    {
        const std::vector<TestGameServer::Request> requests = server.GetRequests();
        return static_cast<std::size_t>(
            std::ranges::count_if(requests, [nCode](const auto& request) { return request.nCode == nCode; }));
    }
    [[nodiscard]] static u32 WordOf(const std::vector<u8>& bytes, std::size_t nOffset)
    {
        u32 nWord = 0;
        if (nOffset + 4 <= bytes.size())
            std::memcpy(&nWord, bytes.data() + nOffset, 4);
        return nWord;
    }
    // Every own valid place that is not dimmed.
    [[nodiscard]] std::vector<i32> BrightPlaces()
    {
        std::vector<i32> places;
        for (i32 i = 0; i < CMahjongView::ROW_PLACES; ++i)
            if (const CMahjongTile* pTile = View().GetHandTile(CMahjongView::OWN_SEAT, i);
                pTile != nullptr && pTile->m_bOccupied != 0 && pTile->m_bDimmed == 0)
                places.push_back(i);
        return places;
    }
    [[nodiscard]] std::vector<i32> SelectedPlaces()
    {
        std::vector<i32> places;
        for (i32 i = 0; i < CMahjongView::ROW_PLACES; ++i)
            if (View().IsShowSelected(i) != 0)
                places.push_back(i);
        return places;
    }
    void PassFor(u32 nMs) { RunUntil(Now() + nMs); }

private:
    DeclareView* m_pView = nullptr; // owned by the object module
};

// ---------------------------------------------------------------------------------------------
// Tables

TEST_F(VariantDeclarationsTest, SeatAnchorsLabelPointsAndFaceIdsOfTheMiddleClass)
{
    View().SetRect({0, 0, 1000, 700});
    CMahjongView::TileMetrics metrics{};
    metrics[1] = 78;
    metrics[8] = 44;
    metrics[14] = 44;
    metrics[21] = 18;
    metrics[23] = 36;
    metrics[27] = 18;
    View().SetTileMetricWords(metrics);
    const std::array<engine::Point, 5> anchors = {{{114, 350}, {500, 110}, {886, 350}, {500, 587}, {0, 0}}};
    const std::array<engine::Point, 5> labels = {{{157, 350}, {500, 110}, {843, 350}, {500, 587}, {0, 0}}};
    for (i32 nSeat = 0; nSeat < 5; ++nSeat)
    {
        engine::Point point{-1, -1};
        View().GetSeatAnchor(point, nSeat);
        EXPECT_EQ(point, anchors[static_cast<std::size_t>(nSeat)]) << "anchor of seat " << nSeat;
        View().GetLabelPoint(point, nSeat);
        EXPECT_EQ(point, labels[static_cast<std::size_t>(nSeat)]) << "label of seat " << nSeat;
    }
    const std::array<std::pair<i32, i32>, 6> faces = {
        {{1, 0}, {9, 8}, {11, 36}, {19, 44}, {23, 74}, {29, 80}}};
    for (const auto& [nFace, nId] : faces)
        EXPECT_EQ(CVariantMainView::FaceToTileId(nFace), nId) << nFace;
}

// ---------------------------------------------------------------------------------------------
// Requests at the server

TEST_F(VariantDeclarationsTest, TheTianJiaoAnswerAndTheDanceGoAsTheirRecords)
{
    View().SendTianJiao(1);
    const TestGameServer::Request tianJiao = NextRequest(REQ_TIAN_JIAO);
    ASSERT_EQ(tianJiao.data.size(), 64u);
    EXPECT_TRUE(tianJiao.bWantsReply);
    std::vector<u8> expected(64, 0);
    for (const auto& [nOffset, nValue] : std::initializer_list<std::pair<std::size_t, u32>>{
             {0, MY_USER}, {4, ROOM}, {8, TABLE}, {12, ME}, {36, 1}})
        std::memcpy(expected.data() + nOffset, &nValue, 4);
    EXPECT_EQ(tianJiao.data, expected);

    EXPECT_EQ(View().SendTiaowu(74), 0u);
    const TestGameServer::Request dance = NextRequest(REQ_TIAOWU);
    ASSERT_EQ(dance.data.size(), 108u);
    EXPECT_FALSE(dance.bWantsReply);
    for (const auto& [nOffset, nValue] : std::initializer_list<std::pair<std::size_t, u32>>{{0, MY_USER},
                                                                                            {4, ROOM},
                                                                                            {8, TABLE},
                                                                                            {12, ME},
                                                                                            {16, 0},
                                                                                            {20, TABLE},
                                                                                            {24, ME},
                                                                                            {28, MY_USER},
                                                                                            {80, 1},
                                                                                            {84, 8},
                                                                                            {88, 0},
                                                                                            {92, 0},
                                                                                            {96, 0},
                                                                                            {100, 1},
                                                                                            {104, 74}})
        EXPECT_EQ(WordOf(dance.data, nOffset), nValue) << "offset " << nOffset;
}

// The dance's confirming throw sends the shown faces behind 63 empty tile places; my shown counts
// follow the record when the server takes it and stay when it refuses.
TEST_F(VariantDeclarationsTest, TheConfirmingThrowCarriesTheShownFaces)
{
    View().DealOwn(-1, {T(23), T(23, 1), T(24), T(5), T(6)});
    for (const i32 nPlace : {1, 2, 3})
        View().SetSelected(nPlace);
    View().SetPending(CVariantMainView::PENDING_DANCE);
    View().SetDanceTile(T(9));
    ASSERT_EQ(View().ConfirmDeclaration(T(9)), 1);
    const TestGameServer::Request dance = NextRequest(REQ_THROW_TILES);
    ASSERT_EQ(dance.data.size(), 616u);
    EXPECT_EQ(WordOf(dance.data, 84), 6u);
    EXPECT_EQ(WordOf(dance.data, 100), 1u);
    EXPECT_EQ(WordOf(dance.data, 104), static_cast<u32>(T(9)));
    EXPECT_TRUE(
        std::all_of(dance.data.begin() + 108, dance.data.begin() + 360, [](u8 n) { return n == 0xFF; }));
    for (std::size_t nOffset = 360; nOffset < 616; nOffset += 4)
        EXPECT_EQ(WordOf(dance.data, nOffset), nOffset == 452 ? 2u : (nOffset == 456 ? 1u : 0u)) << nOffset;
    // The dance is marked and my shown tiles placed, which uses my counts up.
    EXPECT_EQ(Data().DanceFlags()[ME], 1);
    EXPECT_EQ(View().GetDanceTile(), -1);
    EXPECT_EQ(MyShownCounts()[23], 0);
    EXPECT_EQ(MyShownCounts()[24], 0);
    for (const i32 nPlace : {1, 2, 3})
        EXPECT_EQ(View().GetHandTile(CMahjongView::OWN_SEAT, nPlace)->m_nMeldKind,
                  CVariantMainView::MELD_KIND_SHOWN)
            << nPlace;

    // A sing's throw has no faces: taken, my counts are cleared; refused, they stay.
    for (const u32 nAnswer : {229450U, 10U})
    {
        SCOPED_TRACE(nAnswer);
        MyShownCounts()[23] = 2;
        server.QueueAnswer(REQ_THROW_TILES, {nAnswer, {}, 0, false});
        View().SetPending(CVariantMainView::PENDING_SING);
        EXPECT_EQ(View().SendThrowRecord(T(5)), nAnswer);
        const TestGameServer::Request sing = NextRequest(REQ_THROW_TILES);
        ASSERT_EQ(sing.data.size(), 108u);
        EXPECT_EQ(WordOf(sing.data, 84), 7u);
        EXPECT_EQ(MyShownCounts()[23], nAnswer == ERR_OK ? 0 : 2);
    }
}

// A refused confirmation throws nothing and keeps the choice: the tile stays the dance's.
TEST_F(VariantDeclarationsTest, OnlyATakenConfirmationMarksTheDeclaration)
{
    for (const u32 nAnswer : {229450U, 1030U, 210050U})
    {
        SCOPED_TRACE(nAnswer);
        server.QueueAnswer(REQ_THROW_TILES, {nAnswer, {}, 0, false});
        View().SetPending(CVariantMainView::PENDING_SING);
        View().SetDanceTile(T(9));
        EXPECT_EQ(View().ConfirmDeclaration(T(9)), 0);
        EXPECT_EQ(Data().SangFlags()[ME], 0);
        EXPECT_EQ(View().GetDanceTile(), T(9));
        EXPECT_EQ(View().GetPendingClaim(), CVariantMainView::PENDING_SING);
    }
}

// A dance whose request never reached the connection throws nothing: the tile stays, no choice
// opens, nothing is pending; a countdown's throw the server does not take leaves the hand too.
TEST_F(VariantDeclarationsTest, ATileThatNeverLeftIsNotShownThrown)
{
    View().SetTianJiaoDone();
    View().HideClaimButtons(0);
    View().DealOwn(T(25), {T(1), T(2), T(3), T(4), T(5), T(6), T(7), T(8), T(9), T(11), T(12), T(13), T(15)});
    for (const u32 nAnswer : {229450U, 1030U})
    {
        SCOPED_TRACE(nAnswer);
        server.QueueAnswer(REQ_THROW_TILES, {nAnswer, {}, 0, false});
        EXPECT_EQ(View().SendThrowKind(0), 0);
        EXPECT_EQ(View().GetHandTile(CMahjongView::OWN_SEAT, 0)->m_nTileId, T(25));
        EXPECT_EQ(View().GetThrownTile(CMahjongView::OWN_SEAT), nullptr);
    }
    app.GetConnection()->Close();
    ASSERT_EQ(View().IsReadyDiscard(0), 1);
    EXPECT_EQ(View().SendDanceThrow(0), 0);
    EXPECT_EQ(View().GetHandTile(CMahjongView::OWN_SEAT, 0)->m_nTileId, T(25));
    EXPECT_EQ(View().GetThrownTile(CMahjongView::OWN_SEAT), nullptr);
    EXPECT_EQ(View().GetDanceTile(), -1);
    EXPECT_NE(View().GetPendingClaim(), CVariantMainView::PENDING_DANCE);
    EXPECT_FALSE(View().GetDeclareButton(CVariantMainView::DECLARE_SING)->IsShown());
}

// A ready deal waits for the player's answer; once it is taken nothing more goes. An answer
// never given goes as "too late" two seconds past the offer's time.
TEST_F(VariantDeclarationsTest, TheLateAnswerGoesOnlyWhileNoneWasTaken)
{
    View().DealOwn(-1, {T(1), T(2), T(3), T(4), T(5), T(6), T(7), T(8), T(9), T(11), T(12), T(13), T(15)});
    View().OnEvent(engine::MakeEngineEvent(View().GetId(), CMahjongView::CMD_MJ_DELAYED_STEP));
    engine::Button* pPass = View().GetDeclareButton(CVariantMainView::DECLARE_TIAN_JIAO_PASS);
    ASSERT_NE(pPass, nullptr);
    EXPECT_TRUE(pPass->IsShown());
    EXPECT_TRUE(View().GetDeclareButton(CVariantMainView::DECLARE_TIAN_JIAO)->IsShown());
    EXPECT_EQ(View().GetPendingClaim(), CVariantMainView::PENDING_TIAN_JIAO);
    View().OnEvent(engine::MakeEngineEvent(View().GetId(), CVariantMainView::CMD_VAR_TIANJIAO_PASS));
    EXPECT_EQ(WordOf(NextRequest(REQ_TIAN_JIAO).data, 36), 0u);
    EXPECT_FALSE(pPass->IsShown());
    PassFor((5 * TIAN_JIAO_SECONDS + 10) * 200 + 1000);
    EXPECT_EQ(CountRequests(REQ_TIAN_JIAO), 1u);

    // Refused, the answer leaves the buttons, and the late one goes at t + 2 seconds.
    server.QueueAnswer(REQ_TIAN_JIAO, {229999, {}, 0, false});
    const u32 nOffered = Now();
    View().OnEvent(engine::MakeEngineEvent(View().GetId(), CMahjongView::CMD_MJ_DELAYED_STEP));
    View().OnEvent(engine::MakeEngineEvent(View().GetId(), CVariantMainView::CMD_VAR_TIANJIAO_PASS));
    EXPECT_TRUE(pPass->IsShown());
    while (CountRequests(REQ_TIAN_JIAO) < 3 && Now() - nOffered < 30000)
        Pass();
    EXPECT_GE(Now() - nOffered, (TIAN_JIAO_SECONDS + 2) * 1000);
    const std::vector<TestGameServer::Request> requests = server.GetRequests();
    const auto last = std::find_if(requests.rbegin(), requests.rend(),
                                   [](const auto& request) { return request.nCode == REQ_TIAN_JIAO; });
    ASSERT_NE(last, requests.rend());
    EXPECT_EQ(WordOf(last->data, 36), 2u);
}

// A tian-jiao time the server names far past any real wait keeps its "too late" that far off:
// the delay does not wrap round to a few seconds.
TEST_F(VariantDeclarationsTest, AHugeTianJiaoTimeDelaysTheLateAnswerAsLong)
{
    View().DealOwn(-1, {T(1), T(2), T(3), T(4), T(5), T(6), T(7), T(8), T(9), T(11), T(12), T(13), T(15)});
    for (const u32 nSeconds : {0x7fffffffU, 858993460U})
    {
        SCOPED_TRACE(nSeconds);
        Data().GetGameState()[STATE_WORD_TIAN_JIAO_SECONDS] = nSeconds;
        const std::size_t nBefore = CountRequests(REQ_TIAN_JIAO);
        View().OnEvent(engine::MakeEngineEvent(View().GetId(), CMahjongView::CMD_MJ_DELAYED_STEP));
        ASSERT_EQ(View().GetPendingClaim(), CVariantMainView::PENDING_TIAN_JIAO);
        PassFor(4000);
        EXPECT_EQ(CountRequests(REQ_TIAN_JIAO), nBefore);
    }
}

// ---------------------------------------------------------------------------------------------
// Hand judgements

TEST_F(VariantDeclarationsTest, ADanceMayStartWithEightTilesInTheWallNotSeven)
{
    View().DealOwn(T(25), {T(1), T(2), T(3), T(4), T(5), T(6), T(7), T(8), T(9), T(11), T(12), T(13), T(15)});
    View().KeepWallTiles(8);
    EXPECT_EQ(View().IsReadyDiscard(0), 1);
    EXPECT_EQ(View().IsReadyDiscard(1), 0) << "without the 1 the hand waits on nothing";
    View().KeepWallTiles(7);
    EXPECT_EQ(View().IsReadyDiscard(0), 0);
    View().KeepWallTiles(8);
    Data().SangFlags()[ME] = 1;
    EXPECT_EQ(View().IsReadyDiscard(0), 0) << "a sung hand dances no more";
}

TEST_F(VariantDeclarationsTest, AfterSingingOnlyTheDrawnTileMayBeThrown)
{
    View().SetTianJiaoDone();
    View().SetClock(CMahjongView::OWN_DIRECTION);
    View().HideClaimButtons(0);
    View().DealOwn(T(25, 1),
                   {T(1), T(2), T(3), T(4), T(5), T(6), T(7), T(8), T(9), T(11), T(12), T(13), T(15)});
    Data().SangFlags()[ME] = 1;
    View().RevealShownTiles();
    EXPECT_EQ(BrightPlaces(), std::vector<i32>{0});
    View().OnHandTileClicked(View().GetHandTile(CMahjongView::OWN_SEAT, 4));
    EXPECT_TRUE(View().plainThrows.empty());
    View().OnHandTileClicked(View().GetHandTile(CMahjongView::OWN_SEAT, 0));
    EXPECT_EQ(View().plainThrows, std::vector<i32>{T(25, 1)});
}

TEST_F(VariantDeclarationsTest, TheSingMarksTheTilesWhoseThrowKeepsTheHandReady)
{
    // 1-2-3, 4-5-6, 7-8-9, 11-12-13, 15, 25: the 25 or the 15 may go.
    View().DealOwn(T(25), {T(1), T(2), T(3), T(4), T(5), T(6), T(7), T(8), T(9), T(11), T(12), T(13), T(15)});
    View().MarkSingableTiles();
    EXPECT_EQ(BrightPlaces(), (std::vector<i32>{0, 13}));
}

// A declared player may kong only where his winning tiles stay: an added kong always, a
// concealed one unless it takes a tile the wait needs or a tile he shows.
TEST_F(VariantDeclarationsTest, ADeclaredKongKeepsTheWaits)
{
    // An exposed pung of 5 and the fourth drawn.
    View().DealOwn(T(5, 3), {T(1), T(2), T(3), T(11), T(12), T(13), T(14), T(15), T(16), T(19)});
    for (i32 nCopy = 0; nCopy < 3; ++nCopy)
        View().PutOwn(11 + nCopy, T(5, nCopy), false);
    EXPECT_EQ(View().KongKeepsWaits(NO_TILE), 1);
    View().ClearTable();

    // 2-2-2-3 waits on 1, 3 and 4; without the four 2s only on 3.
    View().DealOwn(T(2, 3), {T(2), T(2, 1), T(2, 2), T(3), T(11), T(12), T(13), T(14), T(15), T(16), T(17),
                             T(18), T(19)});
    EXPECT_EQ(View().KongKeepsWaits(NO_TILE), 0);
    View().ClearTable();

    // 5-5-5 beside complete sets and a 19: the kong keeps the 19's wait, unless a 5 is shown.
    View().DealOwn(
        T(5, 3), {T(5), T(5, 1), T(5, 2), T(1), T(2), T(3), T(11), T(12), T(13), T(14), T(15), T(16), T(19)});
    EXPECT_EQ(View().KongKeepsWaits(NO_TILE), 1);
    View().SetSelected(2);
    EXPECT_EQ(View().KongKeepsWaits(NO_TILE), 0);
}

struct ShowCase
{
    const char* pszName;
    std::vector<i32> hand;
    std::vector<i32> shownPlaces;
};

// The dancer's tiles chosen for him: the ones that carry the wait, the single of seven pairs, or
// the whole hand when nothing can stay hidden.
TEST_F(VariantDeclarationsTest, TheAutomaticChoiceShowsWhatCarriesTheWait)
{
    const std::vector<ShowCase> cases = {
        {"three runs, a pair and a two-sided wait",
         {T(11), T(12), T(13), T(14), T(15), T(16), T(17), T(18), T(19), T(29), T(29, 1), T(23), T(24)},
         {12, 13}},
        {"a seven-pairs single",
         {T(1), T(1, 1), T(1, 2), T(1, 3), T(3), T(3, 1), T(5), T(5, 1), T(7), T(7, 1), T(9), T(9, 1), T(12)},
         {13}},
        {"nothing can stay hidden",
         {T(1), T(1, 1), T(1, 2), T(2), T(3), T(4), T(5), T(6), T(7), T(8), T(9), T(9, 1), T(9, 2)},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        // A tile the server named outside the game has no face: it is neither counted nor shown.
        {"a tile of no face beside a two-sided wait",
         {T(11), T(12), T(13), T(14), T(15), T(16), T(17), T(18), T(19), T(29), T(29, 1), T(23), T(24), 300},
         {12, 13}},
    };
    for (const ShowCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        View().ClearTable();
        View().ClearShowSelection();
        View().SetTianJiaoDone();
        View().SetPending(CVariantMainView::PENDING_DANCE);
        View().ShowDeclareChoice();
        for (std::size_t i = 0; i < c.hand.size(); ++i)
            View().PutOwn(static_cast<i32>(i) + 1, c.hand[i]);
        View().AutoSelectShownTiles();
        EXPECT_EQ(SelectedPlaces(), c.shownPlaces);
        EXPECT_TRUE(View().GetDeclareButton(CVariantMainView::DECLARE_DANCE_HAND)->IsInteractive());
        for (const i32 nPlace : c.shownPlaces)
            EXPECT_EQ(View().GetHandTile(CMahjongView::OWN_SEAT, nPlace)->m_nMeldKind,
                      CVariantMainView::MELD_KIND_SHOWN)
                << nPlace;
    }
}

TEST_F(VariantDeclarationsTest, AHandPickedSelectionMustCarryTheWait)
{
    View().SetTianJiaoDone();
    View().SetPending(CVariantMainView::PENDING_DANCE);
    View().ShowDeclareChoice();
    View().DealOwn(
        -1, {T(11), T(12), T(13), T(14), T(15), T(16), T(17), T(18), T(19), T(29), T(29, 1), T(23), T(24)});
    const engine::Button* pHandPick = View().GetDeclareButton(CVariantMainView::DECLARE_DANCE_HAND);
    ASSERT_NE(pHandPick, nullptr);
    EXPECT_FALSE(pHandPick->IsInteractive());
    // A complete run carries no wait.
    for (const i32 nPlace : {1, 2, 3})
        View().OnHandTileClicked(View().GetHandTile(CMahjongView::OWN_SEAT, nPlace));
    EXPECT_EQ(SelectedPlaces(), (std::vector<i32>{1, 2, 3}));
    EXPECT_FALSE(pHandPick->IsInteractive());
    for (const i32 nPlace : {12, 13})
        View().OnHandTileClicked(View().GetHandTile(CMahjongView::OWN_SEAT, nPlace));
    EXPECT_TRUE(pHandPick->IsInteractive());
    // Taking a tile of the wait back out disables it again.
    View().OnHandTileClicked(View().GetHandTile(CMahjongView::OWN_SEAT, 13));
    EXPECT_FALSE(pHandPick->IsInteractive());
}

// Another chair's shown faces turn its hidden tiles face up once, in ascending face order on its
// side; the counts are used up, so a later refresh leaves the row as it is.
TEST_F(VariantDeclarationsTest, AnotherChairsShownTilesTurnUpOnce)
{
    constexpr i32 LEFT_SEAT = 0;
    constexpr std::size_t LEFT_CHAIR = 2;
    for (i32 nPlace = 1; nPlace <= 5; ++nPlace)
        View().PutFaceUp(LEFT_SEAT, nPlace, NO_TILE)->m_bFaceUp = 0;
    const std::span<i32> counts = Data().ShownTileCounts().subspan(LEFT_CHAIR * VARIANT_FACES, VARIANT_FACES);
    counts[12] = 1;
    counts[5] = 2;
    View().RevealShownTiles();
    const std::array<i32, 5> expected = {T(5), T(5), T(12), NO_TILE, NO_TILE};
    for (i32 nPlace = 1; nPlace <= 5; ++nPlace)
    {
        const CMahjongTile* pTile = View().GetHandTile(LEFT_SEAT, nPlace);
        const bool bShown = nPlace <= 3;
        EXPECT_EQ(pTile->m_nTileId, expected[static_cast<std::size_t>(nPlace - 1)]) << nPlace;
        EXPECT_EQ(pTile->m_bFaceUp, bShown ? 1 : 0) << nPlace;
        EXPECT_EQ(pTile->m_nMeldKind, bShown ? CVariantMainView::MELD_KIND_SHOWN : 0) << nPlace;
        if (bShown)
        {
            EXPECT_EQ(pTile->m_nMeldSide, 2) << nPlace;
        }
    }
    EXPECT_TRUE(std::ranges::all_of(counts, [](i32 n) { return n == 0; }));
    View().RevealShownTiles();
    EXPECT_EQ(View().GetHandTile(LEFT_SEAT, 4)->m_bFaceUp, 0);
}

// An onlooker who does not see the hand sees the dancer's shown faces from place 1 on; the
// counts stay for the next refresh.
TEST_F(VariantDeclarationsTest, AnOnlookerSeesTheDancersShownTilesInTheOwnRow)
{
    app.GetCommandLineFields().nLookOn = 1;
    for (i32 nPlace = 1; nPlace <= 4; ++nPlace)
        View().PutOwn(nPlace, NO_TILE)->m_bFaceUp = 0;
    MyShownCounts()[23] = 1;
    MyShownCounts()[4] = 1;
    View().RevealShownTiles();
    EXPECT_EQ(View().GetHandTile(CMahjongView::OWN_SEAT, 1)->m_nTileId, T(4));
    EXPECT_EQ(View().GetHandTile(CMahjongView::OWN_SEAT, 2)->m_nTileId, T(23));
    EXPECT_EQ(View().GetHandTile(CMahjongView::OWN_SEAT, 2)->m_bFaceUp, 1);
    EXPECT_EQ(View().GetHandTile(CMahjongView::OWN_SEAT, 3)->m_nTileId, NO_TILE);
    EXPECT_EQ(SelectedPlaces(), (std::vector<i32>{1, 2}));
    EXPECT_EQ(MyShownCounts()[4], 1);
    EXPECT_EQ(MyShownCounts()[23], 1);
}

// My shown tiles, as the confirmed dance counted them, move to the front of the row in their
// order, marked shown; the other tiles keep theirs behind them.
TEST_F(VariantDeclarationsTest, MyShownTilesMoveToTheFrontOfTheRow)
{
    View().DealOwn(-1, {T(1), T(2), T(3), T(23), T(24), T(29), T(29, 1)});
    MyShownCounts()[23] = 1;
    MyShownCounts()[24] = 1;
    View().PlaceShownTiles();
    const std::array<i32, 7> expected = {T(23), T(24), T(1), T(2), T(3), T(29), T(29, 1)};
    for (i32 nPlace = 1; nPlace <= 7; ++nPlace)
    {
        const CMahjongTile* pTile = View().GetHandTile(CMahjongView::OWN_SEAT, nPlace);
        EXPECT_EQ(pTile->m_nTileId, expected[static_cast<std::size_t>(nPlace - 1)]) << nPlace;
        EXPECT_EQ(pTile->m_nMeldKind, nPlace <= 2 ? CVariantMainView::MELD_KIND_SHOWN : 0) << nPlace;
    }
    EXPECT_EQ(SelectedPlaces(), (std::vector<i32>{1, 2}));
    EXPECT_TRUE(std::ranges::all_of(MyShownCounts(), [](i32 n) { return n == 0; }));
}

// A restore can leave a place of the row without a tile: the shown tiles still go to the front,
// over the tiles only.
TEST_F(VariantDeclarationsTest, MyShownTilesPassOverAPlaceWithoutATile)
{
    View().DealOwn(-1, {T(1), T(2), T(3), T(23), T(24)});
    View().EmptyPlace(CMahjongView::OWN_SEAT, 2);
    MyShownCounts()[23] = 1;
    View().PlaceShownTiles();
    const std::array<i32, 5> expected = {T(23), -2, T(1), T(3), T(24)};
    for (i32 nPlace = 1; nPlace <= 5; ++nPlace)
    {
        const CMahjongTile* pTile = View().GetHandTile(CMahjongView::OWN_SEAT, nPlace);
        if (nPlace == 2)
        {
            EXPECT_EQ(pTile, nullptr);
            continue;
        }
        ASSERT_NE(pTile, nullptr) << nPlace;
        EXPECT_EQ(pTile->m_nTileId, expected[static_cast<std::size_t>(nPlace - 1)]) << nPlace;
        EXPECT_EQ(pTile->m_nMeldKind, nPlace == 1 ? CVariantMainView::MELD_KIND_SHOWN : 0) << nPlace;
    }
    EXPECT_EQ(SelectedPlaces(), (std::vector<i32>{1}));
}

// ---------------------------------------------------------------------------------------------
// Routing

TEST_F(VariantDeclarationsTest, TheResultsOkPreparesTwiceAndClearsTheDeclarations)
{
    for (i32 nChair = 0; nChair < 4; ++nChair)
    {
        Data().SangFlags()[static_cast<std::size_t>(nChair)] = 1;
        Data().DanceFlags()[static_cast<std::size_t>(nChair)] = 1;
        Data().TianJiaoFlags()[static_cast<std::size_t>(nChair)] = 1;
    }
    EXPECT_EQ(View().OnEvent(engine::MakeEngineEvent(View().GetId(), CMahjongView::CMD_MJ_RESULT_OK)), 1);
    EXPECT_EQ(View().nPrepares, 2);
    for (i32 nChair = 0; nChair < 4; ++nChair)
    {
        EXPECT_EQ(Data().SangFlags()[static_cast<std::size_t>(nChair)], 0);
        EXPECT_EQ(Data().DanceFlags()[static_cast<std::size_t>(nChair)], 0);
        EXPECT_EQ(Data().TianJiaoFlags()[static_cast<std::size_t>(nChair)], 0);
    }
}

TEST_F(VariantDeclarationsTest, TheDrawnTilesLandingStaysWithTheVariant)
{
    View().DealOwn(T(7), {T(1), T(2)});
    EXPECT_EQ(View().OnEvent(engine::MakeEngineEvent(View().GetId(), CMahjongView::CMD_MJ_DRAWN_LANDED)), 1);
    EXPECT_EQ(std::ranges::count(View().effectCodes, CMahjongView::CMD_MJ_DRAWN_LANDED), 0);
    // The mahjong view's other effect ends still reach it.
    View().OnEvent(engine::MakeEngineEvent(View().GetId(), CMahjongView::CMD_MJ_JOKER_EFFECT_DONE));
    EXPECT_EQ(std::ranges::count(View().effectCodes, CMahjongView::CMD_MJ_JOKER_EFFECT_DONE), 1);
}

// The kong's reply arrives as a block the view frees: its replacement tile drawn, a wall tile
// turned face up; a short block reads no further than it goes.
TEST_F(VariantDeclarationsTest, AKongsReplacementTileComesWithItsReply)
{
    engine::ObjectModule* pModule = View().GetObjectModule();
    ASSERT_NE(pModule, nullptr);
    View().DealOwn(-1, {T(1), T(2)});
    const std::size_t nBlocks = pModule->GetEventBlocks().GetCount();
    std::array<i32, 12> words{0, T(6), 3, 0, 0, 0, 0, 0, 77, 40, 0, 0};
    u8* pBlock = pModule->NewEventBlock(sizeof(words));
    std::memcpy(pBlock, words.data(), sizeof(words));
    View().OnEvent(engine::MakeEngineEvent(View().GetId(), CMahjongView::CMD_MJ_KONG_TILE,
                                           reinterpret_cast<std::uintptr_t>(pBlock)));
    EXPECT_EQ(pModule->GetEventBlocks().GetCount(), nBlocks);
    const CMahjongTile* pShown = View().GetWallTile(40);
    ASSERT_NE(pShown, nullptr);
    EXPECT_EQ(pShown->m_nTileId, 77);
    EXPECT_EQ(pShown->m_bFaceUp, 1);
    const CMahjongTile* pDrawn = View().GetHandTile(CMahjongView::OWN_SEAT, 0);
    ASSERT_NE(pDrawn, nullptr);
    EXPECT_EQ(pDrawn->m_nTileId, T(6));

    // The mahjong view's 32-byte tile record turns nothing up.
    u8* pShort = pModule->NewEventBlock(32);
    std::memcpy(pShort, words.data(), 32);
    View().GetWallTile(41)->m_bFaceUp = 0;
    View().OnEvent(engine::MakeEngineEvent(View().GetId(), CMahjongView::CMD_MJ_KONG_TILE,
                                           reinterpret_cast<std::uintptr_t>(pShort)));
    EXPECT_EQ(pModule->GetEventBlocks().GetCount(), nBlocks);
    EXPECT_EQ(View().GetWallTile(41)->m_bFaceUp, 0);
}

TEST_F(VariantDeclarationsTest, AHandViewAskLeftAloneIsRefusedAfterTwentySeconds)
{
    View().OnHandViewAsk(1002);
    PassFor(CVariantMainView::HAND_VIEW_ASK_LIMIT_MS - 1000);
    EXPECT_TRUE(View().answers.empty());
    PassFor(2000);
    EXPECT_EQ(View().answers, (std::vector<std::pair<u32, i32>>{{1002, 0}}));
}

// The watched player's refusal turns the hand I see back down and lets me ask again; his
// permission stops the asking.
TEST_F(VariantDeclarationsTest, TheWatchedPlayersAnswerReachesTheOnlooker)
{
    app.GetCommandLineFields().nLookOn = 1;
    app.GetCommandLineFields().nUserId = 2000;
    engine::Button* pAsk = View().GetButton(CMahjongView::BTN_ASK_CARD_VIEW);
    ASSERT_NE(pAsk, nullptr);
    View().DealOwn(-1, {T(1), T(2), T(3)});
    ViewHandAnswerNotice notice{};
    notice.head.nUserId = MY_USER;
    notice.head.nChair = ME;
    notice.nOnlookerUserId = 2000;
    notice.nAllow = 0;
    pAsk->Enable(engine::Toggle::Off);
    View().OnHandViewAnswer(notice);
    EXPECT_EQ(View().HasTileInSeat(CMahjongView::OWN_SEAT), 0);
    EXPECT_TRUE(pAsk->IsInteractive());
    notice.nAllow = 1;
    View().OnHandViewAnswer(notice);
    EXPECT_FALSE(pAsk->IsInteractive());
    EXPECT_EQ(View().AskViewTime(), (std::array<i32, 2>{-1, -1}));
}

TEST_F(VariantDeclarationsTest, TheTableClearResetsTheGamesFields)
{
    View().SetClearedFields();
    ASSERT_NE(View().SeatMark(1), nullptr);
    View().ClearTable();
    EXPECT_EQ(View().SeatMark(1), nullptr);
    EXPECT_EQ(View().PendingTile(), -1);
    EXPECT_EQ(View().AskViewTime(), (std::array<i32, 2>{-1, -1}));
    EXPECT_EQ(View().GetVoiceDialect(), CVariantMainView::NO_DIALECT);
    EXPECT_EQ(View().IsActionVoicePlaying(), 0);
    EXPECT_EQ(View().GetActionVoiceChannel(), 0u);
}

TEST_F(VariantDeclarationsTest, AfterMyWinAutoPlayStaysAsItIs)
{
    Data().GetGameState()[14] = 1;
    View().ToggleAutoPlay();
    ASSERT_EQ(View().gameMessages.size(), 1u) << "auto-play is asked for while I play";
    View().SetWon(ME, T(5));
    View().ToggleAutoPlay();
    EXPECT_EQ(View().gameMessages.size(), 1u);
}

} // namespace declarations_test
