#include "rules/table/GameTableBase.h"

#include "host/Clock.h"
#include "platform/comm/CommUtils.h"
#include "rules/table/TableRandom.h"
#include "rules/table/TableUtils.h"

#include <algorithm>
#include <cstring>

namespace
{

// The 32-bit count wraps after about 49.7 days, so elapsed time has to be taken as an unsigned
// difference and not by comparing two ticks. A start of 4294967000 and a present tick of 704 still
// give 1000 ms.
u32 Now()
{
    return host::GetTickCount32();
}

// Indexed by seat number. GetDefaultSeatName puts the entry behind the default name, so seat 0
// becomes 游戏玩家【甲】.
constexpr const char* SEAT_LABELS[MAX_TABLE_SEATS] = {"【甲】", "【乙】", "【丙】", "【丁】",
                                                      "【戊】", "【己】", "【庚】", "【辛】"};
constexpr const char* DEFAULT_PLAYER_NAME = "游戏玩家";

} // namespace

// The seat count is clamped because loops here run to m_nSeatCount over arrays of MAX_TABLE_SEATS
// entries; a count of -1 becomes 0, and such a table refuses every SitDown.
CGameTableBase::CGameTableBase(i32 nTableNumber, i32 nTableWord2, i32 nLevelUnit, i32 nSeatCount,
                               u32 nOptions, i32 nFurtherWord, i32 /*nUnused*/)
    : m_nTableNumber(nTableNumber), m_nTableWord2(nTableWord2), m_nLevelUnit(nLevelUnit),
      m_nSeatCount(std::clamp(nSeatCount, 0, MAX_TABLE_SEATS)), m_nOptions(nOptions),
      m_nFurtherWord(nFurtherWord)
{
    // The class name fixes the call to this class's version, since no derived part exists yet
    // during construction. The same holds for the destructor, where the derived part is already
    // gone.
    CGameTableBase::ResetTable(1);
    CGameTableBase::ClearTableSettings();
    std::fill(std::begin(m_nRecords), std::end(m_nRecords), 0);
}

CGameTableBase::~CGameTableBase()
{
    CGameTableBase::ResetTable(1);
}

// The pointer is borrowed from m_users and dies with the entry there. The range test uses the
// array size, so a seat above m_nSeatCount simply gives the null stored in it.
CTablePlayer* CGameTableBase::GetSeatPlayer(int nSeat) const
{
    return nSeat >= 0 && nSeat < MAX_TABLE_SEATS ? m_pSeats[static_cast<std::size_t>(nSeat)] : nullptr;
}

// ---- Settings -------------------------------------------------------------------------------

void CGameTableBase::SetTableSettings(const TableSettingsRecord& settings)
{
    m_settings = settings;
    // StartGame raises the round before its later checks, so an initial word of 0 makes the first
    // game round 1, which is what IsFirstRound looks for.
    m_nRound = m_settings.nWords[TableSettingsRecord::WORD_INITIAL_ROUND];
    m_nStatusTick = Now();
    m_nTurnStartTick = m_nStatusTick;
    // SetStatus replaces the whole word, so playing and waiting bits left from before are dropped
    // too.
    SetStatus(TABLE_STATUS_OPEN);
}

// The round, status and ticks that SetTableSettings derived from the record stay as they are.
void CGameTableBase::ClearTableSettings()
{
    m_settings = TableSettingsRecord{};
}

int CGameTableBase::HasTableSettings() const
{
    return m_settings.nWords[TableSettingsRecord::WORD_PRESENT] != 0 ? 1 : 0;
}

// Gives the raw word that HasTableSettings reduces to 0 or 1.
int CGameTableBase::GetSettingsWord1() const
{
    return m_settings.nWords[TableSettingsRecord::WORD_PRESENT];
}

void CGameTableBase::Hook4() {}

// ---- Resets ---------------------------------------------------------------------------------

void CGameTableBase::ResetTable(int bFull)
{
    // The full reset also drops users, seat options, teams, round, banker and serial. With 0 these
    // survive, which lets the same players go on to the next game.
    if (bFull != 0)
    {
        // The seats only borrow the objects, so they are emptied before m_users destroys them.
        m_pSeats.fill(nullptr);
        for (auto& onlookers : m_onlookers)
            onlookers.clear();
        m_users.clear();
        std::fill(std::begin(m_nSeatWordsA), std::end(m_nSeatWordsA), 0);
        std::fill(std::begin(m_nSeatOptions), std::end(m_nSeatOptions), 0);
        std::fill(std::begin(m_nSeatRules), std::end(m_nSeatRules), 0);
        m_nAllOption2 = m_nAllOption4 = m_nAllOption4000 = 0;
        m_nResultWord1 = m_nResultWord2 = 0;
        m_params = StartGameParams{};
        m_nGameSerial = m_nRound = m_nBanker = 0;
        std::fill(std::begin(m_nJoinTicks), std::end(m_nJoinTicks), 0u);
        std::fill(std::begin(m_nSittingOutCounters), std::end(m_nSittingOutCounters), 0);
        // The two optional tables are blanked and kept, not freed; they stay null until something
        // is first stored in them.
        if (m_pPairData)
            m_pPairData->fill(0);
        if (m_pSeatNames)
            m_pSeatNames->fill('\0');
        // -1 means "no team", and CountTeams skips it.
        std::fill(std::begin(m_nTeams), std::end(m_nTeams), -1);
        m_nCreationTick = Now();
    }
    // From here on the code runs for both kinds of reset. Status 0 is neither open nor playing,
    // and IsStatus2 answers 0 until SetStatus opens the table again.
    m_nStatus = 0;
    m_nStatusTick = Now();
    m_nCurrentSeat = -1;
    // Zero marks the turn clock as not started, so the next change of seat adds no time to
    // anybody.
    m_nTurnStartTick = 0;
    m_nTurnTimeout = 0;
    m_nJoinGraceWord = 0;
    std::fill(std::begin(m_nTurnTimes), std::end(m_nTurnTimes), 0u);
    std::fill(std::begin(m_nSeatTurnStartTicks), std::end(m_nSeatTurnStartTicks), 0u);
    std::fill(std::begin(m_nSeatCounters), std::end(m_nSeatCounters), 0);
    std::fill(std::begin(m_nSeatSpare), std::end(m_nSeatSpare), 0);
    // The ready, away and timed-out marks are in this word, so players have to report ready again
    // after each reset.
    std::fill(std::begin(m_nSeatFlags), std::end(m_nSeatFlags), 0);
    std::fill(std::begin(m_nSeatWordsB), std::end(m_nSeatWordsB), 0);
    m_nEndKind = 0;
    m_pendingRecord.clear();
    m_nPendingWord = 0;
    // An empty id is what makes StartGame create a new one.
    m_szGameId[0] = '\0';
    std::fill(std::begin(m_nRecords), std::end(m_nRecords), 0);
    ClearCountdown();
    for (PlayerSnapshot& snapshot : m_snapshots)
        snapshot = PlayerSnapshot{};
    std::fill(std::begin(m_nLossRelief), std::end(m_nLossRelief), 0);
}

// Clears the per-seat values but not the entry in m_users; a caller such as StandUp takes the
// player out of the map itself.
void CGameTableBase::ResetSeat(int nSeat)
{
    if (nSeat < 0 || nSeat >= MAX_TABLE_SEATS)
        return;
    const auto s = static_cast<std::size_t>(nSeat);
    m_pSeats[s] = nullptr;
    m_onlookers[s].clear();
    m_nSeatWordsA[s] = m_nSeatOptions[s] = m_nSeatRules[s] = 0;
    m_nJoinTicks[s] = 0;
    m_nSittingOutCounters[s] = 0;
    m_nTurnTimes[s] = 0;
    m_nSeatTurnStartTicks[s] = 0;
    m_nSeatCounters[s] = 0;
    m_nSeatSpare[s] = 0;
    m_nSeatFlags[s] = 0;
    for (auto& words : m_nDerivedSeatWords)
        words[s] = 0;
    m_nTeams[s] = -1;
}

// Only the records and two clocks change; status, turn and seats are kept. IsWithinSecondsOfStart
// measures from the start tick set here or in StartGame.
int CGameTableBase::ResetGame()
{
    std::fill(std::begin(m_nRecords), std::end(m_nRecords), 0);
    m_nStatusTick = Now();
    m_nGameStartTick = m_nStatusTick;
    return 0;
}

void CGameTableBase::ResetAll()
{
    ResetTable(1);
}

// ---- Users ----------------------------------------------------------------------------------

int CGameTableBase::SitDown(std::unique_ptr<CTablePlayer>& pPlayer)
{
    // On any refusal the answer is -1 and pPlayer is left alone, so the caller still owns the
    // object. On success pPlayer ends up empty and the answer is the new number of users.
    if (!pPlayer || GetUserCount() >= m_nSeatCount || IsValidSeat(pPlayer->m_nChair) == 0)
        return -1;
    const auto s = static_cast<std::size_t>(pPlayer->m_nChair);
    // A user already at the table is refused: replacing the entry would leave the old object
    // on its chair, owned by nobody.
    if (m_pSeats[s] != nullptr || m_users.contains(pPlayer->m_nUserId))
        return -1;
    // The seat takes the plain address before ownership moves into m_users; moving the unique_ptr
    // does not move the object, so the address stays valid.
    m_pSeats[s] = pPlayer.get();
    // A newcomer must not inherit a ready mark left on the chair; the other flags are untouched.
    m_nSeatFlags[s] &= ~SEAT_FLAG_READY;
    const i32 nUserId = pPlayer->m_nUserId;
    m_users.emplace(nUserId, std::move(pPlayer));
    return GetUserCount();
}

int CGameTableBase::StandUp(i32 nUserId, std::unique_ptr<CTablePlayer>* pKeep)
{
    const auto found = m_users.find(nUserId);
    if (found == m_users.end())
        return -1;
    // Ownership is taken out before the entry is erased, otherwise the object would be destroyed
    // before its chair can be read.
    std::unique_ptr<CTablePlayer> pPlayer = std::move(found->second);
    m_users.erase(found);
    for (auto& onlookers : m_onlookers)
        onlookers.erase(nUserId);
    const int nChair = pPlayer->m_nChair;
    // Worked out before the hand-over below, because pPlayer is null once it has been moved to
    // pKeep.
    const bool bSeated =
        IsValidSeat(nChair) != 0 && m_pSeats[static_cast<std::size_t>(nChair)] == pPlayer.get();
    // Without pKeep the object lives until the end of this method, so the seat is emptied before
    // the player is destroyed.
    if (pKeep != nullptr)
        *pKeep = std::move(pPlayer);
    // Only the user's own chair is emptied: an onlooker leaves the player it watched seated.
    if (bSeated)
        ResetSeat(nChair);
    return GetUserCount();
}

// Destroys the player but empties only the seat pointer; the options, flags and ticks of that seat
// stay, whereas StandUp resets them. An unknown id changes nothing.
void CGameTableBase::EraseUser(i32 nUserId)
{
    const auto found = m_users.find(nUserId);
    if (found == m_users.end())
        return;
    // All seats are searched by address, not by the player's chair word, so no seat keeps a
    // pointer to the object destroyed below.
    for (CTablePlayer*& pSeat : m_pSeats)
    {
        if (pSeat == found->second.get())
            pSeat = nullptr;
    }
    for (auto& onlookers : m_onlookers)
        onlookers.erase(nUserId);
    m_users.erase(found);
}

void CGameTableBase::RemoveOnlooker(i32 nUserId, int nSeat)
{
    EraseUser(nUserId);
    if (nSeat >= 0 && nSeat < MAX_TABLE_SEATS)
        m_onlookers[static_cast<std::size_t>(nSeat)].erase(nUserId);
}

// With bFromUsers 0 the user stays owned by the table and is only struck from the onlooker sets;
// any other value destroys the player object as well.
void CGameTableBase::RemoveUser(i32 nUserId, int bFromUsers)
{
    if (bFromUsers != 0)
        EraseUser(nUserId);
    for (auto& onlookers : m_onlookers)
        onlookers.erase(nUserId);
}

int CGameTableBase::IsSeatedUser(i32 nUserId) const
{
    return FindSeatedUser(nUserId) != nullptr ? 1 : 0;
}

int CGameTableBase::IsOnlooker(i32 nUserId) const
{
    return FindOnlooker(nUserId) != nullptr ? 1 : 0;
}

// The player's m_nOnlooker word decides, not m_pSeats. Together with FindOnlooker this splits
// m_users in two: a known id is found by exactly one of them.
CTablePlayer* CGameTableBase::FindSeatedUser(i32 nUserId) const
{
    const auto found = m_users.find(nUserId);
    if (found == m_users.end() || found->second->m_nOnlooker != 0)
        return nullptr;
    return found->second.get();
}

CTablePlayer* CGameTableBase::FindOnlooker(i32 nUserId) const
{
    const auto found = m_users.find(nUserId);
    if (found == m_users.end() || found->second->m_nOnlooker == 0)
        return nullptr;
    return found->second.get();
}

int CGameTableBase::IsTableFull() const
{
    return GetUserCount() == m_nSeatCount ? 1 : 0;
}

int CGameTableBase::IsTableEmpty() const
{
    return GetUserCount() == 0 ? 1 : 0;
}

int CGameTableBase::IsFullWithSettings() const
{
    return IsTableFull() != 0 && HasTableSettings() != 0 ? 1 : 0;
}

// Tests against the seats in use, not the array size: at a table of 4, seat 5 is invalid here
// although it is a legal index into the seat arrays.
int CGameTableBase::IsValidSeat(int nSeat) const
{
    return nSeat >= 0 && nSeat < m_nSeatCount ? 1 : 0;
}

// Counts all entries of m_users, including those whose m_nOnlooker is set; SitDown, IsTableFull
// and IsTableEmpty rest on this number.
int CGameTableBase::GetUserCount() const
{
    return static_cast<int>(m_users.size());
}

int CGameTableBase::HasUsers() const
{
    return m_users.empty() ? 0 : 1;
}

// Goes by the seats instead of the map and leaves out players whose id is 0 or negative.
int CGameTableBase::CountPlayersWithId() const
{
    int nCount = 0;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        const CTablePlayer* pPlayer = m_pSeats[static_cast<std::size_t>(i)];
        if (pPlayer != nullptr && pPlayer->m_nUserId > 0)
            ++nCount;
    }
    return nCount;
}

// An unknown user and a stored value of 0 both answer 0, so a caller cannot tell them apart.
int CGameTableBase::GetUserWord12(i32 nUserId) const
{
    const auto found = m_users.find(nUserId);
    if (found == m_users.end() || found->second->m_nUserId != nUserId)
        return 0;
    return found->second->m_nSeed2;
}

// ---- Game flow ------------------------------------------------------------------------------

int CGameTableBase::PrepareRound()
{
    // The base deals nothing. StartGame calls this between ThrowDice and FinishDeal and ignores
    // the answer.
    return 0;
}

int CGameTableBase::FinishDeal()
{
    return 1;
}

void CGameTableBase::Hook24() {}

void CGameTableBase::ThrowDice() {}

bool CGameTableBase::IsReadyStartMode() const
{
    // One seat is enough to ask for this mode and one is enough to block it: if seat 0 carries the
    // first rule and seat 2 the second, the table starts the ordinary way.
    return HasSeatRule1000() != 0 && HasSeatRule2() == 0;
}

bool CGameTableBase::IsMoneyGame() const
{
    // Reads a value worked out in StartGame, so it describes the latest start attempt that passed
    // the seat checks, not the present seat options.
    return m_nAllOption4 != 0;
}

int CGameTableBase::StartGame(int& nFailedSeat, const StartGameParams& params)
{
    // -1 means that no single seat is to blame. A start refused after the round has been raised
    // leaves the higher round, the new start tick and the stored parameters behind, but not the
    // playing status.
    nFailedSeat = -1;
    const bool bReadyStart = IsReadyStartMode();
    if (bReadyStart)
    {
        // Empty and unready seats are allowed here. With 4 seats, 3 taken, 2 ready and a minimum
        // of 2, the game starts.
        int nReady = 0;
        for (int i = 0; i < m_nSeatCount; ++i)
        {
            const auto s = static_cast<std::size_t>(i);
            if (m_pSeats[s] != nullptr && (m_nSeatFlags[s] & SEAT_FLAG_READY) != 0)
                ++nReady;
        }
        if (nReady < params.nMinReadyPlayers)
            return START_ERR_SEATS;
    }
    else
    {
        for (int i = 0; i < m_nSeatCount; ++i)
        {
            if (m_pSeats[static_cast<std::size_t>(i)] == nullptr)
            {
                // In the ordinary mode every seat must be taken, and the lowest empty one is
                // reported.
                nFailedSeat = i;
                return START_ERR_SEATS;
            }
        }
    }

    // The round counter rises before the remaining checks; the server counts the same way.
    ++m_nRound;
    m_nGameStartTick = Now();
    m_nResultWord1 = GetStakeBase(params.nResultWord);

    // The options are packed without gaps. In ready-start mode an empty seat, whose word is 0
    // after ResetSeat, would otherwise spoil an "all have it" test: words 4, 0, 4 with the middle
    // seat empty become 4, 4 and a count of 2.
    i32 options[MAX_TABLE_SEATS] = {};
    int nCounted = 0;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        const auto s = static_cast<std::size_t>(i);
        if (!bReadyStart || m_pSeats[s] != nullptr)
            options[nCounted++] = m_nSeatOptions[s];
    }
    m_nAllOption2 = AllHaveFlag2(options, nCounted);
    m_nAllOption4 = AllHaveFlag4(options, nCounted);
    m_nAllOption4000 = AllHaveFlag4000(options, nCounted);

    // Stored before the two hooks, so they can read the parameters of this game; their answers are
    // not used.
    m_params = params;
    Hook69();
    Hook70();

    // Gives the lowest seat whose player takes part and for whom the test is true, or -1 for none.
    // Empty seats and players sitting out are passed over; the sitting-out marks have to be set
    // beforehand, as StartGame only reads them.
    auto firstPlaying = [this](auto&& fails) -> int
    {
        for (int i = 0; i < m_nSeatCount; ++i)
        {
            const CTablePlayer* pPlayer = m_pSeats[static_cast<std::size_t>(i)];
            if (pPlayer != nullptr && pPlayer->m_nSittingOut == 0 && fails(*pPlayer))
                return i;
        }
        return -1;
    };

    // This depends on m_nAllOption4, which was set just above. When the block is skipped,
    // m_nResultWord2 keeps its earlier value.
    if (IsMoneyGame() && (m_nOptions & TABLE_OPTION_NO_SILVER_CHECK) == 0)
    {
        m_nResultWord2 = GetStake(params.nStakeMultiplier);
        nFailedSeat = firstPlaying([&](const CTablePlayer& p) { return p.m_nSilver < params.nMinSilver; });
        if (nFailedSeat >= 0)
            return START_ERR_SILVER;
    }
    // Both limits are inclusive: with 100 and 500, scores of 100 and 500 pass and 501 fails. The
    // seat is written ahead of the tests so that either return already names it.
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        const CTablePlayer* pPlayer = m_pSeats[static_cast<std::size_t>(i)];
        if (pPlayer == nullptr || pPlayer->m_nSittingOut != 0)
            continue;
        nFailedSeat = i;
        if (pPlayer->m_nScore < params.nMinScore)
            return START_ERR_MIN_SCORE;
        if (pPlayer->m_nScore > params.nMaxScore)
            return START_ERR_MAX_SCORE;
    }
    // The loop leaves the last seat it tested in nFailedSeat, so it is cleared once all have
    // passed.
    nFailedSeat = -1;
    // The counter rises for each seated player, also one sitting out, and the limit is tested
    // afterwards. With a limit of 10 the tenth game brings the counter to 10 and passes, the
    // eleventh does not.
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        if (CTablePlayer* pPlayer = m_pSeats[static_cast<std::size_t>(i)])
            ++pPlayer->m_nGameCounter;
    }
    nFailedSeat = firstPlaying([&](const CTablePlayer& p) { return p.m_nGameCounter > params.nGameLimit; });
    if (nFailedSeat >= 0)
        return START_ERR_GAME_LIMIT;
    // m_nRound already includes the round being started, so a limit of 8 still admits round 8. No
    // seat is named for this error.
    if (m_nRound > params.nRoundLimit)
        return START_ERR_ROUND_LIMIT;

    // Taken after the counters have risen, so nGameCounter in the snapshot includes this game, and
    // only once no check can refuse the start any more.
    SnapshotPlayers(0);
    Hook24();
    ThrowDice();
    PrepareRound();
    FinishDeal();
    MarkPlaying();
    // The banker is read after the dealing steps, so a banker chosen in one of them still gets the
    // first turn.
    SetCurrentSeatToBanker();
    AssignTeamsBySeat();
    GetGameSerial();
    // An id that is already there is kept, so one set during the steps above is not replaced.
    if (m_szGameId[0] == '\0')
        (void)MakeUniqueId(m_szGameId);
    return START_GAME_OK;
}

int CGameTableBase::LoadGameState(const GameEndRecordBase* pRecord, int nSize)
{
    // A null or short record is refused before anything changes.
    if (pRecord == nullptr || nSize < BASE_GAME_END_SIZE)
        return 0;
    // The banker and the hook come before the reset because they may need the turn and end kind of
    // the finished game, which ResetTable(0) wipes. The partial reset leaves m_nBanker and
    // m_nGameWord alone.
    m_nBanker = PickBankerForState(pRecord, nSize);
    Hook45(pRecord, nSize);
    GetGameSerialRaw(pRecord, nSize);
    m_nGameWord = GetRecordWord1(pRecord);
    ResetTable(0);
    return 1;
}

void CGameTableBase::MarkSittingOut()
{
    // Has to run before StartGame, whose checks skip the players marked here, and while the ready
    // flags still stand, since a reset clears them. In the ordinary mode nobody sits out.
    const bool bReadyStart = IsReadyStartMode();
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        const auto s = static_cast<std::size_t>(i);
        CTablePlayer* pPlayer = m_pSeats[s];
        if (pPlayer == nullptr)
            continue;
        pPlayer->m_nSittingOut = 0;
        if (!bReadyStart)
            continue;
        if ((m_nSeatFlags[s] & SEAT_FLAG_READY) == 0)
        {
            pPlayer->m_nSittingOut = 1;
            // Counts rounds missed in a row: unready twice gives 2, and being ready once brings it
            // back to 0. In the ordinary mode the counters are not touched.
            ++m_nSittingOutCounters[s];
        }
        else
        {
            m_nSittingOutCounters[s] = 0;
        }
    }
}

void CGameTableBase::SnapshotPlayers(int /*nArg*/)
{
    // Runs over the whole array, so slots of empty seats and of seats beyond m_nSeatCount are
    // blanked too. The values are copied, so they outlast a player who leaves during the game.
    for (int i = 0; i < MAX_TABLE_SEATS; ++i)
    {
        const auto s = static_cast<std::size_t>(i);
        PlayerSnapshot& snapshot = m_snapshots[s];
        snapshot = PlayerSnapshot{};
        const CTablePlayer* pPlayer = i < m_nSeatCount ? m_pSeats[s] : nullptr;
        if (pPlayer == nullptr)
            continue;
        snapshot.nUserId = pPlayer->m_nUserId;
        snapshot.nFlags = pPlayer->m_nFlags;
        snapshot.nChair = pPlayer->m_nChair;
        snapshot.nOnlooker = pPlayer->m_nOnlooker;
        snapshot.nSittingOut = pPlayer->m_nSittingOut;
        snapshot.nScore = pPlayer->m_nScore;
        snapshot.nSilver = pPlayer->m_nSilver;
        snapshot.nLevel = pPlayer->m_nLevel;
        snapshot.nMinutesPlayed = pPlayer->m_nMinutesPlayed;
        snapshot.nGameCounter = pPlayer->m_nGameCounter;
    }
}

// ---- Records --------------------------------------------------------------------------------

int CGameTableBase::GetTableInfoSize() const
{
    return TABLE_INFO_SIZE;
}

int CGameTableBase::FillTableInfo(TableInfoRecord* pRecord, int nSize)
{
    // Writes the record or nothing: a null pointer or a short buffer gives 0 and leaves the target
    // as it was.
    if (pRecord == nullptr || nSize < TABLE_INFO_SIZE)
        return 0;
    *pRecord = TableInfoRecord{};
    pRecord->nTableNumber = m_nTableNumber;
    pRecord->nTableWord2 = m_nTableWord2;
    pRecord->nSeatCount = m_nSeatCount;
    pRecord->nResultWord1 = m_nResultWord1;
    pRecord->nResultWord2 = m_nResultWord2;
    for (int i = 0; i < m_nSeatCount; ++i)
        pRecord->nSeatFlags[i] = m_nSeatFlags[i];
    pRecord->nRound = m_nRound;
    pRecord->nStateInterval = GetStateInterval();
    return 1;
}

int CGameTableBase::GetGameStateSize() const
{
    return 0;
}

int CGameTableBase::FillGameState(void* pRecord, int nSize, int /*nSeat*/, int /*bLookOn*/)
{
    // The base has no game state of its own; the buffer is blanked so that its old bytes are not
    // taken for one, and 0 reports that nothing was filled in.
    if (pRecord != nullptr && nSize > 0)
        std::memset(pRecord, 0, static_cast<std::size_t>(nSize));
    return 0;
}

int CGameTableBase::GetGameStartSize() const
{
    return 0;
}

int CGameTableBase::FillGameStart(void* pRecord, int nSize, int /*nSeat*/, int /*bLookOn*/)
{
    if (pRecord != nullptr && nSize > 0)
        std::memset(pRecord, 0, static_cast<std::size_t>(nSize));
    return 0;
}

int CGameTableBase::GetGameEndSize() const
{
    return BASE_GAME_END_SIZE;
}

int CGameTableBase::Hook36()
{
    return 0;
}

int CGameTableBase::Hook37()
{
    return 0;
}

int CGameTableBase::Hook45(const GameEndRecordBase* /*pRecord*/, int /*nSize*/)
{
    // LoadGameState calls this after picking the banker and before the reset, and ignores the
    // answer.
    return 0;
}

int CGameTableBase::GetRecordWord0(const GameEndRecordBase* pRecord) const
{
    return pRecord != nullptr ? pRecord->nEndKind : 0;
}

// LoadGameState keeps this word in m_nGameWord. A null record reads as 0, the same as a record
// whose word is 0.
int CGameTableBase::GetRecordWord1(const GameEndRecordBase* pRecord) const
{
    return pRecord != nullptr ? pRecord->nHookFlags : 0;
}

int CGameTableBase::GetGameSerial()
{
    return m_nGameSerial;
}

int CGameTableBase::GetGameSerialRaw(const GameEndRecordBase* /*pRecord*/, int /*nSize*/)
{
    return m_nGameSerial;
}

int CGameTableBase::GetStateInterval() const
{
    return TABLE_STATE_INTERVAL;
}

int CGameTableBase::Hook69()
{
    return 1;
}

int CGameTableBase::Hook70()
{
    return 1;
}

int CGameTableBase::Hook121()
{
    return 1;
}

int CGameTableBase::Hook129() const
{
    // With 0 the countdown is switched off: StartCountdown refuses and IsCountdownRunning answers
    // 0.
    return 0;
}

int CGameTableBase::Hook151()
{
    return 1;
}

// ---- Status and turn ------------------------------------------------------------------------

void CGameTableBase::SetStatusBits(u32 nBits)
{
    // Open and playing exclude each other: adding playing to an open table leaves playing alone,
    // while a waiting bit survives.
    m_nStatus |= nBits;
    if ((nBits & TABLE_STATUS_PLAYING) != 0)
        m_nStatus &= ~TABLE_STATUS_OPEN;
    m_nStatusTick = Now();
}

// Clearing the playing bit does not bring the open bit back; that has to be set again.
void CGameTableBase::ClearStatusBits(u32 nBits)
{
    m_nStatus &= ~nBits;
    m_nStatusTick = Now();
}

void CGameTableBase::SetStatus(u32 nStatus)
{
    // The open bit is removed even when the caller passes it together with playing.
    m_nStatus = nStatus;
    if ((nStatus & TABLE_STATUS_PLAYING) != 0)
        m_nStatus &= ~TABLE_STATUS_OPEN;
    m_nStatusTick = Now();
}

void CGameTableBase::MarkPlaying()
{
    SetStatusBits(TABLE_STATUS_PLAYING);
}

// Renewing the tick alone puts off IsIdleTooLong, and IsStale for a table that is not playing.
void CGameTableBase::MarkStatusUnchanged()
{
    m_nStatusTick = Now();
}

void CGameTableBase::MarkWaiting()
{
    SetStatusBits(TABLE_STATUS_WAITING);
}

void CGameTableBase::ClearWaiting()
{
    ClearStatusBits(TABLE_STATUS_WAITING);
}

int CGameTableBase::IsPlaying() const
{
    return (m_nStatus & TABLE_STATUS_PLAYING) != 0 ? 1 : 0;
}

int CGameTableBase::IsIdle() const
{
    return IsPlaying() == 0 ? 1 : 0;
}

int CGameTableBase::IsStatus2() const
{
    return (m_nStatus & TABLE_STATUS_OPEN) != 0 ? 1 : 0;
}

int CGameTableBase::GetCurrentSeat() const
{
    return m_nCurrentSeat;
}

void CGameTableBase::SetCurrentSeat(int nSeat)
{
    // Naming the same seat again must not restart its clock; StartTurn is the call that does.
    if (nSeat == m_nCurrentSeat)
        return;
    const u32 nNow = Now();
    // The time used goes to the seat that is giving up the turn: a start at 5000 and a present
    // tick of 8000 add 3000. Without the test for 0 the whole tick count would be added for a
    // clock that was not started.
    if (m_nCurrentSeat >= 0 && m_nCurrentSeat < MAX_TABLE_SEATS && m_nTurnStartTick != 0)
        m_nTurnTimes[m_nCurrentSeat] += nNow - m_nTurnStartTick;
    m_nCurrentSeat = nSeat;
    m_nTurnStartTick = nNow;
    m_nStatusTick = nNow;
}

void CGameTableBase::StartTurn(int nSeat, int nUnits)
{
    const u32 nNow = Now();
    if (m_nCurrentSeat >= 0 && m_nCurrentSeat < MAX_TABLE_SEATS && m_nTurnStartTick != 0)
        m_nTurnTimes[m_nCurrentSeat] += nNow - m_nTurnStartTick;
    m_nCurrentSeat = nSeat;
    m_nTurnStartTick = nNow;
    m_nStatusTick = nNow;
    // The shared clock above serves IsTurnTimedOut, this one IsSeatTimedOut. The range test is
    // needed because -1 stands for nobody's turn.
    if (nSeat >= 0 && nSeat < MAX_TABLE_SEATS)
        m_nSeatTurnStartTicks[nSeat] = nNow;
    // Comes to nUnits seconds plus one more: 10 units give 55 * 200 = 11000 ms.
    m_nTurnTimeout = (nUnits * 5 + 5) * 200;
}

void CGameTableBase::StampTime()
{
    // Restarts the turn clock without adding the elapsed time to the current seat and without
    // touching that seat's own start tick.
    m_nTurnStartTick = Now();
}

int CGameTableBase::GetNextTurnSeat(int nSeat) const
{
    if (m_nSeatCount < 1)
        return 0;
    // Play runs towards lower seat numbers: with 4 seats, 2 is followed by 1 and 0 by 3. Adding
    // the seat count first keeps the remainder from going negative for seat 0.
    return (nSeat + m_nSeatCount - 1) % m_nSeatCount;
}

int CGameTableBase::GetPrevTurnSeat(int nSeat) const
{
    if (m_nSeatCount < 1)
        return 0;
    // The reverse step: with 4 seats, the seat before 3 in turn order is 0.
    return (nSeat + 1) % m_nSeatCount;
}

void CGameTableBase::SetCurrentSeatToBanker()
{
    SetCurrentSeat(m_nBanker);
}

int CGameTableBase::GetFirstBanker()
{
    return RandomBelow(m_nSeatCount);
}

int CGameTableBase::PickBankerForState(const GameEndRecordBase* /*pRecord*/, int /*nSize*/)
{
    // The base takes nothing from the record and draws a fresh seat at random.
    return RandomBelow(m_nSeatCount);
}

int CGameTableBase::IsTurnTimedOut() const
{
    // Reaching the timeout is enough here, so a timeout of 0, as a reset leaves it, reads as
    // expired at once. IsSeatTimedOut needs more than the timeout.
    return Now() - m_nTurnStartTick >= static_cast<u32>(m_nTurnTimeout) ? 1 : 0;
}

int CGameTableBase::IsSeatTimedOut(int nSeat) const
{
    if (nSeat < 0 || nSeat >= MAX_TABLE_SEATS)
        return 0;
    // The mark on the seat wins over the clock, so a marked seat counts as timed out even at the
    // start of its turn.
    if ((m_nSeatFlags[nSeat] & SEAT_FLAG_TIMED_OUT) != 0)
        return 1;
    return Now() - m_nSeatTurnStartTicks[nSeat] > static_cast<u32>(m_nTurnTimeout) ? 1 : 0;
}

int CGameTableBase::IsStale() const
{
    // During play the limit follows the turn length: a timeout of 11000 gives 2 * 11000 + 10000 =
    // 32000 ms since the turn began. Otherwise it is more than two minutes since the last status
    // change.
    const u32 nNow = Now();
    if (IsPlaying() != 0)
        return nNow - m_nTurnStartTick >= 2 * static_cast<u32>(m_nTurnTimeout) + 10000 ? 1 : 0;
    return nNow - m_nStatusTick > 120000 ? 1 : 0;
}

int CGameTableBase::IsSeatAway(int nSeat) const
{
    if (nSeat < 0 || nSeat >= MAX_TABLE_SEATS)
        return 0;
    // Only the marks count; an expired clock alone does not make a seat away.
    return (m_nSeatFlags[nSeat] & (SEAT_FLAG_AWAY | SEAT_FLAG_TIMED_OUT)) != 0 ? 1 : 0;
}

int CGameTableBase::IsSeatFlag10(int nSeat) const
{
    if (nSeat < 0 || nSeat >= MAX_TABLE_SEATS)
        return 0;
    return (m_nSeatFlags[nSeat] & SEAT_FLAG_10) != 0 ? 1 : 0;
}

int CGameTableBase::IsIdleTooLong() const
{
    return m_settings.nWords[TableSettingsRecord::WORD_IDLE_CHECK] != 0 && Now() - m_nStatusTick > 60000 ? 1
                                                                                                         : 0;
}

int CGameTableBase::CheckTurnDeadline(int nSeat, int nSeconds) const
{
    // Names the seat to blame. If seat 2 asks while seat 1 has the turn, with 10 seconds allowed,
    // the answer is 1 after 12 seconds and 2 after 8. The current seat asking about itself gets
    // its own number back.
    if (nSeat != m_nCurrentSeat && Now() - m_nTurnStartTick > static_cast<u32>(nSeconds) * 1000)
        return m_nCurrentSeat;
    return nSeat;
}

int CGameTableBase::IsSeatInJoinGrace(int nSeat, int nUnits) const
{
    // The grace holds only before the first round, on a table that is not playing and has the
    // grace word set.
    if (nSeat < 0 || nSeat >= MAX_TABLE_SEATS || IsPlaying() != 0 || m_nRound != 0 || m_nJoinGraceWord == 0)
        return 0;
    const u32 nJoin = m_nJoinTicks[nSeat];
    // A join tick of 0 means that none was recorded, so it is tested before the subtraction.
    return nJoin != 0 && Now() - nJoin < static_cast<u32>(nUnits) * 1000 ? 1 : 0;
}

int CGameTableBase::IsWithinSecondsOfStart(int nSeconds) const
{
    // The sign is tested first because a negative number turned into u32 would become a huge span.
    return nSeconds > 0 && Now() - m_nGameStartTick < static_cast<u32>(nSeconds) * 1000 ? 1 : 0;
}

int CGameTableBase::IsFirstRound() const
{
    return m_nRound == 1 ? 1 : 0;
}

int CGameTableBase::IncSeatCounter(int nSeat)
{
    if (nSeat < 0 || nSeat >= MAX_TABLE_SEATS)
        return 0;
    return ++m_nSeatCounters[nSeat];
}

void CGameTableBase::SetSeatReady(int nSeat, int bReady)
{
    if (nSeat < 0 || nSeat >= MAX_TABLE_SEATS)
        return;
    if (bReady != 0)
        m_nSeatFlags[nSeat] |= SEAT_FLAG_READY;
    else
        m_nSeatFlags[nSeat] &= ~SEAT_FLAG_READY;
}

int CGameTableBase::AllOtherSeatsMarked(int nSeat, i32 nFlag) const
{
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        // All bits of nFlag must be set, not just one. Empty seats are tested as well, so one
        // without the mark makes the answer 0; passing -1 as nSeat leaves no seat out.
        if (i != nSeat && (m_nSeatFlags[i] & nFlag) != nFlag)
            return 0;
    }
    return 1;
}

void CGameTableBase::SetEndKind(int nKind)
{
    m_nEndKind = nKind;
}

int CGameTableBase::SetEndKindDraw(int /*nArg*/)
{
    m_nEndKind = END_KIND_DRAW;
    return m_nEndKind;
}

// ---- Countdown ------------------------------------------------------------------------------

int CGameTableBase::IsCountdownRunning() const
{
    // Once the table is playing the countdown reads as stopped, although its start tick is still
    // stored.
    return IsIdle() != 0 && Hook129() != 0 && m_nCountdownStartTick != 0 ? 1 : 0;
}

int CGameTableBase::StartCountdown(int bEnable, int nSeconds)
{
    if (Hook129() == 0)
        return 0;
    if (bEnable == 0)
    {
        ClearCountdown();
        return 1;
    }
    // A running countdown is not restarted or lengthened; it has to be switched off with bEnable 0
    // first.
    if (IsCountdownRunning() != 0 || nSeconds < 1)
        return 0;
    m_nCountdownSeconds = nSeconds;
    m_nCountdownStartTick = Now();
    return 1;
}

int CGameTableBase::GetCountdownLength() const
{
    return m_nCountdownSeconds;
}

int CGameTableBase::GetCountdownLeft(u32 nNow) const
{
    if (IsCountdownRunning() == 0)
        return 0;
    // At least one second counts as gone, so a length of 10 shows 9 at once, 6 after four seconds
    // and 1 after nine. From ten seconds on the answer is 2, which leaves 0 to mean that no
    // countdown runs.
    const int nElapsed = static_cast<int>((nNow - m_nCountdownStartTick) / 1000);
    const int nLeft = m_nCountdownSeconds - std::max(1, nElapsed);
    return nLeft < 1 ? 2 : nLeft;
}

void CGameTableBase::ClearCountdown()
{
    m_nCountdownStartTick = 0;
    m_nCountdownSeconds = 0;
}

// ---- Teams ----------------------------------------------------------------------------------

int CGameTableBase::CountTeams() const
{
    int nCount = 0;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        if (m_nTeams[i] == -1)
            continue;
        // A team is counted at its first seat only, by looking back over the lower seats: teams 0,
        // 1, 0, -1 give 2.
        const bool bSeen = std::find(m_nTeams, m_nTeams + i, m_nTeams[i]) != m_nTeams + i;
        if (!bSeen)
            ++nCount;
    }
    return nCount;
}

int CGameTableBase::CountTeamMembers(int nTeam) const
{
    // Passing -1 counts the seats without a team.
    return static_cast<int>(std::count(m_nTeams, m_nTeams + m_nSeatCount, nTeam));
}

int CGameTableBase::CountOtherTeamsMembers(int nTeam) const
{
    return static_cast<int>(
        std::count_if(m_nTeams, m_nTeams + m_nSeatCount, [nTeam](i32 t) { return t != -1 && t != nTeam; }));
}

int CGameTableBase::FindNextSeatOfTeam(int nSeat, int nTeam) const
{
    // Starts after nSeat and reaches nSeat itself last: with 4 seats, from 1 the order is 0, 3, 2,
    // 1. A sole member therefore gets its own seat back, and -1 means that no seat matched.
    int s = nSeat;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        s = GetNextTurnSeat(s);
        if (s >= 0 && s < MAX_TABLE_SEATS && m_nTeams[s] == nTeam)
            return s;
    }
    return -1;
}

int CGameTableBase::FindNextSeatNotOfTeam(int nSeat, int nTeam) const
{
    int s = nSeat;
    for (int i = 0; i < m_nSeatCount; ++i)
    {
        s = GetNextTurnSeat(s);
        // A seat without a team, marked -1, also differs from nTeam and can be returned.
        if (s >= 0 && s < MAX_TABLE_SEATS && m_nTeams[s] != nTeam)
            return s;
    }
    return -1;
}

void CGameTableBase::AssignTeamsBySeat()
{
    // Each seat plays for itself. In StartGame this comes after the dealing steps, so this version
    // overwrites teams set there.
    for (int i = 0; i < m_nSeatCount; ++i)
        m_nTeams[i] = i;
}

int CGameTableBase::SeatsEqual(int nSeatA, int nSeatB) const
{
    return nSeatA == nSeatB ? 1 : 0;
}

int CGameTableBase::IsTeammate(int /*nArgA*/, int /*nArgB*/, int nSeat) const
{
    if (nSeat < 0 || nSeat >= MAX_TABLE_SEATS || m_nBanker < 0 || m_nBanker >= MAX_TABLE_SEATS)
        return 0;
    // The comparison is with the banker, and the end kind picks the side: with END_KIND_TEAM set,
    // the banker's team gets 1; with one of the decided bits, everyone else does. The team bit is
    // tested first and wins if both are set.
    const bool bSame = m_nTeams[m_nBanker] == m_nTeams[nSeat];
    if ((m_nEndKind & END_KIND_TEAM) != 0)
        return bSame ? 1 : 0;
    if ((m_nEndKind & (END_KIND_DECIDED | END_KIND_DECIDED_8)) != 0)
        return bSame ? 0 : 1;
    return 0;
}

int CGameTableBase::IsOpponent(int nSeatA, int nSeatB, int nValue) const
{
    // The same seat twice is a special case that gives the negated value, not 0 or 1: a value of 5
    // answers -5. This also comes before the range test.
    if (nSeatA == nSeatB)
        return -nValue;
    if (nSeatA < 0 || nSeatA >= MAX_TABLE_SEATS || nSeatB < 0 || nSeatB >= MAX_TABLE_SEATS)
        return 0;
    return m_nTeams[nSeatA] != m_nTeams[nSeatB] ? 1 : 0;
}

int CGameTableBase::NegateScore(int nValue) const
{
    return -nValue;
}

// ---- Seat words -----------------------------------------------------------------------------

int CGameTableBase::AnySeatOption(u32 nMask) const
{
    return AnyHasFlags(m_nSeatOptions, m_nSeatCount, nMask);
}

int CGameTableBase::AnySeatRule(u32 nMask) const
{
    return AnyHasFlags(m_nSeatRules, m_nSeatCount, nMask);
}

int CGameTableBase::HasSeatOption100000() const
{
    return AnySeatOption(0x100000);
}

int CGameTableBase::IsNotAllSeatOption4() const
{
    // Uses the present options of all seats in use, so it can differ from m_nAllOption4, which
    // StartGame fixed and which may leave out empty seats.
    return AllHaveFlag4(m_nSeatOptions, m_nSeatCount) != 0 ? 0 : 1;
}

int CGameTableBase::HasSeatOption400() const
{
    return AnySeatOption(0x400);
}

int CGameTableBase::HasSeatOption80000() const
{
    return AnySeatOption(0x80000);
}

int CGameTableBase::HasSeatOption200() const
{
    return AnySeatOption(0x200);
}

int CGameTableBase::HasSeatRule1() const
{
    return AnySeatRule(SEAT_RULE_NO_TITLES);
}

bool CGameTableBase::HasSeatRule1Bool() const
{
    return HasSeatRule1() != 0;
}

int CGameTableBase::HasSeatRule40() const
{
    return AnySeatRule(SEAT_RULE_40);
}

int CGameTableBase::HasSeatRule2() const
{
    return AnySeatRule(SEAT_RULE_NO_READY_START);
}

int CGameTableBase::HasSeatRule1000() const
{
    return AnySeatRule(SEAT_RULE_READY_START);
}

// ---- Stand-in players and seat names --------------------------------------------------------

std::string CGameTableBase::GetDefaultSeatName(int nSeat) const
{
    std::string name = DEFAULT_PLAYER_NAME;
    if (nSeat >= 0 && nSeat < MAX_TABLE_SEATS)
        name += SEAT_LABELS[nSeat];
    return name;
}

int CGameTableBase::MakeStandInPlayer(int /*nSeat*/, StandInPlayerRecord& record)
{
    // The chair of a stand-in is empty, so nothing here reads a player object.
    const int nChair = record.nWords0[StandInPlayerRecord::WORD_CHAIR];
    i32* w = record.nWords0;
    w[1] = RandomBelow(100) < 10 ? 1 : 0;
    w[5] = RandomBelow(2);
    w[6] = RandomBelow(107);
    w[7] = RandomBelow(91) + 10;
    w[8] = RandomBelow(187);
    // Keeps the two words in step: 0 in word 8 goes only with 0 in word 5, and 1 only with 1. A
    // drawn pair of 0 and 1 becomes 0 and 0; values from 2 up are left alone.
    if (w[5] == 0 && w[8] == 1)
        w[8] = 0;
    else if (w[5] == 1 && w[8] == 0)
        w[8] = 1;
    i32* tail = record.nWords17;  // word 17 is index 0
    std::fill(tail, tail + 4, 0); // words 17-20
    tail[21 - 17] = 1000;
    tail[23 - 17] = 100;
    // The level is worked out from the same 100 that was put in word 23, so the two have to change
    // together.
    tail[22 - 17] = GetLevel(100, m_nLevelUnit);
    std::fill(tail + (24 - 17), tail + (30 - 17), 0);
    const std::string name = GetDefaultSeatName(nChair);
    std::memset(record.szName, 0, sizeof record.szName);
    // At most one byte less than the field is copied, so the zero from the memset still ends the
    // string.
    std::memcpy(record.szName, name.data(), std::min(name.size(), sizeof record.szName - 1));
    return 1;
}

int CGameTableBase::SetupStandInPlayers(int nSeat, SeatListRecord& list)
{
    const int nCount = std::clamp(list.nCount, 0, MAX_TABLE_SEATS);
    for (int i = 0; i < nCount; ++i)
    {
        // The entry at nSeat is left as it came; the others are made up, and StorePairData then
        // remembers what this seat was shown.
        if (i != nSeat && list.nPresent[i] != 0)
            MakeStandInPlayer(nSeat, list.records[i]);
    }
    return StorePairData(nSeat, list);
}

int CGameTableBase::StorePairData(int nSeat, const SeatListRecord& list)
{
    if (nSeat < 0 || nSeat >= MAX_TABLE_SEATS)
        return 0;
    // Allocated on first use and filled with zeros by make_unique.
    if (!m_pPairData)
        m_pPairData = std::make_unique<std::array<i32, MAX_TABLE_SEATS * MAX_TABLE_SEATS * 8>>();
    const int nCount = std::clamp(list.nCount, 0, MAX_TABLE_SEATS);
    for (int i = 0; i < nCount; ++i)
    {
        const StandInPlayerRecord& entry = list.records[i];
        const int nOther = entry.nWords0[StandInPlayerRecord::WORD_CHAIR];
        // The chair comes from the record and may differ from the list index, so it gets its own
        // range test before it is used as an index.
        if (i == nSeat || list.nPresent[i] == 0 || nOther < 0 || nOther >= MAX_TABLE_SEATS)
            continue;
        // Eight words for each ordered pair of viewer and chair, of which three are used. If
        // MAX_TABLE_SEATS is 8, viewer 1 and chair 3 begin at (1 * 8 + 3) * 8 = 88, and viewer 3
        // with chair 1 has its own place.
        i32* slot = m_pPairData->data() + (nSeat * MAX_TABLE_SEATS + nOther) * 8;
        slot[0] = entry.nWords0[5];
        slot[1] = entry.nWords0[6];
        slot[2] = entry.nWords0[8];
    }
    return 1;
}

int CGameTableBase::MakeStandInPlayerWithPairs(int nSeat, StandInPlayerRecord& record)
{
    // The random draw comes first, then words 5, 6 and 8 are replaced by what this viewer was
    // shown before, so they stay the same from call to call. A pair that was not stored reads as
    // zeros.
    MakeStandInPlayer(nSeat, record);
    const int nOther = record.nWords0[StandInPlayerRecord::WORD_CHAIR];
    if (!m_pPairData || nSeat < 0 || nSeat >= MAX_TABLE_SEATS || nOther < 0 || nOther >= MAX_TABLE_SEATS)
        return 1;
    const i32* slot = m_pPairData->data() + (nSeat * MAX_TABLE_SEATS + nOther) * 8;
    record.nWords0[5] = slot[0];
    record.nWords0[6] = slot[1];
    record.nWords0[8] = slot[2];
    return 1;
}

int CGameTableBase::StoreSeatNames(const SeatListRecord& list)
{
    if (!m_pSeatNames)
        m_pSeatNames = std::make_unique<std::array<char, MAX_TABLE_SEATS * SEAT_NAME_SLOT>>();
    const int nCount = std::clamp(list.nCount, 0, MAX_TABLE_SEATS);
    // Names are packed by present entries, not by list index: with entries 0 and 2 present they go
    // to slots 0 and 1, and the answer is 2. Slots beyond that keep what they held.
    int nSlot = 0;
    for (int i = 0; i < nCount; ++i)
    {
        if (list.nPresent[i] == 0)
            continue;
        char* pSlot = m_pSeatNames->data() + nSlot * SEAT_NAME_SLOT;
        // The length is bounded by the field because the name may fill it without a closing zero;
        // the copy below then leaves room for one in the slot.
        const std::size_t nLength = strnlen(list.records[i].szName, sizeof list.records[i].szName);
        std::memset(pSlot, 0, SEAT_NAME_SLOT);
        std::memcpy(pSlot, list.records[i].szName, std::min<std::size_t>(nLength, SEAT_NAME_SLOT - 1));
        ++nSlot;
    }
    return nSlot;
}
