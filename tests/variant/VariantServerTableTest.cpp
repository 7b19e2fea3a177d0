// The test game server's table as the variant's client speaks to it: its kongs of 80 bytes with
// the 48-byte reply, the tian-jiao answer, the dance and the 616-byte throw, scripted answers,
// each request built from the client's own records.
#include "mahjong/MahjongRecords.h"
#include "platform/frame/RecordFields.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "variant/VariantRecords.h"

#include <algorithm>
#include <cstddef>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <span>
#include <string>
#include <vector>

// Named apart: the suite's unity batches share their anonymous namespace.
namespace server_table_test
{

using Notice = TestMahjongTable::Notice;

constexpr i32 ME = 1;
constexpr u32 MY_USER = 1001;
constexpr u32 ROOM = 7;
constexpr u32 TABLE = 3;
constexpr u32 OK = 10;
constexpr u32 ERR_THROW_REFUSED = 229450;
constexpr int STEPS = 2000;

bool SameFace(i32 a, i32 b)
{
    return a / 36 == b / 36 && a % 9 == b % 9;
}

template <typename Record>
std::vector<u8> Bytes(const Record& record, std::size_t nLength = sizeof(Record))
{
    const auto bytes = RecordBytes(record);
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nLength)};
}

// A table whose client is chair 1; the client's requests go to it as the server hands them on.
class VariantServerTableTest : public ::testing::Test
{
protected:
    void Open(u32 nSeed)
    {
        TestMahjongTable::Config config;
        config.nClientChair = ME;
        config.play = TestMahjongTable::ComputerPlay::Claiming;
        config.nSeed = nSeed;
        m_pTable = std::make_unique<TestMahjongTable>(config);
        m_pTable->SetSender([this](const Notice& notice) { notices.push_back(notice); });
    }

    u32 Call(u32 nCode, std::vector<u8> bytes, std::vector<u8>* pReply = nullptr, bool bWantsReply = true)
    {
        TestGameServer::Request request;
        request.nCode = nCode;
        request.bWantsReply = bWantsReply;
        request.data = std::move(bytes);
        TestGameServer::Answer answer;
        std::vector<Notice> followUps;
        EXPECT_TRUE(m_pTable->TakeRequest(request, answer, followUps)) << nCode;
        notices.insert(notices.end(), followUps.begin(), followUps.end());
        if (pReply != nullptr)
            *pReply = answer.data;
        return answer.nResult;
    }

    [[nodiscard]] static TableRequestHead Head() { return {MY_USER, ROOM, TABLE, static_cast<u32>(ME)}; }

    [[nodiscard]] static ThrowRecord Throw(i32 tile, u32 nKind = THROW_KIND_DISCARD)
    {
        ThrowRecord record;
        record.head = Head();
        record.nTableNo = TABLE;
        record.nChair = static_cast<u32>(ME);
        record.nUserId = MY_USER;
        SetTextField(record.szMachineId, "machine-7");
        record.nThrowKind = nKind;
        record.nTileCount = 1;
        std::fill(std::begin(record.aTiles), std::end(record.aTiles), -1);
        record.aTiles[0] = tile;
        return record;
    }

    // Steps the computer seats until the client is to act; false when the hand ended first.
    bool StepToClient()
    {
        for (int i = 0; i < STEPS && !m_pTable->IsHandOver(); ++i)
        {
            if (m_pTable->IsClientToAct())
                return true;
            if (!m_pTable->Step())
                return false;
        }
        return false;
    }

    void Draw()
    {
        DrawRecord record;
        record.head = Head();
        record.nTableNo = TABLE;
        record.nChair = static_cast<u32>(ME);
        record.nUserId = MY_USER;
        std::vector<u8> reply;
        const u32 nResult = Call(REQ_DRAW_TILE, Bytes(record), &reply);
        EXPECT_TRUE(nResult == OK || nResult == ERR_NO_TILE) << nResult;
    }

    // A kong of the own hand as the variant sends it; true when the table took it.
    bool TryOwnKong(std::vector<u8>& reply)
    {
        const std::vector<i32> held = m_pTable->GetHeldTiles(ME);
        for (const i32 tile : held)
        {
            std::vector<i32> same;
            std::copy_if(held.begin(), held.end(), std::back_inserter(same),
                         [&](i32 other) { return other != tile && SameFace(other, tile); });
            if (same.size() != 3)
                continue;
            VariantGangRecord record;
            record.claim.head = Head();
            record.claim.nSourceChair = ME;
            record.claim.nTile = tile;
            std::copy(same.begin(), same.end(), record.claim.aHandTiles);
            return Call(REQ_AN_GANG, Bytes(record), &reply) == OK;
        }
        return false;
    }

    // A kong of the thrown tile when the hand holds three of it, else a pass.
    bool AnswerThrow(std::vector<u8>& reply)
    {
        const i32 thrown = m_pTable->GetLastThrown();
        std::vector<i32> same;
        for (const i32 own : m_pTable->GetHeldTiles(ME))
            if (SameFace(own, thrown))
                same.push_back(own);
        if ((m_pTable->GetClaimFlags(ME) & 0x2) != 0 && same.size() == 3)
        {
            VariantGangRecord record;
            record.claim.head = Head();
            record.claim.nSourceChair = m_pTable->GetThrower();
            record.claim.nTile = thrown;
            std::copy(same.begin(), same.end(), record.claim.aHandTiles);
            const u32 nResult = Call(REQ_MING_GANG, Bytes(record), &reply);
            if (nResult == OK)
                return true;
            EXPECT_EQ(nResult, ERR_CLAIM_PENDING);
            return false;
        }
        PassRecord pass;
        pass.head = Head();
        pass.nSourceChair = m_pTable->GetThrower();
        pass.nTile = thrown;
        EXPECT_EQ(Call(REQ_PASS, Bytes(pass), nullptr, false), OK);
        return false;
    }

    std::unique_ptr<TestMahjongTable> m_pTable;
    std::vector<Notice> notices;
};

void ExpectPaymentsSettle(std::span<const i32, 4> payments, i32 nOwner, const std::string& what)
{
    EXPECT_EQ(std::accumulate(payments.begin(), payments.end(), 0), 0) << what;
    EXPECT_GT(payments[static_cast<std::size_t>(nOwner)], 0) << what;
}

TEST_F(VariantServerTableTest, KongsAreAnsweredWithEveryChairsPaymentAndToldWithThem)
{
    int nOwnKongs = 0;
    int nToldKongs = 0;
    for (u32 nSeed = 1; nSeed <= 80 && (nOwnKongs == 0 || nToldKongs == 0); ++nSeed)
    {
        Open(nSeed);
        notices.clear();
        ASSERT_TRUE(m_pTable->StartHand());
        while (StepToClient())
        {
            std::vector<u8> reply;
            bool bKonged = false;
            if (m_pTable->IsClientToAnswer())
            {
                bKonged = AnswerThrow(reply);
            }
            else if (m_pTable->IsClientToDraw())
            {
                Draw();
            }
            else
            {
                bKonged = TryOwnKong(reply);
                if (!bKonged)
                {
                    ASSERT_EQ(Call(REQ_THROW_TILES, Bytes(Throw(m_pTable->SuggestThrow(ME)), 108)), OK);
                }
            }
            if (!bKonged)
                continue;
            ASSERT_EQ(reply.size(), sizeof(VariantGangReply)) << "seed " << nSeed;
            const auto answer = ReadNotice<VariantGangReply>(reply);
            ExpectPaymentsSettle(answer.aPayments, ME, "seed " + std::to_string(nSeed));
            EXPECT_EQ(answer.nShownTile, -1);
            ++nOwnKongs;
        }
        ASSERT_TRUE(m_pTable->IsHandOver()) << "seed " << nSeed;
        for (const Notice& notice : notices)
        {
            if (notice.nCode != NTF_MING_GANG_DONE && notice.nCode != NTF_AN_GANG_DONE &&
                notice.nCode != NTF_BU_GANG_DONE)
                continue;
            ASSERT_EQ(notice.data.size(), sizeof(VariantGangRecord));
            const auto told = ReadNotice<VariantGangRecord>(notice.data);
            // An added kong on a pung that could have been a kong earlier pays nothing.
            if (std::any_of(std::begin(told.aPayments), std::end(told.aPayments),
                            [](i32 n) { return n != 0; }))
                ExpectPaymentsSettle(told.aPayments, static_cast<i32>(told.claim.head.nChair), "told");
            ++nToldKongs;
        }
        EXPECT_EQ(m_pTable->GetMalformedCount(), 0u);
    }
    EXPECT_GT(nOwnKongs, 0);
    EXPECT_GT(nToldKongs, 0);
}

TEST_F(VariantServerTableTest, TheDeclarationsRecordsAreTakenAtTheirSizes)
{
    Open(3);
    ASSERT_TRUE(m_pTable->StartHand());
    ASSERT_TRUE(StepToClient());
    TianJiaoRecord tianJiao;
    tianJiao.head = Head();
    tianJiao.nChoice = 1;
    std::vector<u8> reply;
    EXPECT_EQ(Call(REQ_TIAN_JIAO, Bytes(tianJiao), &reply), OK);
    EXPECT_EQ(reply.size(), sizeof(TianJiaoRecord));
    EXPECT_NE(Call(REQ_TIAN_JIAO, Bytes(tianJiao, 60)), OK);
    EXPECT_EQ(Call(REQ_TIAOWU, Bytes(Throw(5, THROW_KIND_TIAOWU), 108), nullptr, false), OK);
    EXPECT_NE(Call(REQ_TIAOWU, Bytes(Throw(5, THROW_KIND_DISCARD), 108), nullptr, false), OK);
    const std::vector<TestGameServer::Request> kept = m_pTable->GetVariantRequests();
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[2].nCode, REQ_TIAOWU);
    EXPECT_EQ(kept[2].data.size(), 108u);
    EXPECT_EQ(m_pTable->GetMalformedCount(), 2u);

    // A scripted refusal is answered, and nothing of the throw is played.
    while (m_pTable->IsClientToAnswer() || m_pTable->IsClientToDraw())
    {
        std::vector<u8> ignored;
        if (m_pTable->IsClientToDraw())
            Draw();
        else
            static_cast<void>(AnswerThrow(ignored));
        ASSERT_TRUE(StepToClient());
    }
    const i32 tile = m_pTable->SuggestThrow(ME);
    m_pTable->QueueScriptedAnswer(REQ_THROW_TILES, {ERR_THROW_REFUSED, {}, 0, false});
    EXPECT_EQ(Call(REQ_THROW_TILES, Bytes(Throw(tile), 108)), ERR_THROW_REFUSED);
    const std::vector<i32> held = m_pTable->GetHeldTiles(ME);
    EXPECT_NE(std::find(held.begin(), held.end(), tile), held.end());

    // The throw after a dance goes whole, the shown faces behind the tiles.
    VariantThrowRecord dance;
    dance.throwRecord = Throw(tile, THROW_KIND_DANCE);
    dance.aShownCounts[5] = 2;
    const std::size_t nBefore = notices.size();
    EXPECT_EQ(Call(REQ_THROW_TILES, Bytes(dance)), OK);
    EXPECT_TRUE(std::any_of(notices.begin() + static_cast<std::ptrdiff_t>(nBefore), notices.end(),
                            [](const Notice& n) { return n.nCode == NTF_TILES_THROWN; }));
    EXPECT_EQ(m_pTable->GetMalformedCount(), 2u);
}

} // namespace server_table_test
