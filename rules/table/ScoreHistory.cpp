#include "rules/table/ScoreHistory.h"

void ScoreHistory::AddResult(int nRound, int nSeat, i32 nValue)
{
    const int nSlot = SlotOfRound(nRound);
    if (nSlot < 0 || nSeat < 0 || nSeat >= HISTORY_SEATS)
        return;
    aResults[nSeat][nSlot] = nValue;
    // Totals wrap like the 32-bit sums they are rather than overflow.
    aTotals[nSeat] = static_cast<i32>(static_cast<u32>(aTotals[nSeat]) + static_cast<u32>(nValue));
}
