// The declarations at the test table: the tian-jiao question after the deal, the dance's tile
// held while its dancer chooses what to show, the sing and the dance that throw it, and what the
// rules keep of them (the declarations, the faces a dancer shows, the tiles the dancers wait on).
// A declared chair is offered only wins and kongs. The computer seats declare what the config
// asks of them when their hands allow it.
#include "platform/comm/CommLog.h"
#include "rules/tiles/HuResult.h"
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/peers/mahjong/TableWords.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/rules/VariantTableFixture.h"

#include <algorithm>
#include <numeric>

using namespace mahjong_wire;

namespace
{

constexpr i32 NO_TILE_ID = -1;
// Kept apart from the choices 0, 1 and 2, so a chair that chose not to declare still counts as
// having answered.
constexpr i32 NOT_ANSWERED = -1;
constexpr i32 CHOICE_NOT = 0;
constexpr i32 CHOICE_DECLARE = 1;
// Recorded and sent on like the other choices, but it declares nothing. Only CHOICE_DECLARE marks
// the chair in the rules.
constexpr i32 CHOICE_TOO_LATE = 2;
constexpr i32 COPIES = 4;
// The tian-jiao answer's words that carry nothing.
constexpr std::size_t TIAN_JIAO_FREE_FROM = 4;
constexpr std::size_t TIAN_JIAO_WORDS = 16;

using Counts = std::array<i32, FACES>;

} // namespace

// ---------------------------------------------------------------------------------------------
// Tian jiao

void TestMahjongTable::OpenTianJiao()
{
    // The previous hand's answers must go first. AnswerTianJiao closes the question as soon as no
    // entry is NOT_ANSWERED, so a leftover answer could close it early.
    m_tianJiaoAnswers.fill(NOT_ANSWERED);
    for (i32 nChair = 0; nChair < CHAIRS; ++nChair)
        Rules().SetHuRestriction(nChair, NOT_ANSWERED);
    // Set before the computer seats answer. When no chair belongs to a client, the last answer in
    // the loop below already moves the phase to Turn, and setting TianJiao afterwards would reopen
    // a question that nobody is left to answer.
    m_phase = Phase::TianJiao;
    for (i32 nChair = 0; nChair < CHAIRS; ++nChair)
    {
        // A client's chair stays at NOT_ANSWERED until ClientTianJiao brings its answer, which
        // holds the phase at TianJiao.
        if (IsClientChair(nChair))
            continue;
        // No tile is taken away and no face is shown here, so the hand is judged exactly as it was
        // dealt.
        const bool bDeclares =
            m_config.declarations[static_cast<std::size_t>(nChair)] == Declaration::TianJiao &&
            IsReadyWithout(nChair, NO_TILE_ID, Counts{});
        AnswerTianJiao(nChair, bDeclares ? CHOICE_DECLARE : CHOICE_NOT);
    }
}

// The checks run from form to state to hand: a malformed request is refused even when it comes
// late, and a late one is accepted without looking at the hand. The request must hold at least
// TIAN_JIAO_WORDS words, because the zero check reads up to there.
u32 TestMahjongTable::ClientTianJiao(const Words& words)
{
    const i32 nChair = ActingChair();
    const i32 nChoice = words[W_TIAN_JIAO_CHOICE];
    const bool bFree = std::all_of(words.begin() + TIAN_JIAO_FREE_FROM, words.begin() + W_TIAN_JIAO_CHOICE,
                                   [](i32 n) { return n == 0; }) &&
                       std::all_of(words.begin() + W_TIAN_JIAO_CHOICE + 1, words.begin() + TIAN_JIAO_WORDS,
                                   [](i32 n) { return n == 0; });
    if (!bFree || (nChoice != CHOICE_NOT && nChoice != CHOICE_DECLARE && nChoice != CHOICE_TOO_LATE))
        return RESULT_MALFORMED;
    // An answer after the chair's own, or after the question closed, is taken and changes nothing.
    if (m_phase != Phase::TianJiao || m_tianJiaoAnswers[static_cast<std::size_t>(nChair)] != NOT_ANSWERED)
    {
        CommLog("test table: tian-jiao answer %d of chair %d after its answer, ignored", nChoice, nChair);
        return RESULT_OK;
    }
    // Only a declaration depends on the hand. A refused one records nothing, so the chair is still
    // unanswered and may send another choice.
    if (nChoice == CHOICE_DECLARE && !IsReadyWithout(nChair, NO_TILE_ID, Counts{}))
        return RESULT_REFUSED;
    AnswerTianJiao(nChair, nChoice);
    return RESULT_OK;
}

// Shared by clients and computer seats. It does not test the choice against the hand, so callers
// do that before passing CHOICE_DECLARE.
void TestMahjongTable::AnswerTianJiao(i32 nChair, i32 nChoice)
{
    m_tianJiaoAnswers[static_cast<std::size_t>(nChair)] = nChoice;
    Rules().SetHuRestriction(nChair, nChoice);
    if (nChoice == CHOICE_DECLARE)
        Rules().SetTianJiaoOf(nChair, 1);
    Words notice(TIAN_JIAO_NOTICE_WORDS, 0);
    notice[W_USER] = static_cast<i32>(m_config.userIds[static_cast<std::size_t>(nChair)]);
    notice[W_ROOM] = static_cast<i32>(m_config.nRoomId);
    notice[W_TABLE] = static_cast<i32>(m_config.nTableNumber);
    notice[W_CHAIR] = nChair;
    // Each notice carries the answers of all chairs so far, with -1 for those still open. If chair
    // 0 declares first, its entry is 1 and the others are -1. The new answer has to be stored
    // before this copy.
    std::copy(m_tianJiaoAnswers.begin(), m_tianJiaoAnswers.end(), notice.begin() + W_TIAN_JIAO_ANSWERS);
    Send(TIAN_JIAO, WordBytes(notice));
    // The banker plays once every chair has answered.
    if (std::none_of(m_tianJiaoAnswers.begin(), m_tianJiaoAnswers.end(),
                     [](i32 n) { return n == NOT_ANSWERED; }))
        m_phase = Phase::Turn;
}

// ---------------------------------------------------------------------------------------------
// Sing and dance

u32 TestMahjongTable::ClientTiaowu(const Words& words)
{
    const i32 nChair = ActingChair();
    const TileId tile = words[W_THROW_TILES];
    // A chair gets one dance choice at a time, so a second request is refused even for the same
    // tile. Readiness is judged with the ready counts the rules hold now, because the faces to
    // show are not chosen yet.
    if (HasSungOrDanced(nChair) || m_pendingDance[static_cast<std::size_t>(nChair)] >= 0 ||
        !IsDanceTileOk(nChair, tile) || !IsReadyWithout(nChair, tile, Rules().GetReadyCountsOf(nChair)))
        return RESULT_REFUSED;
    // The tile stays in the hand and the phase stays Turn. ClientDance or ClientSing later makes
    // the real throw, and both must name this same tile.
    m_pendingDance[static_cast<std::size_t>(nChair)] = tile;
    Rules().SetDefaultThrowTile(nChair, tile);
    // The others see the tile go; nobody claims it before the dancer has chosen.
    Words echo(words.begin() + THROW_ECHO_FROM / 4, words.end());
    // The echo leaves out the first THROW_ECHO_FROM bytes of the request. Words are four bytes
    // long, so a request index moves down by THROW_ECHO_FROM / 4, while W_ECHO_CLAIM_FLAGS already
    // counts from the echo's start.
    echo[W_THROW_KIND - THROW_ECHO_FROM / 4] = THROW_KIND_DANCE;
    std::fill_n(echo.begin() + W_ECHO_CLAIM_FLAGS, CHAIRS, 0);
    SendExcept(nChair, TILES_THROWN, WordBytes(echo));
    return RESULT_OK;
}

// Works with or without an earlier ClientTiaowu. A dancer who is still choosing may sing instead,
// but only with the tile already held out.
u32 TestMahjongTable::ClientSing(const Words& words)
{
    const i32 nChair = ActingChair();
    const TileId tile = words[W_THROW_TILES];
    if (HasSungOrDanced(nChair) || !IsDanceTileOk(nChair, tile) ||
        !IsReadyWithout(nChair, tile, Rules().GetReadyCountsOf(nChair)))
        return RESULT_REFUSED;
    return ThrowDeclared(nChair, tile, Declaration::Sing, Counts{}, words) ? RESULT_OK : RESULT_REFUSED;
}

// Needs no earlier ClientTiaowu either: with no tile held out, any tile of the hand passes
// IsDanceTileOk. The request must reach FACES words past W_DANCE_SHOWN.
u32 TestMahjongTable::ClientDance(const Words& words)
{
    const i32 nChair = ActingChair();
    const TileId tile = words[W_THROW_TILES];
    if (HasSungOrDanced(nChair) || !IsDanceTileOk(nChair, tile))
        return RESULT_REFUSED;
    Counts shown{};
    std::copy_n(words.begin() + W_DANCE_SHOWN, FACES, shown.begin());
    // The faces shown are tiles of the hand that stays, and a win is still made with them.
    Counts left = Rules().GetCounts(nChair);
    // Cannot fall below zero, since IsDanceTileOk has found the tile in this hand.
    --left[static_cast<std::size_t>(Rules().GetFaceOfTile(tile))];
    for (std::size_t nFace = 0; nFace < FACES; ++nFace)
    {
        // With two tiles of the thrown face in the hand, one is left, so showing 1 of that face
        // passes and showing 2 is refused.
        if (shown[nFace] < 0 || shown[nFace] > std::min(left[nFace], COPIES))
            return RESULT_REFUSED;
    }
    // A dance that shows nothing is refused. The readiness test uses the shown faces themselves,
    // not the ready counts stored in the rules, which are replaced only once the dance is
    // accepted.
    if (std::accumulate(shown.begin(), shown.end(), 0) == 0 || !IsReadyWithout(nChair, tile, shown))
        return RESULT_REFUSED;
    return ThrowDeclared(nChair, tile, Declaration::Dance, shown, words) ? RESULT_OK : RESULT_REFUSED;
}

// Common gate of the three client requests: the chair's own turn, a tile it really holds, and no
// other tile already held out.
bool TestMahjongTable::IsDanceTileOk(i32 nChair, TileId tile) const
{
    const TileId held = m_pendingDance[static_cast<std::size_t>(nChair)];
    return m_phase == Phase::Turn && Rules().GetCurrentSeat() == nChair &&
           Rules().IsTileHeldBy(nChair, tile) && (held < 0 || held == tile);
}

void TestMahjongTable::EndDanceChoice(i32 nChair)
{
    // ClientTiaowu sets the pending tile and the default throw together, so they are cleared
    // together. A pending tile left behind would tie the chair's later choice to a tile already
    // thrown.
    m_pendingDance[static_cast<std::size_t>(nChair)] = NO_TILE_ID;
    Rules().SetDefaultThrowTile(nChair, NO_TILE_ID);
}

// The callers have already checked the tile and the readiness. The request is taken by value
// because it is rewritten here into the words handed to Throw.
bool TestMahjongTable::ThrowDeclared(i32 nChair, TileId tile, Declaration declaration, const Counts& shown,
                                     Words request)
{
    EndDanceChoice(nChair);
    // Keeps the words up to and including the tile and drops whatever followed, such as the shown
    // faces of a client's dance, which are added again further on at another place.
    request.resize(W_THROW_TILES + 1);
    if (declaration == Declaration::Sing)
    {
        Rules().SetSingOf(nChair, 1);
        request[W_THROW_KIND] = THROW_KIND_SING;
        return Throw(nChair, tile, &request);
    }
    // Both settings must come before UpdateForbiddenTiles, which looks only at chairs marked as
    // dancing and judges their waits with the stored ready counts. Otherwise this dancer's waits
    // would be missing or judged with the old counts.
    Rules().SetDanceOf(nChair, 1);
    Rules().SetSeatReadyCounts(nChair, shown);
    // The table hears the dance with the tiles every dancer waits on and the faces shown.
    const std::array<TileId, FACES> forbidden = UpdateForbiddenTiles(nChair, tile);
    request[W_THROW_KIND] = THROW_KIND_TIAOWU;
    // Any gap between the tile and W_DANCE_SHOWN is filled with -1. The forbidden tiles then take
    // the place where a client's request had its shown faces, and the shown faces follow FACES
    // words later.
    request.resize(W_DANCE_SHOWN, NO_TILE_ID);
    request.insert(request.end(), forbidden.begin(), forbidden.end());
    request.insert(request.end(), shown.begin(), shown.end());
    return Throw(nChair, tile, &request);
}

// Returns false, with nothing sent or declared, when the seat is not set to sing or dance, has
// already done so, or would not be ready without this tile.
bool TestMahjongTable::StepDeclaringThrow(i32 nChair, TileId tile)
{
    const Declaration declaration = m_config.declarations[static_cast<std::size_t>(nChair)];
    if ((declaration != Declaration::Sing && declaration != Declaration::Dance) || HasSungOrDanced(nChair) ||
        !IsReadyWithout(nChair, tile, Rules().GetReadyCountsOf(nChair)))
        return false;
    if (declaration == Declaration::Sing)
        return ThrowDeclared(nChair, tile, declaration, Counts{},
                             ComputerThrowWords(nChair, tile, THROW_KIND_SING));
    // A computer seat shows its whole hand, which always carries its wait.
    Words echo = ComputerThrowWords(nChair, tile, THROW_KIND_DANCE);
    // The same two steps a client's dance takes, the tile first and the dance after it. No pending
    // tile is set, because the seat makes its choice at once.
    SendExcept(nChair, TILES_THROWN, WordBytes(std::span<const i32>(echo).subspan(THROW_ECHO_FROM / 4)));
    Counts shown = Rules().GetCounts(nChair);
    // The tile is still in the hand at this point, so its face is counted one too high for what
    // remains after the throw.
    --shown[static_cast<std::size_t>(Rules().GetFaceOfTile(tile))];
    return ThrowDeclared(nChair, tile, declaration, shown,
                         ComputerThrowWords(nChair, tile, THROW_KIND_TIAOWU));
}

// ---------------------------------------------------------------------------------------------
// What the declarations change

i32 TestMahjongTable::OfferedClaims(i32 nChair) const
{
    return HasDeclaredAnything(nChair) ? FLAG_GANG | FLAG_HU : FLAG_PENG | FLAG_GANG | FLAG_HU;
}

bool TestMahjongTable::HasSungOrDanced(i32 nChair) const
{
    // Tian jiao is left out on purpose of this test: a chair that declared it can still sing or
    // dance later.
    return Rules().GetSingOf(nChair) != 0 || Rules().GetDanceOf(nChair) != 0;
}

// Tries the hand on the judge table, so the counts in the rules stay as they are. A negative tile
// judges the whole hand. The judge is shared and keeps what was last set, so both its hand counts
// and its ready counts are set before each use.
bool TestMahjongTable::IsReadyWithout(i32 nChair, TileId tile, const Counts& shown) const
{
    Counts counts = Rules().GetCounts(nChair);
    if (tile >= 0)
    {
        i32& nCount = counts[static_cast<std::size_t>(Rules().GetFaceOfTile(tile))];
        // Only the face is looked up, so another tile of the same face would pass. Whether this
        // very tile is held is the matter of IsDanceTileOk.
        if (nCount <= 0)
            return false;
        --nCount;
    }
    CTestVariantTable& judge = Judge();
    judge.SetSeatCounts(nChair, counts);
    judge.SetSeatReadyCounts(nChair, shown);
    HuResult result;
    return judge.CalcBestWinValue(nChair, &result) > 0;
}

// Collects the waits of every dancer who has not won yet, stores them in the rules and returns
// them. Pass a negative tile when no throw is under way.
std::array<TestMahjongTable::TileId, FACES> TestMahjongTable::UpdateForbiddenTiles(i32 nThrower,
                                                                                   TileId thrown)
{
    std::array<TileId, FACES> forbidden{};
    forbidden.fill(NO_TILE_ID);
    std::size_t nUsed = 0;
    CTestVariantTable& judge = Judge();
    for (i32 nChair = 0; nChair < CHAIRS; ++nChair)
    {
        if (Rules().GetDanceOf(nChair) == 0 || Rules().GetWinState(nChair) != 0)
            continue;
        Counts counts = Rules().GetCounts(nChair);
        // Called before Throw, so the thrower's hand still contains the tile and its waits would
        // be judged with one tile too many.
        if (nChair == nThrower && thrown >= 0)
            --counts[static_cast<std::size_t>(Rules().GetFaceOfTile(thrown))];
        judge.SetSeatCounts(nChair, counts);
        judge.SetSeatReadyCounts(nChair, Rules().GetReadyCountsOf(nChair));
        std::vector<TileId> waits;
        HuResult best;
        static_cast<void>(judge.FindWinningTiles(nChair, &best, &waits, 0));
        for (TileId wait : waits)
        {
            // Dancers can share a wait, and each is kept once in the order found. Waits 5, 8 from
            // one chair and 8, 11 from the next give 5, 8, 11, then -1 to the end.
            if (nUsed < forbidden.size() &&
                std::find(forbidden.begin(), forbidden.end(), wait) == forbidden.end())
                forbidden[nUsed++] = wait;
        }
    }
    Rules().SetProtectedTiles(forbidden);
    return forbidden;
}

// Builds the request a client would have sent for this throw, so computer seats can use the same
// ThrowDeclared. It ends at the tile, with words not set here left at zero.
TestMahjongTable::Words TestMahjongTable::ComputerThrowWords(i32 nChair, TileId tile, i32 nKind) const
{
    const auto nUser = static_cast<i32>(m_config.userIds[static_cast<std::size_t>(nChair)]);
    Words request(W_THROW_TILES + 1, 0);
    request[W_USER] = nUser;
    request[W_ROOM] = static_cast<i32>(m_config.nRoomId);
    request[W_TABLE] = static_cast<i32>(m_config.nTableNumber);
    request[W_CHAIR] = nChair;
    request[W_THROW_TABLE] = static_cast<i32>(m_config.nTableNumber);
    request[W_THROW_CHAIR] = nChair;
    request[W_THROW_USER] = nUser;
    request[W_THROW_ONE] = 1;
    request[W_THROW_KIND] = nKind;
    request[W_THROW_COUNT] = 1;
    request[W_THROW_TILES] = tile;
    return request;
}

void TestMahjongTable::SendExcept(i32 nChair, u32 nCode, std::vector<u8> data)
{
    // Compares chairs, not client numbers. For a computer seat no client is left out, since none
    // sits on its chair.
    for (int nClient = 0; nClient < ClientCount(); ++nClient)
        if (ClientChair(nClient) != nChair)
            SendTo(nClient, nCode, data);
}

// ---------------------------------------------------------------------------------------------
// Reading the declarations

std::array<i32, TestMahjongTable::CHAIRS> TestMahjongTable::GetTianJiaoAnswers() const
{
    // The readers from here on take the lock themselves, while the request handlers above do not.
    const std::lock_guard lock(m_lock);
    return m_tianJiaoAnswers;
}

bool TestMahjongTable::IsTianJiaoOpen() const
{
    const std::lock_guard lock(m_lock);
    return m_phase == Phase::TianJiao;
}

TestMahjongTable::TileId TestMahjongTable::GetPendingDance(i32 nChair) const
{
    const std::lock_guard lock(m_lock);
    // A chair out of range gives the same -1 as a chair with no tile held out.
    return nChair >= 0 && nChair < CHAIRS ? m_pendingDance[static_cast<std::size_t>(nChair)] : NO_TILE_ID;
}

TestMahjongTable::Declared TestMahjongTable::GetDeclared(i32 nChair) const
{
    const std::lock_guard lock(m_lock);
    // All fields are read under one lock, so they belong to the same moment. A chair out of range
    // gets the default values.
    Declared declared;
    if (nChair < 0 || nChair >= CHAIRS)
        return declared;
    declared.nTianJiao = Rules().GetTianJiaoOf(nChair);
    declared.nSing = Rules().GetSingOf(nChair);
    declared.nDance = Rules().GetDanceOf(nChair);
    declared.defaultThrow = Rules().GetDefaultThrowTile(nChair);
    declared.readyCounts = Rules().GetReadyCountsOf(nChair);
    return declared;
}

std::vector<TestMahjongTable::TileId> TestMahjongTable::GetForbiddenTiles() const
{
    const std::lock_guard lock(m_lock);
    std::vector<TileId> tiles;
    for (TileId tile : Rules().GetProtectedTiles())
    {
        // The rules keep a fixed array padded with -1. Only real tiles are returned, so the list
        // is empty while nobody's waits are stored.
        if (tile >= 0)
            tiles.push_back(tile);
    }
    return tiles;
}
