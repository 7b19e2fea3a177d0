/*
 * Opens the table base's protected state to tests and replaces its scoring with results the test
 * supplies. A test seats players and sets words first, then runs the base's logic and reads the
 * outcome through the getters. The pending record travels in and out as raw i32 words.
 */
#pragma once

#include "rules/table/GameTableBase.h"

#include <cstring>
#include <memory>

// A table base with its protected words reachable, so a test can set up a room's seat words
// and fee parameters without a whole game around them.
class TestTable : public CGameTableBase
{
public:
    TestTable() : CGameTableBase(-1, -1, 1, 4, 0xa0042100, 0, 3) {}
    explicit TestTable(u32 nOptions) : CGameTableBase(-1, -1, 1, 4, nOptions, 0, 3) {}

    CTablePlayer* Seat(int nChair, i32 nUserId, i32 nSilver, i32 nScore = 0)
    {
        auto pPlayer = std::make_unique<CTablePlayer>();
        pPlayer->m_nUserId = nUserId;
        pPlayer->m_nChair = nChair;
        pPlayer->m_nSilver = nSilver;
        pPlayer->m_nScore = nScore;
        // Taken before SitDown receives the owning pointer. The caller gets a non-owning pointer,
        // or null when the result is not above 0.
        CTablePlayer* pRaw = pPlayer.get();
        return SitDown(pPlayer) > 0 ? pRaw : nullptr;
    }

    void SetAllSeatOptions(i32 nOptions)
    {
        for (i32& word : m_nSeatOptions)
            word = nOptions;
    }
    void SetSeatRule(int nSeat, i32 nRule) { m_nSeatRules[nSeat] = nRule; }
    void SetSeatFlag(int nSeat, i32 nFlags) { m_nSeatFlags[nSeat] = nFlags; }
    void SetParams(const StartGameParams& params) { m_params = params; }
    void SetMoneyGame(i32 nStake)
    {
        m_nAllOption4 = 1;
        m_nResultWord2 = nStake;
    }
    void SetPendingRecord(const GameEndRecordBase& record)
    {
        // The record's size must be a whole number of i32 words, or the copy below would not fit.
        m_pendingRecord.assign(sizeof record / sizeof(i32), 0);
        std::memcpy(m_pendingRecord.data(), &record, sizeof record);
    }
    [[nodiscard]] GameEndRecordBase GetPendingRecord() const
    {
        GameEndRecordBase record;
        // The pending record must already hold at least this many bytes, for instance from
        // SetPendingRecord.
        std::memcpy(static_cast<void*>(&record), m_pendingRecord.data(), sizeof record);
        return record;
    }
    void AddOnlookerForTest(i32 nUserId, int nSeat)
    {
        auto pPlayer = std::make_unique<CTablePlayer>();
        pPlayer->m_nUserId = nUserId;
        pPlayer->m_nChair = nSeat;
        pPlayer->m_nOnlooker = 1;
        // The raw pointer is stored before the move empties pPlayer. It stays valid while m_users
        // owns the player.
        m_onlookers[static_cast<std::size_t>(nSeat)][nUserId] = pPlayer.get();
        m_users[nUserId] = std::move(pPlayer);
    }
    [[nodiscard]] i32 GameWord() const { return m_nGameWord; }
    [[nodiscard]] i32 SittingOutCount(int nSeat) const { return m_nSittingOutCounters[nSeat]; }
    [[nodiscard]] std::size_t OnlookerCount(int nSeat) const
    {
        return m_onlookers[static_cast<std::size_t>(nSeat)].size();
    }

    // The game's own scoring: the silver results it hands to the settlement.
    i32 m_nGameSilverResults[MAX_TABLE_SEATS] = {};
    // Fills in the silver results only and leaves the rest of the record as it came; seats a test
    // does not set score 0.
    int CalcScores(GameEndRecordBase* pRecord, int, int, i32*) override
    {
        std::memcpy(pRecord->nSilverResults, m_nGameSilverResults, sizeof m_nGameSilverResults);
        return 0;
    }
};

// Reads the i32 at a word index, so word 3 is bytes 12 to 15. Copying the bytes avoids alignment
// and aliasing trouble with an arbitrary record type.
inline i32 RecordWord(const void* pRecord, int nWord)
{
    i32 nValue = 0;
    std::memcpy(&nValue, static_cast<const u8*>(pRecord) + nWord * 4, 4);
    return nValue;
}
