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

    // The table's requests and notifications go through the server (until Detach).
    void Attach(TestGameServer& server);
    void Detach();
    void SetSender(Sender sender);

    // Deals a hand and tells the client its start record.
    [[nodiscard]] bool StartHand();
    // One action of a computer seat; false when none is due (the client's turn or answer, or
    // the hand is over).
    bool Step();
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
    // Every notification the table has told the client, in the order it told them.
    [[nodiscard]] std::vector<Notice> GetSentNotices() const;
    [[nodiscard]] std::size_t GetSentCount() const;

    // What the client can do now, for the tests' requests.
    [[nodiscard]] std::vector<TileId> GetHeldTiles(i32 nChair) const;
    [[nodiscard]] TileId GetLastDrawn() const;
    [[nodiscard]] TileId GetLastThrown() const;
    [[nodiscard]] i32 GetClaimFlags(i32 nChair) const;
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

    // The lottery: how the server answers the client's lottery messages, the messages it got,
    // and a lottery notification told the client now.
    void ScriptLottery(const TestLottery::Script& script);
    [[nodiscard]] std::vector<TestLottery::Message> GetLotteryMessages() const;
    void SendLotteryNotice(const Notice& notice);

private:
    class CServerTable;
    enum class Phase
    {
        Idle,
        Turn,   // the turn chair holds its drawn tile (or the banker's fourteenth) and acts
        Draw,   // the turn chair draws next
        Claims, // the chairs with claim flags answer the thrown tile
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
    [[nodiscard]] std::vector<u8> MakeSnapshot() const;
    // The rules of the game.
    [[nodiscard]] CTestVariantTable& Rules() const;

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
    [[nodiscard]] std::optional<RuleRequest> FindOwnGang(i32 nChair, u32& nCode);
    [[nodiscard]] RuleRequest ClaimRequest(i32 nChair, Intent intent);

    // The variant's requests beside the mahjong table's (its 80-byte kongs, the tian-jiao
    // answer, the dance and the 616-byte throw) and the scripted answers; false for the others.
    [[nodiscard]] static bool IsVariantCode(u32 nCode);
    [[nodiscard]] bool TakeVariantRequest(const TestGameServer::Request& request, const Words& words,
                                          TestGameServer::Answer& answer);
    [[nodiscard]] u32 VariantKong(u32 nCode, const Words& words, std::vector<u8>& reply);
    [[nodiscard]] u32 DanceConfirmThrow(const Words& words);
    // The last kong's payment of each chair, as the rules settled it.
    [[nodiscard]] std::array<i32, CHAIRS> LastKongPayments() const;
    // After a kong's replacement tile (none: the wall had none), the wall's new tail, which lies
    // face up for every chair: its tile and wall index, -1 both once the wall is empty.
    [[nodiscard]] std::pair<TileId, i32> ShownTail(i32 nChair, TileId replacement) const;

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
        return nChair >= 0 && nChair == m_config.nClientChair;
    }
    [[nodiscard]] RuleRequest BaseRequest(i32 nChair) const;
    [[nodiscard]] std::vector<TileId> HeldTiles(i32 nChair) const;

    Config m_config;
    std::unique_ptr<CServerTable> m_pTable;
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
    u32 m_nRefused = 0;
    std::vector<Notice> m_sent;
    std::map<u32, std::deque<TestGameServer::Answer>> m_scripted;
    std::vector<TestGameServer::Request> m_variantRequests;
    TestLottery m_lottery;
};
