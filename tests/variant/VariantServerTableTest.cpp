// The test game server's table as the variant's client speaks to it: its kongs of 80 bytes with
// the 48-byte reply, the tian-jiao answer, the dance and the 616-byte throw, scripted answers,
// each request built from the client's own records; and the hand that goes on past its winners
// to the end record.
#include "host/ByteReader.h"
#include "mahjong/MahjongRecords.h"
#include "platform/frame/RecordFields.h"
#include "rules/tiles/RuleFlags.h"
#include "rules/tiles/TileFunctions.h"
#include "rules/variant/DiscardHeuristic.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/rules/VariantTableFixture.h"
#include "variant/VariantRecords.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Named apart: the suite's unity batches share their anonymous namespace.
namespace server_table_test
{

using Notice = TestMahjongTable::Notice;
using Win = TestMahjongTable::Win;

constexpr i32 ME = 1;
constexpr u32 MY_USER = 1001;
constexpr u32 ROOM = 7;
constexpr u32 TABLE = 3;
constexpr u32 OK = 10;
constexpr u32 ERR_THROW_REFUSED = 229450;
// The test table's answers to a request its rules refuse.
constexpr u32 ERR_REFUSED_BY_RULES = 1010;
constexpr int STEPS = 2000;
// The snapshot's wall tail: its wall index and tile.
constexpr std::size_t STATE_TAIL_INDEX = 6104;
constexpr std::size_t STATE_TAIL_TILE = 6108;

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
        OpenWith(config);
    }

    void OpenWith(const TestMahjongTable::Config& config)
    {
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

    // The wall's tail as a snapshot names it now: its tile and wall index.
    std::pair<i32, i32> SnapshotTail()
    {
        m_pTable->SendSnapshot();
        const std::vector<u8>& state = notices.back().data;
        EXPECT_EQ(state.size(), GAME_STATE_BYTES);
        if (state.size() != GAME_STATE_BYTES)
            return {};
        i32 nIndex = 0;
        i32 nTile = 0;
        std::memcpy(&nIndex, state.data() + STATE_TAIL_INDEX, sizeof(nIndex));
        std::memcpy(&nTile, state.data() + STATE_TAIL_TILE, sizeof(nTile));
        return {nTile, nIndex};
    }

    std::unique_ptr<TestMahjongTable> m_pTable;
    std::vector<Notice> notices;
};

void ExpectPaymentsSettle(std::span<const i32, 4> payments, i32 nOwner, const std::string& what)
{
    EXPECT_EQ(std::accumulate(payments.begin(), payments.end(), 0), 0) << what;
    EXPECT_GT(payments[static_cast<std::size_t>(nOwner)], 0) << what;
}

bool IsKongNotice(u32 nCode)
{
    return nCode == NTF_MING_GANG_DONE || nCode == NTF_AN_GANG_DONE || nCode == NTF_BU_GANG_DONE;
}

// Every kong pays at once by the rules' table: the kong's chair gains what the others lose, in
// the reply's words 4-7 and the notifications' words 16-19. Its replacement draw leaves the wall's
// new tail face up for everybody: the reply's words 8 and 9 and the notifications' words 12 and 13
// name the tile and wall index a snapshot names as the tail, -1 both once the wall is empty.
TEST_F(VariantServerTableTest, KongsArePaidAtOnceAndShowTheWallsNewTail)
{
    int nOwnKongs = 0;
    int nToldKongs = 0;
    int nEmptyTails = 0;
    for (u32 nSeed = 1; nSeed <= 200 && (nOwnKongs == 0 || nToldKongs == 0 || nEmptyTails == 0); ++nSeed)
    {
        const std::string what = "seed " + std::to_string(nSeed);
        Open(nSeed);
        notices.clear();
        ASSERT_TRUE(m_pTable->StartHand());
        for (int nStep = 0; nStep < STEPS && !m_pTable->IsHandOver(); ++nStep)
        {
            const std::size_t nBefore = notices.size();
            std::vector<u8> reply;
            bool bKonged = false;
            if (!m_pTable->IsClientToAct())
                ASSERT_TRUE(m_pTable->Step()) << what;
            else if (m_pTable->IsClientToAnswer())
                bKonged = AnswerThrow(reply);
            else if (m_pTable->IsClientToDraw())
                Draw();
            else if (!TryOwnKong(reply))
                ASSERT_EQ(Call(REQ_THROW_TILES, Bytes(Throw(m_pTable->SuggestThrow(ME)), 108)), OK) << what;
            else
                bKonged = true;
            std::vector<Notice> told;
            std::copy_if(notices.begin() + static_cast<std::ptrdiff_t>(nBefore), notices.end(),
                         std::back_inserter(told),
                         [](const Notice& notice) { return IsKongNotice(notice.nCode); });
            if (!bKonged && told.empty())
                continue;
            const std::pair<i32, i32> tail = SnapshotTail();
            nEmptyTails += tail.first < 0 ? 1 : 0;
            if (bKonged)
            {
                ASSERT_EQ(reply.size(), sizeof(VariantGangReply)) << what;
                const auto answer = ReadNotice<VariantGangReply>(reply);
                ExpectPaymentsSettle(answer.aPayments, ME, what);
                EXPECT_EQ(std::pair(answer.nShownTile, answer.nShownPosition), tail) << what;
                ++nOwnKongs;
            }
            for (const Notice& notice : told)
            {
                ASSERT_EQ(notice.data.size(), sizeof(VariantGangRecord)) << what;
                const auto record = ReadNotice<VariantGangRecord>(notice.data);
                // An added kong on a pung that could have been a kong earlier pays nothing.
                if (std::any_of(std::begin(record.aPayments), std::end(record.aPayments),
                                [](i32 n) { return n != 0; }))
                    ExpectPaymentsSettle(record.aPayments, static_cast<i32>(record.claim.head.nChair), what);
                // Words 12 and 13, behind the replacement tile and its wall index.
                const auto& shown = record.claim.unused48;
                EXPECT_EQ(std::pair(static_cast<i32>(shown[0]), static_cast<i32>(shown[1])), tail) << what;
                ++nToldKongs;
            }
        }
        ASSERT_TRUE(m_pTable->IsHandOver()) << what;
        EXPECT_EQ(m_pTable->GetMalformedCount(), 0u);
    }
    EXPECT_GT(nOwnKongs, 0);
    EXPECT_GT(nToldKongs, 0);
    EXPECT_GT(nEmptyTails, 0) << "a kong took the wall's last tile or found none";
}

// An 80-byte kong on a discard that a chair above it may still win on is answered 210050 and
// made only when 229165 names my chair and I ask again: then its reply is the whole 48 bytes with
// the payments the rules settled, as a kong made at once brings.
TEST_F(VariantServerTableTest, AHeldEightyByteKongIsMadeWhenThePassDoneNamesMyChair)
{
    int nMade = 0;
    for (u32 nSeed = 1; nSeed <= 300 && nMade == 0; ++nSeed)
    {
        const std::string what = "seed " + std::to_string(nSeed);
        TestMahjongTable::Config config;
        config.nClientChair = ME;
        config.play = TestMahjongTable::ComputerPlay::Claiming;
        config.nSeed = nSeed;
        // The chairs that could win pass, so that the held kong is released.
        config.bComputersPassWins = true;
        OpenWith(config);
        notices.clear();
        ASSERT_TRUE(m_pTable->StartHand());
        std::optional<VariantGangRecord> held;
        for (int nStep = 0; nStep < STEPS && !m_pTable->IsHandOver() && nMade == 0; ++nStep)
        {
            std::vector<u8> reply;
            if (!m_pTable->IsClientToAct())
            {
                ASSERT_TRUE(m_pTable->Step()) << what;
            }
            else if (m_pTable->IsClientToRepeat())
            {
                ASSERT_TRUE(held.has_value()) << what << ": asked again without a held kong";
                const auto passDone =
                    std::find_if(notices.rbegin(), notices.rend(),
                                 [](const Notice& notice) { return notice.nCode == NTF_PASS_DONE; });
                ASSERT_NE(passDone, notices.rend()) << what;
                ASSERT_EQ(passDone->data.size(), 40u) << what;
                for (i32 nChair = 0; nChair < 4; ++nChair)
                {
                    i32 nFlag = 0;
                    std::memcpy(&nFlag, passDone->data.data() + 24 + 4 * nChair, 4);
                    EXPECT_EQ(nFlag, nChair == ME ? 1 : 0) << what << " chair " << nChair;
                }
                ASSERT_EQ(Call(REQ_MING_GANG, Bytes(*held), &reply), OK) << what;
                ASSERT_EQ(reply.size(), sizeof(VariantGangReply)) << what;
                const auto answer = ReadNotice<VariantGangReply>(reply);
                ExpectPaymentsSettle(answer.aPayments, ME, what);
                const std::array<i32, 4> settled = m_pTable->GetLastKongPayments();
                EXPECT_TRUE(std::equal(settled.begin(), settled.end(), std::begin(answer.aPayments))) << what;
                const std::vector<i32> own = m_pTable->GetHeldTiles(ME);
                EXPECT_EQ(std::count(own.begin(), own.end(), held->claim.nTile), 0) << what;
                ++nMade;
            }
            else if (m_pTable->IsClientToAnswer())
            {
                const i32 thrown = m_pTable->GetLastThrown();
                VariantGangRecord record;
                record.claim.head = Head();
                record.claim.nSourceChair = m_pTable->GetThrower();
                record.claim.nTile = thrown;
                std::vector<i32> same;
                for (const i32 tile : m_pTable->GetHeldTiles(ME))
                    if (SameFace(tile, thrown))
                        same.push_back(tile);
                const bool bKongs = (m_pTable->GetClaimFlags(ME) & 0x2) != 0 && same.size() == 3;
                std::copy(same.begin(), same.begin() + std::min<std::ptrdiff_t>(3, std::ssize(same)),
                          record.claim.aHandTiles);
                const std::size_t nToldBefore = notices.size();
                // Not made at once: held (AnswerThrow expects 210050), nothing told, no tile moved;
                // the record is kept to be asked again.
                if (!AnswerThrow(reply) && bKongs)
                {
                    EXPECT_TRUE(reply.empty()) << what;
                    EXPECT_EQ(notices.size(), nToldBefore) << what;
                    held = record;
                }
            }
            else if (m_pTable->IsClientToDraw())
            {
                Draw();
            }
            else
            {
                ASSERT_EQ(Call(REQ_THROW_TILES, Bytes(Throw(m_pTable->SuggestThrow(ME)), 108)), OK) << what;
            }
        }
    }
    EXPECT_EQ(nMade, 1) << "no seed held a kong on a discard";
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
    // A dance of a tile the chair does not hold is refused, not malformed.
    EXPECT_EQ(Call(REQ_TIAOWU, Bytes(Throw(-1, THROW_KIND_TIAOWU), 108), nullptr, false),
              ERR_REFUSED_BY_RULES);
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

    // The throw after a dance is read whole, the shown faces behind the tiles: faces the hand
    // does not hold are refused, not malformed.
    VariantThrowRecord dance;
    dance.throwRecord = Throw(tile, THROW_KIND_DANCE);
    dance.aShownCounts[5] = 5;
    EXPECT_EQ(Call(REQ_THROW_TILES, Bytes(dance)), ERR_REFUSED_BY_RULES);
    EXPECT_EQ(m_pTable->GetMalformedCount(), 2u);
}

// ---------------------------------------------------------------------------------------------
// The hand past its winners

constexpr i32 CHAIRS = TestMahjongTable::CHAIRS;
constexpr i32 HU_WON = 3;
constexpr i32 HU_TURN = 4;
constexpr i32 HU_ON_DISCARD = 1;
constexpr i32 HU_SELF_DRAWN = 2;
constexpr i32 HU_ROBBING = 4;
constexpr std::size_t HU_WORDS = 7 + 64;
constexpr std::size_t END_WORDS = GAME_END_BYTES / 4;
constexpr std::size_t ENTRY_WORDS = SEAT_RESULT_BYTES / 4;
// Words of the end record and its seat entries.
constexpr std::size_t R_CALC = 14;
constexpr std::size_t R_STAKE = 23;
constexpr std::size_t R_SCORE_RESULTS = 40;
constexpr std::size_t R_SILVER_RESULTS = 48;
constexpr std::size_t R_FEES = 56;
constexpr std::size_t R_LOSER = 133;
constexpr std::size_t R_FIRST_WINNER = 134;
constexpr std::size_t R_RESULT_KIND = 140;
constexpr std::size_t R_ENTRY_COUNT = 145;
constexpr std::size_t E_WIN_ORDER = 38;
constexpr std::size_t E_FED_BY = 39;
// Words of the start record's head: the base silver and whether the table plays for silver.
constexpr std::size_t START_STAKE = 9;
constexpr std::size_t START_SILVER_MODE = 21;
constexpr std::size_t SNAPSHOT_WIN_STATE = 6056;
constexpr std::size_t SNAPSHOT_TIAN_JIAO_ANSWERS = 6148;

std::vector<i32> WordsOf(std::span<const u8> bytes)
{
    host::ByteReader reader(bytes);
    std::vector<i32> words(bytes.size() / 4);
    for (i32& word : words)
        EXPECT_TRUE(reader.ReadI32(word));
    return words;
}

// The chair after the given one in play order (chair - 1), past the chairs that won.
i32 NextInPlay(i32 nChair, const std::array<bool, CHAIRS>& won)
{
    for (i32 nStep = 1; nStep < CHAIRS; ++nStep)
    {
        const i32 nNext = (nChair + CHAIRS - nStep) % CHAIRS;
        if (!won[static_cast<std::size_t>(nNext)])
            return nNext;
    }
    return -1;
}

// A 229800 read word by word: its head words zero and the forbidden tiles all -1, as while
// nobody dances.
struct HuNotice
{
    i32 nKind = 0;
    i32 nChair = -1;
    i32 nOther = -1;
    i32 nHuKind = 0;
    i32 tile = -1;
};

std::optional<HuNotice> ReadHu(const Notice& notice)
{
    if (notice.nCode != NTF_HU_DONE)
        return std::nullopt;
    const std::vector<i32> words = WordsOf(notice.data);
    EXPECT_EQ(words.size(), HU_WORDS);
    if (words.size() != HU_WORDS)
        return std::nullopt;
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[1], 0);
    EXPECT_TRUE(std::all_of(words.begin() + 7, words.end(), [](i32 n) { return n == -1; }));
    return HuNotice{words[2], words[3], words[4], words[5], words[6]};
}

i32 WonCount(const std::array<bool, CHAIRS>& won)
{
    return static_cast<i32>(std::count(won.begin(), won.end(), true));
}

// What a hand's notices show of its winners.
struct HandCourse
{
    std::vector<Win> wins;
    // A win told while another chair had already won, and two chairs that won on one tile.
    bool bWinAfterWin = false;
    bool bTwoOnOneTile = false;
    bool bRobbed = false;
};

// The tile last offered to the other chairs: a throw, or an added kong they may rob.
struct Offer
{
    i32 nFrom = -1;
    i32 tile = -1;
    i32 nHuKind = 0;
};

// Walks a hand's notices: each win is told once, with its kind, the chair it won from and the
// tile; the notice that follows the wins names the next chair in play order past them; a chair
// that won never draws, throws or is named to move again; the end record comes last.
HandCourse FollowHand(const std::vector<Notice>& notices, const std::string& what)
{
    HandCourse course;
    std::array<bool, CHAIRS> won{};
    std::optional<HuNotice> lastWin;
    Offer offer;
    for (const Notice& notice : notices)
    {
        if (notice.nCode == NTF_TILES_THROWN)
        {
            const auto thrown = ReadNotice<ThrownNotice>(notice.data);
            offer = {thrown.nChair, thrown.aTiles[0], HU_ON_DISCARD};
        }
        if (notice.nCode == NTF_WIN_CHANCE)
        {
            const auto chance = ReadNotice<WinChanceNotice>(notice.data);
            if (chance.nActionKind == 2)
                offer = {chance.nChair, chance.nTile, HU_ROBBING};
        }
        if (notice.nCode == NTF_TILES_THROWN || notice.nCode == NTF_TILE_DRAWN)
        {
            const i32 nChair = notice.nCode == NTF_TILES_THROWN ? ReadNotice<ThrownNotice>(notice.data).nChair
                                                                : ReadNotice<DrawnNotice>(notice.data).nChair;
            if (nChair < 0 || nChair >= CHAIRS)
            {
                ADD_FAILURE() << what << ": chair " << nChair;
                return course;
            }
            EXPECT_FALSE(won[static_cast<std::size_t>(nChair)])
                << what << ": chair " << nChair << " plays on";
            lastWin.reset();
            continue;
        }
        const std::optional<HuNotice> hu = ReadHu(notice);
        if (!hu)
            continue;
        if (hu->nChair < 0 || hu->nChair >= CHAIRS || (hu->nKind != HU_TURN && hu->nKind != HU_WON))
        {
            ADD_FAILURE() << what << ": hu notice of kind " << hu->nKind << " for chair " << hu->nChair;
            return course;
        }
        auto& bWon = won[static_cast<std::size_t>(hu->nChair)];
        if (hu->nKind == HU_TURN)
        {
            EXPECT_FALSE(bWon) << what;
            if (lastWin)
            {
                EXPECT_EQ(hu->nChair, NextInPlay(lastWin->nChair, won)) << what;
            }
            lastWin.reset();
            continue;
        }
        EXPECT_FALSE(bWon) << what << ": chair " << hu->nChair << " told twice";
        if (hu->nOther == hu->nChair)
        {
            EXPECT_EQ(hu->nHuKind, HU_SELF_DRAWN) << what;
        }
        else
        {
            EXPECT_EQ(hu->nHuKind, offer.nHuKind) << what;
            EXPECT_EQ(hu->nOther, offer.nFrom) << what;
            EXPECT_EQ(hu->tile, offer.tile) << what;
        }
        EXPECT_TRUE(hu->tile >= 0 && hu->tile < 108) << what;
        course.bRobbed = course.bRobbed || hu->nHuKind == HU_ROBBING;
        course.bWinAfterWin = course.bWinAfterWin || (WonCount(won) > 0 && !lastWin);
        if (lastWin)
        {
            // The second winner on the same tile, further from the thrower in play order.
            EXPECT_EQ(hu->tile, lastWin->tile) << what;
            EXPECT_EQ(hu->nOther, lastWin->nOther) << what;
            const auto stepsFromThrower = [&](i32 nChair) { return (hu->nOther - nChair + CHAIRS) % CHAIRS; };
            EXPECT_GT(stepsFromThrower(hu->nChair), stepsFromThrower(lastWin->nChair)) << what;
            course.bTwoOnOneTile = true;
        }
        bWon = true;
        course.wins.push_back({hu->nChair, hu->nHuKind});
        lastWin = hu;
    }
    EXPECT_TRUE(!notices.empty() && notices.back().nCode == NTF_GAME_END) << what;
    return course;
}

// Four computer seats, the client looking on at my chair; every notice kept.
struct ComputerHand
{
    explicit ComputerHand(u32 nSeed, bool bSilver = false,
                          TestMahjongTable::ComputerPlay play = TestMahjongTable::ComputerPlay::Plain)
    {
        TestMahjongTable::Config config;
        config.nLookOnChair = ME;
        config.nSeed = nSeed;
        config.bSilver = bSilver;
        config.play = play;
        pTable = std::make_unique<TestMahjongTable>(config);
        pTable->SetSender([this](const Notice& notice) { notices.push_back(notice); });
    }
    bool Play()
    {
        if (!pTable->StartHand())
            return false;
        pTable->StepUntilIdle(4 * STEPS);
        return pTable->IsHandOver();
    }
    std::unique_ptr<TestMahjongTable> pTable;
    std::vector<Notice> notices;
};

// A chair that wins leaves the hand and the others play on, past it, until three have won or
// the wall is empty; seats that also meld and kong rob an added kong now and then.
TEST(VariantServerHand, GoesOnPastEachWinnerUntilThreeHaveWonOrTheWallIsEmpty)
{
    int nPastAWinner = 0;
    int nThreeWinners = 0;
    int nWallAfterAWin = 0;
    int nRobbed = 0;
    using Play = TestMahjongTable::ComputerPlay;
    // The seats that meld and kong rob an added kong now and then within the hundred seeds.
    for (const auto& [play, nSeeds] : {std::pair{Play::Plain, 40u}, std::pair{Play::Claiming, 100u}})
    {
        for (u32 nSeed = 1; nSeed <= nSeeds; ++nSeed)
        {
            const std::string what = "seed " + std::to_string(nSeed);
            ComputerHand hand(nSeed, false, play);
            ASSERT_TRUE(hand.Play()) << what;
            const HandCourse course = FollowHand(hand.notices, what);
            EXPECT_EQ(course.wins, hand.pTable->GetWins()) << what;
            const bool bWall = hand.pTable->WasWallEmptied();
            EXPECT_NE(bWall, course.wins.size() == 3) << what;
            EXPECT_LE(course.wins.size(), 3u) << what;
            nPastAWinner += course.bWinAfterWin ? 1 : 0;
            nThreeWinners += course.wins.size() == 3 ? 1 : 0;
            nWallAfterAWin += bWall && !course.wins.empty() ? 1 : 0;
            nRobbed += course.bRobbed ? 1 : 0;
        }
    }
    EXPECT_GT(nPastAWinner, 0);
    EXPECT_GT(nThreeWinners, 0);
    EXPECT_GT(nWallAfterAWin, 0);
    EXPECT_GT(nRobbed, 0);
}

// Two chairs that win on one discard are told one after the other, each with its own notice,
// and both are paid by the thrower; the turn passes on past the second, or the hand ends when
// that made three.
TEST(VariantServerHand, TwoChairsWinOnOneDiscard)
{
    // Seeds whose hands have a double win: one that plays on after it, one that ends with it.
    for (const u32 nSeed : {1786u, 583u})
    {
        const std::string what = "seed " + std::to_string(nSeed);
        ComputerHand hand(nSeed);
        ASSERT_TRUE(hand.Play()) << what;
        const HandCourse course = FollowHand(hand.notices, what);
        EXPECT_TRUE(course.bTwoOnOneTile) << what;
        const std::vector<i32> end = WordsOf(hand.pTable->GetEndRecord());
        ASSERT_GE(end.size(), END_WORDS) << what;
        const std::vector<std::vector<u8>> entries = hand.pTable->GetSeatEntries();
        ASSERT_EQ(entries.size(), 4u) << what;
        int nPairs = 0;
        for (std::size_t i = 0; i + 1 < course.wins.size(); ++i)
        {
            const std::vector<i32> first = WordsOf(entries[static_cast<std::size_t>(course.wins[i].nChair)]);
            const std::vector<i32> second =
                WordsOf(entries[static_cast<std::size_t>(course.wins[i + 1].nChair)]);
            if (course.wins[i].nHuKind != HU_ON_DISCARD || course.wins[i + 1].nHuKind != HU_ON_DISCARD ||
                first[E_FED_BY] != second[E_FED_BY])
                continue;
            EXPECT_EQ(second[E_WIN_ORDER], first[E_WIN_ORDER] + 1) << what;
            EXPECT_EQ(end[R_LOSER], first[E_FED_BY]) << what;
            ++nPairs;
        }
        EXPECT_EQ(nPairs, 1) << what;
    }
}

// The end record is the rules' own: their scores in it, each seat's silver at the stake, and one
// entry per seat with the order of winning and how each chair won.
TEST(VariantServerHand, TheEndRecordCarriesTheRulesScoresAndEverySeatsEntry)
{
    int nWins = 0;
    int nWalls = 0;
    for (u32 nSeed = 1; nSeed <= 12; ++nSeed)
    {
        for (const bool bSilver : {true, false})
        {
            const std::string what = "seed " + std::to_string(nSeed) + (bSilver ? " silver" : " score");
            ComputerHand hand(nSeed, bSilver);
            ASSERT_TRUE(hand.Play()) << what;
            const std::vector<u8> record = hand.pTable->GetEndRecord();
            ASSERT_EQ(record.size(), GAME_END_BYTES + 4 * SEAT_RESULT_BYTES) << what;
            EXPECT_EQ(hand.notices.back().data, record) << what;
            const std::vector<i32> end = WordsOf(record);
            const std::array<i32, CHAIRS> scores = hand.pTable->GetScores();
            const std::array<i32, CHAIRS> totals = hand.pTable->GetEndTotals();
            EXPECT_EQ(std::accumulate(scores.begin(), scores.end(), 0), 0) << what;
            EXPECT_EQ(bSilver, end[R_STAKE] > 0) << what;
            // The start told the same stake.
            const std::vector<i32> start = WordsOf(hand.notices.front().data);
            ASSERT_EQ(start.size() * 4, GAME_START_BYTES) << what;
            EXPECT_EQ(start[START_SILVER_MODE] != 0, bSilver) << what;
            EXPECT_EQ(start[START_STAKE], end[R_STAKE]) << what;
            EXPECT_EQ(end[R_ENTRY_COUNT], CHAIRS) << what;
            const std::vector<std::vector<u8>> entries = hand.pTable->GetSeatEntries();
            ASSERT_EQ(entries.size(), 4u) << what;
            const std::vector<Win> wins = hand.pTable->GetWins();
            for (std::size_t s = 0; s < 4; ++s)
            {
                EXPECT_EQ(end[R_CALC + s], scores[s]) << what;
                EXPECT_EQ(end[R_SILVER_RESULTS + s], end[R_STAKE] * scores[s]) << what;
                EXPECT_EQ(end[R_FEES + s], 0) << what;
                EXPECT_EQ(totals[s], end[R_SILVER_RESULTS + s]) << what;
                EXPECT_EQ(end[R_SCORE_RESULTS + s] != 0, scores[s] != 0) << what;
                ASSERT_EQ(entries[s].size(), SEAT_RESULT_BYTES);
                const std::vector<i32> entry = WordsOf(entries[s]);
                EXPECT_EQ(entry[0], static_cast<i32>(s)) << what;
                const auto won =
                    std::find_if(wins.begin(), wins.end(),
                                 [&](const Win& win) { return win.nChair == static_cast<i32>(s); });
                const i32 nOrder = won == wins.end() ? 0 : static_cast<i32>(won - wins.begin()) + 1;
                EXPECT_EQ(entry[E_WIN_ORDER], nOrder) << what << " seat " << s;
                if (won != wins.end())
                {
                    EXPECT_EQ(end[R_RESULT_KIND + s], won->nHuKind) << what << " seat " << s;
                }
            }
            EXPECT_EQ(end[R_FIRST_WINNER], wins.empty() ? -1 : wins.front().nChair) << what;
            nWins += wins.empty() ? 0 : 1;
            nWalls += hand.pTable->WasWallEmptied() ? 1 : 0;
        }
    }
    EXPECT_GT(nWins, 0);
    EXPECT_GT(nWalls, 0);
}

// A hand after a hand starts with nobody out.
// A computer seat throws what the shared discard heuristic chooses: the banker's first throw,
// when the seat has seen nothing but its own fourteen tiles, is the heuristic's choice over them.
TEST(VariantServerHand, AComputerSeatThrowsWhatTheHeuristicChooses)
{
    for (u32 nSeed = 1; nSeed <= 20; ++nSeed)
    {
        const std::string what = "seed " + std::to_string(nSeed);
        ComputerHand hand(nSeed);
        ASSERT_TRUE(hand.pTable->StartHand()) << what;
        const i32 nBanker = hand.pTable->GetTurnChair();
        const std::vector<i32> held = hand.pTable->GetHeldTiles(nBanker);
        ASSERT_EQ(held.size(), 14u) << what;
        DiscardInputs inputs;
        for (std::size_t i = 0; i < held.size(); ++i)
        {
            inputs.candidates[i] = held[i];
            inputs.SeeFace(GetTileFace(held[i], MJ_OPTIONS_VARIANT));
        }
        const i32 expected =
            held[static_cast<std::size_t>(ChooseDiscardSlot(inputs, {}, MJ_OPTIONS_VARIANT))];
        const std::size_t nBefore = hand.notices.size();
        ASSERT_TRUE(hand.pTable->Step()) << what;
        const auto thrown =
            std::find_if(hand.notices.begin() + static_cast<std::ptrdiff_t>(nBefore), hand.notices.end(),
                         [](const Notice& notice) { return notice.nCode == NTF_TILES_THROWN; });
        ASSERT_NE(thrown, hand.notices.end()) << what;
        const auto notice = ReadNotice<ThrownNotice>(thrown->data);
        EXPECT_EQ(notice.nChair, nBanker) << what;
        EXPECT_EQ(notice.aTiles[0], expected) << what;
    }
}

TEST(VariantServerHand, TheNextHandStartsAgainWithNobodyOut)
{
    ComputerHand hand(2);
    ASSERT_TRUE(hand.Play());
    ASSERT_FALSE(hand.pTable->GetWins().empty());
    hand.notices.clear();
    ASSERT_TRUE(hand.Play());
    EXPECT_EQ(hand.notices.front().nCode, NTF_GAME_START);
    const HandCourse course = FollowHand(hand.notices, "second hand");
    EXPECT_EQ(course.wins, hand.pTable->GetWins());
}

// The client's own chair, played as the computer seats play it but taking every win the rules
// allow.
class VariantServerOwnWinTest : public VariantServerTableTest
{
protected:
    [[nodiscard]] static HuRecord Hu(i32 nSource, i32 tile, u32 nKind)
    {
        HuRecord record;
        record.head = Head();
        record.nSourceChair = nSource;
        record.nTile = tile;
        record.nKind = nKind;
        record.nActionKind = nKind == HU_ROBBING ? 2 : 0;
        return record;
    }

    // True once the client has won; false when the hand ended without its win.
    bool PlayToOwnWin()
    {
        HuRecord last;
        while (StepToClient())
        {
            if (m_pTable->IsClientToRepeat())
            {
                if (Call(REQ_HU, Bytes(last)) == OK)
                    return true;
            }
            else if (m_pTable->IsClientToAnswer())
            {
                if ((m_pTable->GetClaimFlags(ME) & 0x8) != 0)
                {
                    const bool bRob = m_pTable->IsRobChance();
                    last = Hu(m_pTable->GetThrower(), m_pTable->GetLastThrown(),
                              bRob ? HU_ROBBING : HU_ON_DISCARD);
                    const u32 nResult = Call(REQ_HU, Bytes(last));
                    if (nResult == OK)
                        return true;
                    if (nResult == ERR_CLAIM_PENDING)
                        continue;
                }
                std::vector<u8> ignored;
                static_cast<void>(AnswerThrow(ignored));
            }
            else if (m_pTable->IsClientToDraw())
            {
                Draw();
            }
            else
            {
                const i32 drawn = m_pTable->GetLastDrawn();
                if (drawn >= 0 && Call(REQ_HU, Bytes(Hu(ME, drawn, HU_SELF_DRAWN))) == OK)
                    return true;
                EXPECT_EQ(Call(REQ_THROW_TILES, Bytes(Throw(m_pTable->SuggestThrow(ME)), 108)), OK);
            }
        }
        return false;
    }
};

// The winner's own client hears of its win as every client does, and the turn passes on past
// it; a snapshot then shows its win and no tian-jiao answer but 0.
TEST_F(VariantServerOwnWinTest, TheWinnersOwnClientIsToldItsWin)
{
    bool bWon = false;
    for (u32 nSeed = 1; nSeed <= 60 && !bWon; ++nSeed)
    {
        Open(nSeed);
        notices.clear();
        ASSERT_TRUE(m_pTable->StartHand());
        bWon = PlayToOwnWin();
        if (!bWon)
            continue;
        const std::string what = "seed " + std::to_string(nSeed);
        const std::vector<Win> wins = m_pTable->GetWins();
        const auto mine =
            std::find_if(wins.begin(), wins.end(), [](const Win& win) { return win.nChair == ME; });
        ASSERT_NE(mine, wins.end()) << what;
        const auto told = std::find_if(notices.begin(), notices.end(),
                                       [](const Notice& notice)
                                       {
                                           const std::optional<HuNotice> hu = ReadHu(notice);
                                           return hu && hu->nKind == HU_WON && hu->nChair == ME;
                                       });
        ASSERT_NE(told, notices.end()) << what;
        EXPECT_EQ(ReadHu(*told)->nHuKind, mine->nHuKind) << what;

        m_pTable->SendSnapshot();
        ASSERT_EQ(notices.back().nCode, NTF_TABLE_SNAPSHOT) << what;
        const std::vector<i32> snapshot = WordsOf(notices.back().data);
        ASSERT_EQ(snapshot.size() * 4, GAME_STATE_BYTES) << what;
        for (std::size_t nChair = 0; nChair < 4; ++nChair)
        {
            EXPECT_EQ(snapshot[SNAPSHOT_TIAN_JIAO_ANSWERS / 4 + nChair], 0) << what;
            const auto won =
                std::find_if(wins.begin(), wins.end(),
                             [&](const Win& win) { return win.nChair == static_cast<i32>(nChair); });
            EXPECT_EQ(snapshot[SNAPSHOT_WIN_STATE / 4 + nChair], won == wins.end() ? 0 : won->nHuKind)
                << what << " chair " << nChair;
        }
        notices.pop_back();

        // The client's chair is out: the others play the hand to its end without it.
        EXPECT_FALSE(StepToClient()) << what;
        EXPECT_TRUE(m_pTable->IsHandOver()) << what;
        FollowHand(notices, what);
    }
    EXPECT_TRUE(bWon);
}

// ---------------------------------------------------------------------------------------------
// The declarations

constexpr std::size_t SNAPSHOT_TIAN_JIAO = 6132;
constexpr std::size_t SNAPSHOT_SING = 6164;
constexpr std::size_t SNAPSHOT_DANCE = 6180;
constexpr std::size_t SNAPSHOT_FORBIDDEN = 6196;
constexpr std::size_t SNAPSHOT_SHOWN = 6452;
constexpr std::size_t FACES = 64;
// The dance as the table hears of it: the throw's words, the tiles the dancers wait on, the
// dancer's shown faces.
constexpr std::size_t THROWN_KIND = 64 / 4;
constexpr std::size_t THROWN_TILE = 84 / 4;
constexpr std::size_t THROWN_FLAGS = 24 / 4;
constexpr std::size_t THROWN_FORBIDDEN = 340 / 4;
constexpr std::size_t THROWN_SHOWN = 596 / 4;
constexpr std::size_t TIAN_JIAO_ANSWERS = 24 / 4;
constexpr i32 FLAG_PENG = 0x1;
constexpr i32 FLAG_HU = 0x8;
constexpr i32 FLAG_PASS = 0x20;

constexpr i32 T(i32 nFace, i32 nCopy = 0)
{
    return CTestVariantTable::Tile(nFace, nCopy);
}

// The candidate tile of a face the hu search names: its first copy.
constexpr i32 WAIT_15 = T(15);

// Four runs of one suit and three of the second, a single 15 waiting, and the tile that leaves it
// so: 25, the one tile of the third suit.
const std::vector<i32> DANCER_HAND = {T(1), T(2), T(3),  T(4),  T(5),  T(6),  T(7),
                                      T(8), T(9), T(11), T(12), T(13), T(15), T(25)};
constexpr i32 DANCE_TILE = T(25);
// Ready on 14 or 16 (a pung and a pair of them).
const std::vector<i32> TWO_PAIR_HAND = {T(21), T(22), T(23), T(24),    T(25, 1), T(26),   T(27),
                                        T(28), T(29), T(14), T(14, 1), T(16),    T(16, 1)};
// Fourteen singles, ready on nothing.
const std::vector<i32> SCATTERED_HAND = {T(1, 1),  T(3, 1),  T(5, 1),  T(7, 1),  T(9, 1),  T(11, 1), T(13, 1),
                                         T(17, 1), T(19, 1), T(21, 1), T(23, 1), T(27, 1), T(29, 1), T(2, 1)};

std::array<i32, 4> TianJiaoAnswersOf(const Notice& notice)
{
    const std::vector<i32> words = WordsOf(notice.data);
    std::array<i32, 4> answers{};
    if (words.size() == TIAN_JIAO_CHANCE_BYTES / 4)
        std::copy_n(words.begin() + TIAN_JIAO_ANSWERS, 4, answers.begin());
    return answers;
}

std::vector<Notice> NoticesOf(const std::vector<Notice>& notices, u32 nCode, std::size_t nFrom = 0)
{
    std::vector<Notice> found;
    std::copy_if(notices.begin() + static_cast<std::ptrdiff_t>(nFrom), notices.end(),
                 std::back_inserter(found), [nCode](const Notice& notice) { return notice.nCode == nCode; });
    return found;
}

class VariantServerDeclarationsTest : public VariantServerTableTest
{
protected:
    // The first seed whose banker passes the test, the hands dealt as given (the banker's first).
    void Deal(const std::function<bool(i32)>& bankerOk,
              const std::function<std::array<std::vector<i32>, 4>(i32)>& hands, bool bTianJiao,
              std::array<TestMahjongTable::Declaration, 4> declarations = {})
    {
        TestMahjongTable::Config config;
        config.nClientChair = ME;
        config.bTianJiao = bTianJiao;
        config.declarations = declarations;
        for (config.nSeed = 1; config.nSeed < 100; ++config.nSeed)
        {
            m_nBanker = TestMahjongTable::DealtBanker(config);
            if (bankerOk(m_nBanker))
                break;
        }
        ASSERT_TRUE(bankerOk(m_nBanker));
        config.wall = TestMahjongTable::DealingWall(config, hands(m_nBanker), {});
        ASSERT_EQ(config.wall.size(), 108u);
        OpenWith(config);
        ASSERT_TRUE(m_pTable->StartHand());
    }

    // I am the banker and hold the dancer's hand.
    void DealDancer()
    {
        Deal([](i32 nBanker) { return nBanker == ME; },
             [](i32) {
                 return std::array<std::vector<i32>, 4>{{{}, DANCER_HAND, {}, {}}};
             },
             false);
        ASSERT_TRUE(m_pTable->IsClientToAct());
    }

    u32 TianJiao(u32 nChoice)
    {
        TianJiaoRecord record;
        record.head = Head();
        record.nChoice = nChoice;
        std::vector<u8> reply;
        const u32 nResult = Call(REQ_TIAN_JIAO, Bytes(record), &reply);
        if (nResult == OK)
        {
            EXPECT_EQ(reply, Bytes(record));
        }
        return nResult;
    }

    u32 Tiaowu(i32 tile)
    {
        return Call(REQ_TIAOWU, Bytes(Throw(tile, THROW_KIND_TIAOWU), 108), nullptr, false);
    }

    u32 Dance(i32 tile, const std::map<i32, i32>& shown)
    {
        VariantThrowRecord record;
        record.throwRecord = Throw(tile, THROW_KIND_DANCE);
        for (const auto& [nFace, nCount] : shown)
            record.aShownCounts[nFace] = nCount;
        return Call(REQ_THROW_TILES, Bytes(record));
    }

    [[nodiscard]] std::vector<i32> Snapshot()
    {
        m_pTable->SendSnapshot();
        std::vector<i32> words = WordsOf(notices.back().data);
        notices.pop_back();
        return words;
    }

    i32 m_nBanker = -1;
};

// After the deal every chair answers once: the computer seats at once, I when I choose; each
// answer is told to the table with the ones still missing at -1, and a declarer's rule word is
// set. The snapshot carries the answers.
TEST_F(VariantServerDeclarationsTest, TianJiaoIsAskedOfEveryChairAfterTheDeal)
{
    using D = TestMahjongTable::Declaration;
    Deal([](i32 nBanker) { return nBanker == 0 || nBanker == 3; },
         [](i32 nBanker)
         {
             std::array<std::vector<i32>, 4> hands{};
             hands[ME] = {T(1), T(2), T(3), T(4), T(5), T(6), T(7), T(8), T(9), T(11), T(12), T(13), T(15)};
             hands[2] = TWO_PAIR_HAND;
             hands[static_cast<std::size_t>(3 - nBanker)] = SCATTERED_HAND;
             return hands;
         },
         true, {D::TianJiao, D::None, D::TianJiao, D::TianJiao});
    const std::vector<Notice> answers = NoticesOf(notices, NTF_TIAN_JIAO_CHANCE);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(TianJiaoAnswersOf(answers[0]), (std::array<i32, 4>{0, -1, -1, -1}));
    EXPECT_EQ(TianJiaoAnswersOf(answers[1]), (std::array<i32, 4>{0, -1, 1, -1}));
    EXPECT_EQ(TianJiaoAnswersOf(answers[2]), (std::array<i32, 4>{0, -1, 1, 0}));
    EXPECT_TRUE(m_pTable->IsTianJiaoOpen());
    EXPECT_TRUE(m_pTable->IsClientToAct());
    EXPECT_FALSE(m_pTable->Step()) << "the banker played before my answer";

    EXPECT_EQ(TianJiao(1), OK);
    ASSERT_EQ(NoticesOf(notices, NTF_TIAN_JIAO_CHANCE).size(), 4u);
    EXPECT_EQ(TianJiaoAnswersOf(notices.back()), (std::array<i32, 4>{0, 1, 1, 0}));
    EXPECT_FALSE(m_pTable->IsTianJiaoOpen());
    EXPECT_EQ(m_pTable->GetDeclared(ME).nTianJiao, 1);
    EXPECT_EQ(m_pTable->GetDeclared(2).nTianJiao, 1);
    EXPECT_EQ(m_pTable->GetDeclared(0).nTianJiao, 0);
    const std::vector<i32> snapshot = Snapshot();
    for (std::size_t nChair = 0; nChair < 4; ++nChair)
    {
        const i32 nExpected = nChair == 1 || nChair == 2 ? 1 : 0;
        EXPECT_EQ(snapshot[SNAPSHOT_TIAN_JIAO_ANSWERS / 4 + nChair], nExpected) << nChair;
        EXPECT_EQ(snapshot[SNAPSHOT_TIAN_JIAO / 4 + nChair], nExpected) << nChair;
    }

    // The delayed "too late" after my answer is taken and changes nothing.
    const std::size_t nBefore = notices.size();
    EXPECT_EQ(TianJiao(2), OK);
    EXPECT_EQ(notices.size(), nBefore);
    EXPECT_EQ(m_pTable->GetTianJiaoAnswers(), (std::array<i32, 4>{0, 1, 1, 0}));
    EXPECT_TRUE(m_pTable->Step()) << "the banker plays once every chair answered";
    EXPECT_EQ(m_pTable->GetMalformedCount(), 0u);
}

TEST_F(VariantServerDeclarationsTest, AnUnreadyHandCannotDeclareTianJiao)
{
    Deal([](i32 nBanker) { return nBanker != ME; },
         [](i32) {
             return std::array<std::vector<i32>, 4>{{{}, SCATTERED_HAND, {}, {}}};
         },
         true);
    EXPECT_EQ(TianJiao(1), ERR_REFUSED_BY_RULES);
    EXPECT_TRUE(m_pTable->IsTianJiaoOpen());
    EXPECT_EQ(TianJiao(3), 1011u);
    // Too late counts as no.
    EXPECT_EQ(TianJiao(2), OK);
    EXPECT_FALSE(m_pTable->IsTianJiaoOpen());
    EXPECT_EQ(m_pTable->GetTianJiaoAnswers()[ME], 2);
    EXPECT_EQ(m_pTable->GetDeclared(ME).nTianJiao, 0);
}

// The dance's tile is held while I choose: the rules throw it by default, nobody hears of it
// but the others; the confirming throw with the shown faces is the dance the table hears, with
// the tiles I wait on.
TEST_F(VariantServerDeclarationsTest, ADanceHoldsItsTileUntilTheShownFacesAreSent)
{
    DealDancer();
    const std::size_t nBefore = notices.size();
    EXPECT_EQ(Tiaowu(DANCE_TILE), OK);
    EXPECT_EQ(notices.size(), nBefore) << "the dancer hears nothing of its own dance";
    EXPECT_EQ(m_pTable->GetPendingDance(ME), DANCE_TILE);
    EXPECT_EQ(m_pTable->GetDeclared(ME).defaultThrow, DANCE_TILE);
    EXPECT_EQ(Tiaowu(DANCE_TILE), ERR_REFUSED_BY_RULES) << "a second dance while the choice is open";

    ASSERT_EQ(Dance(DANCE_TILE, {{15, 1}}), OK);
    const std::vector<Notice> thrown = NoticesOf(notices, NTF_TILES_THROWN, nBefore);
    ASSERT_EQ(thrown.size(), 1u);
    ASSERT_EQ(thrown[0].data.size(), DANCE_THROWN_BYTES);
    const std::vector<i32> words = WordsOf(thrown[0].data);
    EXPECT_EQ(words[THROWN_KIND], 8);
    EXPECT_EQ(words[THROWN_TILE], DANCE_TILE);
    EXPECT_EQ(words[THROWN_FORBIDDEN], WAIT_15);
    EXPECT_TRUE(std::all_of(words.begin() + THROWN_FORBIDDEN + 1, words.begin() + THROWN_SHOWN,
                            [](i32 n) { return n == -1; }));
    for (std::size_t nFace = 0; nFace < FACES; ++nFace)
        EXPECT_EQ(words[THROWN_SHOWN + nFace], nFace == 15 ? 1 : 0) << nFace;

    const TestMahjongTable::Declared declared = m_pTable->GetDeclared(ME);
    EXPECT_EQ(declared.nDance, 1);
    EXPECT_EQ(declared.defaultThrow, -1);
    EXPECT_EQ(declared.readyCounts[15], 1);
    EXPECT_EQ(m_pTable->GetPendingDance(ME), -1);
    EXPECT_EQ(m_pTable->GetForbiddenTiles(), std::vector<i32>{WAIT_15});
    const std::vector<i32> snapshot = Snapshot();
    EXPECT_EQ(snapshot[SNAPSHOT_DANCE / 4 + ME], 1);
    EXPECT_EQ(snapshot[SNAPSHOT_FORBIDDEN / 4], WAIT_15);
    EXPECT_EQ(snapshot[SNAPSHOT_SHOWN / 4 + FACES * ME + 15], 1);
    EXPECT_EQ(m_pTable->GetMalformedCount(), 0u);
}

// The choice ends in a sing, a plain throw of the held tile, or is refused and stays open.
TEST_F(VariantServerDeclarationsTest, TheChoiceEndsInASingOrAPlainThrowOfTheHeldTile)
{
    struct Case
    {
        const char* pszName;
        std::function<u32()> confirm;
        u32 nResult;
        i32 nKindHeard; // -1: no throw heard
        i32 nSing;
    };
    const std::vector<Case> cases = {
        {"sing", [this] { return Call(REQ_THROW_TILES, Bytes(Throw(DANCE_TILE, 7), 108)); }, OK, 7, 1},
        {"plain", [this] { return Call(REQ_THROW_TILES, Bytes(Throw(DANCE_TILE), 108)); }, OK, 0, 0},
        {"another tile", [this] { return Call(REQ_THROW_TILES, Bytes(Throw(T(1)), 108)); },
         ERR_REFUSED_BY_RULES, -1, 0},
        {"faces without the wait",
         [this] {
             return Dance(DANCE_TILE, {{1, 1}});
         },
         ERR_REFUSED_BY_RULES, -1, 0},
        {"faces not held",
         [this] {
             return Dance(DANCE_TILE, {{15, 2}});
         },
         ERR_REFUSED_BY_RULES, -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        notices.clear();
        DealDancer();
        ASSERT_EQ(Tiaowu(DANCE_TILE), OK);
        const std::size_t nBefore = notices.size();
        EXPECT_EQ(c.confirm(), c.nResult);
        const std::vector<Notice> thrown = NoticesOf(notices, NTF_TILES_THROWN, nBefore);
        if (c.nKindHeard < 0)
        {
            EXPECT_TRUE(thrown.empty());
            EXPECT_EQ(m_pTable->GetPendingDance(ME), DANCE_TILE);
            continue;
        }
        ASSERT_EQ(thrown.size(), 1u);
        EXPECT_EQ(WordsOf(thrown[0].data)[THROWN_KIND], c.nKindHeard);
        EXPECT_EQ(m_pTable->GetDeclared(ME).nSing, c.nSing);
        EXPECT_EQ(m_pTable->GetDeclared(ME).defaultThrow, -1);
        EXPECT_EQ(m_pTable->GetPendingDance(ME), -1);
    }
}

// A computer seat asked to declare does so at the throw that leaves it ready: the dance is first
// heard as a kind-6 throw nobody may claim, then as the dance with its whole hand shown.
TEST_F(VariantServerDeclarationsTest, AComputerSeatDeclaresOnRequest)
{
    using D = TestMahjongTable::Declaration;
    for (const D declaration : {D::Sing, D::Dance})
    {
        SCOPED_TRACE(declaration == D::Sing ? "sing" : "dance");
        notices.clear();
        std::array<D, 4> declarations{};
        declarations.fill(declaration);
        Deal([](i32 nBanker) { return nBanker != ME; },
             [](i32 nBanker)
             {
                 std::array<std::vector<i32>, 4> hands{};
                 hands[static_cast<std::size_t>(nBanker)] = DANCER_HAND;
                 return hands;
             },
             false, declarations);
        const std::size_t nBefore = notices.size();
        ASSERT_TRUE(m_pTable->Step());
        const std::vector<Notice> thrown = NoticesOf(notices, NTF_TILES_THROWN, nBefore);
        const TestMahjongTable::Declared declared = m_pTable->GetDeclared(m_nBanker);
        if (declaration == D::Sing)
        {
            ASSERT_EQ(thrown.size(), 1u);
            EXPECT_EQ(WordsOf(thrown[0].data)[THROWN_KIND], 7);
            EXPECT_EQ(declared.nSing, 1);
            continue;
        }
        ASSERT_EQ(thrown.size(), 2u);
        const std::vector<i32> held = WordsOf(thrown[0].data);
        EXPECT_EQ(held[THROWN_KIND], 6);
        EXPECT_EQ(held[THROWN_TILE], DANCE_TILE);
        EXPECT_TRUE(std::all_of(held.begin() + THROWN_FLAGS, held.begin() + THROWN_FLAGS + 4,
                                [](i32 n) { return n == 0; }));
        ASSERT_EQ(thrown[1].data.size(), DANCE_THROWN_BYTES);
        const std::vector<i32> dance = WordsOf(thrown[1].data);
        EXPECT_EQ(dance[THROWN_KIND], 8);
        EXPECT_EQ(dance[THROWN_FORBIDDEN], WAIT_15);
        EXPECT_EQ(std::accumulate(dance.begin() + THROWN_SHOWN, dance.end(), 0), 13);
        EXPECT_EQ(declared.nDance, 1);
        EXPECT_EQ(declared.readyCounts,
                  (std::array<i32, 64>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1}));
    }
}

// A declared chair is offered the win on my tile but not its peng.
TEST_F(VariantServerDeclarationsTest, ADeclaredChairIsOfferedNoPeng)
{
    using D = TestMahjongTable::Declaration;
    for (const D declaration : {D::None, D::TianJiao})
    {
        SCOPED_TRACE(declaration == D::None ? "not declared" : "tian jiao");
        notices.clear();
        Deal([](i32 nBanker) { return nBanker == ME; },
             [](i32)
             {
                 std::array<std::vector<i32>, 4> hands{};
                 hands[ME] = SCATTERED_HAND;
                 hands[ME][0] = T(14, 2);
                 hands[2] = TWO_PAIR_HAND;
                 return hands;
             },
             true, {D::None, D::None, declaration, D::None});
        ASSERT_EQ(TianJiao(0), OK);
        ASSERT_EQ(Call(REQ_THROW_TILES, Bytes(Throw(T(14, 2)), 108)), OK);
        const i32 nFlags = m_pTable->GetClaimFlags(2);
        EXPECT_EQ(nFlags & (FLAG_HU | FLAG_PASS), FLAG_HU | FLAG_PASS);
        EXPECT_EQ(nFlags & FLAG_PENG, declaration == D::None ? FLAG_PENG : 0);
    }
}

// A computer seat that sang kongs when the kong keeps what it waits on, and throws the drawn tile
// when the kong would change it. The other chairs hold one tile of each of their faces and none of
// the singer's, so that nobody claims and the singer's fourth draw is its fourth tile.
struct DeclaredKongCase
{
    const char* pszName;
    std::vector<i32> hand;
    std::vector<i32> faces;
    std::vector<i32> draws;
    bool bKongs;
};

TEST_F(VariantServerDeclarationsTest, ASeatThatSangKongsOnlyWhenItsWaitsStay)
{
    using D = TestMahjongTable::Declaration;
    const std::vector<DeclaredKongCase> cases = {
        {"5-5-5 beside complete sets, waiting on 19",
         {T(5), T(5, 1), T(5, 2), T(1), T(2), T(3), T(11), T(12), T(13), T(14), T(15), T(16), T(19), T(25)},
         {4, 6, 7, 8, 9, 17, 18, 21, 22, 23, 24, 26, 27},
         {T(28), T(29), T(28, 1), T(5, 3)},
         true},
        {"2-2-2-3 waiting on 1, 3 and 4, on 3 alone without the 2s",
         {T(2), T(2, 1), T(2, 2), T(3), T(11), T(12), T(13), T(14), T(15), T(16), T(17), T(18), T(19), T(25)},
         {5, 6, 7, 8, 9, 21, 22, 23, 24, 26, 27, 28, 29},
         {T(11, 3), T(12, 3), T(13, 3), T(2, 3)},
         false},
    };
    for (const DeclaredKongCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        TestMahjongTable::Config config;
        config.play = TestMahjongTable::ComputerPlay::Claiming;
        config.nLookOnChair = 0;
        const i32 nSinger = TestMahjongTable::DealtBanker(config);
        config.declarations[static_cast<std::size_t>(nSinger)] = D::Sing;
        std::array<std::vector<i32>, 4> hands{};
        for (i32 nChair = 0, nCopy = 1; nChair < 4; ++nChair)
        {
            if (nChair == nSinger)
            {
                hands[static_cast<std::size_t>(nChair)] = c.hand;
                continue;
            }
            for (const i32 nFace : c.faces)
                hands[static_cast<std::size_t>(nChair)].push_back(T(nFace, nCopy));
            ++nCopy;
        }
        config.wall = TestMahjongTable::DealingWall(config, hands, c.draws);
        ASSERT_EQ(config.wall.size(), 108u);
        notices.clear();
        OpenWith(config);
        ASSERT_TRUE(m_pTable->StartHand());
        // The sing, three chairs' draws and throws, the singer's draw and what it does with it.
        for (int nStep = 0; nStep < 9 && !m_pTable->IsHandOver(); ++nStep)
            ASSERT_TRUE(m_pTable->Step());
        EXPECT_EQ(m_pTable->GetDeclared(nSinger).nSing, 1);
        const std::vector<Notice> kongs = NoticesOf(notices, NTF_AN_GANG_DONE);
        ASSERT_EQ(kongs.size(), c.bKongs ? 1u : 0u);
        if (c.bKongs)
        {
            EXPECT_EQ(ReadNotice<VariantGangRecord>(kongs[0].data).claim.nTile, c.draws.back());
            continue;
        }
        EXPECT_EQ(m_pTable->GetLastThrown(), c.draws.back()) << "the drawn tile thrown";
        EXPECT_EQ(m_pTable->GetThrower(), nSinger);
    }
}

// An undeclared computer seat keeps the faces a dancer waits on while it holds others; the 15 it
// would throw first is kept once the dance makes it forbidden.
TEST_F(VariantServerDeclarationsTest, AnUndeclaredSeatKeepsTheFacesADancerWaitsOn)
{
    using D = TestMahjongTable::Declaration;
    const std::vector<i32> runsAndAFifteen = {T(21, 1), T(22, 1), T(23, 1), T(24, 1), T(25, 1),
                                              T(26, 1), T(27, 1), T(28, 1), T(29, 1), T(17, 1),
                                              T(17, 2), T(18, 1), T(15, 1)};
    for (const D declaration : {D::None, D::Dance})
    {
        SCOPED_TRACE(declaration == D::None ? "nobody dances" : "the banker dances");
        TestMahjongTable::Config config;
        config.nLookOnChair = 0;
        const i32 nDancer = TestMahjongTable::DealtBanker(config);
        const i32 nOther = (nDancer + 1) % 4;
        config.declarations[static_cast<std::size_t>(nDancer)] = declaration;
        std::array<std::vector<i32>, 4> hands{};
        hands[static_cast<std::size_t>(nDancer)] = DANCER_HAND;
        hands[static_cast<std::size_t>(nOther)] = runsAndAFifteen;
        config.wall = TestMahjongTable::DealingWall(config, hands, {});
        ASSERT_EQ(config.wall.size(), 108u);
        OpenWith(config);
        ASSERT_TRUE(m_pTable->StartHand());
        ASSERT_TRUE(m_pTable->Step());
        ASSERT_EQ(m_pTable->GetDeclared(nDancer).nDance, declaration == D::Dance ? 1 : 0);
        const i32 thrown = m_pTable->SuggestThrow(nOther);
        EXPECT_EQ(SameFace(thrown, T(15)), declaration == D::None) << thrown;
    }
}

// Two clients at one table: each is dealt its own hand and sees its own draws, a request is
// checked and answered as its own client's, and the dance it holds is heard by the other only.
TEST(VariantServerTwoClients, EachClientHearsTheTableFromItsOwnChair)
{
    constexpr i32 SECOND = 3;
    TestMahjongTable::Config config;
    config.nClientChair = ME;
    config.nSecondClientChair = SECOND;
    config.nSeed = 5;
    TestMahjongTable table(config);
    std::vector<Notice> first;
    std::vector<Notice> second;
    table.SetSender([&](const Notice& notice) { first.push_back(notice); });
    table.SetSecondSender([&](const Notice& notice) { second.push_back(notice); });
    ASSERT_TRUE(table.StartHand());
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(first[0].data, second[0].data) << "each start record carries its own hand";

    // The second client's request is read against its own head.
    const auto call = [&](bool bSecond, u32 nCode, std::vector<u8> bytes)
    {
        TestGameServer::Request request;
        request.nCode = nCode;
        request.bWantsReply = true;
        request.data = std::move(bytes);
        TestGameServer::Answer answer;
        std::vector<Notice> followUps;
        EXPECT_TRUE(bSecond ? table.TakeSecondRequest(request, answer, followUps)
                            : table.TakeRequest(request, answer, followUps));
        (bSecond ? second : first)
            .insert((bSecond ? second : first).end(), followUps.begin(), followUps.end());
        return answer.nResult;
    };
    TianJiaoRecord mine;
    mine.head = {MY_USER, ROOM, TABLE, static_cast<u32>(ME)};
    TianJiaoRecord theirs;
    theirs.head = {1003, ROOM, TABLE, static_cast<u32>(SECOND)};
    EXPECT_EQ(call(true, REQ_TIAN_JIAO, Bytes(theirs)), OK);
    EXPECT_EQ(call(true, REQ_TIAN_JIAO, Bytes(mine)), 1011u) << "the second client speaks for its own chair";
    EXPECT_EQ(call(false, REQ_TIAN_JIAO, Bytes(theirs)), 1011u);

    // The computer seats play until a client is to act; each client's draw is shown to it alone.
    for (int i = 0;
         i < STEPS && !table.IsHandOver() && !table.IsChairToAct(ME) && !table.IsChairToAct(SECOND); ++i)
        ASSERT_TRUE(table.Step());
    for (const auto& [pNotices, nChair] : {std::pair{&first, ME}, std::pair{&second, SECOND}})
        for (const Notice& notice : *pNotices)
            if (notice.nCode == NTF_TILE_DRAWN)
            {
                const auto drawn = ReadNotice<DrawnNotice>(notice.data);
                EXPECT_EQ(drawn.nTile >= 0, drawn.nChair == nChair) << "chair " << drawn.nChair;
            }
    EXPECT_EQ(table.GetSecondSentNotices().size(), second.size());
    EXPECT_EQ(table.GetMalformedCount(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Snapshots at any moment, and a client entering mid-hand

constexpr std::size_t SNAPSHOT_SEAT_FLAGS = 6024;
constexpr std::size_t SNAPSHOT_WIN_TILE = 6072;
constexpr std::size_t SNAPSHOT_HAND_SIZES = 4852;
// The meld block's exposed, concealed and added kong counts of chair c at +4c.
constexpr std::size_t SNAPSHOT_KONG_COUNTS[] = {196 + 2048, 196 + 2736, 196 + 3424};
constexpr u32 ERR_ENTERED_RUNNING = 210210;
constexpr u32 ENTER_TABLE = 200110;
constexpr i32 SEAT_OFFLINE = 0x20;
constexpr i32 SEAT_AUTO_PLAY = 0x10;

// The table's latest snapshot among the notices.
std::vector<i32> LastSnapshot(const std::vector<Notice>& notices)
{
    const auto found = std::find_if(notices.rbegin(), notices.rend(),
                                    [](const Notice& notice) { return notice.nCode == NTF_TABLE_SNAPSHOT; });
    return found == notices.rend() ? std::vector<i32>{} : WordsOf(found->data);
}

// Asked for in the middle of a hand after a win and a kong, the snapshot holds the winners with
// their tiles, every kong, each chair's tiles and the seat states the server marked.
TEST(VariantServerHand, ASnapshotMidHandHoldsTheWinsKongsAndSeatStates)
{
    bool bSeen = false;
    for (u32 nSeed = 1; nSeed <= 100 && !bSeen; ++nSeed)
    {
        const std::string what = "seed " + std::to_string(nSeed);
        ComputerHand hand(nSeed, false, TestMahjongTable::ComputerPlay::Claiming);
        TestMahjongTable& table = *hand.pTable;
        ASSERT_TRUE(table.StartHand()) << what;
        const auto isKong = [](const Notice& notice)
        {
            return notice.nCode == NTF_MING_GANG_DONE || notice.nCode == NTF_AN_GANG_DONE ||
                   notice.nCode == NTF_BU_GANG_DONE;
        };
        while (!table.IsHandOver() &&
               !(table.GetWins().size() == 1 && std::ranges::any_of(hand.notices, isKong)))
            ASSERT_TRUE(table.Step()) << what;
        if (table.IsHandOver())
            continue;
        bSeen = true;
        table.SetSeatState(2, SEAT_OFFLINE);
        table.SetSeatState(3, SEAT_AUTO_PLAY);
        table.SendSnapshot();
        const std::vector<i32> snapshot = LastSnapshot(hand.notices);
        ASSERT_EQ(snapshot.size() * 4, GAME_STATE_BYTES) << what;
        const Win win = table.GetWins().front();
        i32 nKongs = 0;
        for (std::size_t nChair = 0; nChair < CHAIRS; ++nChair)
        {
            SCOPED_TRACE(testing::Message() << what << " chair " << nChair);
            const bool bWon = static_cast<i32>(nChair) == win.nChair;
            EXPECT_EQ(snapshot[SNAPSHOT_WIN_STATE / 4 + nChair], bWon ? win.nHuKind : 0);
            EXPECT_EQ(snapshot[SNAPSHOT_WIN_TILE / 4 + nChair] >= 0, bWon);
            EXPECT_EQ(snapshot[SNAPSHOT_HAND_SIZES / 4 + nChair],
                      static_cast<i32>(table.GetHeldTiles(static_cast<i32>(nChair)).size()));
            for (const std::size_t nCounts : SNAPSHOT_KONG_COUNTS)
                nKongs += snapshot[nCounts / 4 + nChair];
            const i32 nState =
                snapshot[SNAPSHOT_SEAT_FLAGS / 4 + nChair] & (SEAT_OFFLINE | SEAT_AUTO_PLAY | 0x8);
            EXPECT_EQ(nState, nChair == 2 ? SEAT_OFFLINE : nChair == 3 ? SEAT_AUTO_PLAY : 0);
        }
        EXPECT_GE(nKongs, 1) << what;
        // The seat state changes as the server marks it again.
        table.SetSeatState(2, 0);
        table.SendSnapshot();
        EXPECT_EQ(LastSnapshot(hand.notices)[SNAPSHOT_SEAT_FLAGS / 4 + 2] & SEAT_OFFLINE, 0) << what;
    }
    EXPECT_TRUE(bSeen);
}

// A client that enters while a hand is played is told the game runs and gets its snapshot after
// the answer; before the first hand and after the hand the entry is the server's to answer.
TEST(VariantServerHand, AClientEnteringMidHandGetsTheRunningGameAndItsSnapshot)
{
    ComputerHand hand(3);
    TestMahjongTable& table = *hand.pTable;
    TestGameServer::Request entry;
    entry.nCode = ENTER_TABLE;
    entry.bWantsReply = true;
    entry.data.assign(108, 0);
    const auto enter = [&](TestGameServer::Answer& answer, std::vector<Notice>& followUps)
    { return table.TakeRequest(entry, answer, followUps); };
    TestGameServer::Answer answer;
    std::vector<Notice> followUps;
    EXPECT_FALSE(enter(answer, followUps)) << "before the hand";
    ASSERT_TRUE(table.StartHand());
    table.StepUntilIdle(20);
    ASSERT_FALSE(table.IsHandOver());
    const std::size_t nSent = table.GetSentCount();
    ASSERT_TRUE(enter(answer, followUps));
    EXPECT_EQ(answer.nResult, ERR_ENTERED_RUNNING);
    ASSERT_EQ(followUps.size(), 1u);
    EXPECT_EQ(followUps[0].nCode, NTF_TABLE_SNAPSHOT);
    EXPECT_EQ(followUps[0].data.size(), GAME_STATE_BYTES);
    EXPECT_EQ(table.GetSentCount(), nSent + 1);
    table.SendSnapshot();
    EXPECT_EQ(LastSnapshot(hand.notices), WordsOf(followUps[0].data)) << "the same table";
    table.StepUntilIdle(4 * STEPS);
    ASSERT_TRUE(table.IsHandOver());
    followUps.clear();
    EXPECT_FALSE(enter(answer, followUps)) << "after the hand";
}

} // namespace server_table_test
