#pragma once

#include "host/Types.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/mahjong/TestLottery.h"

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CTestVariantTable;
struct DiscardInputs;

// A table of the test game server that plays real hands of the variant on its rule table. Four
// chairs, each a computer seat or the one client (seated; or a computer seat the client looks
// on at); the wall is shuffled from a seed or given. The client's requests are read word by
// word, checked against their record's size and fields, validated and applied by the rules and
// answered; the table tells the client what happens in the game's notifications. Computer
// seats act one step at a time when the test asks, so the test sets the pace.
class TestMahjongTable : public TestGameServer::IGameTable
{
public:
    static constexpr int CHAIRS = 4;
    // A tile id of the rules, -1 for none. The rules stay behind the table, so that its users
    // may be the client's, whose names are not the rules'.
    using TileId = i32;
    // The words of a request to the rules.
    static constexpr std::size_t RULE_REQUEST_WORDS = 10;

    enum class ComputerPlay
    {
        Plain,   // draw, throw, pass or win
        Claiming // also peng and kong whenever the rules allow
    };
    // What a computer seat declares when its hand allows it: tian jiao after the deal, a sing or
    // a dance with a throw that leaves its hand ready.
    enum class Declaration
    {
        None,
        TianJiao,
        Sing,
        Dance
    };

    struct Config
    {
        u32 nRoomId = 7;
        u32 nTableNumber = 3;
        std::array<u32, CHAIRS> userIds{1000, 1001, 1002, 1003};
        // The chair the client plays (-1: none), or else the chair it looks on at as the user below.
        i32 nClientChair = -1;
        i32 nLookOnChair = -1;
        u32 nOnlookerUserId = 2000;
        ComputerPlay play = ComputerPlay::Plain;
        // Computer seats pass up the wins on another chair's tile, so that a claim the table held
        // for them is made after all.
        bool bComputersPassWins = false;
        u32 nSeed = 1;
        // A second pair of dice from the seed after the first, as a table whose rules throw twice.
        bool bSecondDice = false;
        // Every seat plays for silver: the end record carries the stake and each seat's silver.
        bool bSilver = false;
        // The wall in id order of its positions; empty: shuffled from the seed.
        std::vector<i32> wall;
        // A computer seat that plays as the client's auto-play does: it throws what it drew and
        // never pungs (-1 none).
        i32 nAutoPlayChair = -1;
        // A debug deal file ([Card] of a test.ini): with Made set its wall, dice and banker are
        // dealt; without, the seed's hand is written into it. Empty: none.
        std::string testIni;
        // After the deal every chair answers the tian-jiao question (229810) before the banker
        // plays, the computer seats at once; without it every chair has answered no.
        bool bTianJiao = false;
        std::array<Declaration, CHAIRS> declarations{};
        // A second client seated at another chair, reached through a server of its own
        // (AttachSecond); -1 none.
        i32 nSecondClientChair = -1;
    };

    using Notice = TestGameServer::Notice;
    // A chair that won, and how: 1 on a discard, 2 self-drawn, 4 robbing a kong.
    struct Win
    {
        i32 nChair = -1;
        i32 nHuKind = 0;
        bool operator==(const Win&) const = default;
    };
    // Where the notifications to the client go: the server's connection, or a test's log.
    using Sender = std::function<void(const Notice&)>;

    explicit TestMahjongTable(const Config& config);
    ~TestMahjongTable() override;
    TestMahjongTable(const TestMahjongTable&) = delete;
    TestMahjongTable& operator=(const TestMahjongTable&) = delete;

    // A wall that deals each chair the tiles given first (the rest of its hand in id order), and
    // gives the draws from the front in the order given, with the config's seed, dice and banker;
    // empty when a tile is given twice or is no tile. The banker the seed chooses.
    [[nodiscard]] static std::vector<i32> DealingWall(const Config& config,
                                                      const std::array<std::vector<TileId>, CHAIRS>& hands,
                                                      const std::vector<TileId>& draws);
    [[nodiscard]] static i32 DealtBanker(const Config& config);

    // The table's requests and notifications go through the server (until Detach).
    void Attach(TestGameServer& server);
    // The second client's go through its own server, or a test's log and calls.
    void AttachSecond(TestGameServer& server);
    void SetSecondSender(Sender sender);
    [[nodiscard]] bool TakeSecondRequest(const TestGameServer::Request& request,
                                         TestGameServer::Answer& answer, std::vector<Notice>& followUps);
    void Detach();
    void SetSender(Sender sender);

    // Deals a hand and tells the client its start record.
    [[nodiscard]] bool StartHand();
    // The hand ends now, as when the wall has run out.
    void EndHandNow();
    // One action of a computer seat; false when none is due (the client's turn or answer, or
    // the hand is over).
    bool Step();
    // A client's claim chance that the rules' claim wait has seen run out is passed for it, as the
    // server does for a client that never answers; false when none is.
    bool PassOverdueClaims();
    // Steps until none is due or the limit; answers the steps taken.
    int StepUntilIdle(int nMaxSteps);
    // The client's snapshot of the whole table (a player who enters or returns).
    void SendSnapshot();
    // The seat-state bits of the chair's flag word the snapshot carries (0x8 or 0x20 offline,
    // 0x10 auto-play) replaced by those given; the chair's other bits stay.
    void SetSeatState(i32 nChair, i32 nStateFlags);
    // The scripted onlooker (the config's onlooker, while the client is seated) asks to see the
    // client's hand: the client is told the ask.
    void AskToViewHand();
    // What the scripted onlooker has been told: the answer to its ask for each permission the
    // client sent it whose record is the client's own.
    [[nodiscard]] std::vector<Notice> GetOnlookerNotices() const;

    [[nodiscard]] bool IsHandOver() const;
    // Whose move it is (-1 when the hand is over) and whether the client is to act.
    [[nodiscard]] i32 GetTurnChair() const;
    [[nodiscard]] bool IsClientToAct() const;
    // The same for either client's chair.
    [[nodiscard]] bool IsChairToAct(i32 nChair) const;
    // The client's turn is to draw (else to throw, win or kong) / to answer a thrown tile.
    [[nodiscard]] bool IsClientToDraw() const;
    [[nodiscard]] bool IsClientToAnswer() const;
    // A claim of the client's that was answered 210050 is to be asked again: the table told it
    // so with 229165 naming its chair.
    [[nodiscard]] bool IsClientToRepeat() const;
    [[nodiscard]] i32 GetThrower() const;
    // The chairs that won, in order (with how they won), and the end record's scores from the rules.
    [[nodiscard]] std::vector<i32> GetWinners() const;
    [[nodiscard]] std::vector<Win> GetWins() const;
    [[nodiscard]] std::array<i32, CHAIRS> GetScores() const;
    [[nodiscard]] std::array<i32, CHAIRS> GetRoundScores() const;
    // The end record whole (its fixed part, then one entry per seat), each seat's silver change
    // after the fee as it stands in the record, and the seat entries apart, in seat order.
    [[nodiscard]] std::vector<u8> GetEndRecord() const;
    [[nodiscard]] std::array<i32, CHAIRS> GetEndTotals() const;
    [[nodiscard]] std::vector<std::vector<u8>> GetSeatEntries() const;
    [[nodiscard]] bool WasWallEmptied() const;
    // Requests refused for their record (size or field) and for the rules.
    [[nodiscard]] u32 GetMalformedCount() const;
    [[nodiscard]] u32 GetRefusedCount() const;
    // The codes of the requests the rules refused, in order.
    [[nodiscard]] std::vector<u32> GetRefusedCodes() const;
    // Every notification the table has told the client, in the order it told them.
    [[nodiscard]] std::vector<Notice> GetSentNotices() const;
    [[nodiscard]] std::size_t GetSentCount() const;
    // What the second client has been told.
    [[nodiscard]] std::vector<Notice> GetSecondSentNotices() const;

    // What the client can do now, for the tests' requests.
    [[nodiscard]] std::vector<TileId> GetHeldTiles(i32 nChair) const;
    [[nodiscard]] TileId GetLastDrawn() const;
    [[nodiscard]] TileId GetLastThrown() const;
    [[nodiscard]] i32 GetClaimFlags(i32 nChair) const;
    // Each chair's payment for the last kong, as the rules settled it.
    [[nodiscard]] std::array<i32, CHAIRS> GetLastKongPayments() const;
    // The thrown tile's chance is a chance to rob an added kong of the tile.
    [[nodiscard]] bool IsRobChance() const;
    // The tile a computer seat would throw from the chair's hand, and the chair's pungs.
    [[nodiscard]] TileId SuggestThrow(i32 nChair);
    [[nodiscard]] std::vector<std::array<TileId, 3>> GetPungs(i32 nChair) const;

    bool TakeRequest(const TestGameServer::Request& request, TestGameServer::Answer& answer,
                     std::vector<Notice>& followUps) override;

    // The variant's records. The next request of the code is answered as scripted (a refusal
    // such as 229450 or 229999, a late answer, no answer) and nothing of it is played.
    void QueueScriptedAnswer(u32 nCode, TestGameServer::Answer answer);
    // The tian-jiao answers (229810), dance throws (229811) and scripted requests, as they came.
    [[nodiscard]] std::vector<TestGameServer::Request> GetVariantRequests() const;
    // The declarations as the table keeps them: each chair's tian-jiao answer (-1 not yet, 1
    // declared, 0 or 2 not), whether the question is still open, the tile of a dance whose choice
    // is open (-1 none), and the rules' words: the declarations, the default throw, the faces a
    // dancer shows and the tiles the dancers wait on.
    [[nodiscard]] std::array<i32, CHAIRS> GetTianJiaoAnswers() const;
    [[nodiscard]] bool IsTianJiaoOpen() const;
    [[nodiscard]] TileId GetPendingDance(i32 nChair) const;
    struct Declared
    {
        i32 nTianJiao = 0;
        i32 nSing = 0;
        i32 nDance = 0;
        TileId defaultThrow = -1;
        std::array<i32, 64> readyCounts{};
    };
    [[nodiscard]] Declared GetDeclared(i32 nChair) const;
    [[nodiscard]] std::vector<TileId> GetForbiddenTiles() const;

    // The lottery: how the server answers the client's lottery messages, the messages it got,
    // and a lottery notification told the client now.
    void ScriptLottery(const TestLottery::Script& script);
    [[nodiscard]] std::vector<TestLottery::Message> GetLotteryMessages() const;
    void SendLotteryNotice(const Notice& notice);

private:
    class CServerTable;
    class CSecondPort;
    // The client a request comes from and its notifications go to first: 0 the config's client
    // (seated or looking on), 1 the second.
    static constexpr int PRIMARY_CLIENT = 0;
    static constexpr int SECOND_CLIENT = 1;
    struct ClientLink
    {
        TestGameServer* pServer = nullptr;
        Sender sender;
        std::vector<Notice> sent;
        std::vector<Notice>* pFollowUps = nullptr;
    };
    // While a request of a client is handled: it acts, and its notifications follow its reply.
    class ActingClient
    {
    public:
        ActingClient(TestMahjongTable& table, int nClient, std::vector<Notice>& followUps);
        ~ActingClient();
        ActingClient(const ActingClient&) = delete;
        ActingClient& operator=(const ActingClient&) = delete;

    private:
        TestMahjongTable& m_table;
    };
    enum class Phase
    {
        Idle,
        TianJiao, // every chair answers the tian-jiao question
        Turn,     // the turn chair holds its drawn tile (or the banker's fourteenth) and acts
        Draw,     // the turn chair draws next
        Claims,   // the chairs with claim flags answer the thrown tile
        Over
    };
    enum class Intent
    {
        None,
        Pass,
        Peng,
        Gang,
        Hu
    };
    struct ClaimChance
    {
        i32 nFlags = 0;
        bool bAnswered = false;
        // The client was told its claim waits (210050): its notification tells it the outcome.
        bool bHeld = false;
        Intent intent = Intent::None;
        std::array<i32, RULE_REQUEST_WORDS> request{};
    };
    enum class GangOutcome
    {
        Refused,
        Done,
        RobChance // the kong waits for the chairs that may rob it
    };
    using Words = std::vector<i32>;
    using RuleRequest = std::array<i32, RULE_REQUEST_WORDS>;

    // The entry of a client while a hand is played (TestMahjongTableSeats.cpp): answered
    // 210210, the snapshot following; false before the first hand and after it ended.
    [[nodiscard]] bool TakeEntry(const TestGameServer::Request& request, TestGameServer::Answer& answer,
                                 std::vector<Notice>& followUps);
    // The snapshot as one client sees the table.
    [[nodiscard]] std::vector<u8> MakeSnapshot(int nClient) const;

    // Requests of the client, checked and applied.
    [[nodiscard]] u32 HandleRequest(u32 nCode, const Words& words, std::vector<u8>& reply);
    [[nodiscard]] bool IsMalformed(u32 nCode, const Words& words) const;
    [[nodiscard]] bool IsOwnHead(const Words& words) const;
    [[nodiscard]] u32 ClientThrow(const Words& words);
    [[nodiscard]] u32 ClientDraw(std::vector<u8>& reply);
    [[nodiscard]] u32 ClientPass(const Words& words);
    [[nodiscard]] u32 ClientClaim(u32 nCode, const Words& words, std::vector<u8>& reply);
    [[nodiscard]] u32 ClientOwnGang(u32 nCode, const Words& words, std::vector<u8>& reply);
    [[nodiscard]] u32 ClientHu(const Words& words);
    [[nodiscard]] u32 ClientGameMessage(std::span<const u8> bytes, bool bWantsReply, std::vector<u8>& reply);
    // A lottery message answered by the lottery's script; false for any other game message.
    [[nodiscard]] bool TakeLotteryMessage(std::span<const u8> bytes);

    // Steps of the hand, the same for the client and the computer seats.
    [[nodiscard]] bool Throw(i32 nChair, TileId tile, const Words* pRequest);
    [[nodiscard]] bool Draw(i32 nChair, TileId& tile, i32& nIndex);
    [[nodiscard]] bool WinSelfDrawn(i32 nChair, TileId tile);
    [[nodiscard]] GangOutcome OwnGang(u32 nCode, const RuleRequest& request, TileId& replacement,
                                      i32& nIndex);
    // The own kong told, and the hand ended when no replacement was left for it.
    void FinishOwnGang(u32 nCode, const RuleRequest& request, TileId replacement, i32 nIndex, bool bByClient);
    [[nodiscard]] bool OpenRobChance(const RuleRequest& request);
    void FinishAddedKong();
    [[nodiscard]] bool TellsActor(i32 nChair) const;
    void Answer(i32 nChair, Intent intent, const RuleRequest& request);
    [[nodiscard]] bool IsClaimOutrankable(i32 nChair, Intent intent) const;
    void ResolveClaims();
    // The chairs that claimed a win, in turn order from the thrower, and the one that melds.
    void CollectClaims(std::vector<i32>& winners, i32& nMelder) const;
    // The client's claim that waits would be made now: the table asks for it again.
    [[nodiscard]] bool AsksClientToRepeat(bool bAnyWinner);
    // The repeated claim of the client, made.
    [[nodiscard]] u32 TakeRepeat(u32 nCode, const Words& words, std::vector<u8>& reply);
    void ResolveWinners(const std::vector<i32>& winners, i32 nHuKind);
    void ApplyMeld(i32 nChair, Intent intent);
    void EndHand(bool bWallEmpty);
    void NextDraw();

    // The computer seats.
    bool StepTurn(i32 nChair);
    bool StepClaims();
    [[nodiscard]] TileId ChooseThrow(i32 nChair);
    [[nodiscard]] DiscardInputs SeenBy(i32 nChair, const std::vector<TileId>& held, TileId drawn) const;
    // The chair declared tian jiao, sang or danced.
    [[nodiscard]] bool HasDeclaredAnything(i32 nChair) const;
    // A declared chair may kong the tile's face (the tile added to its hand when it claims a
    // discard) only when the tiles it waits on stay the same; an undeclared one always may.
    [[nodiscard]] bool MayKong(i32 nChair, TileId tile, bool bClaimed) const;
    [[nodiscard]] std::optional<RuleRequest> FindOwnGang(i32 nChair, u32& nCode);
    [[nodiscard]] RuleRequest ClaimRequest(i32 nChair, Intent intent);

    // The variant's requests beside the mahjong table's (its 80-byte kongs, the tian-jiao
    // answer, the dance and the 616-byte throw) and the scripted answers; false for the others.
    [[nodiscard]] static bool IsVariantCode(u32 nCode);
    [[nodiscard]] bool TakeVariantRequest(const TestGameServer::Request& request, const Words& words,
                                          TestGameServer::Answer& answer);
    [[nodiscard]] u32 VariantKong(u32 nCode, const Words& words, std::vector<u8>& reply);
    // The last kong's payment of each chair, as the rules settled it.
    [[nodiscard]] std::array<i32, CHAIRS> LastKongPayments() const;
    // After a kong's replacement tile (none: the wall had none), the wall's new tail, which lies
    // face up for every chair: its tile and wall index, -1 both once the wall is empty.
    [[nodiscard]] std::pair<TileId, i32> ShownTail(i32 nChair, TileId replacement) const;

    // The declarations (TestMahjongTableDeclarations.cpp). The tian-jiao question after the
    // deal: the computer seats answer at once, every answer is told to the table.
    void OpenTianJiao();
    [[nodiscard]] u32 ClientTianJiao(const Words& words);
    void AnswerTianJiao(i32 nChair, i32 nChoice);
    // The dance's tile held while the dancer chooses what to show; the others see it thrown.
    [[nodiscard]] u32 ClientTiaowu(const Words& words);
    // The throw that ends the choice: a sing (kind 7), a dance with the faces it shows (the
    // 616-byte kind 6) or the plain throw of the held tile.
    [[nodiscard]] u32 ClientSing(const Words& words);
    [[nodiscard]] u32 ClientDance(const Words& words);
    [[nodiscard]] bool IsDanceTileOk(i32 nChair, TileId tile) const;
    void EndDanceChoice(i32 nChair);
    [[nodiscard]] bool ThrowDeclared(i32 nChair, TileId tile, Declaration declaration,
                                     const std::array<i32, 64>& shown, Words request);
    // A computer seat's throw declared as the config asks; false when it declares nothing.
    [[nodiscard]] bool StepDeclaringThrow(i32 nChair, TileId tile);
    // The claims a chair is offered: a declared chair only wins or kongs.
    [[nodiscard]] i32 OfferedClaims(i32 nChair) const;
    [[nodiscard]] bool HasSungOrDanced(i32 nChair) const;
    // The chair's concealed hand is ready without the tile (-1: as it is), with the faces its
    // dance fixed.
    [[nodiscard]] bool IsReadyWithout(i32 nChair, TileId tile, const std::array<i32, 64>& shown) const;
    // The winning tiles of every dancer still playing (the thrower's without its tile), -1 after
    // them, into the rules.
    std::array<TileId, 64> UpdateForbiddenTiles(i32 nThrower, TileId thrown);
    // The throw's words as a computer seat's request would carry them.
    [[nodiscard]] Words ComputerThrowWords(i32 nChair, TileId tile, i32 nKind) const;
    // A notification to every client but the one seated at the chair.
    void SendExcept(i32 nChair, u32 nCode, std::vector<u8> data);
    // The rules of the game, and a table of the same rules that judges a hand alone.
    [[nodiscard]] CTestVariantTable& Rules() const;
    [[nodiscard]] CTestVariantTable& Judge() const;

    // Notifications.
    void Send(u32 nCode, std::vector<u8> data);
    void SendStart();
    void SendThrown(i32 nChair, TileId tile, const Words* pRequest);
    void SendDrawn(i32 nChair, TileId tile, i32 nIndex, bool bByClient);
    void SendClaimChance(i32 nChair, TileId tile, i32 nActionKind);
    void SendMeld(u32 nCode, const RuleRequest& request, TileId replacement, i32 nIndex, bool bByClient);
    void SendHuDone(i32 nKind, i32 nChair, i32 nOther, i32 nHuKind, TileId tile);
    // The claim window closed: 229165 with the chair still to decide flagged (-1: none).
    void SendPassDone(i32 nDecidingChair);
    // A tile reply: the replacement or drawn tile and its wall position.
    void WriteTileReply(std::vector<u8>& reply, TileId tile) const;
    void SendEnd();

    [[nodiscard]] i32 ViewChair() const;
    [[nodiscard]] bool IsLookingOn() const;
    [[nodiscard]] bool IsClientChair(i32 nChair) const
    {
        return nChair >= 0 && (nChair == m_config.nClientChair || nChair == m_config.nSecondClientChair);
    }

    // The clients (TestMahjongTableClients.cpp): how many, the chair each sits at (-1 looking on),
    // the one it sees, and the one whose request is handled now.
    [[nodiscard]] bool TakeRequestOf(int nClient, const TestGameServer::Request& request,
                                     TestGameServer::Answer& answer, std::vector<Notice>& followUps);
    [[nodiscard]] int ClientCount() const;
    [[nodiscard]] i32 ClientChair(int nClient) const;
    [[nodiscard]] i32 ViewChairOf(int nClient) const;
    [[nodiscard]] bool IsOnlooker(int nClient) const;
    [[nodiscard]] i32 ActingChair() const;
    [[nodiscard]] u32 ActingUser() const;
    [[nodiscard]] bool IsActingOnlooker() const;
    void SendTo(int nClient, u32 nCode, std::vector<u8> data);
    void SendMeldTo(int nClient, u32 nCode, const RuleRequest& request, TileId replacement, i32 nIndex);
    [[nodiscard]] RuleRequest BaseRequest(i32 nChair) const;
    [[nodiscard]] std::vector<TileId> HeldTiles(i32 nChair) const;

    Config m_config;
    std::unique_ptr<CServerTable> m_pTable;
    std::unique_ptr<CServerTable> m_pJudge;
    mutable std::mutex m_lock;
    Sender m_sender;
    TestGameServer* m_pServer = nullptr;
    // While a request is handled, its notifications go after its reply.
    std::vector<Notice>* m_pFollowUps = nullptr;
    Phase m_phase = Phase::Idle;
    TileId m_lastDrawn = -1;
    TileId m_lastThrown = -1;
    i32 m_nThrower = -1;
    // A chance to rob the added kong below, its owner told 210050 or not.
    bool m_bRobChance = false;
    RuleRequest m_pendingKong{};
    bool m_bKongHeld = false;
    // The client's held claim (or kong) is asked again and not yet repeated.
    bool m_bRepeatDue = false;
    std::array<ClaimChance, CHAIRS> m_claims{};
    std::vector<Win> m_wins;
    // The wins the turn has passed on after, each told with the chair to play next.
    std::size_t m_nWinsPlayedPast = 0;
    std::vector<u8> m_endRecord;
    std::array<i32, CHAIRS> m_scores{};
    bool m_bWallEmptied = false;
    u32 m_nMalformed = 0;
    std::vector<u32> m_refused;
    std::vector<Notice> m_sent;
    std::map<u32, std::deque<TestGameServer::Answer>> m_scripted;
    std::vector<TestGameServer::Request> m_variantRequests;
    std::array<i32, CHAIRS> m_tianJiaoAnswers{};
    ClientLink m_second;
    std::unique_ptr<CSecondPort> m_pSecondPort;
    int m_nActing = PRIMARY_CLIENT;
    // The chair whose held claim is to be asked again.
    i32 m_nRepeatChair = -1;
    std::array<TileId, CHAIRS> m_pendingDance{-1, -1, -1, -1};
    TestLottery m_lottery;
};

// The second server hands the table its client's requests as that client's.
class TestMahjongTable::CSecondPort : public TestGameServer::IGameTable
{
public:
    explicit CSecondPort(TestMahjongTable& table) : m_table(table) {}

    [[nodiscard]] bool TakeRequest(const TestGameServer::Request& request, TestGameServer::Answer& answer,
                                   std::vector<Notice>& followUps) override
    {
        return m_table.TakeSecondRequest(request, answer, followUps);
    }

private:
    TestMahjongTable& m_table;
};
