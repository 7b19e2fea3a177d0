/*
 * Runs the server's side of a mahjong hand for tests: a rules table holds the tiles and judges
 * what is legal, and this code adds the phases, the claim window, the wire records and the
 * computer seats. Step plays one computer action and TakeRequest takes one client request; both
 * lead into the same Throw, Draw, ResolveClaims and EndHand, which move the phase and send the
 * notifications. StartHand sets up the state they rely on. The lock is taken by the entry points,
 * and the helpers beneath them expect it to be held.
 */
#include "tests/peers/mahjong/TestMahjongTable.h"

#include "host/ByteWriter.h"
#include "platform/comm/CommLog.h"
#include "rules/tiles/RuleFlags.h"
#include "rules/variant/DiscardHeuristic.h"
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/peers/mahjong/TableWords.h"
#include "tests/support/rules/VariantTableFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <random>

using namespace mahjong_wire;

// The header states the request's length by itself, while the words are indexed by the REQ_
// constants; a change to one alone stops the build here.
static_assert(TestMahjongTable::RULE_REQUEST_WORDS == REQ_CLAIM_WORDS);

namespace
{

// Tile ids run from 0 to 107: 3 suits of 36 tiles make 108.
constexpr i32 TILE_COUNT = 108;
constexpr i32 NO_TILE = -1;
// The buffer for one chair's tiles when talking to the rules; HeldTiles clamps the count it gets
// back to this size.
constexpr std::size_t HELD_TILES = 64;
// The tiles a claimer lays down from its own hand beside the one it takes: two for a pung, three
// for a kong.
constexpr i32 PENG_HAND_TILES = 2;
constexpr i32 GANG_HAND_TILES = 3;
constexpr i32 PLAYER_SCORE = 500;
constexpr i32 PLAYER_SILVER = 100000;
constexpr i32 DIE_FACES = 6;
constexpr i32 KONG_PAY_SHIFT = 0;
constexpr i32 SUITS = 3;
constexpr i32 SUIT_TILES = 36;
constexpr i32 RANKS = 9;
// A seat's option bit that it plays for silver; the table does when every seat does.
constexpr i32 SEAT_OPTION_SILVER = 0x4;
// The end record's words read here: each seat's silver change after the fee.
constexpr std::size_t END_SILVER_RESULTS = 48;
// The seat entries follow the fixed part back to back: the first starts at byte 2276, the second
// at 2276 + 172 = 2448.
constexpr std::size_t END_FIXED_BYTES = 2276;
constexpr std::size_t SEAT_ENTRY_BYTES = 172;

bool IsTile(i32 tile)
{
    return tile >= 0 && tile < TILE_COUNT;
}

// Looks at the half-open range from nFirst up to nEnd. The indexes are not bounded here, so a
// caller has to check the record's length first; an empty range counts as zero.
bool AreZero(const std::vector<i32>& words, std::size_t nFirst, std::size_t nEnd)
{
    return std::all_of(words.begin() + static_cast<std::ptrdiff_t>(nFirst),
                       words.begin() + static_cast<std::ptrdiff_t>(nEnd), [](i32 n) { return n == 0; });
}

// The machine id text: at most 31 characters, NUL-terminated, the rest of its field zero.
bool IsMachineIdField(const std::vector<i32>& words)
{
    // The text came in as words with the rest of the record, so it is turned back into its bytes
    // before it is searched.
    const std::vector<u8> bytes = mahjong_wire::WordBytes(
        std::span<const i32>(words).subspan(W_THROW_MACHINE_ID, MACHINE_ID_BYTES / 4));
    const auto end = std::find(bytes.begin(), bytes.end(), u8{0});
    // When no NUL is found, end is one past the field and the distance is the field's whole
    // length, so an unterminated text fails the first test as long as the field is longer than the
    // longest text.
    return end - bytes.begin() <= static_cast<std::ptrdiff_t>(MACHINE_ID_MAX_TEXT) &&
           std::all_of(end, bytes.end(), [](u8 n) { return n == 0; });
}

// Serves both the announcing codes and the claims themselves. A code not listed counts as a kong,
// so it is meant for claim codes alone.
std::size_t ClaimHandTiles(u32 nCode)
{
    switch (nCode)
    {
    case CLAIM_PENG:
    case CLAIM_CHI:
    case PENG:
    case CHI:
        return PENG_HAND_TILES;
    default:
        return GANG_HAND_TILES;
    }
}

// The hand tiles of a claim record: the named ones real tiles, the rest -1.
bool AreClaimTiles(u32 nCode, const std::vector<i32>& words)
{
    const std::size_t nNamed = ClaimHandTiles(nCode);
    for (std::size_t i = 0; i < CLAIM_HAND_TILES; ++i)
    {
        const i32 tile = words[W_HAND + i];
        // For a pung the first two words must be tiles and the third -1; for a kong all three must
        // be tiles.
        if (i < nNamed ? !IsTile(tile) : tile != NO_TILE)
            return false;
    }
    return IsTile(words[W_TILE]);
}

// A chair offered any claim may pass it up, as the server tells it.
[[nodiscard]] constexpr i32 WithPass(i32 nFlags)
{
    // Zero has to stay zero: the claim window waits for any chair whose flags are not 0, so a lone
    // pass flag would make it wait for a chair that has nothing to claim.
    return nFlags != 0 ? nFlags | FLAG_PASS : 0;
}

} // namespace

// The rule table with what the test sets: the wall from the seed or as given, dice and banker
// from the seed, so that a hand deals the same every time.
class TestMahjongTable::CServerTable : public CTestVariantTable
{
public:
    explicit CServerTable(const Config& config)
        : CTestVariantTable(static_cast<i32>(config.nTableNumber)), m_wall(config.wall),
          m_testIni(config.testIni), m_nSeed(config.nSeed), m_bSecondDice(config.bSecondDice),
          m_random(config.nSeed)
    {
    }

    [[nodiscard]] std::string GetTestIniPath() const override { return m_testIni; }

    // The seed's shuffle is drawn even under a fixed deal, so that what the seed gives later
    // stays the same.
    void ShuffleWall() override
    {
        // A given wall counts only when it has exactly 108 tiles; any other length is replaced by
        // 0 to 107 in the seed's order. A full given wall draws nothing from the generator, so
        // what the same seed yields afterwards differs from a shuffled hand.
        std::vector<i32> order = m_wall;
        if (order.size() != static_cast<std::size_t>(TILE_COUNT))
        {
            order.resize(static_cast<std::size_t>(TILE_COUNT));
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), m_random);
        }
        if (!m_testIni.empty())
            LoadTestWall(order);
        BuildWall(order);
    }

    // The start of a game, after the table was reset: a game id of the seed's rather than a
    // unique one, so that a hand's records repeat, and dice from the seed.
    void ThrowDice() override
    {
        std::snprintf(m_szGameId, sizeof m_szGameId, "test%u", m_nSeed);
        // The base version runs first, so that the dice set below are the ones that stand.
        CTestVariantTable::ThrowDice();
        std::uniform_int_distribution<i32> die(1, DIE_FACES);
        // Both dice are drawn before the fixed deal is asked. The generator thus moves on by the
        // same amount whether or not the deal names its own dice.
        i32 nDie1 = die(m_random);
        i32 nDie2 = die(m_random);
        SetDice(FixedDealValue("Die1", nDie1), FixedDealValue("Die2", nDie2));
        if (m_bSecondDice)
        {
            // Drawn after the first pair and only when wanted, so a seed gives the same first pair
            // either way.
            m_aDice[2] = die(m_random);
            m_aDice[3] = die(m_random);
        }
    }

    int GetFirstBanker() override
    {
        // The distribution includes both its ends, hence CHAIRS - 1. As with the dice, the draw is
        // made even when the fixed deal then overrides it.
        i32 nBanker = std::uniform_int_distribution<i32>(0, CHAIRS - 1)(m_random);
        return FixedDealValue("Banker", nBanker);
    }

    void SeatForSilver()
    {
        // The bit is added with an OR, so a seat's other options are kept.
        for (i32 nChair = 0; nChair < CHAIRS; ++nChair)
            m_nSeatOptions[nChair] |= SEAT_OPTION_SILVER;
    }

private:
    // The value the fixed deal holds for the key, else the one given (written for a later run).
    i32 FixedDealValue(std::string_view key, i32& nValue)
    {
        return m_testIni.empty() ? nValue : TestIniValue(key, nValue);
    }

    std::vector<i32> m_wall;
    std::string m_testIni;
    // Kept beside the generator because ThrowDice prints it into the game id.
    u32 m_nSeed = 0;
    bool m_bSecondDice = false;
    // One generator serves wall, dice and banker in the order the rules ask for them. An added,
    // dropped or moved draw shifts every value drawn after it, and hands recorded for a seed
    // change.
    std::mt19937 m_random;
};

// Builds two tables from one config: m_pTable plays the hand, while m_pJudge answers the what-if
// questions of MayKong with counts of its own, so that trying out a hand leaves the one in play
// alone.
TestMahjongTable::TestMahjongTable(const Config& config)
    : m_config(config), m_pTable(std::make_unique<CServerTable>(config)),
      m_pJudge(std::make_unique<CServerTable>(config))
{
    // Judged as the views judge a hand.
    m_pJudge->SetFanMinimum(0);
    m_pJudge->SetFanCap(CVariantTable::FAN_CAP_VIEWS);
    // A chair outside the table seats no client.
    if (m_config.nClientChair >= CHAIRS)
        m_config.nClientChair = -1;
    if (m_config.nLookOnChair >= CHAIRS)
        m_config.nLookOnChair = -1;
    // Runs after the first client's chair was checked. A second client may not share the first
    // one's chair, since requests, replies and notices are told apart by chair; when both are -1
    // it simply stays -1.
    if (m_config.nSecondClientChair >= CHAIRS || m_config.nSecondClientChair == m_config.nClientChair)
        m_config.nSecondClientChair = -1;
}

// The server was given a plain pointer to this table, so it has to be taken back before the table
// goes.
TestMahjongTable::~TestMahjongTable()
{
    Detach();
}

CTestVariantTable& TestMahjongTable::Rules() const
{
    return *m_pTable;
}

// A const method that hands out a table its caller may change: MayKong overwrites the seat's
// counts for every question, so nothing may rely on what an earlier one left there.
CTestVariantTable& TestMahjongTable::Judge() const
{
    return *m_pJudge;
}

void TestMahjongTable::Attach(TestGameServer& server)
{
    {
        const std::lock_guard lock(m_lock);
        m_pServer = &server;
        // The sender holds the server by reference, so the server must outlive the attachment;
        // Detach drops the sender and the pointer together.
        m_sender = [&server](const Notice& notice) { server.SendNotification(notice.nCode, notice.data); };
    }
    // Outside the table's lock: the server holds its game lock while it hands the table a request.
    server.SetGameTable(this);
}

// Copies and clears the pointers under the lock, then calls the servers after letting it go,
// because a server may hold its own lock while it waits for this one. A second call finds null
// pointers and does nothing.
void TestMahjongTable::Detach()
{
    TestGameServer* pServer = nullptr;
    TestGameServer* pSecond = nullptr;
    {
        const std::lock_guard lock(m_lock);
        pServer = m_pServer;
        m_pServer = nullptr;
        m_sender = nullptr;
        pSecond = m_second.pServer;
        m_second.pServer = nullptr;
        m_second.sender = nullptr;
    }
    if (pServer != nullptr)
        pServer->SetGameTable(nullptr);
    if (pSecond != nullptr)
        pSecond->SetGameTable(nullptr);
}

void TestMahjongTable::SetSender(Sender sender)
{
    // Changes only where the notifications go: a server that is attached stays attached and still
    // hands over its requests.
    const std::lock_guard lock(m_lock);
    m_sender = std::move(sender);
}

// ---------------------------------------------------------------------------------------------
// The hand

bool TestMahjongTable::StartHand()
{
    // Seats the players, lets the rules start the game and clears what the last hand left, in that
    // order. If the rules refuse to start, it returns false with the phase, the claims and the
    // last end record as they were.
    const std::lock_guard lock(m_lock);
    for (i32 nChair = 0; nChair < CHAIRS; ++nChair)
    {
        auto pPlayer = std::make_unique<CTablePlayer>();
        pPlayer->m_nUserId = static_cast<i32>(m_config.userIds[static_cast<std::size_t>(nChair)]);
        pPlayer->m_nChair = nChair;
        pPlayer->m_nScore = PLAYER_SCORE;
        pPlayer->m_nSilver = PLAYER_SILVER;
        (void)m_pTable->SitDown(pPlayer);
    }
    if (m_config.bSilver)
        m_pTable->SeatForSilver();
    StartGameParams params;
    params.nStakeMultiplier = m_config.bSilver ? 1 : 0;
    params.nMaxScore = 1000000;
    params.nGameLimit = 100;
    params.nRoundLimit = 100;
    int nFailed = 0;
    if (m_pTable->StartGame(nFailed, params) != START_GAME_OK)
        return false;
    // Without the tian-jiao question every chair has answered no.
    for (i32 nChair = 0; nChair < CHAIRS; ++nChair)
        m_pTable->SetHuRestriction(nChair, 0);
    // An answer below 0 counts as still outstanding in IsChairToAct, so 0 means that no chair is
    // waited for.
    m_tianJiaoAnswers.fill(0);
    m_pendingDance.fill(NO_TILE);
    // The table that drives a game gives the kongs' exponent: a kong pays 2 stakes.
    m_pTable->SetKongPayShift(KONG_PAY_SHIFT);
    m_phase = Phase::Turn;
    m_lastDrawn = NO_TILE;
    m_lastThrown = NO_TILE;
    m_nThrower = -1;
    m_bRobChance = false;
    m_bKongHeld = false;
    m_bRepeatDue = false;
    m_claims = {};
    // A hand after another starts with nobody out.
    m_wins.clear();
    // Has to go back to 0 together with m_wins. Left at 2 from the last hand, it would make
    // NextDraw take this hand's first win (size 1) for one already announced, and no turn notice
    // would go out.
    m_nWinsPlayedPast = 0;
    m_endRecord.clear();
    m_scores = {};
    m_bWallEmptied = false;
    // Sent once the state above is reset, and before the tian-jiao question, so that a client has
    // its hand before it is asked anything.
    SendStart();
    if (m_config.bTianJiao)
        OpenTianJiao();
    return true;
}

// The rules take the tile; the table hears of it, and the chairs that may claim it are asked.
bool TestMahjongTable::Throw(i32 nChair, TileId tile, const Words* pRequest)
{
    // The rules take a list of tiles: the thrown one goes first and the unused places hold -1.
    std::array<TileId, HELD_TILES> tiles{};
    tiles.fill(NO_TILE);
    tiles[0] = tile;
    // A refused throw leaves before anything is changed here, so the same chair can still throw
    // another tile.
    if (m_pTable->ThrowTiles(nChair, tiles) != 1)
        return false;
    m_pTable->OpenClaimWindow();
    // From here on the current seat is the chair that draws next, so if nobody claims, NextDraw
    // only has to change the phase.
    m_pTable->AdvanceTurn();
    m_lastThrown = tile;
    // The drawn tile is forgotten once the turn has passed, or a later self-drawn win or an
    // automatic throw could refer to it.
    m_lastDrawn = NO_TILE;
    m_nThrower = nChair;
    m_bRobChance = false;
    m_bKongHeld = false;
    bool bAnyClaim = false;
    for (i32 nOther = 0; nOther < CHAIRS; ++nOther)
    {
        ClaimChance& chance = m_claims[static_cast<std::size_t>(nOther)];
        // Every chair's chance is made new, the thrower's too, so that no answer or held claim of
        // an earlier window counts in this one.
        chance = ClaimChance{};
        if (nOther != nChair)
            chance.nFlags = WithPass(m_pTable->GetClaimWordOf(nOther) & OfferedClaims(nOther));
        bAnyClaim = bAnyClaim || chance.nFlags != 0;
    }
    // Comes after the loop because the notice carries the flags that the loop has just worked out.
    SendThrown(nChair, tile, pRequest);
    if (bAnyClaim)
    {
        m_phase = Phase::Claims;
        SendClaimChance(nChair, tile, 0);
    }
    else
    {
        // Nobody may claim: the window closes at once, and the next chair draws.
        SendPassDone(-1);
        NextDraw();
    }
    return true;
}

// Takes the next tile from the front of the wall. On an empty wall it has already ended the hand
// when it returns false, so the caller must leave the phase alone; on success the caller still has
// to tell the clients with SendDrawn.
bool TestMahjongTable::Draw(i32 nChair, TileId& tile, i32& nIndex)
{
    nIndex = m_pTable->DrawTileFromFront(nChair);
    if (nIndex < 0)
    {
        EndHand(true);
        return false;
    }
    m_pTable->GiveTurnToCurrent();
    tile = m_pTable->GetWallTile(nIndex);
    m_lastDrawn = tile;
    m_phase = Phase::Turn;
    return true;
}

// Tries a win on the tile the chair drew and returns false when the rules refuse it, which lets
// StepTurn simply try it at the start of each turn. After a pung nothing was drawn, tile is -1,
// and the attempt stops before the rules are asked.
bool TestMahjongTable::WinSelfDrawn(i32 nChair, TileId tile)
{
    RuleRequest request = BaseRequest(nChair);
    request[REQ_WORD_SOURCE] = nChair;
    request[REQ_WORD_TILE] = tile;
    request[REQ_WORD_HU_KIND] = HU_KIND_SELF_DRAWN;
    if (tile < 0 || !m_pTable->ValidateHu(request) || m_pTable->ResolveHu(request) != 1)
        return false;
    // The -1 stands where a win on a discard names the thrower.
    m_pTable->PayWin(nChair, -1);
    m_pTable->ApplyWinners(nChair, nChair, tile);
    // Recorded before NextDraw, which compares the number of wins with those already played past.
    m_wins.push_back({nChair, HU_BY_SELF_DRAW});
    // Every client hears of the win, the winner's own too: its view lays the hand down from it.
    SendHuDone(HU_DONE_WON, nChair, nChair, HU_BY_SELF_DRAW, tile);
    // A win need not end the hand: when the end kind is 0 the rest play on, and NextDraw tells
    // whose turn it is.
    if (m_pTable->SetHuEndKind() != 0)
        EndHand(false);
    else
        NextDraw();
    return true;
}

// Makes a concealed or added kong in the chair's own turn and draws its replacement. It does not
// announce the kong, because a client learns of its own from the reply; after Done the caller must
// call FinishOwnGang. After RobChance nothing has been applied or drawn, and after Refused nothing
// has changed.
TestMahjongTable::GangOutcome TestMahjongTable::OwnGang(u32 nCode, const RuleRequest& request,
                                                        TileId& replacement, i32& nIndex)
{
    const i32 nChair = request[REQ_WORD_SEAT];
    if (nCode == AN_GANG)
    {
        if (!m_pTable->ValidateAnGang(request))
            return GangOutcome::Refused;
        m_pTable->ApplyAnGang(request);
    }
    else
    {
        if (!m_pTable->ValidateBuGang(request))
            return GangOutcome::Refused;
        if (OpenRobChance(request))
            return GangOutcome::RobChance;
        m_pTable->ApplyBuGang(request);
    }
    replacement = m_pTable->DrawTileFromTail(nChair);
    // The rules give the tile and not its place, so the wall index is looked up; -1 goes with an
    // empty wall.
    nIndex = replacement < 0 ? -1 : m_pTable->FindWallIndexOfTile(replacement);
    // Without a replacement the hand ends, once the kong is told (FinishOwnGang).
    if (replacement >= 0)
    {
        m_lastDrawn = replacement;
        m_phase = Phase::Turn;
    }
    return GangOutcome::Done;
}

// Tells the kong first and ends the hand second, so that a client does not see the end before the
// kong that emptied the wall.
void TestMahjongTable::FinishOwnGang(u32 nCode, const RuleRequest& request, TileId replacement, i32 nIndex,
                                     bool bByClient)
{
    SendMeld(nCode == AN_GANG ? AN_GANG_DONE : BU_GANG_DONE, request, replacement, nIndex, bByClient);
    if (replacement < 0)
        EndHand(true);
}

// An added kong may be robbed: the chairs whose hand its tile completes are offered the tile
// first, and the kong is made only when they all pass.
bool TestMahjongTable::OpenRobChance(const RuleRequest& request)
{
    const i32 nOwner = request[REQ_WORD_SEAT];
    const TileId tile = request[REQ_WORD_TILE];
    RuleRequest pending = request;
    pending[REQ_WORD_KONG_KIND] = KONG_KIND_ADDED;
    // The kong is recorded with the rules before the robbing wins are tried, and taken back by
    // ClearPendingClaims if none of them holds.
    m_pTable->RecordPendingKong(pending);
    bool bAnyRobber = false;
    for (i32 nOther = 0; nOther < CHAIRS; ++nOther)
    {
        ClaimChance& chance = m_claims[static_cast<std::size_t>(nOther)];
        chance = ClaimChance{};
        // The owner cannot rob itself, and a chair that has won is out of the hand. Their chances
        // were reset just above, so they stay at 0.
        if (nOther == nOwner || m_pTable->GetWinState(nOther) != 0)
            continue;
        RuleRequest rob = BaseRequest(nOther);
        rob[REQ_WORD_SOURCE] = nOwner;
        rob[REQ_WORD_TILE] = tile;
        rob[REQ_WORD_HU_KIND] = HU_KIND_ROB_KONG;
        rob[REQ_WORD_ROB_KIND] = KONG_KIND_ADDED;
        if (m_pTable->ValidateHu(rob))
            chance.nFlags = WithPass(FLAG_HU);
        bAnyRobber = bAnyRobber || chance.nFlags != 0;
    }
    if (!bAnyRobber)
    {
        m_pTable->ClearPendingClaims();
        return false;
    }
    m_bRobChance = true;
    // The whole request is kept, because the kong may be made much later by FinishAddedKong, when
    // the owner's request is long gone.
    m_pendingKong = request;
    // ClientOwnGang sets this to true after the call when the owner is a client; for a computer's
    // kong it stays false.
    m_bKongHeld = false;
    // The owner stands in as the thrower and the kong's tile as the thrown tile, so passing,
    // winning and the order of the winners work for a robbery as they do for a discard.
    m_nThrower = nOwner;
    m_lastThrown = tile;
    m_phase = Phase::Claims;
    SendClaimChance(nOwner, tile, GANG_KIND_FROM_HAND);
    return true;
}

// Makes the added kong that waited for its robbers, on the request stored in m_pendingKong.
// Reached when they have all passed, when no robbing win held, or through TakeRepeat.
void TestMahjongTable::FinishAddedKong()
{
    m_bRobChance = false;
    const i32 nOwner = m_pendingKong[REQ_WORD_SEAT];
    m_pTable->ApplyBuGang(m_pendingKong);
    const TileId replacement = m_pTable->DrawTileFromTail(nOwner);
    const i32 nIndex = replacement < 0 ? -1 : m_pTable->FindWallIndexOfTile(replacement);
    // While m_bKongHeld is set, the owner has had no final reply and is told by notice. TakeRepeat
    // clears it before calling, which leaves the owner out, as it reads the tile from its reply.
    SendMeld(BU_GANG_DONE, m_pendingKong, replacement, nIndex, IsClientChair(nOwner) && !m_bKongHeld);
    if (replacement < 0)
    {
        EndHand(true);
        return;
    }
    m_lastDrawn = replacement;
    m_phase = Phase::Turn;
}

// Whether the chair learns of its own action by notification: a computer seat's, and the
// client's when its request was answered 210050.
bool TestMahjongTable::TellsActor(i32 nChair) const
{
    return !IsClientChair(nChair) || m_claims[static_cast<std::size_t>(nChair)].bHeld;
}

void TestMahjongTable::NextDraw()
{
    // No chair left to draw ends the hand, so that it always ends with its record.
    if (m_pTable->GetCurrentSeat() < 0)
    {
        EndHand(false);
        return;
    }
    m_phase = Phase::Draw;
    // After a win the hand goes on with the chair named; any other turn follows the claim window.
    if (m_wins.size() > m_nWinsPlayedPast)
    {
        // Makes a win announce the next turn once. Two chairs winning on one tile raise the size
        // from 0 to 2: one notice goes out, and with 2 remembered here the following draws send
        // none.
        m_nWinsPlayedPast = m_wins.size();
        SendHuDone(HU_DONE_TURN, m_pTable->GetCurrentSeat(), -1, 0, NO_TILE);
    }
}

// Notes what the chair chose; a claim's tiles do not move until ResolveClaims runs, while a pass
// goes to the rules at once. The caller then asks IsClaimOutrankable whether the window can be
// resolved.
void TestMahjongTable::Answer(i32 nChair, Intent intent, const RuleRequest& request)
{
    ClaimChance& chance = m_claims[static_cast<std::size_t>(nChair)];
    chance.bAnswered = true;
    chance.intent = intent;
    chance.request = request;
    if (intent == Intent::Pass)
        m_pTable->PassClaim(nChair, 0);
}

// A claim waits while a chair that has not answered may still claim above it (a hu; another
// winner on the same tile waits for the others too).
bool TestMahjongTable::IsClaimOutrankable(i32 nChair, Intent intent) const
{
    for (i32 nOther = 0; nOther < CHAIRS; ++nOther)
    {
        const ClaimChance& chance = m_claims[static_cast<std::size_t>(nOther)];
        if (nOther == nChair || chance.bAnswered || chance.nFlags == 0)
            continue;
        // A pass keeps the window open for any chair still undecided, a claim only for one that
        // may win. If chair 1 claims a pung and chair 3 has not answered, the pung waits when
        // chair 3 was offered a hu and goes through when it was offered no more than a pung or
        // kong.
        if (intent == Intent::Pass || (chance.nFlags & FLAG_HU) != 0)
            return true;
    }
    return false;
}

void TestMahjongTable::CollectClaims(std::vector<i32>& winners, i32& nMelder) const
{
    winners.clear();
    // One melder is enough: a face has 36 / 9 = 4 tiles, so beside the thrown one only three are
    // left, and two chairs cannot both hold two of them.
    nMelder = -1;
    // The chairs in turn order from the thrower: the first winner is the next chair's.
    for (i32 nStep = 1; nStep < CHAIRS; ++nStep)
    {
        // The turn runs down the chair numbers. With four chairs and thrower 2, the steps 1, 2 and
        // 3 give (2 + 4 - 1) % 4 = 1, then 0, then 3; adding CHAIRS keeps the left side from going
        // negative.
        const i32 nChair = (m_nThrower + CHAIRS - nStep) % CHAIRS;
        const Intent intent = m_claims[static_cast<std::size_t>(nChair)].intent;
        if (intent == Intent::Hu)
            winners.push_back(nChair);
        else if (intent == Intent::Peng || intent == Intent::Gang)
            nMelder = nChair;
    }
}

// Closes the claim window by rank: a client's waiting claim is asked for again, else the wins are
// settled, else a kong nobody robbed is made, else a pung or kong is applied, and otherwise the
// next chair draws. The callers make sure with IsClaimOutrankable that nobody can still change the
// outcome.
void TestMahjongTable::ResolveClaims()
{
    std::vector<i32> winners;
    i32 nMelder = -1;
    CollectClaims(winners, nMelder);
    // Has to come first: the client's claim is left unapplied until its second request, and so is
    // anything that depends on it.
    if (AsksClientToRepeat(!winners.empty()))
        return;
    if (!winners.empty())
        ResolveWinners(winners, m_bRobChance ? HU_BY_ACTION : HU_BY_DISCARD);
    else if (m_bRobChance)
    {
        // The clients hear that the window is closed before they hear of the kong.
        SendPassDone(-1);
        FinishAddedKong();
    }
    else if (nMelder >= 0)
        ApplyMeld(nMelder, m_claims[static_cast<std::size_t>(nMelder)].intent);
    else
    {
        SendPassDone(-1);
        NextDraw();
    }
}

// A claim the client was told waits (210050) is not made by the table: once nobody may claim
// above it, 229165 names the client's chair and the client asks again. A win of another chair
// drops a waiting meld or kong.
bool TestMahjongTable::AsksClientToRepeat(bool bAnyWinner)
{
    // One client is asked at a time and the first has precedence, as m_nRepeatChair holds a single
    // chair.
    for (const i32 nClient : {m_config.nClientChair, m_config.nSecondClientChair})
    {
        if (nClient < 0)
            continue;
        const ClaimChance& chance = m_claims[static_cast<std::size_t>(nClient)];
        const bool bKongOwner = m_bKongHeld && m_pendingKong[REQ_WORD_SEAT] == nClient;
        // A waiting win is asked for even when another chair wins too, since both can win on the
        // same tile. A waiting pung or kong is asked for only when nobody wins.
        const bool bHeldWin = chance.bHeld && chance.intent == Intent::Hu;
        const bool bHeldMeld = (chance.bHeld || bKongOwner) && !bAnyWinner;
        if (!bHeldWin && !bHeldMeld)
            continue;
        // The phase stays at Claims. While these two are set, HandleRequest sends this chair's
        // next pung, kong or hu to TakeRepeat.
        m_bRepeatDue = true;
        m_nRepeatChair = nClient;
        SendPassDone(nClient);
        return true;
    }
    return false;
}

// Takes the second request for a claim that was told to wait. What gets applied is the request
// stored the first time; the new one only has to match it in code and tile. On a mismatch it is
// refused and the repeat stays due, so the client can try again.
u32 TestMahjongTable::TakeRepeat(u32 nCode, const Words& words, std::vector<u8>& reply)
{
    ClaimChance& chance = m_claims[static_cast<std::size_t>(ActingChair())];
    if (m_bKongHeld)
    {
        if (nCode != BU_GANG || words[W_TILE] != m_pendingKong[REQ_WORD_TILE])
            return RESULT_REFUSED;
        m_bRepeatDue = false;
        // The owner learns of the kong from this reply.
        m_bKongHeld = false;
        FinishAddedKong();
        WriteTileReply(reply, m_lastDrawn);
        return RESULT_OK;
    }
    const u32 nExpected = chance.intent == Intent::Hu ? HU : chance.intent == Intent::Gang ? MING_GANG : PENG;
    if (nCode != nExpected || words[W_TILE] != m_lastThrown)
        return RESULT_REFUSED;
    m_bRepeatDue = false;
    // The claimer learns of its claim from this reply.
    chance.bHeld = false;
    if (chance.intent == Intent::Hu)
    {
        // Collected anew, because the list ResolveClaims had was dropped when it turned to the
        // client. Other chairs that claimed the same tile win together with this one.
        std::vector<i32> winners;
        i32 nMelder = -1;
        CollectClaims(winners, nMelder);
        ResolveWinners(winners, m_bRobChance ? HU_BY_ACTION : HU_BY_DISCARD);
        return RESULT_OK;
    }
    ApplyMeld(ActingChair(), chance.intent);
    if (nCode == MING_GANG)
        WriteTileReply(reply, m_lastDrawn);
    return RESULT_OK;
}

void TestMahjongTable::ResolveWinners(const std::vector<i32>& winners, i32 nHuKind)
{
    // All the wins are resolved before the first is paid, so that a payment cannot come between
    // the checks of two chairs that win on the same tile. Chairs whose win the rules turn down
    // drop out here.
    std::vector<i32> won;
    for (i32 nChair : winners)
    {
        if (m_pTable->ResolveHu(m_claims[static_cast<std::size_t>(nChair)].request) == 1)
            won.push_back(nChair);
    }
    for (i32 nChair : won)
        m_pTable->PayWin(nChair, m_nThrower);
    if (won.empty())
    {
        // Nobody's win held: a kong that waited for its robbers is made, else the turn goes on.
        if (m_bRobChance)
            FinishAddedKong();
        else
            NextDraw();
        return;
    }
    // CollectClaims lists the winners in turn order, so the front one is the nearest to the
    // thrower among those whose win held.
    m_pTable->ApplyWinners(m_nThrower, won.front(), m_lastThrown);
    // A robbed kong is not made, whoever waited for it.
    m_bRobChance = false;
    m_bKongHeld = false;
    // One notice per winner, to every client: several chairs may win on one tile.
    for (i32 nChair : won)
    {
        m_wins.push_back({nChair, nHuKind});
        SendHuDone(HU_DONE_WON, nChair, m_nThrower, nHuKind, m_lastThrown);
    }
    // Asked after all winners are recorded and told, so the end record or the turn notice follows
    // the last of the win notices.
    if (m_pTable->SetHuEndKind() != 0)
        EndHand(false);
    else
        NextDraw();
}

void TestMahjongTable::ApplyMeld(i32 nChair, Intent intent)
{
    const ClaimChance& chance = m_claims[static_cast<std::size_t>(nChair)];
    // TakeRepeat has cleared bHeld by the time it gets here, so a repeated claim counts as the
    // client's own and is told by the reply alone; the other clients get the notice.
    const bool bByClient = !TellsActor(nChair);
    if (intent == Intent::Peng)
    {
        m_pTable->ApplyPeng(chance.request);
        // A pung draws nothing. With no drawn tile WinSelfDrawn refuses at once, and the chair
        // goes on with its turn.
        m_lastDrawn = NO_TILE;
        m_phase = Phase::Turn;
        SendMeld(PENG_DONE, chance.request, NO_TILE, -1, bByClient);
        return;
    }
    m_pTable->ApplyMingGang(chance.request);
    const TileId replacement = m_pTable->DrawTileFromTail(nChair);
    const i32 nIndex = replacement < 0 ? -1 : m_pTable->FindWallIndexOfTile(replacement);
    SendMeld(MING_GANG_DONE, chance.request, replacement, nIndex, bByClient);
    if (replacement < 0)
    {
        // No replacement was left: the kong has been told, and the hand ends as one whose wall ran
        // out.
        EndHand(true);
        return;
    }
    m_lastDrawn = replacement;
    m_phase = Phase::Turn;
}

// Closes the hand and keeps its record for the getters. bWallEmpty separates a hand that ran out
// of tiles from one that ended through wins or because no chair is left to draw.
void TestMahjongTable::EndHand(bool bWallEmpty)
{
    m_bWallEmptied = bWallEmpty;
    // Set before the record is filled, since the record is made from the table's state.
    if (bWallEmpty)
        m_pTable->SetEndKindDraw(0);
    // The rules say how long the record is; the buffer is zeroed at that size and then filled in
    // place as the record's struct.
    const int nSize = m_pTable->GetGameEndSize();
    m_endRecord.assign(static_cast<std::size_t>(nSize), 0);
    auto* pRecord = reinterpret_cast<GameEndRecordBase*>(m_endRecord.data());
    m_pTable->FillGameEnd(pRecord, nSize, 0, 0);
    // Works on the record FillGameEnd has just filled, so the two calls cannot change places. The
    // scores kept here are what GetScores returns.
    m_pTable->CalcScores(pRecord, nSize, 0, m_scores.data());
    // Changed before the record goes out, so whoever reacts to the record finds the hand over.
    m_phase = Phase::Over;
    SendEnd();
}

// ---------------------------------------------------------------------------------------------
// The computer seats

bool TestMahjongTable::Step()
{
    // Plays at most one computer action and returns whether it did. False means that a client is
    // to act, that the hand is over, or that the phase is one the computer seats do not play here.
    const std::lock_guard lock(m_lock);
    const i32 nChair = m_pTable->GetCurrentSeat();
    switch (m_phase)
    {
    case Phase::Turn:
        return !IsClientChair(nChair) && StepTurn(nChair);
    case Phase::Draw:
    {
        if (IsClientChair(nChair))
            return false;
        TileId tile = NO_TILE;
        i32 nIndex = -1;
        // On an empty wall Draw has ended the hand. That counts as a step as well, so true is
        // returned and the next call finds the hand over.
        if (Draw(nChair, tile, nIndex))
            SendDrawn(nChair, tile, nIndex, false);
        return true;
    }
    case Phase::Claims:
        return StepClaims();
    default:
        return false;
    }
}

// Ends the hand as if the wall had run out, in whatever phase it is. A hand that is already over
// keeps its record, and no second one is sent.
void TestMahjongTable::EndHandNow()
{
    const std::lock_guard lock(m_lock);
    if (m_phase != Phase::Over)
        EndHand(true);
}

// The lock is taken afresh by each Step, so a client's request can come in between two steps. It
// stops at nMaxSteps or at the first step with nothing to play and returns how many were played.
int TestMahjongTable::StepUntilIdle(int nMaxSteps)
{
    int nSteps = 0;
    while (nSteps < nMaxSteps && Step())
        ++nSteps;
    return nSteps;
}

// Tries a win, then a kong, then throws. A kong leaves the turn with the same chair, and its
// replacement tile is played by a later step.
bool TestMahjongTable::StepTurn(i32 nChair)
{
    if (WinSelfDrawn(nChair, m_lastDrawn))
        return true;
    u32 nCode = 0;
    if (const auto gang = FindOwnGang(nChair, nCode))
    {
        TileId replacement = NO_TILE;
        i32 nIndex = -1;
        const GangOutcome outcome = OwnGang(nCode, *gang, replacement, nIndex);
        if (outcome == GangOutcome::Done)
            FinishOwnGang(nCode, *gang, replacement, nIndex, false);
        // A robbery chance ends the step too, because the robbers answer in steps of their own.
        // Only a refused kong falls through to a throw.
        if (outcome != GangOutcome::Refused)
            return true;
    }
    const TileId tile = ChooseThrow(nChair);
    // An empty hand gives -1. False is returned then, so that StepUntilIdle stops instead of
    // counting steps that do nothing.
    return tile >= 0 && (StepDeclaringThrow(nChair, tile) || Throw(nChair, tile, nullptr));
}

// Answers for the first computer chair that was asked and has not answered, one chair per call.
// Client chairs are passed over, so false means that the window waits for clients alone.
bool TestMahjongTable::StepClaims()
{
    for (i32 nChair = 0; nChair < CHAIRS; ++nChair)
    {
        const ClaimChance& chance = m_claims[static_cast<std::size_t>(nChair)];
        if (chance.bAnswered || chance.nFlags == 0 || IsClientChair(nChair))
            continue;
        Intent intent = Intent::Pass;
        RuleRequest request = BaseRequest(nChair);
        const bool bClaiming = m_config.play == ComputerPlay::Claiming;
        // Tried from the highest claim down, and the first that the rules accept is taken. If none
        // is, the intent stays at Pass with a bare request.
        for (const Intent candidate : {Intent::Hu, Intent::Gang, Intent::Peng})
        {
            const i32 nFlag =
                candidate == Intent::Hu ? FLAG_HU : (candidate == Intent::Gang ? FLAG_GANG : FLAG_PENG);
            // Wins are claimed in every play mode unless bComputersPassWins is set; kongs and
            // pungs need ComputerPlay::Claiming. The auto-play chair leaves pungs alone but may
            // still take a kong.
            if ((chance.nFlags & nFlag) == 0 || (candidate != Intent::Hu && !bClaiming) ||
                (candidate == Intent::Hu && m_config.bComputersPassWins) ||
                (candidate == Intent::Peng && nChair == m_config.nAutoPlayChair))
                continue;
            const RuleRequest claim = ClaimRequest(nChair, candidate);
            // A kong has to pass MayKong as well, which keeps a chair that has declared from
            // changing what it waits on.
            const bool bValid = candidate == Intent::Hu ? m_pTable->ValidateHu(claim)
                                : candidate == Intent::Gang
                                    ? m_pTable->ValidateMingGang(claim) && MayKong(nChair, m_lastThrown, true)
                                    : m_pTable->ValidatePeng(claim);
            if (bValid)
            {
                intent = candidate;
                request = claim;
                break;
            }
        }
        Answer(nChair, intent, request);
        // While an open chair may still outrank this answer the window stays as it is; the last
        // answer needed resolves it for everyone.
        if (!IsClaimOutrankable(nChair, intent))
            ResolveClaims();
        return true;
    }
    return false;
}

// Passes for a client that let its claim time run out, judged by the rules' own clock. It handles
// one client per call and returns true when it did, so two overdue clients need two calls.
bool TestMahjongTable::PassOverdueClaims()
{
    const std::lock_guard lock(m_lock);
    if (m_phase != Phase::Claims)
        return false;
    for (const i32 nChair : {m_config.nClientChair, m_config.nSecondClientChair})
    {
        if (nChair < 0 || nChair >= CHAIRS)
            continue;
        const ClaimChance& chance = m_claims[static_cast<std::size_t>(nChair)];
        if (chance.bAnswered || chance.nFlags == 0 || !m_pTable->HasClaimWaitRunOut())
            continue;
        Answer(nChair, Intent::Pass, BaseRequest(nChair));
        // Goes on as ClientPass does after a client's own pass, so the hand takes the same course
        // either way.
        if (!IsClaimOutrankable(nChair, Intent::Pass))
            ResolveClaims();
        return true;
    }
    return false;
}

// A computer seat throws what the shared discard heuristic chooses from what its chair sees; an
// undeclared chair leaves the forbidden faces in its hand while it holds others, a declared one
// throws the tile it drew.
TileId TestMahjongTable::ChooseThrow(i32 nChair)
{
    const std::vector<TileId> held = HeldTiles(nChair);
    if (held.empty())
        return NO_TILE;
    // The last drawn tile counts only while this hand holds it: it may be -1 after a pung, or it
    // may be another chair's when SuggestThrow asks out of turn.
    const bool bDrawn = std::find(held.begin(), held.end(), m_lastDrawn) != held.end();
    if (bDrawn && (HasDeclaredAnything(nChair) || nChair == m_config.nAutoPlayChair))
        return m_lastDrawn;
    const DiscardInputs inputs = SeenBy(nChair, held, bDrawn ? m_lastDrawn : NO_TILE);
    const TileId chosen = inputs.candidates[static_cast<std::size_t>(
        ChooseDiscardSlot(inputs, DiscardWeights{}, MJ_OPTIONS_VARIANT))];
    if (chosen != NO_TILE)
        return chosen;
    // The heuristic may settle on a slot that SeenBy has blanked. Then the first tile left is
    // thrown, and if every slot is blank the first held one, so a hand with tiles always yields a
    // throw.
    const auto first = std::find_if(inputs.candidates.begin(), inputs.candidates.end(),
                                    [](TileId tile) { return tile != NO_TILE; });
    return first != inputs.candidates.end() ? *first : held.front();
}

// Any one of the three declarations binds the chair: ChooseThrow then throws the drawn tile, and
// MayKong guards what the hand waits on.
bool TestMahjongTable::HasDeclaredAnything(i32 nChair) const
{
    return m_pTable->GetTianJiaoOf(nChair) != 0 || m_pTable->GetSingOf(nChair) != 0 ||
           m_pTable->GetDanceOf(nChair) != 0;
}

// Without a declaration a kong is free. A declared chair may make it only if its waits stay the
// same, which is found by asking the judge twice: with three tiles of the face in the hand, and
// with none.
bool TestMahjongTable::MayKong(i32 nChair, TileId tile, bool bClaimed) const
{
    if (!HasDeclaredAnything(nChair))
        return true;
    const auto nFace = static_cast<std::size_t>(m_pTable->GetFaceOfTile(tile));
    TileCounts counts = m_pTable->GetCounts(nChair);
    const TileCounts shown = m_pTable->GetReadyCountsOf(nChair);
    // A claimed tile is not in the hand yet. Counting it in turns three held tiles into 4, the
    // same number as for a concealed kong, so one test below serves both.
    if (bClaimed)
        ++counts[nFace];
    // The fourth tile joins an exposed pung: the concealed hand keeps what it waits on.
    if (counts[nFace] == 1)
        return true;
    // A shown face stays shown.
    if (counts[nFace] != 4 || shown[nFace] != 0)
        return false;
    CTestVariantTable& judge = Judge();
    judge.SetSeatReadyCounts(nChair, shown);
    const auto waitsWith = [&](i32 nCount)
    {
        // counts is shared between the calls, and each call sets the face's count afresh, so the
        // order of the two questions does not matter.
        counts[nFace] = nCount;
        judge.SetSeatCounts(nChair, counts);
        std::vector<TileId> waits;
        HuResult best;
        static_cast<void>(judge.FindWinningTiles(nChair, &best, &waits, 0));
        return waits;
    };
    // The hand of three of the face waits on what the hand without them does.
    const std::vector<TileId> before = waitsWith(3);
    // The lists are compared tile by tile and in order. If the hand waits on one tile with the
    // three and on two tiles without them, the lists differ and the kong is turned down.
    return before == waitsWith(0);
}

// The heuristic's arrays as the chair sees the table: its hand from slot 0 (the drawn tile first),
// every chair's discards and laid-down melds, its own concealed kongs and the hands laid open by
// their wins; its own melds fix their suits.
DiscardInputs TestMahjongTable::SeenBy(i32 nChair, const std::vector<TileId>& held, TileId drawn) const
{
    DiscardInputs inputs;
    std::vector<TileId> hand;
    if (drawn != NO_TILE)
        hand.push_back(drawn);
    // Filtered by tile id and not by face, so other tiles of the drawn one's face stay in. When
    // nothing was drawn, drawn is -1 and the whole hand is copied.
    std::copy_if(held.begin(), held.end(), std::back_inserter(hand),
                 [&](TileId tile) { return tile != drawn; });
    // The forbidden faces stay in the hand while others are left to throw.
    const std::array<TileId, VARIANT_PROTECTED_TILES> forbidden = m_pTable->GetProtectedTiles();
    const auto bForbidden = [&](TileId tile)
    {
        return std::any_of(forbidden.begin(), forbidden.end(),
                           [&](TileId other)
                           { return other != NO_TILE && m_pTable->IsSameFace(other, tile) != 0; });
    };
    // A hand made up of forbidden faces alone has nothing else to throw, so nothing is held back
    // then.
    const bool bLeaveForbidden =
        !HasDeclaredAnything(nChair) && !std::all_of(hand.begin(), hand.end(), bForbidden);
    std::size_t nSlot = 0;
    for (const TileId tile : hand)
    {
        // A tile held back keeps its slot as -1, so the tiles behind it do not move up. Tiles
        // beyond the scored slots are no candidates, but they still count as seen below.
        if (nSlot < static_cast<std::size_t>(DISCARD_SCORED_SLOTS))
            inputs.candidates[nSlot++] = bLeaveForbidden && bForbidden(tile) ? NO_TILE : tile;
        inputs.SeeFace(m_pTable->GetFaceOfTile(tile));
    }
    const auto see = [&](TileId tile)
    {
        if (tile != NO_TILE)
            inputs.SeeFace(m_pTable->GetFaceOfTile(tile));
    };
    for (i32 nOther = 0; nOther < CHAIRS; ++nOther)
    {
        std::for_each(m_pTable->GetDiscards(nOther).begin(), m_pTable->GetDiscards(nOther).end(), see);
        // A chair that has won has its hand lying open, so those tiles count as seen. The asking
        // chair's own hand was counted above and is left out, or it would count twice.
        if (nOther != nChair && m_pTable->GetWinState(nOther) != 0)
        {
            const std::vector<TileId> shown = HeldTiles(nOther);
            std::for_each(shown.begin(), shown.end(), see);
        }
        // The lists are gone through by pointer, so that the concealed kongs can be told from the
        // rest by their address.
        for (const auto* pMelds : {&m_pTable->GetPungs(nOther), &m_pTable->GetExposedKongs(nOther),
                                   &m_pTable->GetAddedKongs(nOther), &m_pTable->GetConcealedKongs(nOther)})
        {
            // Another chair's concealed kong lies face down.
            if (nOther != nChair && pMelds == &m_pTable->GetConcealedKongs(nOther))
                continue;
            for (const MeldRecord& meld : *pMelds)
            {
                for (const TileId tile : meld.aTiles)
                {
                    see(tile);
                    // Only the chair's own melds are added here, on top of being seen. Places of a
                    // meld that hold -1 are skipped.
                    if (nOther == nChair && tile != NO_TILE)
                        inputs.AddMeldFace(m_pTable->GetFaceOfTile(tile));
                }
            }
        }
    }
    return inputs;
}

// Looks for a kong the chair can make in its own turn: first four concealed tiles of a face, then
// a held tile that joins an exposed pung. nCode is set only when a request is returned, and the
// rules still have to accept that request in OwnGang.
std::optional<TestMahjongTable::RuleRequest> TestMahjongTable::FindOwnGang(i32 nChair, u32& nCode)
{
    if (m_config.play != ComputerPlay::Claiming)
        return std::nullopt;
    const std::vector<TileId> held = HeldTiles(nChair);
    std::map<TileFace, std::vector<TileId>> byFace;
    for (TileId tile : held)
        byFace[m_pTable->GetFaceOfTile(tile)].push_back(tile);
    RuleRequest request = BaseRequest(nChair);
    request[REQ_WORD_SOURCE] = nChair;
    // The map is sorted by face, so of several possible kongs the lowest face is picked, and a
    // seeded hand plays the same way again.
    for (const auto& [face, tiles] : byFace)
    {
        if (tiles.size() < 4 || !MayKong(nChair, tiles[3], false))
            continue;
        // The fourth tile is named as the kong's tile and the other three as its hand tiles.
        request[REQ_WORD_TILE] = tiles[3];
        std::copy_n(tiles.begin(), 3, request.begin() + REQ_WORD_HAND);
        nCode = AN_GANG;
        return request;
    }
    for (const MeldRecord& pung : m_pTable->GetPungs(nChair))
    {
        const auto fourth =
            std::find_if(held.begin(), held.end(),
                         [&](TileId tile) { return m_pTable->IsSameFace(tile, pung.aTiles[0]) != 0; });
        if (fourth == held.end() || !MayKong(nChair, *fourth, false))
            continue;
        request[REQ_WORD_TILE] = *fourth;
        // For an added kong the three tiles already lie on the table, yet they go into the same
        // hand words; the held fourth is the kong's tile.
        std::copy_n(pung.aTiles, 3, request.begin() + REQ_WORD_HAND);
        nCode = BU_GANG;
        return request;
    }
    return std::nullopt;
}

// Builds the request a computer's claim stands for, against the current thrower and tile. It does
// not check the claim: StepClaims lets the rules judge it before using it.
TestMahjongTable::RuleRequest TestMahjongTable::ClaimRequest(i32 nChair, Intent intent)
{
    RuleRequest request = BaseRequest(nChair);
    request[REQ_WORD_SOURCE] = m_nThrower;
    request[REQ_WORD_TILE] = m_lastThrown;
    if (intent == Intent::Hu)
    {
        request[REQ_WORD_HU_KIND] = m_bRobChance ? HU_KIND_ROB_KONG : HU_KIND_ON_DISCARD;
        if (m_bRobChance)
            request[REQ_WORD_ROB_KIND] = KONG_KIND_ADDED;
        return request;
    }
    const std::size_t nTiles = intent == Intent::Gang ? GANG_HAND_TILES : PENG_HAND_TILES;
    std::size_t nTaken = 0;
    for (TileId tile : HeldTiles(nChair))
    {
        // Stops at the number the claim needs: with three matching tiles held, a pung names the
        // first two. Words that find no tile keep the -1 of BaseRequest.
        if (nTaken < nTiles && m_pTable->IsSameFace(tile, m_lastThrown) != 0)
            request[REQ_WORD_HAND + nTaken++] = tile;
    }
    return request;
}

// ---------------------------------------------------------------------------------------------
// The client's requests

bool TestMahjongTable::TakeRequest(const TestGameServer::Request& request, TestGameServer::Answer& answer,
                                   std::vector<Notice>& followUps)
{
    return TakeRequestOf(PRIMARY_CLIENT, request, answer, followUps);
}

// Returns false for a code that is not the table's, leaving it to the caller. For the table's own
// codes it returns true even when the request is malformed or refused; the answer's result tells
// which.
bool TestMahjongTable::TakeRequestOf(int nClient, const TestGameServer::Request& request,
                                     TestGameServer::Answer& answer, std::vector<Notice>& followUps)
{
    static constexpr u32 GAME_CODES[] = {THROW,     DRAW,           PASS, CLAIM_PENG,        CLAIM_GANG,
                                         CLAIM_CHI, PENG,           CHI,  MING_GANG,         AN_GANG,
                                         BU_GANG,   REPLACE_FLOWER, HU,   SEND_GAME_MESSAGE, ASK_VIEW_HAND};
    if (TakeEntry(request, answer, followUps))
        return true;
    if (std::find(std::begin(GAME_CODES), std::end(GAME_CODES), request.nCode) == std::end(GAME_CODES) &&
        !IsVariantCode(request.nCode))
        return false;
    const std::lock_guard lock(m_lock);
    // The request's notifications go to its own client after the reply.
    const ActingClient acting(*this, nClient, followUps);
    Words words;
    const bool bWords = ReadWords(request.data, words);
    // Tried first, because the checks below know the mahjong lengths alone and would turn away the
    // variant's longer kongs.
    if (bWords && TakeVariantRequest(request, words, answer))
        return true;
    // Malformed means that the record breaks its layout, refused that it is well formed but not
    // allowed now. The two are kept apart, as a count and as a list of codes, so a test can tell a
    // bad record from a bad move.
    if (!bWords || IsMalformed(request.nCode, words))
    {
        ++m_nMalformed;
        CommLog("test table: request %u of %zu bytes refused", request.nCode, request.data.size());
        answer.nResult = RESULT_MALFORMED;
    }
    else
    {
        // A game message goes on as raw bytes, since it is kept or passed along unchanged.
        answer.nResult = request.nCode == SEND_GAME_MESSAGE
                             ? ClientGameMessage(request.data, request.bWantsReply, answer.data)
                             : HandleRequest(request.nCode, words, answer.data);
        if (answer.nResult == RESULT_REFUSED)
            m_refused.push_back(request.nCode);
    }
    return true;
}

bool TestMahjongTable::IsOwnHead(const Words& words) const
{
    // The length is tested first, which keeps the indexes in range. The chair must be the one the
    // client views, so an onlooker names the chair it watches.
    return words.size() >= HEAD_WORDS && static_cast<u32>(words[W_USER]) == ActingUser() &&
           static_cast<u32>(words[W_ROOM]) == m_config.nRoomId &&
           static_cast<u32>(words[W_TABLE]) == m_config.nTableNumber &&
           words[W_CHAIR] == ViewChairOf(m_nActing);
}

// Checks the record's layout and head but not whether the move is allowed now, which is left to
// the handlers. In each case the length is tested before any word past the head is read, and the
// order of the conditions relies on that.
bool TestMahjongTable::IsMalformed(u32 nCode, const Words& words) const
{
    const std::size_t nBytes = words.size() * 4;
    if (nCode == SEND_GAME_MESSAGE)
    {
        // The stated body length must match what follows the head: a head with 12 more bytes has
        // to say 12. Going through u32 turns a negative length into a huge one, which cannot
        // match.
        return nBytes < GAME_MESSAGE_HEAD_BYTES ||
               static_cast<u32>(words[W_MESSAGE_ROOM]) != m_config.nRoomId ||
               static_cast<u32>(words[W_MESSAGE_USER]) != ActingUser() || words[3] != 0 ||
               static_cast<std::size_t>(static_cast<u32>(words[W_MESSAGE_LENGTH])) !=
                   nBytes - GAME_MESSAGE_HEAD_BYTES;
    }
    // Comes after the game message, whose head is laid out differently.
    if (!IsOwnHead(words))
        return true;
    switch (nCode)
    {
    case THROW:
    {
        if (nBytes < THROW_FIXED_BYTES)
            return true;
        const i32 nCount = words[W_THROW_COUNT];
        // The count's range is checked before it is multiplied, so a negative or huge one cannot
        // give a length that happens to fit. With 2 tiles the record must be THROW_FIXED_BYTES + 8
        // bytes long.
        if (nCount < 1 || nCount > static_cast<i32>(THROW_MAX_TILES) ||
            nBytes != THROW_FIXED_BYTES + 4 * static_cast<std::size_t>(nCount))
            return true;
        // The exact length was checked above, so everything from W_THROW_TILES to the end is the
        // tile list.
        const bool bTiles = std::all_of(words.begin() + W_THROW_TILES, words.end(), IsTile);
        return words[4] != 0 || static_cast<u32>(words[W_THROW_TABLE]) != m_config.nTableNumber ||
               words[W_THROW_CHAIR] != words[W_CHAIR] || words[W_THROW_USER] != words[W_USER] ||
               !IsMachineIdField(words) || words[W_THROW_ONE] != 1 || !AreZero(words, 22, W_THROW_COUNT) ||
               !bTiles;
    }
    case DRAW:
        // A draw has the first words of a throw, with nothing filled in from the machine id on.
        return nBytes != DRAW_BYTES || words[4] != 0 ||
               static_cast<u32>(words[W_THROW_TABLE]) != m_config.nTableNumber ||
               words[W_THROW_CHAIR] != words[W_CHAIR] || words[W_THROW_USER] != words[W_USER] ||
               !AreZero(words, W_THROW_MACHINE_ID, words.size());
    case PASS:
        return nBytes != PASS_BYTES || !IsTile(words[W_TILE]) || !AreZero(words, W_HAND, words.size());
    case CLAIM_PENG:
    case CLAIM_GANG:
    case CLAIM_CHI:
    case PENG:
    case CHI:
    case MING_GANG:
    case AN_GANG:
    case BU_GANG:
    {
        if (nBytes != CLAIM_BYTES || !AreClaimTiles(nCode, words) ||
            !AreZero(words, W_GANG_KIND + 1, words.size()))
            return true;
        const i32 nKind = words[W_GANG_KIND];
        // Only the announcing kong code says where its tile comes from; the other claims must
        // leave the word 0.
        return nCode == CLAIM_GANG ? nKind != GANG_KIND_ON_DISCARD && nKind != GANG_KIND_FROM_HAND
                                   : nKind != 0;
    }
    case REPLACE_FLOWER:
        return nBytes != FLOWER_BYTES || !AreZero(words, W_TILE, words.size());
    case HU:
    {
        if (nBytes != HU_BYTES || !IsTile(words[W_TILE]) || !AreZero(words, W_HU_ACTION + 1, words.size()))
            return true;
        const i32 nKind = words[W_HU_KIND];
        // The action word belongs to a win on an offered action, and with the other two kinds it
        // has to be 0.
        return (nKind != HU_BY_DISCARD && nKind != HU_BY_SELF_DRAW && nKind != HU_BY_ACTION) ||
               (nKind != HU_BY_ACTION && words[W_HU_ACTION] != 0);
    }
    case ASK_VIEW_HAND:
        return nBytes != ASK_VIEW_HAND_BYTES || !AreZero(words, HEAD_WORDS, words.size());
    default:
        return true;
    }
}

u32 TestMahjongTable::HandleRequest(u32 nCode, const Words& words, std::vector<u8>& reply)
{
    // Looking into a hand is an onlooker's request, so a client that plays gets it refused.
    if (nCode == ASK_VIEW_HAND)
        return IsActingOnlooker() ? RESULT_OK : RESULT_REFUSED;
    // An onlooker plays nothing.
    if (IsActingOnlooker())
        return RESULT_REFUSED;
    // Has to come before the switch: the claim was answered once already and the phase is not a
    // turn, so the ordinary handlers would refuse the very request the client was told to send
    // again.
    if (m_bRepeatDue && m_nRepeatChair == ActingChair() &&
        (nCode == PENG || nCode == MING_GANG || nCode == HU || nCode == BU_GANG))
        return TakeRepeat(nCode, words, reply);
    switch (nCode)
    {
    case THROW:
        return ClientThrow(words);
    case DRAW:
        return ClientDraw(reply);
    case PASS:
        return ClientPass(words);
    case CLAIM_PENG:
    case CLAIM_GANG:
    case PENG:
    case MING_GANG:
        return ClientClaim(nCode, words, reply);
    case AN_GANG:
    case BU_GANG:
        return ClientOwnGang(nCode, words, reply);
    case HU:
        return ClientHu(words);
    default:
        // No runs are claimed in this game and its wall holds no flowers.
        return RESULT_REFUSED;
    }
}

u32 TestMahjongTable::ClientThrow(const Words& words)
{
    const i32 nChair = ActingChair();
    if (words[W_THROW_COUNT] != 1)
        return RESULT_REFUSED;
    if (words[W_THROW_KIND] == THROW_KIND_SING)
        return ClientSing(words);
    // One tile of the ordinary kind; a dance's held tile may go as one.
    const TileId tile = words[W_THROW_TILES];
    if (words[W_THROW_KIND] != 0 || !IsDanceTileOk(nChair, tile))
        return RESULT_REFUSED;
    EndDanceChoice(nChair);
    // Passing the words on makes the notice echo the client's own request instead of one made up
    // for a computer seat.
    return Throw(nChair, tile, &words) ? RESULT_OK : RESULT_REFUSED;
}

u32 TestMahjongTable::ClientDraw(std::vector<u8>& reply)
{
    const i32 nChair = ActingChair();
    if (m_phase != Phase::Draw || m_pTable->GetCurrentSeat() != nChair)
        return RESULT_REFUSED;
    TileId tile = NO_TILE;
    i32 nIndex = -1;
    // The wall was empty: Draw has already ended the hand and sent its record, and the reply stays
    // without data.
    if (!Draw(nChair, tile, nIndex))
        return RESULT_NO_TILE;
    host::ByteWriter writer(reply);
    writer.WriteI32(0);
    writer.WriteI32(tile);
    writer.WriteI32(nIndex);
    // The three words above take 12 bytes; zeros fill the rest of the fixed-size reply.
    writer.WriteZeros(DRAW_REPLY_BYTES - 12);
    SendDrawn(nChair, tile, nIndex, true);
    return RESULT_OK;
}

u32 TestMahjongTable::ClientPass(const Words& words)
{
    const i32 nChair = ActingChair();
    const ClaimChance& chance = m_claims[static_cast<std::size_t>(nChair)];
    // The pass must name the thrower and the tile of the open window, so one that arrives late,
    // for an earlier tile, does not give up a newer chance.
    if (m_phase != Phase::Claims || chance.nFlags == 0 || chance.bAnswered || words[W_SOURCE] != m_nThrower ||
        words[W_TILE] != m_lastThrown)
        return RESULT_REFUSED;
    Answer(nChair, Intent::Pass, BaseRequest(nChair));
    if (!IsClaimOutrankable(nChair, Intent::Pass))
        ResolveClaims();
    return RESULT_OK;
}

// Serves both steps of a claim. The announcing codes CLAIM_PENG and CLAIM_GANG are only checked
// and leave the hand as it is; PENG and MING_GANG are recorded as the chair's answer.
u32 TestMahjongTable::ClientClaim(u32 nCode, const Words& words, std::vector<u8>& reply)
{
    const i32 nChair = ActingChair();
    const bool bFromHand = nCode == CLAIM_GANG && words[W_GANG_KIND] == GANG_KIND_FROM_HAND;
    RuleRequest request = BaseRequest(nChair);
    request[REQ_WORD_SOURCE] = words[W_SOURCE];
    request[REQ_WORD_TILE] = words[W_TILE];
    for (std::size_t i = 0; i < CLAIM_HAND_TILES; ++i)
        request[REQ_WORD_HAND + i] = words[W_HAND + i];
    if (bFromHand)
    {
        // An added kong announced in the own turn: the gang itself follows as its own request.
        if (m_phase != Phase::Turn || m_pTable->GetCurrentSeat() != nChair ||
            !m_pTable->ValidateBuGang(request))
            return RESULT_REFUSED;
        reply.assign(GANG_CLAIM_REPLY_BYTES, 0);
        return RESULT_OK;
    }
    const ClaimChance& chance = m_claims[static_cast<std::size_t>(nChair)];
    const bool bGang = nCode == CLAIM_GANG || nCode == MING_GANG;
    const i32 nFlag = bGang ? FLAG_GANG : FLAG_PENG;
    // The claim must be one that was offered and not yet answered, on the very tile of the open
    // window. Only then are the rules asked about the hand tiles.
    if (m_phase != Phase::Claims || chance.bAnswered || (chance.nFlags & nFlag) == 0 ||
        words[W_SOURCE] != m_nThrower || words[W_TILE] != m_lastThrown)
        return RESULT_REFUSED;
    if (!(bGang ? m_pTable->ValidateMingGang(request) : m_pTable->ValidatePeng(request)))
        return RESULT_REFUSED;
    // Nothing is recorded for an announcement, so the chair still counts as undecided and the
    // window keeps waiting for it.
    if (nCode == CLAIM_PENG || nCode == CLAIM_GANG)
    {
        if (nCode == CLAIM_GANG)
            reply.assign(GANG_CLAIM_REPLY_BYTES, 0);
        return RESULT_OK;
    }
    const Intent intent = bGang ? Intent::Gang : Intent::Peng;
    Answer(nChair, intent, request);
    if (IsClaimOutrankable(nChair, intent))
    {
        // Marks the claim as one the client was told to wait for. AsksClientToRepeat looks for
        // this mark, and the claim is not applied until the client sends it again.
        m_claims[static_cast<std::size_t>(nChair)].bHeld = true;
        return RESULT_CLAIM_PENDING;
    }
    ResolveClaims();
    if (bGang)
        WriteTileReply(reply, m_lastDrawn);
    return RESULT_OK;
}

u32 TestMahjongTable::ClientOwnGang(u32 nCode, const Words& words, std::vector<u8>& reply)
{
    const i32 nChair = ActingChair();
    if (m_phase != Phase::Turn || m_pTable->GetCurrentSeat() != nChair || words[W_SOURCE] != nChair)
        return RESULT_REFUSED;
    RuleRequest request = BaseRequest(nChair);
    request[REQ_WORD_SOURCE] = nChair;
    request[REQ_WORD_TILE] = words[W_TILE];
    for (std::size_t i = 0; i < CLAIM_HAND_TILES; ++i)
        request[REQ_WORD_HAND + i] = words[W_HAND + i];
    TileId replacement = NO_TILE;
    i32 nIndex = -1;
    const GangOutcome outcome = OwnGang(nCode, request, replacement, nIndex);
    if (outcome == GangOutcome::Refused)
        return RESULT_REFUSED;
    if (outcome == GangOutcome::RobChance)
    {
        // Set after OwnGang, since OpenRobChance has just cleared it. It makes the owner be asked
        // to repeat the kong once the robbers have passed.
        m_bKongHeld = true;
        return RESULT_CLAIM_PENDING;
    }
    FinishOwnGang(nCode, request, replacement, nIndex, true);
    // When the wall gave no replacement, the reply carries -1 for both the tile and its index.
    WriteTileReply(reply, replacement);
    return RESULT_OK;
}

u32 TestMahjongTable::ClientHu(const Words& words)
{
    const i32 nChair = ActingChair();
    const i32 nKind = words[W_HU_KIND];
    if (nKind == HU_BY_SELF_DRAW)
    {
        // A self-drawn win must name the client's own chair and the tile it drew last; after a
        // pung that is -1, which no well-formed request can name.
        const bool bOwnTurn = m_phase == Phase::Turn && m_pTable->GetCurrentSeat() == nChair &&
                              words[W_SOURCE] == nChair && words[W_TILE] == m_lastDrawn;
        return bOwnTurn && WinSelfDrawn(nChair, m_lastDrawn) ? RESULT_OK : RESULT_REFUSED;
    }
    RuleRequest request = BaseRequest(nChair);
    request[REQ_WORD_SOURCE] = words[W_SOURCE];
    request[REQ_WORD_TILE] = words[W_TILE];
    // A win on an offered action robs the added kong the chance offered, and only that.
    const bool bRob = nKind == HU_BY_ACTION;
    request[REQ_WORD_HU_KIND] = bRob ? HU_KIND_ROB_KONG : HU_KIND_ON_DISCARD;
    request[REQ_WORD_ROB_KIND] = bRob ? KONG_KIND_ADDED : NO_TILE;
    const ClaimChance& chance = m_claims[static_cast<std::size_t>(nChair)];
    // The kind of win must fit the kind of window: a win on a discard is refused while a kong may
    // be robbed, and a robbery is refused on a plain discard. The rules are asked last, when
    // everything else agrees.
    if (bRob != m_bRobChance || (bRob && words[W_HU_ACTION] != GANG_KIND_FROM_HAND) ||
        m_phase != Phase::Claims || chance.bAnswered || (chance.nFlags & FLAG_HU) == 0 ||
        words[W_SOURCE] != m_nThrower || words[W_TILE] != m_lastThrown || !m_pTable->ValidateHu(request))
        return RESULT_REFUSED;
    Answer(nChair, Intent::Hu, request);
    if (IsClaimOutrankable(nChair, Intent::Hu))
    {
        // Another chair may still win on the same tile, so this win waits too and is settled
        // together with the others when the client repeats it.
        m_claims[static_cast<std::size_t>(nChair)].bHeld = true;
        return RESULT_CLAIM_PENDING;
    }
    ResolveClaims();
    return RESULT_OK;
}

u32 TestMahjongTable::ClientGameMessage(std::span<const u8> bytes, bool bWantsReply, std::vector<u8>& reply)
{
    // The lottery gets the first look. A message it knows is answered by its own notices and is
    // neither echoed nor passed on to the table.
    if (TakeLotteryMessage(bytes))
        return RESULT_OK;
    // The sender of an awaited message has it back as the reply; a posted one reaches the
    // whole table, the sender too.
    if (bWantsReply)
        reply.assign(bytes.begin(), bytes.end());
    else
        Send(GAME_MESSAGE, std::vector<u8>(bytes.begin(), bytes.end()));
    return RESULT_OK;
}

// ---------------------------------------------------------------------------------------------
// The lottery

bool TestMahjongTable::TakeLotteryMessage(std::span<const u8> bytes)
{
    std::vector<Notice> answers;
    if (!m_lottery.TakeMessage(bytes, answers))
        return false;
    // The answers are collected first and then go through Send, so both clients get them when two
    // are seated.
    for (Notice& notice : answers)
        Send(notice.nCode, std::move(notice.data));
    return true;
}

void TestMahjongTable::ScriptLottery(const TestLottery::Script& script)
{
    const std::lock_guard lock(m_lock);
    m_lottery.SetScript(script);
}

std::vector<TestLottery::Message> TestMahjongTable::GetLotteryMessages() const
{
    // Returns a copy made under the lock, as the other getters of lists do, so a test can read it
    // while the hand goes on.
    const std::lock_guard lock(m_lock);
    return m_lottery.GetMessages();
}

void TestMahjongTable::SendLotteryNotice(const Notice& notice)
{
    const std::lock_guard lock(m_lock);
    Send(notice.nCode, notice.data);
}

// ---------------------------------------------------------------------------------------------
// Notifications

void TestMahjongTable::Send(u32 nCode, std::vector<u8> data)
{
    // data is passed without being moved, since the next client needs it as well.
    for (int nClient = 0; nClient < ClientCount(); ++nClient)
        SendTo(nClient, nCode, data);
}

void TestMahjongTable::SendStart()
{
    for (int nClient = 0; nClient < ClientCount(); ++nClient)
    {
        // Each client gets a record of its own, filled for the chair it views and marked when it
        // merely looks on.
        std::vector<u8> record(static_cast<std::size_t>(m_pTable->GetGameStartSize()));
        m_pTable->FillGameStart(record.data(), static_cast<int>(record.size()), ViewChairOf(nClient),
                                IsOnlooker(nClient) ? 1 : 0);
        SendTo(nClient, GAME_START, std::move(record));
    }
}

void TestMahjongTable::SendSnapshot()
{
    const std::lock_guard lock(m_lock);
    for (int nClient = 0; nClient < ClientCount(); ++nClient)
    {
        SendTo(nClient, TABLE_SNAPSHOT, MakeSnapshot(nClient));
    }
}

void TestMahjongTable::SendThrown(i32 nChair, TileId tile, const Words* pRequest)
{
    Words request;
    if (pRequest != nullptr)
    {
        request = *pRequest;
    }
    else
    {
        request = ComputerThrowWords(nChair, tile, 0);
    }
    // The notice leaves out the first part of the request. THROW_ECHO_FROM is in bytes, hence the
    // division by 4. The claim flags are then written into the echo, so m_claims must already be
    // filled for this throw.
    Words echo(request.begin() + THROW_ECHO_FROM / 4, request.end());
    for (i32 nOther = 0; nOther < CHAIRS; ++nOther)
        echo[W_ECHO_CLAIM_FLAGS + static_cast<std::size_t>(nOther)] =
            m_claims[static_cast<std::size_t>(nOther)].nFlags;
    Send(TILES_THROWN, WordBytes(echo));
}

void TestMahjongTable::SendDrawn(i32 nChair, TileId tile, i32 nIndex, bool bByClient)
{
    // The drawer has its tile from the reply; the others see only that a tile was drawn.
    for (int nClient = 0; nClient < ClientCount(); ++nClient)
    {
        if (bByClient && ClientChair(nClient) == nChair)
            continue;
        // The tile goes to those who view the drawer's chair. If chair 2 draws tile 40 at index
        // 53, they get 2, 40, 53 and the others 2, -1, 53.
        const i32 shown = nChair == ViewChairOf(nClient) ? tile : NO_TILE;
        const std::array<i32, 6> words{nChair, shown, nIndex, 0, NO_TILE, -1};
        SendTo(nClient, TILE_DRAWN, WordBytes(words));
    }
}

void TestMahjongTable::SendClaimChance(i32 nChair, TileId tile, i32 nActionKind)
{
    // The first four words describe the tile on offer and the last four hold the flags per chair;
    // the thrower's, or the kong owner's, is 0.
    std::array<i32, 8> words{nChair, nChair, tile, nActionKind};
    for (i32 nOther = 0; nOther < CHAIRS; ++nOther)
        words[4 + static_cast<std::size_t>(nOther)] = m_claims[static_cast<std::size_t>(nOther)].nFlags;
    Send(WIN_CHANCE, WordBytes(words));
}

void TestMahjongTable::SendMeld(u32 nCode, const RuleRequest& request, TileId replacement, i32 nIndex,
                                bool bByClient)
{
    for (int nClient = 0; nClient < ClientCount(); ++nClient)
    {
        // When the client made the meld by its own request, it is left out here, as the reply has
        // told it already.
        if (!bByClient || ClientChair(nClient) != request[REQ_WORD_SEAT])
            SendMeldTo(nClient, nCode, request, replacement, nIndex);
    }
}

void TestMahjongTable::SendMeldTo(int nClient, u32 nCode, const RuleRequest& request, TileId replacement,
                                  i32 nIndex)
{
    const i32 nChair = request[REQ_WORD_SEAT];
    std::array<i32, CLAIM_BYTES / 4> words{};
    // The head names the chair that melds and its user, whoever receives the notice.
    words[W_USER] = static_cast<i32>(m_config.userIds[static_cast<std::size_t>(nChair)]);
    words[W_ROOM] = static_cast<i32>(m_config.nRoomId);
    words[W_TABLE] = static_cast<i32>(m_config.nTableNumber);
    words[W_CHAIR] = nChair;
    words[W_SOURCE] = request[REQ_WORD_SOURCE];
    words[W_TILE] = request[REQ_WORD_TILE];
    for (std::size_t i = 0; i < CLAIM_HAND_TILES; ++i)
        words[W_HAND + i] = request[REQ_WORD_HAND + i];
    // A pung ends here: it has no replacement tile, no shown tail and no payments, and its record
    // is shorter than a kong's.
    if (nCode == PENG_DONE)
        return SendTo(nClient, nCode, WordBytes(words));
    // Only those who view the kong's chair see the replacement tile; its wall index goes to
    // everyone.
    words[10] = nChair == ViewChairOf(nClient) ? replacement : NO_TILE;
    words[11] = nIndex;
    const auto [tail, nTailIndex] = ShownTail(nChair, replacement);
    words[W_GANG_SHOWN] = tail;
    words[W_GANG_SHOWN + 1] = nTailIndex;
    // A kong tells every chair's payment, as the variant's kong notifications do.
    std::vector<i32> kong(words.begin(), words.end());
    // The kong has been applied by now, so the rules hold the payments of this one.
    const std::array<i32, CHAIRS> payments = LastKongPayments();
    kong.insert(kong.end(), payments.begin(), payments.end());
    SendTo(nClient, nCode, WordBytes(kong));
}

void TestMahjongTable::SendHuDone(i32 nKind, i32 nChair, i32 nOther, i32 nHuKind, TileId tile)
{
    std::vector<i32> words{0, 0, nKind, nChair, nOther, nHuKind, tile};
    // The tiles the dancers who still play wait on, after the win.
    const std::array<TileId, FACES> forbidden = UpdateForbiddenTiles(-1, NO_TILE);
    // One entry per face comes back, and the record takes the first HU_DONE_TILE_LIST of them,
    // which must not be more than FACES.
    words.insert(words.end(), forbidden.begin(), forbidden.begin() + HU_DONE_TILE_LIST);
    Send(HU_DONE, WordBytes(words));
}

void TestMahjongTable::SendPassDone(i32 nDecidingChair)
{
    // Words 6-9: one per chair, not 0 while that chair still decides.
    std::array<i32, 10> words{};
    // With chair 2 word 8 becomes 1 and that client is to send its claim again; with -1 all four
    // words stay 0 and the window is closed.
    if (nDecidingChair >= 0 && nDecidingChair < CHAIRS)
        words[6 + static_cast<std::size_t>(nDecidingChair)] = 1;
    Send(PASS_DONE, WordBytes(words));
}

// Writes the reply to a kong in the layout ClientDraw uses: 0, the tile, its wall index, then
// zeros. VariantKong reads the tile back from word 1.
void TestMahjongTable::WriteTileReply(std::vector<u8>& reply, TileId tile) const
{
    host::ByteWriter writer(reply);
    writer.WriteI32(0);
    writer.WriteI32(tile);
    writer.WriteI32(tile < 0 ? -1 : m_pTable->FindWallIndexOfTile(tile));
    writer.WriteZeros(DRAW_REPLY_BYTES - 12);
}

void TestMahjongTable::SendEnd()
{
    Send(GAME_END, m_endRecord);
}

// ---------------------------------------------------------------------------------------------
// Reading the table

i32 TestMahjongTable::ViewChair() const
{
    if (m_config.nClientChair >= 0)
        return m_config.nClientChair;
    // With neither a player nor an onlooker configured this is max(-1, 0) = 0, so there is still a
    // chair to view.
    return std::max(m_config.nLookOnChair, 0);
}

bool TestMahjongTable::IsLookingOn() const
{
    return m_config.nClientChair < 0;
}

TestMahjongTable::RuleRequest TestMahjongTable::BaseRequest(i32 nChair) const
{
    RuleRequest request{};
    // -1 marks a word as not given. Requests with fewer hand tiles rely on it: a pung fills two of
    // the three hand words and leaves the third at -1.
    request.fill(NO_TILE);
    request[0] = 0;
    request[1] = 0;
    request[2] = 0;
    request[REQ_WORD_SEAT] = nChair;
    return request;
}

// Expects the lock to be held; GetHeldTiles is the form for callers outside. The clamp keeps the
// copy inside the buffer whatever count the rules return.
std::vector<TileId> TestMahjongTable::HeldTiles(i32 nChair) const
{
    std::array<TileId, HELD_TILES> held{};
    const int nHeld = m_pTable->GetHeldTiles(nChair, held);
    return std::vector<TileId>(held.begin(),
                               held.begin() + std::clamp(nHeld, 0, static_cast<int>(HELD_TILES)));
}

bool TestMahjongTable::IsHandOver() const
{
    const std::lock_guard lock(m_lock);
    return m_phase == Phase::Over;
}

i32 TestMahjongTable::GetTurnChair() const
{
    const std::lock_guard lock(m_lock);
    return m_phase == Phase::Over ? -1 : m_pTable->GetCurrentSeat();
}

bool TestMahjongTable::IsClientToAct() const
{
    return IsChairToAct(m_config.nClientChair);
}

bool TestMahjongTable::IsChairToAct(i32 nChair) const
{
    const std::lock_guard lock(m_lock);
    if (nChair < 0 || nChair >= CHAIRS || !IsClientChair(nChair))
        return false;
    // Asked before the phase: a held claim counts as answered, and the owner of a waiting kong was
    // offered nothing, so the window's test below would say no to both.
    if (m_bRepeatDue && m_nRepeatChair == nChair)
        return true;
    if (m_phase == Phase::Claims)
    {
        const ClaimChance& chance = m_claims[static_cast<std::size_t>(nChair)];
        return chance.nFlags != 0 && !chance.bAnswered;
    }
    if (m_phase == Phase::TianJiao)
        return m_tianJiaoAnswers[static_cast<std::size_t>(nChair)] < 0;
    return (m_phase == Phase::Turn || m_phase == Phase::Draw) && m_pTable->GetCurrentSeat() == nChair;
}

bool TestMahjongTable::IsClientToDraw() const
{
    const std::lock_guard lock(m_lock);
    return m_phase == Phase::Draw && m_config.nClientChair >= 0 &&
           m_pTable->GetCurrentSeat() == m_config.nClientChair;
}

bool TestMahjongTable::IsClientToAnswer() const
{
    const std::lock_guard lock(m_lock);
    if (m_phase != Phase::Claims || m_config.nClientChair < 0)
        return false;
    const ClaimChance& chance = m_claims[static_cast<std::size_t>(m_config.nClientChair)];
    // A client whose claim is held has answered already and does not count here; IsClientToRepeat
    // covers that case.
    return chance.nFlags != 0 && !chance.bAnswered;
}

bool TestMahjongTable::IsClientToRepeat() const
{
    const std::lock_guard lock(m_lock);
    return m_bRepeatDue;
}

i32 TestMahjongTable::GetThrower() const
{
    const std::lock_guard lock(m_lock);
    return m_nThrower;
}

std::vector<i32> TestMahjongTable::GetWinners() const
{
    const std::lock_guard lock(m_lock);
    // In the order in which the wins were made, with several on one tile in turn order from the
    // thrower.
    std::vector<i32> winners;
    for (const Win& win : m_wins)
        winners.push_back(win.nChair);
    return winners;
}

std::vector<TestMahjongTable::Win> TestMahjongTable::GetWins() const
{
    const std::lock_guard lock(m_lock);
    return m_wins;
}

std::array<i32, TestMahjongTable::CHAIRS> TestMahjongTable::GetScores() const
{
    const std::lock_guard lock(m_lock);
    return m_scores;
}

std::array<i32, TestMahjongTable::CHAIRS> TestMahjongTable::GetRoundScores() const
{
    const std::lock_guard lock(m_lock);
    std::array<i32, CHAIRS> scores{};
    // Read from the rules at the moment of the call, while GetScores returns what EndHand worked
    // out for the finished hand.
    for (i32 nChair = 0; nChair < CHAIRS; ++nChair)
        scores[static_cast<std::size_t>(nChair)] = m_pTable->GetRoundScore(nChair);
    return scores;
}

std::vector<u8> TestMahjongTable::GetEndRecord() const
{
    const std::lock_guard lock(m_lock);
    return m_endRecord;
}

std::array<i32, TestMahjongTable::CHAIRS> TestMahjongTable::GetEndTotals() const
{
    const std::lock_guard lock(m_lock);
    std::array<i32, CHAIRS> totals{};
    Words words;
    // Before the hand ends the record is empty; it reads as no words at all, and zeros are
    // returned. Otherwise the values start at word 48, one per chair.
    if (!ReadWords(m_endRecord, words) || words.size() < END_SILVER_RESULTS + CHAIRS)
        return totals;
    std::copy_n(words.begin() + END_SILVER_RESULTS, CHAIRS, totals.begin());
    return totals;
}

std::vector<std::vector<u8>> TestMahjongTable::GetSeatEntries() const
{
    const std::lock_guard lock(m_lock);
    std::vector<std::vector<u8>> entries;
    // Takes whole entries only: a record of 2276 + 4 * 172 = 2964 bytes gives four, the last from
    // byte 2792. An empty record, or a rest shorter than an entry, gives none.
    for (std::size_t nOffset = END_FIXED_BYTES; nOffset + SEAT_ENTRY_BYTES <= m_endRecord.size();
         nOffset += SEAT_ENTRY_BYTES)
    {
        const auto first = m_endRecord.begin() + static_cast<std::ptrdiff_t>(nOffset);
        entries.emplace_back(first, first + static_cast<std::ptrdiff_t>(SEAT_ENTRY_BYTES));
    }
    return entries;
}

bool TestMahjongTable::WasWallEmptied() const
{
    const std::lock_guard lock(m_lock);
    return m_bWallEmptied;
}

u32 TestMahjongTable::GetMalformedCount() const
{
    const std::lock_guard lock(m_lock);
    return m_nMalformed;
}

u32 TestMahjongTable::GetRefusedCount() const
{
    const std::lock_guard lock(m_lock);
    return static_cast<u32>(m_refused.size());
}

std::vector<u32> TestMahjongTable::GetRefusedCodes() const
{
    const std::lock_guard lock(m_lock);
    return m_refused;
}

std::vector<TestMahjongTable::Notice> TestMahjongTable::GetSentNotices() const
{
    const std::lock_guard lock(m_lock);
    return m_sent;
}

std::size_t TestMahjongTable::GetSentCount() const
{
    const std::lock_guard lock(m_lock);
    return m_sent.size();
}

std::vector<TileId> TestMahjongTable::GetHeldTiles(i32 nChair) const
{
    const std::lock_guard lock(m_lock);
    return HeldTiles(nChair);
}

TileId TestMahjongTable::GetLastDrawn() const
{
    const std::lock_guard lock(m_lock);
    return m_lastDrawn;
}

TileId TestMahjongTable::GetLastThrown() const
{
    const std::lock_guard lock(m_lock);
    return m_lastThrown;
}

std::array<i32, TestMahjongTable::CHAIRS> TestMahjongTable::GetLastKongPayments() const
{
    const std::lock_guard lock(m_lock);
    return LastKongPayments();
}

bool TestMahjongTable::IsRobChance() const
{
    const std::lock_guard lock(m_lock);
    return m_phase == Phase::Claims && m_bRobChance;
}

TileId TestMahjongTable::SuggestThrow(i32 nChair)
{
    const std::lock_guard lock(m_lock);
    // The choice a computer seat would make for this chair, without throwing anything, so a test
    // can play a client's hand with it.
    return ChooseThrow(nChair);
}

std::vector<std::array<TileId, 3>> TestMahjongTable::GetPungs(i32 nChair) const
{
    const std::lock_guard lock(m_lock);
    std::vector<std::array<TileId, 3>> pungs;
    for (const MeldRecord& pung : m_pTable->GetPungs(nChair))
        pungs.push_back({pung.aTiles[0], pung.aTiles[1], pung.aTiles[2]});
    return pungs;
}

i32 TestMahjongTable::GetClaimFlags(i32 nChair) const
{
    const std::lock_guard lock(m_lock);
    // The chair is checked before it is used as an index. Outside the claim window the answer is
    // 0, although m_claims still holds the flags of the last one.
    return nChair >= 0 && nChair < CHAIRS && m_phase == Phase::Claims
               ? m_claims[static_cast<std::size_t>(nChair)].nFlags
               : 0;
}

// ---------------------------------------------------------------------------------------------
// The variant's records

bool TestMahjongTable::IsVariantCode(u32 nCode)
{
    return nCode == TIAN_JIAO || nCode == TIAOWU;
}

void TestMahjongTable::QueueScriptedAnswer(u32 nCode, TestGameServer::Answer answer)
{
    const std::lock_guard lock(m_lock);
    // Answers for one code are used up in the order they were queued, one per request.
    m_scripted[nCode].push_back(std::move(answer));
}

std::vector<TestGameServer::Request> TestMahjongTable::GetVariantRequests() const
{
    const std::lock_guard lock(m_lock);
    return m_variantRequests;
}

// Gives the tile that lies at the wall's tail once the replacement is taken, with its wall index.
// Without a replacement the rules are not asked, and both are -1.
std::pair<TileId, i32> TestMahjongTable::ShownTail(i32 nChair, TileId replacement) const
{
    const TileId tail = replacement < 0 ? NO_TILE : m_pTable->PeekTailTile(nChair);
    return {tail, tail < 0 ? -1 : m_pTable->FindWallIndexOfTile(tail)};
}

std::array<i32, TestMahjongTable::CHAIRS> TestMahjongTable::LastKongPayments() const
{
    std::array<i32, CHAIRS> payments{};
    for (i32 nChair = 0; nChair < CHAIRS; ++nChair)
        payments[static_cast<std::size_t>(nChair)] = m_pTable->GetLastKongPayment(nChair);
    return payments;
}

bool TestMahjongTable::TakeVariantRequest(const TestGameServer::Request& request, const Words& words,
                                          TestGameServer::Answer& answer)
{
    const std::size_t nBytes = request.data.size();
    // A queued answer goes out before any check, and the request is just recorded: the hand does
    // not move, and nothing is counted as malformed or refused.
    if (auto it = m_scripted.find(request.nCode); it != m_scripted.end() && !it->second.empty())
    {
        answer = std::move(it->second.front());
        it->second.pop_front();
        m_variantRequests.push_back(request);
        return true;
    }
    const bool bKong = request.nCode == MING_GANG || request.nCode == AN_GANG || request.nCode == BU_GANG;
    // The length tells the variant's kong from the mahjong one. A kong of the ordinary length ends
    // in the last branch, and TakeRequestOf handles it.
    if (bKong && nBytes == VARIANT_GANG_BYTES)
    {
        // The claim's own words are checked as a mahjong kong's; the payments are the server's.
        const Words claim(words.begin(), words.begin() + CLAIM_BYTES / 4);
        // The claim was cut to CLAIM_BYTES, the exact length IsMalformed asks for; at full length
        // every variant kong would fail there.
        answer.nResult = IsMalformed(request.nCode, claim) ? RESULT_MALFORMED
                                                           : VariantKong(request.nCode, claim, answer.data);
    }
    else if (request.nCode == THROW && nBytes == DANCE_THROW_BYTES)
    {
        answer.nResult =
            !IsOwnHead(words) || words[W_THROW_KIND] != THROW_KIND_DANCE || words[W_THROW_COUNT] != 1
                ? RESULT_MALFORMED
                : ClientDance(words);
    }
    else if (request.nCode == TIAN_JIAO)
    {
        const bool bWhole = nBytes == TIAN_JIAO_BYTES && IsOwnHead(words) && !IsActingOnlooker();
        answer.nResult = bWhole ? ClientTianJiao(words) : RESULT_MALFORMED;
        // An accepted declaration is answered with its own bytes. The request is recorded below
        // whatever the result was.
        if (answer.nResult == RESULT_OK)
            answer.data = request.data;
        m_variantRequests.push_back(request);
    }
    else if (request.nCode == TIAOWU)
    {
        const bool bWhole = nBytes == THROW_FIXED_BYTES + 4 && IsOwnHead(words) &&
                            words[W_THROW_KIND] == THROW_KIND_TIAOWU && words[W_THROW_COUNT] == 1;
        answer.nResult = bWhole ? ClientTiaowu(words) : RESULT_MALFORMED;
        m_variantRequests.push_back(request);
    }
    else
    {
        // Not a variant record: the caller goes on with its own checks, and answer has not been
        // touched.
        return false;
    }
    if (answer.nResult == RESULT_MALFORMED)
    {
        ++m_nMalformed;
        CommLog("test table: request %u of %zu bytes refused", request.nCode, nBytes);
    }
    else if (answer.nResult == RESULT_REFUSED)
    {
        m_refused.push_back(request.nCode);
    }
    return true;
}

// Plays the kong through HandleRequest, a repeated one included, and widens the short mahjong
// reply into the variant's. A kong that is refused or told to wait gets its result alone, without
// data.
u32 TestMahjongTable::VariantKong(u32 nCode, const Words& words, std::vector<u8>& reply)
{
    std::vector<u8> mahjongReply;
    const u32 nResult = HandleRequest(nCode, words, mahjongReply);
    if (nResult != RESULT_OK)
        return nResult;
    Words mahjongWords;
    if (!ReadWords(mahjongReply, mahjongWords))
        mahjongWords.clear();
    // The added words start as zeros. After this the first three are still those of
    // WriteTileReply, and word 1, the replacement tile, decides below whether there is a tail to
    // show.
    mahjongWords.resize(VARIANT_GANG_REPLY_BYTES / 4, 0);
    const std::array<i32, CHAIRS> payments = LastKongPayments();
    std::copy(payments.begin(), payments.end(), mahjongWords.begin() + W_GANG_REPLY_PAYMENTS);
    // Asked after the kong was played, so the tail is the one left once the replacement was taken.
    const auto [tail, nTailIndex] = ShownTail(m_config.nClientChair, mahjongWords[1]);
    mahjongWords[W_GANG_REPLY_SHOWN] = tail;
    mahjongWords[W_GANG_REPLY_SHOWN + 1] = nTailIndex;
    reply = WordBytes(mahjongWords);
    return RESULT_OK;
}

// ---------------------------------------------------------------------------------------------
// The scripted onlooker

void TestMahjongTable::AskToViewHand()
{
    const std::lock_guard lock(m_lock);
    Send(VIEW_HAND_ASKED, WordBytes(std::array{static_cast<i32>(m_config.nOnlookerUserId)}));
}

std::vector<TestMahjongTable::Notice> TestMahjongTable::GetOnlookerNotices() const
{
    // The pointer is copied under the lock and the server is asked after letting it go, because
    // the server holds its own lock when it calls into the table.
    TestGameServer* pServer = nullptr;
    {
        const std::lock_guard lock(m_lock);
        pServer = m_pServer;
    }
    std::vector<Notice> notices;
    if (pServer == nullptr)
        return notices;
    // The permission is a request of the frame's: the server keeps it, the table reads it there.
    for (const TestGameServer::Request& request : pServer->GetRequests())
    {
        Words words;
        if (request.nCode != SET_VIEW_HAND_PERMISSION || request.data.size() != VIEW_HAND_PERMISSION_BYTES ||
            !ReadWords(request.data, words))
            continue;
        // Taken per request, and only for those of the right code and length, since the head is
        // compared with the table's state.
        const std::lock_guard lock(m_lock);
        // The word right after the onlooker's id may hold any value; everything behind it has to
        // be zero.
        if (IsOwnHead(words) && static_cast<u32>(words[W_PERMISSION_ONLOOKER]) == m_config.nOnlookerUserId &&
            AreZero(words, W_PERMISSION_ONLOOKER + 2, words.size()))
            notices.push_back({VIEW_HAND_ANSWERED, request.data});
    }
    return notices;
}
