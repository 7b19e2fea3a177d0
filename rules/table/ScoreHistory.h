#pragma once

#include "host/Types.h"

#include <cstddef>
#include <type_traits>

constexpr int HISTORY_SEATS = 8;
constexpr int HISTORY_ROUNDS = 30;

// The results of the last 30 hands per seat, seat-major, as a ring by round, with running
// totals that are never trimmed.
struct ScoreHistory
{
    i32 aResults[HISTORY_SEATS][HISTORY_ROUNDS] = {};
    i32 aTotals[HISTORY_SEATS] = {};

    // The slot of a round counted from 1; rounds below 1 have none (-1).
    [[nodiscard]] static int SlotOfRound(int nRound)
    {
        return nRound < 1 ? -1 : (nRound - 1) % HISTORY_ROUNDS;
    }

    // Records one seat's result of a round; a round below 1 or a seat outside 0-7 is ignored.
    void AddResult(int nRound, int nSeat, i32 nValue);
    void Clear() { *this = ScoreHistory{}; }
};
static_assert(sizeof(ScoreHistory) == 992);
static_assert(std::is_trivially_copyable_v<ScoreHistory>);
static_assert(offsetof(ScoreHistory, aTotals) == 960);
