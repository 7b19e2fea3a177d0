#include "tests/peers/mahjong/TestMahjongTable.h"

#include "engine/core/ZlibBuffer.h"
#include "frame_ui/replay/ReplayRecords.h"
#include "frame_ui/replay/ReplayStream.h"
#include "host/ByteReader.h"
#include "host/ByteWriter.h"
#include "host/Clock.h"
#include "platform/comm/CommRecords.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "tests/mahjong/SavedReplays.h"
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/platform/frame/ConnectionFixture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireWords.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <optional>
#include <random>

namespace
{

using namespace mahjong_wire;
using Config = TestMahjongTable::Config;
using Notice = TestMahjongTable::Notice;

constexpr int HAND_STEPS = 4000;
constexpr u32 CLIENT_CHAIR = 1;

// The suit tiles of one face share suit and rank.
bool SameFace(i32 a, i32 b)
{
    return a / 36 == b / 36 && a % 9 == b % 9;
}

i32 Sum(const std::array<i32, 4>& scores)
{
    return std::accumulate(scores.begin(), scores.end(), 0);
}

// A headless hand: four computer seats, the notices kept.
struct HeadlessHand
{
    explicit HeadlessHand(const Config& config) : table(config)
    {
        table.SetSender([this](const Notice& notice) { notices.push_back(notice); });
    }
    bool Play()
    {
        if (!table.StartHand())
            return false;
        table.StepUntilIdle(HAND_STEPS);
        return table.IsHandOver();
    }
    std::size_t Count(u32 nCode) const
    {
        return static_cast<std::size_t>(
            std::count_if(notices.begin(), notices.end(), [&](const Notice& n) { return n.nCode == nCode; }));
    }
    TestMahjongTable table;
    std::vector<Notice> notices;
};

TEST(TestMahjongTableHeadless, FourComputerSeatsEndEveryHandZeroSum)
{
    std::size_t nWins = 0;
    std::size_t nEmptyWalls = 0;
    std::size_t nMelds = 0;
    for (const auto play : {TestMahjongTable::ComputerPlay::Plain, TestMahjongTable::ComputerPlay::Claiming})
    {
        for (u32 nSeed = 1; nSeed <= 40; ++nSeed)
        {
            Config config;
            config.nSeed = nSeed;
            config.play = play;
            HeadlessHand hand(config);
            ASSERT_TRUE(hand.Play()) << "seed " << nSeed;
            const std::vector<i32> winners = hand.table.GetWinners();
            EXPECT_TRUE(!winners.empty() || hand.table.WasWallEmptied()) << "seed " << nSeed;
            // The rules' own scores, before the end record's zero-sum guard could zero them.
            EXPECT_EQ(Sum(hand.table.GetRoundScores()), 0) << "seed " << nSeed;
            EXPECT_EQ(Sum(hand.table.GetScores()), 0) << "seed " << nSeed;
            const std::vector<u8> end = hand.table.GetEndRecord();
            ASSERT_EQ(end.size(), 2964u);
            i32 nRecordSum = 0;
            for (std::size_t nWord = 14; nWord < 18; ++nWord)
                nRecordSum += static_cast<i32>(GetWordAt(end, nWord * 4));
            EXPECT_EQ(nRecordSum, 0) << "seed " << nSeed;
            EXPECT_EQ(hand.Count(GAME_START), 1u);
            EXPECT_EQ(hand.Count(GAME_END), 1u);
            EXPECT_EQ(hand.notices.back().nCode, GAME_END);
            nWins += winners.empty() ? 0 : 1;
            nEmptyWalls += hand.table.WasWallEmptied() ? 1 : 0;
            nMelds += hand.Count(PENG_DONE) + hand.Count(MING_GANG_DONE) + hand.Count(AN_GANG_DONE) +
                      hand.Count(BU_GANG_DONE);
            if (play == TestMahjongTable::ComputerPlay::Plain)
            {
                EXPECT_EQ(hand.Count(PENG_DONE), 0u);
            }
        }
    }
    // Both ends and the claiming seats' melds were met.
    EXPECT_GT(nWins, 0u);
    EXPECT_GT(nEmptyWalls, 0u);
    EXPECT_GT(nMelds, 0u);
}

TEST(TestMahjongTableHeadless, AGivenWallGivesTheSameBytesTwice)
{
    Config config;
    config.play = TestMahjongTable::ComputerPlay::Claiming;
    config.nLookOnChair = 2;
    config.wall.resize(108);
    for (i32 i = 0; i < 108; ++i)
        config.wall[static_cast<std::size_t>(i)] = (i * 41 + 7) % 108;
    HeadlessHand first(config);
    HeadlessHand second(config);
    ASSERT_TRUE(first.Play());
    ASSERT_TRUE(second.Play());
    ASSERT_EQ(first.notices.size(), second.notices.size());
    for (std::size_t i = 0; i < first.notices.size(); ++i)
    {
        EXPECT_EQ(first.notices[i].nCode, second.notices[i].nCode) << i;
        EXPECT_EQ(first.notices[i].data, second.notices[i].data) << i << " code " << first.notices[i].nCode;
    }
    // The start record is the looked-on chair's: its hand is not shown to an onlooker.
    EXPECT_EQ(first.notices.front().nCode, GAME_START);
    EXPECT_EQ(first.notices.front().data.size(), 2316u);
    // The game is named after the seed, whatever the wall.
    const auto gameId = [](const HeadlessHand& hand)
    { return std::string(reinterpret_cast<const char*>(hand.notices.front().data.data())); };
    EXPECT_EQ(gameId(first), "test1");
    config.nSeed = 9;
    HeadlessHand reseeded(config);
    ASSERT_TRUE(reseeded.Play());
    EXPECT_EQ(gameId(reseeded), "test9");
    // Another wall deals another hand.
    config.nSeed = 1;
    config.wall.clear();
    HeadlessHand other(config);
    ASSERT_TRUE(other.Play());
    EXPECT_NE(other.notices.front().data, first.notices.front().data);
}

TEST(TestMahjongTableHeadless, AComputerDrawIsShownOnlyToItsOwnChair)
{
    Config config;
    config.nLookOnChair = 3;
    HeadlessHand hand(config);
    ASSERT_TRUE(hand.Play());
    std::size_t nShown = 0;
    for (const Notice& notice : hand.notices)
    {
        if (notice.nCode != TILE_DRAWN)
            continue;
        ASSERT_EQ(notice.data.size(), 24u);
        const i32 nChair = static_cast<i32>(GetWordAt(notice.data, 0));
        const i32 tile = static_cast<i32>(GetWordAt(notice.data, 4));
        EXPECT_EQ(tile >= 0, nChair == 3);
        nShown += tile >= 0 ? 1 : 0;
    }
    EXPECT_GT(nShown, 0u);
}

// The hu notice tells the table of each win (the winner, the chair it won from, how, with which
// tile; the winners in the order the rules took them) and of each turn that passes on: the chair
// named draws next, unless the hand ends.
TEST(TestMahjongTableHeadless, TheHuNoticeNamesEachWinnerAndTheNextDrawer)
{
    std::size_t nWins = 0;
    std::size_t nTurns = 0;
    for (u32 nSeed = 1; nSeed <= 20; ++nSeed)
    {
        Config config;
        config.nSeed = nSeed;
        HeadlessHand hand(config);
        ASSERT_TRUE(hand.Play());
        std::vector<i32> winners;
        for (std::size_t i = 0; i < hand.notices.size(); ++i)
        {
            const Notice& notice = hand.notices[i];
            if (notice.nCode != HU_DONE)
                continue;
            ASSERT_EQ(notice.data.size(), 4 * (7 + HU_DONE_TILE_LIST));
            for (std::size_t nWord = 7; nWord < 7 + HU_DONE_TILE_LIST; ++nWord)
                ASSERT_EQ(GetWordAt(notice.data, 4 * nWord), 0xFFFFFFFFu);
            const i32 nKind = static_cast<i32>(GetWordAt(notice.data, 8));
            const i32 nChair = static_cast<i32>(GetWordAt(notice.data, 12));
            if (nKind == HU_DONE_WON)
            {
                const i32 nKindOfWin = static_cast<i32>(GetWordAt(notice.data, 20));
                const bool bSelf = static_cast<i32>(GetWordAt(notice.data, 16)) == nChair;
                EXPECT_EQ(nKindOfWin, bSelf ? HU_BY_SELF_DRAW : HU_BY_DISCARD) << "seed " << nSeed;
                EXPECT_LT(GetWordAt(notice.data, 24), 108u);
                winners.push_back(nChair);
                ++nWins;
                continue;
            }
            ASSERT_EQ(nKind, HU_DONE_TURN);
            ASSERT_LT(i + 1, hand.notices.size());
            const Notice& next = hand.notices[i + 1];
            if (next.nCode == TILE_DRAWN)
            {
                EXPECT_EQ(static_cast<i32>(GetWordAt(next.data, 0)), nChair) << "seed " << nSeed;
                ++nTurns;
            }
            else
            {
                EXPECT_EQ(next.nCode, GAME_END) << "seed " << nSeed;
            }
        }
        EXPECT_EQ(winners, hand.table.GetWinners()) << "seed " << nSeed;
    }
    EXPECT_GT(nWins, 0u);
    EXPECT_GT(nTurns, 0u);
}

// A replay's times are the process clock's since the deal; a table the client only looks on at
// records nothing.
TEST(TestMahjongTableHeadless, AReplaysTimesRunFromTheDealOnTheClock)
{
    host::TestClock clock;
    const ScratchFolder folder;
    Config config;
    config.nClientChair = static_cast<i32>(CLIENT_CHAIR);
    config.replay.folder = folder.GetPath();
    HeadlessHand hand(config);
    ASSERT_TRUE(hand.table.StartHand());
    clock.Advance(1500);
    hand.table.EndHandNow();
    const std::vector<std::filesystem::path> saved = FindSavedReplays(folder.GetPath());
    ASSERT_EQ(saved.size(), 1u);
    CReplayStream stream(ReplayLayout::Room);
    ASSERT_EQ(stream.Load(ReadSavedReplay(saved[0]), "vohq"), ReplayLoadResult::Loaded);
    EXPECT_EQ(stream.GetLastEventTime(), 1500u);
    ASSERT_EQ(stream.GetEventCount(), hand.notices.size());
    u32 nOffset = stream.GetEventsOffset();
    for (const Notice& notice : hand.notices)
    {
        ReplayEvent event;
        ASSERT_TRUE(stream.ReadEvent(nOffset, event, nOffset));
        EXPECT_EQ(event.nCode, notice.nCode);
        EXPECT_EQ(event.nTime, notice.nCode == GAME_END ? 1500u : 0u) << notice.nCode;
    }

    const ScratchFolder onlookerFolder;
    Config onlooker;
    onlooker.nLookOnChair = static_cast<i32>(CLIENT_CHAIR);
    onlooker.replay.folder = onlookerFolder.GetPath();
    HeadlessHand watched(onlooker);
    ASSERT_TRUE(watched.table.StartHand());
    watched.table.EndHandNow();
    EXPECT_TRUE(FindSavedReplays(onlookerFolder.GetPath()).empty());
}

// Claiming seats that kong the fourth tile onto a pung offer it first to the chairs it would
// complete; a chair that robs it wins on the offered action, paid by the kong's owner.
TEST(TestMahjongTableHeadless, AnAddedKongIsOfferedToItsRobbers)
{
    std::size_t nRobbed = 0;
    for (u32 nSeed = 1; nSeed <= 400 && nRobbed == 0; ++nSeed)
    {
        Config config;
        config.nSeed = nSeed;
        config.play = TestMahjongTable::ComputerPlay::Claiming;
        HeadlessHand hand(config);
        ASSERT_TRUE(hand.Play());
        for (std::size_t i = 0; i < hand.notices.size(); ++i)
        {
            const Notice& chance = hand.notices[i];
            if (chance.nCode != WIN_CHANCE || GetWordAt(chance.data, 12) != GANG_KIND_FROM_HAND)
                continue;
            const u32 nOwner = GetWordAt(chance.data, 0);
            // What follows is the robbers' win or the kong made.
            for (std::size_t k = i + 1; k < hand.notices.size(); ++k)
            {
                const Notice& next = hand.notices[k];
                if (next.nCode == BU_GANG_DONE)
                {
                    EXPECT_EQ(GetWordAt(next.data, 12), nOwner);
                    break;
                }
                if (next.nCode == HU_DONE && GetWordAt(next.data, 8) == static_cast<u32>(HU_DONE_WON))
                {
                    EXPECT_EQ(GetWordAt(next.data, 16), nOwner);
                    EXPECT_EQ(GetWordAt(next.data, 20), static_cast<u32>(HU_BY_ACTION));
                    EXPECT_EQ(GetWordAt(next.data, 24), GetWordAt(chance.data, 8));
                    ++nRobbed;
                    break;
                }
            }
        }
        EXPECT_EQ(Sum(hand.table.GetRoundScores()), 0) << "seed " << nSeed;
    }
    EXPECT_GT(nRobbed, 0u);
}

// A claim chance the client never answers is passed for it once the rules' claim wait has run out
// on the server's clock, and the hand goes on; before that it stays the client's.
TEST(TestMahjongTableHeadless, TheClientsUnansweredClaimPassesWhenItsWaitRunsOut)
{
    host::TestClock clock;
    bool bSeen = false;
    for (u32 nSeed = 1; nSeed <= 200 && !bSeen; ++nSeed)
    {
        Config config;
        config.nSeed = nSeed;
        config.nClientChair = static_cast<i32>(CLIENT_CHAIR);
        HeadlessHand hand(config);
        ASSERT_TRUE(hand.table.StartHand());
        hand.table.StepUntilIdle(HAND_STEPS);
        if (!hand.table.IsClientToAnswer())
            continue;
        bSeen = true;
        clock.Advance(1000);
        EXPECT_FALSE(hand.table.PassOverdueClaims()) << "seed " << nSeed;
        EXPECT_TRUE(hand.table.IsClientToAnswer());
        clock.Advance(60'000);
        EXPECT_TRUE(hand.table.PassOverdueClaims()) << "seed " << nSeed;
        EXPECT_FALSE(hand.table.IsClientToAnswer());
        EXPECT_FALSE(hand.table.PassOverdueClaims());
        EXPECT_EQ(hand.table.GetRefusedCount(), 0u);
    }
    EXPECT_TRUE(bSeen) << "no seed gave the client a claim chance";
}

// Whatever bytes come with a game code, the table answers them and reads nothing past them:
// records of every length, half of them with the client's own head so that the checks behind
// it are reached.
TEST(TestMahjongTableHeadless, AnyBytesOfAGameCodeAreAnswered)
{
    Config config;
    config.nClientChair = 0;
    TestMahjongTable table(config);
    table.SetSender([](const Notice&) {});
    ASSERT_TRUE(table.StartHand());
    std::mt19937 random(11);
    const std::vector<u8> head = LittleWords({config.userIds[0], config.nRoomId, config.nTableNumber, 0});
    const std::vector<u32> answers = {RESULT_MALFORMED, RESULT_REFUSED, RESULT_OK, RESULT_CLAIM_PENDING,
                                      RESULT_NO_TILE};
    for (u32 nCode : {THROW, DRAW, PASS, CLAIM_PENG, CLAIM_GANG, CLAIM_CHI, PENG, CHI, MING_GANG, AN_GANG,
                      BU_GANG, REPLACE_FLOWER, HU, SEND_GAME_MESSAGE, ASK_VIEW_HAND})
    {
        for (std::size_t nLength = 0; nLength <= 400; ++nLength)
        {
            TestGameServer::Request request;
            request.nCode = nCode;
            request.bWantsReply = nLength % 2 == 0;
            request.data.resize(nLength);
            for (u8& byte : request.data)
                byte = static_cast<u8>(random());
            if (nLength % 4 == 0)
                std::copy_n(head.begin(), std::min(nLength, head.size()), request.data.begin());
            TestGameServer::Answer answer;
            std::vector<Notice> followUps;
            ASSERT_TRUE(table.TakeRequest(request, answer, followUps));
            EXPECT_NE(std::find(answers.begin(), answers.end(), answer.nResult), answers.end())
                << answer.nResult;
        }
    }
    // A code that is not the game's is left to the server.
    TestGameServer::Request frameRequest;
    frameRequest.nCode = 201160;
    TestGameServer::Answer answer;
    std::vector<Notice> followUps;
    EXPECT_FALSE(table.TakeRequest(frameRequest, answer, followUps));
}

// The client's requests over a real connection: the tests write the words themselves.
class TestMahjongTableClient : public ConnectionFixture
{
protected:
    void SetUp() override
    {
        ConnectionFixture::SetUp();
        ASSERT_TRUE(Connect());
    }

    void TearDown() override
    {
        if (m_pTable)
            m_pTable->Detach();
        ConnectionFixture::TearDown();
    }

    TestMahjongTable& Table(Config config)
    {
        m_config = config;
        m_pTable = std::make_unique<TestMahjongTable>(config);
        m_pTable->Attach(server);
        return *m_pTable;
    }

    u32 Chair() const
    {
        return static_cast<u32>(m_config.nClientChair >= 0 ? m_config.nClientChair : m_config.nLookOnChair);
    }
    u32 User() const
    {
        return m_config.nClientChair >= 0 ? m_config.userIds[static_cast<std::size_t>(m_config.nClientChair)]
                                          : m_config.nOnlookerUserId;
    }
    std::vector<u8> Head() const
    {
        return LittleWords({User(), m_config.nRoomId, m_config.nTableNumber, Chair()});
    }

    std::vector<u8> ThrowRecord(std::initializer_list<u32> tiles) const
    {
        std::vector<u8> record = Head();
        const std::vector<u8> fixed = LittleWords({0, m_config.nTableNumber, Chair(), User()});
        record.insert(record.end(), fixed.begin(), fixed.end());
        const std::string id = "machine-7";
        std::vector<u8> text(MACHINE_ID_BYTES, 0);
        std::copy(id.begin(), id.end(), text.begin());
        record.insert(record.end(), text.begin(), text.end());
        const std::vector<u8> tail = LittleWords({1, 0, 0, 0, 0, static_cast<u32>(tiles.size())});
        record.insert(record.end(), tail.begin(), tail.end());
        for (u32 tile : tiles)
        {
            const std::vector<u8> word = LittleWords({tile});
            record.insert(record.end(), word.begin(), word.end());
        }
        return record;
    }
    std::vector<u8> DrawRecord() const
    {
        std::vector<u8> record = Head();
        const std::vector<u8> fixed = LittleWords({0, m_config.nTableNumber, Chair(), User()});
        record.insert(record.end(), fixed.begin(), fixed.end());
        record.resize(DRAW_BYTES, 0);
        return record;
    }
    // Source and tile, then further words, zero to the record's size.
    std::vector<u8> Record(std::size_t nBytes, std::initializer_list<u32> words) const
    {
        std::vector<u8> record = Head();
        const std::vector<u8> rest = LittleWords(words);
        record.insert(record.end(), rest.begin(), rest.end());
        record.resize(nBytes, 0);
        return record;
    }
    std::vector<u8> MessageRecord(u32 nMessageId, std::initializer_list<u32> payload) const
    {
        std::vector<u8> record =
            LittleWords({m_config.nRoomId, User(), nMessageId, 0, static_cast<u32>(payload.size() * 4)});
        const std::vector<u8> bytes = LittleWords(payload);
        record.insert(record.end(), bytes.begin(), bytes.end());
        return record;
    }

    u32 Awaited(u32 nCode, const std::vector<u8>& data, std::vector<u8>& reply)
    {
        std::string text;
        u32 nResult = 0;
        const std::size_t nBefore = m_pTable ? m_pTable->GetSentCount() : 0;
        (void)app.connection.SendRequest(text, nCode, data, nResult, reply, ReplyWait::Yes);
        if (m_pTable)
            answered.push_back({nBefore, m_pTable->GetSentCount(), nResult});
        return nResult;
    }
    u32 Awaited(u32 nCode, const std::vector<u8>& data)
    {
        std::vector<u8> reply;
        return Awaited(nCode, data, reply);
    }
    void Posted(u32 nCode, const std::vector<u8>& data)
    {
        std::string text;
        u32 nResult = 0;
        std::vector<u8> reply;
        EXPECT_TRUE(app.connection.SendRequest(text, nCode, data, nResult, reply, ReplyWait::No));
    }
    // The next notification of the code (whose word at nOffset is nValue, when given); the
    // others before it are skipped.
    bool WaitNotice(u32 nCode, std::vector<u8>& data, std::optional<std::pair<std::size_t, u32>> word = {})
    {
        MessageQueueTarget::Delivery delivery;
        while (owner.WaitDelivery(delivery, CONDITION_WAIT_MS))
        {
            if (delivery.pRecord->head.nCode != nCode)
                continue;
            data.assign(delivery.pRecord->pData.get(),
                        delivery.pRecord->pData.get() + delivery.pRecord->nLength);
            if (!word || GetWordAt(data, word->first) == word->second)
                return true;
        }
        return false;
    }
    // The computer seats act until the client is to act or the hand ends.
    void StepToClient()
    {
        for (int i = 0; i < HAND_STEPS && !m_pTable->IsClientToAct() && m_pTable->Step(); ++i)
        {
        }
    }

    // Plays the client's passes and draws until it is to throw; false when the hand ends first.
    [[nodiscard]] bool ToClientThrow()
    {
        for (int i = 0; i < HAND_STEPS; ++i)
        {
            StepToClient();
            if (m_pTable->IsHandOver() || !m_pTable->IsClientToAct())
                return false;
            if (m_pTable->IsClientToAnswer())
            {
                Posted(PASS, Record(PASS_BYTES, {static_cast<u32>(m_pTable->GetThrower()),
                                                 static_cast<u32>(m_pTable->GetLastThrown())}));
                if (!WaitUntil([&] { return !m_pTable->IsClientToAnswer(); }))
                    return false;
            }
            else if (m_pTable->IsClientToDraw())
            {
                if (Awaited(DRAW, DrawRecord()) != RESULT_OK)
                    return false;
            }
            else
            {
                return true;
            }
        }
        return false;
    }

    // The table's notices while an awaited request was handled, and its answer.
    struct AnsweredRequest
    {
        std::size_t nFirstNotice = 0;
        std::size_t nEndNotice = 0;
        u32 nResult = 0;
    };

    Config m_config;
    std::unique_ptr<TestMahjongTable> m_pTable;
    std::vector<AnsweredRequest> answered;
};

// The client plays whole hands over the connection, taking whatever the rules offer it: a hu
// on its own draw or on a thrown tile (or a robbed kong), kongs concealed, added and on a
// discard, pengs, and else a pass, a draw or the throw a computer seat would make. Over the
// seeds it sends every kind of request; every one has its record's size and is accepted.
class TestMahjongTableClientHands : public TestMahjongTableClient
{
protected:
    // Sends a request and notes it when the table took it.
    void Note(u32 nCode, u32 nResult)
    {
        EXPECT_TRUE(nResult == RESULT_OK || nResult == RESULT_CLAIM_PENDING) << nCode << ": " << nResult;
        ++taken[nCode];
    }
    // A claim the table may hold: kept to be asked again when it answers 210050.
    u32 Claim(u32 nCode, const std::vector<u8>& record, std::vector<u8>& reply)
    {
        const u32 nResult = Awaited(nCode, record, reply);
        if (nResult == RESULT_CLAIM_PENDING)
            m_held = {nCode, record};
        return nResult;
    }
    u32 Claim(u32 nCode, const std::vector<u8>& record)
    {
        std::vector<u8> reply;
        return Claim(nCode, record, reply);
    }

    void Answer()
    {
        TestMahjongTable& table = *m_pTable;
        const u32 nFrom = static_cast<u32>(table.GetThrower());
        const u32 tile = static_cast<u32>(table.GetLastThrown());
        const i32 nFlags = table.GetClaimFlags(ME);
        if ((nFlags & FLAG_HU) != 0)
        {
            const bool bRob = table.IsRobChance();
            const std::vector<u8> hu =
                bRob ? Record(HU_BYTES, {nFrom, tile, HU_BY_ACTION, GANG_KIND_FROM_HAND})
                     : Record(HU_BYTES, {nFrom, tile, HU_BY_DISCARD});
            Note(bRob ? HU_BY_ACTION : HU, Claim(HU, hu));
            return;
        }
        std::vector<u32> same;
        for (i32 own : table.GetHeldTiles(ME))
        {
            if (SameFace(own, static_cast<i32>(tile)))
                same.push_back(static_cast<u32>(own));
        }
        // Every third chance to meld is passed up.
        const bool bMeld = ++m_nMeldChances % 3 != 0;
        if (bMeld && (nFlags & FLAG_GANG) != 0 && same.size() == 3)
        {
            const std::vector<u8> claim = Record(CLAIM_BYTES, {nFrom, tile, same[0], same[1], same[2]});
            std::vector<u8> withKind = claim;
            SetWordAt(withKind, 36, GANG_KIND_ON_DISCARD);
            std::vector<u8> reply;
            Note(CLAIM_GANG, Awaited(CLAIM_GANG, withKind, reply));
            EXPECT_EQ(reply.size(), GANG_CLAIM_REPLY_BYTES);
            Note(MING_GANG, Claim(MING_GANG, claim, reply));
            return;
        }
        if (bMeld && (nFlags & FLAG_PENG) != 0 && same.size() >= 2)
        {
            const std::vector<u8> claim = Record(CLAIM_BYTES, {nFrom, tile, same[0], same[1], 0xFFFFFFFF});
            Posted(CLAIM_PENG, claim);
            ++taken[CLAIM_PENG];
            Note(PENG, Claim(PENG, claim));
            return;
        }
        Posted(PASS, Record(PASS_BYTES, {nFrom, tile}));
        ASSERT_TRUE(WaitUntil([&] { return !m_pTable->IsClientToAnswer(); }));
        ++taken[PASS];
    }

    // A kong of the own hand when it holds one; true when it was made (or waits for robbers).
    bool OwnKong()
    {
        TestMahjongTable& table = *m_pTable;
        const std::vector<i32> held = table.GetHeldTiles(ME);
        for (i32 tile : held)
        {
            std::vector<u32> same;
            for (i32 other : held)
            {
                if (other != tile && SameFace(other, tile))
                    same.push_back(static_cast<u32>(other));
            }
            if (same.size() == 3)
            {
                Note(AN_GANG, Awaited(AN_GANG, Record(CLAIM_BYTES, {ME, static_cast<u32>(tile), same[0],
                                                                    same[1], same[2]})));
                return true;
            }
            for (const auto& pung : table.GetPungs(ME))
            {
                if (!SameFace(pung[0], tile))
                    continue;
                std::vector<u8> claim =
                    Record(CLAIM_BYTES, {ME, static_cast<u32>(tile), static_cast<u32>(pung[0]),
                                         static_cast<u32>(pung[1]), static_cast<u32>(pung[2])});
                std::vector<u8> withKind = claim;
                SetWordAt(withKind, 36, GANG_KIND_FROM_HAND);
                Note(CLAIM_GANG, Awaited(CLAIM_GANG, withKind));
                Note(BU_GANG, Claim(BU_GANG, claim));
                return true;
            }
        }
        return false;
    }

    void Move()
    {
        TestMahjongTable& table = *m_pTable;
        if (table.IsClientToRepeat())
        {
            // 229165 named the client: the held claim is asked again, as a new request.
            ASSERT_TRUE(m_held.has_value());
            EXPECT_EQ(Awaited(m_held->first, m_held->second), RESULT_OK) << m_held->first;
            ++taken[REPEATED];
            m_held.reset();
            return;
        }
        if (table.IsClientToAnswer())
        {
            Answer();
            return;
        }
        if (table.IsClientToDraw())
        {
            std::vector<u8> reply;
            const u32 nResult = Awaited(DRAW, DrawRecord(), reply);
            if (nResult == RESULT_NO_TILE)
                return;
            ASSERT_EQ(nResult, RESULT_OK);
            ASSERT_EQ(reply.size(), DRAW_REPLY_BYTES);
            EXPECT_EQ(static_cast<i32>(GetWordAt(reply, 4)), table.GetLastDrawn());
            ++taken[DRAW];
            return;
        }
        const i32 drawn = table.GetLastDrawn();
        if (drawn >= 0)
        {
            const u32 nResult = Awaited(HU, Record(HU_BYTES, {ME, static_cast<u32>(drawn), HU_BY_SELF_DRAW}));
            if (nResult == RESULT_OK)
            {
                ++taken[HU_BY_SELF_DRAW];
                return;
            }
            EXPECT_EQ(nResult, RESULT_REFUSED);
        }
        if (OwnKong())
            return;
        EXPECT_EQ(Awaited(THROW, ThrowRecord({static_cast<u32>(table.SuggestThrow(ME))})), RESULT_OK);
        ++taken[THROW];
    }

    void PlayHand(u32 nSeed)
    {
        Config config;
        config.nClientChair = static_cast<i32>(ME);
        config.play = TestMahjongTable::ComputerPlay::Claiming;
        config.nSeed = nSeed;
        config.bComputersPassWins = m_bComputersPassWins;
        config.replay.folder = m_replayFolder;
        TestMahjongTable& table = Table(config);
        ASSERT_TRUE(table.StartHand());
        for (int nMove = 0; nMove < 400 && !table.IsHandOver(); ++nMove)
        {
            StepToClient();
            if (table.IsHandOver())
                break;
            ASSERT_TRUE(table.IsClientToAct());
            Move();
        }
        ASSERT_TRUE(table.IsHandOver()) << "seed " << nSeed;
        EXPECT_EQ(Sum(table.GetScores()), 0) << "seed " << nSeed;
        EXPECT_EQ(Sum(table.GetRoundScores()), 0) << "seed " << nSeed;
        std::vector<u8> end;
        ASSERT_TRUE(WaitNotice(GAME_END, end));
        EXPECT_EQ(end, table.GetEndRecord());
    }

    static constexpr u32 ME = CLIENT_CHAIR;
    // The count of held claims asked again, among the requests taken.
    static constexpr u32 REPEATED = 0;
    // Requests the table took, by code (the hu by its kind).
    std::map<u32, u32> taken;
    int m_nMeldChances = 0;
    std::optional<std::pair<u32, std::vector<u8>>> m_held;
    bool m_bComputersPassWins = false;
    // Where the table saves the client's replay of each hand; empty: nowhere.
    std::string m_replayFolder;
};

TEST_F(TestMahjongTableClientHands, TheClientSendsEveryKindOfRequestInRealHands)
{
    const std::vector<u32> kinds = {THROW, DRAW, PASS, CLAIM_PENG, PENG, HU, HU_BY_SELF_DRAW, CLAIM_GANG};
    for (u32 nSeed = 1; nSeed <= 80; ++nSeed)
    {
        PlayHand(nSeed);
        if (HasFailure())
            return;
        if (std::all_of(kinds.begin(), kinds.end(), [&](u32 n) { return taken[n] > 0; }) &&
            taken[MING_GANG] + taken[AN_GANG] + taken[BU_GANG] > 1)
            break;
    }
    for (u32 nKind : kinds)
        EXPECT_GT(taken[nKind], 0u) << nKind;
    EXPECT_GT(taken[MING_GANG] + taken[AN_GANG] + taken[BU_GANG], 0u);
    EXPECT_EQ(m_pTable->GetMalformedCount(), 0u);
    EXPECT_EQ(server.GetMalformedCount(), 0u);
    // Each request went out in its record's size: one tile thrown is 108 bytes.
    const std::map<u32, std::size_t> sizes = {{THROW, 108},
                                              {DRAW, DRAW_BYTES},
                                              {HU, HU_BYTES},
                                              {PASS, PASS_BYTES},
                                              {CLAIM_PENG, CLAIM_BYTES},
                                              {PENG, CLAIM_BYTES},
                                              {CLAIM_GANG, CLAIM_BYTES},
                                              {MING_GANG, CLAIM_BYTES},
                                              {AN_GANG, CLAIM_BYTES},
                                              {BU_GANG, CLAIM_BYTES}};
    for (const TestGameServer::Request& request : server.GetRequests())
        EXPECT_EQ(request.data.size(), sizes.at(request.nCode)) << request.nCode;
}

// The replay the table saves of a hand the client played is read back by the client's own reader:
// its header names the client and the game, its table record the room, the table and the start
// record's round, stakes and banker, its players the four chairs, and its events are every
// notification the client was told, in order and byte for byte, with its own draws and melds, which
// it learned from replies, and its dealt hand shown to it once its deal is laid out, among them.
TEST_F(TestMahjongTableClientHands, AHandsReplayHoldsEveryNoticeTheClientWasTold)
{
    const ScratchFolder folder;
    m_replayFolder = folder.GetPath();
    PlayHand(3);
    ASSERT_FALSE(HasFailure());
    const std::vector<std::filesystem::path> saved = FindSavedReplays(folder.GetPath());
    ASSERT_EQ(saved.size(), 1u);
    // Below the user's folder, in the game's, and named after the game, as the disk holds names.
    EXPECT_EQ(saved[0].parent_path().parent_path().filename(), std::to_string(User()));
    EXPECT_TRUE(saved[0].parent_path().filename().u8string() == u8"四川麻将") << saved[0];
    EXPECT_TRUE(saved[0].filename().string().starts_with(saved[0].parent_path().filename().string() + "_"))
        << saved[0];
    CReplayStream stream(ReplayLayout::Room);
    ASSERT_EQ(stream.Load(ReadSavedReplay(saved[0]), "vohq"), ReplayLoadResult::Loaded);

    const std::vector<Notice> sent = m_pTable->GetSentNotices();
    ASSERT_GE(sent.size(), 2u);
    ASSERT_EQ(sent.front().nCode, REPLAY_GAME_START_CODE);
    const ReplayHeaderFields header = stream.GetHeader();
    EXPECT_EQ(header.nUserId, User());
    EXPECT_EQ(header.nChair, ME);
    EXPECT_EQ(header.nGameId, 7u);
    EXPECT_EQ(header.nVersionMajor, 6);
    EXPECT_EQ(header.nVersionMinor, 0);
    // The notices told, and the client's own draws and melds from their replies.
    EXPECT_GT(header.nEventCount, sent.size());
    EXPECT_EQ(header.nFinalOffset, REPLAY_NO_FINAL_BLOCK);

    host::ByteReader tableReader(stream.GetTableRecord());
    ReplayTableRecord table;
    ASSERT_TRUE(ReadReplayRecord(tableReader, table));
    EXPECT_EQ(table.nRoomId, m_config.nRoomId);
    EXPECT_EQ(table.nTableNo, m_config.nTableNumber);
    EXPECT_EQ(table.nPlayerCount, 4u);
    // The round, the base stakes in silver and in points and the banker of the start record's head.
    const std::span<const u8> start = sent.front().data;
    EXPECT_EQ(table.nStateWord8, GetWordAt(start, 32));
    EXPECT_EQ(table.nStateWord9, GetWordAt(start, 36));
    EXPECT_EQ(table.nStateWord10, GetWordAt(start, 40));
    EXPECT_EQ(table.nStateWord11, GetWordAt(start, 44));
    for (u32 nChair = 0; nChair < 4; ++nChair)
    {
        host::ByteReader reader(stream.GetPlayerRecord(nChair));
        ReplayPlayerRecord player;
        ASSERT_TRUE(ReadReplayRecord(reader, player)) << nChair;
        EXPECT_EQ(player.player.nUserId, m_config.userIds[nChair]) << nChair;
        EXPECT_EQ(player.player.nChair, nChair);
        EXPECT_EQ(GetTextField(player.player.szNickname), nChair == ME ? TestHall::SAMPLE_NICKNAME : "")
            << nChair;
    }

    // Between them, each draw and meld the client learned from its reply, as its chair's onlooker
    // is told it: the draw with its tile.
    u32 nOffset = stream.GetEventsOffset();
    u32 nLastTime = 0;
    std::size_t nTold = 0;
    u32 nOwnDraws = 0;
    u32 nShownHands = 0;
    for (u32 i = 0; i < header.nEventCount; ++i)
    {
        ReplayEvent event;
        ASSERT_TRUE(stream.ReadEvent(nOffset, event, nOffset)) << i;
        EXPECT_GE(event.nTime, nLastTime) << i;
        nLastTime = event.nTime;
        if (nTold < sent.size() && event.nCode == sent[nTold].nCode &&
            std::ranges::equal(event.data, sent[nTold].data))
        {
            ++nTold;
            continue;
        }
        if (event.nCode == SHOW_HAND)
        {
            // The dealt hand, once the client first asks anything.
            EXPECT_EQ(GetWordAt(event.data, 4), ME) << i;
            EXPECT_TRUE(GetWordAt(event.data, 8) == 13 || GetWordAt(event.data, 8) == 14) << i;
            ++nShownHands;
        }
        else if (event.nCode == TILE_DRAWN)
        {
            EXPECT_EQ(GetWordAt(event.data, 0), ME) << i;
            EXPECT_LT(GetWordAt(event.data, 4), 108u) << i;
            ++nOwnDraws;
        }
        else
        {
            EXPECT_EQ(GetWordAt(event.data, W_CHAIR * 4), ME) << i << " code " << event.nCode;
        }
    }
    EXPECT_EQ(nTold, sent.size());
    EXPECT_EQ(nOwnDraws, taken[DRAW]);
    EXPECT_EQ(sent.back().nCode, GAME_END);
    EXPECT_EQ(nOffset, stream.GetBytes().size());
    EXPECT_EQ(nShownHands, 1u);

    // The same hand cut after any of its records, or saying it has one event more than it has, is
    // refused as damaged: its header's count names events that are not there.
    std::vector<u32> boundaries{stream.GetLayoutInfo().nHeaderSize, stream.GetEventsOffset() - 4 * 192};
    for (u32 nChair = 1; nChair <= 4; ++nChair)
        boundaries.push_back(boundaries[1] + 192 * nChair);
    for (u32 nAt = stream.GetEventsOffset(); nAt < stream.GetBytes().size();)
    {
        ReplayEvent event;
        ASSERT_TRUE(stream.ReadEvent(nAt, event, nAt));
        boundaries.push_back(nAt);
    }
    const auto refile = [&](std::span<const u8> bytes, u32 nEventCount)
    {
        std::vector<u8> cut(bytes.begin(), bytes.end());
        host::ByteWriter writer(std::span<u8>(cut).subspan(52, 4));
        writer.WriteU32(nEventCount);
        host::ByteWriter length(std::span<u8>(cut).subspan(64, 4));
        length.WriteU32(static_cast<u32>(cut.size() - 108));
        std::vector<u8> file(cut.begin(), cut.begin() + 108);
        const std::vector<u8> body = engine::CompressBuffer(std::span<const u8>(cut).subspan(108));
        file.insert(file.end(), body.begin(), body.end());
        CReplayStream loaded(ReplayLayout::Room);
        return loaded.Load(file, "vohq");
    };
    for (const u32 nCut : boundaries)
        EXPECT_EQ(refile(stream.GetBytes().first(nCut), header.nEventCount),
                  nCut == boundaries.back() ? ReplayLoadResult::Loaded : ReplayLoadResult::Damaged)
            << "cut at " << nCut;
    EXPECT_EQ(refile(stream.GetBytes(), header.nEventCount + 1), ReplayLoadResult::Damaged);

    std::ifstream user(saved[0].parent_path().parent_path() / "user.text", std::ios::binary);
    const std::string nickname{std::istreambuf_iterator<char>(user), std::istreambuf_iterator<char>()};
    EXPECT_EQ(nickname, TestHall::SAMPLE_NICKNAME);
}

// The chair that acts learns of its own meld from the reply, never by notification, and its
// own draws never; a win is told to every chair, the winner's too. A claim answered 210050 is not made by the
// table: once nobody may claim above it, 229165 flags the client's chair (words 6-9), and the claim asked
// again is answered 10.
TEST_F(TestMahjongTableClientHands, AHeldClaimIsMadeWhenTheClientAsksAgainAfterThePassDone)
{
    // The computer seats that outrank a claim pass, so that the held claims are made.
    m_bComputersPassWins = true;
    std::size_t nHeld = 0;
    std::size_t nAsked = 0;
    for (u32 nSeed = 1; nSeed <= 120 && (nHeld == 0 || nAsked == 0); ++nSeed)
    {
        answered.clear();
        PlayHand(nSeed);
        if (HasFailure())
            return;
        for (const AnsweredRequest& request : answered)
            nHeld += request.nResult == RESULT_CLAIM_PENDING ? 1 : 0;
        for (const Notice& notice : m_pTable->GetSentNotices())
        {
            if (notice.nCode == TILE_DRAWN)
            {
                EXPECT_NE(GetWordAt(notice.data, 0), ME) << "seed " << nSeed;
                continue;
            }
            if (notice.nCode == PASS_DONE)
            {
                ASSERT_EQ(notice.data.size(), 40u);
                // Only the client's claim is ever held, so only its chair is ever flagged.
                const u32 nMine = GetWordAt(notice.data, 24 + 4 * ME);
                EXPECT_LE(nMine, 1u);
                for (u32 nChair = 0; nChair < 4; ++nChair)
                {
                    const u32 nExpected = nChair == ME ? nMine : 0u;
                    EXPECT_EQ(GetWordAt(notice.data, 24 + 4 * nChair), nExpected) << "seed " << nSeed;
                }
                nAsked += nMine;
                continue;
            }
            const bool bMeld = notice.nCode == PENG_DONE || notice.nCode == MING_GANG_DONE ||
                               notice.nCode == AN_GANG_DONE || notice.nCode == BU_GANG_DONE;
            if (bMeld)
            {
                EXPECT_NE(GetWordAt(notice.data, 12), ME) << "seed " << nSeed << ": code " << notice.nCode;
            }
        }
    }
    EXPECT_GT(nHeld, 0u) << "some claim of the client waited";
    EXPECT_GT(nAsked, 0u) << "some held claim was asked again";
    EXPECT_EQ(taken[REPEATED], nAsked);
    EXPECT_LE(nAsked, nHeld);
}

// The frame's requests at a mahjong table stay the server's: the look-on permission (229560)
// is answered by the frame's length table, a record of another length counted malformed.
TEST_F(TestMahjongTableClient, TheLookOnPermissionIsTheFramesRequest)
{
    Config config;
    config.nClientChair = static_cast<i32>(CLIENT_CHAIR);
    TestMahjongTable& table = Table(config);
    ASSERT_TRUE(table.StartHand());
    EXPECT_EQ(Awaited(REQ_SET_VIEW_HAND_PERMISSION, Record(40, {2000, 1})), RESULT_OK);
    EXPECT_TRUE(server.GetRequests().back().bKnownLength);
    EXPECT_EQ(server.GetMalformedCount(), 0u);
    EXPECT_EQ(Awaited(REQ_SET_VIEW_HAND_PERMISSION, Record(36, {2000, 1})), RESULT_OK);
    EXPECT_FALSE(server.GetRequests().back().bKnownLength);
    EXPECT_EQ(server.GetMalformedCount(), 1u);
    EXPECT_EQ(table.GetMalformedCount(), 0u) << "the table never saw them";
}

// The throw the client sends is echoed from its offset 20 on, the chairs' claim flags in the
// echo's words 6-9; the claim chance names the chairs that may claim.
TEST_F(TestMahjongTableClient, AThrowIsEchoedWithTheChairsClaimFlags)
{
    Config config;
    config.nClientChair = static_cast<i32>(CLIENT_CHAIR);
    for (u32 nSeed = 1; nSeed < 200; ++nSeed)
    {
        config.nSeed = nSeed;
        TestMahjongTable& table = Table(config);
        ASSERT_TRUE(table.StartHand());
        ASSERT_TRUE(ToClientThrow());
        const u32 tile = static_cast<u32>(table.GetHeldTiles(static_cast<i32>(CLIENT_CHAIR)).at(0));
        const std::vector<u8> record = ThrowRecord({tile});
        ASSERT_EQ(Awaited(THROW, record), RESULT_OK);
        std::vector<u8> echo;
        ASSERT_TRUE(WaitNotice(TILES_THROWN, echo, std::pair<std::size_t, u32>{4, CLIENT_CHAIR}));
        ASSERT_EQ(echo.size(), record.size() - THROW_ECHO_FROM);
        bool bAnyFlag = false;
        for (std::size_t nOffset = 0; nOffset < echo.size(); nOffset += 4)
        {
            const std::size_t nWord = nOffset / 4;
            if (nWord >= W_ECHO_CLAIM_FLAGS && nWord < W_ECHO_CLAIM_FLAGS + 4)
            {
                const i32 nChair = static_cast<i32>(nWord - W_ECHO_CLAIM_FLAGS);
                const i32 nFlags = table.GetClaimFlags(nChair);
                EXPECT_EQ(static_cast<i32>(GetWordAt(echo, nOffset)), nFlags);
                EXPECT_EQ((nFlags & FLAG_PASS) != 0, nFlags != 0) << "a claim offered comes with its pass";
                bAnyFlag = bAnyFlag || nFlags != 0;
            }
            else
            {
                EXPECT_EQ(GetWordAt(echo, nOffset), GetWordAt(record, THROW_ECHO_FROM + nOffset)) << nOffset;
            }
        }
        if (!bAnyFlag)
        {
            m_pTable->Detach();
            continue;
        }
        std::vector<u8> chance;
        ASSERT_TRUE(WaitNotice(WIN_CHANCE, chance));
        ASSERT_EQ(chance.size(), 32u);
        EXPECT_EQ(GetWordAt(chance, 0), CLIENT_CHAIR);
        EXPECT_EQ(GetWordAt(chance, 8), tile);
        for (i32 nChair = 0; nChair < 4; ++nChair)
            EXPECT_EQ(static_cast<i32>(GetWordAt(chance, 16 + 4 * static_cast<std::size_t>(nChair))),
                      table.GetClaimFlags(nChair));
        return;
    }
    FAIL() << "no seed gave a claim on the client's first throw";
}

// Every request of a wrong size or field is refused with the malformed code, and a throw of
// the right shape that the rules refuse with the refusal code; the server saw the bytes.
TEST_F(TestMahjongTableClient, WrongSizesAndFieldsAreRefused)
{
    Config config;
    config.nClientChair = static_cast<i32>(CLIENT_CHAIR);
    TestMahjongTable& table = Table(config);
    ASSERT_TRUE(table.StartHand());
    ASSERT_TRUE(ToClientThrow());
    const u32 tile = static_cast<u32>(table.GetHeldTiles(static_cast<i32>(CLIENT_CHAIR)).at(0));

    std::vector<u32> many(64, tile);
    std::vector<u8> sixtyFour = ThrowRecord({});
    SetWordAt(sixtyFour, 100, 64);
    for (u32 one : many)
    {
        const std::vector<u8> word = LittleWords({one});
        sixtyFour.insert(sixtyFour.end(), word.begin(), word.end());
    }
    std::vector<u8> sixtyFive = sixtyFour;
    SetWordAt(sixtyFive, 100, 65);
    const std::vector<u8> extra = LittleWords({tile});
    sixtyFive.insert(sixtyFive.end(), extra.begin(), extra.end());

    struct Case
    {
        const char* pszName;
        u32 nCode;
        std::vector<u8> record;
    };
    const auto changed = [](std::vector<u8> record, std::size_t nOffset, u32 nValue)
    {
        SetWordAt(record, nOffset, nValue);
        return record;
    };
    std::vector<u8> unterminated = ThrowRecord({tile});
    std::fill(unterminated.begin() + 32, unterminated.begin() + 80, u8{'x'});
    std::vector<u8> shortDraw = DrawRecord();
    shortDraw.resize(92);
    const std::vector<Case> cases = {
        {"65 tiles", THROW, sixtyFive},
        {"count against size", THROW, changed(ThrowRecord({tile}), 100, 2)},
        {"other chair in the throw", THROW, changed(ThrowRecord({tile}), 24, 0)},
        {"throw word 80", THROW, changed(ThrowRecord({tile}), 80, 0)},
        {"throw tail", THROW, changed(ThrowRecord({tile}), 92, 5)},
        {"machine id without its end", THROW, unterminated},
        {"not a tile", THROW, changed(ThrowRecord({tile}), 104, 108)},
        {"other user", THROW, changed(ThrowRecord({tile}), 0, 5)},
        {"other room", DRAW, changed(DrawRecord(), 4, 99)},
        {"short draw", DRAW, shortDraw},
        {"draw tail", DRAW, changed(DrawRecord(), 92, 1)},
        {"peng with a third tile", PENG, Record(CLAIM_BYTES, {0, tile, tile, tile, tile})},
        {"peng with a gang kind", PENG, Record(CLAIM_BYTES, {0, tile, tile, tile, 0xFFFFFFFF, 1})},
        {"gang claim kind 3", CLAIM_GANG, Record(CLAIM_BYTES, {0, tile, tile, tile, tile, 3})},
        {"claim tail", MING_GANG, changed(Record(CLAIM_BYTES, {0, tile, tile, tile, tile}), 60, 1)},
        {"hu kind 3", HU, Record(HU_BYTES, {CLIENT_CHAIR, tile, 3})},
        {"hu action without kind 4", HU, Record(HU_BYTES, {CLIENT_CHAIR, tile, HU_BY_SELF_DRAW, 2})},
        {"hu 44 bytes", HU, Record(44, {CLIENT_CHAIR, tile, HU_BY_SELF_DRAW})},
        {"message length", SEND_GAME_MESSAGE, changed(MessageRecord(19840329, {1}), 16, 8)},
        {"message word 3", SEND_GAME_MESSAGE, changed(MessageRecord(19840329, {1}), 12, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Awaited(c.nCode, c.record), RESULT_MALFORMED) << c.pszName;
    EXPECT_EQ(table.GetMalformedCount(), cases.size());
    EXPECT_EQ(server.GetMalformedCount(), cases.size());
    // A posted pass of a wrong size is dropped the same way.
    Posted(PASS, Record(44, {0, tile}));
    EXPECT_TRUE(WaitUntil([&] { return table.GetMalformedCount() == cases.size() + 1; }));

    // 64 tiles make a well-formed record of 360 bytes, but one throw is one tile.
    EXPECT_EQ(Awaited(THROW, sixtyFour), RESULT_REFUSED);
    EXPECT_EQ(server.GetRequests().back().data.size(), 360u);
    // Requests the rules refuse: a kong of tiles not held, a flower in a wall without flowers.
    EXPECT_EQ(Awaited(AN_GANG, Record(CLAIM_BYTES, {CLIENT_CHAIR, 0, 1, 2, 3})), RESULT_REFUSED);
    EXPECT_EQ(Awaited(REPLACE_FLOWER, Record(FLOWER_BYTES, {tile})), RESULT_REFUSED);
    EXPECT_EQ(Awaited(HU, Record(HU_BYTES, {0, tile, HU_BY_ACTION, 2})), RESULT_REFUSED);
    // The table still plays: the well-formed throw goes through.
    EXPECT_EQ(Awaited(THROW, ThrowRecord({tile})), RESULT_OK);
}

// The snapshot of the table after the deal: every chair's tian-jiao answer is no (0), the
// seated client's own hand is its hand, the shown counts are empty and the turn is the table's.
TEST_F(TestMahjongTableClient, TheSnapshotAfterTheDealCarriesEveryChairsAnswer)
{
    Config config;
    config.nClientChair = static_cast<i32>(CLIENT_CHAIR);
    TestMahjongTable& table = Table(config);
    ASSERT_TRUE(table.StartHand());
    table.SendSnapshot();
    std::vector<u8> snapshot;
    ASSERT_TRUE(WaitNotice(TABLE_SNAPSHOT, snapshot));
    ASSERT_EQ(snapshot.size(), 7476u);
    for (std::size_t nOffset = 6148; nOffset < 6164; nOffset += 4)
        EXPECT_EQ(GetWordAt(snapshot, nOffset), 0u) << nOffset;
    for (std::size_t nOffset = 6452; nOffset < snapshot.size(); nOffset += 4)
        ASSERT_EQ(GetWordAt(snapshot, nOffset), 0u) << nOffset;
    EXPECT_EQ(static_cast<i32>(GetWordAt(snapshot, 13 * 4)), table.GetTurnChair());
    std::vector<i32> own;
    for (std::size_t nSlot = 0; nSlot < 32; ++nSlot)
    {
        const i32 tile = static_cast<i32>(GetWordAt(snapshot, 4868 + 4 * nSlot));
        if (tile >= 0)
            own.push_back(tile);
    }
    std::vector<i32> held = table.GetHeldTiles(static_cast<i32>(CLIENT_CHAIR));
    std::sort(own.begin(), own.end());
    std::sort(held.begin(), held.end());
    EXPECT_EQ(own, held);
}

// A posted game message reaches the table as 229500; an awaited one comes back as the reply.
TEST_F(TestMahjongTableClient, GameMessagesAreRelayed)
{
    Config config;
    config.nClientChair = static_cast<i32>(CLIENT_CHAIR);
    Table(config);
    const std::vector<u8> posted = MessageRecord(19840329, {CLIENT_CHAIR});
    Posted(SEND_GAME_MESSAGE, posted);
    std::vector<u8> relayed;
    ASSERT_TRUE(WaitNotice(GAME_MESSAGE, relayed));
    EXPECT_EQ(relayed, posted);
    const std::vector<u8> awaited = MessageRecord(19840327, {});
    std::vector<u8> reply;
    EXPECT_EQ(Awaited(SEND_GAME_MESSAGE, awaited, reply), RESULT_OK);
    EXPECT_EQ(reply, awaited);
}

// An onlooker sees the watched chair's hand go on, may ask to see it and plays nothing.
TEST_F(TestMahjongTableClient, AnOnlookerWatchesAndPlaysNothing)
{
    Config config;
    config.nLookOnChair = 2;
    TestMahjongTable& table = Table(config);
    ASSERT_TRUE(table.StartHand());
    std::vector<u8> start;
    ASSERT_TRUE(WaitNotice(GAME_START, start));
    EXPECT_EQ(Awaited(THROW, ThrowRecord({0})), RESULT_REFUSED);
    EXPECT_EQ(Awaited(DRAW, DrawRecord()), RESULT_REFUSED);
    const std::size_t nBefore = server.GetRequests().size();
    Posted(ASK_VIEW_HAND, Record(ASK_VIEW_HAND_BYTES, {}));
    EXPECT_TRUE(WaitUntil([&] { return server.GetRequests().size() == nBefore + 1; }));
    EXPECT_EQ(table.GetMalformedCount(), 0u);
    table.StepUntilIdle(HAND_STEPS);
    EXPECT_TRUE(table.IsHandOver());
    std::vector<u8> end;
    ASSERT_TRUE(WaitNotice(GAME_END, end));
    EXPECT_EQ(end.size(), 2964u);
    table.SendSnapshot();
    std::vector<u8> snapshot;
    ASSERT_TRUE(WaitNotice(TABLE_SNAPSHOT, snapshot));
    EXPECT_EQ(snapshot.size(), 7476u);
}

} // namespace
