/*
 * Checks which overridable steps the table base calls, and in what order, when a round starts and
 * when it is settled. A derived table adds the name of a step to one shared list as the step is
 * entered, then either runs the base's step or returns a fixed value that lets the flow go on. The
 * tests seat four players, call StartGame or FinishGameRecord and compare the whole list, so an
 * added, lost or moved call fails. The settlement test starts a game first and then empties the
 * list, which leaves only the settlement calls to compare.
 */
#include "rules/table/GameTableBase.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Records the order in which the base calls its own steps; derived tables rely on it.
class RecordingTable : public CGameTableBase
{
    // The name goes in before the step runs, so a step called from inside another is listed after
    // its caller. The deduced return type lets one helper serve void steps as well as those that
    // return a value.
    template <typename F>
    auto Note(const char* pszName, F&& step)
    {
        m_calls.emplace_back(pszName);
        return step();
    }

public:
    RecordingTable() : CGameTableBase(-1, -1, 1, 4, 0xa0042100, 0, 3)
    {
        for (i32& word : m_nSeatOptions)
            word = SEAT_OPTION_MONEY;
        for (int i = 0; i < 4; ++i)
        {
            // Users 100 to 103 take chairs 0 to 3. Seating them must add nothing to m_calls,
            // because the start test compares the list without clearing it first.
            auto pPlayer = std::make_unique<CTablePlayer>();
            pPlayer->m_nUserId = 100 + i;
            pPlayer->m_nChair = i;
            pPlayer->m_nSilver = 5000;
            (void)SitDown(pPlayer);
        }
    }

    std::vector<std::string> m_calls;

    void SnapshotPlayers(int n) override
    {
        // The call has to be qualified with the base's name; a plain call would come back to this
        // override and recurse without end.
        Note("SnapshotPlayers", [&] { CGameTableBase::SnapshotPlayers(n); });
    }
    void Hook24() override { m_calls.emplace_back("Hook24"); }
    void ThrowDice() override { m_calls.emplace_back("ThrowDice"); }
    int PrepareRound() override
    {
        // The base's step is replaced, not run: 0 here and 1 in FinishDeal are results with which
        // StartGame still reaches START_GAME_OK.
        return Note("PrepareRound", [] { return 0; });
    }
    int FinishDeal() override
    {
        return Note("FinishDeal", [] { return 1; });
    }
    void MarkPlaying() override
    {
        Note("MarkPlaying", [&] { CGameTableBase::MarkPlaying(); });
    }
    void SetCurrentSeatToBanker() override
    {
        Note("SetCurrentSeatToBanker", [&] { CGameTableBase::SetCurrentSeatToBanker(); });
    }
    void AssignTeamsBySeat() override
    {
        Note("AssignTeamsBySeat", [&] { CGameTableBase::AssignTeamsBySeat(); });
    }
    int GetGameSerial() override
    {
        return Note("GetGameSerial", [&] { return CGameTableBase::GetGameSerial(); });
    }
    int Hook69() override
    {
        return Note("Hook69", [] { return 1; });
    }
    int Hook70() override
    {
        return Note("Hook70", [] { return 1; });
    }

    void GetSeatScores(GameEndRecordBase* p) override
    {
        Note("GetSeatScores", [&] { CGameTableBase::GetSeatScores(p); });
    }
    int CalcScores(GameEndRecordBase* p, int n, int a, i32* s) override
    {
        return Note("CalcScores", [&] { return CGameTableBase::CalcScores(p, n, a, s); });
    }
    int IsTeammate(int a, int b, int s) const override
    {
        // Note cannot be used in a const method, so the constness is cast away to record the call.
        // That is defined behaviour only while the table object itself is not const, as in both
        // tests.
        const_cast<RecordingTable*>(this)->m_calls.emplace_back("IsTeammate");
        return CGameTableBase::IsTeammate(a, b, s);
    }
    int ApplyLossReliefIfOn(GameEndRecordBase* p, int n, i32* a, i32* b) override
    {
        return Note("ApplyLossReliefIfOn", [&] { return CGameTableBase::ApplyLossReliefIfOn(p, n, a, b); });
    }
    int CollectTableFee(const i32* s, i32* r, int u, i32* f) override
    {
        return Note("CollectTableFee", [&] { return CGameTableBase::CollectTableFee(s, r, u, f); });
    }
    void ClampLosses(const i32* s, i32* r) override
    {
        Note("ClampLosses", [&] { CGameTableBase::ClampLosses(s, r); });
    }
    int CollectWinFee(i32* r, i32* f) override
    {
        return Note("CollectWinFee", [&] { return CGameTableBase::CollectWinFee(r, f); });
    }
    int VoidUnbalancedResult(i32* r, i32* f, int t) override
    {
        return Note("VoidUnbalancedResult", [&] { return CGameTableBase::VoidUnbalancedResult(r, f, t); });
    }
    void ComputeLevels(const i32* s, const i32* r, i32* o) override
    {
        Note("ComputeLevels", [&] { CGameTableBase::ComputeLevels(s, r, o); });
    }
    int Hook36() override
    {
        return Note("Hook36", [] { return 0; });
    }
    int Hook37() override
    {
        return Note("Hook37", [] { return 0; });
    }
    void MarkEmptySeats(GameEndRecordBase* p) override
    {
        Note("MarkEmptySeats", [&] { CGameTableBase::MarkEmptySeats(p); });
    }
    void AddRoundToHistory(GameEndRecordBase* p, int n) override
    {
        Note("AddRoundToHistory", [&] { CGameTableBase::AddRoundToHistory(p, n); });
    }
    void ClearSeatResults(GameEndRecordBase* p, int n) override
    {
        Note("ClearSeatResults", [&] { CGameTableBase::ClearSeatResults(p, n); });
    }
    void FillLevelTitles(GameEndRecordBase* p, int n, const LevelTitleMap* t) override
    {
        Note("FillLevelTitles", [&] { CGameTableBase::FillLevelTitles(p, n, t); });
    }
    void FillStake(GameEndRecordBase* p) override
    {
        Note("FillStake", [&] { CGameTableBase::FillStake(p); });
    }
};

using Calls = std::vector<std::string>;

StartGameParams Params(i32 nFeeMode)
{
    StartGameParams params;
    params.nStakeMultiplier = 1;
    params.nFeeMode = nFeeMode;
    params.nFixedFee = 10;
    params.nMaxScore = 1000;
    params.nGameLimit = 10;
    params.nRoundLimit = 10;
    return params;
}

TEST(GameTableOrderTest, StartRunsItsStepsInOrder)
{
    RecordingTable table;
    int nFailed = 0;
    ASSERT_EQ(table.StartGame(nFailed, Params(FEE_MODE_NONE)), START_GAME_OK);
    EXPECT_EQ(table.m_calls, (Calls{"Hook69", "Hook70", "SnapshotPlayers", "Hook24", "ThrowDice",
                                    "PrepareRound", "FinishDeal", "MarkPlaying", "SetCurrentSeatToBanker",
                                    "AssignTeamsBySeat", "GetGameSerial"}));
}

TEST(GameTableOrderTest, SettlementRunsItsStepsInOrder)
{
    struct Case
    {
        i32 nFeeMode;
        int bDiscard;
        Calls money;
        const char* pszHistory;
    };
    // The fee mode decides where money is taken. A win fee is collected after ClampLosses has
    // fixed the results, a table fee before it, and each mode leaves out the other's step. The
    // discard flag separately picks the last column: 0 adds the round to the history, 1 clears the
    // seat results.
    const Case cases[] = {
        {FEE_MODE_WIN_SHARE,
         0,
         {"ClampLosses", "CollectWinFee", "VoidUnbalancedResult"},
         "AddRoundToHistory"},
        {FEE_MODE_FIXED_FROM_SILVER,
         1,
         {"CollectTableFee", "ClampLosses", "VoidUnbalancedResult"},
         "ClearSeatResults"},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new table, so no results or history carry over from the case before.
        RecordingTable table;
        int nFailed = 0;
        ASSERT_EQ(table.StartGame(nFailed, Params(c.nFeeMode)), START_GAME_OK);
        // Drops the eleven names that StartGame recorded.
        table.m_calls.clear();
        GameEndRecordBase record;
        ASSERT_EQ(table.FinishGameRecord(&record, sizeof record, 0, c.bDiscard, nullptr), 1);
        // These four steps come first in both cases; the money steps of the case are put in after
        // them, followed by the common tail with its one varying history step.
        Calls expected = {"GetSeatScores", "CalcScores", "IsTeammate", "ApplyLossReliefIfOn"};
        expected.insert(expected.end(), c.money.begin(), c.money.end());
        for (const char* pszStep : {"ComputeLevels", "Hook36", "Hook37", "MarkEmptySeats", c.pszHistory,
                                    "FillLevelTitles", "FillStake"})
            expected.emplace_back(pszStep);
        EXPECT_EQ(table.m_calls, expected) << c.nFeeMode;
    }
}

} // namespace
